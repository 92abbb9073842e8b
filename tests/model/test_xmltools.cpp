// The XML writing helpers, checked by what they write and by what the
// reader makes of it.
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/fontdata.h"
#include "qt_gtest_print.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Parses one line of element text and gives its element.
struct Parsed
{
    // The element comes from this parser, so it is used only while the Parsed object lives. A
    // temporary such as Parsed(xml).element->AsInteger() works because it lasts to the end of the
    // full expression; keeping the pointer for a later statement would not.
    TXmlParser parser;
    const TXmlElement *element = nullptr;

    explicit Parsed(const QString &xml)
    {
        // Data must be set before Parse. Root() stands above the outermost element of the text, so
        // for "<PK>2</PK>" child 0 is PK itself.
        parser.Data = xml;
        parser.Parse();
        element = parser.Root()->GetChild(0);
    }
};

// Values that have broken writers before: markup and entity text, CDATA
// ends, blanks at either end, Czech letters and characters outside the
// single-byte code page.
const QString kValues[] = {
    QString(),
    QStringLiteral("a<b&c"),
    QStringLiteral("&lt;"),
    QStringLiteral("&amp;lt;"),
    QStringLiteral("&quote; &quot; &apos; &#65; &#x41;"),
    QStringLiteral("]]>"),
    QStringLiteral("x ]]> y ]]"),
    QStringLiteral("<![CDATA[vnořené]]>"),
    QStringLiteral("  mezery na začátku"),
    QStringLiteral("mezery na konci  "),
    QStringLiteral(" "),
    QStringLiteral("\t\r\n "),
    QStringLiteral("ěščřžýáíéůú ĚŠČŘŽ"),
    QStringLiteral("cena 5 €"),
    QStringLiteral("Ω"),
    QStringLiteral("漢字 a 😀"),
    QStringLiteral("řádek 1\r\nřádek 2\n\tkonec"),
    QStringLiteral("'apostrof' a \"uvozovky\""),
    QStringLiteral("& osamělý ampersand &"),
    QStringLiteral("select * from T where a > 1 and b < 2"),
};

} // namespace

TEST(XmlTools, EscapeTable)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *escaped;
    };
    // A character outside the code page becomes one decimal reference: Ω is U+03A9, 3 * 256 + 169
    // = 937. The emoji is two UTF-16 units but must give the single number 128512, not one per
    // surrogate. Blanks beside other text stay as they are; in a value of blanks alone the first
    // one is written as a reference, so "   " gives "&#32;  ".
    const Case cases[] = {
        {u"", u""},
        {u"a<b&c", u"a&lt;b&amp;c"},
        {u"x>y", u"x&gt;y"},
        {u"&lt;", u"&amp;lt;"},
        {u"'\"", u"'\""},
        {u"ěščřžýáíéůú ĚŠČŘŽ €", u"ěščřžýáíéůú ĚŠČŘŽ €"},
        {u"Ω", u"&#937;"},
        {u"漢", u"&#28450;"},
        {u"a😀b", u"a&#128512;b"},
        {u"  a ", u"  a "},
        {u"   ", u"&#32;  "},
        {u"\t\n", u"&#9;\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeXmlText(c.text), QString::fromUtf16(c.escaped)) << QString::fromUtf16(c.text).toStdString();
}

TEST(XmlTools, UnescapeDecodesEachEntityOnce)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *plain;
    };
    // Whatever does not decode stays in the text letter for letter. The numeric limits are tried
    // from both sides: 0 is refused, and 1114112 is 0x110000, one past the last Unicode code
    // point. The twenty nines would overflow an integer and must not wrap round to some valid
    // character. In "&&amp;" the first ampersand opens no entity and stays, while the second is
    // still decoded.
    const Case cases[] = {
        {u"a&lt;b&amp;c", u"a<b&c"},
        {u"&amp;lt;", u"&lt;"},          // once, not twice
        {u"&amp;amp;", u"&amp;"},
        {u"&LT;&Gt;&AMP;&Apos;", u"<>&'"}, // names in any letter case
        {u"&quote;", u"\""},
        {u"&QUOTE;", u"\""},
        {u"&quot;", u"&quot;"},          // the six-character form is not ours
        {u"&apos;", u"'"},
        {u"&#937;&#x3A9;&#X3a9;", u"ΩΩΩ"},
        {u"&#128512;&#x1F600;", u"😀😀"},
        {u"&#32;x", u" x"},
        {u"&#0;", u"&#0;"},
        {u"&#1114112;", u"&#1114112;"},
        {u"&#-5;", u"&#-5;"},
        {u"&# 5;", u"&# 5;"},
        {u"&#;&#x;", u"&#;&#x;"},
        {u"&#12a;", u"&#12a;"},
        {u"&#99999999999999999999;", u"&#99999999999999999999;"},
        {u"&unknown;", u"&unknown;"},
        {u"&amp", u"&amp"},
        {u"a & b", u"a & b"},
        {u"&&amp;", u"&&"},
        {u"&", u"&"},
        {u"&;", u"&;"},
        {u"bez entit", u"bez entit"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnescapeXmlText(c.text), QString::fromUtf16(c.plain)) << QString::fromUtf16(c.text).toStdString();
}

