// Reading and writing the definition files: the shipped file and the test
// fixture load, a definition set survives a write and a read field by field,
// the user file keeps overrides, shared templates, packages and the
// conversion maps, extra files are appended in order and kept out of the
// system file, and damaged files fail whole.

#include "defs_helpers.h"
#include "shipped_definitions.h"

#include "document/DefinitionStore.h"
#include "model/errors.h"

#include <QDir>

namespace {

TEST(DefinitionFiles, ShippedFileLoadsEveryDefinitionAsTheTestReaderSeesIt)
{
    tlist_sady defs;
    defs.LoadFromFile(ShippedDefinitionsPath());
    // Variables are counted further down, so they are refreshed after loading.
    defs.RefreshVariables();
    // The same file goes through a second reader that belongs to the tests. Agreement between the
    // two is what the comparison proves, with no expected values copied into the test.
    const TShippedDefinitions plain = ReadShippedDefinitions(ShippedDefinitionsPath());

    EXPECT_EQ(defs.Version, plain.Version);
    // The loop indexes the second reader's list by the same position, so differing counts must
    // stop the test here.
    ASSERT_EQ(defs.Count(), int(plain.Servers.size()));
    QList<qint32> ids;
    // Definitions are compared by position, which makes their order in the file part of what is
    // checked.
    for (int i = 0; i < defs.Count(); ++i) {
        TModelDef *d = defs.GetDefinition(i);
        const TShippedDefinition &p = plain.Servers[size_t(i)];
        SCOPED_TRACE(p.Name.toStdString());
        ids << d->ID();
        EXPECT_EQ(d->ID(), p.Id);
        EXPECT_EQ(d->Name(), p.Name);
        EXPECT_EQ(d->GetGuidString(), p.Guid);
        EXPECT_EQ(d->DataTypes.Count(), int(p.Types.size()));
        EXPECT_EQ(d->TextObjectTypes.Count(), int(p.TextObjectTypes.size()));
        EXPECT_EQ(d->DefaultTypeId, p.DefaultTypeId);
        // A default type ID has to name a type that the definition really has, because proposals
        // for conversion maps fall back on it.
        EXPECT_NE(d->DataTypes.FindById(d->DefaultTypeId), nullptr);
        EXPECT_EQ(d->MaxLengthTableName, p.MaxTableName);
        EXPECT_EQ(d->MaxLengthColName, p.MaxColumnName);
        EXPECT_EQ(d->MaxLengthIndexName, p.MaxIndexName);
        EXPECT_EQ(d->DefaultChar, p.DefaultChar);
        EXPECT_EQ(d->InvalidCharacters, p.InvalidCharacters);
        EXPECT_EQ(d->DefaultForeignKeyName, p.DefaultForeignKeyName);
        EXPECT_EQ(d->Keywords, p.Keywords);
        EXPECT_EQ(d->Description, p.Description);
        EXPECT_EQ(d->Variables.CountVariables(), int(p.Variables.size()));
        EXPECT_FALSE(d->Disabled);
        // Types are looked up by ID, not by position. The equal counts checked above rule out
        // extra types that this lookup would miss.
        for (const TShippedType &t : p.Types) {
            auto *type = d->DataTypes.FindById(t.Id);
            ASSERT_NE(type, nullptr) << t.Name.toStdString();
            EXPECT_EQ(type->PHNAME, t.PhName);
            EXPECT_EQ(type->TRANSFORMCODE, t.TransformCode);
            EXPECT_EQ(type->MAXLENGTH, t.MaxLength);
        }
    }
    // The four current servers, then the older ones the wizards read.
    EXPECT_EQ(ids, (QList<qint32>{500, 410, 520, 600, 1, 10, 60, 80, 120, 130, 160, 170, 180}));
}

TEST(DefinitionFiles, FixtureLoadsWithTemplatesEditorsTypesAndSharedTemplates)
{
    tlist_sady defs;
    defs.LoadFromFile(FixturePath());
    defs.RefreshVariables();
    ASSERT_EQ(defs.Count(), 3);
    // GetById throws for an unknown ID, so its result is used without a null check.
    TModelDef *a = defs.GetById(100);
    EXPECT_EQ(a->Name(), QStringLiteral("Fixture SQL A"));
    EXPECT_EQ(a->DataTypes.Count(), 4);
    EXPECT_EQ(a->DefaultTypeId, 2);
    // The characters & and < cannot stand bare in XML text, so this value also shows that the
    // reader decodes them.
    EXPECT_EQ(a->InvalidCharacters, QStringLiteral("-.#&<"));
    EXPECT_EQ(a->DefaultChar, QStringLiteral("_"));
    // The accented letters come out right only when the bytes are read in the file's code page.
    EXPECT_EQ(a->Description, QStringLiteral("Testovací definice A: čtyři typy, jedna šablona."));
    EXPECT_EQ(a->Keywords, (QStringList{"SELECT", "TABLE", "ORDER"}));
    ASSERT_EQ(a->Templates.Count(), 1);
    EXPECT_EQ(a->Templates.GetTemplate(0)->Caption, QStringLiteral("Kontrola modelu"));
    EXPECT_EQ(a->UserEdits.Count(), 1);
    EXPECT_EQ(a->TextObjectTypes.Count(), 1);
    EXPECT_EQ(a->GetConstraintLength(), 18);
    // This definition is disabled by its own flag. The user file test below enables the same ID
    // through an override.
    EXPECT_TRUE(defs.GetById(5002)->Disabled);
    // Shared templates belong to the list itself and are counted apart from the one template of
    // definition 100.
    ASSERT_EQ(defs.Templates.Count(), 1);
    EXPECT_EQ(defs.Templates.GetTemplate(0)->Caption, QStringLiteral("Záhlaví skriptu"));
    EXPECT_EQ(defs.Version, QStringLiteral("2.15.0"));
}

TEST(DefinitionFiles, UnknownIdIsRefusedWithTheIdInTheMessage)
{
    tlist_sady defs;
    defs.LoadFromFile(FixturePath());
    try {
        // The lookup throws instead of returning null. The message has to carry the ID that was
        // asked for.
        defs.GetById(77);
        FAIL() << "no exception";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Šablony pro databázi s ID 77 neexistují"));
    }
}

TEST(DefinitionFiles, SystemFileRoundTripsFieldByField)
{
    QTemporaryDir dir;
    // The small fixture and the full shipped file go through the same steps. Both copies use the
    // same file names, so the second pass also writes over existing files.
    for (const QString &source : {FixturePath(), ShippedDefinitionsPath()}) {
        SCOPED_TRACE(source.toStdString());
        tlist_sady first;
        first.LoadFromFile(source);
        // Neither source file has a package, so one is added to have that part written and read as
        // well.
        first.Packages.AddNew()->SetName(QStringLiteral("Balíček"));
        // Characters outside the code page travel as references.
        first.GetDefinition(0)->Description += QStringLiteral(" ✓ 漢字");
        // The first keyword fits into windows-1250 and the arrow does not, so one list holds both
        // plain and referenced characters.
        first.GetDefinition(0)->Keywords << QStringLiteral("ŁÓDŹ") << QStringLiteral("→");
        // A version that needs escaping must not break the file.
        first.Version = QStringLiteral("2.15.0 <beta> & co");
        const QString path = dir.filePath(QStringLiteral("copy.TS2"));
        first.SaveToFile(path);

        const QString text = ReadCp1250(path);
        // The version is the first thing inside SERVERS, with no XML declaration before it. Its <
        // and & must be escaped, or the copy could not be parsed.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<SERVERS>\n<VERSION>2.15.0 &lt;beta&gt; &amp; co</VERSION>\n")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("</SERVERS>\n")));

        tlist_sady second;
        second.LoadFromFile(path);
        EXPECT_EQ(second.Version, first.Version);
        // Matching counts are required before definitions are compared by index.
        ASSERT_EQ(second.Count(), first.Count());
        for (int i = 0; i < first.Count(); ++i)
            ExpectSameDefinition(*first.GetDefinition(i), *second.GetDefinition(i));
        ASSERT_EQ(second.Templates.Count(), first.Templates.Count());
        for (int i = 0; i < first.Templates.Count(); ++i)
            EXPECT_TRUE(first.Templates.GetBase(i)->IsEqualTo(*second.Templates.GetBase(i)));
        ASSERT_EQ(second.Packages.Count(), 1);
        EXPECT_EQ(second.Packages.GetBase(0)->Name(), QStringLiteral("Balíček"));

        // Written again, the file is the same byte for byte.
        const QString again = dir.filePath(QStringLiteral("again.TS2"));
        // The second file is written from what was read out of the first. Identical bytes also
        // catch a loss or a change of order that the field comparison does not look at.
        second.SaveToFile(again);
        EXPECT_EQ(ReadBytes(again), ReadBytes(path));
    }
}

TEST(DefinitionFiles, SharedPartsAreLeftOutWhenEmpty)
{
    QTemporaryDir dir;
    tlist_sady defs;
    // Just one named definition, with no shared templates and no packages.
    defs.AddNew()->SetName(QStringLiteral("Only"));
    const QString path = dir.filePath(QStringLiteral("s.TS2"));
    defs.SaveToFile(path);
    const QString text = ReadCp1250(path);
    // An empty shared part leaves no element at all, not an empty one.
    EXPECT_FALSE(text.contains(QStringLiteral("<SYSTEM>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<PACKAGES>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<?xml")));
}

TEST(DefinitionFiles, UserFileKeepsOverridesSharedTemplatesPackagesAndConversionMaps)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brindle.TU2"));
    // The text holds one of each thing a user file can carry, with line ends inside CDATA. Its
    // DTMUI has SRC and DST but neither IDFROM nor IDTO, so it cannot be used as a map.
    WriteCp1250(path, QStringLiteral(
        "<SERVERS>\n<VERSION>ignored</VERSION>\n"
        "<SERVER><NAME>Fixture SQL A</NAME><ID>100</ID>"
        "<TEMPLATES><TEMPLATE><NAME>Mine</NAME><ID>4</ID><LEVEL>3</LEVEL><LANGUAGE>1</LANGUAGE></TEMPLATE></TEMPLATES>"
        "<VARIABLES><![CDATA[lCardinalitySupp 1\r\nTablespace users]]></VARIABLES>"
        "<USEREDITS><USEREDIT><NAME>Owner</NAME><ID>1</ID><LEVEL>2</LEVEL><CAPTION>Vlastník</CAPTION></USEREDIT></USEREDITS>"
        "<DISABLED>1</DISABLED>"
        "<DEFAULTTRIGGER><![CDATA[create trigger %TRIGGERNAME%\r\nbegin\r\nend\r\n]]></DEFAULTTRIGGER>"
        "<DEFAULTSTOREDPROCEDURE><![CDATA[create procedure p\r\n]]></DEFAULTSTOREDPROCEDURE>"
        "<DEFAULTVIEW><![CDATA[create view v as\r\n]]></DEFAULTVIEW>"
        "<DEFAULTTYPEID>3</DEFAULTTYPEID></SERVER>\n"
        "<SERVER><NAME>Fixture SQL old</NAME><ID>5002</ID><DISABLED>2</DISABLED></SERVER>\n"
        "<SYSTEM><TEMPLATES><TEMPLATE><NAME>Shared</NAME><ID>9</ID><LEVEL>1</LEVEL></TEMPLATE></TEMPLATES></SYSTEM>\n"
        "<PACKAGES><PACKAGE><NAME>Pack</NAME><ID>1</ID></PACKAGE></PACKAGES>\n"
        "<DTMU><LIST><DTMUI><SRC>100</SRC><DST>5001</DST><NOTE>a &lt; b</NOTE></DTMUI></LIST></DTMU>\n"
        "</SERVERS>\n"));

