// The XML reader: the tree it builds and the input it refuses.
#include "model/XmlParser.h"
#include "qt_gtest_print.h"

#include <gtest/gtest.h>

namespace {

// Data has to be set before Parse() reads it, and an EXmlParserError passes straight through to
// the caller. Callers hold the returned parser for as long as they use nodes of its tree.
std::unique_ptr<TXmlParser> ParseText(const QString &xml)
{
    auto parser = std::make_unique<TXmlParser>();
    parser->Data = xml;
    parser->Parse();
    return parser;
}

QString Nested(int depth)
{
    QString xml;
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<E>");
    xml += QStringLiteral("x");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</E>");
    return xml;
}

// The same node: kind, name, line, value and children alike.
void ExpectSameTree(const TXmlElement &a, const TXmlElement &b)
{
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Line, b.Line) << a.Name.toStdString();
    EXPECT_EQ(a.Value, b.Value);
    // The child counts have to agree before the loop uses a's indexes on b. ASSERT leaves only
    // this call, so the callers go on comparing the other nodes.
    ASSERT_EQ(a.ChildCount(), b.ChildCount()) << a.Name.toStdString();
    for (int i = 0; i < a.ChildCount(); ++i)
        ExpectSameTree(*a.GetChild(i), *b.GetChild(i));
}

} // namespace

TEST(XmlParser, ElementsTextsAndCData)
{
    auto p = ParseText(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                      "<A>\r\n"
                                      "  <B>Tom &amp; Jerry </B>\r\n"
                                      "  <C><![CDATA[<b>tučně</b> & <?x?>]]></C>\r\n"
                                      "</A>\r\n"));
    // Root() is a node above the document's own element: it has kind xkRoot, and A is its only
    // child. The XML declaration gives no node, and its encoding name has no effect on text that
    // is already a QString.
    const TXmlElement *root = p->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Kind, TXmlElement::xkRoot);
    ASSERT_EQ(root->ChildCount(), 1);
    const TXmlElement *a = root->GetChild(0);
    EXPECT_EQ(a->Kind, TXmlElement::xkElement);
    EXPECT_EQ(a->Name, QStringLiteral("A"));
    ASSERT_EQ(a->ChildCount(), 2); // no text nodes for the line breaks
    const TXmlElement *b = a->GetChild(0);
    EXPECT_EQ(b->Name, QStringLiteral("B"));
    ASSERT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(b->GetChild(0)->Kind, TXmlElement::xkText);
    EXPECT_EQ(b->GetChild(0)->Value, QStringLiteral("Tom & Jerry "));
    const TXmlElement *c = a->GetChild(1);
    EXPECT_EQ(c->Name, QStringLiteral("C"));
    ASSERT_EQ(c->ChildCount(), 1);
    EXPECT_EQ(c->GetChild(0)->Kind, TXmlElement::xkCData);
    EXPECT_EQ(c->AsString(), QStringLiteral("<b>tučně</b> & <?x?>"));
    EXPECT_EQ(a->GetChild(2), nullptr);
    EXPECT_EQ(a->GetChild(-1), nullptr);
}

// Text made only of blanks gives no node, but blanks next to other characters belong to the value.
// The character reference &#32; counts as content, so the two blanks after it are kept too and
// that value is three blanks long.
TEST(XmlParser, BlanksAroundTexts)
{
    struct Case
    {
        const char *xml;
        int textNodes;
        const char *value;
    };
    const Case cases[] = {
        {"<A> \r\n\t </A>", 0, ""},         // only blanks: no node
        {"<A>\n  <B/>\n</A>", 0, ""},
        {"<A>  x</A>", 1, "  x"},           // leading blanks of a value are kept
        {"<A>x  </A>", 1, "x  "},
        {"<A>&#32;  </A>", 1, "   "},       // how the writer keeps a blank value
        {"<A> a <![CDATA[ b ]]></A>", 2, " a "},
        {"<A>  <![CDATA[ b ]]>  </A>", 1, " b "},
    };
    for (const Case &c : cases) {
        auto p = ParseText(QString::fromUtf8(c.xml));
        const TXmlElement *a = p->Root()->GetChild(0);
        int texts = 0;
        // Texts and CDATA sections are counted together. With only blanks around a CDATA the count
        // is 1 and AsString() returns the CDATA; with " a " before it the count is 2 and the text
        // wins as the first node.
        for (const auto &child : a->Children)
            texts += child->Kind == TXmlElement::xkText || child->Kind == TXmlElement::xkCData;
        EXPECT_EQ(texts, c.textNodes) << c.xml;
        EXPECT_EQ(a->AsString(), QString::fromUtf8(c.value)) << c.xml;
    }
}

