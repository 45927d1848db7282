/*
 * Checks how records read themselves from XML and write themselves back. While parsing, a record
 * is the parser's delegate; at a child's start tag it hands the parser to the child, and at the
 * child's end tag the child hands it back. Small record classes play these parts, some noting each
 * hand-over in a trace, others dropping a child early or cancelling midway. The rest covers the
 * rules for names, numbers, texts and dates, and the exact form of the written XML.
 */
#include "kit/kxcancellation.h"
#include "model/vl_xmlparser.h"
#include "model/vldataobject.h"
#include "model/vlxmlelementwriter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Trace of the parser's delegate and lastDelegate as the records see them.
struct Trace
{
    QStringList lines;
    void add(const QString& event, const VL_XMLParser& parser, const QString& who)
    {
        lines.append(event + u" by "_s + who + u": last="_s + nameOf(parser.lastDelegate()));
    }
    static QString nameOf(const VLDataObject* record);
};

// Gives a record a name for the trace. The trace is held by reference and shared by all records of
// a parse, so it has to outlive them.
class TracedRecord : public VLDataObject
{
public:
    TracedRecord(QString name, Trace& trace)
        : m_name(std::move(name))
        , m_trace(trace)
    {}
    const QString& name() const { return m_name; }

protected:
    QString m_name;
    Trace& m_trace;
};

// Defined after TracedRecord because the cast needs the complete class. A null pointer and a
// record that isn't traced both come out as "null".
QString Trace::nameOf(const VLDataObject* record)
{
    const auto* traced = dynamic_cast<const TracedRecord*>(record);
    return traced ? traced->name() : u"null"_s;
}

// The workspace's "Plan" layout: one value element.
class PlanConfig : public TracedRecord
{
public:
    using TracedRecord::TracedRecord;
    qint64 leftPanelWidth = 0;

    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"LeftPanelWidth")) {
            leftPanelWidth = integerValue();
        } else if (isElement(name, u"Plan")) {
            // Runs the container's handler for the same end tag before it returns, which is why
            // this trace line comes after "end Plan". The members used next are still there only
            // because the container moves this record to plan and doesn't drop it.
            handParserBack(name);
            m_trace.add(u"plan handed back"_s, *xmlParser(), m_name);
        }
    }
};

// "DisplayConfig": a container of one "Plan".
class DisplayConfig : public TracedRecord
{
public:
    using TracedRecord::TracedRecord;
    // Owns the child while its element is open; at the end tag it moves to plan, so plan stays
    // null until a child has been read completely.
    std::shared_ptr<PlanConfig> reading;
    std::shared_ptr<PlanConfig> plan;

    void xmlParserDidStartElement(const QString& name) override
    {
        if (isElement(name, u"Plan")) {
            reading = std::make_shared<PlanConfig>(u"plan"_s, m_trace);
            // Makes the child the delegate and this record the last delegate, the one the child
            // will return the parser to.
            handParserToChild(*reading);
            m_trace.add(u"start Plan"_s, *xmlParser(), m_name);
        }
    }
    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"Plan")) {
            // Puts back the last delegate from before the child, here the project. Without this
            // step the record would still be named as its own way back, and its own end tag
            // couldn't lead up to the project.
            restoreParserLastDelegate();
            plan = std::move(reading);
            m_trace.add(u"end Plan"_s, *xmlParser(), m_name);
        } else if (isElement(name, u"DisplayConfig")) {
            handParserBack(name);
        }
    }
};

// The top of the parse, as the project root behaves.
class Top : public TracedRecord
{
public:
    using TracedRecord::TracedRecord;
    std::shared_ptr<DisplayConfig> config;

    void xmlParserDidStartElement(const QString& name) override
    {
        // Set at each start tag and before the config takes over, because setDelegate alone
        // doesn't tell the config whom to return the parser to.
        xmlParser()->setLastDelegate(this);
        if (isElement(name, u"DisplayConfig")) {
            config = std::make_shared<DisplayConfig>(u"config"_s, m_trace);
            xmlParser()->setDelegate(config.get());
        }
    }
    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"DisplayConfig"))
            m_trace.add(u"end DisplayConfig"_s, *xmlParser(), m_name);
    }
};

// A child record whose container lets it go as soon as the child's element ends.
class DroppedChild : public VLDataObject
{
public:
    void xmlParserDidEndElement(const QString& name) override
    {
        // Nothing may follow this call that touches the object: the container destroys it before
        // the call returns.
        if (isElement(name, u"Child"))
            handParserBack(name);
    }
};

class DroppingContainer : public VLDataObject
{
public:
    int childrenSeen = 0;

