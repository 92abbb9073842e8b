// Data types, dictionary types, triggers, to-do items, text objects, users,
// roles, memberships and permissions: every field through both storage
// forms, older files, and the script members in their registration order.

#include "model/XmlParser.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QSet>
#include <functional>

namespace {

// Parses a text that must hold exactly one top-level element and hands that element over to the
// caller. It is moved out of the tree because the parser, and the root with it, is gone when the
// function returns.
std::unique_ptr<TXmlElement> ParseOne(const QString &text)
{
    TXmlParser p;
    p.Data = text;
    p.Parse();
    EXPECT_EQ(p.Root()->ChildCount(), 1);
    return std::move(p.Root()->Children.front());
}

// Writes the object's record and reads it back into fresh.
void BinaryRoundTrip(TBase &object, TBase &fresh)
{
    TLargeMemoryStream s;
    object.WriteSst(s);
    // Writing leaves the position at the end of the record, so it has to go back to the start
    // before reading.
    s.setPosition(0);
    // The record opens with the kind of the class as one word. It must be read off first, or the
    // loop below would take it for a tag.
    EXPECT_EQ(ReadStreamWord(s), object.Layout().Kind);
    // A tag is read here and ReadSstField must consume exactly the value behind it. If it takes
    // too much or too little, the next tag is read from the wrong place.
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s))
        fresh.ReadSstField(s, tag);
    // The end tag has to be the last thing in the record, so nothing may be left behind it.
    EXPECT_TRUE(s.atEnd());
}

// The lines are joined with a line break, as in a file, so values that span several lines get
// their breaks back. The parsed element lives until the end of the statement, long enough for the
// fields to be read.
void XmlRoundTrip(TBase &object, TBase &fresh)
{
    QStringList lines;
    object.WriteXml(lines);
    fresh.ReadXmlFields(*ParseOne(lines.join(QStringLiteral("\r\n"))));
}

// Holds the characters that XML must escape, both kinds of quoting trouble included, and a letter
// outside ASCII to show that the encoding survives.
const QString Tricky = QStringLiteral("a <b> & \"c\" ř");
// The empty middle line would vanish if blank lines were dropped, and "]]>" would end a CDATA
// section too early if it were written as it stands.
const QStringList TrickyLines = {QStringLiteral("první <&>"), QString(), QStringLiteral("]]> třetí")};

// Sets the ID and name but not the GUID. The object keeps the one it has, and the round trip must
// carry that over to the object read back.
void FillBase(TBase &b)
{
    b.SetID(41);
    b.SetName(QStringLiteral("Jméno & <x>"));
}

// One class: how to make it with every field away from its default, and how
// to compare two of them field by field.  Written out per class, so that a
// field the table forgets is caught here.
struct TRoundTripCase
{
    const char *name;
    // Called several times per case, for the original and for every empty object that is read
    // into. The caller owns the result.
    std::function<TBase *(IModelOwner *)> make;
    std::function<void(TBase &)> fill;
    std::function<void(const TBase &, const TBase &)> same;
    // False for a class that has no binary record; it then goes through XML only.
    bool binary;
};

// Wraps functions written for one class into the common form that works on the base class. The
// casts are unchecked and hold because make creates the same T that fill and same expect.
template <class T>
TRoundTripCase Case(const char *name, void (*fill)(T &), void (*same)(const T &, const T &), bool binary)
{
    return {name, [](IModelOwner *m) -> TBase * { return new T(m); },
            [fill](TBase &b) { fill(static_cast<T &>(b)); },
            [same](const TBase &a, const TBase &b) { same(static_cast<const T &>(a), static_cast<const T &>(b)); },
            binary};
}

// Each value must differ from what a new object has, or the check at the end of the round trip
// test reports the field. A new field of the class needs a line here and one in the matching
// comparison.
void FillDataType(TDataType &t)
{
    t.PHNAME = Tricky;
    t.LLENGTH = true;
    t.LDECIMAL = true;
    t.MAXLENGTH = 4000;
    t.MINLENGTH = 1;
    t.DEFAULTLENGTH = 20;
    t.MAXDECIMAL = 38;
    // A negative minimum shows that the sign survives.
    t.MINDECIMAL = -2;
    t.DEFAULTDECIMAL = 2;
    t.TRANSFORMCODE = QStringLiteral("num");
    t.TRANSFORMTO = QStringLiteral("NUM,10,2;INT");
    t.EXPORTTO = 7;
    t.EXPORTTOLENGTH = 11;
    t.EXPORTTODECIMAL = 3;
}

