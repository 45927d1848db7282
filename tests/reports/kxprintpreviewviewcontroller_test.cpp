/*
 * Drives the whole preview controller through its buttons, popups, splitter and dialogs, and
 * checks the zoom arithmetic on its own. PreviewControllerTest works on a plain three-page report
 * and changes window size, zoom and inspector width. PreviewOutputTest takes a real meeting report
 * and follows it into PDF files, with runners standing in for the print and file dialogs and a
 * presenter collecting errors. Beep hook, print dialog runner, error presenter and stored defaults
 * are shared beyond a single test, so whoever sets them has to reset them.
 */
#include "meetingreporttestsupport.h"
#include "previewtestsupport.h"

#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxbeep.h"
#include "kit/kxerror.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/preview/kxprintpreviewinspector.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "reports/preview/previewzoom.h"
#include "reports/reportprinting.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Counts the beeps while it lives.
struct BeepCounter
{
    BeepCounter()
    {
        // The hook holds a pointer to this counter, so the destructor must remove it; a later beep
        // would otherwise write to an object that is gone.
        kx::setBeepHook([this] { ++count; });
    }
    ~BeepCounter() { kx::setBeepHook({}); }
    int count = 0;
};

// Chooses a zoom entry as the user would.
void chooseZoom(KXPrintPreviewViewController& preview, int tag)
{
    QComboBox& popup = *preview.zoomPopup();
    const int index = popup.findData(tag);
    ASSERT_GE(index, 0);
    // Setting the index in code does not emit activated(), which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    popup.setCurrentIndex(index);
    emit popup.activated(index);
}

// A shown preview of 1200 x 900 over a report of three pages, at a 100 % scale of 1.5.
class PreviewControllerTest : public ReportTest
{
protected:
    PreviewControllerTest()
    {
        // The stored width outlives a test, so it is cleared here and again in the destructor;
        // otherwise the drags of one test would decide the starting width of the next.
        Defaults::shared().removeValue(KXPrintPreviewViewController::inspectorWidthKey);
        preview.setStandardZoomLevel(1.5);
        view = makeView([](TestReportView& report) {
            // Two blocks of 700 points do not fit on a page of 842, so each of the three gets a
            // page of its own.
            for (int page = 0; page < 3; ++page)
                report.addPrintingPart(block(700));
        });
        preview.setPrintView(view);
    }
    ~PreviewControllerTest() override
    {
        Defaults::shared().removeValue(KXPrintPreviewViewController::inspectorWidthKey);
    }

    // Kept out of the constructor so that a test can store an inspector width first and then see
    // it applied.
    void show()
    {
        preview.view()->resize(1200, 900);
        preview.view()->show();
    }

    // The inspector is the second pane of the splitter; the page area is the first.
    int inspectorWidth() const { return preview.splitView()->sizes().value(1); }
    qreal scale() const { return view->config()->uiScaleFactor(); }

    // Built before the constructor body runs, so a width that a test stores can only take effect
    // after construction.
    KXPrintPreviewViewController preview{QSize(1200, 900)};
    std::shared_ptr<TestReportView> view;
};

TEST_F(PreviewControllerTest, PageButtonsTurnPagesAndStopAtTheEnds)
{
    EXPECT_EQ(preview.pageLabel()->text(), u"Page 1 of 3"_s);
    // curPage() counts from 0 and the label from 1. A click beyond either end has to leave the
    // page unchanged, whether or not the button is enabled.
    preview.priorPageButton()->click();
    EXPECT_EQ(view->curPage(), 0);

    preview.lastPageButton()->click();
    EXPECT_EQ(preview.pageLabel()->text(), u"Page 3 of 3"_s);
    preview.nextPageButton()->click();
    EXPECT_EQ(view->curPage(), 2);

    preview.priorPageButton()->click();
    EXPECT_EQ(preview.pageLabel()->text(), u"Page 2 of 3"_s);
    preview.firstPageButton()->click();
    EXPECT_EQ(view->curPage(), 0);
}

