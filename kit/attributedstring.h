#pragma once

#include <QString>
#include <QTextFormat>

#include <memory>

class QByteArray;
class QTextCharFormat;
class QTextDocument;

// Attributed text is a QTextDocument. These functions convert it to and from RTF and HTML.
namespace kx {

// On an object replacement character (U+FFFC): the string value of the attachment shown
// there, which rtfString() writes as "[value]".
inline constexpr int attachmentStringProperty = QTextFormat::UserProperty + 0x4B58;
// On text read from RTF: the font family once more, as plain text. Qt looks a format up
// among a document's formats by a hash that leaves the font families out; without this,
// every run of a text with thousands of fonts would be compared with all of their formats.
inline constexpr int fontFamilyKeyProperty = QTextFormat::UserProperty + 0x4B59;

// A new document holding the text with the attributes.
std::unique_ptr<QTextDocument>
attributedStringWithStringAttributes(const QString& text, const QTextCharFormat& attributes);
// True for no document and for a document whose text is empty or white space only.
bool isNullOrEmpty(const QTextDocument* text);

// The RTF source of the text, each attachment written as its string value in square
// brackets; "" for an empty text.
QString rtfString(const QTextDocument& text);
// The RTF of the text; attachments are left out.
QByteArray rtfData(const QTextDocument& text);
// The text read from RTF; null when the data is not RTF.
std::unique_ptr<QTextDocument> attributedStringWithRTFData(const QByteArray& data);
// Null for a null-or-empty text, else the text's UTF-8 bytes read as RTF.
std::unique_ptr<QTextDocument> attributedStringWithRTFString(const QString& text);
// The HTML document of the text.
QString htmlString(const QTextDocument& text);

} // namespace kx
