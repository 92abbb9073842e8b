// Files written by older versions: older XML element names and older
// binary records of relations, indexes and alternate keys read into the
// right fields.

#include "model/struct_alterkey.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "relation_helpers.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so T must be the very class that the row's factory built; a check that
// names another class would read unrelated memory instead of failing cleanly.
template <class T> T &As(TBase &b) { return static_cast<T &>(b); }

// One row ties an object factory to a single child element and to the field that element must
// reach. Both function members are plain pointers, so a row's lambda cannot capture anything and
// has to work from the object it is given.
struct OlderXml
{
    // Returns a new object that the caller owns; the loop takes it into a unique_ptr at once.
    TBase *(*make)(IModelOwner *);
    const char *child;  // the older element with its value
    bool (*check)(TBase &);
};

// Returning TBase* rather than T* gives each instantiation the same signature, which is what lets
// relations, indexes, keys and their items share one table.
template <class T> TBase *Make(IModelOwner *m) { return new T(m); }

} // namespace

TEST(OlderForms, XmlNamesReadIntoTheirFields)
{
    // An older name means something only together with its class: DESCEND occurs for TIndex and
    // for TIndex_item, ORD for three classes, IDATR for two. A new class therefore needs its own
    // row even when the name is already listed.
    const OlderXml cases[] = {
        {Make<TRelace>, "<IDENTFROM>3</IDENTFROM>", [](TBase &b) { return As<TRelace>(b).PARENTENTITYID == 3; }},
        {Make<TRelace>, "<IDENTTO>4</IDENTTO>", [](TBase &b) { return As<TRelace>(b).CHILDENTITYID == 4; }},
        {Make<TRelace>, "<TYPEREL>2</TYPEREL>", [](TBase &b) { return As<TRelace>(b).TYPE == 2; }},
        {Make<TRelace>, "<DESCR><![CDATA[popis]]></DESCR>",
         [](TBase &b) { return As<TRelace>(b).DESCRIPTION == QStringLiteral("popis"); }},
        {Make<TRelace>, "<PARC1>1</PARC1>", [](TBase &b) { return As<TRelace>(b).PARCIALITYPARENT == 1; }},
        {Make<TRelace>, "<PARC2>1</PARC2>", [](TBase &b) { return As<TRelace>(b).PARCIALITYCHILD == 1; }},
        {Make<TRelace>, "<DPOSLABEL><X>7</X><Y>-8</Y></DPOSLABEL>",
         [](TBase &b) { return As<TRelace>(b).CORRECTION == QPoint(7, -8); }},
        {Make<TRelace>, "<INTEGPARUPDATE>1</INTEGPARUPDATE>",
         [](TBase &b) { return As<TRelace>(b).PARENTUPDATEINTEGRITY == 1; }},
        {Make<TRelace>, "<INTEGPARDELETE>2</INTEGPARDELETE>",
         [](TBase &b) { return As<TRelace>(b).PARENTDELETEINTEGRITY == 2; }},
        {Make<TRelace>, "<INTEGPARINSERT>3</INTEGPARINSERT>",
         [](TBase &b) { return As<TRelace>(b).PARENTINSERTINTEGRITY == 3; }},
        {Make<TRelace>, "<INTEGCHUPDATE>4</INTEGCHUPDATE>",
         [](TBase &b) { return As<TRelace>(b).CHILDUPDATEINTEGRITY == 4; }},
        {Make<TRelace>, "<INTEGCHDELETE>1</INTEGCHDELETE>",
         [](TBase &b) { return As<TRelace>(b).CHILDDELETEINTEGRITY == 1; }},
        {Make<TRelace>, "<INTEGCHINSERT>2</INTEGCHINSERT>",
         [](TBase &b) { return As<TRelace>(b).CHILDINSERTINTEGRITY == 2; }},
        {Make<TIndex>, "<IDENT>5</IDENT>", [](TBase &b) { return As<TIndex>(b).ENTITYID == 5; }},
        {Make<TIndex>, "<DESCEND>1</DESCEND>", [](TBase &b) { return As<TIndex>(b).DESCENDING; }},
        {Make<TIndex>, "<STAND>1</STAND>", [](TBase &b) { return As<TIndex>(b).STAND; }},
        {Make<TIndex>, "<EXPR>a+b</EXPR>", [](TBase &b) { return As<TIndex>(b).EXPRESSION == QStringLiteral("a+b"); }},
        {Make<TIndex_item>, "<IDINDEX>6</IDINDEX>", [](TBase &b) { return As<TIndex_item>(b).INDEXID == 6; }},
        {Make<TIndex_item>, "<IDATR>7</IDATR>", [](TBase &b) { return As<TIndex_item>(b).ATTRIBUTEID == 7; }},
        {Make<TIndex_item>, "<ORD>8</ORD>", [](TBase &b) { return b.Ord == 8; }},
        {Make<TIndex_item>, "<DESCEND>1</DESCEND>", [](TBase &b) { return As<TIndex_item>(b).DESCENDING; }},
        {Make<TAlterKey>, "<IDENTITA>9</IDENTITA>", [](TBase &b) { return As<TAlterKey>(b).ENTITYID == 9; }},
        {Make<TAlterKey>, "<PHNAME>AK_X</PHNAME>",
         [](TBase &b) { return As<TAlterKey>(b).ALTERKEYNAME == QStringLiteral("AK_X"); }},
        {Make<TAlterKey>, "<ORD>10</ORD>", [](TBase &b) { return b.Ord == 10; }},
        {Make<TAlterKeyItem>, "<IDALTERKEY>11</IDALTERKEY>",
         [](TBase &b) { return As<TAlterKeyItem>(b).ALTERKEYID == 11; }},
        {Make<TAlterKeyItem>, "<IDATR>12</IDATR>", [](TBase &b) { return As<TAlterKeyItem>(b).ATTRIBUTEID == 12; }},
        {Make<TAlterKeyItem>, "<ORD>13</ORD>", [](TBase &b) { return b.Ord == 13; }},
    };
    TFakeModel model;
    for (const OlderXml &c : cases) {
        // A fresh object for each row, so a value read by an earlier row cannot satisfy a later
        // check.
        std::unique_ptr<TBase> object(c.make(&model));
        // The object supplies its own tag, so the first row becomes
        // <RELATION><IDENTFROM>3</IDENTFROM></RELATION>. Passing both values to one arg call fills
        // the places in a single pass, so a percent sign in the child text would not be taken for
        // a place.
        const QString text = QStringLiteral("<%1>%2</%1>").arg(object->GetXmlTag(), QString::fromLatin1(c.child));
        object->ReadXmlFields(*ParseOneElement(text));
        EXPECT_TRUE(c.check(*object)) << c.child;
    }
}

