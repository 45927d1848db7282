#pragma once

#include "kit/notificationcenter.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/printinfodocument.h"
#include "undo/dvundomanager.h"

#include <QCoreApplication>
#include <QPageSize>

#include <map>

using namespace Qt::Literals::StringLiterals;

// A document with A4 paper that keeps report settings by name.
class FakePrintInfoDocument : public PrintInfoDocument
{
public:
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    // Set by the test itself; the undo manager does not change it.
    bool undoing = false;
    DVUndoManager documentUndoManager;
    std::map<QString, std::shared_ptr<KXPrintInfo>> stored;

    // Without grouping by event, groups are opened and closed explicitly, as asOneStep does.
    FakePrintInfoDocument() { documentUndoManager.setGroupsByEvent(false); }

    QPageLayout printInfo() const override { return layout; }
    bool isUndo() const override { return undoing; }
    DVUndoManager& undoManager() override { return documentUndoManager; }
    VLProjectServices* project() const override { return nullptr; }
    std::shared_ptr<KXPrintInfo> printInfoForReport(const QString& reportName) const override
    {
        // find leaves the map as it is for an unknown name, where operator[] would insert a null
        // record.
        const auto found = stored.find(reportName);
        return found == stored.end() ? nullptr : found->second;
    }

    std::shared_ptr<KXPrintInfo> store(const QString& reportName)
    {
        // Storing a name again replaces its record; holders of the earlier pointer keep the old
        // one.
        return stored[reportName] = KXPrintInfo::newForReport(this, reportName);
    }
};

// Counts the change notifications of one record.
class ChangeCounter
{
public:
    // Observes this one object by address, so changes to a copy are not counted. The callback
    // captures this, so the counter must stay where it was built.
    explicit ChangeCounter(const KXPrintInfo& info,
                           const QString& name = KXPrintInfoDidChangeNotification)
        : m_token(NotificationCenter::defaultCenter().addObserver(
              name, &info, [this](const Notification&) { ++count; }))
    {}
    int count = 0;

private:
    ObserverToken m_token;
};

// Runs one change as its own undo group on the manager.
template <typename Change> void asOneStep(DVUndoManager& undoManager, Change change)
{
    // Grouping by event stays off afterwards.
    undoManager.setGroupsByEvent(false);
    undoManager.beginUndoGrouping();
    change();
    undoManager.endUndoGrouping();
}
