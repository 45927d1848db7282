// Drawing, PDF and printing of the print view, and the print fields of its bands.
#include "reports/layout/kxprintview.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/attributedstring.h"
#include "kit/kxclock.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "reports/layout/bandlayout.h"
#include "reports/layout/kxprintpage.h"
#include "reports/layout/layoutdevice.h"
#include "reports/layout/reportpagelayout.h"
#include "reports/layout/vlprintingpart.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString previewStrings = u"KXPrintPreviewViewStrings"_s;

// A wall-clock time as the instant it names, for the formatters that show system times.
QString systemTimeText(const DocumentDateFormatter& formatter, const QDateTime& wallClock)
{
    return formatter.stringFromDate(kx::Clock::instantFromWallClock(wallClock));
}

using PrintFieldValue = QString (*)(const KXPrintView&);

// The table is built on the first call, and its size has to grow with each new entry.
// isPrintFieldIdentifier() asks KXPrintInfo::printFieldNames() instead, so a new field belongs in
// both places. The functions capture nothing, which lets them convert to plain function pointers;
// what they need comes through the view.
const std::array<std::pair<QString, PrintFieldValue>, 8>& printFieldValues()
{
    static const std::array<std::pair<QString, PrintFieldValue>, 8> values{{
        {u"KXPrintPageNumber"_s,
         [](const KXPrintView& view) {
             return QString::number(view.currentPageNumber());
         }},
        {u"KXPrintPageCount"_s,
         [](const KXPrintView& view) {
             return QString::number(view.pageCount());
         }},
        {u"KXPrintSystemDate"_s,
         [](const KXPrintView& view) {
             return view.document() ? systemTimeText(view.document()->shortSystemDateFormatter(),
                                                     view.printFieldDateTime())
                                    : QString();
         }},
        {u"KXPrintSystemTime"_s,
         [](const KXPrintView& view) {
             return view.document() ? systemTimeText(view.document()->systemTimeFormatter(),
                                                     view.printFieldDateTime())
                                    : QString();
         }},
        {u"KXPrintProjectName"_s,
         [](const KXPrintView& view) {
             return view.project() ? view.project()->name() : QString();
         }},
        {u"KXPrintFilename"_s,
         [](const KXPrintView& view) {
             if (!view.document() || view.document()->filePath().isEmpty())
                 return QString();
             return QUrl::fromLocalFile(view.document()->filePath()).toString(QUrl::FullyEncoded);
         }},
        {u"KXPrintAuthor"_s,
         [](const KXPrintView& view) {
             const auto author = view.project() ? view.project()->author() : nullptr;
             return author ? author->displayName() : QString();
         }},
        {u"KXPrintCreated"_s,
         [](const KXPrintView& view) {
             // The constructor takes the document from the project, so a view with a document also
             // has a project, and project() needs no check of its own.
             return view.document() ? systemTimeText(view.document()->longSystemDateFormatter(),
                                                     view.project()->created())
                                    : QString();
         }},
    }};
    return values;
}

// The positions of the print field tokens of the text, last first.
std::vector<int> tokenPositionsFromTheEnd(const QTextDocument& text)
{
    std::vector<int> positions;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            if (!KXPrintTokenAttachmentCell::isToken(fragment.charFormat()))
                continue;
            // Qt joins neighbouring characters of equal format into one fragment. Two equal tokens
            // side by side are one fragment of length 2, and each needs its own position.
            for (int offset = 0; offset < fragment.length(); ++offset)
                positions.push_back(fragment.position() + offset);
        }
    }
    // Replacing from the end keeps the other positions valid: with tokens at 3 and 8, a longer
    // value put in at 8 leaves the one at 3 where it was.
    std::reverse(positions.begin(), positions.end());
    return positions;
}

} // namespace

QDateTime KXPrintView::printFieldDateTime() const
{
    return kx::Clock::now();
}

bool KXPrintView::isPrintFieldIdentifier(const QString& name)
{
    return KXPrintInfo::printFieldNames().contains(name, Qt::CaseInsensitive);
}

