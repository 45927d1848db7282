/*
 * Tests the in-place editing of a page header: how its cells map to the texts of the report's
 * settings, how an image shares the band with them, and how clicks, keys, menus and drops change
 * both. The fixture connects the editor to a report, so a test acts on the widget and then reads
 * the result from the KXPrintInfo that the report itself uses. Undo is checked through that
 * object's undo manager, with actions grouped by asStep(). Beeps are counted through a global hook
 * that the fixture sets and clears.
 */
#include "kit/kxbeep.h"
#include "kit/strings.h"
#include "previewtestsupport.h"
#include "reports/kxprinttokentextview.h"
#include "reports/layout/layoutdevice.h"
#include "reports/preview/kxprintpreviewheaderfooterview.h"
#include "reports/preview/scaledcelleditor.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// A header editor of 500 x 40 points over a report of one page, at zoom 1.
class HeaderFooterEditorTest : public ReportTest
{
protected:
    HeaderFooterEditorTest()
    {
        settings->setDrawsHeader(true);
        report = makeView([](TestReportView& view) { view.addPrintingPart(block(100)); });
        window.resize(600, 100);
        // The window is the parent and deletes the editor, so the fixture keeps a plain pointer.
        editor = new KXPrintPreviewHeaderFooterView(&window);
        editor->setViewType(KXPrintPreviewHeaderFooterView::HeaderType);
        editor->setPrintView(report.get());
        editor->setGeometry(0, 0, 500, 40);
        window.show();
        // With grouping by event off, a step begins and ends where a test says so. The exact
        // counts of undo actions below depend on that.
        undoManager().setGroupsByEvent(false);
        kx::setBeepHook([this] { ++beeps; });
    }
    ~HeaderFooterEditorTest() override
    {
        // Ends an edit that a test left open while the report and its texts still exist. Members
        // are destroyed in reverse order, so the report goes before the window and the editor
        // inside it.
        asStep([this] { editor->abortEditing(); });
        // The hook captures this fixture and must not outlive it.
        kx::setBeepHook({});
    }

    KXPrintInfo& info() { return *report->config(); }
    DVUndoManager& undoManager() { return info().undoManager(); }
    template <typename Action> void asStep(Action action) { asOneStep(undoManager(), action); }

    // Reads the current layout, so the point moves when an image, the number of columns or the
    // zoom changes. Ask for it after such a change, not before.
    QPoint cellCenter(int cell) { return editor->fieldRect(cell).center().toPoint(); }
    void clickAt(const QPoint& point)
    {
        asStep([&] { QTest::mouseClick(editor, Qt::LeftButton, {}, point); });
    }
    // A point of the view that lies in no cell and not on the image.
    static QPoint outsideTheCells() { return {499, 39}; }

    void giveImage(const QImage& image)
    {
        // Sets the image through the editor and then forgets the undo action for it, so that a
        // test's own count starts at zero.
        asStep([&] { editor->setImage(image); });
        undoManager().removeAllActions();
    }

    QWidget window;
    std::unique_ptr<TestReportView> report;
    KXPrintPreviewHeaderFooterView* editor = nullptr;
    int beeps = 0;
};

QImage filledImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, comparing images later would mean
    // nothing.
    image.fill(Qt::darkBlue);
    return image;
}

