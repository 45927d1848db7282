/*
 * Builds the preview's widgets once and then points them at whichever report setPrintView() is
 * given. The controller shares ownership of its reports, while the centre view and the inspector
 * get plain pointers to the current one. A change notification from that report runs updateData(),
 * which refreshes the inspector, the page label and, in automatic mode, the zoom. The zoom travels
 * the other way: it is worked out here from the pop-up or the scroll area's size and written into
 * the report's settings as the UI scale factor. Printing and PDF output start from that same
 * report.
 */
#include "reports/preview/kxprintpreviewviewcontroller.h"

#include "controls/rwfooterview.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxbeep.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/preview/kxprintpreviewcenterpageview.h"
#include "reports/preview/kxprintpreviewheaderfooterview.h"
#include "reports/preview/kxprintpreviewinspector.h"
#include "reports/preview/kxprintpreviewpagecontroller.h"
#include "reports/preview/previewzoom.h"
#include "reportsettings/kxprintinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Written by storeInspectorWidth() and read back by placeSplitDivider(); renaming it loses the
// widths users have stored.
const QString KXPrintPreviewViewController::inspectorWidthKey = u"VLPrintInspectorContainerWidth"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLPrintPreviewViewStrings"_s, key);
}

// The zoom entries' percentages; the automatic entry stands at autoZoomIndex.
constexpr int zoomPercentages[] = {25, 50, 75, 100, 150, 200};

// The main screen's 100 % scale: the screen of the active window, else the primary one.
double mainScreenZoomLevel()
{
    const QWidget* window = QApplication::activeWindow();
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    // Qt gives the geometry in device-independent pixels, so the ratio turns it into physical
    // ones: 1440 wide at ratio 2 counts as 2880.
    return standardZoomLevel(screen->geometry().width() * screen->devicePixelRatio(),
                             screen->physicalSize().width(), screen->logicalDotsPerInchX());
}

// The parent must not be null, since its style supplies the icon.
QToolButton* navigationButton(QStyle::StandardPixmap icon, const QString& tooltipKey,
                              QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(text(tooltipKey));
    button->setAutoRaise(true);
    return button;
}

// A footer bar without background at the bottom of the layout, for a row of controls.
QHBoxLayout* addFooterBar(QVBoxLayout& layout)
{
    auto* footer = new RWFooterView;
    footer->setDrawsFooter(true);
    footer->setDrawsBackground(false);
    // Adding the footer to the layout gives it its parent; callers then reach it through the
    // returned bar's parentWidget().
    layout.addWidget(footer);
    auto* bar = new QHBoxLayout(footer);
    bar->setContentsMargins(6, 2, 6, 2);
    return bar;
}

} // namespace

KXPrintPreviewViewController::KXPrintPreviewViewController(const QSize& contentSize,
                                                           QObject* parent)
    : QObject(parent)
    , m_fileDialogRunner(openFileDialogWindowModal)
    , m_pageLabelFormat(text(u"PageFromPagesLabelFormat"_s))
    , m_standardZoomLevel(mainScreenZoomLevel())
    , m_zoomLevel(m_standardZoomLevel)
{
    m_view = new QWidget;
    m_view->resize(contentSize);
    m_view->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new QSplitter(Qt::Horizontal, m_view);
    m_splitView->setChildrenCollapsible(false);
    // The page area has to be made first, because makeInspectorPane() uses m_centerView. The order
    // also fixes the splitter indexes: 0 is the page area, 1 the inspector.
    m_splitView->addWidget(makePageArea());
    m_splitView->addWidget(makeInspectorPane());
    // Width gained or lost by the window goes to the page area, so the inspector keeps the width
    // the user gave it.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    layout->addWidget(m_splitView);
    // A drag of the handle emits this, setSizes() does not, so placing the divider at first show
    // does not write the width back.
    connect(m_splitView, &QSplitter::splitterMoved, this,
            &KXPrintPreviewViewController::storeInspectorWidth);

    // The window shows the toolbar in place of its own.
    m_toolbar = new QToolBar;
    m_toolbar->setMovable(false);
    m_toolbar->addAction(text(u"Print"_s), this, &KXPrintPreviewViewController::print);
    m_toolbar->addAction(text(u"PDF"_s), this, &KXPrintPreviewViewController::saveAsPDF);
}

KXPrintPreviewViewController::~KXPrintPreviewViewController()
{
    // The subscription ends first, so that no change notification can run updateData() on widgets
    // that are being torn down. The centre view lets go of the report before m_printView drops its
    // reference.
    m_printViewObserver.reset();
    if (m_centerView)
        m_centerView->setPrintView(nullptr);
    delete m_toolbar;
    delete m_view;
}

