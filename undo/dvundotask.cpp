/*
 * Builds the common start of task descriptions from class name and hexadecimal object address.
 */
#include "undo/dvundotask.h"

using namespace Qt::Literals::StringLiterals;

DVUndoTask::~DVUndoTask() = default;

QString DVUndoTask::baseDescription(const char* className) const
{
    return u"<%1: 0x%2>"_s.arg(QString::fromLatin1(className), QString::number(quintptr(this), 16));
}