TEST(XmlParser, SkippedMarkup)
{
    auto p = ParseText(QStringLiteral("<?xml version=\"1.0\"?><A><B/><?pi data?></A><C/>"));
    ASSERT_EQ(p->Root()->ChildCount(), 1); // the empty-element tag C gives no node
    EXPECT_EQ(p->Root()->GetChild(0)->ChildCount(), 0);

    auto spaced = ParseText(QStringLiteral("< A ><  B  /></ A >"));
    ASSERT_EQ(spaced->Root()->ChildCount(), 1);
    EXPECT_EQ(spaced->Root()->GetChild(0)->Name, QStringLiteral("A"));

    auto empty = ParseText(QStringLiteral(" \r\n "));
    EXPECT_EQ(empty->Root()->ChildCount(), 0);
}

TEST(XmlParser, Lookups)
{
    auto p = ParseText(QStringLiteral("<A>text<![CDATA[cdata]]><Name>1</Name><NAME>2</NAME><NAME>3</NAME></A>"));
    const TXmlElement *a = p->Root()->GetChild(0);
    EXPECT_EQ(a->AsString(), QStringLiteral("text")); // the first text, not the CDATA
    EXPECT_EQ(a->FirstTextChild()->Kind, TXmlElement::xkText);
    ASSERT_NE(a->FindChild(u"NAME"), nullptr);
    EXPECT_EQ(a->FindChild(u"NAME")->AsInteger(), 2); // the first of that exact name
    EXPECT_EQ(a->FindChild(u"Name")->AsInteger(), 1);
    EXPECT_EQ(a->FindChild(u"name"), nullptr);
    EXPECT_EQ(a->FindChild(u"text"), nullptr); // text nodes have no name to find

    const TXmlElement *named = a->FindChild(u"NAME");
    EXPECT_EQ(named->FindChild(u"X"), nullptr);
    EXPECT_EQ(named->FirstTextChild()->Value, QStringLiteral("2"));

    auto bare = ParseText(QStringLiteral("<A><B>1</B></A>"));
    // A's only child is an element. AsString() does not go down into B, so A reads as empty, 0 and
    // false without an exception. An empty CDATA section is different: the Integers test expects
    // AsInteger() to throw for it.
    EXPECT_EQ(bare->Root()->GetChild(0)->AsString(), QString());
    EXPECT_EQ(bare->Root()->GetChild(0)->AsInteger(), 0);
    EXPECT_FALSE(bare->Root()->GetChild(0)->AsBoolean());

    TXmlElement *root = p->Root();
    root->Clear();
    EXPECT_EQ(root->ChildCount(), 0);
}