TEST(XmlTools, EscapedElementsReadBackUnchanged)
{
    // The first value is a null QString, and what is read back may be merely empty; the comparison
    // holds because Qt treats the two as equal.
    for (const QString &value : kValues) {
        EXPECT_EQ(UnescapeXmlText(EscapeXmlText(value)), value) << value.toStdString();
        const QString xml = FormatXmlElementEscaped(u"NOTE", value);
        // The result -1 means that no character was found outside the code page. The whole element
        // is checked, so a value like "Ω" passes only because it was turned into a reference.
        EXPECT_EQ(FindNonCp1250Char(xml), -1) << value.toStdString();
        // The line breaks put blank text on both sides of NOTE inside A, so the element is looked
        // up by name and its value must not pick up those blanks.
        Parsed p(QStringLiteral("<A>\r\n") + xml + QStringLiteral("\r\n</A>"));
        const TXmlElement *note = p.element->FindChild(u"NOTE");
        // ASSERT leaves the test here, as the next line would follow a null pointer.
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->AsString(), value) << value.toStdString();
    }
}

TEST(XmlTools, CDataSectionsReadBackUnchanged)
{
    for (const QString &value : kValues) {
        const QString cdata = FormatXmlCData(value);
        EXPECT_EQ(FindNonCp1250Char(cdata), -1) << value.toStdString();
        // FormatXmlElement puts its content in unchanged, which the CDATA markup needs; the
        // escaping form would turn the section itself into text.
        Parsed p(FormatXmlElement(u"SCRIPT", cdata));
        EXPECT_EQ(p.element->AsString(), value) << value.toStdString();
    }
    // Only what a CDATA section cannot carry is written escaped.
    EXPECT_EQ(FormatXmlCData(u"if (a < b && c > d)\r\n"), QStringLiteral("<![CDATA[if (a < b && c > d)\r\n]]>"));
    EXPECT_EQ(FormatXmlCData(u"  Příliš "), QStringLiteral("<![CDATA[  Příliš ]]>"));
    // The inner "]]>" would end the section early, so the whole value is written as escaped text
    // instead.
    EXPECT_EQ(FormatXmlCData(u"a]]>b"), QStringLiteral("a]]&gt;b"));
    // References are not decoded inside a CDATA section, so one character outside the code page is
    // enough to force the escaped form, and then the angle brackets need escaping too.
    EXPECT_EQ(FormatXmlCData(u"<Ω>"), QStringLiteral("&lt;&#937;&gt;"));
}

