#include "app/applicationmain.h"

#include "app/appdelegate.h"
#include "app/instancechannel.h"
#include "app/shellmessages.h"
#include "app/workspacefactory.h"
#include "kit/fileeventstore.h"
#include "kit/privatetemporaryfolder.h"
#include "kit/processglobals.h"
#include "kit/workingfolders.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/reportprinting.h"
#include "workspaces/applicationworkspaces.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

int runVelmora(QApplication& app)
{
    QApplication::setApplicationName(u"Velmora"_s);
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QGuiApplication::setDesktopFileName(u"falkenrod.velmora"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Prepare, run and record the meetings of a project."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        u"files"_s, QCoreApplication::translate("main", "Projects to open."), u"[files...]"_s);
    parser.process(app);
    QStringList files;
    for (const QString& file : parser.positionalArguments())
        files << QDir::current().absoluteFilePath(file);

    InstanceChannel channel;
    if (!channel.becomePrimary()) {
        if (channel.sendFiles(files))
            return 0;
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(),
                              shell::text(u"InstanceNotAnsweringMessage"_s));
        return 1;
    }

    kx::initProcessGlobals(std::make_unique<FileEventStore>());
    // Other processes' leftovers are swept on a worker while the window opens; the application
    // waits for its pool as it ends.
    QThreadPool::globalInstance()->start([] {
        kx::removeStaleTemporaryFolders();
        kx::removeStaleWorkingFolders();
    });
    // Made before the delegate, so that they run after the delegate's tasks have stopped writing
    // there. Files handed to the mail program go with them, and so do the copies of dropped
    // files that a worker was still making when the projects closed.
    const auto removeTemporaryFiles = qScopeGuard(kx::removePrivateTemporaryFolder);
    const auto removeWorkingFiles = qScopeGuard(kx::removeProcessWorkingFolders);
    installReportPrinting();
    installMeetingReports();
    shell::installErrorAlert();
    // The toolbar's images where the desktop's icon theme lacks them.
    QIcon::setFallbackThemeName(u"Adwaita"_s);
    WorkspaceFactory::install(makeApplicationWorkspace);
    AppDelegate delegate;
    QObject::connect(&channel, &InstanceChannel::filesReceived, &delegate, &AppDelegate::openFiles);
    delegate.start(files);
    return app.exec();
}
