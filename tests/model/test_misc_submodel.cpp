// Submodels and placements: the view a new submodel starts with, the script
// members and the window they reach, what a view shows, and the lists.

#include "misc_fixture.h"
#include "model/lists_typed.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A model with three entities (IDs 1..3), two relations (IDs 1, 2) and
// submodel 5 showing entities 3 and 1 and relation 2.
struct SubmodelModel
{
    // The lists are built with a pointer to this model, so it is declared before them; members are
    // destroyed in reverse order, which keeps it alive until the lists are gone.
    TFakeModel model;
    TList_entity entities{&model};
    TList_relace relations{&model};
    Tlist_submod_items items{&model};
    TList_submodels submodels{&model};

    SubmodelModel()
    {
        // The fake model is given the addresses of the lists, so code that holds only the model
        // reaches the same entities, relations and placements that the tests inspect directly.
        model.entities = &entities;
        model.relations = &relations;
        model.submodelItems = &items;
        for (int i = 0; i < 3; ++i)
            entities.AddNew();
        for (int i = 0; i < 2; ++i)
            relations.AddNew();
        // The order of these calls fixes the item indexes 0 to 4 that the tests rely on. Object ID
        // 1 is placed as an entity and as a note, and object ID 2 as an entity and as a relation,
        // so a lookup that ignores the type finds the wrong item.
        Place(5, 3, soEntity);
        Place(4, 2, soEntity);  // another submodel's
        Place(5, 2, soRelation);
        Place(5, 1, soEntity);
        Place(5, 1, soNote);
    }
    // Sets only the three identifying fields. The object is named by ID and type, so it need not
    // exist.
    Tsubmod_item *Place(qint32 submodel, qint32 object, quint8 type)
    {
        auto *p = items.AddNewItem();
        p->SubmodelId = submodel;
        p->ObjectId = object;
        p->ObjectType = type;
        return p;
    }
    // The ID is set before the submodel joins the list. ID 0 makes the main view, and any other ID
    // makes a view limited to the placements carrying that number.
    TSubmodel *Submodel(qint32 id)
    {
        auto *s = static_cast<TSubmodel *>(submodels.NewItem(&model));
        s->SetID(id);
        submodels.Add(s);
        return s;
    }
};

// Returns the message of a BRAO_Exception, or a null string when the call succeeds, so one
// comparison covers both outcomes. Other exception types pass through and fail the test.
QString ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const BRAO_Exception &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(MiscSubmodel, NewSubmodelTakesTheSettingsViewButNotTheirFont)
{
    TFakeModel model;
    // The callback has to be in place before the submodel is constructed, because the constructor
    // is what picks up these values. Zoom, level and grid differ from the built-in 100, 3 and 10,
    // so ignoring the callback would show.
    model.defaultView = [](TViewDefaults &v) {
        v.Zoom = 80;
        v.DisplayLevel = 1;
        v.DisplayGrid = v.SnapToGrid = v.Shadow = v.FullRoleName = v.PhysicalView = v.DisplayIndexes = true;
        v.AlignInColumns = v.DisplayRelationNames = v.SyntaxHighlighting = v.DisplayUserType = false;
        v.StraightRelationships = v.DisplayPkIndicator = v.DisplayFkIndicator = false;
        v.GridSizeX = 25;
        v.GridSizeY = 30;
        v.Color = 0xC0C0C0;
    };
    TSubmodel s(&model);
    EXPECT_EQ(s.Zoom, 80);
    EXPECT_EQ(s.DisplayLevel, 1);
    EXPECT_TRUE(s.DisplayGrid && s.SnapToGrid && s.Shadow && s.FullRoleName && s.PhysicalView && s.DisplayIndexes);
    EXPECT_FALSE(s.AlignInColumns || s.DisplayRelationNames || s.SyntaxHighlighting || s.DisplayUserType);
    EXPECT_FALSE(s.StraightRelationships || s.DisplayPkIndicator || s.DisplayFkIndicator);
    EXPECT_EQ(s.GridSizeX, 25);
    EXPECT_EQ(s.GridSizeY, 30);
    EXPECT_EQ(s.Color, 0xC0C0C0);
    EXPECT_EQ(s.Font, TSubmodel::DefaultFont());

    // Settings a submodel cannot hold leave the built-in defaults, instead of
    // a zoom of 300 becoming 44.
    model.defaultView = [](TViewDefaults &v) {
        // Each value lies outside what its field accepts. Cut to 16 bits, a grid of 70000 would
        // become 4464 and one of -5 would become 65531, so the checks for 10 also rule out silent
        // wrapping.
        v.Zoom = 300;
        v.DisplayLevel = 7;
        v.GridSizeX = 70000;
        v.GridSizeY = -5;
    };
    TSubmodel odd(&model);
    EXPECT_EQ(odd.Zoom, 100);
    EXPECT_EQ(odd.DisplayLevel, 3);
    EXPECT_EQ(odd.GridSizeX, 10);
    EXPECT_EQ(odd.GridSizeY, 10);
}

