/*
 * Reads a MeetingMinute element field by field and composes the title only at its end tag, so the
 * identifier and the index may come in either order. Without an identifier the title keeps the
 * value it had.
 */
#include "model/vlmeetingminutesitem.h"

#include "kit/kxstring.h"
#include "kit/strings.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingMinutesItem::elementName = u"MeetingMinute"_s;

void VLMeetingMinutesItem::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"FileName")) {
        m_fileName = textValue();
    } else if (isElement(name, u"Identifier")) {
        m_titleIdentifier = textValue();
    } else if (isElement(name, u"TitleIndex")) {
        m_titleIndex = quint64(integerValue());
    } else if (isElement(name, elementName)) {
        if (!kx::isNullOrEmpty(m_titleIdentifier))
            rebuildTitle();
        handParserBack(name);
    }
}

void VLMeetingMinutesItem::rebuildTitle()
{
    const QString table = u"LocalizeableStrings"_s;
    const QString complete = u"MeetingMinutesTitleComplete"_s;
    // Every identifier other than this one takes the partial form, with the index put in.
    if (m_titleIdentifier == complete)
        m_title = Strings::text(table, complete).arg(m_titleIndex != 0 ? u"1"_s : u""_s);
    else
        m_title = Strings::text(table, u"MeetingMinutesTitlePartial"_s).arg(m_titleIndex);
}
