// Relations, indexes, index items, alternate keys and their items: an
// object with a value other than the default in every field goes through
// the binary record and the XML element and comes back the same, field by
// field; both forms carry the same fields.

#include "model/struct_alterkey.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "relation_helpers.h"

#include <gtest/gtest.h>

namespace {

// Fills the ID, the name and two user variables for the kinds that store variables. The string
// value holds angle brackets, an ampersand and double quotes, so a missed or doubled XML escape
// changes it on the way back. The two item kinds don't come through here; they set only ID and
// name.
void SetIdentity(TBase &b, qint32 id, const QString &name)
{
    b.SetID(id);
    b.SetName(name);
    b.UserVars.AddInteger(QStringLiteral("Pocet"), 12);
    b.UserVars.AddString(QStringLiteral("Popis"), QStringLiteral("text <&> \"uvozovky\""));
}

// Hands back a bare pointer that the caller must delete; the tests put it straight into a
// unique_ptr. A field added to TRelace needs a value here and a line in CompareRelations, or that
// comparison can't notice its loss.
TBase *MakeRelation(IModelOwner *m)
{
    auto *r = new TRelace(m);
    SetIdentity(*r, 31, QStringLiteral("Objednávka_Položka"));
    r->PARENTENTITYID = 4;
    r->CHILDENTITYID = 9;
    r->TYPE = RelationCode::Informational;
    // The CR LF pair matters because an XML parser turns it into a single LF unless the CR is
    // escaped, and the two square brackets followed by > would close a CDATA section early.
    r->DESCRIPTION = QStringLiteral("Popis\r\nna dva řádky ]]> a <tag>");
    r->NOTES = QStringLiteral("Poznámka");
    r->COLOR = 0x00A0B0C0;
    r->PARCIALITYPARENT = 1;
    r->PARCIALITYCHILD = 1;
    r->CARDINALITYNVALUE = 7;
    // Neighbouring integrity fields get different numbers, so code that takes one for the next is
    // caught by the comparison.
    r->PARENTUPDATEINTEGRITY = 1;
    r->PARENTDELETEINTEGRITY = 2;
    r->PARENTINSERTINTEGRITY = 3;
    r->CHILDUPDATEINTEGRITY = 4;
    r->CHILDDELETEINTEGRITY = 3;
    r->CHILDINSERTINTEGRITY = 2;
    // Pointers let one loop set all ten fields: index 0 gets 1, index 1 gets 2, index 2 gets 1
    // again. No field stays 0, and neighbours in the array differ.
    quint8 *modes[] = {&r->LDRIPARUPDRESTRICT, &r->LDRIPARUPDCASCADE, &r->LDRIPARUPDSETNULL,
                       &r->LDRIPARUPDSETDEFAULT, &r->LDRIPARDELRESTRICT, &r->LDRIPARDELCASCADE,
                       &r->LDRIPARDELSETNULL, &r->LDRIPARDELSETDEFAULT, &r->LDRICHILDINSRESTRICT,
                       &r->LDRICHILDUPDRESTRICT};
    for (size_t i = 0; i < std::size(modes); ++i)
        *modes[i] = quint8(1 + i % 2);
    r->SpareText1012 = QStringLiteral("druhý text");
    r->FKCONSTRAINT = QStringLiteral("FK_%parenttablename%_%childtablename%");
    r->GENERATE = false;
    // The negative coordinate, like those in the bend points below, fails if a form stores points
    // without their sign.
    r->CORRECTION = QPoint(-15, 40);
    r->KEYTYPE = RelationCode::AlternateKey;
    r->ATTRIBUTEKEYID = 77;
    r->BendPoints = {QPoint(10, 20), QPoint(-30, 40), QPoint(50, -60)};
    return r;
}

// The casts are unchecked, so both objects must really be relations; kCases sees to it by pairing
// this function with MakeRelation and TList_relace. EXPECT instead of ASSERT lets one run name
// every field that differs.
void CompareRelations(TBase &a, TBase &b)
{
    auto &x = static_cast<TRelace &>(a);
    auto &y = static_cast<TRelace &>(b);
    EXPECT_EQ(x.PARENTENTITYID, y.PARENTENTITYID);
    EXPECT_EQ(x.CHILDENTITYID, y.CHILDENTITYID);
    EXPECT_EQ(x.TYPE, y.TYPE);
    EXPECT_EQ(x.DESCRIPTION, y.DESCRIPTION);
    EXPECT_EQ(x.NOTES, y.NOTES);
    EXPECT_EQ(x.COLOR, y.COLOR);
    EXPECT_EQ(x.PARCIALITYPARENT, y.PARCIALITYPARENT);
    EXPECT_EQ(x.PARCIALITYCHILD, y.PARCIALITYCHILD);
    EXPECT_EQ(x.CARDINALITYNVALUE, y.CARDINALITYNVALUE);
    EXPECT_EQ(x.PARENTUPDATEINTEGRITY, y.PARENTUPDATEINTEGRITY);
    EXPECT_EQ(x.PARENTDELETEINTEGRITY, y.PARENTDELETEINTEGRITY);
    EXPECT_EQ(x.PARENTINSERTINTEGRITY, y.PARENTINSERTINTEGRITY);
    EXPECT_EQ(x.CHILDUPDATEINTEGRITY, y.CHILDUPDATEINTEGRITY);
    EXPECT_EQ(x.CHILDDELETEINTEGRITY, y.CHILDDELETEINTEGRITY);
    EXPECT_EQ(x.CHILDINSERTINTEGRITY, y.CHILDINSERTINTEGRITY);
    EXPECT_EQ(x.LDRIPARUPDRESTRICT, y.LDRIPARUPDRESTRICT);
    EXPECT_EQ(x.LDRIPARUPDCASCADE, y.LDRIPARUPDCASCADE);
    EXPECT_EQ(x.LDRIPARUPDSETNULL, y.LDRIPARUPDSETNULL);
    EXPECT_EQ(x.LDRIPARUPDSETDEFAULT, y.LDRIPARUPDSETDEFAULT);
    EXPECT_EQ(x.LDRIPARDELRESTRICT, y.LDRIPARDELRESTRICT);
    EXPECT_EQ(x.LDRIPARDELCASCADE, y.LDRIPARDELCASCADE);
    EXPECT_EQ(x.LDRIPARDELSETNULL, y.LDRIPARDELSETNULL);
    EXPECT_EQ(x.LDRIPARDELSETDEFAULT, y.LDRIPARDELSETDEFAULT);
    EXPECT_EQ(x.LDRICHILDINSRESTRICT, y.LDRICHILDINSRESTRICT);
    EXPECT_EQ(x.LDRICHILDUPDRESTRICT, y.LDRICHILDUPDRESTRICT);
    EXPECT_EQ(x.SpareText1012, y.SpareText1012);
    EXPECT_EQ(x.FKCONSTRAINT, y.FKCONSTRAINT);
    EXPECT_EQ(x.GENERATE, y.GENERATE);
    EXPECT_EQ(x.CORRECTION, y.CORRECTION);
    EXPECT_EQ(x.KEYTYPE, y.KEYTYPE);
    EXPECT_EQ(x.ATTRIBUTEKEYID, y.ATTRIBUTEKEYID);
    EXPECT_EQ(x.BendPoints, y.BendPoints);
}

TBase *MakeIndex(IModelOwner *m)
{
    auto *i = new TIndex(m);
    SetIdentity(*i, 12, QStringLiteral("IX_Zákazník"));
    i->ENTITYID = 5;
    i->UNIQUE = true;
    i->DESCENDING = true;
    i->STAND = true;  // the constructor's value is false
    i->EXPRESSION = QStringLiteral("upper(name) < 'x' & 1");
    i->FILTER = QStringLiteral("active = 1");
    i->CASESENSITIVE = true;
    i->CLUSTERED = true;
    // The empty entry in the middle must keep its place: dropping it would bring back two lines
    // instead of three.
    i->STORAGE = {QStringLiteral("TABLESPACE %tablename%_ix"), QString(), QStringLiteral("PCTFREE 10")};
    i->DESCRIPTION = QStringLiteral("Popis indexu");
    i->NOTES = QStringLiteral("Poznámky\r\nk indexu");
    return i;
}

void CompareIndexes(TBase &a, TBase &b)
{
    auto &x = static_cast<TIndex &>(a);
    auto &y = static_cast<TIndex &>(b);
    EXPECT_EQ(x.ENTITYID, y.ENTITYID);
    EXPECT_EQ(x.UNIQUE, y.UNIQUE);
    EXPECT_EQ(x.DESCENDING, y.DESCENDING);
    EXPECT_EQ(x.STAND, y.STAND);
    EXPECT_EQ(x.EXPRESSION, y.EXPRESSION);
    EXPECT_EQ(x.FILTER, y.FILTER);
    EXPECT_EQ(x.CASESENSITIVE, y.CASESENSITIVE);
    EXPECT_EQ(x.CLUSTERED, y.CLUSTERED);
    EXPECT_EQ(x.STORAGE, y.STORAGE);
    EXPECT_EQ(x.DESCRIPTION, y.DESCRIPTION);
    EXPECT_EQ(x.NOTES, y.NOTES);
}

// Sets no user variables, in step with the false in this kind's row of kCases. INDEXID 12 equals
// the ID given in MakeIndex, but no index is made beside the item, so the reference is just a
// number to carry.
TBase *MakeIndexItem(IModelOwner *m)
{
    auto *i = new TIndex_item(m);
    i->SetID(40);
    i->SetName(QStringLiteral("NAZEV"));
    i->INDEXID = 12;
    i->ATTRIBUTEID = 88;
    // The largest value of an unsigned byte; taken for a signed byte it would come back as -1.
    i->Ord = 255;
    i->DESCENDING = true;
    return i;
}

void CompareIndexItems(TBase &a, TBase &b)
{
    auto &x = static_cast<TIndex_item &>(a);
    auto &y = static_cast<TIndex_item &>(b);
    EXPECT_EQ(x.INDEXID, y.INDEXID);
    EXPECT_EQ(x.ATTRIBUTEID, y.ATTRIBUTEID);
    EXPECT_EQ(x.Ord, y.Ord);
    EXPECT_EQ(x.DESCENDING, y.DESCENDING);
}

TBase *MakeAlterKey(IModelOwner *m)
{
    auto *k = new TAlterKey(m);
    SetIdentity(*k, 3, QStringLiteral("Klíč podle e-mailu"));
    k->ENTITYID = 8;
    // Differs from the object's Name, so storing one in place of the other fails the comparison.
    k->ALTERKEYNAME = QStringLiteral("AK_EMAIL <&>");
    k->Ord = 2;
    k->DESCRIPTION = QStringLiteral("Popis klíče");
    k->NOTES = QStringLiteral("Poznámky ke klíči");
    return k;
}

void CompareAlterKeys(TBase &a, TBase &b)
{
    auto &x = static_cast<TAlterKey &>(a);
    auto &y = static_cast<TAlterKey &>(b);
    EXPECT_EQ(x.ENTITYID, y.ENTITYID);
    EXPECT_EQ(x.ALTERKEYNAME, y.ALTERKEYNAME);
    EXPECT_EQ(x.Ord, y.Ord);
    EXPECT_EQ(x.DESCRIPTION, y.DESCRIPTION);
    EXPECT_EQ(x.NOTES, y.NOTES);
}

TBase *MakeAlterKeyItem(IModelOwner *m)
{
    auto *i = new TAlterKeyItem(m);
    i->SetID(6);
    i->SetName(QStringLiteral("EMAIL"));
    i->ALTERKEYID = 3;
    i->ATTRIBUTEID = 21;
    // Above 65535, so the value must travel in more than 16 bits; cut to 16 it would come back as
    // 34464.
    i->Ord = 100000;
    i->DESCENDING = true;
    return i;
}

void CompareAlterKeyItems(TBase &a, TBase &b)
{
    auto &x = static_cast<TAlterKeyItem &>(a);
    auto &y = static_cast<TAlterKeyItem &>(b);
    EXPECT_EQ(x.ALTERKEYID, y.ALTERKEYID);
    EXPECT_EQ(x.ATTRIBUTEID, y.ATTRIBUTEID);
    EXPECT_EQ(x.Ord, y.Ord);
    EXPECT_EQ(x.DESCENDING, y.DESCENDING);
}

// One row of the table that drives the tests. The three functions of a row must agree on one
// class, because compare casts without checking.
struct RelationRoundTripCase
{
    const char *what;
    TBase *(*make)(IModelOwner *);
    std::unique_ptr<TListCleared> (*list)(IModelOwner *);
    void (*compare)(TBase &, TBase &);
    // When false, CompareBase leaves the user variables out.
    bool storesVariables;
};

// A function template, so that the address of each instance fits the list pointer of a row. The
// list is later deleted through TListCleared, which therefore needs a virtual destructor.
template <class L> std::unique_ptr<TListCleared> ListOf(IModelOwner *m) { return std::make_unique<L>(m); }

const RelationRoundTripCase kCases[] = {
    {"relation", MakeRelation, ListOf<TList_relace>, CompareRelations, true},
    {"index", MakeIndex, ListOf<TList_index>, CompareIndexes, true},
    {"index item", MakeIndexItem, ListOf<TList_indexitems>, CompareIndexItems, false},
    {"alternate key", MakeAlterKey, ListOf<TList_AlterKeys>, CompareAlterKeys, true},
    {"alternate-key item", MakeAlterKeyItem, ListOf<TList_AlterKeyItems>, CompareAlterKeyItems, false},
};

void CompareBase(TBase &a, TBase &b, bool storesVariables)
{
    EXPECT_EQ(a.ID(), b.ID());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.GUID(), b.GUID());
    if (storesVariables) {
        EXPECT_EQ(b.UserVars.GetLines(), a.UserVars.GetLines());
        // Asks for "popis" although the variable was added as "Popis", so the lookup has to ignore
        // case. Comparing with the literal also keeps two objects that both lost the variable from
        // passing as equal.
        EXPECT_EQ(b.UserVars.GetString(QStringLiteral("popis")), QStringLiteral("text <&> \"uvozovky\""));
    }
}

} // namespace