TEST(OlderForms, OlderAndCurrentNameInOneElement)
{
    // Whichever comes later wins, under either name.
    TFakeModel model;
    TRelace r(&model);
    // Both orders are covered: the parent has the current name first (1, then 2 from IDENTFROM),
    // the child has the older name first (3, then 4 from CHILDENTITYID). The unknown element at
    // the end must not stop the read or disturb either field.
    r.ReadXmlFields(*ParseOneElement(
        QStringLiteral("<RELATION><PARENTENTITYID>1</PARENTENTITYID><IDENTFROM>2</IDENTFROM>"
                       "<IDENTTO>3</IDENTTO><CHILDENTITYID>4</CHILDENTITYID><UNKNOWN>5</UNKNOWN></RELATION>")));
    EXPECT_EQ(r.PARENTENTITYID, 2);
    EXPECT_EQ(r.CHILDENTITYID, 4);
}

TEST(OlderForms, BinaryRecords)
{
    // Records as older programs wrote them: the relation's description
    // once, without the second copy; the key without its order value; the
    // relation's tags in another order.
    TFakeModel model;
    struct Case
    {
        const char *what;
        // The list fits the kind of record and is handed to ReadRecord with it. The unique_ptr
        // makes a Case movable but not copyable.
        std::unique_ptr<TListCleared> list;
        QByteArray record;  // after the kind code
        bool (*check)(TBase &);
    };
    // Builds a record body: fill writes tag and value pairs, and the closing word 501 is added
    // here, so a case must not write it itself.
    auto bytes = [](const std::function<void(TLargeMemoryStream &)> &fill) {
        TLargeMemoryStream s;
        fill(s);
        WriteStreamWord(s, 501);
        return s.data();
    };
    // Filled by push_back because an initializer list would have to copy the cases, which their
    // unique_ptr forbids.
    std::vector<Case> cases;
    cases.push_back({"relation with one description", std::make_unique<TList_relace>(&model),
                     bytes([](TLargeMemoryStream &s) {
                         WriteStreamWord(s, 600);
                         WriteStreamInteger(s, 1);
                         WriteStreamWord(s, 1011);
                         WriteStreamString(s, QStringLiteral("jen jednou"));
                         WriteStreamWord(s, 1016);
                         WriteStreamByte(s, 1);
                     }),
                     [](TBase &b) {
                         auto &r = As<TRelace>(b);
                         // The record has no tag for the cardinality or the generate flag, so
                         // these two must still hold the constructor's values, -1 and true.
                         return r.DESCRIPTION == QStringLiteral("jen jednou") && r.KEYTYPE == 1
                             && r.CARDINALITYNVALUE == -1 && r.GENERATE;
                     }});
    cases.push_back({"relation whose second description differs", std::make_unique<TList_relace>(&model),
                     bytes([](TLargeMemoryStream &s) {
                         WriteStreamWord(s, 1011);
                         WriteStreamString(s, QStringLiteral("první"));
                         // The points stand between the two descriptions, whereas WriteSst puts
                         // them after both. The reader must go by the tags and not by their
                         // position.
                         WriteStreamWord(s, 1033);
                         WriteStreamPointList(s, {QPoint(1, 1)});
                         WriteStreamWord(s, 1033);
                         WriteStreamPointList(s, {QPoint(2, 2)});
                         WriteStreamWord(s, 1011);
                         WriteStreamString(s, QStringLiteral("druhý"));
                     }),
                     [](TBase &b) {
                         // A repeated description replaces; repeated points add up.
                         auto &r = As<TRelace>(b);
                         return r.DESCRIPTION == QStringLiteral("druhý")
                             && r.BendPoints == QList<QPoint>{QPoint(1, 1), QPoint(2, 2)};
                     }});
    cases.push_back({"alternate key without its order value", std::make_unique<TList_AlterKeys>(&model),
                     bytes([](TLargeMemoryStream &s) {
                         // Tag numbers belong to the class: 1001 is a text here but a 32-bit
                         // integer in a relation. Reading this record through the wrong list would
                         // take the wrong number of bytes.
                         WriteStreamWord(s, 1000);
                         WriteStreamInteger(s, 8);
                         WriteStreamWord(s, 1001);
                         WriteStreamString(s, QStringLiteral("AK"));
                     }),
                     [](TBase &b) { return As<TAlterKey>(b).ENTITYID == 8 && b.Ord == 0; }});
    cases.push_back({"index with the flag as stored", std::make_unique<TList_index>(&model),
                     bytes([](TLargeMemoryStream &s) {
                         // In an index 1006 carries a boolean, while a relation stores an
                         // integrity action as a byte under the same number.
                         WriteStreamWord(s, 1006);
                         WriteStreamBoolean(s, true);
                     }),
                     [](TBase &b) { return As<TIndex>(b).STAND; }});
    for (Case &c : cases)
        EXPECT_TRUE(c.check(*ReadRecord(c.record, *c.list))) << c.what;
}

