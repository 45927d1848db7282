#pragma once

#include "kit/holderrecord.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <map>
#include <vector>

// The records that sweeps meet in the marks of folders that other processes left: this
// process's record with some of its fields replaced, a record of a process that runs while this
// lives, and records as an older version wrote them (without host name and pid namespace).
class HolderRecords
{
public:
    // The fields of a record, in their order.
    enum Field { Machine, Host, Boot, PidNamespace, Process, Start };

    struct Record
    {
        const char* name;
        QByteArray text;
        // Whether its holder is known to have ended, so that a sweep takes its folder.
        bool ended;
    };

    HolderRecords()
    {
        m_running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        m_running.waitForStarted();
        const QList<QByteArray> fields = kx::thisHolderRecord().split(' ');
        // As an older version wrote them: machine, boot, process and start.
        const QByteArray older =
            fields.value(Machine) + ' ' + fields.value(Boot) + ' ' + fields.value(Process) + " 1";
        const QByteArray olderOfAnEarlierBoot =
            fields.value(Machine) + " another-boot " + fields.value(Process) + " 1";
        m_records = {
            {"EndedInAnEarlierBoot", endedInAnEarlierBoot(), true},
            {"EndedInThisBoot", with({{Start, "1"}}), true},
            {"Running", kx::holderRecord(pid_t(m_running.processId())), false},
            {"ClonedMachineWithAnotherHostName", with({{Host, "another-host"}, {Boot, "b"}}),
             false},
            {"AnotherPidNamespace", with({{PidNamespace, "1"}, {Start, "1"}}), false},
            {"AnotherMachine", with({{Machine, "another-machine"}, {Boot, "b"}}), false},
            {"OlderVersionInAnEarlierBoot", olderOfAnEarlierBoot, false},
            {"OlderVersionEndedInThisBoot", older, false},
            {"None", {}, false},
        };
    }
    ~HolderRecords()
    {
        m_running.kill();
        m_running.waitForFinished();
    }
    HolderRecords(const HolderRecords&) = delete;
    HolderRecords& operator=(const HolderRecords&) = delete;

    const std::vector<Record>& all() const { return m_records; }

    // This process's record with those fields replaced.
    static QByteArray with(const std::map<Field, QByteArray>& replaced)
    {
        QList<QByteArray> fields = kx::thisHolderRecord().split(' ');
        fields.resize(Start + 1);
        for (const auto& [field, value] : replaced)
            fields[field] = value;
        return fields.join(' ');
    }
    // The record of a process of this machine that ran before its last boot.
    static QByteArray endedInAnEarlierBoot() { return with({{Boot, "another-boot"}}); }

private:
    QProcess m_running;
    std::vector<Record> m_records;
};