TEST(RelationObjects, EveryFieldSurvivesBothForms)
{
    for (const RelationRoundTripCase &c : kCases) {
        SCOPED_TRACE(c.what);
        // Declared first and so destroyed last, after the original and the lists that were given
        // its address.
        TFakeModel model;
        std::unique_ptr<TBase> original(c.make(&model));
        auto list = c.list(&model);

        // The plain pointer is not deleted here, whereas the XML helper below hands over an object
        // that the test owns.
        TBase *binary = ReadBackBinary(*original, *list);
        CompareBase(*original, *binary, c.storesVariables);
        c.compare(*original, *binary);
        // The class's own comparison runs beside the field-by-field one: a false difference fails
        // here, and a field that IsEqualTo overlooks is still checked by compare.
        EXPECT_TRUE(binary->IsEqualTo(*original));

        std::unique_ptr<TBase> xml = ReadBackXml(*original, *list);
        CompareBase(*original, *xml, c.storesVariables);
        c.compare(*original, *xml);
        EXPECT_TRUE(xml->IsEqualTo(*original));

        // What one form read, the other writes again unchanged.
        std::unique_ptr<TBase> again = ReadBackXml(*binary, *list);
        c.compare(*original, *again);
        auto second = c.list(&model);  // IDs are unique within a list
        // The object read from XML has the same ID as the one already read into the first list,
        // hence the fresh list for this binary pass.
        TBase *fromXml = ReadBackBinary(*xml, *second);
        c.compare(*original, *fromXml);
    }
}

