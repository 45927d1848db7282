/*
 * Checks KXPrintInfo as a record in memory: the defaults of each report kind, the setters with
 * their undo steps, notifications and rebuild flag, font changes in the header and footer texts,
 * copying, assigning and resetting. The fixture stores an invitation in a fake document and
 * changes it through step(). Setters and reset() record on the record's own undo manager, while
 * loadValuesFrom() records on the document's manager. Tests that need starting values without undo
 * steps switch registerUndo off first and, where the step itself is under test, on again
 * afterwards.
 */
#include "printinfotestsupport.h"

#include "kit/strings.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fetches the expected title or action name by key, so a test compares with the table's text and
// not with wording repeated here.
QString docsText(const QString& key)
{
    return Strings::text(u"VLMeetingDocsStrings"_s, key);
}

// GoogleTest builds a new fixture for each test, so no change to the document or the invitation
// reaches the next one.
class KXPrintInfoTest : public ::testing::Test
{
protected:
    // With grouping by event off, the tests decide what forms one step, and numberOfUndoActions()
    // and undo() can be checked against exactly that.
    void SetUp() override { info->undoManager().setGroupsByEvent(false); }

    // Works on the manager of info only. Tests that change another record, or that expect the step
    // on the document's manager, call asOneStep() themselves.
    template <typename Change> void step(Change change) { asOneStep(info->undoManager(), change); }

    // Has to stay above info: members are initialised in the order of declaration, and the
    // initialiser of info calls store() on the document.
    FakePrintInfoDocument document;
    std::shared_ptr<KXPrintInfo> info = document.store(VLReportInvitation);
};

TEST_F(KXPrintInfoTest, NewRecordHasTheDefaultsAndTheDocumentsPaper)
{
    // Built by the constructor alone, with no report kind applied. That is why the title is still
    // null here, while records from newForReport() have one.
    const KXPrintInfo fresh(&document);
    // A4 in points: 210 mm / 25.4 x 72 = 595.3 and 297 mm / 25.4 x 72 = 841.9, in whole numbers
    // 595 x 842.
    EXPECT_EQ(fresh.paperSize(), QSizeF(595, 842));
    EXPECT_EQ(fresh.paperName(), u"A4"_s);
    EXPECT_EQ(fresh.paperOrientation(), 0);
    EXPECT_EQ(fresh.marginTop(), 28);
    EXPECT_EQ(fresh.marginRight(), 28);
    EXPECT_EQ(fresh.headerHeight(), 24);
    EXPECT_EQ(fresh.footerColumns(), 3);
    EXPECT_EQ(fresh.customPageNumberStart(), 1u);
    EXPECT_EQ(fresh.fontFamily(), u"Helvetica Neue"_s);
    EXPECT_EQ(fresh.highlightColor(), QColor(138, 139, 138));
    EXPECT_EQ(fresh.defaultHighlightColor(), QColor(138, 139, 138));
    EXPECT_TRUE(fresh.title().isNull());
    EXPECT_TRUE(fresh.headerLeftText().isEmpty());
    EXPECT_TRUE(fresh.registerUndo());
    EXPECT_TRUE(fresh.notify());
    EXPECT_FALSE(fresh.needsRebuild());
    EXPECT_TRUE(fresh.hasParticipants() && fresh.drawsAgendaAppointments());
    // Entries are off until a report kind turns them on; minutes and entries reports do so, the
    // invitation does not.
    EXPECT_FALSE(fresh.hasEntries() || fresh.drawsEntries() || fresh.drawsParticipantsPresence());
    EXPECT_EQ(fresh.uiScaleFactor(), 1);
}

