/*
 * Registers a substitute with Qt for a family that is not installed, and answers whether a family
 * can be shown directly or through a substitute. The answer for a substituted family depends on
 * the registration having run first.
 */
#include "kit/kxfontfamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kx {

void substituteMissingFontFamilies()
{
    const QString missing = u"Helvetica Neue"_s;
    if (QFontDatabase::hasFamily(missing))
        return;
    const QString preferred = u"DejaVu Sans"_s;
    const QString standIn = QFontDatabase::hasFamily(preferred)
                                ? preferred
                                : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // Checked first so that repeated calls do not add the name again; case is ignored because Qt
    // may hold it in another case.
    if (!QFont::substitutes(missing).contains(standIn, Qt::CaseInsensitive))
        QFont::insertSubstitution(missing, standIn);
}

bool isFontFamilyAvailable(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return true;
    const QStringList standIns = QFont::substitutes(family);
    return std::any_of(standIns.begin(), standIns.end(),
                       [](const QString& standIn) { return QFontDatabase::hasFamily(standIn); });
}

} // namespace kx
