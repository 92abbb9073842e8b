// Creation of a model from the settings, its change event, copying one
// model into another, destruction, and binding to a definition.

#include "docmodel_fixture.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// One setting changed from its default, and where a new model shows it.
struct SettingCase
{
    // Becomes the last part of the generated test name once spaces are turned into underscores, so
    // each row needs a different text.
    const char *name;
    // Runs on the fixture's settings before the model is built. It must move the value away from
    // its default, or the check would pass even if the model ignored the setting.
    std::function<void(TDocumentSettings &)> set;
    // Looks at the finished model. It returns one bool for the whole row, so a row with several
    // fields fails without saying which of them was wrong.
    std::function<bool(const TModel &)> holds;
};

// Holds no state and just carries the row. The parameterised runs are registered as
// Settings/ModelCreation, which keeps them a separate suite from the plain TESTs below that share
// the name.
class ModelCreation : public ::testing::TestWithParam<SettingCase>
{
};

TEST_P(ModelCreation, NewModelTakesTheSetting)
{
    TDocFixture f;
    // The change has to come before the constructor call, since what is checked is what a model
    // picks up while it is being created.
    GetParam().set(f.Settings.Values);
    TModel model(&f.OpenModels, &f.Settings);
    EXPECT_TRUE(GetParam().holds(model));
}

