/*
 * Holds the layout settings of four workspaces as plain members behind getters and setters, with a
 * row type that ties each member to its two stored names. Values come in through the constructor,
 * the setters and xmlParserDidEndElement, and go out through saveToPreferences and
 * appendXmlRepresentation. Each subclass keeps a private table and hands it to the templates of
 * the base class, which do the reading and writing. A new setting therefore takes a member and a
 * row in the table. Perform also offers its four sort members as sort descriptors.
 */
#pragma once

#include "model/vldataobject.h"
#include "model/vlsortdescriptor.h"

#include <QList>
#include <QString>

#include <variant>

// One stored value of a workspace configuration: its per-user default key, its XML element
// and the member that holds it.
template <class Config> struct VLViewConfigField
{
    using Member =
        std::variant<bool Config::*, qint64 Config::*, quint64 Config::*, QString Config::*>;
    // The key has to be unique over all configurations, since they share one defaults store, while
    // the element name need only be unique within its table. The member pointer refers to no
    // particular object, so one row serves every instance of Config.
    QString defaultKey;
    QString element;
    Member member;
};

// Common base of the four workspace layout configurations: each starts from the per-user
// defaults and can copy itself back into them.
class VLViewConfigBase : public VLDataObject
{
public:
    // Writes every value to its default key, then synchronises the defaults when asked.
    virtual void saveToPreferences(bool synchronize) const;

protected:
    // The table-driven steps of the subclasses, over their own field tables.
    template <class Config> void readDefaults(const QList<VLViewConfigField<Config>>& fields);
    // Const and driven by the table alone, so it can be called on an altered copy in place of the
    // object itself, as Perform does.
    template <class Config>
    void writeDefaults(const QList<VLViewConfigField<Config>>& fields, bool synchronize) const;
    // Takes the tag name as an argument because each subclass has its own static elementName,
    // which the base cannot see.
    template <class Config>
    void writeFields(QString& out, const QString& indentation, const QString& elementName,
                     const QList<VLViewConfigField<Config>>& fields) const;
    // Reads the value element of a field, or hands the parser back at the record's own end.
    template <class Config>
    void readField(const QString& name, const QString& elementName,
                   const QList<VLViewConfigField<Config>>& fields);
};

// Layout of the Initiate workspace.
class VLViewConfigInitiate : public VLViewConfigBase
{
public:
    static const QString elementName;
    // Reads the defaults at once, so an object is complete even when no record is parsed into it.
    VLViewConfigInitiate();

    // The setters take values as given: a width is neither clamped nor checked, and nothing is
    // notified or stored by the call.
    bool projectPropsExpanded() const { return m_projectPropsExpanded; }
    void setProjectPropsExpanded(bool expanded) { m_projectPropsExpanded = expanded; }
    bool participantsPropsExpanded() const { return m_participantsPropsExpanded; }
    void setParticipantsPropsExpanded(bool expanded) { m_participantsPropsExpanded = expanded; }
    bool meetingTypesExpanded() const { return m_meetingTypesExpanded; }
    void setMeetingTypesExpanded(bool expanded) { m_meetingTypesExpanded = expanded; }
    qint64 groupPanelWidth() const { return m_groupPanelWidth; }
    void setGroupPanelWidth(qint64 width) { m_groupPanelWidth = width; }
    qint64 participantsPanelWidth() const { return m_participantsPanelWidth; }
    void setParticipantsPanelWidth(qint64 width) { m_participantsPanelWidth = width; }

    // With false the values are set in the shared defaults without a synchronisation, so several
    // configurations can be saved in a row and synchronised by the last.
    void saveToPreferences(bool synchronize) const override;
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    // The parameter hides the static member of the same name. The definition calls it name
    // instead, so that it can compare the ended element with the tag of the record.
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    // The rows point at private members, which is possible because the table is built inside the
    // class; the templates of the base can then use the pointers without being friends.
    static const QList<VLViewConfigField<VLViewConfigInitiate>>& fields();

    // The initialisers only give the members a defined value until the constructor body replaces
    // them with the defaults.
    bool m_projectPropsExpanded = false;
    bool m_participantsPropsExpanded = false;
    bool m_meetingTypesExpanded = false;
    qint64 m_groupPanelWidth = 0;
    qint64 m_participantsPanelWidth = 0;
};

// Layout of the Plan workspace.
class VLViewConfigPlan : public VLViewConfigBase
{
public:
    static const QString elementName;
    VLViewConfigPlan();

