/*
 * Copies the settings of an entry list and converts them to and from XML. There are two forms: a
 * ViewSetting element with a list name and both sort keys, and the bare value elements inside a
 * filter's definition, which carry the first sort key only. Both forms write through
 * writeDisplayValues and read through readFilterValue, so a new display value has to be added to
 * both and to isFilterValueElement.
 */
#include "model/vlentryfilterviewsettings.h"

#include "model/vlxmlelementwriter.h"
#include "model/vlxmlvalues.h"

using namespace Qt::Literals::StringLiterals;

const QString VLEntryFilterViewSettings::elementName = u"ViewSetting"_s;

namespace {
// The names are shared by the writing and reading code, so both sides change together. Settings
// saved under an old name would no longer be recognised.
const QString filterNameElement = u"FilterName"_s;
const QString sortKeyElement = u"EntriesSortKey"_s;
const QString sortAscendingElement = u"EntriesSortAscending"_s;
const QString sortKey2Element = u"EntriesSortKey2"_s;
const QString sortAscending2Element = u"EntriesSortAscending2"_s;
const QString showWholeTitleElement = u"EntriesShowWholeTitle"_s;
const QString showDescriptionElement = u"EntriesShowDescription"_s;
const QString showMeetingsElement = u"EntriesShowMeetings"_s;
const QString groupByDateElement = u"EntriesGroupByDate"_s;
const QString maxMeetingsElement = u"EntriesMaxMeetings"_s;
const QString maxDescriptionLinesElement = u"EntriesMaxDescriptionLines"_s;
} // namespace

VLEntryFilterViewSettings::VLEntryFilterViewSettings()
{
    // Gives the list a defined order from the start. The directions and the second key keep the
    // defaults of VLEntriesSortKeys.
    m_sortKeys.key = u"uid"_s;
}

std::shared_ptr<VLEntryFilterViewSettings> VLEntryFilterViewSettings::copy() const
{
    // Uses new because the copy constructor is private and std::make_shared could not call it.
    std::shared_ptr<VLEntryFilterViewSettings> settings(new VLEntryFilterViewSettings(*this));
    settings->m_filterName = QString();
    // The copy starts out unchanged, whatever the state of the settings it came from.
    settings->setChanged(false);
    return settings;
}

void VLEntryFilterViewSettings::writeDisplayValues(VLXMLElementWriter& writer) const
{
    writer.writeFlag(showWholeTitleElement, m_entriesShowWholeTitle);
    writer.writeFlag(showDescriptionElement, m_entriesShowDescription);
    writer.writeFlag(showMeetingsElement, m_entriesShowMeetings);
    writer.writeFlag(groupByDateElement, m_entriesGroupByDate);
    writer.writeUnsigned(maxMeetingsElement, m_entriesMaxMeetings);
    writer.writeUnsigned(maxDescriptionLinesElement, m_entriesMaxDescriptionLines);
}

// Writes into an element that the caller has opened, and leaves it to the caller to finish it.
void VLEntryFilterViewSettings::writeFilterValues(VLXMLElementWriter& writer) const
{
    writer.writeText(sortKeyElement, m_sortKeys.key);
    writer.writeFlag(sortAscendingElement, m_sortKeys.ascending);
    writeDisplayValues(writer);
}

// The name comes as an argument, so settings can be stored under a list's name without changing
// their own filterName.
void VLEntryFilterViewSettings::appendXmlRepresentation(QString& out, const QString& indentation,
                                                        const QString& listName) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeText(filterNameElement, listName);
    writer.writeText(sortKeyElement, m_sortKeys.key);
    writer.writeFlag(sortAscendingElement, m_sortKeys.ascending);
    writer.writeOptionalText(sortKey2Element, m_sortKeys.key2);
    // Written whether or not there is a second key, so the chosen direction is kept either way.
    writer.writeFlag(sortAscending2Element, m_sortKeys.ascending2);
    writeDisplayValues(writer);
    writer.finish();
}

void VLEntryFilterViewSettings::appendXmlRepresentation(QString& out,
                                                        const QString& indentation) const
{
    appendXmlRepresentation(out, indentation, m_filterName);
}

bool VLEntryFilterViewSettings::isFilterValueElement(const QString& name)
{
    // Must name the same elements that readFilterValue accepts. The list name and the second sort
    // key are missing on purpose, as they belong to the ViewSetting form only.
    for (const QString* element :
         {&sortKeyElement, &sortAscendingElement, &showWholeTitleElement, &showDescriptionElement,
          &showMeetingsElement, &groupByDateElement, &maxMeetingsElement,
          &maxDescriptionLinesElement}) {
        if (isElement(name, *element))
            return true;
    }
    return false;
}

// The text is passed in instead of being taken from the parser, so a filter that parses its own
// definition can use this too.
bool VLEntryFilterViewSettings::readFilterValue(const QString& name, const QString& text)
{
    // Trimmed because spaces or line breaks around the key would keep it from equalling an entry's
    // key.
    if (isElement(name, sortKeyElement))
        m_sortKeys.key = text.trimmed();
    else if (isElement(name, sortAscendingElement))
        m_sortKeys.ascending = vlxml::flagFromText(text);
    else if (isElement(name, showWholeTitleElement))
        m_entriesShowWholeTitle = vlxml::flagFromText(text);
    else if (isElement(name, showDescriptionElement))
        m_entriesShowDescription = vlxml::flagFromText(text);
    else if (isElement(name, showMeetingsElement))
        m_entriesShowMeetings = vlxml::flagFromText(text);
    else if (isElement(name, groupByDateElement))
        m_entriesGroupByDate = vlxml::flagFromText(text);
    else if (isElement(name, maxMeetingsElement))
        m_entriesMaxMeetings = quint64(vlxml::integerFromText(text));
    else if (isElement(name, maxDescriptionLinesElement))
        m_entriesMaxDescriptionLines = quint64(vlxml::integerFromText(text));
    else
        return false;
    return true;
}

void VLEntryFilterViewSettings::xmlParserDidEndElement(const QString& name)
{
    // The values common to both forms are tried first. What is left below belongs to the
    // ViewSetting form alone.
    if (readFilterValue(name, currentXmlStringValue()))
        return;
    if (isElement(name, filterNameElement))
        m_filterName = currentXmlStringValue();
    else if (isElement(name, sortKey2Element))
        m_sortKeys.key2 = currentXmlStringValue();
    else if (isElement(name, sortAscending2Element))
        m_sortKeys.ascending2 = flagValue();
    else if (isElement(name, elementName))
        handParserBack(name);
}
