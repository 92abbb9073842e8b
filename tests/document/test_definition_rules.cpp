// What a definition decides: which definitions are offered, how names are
// made and checked, the capability switches, the template lookups of the
// lists, and the start-up load that binds every definition to an override.

#include "defs_helpers.h"
#include "scripted_prompt.h"

#include "document/DefinitionStore.h"
#include "model/XmlParser.h"
#include "model/errors.h"

#include <QDir>

namespace {

// Exercises definitions, their user overrides, template lists and the definition store, using
// objects built by hand, small XML texts and the fixture file. The early tests run tables of
// inputs through a single definition or override. The later ones go through a store, where system
// definitions are loaded first, extra sets are appended next and the user file comes last, because
// that last step gives each loaded definition its override. Tests share no objects, and those that
// write files do so in a temporary folder of their own.
TEST(DefinitionRules, EnabledRuleAndTheValueASwitchStores)
{
    // Override state 1 turns the definition off and 2 turns it on, whatever the definition itself
    // says. State 0 leaves the choice to the definition, so {true, 0} is off while {false, 0} is
    // on.
    const struct
    {
        bool defDisabled;
        quint8 overrideState;
        bool enabled;
    } rule[] = {
        {false, 0, true}, {false, 1, false}, {false, 2, true},
        {true, 0, false},  {true, 1, false},  {true, 2, true},
    };
    for (const auto &r : rule) {
        SCOPED_TRACE(testing::Message() << "definition disabled " << r.defDisabled << ", override " << int(r.overrideState));
        TModelDef def;
        def.Disabled = r.defDisabled;
        TCustomModelDef own;
        own.Disabled = r.overrideState;
        EXPECT_EQ(IsDefinitionEnabled(def, &own), r.enabled);
    }
    // With no override at all the definition's own flag decides, just as with state 0. A new
    // definition starts enabled.
    TModelDef on, off;
    off.Disabled = true;
    EXPECT_TRUE(IsDefinitionEnabled(on, nullptr));
    EXPECT_FALSE(IsDefinitionEnabled(off, nullptr));

    // A switch stores 1 or 2 only when the wish differs from the definition. When the two agree it
    // stores 0, so the override goes on following the definition: a disabled definition switched
    // on stores 2, and switched off again stores 0.
    const struct
    {
        bool defDisabled, switchOn;
        quint8 stored;
    } switches[] = {{false, true, 0}, {false, false, 1}, {true, true, 2}, {true, false, 0}};
    for (const auto &s : switches) {
        TModelDef def;
        def.Disabled = s.defDisabled;
        TCustomModelDef own;
        // Starting from 1 makes the rows that expect 0 meaningful, since they pass only if the
        // switch really resets the state.
        own.Disabled = 1;
        own.SetDefinitionEnabled(def, s.switchOn);
        EXPECT_EQ(own.Disabled, s.stored);
        EXPECT_EQ(IsDefinitionEnabled(def, &own), s.switchOn);
    }
}

TEST(DefinitionRules, NameMaking)
{
    // The three limits differ on purpose of the checks below: the length of a result shows which
    // limit a method applied.
    TModelDef def;
    def.InvalidCharacters = QStringLiteral("-.#");
    def.DefaultChar = QStringLiteral("_");
    def.MaxLengthTableName = 10;
    def.MaxLengthColName = 6;
    def.MaxLengthIndexName = 4;
    // Invalid characters and blanks become DefaultChar, a run of them becomes one, and those at
    // either end vanish. Only then is the name cut: "-lead.and--trail#" turns into
    // "lead_and_trail", and the table limit of 10 leaves "lead_and_t". Because the cut comes last,
    // a separator may end the result, as in "Žluťoučký_". Limits count characters, not UTF-8
    // bytes.
    const struct
    {
        const char *in;
        const char *table, *column, *index;
    } cases[] = {
        {"ab  cd", "ab_cd", "ab_cd", "ab_c"},
        {"  -.# ", "", "", ""},
        {"name ", "name", "name", "name"},
        {"-lead.and--trail#", "lead_and_t", "lead_a", "lead"},
        {"Žluťoučký kůň", "Žluťoučký_", "Žluťou", "Žluť"},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf8(c.in);
        SCOPED_TRACE(c.in);
        EXPECT_EQ(def.MakeValidTableName(in), QString::fromUtf8(c.table));
        EXPECT_EQ(def.MakeValidColumnName(in), QString::fromUtf8(c.column));
        // Dictionary type names and alternate key names have no limit of their own here; both are
        // cut at the column limit of 6.
        EXPECT_EQ(def.MakeValidDictTypeName(in), QString::fromUtf8(c.column));
        EXPECT_EQ(def.MakeValidAlterKeyName(in), QString::fromUtf8(c.column));
        EXPECT_EQ(def.MakeValidIndexName(in), QString::fromUtf8(c.index));
    }

    // Without DefaultChar the characters go away.
    def.DefaultChar.clear();
    // The blanks go as well, although InvalidCharacters lists only "-.#". Making a name treats a
    // blank as invalid in any case, unlike the name checks, which accept it unless it is listed.
    EXPECT_EQ(def.MakeValidTableName(QStringLiteral("ab  c-d")), QStringLiteral("abcd"));

    // No limit means no limit, not an empty name.
    TModelDef unlimited;
    const QString longName = QStringLiteral("a_rather_long_table_name_of_forty_chars_");
    EXPECT_EQ(unlimited.MakeValidTableName(longName), longName);
    // Even with an empty InvalidCharacters the blank is dropped.
    EXPECT_EQ(unlimited.MakeValidIndexName(QStringLiteral("ix one")), QStringLiteral("ixone"));

    // Constraint names follow "ConstraintLength" when the definition has it.
    TModelDef constrained;
    // The name used below has 27 characters, so it would fit the column limit of 30. Only the
    // variable's 18 can shorten it, which leaves "fk_parent_table_ch".
    constrained.MaxLengthColName = 30;
    EXPECT_EQ(constrained.GetConstraintLength(), 30);
    // A variable is one line holding its name, a blank and its value. The getter sees the new
    // lines at once, with no separate refresh.
    constrained.Variables.SetLines({QStringLiteral("ConstraintLength 18")});
    EXPECT_EQ(constrained.GetConstraintLength(), 18);
    EXPECT_EQ(constrained.MakeValidConstraintName(QStringLiteral("fk_parent_table_child_table")),
              QStringLiteral("fk_parent_table_ch"));
}

TEST(DefinitionRules, NameChecksAndTheirMessages)
{
    TModelDef def;
    def.InvalidCharacters = QStringLiteral("-$");
    using Check = bool (TModelDef::*)(const QString &, QString &) const;
    // The checks share one signature, so member pointers let a single loop run them all. The
    // messages are compared letter for letter: most quote the name with its outer blanks kept,
    // while the one for alternate keys does not quote it at all.
    const struct
    {
        const char *what;
        Check check;
        const char *message;
    } checks[] = {
        {"table", &TModelDef::CheckTableName, "Špatný název tabulky \" a-b \""},
        {"attribute", &TModelDef::CheckAttributeName, "Špatný název atributu \" a-b \""},
        {"user", &TModelDef::CheckUserName, "Špatný název uživatele \" a-b \""},
        {"index", &TModelDef::CheckIndexName, "Spatny nazev indexu \" a-b \""},
        {"alternate key", &TModelDef::CheckUniqueName, "Špatný název Unique"},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.what);
        // The text left in here shows that a failed check replaces the message. The good names
        // that follow show that a passed check empties it.
        QString message = QStringLiteral("left over");
        EXPECT_FALSE((def.*c.check)(QStringLiteral(" a-b "), message));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // Empty and all-blank names pass: these checks look only for forbidden characters, so a
        // caller that needs a name has to test for emptiness itself.
        for (const char *good : {"", "  ", "with blank", "plain"}) {
            EXPECT_TRUE((def.*c.check)(QString::fromLatin1(good), message)) << good;
            EXPECT_TRUE(message.isEmpty());
        }
    }
    // A blank is refused only when the definition lists it.
    def.InvalidCharacters += QLatin1Char(' ');
    QString message;
    EXPECT_FALSE(def.CheckTableName(QStringLiteral("two words"), message));
    // Outer blanks are trimmed before the characters are compared, so this name passes although
    // the blank is now on the list.
    EXPECT_TRUE(def.CheckTableName(QStringLiteral("  trimmed  "), message));