    // The five expansion flags are stored in XML as Panel1Expanded to Panel5Expanded, in the order
    // of these accessors.
    bool meetingPropsExpanded() const { return m_meetingPropsExpanded; }
    void setMeetingPropsExpanded(bool expanded) { m_meetingPropsExpanded = expanded; }
    bool participantsExpanded() const { return m_participantsExpanded; }
    void setParticipantsExpanded(bool expanded) { m_participantsExpanded = expanded; }
    bool objectivesExpanded() const { return m_objectivesExpanded; }
    void setObjectivesExpanded(bool expanded) { m_objectivesExpanded = expanded; }
    bool agendaExpanded() const { return m_agendaExpanded; }
    void setAgendaExpanded(bool expanded) { m_agendaExpanded = expanded; }
    bool attachmentsExpanded() const { return m_attachmentsExpanded; }
    void setAttachmentsExpanded(bool expanded) { m_attachmentsExpanded = expanded; }
    bool leftPanelVisible() const { return m_leftPanelVisible; }
    void setLeftPanelVisible(bool visible) { m_leftPanelVisible = visible; }
    qint64 leftPanelWidth() const { return m_leftPanelWidth; }
    void setLeftPanelWidth(qint64 width) { m_leftPanelWidth = width; }
    qint64 meetingsPanelHeight() const { return m_meetingsPanelHeight; }
    void setMeetingsPanelHeight(qint64 height) { m_meetingsPanelHeight = height; }

    void saveToPreferences(bool synchronize) const override;
    // Adds the record to what the text already holds and indents it as told, so that an enclosing
    // record can write it as a child.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    // Typed to this class, so a row that points at a member of another workspace does not compile.
    static const QList<VLViewConfigField<VLViewConfigPlan>>& fields();

    // The order of the members is free; the order of the XML lines comes from the table.
    bool m_meetingPropsExpanded = false;
    bool m_participantsExpanded = false;
    bool m_objectivesExpanded = false;
    bool m_agendaExpanded = false;
    bool m_attachmentsExpanded = false;
    bool m_leftPanelVisible = false;
    qint64 m_leftPanelWidth = 0;
    qint64 m_meetingsPanelHeight = 0;
};

// Layout of the Perform workspace, and the view settings of every entries list that has
// none of its own.
class VLViewConfigPerform : public VLViewConfigBase
{
public:
    static const QString elementName;
    VLViewConfigPerform();

    bool leftPanelVisible() const { return m_leftPanelVisible; }
    void setLeftPanelVisible(bool visible) { m_leftPanelVisible = visible; }
    bool rightPanelVisible() const { return m_rightPanelVisible; }
    void setRightPanelVisible(bool visible) { m_rightPanelVisible = visible; }
    // The five section flags are kept in this object and in its XML record, but saveToPreferences
    // stores true in their place.
    bool inspectorSectionTitleExpanded() const { return m_inspectorSectionTitleExpanded; }
    void setInspectorSectionTitleExpanded(bool e) { m_inspectorSectionTitleExpanded = e; }
    bool inspectorSectionDescriptionExpanded() const
    {
        return m_inspectorSectionDescriptionExpanded;
    }
    void setInspectorSectionDescriptionExpanded(bool e)
    {
        m_inspectorSectionDescriptionExpanded = e;
    }
    bool inspectorSectionInformationExpanded() const
    {
        return m_inspectorSectionInformationExpanded;
    }
    void setInspectorSectionInformationExpanded(bool e)
    {
        m_inspectorSectionInformationExpanded = e;
    }
    bool inspectorSectionLinksExpanded() const { return m_inspectorSectionLinksExpanded; }
    void setInspectorSectionLinksExpanded(bool e) { m_inspectorSectionLinksExpanded = e; }
    bool inspectorSectionAttachmentsExpanded() const
    {
        return m_inspectorSectionAttachmentsExpanded;
    }
    void setInspectorSectionAttachmentsExpanded(bool e)
    {
        m_inspectorSectionAttachmentsExpanded = e;
    }
    // Direction of the first sort key; the accessors ending in 2 belong to the second. Setting a
    // key leaves its direction unchanged, so a new order needs both set, or
    // setEntriesSortDescriptors().
    bool entriesSortAscending() const { return m_entriesSortAscending; }
    void setEntriesSortAscending(bool ascending) { m_entriesSortAscending = ascending; }
    bool entriesSortAscending2() const { return m_entriesSortAscending2; }
    void setEntriesSortAscending2(bool ascending) { m_entriesSortAscending2 = ascending; }
    bool entriesShowWholeTitle() const { return m_entriesShowWholeTitle; }
    void setEntriesShowWholeTitle(bool show) { m_entriesShowWholeTitle = show; }
    bool entriesShowDescription() const { return m_entriesShowDescription; }
    void setEntriesShowDescription(bool show) { m_entriesShowDescription = show; }
    bool entriesShowMeetings() const { return m_entriesShowMeetings; }
    void setEntriesShowMeetings(bool show) { m_entriesShowMeetings = show; }
    bool entriesGroupByDate() const { return m_entriesGroupByDate; }
    void setEntriesGroupByDate(bool group) { m_entriesGroupByDate = group; }
    qint64 leftPanelWidth() const { return m_leftPanelWidth; }
    void setLeftPanelWidth(qint64 width) { m_leftPanelWidth = width; }
    qint64 rightPanelWidth() const { return m_rightPanelWidth; }
    void setRightPanelWidth(qint64 width) { m_rightPanelWidth = width; }
    qint64 filterPanelHeight() const { return m_filterPanelHeight; }
    void setFilterPanelHeight(qint64 height) { m_filterPanelHeight = height; }
    QString entriesSortKey() const { return m_entriesSortKey; }
    void setEntriesSortKey(const QString& key) { m_entriesSortKey = key; }
    QString entriesSortKey2() const { return m_entriesSortKey2; }
    void setEntriesSortKey2(const QString& key) { m_entriesSortKey2 = key; }
    // The two counts are unsigned and are the reason for the quint64 alternative in
    // VLViewConfigField, which has its own conversion when read and written.
    quint64 entriesMaxMeetings() const { return m_entriesMaxMeetings; }
    void setEntriesMaxMeetings(quint64 count) { m_entriesMaxMeetings = count; }
    quint64 entriesMaxDescriptionLines() const { return m_entriesMaxDescriptionLines; }
    void setEntriesMaxDescriptionLines(quint64 count) { m_entriesMaxDescriptionLines = count; }

