// The template export file: what the export writes, and what the reader
// makes of every form of the file, the older ones and damaged ones.
#include "template_tools_fixture.h"

#include "generation/template_import.h"
#include "generation/user_editors.h"
#include "model/errors.h"

namespace {

// Writes template export files, reads them back, and gives the reader hand-made texts in the
// older, the newer and damaged forms. What goes into a file is decided beforehand by
// SetExportMarks; the writer then takes the marked items from the fixture's Sources(). Reading
// goes either straight through TTemplateExportFile::ReadText or through TTemplateImport, where
// Load fills File and Run carries it into the target. Imported editors take one step more: they
// wait in the working list until ApplyEditorCopies puts them into the real lists.
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");

// Templates and editors at every place a non-package export takes them
// from, their texts in Czech, with "]]>" and with characters windows-1250
// does not have.
class FilledExport : public TemplateToolsFixture
{
public:
    // Fills four places: the override's list, the global user list, the model's templates, and the
    // editors of override and model. Tabulka is added before Skript, and the round-trip test finds
    // Skript by that position.
    FilledExport()
    {
        Tpl(Override->Templates, QStringLiteral("Tabulka"), tlUserDatabase, 2,
            {QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"), QStringLiteral("konec")});
        TTemplate *script = Tpl(Override->Templates, QStringLiteral("Skript"), tlUserDatabase, 6,
                                {QStringLiteral("function Main() {"), QStringLiteral("  var s = 'a]]>b → 中';"),
                                 QStringLiteral("}")},
                                1, QStringLiteral("csy"));
        script->MainScript = true;
        script->Description = QStringLiteral("obsahuje ]]> a také ☃");
        // Holds "&" and "<", which have to be escaped in the file and come back as plain
        // characters.
        script->Author = QStringLiteral("Autor & <spol>");
        Tpl(Overrides.Templates, QStringLiteral("Spolecna"), tlUserGlobal, 0, {QStringLiteral("x")});
        Tpl(Model->Templates, QStringLiteral("ModelTpl"), tlModel, 4, {QStringLiteral("m")});
        AddEditor(Override->UserEdits, QStringLiteral("Vlastnik"), ulEntity)->Caption = QStringLiteral("Vlastník");
        AddEditor(Override->UserEdits, QStringLiteral("Priznak"), ulAttribute, ueBoolean, QStringLiteral("1"));
        AddEditor(Model->UserEdits, QStringLiteral("Poznamka"), ulModel)->Caption = QStringLiteral("Poznámka");
        // Has to stay last: it marks what the lists hold at this moment, so an item added after it
        // would be missing from the export. The arguments are the expert flag and the mark to set.
        SetExportMarks(Sources(), false, true);
    }

    // The note carries the same difficulties as the texts, a "]]>" and an arrow that windows-1250
    // lacks, so DESCRIPTION is tested with them too.
    TTemplateExportOptions Options() const
    {
        TTemplateExportOptions o;
        o.Note = QStringLiteral("Poznámka k exportu ]]> ←");
        return o;
    }
};

TEST(TemplateExport, NothingMarkedWritesTheEmptyExport)
{
    TemplateToolsFixture f;
    Tpl(f.Overrides.Templates, QStringLiteral("Unmarked"), tlUserGlobal, 0);
    // Clears the marks, so the template added above is in the list but must not be in the file.
    SetExportMarks(f.Sources(), false, false);
    const QString path = f.Path(QStringLiteral("empty.te2"));
    WriteTemplateExportFile(path, f.Sources(), TTemplateExportOptions());
    // Even an empty export has both sections with an empty SERVERS in each, and every line ends
    // with CR LF. The expected text is plain ASCII, so toLatin1 gives the exact bytes.
    const QByteArray expected = (Header + QStringLiteral("\r\n<EXPORT>\r\n<USERTEMPLATES>\r\n<SERVERS>\r\n</SERVERS>\r\n"
                                                         "</USERTEMPLATES>\r\n<USEREDITORS>\r\n<SERVERS>\r\n</SERVERS>\r\n"
                                                         "</USEREDITORS>\r\n</EXPORT>\r\n"))
                                     .toLatin1();
    EXPECT_EQ(FileBytes(path), expected);
    ExpectOthersAccept(path);
    // A note of blanks writes no DESCRIPTION either.
    TTemplateExportOptions blankNote;
    // Blanks and a line break only: the note counts as empty, and the file must equal the previous
    // one byte for byte.
    blankNote.Note = QStringLiteral("  \n ");
    WriteTemplateExportFile(path, f.Sources(), blankNote);
    EXPECT_EQ(FileBytes(path), expected);
}

TEST(TemplateExport, ExportImportExportGivesTheSameElementTree)
{
    FilledExport source;
    const QString first = source.Path(QStringLiteral("first.te2"));
    WriteTemplateExportFile(first, source.Sources(), source.Options());
    ExpectOthersAccept(first);

    TemplateToolsFixture target;
    TTempList working;
    // The working list is filled from the still empty target before the import gets it through the
    // context; the imported editors are added to this list.
    FillWorkingEditors(working, *target.Model);
    TTemplateImportContext context;
    context.Model = target.Model.get();
    context.SystemSets = &target.Definitions;
    context.UserSets = &target.Overrides;
    context.WorkingEditors = &working;
    TTemplateImport import(context);
    import.Load(first);
    // What the reader made of the texts.
    ASSERT_EQ(import.File.UserSets.size(), 2u);
    // The two user sets are the database's and the global one. Set 0 is the database's, and its
    // template 1 is Skript, the second one added there.
    const TTemplate &script = *import.File.UserSets[0]->Templates[1];
    EXPECT_EQ(script.Value[1], QStringLiteral("  var s = 'a]]>b → 中';"));
    EXPECT_EQ(script.Description, QStringLiteral("obsahuje ]]> a také ☃"));
    EXPECT_EQ(script.Author, QStringLiteral("Autor & <spol>"));
    EXPECT_EQ(import.File.Description, QStringLiteral("Poznámka k exportu ]]> ←"));
    EXPECT_EQ(import.File.ModelTemplates.size(), 1u);
    EXPECT_EQ(import.File.ModelEditors.size(), 1u);
    const TTemplateImport::TResult result = import.Run();
    ASSERT_TRUE(result.Imported) << result.Message.toStdString();
    // Without this step the imported editors would exist only in the working list, and the second
    // export, which reads the real lists, would lack them.
    ApplyEditorCopies(working, *target.Model);
    FreeWorkingEditors(working);

    // The marks are set anew for the target, as the second export again writes marked items only.
    SetExportMarks(target.Sources(), false, true);
    const QString second = target.Path(QStringLiteral("second.te2"));
    // Uses the source's options, so that the note is the same in both files and cannot make the
    // trees differ.
    WriteTemplateExportFile(second, target.Sources(), source.Options());
    ExpectOthersAccept(second);
    // Compares element trees and not bytes, so the test is about what the files say and not about
    // how they are laid out.
    EXPECT_EQ(XmlTreeOf(second), XmlTreeOf(first));
}

TEST(TemplateExport, APackageKeepsItsGuidAndANewPackageGetsANewOneEachTime)
{
    FilledExport f;
    TTemplateExportOptions o = f.Options();
    o.Package = true;
    o.PackageName = QStringLiteral("Balíček <1>");
    QUuid a, b;
    QStringList lines;
    // The options hold no GUID for these first two calls, so each of them makes up a new one and
    // returns it through the last argument.
    WriteTemplateExport(lines, f.Sources(), o, &a);
    WriteTemplateExport(lines, f.Sources(), o, &b);
    EXPECT_FALSE(a.isNull());
    EXPECT_NE(a, b);
    // Handing a GUID back in the options is how a package keeps its identity over repeated
    // exports: the third call must return a unchanged.
    o.PackageGuid = a;
    QUuid c;
    // The positions checked below count from the start, so the lines of the first two exports must
    // be out of the way.
    lines.clear();
    WriteTemplateExport(lines, f.Sources(), o, &c);
    EXPECT_EQ(c, a);
    EXPECT_EQ(lines.mid(1, 8), (QStringList{QStringLiteral("<PACKAGE>"), QStringLiteral("<GUID>%1</GUID>").arg(GuidToString(a)),
                                            QStringLiteral("<ISPACKAGE>1</ISPACKAGE>"),
                                            QStringLiteral("<NAME>Balíček &lt;1&gt;</NAME>"), QStringLiteral("<COMPANY></COMPANY>"),
                                            QStringLiteral("<AUTHOR></AUTHOR>"), QStringLiteral("<VERSION></VERSION>"),
                                            QStringLiteral("</PACKAGE>")}));
    // A package carries no model sections of its own.
    EXPECT_FALSE(lines.contains(QStringLiteral("<MODELTEMPLATES>")));
}

// Where a package export puts the model's templates, for each choice of
// "Šablony pro model uložit jako": always somewhere, once.
TEST(TemplateExport, APackageWritesTheModelTemplatesForEveryChoice)
{
    // path lists the elements to go through below EXPORT. The last two rows show what expert mode
    // decides: mtaSystem goes to SYSTEMTEMPLATES for the expert, and to the SYSTEM part of
    // USERTEMPLATES otherwise.
    struct Case
    {
        int choice;
        bool expert;
        QStringList path;
    } cases[] = {
        {mtaSystemUser, false, {"USERTEMPLATES", "SERVERS", "SYSTEM"}},
        {mtaUserDatabase, false, {"USERTEMPLATES", "SERVERS", "SERVER"}},
        {mtaDatabase, true, {"SYSTEMTEMPLATES", "SERVERS", "SERVER"}},
        {mtaSystem, true, {"SYSTEMTEMPLATES", "SERVERS", "SYSTEM"}},
        {mtaSystem, false, {"USERTEMPLATES", "SERVERS", "SYSTEM"}},
    };
    for (const Case &c : cases) {
        TemplateToolsFixture f;
        Tpl(f.Model->Templates, QStringLiteral("OnlyModel"), tlModel, 0);
        // The marks get the same expert flag as the options below, so that marking and writing
        // follow the same rules.
        SetExportMarks(f.Sources(), c.expert, true);
        TTemplateExportOptions o;
        o.Package = true;
        o.PackageName = QStringLiteral("p");
        o.Expert = c.expert;
        o.ModelTemplatesAs = c.choice;
        const QString path = f.Path(QStringLiteral("p.te2"));
        WriteTemplateExportFile(path, f.Sources(), o);
        ExpectOthersAccept(path);
        TXmlParser parser;
        // The file is in windows-1250 while the parser works on text, so the bytes are decoded
        // first.
        parser.Data = DecodeCp1250(FileBytes(path));
        parser.Parse();
        const TXmlElement *e = parser.Root()->FindChild(u"EXPORT");
        for (const QString &name : c.path) {
            // Checked before each step down, because FindChild gives null for a missing element
            // and the next step would go through it.
            ASSERT_NE(e, nullptr) << c.choice << " " << name.toStdString();
            e = e->FindChild(name);
        }
        ASSERT_NE(e, nullptr) << c.choice;
        // Only a SERVER element has a DATABASEID. The model's templates must be written under the
        // id of the fixture's own database definition.
        if (e->Name == u"SERVER") {
            EXPECT_EQ(e->FindChild(u"DATABASEID")->AsInteger(), TDocFixture::DefId);
        }
        const TXmlElement *templates = e->FindChild(u"TEMPLATES");
        ASSERT_NE(templates, nullptr);
        ASSERT_NE(templates->FindChild(u"TEMPLATE"), nullptr);
        EXPECT_EQ(templates->FindChild(u"TEMPLATE")->FindChild(u"NAME")->AsString(), QStringLiteral("OnlyModel"));
        // Counts in the whole text, since the walk above finds the template at the expected place
        // but would not notice a second copy elsewhere.
        EXPECT_EQ(parser.Data.count(QStringLiteral("<NAME>OnlyModel</NAME>")), 1) << c.choice;
    }
}

// ----------------------------------------------------------------- reading

struct OlderForm
{
    const char *name;
    bool expert;
    const char *body;
    // Sizes: model, user db, system user, db, system templates; model and
    // user db editors; system and user sets.
    std::array<size_t, 9> sizes;
    bool oldForm;
    // The id from PROPERTIES of the older form. The newer form has its ids in the DATABASEID of
    // each SERVER, so 0 is expected there even though the text holds a 7.
    qint32 databaseId;
};

TEST(TemplateExport, EveryFormOfTheFileIsRead)
{
    // Here one element per level sits directly in TEMPLATES or EDITORS. SERVERUSER goes to the
    // user database lists, SERVER to the database ones and SYSTEMUSER to the system user ones; its
    // two templates su and su2 give the 2 in the sizes.
    const char *older = "<TEMPLATES>"
                        "<MODEL><TEMPLATE><NAME>m</NAME></TEMPLATE></MODEL>"
                        "<SERVERUSER><TEMPLATE><NAME>su</NAME></TEMPLATE><TEMPLATE><NAME>su2</NAME></TEMPLATE></SERVERUSER>"
                        "<SERVER><TEMPLATE><NAME>s</NAME></TEMPLATE></SERVER>"
                        "<SYSTEMUSER><TEMPLATE><NAME>y</NAME></TEMPLATE></SYSTEMUSER>"
                        "<SYSTEM><TEMPLATE><NAME>x</NAME></TEMPLATE></SYSTEM>"
                        "</TEMPLATES>"
                        "<EDITORS><MODEL><USEREDIT><NAME>e</NAME></USEREDIT></MODEL>"
                        "<SERVERUSER><USEREDIT><NAME>f</NAME></USEREDIT></SERVERUSER></EDITORS>"
                        "<PROPERTIES><ID>7</ID></PROPERTIES>";
    // Server parts become sets, one for each SERVER element: the one with template d and the one
    // with editor g have the same id 7 and still count as 2. For the expert they are system sets,
    // x is a system template and u a system user one. Otherwise both sets are user sets, and x
    // joins u, which makes 2.
    const char *newer = "<SYSTEMTEMPLATES><SERVERS><SERVER><DATABASEID>7</DATABASEID><TEMPLATES>"
                        "<TEMPLATE><NAME>d</NAME></TEMPLATE></TEMPLATES></SERVER>"
                        "<SYSTEM><TEMPLATES><TEMPLATE><NAME>x</NAME></TEMPLATE></TEMPLATES></SYSTEM></SERVERS>"
                        "</SYSTEMTEMPLATES>"
                        "<USERTEMPLATES><SERVERS><SYSTEM><TEMPLATES><TEMPLATE><NAME>u</NAME></TEMPLATE></TEMPLATES>"
                        "</SYSTEM></SERVERS></USERTEMPLATES>"
                        "<SYSTEMEDITORS><SERVERS><SERVER><DATABASEID>7</DATABASEID><USEREDIT><NAME>g</NAME></USEREDIT>"
                        "</SERVER></SERVERS></SYSTEMEDITORS>"
                        "<USEREDITORS><SERVERS></SERVERS></USEREDITORS>";
    // The model has sections of its own here, outside SERVERS. They fill the same two model lists
    // as the older form but do not count as the old form.
    const char *model = "<MODELTEMPLATES><TEMPLATE><NAME>mt</NAME><LEVEL>4</LEVEL></TEMPLATE></MODELTEMPLATES>"
                        "<MODELEDITORS><USEREDIT><NAME>me</NAME></USEREDIT></MODELEDITORS>";
    const OlderForm cases[] = {
        {"older, expert", true, older, {1, 2, 1, 1, 1, 1, 1, 0, 0}, true, 7},
        // Without expert mode the system parts of the older form are not read.
        {"older", false, older, {1, 2, 1, 0, 0, 1, 1, 0, 0}, true, 7},
        {"newer, expert", true, newer, {0, 0, 1, 0, 1, 0, 0, 2, 0}, false, 0},
        // Without expert mode the system sections go to the user lists.
        {"newer", false, newer, {0, 0, 2, 0, 0, 0, 0, 0, 2}, false, 0},
        {"model sections", false, model, {1, 0, 0, 0, 0, 1, 0, 0, 0}, false, 0},
    };
    for (const OlderForm &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateToolsFixture f;
        TTemplateExportFile file;
        file.ReadText(QStringLiteral("<EXPORT>%1</EXPORT>").arg(QString::fromLatin1(c.body)), QStringLiteral("a.te2"),
                      c.expert, f.Model.get());
        const std::array<size_t, 9> sizes = {file.ModelTemplates.size(), file.UserDbTemplates.size(),
                                             file.SystemUserTemplates.size(), file.DbTemplates.size(),
                                             file.SystemTemplates.size(), file.ModelEditors.size(),
                                             file.UserDbEditors.size(), file.SystemSets.size(), file.UserSets.size()};
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(file.OldForm, c.oldForm);
        EXPECT_EQ(file.DatabaseId, c.databaseId);
        // Everything read is marked at once, so a freshly loaded file starts with all its
        // templates and editors chosen.
        for (const TTemplate *t : file.AllTemplates())
            EXPECT_TRUE(t->ExportMark) << t->Name().toStdString();
        for (const TUserEdit *e : file.AllEditors())
            EXPECT_TRUE(e->ExportMark) << e->Name().toStdString();
    }
}

TEST(TemplateExport, ASecondFileKeepsNothingOfTheFirst)
{
    TemplateToolsFixture f;
    TTemplateExportFile file;
    // Sets as much as possible in the first read: package data, a note, a model template and the
    // database id. Each of them could be left over after the second read.
    file.ReadText(QStringLiteral("<EXPORT><PACKAGE><GUID>{11111111-2222-3333-4444-555555555555}</GUID>"
                                 "<ISPACKAGE>1</ISPACKAGE><NAME>p</NAME></PACKAGE><DESCRIPTION><![CDATA[note]]>"
                                 "</DESCRIPTION><TEMPLATES><MODEL><TEMPLATE><NAME>m</NAME></TEMPLATE></MODEL></TEMPLATES>"
                                 "<PROPERTIES><ID>7</ID></PROPERTIES></EXPORT>"),
                  QStringLiteral("first.te2"), false, f.Model.get());
    // Makes sure the first text really was read as a package; otherwise the checks after the
    // second read would pass without proving anything.
    ASSERT_TRUE(file.IsPackage);
    file.ReadText(QStringLiteral("<EXPORT><USERTEMPLATES><SERVERS></SERVERS></USERTEMPLATES></EXPORT>"),
                  QStringLiteral("second.te2"), false, f.Model.get());
    EXPECT_FALSE(file.IsPackage);
    EXPECT_TRUE(file.PackageGuid.isNull());
    EXPECT_TRUE(file.PackageName.isEmpty());
    EXPECT_TRUE(file.Description.isEmpty());
    EXPECT_EQ(file.DatabaseId, 0);
    EXPECT_FALSE(file.OldForm);
    // The second text has only an empty SERVERS, so any item still found here would come from the
    // first file.
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_EQ(file.FileName, QStringLiteral("second.te2"));
}

// A file that cannot be read whole imports nothing: the reader says why and
// the import holds nothing, also when a good file was loaded before.
TEST(TemplateExport, DamagedFilesFailWithAMessageAndImportNothing)
{
    // A complete file with one template, "ok". It is loaded before each damaged one and is also
    // the text that the truncated case is cut from.
    const QByteArray good = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<EXPORT>\r\n<USERTEMPLATES>\r\n<SERVERS>\r\n"
                            "<SYSTEM><TEMPLATES><TEMPLATE><NAME>ok</NAME><LEVEL>1</LEVEL></TEMPLATE></TEMPLATES></SYSTEM>\r\n"
                            "</SERVERS>\r\n</USERTEMPLATES>\r\n</EXPORT>\r\n";
    struct Damage
    {
        const char *name;
        // The truncated case loses the last 40 bytes, which leaves just the "<" of the closing
        // SERVERS tag. The template "ok" is still whole before the cut and must not be imported
        // either.
        QByteArray bytes;
        // A text the message has to contain, mostly the value or element at fault. In the "bad
        // number" case it is "one", the content of the second template's LEVEL; the first template
        // there is in order and must be dropped too.
        const char *says;
    } cases[] = {
        {"truncated", good.left(good.size() - 40), "nelze importovat"},
        {"not xml", "this is no export\r\n", "nelze importovat"},
        {"no EXPORT", "<SERVERS></SERVERS>", "EXPORT"},
        {"bad number", "<EXPORT><USERTEMPLATES><SERVERS><SYSTEM><TEMPLATES><TEMPLATE><NAME>a</NAME></TEMPLATE>"
                       "<TEMPLATE><NAME>b</NAME><LEVEL>one</LEVEL></TEMPLATE></TEMPLATES></SYSTEM></SERVERS>"
                       "</USERTEMPLATES></EXPORT>",
         "one"},
        {"server without id", "<EXPORT><USERTEMPLATES><SERVERS><SERVER><TEMPLATES><TEMPLATE><NAME>a</NAME></TEMPLATE>"
                              "</TEMPLATES></SERVER></SERVERS></USERTEMPLATES></EXPORT>",
         "DATABASEID"},
        {"bad package guid", "<EXPORT><PACKAGE><GUID>{nope}</GUID><ISPACKAGE>1</ISPACKAGE></PACKAGE></EXPORT>", "GUID"},
        {"package without guid", "<EXPORT><PACKAGE><ISPACKAGE>1</ISPACKAGE><NAME>p</NAME></PACKAGE></EXPORT>", "GUID"},
        {"category out of range", "<EXPORT><USERTEMPLATES><SERVERS><SYSTEM><TEMPLATES><TEMPLATE><NAME>c</NAME>"
                                  "<CATEGORY>11</CATEGORY></TEMPLATE></TEMPLATES></SYSTEM></SERVERS></USERTEMPLATES></EXPORT>",
         "kategorii 11"},
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own fixture, so the count of templates at the end cannot be affected
        // by an earlier case.
        TemplateToolsFixture f;
        const QString goodPath = f.Path(QStringLiteral("good.te2"));
        WriteFileBytes(goodPath, good);
        const QString path = f.Path(QStringLiteral("damaged.te2"));
        WriteFileBytes(path, c.bytes);
        TTemplateImportContext context;
        context.Model = f.Model.get();
        context.SystemSets = &f.Definitions;
        context.UserSets = &f.Overrides;
        TTemplateImport import(context);
        import.Load(goodPath);
        // The good file must be loaded first, so that the false after the failure shows the old
        // content was thrown away and not that there never was any.
        ASSERT_TRUE(import.Loaded());
        try {
            import.Load(path);
            // FAIL returns from the test and does not throw, so the handler below cannot swallow
            // it; the remaining cases are then not run.
            FAIL() << "read without an error";
        } catch (const EBrindleError &e) {
            // The message has to name the damaged file, not the good one loaded before it from the
            // same import object.
            EXPECT_TRUE(e.message().contains(QStringLiteral("damaged.te2"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.says))) << e.message().toStdString();
        }
        EXPECT_FALSE(import.Loaded());
        EXPECT_TRUE(import.File.IsEmpty());
        // Running the import after a failed load is allowed: it reports that nothing was imported
        // and leaves the user's templates empty.
        EXPECT_FALSE(import.Run().Imported);
        EXPECT_EQ(f.Overrides.Templates.Count(), 0);
    }
}

} // namespace
