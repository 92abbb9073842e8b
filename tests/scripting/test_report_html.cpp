// The HTML report: its frameset and frame pages, tables and bookmarks, the
// output names, and the style sheet and pictures Close copies.
#include "scripting/ReportHtml.h"
#include "script_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the test
// that called it.
void writeHtmlFixtureFile(const QString &path, const QByteArray &bytes)
{
    // QFile::open does not create folders, so the parents of a nested path such as
    // Blue/Deep/Deep.css are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A style directory with "None" and two looks, one nested.
struct HtmlStyleDir
{
    QTemporaryDir dir;
    // Blue and Deep each hold a sheet with the folder's own name, while None has a picture and no
    // sheet. The two logo.gif files differ in content, so a test can tell from a copied picture
    // which folder it came from.
    HtmlStyleDir()
    {
        const QString d = dir.path();
        writeHtmlFixtureFile(d + "/None/logo.gif", "none-logo");
        writeHtmlFixtureFile(d + "/Blue/Blue.css", "body{}");
        writeHtmlFixtureFile(d + "/Blue/Blue_print.css", "@media print{}");
        writeHtmlFixtureFile(d + "/Blue/logo.gif", "blue-logo");
        writeHtmlFixtureFile(d + "/Blue/bullet.gif", "blue-bullet");
        writeHtmlFixtureFile(d + "/Blue/Deep/Deep.css", "p{}");
        writeHtmlFixtureFile(d + "/Loose.css", "ignored: not in a folder");
    }
    QString path() const { return dir.path(); }
};

struct HtmlRun
{
    // Members are destroyed in reverse order, so run, whose engine has html registered, goes
    // first, then the report, then the two folders. Declaring html after run would leave the
    // engine with a report that is already gone.
    HtmlStyleDir styles;
    QTemporaryDir out;
    TBRAO_HTML html;
    ScriptRun run;
    HtmlRun()
    {
        html.StylesDirectory = styles.path();
        // The scripts reach this same object as HTML, so what a test sets on html before exec()
        // holds for the script too.
        TStandardScriptObjects::RegisterReport(*run.engine, html);
    }
    // Gives the script's return value as text. A script error that the body does not catch comes
    // back as text too, beginning with ERROR, which is what the error cases compare.
    QString exec(const QString &body) { return run.run(body); }
    // Builds a path and creates nothing. The name may hold a folder, as in "site/index.htm".
    QString outFile(const char *name) const { return out.path() + QLatin1Char('/') + QString::fromUtf8(name); }
};

// The start shared by the frameset pages, so that the cases below list only what follows it. Line
// ends are CR LF and are compared exactly.
const QString kFramesetStart = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\"  \"http://www.w3.org/TR/html4/frameset.dtd\">\r\n"
    "<html>\r\n<head>\r\n  <title>Brindle 2 HTML report</title>\r\n</head>\r\n");