QWidget* KXPrintPreviewViewController::makePageArea()
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scrollView = new QScrollArea(area);
    // The scroll area leaves the centre view at its own size, so a page larger than the area can
    // be scrolled.
    m_scrollView->setWidgetResizable(false);
    m_centerView = new KXPrintPreviewCenterPageView;
    m_centerView->resize(800, 500);
    m_scrollView->setWidget(m_centerView);
    // Lets eventFilter() recalculate the automatic zoom when the area is resized.
    m_scrollView->installEventFilter(this);
    layout->addWidget(m_scrollView, 1);

    QHBoxLayout* bar = addFooterBar(*layout);
    QWidget* footer = bar->parentWidget();
    m_pbPrintViews = new QComboBox(footer);
    m_pbPrintViews->hide();
    // The activated signal comes only from a choice by the user, so filling the pop-up in
    // setPrintViews() does not switch reports through this slot.
    connect(m_pbPrintViews, &QComboBox::activated, this,
            &KXPrintPreviewViewController::onPrintViewChanged);
    bar->addWidget(m_pbPrintViews);

    m_btnFirstPage =
        navigationButton(QStyle::SP_MediaSkipBackward, u"GoToFirstPageButtonTooltip"_s, footer);
    m_btnPriorPage =
        navigationButton(QStyle::SP_MediaSeekBackward, u"GoToPriorPageButtonTooltip"_s, footer);
    m_btnNextPage =
        navigationButton(QStyle::SP_MediaSeekForward, u"GoToNextPageButtonTooltip"_s, footer);
    m_btnLastPage =
        navigationButton(QStyle::SP_MediaSkipForward, u"GoToLastPageButtonTooltip"_s, footer);
    // Makes a click handler for one of the page-turning methods. The report is looked up at the
    // click, not now, so the buttons follow later setPrintView() calls and do nothing without a
    // report. The method pointer is copied into the handler because it outlives this function.
    const auto turnPage = [this](void (KXPrintView::*turn)()) {
        return [this, turn] {
            if (m_printView)
                (m_printView.get()->*turn)();
        };
    };
    connect(m_btnFirstPage, &QToolButton::clicked, this, turnPage(&KXPrintView::firstPage));
    connect(m_btnPriorPage, &QToolButton::clicked, this, turnPage(&KXPrintView::priorPage));
    connect(m_btnNextPage, &QToolButton::clicked, this, turnPage(&KXPrintView::nextPage));
    connect(m_btnLastPage, &QToolButton::clicked, this, turnPage(&KXPrintView::lastPage));
    for (QToolButton* button : {m_btnFirstPage, m_btnPriorPage, m_btnNextPage, m_btnLastPage})
        bar->addWidget(button);

    m_lblPageNumber = new QLabel(footer);
    bar->addWidget(m_lblPageNumber);
    bar->addStretch(1);

    m_pbZoomLevel = new QComboBox(footer);
    m_pbZoomLevel->setToolTip(text(u"ZoomPopupButtonTooltip"_s));
    fillZoomPopup();
    connect(m_pbZoomLevel, &QComboBox::activated, this,
            &KXPrintPreviewViewController::onZoomChanged);
    bar->addWidget(m_pbZoomLevel);
    return area;
}

QWidget* KXPrintPreviewViewController::makeInspectorPane()
{
    auto* pane = new QWidget;
    // These limits bind the splitter as well: the user cannot drag the pane outside 260 to 350.
    pane->setMinimumWidth(minimumInspectorWidth);
    pane->setMaximumWidth(maximumInspectorWidth);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_inspector = new KXPrintPreviewInspector;
    auto* scroll = new QScrollArea(pane);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // A click on the pane's text format controls keeps the header or footer text in editing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(m_inspector);
    // Above the scrolled settings, so that they show wherever the pane is scrolled to.
    QWidget* textFormat = m_inspector->textFormatContainer();
    textFormat->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(textFormat);
    layout->addWidget(scroll, 1);
    m_centerView->setTextFormatContainer(textFormat);
    // Looks for the open editor at each call instead of remembering one. The header is asked
    // before the footer, a missing band is skipped, and null means that neither is being edited.
    m_inspector->setCurrentTextEditor([this]() -> KXPrintTokenTextView* {
        const KXPrintPreviewPageController& page = m_centerView->previewPageController();
        for (const KXPrintPreviewHeaderFooterView* band : {page.headerView(), page.footerView()})
            if (KXPrintTokenTextView* editor = band ? band->currentEditor() : nullptr)
                return editor;
        return nullptr;
    });

    QHBoxLayout* bar = addFooterBar(*layout);
    QWidget* footer = bar->parentWidget();
    m_btnPDF = new QPushButton(text(u"PDF"_s), footer);
    m_btnPrint = new QPushButton(text(u"Print"_s), footer);
    // This class gives the Done button no action of its own; buttonDone() hands it out.
    m_btnDone = new QPushButton(text(u"Done"_s), footer);
    connect(m_btnPDF, &QPushButton::clicked, this, &KXPrintPreviewViewController::saveAsPDF);
    connect(m_btnPrint, &QPushButton::clicked, this, &KXPrintPreviewViewController::print);
    bar->addWidget(m_btnPDF);
    bar->addStretch(1);
    bar->addWidget(m_btnPrint);
    bar->addWidget(m_btnDone);
    return pane;
}

