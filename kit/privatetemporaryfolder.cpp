/*
 * Keeps one ProcessFolder for the whole process, built when any of the three functions is first
 * called, so that they share its path and lock.
 */
#include "kit/privatetemporaryfolder.h"

#include "kit/processfolder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

ProcessFolder& ownFolder()
{
    static ProcessFolder folder(QDir::tempPath, u"velmora-"_s);
    return folder;
}

} // namespace

QString privateTemporaryFolder()
{
    return ownFolder().path();
}

void removePrivateTemporaryFolder()
{
    ownFolder().remove();
}

void removeStaleTemporaryFolders()
{
    ownFolder().removeStale();
}

} // namespace kx