// The zoom row sets 256 + 75 = 331 and expects 75, which is 331 modulo 256: the model keeps the
// low byte, in the diagram zoom as well as in DfdZoom. Rows that switch something off do so
// because it starts switched on. A new row needs a value different from the default and a name not
// used yet.
const SettingCase kSettings[] = {
    {"Zoom low byte", [](auto &s) { s.View.Zoom = 256 + 75; }, [](const TModel &m) { return m.ZOOM == 75 && m.DfdZoom == 75; }},
    {"DisplayLevel", [](auto &s) { s.View.DisplayLevel = 1; }, [](const TModel &m) { return m.DISPLAYLEVEL == 1; }},
    {"Shadow", [](auto &s) { s.View.Shadow = true; }, [](const TModel &m) { return m.LSHADOW; }},
    {"PhysicalView", [](auto &s) { s.View.PhysicalView = true; }, [](const TModel &m) { return m.DATATYPE; }},
    {"FullRoleName", [](auto &s) { s.View.FullRoleName = true; }, [](const TModel &m) { return m.LFULLROLENAME; }},
    {"AlignInColumns", [](auto &s) { s.View.AlignInColumns = false; }, [](const TModel &m) { return !m.DEFAULTALIGNINCOLUMNS; }},
    {"DisplayIndexes", [](auto &s) { s.View.DisplayIndexes = true; }, [](const TModel &m) { return m.DEFAULTDISPLAYINDEXES; }},
    {"DisplayRelationshipNames", [](auto &s) { s.View.DisplayRelationNames = false; },
     [](const TModel &m) { return !m.DEFAULTDISPLAYRELATIONNAMES; }},
    {"AttrSyntaxHighlighting", [](auto &s) { s.View.SyntaxHighlighting = false; },
     [](const TModel &m) { return !m.DEFAULTSYNTAXHIGHLIGHTING; }},
    {"DisplayUserType", [](auto &s) { s.View.DisplayUserType = false; }, [](const TModel &m) { return !m.DEFAULTDISPLAYUSERTYPE; }},
    {"StraightRelationshipLines", [](auto &s) { s.View.StraightRelationships = false; },
     [](const TModel &m) { return !m.DEFAULTSTRAIGHTRELATIONLINES; }},
    {"DisplayGrid", [](auto &s) { s.View.DisplayGrid = true; }, [](const TModel &m) { return m.DEFAULTDISPLAYGRID; }},
    {"SnapToGrid", [](auto &s) { s.View.SnapToGrid = true; }, [](const TModel &m) { return m.DEFAULTSNAPTOGRID; }},
    {"GridSize", [](auto &s) { s.View.GridSizeX = 7; s.View.GridSizeY = 9; },
     [](const TModel &m) { return m.DEFAULTGRIDSIZEX == 7 && m.DEFAULTGRIDSIZEY == 9; }},
    {"Key indicators", [](auto &s) { s.View.DisplayPkIndicator = false; s.View.DisplayFkIndicator = false; },
     [](const TModel &m) { return !m.DEFAULTDISPLAYPKINDICATOR && !m.DEFAULTDISPLAYFKINDICATOR; }},
    {"defaultcolor", [](auto &s) { s.View.Color = 0x123456; },
     [](const TModel &m) { return m.COLOR == 0x123456 && m.DfdColor == 0x123456; }},
    {"Entity and relation colours",
     [](auto &s) {
         // Four different numbers, so that two colours swapped on their way into the model would
         // be noticed.
         s.ColorIndependentEntity = 1;
         s.ColorDependentEntity = 2;
         s.ColorIdentifyingRelation = 3;
         s.ColorNonIdentifyingRelation = 4;
     },
     [](const TModel &m) {
         return m.DEFAULTINDEPENDENTENTITYCOLOR == 1 && m.DEFAULTDEPENDENTENTITYCOLOR == 2 &&
                m.DEFAULTIDENTIFYINGRELATIONCOLOR == 3 && m.DEFAULTNONIDENTIFYINGRELATIONCOLOR == 4;
     }},
    {"synchronAtr", [](auto &s) { s.SynchronAtr = 0; }, [](const TModel &m) { return m.SYNCHRONIZATION == 0; }},
    {"Name rules",
     [](auto &s) {
         // Each rule gets its own prefix or suffix, so a rule stored in the wrong field cannot
         // match by accident.
         s.RuleTableName = QStringLiteral("t_%entname%");
         s.RuleColName = QStringLiteral("c_%atrname%");
         s.RuleDictName = QStringLiteral("d_%dictname%");
         s.RulePkConstraintName = QStringLiteral("PK_%tablename%_X");
     },
     [](const TModel &m) {
         return m.RULETABLENAME == QLatin1String("t_%entname%") && m.RULECOLNAME == QLatin1String("c_%atrname%") &&
                m.RULEDICTNAME == QLatin1String("d_%dictname%") &&
                m.RULEPKCONSTRAINTNAME == QLatin1String("PK_%tablename%_X");
     }},
    {"Paths",
     [](auto &s) {
         // The three values differ for the same reason: a path landing in a neighbouring field
         // fails the row.
         s.ScriptFile = QStringLiteral("out.ddl");
         s.RtfDir = QStringLiteral("/r");
         s.HtmlFile = QStringLiteral("/h.html");
     },
     [](const TModel &m) {
         return m.SCRIPTFILENAME == QLatin1String("out.ddl") && m.RtfReportFolder == QLatin1String("/r") &&
                m.HtmlReportFile == QLatin1String("/h.html");
     }},
    {"LockFiles", [](auto &s) { s.LockFiles = true; }, [](const TModel &m) { return m.LockFiles; }},
};

