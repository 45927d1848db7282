/*
 * Draws one page band, header or footer, from the report's settings and lets the user edit its
 * cell texts and image in place. Settings come in through printInfoDidChange, which refreshes
 * zoom, column count, display texts and image; tile then turns these into the rectangles that
 * painting and hit testing share. An edit runs from startEditingWithEvent to endEditing on the
 * settings' own text document, while a copy of the old text and its layout properties wait in
 * members. The edit must end before the report or the geometry changes, because the editor lies
 * over a fixed rectangle and works on the live document.
 */
#include "reports/preview/kxprintpreviewheaderfooterview.h"

#include "controls/kitfonts.h"
#include "controls/kxdropsupport.h"
#include "kit/attributedstring.h"
#include "kit/kxbeep.h"
#include "kit/strings.h"
#include "reports/kxprinttokentextview.h"
#include "reports/layout/bandlayout.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/layoutdevice.h"
#include "reports/preview/droppedimage.h"
#include "reports/preview/framefade.h"
#include "reports/preview/kxprintpreviewpagecontroller.h"
#include "reports/preview/scaledcelleditor.h"
#include "reports/preview/textformatmenus.h"
#include "reportsettings/kxprinttokenattachmentcell.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString previewStrings = u"VLPrintPreviewViewStrings"_s;
// The name under which a cell text step is registered with the undo manager; the function
// registered beside it does the work.
const QString cellTextSelector = u"setStringValueForUndo:forIndex:viewType:"_s;

// The cells stand this far inside the area right of the image; the image keeps half a point
// from the corner, room for the frame lines.
constexpr qreal cellsInset = 3;
constexpr QPointF imageOffset(0.5, 0.5);
constexpr qreal lineWidth = 0.5;

// Starts from the application's default palette and fixes only the paper and text colours, so a
// dark desktop theme still gives black text on white. Other roles, such as the highlight that
// frames a selected image, keep the user's colours.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

} // namespace

// What a settings text must keep for the report: the editor sets its own layout properties
// on the text while editing it.
struct KXPrintPreviewHeaderFooterView::TextLayoutProperties
{
    // Reads the values at construction, so it has to be created before the editor touches the
    // document. The device is a borrowed pointer and may be null when the layout has none.
    explicit TextLayoutProperties(QTextDocument& text)
        : option(text.defaultTextOption())
        , margin(text.documentMargin())
        , pageSize(text.pageSize())
        , font(text.defaultFont())
        , undoRedoEnabled(text.isUndoRedoEnabled())
        , device(text.documentLayout()->paintDevice())
    {}

    // Call this only after the document has been taken from the editor; a text editor still
    // attached would lay the text out again by its own rules.
    void restore(QTextDocument& text) const
    {
        text.setDefaultTextOption(option);
        text.setDocumentMargin(margin);
        text.setPageSize(pageSize);
        text.setDefaultFont(font);
        text.setUndoRedoEnabled(undoRedoEnabled);
        text.documentLayout()->setPaintDevice(device);
    }

    QTextOption option;
    qreal margin;
    QSizeF pageSize;
    QFont font;
    bool undoRedoEnabled;
    QPaintDevice* device;
};

KXPrintPreviewHeaderFooterView::KXPrintPreviewHeaderFooterView(QWidget* parent)
    : QWidget(parent)
    , m_frameFade(new FrameFade(this))
{
    // The view promises Qt to paint every pixel itself, so nothing is erased beforehand.
    // paintEvent keeps that promise by filling the exposed area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(lightPalette());
    // A click has to give the view the keyboard focus, because Delete and Backspace for a selected
    // image arrive through keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    // Each step of the fade is painted at once with repaint rather than queued with update; a
    // hidden view skips it.
    connect(m_frameFade, &FrameFade::stepped, this, [this] {
        if (isVisible())
            repaint();
    });
}

// An open edit is finished while the members still exist, so that the settings text gets its
// layout properties back and the change its undo step. The step holds the view through a QPointer,
// which is null once the view is gone.
KXPrintPreviewHeaderFooterView::~KXPrintPreviewHeaderFooterView()
{
    endEditing();
}

