// The attribute's field table, script members and storage forms.  Its keys,
// foreign-key sources, types and list operations are in
// struct_attribute_keys.cpp.

#include "struct_attribute.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/modelowner.h"
#include "model/streamy.h"
#include "model/tools.h"

namespace {

// The cast is not checked, so the object handed in must really be a TAttribute. The layout's
// functions get a plain TBase and reach the attribute's own members through this one place.
TAttribute &Atr(TBRAO &b) { return static_cast<TAttribute &>(b); }

// The three further-source lists as one field of the tables: copied and
// compared together; stored by the attribute's own code (comma texts in the
// binary record, three groups in the XML element).
void CopyFkLists(TBRAO &target, TBRAO &source)
{
    // Entry k of the three lists together makes one source, so the lists are replaced as a set.
    // Copying one without the others would pair a parent attribute with another source's relation
    // or entity.
    Atr(target).ATTRFKIDS = Atr(source).ATTRFKIDS;
    Atr(target).RELATIONFKIDS = Atr(source).RELATIONFKIDS;
    Atr(target).ENTITYFKIDS = Atr(source).ENTITYFKIDS;
}

bool SameFkLists(TBRAO &a, TBRAO &b)
{
    // QList compares element by element, so order counts: sources 4,7 and 7,4 are different even
    // though they name the same parents. One differing list is enough to make the attributes
    // unequal.
    return Atr(a).ATTRFKIDS == Atr(b).ATTRFKIDS && Atr(a).RELATIONFKIDS == Atr(b).RELATIONFKIDS
        && Atr(a).ENTITYFKIDS == Atr(b).ENTITYFKIDS;
}

TFieldDesc FkListsField()
{
    // Tag 0 and no key keep this field out of the stored forms: it appears in neither BinaryOrder
    // nor XmlOrder. The two flags let it take part in copying and comparing only.
    TFieldDesc d = CustomField(0, nullptr);
    d.CopyFn = CopyFkLists;
    d.EqualFn = SameFkLists;
    d.Flags = ffAssign | ffEqual;
    return d;
}

// The dictionary type's texts, when the attribute has one the model knows.
struct TDictTexts
{
    // Default and Check are what a script reads when the attribute has a dictionary type and no
    // override; UserDataType has no override flag.
    QString Default, Check, UserDataType;
};

// False without a model, and the texts are then left as the caller made them. The getters below
// use a text only after a true result and give an empty string otherwise.
bool DictTexts(const TAttribute &a, TDictTexts &t)
{
    return a.Model && a.Model->DictTypeTexts(a.DICTTYPEID, t.Default, t.Check, t.UserDataType);
}

// Source i of one list for a script: 0 the primary, 1..n the further ones.
void FkSourcePart(TVariant &r, const char *member, qint32 primary, const QList<qint32> &extra)
{
    // Script parameters are counted from 1, so this is the first and only argument of AttrFkId,
    // RelationFkId and EntityFkId.
    const int i = TBRAO::ParamInteger(1);
    const int n = int(extra.size());
    // The bound is the number of further sources, without the primary. With two further ones the
    // valid indexes are 0, 1 and 2, and 3 raises the error, which names the script member and the
    // highest index allowed.
    if (i > n)
        throw BRAO_Exception(QStringLiteral("Parametr funkce %1 mimo rozsah, \rhodnota je %2, může být maximálně %3")
                                 .arg(QLatin1String(member))
                                 .arg(i)
                                 .arg(n));
    // Must come before the list access below: a negative index passes the upper check and would
    // otherwise reach extra[i - 1] with a position before the start of the list.
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(i).arg(0).arg(n));
    // Index 2 gives extra[1], the second further source. Index 0 is answered from the primary
    // field even when that holds 0, so a script gets 0 and no error for an attribute without a
    // source.
    r = i == 0 ? primary : extra[i - 1];
}

// A constraint name: through the name template when read, plain when set.
template <QString TAttribute::*Text> void GetTemplated(TBase &b, TVariant &r)
{
    // The stored text stays a template; only the value handed to the script is expanded. With
    // COLNAME Price, a stored CK_%colname% reads as CK_Price, and a script that assigns that
    // result back replaces the template with the fixed name.
    r = Atr(b).ExpandNameTemplate(Atr(b).*Text);
}

