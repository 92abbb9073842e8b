// The shipped HTML report over every example model, with and without its
// style sheet: every page passes tidy against its doctype and xmllint's
// HTML parser, and every link, picture and anchor it names exists.
#include "../generation_e2e/models/example_env.h"
#include "html_page_checks.h"
#include "script_fixture.h"
#include "small_disk.h"
#include "template_fixture.h"

#include "document/model.h"
#include "generation/compare_engine.h"
#include "generation/generator.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_trigger.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns a reference, so the tests here work with the same shipped templates, models and
// settings.
TExampleEnvironment &PagesEnv() { return ShippedEnvironment(); }

struct PagesCase
{
    // The file name of the example without .dm2. It also becomes part of the test's name, where
    // GoogleTest allows only letters, digits and underscores.
    const char *model;
    bool css;
};

class ShippedHtmlReportPages : public ::testing::TestWithParam<PagesCase>
{
};

// Runs the report on one example, then checks the set of files written, each page with two
// independent parsers, its links, and finally that the model's objects appear.
TEST_P(ShippedHtmlReportPages, ValidateAndLinkUp)
{
    TTemplate *report = PagesEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("HtmlModelReport"));
    ASSERT_NE(report, nullptr) << "the system set has no HtmlModelReport: run scripts/embed-templates";
    TModel model(&PagesEnv().Models, &PagesEnv().Settings);
    ASSERT_TRUE(model.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromUtf8(GetParam().model)
                                   + QStringLiteral(".dm2")));
    QTemporaryDir dir;
    TBRAO_HTML html;
    html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
    html.CSS = GetParam().css;
    // With the style sheet off the name is left empty, so the pictures come from the None folder.
    html.CSSName = GetParam().css ? QStringLiteral("Standard") : QString();
    ASSERT_TRUE(RunHtmlReport(*report, &model, html, dir.path() + QStringLiteral("/index.htm")));

    // Only names ending in .htm, sorted so that failures come in the same order on each run.
    // Sheets and pictures are checked on their own below.
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    // Four pages (entities, relations, types, views and procedures): a
    // frameset, a top menu and a body each, and the left menu of the
    // entities' bookmarks.
    EXPECT_EQ(pages.size(), 4 * 3 + 1) << pages.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("index.htm")));
    // The sheets must be there with CSS on and must be absent with it off, so the flag itself is
    // the expected value.
    EXPECT_EQ(QFileInfo::exists(dir.path() + QStringLiteral("/Standard.css")), GetParam().css);
    EXPECT_EQ(QFileInfo::exists(dir.path() + QStringLiteral("/Standard_print.css")), GetParam().css);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/Img/logo.gif")));
    // Staging names begin with a dot. Without QDir::Hidden the list would be empty even if
    // something had been left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*.part")}, QDir::AllEntries | QDir::Hidden), QStringList());
    for (const QString &page : pages) {
        const QString path = dir.path() + QLatin1Char('/') + page;
        // With -e tidy only reports and writes no page, and -raw keeps it from converting the
        // encoding.
        const ToolRun tidy = RunPageTool(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-raw"), path});
        // Tidy exits with 1 for warnings and 2 for errors. Warnings pass here and are sifted on
        // the next line, which lets through only those the helper accepts.
        EXPECT_LT(tidy.exitCode, 2) << page.toStdString() << ": " << tidy.err.toStdString();
        EXPECT_EQ(UnacceptedTidyLines(tidy.err), QStringList()) << page.toStdString();
        const ToolRun xmllint = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
        EXPECT_EQ(xmllint.exitCode, 0) << page.toStdString();
        // Any message counts as a failure, even if the exit code is 0, because the HTML parser can
        // recover from a fault and carry on.
        EXPECT_EQ(xmllint.err + xmllint.out, QString()) << page.toStdString();
        EXPECT_EQ(BrokenLinks(dir.path(), page), QStringList());
    }
    // Every entity has its section, in the text a reader sees.
    const QString body = ReadPage(dir.path() + QStringLiteral("/indexB.htm"));
    // The anchor is built from the entity's id, not its name, so entities with the same name would
    // still need a section each.
    for (TEntity *e : model.Entities)
        EXPECT_TRUE(body.contains(QStringLiteral("<a name = \"E%1\"></a>").arg(e->ID()))) << e->TABLENAME.toStdString();
    const QString code = ReadPage(dir.path() + QStringLiteral("/index_kodB.htm"));
    // Plain triggers are passed over: the page is checked for the other kinds held in the same
    // list, such as views and procedures.
    for (TTrigger *t : model.Triggers)
        if (t->TYPE != TTrigger::tTypeTrig) {
            // The page is searched as markup, so the name has to be looked for in its escaped
            // form.
            EXPECT_TRUE(code.contains(t->Name().toHtmlEscaped())) << t->Name().toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedHtmlReportPages,
                         ::testing::Values(PagesCase{"postgresql", true}, PagesCase{"postgresql", false},
                                           PagesCase{"mariadb", true}, PagesCase{"firebird", false},
                                           PagesCase{"sqlite", true}, PagesCase{"dataflow", false}),
                         [](const ::testing::TestParamInfo<PagesCase> &i) {
                             // The suffix keeps the names apart where one example runs twice:
                             // postgresql_css and postgresql_plain. GoogleTest requires names to
                             // be unique.
                             return std::string(i.param.model) + (i.param.css ? "_css" : "_plain");
                         });

TEST(ShippedHtmlReportMarkup, ModelTextsThatLookLikeMarkupStayText)
{
    TTemplate *report = PagesEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("HtmlModelReport"));
    ASSERT_NE(report, nullptr);
    TDocFixture f;
    auto model = f.NewModel();
    // The texts mix signs that mean something in HTML with backslashes and braces that mean
    // something in RTF, and include what already looks like an entity. All of it must come out
    // exactly as typed.
    const QString table = QStringLiteral("t{x}\\par<b>&amp");
    // The Cyrillic letters lie outside windows-1250, so they reach the reader only if they were
    // written as character references.
    const QString column = QStringLiteral("žluťoučký_кот}");
    const QString description = QStringLiteral("{\\b bold?} \\\\ <i>&lt; ☃ \"end\"");
    TEntity *e = build::Entity(*model, table);
    e->SetName(QStringLiteral("Kůň"));
    build::Attribute(*model, *e, column, true)->DESCRIPTION = description;
    TTrigger *view = build::Trigger(*model, TTrigger::tTypeView);
    view->SetName(QStringLiteral("v<{x}>&"));
    // A view's source goes through the same page as its name, so markup inside the quoted literal
    // must survive too.
    view->SOURCE = QStringList{QStringLiteral("select '<b>' as \"{\\x}\" from t")};
    build::Trigger(*model, TTrigger::tTypeProc)->SetName(QStringLiteral("p}&lt;ž"));
    QTemporaryDir dir;
    TBRAO_HTML html;
    html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
    ASSERT_TRUE(RunHtmlReport(*report, model.get(), html, dir.path() + QStringLiteral("/m.htm")));
    // The text a browser shows: xmllint's HTML parser turns the page into
    // its text content.
    const ToolRun text = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                                 QStringLiteral("string(//body)"), dir.path() + QStringLiteral("/mB.htm")});
    for (const QString &s : {table, column, description, QStringLiteral("Kůň")})
        EXPECT_TRUE(text.out.contains(s)) << s.toStdString() << "\nin: " << text.out.toStdString();
    // Views and procedures are on a page of their own, whose body has the ending _kodB.htm.
    const ToolRun code = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                                 QStringLiteral("string(//body)"), dir.path() + QStringLiteral("/m_kodB.htm")});
    for (const QString &s : {QStringLiteral("v<{x}>&"), QStringLiteral("select '<b>' as \"{\\x}\" from t"), QStringLiteral("p}&lt;ž")})
        EXPECT_TRUE(code.out.contains(s)) << s.toStdString() << "\nin: " << code.out.toStdString();
}

