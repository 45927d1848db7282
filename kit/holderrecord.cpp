#include "kit/holderrecord.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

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
    if (start.isEmpty())
        return {};
    return QSysInfo::machineUniqueId() + ' ' + QSysInfo::bootUniqueId() + ' ' +
           QByteArray::number(process) + ' ' + start;
}

const QByteArray& thisHolderRecord()
{
    static const QByteArray record = holderRecord(::getpid());
    return record;
}

RecordedHolder recordedHolder(const QByteArray& record)
{
    const QList<QByteArray> holder = record.trimmed().split(' ');
    const QList<QByteArray> self = thisHolderRecord().split(' ');
    if (holder.size() != 4 || self.size() != 4 || holder.at(0).isEmpty() ||
        holder.at(0) != self.at(0))
        return RecordedHolder::MayRun;
    if (holder.at(1) != self.at(1))
        return RecordedHolder::Ended;
    if (holder.at(2) == self.at(2) && holder.at(3) == self.at(3))
        return RecordedHolder::ThisProcess;
    bool isNumber = false;
    const pid_t process = holder.at(2).toInt(&isNumber);
    if (!isNumber || process <= 0)
        return RecordedHolder::MayRun;
    if (const auto start = processStart(process))
        return *start == holder.at(3) ? RecordedHolder::MayRun : RecordedHolder::Ended;
    return ::kill(process, 0) != 0 && errno == ESRCH ? RecordedHolder::Ended
                                                     : RecordedHolder::MayRun;
}

} // namespace kx
