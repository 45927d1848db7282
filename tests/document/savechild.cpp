// Opens a package, changes it and saves it in place, for the test that kills this process
// while it saves. Arguments: the package, the project's new name, a file that a new entry
// attaches, and where to put the XML of the changed project. Standard output gets "saving"
// just before the save and "saved" once it succeeded.
// With the arguments the package and "--autosave-and-wait" it renames the project to
// "Autosaved before the kill", autosaves it, writes "autosave written" and waits to be killed.
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeetingentry.h"
#include "tests/support/testfiles.h"
#include "undo/dvundomanager.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString& what, const KXError& error = {})
{
    std::fprintf(stderr, "%s %s\n", qPrintable(what), qPrintable(error.localizedDescription()));
    return 1;
}

void announce(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

int autosaveAndWait(const QString& package)
{
    VLDocument document;
    KXError error;
    if (!document.readFromPath(package, VLProject::packageType, &error))
        return fail(u"cannot open"_s, error);
    document.changeProjectValueForKey(u"Autosaved before the kill"_s, u"name"_s);
    while (document.undoManager().groupingLevel() > 0)
        QCoreApplication::processEvents();
    if (!document.autosave(&error))
        return fail(u"cannot autosave"_s, error);
    announce("autosave written\n");
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char* argv[])
{
    // The home folder, platform and time zone come from the test that started this process.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Velmora"_s);
    QStandardPaths::setTestModeEnabled(true);
    kx::initProcessGlobals();
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() == 3 && arguments[2] == u"--autosave-and-wait")
        return autosaveAndWait(arguments[1]);
    if (arguments.size() != 5)
        return fail(u"usage: savechild <package> <name> <attachment> <xml>"_s);

    VLDocument document;
    KXError error;
    if (!document.readFromPath(arguments[1], VLProject::packageType, &error))
        return fail(u"cannot open"_s, error);
    document.changeProjectValueForKey(arguments[2], u"name"_s);
    VLProject& project = *document.project();
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setUid(project.nextEntryId());
    entry->setTitle(u"Added before the save"_s);
    document.addMeetingEntry(entry);
    const auto attachment = VLAttachmentItem::create(entry.get(), project.nextAttachmentId(),
                                                     QUrl::fromLocalFile(arguments[3]), &error);
    if (!attachment)
        return fail(u"cannot attach"_s, error);
    document.entryAddAttachment(entry, attachment);
    if (!writeFile(arguments[4], project.xmlData()))
        return fail(u"cannot write the XML"_s);

    announce("saving\n");
    if (!document.save(&error))
        return fail(u"cannot save"_s, error);
    announce("saved\n");
    return 0;
}
