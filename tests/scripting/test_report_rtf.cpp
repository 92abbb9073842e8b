// The RTF report as a script builds it: the exact text of the header,
// paragraphs, tables and bookmarks, and the errors that keep a finished
// document finished.
#include "scripting/ReportRtf.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace {

// The header of a report whose properties were left alone. The words ansicpg, deflang and fcharset
// carry no number as long as CodePage, LanguageId and CharacterSet are not set. The word uc1
// promises one fallback character after each Unicode escape, which is the form RtfEscape produces.
// Sizes are in twips, so a change to a default size or margin also moves the cell edges expected
// in the table tests.
const QString kRtfHeaderDefaults = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg\\uc1\\deff0\\deflang\\deflangfe1024"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset Arial;}{\\f1\\froman\\fprq2\\fcharset Times New Roman;}"
    "{\\f2\\fmodern\\fprq2\\fcharset Courier New;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"
    "\\paperw12240\\paperh15840\\margl1417\\margr1417\\margt1417\\margb1417"
    "\\deftab708\\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\formshade\\viewkind1\\viewscale117\\viewzk2"
    "\\pgbrdrhead\\pgbrdrfoot\\fet0\\sectd\\linex0\\headery709\\footery709\\colsx709\\endnhere\\sectdefaultcl");

// One script run with an "Rtf" object the test keeps after the run.
struct RtfRun
{
    // Declared before run, so it is built first and destroyed last: the engine inside run is given
    // this object by reference and must not outlive it.
    TBRAO_Rtf rtf;
    ScriptRun run;
    RtfRun() { TStandardScriptObjects::RegisterReport(*run.engine, rtf); }
    // A script error comes back as text, "ERROR", the failing member's name in capitals and the
    // message, so the tests compare it like any other result. A boolean result arrives as the word
    // "false" or "true".
    QString exec(const char *body) { return run.run(QString::fromUtf8(body)); }
    // Needs a report that was already opened with New, because front() of an empty container is
    // undefined. While the report is open the entries hold only the body; Close adds the header
    // and the closing brace.
    const QStringList &lines() const { return rtf.Documents.front()->Lines; }
};

TEST(RtfReport, HeaderAndFooterFrameTheBody)
{
    RtfRun r;
    // Each entry ends in CR LF when Text joins them. One par word comes from the end of the
    // Default style and the other from Writeln.
    ASSERT_EQ(r.exec("Rtf.New(); Rtf.Writeln('Default', 'Hello'); Rtf.Close(); return Rtf.Text;"),
              kRtfHeaderDefaults + QStringLiteral("\r\n\\pard\\fs24 Hello\\par\\par\r\n}\r\n"));

    // The page, code page and landscape words follow the properties.
    RtfRun p;
    // Set from C++ because Portrait is not among the members registered for scripts.
    p.rtf.Portrait = false;
    // The script gives width and height already turned: the landscape setting only appends its
    // word to the header and does not swap the two sizes. RightMargin and BottomMargin are left
    // out on purpose, so 1417 must remain for both.
    const QString text = p.exec("Rtf.CodePage = '1250'; Rtf.LanguageId = '1029'; Rtf.CharacterSet = '238';"
                                "Rtf.Width = 16838; Rtf.Height = 11906; Rtf.LeftMargin = 500; Rtf.TopMargin = 600;"
                                "Rtf.New(); Rtf.Close(); return Rtf.Text;");
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\\deflang1029\\deflangfe1024"
                                               "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset238 Arial;}")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\\paperw16838\\paperh11906\\margl500\\margr1417\\margt600\\margb1417\\deftab708")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\\sectdefaultcl\\landscape\r\n}\r\n"))) << text.toStdString();
}