TEST_F(KXPrintInfoTest, EachReportKindGetsItsTitleAndSwitches)
{
    const auto minutes = KXPrintInfo::newForReport(&document, VLReportMeetingMinutes);
    EXPECT_EQ(minutes->title(), docsText(u"MeetingMinutes"_s));
    EXPECT_TRUE(minutes->drawsParticipantsPresence());
    // A new minutes record leaves the responsible person out, but reset() turns this switch on.
    // The two ways to defaults differ here, and the reset test relies on it.
    EXPECT_FALSE(minutes->drawsAgendaResponsible());
    EXPECT_TRUE(minutes->hasEntries() && minutes->canGroupEntries() && minutes->drawsEntries() &&
                minutes->drawsEntriesIds());
    EXPECT_TRUE(minutes->hasAgenda() && minutes->drawsAgenda());

    const auto entries = KXPrintInfo::newForReport(&document, VLReportMeetingEntries);
    EXPECT_EQ(entries->title(), docsText(u"MeetingEntries"_s));
    // The entries report lacks participants, objectives, agenda and attachments, so both kinds of
    // switches are off: those that say a section exists and those that draw it.
    EXPECT_FALSE(entries->hasParticipants() || entries->drawsParticipants() ||
                 entries->hasObjectives() || entries->hasAgenda() ||
                 entries->drawsAgendaAppointments() || entries->hasAttachments() ||
                 entries->drawsAttachments() || entries->canGroupEntries());
    EXPECT_TRUE(entries->hasEntries() && entries->drawsEntries() && entries->drawsEntriesIds());

    EXPECT_EQ(info->title(), docsText(u"Invitation"_s));
    EXPECT_FALSE(info->hasEntries());
    // Applying a kind must leave both switches on, otherwise later edits of the record would be
    // neither undoable nor announced.
    EXPECT_TRUE(info->registerUndo() && info->notify());
}