// Frames come into being in Close: the script reads CountFrames before and after it and expects 0
// the first time. A body frame is always there in these cases; a title or a second page adds the
// top menu, a bookmark the left menu.
TEST(HtmlReport, FramesFollowTitleBookmarksAndPages)
{
    struct Case
    {
        const char *name;
        const char *body;  // after New, with page p of file "p1"
        int frames;
        QString frameset;  // the frameset page after its head
    };
    // The names of the frame pages come from the page's FileName plus a letter: "p1" gives p1B.htm
    // for the body, p1M.htm for the top menu and p1R.htm for the left menu.
    const Case cases[] = {
        {"one page, no title, no bookmarks", "", 1,
         QStringLiteral("    <frame src = \"p1B.htm\" name=\"body\" scrolling=\"auto\" frameborder=\"0\" marginheight=\"0\""
                        " marginwidth=\"0\">\r\n\r\n</html>\r\n\r\n")},
        {"a title adds the top menu", "HTML.Title = 'R';", 2,
         QStringLiteral("  <frameset rows=\"76,*\" border=\"0\">\r\n"
                        "    <frame src = \"p1M.htm\" name=\"menu\" scrolling=\"auto\" frameborder=\"no\" marginheight=\"0\""
                        " marginwidth=\"0\">\r\n\r\n"
                        "    <frame src = \"p1B.htm\" name=\"body\" scrolling=\"auto\" frameborder=\"0\" marginheight=\"0\""
                        " marginwidth=\"0\">\r\n\r\n  </frameset>\r\n</html>\r\n\r\n")},
        {"a bookmark adds the left menu", "p.DefineBookmark('e1', 'E'); p.LeftFrameWidth = '20%';", 2,
         QStringLiteral("    <frameset COLS=\"20%,*\" border=\"0\">\r\n"
                        "      <frame src = \"p1R.htm\" name=\"leftmenu\" scrolling=\"auto\" frameborder=\"0\" marginheight=\"0\""
                        " marginwidth=\"0\">\r\n"
                        "      <frame src = \"p1B.htm\" name=\"body\" scrolling=\"yes\" frameborder=\"0\" marginheight=\"0\""
                        " marginwidth=\"0\">\r\n"
                        "    </frameset>\r\n    <noframes>Frames not supported</noframes>\r\n\r\n</html>\r\n\r\n")},
        {"a second page adds the top menu", "HTML.DefinePage('two').FileName = 'p2';", 2, QString()},
    };
    for (const Case &c : cases) {
        // A new report and engine for each case, so that a title or page defined in one does not
        // add frames in the next.
        HtmlRun r;
        // Into the run's own folder: the report copies its style's pictures
        // beside the file it writes.
        r.html.SetFileName(r.outFile("r.htm"));
        // The case's own statements go between the page's definition and Close. A percent sign in
        // them, as in '20%', survives because arg() does not scan the text it inserts.
        const QString body = QStringLiteral("HTML.New(); var p = HTML.DefinePage('one'); p.FileName = 'p1'; %1"
                                            " var before = p.CountFrames; HTML.Close();"
                                            " return before + '|' + p.CountFrames + '|' + p.Text;")
                                 .arg(QString::fromUtf8(c.body));
        const QString result = r.exec(body);
        // The script's result is "before|after|page text"; with two frames it starts with "0|2|"
        // followed by the common head.
        const QString expectedHead = QStringLiteral("0|%1|").arg(c.frames) + kFramesetStart;
        EXPECT_TRUE(result.startsWith(expectedHead)) << c.name << "\n" << result.toStdString();
        // A case with an empty frameset text, such as the second page, checks the frame count and
        // the head alone.
        if (!c.frameset.isEmpty()) {
            EXPECT_EQ(result.mid(expectedHead.size()), c.frameset) << c.name;
        }
    }
}

