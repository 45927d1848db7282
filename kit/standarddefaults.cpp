/*
 * Supplies the default values of the program's settings, once as a list in a fixed order and once
 * as a map for lookup by key. The list is the single place where keys and values are written down,
 * and the map is filled from it, so a new setting needs one line there. No state is kept between
 * calls: both functions build their result afresh, and changing a returned table does not affect
 * later ones.
 */
#include "kit/standarddefaults.h"

using namespace Qt::Literals::StringLiterals;

namespace kx {

DefaultsTable standardDefaultsTable()
{
    // There is no system spell checker setting to follow here, so automatic correction
    // starts off.
    const bool systemAutomaticSpellingCorrection = false;
    // Keys are matched by their exact text, so the spelling "Expaned" in some of them is part of
    // the key and has to be the same wherever it is looked up. A QVariant keeps the type it is
    // made from: qint64(0) fixes a 64-bit type where a plain 0 would give an int, and the port is
    // the string "587", not a number.
    return {
        {u"VLLanguage"_s, QString()},
        {u"KXDefaultSendInvitations"_s, true},
        {u"KXDefaultSendMeetingMinutes"_s, true},
        {u"KXDefaultAlwaysPreviewDocuments"_s, false},
        {u"KXDefaultGenerateSeparateMails"_s, false},
        {u"KXDefaultExcludeAuthorWhenSendingMails"_s, false},
        {u"KXDefaultUseDropbox"_s, false},
        {u"KXDefaultParticipantsSortOrder"_s, qint64(0)},
        {u"KXDefaultAutomaticallyCheckForNews"_s, true},
        {u"CheckSpellingWhileTyping"_s, true},
        {u"CheckGrammarWithSpelling"_s, false},
        {u"CorrectSpellingAutomatically"_s, systemAutomaticSpellingCorrection},
        {u"KXDefaultAutomaticallyCheckForUpdates"_s, true},
        {u"KXDefaultEmailDelivery"_s, qint64(0)},
        {u"KXDefaultSMTPFromName"_s, QString()},
        {u"KXDefaultSMTPFromEmail"_s, QString()},
        {u"KXDefaultSMTPUserName"_s, QString()},
        {u"KXDefaultSMTPPassword"_s, QString()},
        {u"KXDefaultSMTPHostName"_s, QString()},
        {u"KXDefaultSMTPPort"_s, u"587"_s},
        {u"KXDefaultAutoConnectionSettings"_s, true},
        {u"KXDefaultUseTLSSSL"_s, true},
        {u"VLInitialViewIndex"_s, qint64(0)},
        {u"VLPrefsProjectPropsExpaned"_s, true},
        {u"VLPrefsParticipantsPropsExpanded"_s, true},
        {u"VLPrefsMeetingTypesExpanded"_s, true},
        {u"VLPrefsGroupPanelWidth"_s, qint64(170)},
        {u"VLPrefsParticipantsPanelWidth"_s, qint64(170)},
        {u"VLPlanMeetingPropsExpaned"_s, true},
        {u"VLPlanParticipantsExpaned"_s, true},
        {u"VLPlanObjectivesExpaned"_s, true},
        {u"VLPlanAgendaExpaned"_s, true},
        {u"VLPlanAttachmentsExpaned"_s, true},
        {u"VLPlanLeftPanelVisible"_s, true},
        {u"VLPlanLeftPanelWidth"_s, qint64(250)},
        {u"VLPlanMeetingsPanelHeight"_s, qint64(300)},
        {u"VLPerformLeftPanelVisible"_s, true},
        {u"VLPerformRightPanelVisible"_s, false},
        {u"VLPerformLeftPanelWidth"_s, qint64(250)},
        {u"VLPerformRightPanelWidth"_s, qint64(250)},
        {u"VLPerformFilterPanelHeight"_s, qint64(300)},
        {u"VLPerformInspectorSectionTitleExpanded"_s, true},
        {u"VLPerformInspectorSectionDescriptionExpanded"_s, true},
        {u"VLPerformInspectorSectionInformationExpanded"_s, true},
        {u"VLPerformInspectorSectionLinksExpanded"_s, true},
        {u"VLPerformInspectorSectionAttachmentsExpanded"_s, true},
        {u"VLPerformEntriesSortKey"_s, u"uid"_s},
        {u"VLPerformEntriesSortAscending"_s, true},
        {u"VLPerformEntriesShowWholeTitle"_s, true},
        {u"VLPerformEntriesShowDescription"_s, true},
        {u"VLPerformEntriesShowMeetings"_s, true},
        {u"VLPerformEntriesGroupByDate"_s, false},
        {u"VLPerformEntriesMaxMeetings"_s, quint64(0)},
        {u"VLPerformEntriesMaxDescriptionLines"_s, quint64(3)},
        {u"VLArchiveLeftPanelVisible"_s, true},
        {u"VLArchiveLeftPanelWidth"_s, qint64(250)},
        // The folder of the contacts that participants are imported from; empty for the
        // usual place of contact-sync tools.
        {u"VLContactsFolder"_s, QString()},
    };
}

// The same defaults arranged by key. A QVariantMap sorts its keys, so the registration order is
// lost; code that needs it has to use the table.
QVariantMap standardDefaults()
{
    // Inserting replaces an earlier value of the same key, so if the table held a key twice, the
    // later line would count.
    QVariantMap map;
    for (const auto& [key, value] : standardDefaultsTable())
        map.insert(key, value);
    return map;
}

} // namespace kx
