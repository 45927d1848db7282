/*
 * Tests the settings panel of the print preview against the settings it edits. The fixture puts a
 * report into a preview; a test then changes the report's own settings and calls updateData() to
 * refresh the controls, or works a control and reads the settings back. Lengths are stored in
 * points and shown in a unit, so the conversions are tested first, and the fixture's tests expect
 * inches. Undo names, the number of layouts and the state of dependent controls are checked along
 * the way. The last tests go through the preview into the header editor and the file dialog.
 */
#include "previewtestsupport.h"

#include "controls/kxcolorpicker.h"
#include "controls/kxpopover.h"
#include "kit/kxbeep.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "reports/kxprinttokentextview.h"
#include "reports/preview/inspectorunits.h"
#include "reports/preview/kxprintpreviewheaderfooterview.h"
#include "reports/preview/kxprintpreviewinspector.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "reportsettings/kxprinttokenattachmentcell.h"
#include "undo/dvundomanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Points per unit: 72 points to the inch, divided by 2.54 for the centimetre.
constexpr qreal cm = 28.3464566929134;
constexpr qreal inch = 72;

TEST(InspectorUnitsTest, MarginsShowOneDecimalOfTheUnit)
{
    // 28 / 28.346 is 0.988 and shows as 1.0; 28 / 72 is 0.389 and shows as 0.4. The way back gives
    // whole points: 2.5 cm is 70.87 and becomes 71. A shown value therefore need not lead back to
    // the stored one, as 0.4 inch is 28.8 points and not 28.
    EXPECT_DOUBLE_EQ(marginFieldValue(28, cm), 1.0);
    EXPECT_DOUBLE_EQ(marginFieldValue(28, inch), 0.4);
    EXPECT_DOUBLE_EQ(pointsFromMarginField(2.5, cm), 71);
    EXPECT_DOUBLE_EQ(pointsFromMarginField(0.5, inch), 36);
}

TEST(InspectorUnitsTest, PaperShowsWholeMillimetresOrUnroundedInches)
{
    // The metric unit is passed as centimetres but the field holds millimetres: 595 / 28.346 is
    // 20.99 cm, shown as 210. Inches keep their fraction, so 595 points survive the way there and
    // back.
    EXPECT_DOUBLE_EQ(paperFieldValue(595, cm), 210);
    EXPECT_DOUBLE_EQ(paperFieldValue(842, cm), 297);
    EXPECT_DOUBLE_EQ(pointsFromPaperField(297, cm), 842);
    EXPECT_DOUBLE_EQ(paperFieldValue(595, inch), 595.0 / 72);
    EXPECT_DOUBLE_EQ(pointsFromPaperField(595.0 / 72, inch), 595);
}

// Counts beeps for as long as it lives. The hook captures this object, so the destructor has to
// clear it.
struct BeepCounter
{
    BeepCounter()
    {
        kx::setBeepHook([this] { ++count; });
    }
    ~BeepCounter() { kx::setBeepHook({}); }
    int count = 0;
};

// The inspector of a preview over a report of three pages; the tests run in inches.
class InspectorTest : public ReportTest
{
protected:
    InspectorTest()
    {
        // The blocks are 700 points high and the paper 842, so no two of them fit on one page.
        view = makeView([](TestReportView& report) {
            for (int page = 0; page < 3; ++page)
                report.addPrintingPart(block(700));
        });
        preview.setPrintView(view);
    }

    KXPrintPreviewInspector& inspector() { return *preview.inspector(); }
    // The view's settings, which the inspector changes directly. The undo manager tested here
    // belongs to them.
    KXPrintInfo& copy() { return *view->config(); }
    DVUndoManager& undo() { return copy().undoManager(); }
    static QString undoName(const QString& key)
    {
        // Action names are localized, so tests look the expected one up by its key instead of
        // spelling it out.
        return Strings::text(u"VLMeetingDocsStrings"_s, key);
    }
    // Types into a line field as the user would, then leaves it.
    static void type(QLineEdit& field, const QString& text)
    {
        field.setText(text);
        // setText() clears the modified flag, which tells an edited field from one the user merely
        // left. Without this line the inspector would ignore the text.
        field.setModified(true);
        emit field.editingFinished();
    }
    static void choose(QComboBox& popup, int index)
    {
        // Setting the index in code does not emit activated(), the signal for a choice made by the
        // user, so it is sent by hand. That also covers choosing the entry that is already
        // current.
        popup.setCurrentIndex(index);
        emit popup.activated(index);
    }

