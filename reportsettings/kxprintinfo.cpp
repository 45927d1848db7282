/*
 * Holds the print settings of one report and changes them with undo steps and notifications. A
 * single-value setter drops equal values, registers its inverse on the record's own undo manager,
 * stores the value, sets the rebuild flag and posts. Whole-record changes save a copy of the
 * record as one undo step and post once at the end. The copying in updateData() and loadData()
 * reuses some setters, with m_registerUndo and m_notify switched off meanwhile. m_needsRebuild
 * describes the latest change, so it is set before the notification goes out.
 */
#include "reportsettings/kxprintinfo.h"

#include "kit/kxfontfamilies.h"
#include "kit/kxstring.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "reportsettings/printinfodocument.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"

#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

const QString KXPrintInfo::defaultFontFamily = u"Helvetica Neue"_s;
const QColor KXPrintInfo::defaultAccentColor = QColor(138, 139, 138);

namespace {

const QString docsStrings = u"VLMeetingDocsStrings"_s;
// Also the action name and selector of setPrinterName(), which has no key of its own.
const QString wholeRecordActionKey = u"UndoPrintInfoChange"_s;
const QString wholeRecordSelector = u"undoPrintInfoChange:"_s;

// The overloads let changeValue() be one template for fields of different types: the field's type
// picks the comparison that decides whether a setter does anything.
bool sameValue(bool first, bool second)
{
    return first == second;
}
// Compares exactly, without a tolerance: a margin going from 28 to 28.0001 is a change with its
// own undo step.
bool sameValue(double first, double second)
{
    return first == second;
}
bool sameValue(int first, int second)
{
    return first == second;
}
bool sameValue(quint64 first, quint64 second)
{
    return first == second;
}
// Compares both sides exactly, whereas QSizeF's own == lets tiny differences pass as equal.
bool sameValue(const QSizeF& first, const QSizeF& second)
{
    return first.width() == second.width() && first.height() == second.height();
}
// Strings the helper takes as equal count as no change, so the stored spelling stays.
bool sameValue(const QString& first, const QString& second)
{
    return kx::stringIsEqualToStringCaseInsensite(first, second, false);
}
// QColor's == compares the colour model too, so the same red given once as RGB and once as HSV
// counts as a change.
bool sameValue(const QColor& first, const QColor& second)
{
    return first == second;
}
// Images compare by identity: a copy of the stored image is the same image.
bool sameValue(const QImage& first, const QImage& second)
{
    // Null images share the key 0, so removing an image where there is none is no change.
    return first.cacheKey() == second.cacheKey();
}

// The title key of each report kind.
std::optional<QString> titleKeyOfReport(const QString& reportName)
{
    if (reportName == VLReportInvitation)
        return u"Invitation"_s;
    if (reportName == VLReportMeetingMinutes)
        return u"MeetingMinutes"_s;
    if (reportName == VLReportMeetingEntries)
        return u"MeetingEntries"_s;
    // For other names newForReport() sets no title, and reset() leaves both the title and the
    // section switches alone.
    return std::nullopt;
}

// The paper when there is no document: A4, or Letter where the locale measures in inches.
QPageLayout fallbackPrintInfo()
{
    // Only the US system selects Letter; a locale with the UK imperial system gets A4.
    const bool usesLetter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(usesLetter ? QPageSize::Letter : QPageSize::A4),
                       QPageLayout::Portrait, QMarginsF());
}

// A run that is merely bold or italic names neither family nor size. It takes those from the
// document's default font, so a family change passes it by.
bool carriesFont(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::FontFamilies) ||
           format.hasProperty(QTextFormat::FontFamily) ||
           format.hasProperty(QTextFormat::FontPointSize);
}

// The run's font moved to the family with weight, slant and size kept; a family the system
// cannot show gives its plain 8-point font.
QTextCharFormat formatInFamily(QTextCharFormat format, const QString& family, bool available)
{
    format.setFontFamilies(QStringList{family});
    if (!available) {
        // Here a bold 14-point run becomes a regular 8-point one; with an available family it
        // would stay bold and at 14 points.
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        format.setFontPointSize(8);
    }
    return format;
}

// Position and length are character positions in the document. They stay true while formats are
// replaced, because that neither adds nor removes characters.
struct RunWithFont
{
    int position;
    int length;
    QTextCharFormat format;
};

// The runs of the text that carry a font. They are gathered before any is changed: a changed
// run may merge with its neighbours, which ends a walk over the runs.
QList<RunWithFont> runsWithFont(const QTextDocument& text)
{
    QList<RunWithFont> runs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        // Walks the fragments of a block, that is, its stretches of text with one character
        // format.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (carriesFont(fragment.charFormat()))
                runs.append({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    }
    return runs;
}

} // namespace