    void xmlParserDidStartElement(const QString& name) override
    {
        if (isElement(name, u"Child")) {
            m_child = std::make_shared<DroppedChild>();
            handParserToChild(*m_child);
        }
    }
    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"Child")) {
            // The parser is set right first; then the child is released while its own
            // handParserBack is still running further up the call stack.
            restoreParserLastDelegate();
            m_child.reset();
            ++childrenSeen;
        }
    }

private:
    std::shared_ptr<DroppedChild> m_child;
};

// Counts its records and asks the cancellation to stop after the first.
class CancellingList : public VLDataObject
{
public:
    explicit CancellingList(kx::Cancellation& cancellation)
        : m_cancellation(cancellation)
    {}
    int recordsSeen = 0;

    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"Record")) {
            ++recordsSeen;
            m_cancellation.cancel();
        }
    }

private:
    kx::Cancellation& m_cancellation;
};

// A record with one value of each kind, for the reading rules.
class ValueRecord : public VLDataObject
{
public:
    // The starting values differ from what reading can yield for empty or bad input: -1 against 0,
    // "unset" against null. A test can thus tell an element that was read from one that never
    // arrived.
    qint64 number = -1;
    bool flag = false;
    QString text = u"unset"_s;
    QDateTime date;
    QList<QString> texts;
    QList<QString> recurringTexts;
    int endTags = 0;

    void xmlParserDidEndElement(const QString& name) override
    {
        if (isElement(name, u"UID"))
            number = integerValue();
        else if (isElement(name, u"Flag"))
            flag = flagValue();
        else if (isElement(name, u"Text"))
            text = textValue();
        else if (isElement(name, u"Texts"))
            texts.append(textValue());
        else if (isElement(name, u"RecurringTexts"))
            recurringTexts.append(recurringTextValue());
        else if (isElement(name, u"Date"))
            date = dateValue();
        else if (isElement(name, u"Value"))
            ++endTags;
    }
    // Writes the four single values; the two lists and the count serve reading only.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override
    {
        VLXMLElementWriter writer(out, indentation, u"Value"_s);
        writer.writeInteger(u"UID", number);
        writer.writeFlag(u"Flag", flag);
        writer.writeOptionalCData(u"Text", text);
        writer.writeOptionalDate(u"Date", date);
        writer.finish();
    }
};

// Reports a failed parse as a test failure but still returns the record. Tests that expect a
// failure therefore run the parser themselves.
ValueRecord readValues(const QByteArray& xml)
{
    ValueRecord record;
    VL_XMLParser parser(xml);
    parser.setDelegate(&record);
    EXPECT_TRUE(parser.parse()) << parser.errorString().toStdString();
    return record;
}

} // namespace

TEST(VLDataObjectHandOff, GrandchildHandsBackWithoutSkippingALevel)
{
    Trace trace;
    Top project(u"project"_s, trace);
    VL_XMLParser parser("<Project><DisplayConfig><Plan><LeftPanelWidth>240</LeftPanelWidth>"
                        "</Plan><Other>x</Other></DisplayConfig></Project>");
    parser.setDelegate(&project);

    ASSERT_TRUE(parser.parse());

    // The last delegate is config while Plan is open, project once Plan has ended, and null after
    // config has handed back too. The third line comes after the second because the plan's
    // hand-back calls the config's handler first.
    EXPECT_EQ(trace.lines, QStringList({
                               u"start Plan by config: last=config"_s,
                               u"end Plan by config: last=project"_s,
                               u"plan handed back by plan: last=project"_s,
                               u"end DisplayConfig by project: last=null"_s,
                           }));
    ASSERT_TRUE(project.config && project.config->plan);
    EXPECT_EQ(project.config->plan->leftPanelWidth, 240);
    // The parser has come back up both levels, to the record it started with.
    EXPECT_EQ(parser.delegate(), &project);
}

TEST(VLDataObjectHandOff, ContainerMayLetItsChildGoAtTheChildsEndTag)
{
    DroppingContainer container;
    // The second child arrives after the first has been destroyed, so a parser still pointing at
    // the old one would show up here.
    VL_XMLParser parser("<List><Child><Name>a</Name></Child><Child>b</Child></List>");
    parser.setDelegate(&container);

    ASSERT_TRUE(parser.parse());

    EXPECT_EQ(container.childrenSeen, 2);
    EXPECT_EQ(parser.delegate(), &container);
}

