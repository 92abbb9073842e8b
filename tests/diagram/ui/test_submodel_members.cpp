// A script that changes a view member of the submodel an open window shows
// changes what the window draws at once, and marks the model changed.

#include "design_fixture.h"

#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

namespace {

// Script members are reached the way a script reaches them, a name looked up to an id and then an
// invoke, and the effect is read back from the window: its picture, zoom, mode and level.
// ViewModel saves a purpose-built model to a file, which the first test opens afresh for each
// member; the other two tests work on the fixture's example. Put and Get take the submodel or the
// model itself, as both pass as TBRAO. Each test clears the modified mark as its last step with
// the model.
struct SubmodelMembersFixture : DesignFixture
{
    // Entities whose drawing each option changes: a typed key, a foreign
    // key with a role name, an index, a named relation with a bend.
    QString ViewModel()
    {
        auto m = fx.NewModel();
        TEntity *parent = build::Entity(*m, QStringLiteral("RODIC_TAB"));
        parent->SetName(QStringLiteral("Rodic"));
        parent->POSITION = QPoint(60, 60);
        // The child stands 360 to the right of the parent and 240 below it, so no single
        // horizontal or vertical line can join them and the relation has to bend.
        TEntity *child = build::Entity(*m, QStringLiteral("DITE_TAB"));
        child->SetName(QStringLiteral("Dite"));
        child->POSITION = QPoint(420, 300);
        TAttribute *key = build::Attribute(*m, *parent, QStringLiteral("KOD"), true);
        build::Attribute(*m, *parent, QStringLiteral("POPIS_DLOUHY_TEXT"));
        build::Attribute(*m, *child, QStringLiteral("CISLO"), true);
        TRelace *r = build::Relation(*m, *parent, *child);
        r->SetName(QStringLiteral("ma_deti"));
        TAttribute *fk = build::ForeignKey(*m, *child, *key, *r);
        // The role name differs from KOD, the name of the key it refers to, so showing one or both
        // gives different text.
        fk->ROLENAME = QStringLiteral("NADRIZENY");
        build::Index(*m, *parent, {key})->SetName(QStringLiteral("IX_RODIC_KOD"));
        m->IDSUBMOD = 0;
        const QString path = Path(QStringLiteral("view.dm2"));
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function
        // returning a QString cannot do. Get has the same limit.
        EXPECT_TRUE(m->SaveModelToFile(path));
        return path;
    }

    static void Put(TBRAO &object, const QString &name, const TVariant &value)
    {
        // An unknown name ends Put alone, not the test that called it; the name is printed to tell
        // which member was missing.
        int id = 0;
        ASSERT_EQ(object.GetIDsOfNames(name, id), S_OK) << qPrintable(name);
        TVariant result;
        object.Invoke(id, DISPATCH_PROPERTYPUT, {value}, &result);
    }
    static TVariant Get(TBRAO &object, const QString &name)
    {
        int id = 0;
        EXPECT_EQ(object.GetIDsOfNames(name, id), S_OK) << qPrintable(name);
        TVariant result;
        object.Invoke(id, DISPATCH_PROPERTYGET, {}, &result);
        return result;
    }
};

using SubmodelMembers = SubmodelMembersFixture;

} // namespace

