/*
 * Builds the report of a meeting as a run of parts, from the title down to the attachments.
 * calculatePages() drives it: it calls the header and then one method per section, and a section
 * checks the configuration and its data before it adds a band and its rows. Column widths are
 * worked out from the table width, with one column taking what the others leave. The meeting may
 * be null, in which case the sections that need one are skipped. Subclasses change the result by
 * overriding calculateHeader() and entries().
 */
#include "reports/layout/vlmeetinginvitationprintview.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxcolor.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reports/layout/meetingentrygroups.h"
#include "reports/layout/reportimages.h"
#include "reports/layout/reportparts.h"
#include "reports/layout/vlprintingpartsectionheader.h"
#include "reports/layout/vlprintingparttext.h"
#include "reportsettings/kxprintinfo.h"

#include <QImage>

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString docsStrings = u"VLMeetingDocsStrings"_s;

QString docsText(const QString& key)
{
    return Strings::text(docsStrings, key);
}

// A position in a list, counted from 1.
QString number(qsizetype index)
{
    // Index 0 shows as "1".
    return QString::number(index + 1);
}

// Widths worked out from the table width are whole points, halves going away from zero.
qreal nearest(qreal width)
{
    return std::round(width);
}

// The columns of numbers, pictures and the entries' state.
constexpr qreal numberWidth = 18;
constexpr qreal pictureWidth = 16;
constexpr qreal presenceWidth = 100;
constexpr qreal entryNumberWidth = 25;
// Must equal entryStateImageWidth + entryStateTextWidth, 13 + 72 = 85: an entry's heading has one
// state column where the row below has a picture and a text, and the titles line up only if both
// take the same width.
constexpr qreal entryStateWidth = 85;
constexpr qreal entryStateImageWidth = 13;
constexpr qreal entryStateTextWidth = 72;
constexpr QSizeF smallImageSize(13, 13);
// Where the title column of an entry's first row starts its text, from the content's left.
constexpr qreal entryTextIndent = 102;

// The two pictures of an entry type: white for a dark band, plain for other backgrounds.
struct EntryTypeImages
{
    QString plain;
    QString white;
};

// Indexed by the entry type's number, as is entryTypeNameKeys; a new type needs its place in both,
// in the same order.
const std::array<EntryTypeImages, 4> entryTypeImages{{
    {u"VLMeetingTypeIssueTemplate"_s, u"VLMeetingTypeIssueWhiteTemplate"_s},
    {u"VLMeetingTypeDecisionTemplate"_s, u"VLMeetingTypeDecisionWhiteTemplate"_s},
    {u"VLMeetingTypeNoteTemplate"_s, u"VLMeetingTypeNoteWhiteTemplate"_s},
    {u"VLMeetingTypeRequirementTemplate"_s, u"VLMeetingTypeRequirementWhiteTemplate"_s},
}};

const std::array<QString, 4> entryTypeNameKeys{u"EntryTypeIssue"_s, u"EntryTypeDecision"_s,
                                               u"EntryTypeNote"_s, u"EntryTypeRequirement"_s};

// Indexed by the entry state's number, so the order of the names matters.
const std::array<QString, 5> entryStateImages{
    u"VLStatusWaitingTemplate"_s, u"VLStatusToDoTemplate"_s, u"VLStatusInProgressTemplate"_s,
    u"VLStatusDoneTemplate"_s, u"VLStatusObsoleteTemplate"_s};

// The background style of a dark band, whose pictures are white.
constexpr int darkBackground = 1;

// Guards the table lookups, as types and states arrive as plain ints. The negative case is ruled
// out before the conversion to unsigned.
template <class Array> bool isIndexOf(int index, const Array& array)
{
    return index >= 0 && size_t(index) < array.size();
}

// The picture of a meeting participant: the person's, else the initials of its names.
QImage participantPicture(const VLMeetingParticipant& member)
{
    const QImage picture = member.image();
    // A member without a linked participant has no names to take initials from, so its null
    // picture is returned as it is.
    if (!picture.isNull() || !member.participant())
        return picture;
    const VLParticipant& person = *member.participant();
    return kx::makeDefaultImage(person.firstName(), person.lastName(), person.company());
}

// Files the user attached for mails whose file is there; the generated documents never.
bool isMailedFile(const VLAttachmentItem& attachment)
{
    // ensureFile() comes last, so it is called just for user files that are marked for mails.
    return attachment.type() == VLAttachmentItem::UserFile && attachment.includeInEmails() &&
           attachment.ensureFile();
}

} // namespace