// Null without a print view and also after the print view was deleted, since m_printView is a
// QPointer. Callers have to test the result each time instead of keeping it.
KXPrintInfo* KXPrintPreviewHeaderFooterView::settings() const
{
    return m_printView ? m_printView->config() : nullptr;
}

// The view type is a plain int, so values other than header and footer can occur. They give no
// band, and through cellOfIndex and stringValueForCellAtIndex also no text to edit.
std::optional<KXPrintInfo::Band> KXPrintPreviewHeaderFooterView::band() const
{
    switch (m_viewType) {
    case HeaderType:
        return KXPrintInfo::Band::Header;
    case FooterType:
        return KXPrintInfo::Band::Footer;
    default:
        return std::nullopt;
    }
}

// Translates a column on screen into the settings cell behind it. The answer depends on
// m_fieldCount, so the same column can stand for another cell after the number of columns changes.
// The index is checked against the maximum only; callers that care about visible columns compare
// with m_fieldCount themselves.
std::optional<KXPrintInfo::Cell> KXPrintPreviewHeaderFooterView::cellOfIndex(int cell) const
{
    if (cell < 0 || cell >= KXPrintInfo::maximumColumns || !band())
        return std::nullopt;
    return BandLayout::cellOfColumn(cell, m_fieldCount);
}

void KXPrintPreviewHeaderFooterView::setPrintView(KXPrintView* printView)
{
    // Must come before the pointer changes: ending the edit rebuilds the display text through the
    // print view that is still set.
    abortEditing();
    m_printView = printView;
    if (!printView)
        return;
    if (const KXPrintInfo* info = settings()) {
        m_standardTextAttributes = QTextCharFormat();
        m_standardTextAttributes.setFontFamilies({info->fontFamily()});
        m_standardTextAttributes.setFontWeight(QFont::Normal);
        m_standardTextAttributes.setFontItalic(false);
        m_standardTextAttributes.setFontPointSize(8);
        m_standardTextAttributes.setForeground(Qt::black);
    }
    printInfoDidChange();
}

void KXPrintPreviewHeaderFooterView::setController(KXPrintPreviewPageController* controller)
{
    m_controller = controller;
    showTextFormatContainer(false);
}

void KXPrintPreviewHeaderFooterView::showTextFormatContainer(bool show)
{
    if (m_controller && m_controller->textFormatContainer())
        m_controller->textFormatContainer()->setVisible(show);
}

// Call this after the settings change. The display texts are rebuilt before tile runs, and tile
// ends an open edit, so the edited cell is rebuilt once more with its final text.
void KXPrintPreviewHeaderFooterView::printInfoDidChange()
{
    if (const KXPrintInfo* info = settings()) {
        m_scaleFactor = info->uiScaleFactor();
        const int columns = m_viewType == HeaderType   ? info->headerColumns()
                            : m_viewType == FooterType ? info->footerColumns()
                                                       : 1;
        // The count indexes the fixed arrays of rectangles and display texts, so it must not
        // exceed their size. A stored count above the maximum is cut down to it, and a negative
        // one becomes 0.
        m_fieldCount = std::clamp(columns, 0, KXPrintInfo::maximumColumns);
        // Runs over all possible cells, not only the visible ones, so that going from three
        // columns to one drops the display texts of the other two.
        for (int cell = 0; cell < KXPrintInfo::maximumColumns; ++cell)
            rebuildDisplayText(cell);
        m_image = m_viewType == HeaderType   ? info->headerImage()
                  : m_viewType == FooterType ? info->footerImage()
                                             : QImage();
    }
    tile();
}

// Makes the copy that is painted, with the print fields filled in. It is a snapshot: whoever
// changes the settings text has to call this again. m_printView can be used without a test here,
// because a text is found only when the print view has settings.
void KXPrintPreviewHeaderFooterView::rebuildDisplayText(int cell)
{
    QTextDocument* text = stringValueForCellAtIndex(cell);
    m_displayTexts[cell] = text && cell < m_fieldCount
                               ? m_printView->textStorageForDisplayPrintFields(*text)
                               : nullptr;
}