TEST(RtfReport, ParagraphsAndStyles)
{
    // Text is read before Close here, so no header appears. The Default style exists as soon as
    // New has run, which is why defining it again fails, and style names are case-sensitive. A CR
    // LF pair becomes a par word, while a lone CR or LF passes through Write unchanged. Text is
    // not escaped either, so styles can carry raw RTF such as an opening brace with the bold word.
    const ScriptCase cases[] = {
        {"Rtf.Writeln('Default', 'a\\r\\nb');", "\\pard\\fs24 a\\par b\\par\\par"},
        {"Rtf.Write('x\\ny\\rz');", "x\ny\rz"},
        {"Rtf.DefineStyle('H1', '{\\\\b ', '}'); Rtf.Write('H1', 'T');", "{\\b T}"},
        {"Rtf.Writeln('plain');", "plain\\par"},
        {"Rtf.Write('default', 'x');", "ERROR WRITE: Styl default není definován !"},
        {"Rtf.DefineStyle('Default', '', '');", "ERROR DEFINESTYLE: Styl Default je již definován !"},
    };
    for (const ScriptCase &c : cases) {
        RtfRun r;
        const QString result = r.exec((std::string("Rtf.New();") + c.body + " return Rtf.Text;").c_str());
        // A failed script never reaches its return statement, so an error text has no CR LF after
        // it.
        if (QString::fromUtf8(c.expected).startsWith(QStringLiteral("ERROR")))
            EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.body;
        else
            EXPECT_EQ(result, QString::fromUtf8(c.expected) + QStringLiteral("\r\n")) << c.body;
    }
}

TEST(RtfReport, BookmarkAnchorAndLink)
{
    RtfRun r;
    // The doubled backslashes that remain in the expected field are RTF escapes for one literal
    // backslash, so the field instruction itself contains a single one before h and before the
    // asterisk.
    EXPECT_EQ(r.exec("Rtf.New(); Rtf.DefineBookmark('b1', 'Entity');"
                     "return Rtf.SetBookmark('b1') + '|' + Rtf.CallBookmark('b1');"),
              QStringLiteral("{\\*\\bkmkstart b1}Entity{\\*\\bkmkend b1}|"
                             "{\\field {\\*\\fldinst REF b1\\\\h\\\\*MERGEFORMAT }{\\fldrslt Entity}}"));
    // These scripts run against the same report without another New, so b1 is still defined and
    // the table can still be opened. Bookmark names are case-sensitive: B1 is not b1. The two
    // messages for an unknown bookmark differ in one vowel length and are compared as they are.
    const ScriptCase errors[] = {
        {"Rtf.DefineBookmark('b1', 'again');", "ERROR DEFINEBOOKMARK: Záložka b1 je již definovaná !"},
        {"Rtf.SetBookmark('B1');", "ERROR SETBOOKMARK: Záložka B1 není definovaná !"},
        {"Rtf.CallBookmark('x');", "ERROR CALLBOOKMARK: Záložka x není definována !"},
        {"var d = Rtf.DefineTable(false, false); return 'ok';", "ok"},
    };
    for (const ScriptCase &c : errors)
        EXPECT_EQ(r.exec(c.body), QString::fromUtf8(c.expected)) << c.body;
}

TEST(RtfReport, BookmarkByIndexOutOfRangeRaises)
{
    TBRAO_Rtf rtf;
    rtf.NewReport({});
    TDocument &d = rtf.Document();
    d.DefineBookmark(QStringLiteral("a"), QStringLiteral("A"));
    EXPECT_EQ(d.CallBookmark(0), QStringLiteral("{\\field {\\*\\fldinst REF a\\\\h\\\\*MERGEFORMAT }{\\fldrslt A}}"));
    // With one bookmark the valid range is 0..0, so -1 and 1 are its nearest neighbours outside.
    // Reaching ADD_FAILURE means that the call returned instead of raising.
    for (int bad : {-1, 1, 1000}) {
        try {
            d.CallBookmark(bad);
            ADD_FAILURE() << bad;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Index %1 mimo rozsah 0..0").arg(bad));
        }
    }
}

struct RtfTableCase
{
    const char *name;
    // The first two are set on the report object before the script runs; keepNext is written into
    // the script as CellKeepNext.
    bool frames, shading, keepNext;
    const char *body;        // script after New and DefineTable(headRow, false)
    // Two entries per row: the row definition with its cell edges, then the cell contents. Row n
    // is therefore at 2n and 2n + 1.
    QStringList expected;    // the document's entries the table wrote
};

