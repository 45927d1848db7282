/*
 * Feeds pieces of HTML to newshtml::sanitized and compares the result with the exact markup it
 * should give. Each row of the table runs as a test of its own, named after the rule it shows.
 */
#include "app/web/newshtml.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Sanitizing
{
    const char* name;
    QString html;
    QString shown;
};

// gtest calls this to print a parameter, so a failing row is named instead of dumped as bytes.
void PrintTo(const Sanitizing& sanitizing, std::ostream* out)
{
    *out << sanitizing.name;
}

class NewsHtml : public ::testing::TestWithParam<Sanitizing>
{};

TEST_P(NewsHtml, KeepsTextAndTheAllowedTagsOnly)
{
    EXPECT_EQ(newshtml::sanitized(GetParam().html), GetParam().shown);
}

// The input nests 40 deep, which has to be more than maximumDepth for the row to test the limit.
// The tags past the limit go in pairs, opening and closing, while the text stays.
const QString deepBold = u"<b>"_s.repeated(40) + u"deep"_s + u"</b>"_s.repeated(40);
const QString boundedBold = u"<b>"_s.repeated(newshtml::maximumDepth) + u"deep"_s +
                            u"</b>"_s.repeated(newshtml::maximumDepth);

// In TagsAreBalanced the end of b first closes the i still open inside it, the later ends of i and
// p match nothing and go, and li and ul are closed at the end of the input. In
// OtherLinksLoseTheirTag the address whose h is written as a character reference does not count as
// a web link. When a tag never ends, as in the row where its quote stays open, the rest of the
// input is escaped as text.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, NewsHtml,
    ::testing::Values(
        Sanitizing{"AllowedTagsStay",
                   u"<h2>New</h2><p>Write the <b>minutes</b>, <i>a</i> <em>b</em> <strong>c"
                   "</strong>.</p><ol><li>one</li></ol><h1>x</h1><h3>y</h3>"_s,
                   u"<h2>New</h2><p>Write the <b>minutes</b>, <i>a</i> <em>b</em> <strong>c"
                   "</strong>.</p><ol><li>one</li></ol><h1>x</h1><h3>y</h3>"_s},
        Sanitizing{"TagsLoseTheirAttributesAndCase",
                   u"<P class=\"x\" style='color:red' hidden>Hi<BR/>there<br ></p>"_s,
                   u"<p>Hi<br>there<br></p>"_s},
        Sanitizing{"WebLinksKeepOnlyTheirAddress",
                   u"<a target=_blank href = \"https://example.org/a?b=1&amp;c=2\">News</a> "
                   "<A HREF='http://example.org/\"x'>Old</A>"_s,
                   u"<a href=\"https://example.org/a?b=1&amp;c=2\">News</a> "
                   "<a href=\"http://example.org/&quot;x\">Old</a>"_s},
        Sanitizing{"OtherLinksLoseTheirTag",
                   u"<a href=\"file:///etc/passwd\">x</a><a href=\"javascript:alert(1)\">y</a>"
                   "<a href=\"&#104;ttps://example.org\">z</a><a>w</a>"_s,
                   u"xyzw"_s},
        Sanitizing{"ImagesAndTablesGo",
                   u"<table><tr><td>A<img src=\"/dev/zero\">B</td></tr></table>"
                   "<div><span>C</span></div>"_s,
                   u"ABC"_s},
        Sanitizing{"ScriptsAndStylesGoWithTheirContents",
                   u"<script>if (a <b) alert(\"<p>\")</SCRIPT ><style>p{}</style>Text"_s,
                   u"Text"_s},
        Sanitizing{"CommentsAndDeclarationsGo",
                   u"<!DOCTYPE html><?xml version=\"1.0\"?><!-- <b>no</b> -->Text<!-- open"_s,
                   u"Text"_s},
        Sanitizing{"TagsAreBalanced", u"<b><i>x</b>y</i></p><ul><li>z"_s,
                   u"<b><i>x</i></b>y<ul><li>z</li></ul>"_s},
        Sanitizing{"ANewItemOrParagraphEndsTheOpenOne",
                   u"<ul><li>one<li>two<ul><li>inner</ul></ul><p>a<p>b"_s,
                   u"<ul><li>one</li><li>two<ul><li>inner</li></ul></li></ul><p>a</p><p>b</p>"_s},
        Sanitizing{"NestingIsBounded", deepBold, boundedBold},
        Sanitizing{"StrayAngleBracketsAreText", u"1 < 2 > 0 <3 </ x>"_s,
                   u"1 &lt; 2 &gt; 0 &lt;3 &lt;/ x&gt;"_s},
        Sanitizing{"AnUnendedTagAndAllAfterItAreText", u"Hi <b title=\"x>y <i>z</i>"_s,
                   u"Hi &lt;b title=\"x&gt;y &lt;i&gt;z&lt;/i&gt;"_s},
        Sanitizing{"CharacterReferencesStay", u"Tom &amp; Jerry&#8217;s &lt;b&gt;"_s,
                   u"Tom &amp; Jerry&#8217;s &lt;b&gt;"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