// The shipped reports escape each text once and look the result up by the
// text: names that a script object already knows as its own properties
// must still come out as themselves, in every table they appear in.
TEST(ShippedReports, NamesOfScriptObjectPropertiesStayTheNames)
{
    TTemplate *rtfReport = PagesEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("RtfReport"));
    TTemplate *htmlReport = PagesEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("HtmlModelReport"));
    ASSERT_NE(rtfReport, nullptr);
    ASSERT_NE(htmlReport, nullptr);
    TDocFixture f;
    auto model = f.NewModel();
    // A script object inherits these names. A lookup table made from a plain object would find the
    // inherited member and take it for an escaped text that is already stored.
    const QStringList names{QStringLiteral("__proto__"), QStringLiteral("constructor"), QStringLiteral("toString"),
                            QStringLiteral("hasOwnProperty")};
    for (const QString &table : {QStringLiteral("valueOf"), QStringLiteral("isPrototypeOf")}) {
        TEntity *e = build::Entity(*model, table);
        // The description repeats the column name, so each name must fill three cells in each of
        // the two tables, six in all.
        for (const QString &n : names)
            build::Attribute(*model, *e, n)->DESCRIPTION = n;
    }
    QTemporaryDir dir;
    TBRAO_Rtf rtf;
    ASSERT_TRUE(RunRtfReport(*rtfReport, model.get(), rtf, dir.filePath(QStringLiteral("names.rtf"))));
    TBRAO_HTML html;
    html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
    ASSERT_TRUE(RunHtmlReport(*htmlReport, model.get(), html, dir.filePath(QStringLiteral("names.htm"))));
    // For HTML the body page is read, not the frameset, since that is where the tables are.
    for (const QString &file : {QStringLiteral("names.rtf"), QStringLiteral("namesB.htm")}) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // Latin-1 maps each byte to one character, which is enough because the names looked for
        // are pure ASCII. They are counted with the sign on either side: a space in front, and
        // behind it a space in HTML or the backslash of the next control word in RTF.
        const QString text = QString::fromLatin1(f.readAll());
        // Column, attribute and description cell of both tables.
        for (const QString &n : names)
            EXPECT_EQ(text.count(QLatin1Char(' ') + n + QLatin1Char(file.endsWith(QLatin1String(".rtf")) ? '\\' : ' ')), 6)
                << file.toStdString() << ": " << n.toStdString();
        // An inherited method turned into text begins with the word "function", so its presence
        // would mean that a lookup had returned the method instead of the name.
        EXPECT_FALSE(text.contains(QLatin1String("function"))) << file.toStdString();
    }
}