    // The Validate methods show their message instead of returning it, and the prompt collects
    // what they show. Three calls leave two messages, since an accepted name shows none. A bad
    // role name is reported with the text for users.
    ScriptedPrompt prompt;
    EXPECT_TRUE(def.ValidateUserName(QStringLiteral("scott")));
    EXPECT_FALSE(def.ValidateRoleName(QStringLiteral("role$")));
    EXPECT_FALSE(def.ValidateUserName(QStringLiteral("us-er")));
    EXPECT_EQ(prompt.messages, (QStringList{QStringLiteral("Špatný název uživatele \"role$\""),
                                            QStringLiteral("Špatný název uživatele \"us-er\"")}));
}

TEST(DefinitionRules, ReadingDetails)
{
    // Each element probes one reading rule. DEFAULTCHAR keeps the first character of "ab". 70000
    // is held at 65535, where plain 16-bit narrowing would give 4464. The unknown elements, inside
    // the type list and outside it, are passed over without ending the read.
    const QString text = QStringLiteral("<SERVERS><SERVER><ID>%1</ID><DEFAULTCHAR>ab</DEFAULTCHAR>"
                                 "<MAXLENGTHTABLENAME>70000</MAXLENGTHTABLENAME>"
                                 "<TYPELIST><TYPE><ID>7</ID></TYPE><OTHER>x</OTHER><TYPE><ID>8</ID></TYPE></TYPELIST>"
                                 "<DEFAULTTYPEID>99</DEFAULTTYPEID><UNKNOWN>x</UNKNOWN></SERVER></SERVERS>");
    // The default type 99 is not among the types 7 and 8. Definition 4999 keeps the number as
    // read, while 5000 falls back to the first type in its list, 7.
    const struct
    {
        qint32 id, defaultType;
    } cases[] = {{4999, 99}, {5000, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TXmlParser p;
        p.Data = text.arg(c.id);
        p.Parse();
        tlist_sady defs;
        // The parser's root stands above the document element, so SERVERS is looked up as its
        // child.
        defs.ReadXmlItems(*p.Root()->FindChild(u"SERVERS"));
        ASSERT_EQ(defs.Count(), 1);
        TModelDef *d = defs.GetDefinition(0);
        EXPECT_EQ(d->DefaultChar, QStringLiteral("a"));
        EXPECT_EQ(d->MaxLengthTableName, 0xFFFF);
        EXPECT_EQ(d->DataTypes.Count(), 2);
        EXPECT_EQ(d->DefaultTypeId, c.defaultType);
    }
}

TEST(DefinitionRules, OverrideKeepsOnlyTheKnownSwitchStates)
{
    // Anything but the three known states follows the definition.
    const struct
    {
        // The last two values show why the range has to be checked before narrowing to a byte: 258
        // would otherwise become 2 and switch the definition on, and -1 would become 255, which is
        // no known state.
        const char *stored;
        quint8 state;
    } cases[] = {{"0", TCustomModelDef::dsAsDefinition}, {"1", TCustomModelDef::dsDisabled},
                 {"2", TCustomModelDef::dsEnabled},      {"3", TCustomModelDef::dsAsDefinition},
                 {"-1", TCustomModelDef::dsAsDefinition}, {"258", TCustomModelDef::dsAsDefinition}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TXmlParser p;
        p.Data = QStringLiteral("<SERVERS><SERVER><ID>5002</ID><DISABLED>%1</DISABLED></SERVER></SERVERS>").arg(c.stored);
        p.Parse();
        TCustomList_Sady overrides;
        overrides.ReadXmlItems(*p.Root()->FindChild(u"SERVERS"));
        ASSERT_EQ(overrides.Count(), 1);
        EXPECT_EQ(overrides.GetOverride(0)->Disabled, c.state);
    }
}

TEST(DefinitionRules, CapabilitySwitches)
{
    tlist_sady defs;
    defs.LoadFromFile(FixturePath());
    defs.RefreshVariables();
    TModelDef *a = defs.GetById(100);
    TModelDef *b = defs.GetById(5001);
    TModelDef *old = defs.GetById(5002);
    // Where the two definitions are expected to differ, a getter that returned a fixed answer
    // would fail on one of them.
    EXPECT_TRUE(a->GetAtrCheckSupp());
    EXPECT_FALSE(b->GetAtrCheckSupp());
    EXPECT_FALSE(a->GetIndexDescendSupp());
    EXPECT_FALSE(a->GetCardinalitySupp());
    EXPECT_TRUE(b->GetCardinalitySupp());
    EXPECT_TRUE(a->GetDriParDelRestrict());
    EXPECT_FALSE(b->GetDriParDelRestrict());
    EXPECT_TRUE(b->GetDriParDelSetNull());
    EXPECT_FALSE(old->GetDRISupp());
    // Either name of the case-sensitivity switch counts.
    EXPECT_TRUE(a->GetIndexCaseSensitive());
    EXPECT_TRUE(b->GetIndexCaseSensitive());
    EXPECT_FALSE(old->GetIndexCaseSensitive());
    // With both names present the answer is 0, so the two values are not simply combined with
    // "or": the 1 under the second name does not override the 0 under the first.
    a->Variables.SetLines({QStringLiteral("lIndexCaseSensitive 0"), QStringLiteral("lIndexCaseSensitiveSupp 1")});
    EXPECT_FALSE(a->GetIndexCaseSensitive());
}

TEST(DefinitionRules, AssignCopiesWhatItShouldAndNotTheRest)
{
    tlist_sady defs;
    defs.LoadFromFile(FixturePath());
    TModelDef *a = defs.GetById(100);
    // Both fields are set so that the copy can be seen to take the path but not the flag.
    a->FromExtraFile = true;
    a->SourceFile = QStringLiteral("/x.ta2");
    TModelDef copy;
    copy.Assign(*a);
    EXPECT_EQ(copy.ID(), 100);
    EXPECT_EQ(copy.Variables.GetLines(), a->Variables.GetLines());
    EXPECT_EQ(copy.SourceFile, a->SourceFile);
    EXPECT_FALSE(copy.FromExtraFile);
    // Templates, user edits and data types stay behind, so code that needs them in the copy must
    // bring them over separately.
    EXPECT_EQ(copy.Templates.Count(), 0);
    EXPECT_EQ(copy.UserEdits.Count(), 0);
    EXPECT_EQ(copy.DataTypes.Count(), 0);
    EXPECT_TRUE(copy.DefaultForeignKeyName.isEmpty());
    EXPECT_EQ(copy.TextObjectTypes.Count(), 1);
    // The text object types are copied as new objects. Sharing them would let a change made
    // through one definition show in the other.
    EXPECT_NE(copy.TextObjectTypes.GetBase(0), a->TextObjectTypes.GetBase(0));
    EXPECT_EQ(copy.InvalidCharacters, a->InvalidCharacters);
    EXPECT_EQ(copy.Keywords, a->Keywords);
    EXPECT_EQ(copy.MaxLengthIndexName, 20);

    TCustomModelDef own;
    own.Disabled = 2;
    own.DefaultView = {QStringLiteral("v")};
    // The copy takes the settings but not the mark of unsaved changes.
    own.Changed = true;
    TCustomModelDef ownCopy;
    ownCopy.Assign(own);
    EXPECT_EQ(ownCopy.Disabled, 2);
    EXPECT_EQ(ownCopy.DefaultView, own.DefaultView);
    EXPECT_FALSE(ownCopy.Changed);
}

// Adds a template and returns it for later comparison. The list numbers the item and keeps it, so
// callers do not delete it. The defaults describe an enabled database template that is bound to no
// object.
TTemplate *AddTemplate(TTemplateList &list, const char *name, int language, const char *code, int category,
                       quint8 level = tlDatabase, qint32 parent = 0, bool enabled = true)
{
    auto *t = list.AddNewItem();
    t->SetName(QString::fromLatin1(name));
    t->Language = language;
    t->LanguageWin = QString::fromLatin1(code);
    t->Category = category;
    t->Level = level;
    t->IdParent = parent;
    t->Enabled = enabled;
    return t;
}

TEST(DefinitionRules, TemplateLookups)
{
    TTemplateList list(nullptr);
    // Five of these share the name "Main" apart from case and blanks, so the lookups must tell
    // them apart by the enabled flag, language, code, level and parent object. Their order matters
    // too, since the disabled one comes first.
    TTemplate *off = AddTemplate(list, "Main", 1, "csy", 7, tlDatabase, 0, false);
    TTemplate *plain = AddTemplate(list, "Main", 0, "csy", 7);
    TTemplate *bound7 = AddTemplate(list, "Main", 1, "csy", 3, tlEntity, 7);
    TTemplate *model = AddTemplate(list, "Main", 1, "csy", 3, tlModel);
    TTemplate *big = AddTemplate(list, "Big", 1, "csy", 16);
    TTemplate *english = AddTemplate(list, " main ", 1, "ENU", 2);
    EXPECT_EQ(off->Name(), QStringLiteral("Main"));
    EXPECT_EQ(list.GetTemplate(0)->ID(), 1);

    // A mask has one bit for each category, bit 3 for category 3, and 0 means no filter.
    const quint16 none = 0, cat3 = 1u << 3, cat7 = 1u << 7;
    // Object 7 gets the template bound to it, while object 8 passes that one over and gets the
    // unbound one. Category 7 finds nothing, as one candidate is disabled and the other has
    // Language 0. "Big" is in category 16, beyond the 16 bits of the mask, so even 0xFFFF excludes
    // it and only the unfiltered search finds it.
    const struct
    {
        const char *name, *code;
        qint32 object;
        quint16 categories;
        TTemplate *found;
    } cases[] = {
        {"Main", "csy", 7, none, bound7},
        {"main", "CSY", 8, none, model},
        {"Main", "csy", 8, cat3, model},
        {"Main", "csy", 7, cat7, nullptr},
        {"Big", "csy", 0, 0xFFFF, nullptr},
        {"Big", "csy", 0, none, big},
        {"MAIN", "enu", 0, none, english},
        {"Main", "deu", 0, none, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.code << " " << c.object << " " << c.categories);
        EXPECT_EQ(list.FindTemplate(QString::fromLatin1(c.name), QString::fromLatin1(c.code), c.object, c.categories),
                  c.found);
    }
    // This lookup takes no language or object. It skips the disabled first item and returns the
    // next of that name, even though its Language is 0.
    EXPECT_EQ(list.FindEnabledByName(QStringLiteral("main")), plain);
    EXPECT_EQ(list.FindByLevel(QStringLiteral("Main"), tlModel, QStringLiteral("csy")), model);
    EXPECT_EQ(list.FindByLevel(QStringLiteral("Main"), tlDatabase, QStringLiteral("csy")), plain);
    // The level has to match exactly; there is no fall back to a template of another level.
    EXPECT_EQ(list.FindByLevel(QStringLiteral("Main"), tlUserDatabase, QStringLiteral("csy")), nullptr);
    // Disabled templates count as well: the two are the disabled "Main" and the one after it.
    EXPECT_EQ(list.CountInCategory(7), 2);
    english->ExportMark = big->ExportMark = true;
    EXPECT_EQ(list.CountSelected(), 2);

    // Six templates came before, so the name made for the seventh ends in 7.
    TTemplate *fresh = list.AddNewItem();
    EXPECT_EQ(fresh->Name(), QStringLiteral("Sablona7"));
}

TEST(DefinitionRules, StartUpBindsEveryDefinitionToOneOverride)
{
    QTemporaryDir dir;
    // The user file knows only 5002. Its override keeps the first place, and the load adds one for
    // each of the other two definitions, which makes three.
    const QString userFile = dir.filePath(QStringLiteral("Brindle.TU2"));
    WriteCp1250(userFile, QStringLiteral("<SERVERS><SERVER><NAME>Fixture SQL old</NAME><ID>5002</ID>"
                                         "<DISABLED>2</DISABLED></SERVER></SERVERS>"));
    TDefinitionStore store;
    store.LoadSystemDefinitions(FixturePath());
    store.LoadUserDefinitions(userFile);
    store.ResolveConversionMaps();

    ASSERT_EQ(store.Overrides.Count(), 3);
    EXPECT_EQ(store.Overrides.GetOverride(0)->ID(), 5002);
    for (int i = 0; i < store.Definitions.Count(); ++i) {
        TModelDef *def = store.Definitions.GetDefinition(i);
        TCustomModelDef *own = store.Overrides.FindById(def->ID());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->Name(), def->Name());
        for (int t = 0; t < def->Templates.Count(); ++t)
            EXPECT_EQ(def->Templates.GetTemplate(t)->Level, tlDatabase);
    }
    TCustomModelDef *added = store.Overrides.FindById(100);
    EXPECT_EQ(added->Templates.Count(), 0);
    EXPECT_EQ(added->Disabled, TCustomModelDef::dsAsDefinition);
    EXPECT_TRUE(store.IsEnabled(100));
    // Only the stored state 2 turns this definition on; once the overrides start afresh further
    // down, it is off again.
    EXPECT_TRUE(store.IsEnabled(5002));
    // An ID without a definition counts as not enabled.
    EXPECT_FALSE(store.IsEnabled(4242));

    // Loading again adds no second override.
    store.LoadUserDefinitions(QString());
    EXPECT_EQ(store.Overrides.Count(), 3);

    // Switching user files: the overrides go to the old file, the new one
    // (absent here) starts from fresh overrides.
    store.Overrides.FindById(100)->Disabled = TCustomModelDef::dsDisabled;
    store.ReloadUserDefinitions(userFile, dir.filePath(QStringLiteral("none.TU2")));
    EXPECT_EQ(store.Overrides.Count(), 3);
    EXPECT_EQ(store.Overrides.FindById(100)->Disabled, TCustomModelDef::dsAsDefinition);
    EXPECT_FALSE(store.IsEnabled(5002));
    // The old file now holds all three overrides, among them the state set only in memory, so the
    // reload saves before it replaces them.
    TCustomList_Sady saved;
    saved.LoadFromFile(userFile);
    EXPECT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.FindById(100)->Disabled, TCustomModelDef::dsDisabled);
}

