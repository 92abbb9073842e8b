// Alternate keys and their items: the key's order value in the binary
// record, the items of a key, comparison, scripts, the type library with
// its guards, and both lists.

#include "model/struct_alterkey.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "relation_helpers.h"

#include <gtest/gtest.h>

namespace {

// Gives the saved fields values of their own, with different numbers for the key (4) and its
// entity (6), so that swapped fields show up. Only the order value varies. The caller owns the
// key, and the model must outlive it.
std::unique_ptr<TAlterKey> FilledKey(IModelOwner *model, qint32 ordinal)
{
    auto k = std::make_unique<TAlterKey>(model);
    k->SetID(4);
    k->SetName(QStringLiteral("K"));
    k->ENTITYID = 6;
    k->ALTERKEYNAME = QStringLiteral("AK_K");
    k->Ord = ordinal;
    k->DESCRIPTION = QStringLiteral("d");
    k->NOTES = QStringLiteral("n");
    return k;
}

// The record of a key as the tag order gives it, with extra bytes put
// between the base tags and ENTITYID.
QByteArray KeyRecord(const TAlterKey &k, const QByteArray &beforeEntity)
{
    TLargeMemoryStream e;
    WriteStreamWord(e, 129);
    WriteStreamWord(e, 600);
    WriteStreamInteger(e, k.ID());
    WriteStreamWord(e, 601);
    WriteStreamString(e, k.Name());
    WriteStreamWord(e, 602);
    WriteStreamGuid(e, k.GUID());
    // The extra bytes go in right after the three base tags, the place where WriteSst puts the
    // additional ENTITYID tag. With an empty array the record is the plain one.
    QByteArray bytes = e.data() + beforeEntity;
    TLargeMemoryStream rest;
    WriteStreamWord(rest, 1000);
    WriteStreamInteger(rest, k.ENTITYID);
    WriteStreamWord(rest, 1001);
    WriteStreamString(rest, k.ALTERKEYNAME);
    WriteStreamWord(rest, 1003);
    WriteStreamString(rest, k.DESCRIPTION);
    WriteStreamWord(rest, 1004);
    WriteStreamString(rest, k.NOTES);
    // The tags do not rise in numeric order: 1002 comes after 1003 and 1004, and a byte comparison
    // depends on that. The list under it is always written empty here, so the helper suits only
    // keys that have nothing to store there.
    WriteStreamWord(rest, 1002);
    WriteStreamStrings(rest, {});
    WriteStreamWord(rest, 501);
    return bytes + rest.data();
}

} // namespace

TEST(AlterKey, OrderValueSurvivesTheBinaryRecord)
{
    TFakeModel model;
    // Order 0: the record is exactly the key's plain tag sequence.
    auto plain = FilledKey(&model, 0);
    TLargeMemoryStream s;
    plain->WriteSst(s);
    EXPECT_EQ(s.data(), KeyRecord(*plain, {}));

    // Any other order value goes into a first ENTITYID tag; the second one,
    // the one every reader keeps, holds the entity.
    auto ordered = FilledKey(&model, 3);
    TLargeMemoryStream t;
    ordered->WriteSst(t);
    // For order 3 the record holds tag 1000 twice, first with 3 and then with entity 6. A reader
    // that just overwrites the field on each tag therefore ends with the right entity.
    TLargeMemoryStream extra;
    WriteStreamWord(extra, 1000);
    WriteStreamInteger(extra, 3);
    EXPECT_EQ(t.data(), KeyRecord(*ordered, extra.data()));

    // Zero takes the path without the additional tag and the others the path with it. The value -2
    // proves that the sign is kept, and 70000 that the order is not cut to 16 bits, where it would
    // come back as 4464.
    struct Case
    {
        qint32 ordinal;
    } cases[] = {{0}, {1}, {-2}, {70000}};
    for (const Case &c : cases) {
        TList_AlterKeys list(&model);
        auto key = FilledKey(&model, c.ordinal);
        auto *back = static_cast<TAlterKey *>(ReadBackBinary(*key, list));
        EXPECT_EQ(back->Ord, c.ordinal);
        EXPECT_EQ(back->ENTITYID, 6);
    }

    // A record written without the order value (order 0, or by an older
    // program) reads as order 0.
    TList_AlterKeys list(&model);
    // The first two bytes hold the word 129 that opens the record. They are cut off because
    // ReadRecord is given the part that starts with the field tags.
    auto *older = static_cast<TAlterKey *>(ReadRecord(KeyRecord(*plain, {}).mid(2), list));
    EXPECT_EQ(older->Ord, 0);
    EXPECT_EQ(older->ENTITYID, 6);
}