// Covers the transform codes too, which the round trip must restore although Assign leaves them
// out.
void SameDataType(const TDataType &a, const TDataType &b)
{
    EXPECT_EQ(a.PHNAME, b.PHNAME);
    EXPECT_EQ(a.LLENGTH, b.LLENGTH);
    EXPECT_EQ(a.LDECIMAL, b.LDECIMAL);
    EXPECT_EQ(a.MAXLENGTH, b.MAXLENGTH);
    EXPECT_EQ(a.MINLENGTH, b.MINLENGTH);
    EXPECT_EQ(a.DEFAULTLENGTH, b.DEFAULTLENGTH);
    EXPECT_EQ(a.MAXDECIMAL, b.MAXDECIMAL);
    EXPECT_EQ(a.MINDECIMAL, b.MINDECIMAL);
    EXPECT_EQ(a.DEFAULTDECIMAL, b.DEFAULTDECIMAL);
    EXPECT_EQ(a.TRANSFORMCODE, b.TRANSFORMCODE);
    EXPECT_EQ(a.TRANSFORMTO, b.TRANSFORMTO);
    EXPECT_EQ(a.EXPORTTO, b.EXPORTTO);
    EXPECT_EQ(a.EXPORTTOLENGTH, b.EXPORTTOLENGTH);
    EXPECT_EQ(a.EXPORTTODECIMAL, b.EXPORTTODECIMAL);
}

// The texts mix line breaks, markup characters and a CDATA end mark, since the fields need not all
// be written in the same way. The numbers differ from one another, so two swapped fields would be
// noticed.
void FillDictType(TDictType &d)
{
    d.DICTNAME = Tricky;
    d.DATATYPEID = 3;
    d.LENGTH = 12;
    d.DECIMAL = 4;
    d.DEFAULT = QStringLiteral("0\r\n-- nula");
    d.CHECK = QStringLiteral("VALUE > 0 AND VALUE < 10");
    d.IDCHECK = 5;
    d.IDDEFAULT = 6;
    d.DEF = QStringLiteral("def <1>");
    d.DEF2 = QStringLiteral("def 2\r\nřádek");
    d.DEF3 = QStringLiteral("def 3 ]]> konec");
    d.USERDATATYPE = QStringLiteral("money<10> & co");
    d.DESCRIPTION = QStringLiteral("popis\r\nna dva řádky");
    d.NOTES = QStringLiteral("poznámky");
    // An integer and a string variable, so that the type of a variable has to be stored along with
    // its name and value.
    d.UserVars.AddInteger(QStringLiteral("Stupen"), 3);
    d.UserVars.AddString(QStringLiteral("Vlastnik"), QStringLiteral("Jana Nová"));
}

void SameDictType(const TDictType &a, const TDictType &b)
{
    EXPECT_EQ(a.DICTNAME, b.DICTNAME);
    EXPECT_EQ(a.DATATYPEID, b.DATATYPEID);
    EXPECT_EQ(a.LENGTH, b.LENGTH);
    EXPECT_EQ(a.DECIMAL, b.DECIMAL);
    EXPECT_EQ(a.DEFAULT, b.DEFAULT);
    EXPECT_EQ(a.CHECK, b.CHECK);
    EXPECT_EQ(a.IDCHECK, b.IDCHECK);
    EXPECT_EQ(a.IDDEFAULT, b.IDDEFAULT);
    EXPECT_EQ(a.DEF, b.DEF);
    EXPECT_EQ(a.DEF2, b.DEF2);
    EXPECT_EQ(a.DEF3, b.DEF3);
    EXPECT_EQ(a.USERDATATYPE, b.USERDATATYPE);
    EXPECT_EQ(a.DESCRIPTION, b.DESCRIPTION);
    EXPECT_EQ(a.NOTES, b.NOTES);
    // The variables are compared as the text lines they produce, which covers them all in one
    // step.
    EXPECT_EQ(a.UserVars.GetLines(), b.UserVars.GetLines());
}

void FillTrigger(TTrigger &t)
{
    t.ENTITYID = 9;
    t.SOURCE = TrickyLines;
    // A new trigger is enabled, so false is the value that shows whether the field was really
    // stored.
    t.ENABLED = false;
    t.TYPE = TTrigger::tTypeView;
}

void SameTrigger(const TTrigger &a, const TTrigger &b)
{
    EXPECT_EQ(a.ENTITYID, b.ENTITYID);
    EXPECT_EQ(a.SOURCE, b.SOURCE);
    EXPECT_EQ(a.ENABLED, b.ENABLED);
    EXPECT_EQ(a.TYPE, b.TYPE);
}

// Uses a negative priority and a parent type other than the 1 that a new item has. The boolean
// variable adds a third type to the two used for the dictionary type.
void FillToDo(TToDoItem &t)
{
    t.DATE = EncodeDateTime(QDate(2025, 11, 3), QTime(14, 5, 9));
    t.TEXT = TrickyLines;
    t.PRIORITY = -3;
    t.PARENTOBJECTID = 17;
    t.PARENTOBJECTTYPE = 5;
    t.OWNER = Tricky;
    t.CATEGORY = QStringLiteral("chyby & opravy");
    t.DONE = true;
    t.UserVars.AddBoolean(QStringLiteral("Hotovo"), true);
}