// Turns undo registration and notifications off while whole-record operations set values
// through the setters, and both on at the end.
class KXPrintInfo::SilentChanges
{
public:
    explicit SilentChanges(KXPrintInfo& record)
        : m_record(record)
    {
        m_record.m_notify = false;
        m_record.m_registerUndo = false;
    }
    // Switches both on instead of bringing back the earlier values. A record whose notifications
    // were off comes out with them on, which is why takeOverLayout() sets m_notify again after
    // loadData(). For the same reason two of these must not nest on one record: the inner one
    // would end the silence of the outer.
    ~SilentChanges()
    {
        m_record.m_notify = true;
        m_record.m_registerUndo = true;
    }
    // A copy would switch both settings back on when it is destroyed, while the original is still
    // meant to keep them off.
    SilentChanges(const SilentChanges&) = delete;
    SilentChanges& operator=(const SilentChanges&) = delete;

private:
    KXPrintInfo& m_record;
};

// The document may be null; the paper then comes from the locale. Each record makes its own undo
// manager for its setters, apart from the document's one, which loadValuesFrom() uses.
KXPrintInfo::KXPrintInfo(PrintInfoDocument* document)
    : m_document(document)
    , m_undoManager(std::make_unique<DVUndoManager>())
    , m_fontFamily(defaultFontFamily)
    , m_highlightColor(defaultAccentColor)
    , m_defaultHighlightColor(defaultAccentColor)
{
    // These text documents stay for the record's life. Later operations replace only their
    // content, so references handed out by text() remain good.
    for (auto& text : m_texts)
        text = std::make_unique<QTextDocument>();
    takeDefaultPaper();
}

KXPrintInfo::~KXPrintInfo() = default;

std::shared_ptr<KXPrintInfo> KXPrintInfo::newForReport(PrintInfoDocument* document,
                                                       const QString& reportName)
{
    auto info = std::make_shared<KXPrintInfo>(document);
    // With both off, a new record starts with no undo steps and nobody is told about its defaults.
    info->setRegisterUndo(false);
    info->setNotify(false);
    info->setReportName(reportName);
    if (const auto titleKey = titleKeyOfReport(reportName))
        info->setTitle(Strings::text(docsStrings, *titleKey));
    // Only minutes and entry list need changes here; other reports, the invitation among them,
    // keep the values a new record starts with.
    if (reportName == VLReportMeetingMinutes) {
        info->setDrawsParticipantsPresence(true);
        info->setDrawsAgendaResponsible(false);
        info->setHasEntries(true);
        info->setCanGroupEntries(true);
        info->setDrawsEntries(true);
        info->setDrawsEntriesIds(true);
        info->setEntriesGroupingMode(0);
    } else if (reportName == VLReportMeetingEntries) {
        // Goes through member function pointers, so one loop can turn off the sections an entry
        // list does not have. Grouping is off here as well, although the entries themselves are
        // switched on below.
        for (auto setter :
             {&KXPrintInfo::setHasParticipants, &KXPrintInfo::setDrawsParticipants,
              &KXPrintInfo::setDrawsParticipantsIds, &KXPrintInfo::setHasObjectives,
              &KXPrintInfo::setDrawsObjectives, &KXPrintInfo::setDrawsObjectivesIds,
              &KXPrintInfo::setHasAgenda, &KXPrintInfo::setDrawsAgenda,
              &KXPrintInfo::setDrawsAgendaIds, &KXPrintInfo::setDrawsAgendaResponsible,
              &KXPrintInfo::setDrawsAgendaAppointments, &KXPrintInfo::setHasAttachments,
              &KXPrintInfo::setDrawsAttachments, &KXPrintInfo::setCanGroupEntries})
            (info.get()->*setter)(false);
        info->setHasEntries(true);
        info->setDrawsEntries(true);
        info->setDrawsEntriesIds(true);
    }
    info->setRegisterUndo(true);
    info->setNotify(true);
    return info;
}

// The copy belongs to the same document and gets texts of its own, so later edits of either record
// do not show in the other. Its undo manager starts empty, and the zoom factor is not taken over.
std::shared_ptr<KXPrintInfo> KXPrintInfo::copy() const
{
    auto copy = std::make_shared<KXPrintInfo>(m_document);
    copy->updateData(*this);
    return copy;
}

// Makes this record equal to other in kind, title, layout and sections, unlike loadData(), which
// keeps the record's kind. The zoom factor stays. No undo step is registered and nothing is
// posted; callers such as undoPrintInfoChange() do both around it.
void KXPrintInfo::updateData(const KXPrintInfo& other)
{
    const SilentChanges silent(*this);
    m_reportName = other.m_reportName;
    setTitle(other.m_title);
    // Copied before takeLayout(), whose image setters raise the flag again when the image differs.
    // The result is therefore other's flag, or true where an image was replaced.
    m_headerImageChanged = other.m_headerImageChanged;
    m_footerImageChanged = other.m_footerImageChanged;
    takeLayout(other);
    m_hasParticipants = other.m_hasParticipants;
    m_drawsParticipants = other.m_drawsParticipants;
    m_drawsParticipantsIds = other.m_drawsParticipantsIds;
    m_drawsParticipantsPresence = other.m_drawsParticipantsPresence;
    m_participantsRenderMode = other.m_participantsRenderMode;
    m_hasObjectives = other.m_hasObjectives;
    m_drawsObjectives = other.m_drawsObjectives;
    m_drawsObjectivesIds = other.m_drawsObjectivesIds;
    m_hasAgenda = other.m_hasAgenda;
    m_drawsAgenda = other.m_drawsAgenda;
    m_drawsAgendaIds = other.m_drawsAgendaIds;
    m_drawsAgendaResponsible = other.m_drawsAgendaResponsible;
    m_drawsAgendaAppointments = other.m_drawsAgendaAppointments;
    m_hasAttachments = other.m_hasAttachments;
    m_drawsAttachments = other.m_drawsAttachments;
    m_drawsAttachmentsIds = other.m_drawsAttachmentsIds;
    m_hasEntries = other.m_hasEntries;
    m_canGroupEntries = other.m_canGroupEntries;
    m_drawsEntries = other.m_drawsEntries;
    m_drawsEntriesIds = other.m_drawsEntriesIds;
    m_entriesGroupingMode = other.m_entriesGroupingMode;
    // Comes after the copying, so that it works on the section flags just taken over.
    clearSectionsTheKindLacks();
    // A whole-record change may change anything the report lays out.
    m_needsRebuild = true;
}

