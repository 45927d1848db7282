/*
 * Loads, saves and serialises the layout settings of four workspaces by walking one static table
 * per class, so the same rows drive both the per-user defaults and the record XML. A constructor
 * fills the members from the defaults; reading a record afterwards overwrites the members whose
 * elements occur in it. The templates of the base class do the work and choose the conversion by
 * the type of the member pointer in each row. A setting that has a member but no row is neither
 * loaded nor stored.
 */
#include "model/vlviewconfig.h"

#include "kit/defaults.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

// The tag names of the four records: writeFields puts them around the values, and readField
// compares each ended element with them to notice the end of the record.
const QString VLViewConfigInitiate::elementName = u"Initiate"_s;
const QString VLViewConfigPlan::elementName = u"Plan"_s;
const QString VLViewConfigPerform::elementName = u"Perform"_s;
const QString VLViewConfigArchive::elementName = u"Archive"_s;

namespace {

// Merges several lambdas into one visitor for std::visit. Pointers to members of different types
// do not convert into each other, so a row picks exactly the lambda of its own type, and an
// alternative added to Member without a lambda fails to compile.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Compilers without deduction for aggregates (clang before 17) need the guide.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// The base has no field table and so nothing to write; each subclass overrides this with its own
// table.
void VLViewConfigBase::saveToPreferences(bool) const
{}

// To be called from the constructor of the subclass, not of the base: only there do the members of
// Config exist with their initialisers already run, so that the values read here stay. As the
// templates are defined in this source file, the subclasses that use them are implemented here
// too.
template <class Config>
void VLViewConfigBase::readDefaults(const QList<VLViewConfigField<Config>>& fields)
{
    const Defaults& defaults = Defaults::shared();
    // The cast is unchecked and relies on Config being the class of this object, which holds
    // because each subclass passes a table typed to itself.
    auto& config = static_cast<Config&>(*this);
    for (const auto& field : fields) {
        const QString& key = field.defaultKey;
        // The unsigned type goes through the general value() and a conversion, which yields 0 for
        // something that cannot be read as a number.
        std::visit(Overloaded{
                       [&](bool Config::*m) { config.*m = defaults.boolValue(key); },
                       [&](qint64 Config::*m) { config.*m = defaults.integerValue(key); },
                       [&](quint64 Config::*m) { config.*m = defaults.value(key).toULongLong(); },
                       [&](QString Config::*m) { config.*m = defaults.value(key).toString(); },
                   },
                   field.member);
    }
}

template <class Config>
void VLViewConfigBase::writeDefaults(const QList<VLViewConfigField<Config>>& fields,
                                     bool synchronize) const
{
    Defaults& defaults = Defaults::shared();
    const auto& config = static_cast<const Config&>(*this);
    for (const auto& field : fields) {
        // One generic lambda is enough here, because QVariant::fromValue takes the stored type
        // from the member itself.
        const QVariant value = std::visit(
            [&](auto member) { return QVariant::fromValue(config.*member); }, field.member);
        defaults.setValue(field.defaultKey, value);
    }
    // Comes after the loop so that one synchronisation covers all rows.
    if (synchronize)
        defaults.sync();
}

// The start tag is written when the writer is constructed and the end tag by finish(), so the rows
// have to come in between. Blank texts are left out, while numbers and flags are written even when
// 0 or false: without a second sort key a Perform record has no EntriesSortKey2 line but still has
// EntriesSortAscending2.
template <class Config>
void VLViewConfigBase::writeFields(QString& out, const QString& indentation,
                                   const QString& elementName,
                                   const QList<VLViewConfigField<Config>>& fields) const
{
    const auto& config = static_cast<const Config&>(*this);
    VLXMLElementWriter writer(out, indentation, elementName);
    for (const auto& field : fields) {
        std::visit(
            Overloaded{
                [&](bool Config::*m) { writer.writeFlag(field.element, config.*m); },
                [&](qint64 Config::*m) { writer.writeInteger(field.element, config.*m); },
                [&](quint64 Config::*m) { writer.writeUnsigned(field.element, config.*m); },
                [&](QString Config::*m) { writer.writeOptionalText(field.element, config.*m); },
            },
            field.member);
    }
    writer.finish();
}

// Runs once for each element that ends. An unknown name falls through the loop without effect, so
// a record with additional elements still loads, and an element that is absent leaves its member
// as the constructor set it.
template <class Config>
void VLViewConfigBase::readField(const QString& name, const QString& elementName,
                                 const QList<VLViewConfigField<Config>>& fields)
{
    // Tested before the rows, since the end of the record carries no value of its own.
    if (isElement(name, elementName)) {
        handParserBack(name);
        return;
    }
    auto& config = static_cast<Config&>(*this);
    for (const auto& field : fields) {
        if (!isElement(name, field.element))
            continue;
        std::visit(Overloaded{
                       [&](bool Config::*m) { config.*m = flagValue(); },
                       [&](qint64 Config::*m) { config.*m = integerValue(); },
                       [&](quint64 Config::*m) { config.*m = quint64(integerValue()); },
                       [&](QString Config::*m) { config.*m = currentXmlStringValue(); },
                   },
                   field.member);
        // Element names are distinct within each table, so the first match is the only one.
        return;
    }
}

// Initiate

const QList<VLViewConfigField<VLViewConfigInitiate>>& VLViewConfigInitiate::fields()
{
    using C = VLViewConfigInitiate;
    // Built on the first call and shared by all instances, as a pointer to member names a member
    // but no object. The order of the rows is the order of the XML lines. Both strings are
    // persistent names: after a change, values stored under the old one are no longer found.
    static const QList<VLViewConfigField<C>> table{
        {u"VLPrefsProjectPropsExpaned"_s, u"Panel1Expanded"_s, &C::m_projectPropsExpanded},
        {u"VLPrefsParticipantsPropsExpanded"_s, u"Panel2Expanded"_s,
         &C::m_participantsPropsExpanded},
        {u"VLPrefsMeetingTypesExpanded"_s, u"Panel3Expanded"_s, &C::m_meetingTypesExpanded},
        {u"VLPrefsGroupPanelWidth"_s, u"GroupsPanelWidth"_s, &C::m_groupPanelWidth},
        {u"VLPrefsParticipantsPanelWidth"_s, u"ParticipantsPanelWidth"_s,
         &C::m_participantsPanelWidth},
    };
    return table;
}

VLViewConfigInitiate::VLViewConfigInitiate()
{
    readDefaults(fields());
}

void VLViewConfigInitiate::saveToPreferences(bool synchronize) const
{
    writeDefaults(fields(), synchronize);
}

void VLViewConfigInitiate::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    writeFields(out, indentation, elementName, fields());
}