TEST(MiscSubmodel, ViewOptionMembersSetTheFieldAndReachTheWindowShowingTheSubmodel)
{
    struct Case
    {
        // The name a script uses, which need not match the C++ field: DisplayRelNames reaches
        // DisplayRelationNames.
        const char *member;
        TVariant value;
        // Reads the C++ field directly, so a put and a get that agree with each other but use the
        // wrong field are still caught.
        std::function<QString(const TSubmodel &)> field;
        QString expected;
        int option;  // -1: the window is not told
    } cases[] = {
        {"Zoom", 250, [](const TSubmodel &s) { return Text(s.Zoom); }, "250", int(TViewOption::Zoom)},
        {"Color", 0x102030, [](const TSubmodel &s) { return Text(s.Color); }, "1056816", int(TViewOption::BackgroundColor)},
        {"Shadow", true, [](const TSubmodel &s) { return Text(s.Shadow); }, "true", int(TViewOption::Shadows)},
        {"DisplayLevel", 0, [](const TSubmodel &s) { return Text(s.DisplayLevel); }, "0", int(TViewOption::DisplayDepth)},
        {"PhysicalView", true, [](const TSubmodel &s) { return Text(s.PhysicalView); }, "true",
         int(TViewOption::PhysicalView)},
        {"DisplayIndexes", true, [](const TSubmodel &s) { return Text(s.DisplayIndexes); }, "true",
         int(TViewOption::ShowIndexes)},
        {"FullRoleName", true, [](const TSubmodel &s) { return Text(s.FullRoleName); }, "true",
         int(TViewOption::FullRoleNames)},
        {"GridSizeX", 65535, [](const TSubmodel &s) { return Text(s.GridSizeX); }, "65535", -1},
        {"GridSizeY", 0, [](const TSubmodel &s) { return Text(s.GridSizeY); }, "0", -1},
        {"SnapToGrid", true, [](const TSubmodel &s) { return Text(s.SnapToGrid); }, "true", -1},
        {"DisplayGrid", true, [](const TSubmodel &s) { return Text(s.DisplayGrid); }, "true", -1},
        {"SyntaxHiglighting", false, [](const TSubmodel &s) { return Text(s.SyntaxHighlighting); }, "false",
         int(TViewOption::ColoredAttributes)},
        {"StraightRelationShips", false, [](const TSubmodel &s) { return Text(s.StraightRelationships); }, "false",
         int(TViewOption::StraightLines)},
        {"DisplayRelNames", false, [](const TSubmodel &s) { return Text(s.DisplayRelationNames); }, "false",
         int(TViewOption::ShowRelationNames)},
        {"AlignInColumns", false, [](const TSubmodel &s) { return Text(s.AlignInColumns); }, "false",
         int(TViewOption::AlignColumns)},
        {"DispalyUserType", false, [](const TSubmodel &s) { return Text(s.DisplayUserType); }, "false", -1},
    };
    for (const Case &c : cases) {
        // The submodel has ID 7. The window shows submodel 8 in the first pass and 7 in the
        // second, and only the second may produce a notification.
        for (bool current : {false, true}) {
            // A fresh model for each pass starts the modification count and the list of
            // notifications from nothing.
            TFakeModel model;
            model.hasWindow = true;
            model.currentSubmodel = current ? 7 : 8;
            TSubmodel s(&model);
            s.SetID(7);
            CallByName(s, QString::fromLatin1(c.member), DISPATCH_PROPERTYPUT, {c.value});
            EXPECT_EQ(c.field(s), c.expected) << c.member;
            EXPECT_EQ(CallByName(s, QString::fromLatin1(c.member), DISPATCH_PROPERTYGET), c.value) << c.member;
            // Exactly one change is counted, although the member has been both written and read by
            // now.
            EXPECT_EQ(model.modified, 1) << c.member;
            // The complete list of expected notifications, so a repeated or additional one fails
            // too. Booleans travel as integers: Shadow set to true on the current submodel gives
            // one pair, Shadows with 1, while SnapToGrid gives an empty list.
            std::vector<std::pair<int, qint32>> told;
            if (current && c.option >= 0)
                told.emplace_back(c.option, c.value.Type() == BRST_BOOL ? qint32(c.value.AsBool()) : c.value.AsInt());
            EXPECT_EQ(model.viewOptions, told) << c.member << (current ? " current" : " other");
        }
    }

    // A model without a window: the field only.
    TFakeModel model;
    model.currentSubmodel = 0;
    TSubmodel s(&model);
    // DisplayIndexes is an option that does notify a window in the table above; a member such as
    // GridSizeX would leave the list empty in any case.
    CallByName(s, QStringLiteral("DisplayIndexes"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_TRUE(s.DisplayIndexes);
    EXPECT_TRUE(model.viewOptions.empty());
}

TEST(MiscSubmodel, ViewValuesOutsideTheirRange)
{
    // The values sit just outside the limits or well beyond them. Zoom and grid sizes raise an
    // error naming the range, while a display level outside 0..3 is dropped silently.
    struct Case
    {
        const char *member;
        int value;
        QString error;  // empty: ignored without an error
    } cases[] = {
        {"Zoom", 300, QStringLiteral("Hodnota 300 je mimo rozsah 0..255")},
        {"Zoom", -1, QStringLiteral("Hodnota -1 je mimo rozsah 0..255")},
        {"GridSizeX", 65536, QStringLiteral("Hodnota 65536 je mimo rozsah 0..65535")},
        {"GridSizeY", -10, QStringLiteral("Hodnota -10 je mimo rozsah 0..65535")},
        {"DisplayLevel", 4, QString()},
        {"DisplayLevel", -1, QString()},
    };
    for (const Case &c : cases) {
        TFakeModel model;
        model.hasWindow = true;
        // The second submodel is never written to and supplies the expected defaults. Comparing
        // all four fields also catches a rejected value that lands in a neighbouring field.
        TSubmodel s(&model), before(&model);
        const QString error = ErrorOf([&] {
            CallByName(s, QString::fromLatin1(c.member), DISPATCH_PROPERTYPUT, {TVariant(c.value)});
        });
        EXPECT_EQ(error, c.error) << c.member << " " << c.value;
        EXPECT_EQ(s.Zoom, before.Zoom);
        EXPECT_EQ(s.GridSizeX, before.GridSizeX);
        EXPECT_EQ(s.GridSizeY, before.GridSizeY);
        EXPECT_EQ(s.DisplayLevel, before.DisplayLevel);
        // A refused value must not mark the model as modified, whether it was refused with an
        // error or silently.
        EXPECT_EQ(model.modified, 0) << c.member;
        EXPECT_TRUE(model.viewOptions.empty()) << c.member;
    }
}

TEST(MiscSubmodel, MainViewShowsTheModelOtherViewsTheirPlacements)
{
    SubmodelModel m;
    TSubmodel *main = m.Submodel(0);
    TSubmodel *five = m.Submodel(5);
    TSubmodel *empty = m.Submodel(6);
    // Both helpers go through the script interface by member name, so the tests cover the name
    // lookup as well as the counting and indexing behind it.
    auto count = [](TSubmodel *s, const char *member) { return CallByName(*s, QString::fromLatin1(member), DISPATCH_PROPERTYGET); };
    auto item = [](TSubmodel *s, const char *member, int index) {
        return CallByName(*s, QString::fromLatin1(member), DISPATCH_METHOD, {TVariant(index)});
    };

    EXPECT_EQ(count(main, "CountEntities"), TVariant(3));
    EXPECT_EQ(count(main, "CountRelations"), TVariant(2));
    // Items 0 and 3 count. Item 1 belongs to submodel 4, item 2 is a relation and item 4 is a
    // note.
    EXPECT_EQ(count(five, "CountEntities"), TVariant(2));
    EXPECT_EQ(count(five, "CountRelations"), TVariant(1));
    EXPECT_EQ(count(empty, "CountEntities"), TVariant(0));

    // In the main view the index goes straight into the model's own list, without any placement
    // being needed.
    EXPECT_EQ(item(main, "Entities", 2).AsObject(), m.entities.GetBase(2));
    EXPECT_EQ(item(main, "Relations", 1).AsObject(), m.relations.GetBase(1));
    // In placement order: entity 3, then entity 1.
    EXPECT_EQ(item(five, "Entities", 0).AsObject(), m.entities.FindById(3));
    // The index counts only matching placements: items 1 and 2 are skipped, so index 1 is item 3.
    EXPECT_EQ(item(five, "Entities", 1).AsObject(), m.entities.FindById(1));
    EXPECT_EQ(item(five, "Relations", 0).AsObject(), m.relations.FindById(2));

    // The main view and the placement views report a bad index with different texts. The indexes
    // include -1 and the first one past the end, which is 0 for the empty view.
    struct Bad
    {
        TSubmodel *view;
        const char *member;
        int index;
        QString error;
    } bad[] = {
        {main, "Entities", -1, QStringLiteral("Index -1 mimo rozsah 0..2")},
        {main, "Relations", 2, QStringLiteral("Index 2 mimo rozsah 0..1")},
        {five, "Entities", -1, QStringLiteral("spatny index -1")},
        {five, "Entities", 2, QStringLiteral("spatny index 2")},
        {empty, "Relations", 0, QStringLiteral("spatny index 0")},
    };
    // ObjectAt is called directly here, and the member name merely selects the object type.
    for (const Bad &b : bad)
        EXPECT_EQ(ErrorOf([&] { b.view->ObjectAt(QLatin1String(b.member) == QLatin1String("Entities") ? soEntity : soRelation, b.index); }), b.error)
            << b.member << " " << b.index;

    // Takes an entity ID, not an index. An ID that the view does not show gives an empty variant
    // instead of an error.
    auto getEntity = [](TSubmodel *s, int id) { return CallByName(*s, QStringLiteral("GetEntity"), DISPATCH_METHOD, {TVariant(id)}); };
    EXPECT_EQ(getEntity(main, 2).AsObject(), m.entities.FindById(2));
    EXPECT_EQ(getEntity(five, 1).AsObject(), m.entities.FindById(1));
    EXPECT_TRUE(getEntity(five, 2).IsEmpty());  // placed in submodel 4 only
    EXPECT_TRUE(getEntity(main, 9).IsEmpty());

    // A placement whose entity is gone answers nothing rather than a freed object.
    m.entities.RemoveById(3);
    // The placement outlives its entity and keeps index 0; had it been removed too, entity 1 would
    // have moved up and been returned here.
    EXPECT_EQ(item(five, "Entities", 0).AsObject(), nullptr);
}

TEST(MiscSubmodel, PlacementListOperations)
{
    SubmodelModel m;
    // FindByObject matches ID and type in any submodel, whereas FindInSubmodel also requires the
    // submodel, which is why entity 2 is found in 4 but not in 5.
    EXPECT_EQ(m.items.FindByObject(1, soEntity), m.items.GetBase(3));
    EXPECT_EQ(m.items.FindByObject(1, soNote), m.items.GetBase(4));
    EXPECT_EQ(m.items.FindByObject(2, soRelation), m.items.GetBase(2));
    EXPECT_EQ(m.items.FindByObject(9, soEntity), nullptr);
    EXPECT_EQ(m.items.FindInSubmodel(2, soEntity, 4), m.items.GetBase(1));
    EXPECT_EQ(m.items.FindInSubmodel(2, soEntity, 5), nullptr);

    // Entity 1 now has two placements, in submodels 5 and 6. Removal must take both, leaving 6 - 2
    // = 4 items.
    m.Place(6, 1, soEntity);
    m.items.RemoveByObject(1, soEntity);
    EXPECT_EQ(m.items.FindByObject(1, soEntity), nullptr);
    EXPECT_NE(m.items.FindByObject(1, soNote), nullptr);  // the note of the same ID stays
    EXPECT_EQ(m.items.Count(), 4);

    // The created item is not added to the list, so the test deletes it. The expected name is
    // built from whatever ID the item received.
    TBase *s = m.submodels.CreateItem();
    EXPECT_EQ(s->Name(), QStringLiteral("Submodel%1").arg(s->ID()));
    delete s;
}

TEST(MiscSubmodel, PlacementCopyAndBounds)
{
    TFakeModel model;
    Tsubmod_item source(&model), target(&model);
    TWidget entity(&model);
    source.Points = {QPoint(1, 1), QPoint(2, 2)};
    source.Object = &entity;
    source.Shown = false;
    source.Bounds = {10, 20, 110, 70};
    // Three points against the source's two: appending would give five, and overwriting in place
    // would leave the third behind.
    target.Points = {QPoint(9, 9), QPoint(8, 8), QPoint(7, 7)};
    target.Assign(source);
    EXPECT_EQ(target.Points, source.Points);  // replaced, not appended
    // The pointer itself is copied, so both placements refer to the same object.
    EXPECT_EQ(target.Object, &entity);
    EXPECT_FALSE(target.Shown);
    EXPECT_EQ(target.Bounds.Right, 0);  // bounds are not copied

    // Bounds hold left, top, right and bottom. Width is 110 - 10 = 100 and height is 70 - 20 = 50,
    // with no extra one for an inclusive edge.
    const std::pair<const char *, int> bounds[] = {{"Left", 10}, {"Top", 20}, {"Width", 100},
                                                   {"Height", 50}, {"Right", 110}, {"Bottom", 70}};
    for (const auto &[member, value] : bounds)
        EXPECT_EQ(CallByName(source, QString::fromLatin1(member), DISPATCH_PROPERTYGET), TVariant(value)) << member;
}

TEST(MiscSubmodel, IsEqualToComparesEveryStoredOption)
{
    TFakeModel model;
    // Each entry alters a single property. Flags are inverted instead of set, so they differ
    // whatever their default is. An option without an entry here is not checked by the loop.
    const std::pair<const char *, std::function<void(TSubmodel &)>> changes[] = {
        {"zoom", [](TSubmodel &s) { s.Zoom = 99; }},
        {"grid", [](TSubmodel &s) { s.GridSizeX = 11; }},
        {"snap", [](TSubmodel &s) { s.SnapToGrid = !s.SnapToGrid; }},
        {"user types", [](TSubmodel &s) { s.DisplayUserType = !s.DisplayUserType; }},
        {"key marks", [](TSubmodel &s) { s.DisplayFkIndicator = !s.DisplayFkIndicator; }},
        {"font", [](TSubmodel &s) { s.Font.Size = 20; }},
        {"name", [](TSubmodel &s) { s.SetName(QStringLiteral("x")); }},
    };
    TSubmodel a(&model);
    for (const auto &[what, change] : changes) {
        TSubmodel b(&model);
        b.Assign(a);
        // Equality has to hold before the change; otherwise the inequality below would prove
        // nothing about the altered property.
        EXPECT_TRUE(b.IsEqualTo(a)) << what;
        change(b);
        EXPECT_FALSE(b.IsEqualTo(a)) << what;
    }
}
