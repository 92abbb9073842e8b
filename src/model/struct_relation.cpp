/*
 * Describes a relation between a parent and a child entity to the shared storage, XML, script and
 * type library code, and implements the list that holds relations. One layout table drives most of
 * it; the bend points, the to-do items and the constraint name need functions of their own, which
 * the table refers to. Name macros are expanded on reading, so the stored text keeps them. User
 * variables are filled from the defaults of the model's user editors, through a function that
 * works for any object and level set. The list names new relations and finds those of an entity
 * through one index keyed by both ends.
 */
#include "struct_relation.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/streamy.h"
#include "model/tools.h"

namespace {

// The cast is unchecked. It holds because these functions are entered in the layout of TRelace
// alone, so the object handed to them is a TRelace; putting one of them into another class's
// layout would break that.
TRelace &Rel(TBRAO &b) { return static_cast<TRelace &>(b); }

// The bend points: a point list in the binary record; in XML a POINTS group
// with one POINT per point, left out when there are none.  Both readers
// append to the points already there.
void WritePointsSst(TBRAO &b, TLargeMemoryStream &s) { WriteStreamPointList(s, Rel(b).BendPoints); }

void ReadPointsSst(TBRAO &b, TLargeMemoryStream &s) { ReadStreamPointList(s, Rel(b).BendPoints); }

// Two points give four lines: the opening tag, two POINT lines and the closing tag. They are
// joined by CR LF with none after the last, so the caller has to add the final line break.
QString WritePointsXml(TBRAO &b)
{
    const QList<QPoint> &points = Rel(b).BendPoints;
    // No points give an empty string rather than an empty pair of tags; this is the case in which
    // the group is left out of the file.
    if (points.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("<POINTS>")};
    for (const QPoint &p : points)
        lines << FormatXmlPoint(u"POINT", p);
    lines << QStringLiteral("</POINTS>");
    return lines.join(QStringLiteral("\r\n"));
}

// Points are appended in document order, which is the order of the bends along the line. To
// replace the points of a relation that already has some, clear them before reading.
void ReadPointsXml(TBRAO &b, const TXmlElement &e)
{
    for (const auto &child : e.Children) {
        // Text between the elements and elements of other names are passed over without an error,
        // so a file with extra content in the group can still be read.
        if (child->Kind != TXmlElement::xkElement || child->Name != QLatin1String("POINT"))
            continue;
        // A new point for each element starts at 0,0, so nothing carries over from the point
        // before.
        QPoint p;
        ReadXmlPoint(*child, p);
        Rel(b).BendPoints.append(p);
    }
}

// The order counts: the same points listed in reverse make the relations differ.
bool BendPointsEqual(TBRAO &a, TBRAO &b) { return Rel(a).BendPoints == Rel(b).BendPoints; }

// Replaces the target's points, unlike the two readers, so copying twice does not double them.
void CopyPoints(TBRAO &t, TBRAO &s) { Rel(t).BendPoints = Rel(s).BendPoints; }

// The list of points has no plain member entry in the table, so all six operations are supplied
// here: binary and XML writing and reading, comparing and copying. Tag 1033 and the key POINTS are
// the same ones that BinaryOrder and XmlOrder use to place the field; change them together.
TFieldDesc PointsField()
{
    TFieldDesc f = CustomField(1033, "POINTS");
    f.WriteBinFn = WritePointsSst;
    f.ReadBinFn = ReadPointsSst;
    f.WriteXmlFn = WritePointsXml;
    f.ReadXmlFn = ReadPointsXml;
    f.EqualFn = BendPointsEqual;
    f.CopyFn = CopyPoints;
    return f.Assign().Equal();
}

// Script access to one to-do item of the relation, with a zero-based index. With three items the
// indexes 0 to 2 are valid, and 3 raises an exception whose text gives the range 0..2. With no
// items the text reads 0..-1.
void GetToDoItem(TBase &b, TVariant &r)
{
    const int i = TBRAO::ParamInteger(1);
    // An object without a model counts as having no items. The range test below then fails for
    // every index, which is what keeps the next line from dereferencing a null model.
    const int count = b.Model ? b.Model->CountToDoItemsOf(TRelace::ToDoObjectKind, b.ID()) : 0;
    TBase *item = i >= 0 && i < count ? b.Model->GetToDoItemOf(TRelace::ToDoObjectKind, b.ID(), i) : nullptr;
    // Covers two cases: an index outside the range, and a null item returned for an index inside
    // it. Either way the script gets an error and never a null object.
    if (!item)
        throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(i).arg(0).arg(count - 1));
    r = TVariant(static_cast<TBRAO *>(item));
}

} // namespace