void SameToDo(const TToDoItem &a, const TToDoItem &b)
{
    // The date is a number and is compared exactly, so both forms have to bring back the very same
    // value, down to the seconds given in the fill.
    EXPECT_EQ(a.DATE, b.DATE);
    EXPECT_EQ(a.TEXT, b.TEXT);
    EXPECT_EQ(a.PRIORITY, b.PRIORITY);
    EXPECT_EQ(a.PARENTOBJECTID, b.PARENTOBJECTID);
    EXPECT_EQ(a.PARENTOBJECTTYPE, b.PARENTOBJECTTYPE);
    EXPECT_EQ(a.OWNER, b.OWNER);
    EXPECT_EQ(a.CATEGORY, b.CATEGORY);
    EXPECT_EQ(a.DONE, b.DONE);
    EXPECT_EQ(a.UserVars.GetLines(), b.UserVars.GetLines());
}

// Uses the lines with the blank and the CDATA end mark, as the trigger does, because the source is
// a list of lines here too.
void FillTextObject(TTextObject &t)
{
    t.SOURCE = TrickyLines;
    t.ENABLED = false;
    t.TYPE = 12;
}

void SameTextObject(const TTextObject &a, const TTextObject &b)
{
    EXPECT_EQ(a.SOURCE, b.SOURCE);
    EXPECT_EQ(a.ENABLED, b.ENABLED);
    EXPECT_EQ(a.TYPE, b.TYPE);
}

void FillTextObjectType(TTextObjectType &t)
{
    t.TEXTOBJECTTYPE = 12;
    // The %d is part of the stored text and must come back as it is, not be replaced by a number
    // on the way.
    t.DEFAULTNAME = QStringLiteral("Sekvence%d <&>");
}

void SameTextObjectType(const TTextObjectType &a, const TTextObjectType &b)
{
    EXPECT_EQ(a.TEXTOBJECTTYPE, b.TEXTOBJECTTYPE);
    EXPECT_EQ(a.DEFAULTNAME, b.DEFAULTNAME);
}

// The description has a line break and the notes a CDATA end mark, so both troublesome cases are
// met in the long texts of a role.
void FillRole(TUserRole &r)
{
    r.USERROLENAME = Tricky;
    r.GENERATE = true;
    r.DESCRIPTION = QStringLiteral("popis\r\nrole");
    r.NOTES = QStringLiteral("poznámky ]]>");
}

void SameRole(const TUserRole &a, const TUserRole &b)
{
    EXPECT_EQ(a.USERROLENAME, b.USERROLENAME);
    EXPECT_EQ(a.GENERATE, b.GENERATE);
    EXPECT_EQ(a.DESCRIPTION, b.DESCRIPTION);
    EXPECT_EQ(a.NOTES, b.NOTES);
}

// Fills the same kinds of field as for a role, but the two classes write them in a different
// order, so a user needs a case of its own.
void FillUser(TUser &u)
{
    u.USERNAME = Tricky;
    u.DESCRIPTION = QStringLiteral("popis");
    u.NOTES = QStringLiteral("poznámky\r\n2");
    u.GENERATE = true;
}

void SameUser(const TUser &a, const TUser &b)
{
    EXPECT_EQ(a.USERNAME, b.USERNAME);
    EXPECT_EQ(a.DESCRIPTION, b.DESCRIPTION);
    EXPECT_EQ(a.NOTES, b.NOTES);
    EXPECT_EQ(a.GENERATE, b.GENERATE);
}

// Two different IDs, because with equal ones a mix-up of user and role would go unnoticed.
void FillMembership(TUserRoleUser &m)
{
    m.USERID = 3;
    m.ROLEID = 8;
}

void SameMembership(const TUserRoleUser &a, const TUserRoleUser &b)
{
    EXPECT_EQ(a.USERID, b.USERID);
    EXPECT_EQ(a.ROLEID, b.ROLEID);
}

// Two permissions cover every right: an entity allows all but EXECUTE, a
// procedure EXECUTE alone.
void FillEntityPermission(TUserPermiss &p)
{
    p.OBJECTID = 14;
    p.OWNERID = 2;
    p.OBJECTTYPE = TUserPermiss::otEntity;
    p.OWNERTYPE = TUserPermiss::owUser;
    // GrantAll goes by the object type, so that has to be set before this call. Called earlier it
    // would grant the rights of whatever type a new permission has.
    p.GrantAll();
}

void FillProcedurePermission(TUserPermiss &p)
{
    p.OBJECTID = 15;
    p.OWNERID = 3;
    p.OBJECTTYPE = TUserPermiss::otProcedure;
    p.OWNERTYPE = TUserPermiss::owUser;
    p.GrantAll();
}

// Serves both permission cases. It compares the rights that were not granted as well, so a right
// that appears from nowhere on reading is caught too.
void SamePermission(const TUserPermiss &a, const TUserPermiss &b)
{
    EXPECT_EQ(a.EXECUTE, b.EXECUTE);
    EXPECT_EQ(a.INSERT, b.INSERT);
    EXPECT_EQ(a.UPDATE, b.UPDATE);
    EXPECT_EQ(a.SELECT, b.SELECT);
    EXPECT_EQ(a.DRI, b.DRI);
    EXPECT_EQ(a.DELETE, b.DELETE);
    EXPECT_EQ(a.OBJECTID, b.OBJECTID);
    EXPECT_EQ(a.OWNERID, b.OWNERID);
    EXPECT_EQ(a.OBJECTTYPE, b.OBJECTTYPE);
    EXPECT_EQ(a.OWNERTYPE, b.OWNERTYPE);
}