TEST_F(HeaderFooterEditorTest, CellsMapToTheTextsOfTheBand)
{
    // With two columns the cells are left and right, and the middle text is skipped. Cell 1 is
    // therefore the right text here but the middle one with three columns. The addresses are
    // compared, which proves that the editor hands out the report's own documents and not copies.
    asStep([&] { info().setHeaderColumns(2); });
    editor->printInfoDidChange();
    EXPECT_EQ(editor->fieldCount(), 2);
    EXPECT_EQ(editor->stringValueForCellAtIndex(0), &info().headerLeftText());
    EXPECT_EQ(editor->stringValueForCellAtIndex(1), &info().headerRightText());
    EXPECT_EQ(editor->alignmentForCellAtIndex(1), Qt::AlignRight);

    asStep([&] { info().setHeaderColumns(3); });
    editor->printInfoDidChange();
    EXPECT_EQ(editor->stringValueForCellAtIndex(1), &info().headerMiddleText());
    EXPECT_EQ(editor->alignmentForCellAtIndex(1), Qt::AlignHCenter);
    EXPECT_EQ(editor->alignmentForCellAtIndex(2), Qt::AlignRight);
    // An index past the last cell gives null and an empty rectangle instead of failing.
    EXPECT_EQ(editor->stringValueForCellAtIndex(3), nullptr);
    EXPECT_TRUE(editor->fieldRect(3).isNull());

    editor->setViewType(KXPrintPreviewHeaderFooterView::FooterType);
    EXPECT_EQ(editor->stringValueForCellAtIndex(0), &info().footerLeftText());
    // With this type set, even cell 0 has no text.
    editor->setViewType(7);
    EXPECT_EQ(editor->stringValueForCellAtIndex(0), nullptr);
}

TEST_F(HeaderFooterEditorTest, ImageIsScaledDownAndTheCellsShareTheRest)
{
    // The height decides the scale: 150 points must fit into 40, a factor of 4 / 15, which turns
    // the width of 600 into 160. That leaves 340 of the 500 points for the texts. The cells start
    // 113 points apart, a third of 340 without its fraction, and the last one is 3 points wider
    // than the others because it takes what remains.
    giveImage(filledImage(600, 150));
    EXPECT_EQ(editor->imageRect(), QRectF(0.5, 0.5, 160, 40));
    EXPECT_EQ(editor->textContainerRect(), QRectF(160, 0, 340, 40));
    EXPECT_EQ(editor->fieldRect(0), QRectF(163, 3, 106, 34));
    EXPECT_EQ(editor->fieldRect(1), QRectF(276, 3, 106, 34));
    EXPECT_EQ(editor->fieldRect(2), QRectF(389, 3, 109, 34));

    // Small images are never scaled up.
    giveImage(filledImage(20, 10));
    EXPECT_EQ(editor->imageRect(), QRectF(0.5, 0.5, 20, 10));
}

TEST_F(HeaderFooterEditorTest, EditingACellIsOneUndoStepThatCanBeRedone)
{
    // Written straight into the document, outside any edit, so "Old" is the state that undo has to
    // bring back.
    info().headerLeftText().setPlainText(u"Old"_s);
    editor->printInfoDidChange();
    clickAt(cellCenter(0));
    KXPrintTokenTextView* textView = editor->currentEditor();
    ASSERT_NE(textView, nullptr);
    // The text view works on the report's own document, not on a copy that is written back later.
    EXPECT_EQ(textView->document(), &info().headerLeftText());
    QTest::keyClicks(textView, u"New "_s);
    // While the cell is open, typing is recorded by the document's own undo stack; the report's
    // undo manager gets its action when the edit ends.
    EXPECT_TRUE(info().headerLeftText().isUndoAvailable());
    // Where the click puts the caret is left open, so the test keeps the whole text as typed and
    // expects redo to restore exactly that.
    const QString typed = info().headerLeftText().toPlainText();
    EXPECT_TRUE(typed.contains(u"New "_s));

    // The point (499, 39) is the last pixel of the 500 x 40 editor. Clicking there closes the
    // cell, which clears the document's undo stack and turns the whole edit into a single action
    // of the report's undo manager.
    clickAt(outsideTheCells());
    EXPECT_EQ(editor->currentEditor(), nullptr);
    EXPECT_FALSE(info().headerLeftText().isUndoAvailable());
    ASSERT_EQ(undoManager().numberOfUndoActions(), 1);
    EXPECT_EQ(
        undoManager().undoActionName(),
        Strings::text(u"VLPrintPreviewViewStrings"_s, u"KXUndoActionSetPrintInfoHeaderText"_s));

    undoManager().undo();
    EXPECT_EQ(info().headerLeftText().toPlainText(), u"Old"_s);
    ASSERT_TRUE(undoManager().canRedo());
    undoManager().redo();
    EXPECT_EQ(info().headerLeftText().toPlainText(), typed);
}