TEST(HtmlReportRun, AFailingTemplateLeavesNoPages)
{
    TDocFixture f;
    auto model = f.NewModel();
    TTemplate t(nullptr);
    t.SetName(QStringLiteral("HalfWay"));
    t.Language = 1;
    // The script saves a whole page first and only then fails, at the undefined x. The error
    // therefore comes when there is already output to take back.
    t.Value = QStringList{QStringLiteral("function Main() { HTML.New(); var p = HTML.DefinePage('a'); p.FileName = HTML.FileName;"
                                         " HTML.Close(); TextStream.Text = p.Text;"
                                         " TextStream.SaveToFile(HTML.Path + HTML.FileName + HTML.FileExtension); x.y(); }")};
    QTemporaryDir dir;
    TBRAO_HTML html;
    html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
    // The script's error must reach the caller as EScriptingError and not be turned into a false
    // result.
    EXPECT_THROW(RunHtmlReport(t, model.get(), html, dir.path() + QStringLiteral("/r.htm")), EScriptingError);
    // Hidden entries are included so that a staging folder left behind would show. The dot entries
    // are excluded because they would otherwise always be listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A report template that writes the text it is given as the report (its
// first page).
std::unique_ptr<TTemplate> WritingReport(const QString &text)
{
    auto t = std::make_unique<TTemplate>(nullptr);
    t->SetName(QStringLiteral("Writes"));
    t->Language = 1;
    // The text lands inside a single-quoted script literal, so callers must double its backslashes
    // and keep quotes and line breaks out of it.
    t->Value = QStringList{QStringLiteral("function Main() { TextStream.Text = '%1'; TextStream.SaveToFile(TextStream.FileName); }").arg(text)};
    return t;
}

// What killed report runs left beside their outputs goes when the next
// report is staged into that folder; what a running report holds, and
// names that only look alike, stay.
TEST(ReportStaging, WhatKilledRunsLeftGoesAtTheNextRunIntoTheFolder)
{
    TDocFixture f;
    auto model = f.NewModel();
    QTemporaryDir dir, elsewhere;
    // Makes missing parent folders too, so a path inside a leftover name creates that leftover as
    // a folder, while the bare name creates a file.
    const auto file = [&](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // Left by killed runs: a staging file of an earlier version, staging
    // folders with a page, a picture and a report in them.
    const QStringList leftovers{QStringLiteral(".sales.rtf.AbCdEf.part"), QStringLiteral(".index.QwErTy.part"),
                                QStringLiteral(".sales.rtf.ZzYyXx.part")};
    // The leftovers share one pattern: a dot, a name, a dot, six letters and .part. This one is a
    // file and the other two are folders, so the clean-up has to handle both.
    file(dir.filePath(leftovers[0]), "{\\rtf1 half");
    file(dir.filePath(leftovers[1] + QStringLiteral("/index.htm")), "<html>");
    // A nested folder, so that removing the leftover takes more than deleting the files directly
    // inside it.
    file(dir.filePath(leftovers[1] + QStringLiteral("/Img/logo.gif")), "GIF89a");
    file(dir.filePath(leftovers[2] + QStringLiteral("/sales.rtf")), "{\\rtf1 half");
    // Not ours: names that only look alike, and a link to a folder elsewhere.
    const QStringList others{QStringLiteral(".notes.part"), QStringLiteral("report.AbCdEf.part"), QStringLiteral(".x.abc12f.part"),
                             QStringLiteral(".plan.AbCdEf.parts"), QStringLiteral(".AbCdEf.part")};
    // Each name misses the pattern in one way: no six letters, no leading dot, digits among the
    // six, a different ending, or no name before the letters.
    for (const QString &name : others)
        file(dir.filePath(name), "mine");
    file(elsewhere.filePath(QStringLiteral("keep.txt")), "mine");
    // The link's own name fits the pattern completely. Removing it like a staging folder could
    // empty the folder it leads to, so both the link and keep.txt are checked afterwards.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(QStringLiteral(".link.AbCdEf.part"))));
    // A report running now into the same folder.
    auto running = std::make_unique<TReportStaging>(dir.filePath(QStringLiteral("other.rtf")), TReportStaging::Kind::File);
    // The staged file lies in a folder of its own, and that folder is what must survive while
    // running exists.
    const QString held = QFileInfo(running->StagedFile()).absolutePath();

    // Four backslashes in this source make two in the script and one in the file, which gives
    // {\rtf1 whole}.
    auto report = WritingReport(QStringLiteral("{\\\\rtf1 whole}"));
    TBRAO_Rtf rtf;
    // This run goes into the same folder, and its staging is what clears the leftovers out.
    ASSERT_TRUE(RunRtfReport(*report, model.get(), rtf, dir.filePath(QStringLiteral("sales.rtf"))));
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    // Asks about the link itself; QFileInfo::exists would follow it and answer for the target.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".link.AbCdEf.part"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
    EXPECT_TRUE(QFileInfo::exists(held));
    // The text stream ends the line it was given, hence the CR LF after the closing brace.
    EXPECT_EQ(SmallDiskFileBytes(dir.filePath(QStringLiteral("sales.rtf"))), QByteArray("{\\rtf1 whole}\r\n"));

    // Once that run has ended, its folder is gone with it.
    running.reset();
    EXPECT_FALSE(QFileInfo::exists(held));
}

// A report onto a disk too small for it: the old report stays, no staging
// is left, and the failure says why and how many bytes were needed.
TEST(ReportRun, AFullDiskSaysWhyAndKeepsTheOldReport)
{
    TSmallDisk disk("64k");
    // Mounting a disk is not possible everywhere, so the test is skipped with the reason instead
    // of failing.
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    TDocFixture f;
    auto model = f.NewModel();
    // 100 * 1024 characters make 102400 bytes, well over the 65536 that the disk has in total.
    auto report = WritingReport(QString(100 * 1024, QLatin1Char('r')));
    const QString path = disk.Dir.filePath(QStringLiteral("report.rtf"));
    // The old report gives the test something to lose: a run that wrote straight to the path would
    // have destroyed it before running out of room.
    ASSERT_TRUE(SmallDiskOldFile(path, "old"));
    TBRAO_Rtf rtf;
    try {
        RunRtfReport(*report, model.get(), rtf, path);
        // Reached only if the run raised no error, which on this disk is itself the failure.
        ADD_FAILURE() << "written on a full disk";
    } catch (const EScriptingError &e) {
        // The helper answers with an empty string when the message is as it should be, so on
        // failure its answer says what is wrong with it.
        EXPECT_EQ(FullDiskFault(e.message(), QStringLiteral("report.rtf")), "");
    }
    EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
    // The old report must be the only name on the disk, which also rules out a staging folder.
    EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("report.rtf")});
}

} // namespace