// One row per undoable setter: a change away from the default, how to read the value, the
// undo action and what the change says about pagination.
struct SetterCase
{
    // Becomes the last part of the test's name, so it has to be unique among the rows and made of
    // letters, digits and underscores.
    const char* name;
    // Runs twice on the same record, so it must set a fixed value and not toggle: the second run
    // has to be an assignment of an equal value.
    std::function<void(KXPrintInfo&)> change;
    // QVariant lets getters of different types, such as sizes, colours and numbers, share the
    // comparisons of one test body.
    std::function<QVariant(const KXPrintInfo&)> value;
    // Key of the expected action name, looked up with docsText().
    QString actionKey;
    std::optional<bool> needsRebuild; // nullopt: left as it was
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// SetterCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SetterCase& setterCase, std::ostream* out)
{
    *out << setterCase.name;
}

// Adds the table row to the fixture, so every row starts from a new invitation with its default
// values.
class KXPrintInfoSetterTest : public KXPrintInfoTest,
                              public ::testing::WithParamInterface<SetterCase>
{};

// Makes the change, repeats it, then undoes and redoes it. The first run must give one post, one
// named action and the expected flag; the second must leave value, count, flag and undo stack
// alone.
TEST_P(KXPrintInfoSetterTest, ChangeIsOneNamedUndoStepAndAnEqualValueDoesNothing)
{
    const SetterCase& setter = GetParam();
    // Read before the change, as the value that undo() must bring back.
    const QVariant before = setter.value(*info);
    const ChangeCounter changes(*info);
    // The opposite of the expected flag, so that setting it shows.
    info->setNeedsRebuild(!setter.needsRebuild.value_or(true));
    // A row that expects true starts from false and one that expects false starts from true. For
    // nullopt, value_or(true) makes the flag false, and this copy is what must still stand after
    // the change.
    const bool rebuildBefore = info->needsRebuild();

    step([&] { setter.change(*info); });
    EXPECT_NE(setter.value(*info), before);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(info->undoManager().undoActionName(), docsText(setter.actionKey));
    EXPECT_EQ(info->needsRebuild(), setter.needsRebuild.value_or(rebuildBefore));

    const QVariant after = setter.value(*info);
    // Turns the flag away from what the first run left. A setter that wrote its flag for an equal
    // value too would turn it back and be noticed.
    info->setNeedsRebuild(!info->needsRebuild());
    const bool flagBeforeRepeat = info->needsRebuild();
    step([&] { setter.change(*info); });
    EXPECT_EQ(setter.value(*info), after);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(info->needsRebuild(), flagBeforeRepeat);
    // The repeated step recorded nothing, so the first change is still the only action and a
    // single undo() below gets back to the old value.
    EXPECT_EQ(info->undoManager().numberOfUndoActions(), 1);

    info->undoManager().undo();
    EXPECT_EQ(setter.value(*info), before);
    // Redo works only because the undo recorded its own inverse, so this checks the setter in both
    // directions.
    info->undoManager().redo();
    EXPECT_EQ(setter.value(*info), after);
}

// Every value must differ from the invitation's default, or the first run would count as an equal
// value and do nothing: the page number start goes from 1 to 7, the header height from 24 to 30. A
// row with false expects the setter to clear a flag that was set, which is more than leaving it
// alone.
const SetterCase setterCases[] = {
    {"PrinterName", [](KXPrintInfo& i) { i.setPrinterName(u"Office"_s); },
     [](const KXPrintInfo& i) { return QVariant(i.printerName()); }, u"UndoPrintInfoChange"_s,
     std::nullopt},
    {"PaperSize",
     [](KXPrintInfo& i) {
         // US Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
         i.setPaperSize({612, 792});
     },
     [](const KXPrintInfo& i) { return QVariant(i.paperSize()); },
     u"KXUndoActionSetPrintInfoPaperSize"_s, true},
    {"Title", [](KXPrintInfo& i) { i.setTitle(u"Agenda"_s); },
     [](const KXPrintInfo& i) { return QVariant(i.title()); }, u"KXUndoActionSetPrintInfoTitle"_s,
     true},
    {"MarginBottom", [](KXPrintInfo& i) { i.setMarginBottom(40); },
     [](const KXPrintInfo& i) { return QVariant(i.marginBottom()); },
     u"KXUndoActionSetPrintInfoMarginBottom"_s, true},
    {"MarginLeft", [](KXPrintInfo& i) { i.setMarginLeft(12.5); },
     [](const KXPrintInfo& i) { return QVariant(i.marginLeft()); },
     u"KXUndoActionSetPrintInfoMarginLeft"_s, true},
    {"DrawsFooter", [](KXPrintInfo& i) { i.setDrawsFooter(true); },
     [](const KXPrintInfo& i) { return QVariant(i.drawsFooter()); },
     u"KXUndoActionSetPrintInfoDrawsFooter"_s, true},
    {"HeaderHeight", [](KXPrintInfo& i) { i.setHeaderHeight(30); },
     [](const KXPrintInfo& i) { return QVariant(i.headerHeight()); },
     u"KXUndoActionSetPrintInfoHeaderHeight"_s, true},
    {"HeaderColumns", [](KXPrintInfo& i) { i.setHeaderColumns(2); },
     [](const KXPrintInfo& i) { return QVariant(i.headerColumns()); },
     u"KXUndoActionSetPrintInfoHeaderColumnsCount"_s, false},
    {"FooterImage",
     [](KXPrintInfo& i) {
         // Static, so that both runs pass the same image. The row compares by cacheKey(), and a
         // newly built QImage has a key of its own even when its pixels are equal.
         static const QImage image = [] {
             QImage made(10, 10, QImage::Format_ARGB32);
             made.fill(Qt::red);
             return made;
         }();
         // At 10 pixels the image is below the height limit of 300 and is kept unscaled, with its
         // key.
         i.setFooterImage(image);
     },
     [](const KXPrintInfo& i) { return QVariant(i.footerImage().cacheKey()); },
     u"KXUndoActionSetPrintInfoFooterImage"_s, false},
    {"CustomPageNumberStart", [](KXPrintInfo& i) { i.setCustomPageNumberStart(7); },
     [](const KXPrintInfo& i) { return QVariant(i.customPageNumberStart()); },
     u"KXUndoActionSetPrintInfoCustomPageNumberStart"_s, false},
    {"FontFamily", [](KXPrintInfo& i) { i.setFontFamily(u"DejaVu Sans"_s); },
     [](const KXPrintInfo& i) { return QVariant(i.fontFamily()); },
     u"KXUndoActionSetPrintInfoFontFamily"_s, true},
    {"HighlightColor", [](KXPrintInfo& i) { i.setHighlightColor(QColor(10, 20, 30)); },
     [](const KXPrintInfo& i) { return QVariant(i.highlightColor()); },
     u"KXUndoActionSetPrintInfoHighlightColor"_s, true},
    {"ParticipantsRenderMode", [](KXPrintInfo& i) { i.setParticipantsRenderMode(1); },
     [](const KXPrintInfo& i) { return QVariant(i.participantsRenderMode()); },
     u"KXUndoActionSetPrintInfoParticipantsRenderMode"_s, true},
    {"DrawsAgendaAppointments", [](KXPrintInfo& i) { i.setDrawsAgendaAppointments(false); },
     [](const KXPrintInfo& i) { return QVariant(i.drawsAgendaAppointments()); },
     u"KXUndoActionSetPrintInfoDrawsAgendaAppontments"_s, true},
    {"DrawsAttachmentsIds", [](KXPrintInfo& i) { i.setDrawsAttachmentsIds(false); },
     [](const KXPrintInfo& i) { return QVariant(i.drawsAttachmentsIds()); },
     u"KXUndoActionSetPrintInfoDrawsAttachmentsIds"_s, true},
    {"DrawsEntries", [](KXPrintInfo& i) { i.setDrawsEntries(true); },
     [](const KXPrintInfo& i) { return QVariant(i.drawsEntries()); },
     u"KXUndoActionSetPrintInfoDrawsEntries"_s, true},
    {"EntriesGroupingMode", [](KXPrintInfo& i) { i.setEntriesGroupingMode(1); },
     [](const KXPrintInfo& i) { return QVariant(i.entriesGroupingMode()); },
     u"KXUndoActionSetPrintInfoEntriesGroupingMode"_s, true},
};

// The outer param is GoogleTest's description of the instance, the inner one the row. The row's
// name then stands in the test's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Setters, KXPrintInfoSetterTest, ::testing::ValuesIn(setterCases),
                         [](const auto& param) { return std::string(param.param.name); });

