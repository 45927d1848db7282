#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class DVUndoManager;
class KXPrintInfo;
class VLProjectServices;

// What report settings ask of the document they belong to: the paper defaults, whether an
// undo or redo is under way, the undo manager of assignments and the project. The project
// document implements it; tests use fakes.
class PrintInfoDocument
{
public:
    virtual ~PrintInfoDocument() = default;

    // The document's print information: paper, its localised name and orientation.
    virtual QPageLayout printInfo() const = 0;
    // True while the document undoes or redoes a change.
    virtual bool isUndo() const = 0;
    virtual DVUndoManager& undoManager() = 0;
    // The project that settings files are read for; null while there is none.
    virtual VLProjectServices* project() const = 0;
    // The settings the project keeps for that report, or null.
    virtual std::shared_ptr<KXPrintInfo> printInfoForReport(const QString& reportName) const = 0;
};