// The reading of another project for its participants ran to its end however long it took.
TEST(VLDataObjectReading, ACancelledReadingStopsBeforeTheNextRecordAndFails)
{
    const QByteArray xml = "<List><Record>a</Record><Record>b</Record><Record>c</Record></List>";
    kx::Cancellation cancellation;
    {
        CancellingList list(cancellation);
        VL_XMLParser parser(xml);
        parser.setDelegate(&list);
        // The parser isn't given the cancellation directly; it takes effect for the parsing done
        // while this scope exists.
        const kx::CancellationScope scope(&cancellation);
        EXPECT_FALSE(parser.parse());
        // The first record is delivered in full and cancels; "b" and "c" are never reached.
        EXPECT_EQ(list.recordsSeen, 1);
    }
    // Outside the scope the cancellation is none of the parser's business.
    CancellingList list(cancellation);
    // The cancellation is still cancelled from before, yet all three records are read.
    VL_XMLParser parser(xml);
    parser.setDelegate(&list);
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(list.recordsSeen, 3);
}

TEST(VLDataObjectReading, NamesIgnoreCaseAndNumbersAreTrimmedAndLenient)
{
    EXPECT_EQ(readValues("<Value><uid> 12 </uid></Value>").number, 12);
    // White space in front is skipped and reading stops at the first character that isn't a digit,
    // so "-7abc" gives -7. Without any digits the result is 0, not the record's initial -1.
    EXPECT_EQ(readValues("<Value><UID>\n\t-7abc</UID></Value>").number, -7);
    EXPECT_EQ(readValues("<Value><UID>abc</UID></Value>").number, 0);
    EXPECT_TRUE(readValues("<Value><FLAG> 01 </FLAG></Value>").flag);
    EXPECT_FALSE(readValues("<Value><Flag>no</Flag></Value>").flag);
}

TEST(VLDataObjectReading, ElementNamesMatchWhenEqualIgnoringCaseOnly)
{
    struct Case
    {
        QString read;
        QString wanted;
        bool matches;
    };
    // The mismatches are near misses: one character short, one too many, or a different last
    // letter, in a name of 9 characters and one of 18. A comparison that skipped the end of a name
    // would let some of them through.
    const Case cases[] = {
        {u"GroupUids"_s, u"GroupUids"_s, true},
        {u"GROUPUIDS"_s, u"GroupUids"_s, true},
        {u"groupuidS"_s, u"GroupUids"_s, true},
        {u"\u017Fort"_s, u"Sort"_s, true}, // the long s folds to "s"
        {u"GroupuIDs"_s, u"GroupUids"_s, true},
        {u"GroupUid\u017F"_s, u"GroupUids"_s, true},
        {u"GroupUidsGroupuids"_s, u"GroupUidsGroupUids"_s, true},
        {u"GroupUid"_s, u"GroupUids"_s, false},
        {u"GroupUidsX"_s, u"GroupUids"_s, false},
        {u"GroupUidz"_s, u"GroupUids"_s, false},
        {u"GroupUidsGroupUidz"_s, u"GroupUidsGroupUids"_s, false},
        {QString(), u"GroupUids"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLDataObject::isElement(c.read, c.wanted), c.matches) << c.read.toStdString();
}

TEST(VLDataObjectReading, TextsAreUntrimmedJoinedAndPreferCData)
{
    EXPECT_EQ(readValues("<Value><Text>  a b  </Text></Value>").text, u"  a b  "_s);
    // An element without content reads as null, which replaces the initial "unset".
    EXPECT_TRUE(readValues("<Value><Text></Text></Value>").text.isNull());
    EXPECT_EQ(readValues("<Value><Text>x &amp; y &lt;z&gt;</Text></Value>").text, u"x & y <z>"_s);
    // As soon as there is a CDATA section, the plain text on both sides of it is ignored.
    EXPECT_EQ(readValues("<Value><Text>plain<![CDATA[cdata]]>more</Text></Value>").text,
              u"cdata"_s);
    // An empty CDATA section is an empty text, not a missing one.
    const QString empty = readValues("<Value><Text><![CDATA[]]></Text></Value>").text;
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
}

TEST(VLDataObjectReading, RecurringTextsReadAsTextsDoAndRepeatsShareOneString)
{
    const QList<QByteArray> contents = {
        "",
        "<![CDATA[]]>",
        "  a b  ",
        "Done",
        "x &amp; y",
        "plain<![CDATA[Done]]>more",
        "done",
        "Done",
        "Title 1",
        "Title 2",
        "<![CDATA[Title 1]]>",
        "Done",
        "Tixle 1", // alike in length and in the characters a table of recent texts may go by
    };
    QByteArray xml = "<Value>";
    // Each content goes in twice, as an ordinary and as a recurring text, so both ways of reading
    // can be compared at the same index.
    for (const QByteArray& content : contents) {
        xml += "<Texts>" + content + "</Texts>";
        xml += "<RecurringTexts>" + content + "</RecurringTexts>";
    }
    const ValueRecord read = readValues(xml + "</Value>");

    ASSERT_EQ(read.recurringTexts.size(), contents.size());
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QString& recurring = read.recurringTexts.at(i);
        EXPECT_EQ(recurring, read.texts.at(i)) << contents.at(i).toStdString();
        // Checked separately because a null QString and an empty one compare as equal.
        EXPECT_EQ(recurring.isNull(), read.texts.at(i).isNull()) << contents.at(i).toStdString();
    }
    // Equal text isn't enough here: the two strings must point to the same characters in memory.
    const auto sameString = [&read](qsizetype first, qsizetype second) {
        return read.recurringTexts.at(first).constData() ==
               read.recurringTexts.at(second).constData();
    };
    // "Done" at 3 is shared with its repeats at 7 and 11 although other texts come between. At 8
    // and 10 plain text and CDATA share "Title 1". "done" at 6 differs in case and must stay
    // separate.
    EXPECT_TRUE(sameString(3, 7));
    EXPECT_TRUE(sameString(3, 11));
    EXPECT_TRUE(sameString(8, 10));
    EXPECT_FALSE(sameString(3, 6));
}