TEST(RelationObjects, AssignCopiesEveryStoredField)
{
    for (const RelationRoundTripCase &c : kCases) {
        SCOPED_TRACE(c.what);
        TFakeModel model;
        std::unique_ptr<TBase> original(c.make(&model));
        // Set so that a copied state would show: after Assign the copy must still be csUnchanged.
        original->ChangeState = TBase::csModified;
        auto list = c.list(&model);
        // The list creates an object of its own item class, so the loop needs no switch over
        // kinds; the test owns the result.
        std::unique_ptr<TBase> copy(list->NewItem(&model));
        copy->Assign(*original);
        CompareBase(*original, *copy, c.storesVariables);
        c.compare(*original, *copy);
        EXPECT_EQ(copy->ChangeState, TBase::csUnchanged);
        EXPECT_TRUE(copy->IsEqualTo(*original));
    }
}

// Verify answers with a text, and an empty one means no complaint. Otherwise the text itself
// appears in the failure beside the class name.
TEST(RelationObjects, LayoutsVerify)
{
    const TClassLayout *layouts[] = {&TRelace::StaticLayout(), &TIndex::StaticLayout(), &TIndex_item::StaticLayout(),
                                     &TAlterKey::StaticLayout(), &TAlterKeyItem::StaticLayout()};
    for (const TClassLayout *l : layouts)
        EXPECT_EQ(l->Verify(), QString()) << qPrintable(l->ClassName);
}