TEST_F(PreviewControllerTest, ReportPopupOffersSeveralReportsAndShowsTheChosenOne)
{
    EXPECT_TRUE(preview.printViewsPopup()->isHidden());
    view->setPreviewTitle(u"Three pages"_s);
    std::shared_ptr<TestReportView> single =
        makeView([](TestReportView& report) { report.addPrintingPart(block(700)); });
    single->setPreviewTitle(u"One page"_s);
    // The report already on show stays the current one when the list grows around it.
    preview.setPrintViews({view, single});

    QComboBox& reports = *preview.printViewsPopup();
    EXPECT_FALSE(reports.isHidden());
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.itemText(1), u"One page"_s);
    EXPECT_EQ(preview.printView(), view.get());
    reports.setCurrentIndex(1);
    // As with the zoom popup, setting the index alone would not count as a choice.
    emit reports.activated(1);
    EXPECT_EQ(preview.printView(), single.get());
    EXPECT_EQ(preview.pageLabel()->text(), u"Page 1 of 1"_s);

    // An empty list takes away the current report as well, and with it the undo manager, so
    // callers must expect null from both.
    preview.setPrintViews({});
    EXPECT_TRUE(reports.isHidden());
    EXPECT_EQ(preview.printView(), nullptr);
    EXPECT_EQ(preview.undoManager(), nullptr);
}

TEST_F(PreviewControllerTest, InspectorKeepsItsWidthWithinLimits)
{
    // Below the minimum, so the stored 100 is raised to 260 when the preview is shown.
    Defaults::shared().setValue(KXPrintPreviewViewController::inspectorWidthKey, 100);
    show();
    EXPECT_EQ(inspectorWidth(), 260);

    QSplitter& split = *preview.splitView();
    const auto drag = [&split](int by) {
        // Handle 1 is the one to the left of the second pane. Dragging it left therefore widens
        // the inspector and a negative distance means growth.
        QWidget& handle = *split.handle(1);
        const QPointF start = handle.rect().center();
        sendMouse(handle, QEvent::MouseButtonPress, start);
        sendMouse(handle, QEvent::MouseMove, start + QPointF(by, 0));
        sendMouse(handle, QEvent::MouseButtonRelease, start + QPointF(by, 0));
    };
    // 260 + 300 = 560 is cut to 350, and 350 - 300 = 50 is raised to 260. The last drag stays
    // within the limits, 260 + 40 = 300, and is the value stored.
    drag(-300);
    EXPECT_EQ(inspectorWidth(), 350);
    drag(300);
    EXPECT_EQ(inspectorWidth(), 260);
    drag(-40);
    EXPECT_EQ(inspectorWidth(), 300);
    EXPECT_EQ(Defaults::shared().integerValue(KXPrintPreviewViewController::inspectorWidthKey),
              300);

    const int pageArea = split.sizes().value(0);
    // The 300 pixels added to the window all go to the page area; the inspector keeps the width
    // the user gave it.
    preview.view()->resize(1500, 900);
    EXPECT_EQ(inspectorWidth(), 300);
    EXPECT_EQ(split.sizes().value(0), pageArea + 300);
}

TEST_F(PreviewControllerTest, SettingsFitTheNarrowestPaneWithTheFormatControlsAbove)
{
    show();
    auto* settings =
        qobject_cast<QScrollArea*>(preview.inspector()->parentWidget()->parentWidget());
    ASSERT_NE(settings, nullptr);
    // The scroll bar is counted in, as it takes its width from the settings whenever they are
    // taller than the pane.
    EXPECT_LE(preview.inspector()->minimumSizeHint().width() +
                  settings->verticalScrollBar()->sizeHint().width(),
              KXPrintPreviewViewController::minimumInspectorWidth);

    // Shown while a header or footer text is edited, they push the settings down.
    QWidget& formatControls = *preview.inspector()->textFormatContainer();
    formatControls.show();
    // Lays the pane out at once; without this the geometries below could still be those from
    // before the controls were shown.
    settings->parentWidget()->layout()->activate();
    EXPECT_EQ(formatControls.parentWidget(), settings->parentWidget());
    EXPECT_FALSE(formatControls.geometry().intersects(settings->geometry()));
    // Controls squeezed to no height could pass the overlap check too, so their height is checked
    // separately.
    EXPECT_GT(formatControls.height(), 0);
}

TEST_F(PreviewControllerTest, StoredInspectorWidthIsUsed)
{
    // Between the limits of 260 and 350, so it comes back unchanged.
    Defaults::shared().setValue(KXPrintPreviewViewController::inspectorWidthKey, 320);
    show();
    EXPECT_EQ(inspectorWidth(), 320);
}