// Takes the layout of another report without changing what kind this one is. Section settings pass
// over only where both records have the section. Loading an entry list into minutes takes the
// entry switches, but leaves the participants, objectives and agenda of the minutes alone, as the
// entry list has none.
void KXPrintInfo::loadData(const KXPrintInfo& other)
{
    const SilentChanges silent(*this);
    // A title belongs to its kind: minutes that take the layout of an invitation must not end up
    // with the invitation's title.
    if (m_reportName == other.m_reportName)
        setTitle(other.m_title);
    takeLayout(other);
    if (m_hasParticipants && other.m_hasParticipants) {
        m_drawsParticipants = other.m_drawsParticipants;
        m_drawsParticipantsIds = other.m_drawsParticipantsIds;
        m_participantsRenderMode = other.m_participantsRenderMode;
    }
    if (m_hasObjectives && other.m_hasObjectives) {
        m_drawsObjectives = other.m_drawsObjectives;
        m_drawsObjectivesIds = other.m_drawsObjectivesIds;
    }
    if (m_hasAgenda && other.m_hasAgenda) {
        m_drawsAgenda = other.m_drawsAgenda;
        m_drawsAgendaIds = other.m_drawsAgendaIds;
        m_drawsAgendaResponsible = other.m_drawsAgendaResponsible;
        m_drawsAgendaAppointments = other.m_drawsAgendaAppointments;
    }
    if (m_hasAttachments && other.m_hasAttachments) {
        m_drawsAttachments = other.m_drawsAttachments;
        m_drawsAttachmentsIds = other.m_drawsAttachmentsIds;
    }
    if (m_hasEntries && other.m_hasEntries) {
        m_drawsEntries = other.m_drawsEntries;
        m_drawsEntriesIds = other.m_drawsEntriesIds;
        // The grouping mode needs more than a shared entries section: an entry list has entries
        // but cannot group them, so its mode is not taken into minutes.
        if (m_canGroupEntries && other.m_canGroupEntries)
            m_entriesGroupingMode = other.m_entriesGroupingMode;
    }
    // Must follow takeLayout(), because a replaced image sets the flag to false.
    m_needsRebuild = true;
}

// What updateData() and loadData() share: paper, margins, bands, images, texts, page
// numbering, font and accent colour.
void KXPrintInfo::takeLayout(const KXPrintInfo& other)
{
    m_printerName = other.m_printerName;
    // Sets the size as it is stored, already turned for landscape.
    setPaperSize(other.m_paperSize);
    m_paperName = other.m_paperName;
    setMarginTop(other.m_marginTop);
    setMarginBottom(other.m_marginBottom);
    setMarginLeft(other.m_marginLeft);
    setMarginRight(other.m_marginRight);
    // Assigned directly because setPaperOrientation() would turn the size a second time. With a
    // landscape A4 size of 842 x 595 just taken over, going from 0 to 1 would swap it back to 595
    // x 842.
    m_paperOrientation = other.m_paperOrientation;
    m_drawsHeader = other.m_drawsHeader;
    m_drawsFooter = other.m_drawsFooter;
    m_headerHeight = other.m_headerHeight;
    m_footerHeight = other.m_footerHeight;
    m_headerColumns = other.m_headerColumns;
    m_footerColumns = other.m_footerColumns;
    // other's image was fitted to the height limit when it was set, so convertImage() returns it
    // unchanged with the same cache key, and later comparisons still see one image.
    setHeaderImage(other.m_headerImage);
    setFooterImage(other.m_footerImage);
    takeTexts(other);
    m_customPageNumbers = other.m_customPageNumbers;
    m_customPageNumberStart = other.m_customPageNumberStart;
    // Needs the new texts in place: when the family differs, setFontFamily() converts the runs of
    // the texts the record holds at that moment.
    setFontFamily(other.m_fontFamily);
    setHighlightColor(other.m_highlightColor);
}