namespace {

TEST(ShippedHtmlReportTypes, TheSystemSetDefinesAStyledAndAPlainReport)
{
    // The settings are handed over globally for the length of the load. They are cleared before
    // the first assertion, so a failure cannot leave them set for later tests.
    setDocumentSettings(&PagesEnv().Settings);
    TBRAO_HTML html;
    const QStringList errors = LoadHtmlReportTypes(html, nullptr);
    setDocumentSettings(nullptr);
    EXPECT_EQ(errors, QStringList());
    QStringList types;
    // One text for each type, with its name, whether it uses a style sheet, and its preview.
    // Comparing the list also fixes the order of the types.
    for (const auto &t : html.ReportTemplates)
        types << QStringLiteral("%1:%2:%3").arg(t->Name, t->CSS ? QStringLiteral("css") : QStringLiteral("plain"), t->PreviewId);
    EXPECT_EQ(types, (QStringList{"Std:css:Std", "Plain:plain:Std"}));
    // Each look has the preview the dialog shows for the type.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(BRINDLE_SHIPPED_DATA "/styles/Standard/Standard_Std.png")));
    // The preview's file name starts with the style's name, and the plain look has none, so its
    // file begins with the underscore.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(BRINDLE_SHIPPED_DATA "/styles/None/_Std.png")));
}

} // namespace