QString KXPrintView::displayValueForPrintField(const QString& field, bool* found) const
{
    for (const auto& [name, value] : printFieldValues()) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return value(*this);
        }
    }
    // An empty result does not tell an unknown name from a field without a value, such as the file
    // name of an unsaved document; only this flag does. It may be null when the caller does not
    // care.
    if (found)
        *found = false;
    return {};
}

std::unique_ptr<QTextDocument>
KXPrintView::textStorageForDisplayPrintFields(const QTextDocument& text) const
{
    // Work is done on a clone, so the stored text keeps its tokens and can be filled in again for
    // the next page.
    std::unique_ptr<QTextDocument> shown(text.clone());
    for (const int position : tokenPositionsFromTheEnd(*shown)) {
        QTextCursor cursor(shown.get());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        // The cursor's position is now one past the token, so this is the format of the token
        // character itself.
        QTextCharFormat format = cursor.charFormat();
        bool found = false;
        const QString value =
            displayValueForPrintField(KXPrintTokenAttachmentCell::fieldName(format), &found);
        // A token with an unknown name stays in the text as it is.
        if (!found)
            continue;
        // The value takes over the rest of the token's format, such as its font. The two
        // properties describing an embedded object have to go first, or the plain text would still
        // be marked as one.
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(kx::attachmentStringProperty);
        cursor.insertText(value, format);
    }
    return shown;
}

qreal KXPrintView::localizedPaperSizeFromPoints(qreal length)
{
    const qreal unit = kx::metricConversionUnit();
    if (unit == kx::pointsPerInch)
        return length / unit;
    // With a centimetre of 28.35 points, 595 points give 595 / 28.35 * 10 = 209.9, shown as 210
    // mm.
    return std::round(length / unit * 10);
}

QString KXPrintView::paperSizeText(const QSizeF& size) const
{
    // Each length grows by a tenth of the unit before it is rounded.
    const qreal unit = kx::metricConversionUnit();
    // With 72 points to the inch, 612 points become 619.2, which is 8.6 inches and shows as 9; 595
    // points become 8.36 and show as 8. For centimetres the tenth adds one millimetre.
    const auto shown = [&](qreal length) {
        const qreal rounded = std::round(localizedPaperSizeFromPoints(length + unit / 10));
        return m_document ? m_document->dezimalNumberFormatter().stringFromNumber(rounded)
                          : QString::number(rounded);
    };
    const QString unitName = unit == kx::pointsPerInch ? u"in"_s : u"mm"_s;
    return u"%1 x %2 %3"_s.arg(shown(size.width()), shown(size.height()), unitName);
}

QString KXPrintView::localizedPaperSizeLabel(const QSizeF& size) const
{
    // The leading space lets checkPaperSize() append the label directly to its message.
    return u" (%1 %2)"_s.arg(Strings::text(previewStrings, u"MinPageSizePrefix"_s),
                             paperSizeText(size));
}

QString KXPrintView::localizedPaperSizeLabelForPopover(const QSizeF& size) const
{
    return u"%1 %2"_s.arg(Strings::text(previewStrings, u"MinPageSizePrefix"_s),
                          paperSizeText(size));
}

void KXPrintView::drawPage(QPainter& painter, PrintOutput output)
{
    drawPageAtIndex(painter, m_curPage, output);
}