TEST_F(HeaderFooterEditorTest, ClickingInAndOutRegistersNoUndo)
{
    // Nothing is typed between the two clicks. Closing the cell must notice that the text is
    // unchanged, or a user would find empty undo steps after merely clicking around.
    clickAt(cellCenter(1));
    ASSERT_NE(editor->currentEditor(), nullptr);
    EXPECT_EQ(editor->currentCellIndex(), 1);
    clickAt(outsideTheCells());
    EXPECT_EQ(undoManager().numberOfUndoActions(), 0);
}

TEST_F(HeaderFooterEditorTest, EditingEndsWhenTheFocusMovesAwayButNotForAMenu)
{
    clickAt(cellCenter(0));
    ASSERT_NE(editor->currentEditorHost(), nullptr);
    // An opening menu takes the focus for the popup reason. The edit has to survive that, because
    // the menu's commands act on the open text. The event goes to the host, the widget around the
    // text view.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(editor->currentEditorHost(), &toMenu);
    ASSERT_NE(editor->currentEditor(), nullptr);
    // A real change is needed here, since closing an unchanged cell registers no undo.
    QTest::keyClicks(editor->currentEditor(), u"x"_s);
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
    asStep([&] { QCoreApplication::sendEvent(editor->currentEditorHost(), &away); });
    EXPECT_EQ(editor->currentEditor(), nullptr);
    EXPECT_EQ(undoManager().numberOfUndoActions(), 1);
}

TEST_F(HeaderFooterEditorTest, EndingAnEditLeavesTheTextAsTheReportNeedsIt)
{
    QTextDocument& text = info().headerRightText();
    // These values are noted before the edit because the text view borrows the document and
    // changes its set-up while it is open. The report goes on using the same document, so each of
    // them has to be back afterwards.
    const qreal margin = text.documentMargin();
    QPaintDevice* const device = text.documentLayout()->paintDevice();
    const QSizeF pageSize = text.pageSize();
    const bool undoRedo = text.isUndoRedoEnabled();

    clickAt(cellCenter(2));
    ASSERT_NE(editor->currentEditor(), nullptr);
    // During the edit the text is measured with the report's layout device.
    EXPECT_EQ(text.documentLayout()->paintDevice(), reportLayoutDevice());
    clickAt(outsideTheCells());
    EXPECT_EQ(text.documentMargin(), margin);
    EXPECT_EQ(text.documentLayout()->paintDevice(), device);
    EXPECT_EQ(text.pageSize(), pageSize);
    EXPECT_EQ(text.isUndoRedoEnabled(), undoRedo);
}

TEST_F(HeaderFooterEditorTest, TextFormatControlsShowOnlyWhileEditing)
{
    KXPrintPreviewPageController controller;
    QWidget formatControls(&window);
    // Shown first, so that the hidden state below can only come from the code under test.
    formatControls.show();
    controller.setTextFormatContainer(&formatControls);
    editor->setController(&controller);
    EXPECT_TRUE(formatControls.isHidden());
    clickAt(cellCenter(0));
    EXPECT_FALSE(formatControls.isHidden());
    clickAt(outsideTheCells());
    EXPECT_TRUE(formatControls.isHidden());
    // The controller and the controls are locals and are destroyed before the fixture's destructor
    // calls abortEditing(), so the editor has to let go of them here.
    editor->setController(nullptr);
}