// Each entry carries its percentage as data, and the automatic one carries -1, so the sign alone
// tells the modes apart. With autoZoomIndex 6, the six percentages fill entries 0 to 5 and the
// automatic entry comes last. Moving that index or changing zoomPercentages must keep a percentage
// for every other entry.
void KXPrintPreviewViewController::fillZoomPopup()
{
    for (int index = 0, entry = 0; index <= autoZoomIndex; ++index) {
        if (index == autoZoomIndex)
            m_pbZoomLevel->addItem(text(u"Auto"_s), autoZoomTag);
        else {
            const int percentage = zoomPercentages[entry++];
            m_pbZoomLevel->addItem(QString::number(percentage) + u" %"_s, percentage);
        }
    }
    m_pbZoomLevel->setCurrentIndex(m_pbZoomLevel->findData(autoZoomTag));
}

void KXPrintPreviewViewController::setDocument(VLDocument* document)
{
    m_document = document;
}

void KXPrintPreviewViewController::setPrintView(std::shared_ptr<KXPrintView> printView)
{
    m_printViewObserver.reset();
    m_printView = std::move(printView);
    m_centerView->setPrintView(m_printView.get());
    m_inspector->setPrintView(m_printView.get());
    if (!m_printView)
        return;
    // Bound to this report as sender, so changes in the other reports of the pop-up do not refresh
    // the preview. The token is reset on each switch and in the destructor, because the handler
    // captures this.
    m_printViewObserver = NotificationCenter::defaultCenter().addObserver(
        KXPrintViewDidChangeNotification, m_printView.get(),
        [this](const Notification&) { updateData(); });
    // The notification only tells of later changes, so the present state is read once here.
    updateData();
}

// The views must not be null, as each is asked for its title. Pop-up entries are added in vector
// order, and onPrintViewChanged() relies on both having the same indexes. An empty list hides the
// pop-up and shows no report.
void KXPrintPreviewViewController::setPrintViews(std::vector<std::shared_ptr<KXPrintView>> views)
{
    m_printViews = std::move(views);
    m_pbPrintViews->clear();
    for (const auto& view : m_printViews)
        m_pbPrintViews->addItem(view->previewTitle());
    m_pbPrintViews->setVisible(!m_printViews.empty());
    m_pbPrintViews->adjustSize();
    setPrintView(m_printViews.empty() ? nullptr : m_printViews.front());
}

void KXPrintPreviewViewController::onPrintViewChanged(int index)
{
    if (index >= 0 && index < int(m_printViews.size()))
        setPrintView(m_printViews[size_t(index)]);
}

// The manager belongs to the settings of the report shown, so a pointer fetched before a switch
// still refers to the earlier report.
DVUndoManager* KXPrintPreviewViewController::undoManager() const
{
    return m_printView && m_printView->config() ? &m_printView->config()->undoManager() : nullptr;
}

void KXPrintPreviewViewController::updateData()
{
    m_inspector->updateData();
    updatePageNumbersAndNavigationButtons();
    // Only the automatic entry has negative data; a percentage the user picked is left alone when
    // the report changes.
    if (m_pbZoomLevel->currentData().toInt() < 0)
        calcAutoZoomLevel();
}

void KXPrintPreviewViewController::updatePageNumbersAndNavigationButtons()
{
    if (!m_printView) {
        m_lblPageNumber->clear();
        return;
    }
    // Pages count from 0 in the report and from 1 in the label: curPage() 0 of 5 pages fills the
    // format with 1 and 5.
    m_lblPageNumber->setText(
        m_pageLabelFormat.arg(m_printView->curPage() + 1).arg(m_printView->pageCount()));
}