// The meeting may be null; the methods that use it check first.
VLMeetingInvitationPrintView::VLMeetingInvitationPrintView(VLProject* project,
                                                           std::shared_ptr<VLMeeting> meeting)
    : KXPrintView(project, std::move(meeting))
{}

QString VLMeetingInvitationPrintView::reportName() const
{
    return VLReportInvitation;
}

// Makes a new view over the same project and meeting. A subclass that holds more state has to
// override this to carry it over, as VLMeetingEntriesPrintView does with its entries and title.
std::unique_ptr<KXPrintView> VLMeetingInvitationPrintView::printViewForPrinting() const
{
    return create<VLMeetingInvitationPrintView>(project(), meeting());
}

QDateTime VLMeetingInvitationPrintView::printFieldDateTime() const
{
    // An invitation keeps the date it was given, when that is valid; otherwise the base class
    // decides.
    if (meeting() && meeting()->invitationDate().isValid())
        return meeting()->invitationDate();
    return KXPrintView::printFieldDateTime();
}

// Virtual, so that a subclass can supply entries that belong to no meeting. calculatePages() uses
// the result for the entries and for their attachments.
QList<std::shared_ptr<VLMeetingEntry>> VLMeetingInvitationPrintView::entries() const
{
    return meeting() ? meeting()->entries() : QList<std::shared_ptr<VLMeetingEntry>>();
}

QString VLMeetingInvitationPrintView::localizedEntryTypeName(int type)
{
    // An unknown type gets an empty name rather than a read outside the table.
    if (!isIndexOf(type, entryTypeNameKeys))
        return {};
    return Strings::text(u"LocalizeableStrings"_s, entryTypeNameKeys[size_t(type)]);
}

// A style equal to darkBackground picks the white picture and other values the plain one; an
// unknown type gives a null image.
QImage VLMeetingInvitationPrintView::imageForEntryType(int type, int backgroundStyle)
{
    if (!isIndexOf(type, entryTypeImages))
        return {};
    const EntryTypeImages& images = entryTypeImages[size_t(type)];
    return reportImageNamed(backgroundStyle == darkBackground ? images.white : images.plain);
}

QImage VLMeetingInvitationPrintView::imageForEntryState(int state)
{
    return isIndexOf(state, entryStateImages) ? reportImageNamed(entryStateImages[size_t(state)])
                                              : QImage();
}

void VLMeetingInvitationPrintView::calculatePages()
{
    calculateHeader();
    const ReportParts parts(*this);
    // Fetched once through the virtual method, so that the entries section and the attachments
    // section work on the same list.
    const QList<std::shared_ptr<VLMeetingEntry>> shownEntries = entries();
    if (const VLMeeting* const shown = meeting().get()) {
        addParticipants(parts, *shown);
        addObjectives(parts, *shown);
        addAgenda(parts, *shown);
    }
    // Entries and attachments stand outside the check for a meeting because a subclass may bring
    // entries without one.
    if (showsEntries(shownEntries))
        addEntries(parts, shownEntries);
    addAttachments(parts, shownEntries);
}

void VLMeetingInvitationPrintView::calculateHeader()
{
    addTitle();
    if (meeting())
        addMeetingHeader(*meeting());
}

// Kept apart from calculateHeader() so that a subclass can replace the rest of the header and
// still start with the same title and rule.
void VLMeetingInvitationPrintView::addTitle()
{
    addPrintingPart(ReportParts(*this).title(config()->title()));
    addPrintingPart(ReportParts::fullRule());
}

void VLMeetingInvitationPrintView::addMeetingHeader(const VLMeeting& meeting)
{
    addPrintingPart(ReportParts::text(subjectFont(), meeting.name(), true, 12));
    if (meeting.meetingType())
        addPrintingPart(ReportParts::text(contentFont(), meeting.meetingType()->name()));
    // Without a document there is no formatter. The line is still added then, with its labels and
    // empty dates.
    const DocumentDateFormatter* const dates =
        document() ? &document()->longDateFormatter() : nullptr;
    const auto dateText = [dates](const QDateTime& date) {
        return dates ? dates->stringFromDate(date) : QString();
    };
    // The texts are passed to arg() in one call, which fills the places in a single pass: a per
    // cent sign inside a label or date is not taken for another place.
    addPrintingPart(
        ReportParts::text(contentFont(),
                          u"%1: %2 %3: %4"_s.arg(docsText(u"From"_s), dateText(meeting.start()),
                                                 docsText(u"To"_s), dateText(meeting.finish())),
                          false, 12));
    if (!kx::isNullOrEmpty(meeting.location()))
        addLocation(meeting.location());
}

