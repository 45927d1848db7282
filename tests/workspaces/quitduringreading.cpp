// Starts a participant import and quits the application while its reading runs, as Quit does,
// for the test that quits during each kind of reading. Arguments: the import kind (0 the
// contacts, whose folder is the path, 1 a planning-product file, 2 a project file) and the
// path. Exits with 0 when the application ended with no reading left running, 3 when a reading
// ran on past its end, and 4 when the reading had ended before the quit came, which tells of
// nothing.
#include "document/import/contactssource.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/privatetemporaryfolder.h"
#include "kit/workingfolders.h"
#include "tests/support/testenvironment.h"
#include "workspaces/initiate/participantsourcereading.h"
#include "workspaces/initiate/vlparticipantsimportcontroller.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using Importer = VLParticipantsImportController;

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (argc != 3 || !home.isValid())
        return 2;
    prepareTestEnvironment(home.path());
    QApplication app(argc, argv);
    startTestApplication();
    const int kind = QString::fromLocal8Bit(argv[1]).toInt();
    const QString path = QString::fromLocal8Bit(argv[2]);

    Defaults::shared().setValue(ContactsSource::folderKey, path);
    Importer::shared().setFileDialogRunner(
        [path](QFileDialog&, std::function<void(const QString&)> done) { done(path); });
    VLDocument document;
    QWidget view;
    Importer::importParticipants(document, kind, &view);
    if (ParticipantSourceReading::running() != 1)
        return 2;
    QTimer::singleShot(
        0, &app, [] { QCoreApplication::exit(ParticipantSourceReading::running() == 0 ? 4 : 0); });
    if (app.exec() == 4)
        return 4;
    const int running = ParticipantSourceReading::running();
    if (running != 0)
        std::fprintf(stderr, "%d reading(s) still running as the application ended\n", running);
    kx::removePrivateTemporaryFolder();
    kx::removeProcessWorkingFolders();
    return running == 0 ? 0 : 3;
}
