/*
 * Breaks a block of text into lines, measures it and draws it. Setting a string makes a flow from
 * it with the attributes held at that moment. Measuring asks that flow for lines of the available
 * width and, when a wrapping text is too tall, shares the lines out in pieces: the first stays
 * here, the later ones become overflow parts. Drawing and text() use the container that measuring
 * left behind, so measuring has to come first.
 */
#include "reports/layout/vlprintingparttext.h"

#include "kit/kxstring.h"
#include "reports/layout/printdrawcontext.h"
#include "reports/layout/textflow.h"
#include "reports/layout/textflowcache.h"
#include "reports/layout/textlines.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The last piece of a cut text is this much taller than its lines, and its frame leaves
// this much room below it.
constexpr qreal lastPieceSlack = 2;
constexpr qreal lastPieceGap = 10;

} // namespace

VLPrintingPartText::VLPrintingPartText() = default;

VLPrintingPartText::~VLPrintingPartText() = default;

void VLPrintingPartText::setWraps(bool wraps)
{
    // The base's flag decides whether measuring may cut the text, the attribute goes into the
    // flow; the two have to change together.
    VLPrintingPart::setWraps(wraps);
    m_attributes.wraps = wraps;
}

void VLPrintingPartText::setString(const QString& string)
{
    // A null flow stands for no text. The container is emptied as well, since its lines belong to
    // the previous string.
    m_flow = kx::isNullOrEmpty(string) ? nullptr : TextFlowCache::flow(string, m_attributes);
    m_container = {};
}

QSizeF VLPrintingPartText::sizeForRemainingRectContentRect(const QRectF& remaining,
                                                           const QRectF& content)
{
    // A part can be measured again, and pieces left from the last time would then be added twice.
    mutableOverflowParts().clear();
    const qreal margins = marginTop() + marginBottom();
    if (!m_flow) {
        m_container = {};
        // Without text the part still takes the whole width and the height of its margins.
        return {remaining.width(), margins};
    }
    auto lines = m_flow->linesForWidth(remaining.width() - marginLeft() - marginRight());
    m_container = TextContainer(lines, lines->all());
    // Rounding up can itself cause a cut: with margins of 10 and 60 left, lines of 50.2 count as
    // 51, and 61 no longer fits.
    const qreal usedHeight = std::ceil(m_container.usedHeight());
    if (margins + usedHeight > remaining.height() && wraps())
        return calculateOverflowForRemainingRectContentRect(remaining, content, std::move(lines));
    return {m_container.usedWidth() + marginLeft() + marginRight(), margins + usedHeight};
}

QSizeF VLPrintingPartText::calculateOverflowForRemainingRectContentRect(
    const QRectF& remaining, const QRectF& content, std::shared_ptr<const TextLines> lines)
{
    const qreal margins = marginTop() + marginBottom();
    // The first piece gets what is left of this page, the later ones a full page. With margins of
    // 10, 100 left and content 700 high, that is 90 and then 690.
    const qreal pageHeight = content.height() - margins;
    const std::vector<TextLineRange> pieces =
        pourLines(*lines, remaining.height() - margins, pageHeight);
    m_container = TextContainer(lines, pieces.front());
    const qreal pieceWidth = content.width() - marginLeft() - marginRight();
    for (size_t index = 1; index < pieces.size(); ++index) {
        TextContainer piece(lines, pieces[index]);
        const bool last = index + 1 == pieces.size();
        const qreal height =
            last ? std::ceil(piece.usedHeight()) + lastPieceSlack + lastPieceGap : pageHeight;
        auto overflow = std::make_shared<VLPrintingPartTextOverflow>(std::move(piece));
        // The margins are already taken off this frame, which is why the overflow draws at the
        // rect's corner while the part itself adds them.
        overflow->setFrame(
            QRectF(content.x() + marginLeft(), content.y() + marginTop(), pieceWidth, height));
        mutableOverflowParts().push_back(std::move(overflow));
    }
    // The size covers the first piece alone; the others carry their own frames.
    return {m_container.usedWidth() + marginLeft() + marginRight(),
            std::ceil(m_container.usedHeight()) + margins};
}

void VLPrintingPartText::drawInRect(const QRectF& rect, const PrintDrawContext& context) const
{
    m_container.draw(context.painter, rect.topLeft() + QPointF(marginLeft(), marginTop()));
}

QString VLPrintingPartText::kindName() const
{
    return u"Text"_s;
}

QString VLPrintingPartText::text() const
{
    return m_container.text();
}

VLPrintingPartTextOverflow::VLPrintingPartTextOverflow(TextContainer container)
    : m_container(std::move(container))
{}

void VLPrintingPartTextOverflow::drawInRect(const QRectF& rect,
                                            const PrintDrawContext& context) const
{
    m_container.draw(context.painter, rect.topLeft());
}

QString VLPrintingPartTextOverflow::kindName() const
{
    return u"TextOverflow"_s;
}

QString VLPrintingPartTextOverflow::text() const
{
    return m_container.text();
}