void VLViewConfigInitiate::xmlParserDidEndElement(const QString& name)
{
    readField(name, elementName, fields());
}

// Plan

const QList<VLViewConfigField<VLViewConfigPlan>>& VLViewConfigPlan::fields()
{
    using C = VLViewConfigPlan;
    // Panel1Expanded to Panel3Expanded also occur in the Initiate table with other meanings:
    // Panel1Expanded is m_projectPropsExpanded there and m_meetingPropsExpanded here. They do not
    // collide, because each class searches its own table only.
    static const QList<VLViewConfigField<C>> table{
        {u"VLPlanMeetingPropsExpaned"_s, u"Panel1Expanded"_s, &C::m_meetingPropsExpanded},
        {u"VLPlanParticipantsExpaned"_s, u"Panel2Expanded"_s, &C::m_participantsExpanded},
        {u"VLPlanObjectivesExpaned"_s, u"Panel3Expanded"_s, &C::m_objectivesExpanded},
        {u"VLPlanAgendaExpaned"_s, u"Panel4Expanded"_s, &C::m_agendaExpanded},
        {u"VLPlanAttachmentsExpaned"_s, u"Panel5Expanded"_s, &C::m_attachmentsExpanded},
        {u"VLPlanLeftPanelVisible"_s, u"LeftPanelVisible"_s, &C::m_leftPanelVisible},
        {u"VLPlanLeftPanelWidth"_s, u"LeftPanelWidth"_s, &C::m_leftPanelWidth},
        {u"VLPlanMeetingsPanelHeight"_s, u"MeetingsPanelHeight"_s, &C::m_meetingsPanelHeight},
    };
    return table;
}

VLViewConfigPlan::VLViewConfigPlan()
{
    readDefaults(fields());
}

void VLViewConfigPlan::saveToPreferences(bool synchronize) const
{
    writeDefaults(fields(), synchronize);
}

void VLViewConfigPlan::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    writeFields(out, indentation, elementName, fields());
}

void VLViewConfigPlan::xmlParserDidEndElement(const QString& name)
{
    readField(name, elementName, fields());
}

// Perform: the table is in the element's write order.