TEST(AlterKey, XmlElementLines)
{
    TFakeModel model;
    auto key = FilledKey(&model, 2);
    // The helper leaves the user variables empty, so one is added here to fill the VARIABLES
    // element. It is written as name, blank, value.
    key->UserVars.AddString(QStringLiteral("X"), QStringLiteral("y"));
    QStringList lines;
    key->WriteXml(lines);
    // In XML the order value has an element of its own, so ENTITYID appears once, unlike in the
    // binary record. The GUID is taken from the key because the helper does not set one.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<ALTERKEY>"),
                         QStringLiteral("<NAME>K</NAME>"),
                         QStringLiteral("<ID>4</ID>"),
                         QStringLiteral("<GUID>%1</GUID>").arg(key->GetGuidString()),
                         QStringLiteral("<ENTITYID>6</ENTITYID>"),
                         QStringLiteral("<ALTERKEYNAME>AK_K</ALTERKEYNAME>"),
                         QStringLiteral("<ORDINAL>2</ORDINAL>"),
                         QStringLiteral("<DESCRIPTION><![CDATA[d]]></DESCRIPTION>"),
                         QStringLiteral("<NOTES><![CDATA[n]]></NOTES>"),
                         QStringLiteral("<VARIABLES><![CDATA[X y]]></VARIABLES>"),
                         QStringLiteral("</ALTERKEY>"),
                     }));
    // The caption comes from ALTERKEYNAME, not from the name "K".
    EXPECT_EQ(key->GetCaption(), QStringLiteral("AK_K"));
}

TEST(AlterKey, ItemsOfAKey)
{
    TFakeModel model;
    TAlterKey key(&model);
    key.SetID(1);
    int id = 0;
    // The number of the member is looked up once because the loop below calls Invoke directly,
    // with indexes that have to fail.
    ASSERT_EQ(key.GetIDsOfNames(QStringLiteral("AlterKeyItems"), id), S_OK);
    // Positions count only the items of this key. Index 1 passes over the item owned by key 2 and
    // lands on position 2 of the model's list.
    const qint32 owners[] = {1, 2, 1};
    for (qint32 owner : owners)
        model.alterKeyItems.AddNewItem()->ALTERKEYID = owner;
    EXPECT_EQ(CallByName(key, QStringLiteral("CountAlterKeyItems"), DISPATCH_PROPERTYGET), TVariant(2));
    EXPECT_EQ(CallByName(key, QStringLiteral("AlterKeyItems"), DISPATCH_METHOD, {TVariant(1)}),
              TVariant(model.alterKeyItems.GetBase(2)));
    // The key has two items, so 2 is the first index past the end and -1 lies below the start.
    // Both are refused with a message that names the index.
    for (int bad : {2, -1}) {
        try {
            TVariant r;
            key.Invoke(id, DISPATCH_METHOD, {TVariant(bad)}, &r);
            ADD_FAILURE() << bad;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("spatny index %1").arg(bad));
        }
    }
}

TEST(AlterKey, IsEqualToComparesEverySavedField)
{
    TFakeModel model;
    auto a = FilledKey(&model, 1);
    // The lambdas capture nothing, so they convert to plain function pointers. The order row sets
    // 0 because both keys start with 1, and the last row adds a variable with an empty value,
    // whose name alone must count as a difference.
    struct Case
    {
        const char *what;
        void (*change)(TAlterKey &);
    } cases[] = {
        {"entity", [](TAlterKey &k) { k.ENTITYID = 1; }},
        {"physical name", [](TAlterKey &k) { k.ALTERKEYNAME = QStringLiteral("AK"); }},
        {"order", [](TAlterKey &k) { k.Ord = 0; }},
        {"description", [](TAlterKey &k) { k.DESCRIPTION.clear(); }},
        {"notes", [](TAlterKey &k) { k.NOTES.clear(); }},
        {"a user variable", [](TAlterKey &k) { k.UserVars.AddString(QStringLiteral("N"), QString()); }},
    };
    for (const Case &c : cases) {
        auto b = FilledKey(&model, 1);
        EXPECT_TRUE(a->IsEqualTo(*b));
        c.change(*b);
        EXPECT_FALSE(a->IsEqualTo(*b)) << c.what;
    }
    TAlterKeyItem x(&model), y(&model);
    EXPECT_TRUE(x.IsEqualTo(y));
    y.Ord = 1;
    EXPECT_FALSE(x.IsEqualTo(y));
    // Ord goes back to its old value first, so the next inequality can come only from DESCENDING.
    y.Ord = 0;
    y.DESCENDING = true;
    EXPECT_FALSE(x.IsEqualTo(y));
}