TEST(XmlParser, Integers)
{
    struct Case
    {
        const char *xml;
        bool ok;
        qint32 value;
    };
    // Values are signed 32-bit and may have blanks around them. Hexadecimal digits after $ fill
    // the 32 bits as they are, so $FFFFFFFF becomes -1, while $100000000 needs a 33rd bit and
    // fails. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int before the minus is applied.
    const Case cases[] = {
        {"<I>12</I>", true, 12},
        {"<I> -5 </I>", true, -5},
        {"<I>+7</I>", true, 7},
        {"<I>2147483647</I>", true, 2147483647},
        {"<I>-2147483648</I>", true, -2147483647 - 1},
        {"<I>$FF</I>", true, 255},
        {"<I>0x10</I>", true, 16},
        {"<I>$FFFFFFFF</I>", true, -1},
        {"<I>007</I>", true, 7},
        {"<I>-0</I>", true, 0},
        {"<I>999999999</I>", true, 999999999},
        {"<I>-1000000000</I>", true, -1000000000},
        {"<I>-</I>", false, 0},
        {"<I>--1</I>", false, 0},
        {"<I>-12a</I>", false, 0},
        {"<I>-2147483649</I>", false, 0},
        {"<I>2147483648</I>", false, 0},
        {"<I>$100000000</I>", false, 0},
        {"<I>12a</I>", false, 0},
        {"<I>abc</I>", false, 0},
        {"<I>1 2</I>", false, 0},
        {"<I>$-1</I>", false, 0},
        {"<I><![CDATA[]]></I>", false, 0},
    };
    for (const Case &c : cases) {
        auto p = ParseText(QString::fromUtf8(c.xml));
        const TXmlElement *e = p->Root()->GetChild(0);
        // Parsing succeeds for every row; a bad number only shows when the element is read.
        // AsBoolean() goes by the number, so -5 is true, and it throws for bad text rather than
        // answering false.
        if (c.ok) {
            EXPECT_EQ(e->AsInteger(), c.value) << c.xml;
            EXPECT_EQ(e->AsBoolean(), c.value != 0) << c.xml;
        } else {
            EXPECT_THROW(e->AsInteger(), EXmlParserError) << c.xml;
            EXPECT_THROW(e->AsBoolean(), EXmlParserError) << c.xml;
        }
    }
}

TEST(XmlParser, BadInputIsRefused)
{
    struct Case
    {
        QString xml;
        const char *message;
        int line;
    };
    const QString premature = QStringLiteral("Předčasně ukončené");
    // A name cannot begin with a digit, _ or Č. A character that cannot continue the name ends it,
    // and the tag must then close: in A-B the name is A and the - stands where > is needed. In "a
    // < b" the b is taken for a name, and the next < raises the missing >. An end tag with nothing
    // open is compared with an empty name.
    const Case cases[] = {
        {QStringLiteral("<A></B>"), "Spatna koncovka, je B, ma byt A", 1},
        {QStringLiteral("<A>\r\n<B>\r\n</B>\r\n</C>"), "Spatna koncovka, je C, ma byt A", 4},
        {QStringLiteral("<A><B></A>"), "Spatna koncovka, je A, ma byt B", 1},
        {QStringLiteral("</A>"), "Spatna koncovka, je A, ma byt ", 1},
        {QStringLiteral("<A></A></A>"), "Spatna koncovka, je A, ma byt ", 1},
        {QStringLiteral("<A x=\"1\"></A>"), "Chybí >", 1},
        {QStringLiteral("<A/ ></A>"), "Chybí >", 1},
        {QStringLiteral("<A-B></A-B>"), "Chybí >", 1},
        {QStringLiteral("<!-- poznámka --><A></A>"), "Tento element není CDATA", 1},
        {QStringLiteral("<!DOCTYPE A><A></A>"), "Tento element není CDATA", 1},
        {QStringLiteral("<A><![cdata[x]]></A>"), "Tento element není CDATA", 1},
        {QStringLiteral("<A>text"), "Předčasně ukončené", 1},
        {QStringLiteral("<A>"), "Předčasně ukončené", 1},          // open at the end: cut off
        {QStringLiteral("<A><B>x</B>\n"), "Předčasně ukončené", 2},
        {QStringLiteral("<A>x</A>zbytek"), "Předčasně ukončené", 1},
        {QStringLiteral("text"), "Předčasně ukončené", 1},
        {QStringLiteral("<"), "Předčasně ukončené", 1},
        {QStringLiteral("<  "), "Předčasně ukončené", 1},
        {QStringLiteral("<A"), "Předčasně ukončené", 1},
        {QStringLiteral("<A "), "Předčasně ukončené", 1},
        {QStringLiteral("<A/"), "Předčasně ukončené", 1},
        {QStringLiteral("</"), "Předčasně ukončené", 1},
        {QStringLiteral("<!"), "Předčasně ukončené", 1},
        {QStringLiteral("<![CD"), "Předčasně ukončené", 1},
        {QStringLiteral("<A><![CDATA[abc]]</A>"), "Předčasně ukončené", 1},
        {QStringLiteral("<?xml version=\"1.0\">"), "Předčasně ukončené", 1},
        {QStringLiteral("<?>"), "Předčasně ukončené", 1},
        {QStringLiteral("<1A></1A>"), "Chybný název elementu", 1},
        {QStringLiteral("<A>\n<>x</></A>"), "Chybný název elementu", 2},
        {QStringLiteral("<Č></Č>"), "Chybný název elementu", 1},
        {QStringLiteral("<_A></_A>"), "Chybný název elementu", 1},
        {QStringLiteral("<A></ 2>"), "Chybný název elementu", 1},
        {QStringLiteral("<A>a < 5</A>"), "Chybný název elementu", 1},
        {QStringLiteral("<A>a < b</A>"), "Chybí >", 1},
        {Nested(TXmlParser::MaxDepth + 1), "Příliš hluboké vnoření elementů (nejvíce 256 úrovní)", 1},
    };
    for (const Case &c : cases) {
        TXmlParser parser;
        // A good parse comes first so that Root() is not null. Only then does the null check at
        // the end show that a failed Parse() also throws away the tree of the call before.
        parser.Data = QStringLiteral("<OLD/><KEEP>x</KEEP>");
        parser.Parse();
        ASSERT_NE(parser.Root(), nullptr);
        parser.Data = c.xml;
        try {
            parser.Parse();
            ADD_FAILURE() << "no error for " << c.xml.toStdString();
        } catch (const EXmlParserError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.xml.toStdString();
            EXPECT_EQ(e.line(), c.line) << c.xml.toStdString();
        }
        EXPECT_EQ(parser.Root(), nullptr) << c.xml.toStdString(); // nothing half-built is left
    }
}