    TCustomList_Sady user;
    user.LoadFromFile(path);
    // The variables arrive as text lines such as "Tablespace users". They are refreshed before
    // GetBoolean and GetString look up values by name.
    user.RefreshVariables();
    ASSERT_EQ(user.Count(), 2);
    TCustomModelDef *a = user.FindById(100);
    ASSERT_NE(a, nullptr);
    // In an override DISABLED is a state, not a yes or no: 1 reads as dsDisabled and 2 as
    // dsEnabled.
    EXPECT_EQ(a->Disabled, TCustomModelDef::dsDisabled);
    EXPECT_EQ(a->DefaultTypeId, 3);
    // The line end before the closing CDATA mark does not add an empty fourth line.
    EXPECT_EQ(a->DefaultTrigger, (QStringList{"create trigger %TRIGGERNAME%", "begin", "end"}));
    EXPECT_EQ(a->DefaultView, (QStringList{"create view v as"}));
    ASSERT_EQ(a->Templates.Count(), 1);
    // LEVEL 3 in the file is a user template of one database. The shared template further down has
    // LEVEL 1, a user template for all databases.
    EXPECT_EQ(a->Templates.GetTemplate(0)->Level, tlUserDatabase);
    EXPECT_EQ(a->UserEdits.Count(), 1);
    EXPECT_TRUE(a->GetBoolean(QStringLiteral("lCardinalitySupp")));
    EXPECT_EQ(a->GetString(QStringLiteral("Tablespace")), QStringLiteral("users"));
    // Definition 5002 is disabled in the fixture itself, and such a definition needs this explicit
    // state to be turned on.
    EXPECT_EQ(user.FindById(5002)->Disabled, TCustomModelDef::dsEnabled);
    ASSERT_EQ(user.Templates.Count(), 1);
    EXPECT_EQ(user.Templates.GetTemplate(0)->Level, tlUserGlobal);
    EXPECT_EQ(user.Packages.Count(), 1);

