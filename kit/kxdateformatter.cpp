/*
 * Gives the editing formatter a pattern looked up once, at construction, and leaves run starts to
 * the base class except for "yyyy".
 */
#include "kit/kxdateformatter.h"

#include "kit/kxlocaletable.h"

using namespace Qt::Literals::StringLiterals;

KXDateFormatter::KXDateFormatter(QObject* parent)
    : KXEditingDateFormatter(
          true, kx::dateTimeFormats().value(kx::KXLongDateFormatStringKey).toString(), parent)
{}

QString KXDateFormatter::runStartForPart(const QString& patternPart) const
{
    return patternPart == u"yyyy" ? u"000"_s : KXEditingDateFormatter::runStartForPart(patternPart);
}