void KXPrintPreviewHeaderFooterView::tile()
{
    // The editor was placed over the old cell rectangle, so the edit is finished before the
    // rectangles move. As resizeEvent comes here too, resizing the view also ends an edit.
    abortEditing();
    const KXPrintInfo* info = settings();
    // The image takes its pixel size times the zoom: 200 by 80 pixels at a factor of 1.5 ask for
    // 300 by 120. Without an image the size is empty.
    const QSizeF imageSize = m_image.isNull() ? QSizeF() : QSizeF(m_image.size()) * m_scaleFactor;
    const int cells = info ? m_fieldCount : 0;
    const BandLayout layout =
        BandLayout::forBand(QRectF(rect()), imageSize, cells, {cellsInset, imageOffset});
    m_imageRect = layout.imageRect;
    m_textContainerRect = layout.textArea;
    m_fieldRects = layout.columns;
    update();
}

QRectF KXPrintPreviewHeaderFooterView::fieldRect(int cell) const
{
    return cell >= 0 && cell < m_fieldCount ? m_fieldRects[cell] : QRectF();
}

// Returns the settings' own document, not a copy, so what is done to it changes the report at
// once. Null without settings, for an unknown view type or for an index outside the possible
// columns.
QTextDocument* KXPrintPreviewHeaderFooterView::stringValueForCellAtIndex(int cell) const
{
    KXPrintInfo* info = settings();
    const auto textBand = band();
    const auto textCell = cellOfIndex(cell);
    return info && textBand && textCell ? &info->text(*textBand, *textCell) : nullptr;
}

// One column is left aligned; two are left and right; three are left, centred and right. Column 1
// is therefore centred only when a third column exists, and otherwise stands at the right edge.
Qt::Alignment KXPrintPreviewHeaderFooterView::alignmentForCellAtIndex(int cell) const
{
    if (cell == 0)
        return Qt::AlignLeft;
    if (cell == 1 && m_fieldCount >= 3)
        return Qt::AlignHCenter;
    return Qt::AlignRight;
}

// Editing.

KXPrintTokenTextView* KXPrintPreviewHeaderFooterView::currentEditor() const
{
    return m_editorHost ? m_editorHost->editor() : nullptr;
}

// Does nothing when an edit is already open, when no valid cell is current or when the cell has no
// text. The caller sets m_currentCellIndex first. Everything needed to end the edit is stored
// before the document is handed to the editor.
void KXPrintPreviewHeaderFooterView::startEditingWithEvent(const QMouseEvent* event)
{
    if (m_currentCellIndex < 0 || m_currentCellIndex >= m_fieldCount || m_editorHost)
        return;
    QTextDocument* text = stringValueForCellAtIndex(m_currentCellIndex);
    if (!text)
        return;
    const Qt::Alignment alignment = alignmentForCellAtIndex(m_currentCellIndex);
    // Shares ownership of the settings, so that the edited document and its undo manager stay
    // alive if the print view goes away or takes other settings during the edit.
    m_editedSettings = m_printView->sharedConfig();
    m_editedText = text;
    m_editedBand = band();
    // Band and cell are stored rather than worked out again at the end, because printInfoDidChange
    // may change the column count before tile ends the edit; the undo step must still name the
    // cell that was edited.
    m_editedCell = cellOfIndex(m_currentCellIndex);
    // The clone serves twice: endEditing compares it with the final text, and the undo step writes
    // it back.
    m_oldValue = std::shared_ptr<const QTextDocument>(text->clone());
    m_savedLayout = std::make_unique<TextLayoutProperties>(*text);

    auto* editor = new KXPrintTokenTextView;
    editor->setDocument(text);
    // The editor measures on the report's device, so that it breaks lines as the page does;
    // the host scales it to the zoom.
    text->documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(reportLayoutDevice()));
    KXPrintTokenAttachmentCell::registerWith(*text);
    text->setDocumentMargin(0);
    QTextOption option = text->defaultTextOption();
    option.setAlignment(alignment);
    text->setDefaultTextOption(option);
    // The document's own undo covers typing within this one edit. Emptying the stacks first keeps
    // it from reaching back behind the start of the edit.
    text->setUndoRedoEnabled(true);
    text->clearUndoRedoStacks();
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setPalette(lightPalette());
    editor->setScaleFactor(1);
    editor->setCurrentCharFormat(m_standardTextAttributes);
    // The default text option set above is taken back when the edit ends. An empty text therefore
    // gets the alignment as a paragraph property too, which stays with what is typed.
    if (text->isEmpty())
        editor->setAlignment(alignment);
    // A context menu is asked for on the editor from the keyboard, on its viewport by mouse.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);

    // Rounds outward to whole pixels, so the editor covers the cell completely: a cell from 3.4 to
    // 103.6 gets an editor from 3 to 104.
    const QRect cell = m_fieldRects[m_currentCellIndex].toAlignedRect();
    m_editorHost = new ScaledCellEditor(editor, cell, m_scaleFactor, m_backgroundColor, this);
    m_editorHost->installEventFilter(this);
    m_editorHost->show();
    m_editorHost->setFocus(Qt::OtherFocusReason);
    showTextFormatContainer(true);

    // The press was delivered to this view, before the editor existed. It is converted to editor
    // coordinates and sent on, so that the first click already places the insertion point. With
    // the cell at (3, 4), a press at (53, 24) is (50, 20) in the host, which then takes out the
    // zoom.
    if (event && event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        const QPointF inEditor =
            m_editorHost->mapToEditor(event->position() - QPointF(cell.topLeft()));
        // The release is sent along with the press, because the real one goes to this view, which
        // received the press. Without it the editor would take later mouse moves for a selection
        // drag.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent forwarded(type, inEditor, editor->viewport()->mapToGlobal(inEditor),
                                  Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  event->modifiers());
            QCoreApplication::sendEvent(editor->viewport(), &forwarded);
        }
    }
}

