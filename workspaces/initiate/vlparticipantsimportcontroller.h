#pragma once

#include "controls/filedialogrunner.h"
#include "document/vlresource.h"
#include "workspaces/initiate/participantsourcereading.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class KXError;
class QFileDialog;
class VLDocument;

// Reads participant candidates from a source and hands them to the people picker beside the
// view: the contacts (the folder of the "VLContactsFolder" setting at once, a folder the user
// chooses, which is remembered, or one vCard file), a project or template file of the planning
// product, or another project file. A source without candidates ends in the no-resources
// alert, a damaged one in the error; neither changes the project. Every source is read off
// the window's thread (ParticipantSourceReading), whose Cancel ends the import and the
// reading. One importer
// serves the application; each start points it at the document and view it is for, held
// weakly, and the end of a reading points it back at the document and view of its start.
class VLParticipantsImportController : public QObject
{
    Q_OBJECT

public:
    enum Kind { Contacts = 0, PlanningFile = 1, ProjectFile = 2 };

    static VLParticipantsImportController& shared();
    // Starts the source of the kind for the document; other kinds do nothing.
    static void importParticipants(VLDocument& document, int kind, QWidget* view);
    // Asks for a contacts folder, keeps it as the setting and imports from it.
    static void chooseContactsFolder(VLDocument& document, QWidget* view);
    // Asks for one vCard file and imports its cards.
    static void importFromVCardFile(VLDocument& document, QWidget* view);

    VLDocument* document() const { return m_document; }
    QWidget* view() const { return m_view; }
    // The candidates of the import under way; empty between imports.
    const QList<VLResource>& participants() const { return m_participants; }

    // How file and folder dialogs are run; the standard runner opens them window-modal.
    void setFileDialogRunner(FileDialogRunner runner);

private:
    VLParticipantsImportController() = default;
    void retarget(VLDocument& document, QWidget* view);
    void importFromContactsFolder();
    void askForContactsFolder();
    void askForVCardFile();
    void askForPlanningFile();
    void askForProjectFile();
    void runDialog(QFileDialog* dialog, std::function<void(const QString& path)> read);
    // Reads the source off the window's thread and hands over what it gives to the document
    // and view of this start. What readInto holds, the read's workspace, is released on this
    // thread once the worker is done with it.
    void readInBackground(ParticipantSourceReading::Read read, bool offerContactsFolder = false,
                          std::shared_ptr<const void> readInto = {});
    // Hands the candidates to the picker, or tells of none (the alert, which may offer to
    // choose the contacts folder) or of a failure (its error, when it has one).
    void handOver(std::optional<QList<VLResource>> candidates, const KXError& error,
                  bool offerContactsFolder = false);
    void showNoResourcesAlert(bool offerContactsFolder);
    QWidget* documentWindow() const;

    QPointer<VLDocument> m_document;
    QPointer<QWidget> m_view;
    QList<VLResource> m_participants;
    FileDialogRunner m_fileDialogRunner = openFileDialogWindowModal;
};