// The setter shared by the text properties whose reading differs from what is stored. The text
// goes in as given, macros included, and the second parameter is unused because a set returns
// nothing.
template <QString TAttribute::*Text> void SetPlain(TBase &b, TVariant &)
{
    Atr(b).*Text = TBRAO::ParamString(1);
    // Called after the assignment, so whatever the model does in answer already finds the new text
    // in the attribute.
    b.ModelChanged();
}

// The counterpart of SplitIds: IDs 4 and 7 become "4,7", and an empty list becomes an empty
// string, which SplitIds turns back into an empty list.
QString JoinIds(const QList<qint32> &ids)
{
    // Made for every attribute at every save; most have no IDs at all.
    QString text;
    for (qint32 id : ids) {
        // The comma goes before every ID but the first. An empty text is a reliable sign of the
        // first one, since a number always adds at least one digit.
        if (!text.isEmpty())
            text += u',';
        text += QString::number(id);
    }
    return text;
}

// The parts of a comma text; runs of commas and blank parts are skipped.
QList<qint32> SplitIds(const TAttribute &a, const QString &text)
{
    // Read in place: every attribute of a file read comes through here.
    QList<qint32> ids;
    // Leaves at once for the common case of an attribute with no further sources.
    if (text.isEmpty())
        return ids;
    // The parts are views into the text, so no string is made for each one. The text must
    // therefore stay alive and unchanged during the loop, which the reference parameter allows. A
    // text such as "4,,7, 9" gives 4, 7 and 9.
    for (const QStringView part : QStringView(text).tokenize(u',', Qt::SkipEmptyParts)) {
        const QStringView p = part.trimmed();
        // SkipEmptyParts drops only parts with no characters at all. One made of blanks survives
        // it and becomes empty only after trimming, so it needs this second test.
        if (p.isEmpty())
            continue;
        bool ok = false;
        const qint32 id = p.toInt(&ok);
        // toInt also fails for a number outside 32 bits, so 3000000000 is refused like a word
        // would be, instead of being cut to a wrong ID. The exception discards everything parsed
        // so far.
        if (!ok)
            throw EStreamError(QStringLiteral("Soubor je poškozený: '%1' není celé číslo (zdroje cizího klíče "
                                              "atributu %2)")
                                   .arg(p.toString(), a.COLNAME));
        ids << id;
    }
    return ids;
}

// One row ties the XML group name and the name of its entries to the list they fill, so writing
// and reading share the same names. Both readers address the rows by position: 0 relations, 1
// entities, 2 attributes. A change of the row order must be carried into their addExtraFkSources
// calls.
struct TFkGroup
{
    const char *Group;
    const char *Entry;
    QList<qint32> TAttribute::*List;
};

// The order in which the XML element writes its further-source groups.
const TFkGroup kFkGroups[] = {
    {"RELATIONFKIDS", "RELATIONFKID", &TAttribute::RELATIONFKIDS},
    {"ENTITYFKIDS", "ENTITYFKID", &TAttribute::ENTITYFKIDS},
    {"ATTRFKIDS", "ATTRFKID", &TAttribute::ATTRFKIDS},
};

} // namespace