void VLMeetingInvitationPrintView::addLocation(const QString& location)
{
    ReportRow row(0, 0, 0);
    row.fittingText(contentFont(), docsText(u"Location"_s) + u':');
    // The label has to be in the row before this line, since row.width() is what it took; the
    // location gets the rest of the content width.
    row.text(contentRect().width() - row.width(), contentFont(), location);
    addPrintingPart(row.take());
}

void VLMeetingInvitationPrintView::addParticipants(const ReportParts& parts,
                                                   const VLMeeting& meeting)
{
    // An empty list drops the whole section, its band included. The objectives and the agenda
    // follow the same pattern.
    if (!config()->hasParticipants() || meeting.participants().isEmpty() ||
        !config()->drawsParticipants())
        return;
    addPrintingPart(parts.band(docsText(u"ParticipantsHeaderTitle"_s)));
    // Mode 0 is the table; other values give the names as one running text.
    if (config()->participantsRenderMode() != 0)
        addParticipantsList(meeting);
    else
        addParticipantsTable(parts, meeting);
}

void VLMeetingInvitationPrintView::addParticipantsList(const VLMeeting& meeting)
{
    QStringList names;
    for (const auto& member : meeting.participants()) {
        // Being present is taken as the normal case and not mentioned; other states follow the
        // name in brackets.
        if (member->state() == VLMeetingParticipant::Present)
            names << member->displayName();
        else
            names << u"%1 (%2)"_s.arg(member->displayName(), member->localizedStateString());
    }
    addPrintingPart(ReportParts::text(contentFont(), names.join(u"; "_s), true, 8));
}

// Adds a heading row and then one row per member, with the member's notes below it. Heading and
// rows must add the same columns in the same order and widths, optional ones included, or the
// texts no longer stand under their headings.
void VLMeetingInvitationPrintView::addParticipantsTable(const ReportParts& parts,
                                                        const VLMeeting& meeting)
{
    const bool numbers = config()->drawsParticipantsIds();
    const bool presence = config()->drawsParticipantsPresence();
    const qreal width = parts.tableWidth();
    const qreal nameWidth = nearest(0.25 * width);
    const qreal presenceColumnWidth = presence ? presenceWidth : 0;
    // The company takes what is left. For a table 500 wide with numbers and presence, the name
    // gets 125 and the company 500 - 16 - 125 - 100 - 18 = 241.
    const qreal companyWidth =
        width - pictureWidth - nameWidth - presenceColumnWidth - (numbers ? numberWidth : 0);
    // Notes start at the row's second column: the picture with numbers, else the name.
    const qreal notesIndent = ReportRow::sectionMargin + (numbers ? numberWidth : pictureWidth);

    ReportRow heading(0, 16);
    if (numbers)
        heading.text(numberWidth, smallHeaderFont(), docsText(u"Number"_s));
    // The null image holds the place of the picture column, so that the name heading stands above
    // the names.
    heading.image(pictureWidth, QImage(), {16, 16}, true)
        .text(nameWidth, smallHeaderFont(), docsText(u"Name"_s))
        .text(companyWidth, smallHeaderFont(), docsText(u"Company"_s));
    if (presence)
        heading.text(presenceColumnWidth, smallHeaderFont(), docsText(u"Presence"_s),
                     Qt::AlignRight);
    addPrintingPart(heading.take());

    const auto& members = meeting.participants();
    for (qsizetype index = 0; index < members.size(); ++index) {
        const VLMeetingParticipant& member = *members[index];
        // The first row follows the heading directly and passes 0; later rows follow a rule and
        // pass 4.
        ReportRow row(index == 0 ? 0 : 4, 16);
        if (numbers)
            row.text(numberWidth, contentFont(), number(index));
        // A member without a linked participant still gets a company cell, though an empty one,
        // which keeps the presence column in its place.
        row.image(pictureWidth, participantPicture(member), {16, 16}, true)
            .text(nameWidth, boldContentFont(), member.displayName())
            .text(companyWidth, contentFont(),
                  member.participant() ? member.participant()->company() : QString());
        if (presence)
            row.text(presenceColumnWidth, contentFont(), member.localizedStateString(),
                     Qt::AlignRight);
        addPrintingPart(row.take());
        // The notes are parts of their own below the row, so they are not confined to one of its
        // columns.
        if (!kx::isNullOrEmpty(member.notes())) {
            addPrintingPart(ReportParts::indentedText(smallHeaderFont(), docsText(u"Notes"_s),
                                                      false, notesIndent));
            addPrintingPart(
                ReportParts::indentedText(contentFont(), member.notes(), true, notesIndent));
        }
        // Rules stand between members, with none after the last.
        if (index + 1 < members.size())
            addPrintingPart(ReportParts::rule(4));
    }
}