// Exchanges the content and keeps the target object itself. The source must be another document,
// since the target is emptied first.
void KXPrintInfo::replaceContent(QTextDocument& target, const QTextDocument& source)
{
    target.clear();
    // A fragment carries the formats of its runs but not the document's default font, which runs
    // without a font of their own depend on.
    target.setDefaultFont(source.defaultFont());
    QTextCursor(&target).insertFragment(QTextDocumentFragment(&source));
}

void KXPrintInfo::takeTexts(const KXPrintInfo& other)
{
    for (size_t index = 0; index < m_texts.size(); ++index)
        replaceContent(*m_texts[index], *other.m_texts[index]);
}

// Turns off the drawing switches of sections the kind does not have, so that a copied record
// cannot ask for, say, an agenda its report lacks.
void KXPrintInfo::clearSectionsTheKindLacks()
{
    if (!m_hasParticipants) {
        m_drawsParticipants = false;
        m_drawsParticipantsIds = false;
        m_drawsParticipantsPresence = false;
        m_participantsRenderMode = 0;
    }
    if (!m_hasObjectives) {
        m_drawsObjectives = false;
        m_drawsObjectivesIds = false;
    }
    if (!m_hasAgenda) {
        m_drawsAgenda = false;
        m_drawsAgendaIds = false;
        m_drawsAgendaResponsible = false;
        m_drawsAgendaAppointments = false;
    }
    if (!m_hasEntries) {
        m_drawsEntries = false;
        m_drawsEntriesIds = false;
        // A record that can group keeps its mode even while it has no entries.
        if (!m_canGroupEntries)
            m_entriesGroupingMode = 0;
    }
}

void KXPrintInfo::loadValuesFrom(const KXPrintInfo& other)
{
    // A caller that assigns several records turns their notifications off, so that each is
    // announced once all of them hold the new layout.
    const bool notify = m_notify;
    // Uses the document's undo manager, so the step stands among the document's own; without a
    // document the layout is taken over with no undo step.
    takeOverLayout(other, m_document ? &m_document->undoManager() : nullptr, notify);
}

// loadData() as one named undo step on the undo manager, when there is one; notify is the
// record's notification setting afterwards.
void KXPrintInfo::takeOverLayout(const KXPrintInfo& other, DVUndoManager* undoManager, bool notify)
{
    // Must come before loadData(), because it copies the present state; afterwards it would save
    // the new layout as the old one.
    if (m_registerUndo && undoManager)
        registerWholeRecordUndo(*undoManager, true);
    loadData(other);
    // loadData() ends with notifications switched on, so the caller's choice has to be put back
    // before posting.
    m_notify = notify;
    postDidChange();
}

// Puts the layout back to its defaults as one step on the record's own undo manager. Fields are
// assigned directly, not through setters, which would register a step and post for each value.
void KXPrintInfo::reset()
{
    if (m_registerUndo)
        registerWholeRecordUndo(*m_undoManager, true);
    m_uiScaleFactor = 1;
    m_printerName.clear();
    takeDefaultPaper();
    m_marginTop = m_marginBottom = m_marginLeft = m_marginRight = 28;
    m_drawsHeader = m_drawsFooter = false;
    m_headerHeight = m_footerHeight = 24;
    m_headerColumns = m_footerColumns = maximumColumns;
    m_customPageNumbers = false;
    m_customPageNumberStart = 1;
    // A removed image counts as changed, so that the package forgets its stored file.
    if (!m_headerImage.isNull())
        m_headerImageChanged = true;
    if (!m_footerImage.isNull())
        m_footerImageChanged = true;
    m_headerImage = QImage();
    m_footerImage = QImage();
    for (auto& text : m_texts)
        text->clear();
    // The texts have just been emptied, so there are no runs to convert and the family can be
    // assigned without setFontFamily().
    m_fontFamily = defaultFontFamily;
    m_highlightColor = defaultAccentColor;
    m_defaultHighlightColor = defaultAccentColor;
    // Only the three known kinds have a default title and default sections; a report with another
    // name keeps its own.
    if (const auto titleKey = titleKeyOfReport(m_reportName)) {
        m_title = Strings::text(docsStrings, *titleKey);
        setKindSwitchesForReset();
    }
    m_needsRebuild = true;
    postDidChange();
}

// Derives the switches from two questions about the name. Minutes answer yes to both and get the
// meeting sections and the entries; an invitation gets only the meeting sections, an entry list
// only the entries. Another name would get both, but reset() does not call this for one.
void KXPrintInfo::setKindSwitchesForReset()
{
    const bool meetingSections = m_reportName != VLReportMeetingEntries;
    const bool entries = m_reportName != VLReportInvitation;
    for (bool KXPrintInfo::*flag :
         {&KXPrintInfo::m_hasParticipants, &KXPrintInfo::m_drawsParticipants,
          &KXPrintInfo::m_drawsParticipantsIds, &KXPrintInfo::m_hasObjectives,
          &KXPrintInfo::m_drawsObjectives, &KXPrintInfo::m_drawsObjectivesIds,
          &KXPrintInfo::m_hasAgenda, &KXPrintInfo::m_drawsAgenda, &KXPrintInfo::m_drawsAgendaIds,
          &KXPrintInfo::m_drawsAgendaResponsible, &KXPrintInfo::m_drawsAgendaAppointments,
          &KXPrintInfo::m_hasAttachments, &KXPrintInfo::m_drawsAttachments,
          &KXPrintInfo::m_drawsAttachmentsIds})
        this->*flag = meetingSections;
    m_hasEntries = m_drawsEntries = m_drawsEntriesIds = entries;
    // Grouping is for minutes alone; an entry list shows entries without it.
    m_canGroupEntries = m_reportName == VLReportMeetingMinutes;
    m_participantsRenderMode = 0;
    m_entriesGroupingMode = 0;
}