// The edges follow from a table width of 12240 - 1417 - 1417 - 72 = 9334 twips. It is divided by
// the sum of the weights in whole numbers and each edge is a multiple of that unit: weights 1 and
// 2 give 9334 / 3 = 3111, so edges at 3111 and 9333, and a single weight of 5 gives 1866 and an
// edge at 9330. A row without cells skips this and takes the full 9334.
TEST(RtfReport, TableRowsAreByteExact)
{
    // The last cell of a row stretches to the last column, and columns before the first cell are
    // filled by one blank cell. Outer borders are double and inner ones thick; a top border is
    // written only in row 0 and a left one only in the first cell, as the neighbour above or to
    // the left already draws the shared edge. The keepn word holds a row to the next, so the last
    // row lacks it unless CellKeepNext is set. In the seven-row case, row 3 has one cell and row 4
    // a head cell, and row 5 must return to the definition of rows 1 and 2.
    const RtfTableCase cases[] = {
        {"two columns of weights 1 and 2", false, false, false,
         "t.DefineColumn(1); t.DefineColumn(2); t.DefineCell(0, 0, 'A'); t.DefineCell(0, 1, 'B');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\cellx3111\\clvertalc\\cellx9333",
          "\\b A\\pard\\intbl\\cell\\b B\\pard\\intbl\\cell\\row"}},
        {"frames of a 2 x 2 table", true, false, false,
         "t.DefineColumn(1); t.DefineColumn(1); t.DefineCell(0,0,'a'); t.DefineCell(0,1,'b'); t.DefineCell(1,0,'c');"
         " t.DefineCell(1,1,'d');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0"
          "\\clvertalc\\clbrdrt\\brdrdb\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667"
          "\\clvertalc\\clbrdrt\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b a\\pard\\keepn\\intbl\\cell\\b b\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0"
          "\\clvertalc\\clbrdrl\\brdrdb\\clbrdrb\\brdrdb\\clbrdrr\\brdrth\\cellx4667"
          "\\clvertalc\\clbrdrb\\brdrdb\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 c\\pard\\intbl\\cell\\b0 d\\pard\\intbl\\cell\\row"}},
        {"an empty row spans the table, shading marks bold cells", false, true, false,
         "t.DefineColumn(1); t.DefineColumn(1); t.DefineCell(0,0,'h'); t.DefineCell(2,1,'x');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng1000\\cellx9334",
          "\\b h\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\cellx9334",
          "\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng0\\cellx4667\\clvertalc\\clshdng0\\cellx9334",
          "\\b0\\pard\\intbl\\cell\\b0 x\\pard\\intbl\\cell\\row"}},
        {"a row starting at column 2 and CellKeepNext on the last row", false, false, true,
         "t.DefineColumn(1); t.DefineColumn(1); t.DefineColumn(1); t.DefineHeadCell(0, 2, 'z');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\cellx6222\\clvertalc\\cellx9333",
          "\\b\\pard\\keepn\\intbl\\cell\\b z\\pard\\keepn\\intbl\\cell\\row"}},
        {"rows between share their definition only while their cells lie alike", true, true, false,
         "t.DefineColumn(1); t.DefineColumn(1); t.DefineCell(0,0,'a'); t.DefineCell(0,1,'b'); t.DefineCell(1,0,'c');"
         " t.DefineCell(1,1,'d'); t.DefineCell(2,0,'e'); t.DefineCell(2,1,'f'); t.DefineCell(3,0,'g');"
         " t.DefineHeadCell(4,0,'h'); t.DefineCell(4,1,'i'); t.DefineCell(5,0,'j'); t.DefineCell(5,1,'k');"
         " t.DefineCell(6,0,'l'); t.DefineCell(6,1,'m');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0"
          "\\clvertalc\\clshdng1000\\clbrdrt\\brdrdb\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667"
          "\\clvertalc\\clshdng1000\\clbrdrt\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b a\\pard\\keepn\\intbl\\cell\\b b\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng0\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667\\clvertalc\\clshdng0\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 c\\pard\\keepn\\intbl\\cell\\b0 d\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng0\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667\\clvertalc\\clshdng0\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 e\\pard\\keepn\\intbl\\cell\\b0 f\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng0\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 g\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0"
          "\\clvertalc\\clshdng1000\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667"
          "\\clvertalc\\clshdng0\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b h\\pard\\keepn\\intbl\\cell\\b0 i\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng0\\clbrdrl\\brdrdb\\clbrdrb\\brdrth\\clbrdrr\\brdrth\\cellx4667\\clvertalc\\clshdng0\\clbrdrb\\brdrth\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 j\\pard\\keepn\\intbl\\cell\\b0 k\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0"
          "\\clvertalc\\clshdng0\\clbrdrl\\brdrdb\\clbrdrb\\brdrdb\\clbrdrr\\brdrth\\cellx4667"
          "\\clvertalc\\clshdng0\\clbrdrb\\brdrdb\\clbrdrr\\brdrdb\\cellx9334",
          "\\b0 l\\pard\\intbl\\cell\\b0 m\\pard\\intbl\\cell\\row"}},
        {"line breaks inside a cell", false, false, false,
         "t.DefineColumn(5); t.DefineCell(1, 0, 'a\\r\\nb');",
         {"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\cellx9334",
          "\\pard\\keepn\\intbl\\cell\\row",
          "\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\cellx9330",
          "\\b0 a\\par b\\pard\\intbl\\cell\\row"}},
    };
    for (const RtfTableCase &c : cases) {
        RtfRun r;
        // Frames and Shading are not registered for scripts, so the test sets them directly.
        r.rtf.Frames = c.frames;
        r.rtf.Shading = c.shading;
        // The two-argument form of arg replaces both markers in one pass, so a percent sign with a
        // digit inside a case's script would not be taken for a marker.
        const QString body = QStringLiteral("Rtf.New(); var t = Rtf.DefineTable(true, false); t.CellKeepNext = %1; %2 t.Draw();"
                                            " return 'ok';")
                                 .arg(c.keepNext ? QStringLiteral("true") : QStringLiteral("false"), QString::fromUtf8(c.body));
        // An ASSERT leaves the whole test, so one failing script also keeps the later cases from
        // running.
        ASSERT_EQ(r.run.run(body), QStringLiteral("ok")) << c.name;
        EXPECT_EQ(r.lines(), c.expected) << c.name;
    }
}