// The single description of the attribute that copying, comparing, storing and scripting work
// from. A new stored field needs a tag of its own and an entry in BinaryOrder and in XmlOrder
// beside its Field line. Tags 1007 and 1008 are not free: older records still carry them and
// ReadOlderSstField drops their values.
const TClassLayout &TAttribute::StaticLayout()
{
    using A = TAttribute;
    // Built at the first call and kept for the life of the program, so the reference returned
    // below stays valid and every attribute shares one table.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TAttribute"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 104,
        .XmlTag = QStringLiteral("ATTRIBUTE"),
        .Interface = QStringLiteral("IAttribute"),
        // Every saved field is copied and compared; texts compare trimmed,
        // USERDEF exactly.
        .Fields = {
            Field(1001, "PK", FieldOf<&A::PK>()).Assign().Equal().Script("PK", sfGuarded),
            Field(1032, "FORCEDPK", FieldOf<&A::FORCEDPK>()).Assign().Equal().Script("ForcedPk", sfReadOnly),
            Field(1000, "ENTITYID", FieldOf<&A::ENTITYID>()).Old({"IDENT"}).Assign().Equal()
                .Script("EntityId", sfGuarded),
            Field(1002, "DATATYPEID", FieldOf<&A::DATATYPEID>()).Old({"IDTYPE"}).Assign().Equal()
                .Script("DataTypeId", sfGuarded),
            Field(1003, "DICTTYPEID", FieldOf<&A::DICTTYPEID>()).Old({"IDDICT"}).Assign().Equal()
                .Script("DictTypeId", sfGuarded),
            Field(1004, "ATTRFKID", FieldOf<&A::ATTRFKID>()).Old({"IDFKATR"}).Assign().Equal(),
            Field(1005, "RELATIONFKID", FieldOf<&A::RELATIONFKID>()).Old({"IDFKREL"}).Assign().Equal(),
            Field(1006, "ENTITYFKID", FieldOf<&A::ENTITYFKID>()).Old({"IDFKENT"}).Assign().Equal(),
            Field(1010, "LENGTH", FieldOf<&A::LENGTH>()).Assign().Equal().Script("Length"),
            Field(1011, "DECIMAL", FieldOf<&A::DECIMAL>()).Assign().Equal().Script("Decimal"),
            Field(1012, "NOTNULL", FieldOf<&A::NOTNULL>()).Assign().Equal().Script("NotNull"),
            Field(1013, "UNIQUE", FieldOf<&A::UNIQUE>()).Assign().Equal().Script("Unique", sfGuarded),
            Field(1029, "UNIQUECONSTRAINT", FieldOf<&A::UNIQUECONSTRAINT>()).Old({"CONSTRAINTUNIQUE"}).Assign().Equal(),
            Field(1014, "ROLENAME", FieldOf<&A::ROLENAME>()).Assign().Equal().Script("RoleName"),
            Field(1015, "COLNAME", FieldOf<&A::COLNAME>()).Assign().Equal().Script("ColName"),
            Field(1016, "DEFAULT", FieldOf<&A::DEFAULT>()).Assign().Equal(),
            Field(1039, "OVERRIDEDEFAULT", FieldOf<&A::OVERRIDEDEFAULT>()).Assign().Equal().Script("OverrideDefault"),
            Field(1030, "DEFAULTCONSTRAINT", FieldOf<&A::DEFAULTCONSTRAINT>()).Old({"CONSTRAINTDEFAULT"}).Assign().Equal(),
            Field(1017, "CHECK", FieldOf<&A::CHECK>()).Assign().Equal(),
            Field(1038, "OVERRIDECHECK", FieldOf<&A::OVERRIDECHECK>()).Assign().Equal().Script("OverrideCheck"),
            Field(1025, "CHECKCONSTRAINT", FieldOf<&A::CHECKCONSTRAINT>()).Old({"CONSTRAINTCHECK"}).Assign().Equal(),
            Field(1027, "IDDEFAULT", FieldOf<&A::IDDEFAULT>()).Assign().Equal(),
            Field(1026, "IDCHECK", FieldOf<&A::IDCHECK>()).Assign().Equal(),
            Field(1018, "DEF", FieldOf<&A::DEF>()).Assign().Equal().Script("Def"),
            Field(1023, "DEF2", FieldOf<&A::DEF2>()).Assign().Equal().Script("Def2"),
            Field(1024, "DEF3", FieldOf<&A::DEF3>()).Assign().Equal(),
            Field(1037, "USERDATATYPE", FieldOf<&A::USERDATATYPE>()).Assign().Equal(),
            Field(1019, "SPAREFLAG1019", FieldOf<&A::SpareFlag1019>()).Assign().Equal(),
            Field(1020, "USERDEF", FieldOf<&A::USERDEF>()).Assign().EqualExact(),
            Field(1021, "DESCRIPTION", FieldOf<&A::DESCRIPTION>()).Old({"DESCR"}).CData().Assign().Equal()
                .Script("Description"),
            Field(1036, "NOTES", FieldOf<&A::NOTES>()).CData().Assign().Equal().Script("Notes"),
            Field(1022, "SPAREFLAG1022", FieldOf<&A::SpareFlag1022>()).Assign().Equal(),
            Field(1009, "SPAREFLAG1009", FieldOf<&A::SpareFlag1009>()).Assign().Equal(),
            Field(1031, "IMPORTED", FieldOf<&A::Imported>()).Assign().Equal(),
            // Derived from the lists when saving; the lists are what compare.
            Field(1033, nullptr, FieldOf<&A::AttrFkIdsText>()).Assign(),
            Field(1034, nullptr, FieldOf<&A::RelationFkIdsText>()).Assign(),
            Field(1035, nullptr, FieldOf<&A::EntityFkIdsText>()).Assign(),
            FkListsField(),
            Field(1028, "VARIABLES", FieldOf<&A::UserVars>()).Equal(),
            Field(0, nullptr, FieldOf<&A::OldColName>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldDefault>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldCheck>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldCheckConstraint>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldDef>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldDef2>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldDef3>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldIdCheck>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldIdDefault>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldDefaultConstraint>()).Assign(),
            Field(0, nullptr, FieldOf<&A::OldUniqueConstraint>()).Assign(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1009, 1010, 1011, 1012, 1013, 1029,
                        1014, 1015, 1016, 1030, 1017, 1018, 1023, 1024, 1037, 1019, 1020, 1021, 1036,
                        1022, 1025, 1026, 1027, 1031, 1032, 1033, 1034, 1035, 1038, 1039, 1028},
        // The XML element also carries what only the binary record used to
        // (DEF3, IDDEFAULT, IDCHECK, IMPORTED, the spare flags), so that
        // neither form loses a value of the other.
        .XmlOrder = {QStringLiteral("ENTITYID"), QStringLiteral("PK"), QStringLiteral("FORCEDPK"),
                     QStringLiteral("DATATYPEID"), QStringLiteral("DICTTYPEID"), QStringLiteral("ATTRFKID"),
                     QStringLiteral("ENTITYFKID"), QStringLiteral("RELATIONFKID"), QStringLiteral("LENGTH"),
                     QStringLiteral("DECIMAL"), QStringLiteral("NOTNULL"), QStringLiteral("UNIQUE"),
                     QStringLiteral("UNIQUECONSTRAINT"), QStringLiteral("ROLENAME"), QStringLiteral("COLNAME"),
                     QStringLiteral("DEFAULT"), QStringLiteral("DEFAULTCONSTRAINT"), QStringLiteral("CHECK"),
                     QStringLiteral("CHECKCONSTRAINT"), QStringLiteral("OVERRIDECHECK"),
                     QStringLiteral("OVERRIDEDEFAULT"), QStringLiteral("DEF"), QStringLiteral("DEF2"),
                     QStringLiteral("DEF3"), QStringLiteral("USERDATATYPE"), QStringLiteral("USERDEF"),
                     QStringLiteral("IDDEFAULT"), QStringLiteral("IDCHECK"), QStringLiteral("IMPORTED"),
                     QStringLiteral("SPAREFLAG1009"), QStringLiteral("SPAREFLAG1019"),
                     QStringLiteral("SPAREFLAG1022"), QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES"),
                     QStringLiteral("VARIABLES")},
        .ScriptOrder = {QStringLiteral("PK"), QStringLiteral("FK"), QStringLiteral("ForcedPk"),
                        QStringLiteral("EntityId"), QStringLiteral("DataTypeId"), QStringLiteral("DictTypeId"),
                        QStringLiteral("AttrFkId"), QStringLiteral("RelationFkId"), QStringLiteral("EntityFkId"),
                        QStringLiteral("CountFk"), QStringLiteral("AttrFkCount"), QStringLiteral("RelationFkCount"),
                        QStringLiteral("EntityFkCount"), QStringLiteral("Length"), QStringLiteral("Decimal"),
                        QStringLiteral("NotNull"), QStringLiteral("Unique"), QStringLiteral("ColName"),
                        QStringLiteral("RoleName"), QStringLiteral("Default"), QStringLiteral("Check"),
                        QStringLiteral("UniqueConstraint"), QStringLiteral("DefaultConstraint"),
                        QStringLiteral("CheckConstraint"), QStringLiteral("Def"), QStringLiteral("Def2"),
                        QStringLiteral("UserDataType"), QStringLiteral("Description"), QStringLiteral("Notes"),
                        QStringLiteral("SQLDataType"), QStringLiteral("OverrideCheck"),
                        QStringLiteral("OverrideDefault")},
        .Members = {
            ReadOnlyMember("FK", BRST_BOOL, [](TBase &b, TVariant &r) { r = Atr(b).IsForeignKey(); }),
            FunctionMember("AttrFkId", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               // The primary and the further sources are passed separately because
                               // they are stored separately; the script sees them as one numbered
                               // row starting at 0.
                               FkSourcePart(r, "AttrFkId", Atr(b).ATTRFKID, Atr(b).ATTRFKIDS);
                           }),
            FunctionMember("RelationFkId", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               FkSourcePart(r, "RelationFkId", Atr(b).RELATIONFKID, Atr(b).RELATIONFKIDS);
                           }),
            FunctionMember("EntityFkId", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               FkSourcePart(r, "EntityFkId", Atr(b).ENTITYFKID, Atr(b).ENTITYFKIDS);
                           }),
            ReadOnlyMember("CountFk", BRST_INT,
                           [](TBase &b, TVariant &r) {
                               // The same number as AttrFkCount: the further sources plus one for
                               // a primary. With a primary and two further sources it is 3, and
                               // the indexes a script may ask for are 0 to 2.
                               r = int(Atr(b).ATTRFKIDS.size()) + (Atr(b).ATTRFKID != 0 ? 1 : 0);
                           }),
            ReadOnlyMember("AttrFkCount", BRST_INT,
                           [](TBase &b, TVariant &r) {
                               r = (Atr(b).ATTRFKID != 0 ? 1 : 0) + int(Atr(b).ATTRFKIDS.size());
                           }),
            ReadOnlyMember("RelationFkCount", BRST_INT,
                           [](TBase &b, TVariant &r) {
                               // Whether there is a primary source is decided by ATTRFKID here
                               // too, not by RELATIONFKID, because the attribute ID is what marks
                               // a source as present. The three counts thus agree as long as the
                               // three lists have the same length.
                               r = (Atr(b).ATTRFKID != 0 ? 1 : 0) + int(Atr(b).RELATIONFKIDS.size());
                           }),
            ReadOnlyMember("EntityFkCount", BRST_INT,
                           [](TBase &b, TVariant &r) {
                               // ATTRFKID again stands for the whole primary triple, as in
                               // RelationFkCount.
                               r = (Atr(b).ATTRFKID != 0 ? 1 : 0) + int(Atr(b).ENTITYFKIDS.size());
                           }),
            PropertyMember("Default", BRST_STRING,
                           [](TBase &b, TVariant &r) {
                               const TAttribute &a = Atr(b);
                               TDictTexts dict;
                               // The attribute's own text counts when there is no dictionary type
                               // or when the override flag is set. A negative ID is treated like 0
                               // here.
                               const bool own = a.DICTTYPEID <= 0 || a.OVERRIDEDEFAULT;
                               // The model is asked for the dictionary texts only when the own
                               // default does not apply. A dictionary type the model does not know
                               // gives an empty default, not the attribute's own one. Macros are
                               // expanded whichever text was chosen.
                               r = a.ExpandNameTemplate(own ? a.DEFAULT : DictTexts(a, dict) ? dict.Default : QString());
                           },
                           SetPlain<&TAttribute::DEFAULT>),
            PropertyMember("Check", BRST_STRING,
                           [](TBase &b, TVariant &r) {
                               const TAttribute &a = Atr(b);
                               TDictTexts dict;
                               // The same choice as for Default, but with its own flag, so an
                               // attribute may override the check and still take the default from
                               // its dictionary type.
                               const bool own = a.DICTTYPEID <= 0 || a.OVERRIDECHECK;
                               const QString text = own ? a.CHECK : DictTexts(a, dict) ? dict.Check : QString();
                               // Without a check there is no column to name, so the quoting and
                               // replacing below are left out.
                               if (text.isEmpty()) {
                                   r = text;
                                   return;
                               }
                               // The column the check speaks of is named as the target
                               // database quotes names, as generation writes the check, so
                               // that a script restates it whatever the name holds.
                               const QString delimiter =
                                   a.Model ? a.Model->SqlNameDelimiter() : QStringLiteral("\"");
                               // A delimiter inside the name is doubled so that it does not end
                               // the quoted name early. With the double quote as delimiter, the
                               // name a"b becomes "a""b".
                               const QString column =
                                   delimiter + QString(a.COLNAME).replace(delimiter, delimiter + delimiter) + delimiter;
                               // The quoted column must go in before ExpandNameTemplate runs,
                               // since that would fill %colname% with the bare COLNAME. For column
                               // Price the check %value% > 0 reads "Price" > 0, and the outer call
                               // is left with %tablename% to fill in.
                               r = a.ExpandNameTemplate(ReplaceTextPairs(
                                   text, {{QStringLiteral("%value%"), column}, {QStringLiteral("%colname%"), column}}));
                           },
                           SetPlain<&TAttribute::CHECK>),
            PropertyMember("UniqueConstraint", BRST_STRING, GetTemplated<&TAttribute::UNIQUECONSTRAINT>,
                           SetPlain<&TAttribute::UNIQUECONSTRAINT>),
            PropertyMember("DefaultConstraint", BRST_STRING, GetTemplated<&TAttribute::DEFAULTCONSTRAINT>,
                           SetPlain<&TAttribute::DEFAULTCONSTRAINT>),
            PropertyMember("CheckConstraint", BRST_STRING, GetTemplated<&TAttribute::CHECKCONSTRAINT>,
                           SetPlain<&TAttribute::CHECKCONSTRAINT>),
            PropertyMember("UserDataType", BRST_STRING,
                           [](TBase &b, TVariant &r) {
                               const TAttribute &a = Atr(b);
                               // No override flag exists for this text: as soon as a dictionary
                               // type is set, its text is what a script reads. Setting the
                               // property still writes the attribute's own USERDATATYPE, which
                               // shows again once DICTTYPEID is 0.
                               if (a.DICTTYPEID == 0) {
                                   r = a.USERDATATYPE;
                                   return;
                               }
                               TDictTexts dict;
                               r = DictTexts(a, dict) ? dict.UserDataType : QString();
                           },
                           SetPlain<&TAttribute::USERDATATYPE>),
            ReadOnlyMember("SQLDataType", BRST_STRING,
                           [](TBase &b, TVariant &r) {
                               // The full type text is put together by the model, so an attribute
                               // without one reads as empty.
                               r = b.Model ? b.Model->AttributeTypeFullText(Atr(b)) : QString();
                           }),
        },
        // IAttribute: own texts, no dictionary type and no name template.
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("OIDEnt"), .FieldKey = QStringLiteral("ENTITYID"), .PutGuarded = true},
            {.DispId = 5, .Name = QStringLiteral("OIDFkRel"), .FieldKey = QStringLiteral("RELATIONFKID"),
             .PutGuarded = true},
            {.DispId = 6, .Name = QStringLiteral("OidFKattr"), .FieldKey = QStringLiteral("ATTRFKID"), .PutGuarded = true},
            {.DispId = 7, .Name = QStringLiteral("OidFkEnt"), .FieldKey = QStringLiteral("ENTITYFKID"), .PutGuarded = true},
            {.DispId = 8, .Name = QStringLiteral("AttrRoleName"), .FieldKey = QStringLiteral("ROLENAME"),
             .PutGuarded = true},
            {.DispId = 9, .Name = QStringLiteral("AttrColName"), .FieldKey = QStringLiteral("COLNAME")},
            {.DispId = 10, .Name = QStringLiteral("AttrDefault"), .FieldKey = QStringLiteral("DEFAULT")},
            {.DispId = 11, .Name = QStringLiteral("AttrCheck"), .FieldKey = QStringLiteral("CHECK")},
            {.DispId = 12, .Name = QStringLiteral("AttrDef"), .FieldKey = QStringLiteral("DEF")},
            {.DispId = 13, .Name = QStringLiteral("AttrDef2"), .FieldKey = QStringLiteral("DEF2")},
            {.DispId = 14, .Name = QStringLiteral("AttrDef3"), .FieldKey = QStringLiteral("DEF3")},
            {.DispId = 15, .Name = QStringLiteral("AttrDescription"), .FieldKey = QStringLiteral("DESCRIPTION")},
            {.DispId = 16, .Name = QStringLiteral("AttrPk"), .Type = BRST_BOOL, .PutGuarded = true,
             .Get = [](TBase &b) { return TVariant(Atr(b).PK); },
             .Put = [](TBase &b, const TVariant &v) { Atr(b).SetPK(v.AsBool()); }},
            {.DispId = 17, .Name = QStringLiteral("AttrNotNull"), .FieldKey = QStringLiteral("NOTNULL")},
            {.DispId = 18, .Name = QStringLiteral("AttrLength"), .FieldKey = QStringLiteral("LENGTH")},
            {.DispId = 19, .Name = QStringLiteral("AttrDecimal"), .FieldKey = QStringLiteral("DECIMAL")},
            {.DispId = 20, .Name = QStringLiteral("OidType"), .FieldKey = QStringLiteral("DATATYPEID"), .PutGuarded = true},
            {.DispId = 21, .Name = QStringLiteral("OidDict"), .FieldKey = QStringLiteral("DICTTYPEID"), .PutGuarded = true},
            {.DispId = 22, .Name = QStringLiteral("AttrUnique"), .FieldKey = QStringLiteral("UNIQUE")},
            {.DispId = 23, .Name = QStringLiteral("AttrUniqueConstraint"),
             .FieldKey = QStringLiteral("UNIQUECONSTRAINT")},
            {.DispId = 24, .Name = QStringLiteral("AttrCheckConstraint"), .FieldKey = QStringLiteral("CHECKCONSTRAINT")},
            {.DispId = 25, .Name = QStringLiteral("AttrFk"), .Type = BRST_BOOL, .ReadOnly = true,
             .Get = [](TBase &b) { return TVariant(Atr(b).RELATIONFKID != 0); }},
        },
    };
    return layout;
}