TEST(XmlParser, DeepNestingUpToTheLimit)
{
    auto p = ParseText(Nested(TXmlParser::MaxDepth));
    const TXmlElement *e = p->Root();
    // The root node does not count as a level: MaxDepth steps down from it reach the innermost E.
    // One element more is refused in the last row of BadInputIsRefused.
    for (int depth = 0; depth < TXmlParser::MaxDepth; ++depth) {
        ASSERT_EQ(e->ChildCount(), 1);
        e = e->GetChild(0);
    }
    EXPECT_EQ(e->AsString(), QStringLiteral("x"));
}

TEST(XmlParser, ParseAgainReplacesTheTree)
{
    TXmlParser parser;
    parser.Data = QStringLiteral("<A/><B></B>");
    parser.Parse();
    ASSERT_EQ(parser.Root()->ChildCount(), 1);
    EXPECT_EQ(parser.Root()->GetChild(0)->Name, QStringLiteral("B"));
    // The first tree held only B, because the empty-element tag A gives no node. If Parse() added
    // to that tree instead of replacing it, there would now be three children, not two.
    parser.Data = QStringLiteral("<C></C><D></D>");
    parser.Parse();
    ASSERT_EQ(parser.Root()->ChildCount(), 2);
    EXPECT_EQ(parser.Root()->GetChild(1)->Name, QStringLiteral("D"));
}