TEST(DefinitionRules, ExtraFilesComeBeforeTheUserFileAndGetOverridesToo)
{
    QTemporaryDir dir;
    TModelDef extra;
    extra.SetID(9100);
    extra.SetName(QStringLiteral("Extra"));
    // The level is set to tlSystem here so that the change to tlDatabase in the store can be seen
    // at the end.
    AddTemplate(extra.Templates, "T", 1, "csy", 0, tlSystem);
    extra.SaveToOwnFile(dir.filePath(QStringLiteral("extra.ta2")));

    TDefinitionStore store;
    store.LoadSystemDefinitions(FixturePath());
    // The set has to be appended before the user definitions are loaded, because that load is what
    // creates the override for 9100. The missing user file does not prevent it.
    store.AppendTemplateSet(dir.filePath(QStringLiteral("extra.ta2")));
    store.LoadUserDefinitions(dir.filePath(QStringLiteral("missing.TU2")));
    EXPECT_EQ(store.Definitions.Count(), 4);
    ASSERT_NE(store.Overrides.FindById(9100), nullptr);
    EXPECT_EQ(store.Definitions.GetById(9100)->Templates.GetTemplate(0)->Level, tlDatabase);
}

TEST(DefinitionRules, SwitchingADefinitionWritesTheUserFileAndSurvivesAFailedWrite)
{
    QTemporaryDir dir;
    const QString userFile = dir.filePath(QStringLiteral("Brindle.TU2"));
    TDefinitionStore store;
    store.LoadSystemDefinitions(FixturePath());
    store.LoadUserDefinitions(userFile);

    // Definition 5002 is off by itself and 100 is on, so both switches go against the definition
    // and are stored as explicit states, 2 and 1, not as 0.
    EXPECT_TRUE(store.SetEnabled(5002, true, userFile));
    EXPECT_TRUE(store.SetEnabled(100, false, userFile));
    TCustomList_Sady saved;
    saved.LoadFromFile(userFile);
    EXPECT_EQ(saved.FindById(5002)->Disabled, TCustomModelDef::dsEnabled);
    EXPECT_EQ(saved.FindById(100)->Disabled, TCustomModelDef::dsDisabled);

    // A folder in the way of the file: the choice holds, the caller hears of it.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked")));
    // The result tells whether the file was written, not whether the switch took effect: 100 was
    // off before this call and is on after it.
    EXPECT_FALSE(store.SetEnabled(100, true, blocked));
    EXPECT_TRUE(store.IsEnabled(100));
}