// Order matters here: the editor lets go of the document, the layout properties return, the texts
// are compared, the undo step is registered, and only then is the stored state dropped. What was
// typed is kept.
void KXPrintPreviewHeaderFooterView::endEditing()
{
    // The member is emptied before anything else, because hiding the host takes its focus and may
    // lead back here. A nested call then finds no host and leaves the edit alone.
    if (ScaledCellEditor* host = std::exchange(m_editorHost, nullptr)) {
        host->removeEventFilter(this);
        KXPrintTokenTextView* editor = host->editor();
        editor->removeEventFilter(this);
        editor->viewport()->removeEventFilter(this);
        editor->setDocument(nullptr);
        host->hide();
        // The host is deleted later, since this method can run from the event filter while the
        // host is still receiving its focus event.
        host->deleteLater();
        QTextDocument& text = *m_editedText;
        m_savedLayout->restore(text);
        // The fine typing steps are dropped; from here on the whole edit counts as a single step
        // in the settings' undo manager.
        text.clearUndoRedoStacks();
        // Clicking into a cell and out again changes nothing and makes no undo step.
        if (kx::rtfString(*m_oldValue) != kx::rtfString(text))
            registerCellTextUndo(*m_editedSettings, *m_editedBand, *m_editedCell, m_oldValue, this);
        m_editedSettings.reset();
        m_editedText = nullptr;
        m_editedBand.reset();
        m_editedCell.reset();
        m_oldValue.reset();
        m_savedLayout.reset();
        // Relies on m_currentCellIndex still naming the edited cell, so callers must not change it
        // before ending the edit; mousePressEvent keeps to this order.
        if (m_currentCellIndex >= 0 && m_currentCellIndex < KXPrintInfo::maximumColumns)
            rebuildDisplayText(m_currentCellIndex);
        update();
    }
    showTextFormatContainer(false);
}

// Despite its name it discards nothing: the typed text stays in the settings and gets its undo
// step.
bool KXPrintPreviewHeaderFooterView::abortEditing()
{
    if (!m_editorHost)
        return false;
    endEditing();
    return true;
}

// The undo of a cell text edit registers the text it replaces, so that it can be redone.
void KXPrintPreviewHeaderFooterView::registerCellTextUndo(
    KXPrintInfo& settings, KXPrintInfo::Band band, KXPrintInfo::Cell cell,
    std::shared_ptr<const QTextDocument> text, QPointer<KXPrintPreviewHeaderFooterView> view)
{
    // Static and given everything it needs, because the step may run long after the view has gone.
    // The replaced text is held by shared pointer and the view by QPointer; only the settings are
    // held by plain reference.
    DVUndoManager& undoManager = settings.undoManager();
    // The undo manager belongs to the settings and goes with them.
    undoManager.registerUndoWithTarget(&settings,
                                       {cellTextSelector, [&settings, band, cell, text, view] {
                                            setCellTextForUndo(settings, band, cell, *text, view);
                                        }});
    undoManager.setActionName(
        Strings::text(previewStrings, band == KXPrintInfo::Band::Header
                                          ? u"KXUndoActionSetPrintInfoHeaderText"_s
                                          : u"KXUndoActionSetPrintInfoFooterText"_s));
}