// The pull reader builds each element from the nodes of the one before:
// nothing of an earlier element (a text, a child, a name of the same
// length and letters at its ends, a long name alike but for a letter
// inside) may stay in a later one.
TEST(XmlParser, PullReaderGivesEachElementAsParseDoes)
{
    // The second E drops the Y of the first and turns its CDATA into plain text, and its
    // empty-element tag ACB must add no child. The last E is empty, so any leftover node shows in
    // its child count.
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?>\r\n<ROOT>\r\n"
                                       "<E><ACB>one &amp; two</ACB><P><X>1</X><Y>2</Y></P><C><![CDATA[a\r\nb]]></C></E>\r\n"
                                       "<E><AXB></AXB><P><X>3</X></P><C>plain</C><ACB/></E>\r\n"
                                       "<F>text<G>inner</G>more</F>\r\n"
                                       "<E><LONGFIELDNAMEXINTHEMIDDLE>1</LONGFIELDNAMEXINTHEMIDDLE>"
                                       "<LONGFIELDNAMEYINTHEMIDDLE>2</LONGFIELDNAMEYINTHEMIDDLE></E>\r\n"
                                       "<E></E>\r\n"
                                       "</ROOT>\r\n");
    auto whole = ParseText(xml);
    const TXmlElement *root = whole->Root()->GetChild(0);
    ASSERT_NE(root, nullptr);
    const QByteArray bytes = xml.toUtf8();
    TXmlPullReader reader(bytes, TXmlPullReader::Utf8);
    ASSERT_TRUE(reader.NextElement());
    EXPECT_EQ(reader.Name(), QLatin1StringView("ROOT"));
    int index = 0;
    // The first call entered ROOT; from here NextElement() gives its children one by one and false
    // at its end. ReadElementReused() takes in the whole element, so the next call starts at the
    // sibling. The result is compared within the same round because its nodes are used again
    // afterwards.
    while (reader.NextElement()) {
        SCOPED_TRACE(index);
        ASSERT_LT(index, root->ChildCount());
        EXPECT_EQ(reader.ElementLine(), root->GetChild(index)->Line);
        ExpectSameTree(reader.ReadElementReused(), *root->GetChild(index));
        ++index;
    }
    EXPECT_EQ(index, root->ChildCount());
    // The false that ended the loop was ROOT's end; this one is the end of the input.
    // RaiseEarlierFault() must then find nothing to throw.
    EXPECT_FALSE(reader.NextElement());
    reader.RaiseEarlierFault();
}