// For example, "FK_%childtablename%_%relname%" with the child table Orders and the relation R1
// becomes "FK_Orders_R1". Macros that do not occur in the text have no effect, so the caller can
// pass all three names every time.
QString ExpandRelationNameTemplate(const QString &text, const QString &parentTableName,
                                   const QString &childTableName, const QString &relationName)
{
    return ReplaceTextPairs(text, {{QStringLiteral("%parenttablename%"), parentTableName},
                                   {QStringLiteral("%childtablename%"), childTableName},
                                   {QStringLiteral("%relname%"), relationName}});
}

// The order of Fields is not the order of any output. BinaryOrder lists tags, XmlOrder lists XML
// keys and ScriptOrder lists script names, and each of the 33 fields now appears in the first two.
// A new field therefore needs its place in those lists as well, and a renamed key must also be
// changed in XmlOrder and in the FieldKey entries of TypeLib. FKCONSTRAINT has no script name in
// its field entry because Members supplies that property with its own getter and setter.
const TClassLayout &TRelace::StaticLayout()
{
    // Built on the first call and shared by all relations afterwards, so nothing in it may depend
    // on a single object.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TRelace"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 107,
        .XmlTag = QStringLiteral("RELATION"),
        .Interface = QStringLiteral("IRelation"),
        .Fields = {
            Field(1000, "PARENTENTITYID", FieldOf<&TRelace::PARENTENTITYID>()).Old({"IDENTFROM"})
                .Script("ParentEntityId", sfGuarded).Assign().Equal(),
            Field(1001, "CHILDENTITYID", FieldOf<&TRelace::CHILDENTITYID>()).Old({"IDENTTO"})
                .Script("ChildEntityId", sfGuarded).Assign().Equal(),
            Field(1002, "TYPE", FieldOf<&TRelace::TYPE>()).Old({"TYPEREL"}).Script("Type", sfGuarded).Assign().Equal(),
            Field(1011, "DESCRIPTION", FieldOf<&TRelace::DESCRIPTION>()).Old({"DESCR"}).CData()
                .Script("Description").Assign().Equal(),
            Field(1019, "NOTES", FieldOf<&TRelace::NOTES>()).CData().Script("Notes").Assign().Equal(),
            Field(1032, "COLOR", FieldOf<&TRelace::COLOR>()).Assign().Equal(),
            Field(1003, "PARCIALITYPARENT", FieldOf<&TRelace::PARCIALITYPARENT>()).Old({"PARC1"})
                .Script("PartialityParent").Assign().Equal(),
            Field(1004, "PARCIALITYCHILD", FieldOf<&TRelace::PARCIALITYCHILD>()).Old({"PARC2"})
                .Script("PartialityChild").Assign().Equal(),
            Field(1021, "CARDINALITYNVALUE", FieldOf<&TRelace::CARDINALITYNVALUE>())
                .Script("Cardinality").Assign().Equal(),
            Field(1006, "PARENTUPDATEINTEGRITY", FieldOf<&TRelace::PARENTUPDATEINTEGRITY>()).Old({"INTEGPARUPDATE"})
                .Script("ParentUpdateIntegrity").Assign().Equal(),
            Field(1007, "PARENTDELETEINTEGRITY", FieldOf<&TRelace::PARENTDELETEINTEGRITY>()).Old({"INTEGPARDELETE"})
                .Script("ParentDeleteIntegrity").Assign().Equal(),
            Field(1005, "PARENTINSERTINTEGRITY", FieldOf<&TRelace::PARENTINSERTINTEGRITY>()).Old({"INTEGPARINSERT"})
                .Script("ParentInsertIntegrity").Assign().Equal(),
            Field(1009, "CHILDUPDATEINTEGRITY", FieldOf<&TRelace::CHILDUPDATEINTEGRITY>()).Old({"INTEGCHUPDATE"})
                .Script("ChildUpdateIntegrity").Assign().Equal(),
            Field(1010, "CHILDDELETEINTEGRITY", FieldOf<&TRelace::CHILDDELETEINTEGRITY>()).Old({"INTEGCHDELETE"})
                .Script("ChildDeleteIntegrity").Assign().Equal(),
            Field(1008, "CHILDINSERTINTEGRITY", FieldOf<&TRelace::CHILDINSERTINTEGRITY>()).Old({"INTEGCHINSERT"})
                .Script("ChildInsertIntegrity").Assign().Equal(),
            // The generation modes are bytes that the binary record keeps in 32 bits.
            Field(1022, "LDRIPARUPDRESTRICT", FieldOf<&TRelace::LDRIPARUPDRESTRICT>()).StoredAs(ftInt32)
                .Script("PARUPDRESTRICT").Assign().Equal(),
            Field(1023, "LDRIPARUPDCASCADE", FieldOf<&TRelace::LDRIPARUPDCASCADE>()).StoredAs(ftInt32)
                .Script("DRIPARUPDCASCADE").Assign().Equal(),
            Field(1024, "LDRIPARUPDSETNULL", FieldOf<&TRelace::LDRIPARUPDSETNULL>()).StoredAs(ftInt32)
                .Script("DRIPARUPDSETNULL").Assign().Equal(),
            Field(1025, "LDRIPARUPDSETDEFAULT", FieldOf<&TRelace::LDRIPARUPDSETDEFAULT>()).StoredAs(ftInt32)
                .Script("DRIPARUPDSETDEFAULT").Assign().Equal(),
            Field(1026, "LDRIPARDELRESTRICT", FieldOf<&TRelace::LDRIPARDELRESTRICT>()).StoredAs(ftInt32)
                .Script("DRIPARDELRESTRICT").Assign().Equal(),
            Field(1027, "LDRIPARDELCASCADE", FieldOf<&TRelace::LDRIPARDELCASCADE>()).StoredAs(ftInt32)
                .Script("DRIPARDELCASCADE").Assign().Equal(),
            Field(1028, "LDRIPARDELSETNULL", FieldOf<&TRelace::LDRIPARDELSETNULL>()).StoredAs(ftInt32)
                .Script("DRIPARDELSETNULL").Assign().Equal(),
            Field(1029, "LDRIPARDELSETDEFAULT", FieldOf<&TRelace::LDRIPARDELSETDEFAULT>()).StoredAs(ftInt32)
                .Script("DRIPARDELSETDEFAULT").Assign().Equal(),
            Field(1030, "LDRICHILDINSRESTRICT", FieldOf<&TRelace::LDRICHILDINSRESTRICT>()).StoredAs(ftInt32)
                .Script("DRICHILDINSRESTRICT").Assign().Equal(),
            Field(1031, "LDRICHILDUPDRESTRICT", FieldOf<&TRelace::LDRICHILDUPDRESTRICT>()).StoredAs(ftInt32)
                .Script("DRICHILDUPDRESTRICT").Assign().Equal(),
            // Kept by the XML form too, so that nothing is lost between the two forms.
            Field(1012, "SPARETEXT", FieldOf<&TRelace::SpareText1012>()).CData().Assign().Equal(),
            Field(1013, "FKCONSTRAINT", FieldOf<&TRelace::FKCONSTRAINT>()).Assign().Equal(),
            Field(1018, "GENERATE", FieldOf<&TRelace::GENERATE>()).Script("Generate").Assign().Equal(),
            Field(1015, "CORRECTION", FieldOf<&TRelace::CORRECTION>()).Old({"DPOSLABEL"}).Assign().Equal(),
            Field(1016, "KEYTYPE", FieldOf<&TRelace::KEYTYPE>()).Script("KeyType", sfGuarded).Assign().Equal(),
            Field(1014, "ATTRIBUTEKEYID", FieldOf<&TRelace::ATTRIBUTEKEYID>())
                .Script("AttributeKeyId", sfGuarded).Assign().Equal(),
            PointsField(),
            Field(1017, "VARIABLES", FieldOf<&TRelace::UserVars>()).Equal(),
        },
        // The description goes out twice, the same text both times.
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031,
                        1021, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1019, 1012, 1013, 1014, 1015, 1016, 1011,
                        1018, 1032, 1033, 1017},
        .XmlOrder = {QStringLiteral("PARENTENTITYID"), QStringLiteral("CHILDENTITYID"), QStringLiteral("TYPE"),
                     QStringLiteral("KEYTYPE"), QStringLiteral("ATTRIBUTEKEYID"), QStringLiteral("FKCONSTRAINT"),
                     QStringLiteral("PARCIALITYPARENT"), QStringLiteral("PARCIALITYCHILD"),
                     QStringLiteral("CARDINALITYNVALUE"), QStringLiteral("CORRECTION"),
                     QStringLiteral("PARENTUPDATEINTEGRITY"), QStringLiteral("PARENTDELETEINTEGRITY"),
                     QStringLiteral("PARENTINSERTINTEGRITY"), QStringLiteral("CHILDUPDATEINTEGRITY"),
                     QStringLiteral("CHILDDELETEINTEGRITY"), QStringLiteral("CHILDINSERTINTEGRITY"),
                     QStringLiteral("LDRIPARUPDRESTRICT"), QStringLiteral("LDRIPARUPDCASCADE"),
                     QStringLiteral("LDRIPARUPDSETNULL"), QStringLiteral("LDRIPARUPDSETDEFAULT"),
                     QStringLiteral("LDRIPARDELRESTRICT"), QStringLiteral("LDRIPARDELCASCADE"),
                     QStringLiteral("LDRIPARDELSETNULL"), QStringLiteral("LDRIPARDELSETDEFAULT"),
                     QStringLiteral("LDRICHILDINSRESTRICT"), QStringLiteral("LDRICHILDUPDRESTRICT"),
                     QStringLiteral("COLOR"), QStringLiteral("POINTS"), QStringLiteral("GENERATE"),
                     QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES"), QStringLiteral("SPARETEXT"),
                     QStringLiteral("VARIABLES")},
        // The order fixes the dispatch IDs scripts were written against.
        .ScriptOrder = {QStringLiteral("ParentEntityId"), QStringLiteral("ChildEntityId"), QStringLiteral("Type"),
                        QStringLiteral("Description"), QStringLiteral("Notes"), QStringLiteral("Cardinality"),
                        QStringLiteral("PartialityParent"), QStringLiteral("PartialityChild"),
                        QStringLiteral("ParentUpdateIntegrity"), QStringLiteral("ParentDeleteIntegrity"),
                        QStringLiteral("ParentInsertIntegrity"), QStringLiteral("ChildUpdateIntegrity"),
                        QStringLiteral("ChildDeleteIntegrity"), QStringLiteral("ChildInsertIntegrity"),
                        QStringLiteral("FKConstraint"), QStringLiteral("KeyType"), QStringLiteral("AttributeKeyId"),
                        QStringLiteral("Generate"), QStringLiteral("CountToDoItems"), QStringLiteral("ToDoItems"),
                        QStringLiteral("PARUPDRESTRICT"), QStringLiteral("DRIPARUPDCASCADE"),
                        QStringLiteral("DRIPARUPDSETNULL"), QStringLiteral("DRIPARUPDSETDEFAULT"),
                        QStringLiteral("DRIPARDELRESTRICT"), QStringLiteral("DRIPARDELCASCADE"),
                        QStringLiteral("DRIPARDELSETNULL"), QStringLiteral("DRIPARDELSETDEFAULT"),
                        QStringLiteral("DRICHILDINSRESTRICT"), QStringLiteral("DRICHILDUPDRESTRICT")},
        .Members = {
            // Scripts read the name with its macros expanded and set it as written.
            PropertyMember("FKConstraint", BRST_STRING,
                           [](TBase &b, TVariant &r) { r = Rel(b).ExpandedFKConstraint(); },
                           [](TBase &b, TVariant &) {
                               // The comparison is with the stored text, not with the expanded one
                               // the getter returns. If the stored text is "FK_%relname%" and a
                               // script writes back the "FK_R1" it has read, the two differ: the
                               // macro is replaced by fixed text and the model is marked as
                               // changed.
                               const QString v = ParamString(1);
                               // Setting the same text again leaves the model unmarked.
                               if (v != Rel(b).FKCONSTRAINT) {
                                   Rel(b).FKCONSTRAINT = v;
                                   b.ModelChanged();
                               }
                           }),
            ReadOnlyMember("CountToDoItems", BRST_INT,
                           [](TBase &b, TVariant &r) {
                               // The same count that GetToDoItem checks against, so a script can
                               // loop from 0 to this value less one.
                               r = b.Model ? b.Model->CountToDoItemsOf(ToDoObjectKind, b.ID()) : 0;
                           }),
            FunctionMember("ToDoItems", {BRST_INT}, GetToDoItem),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("OidEntParent"), .FieldKey = QStringLiteral("PARENTENTITYID"), .PutGuarded = true},
            {.DispId = 5, .Name = QStringLiteral("OidEntChild"), .FieldKey = QStringLiteral("CHILDENTITYID"), .PutGuarded = true},
            {.DispId = 6, .Name = QStringLiteral("RelType"), .FieldKey = QStringLiteral("TYPE"), .PutGuarded = true},
            {.DispId = 7, .Name = QStringLiteral("RelDescription"), .FieldKey = QStringLiteral("DESCRIPTION")},
            {.DispId = 8, .Name = QStringLiteral("RelParcParent"), .FieldKey = QStringLiteral("PARCIALITYPARENT")},
            {.DispId = 9, .Name = QStringLiteral("RelParcChild"), .FieldKey = QStringLiteral("PARCIALITYCHILD")},
            {.DispId = 10, .Name = QStringLiteral("RelRefParentUpdate"), .FieldKey = QStringLiteral("PARENTUPDATEINTEGRITY")},
            {.DispId = 11, .Name = QStringLiteral("RelRefParentInsert"), .FieldKey = QStringLiteral("PARENTINSERTINTEGRITY")},
            {.DispId = 12, .Name = QStringLiteral("RelRefParentDelete"), .FieldKey = QStringLiteral("PARENTDELETEINTEGRITY")},
            {.DispId = 13, .Name = QStringLiteral("RelRefChildUpdate"), .FieldKey = QStringLiteral("CHILDUPDATEINTEGRITY")},
            {.DispId = 14, .Name = QStringLiteral("RelRefChildInsert"), .FieldKey = QStringLiteral("CHILDINSERTINTEGRITY")},
            {.DispId = 15, .Name = QStringLiteral("RelRefChildDelete"), .FieldKey = QStringLiteral("CHILDDELETEINTEGRITY")},
            {.DispId = 16, .Name = QStringLiteral("ParentKeyType"), .FieldKey = QStringLiteral("KEYTYPE"), .PutGuarded = true},
            {.DispId = 17, .Name = QStringLiteral("OidParentkey"), .FieldKey = QStringLiteral("ATTRIBUTEKEYID"), .PutGuarded = true},
            // The own text: automation clients see the macros as written.
            {.DispId = 18, .Name = QStringLiteral("ConstraintFkName"), .FieldKey = QStringLiteral("FKCONSTRAINT")},
        },
    };
    return layout;
}