// Swaps texts and registers the way back. If an edit turned A into B, the step holds A; undoing
// registers B and writes A, and redoing registers A and writes B.
void KXPrintPreviewHeaderFooterView::setCellTextForUndo(
    KXPrintInfo& settings, KXPrintInfo::Band band, KXPrintInfo::Cell cell,
    const QTextDocument& text, QPointer<KXPrintPreviewHeaderFooterView> view)
{
    // An open editor may be working on this very document, so its edit ends before the content is
    // replaced.
    if (view)
        view->abortEditing();
    QTextDocument& target = settings.text(band, cell);
    // The current text has to be cloned and registered before replaceContent overwrites it.
    registerCellTextUndo(settings, band, cell, std::shared_ptr<const QTextDocument>(target.clone()),
                         view);
    KXPrintInfo::replaceContent(target, text);
    if (view)
        view->cellTextDidChange(band, cell);
}

// Ignores a change in the other band. The changed cell is looked up among the visible columns, so
// one that the present column count hides needs no rebuilding.
void KXPrintPreviewHeaderFooterView::cellTextDidChange(KXPrintInfo::Band changedBand,
                                                       KXPrintInfo::Cell changedCell)
{
    if (band() != changedBand)
        return;
    for (int cell = 0; cell < m_fieldCount; ++cell) {
        if (cellOfIndex(cell) == changedCell)
            rebuildDisplayText(cell);
    }
    update();
}

void KXPrintPreviewHeaderFooterView::insertToken(const QString& fieldName)
{
    if (!KXPrintView::isPrintFieldIdentifier(fieldName))
        return;
    if (m_currentCellIndex < 0)
        m_currentCellIndex = 0;
    // Starting can fail, for example without a report or with no columns; there is then no editor
    // and nothing is inserted.
    if (!m_editorHost)
        startEditingWithEvent(nullptr);
    if (KXPrintTokenTextView* editor = currentEditor())
        editor->insertToken(fieldName);
}

void KXPrintPreviewHeaderFooterView::decorateContextMenu(QMenu& menu)
{
    menu.setFont(kx::smallSystemFont());
    menu.addSeparator();
    QMenu* fields = menu.addMenu(Strings::text(previewStrings, u"InsertField"_s));
    for (const QString& field : KXPrintInfo::printFieldNames()) {
        QAction* item = fields->addAction(KXPrintTokenAttachmentCell::caption(field));
        item->setData(field);
        // The action goes through insertToken when it is chosen, rather than keeping the editor
        // the menu was opened for. If that edit has ended meanwhile, a new one starts in the
        // current cell.
        connect(item, &QAction::triggered, this, [this, field] { insertToken(field); });
    }
    menu.addMenu(makeTextMenu([this] { return currentEditor(); }, &menu));
}

// The image.

void KXPrintPreviewHeaderFooterView::setImage(const QImage& image)
{
    m_image = image;
    if (KXPrintInfo* info = settings()) {
        if (m_viewType == HeaderType)
            info->setHeaderImage(image);
        else if (m_viewType == FooterType)
            info->setFooterImage(image);
    }
    // The cells share the width the image leaves, so they have to be placed again after every
    // change of image.
    tile();
}

// The delete commands, the delete keys and dragging the image out all end here. The selection flag
// is cleared first, so that an image set later does not appear selected.
void KXPrintPreviewHeaderFooterView::removeSelectedImage()
{
    if (!m_isImageSelected || m_image.isNull())
        return;
    m_isImageSelected = false;
    setImage(QImage());
}

void KXPrintPreviewHeaderFooterView::deleteForward()
{
    removeSelectedImage();
}

void KXPrintPreviewHeaderFooterView::deleteBackward()
{
    removeSelectedImage();
}

// The frame fade.

bool KXPrintPreviewHeaderFooterView::mouseOverPage() const
{
    return m_frameFade->isShown();
}