// A field's value as the pull reader reads it (the first text or CDATA of
// the element, the elements after it) is what the tree holds, and input
// that Parse() refuses is refused with the same message and line, whatever
// shape the element's content has.
TEST(XmlParser, PullReaderReadsAValueAsTheTreeHoldsIt)
{
    // No row states its result: the tree's answer is worked out for each one below. A row that
    // parses has to put a V directly into R, because v is used at once.
    const QString fields[] = {
        QStringLiteral("<V></V>"),
        QStringLiteral("<V>plain</V>"),
        QStringLiteral("<V>   </V>"),
        QStringLiteral("<V>  two words \t</V>"),
        QStringLiteral("<V>\r\nfirst\r\nsecond\r\n</V>"),
        QStringLiteral("<V>one &amp; two &lt;3&gt;</V>"),
        QStringLiteral("<V><![CDATA[]]></V>"),
        QStringLiteral("<V><![CDATA[a <b> & c]]></V>"),
        QStringLiteral("<V>  <![CDATA[x]]>  \r\n</V>"),
        QStringLiteral("<V><![CDATA[x]]>tail</V>"),
        QStringLiteral("<V>head<![CDATA[x]]></V>"),
        QStringLiteral("<V><![CDATA[x]]><![CDATA[y]]></V>"),
        QStringLiteral("<V><I>inner</I>after</V>"),
        QStringLiteral("<V>before<I>inner</I></V>"),
        QStringLiteral("<V>x</V >"),
        QStringLiteral("<V>x< /V>"),
        QStringLiteral("<V>x</ V></V>"),
        QStringLiteral("<V>x<V/></V>"),
        QStringLiteral("<V><?pi?>x</V>"),
        QStringLiteral("<V>x</VV></V>"),
        QStringLiteral("<V >x</V>"),
        QStringLiteral("< V>x</V>"),
        QStringLiteral("<V\r\n>x</V>"),
        QStringLiteral("<V/><V>x</V>"),
        QStringLiteral("text<V>x</V>"),
        // Refused.
        QStringLiteral("<V>x</W>"),
        QStringLiteral("<V>x</Va>"),
        QStringLiteral("<V>x</V"),
        QStringLiteral("<V>x</"),
        QStringLiteral("<V>x"),
        QStringLiteral("<V>\r\n"),
        QStringLiteral("<V><![CDATA[x]]</V>"),
        QStringLiteral("<V><![CDATA[x"),
        QStringLiteral("<V><![CDAT[x]]></V>"),
        QStringLiteral("<V><![CDATA[x]]></W>"),
        QStringLiteral("<V>a < 5</V>"),
        QStringLiteral("<V x>x</V>"),
        QStringLiteral("<V-1>x</V-1>"),
        QStringLiteral("<V"),
    };
    for (const QString &field : fields) {
        SCOPED_TRACE(field.toStdString());
        const QString xml = QStringLiteral("<R>\r\n<A>1</A>\r\n") + field + QStringLiteral("\r\n<N>7</N>\r\n</R>\r\n");
        // What the tree gives: the value and kind of V's first text, N's
        // value, or the error.
        QString expected;
        try {
            auto tree = ParseText(xml);
            const TXmlElement *root = tree->Root()->GetChild(0);
            const TXmlElement *v = root->FindChild(u"V");
            // Null for an element without text, such as the first row; the kind is then written as
            // 0, which is what the raw value's Kind must be too.
            const TXmlElement *text = v->FirstTextChild();
            // Chained arg() calls also replace markers inside text put in earlier, so a field
            // value must not hold a % followed by a digit.
            expected = QStringLiteral("%1|%2|%3|%4")
                           .arg(v->AsString())
                           .arg(text ? int(text->Kind) : 0)
                           .arg(v->Line)
                           .arg(root->FindChild(u"N")->AsString());
        } catch (const EXmlParserError &e) {
            expected = QStringLiteral("error %1 at %2").arg(e.message()).arg(e.line());
        }
        const QByteArray bytes = xml.toUtf8();
        TXmlPullReader reader(bytes, TXmlPullReader::Utf8);
        QString pulled;
        try {
            // Two levels are needed. The inner handler lets RaiseEarlierFault() throw a fault met
            // earlier in the input in place of the one in hand, and an exception thrown inside
            // that handler can only be caught one level further out. If there was none, the bare
            // throw passes the original on.
            try {
                ASSERT_TRUE(reader.NextElement());
                ASSERT_TRUE(reader.NextElement());
                EXPECT_EQ(reader.ValueString(reader.ReadValue()), QStringLiteral("1"));
                ASSERT_TRUE(reader.NextElement());
                ASSERT_EQ(reader.Name(), QLatin1StringView("V"));
                const TXmlRawValue v = reader.ReadValue();
                const QString value = reader.ValueString(v);
                QString next;
                // N is reached only if ReadValue() has gone past V's end tag, also where V holds
                // more after its first text, as in the rows with I. Otherwise the false at V's end
                // would stop the loop and next would stay empty.
                while (reader.NextElement()) {
                    if (reader.Name() == QLatin1StringView("N"))
                        next = reader.ValueString(reader.ReadValue());
                    else
                        reader.SkipElement();
                }
                EXPECT_FALSE(reader.NextElement());
                reader.RaiseEarlierFault();
                pulled = QStringLiteral("%1|%2|%3|%4").arg(value).arg(int(v.Kind)).arg(v.Line).arg(next);
            } catch (...) {
                reader.RaiseEarlierFault();
                throw;
            }
        } catch (const EXmlParserError &e) {
            pulled = QStringLiteral("error %1 at %2").arg(e.message()).arg(e.line());
        }
        EXPECT_EQ(pulled, expected);
    }
}

