/*
 * Holds an older "Attachment" record while it is read or written. One File element serves both
 * kinds of attachment, and readFile tells them apart by the form of the text: a leading slash
 * means a link, a plain name an embedded file.
 */
#include "model/vlmeetingattachmentitem.h"

#include "kit/kxstring.h"
#include "model/filesystem.h"
#include "model/vlattachmentitemparent.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingAttachmentItem::elementName = u"Attachment"_s;

QString VLMeetingAttachmentItem::makeFileName(const QString& path) const
{
    // Without a meeting the first number is 0. Meeting 12, uid 3 and "/a/plan.pdf" give
    // "Attachment12_3.pdf".
    const quint64 meetingUid = m_meeting ? m_meeting->uid() : 0;
    return u"Attachment"_s + QString::number(meetingUid) + u'_' + QString::number(m_uid) + u'.' +
           FileSystem::pathExtension(path);
}

void VLMeetingAttachmentItem::appendXmlRepresentation(QString& out,
                                                      const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeOptionalCData(u"Title", m_title);
    writer.writeOptionalText(u"File", m_fileEmbedded ? m_fileName : m_filePath);
    writer.finish();
}

void VLMeetingAttachmentItem::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"UID"))
        m_uid = quint64(integerValue());
    else if (isElement(name, u"Title"))
        m_title = textValue();
    else if (isElement(name, u"File"))
        readFile(textValue());
    else if (isElement(name, elementName))
        handParserBack(name);
}

void VLMeetingAttachmentItem::readFile(const QString& text)
{
    if (kx::isNullOrEmpty(text))
        return;
    if (text.startsWith(u'/')) {
        m_filePath = text;
        m_fileExtension = FileSystem::pathExtension(text);
        // The name contains m_uid, so the UID element has to be read before File; the writer keeps
        // that order.
        m_fileName = makeFileName(text);
        m_fileEmbedded = false;
    } else if (FileSystem::isSingleComponentName(text)) {
        // Text that is neither absolute nor a single name leaves the fields as they were.
        m_fileName = text;
        m_fileExtension = FileSystem::pathExtension(text);
        m_fileEmbedded = true;
    }
}