// Registers the present state before restoring the saved one, which makes the change its own
// inverse. If a reset led from state A to B, undoing saves B and brings A back, and running the
// newly registered step saves A and returns to B.
void KXPrintInfo::undoPrintInfoChange(const std::shared_ptr<const KXPrintInfo>& saved,
                                      DVUndoManager& undoManager)
{
    // In this order the copy holds the state being left; after updateData() it would hold the
    // state just restored.
    registerWholeRecordUndo(undoManager, false);
    updateData(*saved);
    postDidChange();
}

// Registers the restoring of a copy of the present state. On the document's undo manager
// the settings are found again by report name when undoing: the project may have replaced
// this record by then.
void KXPrintInfo::registerWholeRecordUndo(DVUndoManager& undoManager, bool nameAction)
{
    // The copy is shared and const: std::function may copy the closure, and the copies then refer
    // to one saved state that nothing alters.
    std::shared_ptr<const KXPrintInfo> saved = copy();
    std::function<void()> restore;
    // Compares addresses to tell the record's own undo manager from the document's.
    if (&undoManager == m_undoManager.get()) {
        // The undo manager belongs to this record and dies with it.
        restore = [this, saved] {
            undoPrintInfoChange(saved, *m_undoManager);
        };
    } else {
        // A document is present in this branch: loadValuesFrom() passes a foreign undo manager
        // only when m_document is set.
        PrintInfoDocument* const document = m_document;
        // Captures the name by value and not this, since the record may be gone when the step
        // runs. If the document has no settings under that name by then, the step does nothing.
        restore = [document, reportName = m_reportName, saved, &undoManager] {
            if (const auto current = document->printInfoForReport(reportName))
                current->undoPrintInfoChange(saved, undoManager);
        };
    }
    undoManager.registerUndoWithTarget(this, {wholeRecordSelector, std::move(restore)});
    // Only the first registration names the step; the one made while restoring passes false.
    if (nameAction)
        undoManager.setActionName(Strings::text(docsStrings, wholeRecordActionKey));
}

// Writes the fields directly, without undo step or notification, so the constructor and reset()
// can use it as part of a larger change.
void KXPrintInfo::takeDefaultPaper()
{
    const QPageLayout printInfo = m_document ? m_document->printInfo() : fallbackPrintInfo();
    QSizeF paperSize = printInfo.fullRect(QPageLayout::Point).size();
    // The full rectangle follows the orientation, but orientation 0 below needs the upright size:
    // a landscape A4 page of 842 x 595 points is stored as 595 x 842.
    if (printInfo.orientation() == QPageLayout::Landscape)
        paperSize.transpose();
    m_paperSize = paperSize;
    m_paperName = printInfo.pageSize().name();
    m_paperOrientation = 0;
}

// The setters.

void KXPrintInfo::registerOwnUndo(const QString& actionKey, const QString& selector,
                                  std::function<void()> call)
{
    // The closures may capture this: the undo manager belongs to the record and dies with it.
    m_undoManager->registerUndoWithTarget(this, {selector, std::move(call)});
    // While the document reports an undo, a setter called by a restoring closure does not name the
    // action again. Without a document the name is set each time.
    if (!(m_document && m_document->isUndo()))
        m_undoManager->setActionName(Strings::text(docsStrings, actionKey));
}

// The common path of the plain setters. An equal value returns early, with no undo step, no
// notification and the rebuild flag untouched. The undo closure calls this again with the old
// value and so registers its own inverse: after a margin goes from 28 to 40 it holds 28, and
// running it registers one that holds 40.
template <typename T>
void KXPrintInfo::changeValue(T KXPrintInfo::*field, const T& value, const QString& actionKey,
                              Rebuild rebuild)
{
    if (sameValue(this->*field, value))
        return;
    if (m_registerUndo) {
        // Comes before the assignment, since the closure copies the old value from the field. The
        // action key serves as selector too.
        registerOwnUndo(actionKey, actionKey,
                        [this, field, old = this->*field, actionKey, rebuild] {
                            changeValue(field, old, actionKey, rebuild);
                        });
    }
    this->*field = value;
    // Set before posting, so that an observer reads the flag that belongs to this change.
    applyRebuild(rebuild);
    postDidChange();
}

// Yes and No both overwrite the flag, so it speaks only of the latest change: a No after a Yes
// puts it back to false. Unchanged leaves whatever the change before it set.
void KXPrintInfo::applyRebuild(Rebuild rebuild)
{
    if (rebuild != Rebuild::Unchanged)
        m_needsRebuild = rebuild == Rebuild::Yes;
}