const QList<VLViewConfigField<VLViewConfigPerform>>& VLViewConfigPerform::fields()
{
    using C = VLViewConfigPerform;
    // Key and element are independent names and neither can be derived from the other:
    // m_filterPanelHeight has FilterPanelHeight in its key but SmartListPanelHeight as its
    // element.
    static const QList<VLViewConfigField<C>> table{
        {u"VLPerformLeftPanelVisible"_s, u"LeftPanelVisible"_s, &C::m_leftPanelVisible},
        {u"VLPerformRightPanelVisible"_s, u"RightPanelVisible"_s, &C::m_rightPanelVisible},
        {u"VLPerformLeftPanelWidth"_s, u"LeftPanelWidth"_s, &C::m_leftPanelWidth},
        {u"VLPerformRightPanelWidth"_s, u"RightPanelWidth"_s, &C::m_rightPanelWidth},
        {u"VLPerformFilterPanelHeight"_s, u"SmartListPanelHeight"_s, &C::m_filterPanelHeight},
        {u"VLPerformInspectorSectionTitleExpanded"_s, u"InspectorSectionTitleExpanded"_s,
         &C::m_inspectorSectionTitleExpanded},
        {u"VLPerformInspectorSectionDescriptionExpanded"_s,
         u"InspectorSectionDescriptionExpanded"_s, &C::m_inspectorSectionDescriptionExpanded},
        {u"VLPerformInspectorSectionInformationExpanded"_s,
         u"InspectorSectionInformationExpanded"_s, &C::m_inspectorSectionInformationExpanded},
        {u"VLPerformInspectorSectionLinksExpanded"_s, u"InspectorSectionLinksExpanded"_s,
         &C::m_inspectorSectionLinksExpanded},
        {u"VLPerformInspectorSectionAttachmentsExpanded"_s,
         u"InspectorSectionAttachmentsExpanded"_s, &C::m_inspectorSectionAttachmentsExpanded},
        {u"VLPerformEntriesSortKey"_s, u"EntriesSortKey"_s, &C::m_entriesSortKey},
        {u"VLPerformEntriesSortKey2"_s, u"EntriesSortKey2"_s, &C::m_entriesSortKey2},
        {u"VLPerformEntriesSortAscending"_s, u"EntriesSortAscending"_s, &C::m_entriesSortAscending},
        {u"VLPerformEntriesSortAscending2"_s, u"EntriesSortAscending2"_s,
         &C::m_entriesSortAscending2},
        {u"VLPerformEntriesShowWholeTitle"_s, u"EntriesShowWholeTitle"_s,
         &C::m_entriesShowWholeTitle},
        {u"VLPerformEntriesShowDescription"_s, u"EntriesShowDescription"_s,
         &C::m_entriesShowDescription},
        {u"VLPerformEntriesShowMeetings"_s, u"EntriesShowMeetings"_s, &C::m_entriesShowMeetings},
        {u"VLPerformEntriesGroupByDate"_s, u"EntriesGroupByDate"_s, &C::m_entriesGroupByDate},
        {u"VLPerformEntriesMaxMeetings"_s, u"EntriesMaxMeetings"_s, &C::m_entriesMaxMeetings},
        {u"VLPerformEntriesMaxDescriptionLines"_s, u"EntriesMaxDescriptionLines"_s,
         &C::m_entriesMaxDescriptionLines},
    };
    return table;
}

VLViewConfigPerform::VLViewConfigPerform()
{
    readDefaults(fields());
}

VLEntriesSortKeys VLViewConfigPerform::sortKeys() const
{
    // Each key is followed by its own direction, first pair before second; swapping the pairs
    // would still compile.
    return {m_entriesSortKey, m_entriesSortAscending, m_entriesSortKey2, m_entriesSortAscending2};
}

void VLViewConfigPerform::setEntriesSortDescriptors(const QList<VLSortDescriptor>& descriptors)
{
    // Starts from the present keys, so whatever setDescriptors leaves alone keeps its value. All
    // four members are then copied back together, which keeps each key with its direction.
    VLEntriesSortKeys keys = sortKeys();
    keys.setDescriptors(descriptors);
    m_entriesSortKey = keys.key;
    m_entriesSortAscending = keys.ascending;
    m_entriesSortKey2 = keys.key2;
    m_entriesSortAscending2 = keys.ascending2;
}

void VLViewConfigPerform::saveToPreferences(bool synchronize) const
{
    // The section flags are forced to true in a copy, so only the defaults receive the expanded
    // state. With m_inspectorSectionLinksExpanded false, the default becomes true while this
    // object stays false and its XML record says 0.
    VLViewConfigPerform expanded(*this);
    expanded.m_inspectorSectionTitleExpanded = true;
    expanded.m_inspectorSectionDescriptionExpanded = true;
    expanded.m_inspectorSectionInformationExpanded = true;
    expanded.m_inspectorSectionLinksExpanded = true;
    expanded.m_inspectorSectionAttachmentsExpanded = true;
    // Called on the copy; without the qualifier the flags of this object would be stored.
    expanded.writeDefaults(fields(), synchronize);
}

void VLViewConfigPerform::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    writeFields(out, indentation, elementName, fields());
}

void VLViewConfigPerform::xmlParserDidEndElement(const QString& name)
{
    readField(name, elementName, fields());
}

// Archive

const QList<VLViewConfigField<VLViewConfigArchive>>& VLViewConfigArchive::fields()
{
    using C = VLViewConfigArchive;
    // Plan and Perform records use these two element names as well, but the default keys differ,
    // so each workspace remembers its own left panel.
    static const QList<VLViewConfigField<C>> table{
        {u"VLArchiveLeftPanelVisible"_s, u"LeftPanelVisible"_s, &C::m_leftPanelVisible},
        {u"VLArchiveLeftPanelWidth"_s, u"LeftPanelWidth"_s, &C::m_leftPanelWidth},
    };
    return table;
}

VLViewConfigArchive::VLViewConfigArchive()
{
    readDefaults(fields());
}

void VLViewConfigArchive::saveToPreferences(bool synchronize) const
{
    writeDefaults(fields(), synchronize);
}

void VLViewConfigArchive::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    writeFields(out, indentation, elementName, fields());
}

void VLViewConfigArchive::xmlParserDidEndElement(const QString& name)
{
    readField(name, elementName, fields());
}