TEST_F(SubmodelMembers, EachViewMemberSetByAScriptChangesTheOpenDiagram)
{
    const QString path = ViewModel();
    const char *members[] = {"Zoom",          "Color",           "Shadow",          "DisplayLevel",
                             "PhysicalView",  "DisplayIndexes",  "FullRoleName",    "SyntaxHiglighting",
                             "StraightRelationShips", "DisplayRelNames", "AlignInColumns"};
    for (const char *member : members) {
        SCOPED_TRACE(member);
        // A new window on the same file for each member, so a change made for one member can
        // neither hide nor cause a difference for the next.
        tf_design *w = Open(path);
        ASSERT_NE(w, nullptr);
        TSubmodel *shown = w->CurrentSubmodel();
        ASSERT_NE(shown, nullptr);
        const QString name = QString::fromLatin1(member);
        const TVariant before = Get(*shown, name);
        // A value other than the one shown.
        TVariant other;
        // Booleans are told by their type and flipped. Numbers go by name, with two candidates
        // where the current value could equal the first: a DisplayLevel of 0 becomes 3 and any
        // other becomes 0, a Color of 0x4080FF becomes 0x102030.
        if (before.Type() == BRST_BOOL)
            other = TVariant(!before.AsBool());
        else if (name == QLatin1String("Zoom"))
            other = TVariant(60);
        else if (name == QLatin1String("DisplayLevel"))
            other = TVariant(before.AsInt() == 0 ? 3 : 0);
        else
            other = TVariant(before.AsInt() == 0x4080FF ? 0x102030 : 0x4080FF);
        const QImage drawn = w->RenderImage();
        // Opening, reading the member and drawing must leave the model unmarked, or the check
        // after Put would prove nothing.
        ASSERT_FALSE(w->Model()->Changed);
        Put(*shown, name, other);
        EXPECT_TRUE(w->Model()->Changed);
        EXPECT_NE(w->RenderImage(), drawn);
        w->Model()->SetModified(false);
        delete w;
    }
}

TEST_F(SubmodelMembers, AMemberOfASubmodelNotShownLeavesTheWindowAlone)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    auto *other = dynamic_cast<TSubmodel *>(w->Model()->Submodels.FindById(submodelId));
    ASSERT_NE(other, nullptr);
    // The test needs a submodel that the window does not show; with the shown one a redraw would
    // be right.
    ASSERT_NE(w->CurrentSubmodel(), other);
    const QImage drawn = w->RenderImage();
    Put(*other, QStringLiteral("Shadow"), TVariant(!other->Shadow));
    Put(*other, QStringLiteral("Zoom"), TVariant(50));
    EXPECT_EQ(w->Zoom(), 100);
    EXPECT_EQ(w->RenderImage(), drawn);
    // The mark belongs to the model's data and is set even though no picture changed.
    EXPECT_TRUE(w->Model()->Changed);
    w->Model()->SetModified(false);
}

// The model's script members that move its window: the submodel shown and
// the data-flow level, each rebuilt at once.
TEST_F(SubmodelMembers, TheModelsCurrentSubmodelAndProcessMoveItsWindow)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    auto *level = m.Processes.AddNewItem();
    level->LowestLevel = false;  // decomposed: it has a level of its own
    auto *lowest = m.Processes.AddNewItem();
    lowest->LowestLevel = true;

    Put(m, QStringLiteral("CurrentProcessId"), TVariant(level->ID()));
    EXPECT_EQ(w->DiagramMode(), 1);
    EXPECT_EQ(w->DfdLevel(), level->ID());
    EXPECT_EQ(Get(m, QStringLiteral("CurrentProcessId")).AsInt(), level->ID());
    // A lowest-level process has no level of its own: nothing moves.
    Put(m, QStringLiteral("CurrentProcessId"), TVariant(lowest->ID()));
    // The level was set first so that staying put can be told from going to level 0.
    EXPECT_EQ(w->DfdLevel(), level->ID());
    Put(m, QStringLiteral("CurrentProcessId"), TVariant(0));
    EXPECT_EQ(w->DfdLevel(), 0);

    // This comes after the data-flow levels, so the one put has to bring the window back to mode 0
    // as well as choose the submodel.
    Put(m, QStringLiteral("CurrentSubmodelId"), TVariant(submodelId));
    EXPECT_EQ(w->DiagramMode(), 0);
    ASSERT_NE(w->CurrentSubmodel(), nullptr);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), submodelId);
    EXPECT_EQ(Get(m, QStringLiteral("CurrentSubmodelId")).AsInt(), submodelId);
    m.SetModified(false);
}