TEST_F(HeaderFooterEditorTest, TokenWithoutCurrentCellGoesIntoTheFirstCell)
{
    // An unknown field name must be refused before a cell opens; otherwise the user would be left
    // in an empty edit.
    editor->insertToken(u"NoSuchField"_s);
    EXPECT_EQ(editor->currentEditor(), nullptr);
    EXPECT_EQ(editor->currentCellIndex(), -1);

    // With no current cell, the insertion itself opens cell 0 and leaves it in editing.
    editor->insertToken(u"KXPrintPageNumber"_s);
    EXPECT_EQ(editor->currentCellIndex(), 0);
    ASSERT_NE(editor->currentEditor(), nullptr);
    const QTextDocument& text = info().headerLeftText();
    ASSERT_EQ(text.toPlainText(), QString(QChar::ObjectReplacementCharacter));
    QTextCursor cursor(const_cast<QTextDocument*>(&text));
    // A cursor reports the format of the character before it, so position 1 reads the token at
    // position 0. The token is one replacement character whose field name lives in its format.
    cursor.setPosition(1);
    EXPECT_EQ(KXPrintTokenAttachmentCell::fieldName(cursor.charFormat()), u"KXPrintPageNumber"_s);

    // The token follows a change of the text's attributes.
    QTextCharFormat bold;
    // Merging changes just the properties that are set here. Replacing the format instead would
    // drop the field name, and the token would become a meaningless character.
    bold.setFontWeight(QFont::Bold);
    editor->currentEditor()->selectAll();
    editor->currentEditor()->mergeCurrentCharFormat(bold);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(KXPrintTokenAttachmentCell::isToken(cursor.charFormat()));

    // The shown text has the page number in place of the token once editing ends.
    clickAt(outsideTheCells());
    // Inserting the token and making it bold happened in one edit and so count as one action.
    EXPECT_EQ(undoManager().numberOfUndoActions(), 1);
}

TEST_F(HeaderFooterEditorTest, ContextMenuOffersTheFieldsAndAlignments)
{
    clickAt(cellCenter(0));
    QMenu menu;
    // Adds the submenus to a menu that is never shown. They are found by their localized titles,
    // so their position in the menu is free to change.
    editor->decorateContextMenu(menu);
    QMenu* fields = nullptr;
    QMenu* alignments = nullptr;
    for (QAction* item : menu.actions()) {
        if (item->text() == Strings::text(u"VLPrintPreviewViewStrings"_s, u"InsertField"_s))
            fields = item->menu();
        if (item->text() == Strings::text(u"VLPrintPreviewViewStrings"_s, u"Text"_s))
            alignments = item->menu();
    }
    ASSERT_NE(fields, nullptr);
    ASSERT_NE(alignments, nullptr);
    ASSERT_EQ(fields->actions().size(), KXPrintInfo::printFieldNames().size());
    EXPECT_EQ(alignments->actions().size(), 4);

    // The editor's own context menu comes with them.
    QWidget* viewport = editor->currentEditor()->viewport();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2),
                              viewport->mapToGlobal(QPoint(2, 2)));
    // The menu has to open without blocking: the search below runs after sendEvent() returns and
    // expects the menu to be still visible. The visibility check also passes over the local menu
    // above.
    QCoreApplication::sendEvent(viewport, &request);
    QMenu* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
            shown = menu;
    }
    ASSERT_NE(shown, nullptr);
    const QList<QAction*> items = shown->actions();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](QAction* item) {
        return item->text() == Strings::text(u"VLPrintPreviewViewStrings"_s, u"InsertField"_s);
    }));
    shown->close();

    // The entries act on the cell that is still being edited, so closing the shown menu must not
    // have ended the edit.
    fields->actions().at(0)->trigger();
    EXPECT_EQ(info().headerLeftText().toPlainText(), QString(QChar::ObjectReplacementCharacter));
    alignments->actions().at(3)->trigger();
    EXPECT_EQ(editor->currentEditor()->alignment(), Qt::AlignRight);
}