TEST(RtfReport, ReportLevelTableMembersActOnTheLatestTable)
{
    RtfRun r;
    // The report stays open after this error, and the next script goes on with it without calling
    // New.
    EXPECT_EQ(r.exec("Rtf.New(); Rtf.DefineColumn(1);"), QStringLiteral("ERROR DEFINECOLUMN: Report nemá žádnou tabulku: chybí volání DefineTable"));
    // Neither Frames nor Shading is touched here, yet the expected row has borders and shading:
    // both are on by default. The first table has no columns either, but a table without cells
    // returns before columns are checked. The second table is defined with its second flag true,
    // and its cell at column 0 comes out bold.
    ASSERT_EQ(r.exec("Rtf.DefineTable(false, false); Rtf.DrawTable(); Rtf.DefineTable(false, true); Rtf.DefineColumn(1);"
                     " Rtf.DefineCell(0, 0, 'only'); Rtf.DrawTable(); return Rtf.CellKeepNext;"),
                  QStringLiteral("false"));
    // The empty first table wrote nothing; the second one its single row.
    EXPECT_EQ(r.lines(), (QStringList{"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0\\clvertalc\\clshdng1000"
                                      "\\clbrdrt\\brdrdb\\clbrdrl\\brdrdb\\clbrdrb\\brdrdb\\clbrdrr\\brdrdb\\cellx9334",
                                      "\\b only\\pard\\intbl\\cell\\row"}));
}

TEST(RtfReport, TablesThatCannotBeLaidOutRaiseAndWriteNothing)
{
    // A weight of 256 counts as 0, as it does when cut to eight bits, so the first sum is 0. The
    // margins are read at Draw, not at DefineTable: 12240 - 6000 - 6168 - 72 leaves a width of 0.
    // A bad row is refused by DefineCell at once, while a column beyond the table is only found by
    // Draw.
    const ScriptCase cases[] = {
        {"t.DefineColumn(0); t.DefineColumn(256); t.DefineCell(0,0,'a'); t.Draw();",
         "ERROR DRAW: Tabulku nelze vykreslit: součet vah sloupců je 0"},
        {"t.DefineCell(0,0,'a'); t.Draw();", "ERROR DRAW: Tabulka nemá definován žádný sloupec"},
        {"t.DefineColumn(1); t.DefineCell(0,3,'a'); t.Draw();",
         "ERROR DRAW: Buňka na řádku 0 leží ve sloupci 3, tabulka má jen 1 sloupců"},
        {"Rtf.LeftMargin = 6000; Rtf.RightMargin = 6168; t.DefineColumn(1); t.DefineCell(0,0,'a'); t.Draw();",
         "ERROR DRAW: Tabulku nelze vykreslit: okraje stránky jsou širší než papír (šířka tabulky 0 twipů)"},
        {"t.DefineCell(-1,0,'a');", "ERROR DEFINECELL: Řádek buňky -1 mimo rozsah 0..65535"},
        // The table's own Draw of a table without cells writes nothing.
        {"t.DefineColumn(1); t.Draw(); return 'nothing';", "nothing"},
        // Close of a table forgets its columns and cells.
        {"t.DefineColumn(1); t.DefineCell(0,0,'a'); t.Close(); t.Draw(); return 'nothing';", "nothing"},
    };
    for (const ScriptCase &c : cases) {
        RtfRun r;
        EXPECT_EQ(r.exec((std::string("Rtf.New(); var t = Rtf.DefineTable(false, false);") + c.body).c_str()),
                  QString::fromUtf8(c.expected))
            << c.body;
        // Draw must finish its checks before it adds the first entry; otherwise a failed table
        // would leave half a row in the document.
        EXPECT_TRUE(r.lines().isEmpty()) << c.body;
    }
}