// The shipped HTML difference report: valid pages whose text shows the
// added table and the changed column as text, markup included.
TEST(ShippedHtmlDifferenceReport, ShowsWhatChangedOnValidPages)
{
    TTemplate *report = PagesEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("HtmlDifferenceReport"));
    ASSERT_NE(report, nullptr) << "the system set has no HtmlDifferenceReport: run scripts/embed-templates";
    const QString file = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/mariadb.dm2");
    TModel oldModel(&PagesEnv().Models, &PagesEnv().Settings);
    TModel newModel(&PagesEnv().Models, &PagesEnv().Settings);
    // Both models come from the same file, so the differences found are the ones made below: one
    // changed default and one added table.
    ASSERT_TRUE(oldModel.LoadFromFile(file));
    ASSERT_TRUE(newModel.LoadFromFile(file));
    // With no attributes the index below would be -1, so the test stops here.
    ASSERT_GT(newModel.Attributes.Count(), 0);
    TAttribute *changed = newModel.Attributes.Item(newModel.Attributes.Count() - 1);
    changed->DEFAULT = QStringLiteral("'<b>&amp;{x}'");
    const QString added = QStringLiteral("t<i>&\"ž\"");
    build::Entity(newModel, added)->SetName(QStringLiteral("Nová"));
    TProjZmeny changes;
    changes.OldModel = &oldModel;
    changes.NewModel = &newModel;
    // Must run before the report, which reads the result through Changes.
    ASSERT_TRUE(changes.Compare());

    for (const bool css : {true, false}) {
        QTemporaryDir dir;
        TBRAO_HTML html;
        html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
        html.CSS = css;
        html.CSSName = css ? QStringLiteral("Standard") : QString();
        TReportRunOptions options;
        // Puts the two models and the comparison into the engine under the names the template's
        // script uses. They are captured by reference and passed by address, so they have to
        // outlive the run; they are declared outside the loop for that.
        options.Started = [&](TScriptEngine &engine) {
            engine.AddNamedItem(QStringLiteral("OldModel"), &oldModel);
            engine.AddNamedItem(QStringLiteral("NewModel"), &newModel);
            engine.AddNamedItem(QStringLiteral("Changes"), &changes);
        };
        ASSERT_TRUE(RunHtmlReport(*report, &newModel, html, dir.path() + QStringLiteral("/diff.htm"), options));
        const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
        // Without the file the loop over the pages could pass on an empty list.
        EXPECT_TRUE(pages.contains(QStringLiteral("diff.htm"))) << pages.join(QLatin1Char(' ')).toStdString();
        for (const QString &page : pages) {
            const QString path = dir.path() + QLatin1Char('/') + page;
            const ToolRun tidy = RunPageTool(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-raw"), path});
            EXPECT_LT(tidy.exitCode, 2) << page.toStdString() << ": " << tidy.err.toStdString();
            EXPECT_EQ(UnacceptedTidyLines(tidy.err), QStringList()) << page.toStdString();
            const ToolRun xmllint = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
            EXPECT_EQ(xmllint.err + xmllint.out, QString()) << page.toStdString();
            EXPECT_EQ(BrokenLinks(dir.path(), page), QStringList()) << page.toStdString();
        }
        const ToolRun text = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                                     QStringLiteral("string(//body)"), dir.path() + QStringLiteral("/diffB.htm")});
        // The added table must appear by name, both Czech headings must be there, and the new
        // default must read exactly as it was set, entity and braces included.
        for (const QString &s : {added, QStringLiteral("Přidáno"), QStringLiteral("Změněno"), QStringLiteral("DEFAULT '<b>&amp;{x}'")})
            EXPECT_TRUE(text.out.contains(s)) << s.toStdString() << "\nin: " << text.out.toStdString();
    }
}

