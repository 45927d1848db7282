/*
 * Conversions between QTextDocument and plain text, RTF or HTML. The RTF functions hand over to
 * RtfWriter and RtfReader, with UTF-8 as the step between QString and bytes, and HTML is left to
 * Qt.
 */
#include "kit/attributedstring.h"

#include "kit/kxstring.h"
#include "kit/rtfreader.h"
#include "kit/rtfwriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace kx {

std::unique_ptr<QTextDocument>
attributedStringWithStringAttributes(const QString& text, const QTextCharFormat& attributes)
{
    auto document = std::make_unique<QTextDocument>();
    // Resolving against the application's font fills in whatever the attributes leave unset, so
    // the default font is complete.
    document->setDefaultFont(attributes.font().resolve(QGuiApplication::font()));
    QTextCursor(document.get()).insertText(text, attributes);
    return document;
}

bool isNullOrEmpty(const QTextDocument* text)
{
    return !text || isNullOrEmpty(text->toPlainText());
}

QString rtfString(const QTextDocument& text)
{
    // An empty document never reaches the writer here, whereas rtfData() passes even an empty one
    // on.
    if (text.isEmpty())
        return QString(u""_s);
    return QString::fromUtf8(RtfWriter::write(text, RtfWriter::Attachments::AsBracketedString));
}

QByteArray rtfData(const QTextDocument& text)
{
    return RtfWriter::write(text, RtfWriter::Attachments::Omitted);
}

std::unique_ptr<QTextDocument> attributedStringWithRTFData(const QByteArray& data)
{
    return RtfReader::read(data);
}

std::unique_ptr<QTextDocument> attributedStringWithRTFString(const QString& text)
{
    if (isNullOrEmpty(text))
        return nullptr;
    return RtfReader::read(text.toUtf8());
}

QString htmlString(const QTextDocument& text)
{
    return text.toHtml();
}

} // namespace kx