void VLMeetingInvitationPrintView::addObjectives(const ReportParts& parts, const VLMeeting& meeting)
{
    if (!config()->hasObjectives() || meeting.objectives().isEmpty() ||
        !config()->drawsObjectives())
        return;
    addPrintingPart(parts.band(docsText(u"ObjectivesHeaderTitle"_s)));
    const bool numbers = config()->drawsObjectivesIds();
    // A table 500 wide leaves 500 - 16 - 18 = 466 for the title with numbers, and 484 without.
    const qreal titleWidth = parts.tableWidth() - pictureWidth - (numbers ? numberWidth : 0);
    const auto& objectives = meeting.objectives();
    for (qsizetype index = 0; index < objectives.size(); ++index) {
        const VLMeetingObjective& objective = *objectives[index];
        ReportRow row(index == 0 ? 4 : 0, 13);
        if (numbers)
            row.text(numberWidth, contentFont(), number(index));
        row.image(pictureWidth, objective.typeImage(), smallImageSize)
            .wrappingText(titleWidth, contentFont(), objective.title());
        addPrintingPart(row.take());
    }
}

// Adds a heading row, the items with rules between them, and then the notes on the agenda as a
// whole. The number, responsible and time columns can be switched off one by one, and heading and
// rows test the same flags.
void VLMeetingInvitationPrintView::addAgenda(const ReportParts& parts, const VLMeeting& meeting)
{
    if (!config()->hasAgenda() || meeting.agendaItems().isEmpty() || !config()->drawsAgenda())
        return;
    addPrintingPart(parts.band(docsText(u"AgendaHeaderTitle"_s)));
    const bool numbers = config()->drawsAgendaIds();
    const bool responsible = config()->drawsAgendaResponsible();
    const bool times = config()->drawsAgendaAppointments();
    const qreal width = parts.tableWidth();
    const qreal fromToWidth = nearest(0.17 * width);
    const qreal responsibleWidth = nearest(0.25 * width);
    // The title takes what the columns shown leave. For a width of 510 the times get 86.7 rounded
    // to 87 and the responsible person 127.5 rounded to 128, so with numbers the title gets 510 -
    // 18 - 128 - 87 = 277.
    const qreal titleWidth = width - (numbers ? numberWidth : 0) -
                             (responsible ? responsibleWidth : 0) - (times ? fromToWidth : 0);

    ReportRow heading(0, 16);
    if (numbers)
        heading.text(numberWidth, smallHeaderFont(), docsText(u"Number"_s));
    heading.text(titleWidth, smallHeaderFont(), docsText(u"Title"_s));
    if (responsible)
        heading.text(responsibleWidth, smallHeaderFont(), docsText(u"Responsible"_s));
    if (times)
        heading.text(fromToWidth, smallHeaderFont(), docsText(u"From-To"_s), Qt::AlignRight);
    addPrintingPart(heading.take());

    // Null without a document; the times are then empty and just the dash between them shows.
    const DocumentDateFormatter* const clock = document() ? &document()->timeFormatter() : nullptr;
    const auto timeText = [clock](const QDateTime& time) {
        return clock ? clock->stringFromDate(time) : QString();
    };
    const auto& items = meeting.agendaItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        const VLMeetingAgendaItem& item = *items[index];
        ReportRow row(2);
        if (numbers)
            row.text(numberWidth, contentFont(), number(index));
        row.wrappingText(titleWidth, contentFont(), item.title());
        // The cell is added even when nobody is responsible, since leaving it out would move the
        // times to the left.
        if (responsible)
            row.text(responsibleWidth, contentFont(),
                     item.responsible() ? item.responsible()->displayName() : QString());
        if (times)
            row.text(fromToWidth, contentFont(),
                     u"%1 - %2"_s.arg(timeText(item.start()), timeText(item.finish())),
                     Qt::AlignRight);
        addPrintingPart(row.take());
        if (index + 1 < items.size())
            addPrintingPart(ReportParts::rule(2));
    }
    // Reached only when the agenda has items and is drawn, so notes on an agenda without items do
    // not show.
    if (!kx::isNullOrEmpty(meeting.agendaNotes())) {
        // The loop leaves no rule after the last item, so the one that sets off the notes is added
        // here.
        addPrintingPart(ReportParts::rule(2));
        auto heading = ReportParts::indentedText(smallHeaderFont(), docsText(u"Notes"_s), false,
                                                 ReportRow::sectionMargin);
        // Has to happen before the part is moved into the view on the next line.
        heading->setMarginTop(4);
        addPrintingPart(std::move(heading));
        addPrintingPart(ReportParts::indentedText(contentFont(), meeting.agendaNotes(), true,
                                                  ReportRow::sectionMargin));
    }
}

