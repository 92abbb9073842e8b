// The model clipboard: what a copy takes along, and how a paste prepares the
// copies for the same or another model.

#include "docmodel_fixture.h"

#include "document/clipboard.h"
#include "model/struct_razitko.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture with its own source model and clipboard. A test calls Build
// first, then Copy, and pastes into the source or into a second model. The pasted objects are
// examined in the clipboard's own Pasted lists.
class ClipboardTest : public ::testing::Test
{
protected:
    // The member initialisers run before this body, so src is already made when the global
    // settings are set.
    ClipboardTest() { setDocumentSettings(&fx.Settings); }
    // This body runs before the members are destroyed, so the global pointer does not outlive the
    // settings in fx.
    ~ClipboardTest() override { setDocumentSettings(nullptr); }

    // Customer 1:N Order (identifying), Order 1:N Item; the item's key is
    // migrated from the order.
    void Build()
    {
        // The result is two entities, three attributes, one identifying relation and one index
        // over the order's key and the foreign key. Calling this twice in one test would double
        // the objects and break the counts.
        customer = build::Entity(*src, QStringLiteral("CUSTOMER"));
        customer->SetName(QStringLiteral("Customer"));
        customer->POSITION = QPoint(100, 200);
        order = build::Entity(*src, QStringLiteral("ORDERS"));
        order->SetName(QStringLiteral("Order"));
        order->POSITION = QPoint(300, 50);
        customerKey = build::Attribute(*src, *customer, QStringLiteral("CUSTOMER_ID"), true);
        orderKey = build::Attribute(*src, *order, QStringLiteral("ORDER_ID"), true);
        rel = build::Relation(*src, *customer, *order);
        rel->TYPE = RelationCode::Identifying;
        fk = build::ForeignKey(*src, *order, *customerKey, *rel);
        fk->ROLENAME = QStringLiteral("buyer");
        index = build::Index(*src, *order, {orderKey, fk});
    }

    // CopyRelations must come last, since a relation is taken along when both its entities are
    // already on the clipboard. BeginCopy starts afresh, so an earlier copy leaves nothing behind.
    void Copy(std::initializer_list<const TBase *> objects)
    {
        clip.BeginCopy(*src);
        for (const TBase *o : objects)
            clip.CopyObject(*o);
        clip.CopyRelations();
    }

    // fx comes first because src is made from it; destruction runs the other way, so the clipboard
    // goes first, then the model, then the definitions.
    TDocFixture fx;
    std::unique_ptr<TModel> src = fx.NewModel();
    TSchranka clip;
    // These point into src and must not be used once a test has reset it.
    TEntity *customer = nullptr, *order = nullptr;
    TAttribute *customerKey = nullptr, *orderKey = nullptr, *fk = nullptr;
    TRelace *rel = nullptr;
    TIndex *index = nullptr;
};

TEST_F(ClipboardTest, RepeatedPastesMoveFurtherAndNumberTheirNames)
{
    Build();
    Copy({customer});
    struct Row
    {
        int offset;
        QString name, table;
    };
    // The customer stands at (100, 200), so the first paste lands at (110, 210) and the second at
    // (115, 215), both measured from the original.
    const Row rows[] = {{10, QStringLiteral("Customer2"), QStringLiteral("CUSTOMER2")},
                        {15, QStringLiteral("Customer3"), QStringLiteral("CUSTOMER3")}};
    for (const Row &row : rows) {
        clip.PasteToModel(*src, true);
        // A count of one in both rounds shows that a new paste replaces the previous result
        // instead of adding to it.
        ASSERT_EQ(clip.PastedEntities.Count(), 1);
        const TEntity *e = clip.PastedEntities.Item(0);
        EXPECT_EQ(e->POSITION, customer->POSITION + QPoint(row.offset, row.offset));
        EXPECT_EQ(e->Name(), row.name);
        EXPECT_EQ(e->TABLENAME, row.table);
        EXPECT_NE(e->ID(), customer->ID());
        EXPECT_NE(e->GUID(), customer->GUID());
    }
    // The paste changed nothing in the model but its counters.
    EXPECT_EQ(src->Entities.Count(), 2);
}