TEST(RtfReport, RepeatedPositionsDrawOnce)
{
    RtfRun r;
    // Both are on by default and would add words to the row definition that do not matter here.
    r.rtf.Frames = false;
    r.rtf.Shading = false;
    ASSERT_EQ(r.exec("Rtf.New(); var t = Rtf.DefineTable(false, false); t.DefineColumn(1); t.DefineColumn(1);"
                     " t.DefineCell(0, 1, 'old'); t.DefineCell(0, 0, 'a'); t.DefineCell(0, 1, 'new'); t.Draw(); return 'ok';"),
              QStringLiteral("ok"));
    // Entry 1 holds the contents of row 0. The cells come out in column order although column 1
    // was defined first, and the later text for a position replaces the earlier one. If nothing
    // was drawn, value gives an empty string and the comparison fails cleanly.
    EXPECT_EQ(r.lines().value(1), QStringLiteral("\\b0 a\\pard\\intbl\\cell\\b0 new\\pard\\intbl\\cell\\row"));
}

TEST(RtfReport, AClosedReportStaysFinished)
{
    const ScriptCase cases[] = {
        {"Rtf.Close();", "ERROR CLOSE: Report je již uzavřen"},
        {"Rtf.Writeln('Default', 'late');", "ERROR WRITELN: Report je již uzavřen: do uzavřeného reportu nelze zapisovat"},
        {"Rtf.Write('late');", "ERROR WRITE: Report je již uzavřen: do uzavřeného reportu nelze zapisovat"},
        {"Rtf.DefineTable(false, false);", "ERROR DEFINETABLE: Report je již uzavřen: do uzavřeného reportu nelze zapisovat"},
        {"t.Draw();", "ERROR DRAW: Report je již uzavřen: do uzavřeného reportu nelze zapisovat"},
    };
    for (const ScriptCase &c : cases) {
        RtfRun r;
        // The table is defined but not drawn before Close, so the case with t.Draw tests a table
        // that was created while writing was still allowed.
        const QString setup = QStringLiteral("Rtf.New(); var t = Rtf.DefineTable(false, false); t.DefineColumn(1);"
                                             " t.DefineCell(0, 0, 'x'); Rtf.Writeln('Default', 'body'); Rtf.Close();");
        EXPECT_EQ(r.run.run(setup + QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
        // The three entries are the header, the paragraph and the closing brace. A refused call
        // must add nothing, not even after the brace.
        EXPECT_EQ(r.lines().size(), 3) << c.body;
        EXPECT_EQ(r.lines().last(), QStringLiteral("}")) << c.body;
    }
    // A new run starts afresh.
    RtfRun again;
    // The second New must drop the header and brace of the first report, or they would show up in
    // this text. Write without a style adds no par word.
    EXPECT_EQ(again.exec("Rtf.New(); Rtf.Close(); Rtf.New(); Rtf.Write('x'); Rtf.Close(); return Rtf.Text;"),
              kRtfHeaderDefaults + QStringLiteral("\r\nx\r\n}\r\n"));
}

TEST(RtfReport, NothingIsWrittenBeforeNew)
{
    const char *bodies[] = {"Rtf.Write('x');", "Rtf.Close();", "return Rtf.Text;", "Rtf.DefineTable(true, true);"};
    for (const char *b : bodies) {
        RtfRun r;
        // Only part of the text is compared, because the prefix names a different member in each
        // case.
        EXPECT_TRUE(r.exec(b).contains(QStringLiteral("Report nebyl založen: chybí volání New"))) << b;
    }
}

TEST(RtfReport, ObjectsOfAnEarlierRunAreFreedByNew)
{
    const char *uses[] = {"t.DefineColumn(1);", "t.Draw();", "t.CellKeepNext = true;"};
    for (const char *use : uses) {
        RtfRun r;
        // The variable t still refers to a table of the report that the second New replaced. Using
        // it must raise an error rather than reach the freed object, for a method call as well as
        // for a property assignment.
        const QString result = r.exec((std::string("Rtf.New(); var t = Rtf.DefineTable(false, false); Rtf.New();"
                                                   " try { ") + use + " return 'used'; } catch (e) { return e.description; }")
                                          .c_str());
        // The script catches the error itself, so the description is the bare message without the
        // "ERROR" prefix and member name.
        EXPECT_EQ(result, QStringLiteral("Objekt už neexistuje: byl uvolněn")) << use;
    }
}

TEST(RtfReport, MembersAreRegisteredInTheirOrder)
{
    TBRAO_Rtf rtf;
    const TClassMembers &m = rtf.ClassMembers();
    QStringList names;
    for (const rMemberInfo &r : m.Records)
        names << r.Name;
    // Names are stored in capitals although scripts write them in mixed case. WRITE, WRITELN and
    // NEW appear twice; Write, for example, is called in this file with one argument and with two.
    // The whole list is compared, so a member added, removed or moved must be changed here too.
    EXPECT_EQ(names, (QStringList{"LANGUAGEID", "CODEPAGE",   "CHARACTERSET",   "WIDTH",       "HEIGHT",      "RIGHTMARGIN",
                                  "LEFTMARGIN", "TOPMARGIN",  "BOTTOMMARGIN",   "DEFINETABLE", "DEFINECOLUMN", "DEFINECELL",
                                  "DRAWTABLE",  "CELLKEEPNEXT", "WRITE",        "WRITE",       "WRITELN",     "WRITELN",
                                  "TEXT",       "DEFINEBOOKMARK", "SETBOOKMARK", "CALLBOOKMARK", "NEW",        "NEW",
                                  "CLOSE",      "TITLE",      "DEFINESTYLE"}));
    EXPECT_EQ(rtf.GetInterfaceName(), QStringLiteral("IRTF"));
}

struct RtfEscapeCase
{
    QString in;
    QString out;
};

TEST(RtfReport, EscapingKeepsModelTextsLiteral)
{
    // Each escape is a signed 16-bit number followed by its one-character fallback, a windows-1250
    // byte where there is one. Values above 32767 wrap: U+FB01 is 64257, and 64257 - 65536 =
    // -1279. A character beyond 16 bits is written as its two surrogates, each with its own
    // question mark. CR LF counts as one line break, a lone CR or LF also as one, and the control
    // characters 01 and 7F vanish.
    const RtfEscapeCase cases[] = {
        {QStringLiteral("plain ASCII 1.5"), QStringLiteral("plain ASCII 1.5")},
        {QStringLiteral("{a}\\b"), QStringLiteral("\\{a\\}\\\\b")},
        {QStringLiteral("č"), QStringLiteral("\\u269\\'e8")},
        {QStringLiteral("Žluťoučký"), QStringLiteral("\\u381\\'8elu\\u357\\'9dou\\u269\\'e8k\\u253\\'fd")},
        {QStringLiteral("€"), QStringLiteral("\\u8364\\'80")},
        // Outside windows-1250: the Unicode escape with a question mark.
        {QStringLiteral("ж"), QStringLiteral("\\u1078?")},
        {QStringLiteral("\uFB01"), QStringLiteral("\\u-1279?")},
        {QString::fromUcs4(U"\U0001F600"), QStringLiteral("\\u-10179?\\u-8704?")},
        {QStringLiteral("a\r\nb\nc\rd\te"), QStringLiteral("a\\line b\\line c\\line d\\tab e")},
        {QStringLiteral("x\x01y"), QStringLiteral("xy")},
        {QStringLiteral("x\x7fy}"), QStringLiteral("xy\\}")},
    };
    for (const RtfEscapeCase &c : cases)
        EXPECT_EQ(RtfEscape(c.in), c.out) << c.in.toStdString();
    ScriptRun run;
    // The script function gives the same result as RtfEscape and needs no report object.
    EXPECT_EQ(run.run(QStringLiteral("return TxtToRtf('{č}');")), QStringLiteral("\\{\\u269\\'e8\\}"));
    // In HTML the Czech letter stays as it is, while the Cyrillic one becomes a numeric reference,
    // 1078 being U+0436 in decimal.
    EXPECT_EQ(run.run(QStringLiteral("return TxtToHtml('<ж & č>');")), QStringLiteral("&lt;&#1078; &amp; č&gt;"));
}

} // namespace
