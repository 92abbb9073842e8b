// Indexes and index items: the standard-index flag and its negation in
// XML and scripts, records and elements, comparison, scripts and the type
// library with their guards, the items of an index and both lists.

#include "model/struct_index.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "relation_helpers.h"

#include <gtest/gtest.h>

namespace {

// The tags of the object's record in write order.
std::vector<quint16> IndexRecordTags(TBase &object, TBase &sink)
{
    // Writes the object and walks through its own record, so the tags come back in the order
    // WriteSst really uses.
    TLargeMemoryStream s;
    object.WriteSst(s);
    // Skips the two-byte word that opens the record, which is not a field tag.
    s.setPosition(2);
    std::vector<quint16> tags;
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s)) {
        tags.push_back(tag);
        // The sink has to read each value, since only the field reader knows its length. Without
        // this call the bytes of the value would be taken for the next tag. As a side effect the
        // sink ends up with the fields of the object, which the caller may examine.
        sink.ReadSstField(s, tag);
    }
    return tags;
}

std::unique_ptr<TIndex> FilledIndex(IModelOwner *model)
{
    // Nearly all saved fields differ from a new index; DESCENDING stays false. The expression and
    // the filter contain characters that XML must escape, and the storage lines hold placeholders
    // that are replaced on some paths and kept on others. The caller owns the result.
    auto i = std::make_unique<TIndex>(model);
    i->SetID(2);
    i->SetName(QStringLiteral("IX"));
    i->ENTITYID = 5;
    i->UNIQUE = true;
    i->CLUSTERED = true;
    i->STAND = true;
    i->EXPRESSION = QStringLiteral("a < b");
    i->FILTER = QStringLiteral("x & y");
    i->CASESENSITIVE = true;
    i->STORAGE = {QStringLiteral("ON %tablename%"), QStringLiteral("WITH %indexname%")};
    i->DESCRIPTION = QStringLiteral("d");
    i->NOTES = QStringLiteral("n");
    i->UserVars.AddString(QStringLiteral("V"), QStringLiteral("1"));
    return i;
}

} // namespace

