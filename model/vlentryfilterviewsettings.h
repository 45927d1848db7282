#pragma once

#include "model/vldataobject.h"
#include "model/vlsortdescriptor.h"

#include <memory>

class VLXMLElementWriter;

// How one list of entries is shown: two sort keys with their directions, what each row
// shows, grouping by date and limits. Stored per fixed list by the project, or held by a
// user's filter.
class VLEntryFilterViewSettings : public VLDataObject
{
public:
    static const QString elementName;

    // Sorted by "uid" ascending without a second key; whole titles, descriptions and
    // meetings shown; not grouped; all meetings, at most 3 description lines.
    VLEntryFilterViewSettings();

    // The same values, without the list name.
    std::shared_ptr<VLEntryFilterViewSettings> copy() const;

    QString filterName() const { return m_filterName; }
    void setFilterName(const QString& name) { m_filterName = name; }
    QString entriesSortKey() const { return m_sortKeys.key; }
    void setEntriesSortKey(const QString& key) { m_sortKeys.key = key; }
    bool entriesSortAscending() const { return m_sortKeys.ascending; }
    void setEntriesSortAscending(bool ascending) { m_sortKeys.ascending = ascending; }
    QString entriesSortKey2() const { return m_sortKeys.key2; }
    void setEntriesSortKey2(const QString& key) { m_sortKeys.key2 = key; }
    bool entriesSortAscending2() const { return m_sortKeys.ascending2; }
    void setEntriesSortAscending2(bool ascending) { m_sortKeys.ascending2 = ascending; }
    bool entriesShowWholeTitle() const { return m_entriesShowWholeTitle; }
    void setEntriesShowWholeTitle(bool show) { m_entriesShowWholeTitle = show; }
    bool entriesShowDescription() const { return m_entriesShowDescription; }
    void setEntriesShowDescription(bool show) { m_entriesShowDescription = show; }
    bool entriesShowMeetings() const { return m_entriesShowMeetings; }
    void setEntriesShowMeetings(bool show) { m_entriesShowMeetings = show; }
    bool entriesGroupByDate() const { return m_entriesGroupByDate; }
    void setEntriesGroupByDate(bool group) { m_entriesGroupByDate = group; }
    // 0 lists all meetings.
    quint64 entriesMaxMeetings() const { return m_entriesMaxMeetings; }
    void setEntriesMaxMeetings(quint64 count) { m_entriesMaxMeetings = count; }
    quint64 entriesMaxDescriptionLines() const { return m_entriesMaxDescriptionLines; }
    void setEntriesMaxDescriptionLines(quint64 count) { m_entriesMaxDescriptionLines = count; }

    VLSortDescriptor entriesSortDescriptor() const { return m_sortKeys.descriptor(); }
    std::optional<VLSortDescriptor> entriesSortDescriptor2() const
    {
        return m_sortKeys.descriptor2();
    }
    QList<VLSortDescriptor> entriesSortDescriptors() const { return m_sortKeys.descriptors(); }
    void setEntriesSortDescriptors(const QList<VLSortDescriptor>& descriptors)
    {
        m_sortKeys.setDescriptors(descriptors);
    }

    // The "ViewSetting" element under the given list name.
    void appendXmlRepresentation(QString& out, const QString& indentation,
                                 const QString& listName) const;
    // Under the settings' own list name.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    // The values as the elements of a filter's definition: the second key is left out.
    void writeFilterValues(VLXMLElementWriter& writer) const;
    // Reads one value element of a filter's definition; false for any other element.
    bool readFilterValue(const QString& elementName, const QString& text);
    static bool isFilterValueElement(const QString& elementName);

private:
    VLEntryFilterViewSettings(const VLEntryFilterViewSettings&) = default;
    void writeDisplayValues(VLXMLElementWriter& writer) const;

    bool m_entriesShowWholeTitle = true;
    bool m_entriesShowDescription = true;
    bool m_entriesShowMeetings = true;
    bool m_entriesGroupByDate = false;
    QString m_filterName;
    VLEntriesSortKeys m_sortKeys;
    quint64 m_entriesMaxMeetings = 0;
    quint64 m_entriesMaxDescriptionLines = 3;
};
