#pragma once

class QString;

// A news item's description comes as HTML from the web service. Before it is shown it is
// reduced to what reads well and lays out quickly: no images, tables, styles or scripts.
namespace newshtml {

// The most elements open at once in a sanitized description; deeper ones lose their tags.
inline constexpr int maximumDepth = 8;

// The description with only paragraphs, line breaks, emphasis, lists, headings up to h3 and
// http or https links; their attributes are dropped but a link's address. Every other tag is
// dropped (with its contents for scripts and styles) while its text stays; comments and
// declarations go; a "<" or ">" that starts no tag, and all from a tag left unended, become
// text. What is kept is balanced and nested at most maximumDepth deep. Character references
// stay as they are.
QString sanitized(const QString& html);

} // namespace newshtml