TEST(VLDataObjectReading, WhiteSpaceAndUnknownElementsNeverReachAValue)
{
    // The line breaks between the elements and the 99 of the unknown one would turn up in Text or
    // UID if collected characters weren't discarded in between.
    const ValueRecord record = readValues(
        "<Value>\r\n  <Unknown>99</Unknown>\r\n  <Text>t</Text>\r\n  <UID>5</UID>\r\n</Value>");
    EXPECT_EQ(record.number, 5);
    EXPECT_EQ(record.text, u"t"_s);
    EXPECT_EQ(record.endTags, 1);
}

TEST(VLDataObjectReading, BadDateReadsNullAndMalformedDocumentFails)
{
    // February 2024 has 29 days, so the 30th gives an invalid date; the parse itself still
    // succeeds.
    EXPECT_FALSE(readValues("<Value><Date>2024-02-30T10:00:00</Date></Value>").date.isValid());

    ValueRecord record;
    VL_XMLParser parser("<Value><UID>3</UID><Text>open");
    parser.setDelegate(&record);
    EXPECT_FALSE(parser.parse());
    // UID had ended before the document broke off, so its value is kept. A failed parse can leave
    // a record partly filled, and callers have to go by the result of parse.
    EXPECT_EQ(record.number, 3);
    EXPECT_FALSE(parser.errorString().isEmpty());
}

TEST(VLDataObjectWriting, WritesTheDeclarationAndOneLinePerElementWithCrLf)
{
    ValueRecord record;
    record.number = -4;
    record.flag = true;
    record.text = u"a\nb"_s;
    record.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());

    EXPECT_EQ(record.xmlData(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<Value>\r\n"
                         "  <UID>-4</UID>\r\n"
                         "  <Flag>1</Flag>\r\n"
                         "  <Text><![CDATA[a\nb]]></Text>\r\n"
                         "  <Date>2024-03-05T14:07:00</Date>\r\n"
                         "</Value>\r\n"));

    // A text of nothing but white space is left out like an invalid date. The given four spaces
    // indent the record itself and its elements get two more.
    record.text = u" \t\r\n"_s;
    record.date = {};
    EXPECT_EQ(record.xmlRepresentationWithIndentation(u"    "_s),
              u"    <Value>\r\n      <UID>-4</UID>\r\n      <Flag>1</Flag>\r\n    </Value>\r\n"_s);
}

TEST(VLDataObjectWriting, CDataWithSectionEndAndForbiddenCharactersReadsBack)
{
    ValueRecord record;
    // "]]>" would end a CDATA section early, so the writer has to break it up in a way that reads
    // back whole. The control characters and U+FFFE aren't allowed in XML 1.0 and vanish, while
    // the emoji, a proper surrogate pair, is kept.
    record.text = u"a]]>b]]]>c\u000B\u000C\u0001d\uFFFE e\U0001F600"_s;
    // Appended on its own because a string literal can't name a lone surrogate with an escape like
    // those above. It is missing from the text read back.
    record.text.append(QChar(0xD800)); // an unpaired surrogate

    const ValueRecord read = readValues(record.xmlData());

    EXPECT_EQ(read.text, u"a]]>b]]]>cd e\U0001F600"_s);
}