// A reader that expects an element by name (NextElementNamed, and
// ReadValueNamed with its value) takes only the plain shape and leaves
// everything else to NextElement: the names, lines, values and errors come
// out as without the expectation, whatever the element and the text before
// it look like.  Lines are counted over gaps and values of every length.
TEST(XmlParser, PullReaderExpectingANameReadsAsWithout)
{
    // Two rows aim at the end of a CDATA section: a]]]]> closes at its last three characters and
    // leaves a]] as the value, and a single ] inside the long section closes nothing. The longest
    // value has 700 characters with 200 line ends.
    const QString fields[] = {
        QStringLiteral("<V>plain</V>"),
        QStringLiteral("<V></V>"),
        QStringLiteral("<V><![CDATA[]]></V>"),
        QStringLiteral("<V><![CDATA[a]]]]></V>"),
        QStringLiteral("<V><![CDATA[a\r\n]]>\r\n</V>"),
        QStringLiteral("<V>a &amp; b</V>"),
        QStringLiteral("<V>\r\n\r\n x\r\n</V>"),
        // Bytes of letters beyond ASCII that differ from a line end only in
        // the high bit (Ċ is C4 8A in UTF-8).
        QStringLiteral("<V>") + QString::fromUtf8("\u010A").repeated(9) + QStringLiteral("\n\u010A</V>"),
        QStringLiteral("<V>") + QString(40, u'x') + QStringLiteral("\n") + QString(30, u'y') + QStringLiteral("</V>"),
        QStringLiteral("<V>") + QStringLiteral("ab\ncd\r\n").repeated(100) + QStringLiteral("</V>"),
        QStringLiteral("<V><![CDATA[") + QStringLiteral("a]b]\n").repeated(30) + QStringLiteral("]]></V>"),
        QStringLiteral("<V/><V>x</V>"),
        QStringLiteral("<VV>x</VV>"),
        QStringLiteral("<V >x</V>"),
        QStringLiteral("<V>x</V >"),
        QStringLiteral("<V>x</VV></V>"),
        QStringLiteral("<V>x<I>y</I></V>"),
        QStringLiteral("<V><I>y</I>x</V>"),
        QStringLiteral("<V><?pi?>x</V>"),
        QStringLiteral("text<V>x</V>"),
        // Refused.
        QStringLiteral("<V><!-- c -->x</V>"),
        QStringLiteral("<V x>x</V>"),
        QStringLiteral("<V>x</W>"),
        QStringLiteral("<V>x</V"),
        QStringLiteral("<V><![CDATA[x]]</V>"),
        QStringLiteral("<V>a < 5</V>"),
        QStringLiteral("<V>x"),
    };
    // Before the element: a line end after every count of blanks around an
    // eight-byte word, and gaps long enough for the counting's other way.
    QStringList gaps{QString(), QStringLiteral("\r\n"), QStringLiteral("\n\n\n")};
    for (int blanks = 1; blanks <= 17; blanks += 4)
        gaps << QString(blanks, u' ') + QStringLiteral("\r\n") + QString(blanks, u'\t');
    gaps << QStringLiteral(" \r\n").repeated(200);
    // VV begins with V and opens an element in one row only. W opens none, so that expectation
    // fails each time and NextElement() has to do all the work.
    const QByteArrayView names[] = {"V", "VV", "W"};
    enum Way { Plain, Named, NamedValue };
    for (const QString &field : fields) {
        for (const QString &gap : gaps) {
            SCOPED_TRACE(QString(field + QStringLiteral(" after ") + QString::number(gap.size())).toStdString());
            const QString xml = QStringLiteral("<R>\r\n<A>1</A>") + gap + field + QStringLiteral("\r\n<N>7</N>\r\n</R>\r\n");
            const QByteArray bytes = xml.toUtf8();
            // Every element met: its name, line and value, then the error.
            const auto read = [&bytes](Way way, QByteArrayView name) {
                TXmlPullReader reader(bytes, TXmlPullReader::Utf8);
                QStringList met;
                try {
                    try {
                        if (!reader.NextElement())
                            return QStringLiteral("no root");
                        for (;;) {
                            TXmlRawValue v;
                            // A named call that returns false must leave the reader where it was,
                            // because NextElement() then has to find the same element. At R's end
                            // NextElement() is false as well, which ends the loop.
                            const bool named = (way == Named && reader.NextElementNamed(name))
                                               || (way == NamedValue && reader.ReadValueNamed(name, v));
                            if (!named && !reader.NextElement())
                                break;
                            // ReadValueNamed() has filled v and finished the element already;
                            // NextElementNamed() has only entered it, so its value is still to be
                            // read.
                            if (!(way == NamedValue && named))
                                v = reader.ReadValue();
                            // Name() and ElementLine() are asked after the value was read and must
                            // still tell of this element, not of one inside it. The entry for A
                            // begins with A@2=1.
                            met << QStringLiteral("%1@%2=%3/%4/%5")
                                       .arg(reader.Name())
                                       .arg(reader.ElementLine())
                                       .arg(reader.ValueString(v))
                                       .arg(int(v.Kind))
                                       .arg(v.Line);
                        }
                        reader.RaiseEarlierFault();
                    } catch (...) {
                        reader.RaiseEarlierFault();
                        throw;
                    }
                } catch (const EXmlParserError &e) {
                    // Added to the entries rather than replacing them, so the elements met before
                    // the fault have to agree as well.
                    met << QStringLiteral("error %1 at %2").arg(e.message()).arg(e.line());
                }
                return met.join(u'|');
            };
            const QString expected = read(Plain, {});
            for (const QByteArrayView name : names)
                for (const Way way : {Named, NamedValue})
                    EXPECT_EQ(read(way, name), expected) << name.toByteArray().toStdString() << " way " << int(way);
        }
    }
}