TEST(AlterKey, ScriptMembersTypeLibraryAndGuards)
{
    TFakeModel model;
    TAlterKey key(&model);
    TAlterKeyItem item(&model);
    EXPECT_EQ(key.GetInterfaceName(), QStringLiteral("IAlterKey"));
    EXPECT_EQ(item.GetInterfaceName(), QStringLiteral("IAlterKeyItem"));
    // The whole list of members is compared, so adding, removing or renaming a script member needs
    // a change here too.
    EXPECT_EQ(OwnMemberNames(key), Upper({"AlterKeyName", "EntityId", "CountAlterKeyItems", "AlterKeyItems",
                                          "Description", "Notes"}));
    EXPECT_EQ(OwnMemberNames(item), Upper({"AlterKeyId", "AttributeId", "Descending"}));
    // These names lead to fixed numbers, which callers may use without asking for the name. NamePh
    // is a second way to the physical name: the put on 4 below changes ALTERKEYNAME.
    struct Name
    {
        TBase *object;
        const char *name;
        int dispId;
    } names[] = {{&key, "NamePh", 4}, {&item, "OidAlterKey", 4}, {&item, "OidAttr", 5}};
    for (const Name &n : names) {
        int id = 0;
        EXPECT_EQ(n.object->GetIDsOfNames(QString::fromLatin1(n.name), id), S_OK);
        EXPECT_EQ(id, n.dispId) << n.name;
    }

    key.Invoke(4, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("AK_1"))}, nullptr);
    EXPECT_EQ(key.ALTERKEYNAME, QStringLiteral("AK_1"));
    EXPECT_EQ(model.modified, 1);
    // The two links get different values so that a put on 5 that reached the wrong one would be
    // noticed.
    item.ALTERKEYID = 3;
    item.Invoke(5, DISPATCH_PROPERTYPUT, {TVariant(17)}, nullptr);
    EXPECT_EQ(item.ATTRIBUTEID, 17);
    EXPECT_EQ(item.ALTERKEYID, 3);

    model.readOnly = true;
    // A dispId of 0 means that the number is looked up from the name, while the other rows call
    // the fixed number directly. An item's links can be reached both ways, and each way has to
    // refuse the put.
    struct Guarded
    {
        TBase *object;
        const char *member;
        int dispId;
    } guarded[] = {{&key, "EntityId", 0}, {&item, "AlterKeyId", 0}, {&item, "AttributeId", 0},
                   {&item, "OidAlterKey", 4}, {&item, "OidAttr", 5}};
    for (const Guarded &g : guarded) {
        int id = g.dispId;
        if (!id)
            g.object->GetIDsOfNames(QString::fromLatin1(g.member), id);
        try {
            // None of the guarded fields holds 99, so a write made before the exception would be
            // caught by the checks after the loop.
            g.object->Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(99)}, nullptr);
            ADD_FAILURE() << g.member;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Property je readonly")) << g.member;
        }
    }
    EXPECT_EQ(key.ENTITYID, 0);
    EXPECT_EQ(item.ALTERKEYID, 3);
    EXPECT_EQ(item.ATTRIBUTEID, 17);
    // Unguarded members still work.
    CallByName(key, QStringLiteral("AlterKeyName"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("AK_2"))});
    CallByName(item, QStringLiteral("Descending"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_EQ(key.ALTERKEYNAME, QStringLiteral("AK_2"));
    EXPECT_TRUE(item.DESCENDING);

    // Cleared first, so that the 128 can only have been asked for by this call.
    model.askedLevelSet = 0;
    CallByName(key, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET);
    EXPECT_EQ(model.askedLevelSet, 128u);
    EXPECT_EQ(CallByName(item, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(0));
}

TEST(AlterKey, ListOperations)
{
    TFakeModel model;
    TList_AlterKeys keys(&model);
    EXPECT_EQ(keys.AddNew()->Name(), QStringLiteral("AlterKey1"));
    const qint32 entities[] = {5, 6, 5};
    // The first pass reuses the key added above, which keeps the list at three keys instead of
    // four.
    for (int i = 0; i < 3; ++i)
        static_cast<TAlterKey *>(i == 0 ? keys.GetBase(0) : keys.AddNew())->ENTITYID = entities[i];
    EXPECT_EQ(keys.CountEntityAlterKeys(5), 2);
    TNewList copies;
    keys.CopyEntityAlterKeys(5, copies);
    // The middle key belongs to entity 6 and is left out, so the second copy is the one named
    // AlterKey3.
    ASSERT_EQ(copies.Count(), 2);
    EXPECT_EQ(static_cast<TAlterKey *>(copies.GetItem(1))->Name(), QStringLiteral("AlterKey3"));
    // The copies are objects separate from the keys in the list, and the test releases them
    // itself.
    copies.FreeItems();

    TList_AlterKeyItems &items = model.alterKeyItems;
    struct Item
    {
        // The items get the IDs 1 to 4 in this order, and the expected IDs below refer to them.
        qint32 key, attribute;
    } rows[] = {{1, 10}, {2, 11}, {1, 11}, {2, 10}};
    for (const Item &r : rows) {
        auto *i = items.AddNewItem();
        i->ALTERKEYID = r.key;
        i->ATTRIBUTEID = r.attribute;
    }
    // Items 2 and 3 both use attribute 11. The first one in list order is returned.
    EXPECT_EQ(items.FindByAttribute(11)->ID(), 2);
    EXPECT_EQ(items.FindByAttribute(12), nullptr);
    // Takes out every match, here items 1 and 4 at both ends of the list. Items 2 and 3 remain,
    // one for each key, so removing key 2 afterwards leaves item 3 with its ID unchanged.
    items.RemoveByAttribute(10);
    EXPECT_EQ(items.Count(), 2);
    items.RemoveByAlterKey(2);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetBase(0)->ID(), 3);
}
