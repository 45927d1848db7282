/*
 * Turns a private copy of the report settings into pages and keeps them up to date. A change of
 * that copy either lays everything out again or only resizes the frame. Layout derives the page
 * rects from paper, margins and bands, then has calculatePages() hand in parts, which are stacked
 * downward while m_remainingContentRect shrinks. m_currentPage is the page being filled and is set
 * only during layout, whereas m_curPage is the index of the page being shown and outlives a
 * layout.
 */
#include "reports/layout/kxprintview.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxfontfamilies.h"
#include "kit/strings.h"
#include "reports/layout/kxprintpage.h"
#include "reports/layout/textflowcache.h"
#include "reports/layout/vlprintingpart.h"
#include "reportsettings/kxprintinfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString previewStrings = u"KXPrintPreviewViewStrings"_s;

// The size of a view that has not been tiled yet.
constexpr QSizeF initialFrameSize(842, 595);

// One printer serves all views. It is empty until setPrinter() is called, which print() checks
// for.
KXPrintView::Printer& printerHook()
{
    static KXPrintView::Printer printer;
    return printer;
}

QFont reportFont(const QString& family, QFont::Weight weight, qreal pointSize)
{
    QFont font(family);
    font.setWeight(weight);
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

void KXPrintView::setPrinter(Printer printer)
{
    printerHook() = std::move(printer);
}

KXPrintView::KXPrintView(VLProject* project, std::shared_ptr<VLMeeting> meeting)
    : m_project(project)
    , m_document(project ? dynamic_cast<VLDocument*>(project->document()) : nullptr)
    , m_meeting(std::move(meeting))
    , m_attentionColor(KXPrintInfo::defaultAccentColor)
    , m_frame(QPointF(), initialFrameSize)
{
    // Screen geometry is in logical pixels, so the pixel ratio turns it into real ones. Without a
    // primary screen the resolution stays at 72.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_screenResolution =
            resolutionOfScreen(screen->geometry().width() * screen->devicePixelRatio(),
                               screen->physicalSize().width(), screen->logicalDotsPerInchX());
    }
}

KXPrintView::~KXPrintView() = default;

void KXPrintView::loadStoredConfig()
{
    if (!m_project)
        return;
    if (const std::shared_ptr<KXPrintInfo> stored = m_project->printInfoForReport(reportName()))
        setConfig(*stored);
}

void KXPrintView::setConfig(const KXPrintInfo& config)
{
    std::shared_ptr<KXPrintInfo> copy = config.copy();
    // The observer is tied to the copy's address, so later edits of the settings passed in do not
    // reach this view.
    m_configObserver = NotificationCenter::defaultCenter().addObserver(
        KXPrintInfoDidChangeNotification, copy.get(),
        [this](const Notification&) { onPrintInfoDidChange(); });
    m_config = std::move(copy);
    calculateLayout();
    post(KXPrintViewDidChangeNotification);
}

void KXPrintView::onPrintInfoDidChange()
{
    // Posted while the pages and rects are still those of the previous layout.
    post(KXPrintViewWillChangeNotification);
    if (m_config->needsRebuild())
        calculateLayout();
    else
        tile();
    post(KXPrintViewDidChangeNotification);
}

void KXPrintView::setFontFamily(const QString& family)
{
    // Each layout calls this, so an unchanged family returns early; titleFontSize() is therefore
    // read only when the family changes. m_fontFamily keeps the requested name even when the
    // default family is shown in its place.
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    const QString shown =
        kx::isFontFamilyAvailable(family) ? family : KXPrintInfo::defaultFontFamily;
    m_titleFont = reportFont(shown, QFont::Light, titleFontSize());
    m_subjectFont = reportFont(shown, QFont::Bold, 12);
    m_sectionTitleFont = reportFont(shown, QFont::Bold, 11);
    m_contentFont = reportFont(shown, QFont::Normal, 8);
    m_boldContentFont = reportFont(shown, QFont::Bold, 8);
    m_smallHeaderFont = reportFont(shown, QFont::Light, 7);
}

QString KXPrintView::reportName() const
{
    return {};
}

QSizeF KXPrintView::minimumPageSize() const
{
    return {0, 0};
}

std::unique_ptr<KXPrintView> KXPrintView::printViewForPrinting() const
{
    // This makes a plain KXPrintView, so a report has to override it to get its own kind.
    return create<KXPrintView>(m_project, m_meeting);
}

qreal KXPrintView::titleFontSize() const
{
    return 36;
}

void KXPrintView::printViewWillBeginCalculatingPages()
{}

void KXPrintView::calculatePages()
{}