// QString compares a null and an empty string as equal, so a setter relying on == alone would take
// this change for no change and record nothing.
TEST_F(KXPrintInfoTest, TitleTellsAMissingTitleFromAnEmptyOne)
{
    const KXPrintInfo fresh(&document);
    // The constant record has a null title, and copy() gives one that can be changed. The copy has
    // its own undo manager, so grouping has to be switched off for it again.
    auto changing = fresh.copy();
    changing->undoManager().setGroupsByEvent(false);
    asOneStep(changing->undoManager(), [&] { changing->setTitle(u""_s); });
    EXPECT_EQ(changing->undoManager().numberOfUndoActions(), 1);
    EXPECT_FALSE(changing->title().isNull());
}

// The step itself is still recorded while the document undoes; only its name is left out.
TEST_F(KXPrintInfoTest, ActionIsNotNamedWhileTheDocumentUndoes)
{
    document.undoing = true;
    step([&] { info->setMarginTop(10); });
    EXPECT_TRUE(info->undoManager().canUndo());
    EXPECT_TRUE(info->undoManager().undoActionName().isEmpty());
}

// Both switches are off, yet the value must still change: they suppress the side effects of a
// setter, not the assignment.
TEST_F(KXPrintInfoTest, SwitchesOffRegisterAndPostNothing)
{
    const ChangeCounter changes(*info);
    info->setRegisterUndo(false);
    info->setNotify(false);
    step([&] { info->setMarginTop(10); });
    EXPECT_EQ(info->marginTop(), 10);
    EXPECT_FALSE(info->undoManager().canUndo());
    EXPECT_EQ(changes.count, 0);
}

TEST_F(KXPrintInfoTest, LandscapePaperStartsInPortraitAndOrientationSwapsTheSize)
{
    document.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // The fixture made info before the layout was turned to landscape, so the test needs a record
    // made afterwards.
    const auto landscape = KXPrintInfo::newForReport(&document, VLReportInvitation);
    landscape->undoManager().setGroupsByEvent(false);
    // The landscape sheet is taken over in portrait, 595 x 842 with orientation 0, so that
    // orientation and size agree from the start.
    EXPECT_EQ(landscape->paperSize(), QSizeF(595, 842));
    EXPECT_EQ(landscape->paperOrientation(), 0);

    asOneStep(landscape->undoManager(), [&] { landscape->setPaperOrientation(1); });
    // paperSize() follows the orientation and swaps to 842 x 595, while naturalPaperSize() stays
    // with the portrait sheet.
    EXPECT_EQ(landscape->paperSize(), QSizeF(842, 595));
    EXPECT_EQ(landscape->naturalPaperSize(), QSizeF(595, 842));
    EXPECT_TRUE(landscape->needsRebuild());
    EXPECT_EQ(landscape->undoManager().undoActionName(),
              docsText(u"KXUndoActionSetPrintInfoPaperOrientation"_s));

    // One undo() has to bring back orientation and size together.
    landscape->undoManager().undo();
    EXPECT_EQ(landscape->paperOrientation(), 0);
    EXPECT_EQ(landscape->paperSize(), QSizeF(595, 842));
}

TEST_F(KXPrintInfoTest, PaperSizeWithNameIsOneStepAndIgnoresTheCaseOfTheName)
{
    const ChangeCounter changes(*info);
    // Size and name both count as equal here, since "a4" differs from "A4" only in case. Nothing
    // may be recorded or posted.
    step([&] { info->setPaperSizePaperName({595, 842}, u"a4"_s); });
    EXPECT_FALSE(info->undoManager().canUndo());
    EXPECT_EQ(changes.count, 0);

    // Size and name go into one action, so the single undo() below restores both. This change is
    // the first of the two posts counted at the end.
    step([&] { info->setPaperSizePaperName({612, 792}, u"Letter"_s); });
    info->setNotify(false);
    info->undoManager().undo();
    EXPECT_EQ(info->paperSize(), QSizeF(595, 842));
    EXPECT_EQ(info->paperName(), u"A4"_s);
    // The inverse posts even with notifications off.
    EXPECT_EQ(changes.count, 2);
}