TEST_F(HeaderFooterEditorTest, ZoomScalesTheEditorUnlessItRoundsToOne)
{
    struct Case
    {
        double zoom;
        qreal scale;
    };
    // A zoom of 1.5 is used as it is, while 1.004 counts as exactly 1.
    for (const Case test : {Case{1.5, 1.5}, Case{1.004, 1}}) {
        info().setUiScaleFactor(test.zoom);
        editor->printInfoDidChange();
        clickAt(cellCenter(0));
        ScaledCellEditor* host = editor->currentEditorHost();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->editorScale(), test.scale) << test.zoom;
        // The host covers the zoomed cell, and the text view inside is laid out at the unzoomed
        // width. A cell 150 wide at zoom 1.5 holds a text view 100 wide, so lines break where they
        // do at zoom 1.
        EXPECT_EQ(host->editor()->width(), qRound(editor->fieldRect(0).width() / test.scale))
            << test.zoom;
        EXPECT_EQ(host->geometry(), editor->fieldRect(0).toAlignedRect());
        // Closes the cell so that the next pass opens a new host with its own scale.
        clickAt(outsideTheCells());
    }
}

enum class Removal { DeleteKey, DeleteCommand, DragOut };

class ImageRemovalTest : public HeaderFooterEditorTest,
                         public ::testing::WithParamInterface<Removal>
{};

TEST_P(ImageRemovalTest, RemovesTheSelectedImageInOneUndoStep)
{
    const QImage image = filledImage(60, 20);
    giveImage(image);
    const QPoint onImage = editor->imageRect().center().toPoint();
    asStep([&] {
        // The press selects the image and is shared by all three ways; what follows it decides how
        // the image goes.
        QTest::mousePress(editor, Qt::LeftButton, {}, onImage);
        switch (GetParam()) {
        case Removal::DeleteKey:
            QTest::mouseRelease(editor, Qt::LeftButton, {}, onImage);
            QTest::keyClick(editor, Qt::Key_Backspace);
            break;
        case Removal::DeleteCommand:
            QTest::mouseRelease(editor, Qt::LeftButton, {}, onImage);
            editor->deleteForward();
            break;
        case Removal::DragOut:
            // y = 60 lies below the editor, which is 40 high. Releasing there removes the image.
            sendMouse(*editor, QEvent::MouseMove, QPointF(300, 60));
            sendMouse(*editor, QEvent::MouseButtonRelease, QPointF(300, 60), Qt::NoButton);
            break;
        }
    });
    EXPECT_TRUE(info().headerImage().isNull());
    EXPECT_TRUE(editor->image().isNull());
    EXPECT_FALSE(editor->isImageSelected());
    ASSERT_EQ(undoManager().numberOfUndoActions(), 1);
    undoManager().undo();
    EXPECT_EQ(info().headerImage(), image);
}

INSTANTIATE_TEST_SUITE_P(Ways, ImageRemovalTest,
                         ::testing::Values(Removal::DeleteKey, Removal::DeleteCommand,
                                           Removal::DragOut));

TEST_F(HeaderFooterEditorTest, ImageReleasedInsideOrUnselectedStays)
{
    giveImage(filledImage(60, 20));
    const QPoint onImage = editor->imageRect().center().toPoint();
    QTest::mousePress(editor, Qt::LeftButton, {}, onImage);
    // The pointer leaves the editor but comes back before the release. The place of the release
    // decides, so the image stays and is still selected.
    sendMouse(*editor, QEvent::MouseMove, QPointF(300, 60));
    sendMouse(*editor, QEvent::MouseButtonRelease, onImage, Qt::NoButton);
    EXPECT_TRUE(editor->isImageSelected());
    // Another click deselects it, and the delete key then goes elsewhere.
    clickAt(outsideTheCells());
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_FALSE(info().headerImage().isNull());
    EXPECT_EQ(undoManager().numberOfUndoActions(), 0);
}