TEST(OlderForms, UnknownBinaryTagEndsTheLoad)
{
    // The reader reports a bad tag as a message before it throws; the test picks the text up from
    // prompt.messages.
    ScriptedPrompt prompt;
    TFakeModel model;
    struct Case
    {
        TBase *object;
        // A number that the class does not know, even if its neighbours are in use: a relation
        // writes 1019 and 1021 but not 1020, so checking for a range of tags would not be enough.
        quint16 tag;
        const char *message;
    };
    TRelace r(&model);
    TIndex i(&model);
    TIndex_item it(&model);
    TAlterKey k(&model);
    TAlterKeyItem ki(&model);
    const Case cases[] = {
        {&r, 1020, "V TRelace SST je chyba u polozky cislo 1020"},
        {&i, 1012, "V TIndex SST je chyba u polozky cislo 1012"},
        {&it, 1004, "V TIndex_item SST je chyba u polozky cislo 1004"},
        {&k, 1005, "V TAlterKey SST je chyba u polozky cislo 1005"},
        {&ki, 1004, "V TAlterKeyItem SST je chyba u polozky cislo 1004"},
    };
    for (const Case &c : cases) {
        // Each row expects exactly one message, so the text of the row before has to go first.
        prompt.messages.clear();
        // The stream stays empty: the refusal has to come from the tag alone, before any value is
        // read.
        TLargeMemoryStream s;
        EXPECT_THROW(c.object->ReadSstField(s, c.tag), ESilentAbort);
        EXPECT_EQ(prompt.messages, QStringList{QString::fromUtf8(c.message)});
    }
}