TEST(DefinitionRules, RewritingTheSystemFileSendsExtraDefinitionsBackOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString extraFile = dir.filePath(QStringLiteral("extra.ta2"));
    TModelDef extra;
    extra.SetID(9100);
    extra.SetName(QStringLiteral("Extra"));
    extra.SaveToOwnFile(extraFile);
    // The bytes are kept to prove that a save without appended sets leaves the extra file
    // untouched.
    const QByteArray before = ReadBytes(extraFile);

    // The order matters, since both passes use the same extra file: once the true pass has written
    // "changed" into it, the false pass could no longer expect the old bytes.
    for (bool saveAppended : {false, true}) {
        SCOPED_TRACE(saveAppended);
        TDefinitionStore store;
        store.LoadSystemDefinitions(FixturePath());
        store.AppendTemplateSet(extraFile);
        store.Definitions.GetById(9100)->Description = QStringLiteral("changed");
        const QString systemFile = dir.filePath(QStringLiteral("system.TS2"));
        store.SaveSystemDefinitions(systemFile, saveAppended, QStringLiteral("<?xml version=\"1.0\"?>"));

        tlist_sady system;
        system.LoadFromFile(systemFile);
        // The system file holds the three fixture definitions in both passes; the extra one never
        // moves into it.
        EXPECT_EQ(system.Count(), 3);
        EXPECT_EQ(system.FindDefinition(9100), nullptr);
        const QString extraText = ReadCp1250(extraFile);
        EXPECT_EQ(extraText.contains(QStringLiteral("changed")), saveAppended);
        if (saveAppended)
            EXPECT_TRUE(extraText.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\n<SERVERS>\n<SERVER>\n")));
        else
            EXPECT_EQ(ReadBytes(extraFile), before);
    }
}

} // namespace