TRelace::TRelace(IModelOwner *model) : TBase(model) {}

// Worked out anew on each call and never stored, so a renamed table or relation shows up in the
// next result. Without a model both table names are empty, and "FK_%childtablename%_%relname%" for
// R1 gives "FK__R1".
QString TRelace::ExpandedFKConstraint() const
{
    const QString parent = Model ? Model->GetEntityTableName(PARENTENTITYID) : QString();
    const QString child = Model ? Model->GetEntityTableName(CHILDENTITYID) : QString();
    return ExpandRelationNameTemplate(FKCONSTRAINT, parent, child, Name());
}

// Uses the same level set as the two user editor methods below, so the variables belong to the
// very editors those methods list.
void TRelace::InitUserVariables() { InitUserVariablesOfLevel(*this, UserEditorLevelSet); }

void TRelace::WriteXmlFields(QStringList &lines)
{
    // A relation without bend points writes no POINTS group.
    WriteXmlFieldLines(lines, true);
}

TVariant TRelace::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevelSet)); }

TVariant TRelace::GetUserEditor(int index)
{
    TBase *editor = GetUserEditorOfLevel(UserEditorLevelSet, index);
    return editor ? TVariant(static_cast<TBRAO *>(editor)) : TVariant();
}

// Gives the object one variable for each user editor of the level set, named after the editor and
// holding its default. Values already present are kept, so the function can be called again, for
// instance after an editor has been added.
void InitUserVariablesOfLevel(TBase &object, quint32 levelSet)
{
    // Defaults come from the model, so an object without one is left untouched, and EnsureLoaded
    // is not reached either.
    if (!object.Model)
        return;
    const int count = object.CountUserEditorsOfLevel(levelSet);
    for (int i = 0; i < count; ++i) {
        const TBase *editor = object.GetUserEditorOfLevel(levelSet, i);
        // Skipping names that exist protects values the user has entered. It also settles editors
        // that share a name: once the first has added its variable, the later ones are ignored.
        if (!editor || object.UserVars.HasVariable(editor->Name()))
            continue;
        // Only boolean and string defaults create a variable. An editor with a default of another
        // type adds nothing, and since its name stays absent it is tried again on the next call.
        const TVariant value = object.Model->GetUserEditorDefault(*editor);
        if (value.Type() == BRST_BOOL)
            object.UserVars.AddBoolean(editor->Name(), value.AsBool());
        else if (value.Type() == BRST_STRING)
            object.UserVars.AddString(editor->Name(), value.AsString());
    }
    // Runs after the loop even when no variable was added, for example when the level set has no
    // editors.
    object.UserVars.EnsureLoaded();
}

