// Writes the sample project (tests/support/sampleproject.h), dated around today, as a package
// for trying the workspaces by hand. Argument: the package to make, which must not exist yet.
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "tests/support/sampleproject.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    // Fonts and the PDF reports need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Velmora"_s);
    kx::initProcessGlobals();
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2 || !arguments[1].endsWith(u".velmora"_s)) {
        std::fputs("usage: velmora_make_sample OUT.velmora\n", stderr);
        return 2;
    }
    const QString path = QFileInfo(arguments[1]).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already; nothing was written.\n", qPrintable(path));
        return 1;
    }
    KXError error;
    if (!SampleProject::writePackage(path, &error)) {
        std::fprintf(stderr, "The sample could not be written: %s\n",
                     qPrintable(error.localizedDescription()));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
