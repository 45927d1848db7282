/*
 * Starts the application: process-wide services first, then the command line, then the window and
 * the documents named as arguments.
 */
#include "app/documentsession.h"
#include "app/mainwindow.h"
#include "kit/fileeventstore.h"
#include "kit/processglobals.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    kx::initProcessGlobals(std::make_unique<FileEventStore>());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepare, run and record the meetings of a project."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QCoreApplication::translate("main", "Projects to open."),
                                 QStringLiteral("[files...]"));
    // Ends the process itself for help, version or an unknown option, so no window is made then.
    parser.process(app);

    MainWindow window;
    // Declared after the window it points to, so it is destroyed before it.
    DocumentSession session(&window);
    session.openStartupFiles(parser.positionalArguments());
    window.show();
    return app.exec();
}