TEST(PreviewZoomTest, HundredPercentShowsThePhysicalSize)
{
    // 110 pixels per inch: 1100 pixels on 254 mm.
    EXPECT_DOUBLE_EQ(standardZoomLevel(1100, 254, 96), 110.0 / 72);
    // A screen without a physical size counts at its logical resolution.
    EXPECT_DOUBLE_EQ(standardZoomLevel(1100, 0, 96), 96.0 / 72);
    EXPECT_DOUBLE_EQ(zoomLevelForPercentage(100, 110.0 / 72), 110.0 / 72);
    // A percentage is relative to the standard level, so half of 1.5 is 0.75.
    EXPECT_DOUBLE_EQ(zoomLevelForPercentage(50, 1.5), 0.75);
}

TEST(PreviewZoomTest, AutomaticZoomFitsThePageTwentyPointsInside)
{
    const QSizeF a4(595, 842);
    // Height-bound: 842 points into 882 - 40.
    EXPECT_DOUBLE_EQ(automaticZoomLevel(a4, QSizeF(2000, 882), 1.5), 1.0);
    // Width-bound: 595 points into 635 - 40.
    EXPECT_DOUBLE_EQ(automaticZoomLevel(a4, QSizeF(635, 5000), 1.5), 1.0);
    // Room to spare: never above 100 %.
    EXPECT_DOUBLE_EQ(automaticZoomLevel(a4, QSizeF(5000, 5000), 1.5), 1.5);
    // No room at all still gives a positive zoom.
    EXPECT_GT(automaticZoomLevel(a4, QSizeF(10, 10), 1.5), 0);
}

TEST_F(PreviewControllerTest, AutomaticZoomFollowsResizesOnlyWhileChosen)
{
    show();
    const QSize area = preview.scrollView()->size();
    // The page is measured against the outer size of the scroll view, which does not change when
    // scroll bars come and go.
    EXPECT_DOUBLE_EQ(scale(), automaticZoomLevel(QSizeF(595, 842), area, 1.5));
    EXPECT_DOUBLE_EQ(preview.zoomLevel(), scale());

    preview.view()->resize(1200, 600);
    const QSize smaller = preview.scrollView()->size();
    ASSERT_LT(smaller.height(), area.height());
    EXPECT_DOUBLE_EQ(scale(), automaticZoomLevel(QSizeF(595, 842), smaller, 1.5));

    chooseZoom(preview, 100);
    EXPECT_DOUBLE_EQ(scale(), 1.5);
    // The window returns to its first size, yet the scale stays at the chosen 100 %. That also
    // makes the first area valid again for the last check.
    preview.view()->resize(1200, 900);
    EXPECT_DOUBLE_EQ(scale(), 1.5);
    // Zoom is kept in the report's settings but must not appear as something to undo.
    EXPECT_FALSE(view->config()->undoManager().canUndo());

    chooseZoom(preview, KXPrintPreviewViewController::autoZoomTag);
    EXPECT_DOUBLE_EQ(scale(), automaticZoomLevel(QSizeF(595, 842), area, 1.5));
}

TEST_F(PreviewControllerTest, ZoomPopupStartsOnAuto)
{
    EXPECT_EQ(preview.zoomPopup()->itemText(KXPrintPreviewViewController::autoZoomIndex),
              u"Auto"_s);
    EXPECT_EQ(preview.zoomPopup()->currentIndex(), KXPrintPreviewViewController::autoZoomIndex);
    // The other entries hold a percentage as data, so Auto is marked by a value that no percentage
    // takes.
    EXPECT_EQ(preview.zoomPopup()->currentData().toInt(), -1);
}

TEST_F(PreviewControllerTest, PrintWithAPaperErrorOnlyBeeps)
{
    installReportPrinting();
    auto small = std::make_shared<TestReportView>(
        document.project(), [](TestReportView&) {}, QSizeF(800, 1000));
    small->setConfig(*settings);
    // Confirms the setup first, since without a paper error the click would say nothing about the
    // beep.
    ASSERT_TRUE(small->hadPaperSizeError());
    preview.setPrintView(small);

    int dialogs = 0;
    setPrintDialogRunner([&](QPrintDialog&, auto done) {
        ++dialogs;
        // Declines the print, so that a dialog opened by mistake is counted but nothing gets
        // printed.
        done(false);
    });
    BeepCounter beeps;
    preview.buttonPrint()->click();
    // The runner refers to a local of this test and has to be gone before the test ends.
    setPrintDialogRunner({});
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PreviewControllerTest, UnknownReportProposesAnEmptyName)
{
    class OtherReport : public TestReportView
    {
    public:
        using TestReportView::TestReportView;
        // The file name is proposed from this report name, so overriding it is enough to leave the
        // set of known reports.
        QString reportName() const override { return u"VLReportOther"_s; }
    };
    EXPECT_EQ(preview.proposedPdfFileName(), u"Meeting Invitation"_s);
    auto other = std::make_shared<OtherReport>(document.project(), nullptr);
    other->setConfig(*settings);
    preview.setPrintView(other);
    EXPECT_EQ(preview.proposedPdfFileName(), QString());
}