    // Built anew from the four sort members at each call, so changing the returned descriptor does
    // not affect this object.
    VLSortDescriptor entriesSortDescriptor() const { return sortKeys().descriptor(); }
    // The second criterion may be absent, so the result has to be tested before it is used.
    std::optional<VLSortDescriptor> entriesSortDescriptor2() const
    {
        return sortKeys().descriptor2();
    }
    QList<VLSortDescriptor> entriesSortDescriptors() const { return sortKeys().descriptors(); }
    // The counterpart of entriesSortDescriptors(): takes the whole order at once and updates both
    // keys and both directions.
    void setEntriesSortDescriptors(const QList<VLSortDescriptor>& descriptors);

    // The inspector sections always open expanded in a new project.
    void saveToPreferences(bool synchronize) const override;
    // Writes the section flags as they are, unlike saveToPreferences().
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    static const QList<VLViewConfigField<VLViewConfigPerform>>& fields();
    // Bundles the four members into a temporary value, which leaves the rules for turning keys
    // into descriptors to VLEntriesSortKeys. Changes to the result have to be copied back, as
    // setEntriesSortDescriptors() does.
    VLEntriesSortKeys sortKeys() const;

    bool m_leftPanelVisible = false;
    bool m_rightPanelVisible = false;
    bool m_inspectorSectionTitleExpanded = false;
    bool m_inspectorSectionDescriptionExpanded = false;
    bool m_inspectorSectionInformationExpanded = false;
    bool m_inspectorSectionLinksExpanded = false;
    bool m_inspectorSectionAttachmentsExpanded = false;
    // Belongs to m_entriesSortKey, as the next one does to m_entriesSortKey2; the pairs are stored
    // as separate rows.
    bool m_entriesSortAscending = false;
    bool m_entriesSortAscending2 = false;
    bool m_entriesShowWholeTitle = false;
    bool m_entriesShowDescription = false;
    bool m_entriesShowMeetings = false;
    bool m_entriesGroupByDate = false;
    qint64 m_leftPanelWidth = 0;
    qint64 m_rightPanelWidth = 0;
    qint64 m_filterPanelHeight = 0;
    // When a sort key is blank its element is missing from the record, and an object reading that
    // record keeps the key it got from the defaults.
    QString m_entriesSortKey;
    QString m_entriesSortKey2;
    quint64 m_entriesMaxMeetings = 0;
    quint64 m_entriesMaxDescriptionLines = 0;
};

// Layout of the Archive workspace.
class VLViewConfigArchive : public VLViewConfigBase
{
public:
    static const QString elementName;
    VLViewConfigArchive();

    bool leftPanelVisible() const { return m_leftPanelVisible; }
    void setLeftPanelVisible(bool visible) { m_leftPanelVisible = visible; }
    qint64 leftPanelWidth() const { return m_leftPanelWidth; }
    void setLeftPanelWidth(qint64 width) { m_leftPanelWidth = width; }

    // Stores both values unchanged, with no adjustment like that of the Perform workspace.
    void saveToPreferences(bool synchronize) const override;
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    // Holds two rows, the smallest of the four tables.
    static const QList<VLViewConfigField<VLViewConfigArchive>>& fields();

    // Replaced by the stored default in the constructor, and again by a record that contains
    // LeftPanelVisible.
    bool m_leftPanelVisible = false;
    qint64 m_leftPanelWidth = 0;
};