    const QString copy = dir.filePath(QStringLiteral("copy.TU2"));
    user.SaveToFile(copy);
    const QString text = ReadCp1250(copy);
    // The version in a user file is dropped on reading, so it does not come back in the copy.
    EXPECT_FALSE(text.contains(QStringLiteral("ignored")));
    // The unusable map is written back with its own elements, one to a line, and with &lt; still
    // escaped. Decoding it without escaping it again would break the file.
    EXPECT_TRUE(text.contains(QStringLiteral("<DTMU>\n<LIST>\n<DTMUI>\n<SRC>100</SRC>\n<DST>5001</DST>\n"
                                             "<NOTE>a &lt; b</NOTE>\n</DTMUI>\n</LIST>\n</DTMU>\n</SERVERS>\n")));

    TCustomList_Sady back;
    back.LoadFromFile(copy);
    ASSERT_EQ(back.Count(), user.Count());
    for (int i = 0; i < user.Count(); ++i)
        ExpectSameOverride(*user.GetOverride(i), *back.GetOverride(i));
    // A map without its pair of definitions is kept aside, word for word.
    EXPECT_EQ(back.ConversionMaps.DamagedLines, user.ConversionMaps.DamagedLines);
    // The map is still unusable in the copy, so reading reports it once more.
    EXPECT_EQ(back.ConversionMaps.Problems.size(), 1);
    ASSERT_EQ(back.Templates.Count(), 1);
    EXPECT_TRUE(back.Templates.GetBase(0)->IsEqualTo(*user.Templates.GetBase(0)));
    EXPECT_EQ(back.Packages.Count(), 1);
}