TAttribute::TAttribute(IModelOwner *model) : TBase(model) {}

TAttribute::~TAttribute() = default;

// ------------------------------------------------------------- storage forms

void TAttribute::BeforeSave()
{
    // The lists are the real data and the texts only their image for tags 1033 to 1035. Whatever a
    // text held before is overwritten, so a change made to a text alone is lost at the next save.
    AttrFkIdsText = JoinIds(ATTRFKIDS);
    RelationFkIdsText = JoinIds(RELATIONFKIDS);
    EntityFkIdsText = JoinIds(ENTITYFKIDS);
}

void TAttribute::AfterLoad()
{
    // All three parsed before anything changes, so a bad part leaves the
    // sources as they were.
    const QList<qint32> attrs = SplitIds(*this, AttrFkIdsText);
    const QList<qint32> rels = SplitIds(*this, RelationFkIdsText);
    const QList<qint32> ents = SplitIds(*this, EntityFkIdsText);
    // The argument order is attributes, relations, entities, which differs from the row order of
    // kFkGroups. The compiler cannot catch a mix-up, because all three are lists of the same type.
    addExtraFkSources(attrs, rels, ents);
}

void TAttribute::WriteSst(TLargeMemoryStream &stream)
{
    // Must precede the base call, which writes the fields of the table and with them the three
    // texts; the other way round the record would carry the texts of an earlier state.
    BeforeSave();
    TBase::WriteSst(stream);
}