void KXPrintInfo::postDidChange() const
{
    if (m_notify)
        NotificationCenter::defaultCenter().post(KXPrintInfoDidChangeNotification, this);
}

void KXPrintInfo::setPrinterName(const QString& printerName)
{
    // The printer's name leaves the rebuild flag as it was, so a rebuild still waiting is not
    // cancelled.
    changeValue(&KXPrintInfo::m_printerName, printerName, wholeRecordActionKey, Rebuild::Unchanged);
}

void KXPrintInfo::setTitle(const QString& title)
{
    changeValue(&KXPrintInfo::m_title, title, u"KXUndoActionSetPrintInfoTitle"_s, Rebuild::Yes);
}

// Changes neither the paper's name nor the orientation; setPaperSizePaperName() sets size and name
// as one step.
void KXPrintInfo::setPaperSize(const QSizeF& paperSize)
{
    changeValue(&KXPrintInfo::m_paperSize, paperSize, u"KXUndoActionSetPrintInfoPaperSize"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setPaperSizePaperName(const QSizeF& paperSize, const QString& paperName)
{
    // Both have to match: the same size under a different name is still a change.
    if (sameValue(m_paperSize, paperSize) &&
        kx::stringIsEqualToStringCaseInsensite(m_paperName, paperName, true))
        return;
    restorePaperSizePaperName(paperSize, paperName);
}

// Sets both and always posts; the inverse of itself and of setPaperSizePaperName().
void KXPrintInfo::restorePaperSizePaperName(const QSizeF& paperSize, const QString& paperName)
{
    if (m_registerUndo) {
        // Size and name go into one closure, so a single undo brings both back together.
        registerOwnUndo(u"KXUndoActionSetPrintInfoPaperSize"_s, u"_undoPaperSize:paperName:"_s,
                        [this, oldSize = m_paperSize, oldName = m_paperName] {
                            restorePaperSizePaperName(oldSize, oldName);
                        });
    }
    m_paperSize = paperSize;
    m_paperName = paperName;
    m_needsRebuild = true;
    NotificationCenter::defaultCenter().post(KXPrintInfoDidChangeNotification, this);
}

// The size the paper has at orientation 0. At orientation 1 the stored size is already turned, so
// 842 x 595 gives 595 x 842.
QSizeF KXPrintInfo::naturalPaperSize() const
{
    return m_paperOrientation == 1 ? m_paperSize.transposed() : m_paperSize;
}

// Keeps size and orientation in step. An upright A4 of 595 x 842 becomes 842 x 595 at orientation
// 1 and returns at 0; a value other than 1 is stored as given and treated as upright.
void KXPrintInfo::setPaperOrientation(int paperOrientation)
{
    if (paperOrientation == m_paperOrientation)
        return;
    if (m_registerUndo) {
        registerOwnUndo(u"KXUndoActionSetPrintInfoPaperOrientation"_s, u"setPaperOrientation:"_s,
                        [this, old = m_paperOrientation] { setPaperOrientation(old); });
    }
    // Read before the orientation changes, because naturalPaperSize() looks at the old value.
    // After the assignment it would turn the upright size itself, and the second turn below would
    // cancel that out.
    const QSizeF natural = naturalPaperSize();
    m_paperOrientation = paperOrientation;
    m_paperSize = paperOrientation == 1 ? natural.transposed() : natural;
    m_needsRebuild = true;
    postDidChange();
}

// The margin setters store the number as given, without checking its range or whether it fits the
// paper.
void KXPrintInfo::setMarginTop(double margin)
{
    changeValue(&KXPrintInfo::m_marginTop, margin, u"KXUndoActionSetPrintInfoMarginTop"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setMarginBottom(double margin)
{
    changeValue(&KXPrintInfo::m_marginBottom, margin, u"KXUndoActionSetPrintInfoMarginBottom"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setMarginLeft(double margin)
{
    changeValue(&KXPrintInfo::m_marginLeft, margin, u"KXUndoActionSetPrintInfoMarginLeft"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setMarginRight(double margin)
{
    changeValue(&KXPrintInfo::m_marginRight, margin, u"KXUndoActionSetPrintInfoMarginRight"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setDrawsHeader(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsHeader, draws, u"KXUndoActionSetPrintInfoDrawsHeader"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setDrawsFooter(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsFooter, draws, u"KXUndoActionSetPrintInfoDrawsFooter"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setHeaderHeight(double height)
{
    changeValue(&KXPrintInfo::m_headerHeight, height, u"KXUndoActionSetPrintInfoHeaderHeight"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setFooterHeight(double height)
{
    changeValue(&KXPrintInfo::m_footerHeight, height, u"KXUndoActionSetPrintInfoFooterHeight"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setHeaderColumns(int columns)
{
    // A count outside the valid range is ignored without a word: the old count stays, and no undo
    // step or notification follows.
    if (isValidColumnCount(columns))
        changeValue(&KXPrintInfo::m_headerColumns, columns,
                    u"KXUndoActionSetPrintInfoHeaderColumnsCount"_s, Rebuild::No);
}

void KXPrintInfo::setFooterColumns(int columns)
{
    if (isValidColumnCount(columns))
        changeValue(&KXPrintInfo::m_footerColumns, columns,
                    u"KXUndoActionSetPrintInfoFooterColumnsCount"_s, Rebuild::No);
}

void KXPrintInfo::setHeaderImage(const QImage& image)
{
    changeImage(&KXPrintInfo::m_headerImage, &KXPrintInfo::m_headerImageChanged, image,
                u"KXUndoActionSetPrintInfoHeaderImage"_s);
}

void KXPrintInfo::setFooterImage(const QImage& image)
{
    changeImage(&KXPrintInfo::m_footerImage, &KXPrintInfo::m_footerImageChanged, image,
                u"KXUndoActionSetPrintInfoFooterImage"_s);
}

// Works like changeValue() but also fits the image to the height limit and marks it as changed.
// Undoing goes through here too, so the flag is raised for the restored image as well.
void KXPrintInfo::changeImage(QImage KXPrintInfo::*field, bool KXPrintInfo::*changedFlag,
                              const QImage& image, const QString& actionKey)
{
    // Compares the image as given, before fitting. Setting the same oversized image twice
    // therefore counts as two changes, since the stored one is a scaled copy with another cache
    // key.
    if (sameValue(this->*field, image))
        return;
    if (m_registerUndo) {
        registerOwnUndo(actionKey, actionKey,
                        [this, field, changedFlag, old = this->*field, actionKey] {
                            changeImage(field, changedFlag, old, actionKey);
                        });
    }
    // The undo closure has already copied the old image, so the field can be overwritten.
    this->*field = convertImage(image);
    this->*changedFlag = true;
    m_needsRebuild = false;
    postDidChange();
}

// Only ever shrinks: null images and those within the limit come back as they are. Taller ones are
// drawn at the maximum height with their proportions kept, so at twice that height a width of 300
// becomes 150.
QImage KXPrintInfo::convertImage(const QImage& image)
{
    if (image.isNull() || image.height() <= maximumImageHeight)
        return image;
    // A very narrow image could round to width 0, which would make the new image null; one pixel
    // is the least. Width 1 at four times the height limit gives 0.25, rounds to 0 and is raised
    // to 1.
    const int width =
        std::max(1, int(std::lround(double(image.width()) * maximumImageHeight / image.height())));
    QImage converted(width, maximumImageHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the transparent parts of the source would let them
    // show through.
    converted.fill(Qt::transparent);
    QPainter painter(&converted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(converted.rect(), image);
    return converted;
}

// Built from the report name, so reports with different names do not overwrite one another's
// images.
QString KXPrintInfo::headerImageFileName() const
{
    return m_reportName + u"HeaderImage.jpg"_s;
}

QString KXPrintInfo::footerImageFileName() const
{
    return m_reportName + u"FooterImage.jpg"_s;
}

// Header cells start at 0 and footer cells at 3, so the cell with value 1 has index 1 in the
// header and 4 in the footer. The cell values must stay below 3, or the bands would overlap.
size_t KXPrintInfo::textIndex(Band band, Cell cell)
{
    return (band == Band::Header ? 0 : 3) + size_t(cell);
}

// Gives write access although the method is const. Edits made through the reference bypass the
// setters: they register no undo step here and post nothing.
QTextDocument& KXPrintInfo::text(Band band, Cell cell) const
{
    return *m_texts[textIndex(band, cell)];
}

void KXPrintInfo::setCustomPageNumbers(bool custom)
{
    if (custom == m_customPageNumbers)
        return;
    // Comes before both assignments below, because switching off also loses the start number. With
    // a start of 5, switching off sets it to 1, and undoing brings back both the switch and the 5.
    registerCustomPageNumbersUndo();
    m_customPageNumbers = custom;
    if (!custom)
        m_customPageNumberStart = 1;
    m_needsRebuild = false;
    postDidChange();
}

// Sets both and always posts; the inverse of itself and of setCustomPageNumbers().
void KXPrintInfo::restoreCustomPageNumbers(bool custom, quint64 start)
{
    // Saves the present pair first, so that running the new step swaps the two states again.
    registerCustomPageNumbersUndo();
    m_customPageNumbers = custom;
    m_customPageNumberStart = start;
    m_needsRebuild = false;
    NotificationCenter::defaultCenter().post(KXPrintInfoDidChangeNotification, this);
}

// Saves the switch and the start number as one step; with two steps, a single undo would leave
// them mismatched.
void KXPrintInfo::registerCustomPageNumbersUndo()
{
    if (!m_registerUndo)
        return;
    registerOwnUndo(u"KXUndoActionSetPrintInfoUseCustomPageNumbers"_s,
                    u"_undoCustomPageNumbers:start:"_s,
                    [this, oldCustom = m_customPageNumbers, oldStart = m_customPageNumberStart] {
                        restoreCustomPageNumbers(oldCustom, oldStart);
                    });
}

// Stores the number whether or not custom page numbers are switched on, and without a range check.
void KXPrintInfo::setCustomPageNumberStart(quint64 start)
{
    changeValue(&KXPrintInfo::m_customPageNumberStart, start,
                u"KXUndoActionSetPrintInfoCustomPageNumberStart"_s, Rebuild::No);
}

// Does not use changeValue(), because the texts have to follow the family. Setting the present
// family again returns early and leaves runs in other families alone.
void KXPrintInfo::setFontFamily(const QString& family)
{
    if (sameValue(m_fontFamily, family))
        return;
    if (m_registerUndo) {
        registerOwnUndo(u"KXUndoActionSetPrintInfoFontFamily"_s, u"setFontFamily:"_s,
                        [this, old = m_fontFamily] { setFontFamily(old); });
    }
    m_fontFamily = family;
    // Must follow the assignment, as the conversion reads m_fontFamily. The full set picks the
    // texts of both bands.
    convertFontFamilyOfTexts(TextSet().set());
    m_needsRebuild = true;
    postDidChange();
}

// Moves the runs that carry a font in the chosen texts to m_fontFamily. An empty set returns
// before the font database is asked.
void KXPrintInfo::convertFontFamilyOfTexts(TextSet texts)
{
    if (texts.none())
        return;
    // Asked once: the font database takes long to answer.
    const bool available = kx::isFontFamilyAvailable(m_fontFamily);
    for (size_t index = 0; index < m_texts.size(); ++index) {
        if (!texts[index])
            continue;
        // One edit, so that the text is laid out once and not after every run.
        QTextCursor cursor(m_texts[index].get());
        cursor.beginEditBlock();
        for (const RunWithFont& run : runsWithFont(*m_texts[index])) {
            // Places the anchor at the run's start and then drags the cursor to its end: a run at
            // position 5 with length 4 selects 5 to 9.
            cursor.setPosition(run.position);
            cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(formatInFamily(run.format, m_fontFamily, available));
        }
        cursor.endEditBlock();
    }
}

void KXPrintInfo::setHighlightColor(const QColor& color)
{
    changeValue(&KXPrintInfo::m_highlightColor, color, u"KXUndoActionSetPrintInfoHighlightColor"_s,
                Rebuild::Yes);
}

// Does not ask whether the report has a participants section. A switch turned on for a missing
// section lasts until updateData() clears it.
void KXPrintInfo::setDrawsParticipants(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsParticipants, draws,
                u"KXUndoActionSetPrintInfoDrawsParticipants"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsParticipantsIds(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsParticipantsIds, draws,
                u"KXUndoActionSetPrintInfoDrawsParticipantsIds"_s, Rebuild::Yes);
}

// The mode is stored unchecked; 0 is the value reset() and clearSectionsTheKindLacks() return to.
void KXPrintInfo::setParticipantsRenderMode(int mode)
{
    changeValue(&KXPrintInfo::m_participantsRenderMode, mode,
                u"KXUndoActionSetPrintInfoParticipantsRenderMode"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsObjectives(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsObjectives, draws,
                u"KXUndoActionSetPrintInfoDrawsObjectives"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsObjectivesIds(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsObjectivesIds, draws,
                u"KXUndoActionSetPrintInfoDrawsObjectivesIds"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsAgenda(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAgenda, draws, u"KXUndoActionSetPrintInfoDrawsAgenda"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setDrawsAgendaIds(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAgendaIds, draws, u"KXUndoActionSetPrintInfoDrawsAgendaIds"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setDrawsAgendaResponsible(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAgendaResponsible, draws,
                u"KXUndoActionSetPrintInfoDrawsAgendaResponsible"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsAgendaAppointments(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAgendaAppointments, draws,
                u"KXUndoActionSetPrintInfoDrawsAgendaAppontments"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsAttachments(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAttachments, draws,
                u"KXUndoActionSetPrintInfoDrawsAttachments"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsAttachmentsIds(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsAttachmentsIds, draws,
                u"KXUndoActionSetPrintInfoDrawsAttachmentsIds"_s, Rebuild::Yes);
}

void KXPrintInfo::setDrawsEntries(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsEntries, draws, u"KXUndoActionSetPrintInfoDrawsEntries"_s,
                Rebuild::Yes);
}

void KXPrintInfo::setDrawsEntriesIds(bool draws)
{
    changeValue(&KXPrintInfo::m_drawsEntriesIds, draws,
                u"KXUndoActionSetPrintInfoDrawsEntriesIds"_s, Rebuild::Yes);
}

// Does not look at m_canGroupEntries, so a mode can also be stored in a record that cannot group.
void KXPrintInfo::setEntriesGroupingMode(int mode)
{
    changeValue(&KXPrintInfo::m_entriesGroupingMode, mode,
                u"KXUndoActionSetPrintInfoEntriesGroupingMode"_s, Rebuild::Yes);
}

// The zoom is not part of the undoable settings: it registers no step, and copies of the record do
// not take it over. It posts a notification of its own, so observers of the layout settings are
// not disturbed by zooming.
void KXPrintInfo::setUiScaleFactor(double factor)
{
    if (factor == m_uiScaleFactor)
        return;
    m_uiScaleFactor = factor;
    m_needsRebuild = false;
    if (m_notify)
        NotificationCenter::defaultCenter().post(KXPrintInfoZoomLevelDidChangeNotification, this);
}