    KXPrintPreviewViewController preview{QSize(1200, 900)};
    std::shared_ptr<TestReportView> view;
};

TEST_F(InspectorTest, EveryControlWritesItsSetterWithItsUndoName)
{
    // What a control does, the value it changes, and that value afterwards; a switch only
    // flips.
    struct Case
    {
        const char* undoKey;
        std::function<void(KXPrintPreviewInspector&)> act;
        // Reads through QVariant, so that switches, numbers, texts and sizes fit into one table.
        std::function<QVariant(const KXPrintInfo&)> read;
        // Left invalid for a switch, where the loop checks just that the value has changed.
        QVariant expected = {};
    };
    const auto click = [](QCheckBox* (KXPrintPreviewInspector::*control)() const) {
        // Takes the getter of a check box and returns an action that looks the box up when it
        // runs. The getter is captured by value because click() has returned by then.
        return [control](KXPrintPreviewInspector& inspector) {
            (inspector.*control)()->click();
        };
    };
    // Fields are filled in inches and read back in points: a margin of 0.5 becomes 36 and one of 1
    // becomes 72. Letter paper is 8.5 x 11 inches, thus 612 x 792.
    const std::vector<Case> cases = {
        {"KXUndoActionSetPrintInfoDrawsHeader", click(&KXPrintPreviewInspector::showHeaderBox),
         [](auto& s) {
             return QVariant(s.drawsHeader());
         }},
        {"KXUndoActionSetPrintInfoDrawsFooter", click(&KXPrintPreviewInspector::showFooterBox),
         [](auto& s) {
             return QVariant(s.drawsFooter());
         }},
        {"KXUndoActionSetPrintInfoDrawsParticipants",
         click(&KXPrintPreviewInspector::showParticipantsBox),
         [](auto& s) {
             return QVariant(s.drawsParticipants());
         }},
        {"KXUndoActionSetPrintInfoDrawsObjectives",
         click(&KXPrintPreviewInspector::showObjectivesBox),
         [](auto& s) {
             return QVariant(s.drawsObjectives());
         }},
        {"KXUndoActionSetPrintInfoDrawsAgendaAppontments",
         click(&KXPrintPreviewInspector::showTimesBox),
         [](auto& s) {
             return QVariant(s.drawsAgendaAppointments());
         }},
        {"KXUndoActionSetPrintInfoDrawsAttachmentsIds",
         click(&KXPrintPreviewInspector::showAttachmentsIdsBox),
         [](auto& s) {
             return QVariant(s.drawsAttachmentsIds());
         }},
        {"KXUndoActionSetPrintInfoPaperOrientation", [](auto& i) { i.landscapeButton()->click(); },
         [](auto& s) { return QVariant(s.paperOrientation()); }, 1},
        {"KXUndoActionSetPrintInfoParticipantsRenderMode",
         [](auto& i) { i.participantsSimpleListButton()->click(); },
         [](auto& s) { return QVariant(s.participantsRenderMode()); }, 1},
        {"KXUndoActionSetPrintInfoUseCustomPageNumbers",
         [](auto& i) { i.pageNumbersManualButton()->click(); },
         [](auto& s) { return QVariant(s.customPageNumbers()); }, true},
        {"KXUndoActionSetPrintInfoMarginTop",
         [](auto& i) { i.marginField(Qt::TopEdge)->setValue(0.5); },
         [](auto& s) { return QVariant(s.marginTop()); }, 36.0},
        {"KXUndoActionSetPrintInfoMarginRight",
         [](auto& i) { i.marginField(Qt::RightEdge)->setValue(1); },
         [](auto& s) { return QVariant(s.marginRight()); }, 72.0},
        {"KXUndoActionSetPrintInfoTitle", [](auto& i) { type(*i.titleField(), u"Agenda"_s); },
         [](auto& s) { return QVariant(s.title()); }, u"Agenda"_s},
        {"KXUndoActionSetPrintInfoEntriesGroupingMode",
         [](auto& i) { choose(*i.entriesGroupingPopup(), 1); },
         [](auto& s) { return QVariant(s.entriesGroupingMode()); }, 1},
        {"KXUndoActionSetPrintInfoFontFamily",
         [](auto& i) {
             // Needs the family to be installed, since findText() gives -1 for a name that is not
             // in the list.
             QComboBox& fonts = *i.fontFamilyPopup();
             choose(fonts, fonts.findText(u"DejaVu Serif"_s));
         },
         [](auto& s) { return QVariant(s.fontFamily()); }, u"DejaVu Serif"_s},
        {"KXUndoActionSetPrintInfoPaperSize",
         [](auto& i) {
             choose(*i.paperPopup(), i.paperPopup()->findText(QPageSize(QPageSize::Letter).name()));
         },
         [](auto& s) { return QVariant(s.paperSize()); }, QSizeF(612, 792)},
        {"UndoPrintInfoChange", [](auto& i) { choose(*i.printerPopup(), 0); },
         [](auto& s) { return QVariant(s.printerName()); }, QString()},
    };
    // The switches of dependent controls are on, so that every control is enabled.
    copy().setDrawsParticipants(true);
    // A disabled button ignores click(), so a case whose parent switch is off would fail for
    // changing nothing.
    copy().setDrawsAgenda(true);
    copy().setDrawsAttachments(true);
    // A printer that has gone: the pop-up shows "any printer", which the user chooses.
    copy().setPrinterName(u"Gone Printer"_s);
    // Drops what the set-up may have registered, so that the names and undo steps below come from
    // the cases.
    undo().removeAllActions();
    preview.updateData();
    // The cases share one fixture. Each undoes its own change, so the next starts from the same
    // settings, and the order of the table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undoKey);
        const QVariant before = c.read(copy());
        c.act(inspector());
        const QVariant after = c.read(copy());
        // Guards against a case whose expected value was there from the start and would pass
        // without the control doing anything.
        EXPECT_NE(after, before);
        if (c.expected.isValid()) {
            EXPECT_EQ(after, c.expected);
        }
        EXPECT_EQ(undo().undoActionName(), undoName(QString::fromLatin1(c.undoKey)));
        undo().undo();
        EXPECT_EQ(c.read(copy()), before);
    }
}