void KXPrintView::resetLayout()
{
    m_marginLeft = m_marginRight = m_marginTop = m_marginBottom = 0;
    m_pageRect = m_printableRect = m_contentRect = m_headerRect = m_footerRect = QRectF();
    // m_currentPage points into m_pages, so both are cleared together. m_curPage is left alone for
    // calculateLayout() to clamp.
    m_currentPage = nullptr;
    m_pages.clear();
    m_hadError = m_hadPaperSizeError = false;
    m_errorMsg.clear();
}

void KXPrintView::calculateLayout()
{
    layOutPages();
    // The shown page is kept where it still exists: index 6 of ten pages becomes index 3 when four
    // remain. The inner max keeps the upper bound at 0 when there are no pages, since std::clamp
    // needs a range that is not reversed.
    m_curPage = std::clamp(m_curPage, 0, std::max(0, pageCount() - 1));
    if (m_config && !m_hadError)
        tile();
}

void KXPrintView::layOutPages()
{
    resetLayout();
    if (!m_config)
        return;
    setFontFamily(m_config->fontFamily());
    m_attentionColor = m_config->highlightColor();
    m_pageRect = QRectF(QPointF(), m_config->paperSize());
    m_printableRect = m_pageRect;
    m_marginLeft = m_config->marginLeft();
    m_marginRight = m_config->marginRight();
    m_marginTop = m_config->marginTop();
    m_marginBottom = m_config->marginBottom();
    if (!checkPaperSize())
        return;
    m_printableRect.adjust(m_marginLeft, m_marginTop, -m_marginRight, -m_marginBottom);
    m_contentRect = m_printableRect;
    m_headerHeight = m_config->headerHeight();
    m_footerHeight = m_config->footerHeight();
    // Both bands start as strips without height at the top of the printable area, and a band that
    // is not drawn stays that way.
    m_headerRect = m_footerRect =
        QRectF(m_printableRect.topLeft(), QSizeF(m_printableRect.width(), 0));
    if (m_config->drawsHeader() && m_headerHeight > 0) {
        m_headerRect.setHeight(m_headerHeight);
        m_contentRect.setTop(m_contentRect.top() + m_headerHeight);
    }
    if (m_config->drawsFooter() && m_footerHeight > 0) {
        // The footer is taken from the bottom of the content. With 842 points of paper, margins of
        // 36, a header of 40 and a footer of 30, the footer runs from 776 to 806 and the content
        // from 76 to 776.
        m_footerRect = QRectF(m_printableRect.left(), m_contentRect.bottom() - m_footerHeight,
                              m_printableRect.width(), m_footerHeight);
        m_contentRect.setBottom(m_contentRect.bottom() - m_footerHeight);
    }
    // Margins and bands that leave no room would have every part cut into endless pages.
    if (m_contentRect.height() <= 0 || m_contentRect.width() <= 0) {
        setErrorMsg(Strings::text(previewStrings, u"NoContentAreaErrorMsg"_s));
        return;
    }
    m_remainingContentRect = m_contentRect;
    // Not used by name: the object has to live until the end of this method, so that it spans the
    // building of the pages.
    const TextFlowCache texts;
    printViewWillBeginCalculatingPages();
    calculatePages();
    m_currentPage = nullptr;
    // A subclass can fail halfway through by calling setErrorMsg(). The pages built so far are
    // then dropped, so a failed layout has a page count of 0.
    if (m_hadError)
        m_pages.clear();
}

bool KXPrintView::checkPaperSize()
{
    const QSizeF minimum = minimumPageSize();
    const QSizeF paper = m_pageRect.size();
    // An equal size passes, and the base minimum of 0 x 0 accepts any paper.
    if (minimum.width() <= paper.width() && minimum.height() <= paper.height())
        return true;
    m_hadPaperSizeError = true;
    m_neededSize = minimum;
    setErrorMsg(Strings::text(previewStrings, u"PageSizeToSmallErrorMsg"_s) +
                localizedPaperSizeLabel(minimum));
    return false;
}

void KXPrintView::setErrorMsg(const QString& message)
{
    m_hadError = true;
    m_errorMsg = message;
}

void KXPrintView::tile()
{
    const qreal zoom = m_config ? m_config->uiScaleFactor() : 1;
    m_frame.setSize(m_pageRect.size() * zoom);
}

void KXPrintView::addPage()
{
    m_currentPage = m_pages.emplace_back(std::make_unique<KXPrintPage>(m_contentRect)).get();
    m_remainingContentRect = m_contentRect;
}

void KXPrintView::addPrintingPart(std::unique_ptr<VLPrintingPart> part)
{
    placePart(std::move(part));
}