// ---------------------------------------------------------------- the list

TBase *TList_relace::NewItem(IModelOwner *model) const { return new TRelace(model); }
bool TList_relace::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TRelace>(); }

// Gives a new relation a default name made from its ID, such as "Relace12" for ID 12.
TBase *TList_relace::CreateItem()
{
    // The base call has to come first: it supplies the item, and the name below is built from that
    // item's ID.
    TBase *item = TListCleared::CreateItem();
    item->SetName(QStringLiteral("Relace%1").arg(item->ID()));
    return item;
}

// Reports a relation under both of its entities, so it can be found from the parent as well as
// from the child. The caller provides room for two keys, and the result says how many were filled.
// For a relation of an entity with itself both keys are equal.
int TList_relace::EntityKeys(const TObject *item, qint32 keys[2])
{
    // The cast goes through TBase in two unchecked steps, so the item must be a TRelace; the list
    // creates no other type in NewItem.
    const auto *r = static_cast<const TRelace *>(static_cast<const TBase *>(item));
    keys[0] = r->PARENTENTITYID.Filed();
    keys[1] = r->CHILDENTITYID.Filed();
    return 2;
}

// This and the next two lookups all ask m_byEntity and pass it this list, so the count and the
// positions come from the same index.
std::vector<TRelace *> TList_relace::EntityRelations(qint32 entityId) const { return m_byEntity.Items(*this, entityId); }

int TList_relace::CountEntityRelations(qint32 entityId) const { return m_byEntity.Count(*this, entityId); }

TRelace *TList_relace::EntityRelation(qint32 entityId, int index) const { return m_byEntity.At(*this, entityId, index); }

// Creates a relation between two entities and returns it for further filling. The method itself
// does not check that the entities exist or that the pair is already related; a caller that cares
// has to look first.
TRelace *TList_relace::AddRelation(qint32 parentEntityId, qint32 childEntityId)
{
    auto *relation = CreateNewItem();
    // Both ends are set before Add, so the relation enters the list with its final entity keys and
    // not with the initial ones.
    relation->PARENTENTITYID = parentEntityId;
    relation->CHILDENTITYID = childEntityId;
    Add(relation);
    return relation;
}