TEST(Index, StandardFlagAndItsNegation)
{
    TFakeModel model;
    TIndex fresh(&model);
    EXPECT_FALSE(fresh.STAND);
    // The default depends on how the index is made: the constructor leaves the flag off, while
    // AddNewItem of the list turns it on.
    TList_index list(&model);
    EXPECT_TRUE(list.AddNewItem()->STAND);  // a new index is a standard one

    auto index = FilledIndex(&model);
    QStringList lines;
    index->WriteXml(lines);
    // The XML holds the opposite of the flag: STAND is true here, so EXPRTYPE is 0. The binary
    // record keeps it without the negation.
    EXPECT_TRUE(lines.contains(QStringLiteral("<EXPRTYPE>0</EXPRTYPE>")));
    TIndex sink(&model);
    // Tag 1009 is written last, after 1010 and 1011, so the order is not numeric. The sink is a
    // TIndex because its STAND, read from the record on the way, is checked next.
    EXPECT_EQ(IndexRecordTags(*index, sink), (std::vector<quint16>{600, 601, 602, 1000, 1001, 1002, 1003, 1004, 1005,
                                                              1006, 1007, 1008, 1010, 1011, 1009}));
    EXPECT_TRUE(sink.STAND);  // 1006 holds the flag itself

    // EXPRTYPE is negated on reading and STAND is taken as it is. Both set the same field, so with
    // both present the order of the children decides.
    struct Case
    {
        const char *children;
        bool stand;
    } cases[] = {
        {"<EXPRTYPE>0</EXPRTYPE>", true},
        {"<EXPRTYPE>1</EXPRTYPE>", false},
        {"<STAND>1</STAND>", true},
        {"<STAND>1</STAND><EXPRTYPE>1</EXPRTYPE>", false},  // a later child wins
        {"<EXPRTYPE>1</EXPRTYPE><STAND>1</STAND>", true},
    };
    for (const Case &c : cases) {
        TIndex i(&model);
        // The flag starts with the opposite of the expected value, so an element that was ignored
        // cannot pass unnoticed.
        i.STAND = !c.stand;
        i.ReadXmlFields(*ParseOneElement(QStringLiteral("<INDEX>%1</INDEX>").arg(QString::fromLatin1(c.children))));
        EXPECT_EQ(i.STAND, c.stand) << c.children;
    }

    TIndex i(&model);
    i.STAND = true;
    // The script member is negated in both directions: putting true clears STAND, and the getter
    // turns the false back into true.
    CallByName(i, QStringLiteral("ExprType"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_FALSE(i.STAND);
    EXPECT_EQ(CallByName(i, QStringLiteral("ExprType"), DISPATCH_PROPERTYGET), TVariant(true));
    EXPECT_EQ(model.modified, 1);
    CallByName(i, QStringLiteral("ExprType"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_EQ(model.modified, 1);  // nothing changed
}

TEST(Index, XmlElementLines)
{
    TFakeModel model;
    auto index = FilledIndex(&model);
    QStringList lines;
    index->WriteXml(lines);
    // STAND has no element of its own and appears only as EXPRTYPE. The expression and the filter
    // are escaped text, while storage, description, notes and variables are CDATA. Storage keeps a
    // line end after its last line too. A false flag such as DESCENDING is still written, as 0.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<INDEX>"),
                         QStringLiteral("<NAME>IX</NAME>"),
                         QStringLiteral("<ID>2</ID>"),
                         QStringLiteral("<GUID>%1</GUID>").arg(index->GetGuidString()),
                         QStringLiteral("<ENTITYID>5</ENTITYID>"),
                         QStringLiteral("<UNIQUE>1</UNIQUE>"),
                         QStringLiteral("<CLUSTERED>1</CLUSTERED>"),
                         QStringLiteral("<DESCENDING>0</DESCENDING>"),
                         QStringLiteral("<EXPRTYPE>0</EXPRTYPE>"),
                         QStringLiteral("<EXPRESSION>a &lt; b</EXPRESSION>"),
                         QStringLiteral("<FILTER>x &amp; y</FILTER>"),
                         QStringLiteral("<CASESENSITIVE>1</CASESENSITIVE>"),
                         QStringLiteral("<STORAGE><![CDATA[ON %tablename%\r\nWITH %indexname%\r\n]]></STORAGE>"),
                         QStringLiteral("<DESCRIPTION><![CDATA[d]]></DESCRIPTION>"),
                         QStringLiteral("<NOTES><![CDATA[n]]></NOTES>"),
                         QStringLiteral("<VARIABLES><![CDATA[V 1]]></VARIABLES>"),
                         QStringLiteral("</INDEX>"),
                     }));
}

TEST(Index, StorageForScriptsAndForAutomation)
{
    TFakeModel model;
    // The index belongs to entity 5, so this is the name that %tablename% resolves to.
    model.tableNames = {{5, QStringLiteral("CUSTOMER")}};
    auto index = FilledIndex(&model);
    // Read by name, the storage text has its placeholders filled in: %tablename% becomes CUSTOMER
    // and %indexname% becomes IX.
    EXPECT_EQ(CallByName(*index, QStringLiteral("Storage"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("ON CUSTOMER\r\nWITH IX\r\n")));
    TVariant own;
    // Number 11 gives the stored text with the placeholders intact. Whoever wants to edit the
    // storage and put it back needs this way, since the filled-in text would replace the
    // placeholders for good.
    index->Invoke(11, DISPATCH_PROPERTYGET, {}, &own);
    EXPECT_EQ(own, TVariant(QStringLiteral("ON %tablename%\r\nWITH %indexname%\r\n")));
    // A put splits the text into lines and stores them as given. The placeholder is kept for later
    // reads, and the whole put counts as one change.
    CallByName(*index, QStringLiteral("Storage"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("A\r\nB %tablename%"))});
    EXPECT_EQ(index->STORAGE, (QStringList{QStringLiteral("A"), QStringLiteral("B %tablename%")}));
    EXPECT_EQ(model.modified, 1);
}

TEST(Index, ItemsOfAnIndex)
{
    TFakeModel model;
    TIndex index(&model);
    index.SetID(7);
    int id = 0;
    ASSERT_EQ(index.GetIDsOfNames(QStringLiteral("IndexItems"), id), S_OK);
    // This runs before any items exist: with an empty set even index 0 is out of range.
    try {
        TVariant r;
        index.Invoke(id, DISPATCH_METHOD, {TVariant(0)}, &r);
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("spatny index 0"));
    }
    const qint32 owners[] = {7, 8, 7, 7};
    for (qint32 owner : owners)
        model.indexItems.AddNewItem()->INDEXID = owner;
    EXPECT_EQ(CallByName(index, QStringLiteral("CountIndexItems"), DISPATCH_PROPERTYGET), TVariant(3));
    // The second item of this index is the third of the list.
    EXPECT_EQ(CallByName(index, QStringLiteral("IndexItems"), DISPATCH_METHOD, {TVariant(1)}),
              TVariant(model.indexItems.GetBase(2)));
    // Three items belong to this index, so 0 to 2 are valid. The list itself holds four, which
    // means that 3 must be refused by the index's own count and not by the length of the list.
    EXPECT_THROW(index.Invoke(id, DISPATCH_METHOD, {TVariant(3)}, nullptr), BRAO_Exception);
    EXPECT_THROW(index.Invoke(id, DISPATCH_METHOD, {TVariant(-1)}, nullptr), BRAO_Exception);
}