void KXPrintView::placePart(std::shared_ptr<VLPrintingPart> part)
{
    if (!m_currentPage)
        addPage();
    // The rect is read at each call, so measuring again after addPage() uses the fresh page's full
    // height.
    const auto measure = [&] {
        return part->sizeForRemainingRectContentRect(m_remainingContentRect, m_contentRect)
            .height();
    };
    qreal height = measure();
    // A part leaves only a page that already holds others, so no page stays blank. On the
    // fresh page it is measured again: a wrapping part then cuts itself for that page.
    const bool pageHoldsParts = !m_currentPage->printingParts().empty();
    if (pageHoldsParts && height > m_remainingContentRect.height()) {
        addPage();
        // Here the part fits but its spare height does not: with 50 points left, a height of 40
        // and a spare 15 move it on. It then loses its top margin, which changes what it measures.
        height = measure();
    } else if (pageHoldsParts && height + part->spareHeight() > m_remainingContentRect.height()) {
        addPage();
        part->setMarginTop(0);
        height = measure();
    }
    part->setFrame(
        QRectF(m_remainingContentRect.topLeft(), QSizeF(m_remainingContentRect.width(), height)));
    m_currentPage->appendPart(part);
    m_remainingContentRect.setTop(m_remainingContentRect.top() + height);
    if (!part->hasOverflow())
        return;
    // Each overflow part opens a page of its own and keeps the frame it came with. The next part
    // continues below the last of them, because the remaining rect shrinks here too.
    for (const auto& overflow : part->overflowParts()) {
        addPage();
        m_currentPage->appendPart(overflow);
        m_remainingContentRect.setTop(m_remainingContentRect.top() + overflow->frame().height());
    }
}

void KXPrintView::addPrintingParts(std::vector<std::unique_ptr<VLPrintingPart>> parts)
{
    // A trial run on a copy of the remaining rect, with nothing placed yet. Three parts needing 60
    // each do not fit into 150, so the group starts a new page. A group taller than a whole page
    // is still broken up by placePart().
    QRectF working = m_remainingContentRect;
    qreal total = 0;
    for (const auto& part : parts) {
        const qreal height =
            part->sizeForRemainingRectContentRect(working, m_contentRect).height() +
            part->spareHeight();
        total += height;
        working.setHeight(std::max(qreal(0), working.height() - height));
    }
    if (m_currentPage && !m_currentPage->printingParts().empty() &&
        total > m_remainingContentRect.height())
        addPage();
    for (auto& part : parts)
        placePart(std::move(part));
}

void KXPrintView::setCurPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    // Setting the page already shown still posts, whereas the four moves below stay silent when
    // they have nowhere to go.
    m_curPage = page;
    post(KXPrintViewDidChangeNotification);
}

void KXPrintView::firstPage()
{
    if (m_curPage > 0)
        setCurPage(0);
}

void KXPrintView::lastPage()
{
    if (m_curPage + 1 < pageCount())
        setCurPage(pageCount() - 1);
}

void KXPrintView::nextPage()
{
    if (m_curPage + 1 < pageCount())
        setCurPage(m_curPage + 1);
}

void KXPrintView::priorPage()
{
    if (m_curPage > 0)
        setCurPage(m_curPage - 1);
}

quint64 KXPrintView::currentPageNumber() const
{
    // While a page is being drawn its own index counts, so a whole report can be painted without
    // moving m_curPage. Index 2 gives 3, or 12 with custom numbers starting at 10.
    const quint64 index = quint64(m_drawnPage.value_or(m_curPage));
    if (m_config && m_config->customPageNumbers())
        return index + m_config->customPageNumberStart();
    return index + 1;
}

qreal KXPrintView::resolutionOfScreen(qreal pixelWidth, qreal physicalWidthMillimetres,
                                      qreal logicalDotsPerInch)
{
    // Millimetres become inches first: 2560 pixels over 508 mm are 2560 / 20 = 128 per inch.
    if (pixelWidth > 0 && physicalWidthMillimetres > 0)
        return pixelWidth / (physicalWidthMillimetres / 25.4);
    return logicalDotsPerInch > 0 ? logicalDotsPerInch : 72.0;
}

void KXPrintView::print(std::function<void(bool)> finished)
{
    // An empty callback is replaced, so the installed printer can call it without checking.
    if (!finished)
        finished = [](bool) {
        };
    if (!printerHook() || m_pages.empty()) {
        finished(false);
        return;
    }
    printerHook()(*this, std::move(finished));
}

void KXPrintView::post(const QString& notification)
{
    NotificationCenter::defaultCenter().post(notification, this);
}
