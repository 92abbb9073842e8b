// Where the import puts what an export file holds: the level choices, "as
// system", package files, add or replace on a name clash, the user editors,
// and the refusals that change nothing.
#include "template_tools_fixture.h"

#include "generation/template_import.h"
#include "generation/user_editors.h"
#include "model/errors.h"
#include "scripted_prompt.h"

namespace {

// A second database beside the model's own, which is 7 in the editors test. The refusal test looks
// for the literal text "<ID>8</ID>" in its XML, so a change of this number must be made there too,
// or the replacement finds nothing and the file keeps a known ID.
constexpr qint32 OtherDb = 8;
const QString PackageGuid = QStringLiteral("{0A1B2C3D-1111-2222-3333-444455556666}");

// The name, text and extra go in as they are, without escaping: the extra must be whole XML
// elements, and a text holding "]]>" would end the CDATA section early.
QString tpl(const QString &name, int level, const QString &text, const QString &extra = QString())
{
    // The last two values go in through one arg call, which fills both markers in a single pass,
    // so a template text holding "%4" stays as written. Name and level are filled one after the
    // other, so a marker such as "%2" inside a name would be replaced.
    return QStringLiteral("<TEMPLATE><NAME>%1</NAME><LEVEL>%2</LEVEL><VALUE><![CDATA[%3]]></VALUE>%4</TEMPLATE>")
        .arg(name)
        .arg(level)
        .arg(text, extra);
}

// Templates wrapped this way are the ones the import offers in File.SystemUserTemplates, and
// Choices.SystemUserTemplatesTo decides where they land.
QString sharedPart(const QString &templates)
{
    return QStringLiteral("<USERTEMPLATES><SERVERS><SYSTEM><TEMPLATES>%1</TEMPLATES></SYSTEM></SERVERS></USERTEMPLATES>")
        .arg(templates);
}

// Here the target follows from the DATABASEID and not from the level inside the template: the set
// rows write tlUserGlobal into the file and expect tlUserDatabase or tlDatabase.
QString setPart(qint32 id, const QString &templates)
{
    return QStringLiteral("<USERTEMPLATES><SERVERS><SERVER><DATABASEID>%1</DATABASEID><TEMPLATES>%2</TEMPLATES></SERVER>"
                          "</SERVERS></USERTEMPLATES>")
        .arg(id)
        .arg(templates);
}

// The GUID is the same whatever name is passed. Two files made with different names are therefore
// one package to the import, which the test of the second import relies on.
QString packagePart(const QString &name = QStringLiteral("Balicek"))
{
    return QStringLiteral("<PACKAGE><GUID>%1</GUID><ISPACKAGE>1</ISPACKAGE><NAME>%2</NAME><COMPANY>Firma</COMPANY>"
                          "<AUTHOR>A</AUTHOR><VERSION>1.0</VERSION></PACKAGE>")
        .arg(PackageGuid, name);
}

// Adds a second database to the base fixture and prepares what an import works on. MakeImport
// hands out imports over these members, File writes their input, and ListNamed finds the list in
// which a result should appear.
class ImportFixture : public TemplateToolsFixture
{
public:
    ImportFixture()
    {
        // The ID is entered both in the system definitions and in the user overrides. ListNamed
        // dereferences what the lookups in these two lists return, so leaving out one entry would
        // break the rows for the other database.
        auto *other = static_cast<TModelDef *>(Definitions.AddNew());
        other->SetID(OtherDb);
        other->SetName(QStringLiteral("OtherSQL"));
        auto *otherOverride = static_cast<TCustomModelDef *>(Overrides.AddNew());
        otherOverride->SetID(OtherDb);
        otherOverride->SetName(other->Name());
        // The working list is filled from the model as it stands now. A test that adds an editor
        // afterwards has to free and fill it again, or the import would not find that editor among
        // the copies.
        FillWorkingEditors(Working, *Model);
    }
    // The body of the destructor runs before the members and the base are destroyed, so the model
    // and the list still exist while the copies are freed.
    ~ImportFixture() { FreeWorkingEditors(Working); }

