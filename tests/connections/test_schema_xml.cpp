// The schema XML file: byte for byte for a small schema, well-formed for
// an XML reader, and safe for texts that a plain CDATA section or the
// file's code page cannot carry.

#include "schema_fixture.h"

#include "model/codepage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Builds the lines of all 18 groups in the fixed order of the list below. The two arguments are
// parallel: inside[i] is the content of the group named filled[i], so they need the same length. A
// group not named in filled gives just its opening and closing line; a name in filled that is not
// among the 18 adds nothing.
QStringList EmptyGroups(const QStringList &filled, const QStringList &inside)
{
    const QStringList groups = {"DICTTYPES",   "TABLES",          "COLUMNS",     "PRIMARYKEYS",
                                "FOREIGNKEYS", "UNIQUECONSTRAINTS", "COLUMNCHECKCONSTRAINTS", "CHECKCONSTRAINTS",
                                "PROCEDURES",  "VIEWS",           "TRIGGERS",    "TEXTOBJECTS",
                                "INDEXES",     "USERS",           "ROLES",       "ROLETOUSERS",
                                "ROLEPERMISS", "USERPERMISS"};
    QStringList lines;
    for (const QString &g : groups) {
        lines << u'<' + g + u'>';
        // Each inner line becomes an entry of its own, so the caller's join ends it with CR LF
        // too. That includes the break inside a description: "x < y\nsecond line" is expected in
        // the file with CR LF between its two lines.
        if (const int at = filled.indexOf(g); at >= 0)
            lines << inside[at].split(u'\n');
        lines << QStringLiteral("</") + g + u'>';
    }
    return lines;
}

