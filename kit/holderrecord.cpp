#include "kit/holderrecord.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

// The fields of a record, in their order, separated by blanks.
enum Field { Machine, Host, Boot, PidNamespace, Process, Start, FieldCount };

// When the process of that number started, in clock ticks since the boot; empty when it has
// ended and only waits to be reaped, nullopt when no such process can be seen.
std::optional<QByteArray> processStart(pid_t process)
{
    QFile status(u"/proc/%1/stat"_s.arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = status.readAll();
    // The name in brackets may hold blanks and brackets; the state is the first field after
    // it, the start the 20th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 19)
        return std::nullopt;
    return fields.at(0) == "Z" || fields.at(0) == "X" ? QByteArray() : fields.at(19);
}

// The pid namespace of the process, by the inode of its name; empty when it cannot be seen.
QByteArray pidNamespace(pid_t process)
{
    struct stat status = {};
    const QByteArray path = "/proc/" + QByteArray::number(process) + "/ns/pid";
    return ::stat(path.constData(), &status) == 0 ? QByteArray::number(quint64(status.st_ino))
                                                  : QByteArray();
}

// The record's fields; empty unless it has every field.
QList<QByteArray> fieldsOf(const QByteArray& record)
{
    const QList<QByteArray> fields = record.trimmed().split(' ');
    if (fields.size() != FieldCount || std::ranges::any_of(fields, &QByteArray::isEmpty))
        return {};
    return fields;
}

} // namespace

bool locksAreRefused(int error)
{
    switch (error) {
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
        return true;
    default:
        return false;
    }
}

QByteArray holderRecord(pid_t process)
{
    const QByteArray start = processStart(process).value_or(QByteArray());
    const QByteArray space = pidNamespace(process);
    if (start.isEmpty() || space.isEmpty())
        return {};
    // A host name may hold blanks.
    const QByteArray host = QSysInfo::machineHostName().toUtf8().toPercentEncoding();
    return QList<QByteArray>{QSysInfo::machineUniqueId(), host, QSysInfo::bootUniqueId(), space,
                             QByteArray::number(process), start}
        .join(' ');
}

const QByteArray& thisHolderRecord()
{
    static const QByteArray record = holderRecord(::getpid());
    return record;
}

QByteArray readHolderRecord(int mark)
{
    char buffer[512];
    const ssize_t size = ::pread(mark, buffer, sizeof buffer, 0);
    return QByteArray(buffer, std::max<ssize_t>(size, 0));
}

RecordedHolder recordedHolder(const QByteArray& record)
{
    const QList<QByteArray> holder = fieldsOf(record);
    const QList<QByteArray> self = fieldsOf(thisHolderRecord());
    if (holder.isEmpty() || self.isEmpty())
        return RecordedHolder::MayRun;
    const auto same = [&](Field field) {
        return holder.at(field) == self.at(field);
    };
    if (!same(Machine) || !same(Host))
        return RecordedHolder::MayRun;
    if (!same(Boot))
        return RecordedHolder::Ended;
    if (!same(PidNamespace))
        return RecordedHolder::MayRun;
    if (same(Process) && same(Start))
        return RecordedHolder::ThisProcess;
    bool isNumber = false;
    const pid_t process = holder.at(Process).toInt(&isNumber);
    if (!isNumber || process <= 0)
        return RecordedHolder::MayRun;
    if (const auto start = processStart(process))
        return *start == holder.at(Start) ? RecordedHolder::MayRun : RecordedHolder::Ended;
    return ::kill(process, 0) != 0 && errno == ESRCH ? RecordedHolder::Ended
                                                     : RecordedHolder::MayRun;
}

} // namespace kx