// The table that the round trip test runs through. The permission appears twice because no single
// object type allows every right; the test counts the two cases together. The data type and the
// text object type are marked as having no binary form.
std::vector<TRoundTripCase> RoundTripCases()
{
    return {
        Case<TDataType>("TDataType", FillDataType, SameDataType, false),
        Case<TDictType>("TDictType", FillDictType, SameDictType, true),
        Case<TTrigger>("TTrigger", FillTrigger, SameTrigger, true),
        Case<TToDoItem>("TToDoItem", FillToDo, SameToDo, true),
        Case<TTextObject>("TTextObject", FillTextObject, SameTextObject, true),
        Case<TTextObjectType>("TTextObjectType", FillTextObjectType, SameTextObjectType, false),
        Case<TUserRole>("TUserRole", FillRole, SameRole, true),
        Case<TUser>("TUser", FillUser, SameUser, true),
        Case<TUserRoleUser>("TUserRoleUser", FillMembership, SameMembership, true),
        Case<TUserPermiss>("TUserPermiss entity", FillEntityPermission, SamePermission, true),
        Case<TUserPermiss>("TUserPermiss procedure", FillProcedurePermission, SamePermission, true),
    };
}

} // namespace

// The XML keys whose lines are the same for the object and a new one.
QSet<QString> FieldsAtDefault(TBase &object, TBase &fresh)
{
    QSet<QString> same;
    // Goes through the layouts of the whole class chain, so inherited fields are judged as well.
    // The fields are compared by the XML line they would write, which works for any field type
    // without knowing it.
    for (const TClassLayout *l : object.Layout().Chain())
        for (const TFieldDesc *f : l->XmlFields())
            if (FieldXmlLine(*f, object) == FieldXmlLine(*f, fresh))
                same.insert(f->Xml);
    return same;
}

// Fills an object, sends it through the binary form, the XML form and Assign, each time into a new
// object, and compares every result with the original. Alongside, it records which fields never
// left their default, since such a field would pass even if it were not stored at all.
TEST(TypesRoundTrip, EveryFieldThroughBothForms)
{
    TFakeModel model;
    QHash<QString, QSet<QString>> atDefault;  // per class, over all its cases
    for (const TRoundTripCase &c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBase> original(c.make(&model));
        FillBase(*original);
        c.fill(*original);
        std::unique_ptr<TBase> fresh(c.make(&model));
        const QSet<QString> unchanged = FieldsAtDefault(*original, *fresh);
        // The first case of a class stores its set and later ones keep what both have in common.
        // For the permission, the entity case leaves EXECUTE at its default and the procedure case
        // leaves the other rights, so nothing is left after the intersection.
        auto it = atDefault.find(original->ClassName());
        if (it == atDefault.end())
            atDefault.insert(original->ClassName(), unchanged);
        else
            it->intersect(unchanged);

        // Besides the comparison by fields it asks the class's own IsEqualTo, so the two are
        // checked against each other. The GUID is compared here because no fill function deals
        // with it.
        auto check = [&](TBase &back) {
            EXPECT_EQ(back.ID(), original->ID());
            EXPECT_EQ(back.Name(), original->Name());
            EXPECT_EQ(back.GUID(), original->GUID());
            c.same(*original, back);
            EXPECT_TRUE(back.IsEqualTo(*original));
        };
        if (c.binary) {
            SCOPED_TRACE("binary");
            std::unique_ptr<TBase> back(c.make(&model));
            BinaryRoundTrip(*original, *back);
            check(*back);
        }
        {
            // The block ends the trace label, so a failure in the Assign part below is not
            // reported as an XML one.
            SCOPED_TRACE("XML");
            std::unique_ptr<TBase> back(c.make(&model));
            XmlRoundTrip(*original, *back);
            check(*back);
        }
        // A copy is the same object again (a data type keeps its own
        // transformation codes, tested with the data types).
        if (original->ClassName() != QLatin1String("TDataType")) {
            SCOPED_TRACE("Assign");
            std::unique_ptr<TBase> copy(c.make(&model));
            copy->Assign(*original);
            check(*copy);
        }
    }
    // Every field was away from its default in some case, so every field
    // really went through the forms.
    for (auto it = atDefault.cbegin(); it != atDefault.cend(); ++it)
        EXPECT_TRUE(it->isEmpty()) << qPrintable(it.key()) << ": " << qPrintable(QStringList(it->values()).join(u' '));
}