// True tells the caller that the tag was known and its value taken from the stream; for other tags
// nothing is read.
bool TAttribute::ReadOlderSstField(TLargeMemoryStream &stream, quint16 tag)
{
    // Older records carried two 32-bit values that nothing uses any more.
    if (tag != 1007 && tag != 1008)
        return false;
    // The value is thrown away but has to be read, or the stream would still stand on it when the
    // next field is expected.
    ReadStreamInteger(stream);
    return true;
}

void TAttribute::WriteXmlFields(QStringList &lines)
{
    // The fields of the table come first and the source groups after them, in both branches below.
    TBase::WriteXmlFields(lines);
    // The groups are written also when empty.
    if (TXmlOutput *out = CurrentXmlOutput()) {
        // Lines gathered so far go over to the output before anything is appended to its text
        // directly, so that the groups follow the ordinary fields.
        out->TakeLines(lines);
        TXmlText &text = out->Text;
        for (const TFkGroup &g : kFkGroups) {
            const QLatin1StringView group(g.Group);
            AppendXmlTagLine(text, group);
            // Spares making the entry name for an empty group, which then consists of its opening
            // and closing lines alone.
            if (!(this->*g.List).isEmpty()) {
                const QString entry = QLatin1String(g.Entry);
                for (qint32 id : this->*g.List) {
                    AppendXmlInteger(text, entry, id);
                    AppendXmlLineEnd(text);
                }
            }
            AppendXmlTagLine(text, group, true);
        }
        out->Written();
        return;
    }
    // The same groups as above for a caller that collects lines. Both branches have to produce the
    // same element, so a change to one belongs in the other as well. A group with IDs 3 and 8
    // gives four lines: opening, two entries, closing.
    for (const TFkGroup &g : kFkGroups) {
        const QString group = QLatin1String(g.Group);
        lines << XmlTagText(u"<", group);
        if (!(this->*g.List).isEmpty()) {
            const QString entry = QLatin1String(g.Entry);
            for (qint32 id : this->*g.List)
                lines << FormatXmlInteger(entry, id);
        }
        lines << XmlTagText(u"</", group);
    }
}

