#include "document/import/plistguard.h"

#include "document/import/binaryplist.h"
#include "kit/kxcancellation.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace {

// Whether the check stops at this count of values: it looks at the cancellation once every
// few thousand of them.
bool isCancelledAt(qint64 nodes, const kx::Cancellation* cancellation)
{
    return nodes % 4096 == 0 && kx::isCancelled(cancellation);
}

bool binaryIsWithinLimits(QByteArrayView data, const kx::Cancellation* cancellation)
{
    BinaryPlist plist;
    if (!plist.open(data))
        return false;

    struct Frame
    {
        BinaryPlist::Container container;
        quint64 next = 0;
        int depth = 0;
    };
    // Containers are told apart by where they stand, so two references to one place are
    // one container reached twice.
    std::vector<bool> reached(size_t(plist.objectsEnd()), false);
    std::vector<Frame> stack;
    const auto enter = [&](quint64 index, int depth) {
        const std::optional<qsizetype> offset = plist.objectOffset(index);
        std::optional<BinaryPlist::Container> container;
        if (!offset || !plist.readContainer(*offset, container))
            return false;
        if (!container)
            return true;
        if (reached[size_t(*offset)] || depth > plistguard::maximumDepth)
            return false;
        reached[size_t(*offset)] = true;
        stack.push_back({*container, 0, depth});
        return true;
    };

    qint64 nodes = 1;
    if (!enter(plist.topObject(), 1))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.container.refCount) {
            stack.pop_back();
            continue;
        }
        const quint64 index = plist.reference(frame.container.refsStart +
                                              qsizetype(frame.next) * plist.referenceSize());
        ++frame.next;
        if (++nodes > plistguard::maximumNodes || isCancelledAt(nodes, cancellation) ||
            !enter(index, frame.depth + 1))
            return false;
    }
    return true;
}

bool startsWithAt(QByteArrayView data, qsizetype at, QByteArrayView prefix)
{
    return data.size() - at >= prefix.size() && data.sliced(at, prefix.size()) == prefix;
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// XML is accepted only in a plain form on which the library's reader and this scan surely
// agree where every tag begins and ends: comments and character data end at their first
// end mark; every other tag (the XML declaration and a document type without internal
// subset included) ends at its first ">" ("?>" for a processing instruction), holds no
// other "<" and an even number of quotes. The library's reader skips quoted stretches while
// it looks for the end of a tag, so an odd quote or a quoted ">" could make it see tags
// where this scan sees text, or the other way round.
bool xmlIsWithinLimits(QByteArrayView data, const kx::Cancellation* cancellation)
{
    int depth = 0;
    qint64 nodes = 0;
    qsizetype at = 0;
    while ((at = data.indexOf('<', at)) >= 0) {
        if (startsWithAt(data, at, "<!--") || startsWithAt(data, at, "<![CDATA[")) {
            const bool comment = data[at + 2] == '-';
            const QByteArrayView endMark = comment ? "-->" : "]]>";
            const qsizetype end = data.indexOf(endMark, at + (comment ? 4 : 9));
            if (end < 0)
                return false;
            at = end + endMark.size();
            continue;
        }
        const bool instruction = startsWithAt(data, at, "<?");
        const qsizetype end = instruction ? data.indexOf("?>", at + 1) : data.indexOf('>', at);
        if (end < 0)
            return false;
        const qsizetype tagEnd = end + (instruction ? 2 : 1);
        const QByteArrayView tag = data.sliced(at, tagEnd - at);
        at = tagEnd;
        if (tag.sliced(1).contains('<') || tag.count('"') % 2 != 0)
            return false;
        if (instruction)
            continue;
        if (tag.startsWith("<!")) {
            if (!tag.startsWith("<!DOCTYPE") || tag.contains('['))
                return false;
            continue;
        }
        const bool closing = tag.startsWith("</");
        qsizetype nameEnd = closing ? 2 : 1;
        while (nameEnd < tag.size() && !isNameEnd(tag[nameEnd]))
            ++nameEnd;
        const QByteArrayView name = tag.sliced(closing ? 2 : 1, nameEnd - (closing ? 2 : 1));
        const bool container = name == "array" || name == "dict";
        if (closing) {
            if (container && depth > 0)
                --depth;
            continue;
        }
        if (name != "plist" &&
            (++nodes > plistguard::maximumNodes || isCancelledAt(nodes, cancellation)))
            return false;
        if (container && !tag.endsWith("/>") && ++depth > plistguard::maximumDepth)
            return false;
    }
    return true;
}

} // namespace

bool plistguard::isWithinLimits(QByteArrayView data, const kx::Cancellation* cancellation)
{
    return data.startsWith(BinaryPlist::magic) ? binaryIsWithinLimits(data, cancellation)
                                               : xmlIsWithinLimits(data, cancellation);
}