// Drops the data onto the middle of the editor; answers whether the drop was taken.
bool drop(QWidget& target, QMimeData& data)
{
    const QPoint point(250, 20);
    // A drop is preceded by an enter event, as in a real drag. The answer comes from the drop
    // event alone.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

QByteArray pdfOfOnePage(const QSizeF& points)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, and without margins the page is painted
    // from its corner.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins({});
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 50, 50), Qt::red);
    // The document is completed when painting ends; reading the buffer earlier would give an
    // unfinished PDF.
    painter.end();
    return buffer.data();
}

TEST_F(HeaderFooterEditorTest, DropsOfImageDataPdfAndImageFilesSetTheImage)
{
    // The three drops replace one another and have different sizes, so each size check proves that
    // its own drop arrived. The PDF page becomes an image of one pixel per point, 200 x 100.
    QTemporaryDir folder;
    const QString png = folder.filePath(u"logo.png"_s);
    ASSERT_TRUE(filledImage(40, 30).save(png));
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(png)});
    asStep([&] { EXPECT_TRUE(drop(*editor, file)); });
    EXPECT_EQ(info().headerImage().size(), QSize(40, 30));

    QMimeData pdf;
    pdf.setData(u"application/pdf"_s, pdfOfOnePage(QSizeF(200, 100)));
    asStep([&] { EXPECT_TRUE(drop(*editor, pdf)); });
    EXPECT_EQ(info().headerImage().size(), QSize(200, 100));

    QMimeData data;
    QBuffer tiff;
    tiff.open(QIODevice::WriteOnly);
    filledImage(30, 10).save(&tiff, "TIFF");
    data.setData(u"image/tiff"_s, tiff.data());
    asStep([&] { EXPECT_TRUE(drop(*editor, data)); });
    EXPECT_EQ(info().headerImage().size(), QSize(30, 10));
    EXPECT_EQ(beeps, 0);
}

TEST_F(HeaderFooterEditorTest, DropsThatGiveNoImageBeepAndKeepTheImage)
{
    const QImage image = filledImage(60, 20);
    giveImage(image);
    QTemporaryDir folder;
    const QString textFile = folder.filePath(u"notes.txt"_s);
    {
        // The file is closed at the end of this block, so its content is on disk before the drop
        // reads it.
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
    }
    const QString bigFile = folder.filePath(u"big.png"_s);
    // Decoded at 4 bytes per pixel this is 36,000,000 bytes, although the single colour keeps the
    // file itself small.
    ASSERT_TRUE(filledImage(3000, 3000).save(bigFile));

    std::vector<std::unique_ptr<QMimeData>> drops;
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl(u"https://example.com/logo.png"_s)});
    drops.push_back(std::move(remote));
    auto notAnImage = std::make_unique<QMimeData>();
    notAnImage->setUrls({QUrl::fromLocalFile(textFile)});
    drops.push_back(std::move(notAnImage));
    auto badData = std::make_unique<QMimeData>();
    badData->setData(u"image/tiff"_s, "not a tiff");
    drops.push_back(std::move(badData));
    auto badPdf = std::make_unique<QMimeData>();
    badPdf->setData(u"application/pdf"_s, "%PDF-1.4 broken");
    drops.push_back(std::move(badPdf));
    auto tooBig = std::make_unique<QMimeData>();
    tooBig->setUrls({QUrl::fromLocalFile(bigFile)});
    drops.push_back(std::move(tooBig));

    // The limit holds for the whole process and has to be restored. The loop uses EXPECT, which
    // does not leave the test on a failure, so the restoring line is still reached.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(16); // megabytes; the big image needs 34
    for (size_t index = 0; index < drops.size(); ++index) {
        EXPECT_FALSE(drop(*editor, *drops[index])) << index;
        // The count runs on over the loop: a refused drop beeps exactly once, neither silently nor
        // twice.
        EXPECT_EQ(beeps, int(index) + 1);
    }
    QImageReader::setAllocationLimit(limit);
    EXPECT_EQ(info().headerImage(), image);
    EXPECT_EQ(undoManager().numberOfUndoActions(), 0);
}

} // namespace