void TAttribute::ReadXmlFields(const TXmlElement &element)
{
    // The base reads the ordinary fields; the pass below then looks only for the three groups.
    TBase::ReadXmlFields(element);
    // found[g] belongs to row g of kFkGroups. The IDs are gathered here first and become sources
    // only at the end, because one source needs an entry from all three groups and these arrive
    // one after another.
    QList<qint32> found[std::size(kFkGroups)];
    for (const auto &child : element.Children) {
        // Children that are not elements are passed over, both here and among the entries of a
        // group.
        if (child->Kind != TXmlElement::xkElement)
            continue;
        for (size_t g = 0; g < std::size(kFkGroups); ++g) {
            if (child->Name != QLatin1String(kFkGroups[g].Group))
                continue;
            for (const auto &entry : child->Children)
                if (entry->Kind == TXmlElement::xkElement && entry->Name == QLatin1String(kFkGroups[g].Entry))
                    found[g] << entry->AsInteger();
        }
    }
    // Rows 2, 0 and 1 are attributes, relations and entities, the order the parameters expect.
    addExtraFkSources(found[2], found[0], found[1]);
}

// The counterpart of ReadXmlFields for a reader that moves forward through the text without
// building a tree. Both must accept the same groups and entries, so they are to be changed
// together.
void TAttribute::ReadXmlPulled(TXmlPullReader &reader)
{
    QList<qint32> found[std::size(kFkGroups)];
    // The function is offered elements and answers whether it has dealt with them. It collects
    // into found by reference, which works because found outlives the call.
    ReadXmlFieldsPulled(reader, [&](TXmlPullReader &r) {
        for (size_t g = 0; g < std::size(kFkGroups); ++g) {
            if (r.Name() != QLatin1StringView(kFkGroups[g].Group))
                continue;
            // Runs to the end of the group. Each entry has to be consumed either way: a known one
            // by reading its value, another by skipping it, so that the reader stands at the next
            // sibling afterwards.
            while (r.NextElement()) {
                if (r.Name() == QLatin1StringView(kFkGroups[g].Entry))
                    found[g] << r.ValueInteger(r.ReadValue());
                else
                    r.SkipElement();
            }
            // The group has been read to its end, so it must not be handled a second time as an
            // ordinary field.
            return true;
        }
        return false;
    });
    // Only after the whole element has been read are all three lists complete, whatever order the
    // groups came in.
    addExtraFkSources(found[2], found[0], found[1]);
}

TVariant TAttribute::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevel)); }

TVariant TAttribute::GetUserEditor(int index)
{
    // A null editor, as for an index with no editor behind it, becomes an empty variant, so
    // GetDispatch is never called without an object.
    TBase *editor = GetUserEditorOfLevel(UserEditorLevel, index);
    return editor ? GetDispatch(editor) : TVariant();
}

// For entity table Orders and COLNAME Price, CK_%tablename%_%colname% gives CK_Orders_Price. The
// stored text is not changed; the result is a new string.
QString TAttribute::ExpandNameTemplate(const QString &text) const
{
    QString tableName;
    QList<std::pair<QString, QString>> pairs;
    // The pair is added only when the model finds the entity. Otherwise the macro stays readable
    // in the result, as in CK_%tablename%_Price, instead of vanishing into an empty name.
    if (Model && Model->EntityTableName(ENTITYID, tableName))
        pairs.append({QStringLiteral("%tablename%"), tableName});
    pairs.append({QStringLiteral("%colname%"), COLNAME});
    return ReplaceTextPairs(text, pairs);
}
