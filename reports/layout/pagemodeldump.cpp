/*
 * Walks the pages of a view and their parts in order and writes one line for each.
 */
#include "reports/layout/pagemodeldump.h"

#include "reports/layout/kxprintpage.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/vlprintingpart.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace {

QString rectText(const QRectF& rect)
{
    // Chained arg() calls do no harm here, since formatted numbers contain no "%".
    return u"(%1, %2, %3 x %4)"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

QString pageModelDump(const KXPrintView& view)
{
    QString dump;
    for (int index = 0; index < view.pageCount(); ++index) {
        const KXPrintPage& page = *view.pages()[index];
        dump += u"Page %1 %2\n"_s.arg(index + 1).arg(rectText(page.pageRect()));
        for (const auto& part : page.printingParts()) {
            QString text = part->text();
            // Escaping line breaks keeps each part on a single line, so dumps can be compared line
            // by line.
            text.replace(u'\n', u"\\n"_s);
            dump += u"  %1 %2 \"%3\"\n"_s.arg(part->kindName(), rectText(part->frame()), text);
        }
    }
    return dump;
}