void KXPrintPreviewHeaderFooterView::setMouseOverPage(bool over)
{
    if (m_frameFade->setMouseOverPage(over))
        update();
}

void KXPrintPreviewHeaderFooterView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

// Drawing.

void KXPrintPreviewHeaderFooterView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Painting goes from back to front: background, image, edge lines, selection frame, cell
    // texts, separators.
    painter.fillRect(event->rect(), m_backgroundColor);
    if (!m_image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_imageRect, m_image);
        painter.restore();
    }
    drawEdges(painter);
    // Focus inside the cell editor counts as focus of the band. The selection frame is hidden, not
    // forgotten, while the focus is elsewhere.
    const bool focused = hasFocus() || (m_editorHost && m_editorHost->hasFocus());
    if (focused && m_isImageSelected && !m_image.isNull()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth));
        painter.drawRect(m_imageRect);
    }
    drawCellTexts(painter);
    drawSeparators(painter);
}

void KXPrintPreviewHeaderFooterView::drawEdges(QPainter& painter)
{
    if (!m_frameFade->isShown())
        return;
    const QRectF bounds = rect();
    // The right and bottom lines move in by the line width, as a line on the outer border would
    // fall outside the widget. In a view 200 wide the right line stands at 199.5.
    const qreal right = bounds.right() - lineWidth;
    const qreal top = m_viewType == FooterType ? bounds.top() + lineWidth : bounds.top();
    const qreal bottom = bounds.bottom() - lineWidth;
    QList<QLineF> edges;
    if (m_drawLeftBorder)
        edges << QLineF(bounds.left(), bounds.top(), bounds.left(), bounds.bottom());
    if (m_drawRightBorder)
        edges << QLineF(right, bounds.top(), right, bounds.bottom());
    if (m_drawTopBorder)
        edges << QLineF(bounds.left(), top, bounds.right(), top);
    if (m_drawBottomBorder)
        edges << QLineF(bounds.left(), bottom, bounds.right(), bottom);
    // Each line is drawn in the background colour first, so that a translucent fade colour blends
    // with the background and not with the image beneath.
    for (const QColor& color : {m_backgroundColor, m_frameFade->color()}) {
        painter.setPen(QPen(color, lineWidth));
        painter.drawLines(edges);
    }
}

void KXPrintPreviewHeaderFooterView::drawSeparators(QPainter& painter)
{
    // The test for at least one field also protects the division below.
    if (!m_printView || m_fieldCount < 1 || !m_frameFade->isShown())
        return;
    const QRectF& area = m_textContainerRect;
    QList<QLineF> separators;
    if (!m_image.isNull())
        separators << QLineF(area.topLeft(), area.bottomLeft());
    // Columns are spaced by whole units: an area 500 wide with three cells gives a step of 166 and
    // lines at 166 and 332 from its left edge.
    const qreal step = std::floor(area.width() / m_fieldCount);
    for (int index = 1; index < m_fieldCount; ++index) {
        const qreal x = area.left() + index * step;
        separators << QLineF(x, area.top(), x, area.bottom());
    }
    for (const QColor& color : {m_backgroundColor, m_frameFade->color()}) {
        painter.setPen(QPen(color, lineWidth));
        painter.drawLines(separators);
    }
}

void KXPrintPreviewHeaderFooterView::drawCellTexts(QPainter& painter)
{
    const bool scaled = !ScaledCellEditor::isUnscaled(m_scaleFactor);
    for (int cell = 0; cell < m_fieldCount; ++cell) {
        const QTextDocument* text = m_displayTexts[cell].get();
        // The cell being edited is left out, since its editor shows the text; drawing it here too
        // would put the older copy underneath.
        if (!text || text->isEmpty() || (m_editorHost && cell == m_currentCellIndex))
            continue;
        painter.save();
        QRectF frame = m_fieldRects[cell];
        // Text is drawn at its unscaled size under a scaled painter, so zooming does not change
        // its line breaks. The frame is divided by the factor to land in the same place: at factor
        // 2, a frame at (100, 20) sized 200 by 40 becomes (50, 10) sized 100 by 20.
        if (scaled) {
            painter.scale(m_scaleFactor, m_scaleFactor);
            frame = QRectF(frame.topLeft() / m_scaleFactor, frame.size() / m_scaleFactor);
        }
        drawBandText(painter, *text, frame);
        painter.restore();
    }
}