// Verify returns an empty text when a layout is in order and a description otherwise, so comparing
// with the empty string prints the description on failure.
TEST(TypesRoundTrip, LayoutsVerify)
{
    const TClassLayout *layouts[] = {&TDataType::StaticLayout(),     &TDictType::StaticLayout(),
                                     &TTrigger::StaticLayout(),      &TToDoItem::StaticLayout(),
                                     &TTextObject::StaticLayout(),   &TTextObjectType::StaticLayout(),
                                     &TUserRole::StaticLayout(),     &TUser::StaticLayout(),
                                     &TUserRoleUser::StaticLayout(), &TUserPermiss::StaticLayout()};
    for (const TClassLayout *l : layouts)
        EXPECT_EQ(l->Verify(), QString()) << qPrintable(l->ClassName);
}

// Pins the order in which tags are written, which is not always ascending: for the dictionary type
// 1014 comes before 1006 and 1012 is last. The data type and the text object type are missing
// because they are not stored in binary form.
TEST(TypesRoundTrip, BinaryTagsInWriteOrder)
{
    TFakeModel model;
    struct Case
    {
        TBase *object;
        std::vector<quint16> tags;
    };
    TDictType dict(&model);
    TTrigger trigger(&model);
    TToDoItem todo(&model);
    TTextObject text(&model);
    TUserRole role(&model);
    TUser user(&model);
    TUserRoleUser member(&model);
    TUserPermiss permiss(&model);
    const Case cases[] = {
        {&dict, {1000, 1001, 1002, 1003, 1004, 1005, 1010, 1011, 1014, 1006, 1013, 1007, 1008, 1009, 1012}},
        {&trigger, {1000, 1001, 1002, 1003}},
        {&todo, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}},
        {&text, {1000, 1001, 1002}},
        {&role, {1000, 1001, 1002, 1003}},
        {&user, {1000, 1001, 1003, 1002}},
        {&member, {1000, 1001}},
        {&permiss, {1006, 1007, 1008, 1009, 1003, 1001, 1002, 1005, 1000, 1004}},
    };
    for (const Case &c : cases) {
        TLargeMemoryStream s;
        c.object->WriteSst(s);
        // Skips the two bytes of the kind word, so reading starts at the first tag.
        s.setPosition(2);
        std::vector<quint16> tags;
        for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s)) {
            tags.push_back(tag);
            // The values go back into the object that wrote them, so nothing changes in it; the
            // call is needed just to get to the next tag.
            c.object->ReadSstField(s, tag);  // consumes the value
        }
        // The three tags of the base class come first for each class. 601 is the name, as the test
        // of older records below shows.
        std::vector<quint16> expected{600, 601, 602};
        expected.insert(expected.end(), c.tags.begin(), c.tags.end());
        EXPECT_EQ(tags, expected) << qPrintable(c.object->ClassName());
    }
}

// Pins the order of the child elements, which differs from the order of the binary tags: the to-do
// item writes TEXT before DATE. The fields of the base class come first here too, as NAME, ID and
// GUID.
TEST(TypesRoundTrip, XmlChildrenInWriteOrder)
{
    TFakeModel model;
    TDictType dict(&model);
    TTrigger trigger(&model);
    TToDoItem todo(&model);
    TTextObject text(&model);
    TTextObjectType textType(&model);
    TDataType type(&model);
    TUserRole role(&model);
    TUser user(&model);
    TUserRoleUser member(&model);
    TUserPermiss permiss(&model);
    struct Case
    {
        TBase *object;
        QString children;
    } cases[] = {
        {&type, QStringLiteral("PHNAME LLENGTH LDECIMAL MAXLENGTH MINLENGTH MAXDECIMAL MINDECIMAL DEFAULTLENGTH "
                               "DEFAULTDECIMAL TRANSFORMCODE TRANSFORMTO EXPORTTO EXPORTTOLENGTH EXPORTTODECIMAL")},
        {&dict, QStringLiteral("DICTNAME DATATYPEID LENGTH DECIMAL DEFAULT CHECK DEF DEF2 DEF3 USERDATATYPE "
                               "DESCRIPTION NOTES IDCHECK IDDEFAULT VARIABLES")},
        {&trigger, QStringLiteral("ENTITYID SOURCE TYPE ENABLED")},
        {&todo, QStringLiteral("TEXT DATE PRIORITY PARENTOBJECTID PARENTOBJECTTYPE OWNER CATEGORY DONE VARIABLES")},
        {&text, QStringLiteral("TYPE ENABLED SOURCE")},
        {&textType, QStringLiteral("TEXTOBJECTTYPE DEFAULTNAME")},
        {&role, QStringLiteral("USERROLENAME DESCRIPTION NOTES GENERATE")},
        {&user, QStringLiteral("USERNAME GENERATE DESCRIPTION NOTES")},
        {&member, QStringLiteral("ROLEID USERID")},
        {&permiss, QStringLiteral("OBJECTID OWNERID OBJECTTYPE OWNERTYPE SELECT INSERT UPDATE DELETE EXECUTE DRI")},
    };
    for (const Case &c : cases) {
        QStringList lines;
        c.object->WriteXml(lines);
        // Joined without line breaks, since only the names of the elements matter here and not
        // their text.
        auto element = ParseOne(lines.join(QString()));
        QStringList names;
        for (const auto &child : element->Children)
            names << child->Name;
        EXPECT_EQ(element->Name, c.object->GetXmlTag());
        EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("NAME ID GUID ") + c.children)
            << qPrintable(c.object->ClassName());
    }
}

