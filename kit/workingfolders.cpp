/*
 * Keeps one ProcessFolder for the whole process, which the functions for making, removing and
 * sweeping working folders share.
 */
#include "kit/workingfolders.h"

#include "kit/processfolder.h"
#include "kit/processglobals.h"

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

ProcessFolder& ownFolder()
{
    // The parent is handed over as a function, not as a path worked out here.
    static ProcessFolder folder(workingFoldersParent, u"velmora-"_s);
    return folder;
}

} // namespace

QString workingFoldersParent()
{
    return applicationSupportDir() + u"/Attachments"_s;
}

QString processWorkingFolders()
{
    const QString own = ownFolder().path();
    // An empty path means there is no folder of our own.
    return own.isEmpty() ? workingFoldersParent() : own;
}

void removeProcessWorkingFolders()
{
    ownFolder().remove();
}

void removeStaleWorkingFolders()
{
    ownFolder().removeStale();
}

} // namespace kx