TEST(DefinitionFiles, UserFileWithoutMapsGetsAnEmptyMapList)
{
    QTemporaryDir dir;
    TCustomList_Sady user;
    // An override without any maps is enough to have the file written.
    user.AddNew()->SetName(QStringLiteral("X"));
    const QString path = dir.filePath(QStringLiteral("u.TU2"));
    user.SaveToFile(path);
    // The DTMU block with its empty LIST is written even when there are no maps, unlike the shared
    // parts of the system file, which disappear when empty.
    EXPECT_TRUE(ReadCp1250(path).endsWith(QStringLiteral("<DTMU>\n<LIST>\n</LIST>\n</DTMU>\n</SERVERS>\n")));
}

TEST(DefinitionFiles, ExtraFilesAppendInOrderAndGoBackOnlyToTheirOwnFiles)
{
    QTemporaryDir dir;
    // Writes a file with a single definition and returns its path. The list lives only inside the
    // lambda, so what the test uses later really comes from the file.
    auto makeExtra = [&](const QString &name, qint32 id, const QString &defName) {
        tlist_sady one;
        auto *d = static_cast<TModelDef *>(one.AddNew());
        d->SetID(id);
        d->SetName(defName);
        d->MaxLengthTableName = 12;
        const QString path = dir.filePath(name);
        // The second argument is the line put before the SERVERS element. Extra files carry an XML
        // declaration this way, while the system file is written without one.
        d->SaveToOwnFile(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
        return path;
    };
    const QString first = makeExtra(QStringLiteral("a.ta2"), 900, QStringLiteral("Extra A"));
    // The ID 100 is already used in the fixture. Such a file is still accepted, and its definition
    // is added at the end.
    const QString second = makeExtra(QStringLiteral("b.ta2"), 100, QStringLiteral("Extra with a taken ID"));
    EXPECT_TRUE(ReadCp1250(first).startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<SERVERS>\n<SERVER>\n<NAME>Extra A</NAME>")));

    tlist_sady defs;
    defs.LoadFromFile(FixturePath());
    // The fixture's three definitions take positions 0 to 2, so the two appended files give
    // positions 3 and 4 in the order of these calls.
    defs.AppendFromFile(first);
    defs.AppendFromFile(second);
    ASSERT_EQ(defs.Count(), 5);
    EXPECT_EQ(defs.GetDefinition(3)->Name(), QStringLiteral("Extra A"));
    EXPECT_EQ(defs.GetDefinition(4)->Name(), QStringLiteral("Extra with a taken ID"));
    EXPECT_TRUE(defs.GetDefinition(3)->FromExtraFile);
    // Each appended definition remembers its file, and that is where it has to be written back.
    EXPECT_EQ(defs.GetDefinition(3)->SourceFile, first);
    EXPECT_EQ(defs.GetDefinition(3)->MaxLengthTableName, 12);
    // The same ID twice: the lookup finds the first.
    EXPECT_EQ(defs.GetById(100)->Name(), QStringLiteral("Fixture SQL A"));

    const QString system = dir.filePath(QStringLiteral("system.TS2"));
    // Five definitions are in memory but the system file gets three. Otherwise the extras would be
    // loaded twice at the next start, once from each file.
    defs.SaveToFile(system);
    tlist_sady reread;
    reread.LoadFromFile(system);
    EXPECT_EQ(reread.Count(), 3);

    // The limit goes from 12 to 40 in memory after the system file was saved. Only
    // SaveAppendedDefinitions can carry the new value into the extra file.
    defs.GetDefinition(3)->MaxLengthTableName = 40;
    defs.SaveAppendedDefinitions();
    // A new list reads the extra file alone, so the value checked cannot come from memory.
    tlist_sady extra;
    extra.AppendFromFile(first);
    ASSERT_EQ(extra.Count(), 1);
    EXPECT_EQ(extra.GetDefinition(0)->MaxLengthTableName, 40);
}

TEST(DefinitionFiles, AnExtraFileMayHoldSeveralDefinitionsAndNothingElseIsTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.ta2"));
    // The SYSTEM element sits between the two definitions. The reader must skip it and go on to
    // the second one instead of stopping there.
    WriteCp1250(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<SERVERS>"
                                     "<VERSION>9.9.9</VERSION>"
                                     "<SERVER><NAME>One</NAME><ID>7001</ID></SERVER>"
                                     "<SYSTEM><TEMPLATES><TEMPLATE><NAME>T</NAME></TEMPLATE></TEMPLATES></SYSTEM>"
                                     "<SERVER><NAME>Two</NAME><ID>7002</ID></SERVER></SERVERS>"));
    tlist_sady defs;
    defs.AppendFromFile(path);
    ASSERT_EQ(defs.Count(), 2);
    EXPECT_EQ(defs.GetDefinition(1)->Name(), QStringLiteral("Two"));
    // An extra file supplies definitions and nothing more. Its shared templates and its version
    // must not alter those of the list it is appended to.
    EXPECT_EQ(defs.Templates.Count(), 0);
    EXPECT_TRUE(defs.Version.isEmpty());
}

TEST(DefinitionFiles, DamagedFilesFailWithAMessageAndLoadNothing)
{
    // Each case gives a name for the trace, the file text and a piece of the expected message.
    // Where the SERVERS element is absent, the message names it; the other faults are reported as
    // damage. In the case with two definitions the first is sound, so keeping it after the failure
    // would show up in the counts.
    const struct
    {
        const char *what;
        QString text;
        const char *inMessage;
        bool damagedForEveryReader = true;  // else only for the system file
    } cases[] = {
        {"truncated", QStringLiteral("<SERVERS><SERVER><NAME>A</NAME><ID>1</ID>"), "je poškozen"},
        {"no SERVERS element", QStringLiteral("<DEFINITIONS><SERVER><ID>1</ID></SERVER></DEFINITIONS>"),
         "SERVERS"},
        {"empty file", QString(), "SERVERS"},
        {"bad integer in the second definition",
         QStringLiteral("<SERVERS><SERVER><NAME>A</NAME><ID>1</ID></SERVER>"
                        "<SERVER><NAME>B</NAME><ID>x2</ID></SERVER></SERVERS>"),
         "je poškozen"},
        {"bad limit", QStringLiteral("<SERVERS><SERVER><ID>3</ID><MAXLENGTHCOLNAME>lots</MAXLENGTHCOLNAME>"
                                     "</SERVER></SERVERS>"),
         "je poškozen", false},
        {"bad template", QStringLiteral("<SERVERS><SERVER><ID>3</ID></SERVER><SYSTEM><TEMPLATES><TEMPLATE>"
                                        "<ID>1</ID><CATEGORY>seven</CATEGORY></TEMPLATE></TEMPLATES></SYSTEM>"
                                        "</SERVERS>"),
         "je poškozen", false},
        {"unclosed CDATA", QStringLiteral("<SERVERS><SERVER><ID>3</ID><VARIABLES><![CDATA[a 1</VARIABLES>"
                                          "</SERVER></SERVERS>"),
         "je poškozen", false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.TS2"));
        WriteCp1250(path, c.text);

        tlist_sady defs;
        // The list is filled before the damaged file is tried. The three definitions, the template
        // and the version must all be there afterwards, so a load may replace them only once the
        // whole file has been read.
        defs.LoadFromFile(FixturePath());
        try {
            defs.LoadFromFile(path);
            // ADD_FAILURE records the fault and carries on, so the checks below and the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const EBrindleError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << e.message().toStdString();
            // The message must name the file, since several definition files may be read one after
            // another.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(defs.Count(), 3);
        EXPECT_EQ(defs.Templates.Count(), 1);
        EXPECT_EQ(defs.Version, QStringLiteral("2.15.0"));

        if (!c.damagedForEveryReader)
            continue;
        // Appending must be just as complete or not at all: with a bad second definition the sound
        // first one is not added either.
        EXPECT_THROW(defs.AppendFromFile(path), EBrindleError);
        EXPECT_EQ(defs.Count(), 3);

        TCustomList_Sady user;
        // An entry added by hand takes the part of the fixture here, and it must survive the
        // failed load.
        user.AddNew()->SetName(QStringLiteral("kept"));
        EXPECT_THROW(user.LoadFromFile(path), EBrindleError);
        ASSERT_EQ(user.Count(), 1);
        EXPECT_EQ(user.GetOverride(0)->Name(), QStringLiteral("kept"));
    }
    tlist_sady defs;
    // A file that is not there raises EFileError, the type also expected from failed writes, so it
    // can be told from damaged content.
    EXPECT_THROW(defs.LoadFromFile(dir.filePath(QStringLiteral("missing.TS2"))), EFileError);
}

TEST(DefinitionFiles, AFailedWriteRaisesAndLeavesWhatWasThere)
{
    // The target is a folder: the temporary file is written but cannot
    // take its place.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brindle.TU2"));
    // A folder already has the name of the file to be saved, so the final replacement fails
    // whoever runs the test, without relying on access rights.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Brindle.TU2")));
    // The file inside the folder shows whether the failed save removed or replaced anything.
    WriteCp1250(path + QStringLiteral("/keep"), QStringLiteral("old"));
    TCustomList_Sady user;
    user.AddNew()->SetName(QStringLiteral("X"));
    EXPECT_THROW(user.SaveToFile(path), EFileError);
    EXPECT_EQ(ReadCp1250(path + QStringLiteral("/keep")), QStringLiteral("old"));
    // The listing includes hidden entries, so a temporary file left behind would be found. Only
    // the folder may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Brindle.TU2")});

    tlist_sady defs;
    defs.AddNew()->SetName(QStringLiteral("Y"));
    // Saving one definition to its own file has to fail in the same way as saving a whole list.
    EXPECT_THROW(defs.GetDefinition(0)->SaveToOwnFile(path), EFileError);
}

TEST(DefinitionFiles, DeclaredUtf8IsReadAsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u8.ta2"));
    // The file is written directly because the WriteCp1250 helper would put the text into the
    // wrong encoding for this test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In UTF-8 the letter Ž takes two bytes. Read as windows-1250 they would become two wrong
    // characters, so the name comes out right only if the declaration is obeyed.
    f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SERVERS><SERVER><NAME>Žluťoučký</NAME>"
                           "<ID>8000</ID></SERVER></SERVERS>")
                .toUtf8());
    // Closing flushes the buffered text to disk. Without it the reader could find an empty or
    // partial file.
    f.close();
    tlist_sady defs;
    defs.AppendFromFile(path);
    ASSERT_EQ(defs.Count(), 1);
    EXPECT_EQ(defs.GetDefinition(0)->Name(), QStringLiteral("Žluťoučký"));
}

} // namespace