TEST_F(ClipboardTest, OnlyRelationsBetweenCopiedEntitiesComeAlong)
{
    Build();
    TFreetext *note = src->AddFreeText();
    note->Position = QPoint(5, 5);
    struct Row
    {
        const char *what;
        std::vector<const TBase *> objects;
        int relations;
        bool single, empty;
    };
    // A relation by itself is not copied, so the last row leaves the clipboard empty.
    // IsSingleObject is true there too, so a caller that needs exactly one object must also ask
    // IsEmpty.
    const Row rows[] = {
        {"entity and note", {customer, note}, 0, false, false},
        {"two related entities", {customer, order}, 1, false, false},
        {"one entity", {order}, 0, true, false},
        {"nothing copyable", {rel}, 0, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        clip.BeginCopy(*src);
        for (const TBase *o : row.objects)
            clip.CopyObject(*o);
        clip.CopyRelations();
        EXPECT_EQ(clip.Relations.Count(), row.relations);
        EXPECT_EQ(clip.IsSingleObject(), row.single);
        EXPECT_EQ(clip.IsEmpty(), row.empty);
    }
}

TEST_F(ClipboardTest, AForeignKeyOfARelationLeftBehindIsNoForeignKeyInThePaste)
{
    Build();
    Copy({order});
    // The copies on the clipboard keep their source IDs, so an object of the source model can be
    // looked up by its own ID.
    const int at = clip.Attributes.IndexOfId(fk->ID());
    ASSERT_GE(at, 0);
    EXPECT_FALSE(clip.Attributes.Item(at)->IsForeignKey());
    EXPECT_FALSE(clip.Attributes.Item(at)->Imported);
    // The order depended on the customer through the identifying relation, and without that
    // relation it stands alone.
    EXPECT_FALSE(clip.Entities.Item(0)->DEPENDENT);
    // The source model keeps its key.
    EXPECT_TRUE(fk->IsForeignKey());
    clip.PasteToModel(*src, true);
    // The pasted attributes stand in the same order as the copied ones, so one index serves both
    // lists. The role name "buyer" goes together with the foreign key.
    EXPECT_TRUE(clip.PastedAttributes.Item(at)->ROLENAME.isEmpty());
}

TEST_F(ClipboardTest, APasteLinksItsCopiesAmongThemselves)
{
    Build();
    Copy({customer, order});
    auto target = fx.NewModel();
    // The target's counters are ahead, so no pasted ID equals a source ID.
    for (int i = 0; i < 5; ++i)
        build::Entity(*target, QStringLiteral("T%1").arg(i));
    clip.PasteToModel(*target, true);
    ASSERT_EQ(clip.PastedRelations.Count(), 1);
    const TRelace *r = clip.PastedRelations.Item(0);
    // Pasted entities keep the order of copying: item 0 is the customer and item 1 the order.
    EXPECT_EQ(r->PARENTENTITYID, clip.PastedEntities.Item(0)->ID());
    EXPECT_EQ(r->CHILDENTITYID, clip.PastedEntities.Item(1)->ID());
    EXPECT_TRUE(clip.PastedEntities.Item(1)->DEPENDENT);

    // The pasted attribute has a new ID, so its place is found through the copied list, where the
    // source ID still applies.
    const TAttribute *pastedFk = clip.PastedAttributes.Item(clip.Attributes.IndexOfId(fk->ID()));
    const TAttribute *pastedKey = clip.PastedAttributes.Item(clip.Attributes.IndexOfId(customerKey->ID()));
    EXPECT_EQ(pastedFk->RELATIONFKID, r->ID());
    EXPECT_EQ(pastedFk->ATTRFKID, pastedKey->ID());
    // All three links of the foreign key have to move to the new IDs; one left behind would point
    // to nothing, or to a wrong object, in the target.
    EXPECT_EQ(pastedFk->ENTITYFKID, r->PARENTENTITYID);
    EXPECT_EQ(pastedFk->ROLENAME, QStringLiteral("buyer")) << "a foreign key keeps its role name";

    ASSERT_EQ(clip.PastedIndexes.Count(), 1);
    EXPECT_EQ(clip.PastedIndexes.Item(0)->ENTITYID, clip.PastedEntities.Item(1)->ID());
    ASSERT_EQ(clip.PastedIndexItems.Count(), 2);
    for (const TIndex_item *item : clip.PastedIndexItems) {
        EXPECT_EQ(item->INDEXID, clip.PastedIndexes.Item(0)->ID());
        // Looking among the pasted attributes shows that the index items no longer use the source
        // IDs.
        EXPECT_NE(clip.PastedAttributes.FindById(item->ATTRIBUTEID), nullptr);
    }
}

TEST_F(ClipboardTest, NamesClashAsTheModelComparesThem)
{
    Build();
    Copy({order});
    struct Row
    {
        const char *what;
        QString existingName, existingTable;
        QString name, table;
    };
    // The name and the table name are checked apart: "order" forces Order2 while ORDERS stays, and
    // "orders" forces ORDERS2 while Order stays. Letter case and outer blanks do not make two
    // names different.
    const Row rows[] = {
        {"other case", QStringLiteral("order"), QStringLiteral("X"), QStringLiteral("Order2"), QStringLiteral("ORDERS")},
        {"blanks", QStringLiteral(" Order "), QStringLiteral("Y"), QStringLiteral("Order2"), QStringLiteral("ORDERS")},
        {"table only", QStringLiteral("Objednavka"), QStringLiteral("orders"), QStringLiteral("Order"),
         QStringLiteral("ORDERS2")},
        {"no clash", QStringLiteral("Faktura"), QStringLiteral("FAKTURA"), QStringLiteral("Order"),
         QStringLiteral("ORDERS")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto target = fx.NewModel();
        TEntity *e = build::Entity(*target, row.existingTable);
        e->SetName(row.existingName);
        TSchranka fresh;
        // Each row pastes from a fresh clipboard, so numbering from an earlier paste cannot carry
        // over and turn Order2 into Order3.
        fresh.Assign(clip);
        fresh.PasteToModel(*target, true);
        EXPECT_EQ(fresh.PastedEntities.Item(0)->Name(), row.name);
        EXPECT_EQ(fresh.PastedEntities.Item(0)->TABLENAME, row.table);
    }
}

TEST_F(ClipboardTest, ADictionaryTypeTravelsAsItsResolvedValues)
{
    Build();
    TDictType *money = src->DictTypes.AddDictType(QStringLiteral("Money"), TDocFixture::TypeNumeric, 12, 2);
    money->DEFAULT = QStringLiteral("0");
    money->CHECK = QStringLiteral("VALUE >= 0");
    TAttribute *price = build::Attribute(*src, *order, QStringLiteral("PRICE"));
    // The attribute itself still has the Integer type from the builder, so the Numeric type and
    // the sizes 12 and 2 seen below can only come from the dictionary type.
    price->DICTTYPEID = money->ID();
    Copy({order});
    auto target = fx.NewModel();
    clip.PasteToModel(*target, true);
    const TAttribute *p = clip.PastedAttributes.Item(clip.Attributes.IndexOfId(price->ID()));
    // The target has no such dictionary type, so the link is cleared and the values are written
    // into the attribute itself.
    EXPECT_EQ(p->DICTTYPEID, 0);
    EXPECT_EQ(p->DATATYPEID, TDocFixture::TypeNumeric);
    EXPECT_EQ(p->LENGTH, 12);
    EXPECT_EQ(p->DECIMAL, 2);
    EXPECT_EQ(p->DEFAULT, QStringLiteral("0"));
    EXPECT_EQ(p->CHECK, QStringLiteral("VALUE >= 0"));
}

TEST_F(ClipboardTest, AnotherDatabaseWithoutTheSourceDefinitionTakesTheDefaultType)
{
    Build();
    Copy({order});
    // The source definition is gone: the clipboard names one nobody has.
    clip.SourceDatabaseId = 999;
    // Both ways back to the source types are cut, the database ID and the model pointer.
    clip.SourceModel = nullptr;
    auto target = fx.NewModel();
    clip.PasteToModel(*target, true);
    // Both copied columns were Integer without sizes. They turn into the target's default type,
    // String, with that type's default length of 20.
    for (const TAttribute *a : clip.PastedAttributes) {
        EXPECT_EQ(a->DATATYPEID, TDocFixture::TypeVarchar);
        EXPECT_EQ(a->LENGTH, 20);
    }
}

TEST_F(ClipboardTest, MovedPastesPutTheirTopLeftCornerOnThePoint)
{
    Build();
    TFreetext *note = src->AddFreeText();
    note->Position = QPoint(250, 20);
    Copy({customer, order, note});
    // Passing false pastes without renaming, which the last check of this test relies on.
    clip.PasteToModel(*src, false);
    // The corner is the smallest X and the smallest Y over all pasted objects, which may come from
    // two different ones. Here (100, 20) goes to (1000, 1000), a shift of (900, 980), so the order
    // moves from (300, 50) to (1200, 1030).
    clip.MovePastedObjects(QPoint(1000, 1000));
    // Smallest X 100 (customer), smallest Y 20 (note).
    EXPECT_EQ(clip.PastedEntities.Item(0)->POSITION, QPoint(1000, 1180));
    EXPECT_EQ(clip.PastedEntities.Item(1)->POSITION, QPoint(1200, 1030));
    EXPECT_EQ(clip.PastedNotes.Item(0)->Position, QPoint(1150, 1000));
    // Without rename the names stay even on a clash.
    EXPECT_EQ(clip.PastedEntities.Item(0)->Name(), QStringLiteral("Customer"));
}

TEST_F(ClipboardTest, RepeatedAlternateKeyItemsAreRemovedOnce)
{
    Build();
    build::AlterKey(*src, *order, {orderKey, orderKey});
    Copy({order});
    ASSERT_EQ(clip.AlterKeyItems.Count(), 2);
    // The result tells whether anything was removed: true for the second item on the same column,
    // then false once the remaining item is unique.
    EXPECT_TRUE(clip.RemoveDuplicateAlterKeyItems());
    EXPECT_EQ(clip.AlterKeyItems.Count(), 1);
    EXPECT_FALSE(clip.RemoveDuplicateAlterKeyItems());
}

} // namespace

namespace {

TEST_F(ClipboardTest, AnotherDatabaseTakesTheEquivalentTypeAfterTheSourceModelIsGone)
{
    Build();
    auto *other = static_cast<TModelDef *>(fx.Definitions.AddNew());
    other->SetID(TDocFixture::DefId + 1);
    other->SetName(QStringLiteral("OtherSQL"));
    TDataType *text = other->DataTypes.AddType(50, QStringLiteral("Text"), true, false, 4000, 1, 100, 0, 0, 0);
    // The source type's TRANSFORMTO is matched with the TRANSFORMCODE of a type in the target,
    // which pairs String with Text here.
    text->TRANSFORMCODE = QStringLiteral("STRING");
    other->DataTypes.AddType(51, QStringLiteral("Whole"), false, false, 0, 0, 0, 0, 0, 0);
    // The default differs from the expected Text type, so falling back to it could not pass for a
    // match.
    other->DefaultTypeId = 51;
    static_cast<TDataType *>(fx.Def->DataTypes.FindById(TDocFixture::TypeVarchar))->TRANSFORMTO =
        QStringLiteral("STRING");
    TAttribute *title = build::Attribute(*src, *order, QStringLiteral("TITLE"));
    title->DATATYPEID = TDocFixture::TypeVarchar;
    // Length 40 is neither the new type's default of 100 nor outside its range of 1 to 4000, so
    // finding 40 shows that the attribute's own length was kept.
    title->LENGTH = 40;
    Copy({order});
    // Both places are looked up before the source model is destroyed, because title and orderKey
    // dangle afterwards.
    const int at = clip.Attributes.IndexOfId(title->ID());
    const int keyAt = clip.Attributes.IndexOfId(orderKey->ID());
    // The definition lives in the fixture and not in the model, so its types can still be found
    // through the clipboard's database ID.
    src.reset(); // the window of the source model was closed

    TModel target(&fx.OpenModels, &fx.Settings);
    target.SetDatabaseId(other->ID());
    clip.PasteToModel(target, true);
    EXPECT_EQ(clip.PastedAttributes.Item(at)->DATATYPEID, 50);
    EXPECT_EQ(clip.PastedAttributes.Item(at)->LENGTH, 40);
    // Integer has no equivalent there: the target's default type.
    EXPECT_EQ(clip.PastedAttributes.Item(keyAt)->DATATYPEID, 51);
}

} // namespace

namespace {

// The user's type choices between the two definitions decide first, as in
// a model conversion; an entry naming a type the target lacks is passed
// over for the transform codes, and then the default type.
TEST_F(ClipboardTest, AnotherDatabaseFollowsTheUsersTypeMap)
{
    Build();
    auto *other = static_cast<TModelDef *>(fx.Definitions.AddNew());
    // This gives ID 8, the number the map below names as its IDTO; its IDFROM of 7 is the
    // fixture's own definition.
    other->SetID(TDocFixture::DefId + 1);
    other->SetName(QStringLiteral("OtherSQL"));
    TDataType *text = other->DataTypes.AddType(50, QStringLiteral("Text"), true, false, 4000, 1, 100, 0, 0, 0);
    text->TRANSFORMCODE = QStringLiteral("STRING");
    other->DataTypes.AddType(51, QStringLiteral("Whole"), false, false, 0, 0, 0, 0, 0, 0);
    // Lengths run from 5 to 30 with 12 as the default, and decimals from 1 to 6 with 2 as the
    // default. The rows below are measured against these limits.
    other->DataTypes.AddType(52, QStringLiteral("Money"), true, true, 30, 5, 12, 6, 1, 2);
    other->DefaultTypeId = 51;
    static_cast<TDataType *>(fx.Def->DataTypes.FindById(TDocFixture::TypeVarchar))->TRANSFORMTO =
        QStringLiteral("STRING");
    // String -> Text with length 8 (beside the transform code that would
    // keep the length), Number -> Money with the attribute's own sizes,
    // Integer -> a type the target does not have.
    fx.Overrides.ConversionMaps.ReadLines(QStringList{
        QStringLiteral("<LIST><DTMUI><NAME>m</NAME><ID>1</ID><IDFROM>7</IDFROM><IDTO>8</IDTO><DATATYPES>"),
        QStringLiteral("<DATATYPE><ID>1</ID><IDFROMDATATYPE>2</IDFROMDATATYPE><IDTODATATYPE>50</IDTODATATYPE>"
                       "<LENGTH>8</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>"),
        QStringLiteral("<DATATYPE><ID>2</ID><IDFROMDATATYPE>3</IDFROMDATATYPE><IDTODATATYPE>52</IDTODATATYPE>"
                       "<LENGTH>-1</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>"),
        QStringLiteral("<DATATYPE><ID>3</ID><IDFROMDATATYPE>1</IDFROMDATATYPE><IDTODATATYPE>99</IDTODATATYPE>"
                       "<LENGTH>-1</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>"),
        QStringLiteral("</DATATYPES></DTMUI></LIST>")});
    struct TMappedTypeRow
    {
        const char *Column;
        qint32 Type, Length, Decimal;
        qint32 PastedType, PastedLength, PastedDecimal;
    };
    // PRICE keeps 9 and 3, as 9 lies within 5 to 30 and 3 within 1 to 6. TINY has 2 and 0, both
    // too small, so they rise to 5 and 1. An entry size of -1 stands for the attribute's own size,
    // while the 8 for TITLE replaces its 40.
    const TMappedTypeRow rows[] = {
        {"TITLE", TDocFixture::TypeVarchar, 40, 0, 50, 8, 0},      // the map's length
        {"PRICE", TDocFixture::TypeNumeric, 9, 3, 52, 9, 3},       // own sizes within the new type's limits
        {"TINY", TDocFixture::TypeNumeric, 2, 0, 52, 5, 1},        // raised to the new type's minimum
        {"COUNT", TDocFixture::TypeInteger, 0, 0, 51, 0, 0},       // broken entry: the default type
    };
    for (const TMappedTypeRow &row : rows) {
        TAttribute *a = build::Attribute(*src, *order, QString::fromLatin1(row.Column));
        a->DATATYPEID = row.Type;
        a->LENGTH = row.Length;
        a->DECIMAL = row.Decimal;
    }
    Copy({order});
    // Places are found by name, which the builder sets to the column text. A row that is not found
    // stays at -1 and fails the check below before it is used as an index.
    std::vector<int> at(std::size(rows), -1);
    for (size_t i = 0; i < std::size(rows); ++i)
        for (int k = 0; k < clip.Attributes.Count(); ++k)
            if (clip.Attributes.Item(k)->Name() == QString::fromLatin1(rows[i].Column))
                at[i] = k;

    TModel target(&fx.OpenModels, &fx.Settings);
    target.SetDatabaseId(other->ID());
    clip.PasteToModel(target, true);
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The trace adds the column name to a failure, as the checks are the same for each row.
        SCOPED_TRACE(rows[i].Column);
        ASSERT_GE(at[i], 0);
        const TAttribute *p = clip.PastedAttributes.Item(at[i]);
        EXPECT_EQ(p->DATATYPEID, rows[i].PastedType);
        EXPECT_EQ(p->LENGTH, rows[i].PastedLength);
        EXPECT_EQ(p->DECIMAL, rows[i].PastedDecimal);
    }
}

} // namespace