// Asked for the entries section and again for the attachments, so that files of entries are not
// listed when the entries themselves are not shown.
bool VLMeetingInvitationPrintView::showsEntries(
    const QList<std::shared_ptr<VLMeetingEntry>>& entries) const
{
    return config()->hasEntries() && !entries.isEmpty() && config()->drawsEntries();
}

void VLMeetingInvitationPrintView::addEntries(const ReportParts& parts,
                                              const QList<std::shared_ptr<VLMeetingEntry>>& entries)
{
    const VLMeeting* const shown = meeting().get();
    // Grouping by agenda needs a meeting to take the items from; without one the entries are
    // grouped by type whatever the mode says.
    const bool byAgenda = shown && config()->entriesGroupingMode() != 0;
    // Stays empty without a meeting or project, and no sort order is then passed on for the
    // entries.
    QList<VLSortDescriptor> order;
    if (shown && project())
        order = project()->displayConfig().configPerform().entriesSortDescriptors();
    // One value sets both the band's background and the choice of picture, so a white picture goes
    // with a dark band.
    const int bandStyle = kx::contrastingBackgroundStyle(attentionColor());
    for (const MeetingEntryGroup& group :
         groupMeetingEntries(entries, byAgenda ? shown : nullptr, order)) {
        if (byAgenda) {
            // When grouping by agenda, the key is an index into the meeting's agenda items or the
            // marker for entries without one. The marker must be tested before the key is used as
            // an index.
            const bool assigned = group.key != MeetingEntryGroup::unassigned;
            addPrintingPart(parts.band(assigned ? shown->agendaItems()[group.key]->title()
                                                : docsText(u"Unassigned"_s)));
        } else {
            // Here the key is the entry type. One outside the tables gives a band with an empty
            // name and a null picture.
            auto band = parts.band(localizedEntryTypeName(int(group.key)),
                                   imageForEntryType(int(group.key), bandStyle));
            band->setBackgroundStyle(bandStyle);
            addPrintingPart(std::move(band));
        }
        for (qsizetype index = 0; index < group.entries.size(); ++index) {
            addEntry(parts, *group.entries[index]);
            if (index + 1 < group.entries.size())
                addPrintingPart(ReportParts::rule(4));
        }
    }
}