// The plain report of the generator ("HtmlReport", what the HTML report
// dialog runs for a template without a script language) in every shipped
// definition: a valid page naming every table and column, model texts that
// look like markup shown as text.
class PlainHtmlReport : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PlainHtmlReport, IsAValidPageOfEveryTableAndColumn)
{
    TModel model(&PagesEnv().Models, &PagesEnv().Settings);
    ASSERT_TRUE(model.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromUtf8(GetParam())
                                   + QStringLiteral(".dm2")));
    // The added entity joins a real example, so the texts that look like markup are tried among
    // ordinary tables, in each of the definitions.
    const QString table = QStringLiteral("t<i>&amp;\"{x}\"");
    const QString column = QStringLiteral("sloupec_<b>'ž'☃");
    TEntity *e = build::Entity(model, table);
    e->SetName(QStringLiteral("Kůň <script>"));
    e->DESCRIPTION = QStringList{QStringLiteral("popis </p> & \\ {}")};
    build::Attribute(model, *e, column, true)->DESCRIPTION = QStringLiteral("<td>&lt;");

    QTemporaryDir dir;
    const QString page = dir.path() + QStringLiteral("/plain.html");
    QStringList lines;
    QStringList messages;
    // The generator hands the page back as lines. The test writes them out itself, as UTF-8,
    // because the tools need a file.
    GenerateTemplateText(QStringLiteral("HtmlReport"), &model, lines,
                         [&messages](TCalc &, const QString &text) { messages << text; }, page);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    // Closed before the tools start, since buffered text might otherwise not be in the file yet.
    f.close();

    const ToolRun tidy = RunPageTool(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), page});
    // Stricter than for the scripted reports: the exit code must be 0, so even a warning fails.
    EXPECT_EQ(tidy.exitCode, 0) << tidy.err.toStdString() << lines.join(QLatin1Char('\n')).left(2000).toStdString();
    const ToolRun xmllint = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), page});
    EXPECT_EQ(xmllint.err + xmllint.out, QString());
    const ToolRun text = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                                 QStringLiteral("string(//body)"), page});
    // Covers the example's own tables and the added one, each with the columns whose owner it is.
    for (TEntity *t : model.Entities) {
        EXPECT_TRUE(text.out.contains(t->TABLENAME)) << t->TABLENAME.toStdString();
        for (TAttribute *a : model.Attributes)
            if (a->ENTITYID == t->ID()) {
                EXPECT_TRUE(text.out.contains(a->COLNAME)) << a->COLNAME.toStdString();
            }
    }
    // The name, the table's description and the column's description must read as typed; a
    // <script> or <td> taken for markup would be missing from the text.
    for (const QString &s : {QStringLiteral("Kůň <script>"), QStringLiteral("popis </p> & \\ {}"), QStringLiteral("<td>&lt;")})
        EXPECT_TRUE(text.out.contains(s)) << s.toStdString() << "\nin: " << text.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, PlainHtmlReport, ::testing::Values("postgresql", "mariadb", "firebird", "sqlite"));
