// The shipped reverse-engineering templates: the definition file holds
// exactly their sources (scripts/embed-templates writes them), each is a
// JScript main script of the reverse-engineering category with the five
// functions the dialog calls, and each names the definition it reads for.

#include "schema_fixture.h"

#include "connections/reveng_run.h"
#include "document/DefinitionStore.h"
#include "model/struct_templates.h"

#include <QDir>
#include <QFile>

namespace {

const TTemplateList &SystemTemplates()
{
    // The store is static, so the returned reference stays valid for every caller and the
    // definition file is loaded once for the whole test program.
    static TDefinitionStore store;
    // Initialising a static from the lambda makes the load run on the first call only, before the
    // list is handed out.
    static const bool loaded = [] {
        store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        return true;
    }();
    (void)loaded;
    return store.Definitions.Templates;
}

QStringList ReverseSourceLines(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker line, so the comparison with the template fails
    // visibly.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    // Trailing line breaks are cut before the split: "a\nb\n" gives two lines, where the plain
    // split would add an empty third one.
    QString text = QString::fromUtf8(f.readAll());
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

} // namespace

TEST_F(SchemaTest, TheShippedReverseTemplatesAreTheirSourcesAndDefineTheDialogsFunctions)
{
    const QDir folder(QStringLiteral(BRINDLE_SHIPPED_DATA "/../templates/reveng"));
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.js")}, QDir::Files);
    // With no files found, the loop below would pass without having compared anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo &file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        const TTemplate *t = SystemTemplates().FindEnabledByName(file.completeBaseName());
        ASSERT_NE(t, nullptr) << "run scripts/embed-templates";
        EXPECT_EQ(t->Value, ReverseSourceLines(file.filePath())) << "run scripts/embed-templates";
        EXPECT_EQ(t->Language, 1);
        EXPECT_EQ(t->Category, 6);
        EXPECT_TRUE(t->MainScript);
        // Each template gets a run of its own, so nothing one script defines can satisfy the
        // checks of the next.
        TRevEngRun run;
        run.ScriptText = t->Value.join(u'\n');
        for (const char *function : {"DefineVariables", "Connect", "Main", "Disconnect"})
            EXPECT_TRUE(run.HasFunction(QString::fromLatin1(function))) << function;
        // DefineVariables has to run before Schema.DatabaseId is looked up in the shipped
        // definitions.
        ASSERT_TRUE(run.Call(QStringLiteral("DefineVariables"))) << run.LastError.toStdString();
        EXPECT_NE(ShippedSettings().DefinitionList->GetById(run.Schema.DatabaseId), nullptr);
    }
}

TEST_F(SchemaTest, ARunShowsTheTemplateTheTranslatorTheEngineAndTheObjectLists)
{
    TRevEngRun run;
    QStringList lines;
    run.OnLogLine = [&lines](const QString &line) { lines << line; };
    run.ScriptText = QStringLiteral(
        "function DefineVariables() { Translator.Add('Table', 'tabulka'); }\n"
        "function Main() {\n"
        "  var list = ObjectLists.New();\n"
        "  Log.Writeln(Translator.Translate('Table', 1) + '|' + typeof Scripting + '|' + typeof list);\n"
        "}");
    // The word added here is looked up by Main in the next call, so both calls must share one run
    // and keep this order.
    ASSERT_TRUE(run.Call(QStringLiteral("DefineVariables"))) << run.LastError.toStdString();
    ASSERT_TRUE(run.Call(QStringLiteral("Main"))) << run.LastError.toStdString();
    // 'tabulka' comes back as "Tabulka" when Translate is given 1 as its second argument.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Tabulka|object|object")});
}
