/*
 * Deletes the folder from disk when the object holding it is destroyed.
 */
#include "document/sessionfolder.h"

#include <QDir>

SessionFolder::~SessionFolder()
{
    QDir(m_path).removeRecursively();
}