TEST(Index, IsEqualToComparesEverySavedField)
{
    TFakeModel model;
    auto a = FilledIndex(&model);
    // The last column tells whether the two may still be equal. Blanks around the expression are
    // ignored, and the column list is not saved, so neither may report a change. The remaining
    // rows must each be noticed.
    struct Case
    {
        const char *what;
        void (*change)(TIndex &);
        bool equal;
    } cases[] = {
        {"expression with blanks around", [](TIndex &i) { i.EXPRESSION = QStringLiteral(" a < b "); }, true},
        {"column list (not saved)", [](TIndex &i) { i.ColumnListText = QStringLiteral("A,B"); }, true},
        {"entity", [](TIndex &i) { i.ENTITYID = 6; }, false},
        {"unique", [](TIndex &i) { i.UNIQUE = false; }, false},
        {"descending", [](TIndex &i) { i.DESCENDING = true; }, false},
        {"standard", [](TIndex &i) { i.STAND = false; }, false},
        {"expression", [](TIndex &i) { i.EXPRESSION = QStringLiteral("a"); }, false},
        {"filter", [](TIndex &i) { i.FILTER.clear(); }, false},
        {"case sensitive", [](TIndex &i) { i.CASESENSITIVE = false; }, false},
        {"clustered", [](TIndex &i) { i.CLUSTERED = false; }, false},
        {"a storage line", [](TIndex &i) { i.STORAGE[1] = QStringLiteral("WITH"); }, false},
        {"description", [](TIndex &i) { i.DESCRIPTION = QStringLiteral("e"); }, false},
        {"notes", [](TIndex &i) { i.NOTES = QStringLiteral("m"); }, false},
        {"a user variable", [](TIndex &i) { i.UserVars.SetString(QStringLiteral("V"), QStringLiteral("2")); }, false},
    };
    for (const Case &c : cases) {
        // Built anew for each row, so that one change cannot hide the next.
        auto b = FilledIndex(&model);
        EXPECT_TRUE(a->IsEqualTo(*b));
        c.change(*b);
        EXPECT_EQ(a->IsEqualTo(*b), c.equal) << c.what;
    }
}