TEST_F(KXPrintInfoTest, CustomPageNumbersOffResetsTheStartAndUndoRestoresBoth)
{
    // Sets up the start of 5 without undo steps, so that the switch below is the only recorded
    // action.
    info->setRegisterUndo(false);
    info->setCustomPageNumbers(true);
    info->setCustomPageNumberStart(5);
    info->setRegisterUndo(true);

    // Switching off changes two values at once, the switch itself and the start, which falls from
    // 5 to 1.
    step([&] { info->setCustomPageNumbers(false); });
    EXPECT_EQ(info->customPageNumberStart(), 1u);
    EXPECT_FALSE(info->needsRebuild());

    // The old start must come back with the switch: 5, not the 1 it was reset to. Redo then resets
    // it again.
    info->undoManager().undo();
    EXPECT_TRUE(info->customPageNumbers());
    EXPECT_EQ(info->customPageNumberStart(), 5u);
    info->undoManager().redo();
    EXPECT_FALSE(info->customPageNumbers());
    EXPECT_EQ(info->customPageNumberStart(), 1u);
}

TEST_F(KXPrintInfoTest, ImagesAreLimitedTo300PointsHigh)
{
    // Three times the allowed height: 300 / 900 = 1/3, so 600 x 900 becomes 200 x 300 with the
    // proportions kept.
    QImage tall(600, 900, QImage::Format_ARGB32);
    tall.fill(Qt::blue);
    step([&] { info->setHeaderImage(tall); });
    EXPECT_EQ(info->headerImage().size(), QSize(200, 300));
    // The centre pixel shows that the scaled image still has its contents and not just the right
    // size.
    EXPECT_EQ(info->headerImage().pixelColor(100, 150), QColor(Qt::blue));
    EXPECT_TRUE(info->headerImageChanged());

    // Exactly at the limit and wider than high. Only the height counts, so the image is kept as it
    // is, which the equal cacheKey() shows.
    QImage wide(400, 300, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    step([&] { info->setFooterImage(wide); });
    EXPECT_EQ(info->footerImage().cacheKey(), wide.cacheKey());

    // Rounded half away from zero: 5 x 300 / 600 = 2.5.
    EXPECT_EQ(KXPrintInfo::convertImage(QImage(5, 600, QImage::Format_ARGB32)).size(),
              QSize(3, 300));
    // A null image stays null, so removing an image can take the same path as setting one.
    EXPECT_TRUE(KXPrintInfo::convertImage(QImage()).isNull());

    const qsizetype steps = info->undoManager().numberOfUndoActions();
    // The same image again is an equal value and must not add a step.
    step([&] { info->setFooterImage(wide); });
    EXPECT_EQ(info->undoManager().numberOfUndoActions(), steps);
}

// The counts are refused, not moved to the nearest allowed value: 0 would otherwise give 1, but
// the default of 3 stays.
TEST_F(KXPrintInfoTest, ColumnCountsOutsideOneToThreeAreRefused)
{
    step([&] {
        info->setHeaderColumns(0);
        info->setFooterColumns(4);
    });
    EXPECT_EQ(info->headerColumns(), 3);
    EXPECT_EQ(info->footerColumns(), 3);
    EXPECT_FALSE(info->undoManager().canUndo());
}

TEST_F(KXPrintInfoTest, FontFamilyMovesRunsThatHaveAFont)
{
    QTextCursor cursor(&info->headerLeftText());
    // Inserted without a format, so this run names no font family; the next one does. The
    // different formats keep them apart as two runs.
    cursor.insertText(u"plain "_s);
    QTextCharFormat bold;
    bold.setFontFamilies(QStringList{u"DejaVu Serif"_s});
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    cursor.insertText(u"bold"_s, bold);

    step([&] { info->setFontFamily(u"DejaVu Sans"_s); });
    const QTextBlock block = info->headerLeftText().begin();
    QList<QTextCharFormat> runs;
    for (auto run = block.begin(); !run.atEnd(); ++run)
        runs << run.fragment().charFormat();
    ASSERT_EQ(runs.size(), 2);
    // The first run must go on without a family of its own; only the run that named one is moved.
    EXPECT_FALSE(runs[0].hasProperty(QTextFormat::FontFamilies));
    EXPECT_EQ(runs[1].fontFamilies().toStringList(), QStringList{u"DejaVu Sans"_s});
    EXPECT_EQ(runs[1].fontWeight(), QFont::Bold);
    EXPECT_EQ(runs[1].fontPointSize(), 14);

    // This family is not installed, so the run cannot keep its style: it keeps the requested name
    // but falls back to normal weight and 8 points.
    step([&] { info->setFontFamily(u"No Such Family Here"_s); });
    // Steps over the plain first run to the second, the one that was moved.
    const QTextCharFormat fallback =
        (++info->headerLeftText().begin().begin()).fragment().charFormat();
    EXPECT_EQ(fallback.fontFamilies().toStringList(), QStringList{u"No Such Family Here"_s});
    EXPECT_EQ(fallback.fontWeight(), QFont::Normal);
    EXPECT_EQ(fallback.fontPointSize(), 8);

    // Takes back only the second change of family, so the record is at "DejaVu Sans" and not yet
    // at its default.
    info->undoManager().undo();
    EXPECT_EQ(info->fontFamily(), u"DejaVu Sans"_s);
}

TEST_F(KXPrintInfoTest, FontFamilyShownThroughAStandInKeepsStyledRuns)
{
    // "Helvetica Neue" is missing here and shown in DejaVu Sans: its runs keep their style
    // instead of falling back to the plain 8-point font.
    QTextCursor cursor(&info->footerRightText());
    QTextCharFormat styled;
    styled.setFontFamilies(QStringList{u"DejaVu Serif"_s});
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    styled.setFontPointSize(11);
    cursor.insertText(u"styled"_s, styled);

    // The detour is needed because "Helvetica Neue" is the record's default: set at once, it would
    // be an equal value and move no run.
    step([&] { info->setFontFamily(u"DejaVu Sans"_s); });
    step([&] { info->setFontFamily(u"Helvetica Neue"_s); });
    const QTextCharFormat run = info->footerRightText().begin().begin().fragment().charFormat();
    EXPECT_EQ(run.fontFamilies().toStringList(), QStringList{u"Helvetica Neue"_s});
    EXPECT_EQ(run.fontWeight(), QFont::Bold);
    EXPECT_TRUE(run.fontItalic());
    EXPECT_EQ(run.fontPointSize(), 11);
}

TEST_F(KXPrintInfoTest, FontFamilyMovesEachTextInOneEdit)
{
    // Run by run, the text was laid out again after every run and the font database asked
    // for every run.
    QTextDocument& text = info->footerLeftText();
    QTextCursor cursor(&text);
    // Four sizes give four different formats, so the insertions stay separate runs; runs of equal
    // format would merge into one.
    for (const int points : {9, 10, 11, 12}) {
        QTextCharFormat run;
        run.setFontFamilies(QStringList{u"DejaVu Serif"_s});
        run.setFontPointSize(points);
        cursor.insertText(u"run "_s, run);
    }
    // Drops the four insertions from the text's own undo stack, so that the change of family is
    // the only edit left on it.
    text.clearUndoRedoStacks();

    step([&] { info->setFontFamily(u"DejaVu Sans"_s); });
    // Undoes in the text document, not in the record. One undo must return all four runs to the
    // old family; with an edit for each run only the last would go back.
    text.undo();
    for (auto run = text.begin().begin(); !run.atEnd(); ++run) {
        EXPECT_EQ(run.fragment().charFormat().fontFamilies().toStringList(),
                  QStringList{u"DejaVu Serif"_s});
    }
}

TEST_F(KXPrintInfoTest, CopyIsIndependentAndKeepsTokens)
{
    // A token is one object replacement character whose format holds the field name, so a copy of
    // the plain text alone would lose it.
    QTextCursor(&info->footerRightText())
        .insertText(QString(QChar::ObjectReplacementCharacter),
                    KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageNumber"_s, {}));
    info->setRegisterUndo(false);
    info->setMarginTop(50);
    info->setDrawsHeader(true);

    const auto copy = info->copy();
    EXPECT_EQ(copy->marginTop(), 50);
    EXPECT_TRUE(copy->drawsHeader());
    EXPECT_EQ(copy->title(), info->title());
    EXPECT_EQ(copy->reportName(), VLReportInvitation);
    // Undo registration is off in the source but on in the copy: the switch belongs to the record
    // and is not copied.
    EXPECT_TRUE(copy->registerUndo() && copy->notify());
    // The copy needs texts and an undo manager of its own, otherwise an edit or an undo in one
    // record would show in the other.
    EXPECT_NE(&copy->footerRightText(), &info->footerRightText());
    EXPECT_NE(&copy->undoManager(), &info->undoManager());
    const QTextCharFormat token = (copy->footerRightText().begin().begin()).fragment().charFormat();
    EXPECT_EQ(KXPrintTokenAttachmentCell::fieldName(token), u"KXPrintPageNumber"_s);

    copy->setMarginTop(10);
    EXPECT_EQ(info->marginTop(), 50);
}

TEST_F(KXPrintInfoTest, CopyClearsTheSectionsTheKindLacks)
{
    const auto minutes = KXPrintInfo::newForReport(&document, VLReportMeetingMinutes);
    minutes->setRegisterUndo(false);
    minutes->setEntriesGroupingMode(1);
    const auto minutesCopy = minutes->copy();
    // Minutes have entries, so their switches and the grouping mode of 1 survive the copy.
    EXPECT_TRUE(minutesCopy->drawsEntries());
    EXPECT_EQ(minutesCopy->entriesGroupingMode(), 1);
    EXPECT_TRUE(minutesCopy->drawsParticipantsPresence());

    // The setters accept entry values on an invitation although that kind has no entries. copy()
    // puts them back to off and 0.
    info->setRegisterUndo(false);
    info->setDrawsEntries(true);
    info->setDrawsEntriesIds(true);
    info->setEntriesGroupingMode(1);
    const auto invitationCopy = info->copy();
    EXPECT_FALSE(invitationCopy->drawsEntries());
    EXPECT_FALSE(invitationCopy->drawsEntriesIds());
    EXPECT_EQ(invitationCopy->entriesGroupingMode(), 0);
}

TEST_F(KXPrintInfoTest, AssigningAnotherKindTakesTheLayoutAsOneDocumentStep)
{
    // The target is of another kind than the source, so layout values must be taken over while the
    // title and the sections of the kind stay.
    const auto entries = document.store(VLReportMeetingEntries);
    info->setRegisterUndo(false);
    info->setMarginLeft(60);
    info->setDrawsFooter(true);
    info->setFontFamily(u"DejaVu Sans"_s);
    info->setDrawsParticipants(false);
    QTextCursor(&info->headerMiddleText()).insertText(u"Weekly"_s);
    const ChangeCounter changes(*entries);

    // The group is opened on the document's manager, because loadValuesFrom() records there.
    asOneStep(document.documentUndoManager, [&] { entries->loadValuesFrom(*info); });
    EXPECT_EQ(entries->marginLeft(), 60);
    EXPECT_TRUE(entries->drawsFooter());
    EXPECT_EQ(entries->fontFamily(), u"DejaVu Sans"_s);
    EXPECT_EQ(entries->headerMiddleText().toPlainText(), u"Weekly"_s);
    EXPECT_EQ(entries->title(), docsText(u"MeetingEntries"_s));
    EXPECT_FALSE(entries->drawsParticipants() || entries->hasParticipants());
    // The invitation does not draw entries, but the target's kind lives on them and must not take
    // that over.
    EXPECT_TRUE(entries->drawsEntries());
    // Many values change, but observers are told once. The record's own manager, checked next,
    // stays empty.
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(entries->undoManager().canUndo());
    EXPECT_EQ(document.documentUndoManager.undoActionName(), docsText(u"UndoPrintInfoChange"_s));

    document.documentUndoManager.undo();
    EXPECT_EQ(entries->marginLeft(), 28);
    // The undo covers the header and footer texts as well as the plain values.
    EXPECT_TRUE(entries->headerMiddleText().isEmpty());
    EXPECT_EQ(entries->fontFamily(), u"Helvetica Neue"_s);
    document.documentUndoManager.redo();
    EXPECT_EQ(entries->marginLeft(), 60);
}

TEST_F(KXPrintInfoTest, AnAssignmentWithNotificationsOffIsNotAnnouncedAndLeavesThemOff)
{
    const auto minutes = document.store(VLReportMeetingMinutes);
    info->setRegisterUndo(false);
    info->setMarginTop(70);
    const ChangeCounter changes(*minutes);
    // Set before the assignment, which must neither post nor switch notifications on again when it
    // finishes.
    minutes->setNotify(false);

    asOneStep(document.documentUndoManager, [&] { minutes->loadValuesFrom(*info); });
    EXPECT_EQ(minutes->marginTop(), 70);
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(minutes->notify()) << "the caller announces it once it is done";
}

TEST_F(KXPrintInfoTest, UndoOfAnAssignmentReachesTheRecordThatReplacedTheAssignedOne)
{
    auto minutes = document.store(VLReportMeetingMinutes);
    info->setRegisterUndo(false);
    info->setMarginTop(70);
    asOneStep(document.documentUndoManager, [&] { minutes->loadValuesFrom(*info); });
    // The project keeps copies: the assigned record is replaced by one.
    document.stored[VLReportMeetingMinutes] = minutes->copy();
    // Lets go of the test's own pointer to the assigned record after its copy took its place. The
    // undo therefore has to find the record through the document, by its report kind.
    minutes.reset();

    document.documentUndoManager.undo();
    EXPECT_EQ(document.stored[VLReportMeetingMinutes]->marginTop(), 28);
}

TEST_F(KXPrintInfoTest, ResetOfMinutesShowsResponsibleKeepsPresenceAndUndoesInOneStep)
{
    auto minutes = document.store(VLReportMeetingMinutes);
    // The fixture switches grouping off for info only, so each further record used with steps
    // needs it too.
    minutes->undoManager().setGroupsByEvent(false);
    minutes->setRegisterUndo(false);
    // Differs from the default of minutes, yet reset() must keep it; the margin, title, image and
    // text set below must go.
    minutes->setDrawsParticipantsPresence(false);
    minutes->setMarginTop(80);
    minutes->setTitle(u"Protocol"_s);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    minutes->setHeaderImage(image);
    // Cleared so that the flag found after the reset comes from the removal of the image and not
    // from setting it here.
    minutes->setHeaderImageChanged(false);
    QTextCursor(&minutes->footerLeftText()).insertText(u"Left"_s);
    minutes->setRegisterUndo(true);
    const ChangeCounter changes(*minutes);

    // Recorded on the record's own manager, unlike an assignment from another record.
    asOneStep(minutes->undoManager(), [&] { minutes->reset(); });
    EXPECT_TRUE(minutes->drawsAgendaResponsible());
    EXPECT_FALSE(minutes->drawsParticipantsPresence());
    EXPECT_TRUE(minutes->canGroupEntries() && minutes->drawsEntries());
    EXPECT_EQ(minutes->marginTop(), 28);
    EXPECT_EQ(minutes->title(), docsText(u"MeetingMinutes"_s));
    EXPECT_TRUE(minutes->headerImage().isNull());
    // The package must forget the removed image.
    EXPECT_TRUE(minutes->headerImageChanged());
    EXPECT_TRUE(minutes->footerLeftText().isEmpty());
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(minutes->undoManager().undoActionName(), docsText(u"UndoPrintInfoChange"_s));

    minutes->undoManager().undo();
    EXPECT_EQ(minutes->marginTop(), 80);
    EXPECT_EQ(minutes->title(), u"Protocol"_s);
    EXPECT_FALSE(minutes->headerImage().isNull());
    EXPECT_EQ(minutes->footerLeftText().toPlainText(), u"Left"_s);
    // Back to the value from before the reset, which had turned the switch on.
    EXPECT_FALSE(minutes->drawsAgendaResponsible());
    minutes->undoManager().redo();
    EXPECT_EQ(minutes->marginTop(), 28);
}

// The zoom affects only the display: it posts its own notification, records no undo step and
// leaves the layout notification silent.
TEST_F(KXPrintInfoTest, ZoomIsNoLayoutChange)
{
    const ChangeCounter changes(*info);
    const ChangeCounter zooms(*info, KXPrintInfoZoomLevelDidChangeNotification);
    // Set first, because a change of zoom must clear the flag, and with false to begin with that
    // would not show.
    info->setNeedsRebuild(true);
    step([&] { info->setUiScaleFactor(2); });
    EXPECT_EQ(info->uiScaleFactor(), 2);
    EXPECT_FALSE(info->needsRebuild());
    EXPECT_FALSE(info->undoManager().canUndo());
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(zooms.count, 1);
}

// The report name is the prefix, so records of different kinds do not share image files.
TEST_F(KXPrintInfoTest, ImageFileNamesFollowTheReportName)
{
    EXPECT_EQ(info->headerImageFileName(), u"VLReportInvitationHeaderImage.jpg"_s);
    EXPECT_EQ(info->footerImageFileName(), u"VLReportInvitationFooterImage.jpg"_s);
}

} // namespace
