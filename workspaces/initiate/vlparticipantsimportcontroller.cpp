/*
 * Brings participants into a document from a contacts folder, a vCard file, a planning file or
 * another project. Each entry point first aims the one shared importer at a document and view; a
 * dialog then asks for a path where one is needed, readInBackground() runs the reader, and
 * handOver() ends in the people picker, an error or an alert that nobody was found. Since the
 * target is shared, a finished reading first puts back the one it was started for.
 */
#include "workspaces/initiate/vlparticipantsimportcontroller.h"

#include "app/opendocumentdialog.h"
#include "app/vldocumentwindowcontroller.h"
#include "document/import/contactssource.h"
#include "document/import/importerror.h"
#include "document/import/participantcandidates.h"
#include "document/import/planningfilereader.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "workspaces/initiate/participantsourcereading.h"
#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

const QStringList planningExtensions{u"vnp6"_s, u"vnp4"_s, u"vnp3"_s,
                                     u"vnt6"_s, u"vnt4"_s, u"vnt3"_s};
// Used for the dialog's filter and again to check the chosen path, whereas planning files are
// checked by their reader.
const QStringList vCardExtensions{u"vcf"_s, u"vcard"_s};

QString nameFilter(const QString& nameKey, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << u"*."_s + extension;
    return text(nameKey) + u" ("_s + patterns.join(u' ') + u')';
}

bool hasExtension(const QString& path, const QStringList& extensions)
{
    // suffix() is what follows the last dot, so "team.2.VCF" gives "VCF" and matches vcf without
    // regard to case.
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

} // namespace

VLParticipantsImportController& VLParticipantsImportController::shared()
{
    // Made on first use and never deleted, so no destructor of it runs while the program exits.
    static VLParticipantsImportController* importer = new VLParticipantsImportController;
    return *importer;
}

void VLParticipantsImportController::importParticipants(VLDocument& document, int kind,
                                                        QWidget* view)
{
    VLParticipantsImportController& importer = shared();
    // The target is set before the kind is looked at, because the dialogs and readings below take
    // the document and view from the importer. An unknown kind opens nothing.
    importer.retarget(document, view);
    switch (kind) {
    case Contacts:
        importer.importFromContactsFolder();
        break;
    case PlanningFile:
        importer.askForPlanningFile();
        break;
    case ProjectFile:
        importer.askForProjectFile();
        break;
    default:
        break;
    }
}

void VLParticipantsImportController::chooseContactsFolder(VLDocument& document, QWidget* view)
{
    shared().retarget(document, view);
    shared().askForContactsFolder();
}

void VLParticipantsImportController::importFromVCardFile(VLDocument& document, QWidget* view)
{
    shared().retarget(document, view);
    shared().askForVCardFile();
}

void VLParticipantsImportController::setFileDialogRunner(FileDialogRunner runner)
{
    // An empty runner brings back the window-modal dialog, so this call never leaves the importer
    // without one.
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

void VLParticipantsImportController::retarget(VLDocument& document, QWidget* view)
{
    m_document = &document;
    m_view = view;
    // Candidates of an earlier import must not turn up under the new target.
    m_participants.clear();
}

QWidget* VLParticipantsImportController::documentWindow() const
{
    return m_document ? VLDocumentWindowController::windowOfDocument(*m_document) : nullptr;
}

void VLParticipantsImportController::importFromContactsFolder()
{
    // The source is made in the capture, before the reading starts, and only people() and the
    // conversion run in the background. The true at the end lets the alert offer another folder
    // when nobody is found.
    readInBackground(
        [source = ContactsSource()](const kx::Cancellation& cancellation) {
            return ParticipantSourceRead{
                participantcandidates::fromContacts(source.people(&cancellation), &cancellation),
                {}};
        },
        true);
}

// The callback never uses readInto. Capturing it keeps the object the reader writes into alive
// until the callback itself goes.
void VLParticipantsImportController::readInBackground(ParticipantSourceReading::Read read,
                                                      bool offerContactsFolder,
                                                      std::shared_ptr<const void> readInto)
{
    // Another import may have started meanwhile; this one is for the document of its start.
    auto done = [this, document = m_document, view = m_view, offerContactsFolder,
                 readInto = std::move(readInto)](ParticipantSourceRead read) {
        // A document closed during the reading leaves nobody to hand the candidates to, so they
        // are dropped.
        if (!document)
            return;
        // If an import into a second document began during this reading, the importer is aimed at
        // that one by now; the captured pointers bring back the first.
        retarget(*document, view);
        handOver(std::move(read.candidates), read.error, offerContactsFolder);
    };
    ParticipantSourceReading::start(documentWindow(), std::move(read), std::move(done));
}

void VLParticipantsImportController::runDialog(QFileDialog* dialog,
                                               std::function<void(const QString& path)> read)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing is read without a path, or when the document has gone while the dialog was open.
    m_fileDialogRunner(*dialog, [this, read = std::move(read)](const QString& path) {
        if (!path.isEmpty() && m_document)
            read(path);
    });
}