    TTempList Working;
    ScriptedPrompt Prompt;
    // Records only that the import called EnableStartEvent; no real setting is touched.
    bool StartEventSwitched = false;

    // The context holds pointers to the fixture's members and a callback that captures the
    // fixture, so the fixture must outlive the import. Both tests that loop build a new fixture
    // and a new import in each pass.
    TTemplateImport MakeImport(bool expert = false)
    {
        TTemplateImportContext c;
        c.Model = Model.get();
        c.SystemSets = &Definitions;
        c.UserSets = &Overrides;
        c.WorkingEditors = &Working;
        c.Expert = expert;
        c.EnableStartEvent = [this] { StartEventSwitched = true; };
        // Language 1 gets a readable name and any other its number, so the start template's label
        // can be checked as "Starter (OnAppStart, JScript)".
        c.LanguageName = [](int id) { return id == 1 ? QStringLiteral("JScript") : QString::number(id); };
        return TTemplateImport(c);
    }

    // Wraps the parts in EXPORT and encodes them in the code page the XML header declares, so that
    // Czech letters such as those in "Nový" survive reading. The full path is returned, while the
    // import records the bare file name.
    QString File(const QString &name, const QString &inner)
    {
        const QString path = Path(name);
        WriteFileBytes(path, EncodeCp1250(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<EXPORT>")
                                          + inner + QStringLiteral("</EXPORT>\r\n")));
        return path;
    }