// An empty result means well-formed. A tool that is not installed or does not finish also comes
// back as text, so the comparison with an empty string fails instead of passing unchecked.
QString XmlLintErrors(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (tool.isEmpty())
        return QStringLiteral("xmllint is missing (scripts/install-deps installs it)");
    QProcess p;
    p.start(tool, {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

} // namespace

TEST_F(SchemaTest, ASmallSchemaIsWrittenByteForByteAndReadsAsXml)
{
    auto *t = table(QStringLiteral("a&b"));
    t->Description = QStringLiteral("x < y\nsecond line");
    // The 3 and the 4 are expected as ORDINAL and DATATYPE. The letter outside ASCII makes the
    // encoding matter: it is one byte in windows-1250 but two in UTF-8.
    auto *c = column(QStringLiteral("a&b"), QStringLiteral("č"), 3, 4);
    c->SetID(QStringLiteral("c1"));
    c->Nullable = true;
    c->Default = QStringLiteral("'<none>'");
    auto *k = static_cast<TSchemaCheckConstraints *>(add(TSchema::lkTableChecks, std::make_unique<TSchemaCheckConstraints>()));
    k->ConstraintName = QStringLiteral("ck");
    k->TableName = QStringLiteral("a&b");
    // A CDATA section ends at the first "]]>", so the writer has to split this text: the section
    // closes after "]]" and a new one opens before ">". That gives "]]]]><![CDATA[>" in the
    // expected lines.
    k->Text = QStringLiteral("s <> ']]>'");

    // The template version is taken from the loaded definitions, so new definitions do not break
    // the comparison. The program version and the database number are literal and must be changed
    // here with the writer.
    QStringList expected = {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"), QStringLiteral("<SCHEMA>"),
                            QStringLiteral("<PROGVERSION>2.15.0</PROGVERSION>"),
                            QStringLiteral("<TEMPLVERSION>") + ShippedSettings().DefinitionList->Version + QStringLiteral("</TEMPLVERSION>"),
                            QStringLiteral("<DATABASEID>500</DATABASEID>")};
    expected << EmptyGroups(
        {"TABLES", "COLUMNS", "CHECKCONSTRAINTS"},
        {"<TABLE>\n<ID></ID>\n<TABLECATALOG></TABLECATALOG>\n<TABLESCHEMA></TABLESCHEMA>\n<TABLENAME>a&amp;b</TABLENAME>\n"
         "<DESCRIPTION><![CDATA[x < y\nsecond line]]></DESCRIPTION>\n<STORAGE><![CDATA[]]></STORAGE>\n"
         "<OTHERS><![CDATA[]]></OTHERS>\n</TABLE>",
         QStringLiteral("<COLUMN>\n<ID>c1</ID>\n<TABLECATALOG></TABLECATALOG>\n<TABLESCHEMA></TABLESCHEMA>\n<TABLENAME>a&amp;b</TABLENAME>\n"
                        "<COLUMNNAME>č</COLUMNNAME>\n<ORDINAL>3</ORDINAL>\n<DATATYPE>4</DATATYPE>\n<DICTTYPENAME></DICTTYPENAME>\n"
                        "<LENGTH>0</LENGTH>\n<DECIMAL>0</DECIMAL>\n<NULLABLE>1</NULLABLE>\n<DEFAULT>'&lt;none&gt;'</DEFAULT>\n"
                        "<DEFAULTCONSTRAINTNAME></DEFAULTCONSTRAINTNAME>\n<DEF></DEF>\n<DEF2></DEF2>\n"
                        "<DESCRIPTION><![CDATA[]]></DESCRIPTION>\n</COLUMN>"),
         "<CHECKCONSTRAINT>\n<ID></ID>\n<CONSTRAINTNAME>ck</CONSTRAINTNAME>\n<TABLECATALOG></TABLECATALOG>\n"
         "<TABLESCHEMA></TABLESCHEMA>\n<TABLENAME>a&amp;b</TABLENAME>\n"
         "<TEXT><![CDATA[s <> ']]]]><![CDATA[>']]></TEXT>\n</CHECKCONSTRAINT>"});
    expected << QStringLiteral("</SCHEMA>");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schema.xml"));
    schema.SaveXmlFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The join puts CR LF only between lines; the one added after it ends the last line, which the
    // file must have as well.
    EXPECT_EQ(bytes, EncodeCp1250(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    EXPECT_EQ(XmlLintErrors(path), QString());
}

TEST_F(SchemaTest, TextsTheFileCannotHoldAreWrittenVisiblyAndStillReadAsXml)
{
    const struct
    {
        const char *name;
        QString text;
        const char *written;  // inside the DESCRIPTION element
        bool logged;
    } cases[] = {
        {"control character", QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"), "<![CDATA[a[U+0001]b]]>", true},
        {"character outside windows-1250", QStringLiteral("a") + QChar(0x263A) + QStringLiteral("b"),
         "<![CDATA[a]]>&#x263A;<![CDATA[b]]>", false},
        {"end of a section inside", QStringLiteral("x]]>y"), "<![CDATA[x]]]]><![CDATA[>y]]>", false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // The rows share one schema and one log. Without clearing both, the line logged for the
        // control character would fail the later rows, which expect an empty log.
        schema.ClearAll();
        log.clear();
        table(QStringLiteral("t"))->Description = c.text;
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".xml"));
        schema.SaveXmlFile(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = DecodeCp1250(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<DESCRIPTION>") + QString::fromLatin1(c.written) + QStringLiteral("</DESCRIPTION>")))
            << c.name << "\n" << text.toStdString();
        // Only the control character is logged, because a reader gets the replacement "[U+0001]"
        // and not the character itself. The other two texts come back whole from an XML reader.
        EXPECT_EQ(!log.isEmpty(), c.logged) << c.name;
        EXPECT_EQ(XmlLintErrors(path), QString()) << c.name;
    }
}

TEST_F(SchemaTest, AnUnwritableFileIsAnErrorNotASilentLoss)
{
    QTemporaryDir dir;
    // The temporary folder exists, but the folders below it do not, so opening the file for
    // writing fails. The exception has to be an EFileError; another type fails the test too.
    EXPECT_THROW(schema.SaveXmlFile(dir.filePath(QStringLiteral("no/such/folder/schema.xml"))), EFileError);
}