TEST(Index, ScriptMembersTypeLibraryAndGuards)
{
    TFakeModel model;
    TIndex index(&model);
    EXPECT_EQ(index.GetInterfaceName(), QStringLiteral("IIndex"));
    // The complete set of script members is compared, so a new member has to be added here as
    // well.
    EXPECT_EQ(OwnMemberNames(index),
              Upper({"EntityId", "Unique", "Descending", "ExprType", "Expression", "Filter", "CaseSensitive",
                     "Clustered", "Storage", "CountIndexItems", "IndexItems", "Description", "Notes"}));
    // The position in this array matters: the numbers start at 4, so OIDEnt is 4 and
    // IndexCaseSensitive is 10. Storage stands at 11, the number used directly to read the raw
    // storage text.
    const char *typeLib[] = {"OIDEnt", "IndexUnique", "IndexDescend", "IndexClustered", "IndexExpression",
                             "IndexFilter", "IndexCaseSensitive", "Storage"};
    for (int i = 0; i < int(std::size(typeLib)); ++i) {
        int id = 0;
        EXPECT_EQ(index.GetIDsOfNames(QString::fromLatin1(typeLib[i]), id), S_OK);
        // "Storage" is also a registered member, which comes first.
        if (i != 7) {
            EXPECT_EQ(id, 4 + i) << typeLib[i];
        }
    }
    // BOOL puts: any non-zero value is true.
    index.Invoke(7, DISPATCH_PROPERTYPUT, {TVariant(-1)}, nullptr);
    EXPECT_TRUE(index.CLUSTERED);
    index.Invoke(10, DISPATCH_PROPERTYPUT, {TVariant(5)}, nullptr);
    EXPECT_TRUE(index.CASESENSITIVE);
    index.Invoke(6, DISPATCH_PROPERTYPUT, {TVariant(0)}, nullptr);
    EXPECT_FALSE(index.DESCENDING);

    // From here on the link to the entity must be refused both by its fixed number and by its
    // script name, and it must keep its 0. Unique is still accepted in the same state.
    model.readOnly = true;
    EXPECT_THROW(index.Invoke(4, DISPATCH_PROPERTYPUT, {TVariant(3)}, nullptr), BRAO_Exception);
    int id = 0;
    index.GetIDsOfNames(QStringLiteral("EntityId"), id);
    EXPECT_THROW(index.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(3)}, nullptr), BRAO_Exception);
    EXPECT_EQ(index.ENTITYID, 0);
    CallByName(index, QStringLiteral("Unique"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_TRUE(index.UNIQUE);

    // Cleared first, so that the 16 can only come from the call below.
    model.askedLevelSet = 0;
    CallByName(index, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET);
    EXPECT_EQ(model.askedLevelSet, 16u);
}

TEST(IndexItem, RecordElementAndOrdinal)
{
    TFakeModel model;
    TIndex_item item(&model);
    item.SetID(3);
    item.INDEXID = 7;
    item.ATTRIBUTEID = 9;
    // A value above 127 shows that the single byte in the record is unsigned.
    item.Ord = 200;
    item.DESCENDING = true;
    TLargeMemoryStream s;
    item.WriteSst(s);
    TLargeMemoryStream e;
    // The expected record is put together by hand, from the opening word to the closing 501, so
    // that a change in the order or width of a field breaks the comparison.
    WriteStreamWord(e, 106);
    WriteStreamWord(e, 600);
    WriteStreamInteger(e, 3);
    WriteStreamWord(e, 601);
    // The item has no name, yet the tag is written with an empty string.
    WriteStreamString(e, QString());
    WriteStreamWord(e, 602);
    WriteStreamGuid(e, item.GUID());
    WriteStreamWord(e, 1000);
    WriteStreamInteger(e, 7);
    WriteStreamWord(e, 1001);
    WriteStreamInteger(e, 9);
    WriteStreamWord(e, 1002);
    WriteStreamByte(e, 200);  // one byte
    WriteStreamWord(e, 1003);
    WriteStreamBoolean(e, true);
    WriteStreamWord(e, 501);
    EXPECT_EQ(s.data(), e.data());

    QStringList lines;
    item.WriteXmlFields(lines);
    // The first three lines are those of the base: name, ID and GUID.
    EXPECT_EQ(lines.mid(3), (QStringList{QStringLiteral("<INDEXID>7</INDEXID>"),
                                         QStringLiteral("<ATTRIBUTEID>9</ATTRIBUTEID>"),
                                         QStringLiteral("<ORDINAL>200</ORDINAL>"),
                                         QStringLiteral("<DESCENDING>1</DESCENDING>")}));

    // A position a byte cannot hold is refused, not kept as its low byte.
    TIndex_item back(&model);
    // Set beforehand to show that a failed read leaves the old position alone. Keeping the low
    // byte of 300 would have given 44.
    back.Ord = 4;
    try {
        back.ReadXmlFields(*ParseOneElement(QStringLiteral("<INDEXITEM><ORDINAL>300</ORDINAL></INDEXITEM>")));
        ADD_FAILURE();
    } catch (const EXmlParserError &x) {
        EXPECT_EQ(x.message(), QStringLiteral("Hodnota 300 položky ORDINAL je mimo rozsah 0..255"));
    }
    EXPECT_EQ(back.Ord, 4);
    // The field in memory can hold more than a byte, so the limit is checked when the record is
    // written. Without the check 256 would be stored as 0, and the item would silently move to
    // another position.
    item.Ord = 256;
    TLargeMemoryStream refused;
    EXPECT_THROW(item.WriteSst(refused), EStreamError);
}

TEST(IndexItem, IsEqualToScriptsAndTypeLibrary)
{
    TFakeModel model;
    // Each call gives a separate item with the same three values. They differ from one another and
    // from the 9 used by the changes below.
    auto make = [&] {
        auto i = std::make_unique<TIndex_item>(&model);
        i->INDEXID = 1;
        i->ATTRIBUTEID = 2;
        i->Ord = 3;
        return i;
    };
    auto a = make();
    struct Case
    {
        const char *what;
        void (*change)(TIndex_item &);
    } cases[] = {
        {"index", [](TIndex_item &i) { i.INDEXID = 9; }},
        {"attribute", [](TIndex_item &i) { i.ATTRIBUTEID = 9; }},
        {"ordinal", [](TIndex_item &i) { i.Ord = 9; }},
        {"descending", [](TIndex_item &i) { i.DESCENDING = true; }},
    };
    for (const Case &c : cases) {
        auto b = make();
        EXPECT_TRUE(a->IsEqualTo(*b));
        c.change(*b);
        EXPECT_FALSE(a->IsEqualTo(*b)) << c.what;
    }

    // The comparisons are done, so the reference item is used again for the script checks. Its
    // links of 1 and 2 are what the refused puts must leave alone.
    TIndex_item &item = *a;
    EXPECT_EQ(item.GetInterfaceName(), QStringLiteral("TIndex_item"));
    // The ordinal is saved and compared, but it is not among the members offered to scripts.
    EXPECT_EQ(OwnMemberNames(item), Upper({"IndexId", "AttributeId", "Descending"}));
    EXPECT_EQ(CallByName(item, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(0));
    // The numbers follow the order of this array, 4 to 6. The calls below use them directly.
    const char *typeLib[] = {"OidInd", "OidAttr", "IndItDescend"};
    for (int i = 0; i < 3; ++i) {
        int id = 0;
        EXPECT_EQ(item.GetIDsOfNames(QString::fromLatin1(typeLib[i]), id), S_OK);
        EXPECT_EQ(id, 4 + i);
    }
    model.readOnly = true;
    // The two links are tried by number and then by name, because a guard on one way alone would
    // leave the other open to changes.
    for (int dispId : {4, 5})
        EXPECT_THROW(item.Invoke(dispId, DISPATCH_PROPERTYPUT, {TVariant(8)}, nullptr), BRAO_Exception);
    for (const char *member : {"IndexId", "AttributeId"}) {
        int id = 0;
        item.GetIDsOfNames(QString::fromLatin1(member), id);
        EXPECT_THROW(item.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(8)}, nullptr), BRAO_Exception) << member;
    }
    EXPECT_EQ(item.INDEXID, 1);
    EXPECT_EQ(item.ATTRIBUTEID, 2);
    // The direction of an item is no link, so it can be changed even while the model is read-only.
    item.Invoke(6, DISPATCH_PROPERTYPUT, {TVariant(true)}, nullptr);
    EXPECT_TRUE(item.DESCENDING);
}