    // A name that matches none of the comparisons gives the model's list. "model" itself is found
    // that way, but so is a misspelt name, which raises no error here.
    TTemplateList &ListNamed(const char *name)
    {
        const QString n = QString::fromLatin1(name);
        if (n == u"system")
            return Definitions.Templates;
        if (n == u"user")
            return Overrides.Templates;
        if (n == u"db")
            return Def->Templates;
        if (n == u"userdb")
            return Override->Templates;
        if (n == u"otherdb")
            return Definitions.FindDefinition(OtherDb)->Templates;
        if (n == u"otheruserdb")
            return Overrides.FindById(OtherDb)->Templates;
        return Model->Templates;
    }
};

// One row of the table: the file to build, the choices to set, what is in the target beforehand,
// and what must be there afterwards. The level serves twice, for the template placed beforehand
// and as the level expected of the imported one.
struct TemplateCase
{
    const char *name;
    bool package;
    bool set;            // in a SERVER of the other database, else the shared part
    int sharedTo;        // "Systémové uživatelské šablony" goes to this level
    bool asSystem;
    bool replace;
    const char *existing;  // "", "enabled", "disabled" or "language": a template named "T" there already
    const char *target;    // the list the import must reach
    int level;
    int count;             // templates named "T" in the target afterwards
    bool existingEnabled;  // the one that was there
    bool existingKept;     // the one that was there is the imported object now (replace)
};

TEST(TemplateImport, EachTemplateGoesWhereTheChoicesSay)
{
    const TemplateCase cases[] = {
        {"shared part", false, false, tlUserGlobal, false, false, "", "user", tlUserGlobal, 1, true, false},
        {"shared part to the override", false, false, tlUserDatabase, false, false, "", "userdb", tlUserDatabase, 1, true, false},
        {"shared part to the model", false, false, tlModel, false, false, "", "model", tlModel, 1, true, false},
        {"clash, add", false, false, tlUserGlobal, false, false, "enabled", "user", tlUserGlobal, 2, false, false},
        {"clash, replace", false, false, tlUserGlobal, false, true, "enabled", "user", tlUserGlobal, 1, true, true},
        {"disabled is no clash", false, false, tlUserGlobal, false, true, "disabled", "user", tlUserGlobal, 2, false, false},
        {"another language is no clash", false, false, tlUserGlobal, false, true, "language", "user", tlUserGlobal, 2, true, false},
        {"a set goes to its database", false, true, tlUserGlobal, false, false, "", "otheruserdb", tlUserDatabase, 1, true, false},
        {"package ignores replace", true, false, tlUserGlobal, false, true, "enabled", "user", tlUserGlobal, 2, false, false},
        {"package as system", true, false, tlUserGlobal, true, false, "", "system", tlSystem, 1, true, false},
        {"package set", true, true, tlUserGlobal, false, false, "", "otheruserdb", tlUserDatabase, 1, true, false},
        {"package set as system", true, true, tlUserGlobal, true, false, "", "otherdb", tlDatabase, 1, true, false},
    };
    // Example: "clash, add" puts an enabled "T" in the user list, imports another without replace,
    // and must find two, the old one now disabled. With replace there is one, and it is the old
    // object with the new text.
    for (const TemplateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps the templates, packages and files of one row from
        // counting in the next.
        ImportFixture f;
        TTemplateList &target = f.ListNamed(c.target);
        TTemplate *existing = nullptr;
        if (*c.existing) {
            existing = TemplateToolsFixture::Tpl(target, QStringLiteral("T"), quint8(c.level), 0, {QStringLiteral("old")});
            existing->Enabled = QByteArray(c.existing) != "disabled";
            if (QByteArray(c.existing) == "language")
                existing->LanguageWin = QStringLiteral("enu");
        }
        // The level in the file is the same for every row, so a different level on the imported
        // template can come only from the choices or from the set it was in.
        const QString body = tpl(QStringLiteral("T"), tlUserGlobal, QStringLiteral("new text"));
        const QString inner = (c.package ? packagePart() : QString()) + (c.set ? setPart(OtherDb, body) : sharedPart(body));
        TTemplateImport import = f.MakeImport(true);
        import.Load(f.File(QStringLiteral("t.te2"), inner));
        import.Choices.SystemUserTemplatesTo = c.sharedTo;
        import.Choices.AsSystem = c.asSystem;
        import.Choices.Replace = c.replace;
        // The clash mark: the same name and language code there.
        if (existing && !c.set) {
            // The mark compares name and language, not the enabled state: it is true for the
            // "disabled" row as well, although Run then adds a second template and leaves the
            // disabled one alone.
            EXPECT_EQ(import.TemplateClashes(*import.File.SystemUserTemplates[0], tlUserGlobal),
                      QByteArray(c.existing) != "language");
        }
        const TTemplateImport::TResult result = import.Run();
        // An ASSERT leaves the whole test, so the rows after a failing one are not run; the trace
        // tells which row it was.
        ASSERT_TRUE(result.Imported) << result.Message.toStdString();
        EXPECT_EQ(result.Templates, 1);
        // A successful run lets go of the file, so the file's contents must be looked at before
        // Run, as the clash check above does.
        EXPECT_FALSE(import.Loaded());

        std::vector<TTemplate *> named;
        for (TTemplate *t : target)
            if (t->Name() == u"T")
                named.push_back(t);
        // This must stop the test on a wrong count, because back() below is undefined on an empty
        // vector.
        ASSERT_EQ(int(named.size()), c.count);
        // An added template comes after the one already there, so the last match is the imported
        // one. After a replace there is a single match, the old object itself.
        TTemplate *imported = named.back();
        EXPECT_EQ(imported->Level, c.level);
        EXPECT_EQ(imported->Value, QStringList{QStringLiteral("new text")});
        EXPECT_TRUE(imported->Enabled);
        EXPECT_EQ(imported->ImportedFrom, QStringLiteral("t.te2"));
        if (existing) {
            EXPECT_EQ(existing->Enabled, c.existingEnabled);
            EXPECT_EQ(imported == existing, c.existingKept);
        }
        if (c.package) {
            ASSERT_NE(result.Package, nullptr);
            EXPECT_TRUE(result.Package->Imported);
            EXPECT_TRUE(result.Package->Enabled);
            EXPECT_EQ(result.Package->Name(), QStringLiteral("Balicek"));
            EXPECT_EQ(result.Package->FileName, QStringLiteral("t.te2"));
            EXPECT_EQ(GuidToString(imported->PackageGuid), PackageGuid);
            // The casts give both branches the common base type that holds the packages. As system
            // the package is listed with the definitions, otherwise with the overrides.
            tlist_sady_predek &packages = c.asSystem ? static_cast<tlist_sady_predek &>(f.Definitions)
                                                     : static_cast<tlist_sady_predek &>(f.Overrides);
            EXPECT_EQ(packages.Packages.Count(), 1);
        }
    }
}

TEST(TemplateImport, ReplacingGivesTheExistingTemplateEveryFieldAndANewId)
{
    ImportFixture f;
    TTemplate *existing = TemplateToolsFixture::Tpl(f.Overrides.Templates, QStringLiteral("T"), tlUserGlobal, 0);
    const qint32 oldId = existing->ID();
    TTemplateImport import = f.MakeImport();
    import.Load(f.File(QStringLiteral("r.te2"),
                       sharedPart(tpl(QStringLiteral("T"), 1, QStringLiteral("x"),
                                      QStringLiteral("<CATEGORY>3</CATEGORY><AUTHOR>Nový</AUTHOR>")))));
    import.Choices.Replace = true;
    ASSERT_TRUE(import.Run().Imported);
    ASSERT_EQ(f.Overrides.Templates.Count(), 1);
    // Compares pointers, not contents: the object must be the same one, so that whatever points to
    // it stays valid, although its ID changes.
    EXPECT_EQ(f.Overrides.Templates.GetTemplate(0), existing);
    EXPECT_EQ(existing->Category, 3);
    EXPECT_EQ(existing->Author, QStringLiteral("Nový"));
    EXPECT_NE(existing->ID(), oldId);
}

TEST(TemplateImport, APackageComesInOnce)
{
    ImportFixture f;
    const QString path = f.File(QStringLiteral("p.te2"), packagePart() + sharedPart(tpl(QStringLiteral("T"), 1, QStringLiteral("x"))));
    TTemplateImport first = f.MakeImport();
    first.Load(path);
    ASSERT_TRUE(first.Run().Imported);
    // With the kept package renamed, the message has to show two different names: "Again" from the
    // new file and "Renamed" from the list. It also shows that the match does not go by name.
    f.Overrides.Packages.Item(0)->SetName(QStringLiteral("Renamed"));
    TTemplateImport second = f.MakeImport();
    second.Load(f.File(QStringLiteral("p2.te2"), packagePart(QStringLiteral("Again"))
                                                    + sharedPart(tpl(QStringLiteral("U"), 1, QStringLiteral("y")))));
    const TTemplateImport::TResult result = second.Run();
    EXPECT_FALSE(result.Imported);
    EXPECT_EQ(result.Message, QStringLiteral("Balíček \"Again\" už existuje \r\npod názvem \"Renamed\"."));
    EXPECT_FALSE(second.Loaded());
    // The one template is "T" from the first file; the "U" of the refused package must not be
    // added on its own.
    EXPECT_EQ(f.Overrides.Templates.Count(), 1);
    EXPECT_EQ(f.Overrides.Packages.Count(), 1);
}

TEST(TemplateImport, RefusalsBeforeTheImportChangeNothing)
{
    ImportFixture f;
    // An older file meant for the other database: the question comes, and
    // "Neimportovat" leaves everything as it was.
    const QString older = QStringLiteral("<TEMPLATES><SERVERUSER>%1</SERVERUSER></TEMPLATES><PROPERTIES><ID>%2</ID></PROPERTIES>")
                              .arg(tpl(QStringLiteral("T"), 3, QStringLiteral("x")))
                              .arg(OtherDb);
    TTemplateImport import = f.MakeImport();
    import.Load(f.File(QStringLiteral("o.te2"), older));
    EXPECT_EQ(import.DatabaseWarning(), QStringLiteral("Aktuální otevřený model: TestSQL\r\nImportovaný soubor OtherSQL"));
    ASSERT_TRUE(import.NeedsTargetQuestion());
    int asked = 0;
    // The callback stands in for the question to the user and counts how often it is asked. Its
    // answer is returned as an int of the import's target choice.
    EXPECT_FALSE(import.Run([&asked] {
                           ++asked;
                           return int(TTemplateImport::tdNone);
                       })
                     .Imported);
    EXPECT_EQ(asked, 1);
    // Declining the question keeps the file loaded, unlike the refusal of a known package, which
    // unloads it.
    EXPECT_TRUE(import.Loaded());
    EXPECT_EQ(f.Override->Templates.Count(), 0);

    // A database ID without a definition here: the definitions' error.
    TTemplateImport unknown = f.MakeImport();
    // The same file with an ID that neither the definitions nor the overrides of the fixture
    // contain.
    unknown.Load(f.File(QStringLiteral("u.te2"), QString(older).replace(QStringLiteral("<ID>8</ID>"), QStringLiteral("<ID>99</ID>"))));
    try {
        unknown.Run([] { return 0; });
        // Without this line a Run that raised nothing would pass the test unnoticed, since the
        // message is checked only in the handler.
        FAIL() << "no error";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Šablony pro databázi s ID 99 neexistují"));
    }
    EXPECT_EQ(f.Override->Templates.Count(), 0);
    EXPECT_EQ(f.Overrides.FindById(OtherDb)->Templates.Count(), 0);
}

TEST(TemplateImport, EditorsGoToTheirOwnersAndModelEditorsToTheModel)
{
    ImportFixture f;
    TemplateToolsFixture::AddEditor(f.Override->UserEdits, QStringLiteral("Same"), ulEntity);
    // The constructor filled the working list before "Same" existed. It is filled again so that
    // the import has a copy to replace.
    FreeWorkingEditors(f.Working);
    FillWorkingEditors(f.Working, *f.Model);
    // Three editors, one for each route: the model itself, the model's own database 7, and
    // database 8. Only "Same" has a namesake already there.
    const QString inner = QStringLiteral(
        "<MODELEDITORS><USEREDIT><NAME>ForModel</NAME><LEVEL>0</LEVEL></USEREDIT></MODELEDITORS>"
        "<USEREDITORS><SERVERS>"
        "<SERVER><DATABASEID>7</DATABASEID><USEREDIT><NAME>Same</NAME><LEVEL>2</LEVEL><CAPTION>new</CAPTION></USEREDIT>"
        "</SERVER>"
        "<SERVER><DATABASEID>8</DATABASEID><USEREDIT><NAME>Elsewhere</NAME><LEVEL>3</LEVEL></USEREDIT></SERVER>"
        "</SERVERS></USEREDITORS>");
    TTemplateImport import = f.MakeImport();
    import.Load(f.File(QStringLiteral("e.te2"), inner));
    import.Choices.Replace = true;
    // The file's database: the model's editors still go to the model.
    import.TargetDatabaseChoice = TTemplateImport::tdFile;
    const TTemplateImport::TResult result = import.Run();
    ASSERT_TRUE(result.Imported);
    EXPECT_EQ(result.Editors, 3);
    // Straight into the model's list.
    ASSERT_EQ(f.Model->UserEdits.Count(), 1);
    EXPECT_EQ(f.Model->UserEdits.Item(0)->Name(), QStringLiteral("ForModel"));
    // An editor written straight into the model must also mark the model as changed.
    EXPECT_TRUE(f.Model->Changed);
    // Another database: straight into its override.
    ASSERT_EQ(f.Overrides.FindById(OtherDb)->UserEdits.Count(), 1);
    // The model's own database: through the working copies, the replaced one
    // keeping its ID so that applying finds it.
    ASSERT_EQ(f.Working.Count(), 1);
    auto *copy = static_cast<TUserEdit *>(f.Working.GetItem(0));
    // Modified, not new: the copy stands for an editor that exists in the override. The new
    // caption reaches that override only with ApplyEditorCopies below.
    EXPECT_EQ(copy->ChangeState, TBase::csModified);
    EXPECT_EQ(copy->Caption, QStringLiteral("new"));
    ApplyEditorCopies(f.Working, *f.Model);
    // Still one editor after applying: a copy that had lost its ID would not be matched with the
    // original.
    ASSERT_EQ(f.Override->UserEdits.Count(), 1);
    EXPECT_EQ(f.Override->UserEdits.Item(0)->Caption, QStringLiteral("new"));
}

TEST(TemplateImport, AStartTemplateRunsNothingAndTheSettingChangesOnlyOnYes)
{
    for (const auto answer : {IUserPrompt::No, IUserPrompt::Yes}) {
        ImportFixture f;
        // The answer is queued before Run, which asks its question while it is importing.
        f.Prompt.answers.push_back(answer);
        TTemplateImport import = f.MakeImport();
        import.Load(f.File(QStringLiteral("s.te2"),
                           packagePart() + sharedPart(tpl(QStringLiteral("Starter"), 1, QStringLiteral("function Main() {}"),
                                                          QStringLiteral("<LANGUAGE>1</LANGUAGE><MAINSCRIPT>1</MAINSCRIPT>"
                                                                         "<EVENTSCRIPTTYPE>1</EVENTSCRIPTTYPE>")))));
        const TTemplateImport::TResult result = import.Run();
        // Both answers import the template; the answer decides only about the start setting.
        ASSERT_TRUE(result.Imported);
        ASSERT_EQ(f.Prompt.questions.size(), 1);
        EXPECT_TRUE(f.Prompt.questions[0].startsWith(QStringLiteral("Pro automatické spuštění šablony")));
        EXPECT_EQ(f.StartEventSwitched, answer == IUserPrompt::Yes);
        // The label joins the template's name, its event and its language. Event type 1 in the
        // file gives OnAppStart, and language 1 gives the name supplied by MakeImport.
        EXPECT_EQ(result.ScriptTemplates, QStringList{QStringLiteral("Starter (OnAppStart, JScript)")});
    }
}

TEST(TemplateImport, BulkImportNamesEveryFileAndStopsAtTheFirstThatFails)
{
    ImportFixture f;
    f.File(QStringLiteral("one.te2"), sharedPart(tpl(QStringLiteral("One"), 1, QStringLiteral("1"))));
    // The elements are never closed, so this file fails while it is being read.
    WriteFileBytes(f.Path(QStringLiteral("two.te2")), QByteArray("<EXPORT><USERTEMPLATES>"));
    f.File(QStringLiteral("three.te2"), sharedPart(tpl(QStringLiteral("Three"), 1, QStringLiteral("3"))));
    TTemplateImport import = f.MakeImport(true);
    // Four names go in, one of them blank. The blank one gets no line in the report and does not
    // stop the run, hence three lines below.
    const TTemplateImport::TBulkResult bulk =
        import.RunBulk(f.Dir.path(), {QStringLiteral("one.te2"), QStringLiteral(" "), QStringLiteral("two.te2"),
                                      QStringLiteral("three.te2")});
    EXPECT_FALSE(bulk.Complete);
    const QStringList lines = bulk.Report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << bulk.Report.toStdString();
    // "naimportováno" (imported) and "neimportováno" (not imported) differ in one letter, so take
    // care when editing these texts. The first two lines are compared by their beginning only, as
    // more may follow.
    EXPECT_TRUE(lines[0].startsWith(f.Path(QStringLiteral("one.te2")) + QStringLiteral(": naimportováno")));
    EXPECT_TRUE(lines[1].startsWith(f.Path(QStringLiteral("two.te2")) + QStringLiteral(": CHYBA")));
    // The file after the failure is valid but is not tried; it is still named, so the report
    // accounts for it.
    EXPECT_EQ(lines[2], f.Path(QStringLiteral("three.te2")) + QStringLiteral(": neimportováno"));
    // What was imported before the failure stays: the run is not undone as a whole.
    ASSERT_EQ(f.Overrides.Templates.Count(), 1);
    EXPECT_EQ(f.Overrides.Templates.GetTemplate(0)->Name(), QStringLiteral("One"));
    // The bulk mark must be taken back even when the run ends early, or a later single import with
    // this object would still count as part of a bulk run.
    EXPECT_FALSE(import.Bulk);
}

} // namespace
