/*
 * Rewrites HTML in one pass from front to back. sanitized() copies the text between tags through
 * appendText() and hands each "<" to readTag(), which tells what it starts and where that ends.
 * Kept elements are written anew from their names, so of the attributes only a link's address gets
 * through. The list of open elements, outermost first, grows and shrinks in step with the start
 * and end tags written, which keeps the output balanced.
 */
#include "app/web/newshtml.h"

#include <QString>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace newshtml {
namespace {

// In lower case, as readTag() makes the names looked up here.
const QStringList keptElements{u"p"_s,  u"br"_s, u"b"_s, u"i"_s,  u"em"_s, u"strong"_s, u"ul"_s,
                               u"ol"_s, u"li"_s, u"a"_s, u"h1"_s, u"h2"_s, u"h3"_s};
// Their contents are no text to show either.
const QStringList rawTextElements{u"script"_s, u"style"_s};

struct Tag
{
    enum Kind {
        NotATag, // a "<" that is text
        Unended, // reaches the end of the text without its ">"
        Markup,  // a comment, declaration or processing instruction
        Element,
    };
    Kind kind = NotATag;
    QString name;
    bool closing = false;
    QString href;
    // Just past the tag.
    qsizetype end = 0;
};

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// The attribute value at `at` (just past the "="), quoted or not; false when a quote is left
// open.
bool readValue(const QString& html, qsizetype& at, QString* value)
{
    const qsizetype size = html.size();
    if (at < size && (html.at(at) == u'"' || html.at(at) == u'\'')) {
        // Only the same kind of quote ends the value, so a ">" inside it, as in title="a > b",
        // does not end the tag.
        const qsizetype close = html.indexOf(html.at(at), at + 1);
        if (close < 0)
            return false;
        *value = html.mid(at + 1, close - at - 1);
        at = close + 1;
        return true;
    }
    const qsizetype start = at;
    // A "/" does not end an unquoted value, or an address would be cut at its first slash.
    while (at < size && !html.at(at).isSpace() && html.at(at) != u'>')
        ++at;
    *value = html.mid(start, at - start);
    return true;
}

// The tag that starts with the "<" at `at`.
Tag readTag(const QString& html, qsizetype at)
{
    const qsizetype size = html.size();
    Tag tag;
    const QChar next = at + 1 < size ? html.at(at + 1) : QChar();
    if (QStringView(html).sliced(at).startsWith(u"<!--")) {
        // The search starts past the opening's own dashes, so they are not taken for part of the
        // end.
        const qsizetype close = html.indexOf(u"-->"_s, at + 4);
        tag.kind = Tag::Markup;
        // An unended comment hides the rest.
        tag.end = close < 0 ? size : close + 3;
        return tag;
    }
    if (next == u'!' || next == u'?') {
        const qsizetype close = html.indexOf(u'>', at);
        tag.kind = close < 0 ? Tag::Unended : Tag::Markup;
        // This is 0 when there is no ">", but sanitized() does not use the end of an unended tag.
        tag.end = close + 1;
        return tag;
    }
    tag.closing = next == u'/';
    qsizetype i = at + (tag.closing ? 2 : 1);
    // In "a < b" or "1 <2" no letter follows, so the kind stays NotATag.
    if (i >= size || !isNameStart(html.at(i)))
        return tag;
    const qsizetype nameStart = i;
    while (i < size && isNameChar(html.at(i)))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    tag.kind = Tag::Element;
    while (i < size) {
        const QChar c = html.at(i);
        if (c == u'>') {
            tag.end = i + 1;
            return tag;
        }
        if (c.isSpace() || c == u'/' || c == u'=') {
            ++i;
            continue;
        }
        // The character here is none of those that stop the loop below, so each round moves on by
        // at least one.
        const qsizetype attributeStart = i;
        while (i < size && !html.at(i).isSpace() && html.at(i) != u'=' && html.at(i) != u'>' &&
               html.at(i) != u'/')
            ++i;
        const QString attribute = html.mid(attributeStart, i - attributeStart).toLower();
        while (i < size && html.at(i).isSpace())
            ++i;
        // An attribute without a value: i already stands at the next attribute, a "/" or the ">".
        if (i >= size || html.at(i) != u'=')
            continue;
        ++i;
        while (i < size && html.at(i).isSpace())
            ++i;
        QString value;
        if (!readValue(html, i, &value))
            break;
        // When href is repeated, the last one counts.
        if (attribute == u"href")
            tag.href = value.trimmed();
    }
    tag.kind = Tag::Unended;
    return tag;
}

bool isWebAddress(const QString& href)
{
    // A relative address has no scheme and fails here too, so its link loses its tags and keeps
    // its text.
    return href.startsWith(u"https://"_s, Qt::CaseInsensitive) ||
           href.startsWith(u"http://"_s, Qt::CaseInsensitive);
}

// Text as it stands, character references included; only angle brackets are escaped.
void appendText(QString& out, QStringView text)
{
    // "&" is copied unchanged, or "&amp;amp;" would come out escaped twice.
    for (const QChar c : text) {
        if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
}

void closeBackTo(QString& out, QStringList& open, qsizetype index)
{
    // index is the number of elements that stay open; the innermost is closed first.
    while (open.size() > index)
        out += u"</"_s + open.takeLast() + u'>';
}

// A new list item ends the open one of its list, and a new paragraph the open paragraph, as
// HTML implies.
void closeImpliedEnd(QString& out, QStringList& open, const QString& name)
{
    if (name != u"li" && name != u"p")
        return;
    const qsizetype same = open.lastIndexOf(name);
    if (same < 0)
        return;
    // A list opened since then shields the outer element: with ul, li, ul open, a new li belongs
    // to the inner ul and closes nothing. With ul, li, b open, it closes b and li.
    for (qsizetype i = same + 1; i < open.size(); ++i) {
        if (open.at(i) == u"ul" || open.at(i) == u"ol")
            return;
    }
    closeBackTo(out, open, same);
}

void openElement(QString& out, QStringList& open, const Tag& tag)
{
    // It has no end tag, so it never enters the list of open elements and does not count towards
    // the depth.
    if (tag.name == u"br") {
        out += u"<br>"_s;
        return;
    }
    // Comes before the depth test, since ending the previous item or paragraph may free the level
    // the new one needs.
    closeImpliedEnd(out, open, tag.name);
    if (open.size() >= maximumDepth)
        return;
    if (tag.name == u"a") {
        if (!isWebAddress(tag.href) || open.contains(u"a"_s))
            return;
        QString href = tag.href;
        // A quote left as it is would end the attribute early. "&" stays, as in text.
        href.replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
        out += u"<a href=\""_s + href + u"\">"_s;
    } else {
        out += u'<' + tag.name + u'>';
    }
    open.append(tag.name);
}

void closeElement(QString& out, QStringList& open, const QString& name)
{
    // Elements opened inside go first: "<b><i>x</b>" ends in "</i></b>", and a later "</i>" finds
    // nothing open and is dropped.
    const qsizetype index = open.lastIndexOf(name);
    if (index >= 0)
        closeBackTo(out, open, index);
}

} // namespace

QString sanitized(const QString& html)
{
    QString out;
    out.reserve(html.size());
    QStringList open;
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype lessThan = html.indexOf(u'<', at);
        appendText(out, QStringView(html).sliced(at, (lessThan < 0 ? size : lessThan) - at));
        if (lessThan < 0)
            break;
        const Tag tag = readTag(html, lessThan);
        if (tag.kind == Tag::NotATag) {
            out += u"&lt;"_s;
            // Only the "<" is used up; what follows is scanned again and may hold a real tag.
            at = lessThan + 1;
            continue;
        }
        if (tag.kind == Tag::Unended) {
            // The rest belongs to the unended tag; it is shown as text.
            appendText(out, QStringView(html).sliced(lessThan));
            break;
        }
        at = tag.end;
        if (tag.kind == Tag::Markup)
            continue;
        // The contents are skipped without reading tags, as a "<" in a script is no markup.
        // Without an end tag the rest of the text is dropped.
        if (!tag.closing && rawTextElements.contains(tag.name)) {
            const qsizetype close = html.indexOf(u"</"_s + tag.name, at, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
            at = closeEnd < 0 ? size : closeEnd + 1;
            continue;
        }
        if (!keptElements.contains(tag.name))
            continue;
        if (tag.closing)
            closeElement(out, open, tag.name);
        else
            openElement(out, open, tag);
    }
    // Ends whatever the text left open.
    closeBackTo(out, open, 0);
    return out;
}

} // namespace newshtml