void KXPrintView::drawPageAtIndex(QPainter& painter, int index, PrintOutput output)
{
    if (!m_config || index < 0 || index >= pageCount())
        return;
    // The page number field reads this while the bands are drawn. It has to be reset at the end,
    // or currentPageNumber() would go on reporting this page after m_curPage moves.
    m_drawnPage = index;
    painter.save();
    painter.fillRect(m_pageRect, Qt::white);
    if (m_config->drawsHeader() && m_headerHeight > 0)
        drawBand(painter, true);
    if (m_config->drawsFooter() && m_footerHeight > 0)
        drawBand(painter, false);
    // The bands lie outside the content rect, so they are drawn before this clip is set. The extra
    // point on each side leaves room for strokes running along the content's edge.
    painter.setClipRect(m_contentRect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    drawContentOfPage(*m_pages[index], {painter, output});
    painter.restore();
    m_drawnPage.reset();
}

void KXPrintView::drawBand(QPainter& painter, bool header)
{
    const KXPrintInfo::Band band = header ? KXPrintInfo::Band::Header : KXPrintInfo::Band::Footer;
    const QRectF bandRect = header ? m_headerRect : m_footerRect;
    const QImage& image = header ? m_config->headerImage() : m_config->footerImage();
    const int columns = header ? m_config->headerColumns() : m_config->footerColumns();
    const BandLayout layout = BandLayout::forBand(bandRect, image.size(), columns);
    painter.save();
    // Intersecting keeps a clip the caller has already set; text or an image reaching beyond the
    // band is cut off.
    painter.setClipRect(bandRect, Qt::IntersectClip);
    if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(layout.imageRect, image);
    }
    for (int index = 0; index < layout.columnCount; ++index) {
        // Fields are filled in at drawing time, for each page anew, because the page number
        // differs from page to page.
        const auto shown = textStorageForDisplayPrintFields(
            m_config->text(band, BandLayout::cellOfColumn(index, columns)));
        if (shown->isEmpty())
            continue;
        drawBandText(painter, *shown, layout.columns[index]);
    }
    painter.restore();
}

void KXPrintView::drawContentOfPage(const KXPrintPage& page, const PrintDrawContext& context) const
{
    // Frames are in page points, as layout assigned them, so the painter must already be set up in
    // page coordinates.
    for (const auto& part : page.printingParts())
        part->drawInRect(part->frame(), context);
}

void KXPrintView::drawPreviewContentInRect(QPainter& painter, const QRectF& rect)
{
    // After a failed layout m_curPage is 0 and so is the page count, so this check also covers a
    // report without pages.
    if (!m_config || m_curPage >= pageCount())
        return;
    // Filled before the transform, because the rect is in the caller's coordinates and not in page
    // points.
    painter.fillRect(rect, Qt::white);
    painter.save();
    const qreal zoom = m_config->uiScaleFactor();
    painter.scale(zoom, zoom);
    // The shift comes after the scale and so counts in page points. With the content's corner at
    // (36, 76) and a zoom of 2, that corner lands on the origin and the page point (46, 76) on
    // (20, 0).
    painter.translate(-m_contentRect.topLeft());
    drawContentOfPage(*m_pages[m_curPage], {painter, PrintOutput::Screen});
    painter.restore();
}

bool KXPrintView::paintPages(QPagedPaintDevice& device, const std::function<bool(int)>& pageDone)
{
    if (m_pages.empty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Layout is in points, so a device of 300 dots per inch is scaled by 300 / 72, about 4.17. The
    // two directions are computed apart because their resolutions can differ.
    const qreal scaleX = device.logicalDpiX() / reportLayoutResolution;
    const qreal scaleY = device.logicalDpiY() / reportLayoutResolution;
    bool painted = true;
    for (int index = 0; painted && index < pageCount(); ++index) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (index > 0 && !device.newPage()) {
            painted = false;
            break;
        }
        // Saving and restoring around each page keeps the scale from multiplying from one page to
        // the next.
        painter.save();
        painter.scale(scaleX, scaleY);
        drawPageAtIndex(painter, index, PrintOutput::Paper);
        painter.restore();
        painted = !pageDone || pageDone(index);
    }
    // end() stands first so that it runs even after a stopped job; with the operands swapped, a
    // false `painted` would skip it.
    return painter.end() && painted;
}

bool KXPrintView::generatePdfDataAtURL(const QUrl& url)
{
    if (!m_config || m_pages.empty() || !url.isLocalFile())
        return false;
    // Nothing reaches the target unless the whole file was written.
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The inner block destroys the writer before commit(), so it has finished with the file by
    // then.
    bool painted = false;
    {
        QPdfWriter writer(&file);
        // Writing at the layout's own resolution gives paintPages() a scale of 1.
        writer.setResolution(int(reportLayoutResolution));
        writer.setTitle(m_printJobTitle);
        writer.setPageLayout(reportPageLayout(*m_config));
        painted = paintPages(writer);
    }
    // If painting failed, commit() is not reached, and QSaveFile discards what was written when it
    // is destroyed, leaving an existing target file untouched.
    return painted && file.commit();
}