INSTANTIATE_TEST_SUITE_P(Settings, ModelCreation, ::testing::ValuesIn(kSettings),
                         [](const auto &info) {
                             // Test names may hold letters, digits and underscores, so "Zoom low
                             // byte" becomes "Zoom_low_byte". Just spaces are replaced here; any
                             // other punctuation in a row name would need handling too.
                             QString n = QString::fromLatin1(info.param.name);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

TEST(ModelCreation, FixedDefaults)
{
    // The fixture's settings stay untouched here, so these are the values a model has when nobody
    // has chosen anything.
    TDocFixture f;
    TModel m(&f.OpenModels, &f.Settings);
    EXPECT_EQ(m.RULERELNAME, QLatin1String("%relname%"));
    EXPECT_TRUE(m.DefaultFkName.isEmpty());
    EXPECT_EQ(m.TreePanelWidth, 200);
    EXPECT_TRUE(m.TreePanelVisible);
    EXPECT_TRUE(m.ReadOnly);
    EXPECT_TRUE(m.IsReadOnly());
    EXPECT_FALSE(m.Changed);
    // An unbound model has id 0 and null pointers for both the definition and its types.
    // SetDatabaseId fills in the three together.
    EXPECT_EQ(m.DATABASEID, 0);
    EXPECT_EQ(m.Definition, nullptr);
    EXPECT_EQ(m.DataTypes, nullptr);
    EXPECT_TRUE(m.SYNCHPARCIALITY);
    EXPECT_TRUE(m.BackupAllowed);
    EXPECT_FALSE(m.LockHeld);
    // Seven switches start on and the one at index 5 starts off. The Assign test relies on this
    // when it turns index 5 on to see it copied.
    const std::array<bool, 8> verification{true, true, true, true, true, false, true, true};
    EXPECT_EQ(m.VerificationSwitches, verification);
    // The ten referential integrity flags start off. They are checked in a loop, so a failure does
    // not tell which flag it was.
    for (bool ri : {m.LDRIPARUPDRESTRICT, m.LDRIPARUPDCASCADE, m.LDRIPARUPDSETNULL, m.LDRIPARUPDSETDEFAULT,
                    m.LDRIPARDELRESTRICT, m.LDRIPARDELCASCADE, m.LDRIPARDELSETNULL, m.LDRIPARDELSETDEFAULT,
                    m.LDRICHILDINSRESTRICT, m.LDRICHILDUPDRESTRICT})
        EXPECT_FALSE(ri);
    for (bool gen : {m.LDROPTABLESGENER, m.LTRIGGERSGENER, m.LINDEXESGENER, m.LTABLESGENER, m.LPKGENER,
                     m.LVIEWSGENER, m.GenRoles, m.GenUsersInRoles, m.LENTITYOTHERSGENER, m.GenSelectedOnly})
        EXPECT_FALSE(gen);
    EXPECT_EQ(m.RootProcess.Name(), QLatin1String("Main process"));
    EXPECT_EQ(m.Processes.Count(), 0);
    EXPECT_FALSE(m.ModelGuid.isNull());
    EXPECT_FALSE(m.SecondGuid.isNull());
    // The two identifiers of one model come from separate draws; neither is a copy of the other.
    EXPECT_NE(m.ModelGuid, m.SecondGuid);
    // The list keeps a pointer back to the model that holds it, so the address itself is compared.
    EXPECT_EQ(m.Entities.Model, &m);
    EXPECT_EQ(m.FONT, TSubmodel::DefaultFont());
}

TEST(ModelCreation, TwoModelsHaveTheirOwnGuids)
{
    TDocFixture f;
    TModel a(&f.OpenModels, &f.Settings), b(&f.OpenModels, &f.Settings);
    EXPECT_NE(a.ModelGuid, b.ModelGuid);
    EXPECT_NE(a.SecondGuid, b.SecondGuid);
}

TEST(ModelCreation, JoinsAndLeavesTheOpenModels)
{
    TDocFixture f;
    // Declared outside both scopes because the callback holds it by reference and runs while b is
    // being destroyed.
    int destroyed = 0;
    {
        TModel a(&f.OpenModels, &f.Settings);
        {
            TModel b(&f.OpenModels, &f.Settings);
            b.SetOnDestroy([&](TModel &sender) {
                ++destroyed;
                // Fired first: the model is still listed and whole.
                EXPECT_TRUE(f.OpenModels.Contains(&sender));
            });
            // Stops the test on a wrong count, since the next lines read positions 0 and 1. Models
            // are listed in the order they were created.
            ASSERT_EQ(f.OpenModels.Count(), 2);
            EXPECT_EQ(f.OpenModels.Model(0), &a);
            EXPECT_EQ(f.OpenModels.Model(1), &b);
        }
        // The callback has run once and the list is now shorter. As the callback still found the
        // model listed, removal comes after the event, within the same destruction.
        EXPECT_EQ(destroyed, 1);
        ASSERT_EQ(f.OpenModels.Count(), 1);
        EXPECT_EQ(f.OpenModels.Model(0), &a);
    }
    EXPECT_EQ(f.OpenModels.Count(), 0);
}

TEST(ModelCreation, WithoutSettingsTheInstalledOnesApply)
{
    // Declared before the model, so it is destroyed after it and stays valid for as long as the
    // model might use it.
    TDefaultDocumentSettings installed;
    installed.Values.View.Zoom = 150;
    installed.Values.EntityNameRule = QStringLiteral("Tab");
    setDocumentSettings(&installed);
    TModel m;
    // Uninstalls the settings as soon as m is built. The installed pointer refers to a local
    // variable and must not be left behind for later models or later tests.
    setDocumentSettings(nullptr);
    EXPECT_EQ(m.ZOOM, 150);
    // The rule is stored as "Tab" and handed out with "%d" added. The first entity fills in number
    // 1, which gives "Tab1".
    EXPECT_EQ(m.GetEntityNameRule(), QLatin1String("Tab%d"));
    EXPECT_EQ(m.AddEntity()->Name(), QLatin1String("Tab1"));
    // Built with nothing installed, so it shows the built-in zoom of 100 and not the 150 that m
    // took.
    TModel plain;
    EXPECT_EQ(plain.ZOOM, 100);
}

TEST(ModelEvents, SetModifiedFiresOnceWhenTheModelBecomesChanged)
{
    TDocFixture f;
    TModel m(&f.OpenModels, &f.Settings);
    int fired = 0;
    // The flag is already set when the event fires, so a handler can read Changed and see the new
    // state.
    m.SetOnChange([&](TModel &sender) {
        EXPECT_EQ(&sender, &m);
        EXPECT_TRUE(sender.Changed);
        ++fired;
    });
    // Clearing a flag that is already clear is no change and stays silent.
    m.SetModified(false);
    EXPECT_EQ(fired, 0);
    // Three calls in a row give one event, because just the step from unchanged to changed counts.
    m.SetModified(true);
    m.SetModified(true);
    m.SetModified();  // the objects' way
    EXPECT_EQ(fired, 1);
    // Clearing is silent too, but it arms the event again: the AddEntity below makes the model
    // changed anew and brings the count from 1 to 2.
    m.SetModified(false);
    EXPECT_FALSE(m.Changed);
    EXPECT_EQ(fired, 1);
    m.AddEntity();
    EXPECT_EQ(fired, 2);
}

TEST(ModelEvents, ObjectsMarkTheirModelThroughTheOwnerInterface)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *e = build::Entity(*m, QStringLiteral("T"));
    // Building the entity may have marked the model, so the flag is cleared to make sure the
    // attribute alone sets it.
    m->SetModified(false);
    // Called on the entity, not on the model. The mark has to travel from the object to the model
    // that owns it.
    TAttribute *a = e->AddAttribute();
    EXPECT_TRUE(m->Changed);
    // New attributes take the definition's default type.
    EXPECT_EQ(a->DATATYPEID, TDocFixture::TypeVarchar);
    EXPECT_EQ(a->ENTITYID, e->ID());
}

// A window handle that records what reached it.
class RecordingProxy : public TProxyDesign
{
public:
    int saves = 0, closes = 0, redraws = 0;
    // Lets a test take the window away while the proxy itself stays attached.
    bool window = true;
    std::vector<std::pair<int, qint32>> options;
    // The comma expression counts the call and then reports success.
    bool Save() override { return ++saves, true; }
    void Close() override { ++closes; }
    void Redraw() override { ++redraws; }
    bool HasWindow() const override { return window; }
    void ApplyViewOption(TViewOption o, qint32 v) override { options.emplace_back(int(o), v); }
};

TEST(ModelEvents, TheProxyReachesTheWindowAndNothingHappensWithoutOne)
{
    TDocFixture f;
    TModel m(&f.OpenModels, &f.Settings);
    m.RedrawDesign();  // no proxy: nothing
    m.ApplyViewOption(TViewOption::Zoom, 50);
    EXPECT_FALSE(m.HasDiagramWindow());
    auto *proxy = new RecordingProxy;
    // The model takes over the proxy here. The raw pointer stays usable while the model holds it,
    // so the test must not delete it.
    m.Proxy.reset(proxy);
    m.RedrawDesign();
    m.ApplyViewOption(TViewOption::Zoom, 50);
    EXPECT_EQ(proxy->redraws, 1);
    // The option sent before the proxy existed was dropped, not queued: one entry is recorded, not
    // two.
    ASSERT_EQ(proxy->options.size(), 1u);
    EXPECT_EQ(proxy->options[0].second, 50);
    EXPECT_TRUE(m.HasDiagramWindow());
    // HasDiagramWindow asks the proxy again on each call, so the answer changes at once and a
    // proxy without a window counts as none.
    proxy->window = false;
    EXPECT_FALSE(m.HasDiagramWindow());
}

// ---------------------------------------------------------------- Assign

TEST(ModelAssign, AppendsTheListsAndCopiesTheListedSettingsOnly)
{
    TDocFixture f;
    auto src = f.NewModel();
    auto dst = f.NewModel();
    TEntity *e = build::Entity(*src, QStringLiteral("Customer"));
    build::Attribute(*src, *e, QStringLiteral("id"), true);
    src->Templates.AddNew();
    src->NamedChecks.AddNew();
    src->NamedDefaults.AddNew();
    src->UserVars.SetString(QStringLiteral("owner"), QStringLiteral("sales"));
    // From here on the source gets values that differ from a new model's, otherwise an equal
    // result would not prove a copy.
    src->ZOOM = 80;
    src->COLOR = 5;
    src->RULETABLENAME = QStringLiteral("X_%entname%");
    src->LDRIPARDELCASCADE = true;
    src->VerificationSwitches[5] = true;
    src->IDSUBMOD = 3;
    src->TitleBlock.Author = QStringLiteral("Ann");
    src->SCRIPTBEFORE = QStringList{QStringLiteral("-- before")};
    // Not copied:
    src->SYNCHRONIZATION = 0;
    src->RULERELNAME = QStringLiteral("r");
    src->SCRIPTFILENAME = QStringLiteral("other.sql");
    src->CaseConversion = 2;
    src->LTABLESGENER = true;
    src->TreePanelWidth = 333;
    src->FileName = QStringLiteral("/tmp/a.dm2");
    src->BackupAllowed = false;

    // Gives the target content of its own, so that appending can be told from replacing.
    build::Entity(*dst, QStringLiteral("Existing"));
    dst->Templates.AddNew();
    const QUuid guid = dst->ModelGuid;
    // Cleared just before the copy, to show that Assign does not mark the target as changed.
    dst->SetModified(false);

    dst->Assign(*src);

    // One existing entity plus one copied makes 2, with the copy placed after the existing one.
    ASSERT_EQ(dst->Entities.Count(), 2);
    EXPECT_EQ(dst->Entities.Item(1)->TABLENAME, QLatin1String("Customer"));
    // The copied entity must point to its new model. Left pointing to the source, it would report
    // its changes there.
    EXPECT_EQ(dst->Entities.GetBase(1)->Model, dst.get());
    EXPECT_EQ(dst->Attributes.Count(), 1);
    // The target's own template accounts for the 1; appending would have given 2. Named checks and
    // named defaults stay behind as well, although the source has one of each.
    EXPECT_EQ(dst->Templates.Count(), 1);
    EXPECT_EQ(dst->NamedChecks.Count(), 0);
    EXPECT_EQ(dst->NamedDefaults.Count(), 0);
    EXPECT_EQ(dst->UserVars.GetString(QStringLiteral("owner")), QLatin1String("sales"));
    EXPECT_EQ(dst->ZOOM, 80);
    EXPECT_EQ(dst->COLOR, 5);
    EXPECT_EQ(dst->RULETABLENAME, QLatin1String("X_%entname%"));
    EXPECT_TRUE(dst->LDRIPARDELCASCADE);
    EXPECT_TRUE(dst->VerificationSwitches[5]);
    EXPECT_EQ(dst->IDSUBMOD, 3);
    EXPECT_EQ(dst->TitleBlock.Author, QLatin1String("Ann"));
    EXPECT_EQ(dst->SCRIPTBEFORE, src->SCRIPTBEFORE);

    // These are the target's own values, still as a new model has them, which shows that the
    // source's settings did not come along.
    EXPECT_EQ(dst->SYNCHRONIZATION, 1);
    EXPECT_EQ(dst->RULERELNAME, QLatin1String("%relname%"));
    EXPECT_EQ(dst->SCRIPTFILENAME, QLatin1String("script.sql"));
    EXPECT_EQ(dst->CaseConversion, 0);
    EXPECT_FALSE(dst->LTABLESGENER);
    EXPECT_EQ(dst->TreePanelWidth, 200);
    EXPECT_TRUE(dst->FileName.isEmpty());
    EXPECT_TRUE(dst->BackupAllowed);
    EXPECT_EQ(dst->ModelGuid, guid);
    EXPECT_FALSE(dst->Changed);
}

// ---------------------------------------------------------------- binding

TEST(ModelBinding, KnownIdBindsDefinitionAndTypes)
{
    TDocFixture f;
    TModel m(&f.OpenModels, &f.Settings);
    TList_typ *types = m.SetDatabaseId(TDocFixture::DefId);
    EXPECT_EQ(m.DATABASEID, TDocFixture::DefId);
    EXPECT_EQ(m.Definition, f.Def);
    // The model points into the definition's own type list and does not hold a copy, so the
    // definition has to outlive the binding.
    EXPECT_EQ(types, &f.Def->DataTypes);
    EXPECT_EQ(m.DataTypes, types);
    EXPECT_EQ(m.GetCustomModelDef(), f.Override);
}

TEST(ModelBinding, RefusedIdLeavesTheBindingAsItWas)
{
    TDocFixture f;
    auto *other = static_cast<TModelDef *>(f.Definitions.AddNew());
    // 70000 - 65536 = 4464 gets a real definition. If the id were cut to 16 bits, the lookup would
    // find this one and bind it instead of refusing 70000.
    other->SetID(70000 - 65536);  // what a 16-bit word makes of 70000
    // Starts out bound to DefId, so there is an earlier binding that a refused id could damage.
    auto m = f.NewModel();
    // An unknown id, one too large for 16 bits and a negative one. Each must throw before any of
    // the three binding fields is touched.
    for (qint32 id : {99, 70000, -1}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(m->SetDatabaseId(id), EBrindleError);
        EXPECT_EQ(m->DATABASEID, TDocFixture::DefId);
        EXPECT_EQ(m->Definition, f.Def);
        EXPECT_EQ(m->DataTypes, &f.Def->DataTypes);
    }
    // The loop has already shown that 99 throws. This call is here to read the message, which
    // names the refused id.
    try {
        m->SetDatabaseId(99);
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Šablony pro databázi s ID 99 neexistují"));
    }
}

TEST(ModelBinding, NoDefinitionsLoaded)
{
    TDefaultDocumentSettings bare;
    // No list of open models and settings without definitions: construction still has to work, and
    // the trouble shows first when binding.
    TModel m(nullptr, &bare);
    EXPECT_THROW(m.SetDatabaseId(1), EBrindleError);
    EXPECT_EQ(m.DATABASEID, 0);
    // Without a definition the queries answer null, 0 or false and do not throw, unlike
    // SetDatabaseId.
    EXPECT_EQ(m.GetCustomModelDef(), nullptr);
    EXPECT_EQ(m.GetDefaultDataTypeId(), 0);
    EXPECT_FALSE(m.GetDRISupp());
    quint8 level = tlAll;
    EXPECT_EQ(m.FindTemplate(QStringLiteral("x"), 0, level), nullptr);
}

} // namespace