// Files written before: older element names, children in another order,
// fields missing, a later child of the same name, unknown children.
TEST(TypesRoundTrip, OlderXmlIsRead)
{
    TFakeModel model;
    struct Case
    {
        const char *what;
        // Makes the object to read into. It may set fields in advance, to show what reading does
        // to a field that the XML leaves out.
        std::function<TBase *()> make;
        QString xml;
        std::function<void(const TBase &)> check;
    } cases[] = {
        {"dictionary type with the older names",
         [&] { return new TDictType(&model); },
         QStringLiteral("<DICTTYPE><PHNAME>dom_kod</PHNAME><IDTYPE>12</IDTYPE><DESCR>popis</DESCR></DICTTYPE>"),
         [](const TBase &b) {
             // The older names PHNAME, IDTYPE and DESCR must still reach the fields that are now
             // written as DICTNAME, DATATYPEID and DESCRIPTION.
             const auto &d = static_cast<const TDictType &>(b);
             EXPECT_EQ(d.DICTNAME, QStringLiteral("dom_kod"));
             EXPECT_EQ(d.DATATYPEID, 12);
             EXPECT_EQ(d.DESCRIPTION, QStringLiteral("popis"));
         }},
        {"dictionary type of an older writer: no DEF3, IDCHECK, IDDEFAULT, raw USERDATATYPE",
         [&] {
             auto *d = new TDictType(&model);
             // Set before reading and absent from the XML. That both values are still there
             // afterwards shows that a missing element leaves its field alone and does not reset
             // it.
             d->DEF3 = QStringLiteral("kept");
             d->IDCHECK = 4;
             return d;
         },
         QStringLiteral("<DICTTYPE><DICTNAME>a</DICTNAME><USERDATATYPE>money</USERDATATYPE><DEF2>x</DEF2></DICTTYPE>"),
         [](const TBase &b) {
             const auto &d = static_cast<const TDictType &>(b);
             EXPECT_EQ(d.DEF3, QStringLiteral("kept"));
             EXPECT_EQ(d.IDCHECK, 4);
             EXPECT_EQ(d.IDDEFAULT, 0);
             EXPECT_EQ(d.USERDATATYPE, QStringLiteral("money"));
         }},
        {"the later child wins, also over an older name",
         [&] { return new TDictType(&model); },
         QStringLiteral("<DICTTYPE><DICTNAME>first</DICTNAME><PHNAME>second</PHNAME><LENGTH>1</LENGTH>"
                        "<LENGTH>2</LENGTH><SOMETHING>1</SOMETHING></DICTTYPE>"),
         [](const TBase &b) {
             // Children are applied in file order. PHNAME stands after DICTNAME and fills the same
             // field, so "second" replaces "first", and the second LENGTH gives 2. The unknown
             // element is passed over without an error.
             const auto &d = static_cast<const TDictType &>(b);
             EXPECT_EQ(d.DICTNAME, QStringLiteral("second"));
             EXPECT_EQ(d.LENGTH, 2);
         }},
        {"membership with USERID first",
         [&] { return new TUserRoleUser(&model); },
         QStringLiteral("<USERROLEUSER><USERID>4</USERID><ROLEID>6</ROLEID></USERROLEUSER>"),
         [](const TBase &b) {
             // The writer puts ROLEID first, so reading must go by element name and not by
             // position.
             const auto &m = static_cast<const TUserRoleUser &>(b);
             EXPECT_EQ(m.USERID, 4);
             EXPECT_EQ(m.ROLEID, 6);
         }},
        {"to-do item without variables keeps the new item's date when DATE is missing",
         [&] { return new TToDoItem(&model); },
         QStringLiteral("<TODOITEM><TEXT><![CDATA[a\r\nb]]></TEXT><DONE>1</DONE></TODOITEM>"),
         [](const TBase &b) {
             // The line break inside the CDATA text splits it into two lines of the list.
             const auto &t = static_cast<const TToDoItem &>(b);
             EXPECT_EQ(t.TEXT, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
             EXPECT_TRUE(t.DONE);
             // A new item already has a date of its own, which is why the missing element leaves
             // something other than zero.
             EXPECT_NE(t.DATE, 0.0);
             EXPECT_EQ(t.PARENTOBJECTTYPE, 1);
         }},
        {"trigger without ENABLED stays enabled",
         [&] { return new TTrigger(&model); },
         QStringLiteral("<TRIGGER><TYPE>1</TYPE><SOURCE>select 1</SOURCE></TRIGGER>"),
         [](const TBase &b) {
             const auto &t = static_cast<const TTrigger &>(b);
             EXPECT_EQ(t.TYPE, 1);
             EXPECT_TRUE(t.ENABLED);
             // The source is also accepted as plain element text, without a CDATA section around
             // it.
             EXPECT_EQ(t.SOURCE, QStringList{QStringLiteral("select 1")});
         }},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TBase> object(c.make());
        object->ReadXmlFields(*ParseOne(c.xml));
        SCOPED_TRACE(c.what);
        c.check(*object);
    }
}

// Records of older writers: tags in another order, tags missing.  The
// fields a record leaves out keep their defaults.
TEST(TypesRoundTrip, OlderBinaryRecordsAreRead)
{
    TFakeModel model;
    struct Field
    {
        // One tag with a function that writes its value, so a record can be put together in any
        // order and with any gaps.
        quint16 tag;
        std::function<void(TLargeMemoryStream &)> write;
    };
    // These helpers keep the value and return a function that writes it later, in the storage form
    // of its type. The form must fit the tag, because the record itself does not say how long a
    // value is.
    auto integer = [](qint32 v) { return [v](TLargeMemoryStream &s) { WriteStreamInteger(s, v); }; };
    auto boolean = [](bool v) { return [v](TLargeMemoryStream &s) { WriteStreamBoolean(s, v); }; };
    auto text = [](const char *v) {
        return [v](TLargeMemoryStream &s) { WriteStreamString(s, QString::fromUtf8(v)); };
    };
    struct Case
    {
        const char *what;
        std::function<TBase *()> make;
        std::vector<Field> fields;
        std::function<void(const TBase &)> check;
    } cases[] = {
        {"trigger with its tags reversed",
         [&] { return new TTrigger(&model); },
         {{1003, integer(2)}, {1002, boolean(false)}, {1000, integer(5)}, {601, text("V1")}},
         [](const TBase &b) {
             // The type comes first and the name of the base class last, so neither the order
             // within a class nor base before class may be relied on. Tag 1001 is not written, and
             // the source stays empty.
             const auto &t = static_cast<const TTrigger &>(b);
             EXPECT_EQ(t.TYPE, TTrigger::tTypeView);
             EXPECT_FALSE(t.ENABLED);
             EXPECT_EQ(t.ENTITYID, 5);
             EXPECT_EQ(t.Name(), QStringLiteral("V1"));
             EXPECT_TRUE(t.SOURCE.isEmpty());
         }},
        {"dictionary type without DEF3, IDCHECK, IDDEFAULT and variables",
         [&] { return new TDictType(&model); },
         {{1000, integer(3)}, {1007, text("dom")}, {1014, text("udt")}},
         [](const TBase &b) {
             // Just three fields are given, by the tags 1000, 1007 and 1014. The fields without a
             // tag keep what a new object has.
             const auto &d = static_cast<const TDictType &>(b);
             EXPECT_EQ(d.DATATYPEID, 3);
             EXPECT_EQ(d.DICTNAME, QStringLiteral("dom"));
             EXPECT_EQ(d.USERDATATYPE, QStringLiteral("udt"));
             EXPECT_TRUE(d.DEF3.isEmpty());
             EXPECT_EQ(d.IDCHECK, 0);
         }},
        {"user with generate before the description",
         [&] { return new TUser(&model); },
         {{1002, boolean(true)}, {1001, text("popis")}, {1000, text("app_user")}},
         [](const TBase &b) {
             // Today's writer puts 1003 between 1001 and 1002; here the tags run backwards from
             // 1002 and the notes are left out.
             const auto &u = static_cast<const TUser &>(b);
             EXPECT_TRUE(u.GENERATE);
             EXPECT_EQ(u.DESCRIPTION, QStringLiteral("popis"));
             EXPECT_EQ(u.USERNAME, QStringLiteral("app_user"));
         }},
    };
    for (const Case &c : cases) {
        TLargeMemoryStream s;
        // Writes bare tags and values, without the kind word in front or the end tag behind. For
        // that reason the reading loop below stops at the end of the stream and not at a tag.
        for (const Field &f : c.fields) {
            WriteStreamWord(s, f.tag);
            f.write(s);
        }
        s.setPosition(0);
        std::unique_ptr<TBase> object(c.make());
        while (!s.atEnd())
            object->ReadSstField(s, ReadStreamWord(s));
        SCOPED_TRACE(c.what);
        c.check(*object);
    }
}

// An unknown tag cannot be skipped, since nothing tells how long its value is. The load therefore
// shows a message that names the class and the tag and ends with ESilentAbort.
TEST(TypesRoundTrip, UnknownTagEndsTheLoad)
{
    // Collects the messages that would otherwise be shown to the user, so that their text can be
    // compared below.
    ScriptedPrompt prompt;
    TFakeModel model;
    TList_dict list(&model);
    TLargeMemoryStream s;
    WriteStreamInteger(s, 1);
    s.setPosition(0);
    // The list reads fields into an item that has been begun, so this call must come before
    // ReadSstField.
    list.BeginSstItem();
    // 1015 is the first number after 1014, the highest tag that the dictionary type writes. If a
    // field with this tag is ever added, the test needs another number.
    EXPECT_THROW(list.ReadSstField(s, 1015), ESilentAbort);
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("V TDictType SST je chyba u polozky cislo 1015")});
    // The item that was begun does not get into the list when its load fails.
    EXPECT_EQ(list.Count(), 0);
}

