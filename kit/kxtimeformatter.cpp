/*
 * Hands the base formatter the shared table's time pattern, read at construction.
 */
#include "kit/kxtimeformatter.h"

#include "kit/kxlocaletable.h"

KXTimeFormatter::KXTimeFormatter(QObject* parent)
    : KXEditingDateFormatter(
          false, kx::dateTimeFormats().value(kx::KXTimeFormatStringKey).toString(), parent)
{}