TEST(HtmlReport, OutputNamesAndImages)
{
    // One run serves all the cases in order, so a file name set in one is still there in the next.
    // The cases that read the name set it themselves first.
    HtmlRun r;
    // Lends its folder to a file name given without one: 'plain' gets the path /home/u/reports/.
    r.html.DefaultHtmlFile = QStringLiteral("/home/u/reports/default.htm");
    // A dot in a folder, as in '/a.b/c', is not taken for the start of an extension. With a
    // bookmark and no title, frame 0 is the left menu and frame 1 the body, which is where
    // bookmark links point. AddImage adds .gif to a name without an extension and leaves 'a.png'
    // as it is.
    const ScriptCase cases[] = {
        {"HTML.FileName = '/rep/index.html'; return HTML.Path + '|' + HTML.FileName + '|' + HTML.FileExtension;",
         "/rep/|index|.html"},
        {"HTML.FileName = 'plain'; return HTML.Path + '|' + HTML.FileName + '|' + HTML.FileExtension;",
         "/home/u/reports/|plain|.html"},
        {"HTML.FileName = '/a.b/c'; return HTML.Path + '|' + HTML.FileName + '|' + HTML.FileExtension;", "/a.b/|c|.html"},
        {"HTML.FileName = '/o/r.htm'; HTML.New(); var p = HTML.DefinePage('x'); p.FileName = 'p1';"
         " p.DefineBookmark('e1', 'Entity'); HTML.Close(); return p.FrameName(0) + '|' + p.FrameName(1) + '|' + p.CallBookmark('e1');",
         "/o/p1R.htm|/o/p1B.htm|<a href=\"p1B.htm#e1\"target=\"body\">Entity</a>"},
        {"return HTML.AddImage('diagram');", "<img src=\"Img/diagram.gif\">"},
        {"return HTML.AddImage('a.png', '', 'width=10');", "<img src=\"Img/a.png\" width=10>"},
        {"return HTML.AddImage('a', 'Alt');", "<img src=\"Img/a.gif\" alt=\"Alt\">"},
    };
    for (const ScriptCase &c : cases)
        EXPECT_EQ(r.exec(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
}

// The messages name the valid range: 0..0 is a list of one, 0..-1 an empty list. That is why
// FrameName(0) fails before Close, when the page has no frames yet, and FrameText(1) fails after
// it, when there is one.
TEST(HtmlReport, ErrorsOfPagesFramesTemplatesAndStyles)
{
    // Report template names are compared without regard to case, so 'STD' clashes with 'Std'. A
    // page kept in a variable across a second New is dead: using it raises an error that the
    // script can catch.
    const ScriptCase cases[] = {
        {"HTML.New(); HTML.DefinePage('a'); HTML.DefinePage('a');", "ERROR DEFINEPAGE: Stránka a je již definován !"},
        {"HTML.New(); HTML.DefinePage('a'); HTML.Pages(1);", "ERROR PAGES: Index 1 mimo rozsah 0..0"},
        {"HTML.New(); var p = HTML.DefinePage('a'); HTML.Close(); p.FrameText(1);", "ERROR FRAMETEXT: Index 1 mimo rozsah 0..0"},
        {"HTML.New(); var p = HTML.DefinePage('a'); p.FrameName(0);", "ERROR FRAMENAME: Index 0 mimo rozsah 0..-1"},
        {"HTML.DefineReportTemplate('Std'); HTML.DefineReportTemplate('STD');",
         "ERROR DEFINEREPORTTEMPLATE: Šablona stylu HTML reportu STD je již definován !"},
        // The constructor's "Default" goes with New.
        {"HTML.New(); HTML.DefinePage('a').Write('Default', 'x');", "ERROR WRITE: Styl Default není definován !"},
        {"HTML.New(); var p = HTML.DefinePage('a'); HTML.New(); try { p.Write('x'); } catch (e) { return e.description; }",
         "Objekt už neexistuje: byl uvolněn"},
        {"HTML.New(); HTML.Close(); HTML.DefinePage('late');",
         "ERROR DEFINEPAGE: Report je již uzavřen: do uzavřeného reportu nelze zapisovat"},
        {"return HTML.CurrentReportTemplate === null;", "true"},
    };
    for (const ScriptCase &c : cases) {
        HtmlRun r;
        // Some cases get as far as Close, which copies pictures beside the output, so the output
        // is placed in the run's temporary folder.
        r.html.SetFileName(r.outFile("r.htm"));
        EXPECT_EQ(r.exec(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
    }
    // Without New there are no pages, so the call already fails at Pages(0) and never reaches
    // Write.
    HtmlRun r;
    EXPECT_EQ(r.exec(QStringLiteral("HTML.Pages(0).Write('x');")), QStringLiteral("ERROR PAGES: Index 0 mimo rozsah 0..-1"));
}

// Compares the drawn table line by line in both modes: with the style sheet the cells carry
// classes, without it they carry fonts and colours of their own.
TEST(HtmlReport, TablesWithAndWithoutStyleSheet)
{
    struct Case
    {
        bool css;
        const char *body;
        // The lines without their CR LF. The last item is empty, so the joined text ends with a
        // blank line after the closing table tag.
        QStringList expected;
    };
    // DefineCell takes row, column and text. In the first case cell (1,0) is missing and is drawn
    // empty, and the column defined without a width gets no width attribute. In the second, row 0
    // has no cells and becomes one empty cell across both columns, the single cell of row 1 also
    // spans both, and the line break in its text becomes a br tag.
    const Case cases[] = {
        {true, "t.DefineColumn(30); t.DefineColumn(); t.DefineCell(0,0,'a'); t.DefineCell(0,1,'b'); t.DefineCell(1,1,'c');",
         {"<table class=\"tabformat\" border=\"0\" cellpadding=\"2\" cellspacing=\"1\" width=\"100%\">", " ", "  <tr>",
          "    <td class=\"tabhead\"  width=\"30%\"> a    </td>    <td class=\"tabhead\" > b    </td>  </tr>", "  <tr>",
          "    <td class=\"tabdata\" >    </td>    <td class=\"tabdata\" > c   </td>  </tr>", "</table>", ""}},
        {false, "t.Border = 1; t.Width = '50%'; t.DefineColumn(30); t.DefineColumn(70); t.DefineCell(1,0,'x\\r\\ny');",
         {"<table border=\"1\" cellpadding=\"6\" cellspacing=\"1\" width=\"50%\">", " ", "  <tr>",
          "    <td colspan=\"2\"></td>  </tr>", "  <tr>",
          "    <td valign=\"top\"  colspan=\"2\" bgcolor=\"#F8F8F8\">    <font face=\"verdana, tahoma, arial\" color=\"#000000\""
          " size=\"2\"> x<br> y    </font></td>  </tr>",
          "</table>", ""}},
    };
    for (const Case &c : cases) {
        HtmlRun r;
        // Set before New and before the table is drawn, since it decides which of the two forms
        // Draw writes.
        r.html.CSS = c.css;
        const QString body = QStringLiteral("HTML.New(); var p = HTML.DefinePage('a'); var t = p.DefineTable(true, false); %1"
                                            " t.Draw(); return p.BodyContent;")
                                 .arg(QString::fromUtf8(c.body));
        EXPECT_EQ(r.exec(body), c.expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")) << c.body;
    }
}

TEST(HtmlReport, StyleFoldersAreScannedOnceEvenThroughLinkLoops)
{
    HtmlRun r;
    // The link leads from the deepest folder back to the top of the styles. A scan that followed
    // it blindly would find Blue and Deep over and over.
    ASSERT_TRUE(QFile::link(r.styles.path(), r.styles.path() + "/Blue/Deep/loop"));
    r.html.NewReport({});
    QStringList found;
    // The folder is listed relative to the styles directory, because the temporary path differs
    // from run to run.
    for (const THTMLStyleSheet &s : r.html.StyleSheets)
        found << s.Name + QLatin1Char('@') + QDir(r.styles.path()).relativeFilePath(s.Folder);
    // Deeper folders first; the "_print" companion and loose files are not looks.
    EXPECT_EQ(found, (QStringList{"Deep@Blue/Deep", "Blue@Blue"}));
    // The name is looked up without regard to case, and the folder comes back with a slash at its
    // end. An unknown name gives an empty string, and no name at all leads to the None folder.
    EXPECT_EQ(r.html.GetStyleFolder(QStringLiteral("blue")), r.styles.path() + "/Blue/");
    EXPECT_EQ(r.html.GetStyleFolder(QStringLiteral("Red")), QString());
    EXPECT_EQ(r.html.GetStyleFolder(QString()), r.styles.path() + "/None/");
}

TEST(HtmlReport, CloseCopiesTheStyleSheetItsPrintSheetAndPictures)
{
    HtmlRun r;
    // Nothing in the test makes the folder site, so the report has to make it before it can copy
    // into it.
    r.html.SetFileName(r.outFile("site/index.htm"));
    r.html.CSS = true;
    r.html.CSSName = QStringLiteral("Blue");
    ASSERT_EQ(r.exec(QStringLiteral("HTML.New(); HTML.DefinePage('a'); HTML.Close(); return 'ok';")), QStringLiteral("ok"));
    const QString site = r.outFile("site/");
    // The sheet and its print companion go beside the report, where the pages link to them by bare
    // name; pictures go into Img, and the sheet must not turn up there as well.
    EXPECT_TRUE(QFile::exists(site + "Blue.css"));
    EXPECT_TRUE(QFile::exists(site + "Blue_print.css"));
    EXPECT_TRUE(QFile::exists(site + "Img/logo.gif"));
    EXPECT_TRUE(QFile::exists(site + "Img/bullet.gif"));
    EXPECT_FALSE(QFile::exists(site + "Img/Blue.css"));

    // A second report with CSS left at its default takes its pictures from None; the content read
    // back below tells that logo from Blue's.
    HtmlRun plain;
    plain.html.SetFileName(plain.outFile("index.htm"));
    ASSERT_EQ(plain.exec(QStringLiteral("HTML.New(); HTML.DefinePage('a'); HTML.Close(); return 'ok';")), QStringLiteral("ok"));
    QFile logo(plain.outFile("Img/logo.gif"));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), QByteArray("none-logo"));
}

// Each case makes the copying in Close fail in a different way. The script catches the error and
// reports the frame count, which must still be 0: the copy fails before any frame is built.
TEST(HtmlReport, AFailedCopyIsReportedAndLeavesTheReportOpen)
{
    struct Case
    {
        const char *name;
        bool css;
        const char *cssName;
        bool blockImg;
        // A part of the message that belongs to this cause; the beginning, common to the cases, is
        // checked separately.
        const char *message;
    };
    const Case cases[] = {
        {"unknown style sheet", true, "Red", false, "styl Red nebyl nalezen"},
        {"picture folder cannot be made", true, "Blue", true, "Img/ nelze vytvořit"},
        {"no None folder", false, "", false, "neexistuje"},
    };
    for (const Case &c : cases) {
        HtmlRun r;
        r.html.SetFileName(r.outFile("index.htm"));
        r.html.CSS = c.css;
        r.html.CSSName = QString::fromUtf8(c.cssName);
        // Without a style sheet the pictures come from None, so taking that folder away is what
        // makes the copy fail.
        if (!c.css)
            QDir(r.styles.path() + "/None").removeRecursively();
        // A plain file already named Img stops the folder of that name from being made.
        if (c.blockImg)
            writeHtmlFixtureFile(r.outFile("Img"), "a file where the folder belongs");
        // If Close does not raise an error the script returns 'closed', which fails both checks
        // below.
        const QString result = r.exec(QStringLiteral("HTML.New(); var p = HTML.DefinePage('a'); try { HTML.Close(); }"
                                                     " catch (e) { return p.CountFrames + '|' + e.description; } return 'closed';"));
        EXPECT_TRUE(result.startsWith(QStringLiteral("0|Styl reportu nelze zkopírovat"))) << c.name << ": " << result.toStdString();
        EXPECT_TRUE(result.contains(QString::fromUtf8(c.message))) << c.name << ": " << result.toStdString();
    }
}

// The title, the second page and the bookmarks give page a both menus: frame 0 is the top menu and
// frame 1 the left one.
TEST(HtmlReport, TopAndLeftMenusLinkThePagesAndBookmarks)
{
    HtmlRun r;
    r.html.SetFileName(r.outFile("index.htm"));
    r.html.CSS = true;
    r.html.CSSName = QStringLiteral("Blue");
    const QString result = r.exec(QStringLiteral(
        "HTML.New(); HTML.Title = 'Model'; var a = HTML.DefinePage('Entities'); a.FileName = 'ent';"
        " var b = HTML.DefinePage('Views'); b.FileName = 'vw'; b.MenuItem = 'All views';"
        " a.DefineBookmark('e1', 'One'); a.DefineBookmark('e2', 'Two'); HTML.Close();"
        " return a.FrameText(0) + '#####' + a.FrameText(1);"));
    // The two frame texts travel in one return value. The separator does not occur in either
    // expected page, so exactly two parts must come out.
    const QStringList parts = result.split(QStringLiteral("#####"));
    ASSERT_EQ(parts.size(), 2) << result.toStdString();
    // Both menu pages begin with the same head, so it is taken from the report and only what
    // follows is spelled out.
    const QString head = r.html.GetPageHead();
    EXPECT_TRUE(head.contains(QStringLiteral("  <link rel=\"stylesheet\" type=\"text/css\" media=\"print\" href=\"Blue_print.css\" title=\"report\">\r\n")));
    // The page being shown appears as a selected item without a link. The other one links by its
    // MenuItem text, or would by its name if it had none, and opens in _top so that the whole
    // frameset is replaced. The address stands in two places, and arg() fills both.
    EXPECT_EQ(parts[0], head + QStringLiteral(
        "<body class=\"topPage\">\r\n<div class=\"title\">\r\n  <div class=\"title1\">Model</div>\r\n"
        "  <div class=\"separator1\">&nbsp;</div>\r\n  <div class=\"title2\">Entities</div>\r\n"
        "  <div class=\"separator2\">&nbsp;</div>\r\n  <div class=\"titleimage\">\r\n"
        "  <a href=\"%1\" target=\"_blank\">\r\n  <img src=\"Img/logo.gif\" alt=\"Made with Brindle 2 -  %1/\" border=\"0\">\r\n"
        "  </a>\r\n  </div>\r\n</div>\r\n"
        "<table cellpadding=\"0\" cellspacing=\"0\" class=\"topMenu\" width=\"100%\">\r\n  <tr>\r\n"
        "    <td>\r\n      <div class=\"selected\">Entities</div>\r\n    </td>\r\n"
        "    <td>\r\n      <a href=\"vw.htm\" target=\"_top\">All views</a>\r\n    </td>\r\n"
        "    <td width=\"100%\"> </td>\r\n  </tr>\r\n</table>\r\n\r\n</body>\r\n</html>\r\n").arg(TBRAO_HTML::MakerSiteAddress));
    // Bookmark links name the body page, entB.htm, and target the body frame, so the menu itself
    // stays in place when one is followed.
    EXPECT_EQ(parts[1], head + QStringLiteral(
        "<body class=\"leftPage\">\r\n\r\n<div class=\"bookmark\">\r\n"
        "<a href=\"entB.htm#e1\"target=\"body\">One</a><a href=\"entB.htm#e2\"target=\"body\">Two</a></div>\r\n\r\n"
        "</body>\r\n</html>"));
    // The first page's frameset is the report's own file.
    EXPECT_EQ(r.exec(QStringLiteral("return HTML.Pages(1).FrameText(0).indexOf('href=\"index.htm\"') > 0;")), QStringLiteral("true"));
}

struct HtmlEscapeCase
{
    QString in;
    QString out;
};

// Characters that windows-1250 has pass through unchanged, apart from the markup signs; the rest
// become decimal references. For example ж is U+0436, written &#1078;, and the pair for U+1F600
// becomes the single &#128512;. A single quote is left alone.
TEST(HtmlReport, EscapingKeepsModelTextsLiteral)
{
    const HtmlEscapeCase cases[] = {
        {QString(), QString()},
        {QStringLiteral("plain ASCII 1.5 'x'"), QStringLiteral("plain ASCII 1.5 'x'")},
        {QStringLiteral("a<b>&\"c\""), QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;")},
        // An entity in the model text is text, not markup.
        {QStringLiteral("&lt;"), QStringLiteral("&amp;lt;")},
        {QStringLiteral("Žluťoučký kůň"), QStringLiteral("Žluťoučký kůň")},
        // Outside windows-1250: a character reference, a surrogate pair as one
        // character, a lone surrogate as its own code.
        {QStringLiteral("čж<"), QStringLiteral("č&#1078;&lt;")},
        {QString::fromUcs4(U"x\U0001F600y"), QStringLiteral("x&#128512;y")},
        {QString(QChar(0xD83D)) + QLatin1Char('a'), QStringLiteral("&#55357;a")},
        {QLatin1Char('a') + QString(QChar(0xDE00)), QStringLiteral("a&#56832;")},
        {QString(QChar(0xD83D)), QStringLiteral("&#55357;")},
    };
    for (const HtmlEscapeCase &c : cases)
        EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in.toStdString();
}

} // namespace