TEST_F(InspectorTest, StepperAndColumnFieldsWriteTheirValues)
{
    // The two switches belong to the fields used below: the footer to its columns, custom
    // numbering to the first page number.
    copy().setDrawsFooter(true);
    copy().setCustomPageNumbers(true);
    undo().removeAllActions();
    preview.updateData();
    // A spin box reports a change only when its value differs, so 2 here and 7 below must not be
    // the values already shown.
    inspector().footerColumnsField()->setValue(2);
    EXPECT_EQ(copy().footerColumns(), 2);
    EXPECT_EQ(undo().undoActionName(), undoName(u"KXUndoActionSetPrintInfoFooterColumnsCount"_s));
    EXPECT_EQ(inspector().footerColumnsField()->maximum(), 3);
    inspector().pageNumberStartField()->setValue(7);
    EXPECT_EQ(copy().customPageNumberStart(), 7u);
    EXPECT_EQ(undo().undoActionName(),
              undoName(u"KXUndoActionSetPrintInfoCustomPageNumberStart"_s));
}

TEST_F(InspectorTest, UpdateDataMakesNoUndoStepAndLaysNothingOut)
{
    const int layouts = view->layoutCount;
    preview.setPrintView(view);
    preview.updateData();
    // Called before the comparison so that a layout put off until the pages are needed would be
    // counted too.
    view->lastPage();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(view->layoutCount, layouts);

    inspector().showAgendaBox()->click();
    // One click costs one layout, although the refresh afterwards touches many controls.
    EXPECT_EQ(view->layoutCount, layouts + 1);
    EXPECT_EQ(undo().undoActionName(), undoName(u"KXUndoActionSetPrintInfoDrawsAgenda"_s));
    undo().undo();
    // A single undo empties the stack, which shows that the click registered one step and the
    // refresh none.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(InspectorTest, FieldsShowTheWorkingCopyInInches)
{
    // The unit depends on the environment. In any other unit the numbers below would mean nothing,
    // so the test stops here.
    ASSERT_EQ(kx::metricConversionUnit(), inch);
    EXPECT_DOUBLE_EQ(inspector().marginField(Qt::TopEdge)->value(), 0.4);
    EXPECT_EQ(inspector().paperPopup()->currentText(), QPageSize(QPageSize::A4).name());
    // 595 / 72 shows as 8.26389 and 842 / 72 as 11.6944 in the user's number format. The field is
    // locked because A4 is a known paper; its size can be typed for custom paper.
    EXPECT_EQ(inspector().paperWidthField()->text(), QLocale().toString(595.0 / 72, 'g', 6));
    EXPECT_EQ(inspector().paperHeightField()->text(), QLocale().toString(842.0 / 72, 'g', 6));
    EXPECT_FALSE(inspector().paperWidthField()->isEnabled());
    EXPECT_EQ(inspector().printerPopup()->currentIndex(), 0);
}

TEST_F(InspectorTest, LandscapeWidthEditsTheCustomPortraitHeight)
{
    copy().setPaperOrientation(1);
    // A name that matches no known paper is treated as custom, which unlocks the size fields.
    copy().setPaperName(u"My paper"_s);
    preview.updateData();
    ASSERT_EQ(inspector().currentPaperName(), u"Custom"_s);
    ASSERT_TRUE(inspector().paperWidthField()->isEnabled());
    const qint64 changes = undo().changeCount();

    // On landscape paper the width on screen is the height of the upright sheet: 12 inches are 864
    // points and replace the 842. The size is kept in the inspector for now; the report's settings
    // and the undo manager's change count stay as they were.
    type(*inspector().paperWidthField(), u"12"_s);
    EXPECT_EQ(inspector().customPaperSize(), QSizeF(595, 864));
    EXPECT_EQ(copy().naturalPaperSize(), QSizeF(595, 842));
    EXPECT_EQ(undo().changeCount(), changes);

    QComboBox& papers = *inspector().paperPopup();
    // Choosing the custom entry applies the stored size. It is found by its tag, not by its title.
    // paperSize() gives the sheet as turned, 864 x 595, and naturalPaperSize() the upright one.
    choose(papers, papers.findData(KXPrintPreviewInspector::customPaperTag, Qt::UserRole + 1));
    EXPECT_EQ(copy().paperSize(), QSizeF(864, 595));
    EXPECT_EQ(copy().naturalPaperSize(), QSizeF(595, 864));
}

TEST_F(InspectorTest, BadPaperAndTitleInputChangesNothing)
{
    copy().setPaperName(u"My paper"_s);
    preview.updateData();
    BeepCounter beeps;
    // Text, zero and a negative number are refused alike: one beep, the old size kept, and the
    // field set back to the value it showed before.
    for (const QString& bad : {u"abc"_s, u"0"_s, u"-3"_s}) {
        type(*inspector().paperWidthField(), bad);
        EXPECT_EQ(inspector().customPaperSize(), QSizeF(595, 842));
        EXPECT_EQ(inspector().paperWidthField()->text(), QLocale().toString(595.0 / 72, 'g', 6));
    }
    EXPECT_EQ(beeps.count, 3);
    // Leaving a field the user did not edit writes nothing.
    emit inspector().titleField()->editingFinished();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(inspector().marginField(Qt::TopEdge)->minimum(), 0);
}

TEST_F(InspectorTest, DefaultColourAppliesTheDefaultAndShowsCurrent)
{
    copy().setDefaultHighlightColor(QColor(10, 20, 30));
    copy().setHighlightColor(QColor(200, 0, 0));
    preview.updateData();
    KXColorPicker& picker = *inspector().highlightColorPicker();
    // The entry copies the default colour into the setting. The picker then stands on the current
    // colour, not on the default entry that was chosen.
    picker.colorMenu()->actions().value(KXColorPicker::DefaultEntry)->trigger();
    EXPECT_EQ(copy().highlightColor(), QColor(10, 20, 30));
    EXPECT_EQ(picker.selectedEntry(), KXColorPicker::CurrentEntry);
    EXPECT_EQ(undo().undoActionName(), undoName(u"KXUndoActionSetPrintInfoHighlightColor"_s));
}

TEST_F(InspectorTest, ControlsFollowTheirSwitches)
{
    copy().setDrawsHeader(false);
    copy().setDrawsFooter(true);
    copy().setDrawsParticipants(true);
    // With the simple list, mode 1, the participants' IDs cannot be switched on even though
    // participants are drawn. Going back to mode 0 below releases the box.
    copy().setParticipantsRenderMode(1);
    copy().setDrawsAgenda(false);
    preview.updateData();
    EXPECT_FALSE(inspector().headerColumnsField()->isEnabled());
    EXPECT_FALSE(inspector().headerColumnsLabel()->isEnabled());
    EXPECT_FALSE(inspector().headerImageButton()->isEnabled());
    EXPECT_TRUE(inspector().footerColumnsField()->isEnabled());
    EXPECT_FALSE(inspector().showParticipantsIdsBox()->isEnabled());
    EXPECT_TRUE(inspector().participantsSimpleListButton()->isChecked());
    EXPECT_FALSE(inspector().showResponsibleBox()->isEnabled());
    EXPECT_FALSE(inspector().pageNumberStartField()->isEnabled());

    copy().setParticipantsRenderMode(0);
    preview.updateData();
    EXPECT_TRUE(inspector().showParticipantsIdsBox()->isEnabled());
}

TEST_F(InspectorTest, SectionsTheKindLacksAreHidden)
{
    copy().setHasEntries(false);
    copy().setHasObjectives(true);
    preview.updateData();
    // isHidden() tells whether the row itself was hidden. isVisible() would be false throughout,
    // since the preview is not on screen in this test.
    EXPECT_TRUE(inspector().sectionRow(KXPrintPreviewInspector::Section::Entries)->isHidden());
    EXPECT_FALSE(inspector().sectionRow(KXPrintPreviewInspector::Section::Objectives)->isHidden());

    copy().setHasEntries(true);
    copy().setCanGroupEntries(false);
    preview.updateData();
    EXPECT_FALSE(inspector().sectionRow(KXPrintPreviewInspector::Section::Entries)->isHidden());
    // Without grouping the section stays and just its pop-up goes.
    EXPECT_TRUE(inspector().entriesGroupingPopup()->isHidden());
}

TEST_F(InspectorTest, FontNotInstalledIsShownFirst)
{
    copy().setFontFamily(u"No Such Family"_s);
    preview.updateData();
    QComboBox& fonts = *inspector().fontFamilyPopup();
    // The missing family gets an entry of its own at the top, so the pop-up shows what the report
    // really asks for. The entry is removed once another family is set.
    EXPECT_EQ(fonts.itemText(0), u"No Such Family"_s);
    EXPECT_EQ(fonts.currentIndex(), 0);
    copy().setFontFamily(u"DejaVu Sans"_s);
    preview.updateData();
    EXPECT_EQ(fonts.findText(u"No Such Family"_s), -1);
    EXPECT_EQ(fonts.currentText(), u"DejaVu Sans"_s);
}

TEST_F(InspectorTest, FixMakesThePaperATenthLargerAndUndoKeepsTheName)
{
    auto tall = std::make_shared<TestReportView>(
        document.project(), [](TestReportView&) {}, QSizeF(700, 900));
    tall->setConfig(*settings);
    // The preview has to be on screen before the view is set, because the error opens its popover
    // by itself only then.
    preview.view()->show();
    preview.setPrintView(tall);
    ASSERT_FALSE(inspector().paperErrorButton()->isHidden());
    EXPECT_TRUE(inspector().fixItMessage()->text().contains(u"in"_s));
    // The error opens its popover while the preview shows, and the button opens it again.
    KXPopover& popover = *inspector().paperErrorPopover();
    // Without animation, opening and closing take effect at once and can be checked on the next
    // line.
    popover.setAnimates(false);
    EXPECT_TRUE(popover.isShown());
    popover.close();
    inspector().paperErrorButton()->click();
    EXPECT_TRUE(popover.isShown());

    // Read before the fix, since the expected paper size is worked out from it.
    const QSizeF needed = tall->neededSize();
    inspector().fixPaperButton()->click();
    KXPrintInfo& fixed = *tall->config();
    // The tenth is a tenth of an inch, 7.2 points, added to both sides, and not ten per cent. A
    // needed size of 700 x 900 would give 707.2 x 907.2.
    EXPECT_EQ(fixed.paperSize(), QSizeF(needed.width() + 7.2, needed.height() + 7.2));
    EXPECT_EQ(fixed.paperName(), u"Custom"_s);
    EXPECT_FALSE(tall->hadError());
    EXPECT_TRUE(inspector().paperErrorButton()->isHidden());
    EXPECT_FALSE(popover.isShown());

    fixed.undoManager().undo();
    EXPECT_EQ(fixed.paperSize(), QSizeF(595, 842));
    // Undo brings back the size, and with it the error, but the paper name stays custom.
    EXPECT_EQ(fixed.paperName(), u"Custom"_s);
    EXPECT_FALSE(inspector().paperErrorButton()->isHidden());
}

TEST_F(InspectorTest, InsertFieldWithoutAnEditorOnlyResets)
{
    QComboBox& fields = *inspector().insertFieldPopup();
    EXPECT_EQ(fields.itemData(1).toString(), u"KXPrintPageNumber"_s);
    choose(fields, 1);
    // Entry 0 is the resting position to which the pop-up returns after a choice, whether or not a
    // field could be inserted.
    EXPECT_EQ(fields.currentIndex(), 0);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(InspectorTest, FormatControlsActOnTheTextBeingEdited)
{
    copy().setDrawsHeader(true);
    undo().removeAllActions();
    preview.view()->resize(1200, 900);
    preview.view()->show();
    // Editing depends on the keyboard focus, so the window has to be active before a text is
    // opened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.view()));
    KXPrintPreviewHeaderFooterView* header =
        preview.centerView()->previewPageController().headerView();
    ASSERT_NE(header, nullptr);
    // Opens the first header cell and puts a first token into it; the controls below act on that
    // edit.
    header->insertToken(u"KXPrintPageCount"_s);
    KXPrintTokenTextView* editor = header->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(inspector().textFormatContainer()->isHidden());

    // Reaching for the pop-up keeps the text in editing.
    QComboBox& fields = *inspector().insertFieldPopup();
    QTest::mouseClick(&fields, Qt::LeftButton);
    EXPECT_EQ(header->currentEditor(), editor);
    fields.hidePopup();
    choose(fields, fields.findData(u"KXPrintPageNumber"_s));
    EXPECT_EQ(fields.currentIndex(), 0);

    QMenu& format = *inspector().formatButton()->menu();
    EXPECT_EQ(format.actions(), QList<QAction*>({inspector().fontMenu()->menuAction(),
                                                 inspector().textMenu()->menuAction()}));
    // The formats apply to the selection, so the tokens are selected before the menus are used.
    editor->selectAll();
    inspector().fontMenu()->actions().value(0)->trigger(); // bold
    inspector().textMenu()->actions().value(1)->trigger(); // centred
    EXPECT_EQ(editor->currentCharFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(editor->alignment(), Qt::AlignHCenter);
    // The entry is a switch: triggering it again takes the bold away.
    inspector().fontMenu()->actions().value(0)->trigger();
    EXPECT_EQ(editor->currentCharFormat().fontWeight(), QFont::Normal);

    header->endEditing();
    EXPECT_TRUE(inspector().textFormatContainer()->isHidden());
    QTextDocument& text = copy().headerLeftText();
    QStringList tokens;
    // The cursor reports the format of the character before it, so it moves first and reads
    // afterwards. The list then holds the tokens in the order of the text.
    for (QTextCursor cursor(&text); !cursor.atEnd();) {
        cursor.movePosition(QTextCursor::NextCharacter);
        tokens << KXPrintTokenAttachmentCell::fieldName(cursor.charFormat());
    }
    EXPECT_EQ(tokens, QStringList({u"KXPrintPageCount"_s, u"KXPrintPageNumber"_s}));
    EXPECT_EQ(text.begin().blockFormat().alignment(), Qt::AlignHCenter);
    // Both insertions and the formatting belong to one edit and make one undo step.
    EXPECT_EQ(undo().numberOfUndoActions(), 1);

    // Without a text in editing the menus change nothing.
    inspector().fontMenu()->actions().value(0)->trigger();
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
}

TEST_F(InspectorTest, HeaderImageComesFromTheChosenFileAndGoesAgain)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"logo.png"_s);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString broken = folder.filePath(u"broken.png"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    // Closed here so that the content is on disk before the inspector tries to read it.
    file.close();

    copy().setDrawsHeader(true);
    undo().removeAllActions();
    preview.updateData();
    QString answer;
    // Stands in for the dialog and answers at once. The answer is captured by reference, so it has
    // to be set before the button is clicked.
    preview.setFileDialogRunner([&](QFileDialog&, auto done) { done(answer); });
    // Neither an answer without a path nor a file that holds no picture may change the image or
    // register undo.
    for (const QString& nothing : {QString(), broken}) {
        answer = nothing;
        inspector().headerImageButton()->click();
        EXPECT_TRUE(copy().headerImage().isNull());
        EXPECT_FALSE(undo().canUndo());
    }
    answer = picture;
    inspector().headerImageButton()->click();
    EXPECT_FALSE(copy().headerImage().isNull());
    EXPECT_EQ(inspector().headerImageButton()->text(),
              Strings::text(u"VLPrintPreviewViewStrings"_s, u"RemoveImage"_s));
    // The same button now removes the image, even though the dialog would still answer with the
    // picture.
    inspector().headerImageButton()->click();
    EXPECT_TRUE(copy().headerImage().isNull());
}

} // namespace