TEST(Index, ListOperations)
{
    TFakeModel model;
    TList_index indexes(&model);
    const qint32 entities[] = {1, 2, 1};
    for (qint32 e : entities)
        indexes.AddNewItem()->ENTITYID = e;
    EXPECT_EQ(indexes.CountEntityIndexes(1), 2);
    // An entity without indexes gives zero, not an error.
    EXPECT_EQ(indexes.CountEntityIndexes(3), 0);
    TNewList copies;
    indexes.CopyEntityIndexes(1, copies);
    ASSERT_EQ(copies.Count(), 2);
    // A copy keeps the ID of its source. The second index belongs to entity 2, so the second copy
    // comes from the third one.
    EXPECT_EQ(static_cast<TIndex *>(copies.GetItem(1))->ID(), 3);
    // The list is given new objects, not pointers to the originals, so freeing them below leaves
    // the indexes untouched.
    EXPECT_NE(copies.GetItem(0), indexes.GetBase(0));
    copies.FreeItems();

    TList_indexitems &items = model.indexItems;
    struct Item
    {
        // The items get the IDs 1 to 5 in this order. Items 1, 3 and 5 belong to index 1.
        qint32 index, attribute;
    } rows[] = {{1, 10}, {2, 10}, {1, 11}, {2, 12}, {1, 12}};
    for (const Item &r : rows) {
        auto *i = items.AddNewItem();
        i->INDEXID = r.index;
        i->ATTRIBUTEID = r.attribute;
    }
    EXPECT_EQ(items.CountIndexItems(1), 3);
    // Items 4 and 5 match and stand next to each other, so a loop that skipped an element after
    // each removal would leave one behind.
    items.RemoveByAttribute(12);
    EXPECT_EQ(items.Count(), 3);
    // The argument is the ID of an index, not a position in the list. Items 1 and 3 go, and item 2
    // is the only one left.
    items.RemoveByIndex(1);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetBase(0)->ID(), 2);
}