// A document's fields are appended straight to its text, each value copied
// while it is checked; one that needs escaping, or that a CDATA section
// cannot carry, is taken back and written the general way.  Either way the
// text must be what the line forms give, after the text already there and
// while the buffer grows.
TEST(XmlTools, AppendedElementsAreTheirFormattedLines)
{
    QStringList values(std::begin(kValues), std::end(kValues));
    // The long values bring the trouble late: "<" comes after 200 letters already copied, "]]>"
    // after 100, and the 150 blanks are known to be blank only at their end.
    values << QString(300, u'x') << QString(200, u'ž') + QStringLiteral("<") << QString(150, u' ')
           << QString(100, u'a') + QStringLiteral("]]>") + QString(100, u'b');
    // Capacity 0 makes the buffer grow as text arrives; 65536 characters hold the whole text of
    // this test, so the same calls also run without growth.
    for (const qsizetype capacity : {qsizetype(0), qsizetype(1 << 16)}) {
        TXmlText out(capacity);
        QString expected;
        for (const QString &value : std::as_const(values)) {
            // Names the value in the message of a failure within this round, since the comparison
            // below shows only the collected text.
            SCOPED_TRACE(value.toStdString());
            AppendXmlElementEscaped(out, u"NOTE", value);
            expected += FormatXmlElementEscaped(u"NOTE", value);
            AppendXmlLineEnd(out);
            expected += QStringLiteral("\r\n");
            AppendXmlCData(out, u"SCRIPT", value);
            expected += FormatXmlElement(u"SCRIPT", FormatXmlCData(value));
            AppendXmlTagLine(out, QLatin1StringView("LIST"));
            // The last argument selects the closing tag. Tag lines bring their own CR LF, whereas
            // the element forms above add none.
            AppendXmlTagLine(out, u"LIST", true);
            expected += QStringLiteral("<LIST>\r\n</LIST>\r\n");
            // The whole text is compared, not just the new part, so damage to earlier text when a
            // value is taken back shows up too. ASSERT stops at the first difference, which every
            // later round would only repeat.
            ASSERT_EQ(out.View(), expected);
        }
        // Integers: every count of digits, both signs, both ends of the range.
        for (const qint32 value : {0, 7, -7, 10, -10, 99, 100, -100, 999999, 1000000, 2147483647, -2147483647 - 1}) {
            AppendXmlInteger(out, u"ID", value);
            expected += FormatXmlInteger(u"ID", value);
            ASSERT_EQ(out.View(), expected) << value;
        }
        // TakeString hands over the collected text and leaves the buffer empty, as the next check
        // confirms.
        EXPECT_EQ(out.TakeString(), expected);
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(XmlTools, ScalarElements)
{
    EXPECT_EQ(FormatXmlElement(u"DESC", u"<![CDATA[x]]>"), QStringLiteral("<DESC><![CDATA[x]]></DESC>"));
    EXPECT_EQ(FormatXmlElementEscaped(u"NAME", u"a<b&c"), QStringLiteral("<NAME>a&lt;b&amp;c</NAME>"));
    // The lowest qint32 is written as a subtraction because 2147483648 by itself is not an int.
    // Its magnitude has no positive qint32 either, so a writer that simply negates the value would
    // overflow.
    EXPECT_EQ(FormatXmlInteger(u"ID", -2147483647 - 1), QStringLiteral("<ID>-2147483648</ID>"));
    EXPECT_EQ(FormatXmlBoolean(u"PK", true), QStringLiteral("<PK>1</PK>"));
    EXPECT_EQ(FormatXmlBoolean(u"PK", false), QStringLiteral("<PK>0</PK>"));

    EXPECT_EQ(Parsed(FormatXmlInteger(u"ID", 2147483647)).element->AsInteger(), 2147483647);
    // The writer gives only 1 or 0, but the reader takes 2 as true as well.
    EXPECT_TRUE(Parsed(QStringLiteral("<PK>2</PK>")).element->AsBoolean());
    EXPECT_FALSE(Parsed(FormatXmlBoolean(u"PK", false)).element->AsBoolean());
}

TEST(XmlTools, Points)
{
    EXPECT_EQ(FormatXmlPoint(u"POS", QPoint(-3, 7)), QStringLiteral("<POS><X>-3</X><Y>7</Y></POS>"));
    struct Case
    {
        const char *xml;
        QPoint expected;
    };
    const Case cases[] = {
        {"<P><X>-3</X><Y>7</Y></P>", {-3, 7}},
        {"<P><Y>7</Y></P>", {100, 7}}, // a missing child keeps its coordinate
        {"<P><X>5</X></P>", {5, 200}},
        {"<P></P>", {100, 200}},
    };
    for (const Case &c : cases) {
        // The point starts at values that no case contains, so a coordinate that was left alone
        // can be told from one that was read. Without X, the second case must give 100 and 7.
        QPoint point(100, 200);
        ReadXmlPoint(*Parsed(QString::fromUtf8(c.xml)).element, point);
        EXPECT_EQ(point, c.expected) << c.xml;
    }
    QPoint point;
    // A missing coordinate is accepted, but one that is present and not a number throws.
    EXPECT_THROW(ReadXmlPoint(*Parsed(QStringLiteral("<P><X>x</X></P>")).element, point), EXmlParserError);
}

TEST(XmlTools, Fonts)
{
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 10;
    font.Charset = TFont::EastEuropeCharset;
    font.Style = TFont::fsBold | TFont::fsUnderline;
    EXPECT_EQ(FormatXmlFont(font), QStringLiteral("<FONT><NAME>Arial</NAME><SIZE>10</SIZE><CHARSET>238</CHARSET>"
                                                  "<BOLD>1</BOLD><ITALIC>0</ITALIC><UNDERLINE>1</UNDERLINE>"
                                                  "<STRIKEOUT>0</STRIKEOUT></FONT>"));

    // Read back into an italic font: bold and underlined only.
    TFont back;
    // The italic style must be gone after reading; a reader that only added the styles it finds
    // would leave it set.
    back.Style = TFont::fsItalic;
    ReadXmlFont(*Parsed(FormatXmlFont(font)).element, back);
    EXPECT_EQ(back, font);

    // Names are escaped like every other text.
    for (const QString &name : {QStringLiteral("Fonty <&> s.r.o."), QStringLiteral("Písmo Ω"), QStringLiteral(" ")}) {
        TFont named;
        named.Name = name;
        TFont read;
        ReadXmlFont(*Parsed(FormatXmlFont(named)).element, read);
        EXPECT_EQ(read.Name, name) << name.toStdString();
    }

    // Children in document order; a style counts when its value is nonzero.
    TFont partial;
    // The text has no SIZE, so 12 must survive, while the second NAME replaces the first.
    partial.Size = 12;
    ReadXmlFont(*Parsed(QStringLiteral("<FONT><STRIKEOUT>5</STRIKEOUT><NAME>a</NAME><NAME>b</NAME></FONT>")).element,
                partial);
    EXPECT_EQ(partial.Name, QStringLiteral("b"));
    EXPECT_EQ(partial.Size, 12);
    EXPECT_EQ(partial.Style, TFont::fsStrikeOut);
}

TEST(XmlTools, DateTimes)
{
    const TDateTime sample = EncodeDateTime(QDate(2004, 3, 9), QTime(7, 5, 3));
    // The default locale belongs to the whole process, so it is saved here and put back after the
    // loop. The checks in the loop are EXPECT, so a mismatch does not leave the test before that.
    const QLocale before;
    for (const char *name : {"cs_CZ", "en_US", "de_DE", "fa_IR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(FormatXmlDateTime(u"CREATED", sample),
                  QStringLiteral("<CREATED><DATE>3/9/2004</DATE><TIME>7:05:03</TIME></CREATED>"))
            << name;
    }
    QLocale::setDefault(before);

    struct Case
    {
        const char *xml;
        TDateTime expected;
    };
    // The date is month first, so 3/9/2004 is 9 March. Day 0 is 30 December 1899, which makes the
    // 29th day -1; the time of a negative day counts away from zero, so 6:00 gives -1 - 0.25 =
    // -1.25. If either part is missing or invalid the result is 0, even when the other part is
    // good.
    const Case cases[] = {
        {"<D><DATE>3/9/2004</DATE><TIME>7:05:03</TIME></D>", sample},
        {"<D><TIME>7:05:03</TIME><DATE>3/9/2004</DATE></D>", sample},
        {"<D><DATE>12/29/1899</DATE><TIME>6:00:00</TIME></D>", -1.25},
        {"<D><DATE>3/9/2004</DATE></D>", 0},
        {"<D><TIME>7:05:03</TIME></D>", 0},
        {"<D><DATE>2004-03-09</DATE><TIME>7:05:03</TIME></D>", 0},
        {"<D><DATE>3/9/2004</DATE><TIME>25:00:00</TIME></D>", 0},
        {"<D><DATE></DATE><TIME></TIME></D>", 0},
    };
    // The values are doubles counted in days; 1e-9 of a day is about 0.09 milliseconds, far below
    // the one second the text can hold.
    for (const Case &c : cases)
        EXPECT_NEAR(ReadXmlDateTime(*Parsed(QString::fromUtf8(c.xml)).element), c.expected, 1e-9) << c.xml;

    // Written and read back: to the second.
    const TDateTime withMillis = sample + 0.4 / 86400;
    // The added 0.4 second has no place in the written time, so the value read back is the sample
    // without it.
    EXPECT_NEAR(ReadXmlDateTime(*Parsed(FormatXmlDateTime(u"D", withMillis)).element), sample, 1e-9);
}