void KXPrintPreviewViewController::onZoomChanged(int index)
{
    const int tag = m_pbZoomLevel->itemData(index).toInt();
    // Catches the automatic entry's -1 and also 0, which toInt() yields for an entry without a
    // number.
    if (tag <= 0) {
        calcAutoZoomLevel();
        return;
    }
    // With a standard level of 1.5, the 50 % entry gives 0.75.
    m_zoomLevel = zoomLevelForPercentage(tag, m_standardZoomLevel);
    if (KXPrintInfo* settings = m_printView ? m_printView->config() : nullptr)
        settings->setUiScaleFactor(m_zoomLevel);
}

void KXPrintPreviewViewController::calcAutoZoomLevel()
{
    KXPrintInfo* settings = m_printView ? m_printView->config() : nullptr;
    if (!settings)
        return;
    // Measured on the scroll area itself, not its viewport, so scroll bars coming or going do not
    // alter the result. For paper of 600 x 800 in an area of 440 x 640 at standard level 1, the
    // insets leave 400 x 600; the width allows 0.67 and the height 0.75, and the smaller wins.
    m_zoomLevel =
        automaticZoomLevel(settings->paperSize(), m_scrollView->size(), m_standardZoomLevel);
    // Writing only a changed value ends the loop that would arise if the new factor made the
    // report announce a change and updateData() came back here.
    if (m_zoomLevel != settings->uiScaleFactor())
        settings->setUiScaleFactor(m_zoomLevel);
}

void KXPrintPreviewViewController::print()
{
    if (!m_printView)
        return;
    if (m_printView->hadError()) {
        kx::beep();
        return;
    }
    m_printView->print();
}

QString KXPrintPreviewViewController::proposedPdfFileName() const
{
    return m_printView ? defaultReportTitle(m_printView->reportName()) : QString();
}

void KXPrintPreviewViewController::saveAsPDF()
{
    if (!m_printView)
        return;
    auto* dialog = new QFileDialog(m_view->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(u"PDF (*.pdf)"_s);
    dialog->setDefaultSuffix(u"pdf"_s);
    dialog->selectFile(proposedPdfFileName());
    // The runner may call back after this method has returned, when the controller could be gone;
    // the guarded pointer is null then. An empty path means that no file was chosen, and neither
    // case writes a file or shows an error.
    QPointer<KXPrintPreviewViewController> controller(this);
    m_fileDialogRunner(*dialog, [controller](const QString& path) {
        if (controller && !path.isEmpty() &&
            !controller->generatePdfDataAtURL(QUrl::fromLocalFile(path)))
            kx::presentError(reportNotWrittenError(path));
    });
}

bool KXPrintPreviewViewController::generatePdfDataAtURL(const QUrl& url) const
{
    if (!m_printView || !m_printView->config())
        return false;
    // What the preview shows: the working copy, edits not yet applied included.
    const std::unique_ptr<KXPrintView> copy = m_printView->printViewForPrinting();
    // The settings go into a separate view made for output, not the one on screen, and must be set
    // before the PDF is generated.
    copy->setConfig(*m_printView->config());
    return copy->generatePdfDataAtURL(url);
}

void KXPrintPreviewViewController::setFileDialogRunner(FileDialogRunner runner)
{
    // The inspector gets its copy first, because the next statement moves the runner away. An
    // empty runner restores the window-modal default here.
    m_inspector->setFileDialogRunner(runner);
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

bool KXPrintPreviewViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show && !m_dividerPlaced)
        placeSplitDivider();
    else if (watched == m_scrollView && event->type() == QEvent::Resize &&
             m_pbZoomLevel->currentData().toInt() < 0)
        calcAutoZoomLevel();
    // Both events are only observed; passing them on lets the widgets handle them as usual.
    return QObject::eventFilter(watched, event);
}

// Waits for the first show because the splitter has its laid-out width only then; the flag keeps
// later shows from undoing a drag. A stored 0 becomes 260 and a stored 500 becomes 350. With 905
// across, a handle of 5 and 300 stored, the sizes are 600 and 300.
void KXPrintPreviewViewController::placeSplitDivider()
{
    m_dividerPlaced = true;
    const int stored = int(Defaults::shared().integerValue(inspectorWidthKey));
    const int width = std::clamp(stored, minimumInspectorWidth, maximumInspectorWidth);
    const int total = m_splitView->width() - m_splitView->handleWidth();
    m_splitView->setSizes({total - width, width});
}

void KXPrintPreviewViewController::storeInspectorWidth()
{
    // Index 1 is the inspector pane; value() would give 0 instead of failing if it were absent,
    // and the clamp on reading turns that into the minimum.
    Defaults::shared().setValue(inspectorWidthKey, m_splitView->sizes().value(1));
}