void KXPrintPreviewHeaderFooterView::resizeEvent(QResizeEvent*)
{
    tile();
}

// Mouse and keys.

void KXPrintPreviewHeaderFooterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Ends the edit while the current index still names its cell; the index is reset only
    // afterwards.
    abortEditing();
    setFocus(Qt::MouseFocusReason);
    m_currentCellIndex = -1;
    m_isImageSelected = false;
    const QPointF point = event->position();
    // The image is tested before the cells. A press on it selects it and starts tracking, which
    // mouseMoveEvent and mouseReleaseEvent then follow.
    if (!m_image.isNull() && m_imageRect.contains(point)) {
        m_isImageSelected = true;
        m_trackingImage = true;
        update();
        return;
    }
    for (int cell = 0; cell < m_fieldCount; ++cell) {
        if (m_fieldRects[cell].contains(point)) {
            m_currentCellIndex = cell;
            startEditingWithEvent(event);
            return;
        }
    }
    update();
    QWidget::mousePressEvent(event);
}

void KXPrintPreviewHeaderFooterView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_trackingImage) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Outside its place the image goes away when the button is released.
    setCursor(m_imageRect.contains(event->position()) ? Qt::ArrowCursor : Qt::DragMoveCursor);
}

void KXPrintPreviewHeaderFooterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_trackingImage || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_trackingImage = false;
    // Letting go outside the image's place removes it. This works through the selection that the
    // press made, since removeSelectedImage does nothing without it.
    if (!m_imageRect.contains(event->position()))
        removeSelectedImage();
    unsetCursor();
    update();
}

void KXPrintPreviewHeaderFooterView::keyPressEvent(QKeyEvent* event)
{
    // Keys that are not used here go to QWidget, which leaves them to the parent.
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (deleteKey && m_isImageSelected && !m_image.isNull()) {
        removeSelectedImage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KXPrintPreviewHeaderFooterView::focusInEvent(QFocusEvent* event)
{
    // The selection frame depends on the focus, so gaining or losing it calls for a repaint.
    update();
    QWidget::focusInEvent(event);
}

void KXPrintPreviewHeaderFooterView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

// Dropped images.

void KXPrintPreviewHeaderFooterView::dragEnterEvent(QDragEnterEvent* event)
{
    kx::answerCopyDrag(*event, canProvideDroppedImage(*event->mimeData()));
}

void KXPrintPreviewHeaderFooterView::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, canProvideDroppedImage(*event->mimeData()));
}

void KXPrintPreviewHeaderFooterView::dropEvent(QDropEvent* event)
{
    // Data that looked usable during the drag may still give no image. The drop is then refused
    // with a beep and the present image stays.
    const QImage image = droppedImage(*event->mimeData());
    if (image.isNull()) {
        kx::beep();
        event->ignore();
        return;
    }
    setImage(image);
    // Reports a copy whatever action was proposed, so that the source does not remove its image as
    // it would after a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool KXPrintPreviewHeaderFooterView::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the editor's host for lost focus, which ends the edit, and the text editor for
    // context menu requests, which get the menu with the print fields added.
    if (m_editorHost && watched == m_editorHost && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu, a pop-up's list or another window keeps the editing.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !QApplication::activePopupWidget())
            endEditing();
    } else if (KXPrintTokenTextView* editor = currentEditor();
               event->type() == QEvent::ContextMenu && editor &&
               (watched == editor || watched == editor->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // A request from the keyboard arrives in the editor's coordinates and one from the mouse
        // in those of its viewport; the menu is asked for in viewport coordinates in both cases.
        const QPoint position = watched == editor
                                    ? editor->viewport()->mapFrom(editor, request->pos())
                                    : request->pos();
        QMenu* menu = editor->createStandardContextMenu(position);
        // A top-level menu: as the editor's child, the graphics view would show it within
        // the cell.
        menu->setParent(nullptr, menu->windowFlags());
        decorateContextMenu(*menu);
        // Without a parent nothing else would delete the menu. popup returns at once, so it cannot
        // be deleted here either.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(request->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

KXPrintView* KXPrintPreviewHeaderFooterView::printView() const
{
    return m_printView;
}