// Adds up to three groups of parts: state and title, due date and responsible person, and the
// description. Each group goes to addPrintingParts() in one call, its headings together with the
// values below them.
void VLMeetingInvitationPrintView::addEntry(const ReportParts& parts, const VLMeetingEntry& entry)
{
    const bool numbers = config()->drawsEntriesIds();
    const qreal idWidth = numbers ? entryNumberWidth : 0;
    // For a table 500 wide this is 500 - 85 - 25 = 390 with numbers and 415 without.
    const qreal titleWidth = parts.tableWidth() - entryStateWidth - idWidth;

    std::vector<std::unique_ptr<VLPrintingPart>> title;
    ReportRow heading(2);
    heading.text(entryStateWidth, smallHeaderFont(), docsText(u"State"_s))
        .text(titleWidth, smallHeaderFont(), docsText(u"Title"_s));
    if (numbers)
        heading.text(idWidth, smallHeaderFont(), docsText(u"Number"_s), Qt::AlignRight);
    title.push_back(heading.take());
    ReportRow values(2, 13);
    // Picture and state text together are as wide as the state column of the heading above, so the
    // title starts below its own heading.
    values.image(entryStateImageWidth, imageForEntryState(entry.state()), smallImageSize)
        .text(entryStateTextWidth, contentFont(), entry.localizedStateString())
        .wrappingText(titleWidth, boldContentFont(), entry.title());
    // The number comes from the entry's uid and not from its place in the list, so it stays the
    // same however the entries are grouped or sorted. A uid of 0 shows as 1.
    if (numbers)
        values.text(idWidth, contentFont(), QString::number(entry.uid() + 1), Qt::AlignRight);
    title.push_back(values.take());
    addPrintingParts(std::move(title));

    const bool hasDueDate = entry.dueDate().isValid();
    // One of the two is enough for the group. Without a due date its label and value are empty,
    // but the cells stay, so the responsible person still stands below the title.
    if (hasDueDate || entry.responsible()) {
        const DocumentDateFormatter* const dates =
            document() ? &document()->shortDateFormatter() : nullptr;
        std::vector<std::unique_ptr<VLPrintingPart>> due;
        due.push_back(ReportRow(2)
                          .text(entryStateWidth, smallHeaderFont(),
                                hasDueDate ? docsText(u"DueDate"_s) : QString())
                          .text(titleWidth, smallHeaderFont(), docsText(u"Responsible"_s))
                          .take());
        due.push_back(
            ReportRow(2)
                .text(entryStateWidth, contentFont(),
                      hasDueDate && dates ? dates->stringFromDate(entry.dueDate()) : QString())
                .text(titleWidth, contentFont(), entry.responsibleDisplayName())
                .take());
        addPrintingParts(std::move(due));
    }

    if (!kx::isNullOrEmpty(entry.notes())) {
        std::vector<std::unique_ptr<VLPrintingPart>> notes;
        notes.push_back(ReportParts::indentedText(smallHeaderFont(), docsText(u"Description"_s),
                                                  false, entryTextIndent));
        notes.push_back(
            ReportParts::indentedText(contentFont(), entry.notes(), true, entryTextIndent));
        addPrintingParts(std::move(notes));
    }
}

// Collects the rows first, from the meeting and then from the entries shown, and adds the band
// only if there are any.
void VLMeetingInvitationPrintView::addAttachments(
    const ReportParts& parts, const QList<std::shared_ptr<VLMeetingEntry>>& entries)
{
    // Meeting attachments show their position in the meeting's list; an entry's attachment
    // has no such position and shows no number.
    struct Row
    {
        // Borrowed from the meeting or an entry, and used only until this method returns.
        const VLAttachmentItem* attachment;
        QString number;
    };
    if (!config()->drawsAttachments())
        return;
    QList<Row> rows;
    if (meeting()) {
        const auto& attachments = meeting()->attachments();
        for (qsizetype index = 0; index < attachments.size(); ++index) {
            // The number counts skipped attachments too: if the second of three is not mailed, the
            // rows show 1 and 3.
            if (isMailedFile(*attachments[index]))
                rows.append({attachments[index].get(), number(index)});
        }
    }
    // The same test as for the entries section; without a meeting these are the only possible
    // rows.
    if (showsEntries(entries)) {
        for (const auto& entry : entries) {
            for (const auto& attachment : entry->attachments()) {
                if (isMailedFile(*attachment))
                    rows.append({attachment.get(), QString()});
            }
        }
    }
    if (rows.isEmpty())
        return;

    addPrintingPart(parts.band(docsText(u"AttachmentsHeaderTitle"_s)));
    const bool numbers = config()->drawsAttachmentsIds();
    const qreal titleWidth = parts.tableWidth() - pictureWidth - (numbers ? numberWidth : 0);
    for (const Row& shown : rows) {
        ReportRow row(2, 16);
        // An entry's attachment adds an empty number cell, which keeps its picture and title in
        // line with the rows of the meeting's files.
        if (numbers)
            row.text(numberWidth, contentFont(), shown.number);
        row.image(pictureWidth, shown.attachment->tokenImage())
            .wrappingText(titleWidth, contentFont(), shown.attachment->title());
        addPrintingPart(row.take());
    }
}