void VLParticipantsImportController::askForContactsFolder()
{
    // The dialog starts in the folder chosen last, or in the default one while none is stored.
    QString folder = Defaults::shared().stringValue(ContactsSource::folderKey);
    if (folder.isEmpty())
        folder = ContactsSource::defaultFolder();
    auto* dialog = new QFileDialog(documentWindow(),
                                   Strings::text(u"VLParticipantsViewStrings"_s,
                                                 u"ChooseContactsFolder…"_s),
                                   folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    runDialog(dialog, [this](const QString& path) {
        // Stored before the import starts, since the source made there gets no path and depends on
        // the stored folder.
        Defaults::shared().setValue(ContactsSource::folderKey, path);
        importFromContactsFolder();
    });
}

void VLParticipantsImportController::askForVCardFile()
{
    auto* dialog = new QFileDialog(documentWindow());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(u"VCardFilterName"_s, vCardExtensions));
    runDialog(dialog, [this](const QString& path) {
        // A name typed into the dialog can get past its filter, so the extension is checked before
        // anything is read. No candidates together with an error makes handOver() present that
        // error.
        if (!hasExtension(path, vCardExtensions)) {
            handOver(std::nullopt, corruptImportFileError());
            return;
        }
        readInBackground([source = ContactsSource(path)](const kx::Cancellation& cancellation) {
            return ParticipantSourceRead{
                participantcandidates::fromContacts(source.people(&cancellation), &cancellation),
                {}};
        });
    });
}

void VLParticipantsImportController::askForPlanningFile()
{
    auto* dialog = new QFileDialog(documentWindow());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(u"PlanningFilesFilterName"_s, planningExtensions));
    runDialog(dialog, [this](const QString& path) {
        // The reader picks the version by the extension, in any case, and refuses others.
        readInBackground([path](const kx::Cancellation& cancellation) {
            // Candidates and error travel back in one value, so the background work touches no
            // member of the importer.
            ParticipantSourceRead read;
            read.candidates = PlanningFileReader::readFile(path, &read.error, &cancellation);
            return read;
        });
    });
}

void VLParticipantsImportController::askForProjectFile()
{
    auto* dialog = new OpenDocumentDialog(documentWindow());
    dialog->setFileMode(QFileDialog::ExistingFile);
    runDialog(dialog, [this](const QString& path) {
        // The document is made and released here, where it joins the notifications; the
        // worker only reads into it, and its autosave is held meanwhile.
        struct ProjectReader
        {
            VLDocument document;
            // Declared after the document, so it is made after it and destroyed before it: the
            // hold ends while the document still exists.
            DocumentBase::AutosaveHold autosaveHold{document};
        };
        auto reader = std::make_shared<ProjectReader>();
        // The reference into the reader stays valid because the reader is also passed as readInto,
        // which keeps it alive until the reading has been handed over.
        readInBackground(
            [&document = reader->document, path](const kx::Cancellation& cancellation) {
                ParticipantSourceRead read;
                read.candidates = participantcandidates::fromProjectFile(document, path,
                                                                         &read.error, &cancellation);
                return read;
            },
            false, reader);
    });
}

void VLParticipantsImportController::handOver(std::optional<QList<VLResource>> candidates,
                                              const KXError& error, bool offerContactsFolder)
{
    // No list and an empty list are different results: without a list the error is shown, or
    // nothing at all when there is none, while an empty list means that the source was read and
    // held nobody.
    if (!candidates) {
        if (!error.isNull())
            kx::presentError(error);
        return;
    }
    if (candidates->isEmpty()) {
        showNoResourcesAlert(offerContactsFolder);
        return;
    }
    m_participants = std::move(*candidates);
    if (m_document)
        VLPeoplePickerController::showForDocument(*m_document, m_participants, m_view);
    // The importer lives as long as the program, so it does not hold on to the candidates after
    // the picker has been given them.
    m_participants.clear();
}

void VLParticipantsImportController::showNoResourcesAlert(bool offerContactsFolder)
{
    QWidget* window = documentWindow();
    auto* alert = new QMessageBox(QMessageBox::Information, text(u"NoResourcesFoundAlertTitle"_s),
                                  text(u"NoResourcesFoundAlertTitle"_s), QMessageBox::NoButton,
                                  window);
    alert->setInformativeText(text(u"NoResourcesFoundAlertMessage"_s));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->addButton(text(u"OK"_s), QMessageBox::AcceptRole);
    if (offerContactsFolder) {
        QPushButton* choose = alert->addButton(
            Strings::text(u"VLParticipantsViewStrings"_s, u"ChooseContactsFolder…"_s),
            QMessageBox::ActionRole);
        // open() returns at once, and the shared importer may be aimed elsewhere before the click.
        // The button therefore keeps the document and view of this alert, in guarded pointers that
        // turn null when either is destroyed.
        const QPointer<VLDocument> document = m_document;
        const QPointer<QWidget> view = m_view;
        connect(choose, &QPushButton::clicked, this, [document, view] {
            if (document)
                chooseContactsFolder(*document, view);
        });
    }
    alert->open();
}