// The meeting reports, so that a file shows the edited title.
class PreviewOutputTest : public MeetingReportTest
{
protected:
    PreviewOutputTest()
    {
        installReportPrinting();
        // The errors go into a list of this fixture. The destructor body removes the presenter
        // before the members are destroyed, so no error can reach a dead list.
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        report = project().printViewForReport(VLReportInvitation);
        preview.setPrintView(report);
        // Changes the settings the preview works on after the report was set, so the new title has
        // to reach the output from there.
        report->config()->setTitle(u"Edited Preview Title"_s);
    }
    ~PreviewOutputTest() override
    {
        setPrintDialogRunner({});
        kx::setErrorPresenter({});
    }

    KXPrintPreviewViewController preview{QSize(1000, 700)};
    std::shared_ptr<KXPrintView> report;
    QTemporaryDir folder;
    QList<KXError> presented;
};

TEST_F(PreviewOutputTest, PrintAndSaveAsPdfWriteTheEditedTitle)
{
    ASSERT_TRUE(report);
    const QString printed = folder.filePath(u"printed.pdf"_s);
    setPrintDialogRunner([&](QPrintDialog& dialog, auto done) {
        // Turns the printer of the dialog into a PDF writer, which makes the printed result a file
        // that can be read back.
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(printed);
        done(true);
    });
    preview.buttonPrint()->click();

    const QString saved = folder.filePath(u"saved.pdf"_s);
    QString proposed;
    // This runner belongs to the preview and goes away with it, unlike the print dialog runner,
    // which the fixture resets.
    preview.setFileDialogRunner([&](QFileDialog& dialog, auto done) {
        // Reads the name preselected in the dialog before answering with another path, so the
        // proposal and the saved file are checked apart.
        proposed = dialog.selectedFiles().value(0);
        EXPECT_EQ(dialog.defaultSuffix(), u"pdf"_s);
        done(saved);
    });
    preview.saveAsPDF();

    EXPECT_EQ(QFileInfo(proposed).fileName(), u"Meeting Invitation.pdf"_s);
    for (const QString& file : {printed, saved}) {
        // Both ways out have to produce the same document, with as many pages as the preview
        // counts.
        EXPECT_EQ(pdfInfo(file).value(u"Pages"_s), QString::number(report->pageCount()));
        EXPECT_TRUE(pdfText(file).contains(u"Edited Preview Title"_s)) << file.toStdString();
    }
    // The stored settings keep their title until the window applies the working copy.
    EXPECT_NE(project().printInfoForReport(VLReportInvitation)->title(), u"Edited Preview Title"_s);
}

TEST_F(PreviewOutputTest, ACancelledSaveWritesNothing)
{
    // An empty path stands for a cancelled dialog. It must neither write a file nor count as an
    // error.
    preview.setFileDialogRunner([](QFileDialog&, auto done) { done(QString()); });
    preview.saveAsPDF();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(presented.isEmpty());
}

// A folder that does not exist cannot be written by anyone, the superuser included.
TEST_F(PreviewOutputTest, PdfAndPrintThatCannotBeWrittenAreShownAsErrors)
{
    const QString unwritable = folder.filePath(u"missing/Report.pdf"_s);
    preview.setFileDialogRunner([&](QFileDialog&, auto done) { done(unwritable); });
    preview.saveAsPDF();
    // The fatal check guards the index access that follows, which needs an entry in the list.
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].code(), MeetingReportDocuments::WriteFailed);
    EXPECT_TRUE(presented[0].localizedDescription().contains(unwritable));

    setPrintDialogRunner([&](QPrintDialog& dialog, auto done) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(unwritable);
        done(true);
    });
    preview.buttonPrint()->click();
    // The list still holds the error from saving, so the one from printing is the second. Its code
    // differs, though both failed on the same path.
    ASSERT_EQ(presented.size(), 2);
    EXPECT_EQ(presented[1].code(), MeetingReportDocuments::PrintFailed);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

} // namespace