// Script members in registration order: the base's thirteen, then the
// class's, which fixes their dispatch IDs.
TEST(TypesRoundTrip, ScriptMembersInTheirOrder)
{
    TFakeModel model;
    // SetUserVariable stands here three times because each of its forms is registered as a member
    // of its own and takes up a dispatch ID. Adding a member to the base shifts the IDs of every
    // class below.
    const QStringList base = {QStringLiteral("InterfaceName"),    QStringLiteral("Members"),
                              QStringLiteral("Name"),             QStringLiteral("ID"),
                              QStringLiteral("SetUserVariable"),  QStringLiteral("SetUserVariable"),
                              QStringLiteral("SetUserVariable"),  QStringLiteral("CountUserVariables"),
                              QStringLiteral("UserVariableName"), QStringLiteral("UserVariableType"),
                              QStringLiteral("GetUserVariable"),  QStringLiteral("CountUserEditors"),
                              QStringLiteral("UserEditors")};
    TDataType type(&model);
    TDictType dict(&model);
    TTrigger trigger(&model);
    TToDoItem todo(&model);
    TTextObject text(&model);
    TTextObjectType textType(&model);
    TUserRole role(&model);
    TUser user(&model);
    TUserRoleUser member(&model);
    TUserPermiss permiss(&model);
    struct Case
    {
        TBase *object;
        const char *interfaceName;
        const char *members;
    } cases[] = {
        {&type, "IDataType",
         "DataTypeName IsLength IsDecimal MaxLength MinLength DefaultLength MaxDecimal MinDecimal DefaultDecimal "
         "TransformCode TransformTo ExportToID ExportToLength ExportToDecimal"},
        {&dict, "IDictType",
         "DictName DataTypeId Length Decimal Default SQLDataType Check Def Def2 UserDataType Description Notes "
         "CountToDoItems ToDoItems"},
        {&trigger, "ITrigger", "EntityId Source Enabled Type"},
        {&todo, "IToDoItem", "Text Date Priority ParentObjectID ParentObjectType Owner Category Done"},
        {&text, "ITextObject", "Type Enabled Source"},
        {&textType, "TTextObjectType", "Type"},
        {&role, "IUserRole", "UserRoleName Generate Description Notes"},
        {&user, "IUser", "UserName Generate Description Notes"},
        {&member, "IUserRoleUser", "RoleId UserId"},
        {&permiss, "IUserPermiss",
         "ObjectId OwnerId ObjectType OwnerType Select Insert Update Delete Execute DRI CanSelect CanInsert "
         "CanUpdate CanDelete CanExecute CanDRI"},
    };
    for (const Case &c : cases) {
        // The base's members come before those of the class, so a new member belongs at the end of
        // its list if the existing IDs are to stay the same.
        const QStringList expected = base + QString::fromLatin1(c.members).split(QLatin1Char(' '));
        QStringList names;
        for (const rMemberInfo &r : c.object->ClassMembers().Records)
            names << r.Name;
        // The names are registered in capitals. The table is written in mixed case for reading and
        // is converted here.
        EXPECT_EQ(names.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')).toUpper()) << c.interfaceName;
        EXPECT_EQ(CallByName(*c.object, QStringLiteral("InterfaceName"), DISPATCH_PROPERTYGET),
                  TVariant(QString::fromLatin1(c.interfaceName)));
    }
    // The listing shows kinds and types.
    const QString dictMembers = CallByName(dict, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // Each member is one line ending in a line break. Including the break in the comparison makes
    // sure that nothing follows the type, and READONLY marks a property that a script cannot set.
    for (const char *line : {"PROPERTY READONLY SQLDATATYPE BRST_STRING\r\n", "FUNKCE TODOITEMS( BRST_INT)\r\n",
                             "PROPERTY DATATYPEID BRST_INT\r\n", "PROPERTY READONLY COUNTTODOITEMS BRST_INT\r\n"})
        EXPECT_TRUE(dictMembers.contains(QString::fromLatin1(line))) << line;
    const QString permissMembers = CallByName(permiss, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // The rights themselves can be set, whereas the Can properties and the object type are
    // read-only.
    for (const char *line : {"PROPERTY SELECT BRST_BOOL\r\n", "PROPERTY READONLY CANDRI BRST_BOOL\r\n",
                             "PROPERTY READONLY OBJECTTYPE BRST_INT\r\n"})
        EXPECT_TRUE(permissMembers.contains(QString::fromLatin1(line))) << line;
    const QString todoMembers = CallByName(todo, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // The date has its own script type although the field holds a number.
    EXPECT_TRUE(todoMembers.contains(QStringLiteral("PROPERTY DATE BRST_DATE\r\n")));
}