// The end tag of the element the reader is in, however it is written,
// ends it as Parse() ends it, or is refused with Parse()'s message and line.
TEST(XmlParser, PullReaderEndsAnElementAsParseDoes)
{
    const QString ends[] = {
        QStringLiteral("</L>"),          QStringLiteral("\r\n</L>"),   QStringLiteral("</L >"),
        QStringLiteral("</ L>"),         QStringLiteral("< /L>"),      QStringLiteral("text</L>"),
        QStringLiteral("<![CDATA[x]]></L>"),
        // Refused.
        QStringLiteral("</LL>"),         QStringLiteral("</l>"),       QStringLiteral("</L"),
        QStringLiteral("</"),            QStringLiteral("</E>"),       QStringLiteral("</L/>"),
    };
    for (const QString &end : ends) {
        SCOPED_TRACE(end.toStdString());
        const QString xml = QStringLiteral("<R>\r\n<L>\r\n<E>1</E>\r\n<E>2</E>") + end + QStringLiteral("\r\n<N>7</N>\r\n</R>\r\n");
        // The children of L and then of R, with their lines, or the error.
        QStringList expected;
        try {
            auto tree = ParseText(xml);
            const TXmlElement *root = tree->Root()->GetChild(0);
            // The children of L come before those of R, the order in which pulled is put together
            // below. The cast gives both entries the same pointer type, which the braced list
            // needs. Text nodes are left out, since NextElement() stops at elements only.
            for (const TXmlElement *parent : {static_cast<const TXmlElement *>(root->FindChild(u"L")), root})
                for (const auto &child : parent->Children)
                    if (child->Kind == TXmlElement::xkElement)
                        expected << QStringLiteral("%1@%2").arg(child->Name).arg(child->Line);
        } catch (const EXmlParserError &e) {
            expected << QStringLiteral("error %1 at %2").arg(e.message()).arg(e.line());
        }
        const QByteArray bytes = xml.toUtf8();
        TXmlPullReader reader(bytes, TXmlPullReader::Utf8);
        QStringList pulled;
        try {
            try {
                ASSERT_TRUE(reader.NextElement());
                ASSERT_TRUE(reader.NextElement());
                ASSERT_EQ(reader.Name(), QLatin1StringView("L"));
                // L is itself a child of R, so it is noted while the reader stands on it and comes
                // first among R's children.
                QStringList outer{QStringLiteral("L@%1").arg(reader.ElementLine())};
                // This loop ends at L's end tag, and the next one goes on in R from there. Without
                // SkipElement() the following NextElement() would look inside E and return false
                // at E's end, which would stop the loop too early.
                while (reader.NextElement()) {
                    pulled << QStringLiteral("%1@%2").arg(reader.Name()).arg(reader.ElementLine());
                    reader.SkipElement();
                }
                while (reader.NextElement()) {
                    outer << QStringLiteral("%1@%2").arg(reader.Name()).arg(reader.ElementLine());
                    reader.SkipElement();
                }
                pulled << outer;
                EXPECT_FALSE(reader.NextElement());
                reader.RaiseEarlierFault();
            } catch (...) {
                reader.RaiseEarlierFault();
                throw;
            }
        } catch (const EXmlParserError &e) {
            // The list is replaced, since elements read before the fault may already be in it,
            // while ParseText() throws before the expected list gets any.
            pulled = QStringList{QStringLiteral("error %1 at %2").arg(e.message()).arg(e.line())};
        }
        EXPECT_EQ(pulled, expected);
    }
}
