/*
 * Describes an entity to the binary form, the XML form, scripts and automation clients through one
 * static layout table, and creates entities with their first names. The table's callbacks receive
 * a TBase, cast it back to TEntity and read their script arguments by number. Objects that belong
 * to the entity are found by its ID: attributes in the model's attribute list, the other kinds
 * through the model's EntityObject and CountEntityObjects. An entity without a model counts none
 * of them, and asking for one raises a script error. The script setters defined here store their
 * value first and then call ModelChanged.
 */
#include "struct_entity.h"

#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/struct_attribute.h"
#include "model/tools.h"

namespace {

// The cast is unchecked. It holds because the callbacks using it are registered in TEntity's own
// layout.
TEntity &Ent(TBase &b) { return static_cast<TEntity &>(b); }

// The entity's attributes in the order of the model's attribute list: how
// many, and the one at an index (nullptr outside).
TList_atrib *AttributeListOf(const TEntity &e) { return e.Model ? e.Model->AttributeList() : nullptr; }

// A missing model or attribute list gives 0 instead of an error, so a script's counting loop
// simply does not run.
int CountAttributesOf(const TEntity &e)
{
    const TList_atrib *list = AttributeListOf(e);
    return list ? list->CountEntityAttributes(e.ID()) : 0;
}

// The nullptr is passed on to Pick, which turns it into the script error.
TBase *AttributeOf(const TEntity &e, int index)
{
    const TList_atrib *list = AttributeListOf(e);
    return list ? list->EntityAttribute(e.ID(), index) : nullptr;
}

int CountObjectsOf(const TEntity &e, IModelOwner::TEntityObjects kind)
{
    return e.Model ? e.Model->CountEntityObjects(kind, e.ID()) : 0;
}

// The i-th object for a script.  Attributes, relations, indexes and
// alternate keys answer a bad index with "spatny index %d", triggers and
// to-do items with the range message.
TVariant Pick(TBase *object, int index, int count, bool rangeMessage)
{
    // For index 5 of 3 objects the range message reads "Index 5 mimo rozsah 0..2". With no objects
    // the upper bound is printed as -1.
    if (!object) {
        if (rangeMessage)
            throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
        throw BRAO_Exception(QStringLiteral("spatny index %1").arg(index));
    }
    return TBRAO::GetDispatch(object);
}

// The kind is a template argument because the member table takes callbacks with just an object and
// a result; each instantiation therefore carries its kind in its type.
template <IModelOwner::TEntityObjects Kind> void CountOf(TBase &b, TVariant &r) { r = CountObjectsOf(Ent(b), Kind); }

template <IModelOwner::TEntityObjects Kind, bool RangeMessage> void ItemOf(TBase &b, TVariant &r)
{
    const TEntity &e = Ent(b);
    // Script arguments are numbered from 1.
    const int index = TBRAO::ParamInteger(1);
    TBase *object = e.Model ? e.Model->EntityObject(Kind, e.ID(), index) : nullptr;
    // The count serves only the error text, so it is looked up only after the object was not
    // found.
    r = Pick(object, index, object ? 0 : CountObjectsOf(e, Kind), RangeMessage);
}

// Marks the model as changed even if the new lines equal the old ones.
void SetLinesFromScript(QStringList &lines, TBase &b)
{
    lines = TextToLines(TBRAO::ParamString(1));
    b.ModelChanged();
}

// Shared by the script properties UserTrigger and Others, which are two names for the same text.
// Reading expands the name macros and writing stores the text as given, so a script that reads the
// text and writes it back replaces the macros with the current names.
void GetUserTrigger(TBase &b, TVariant &r) { r = Ent(b).ExpandNameMacros(LinesToText(Ent(b).USERTRIGGER)); }
void SetUserTrigger(TBase &b, TVariant &) { SetLinesFromScript(Ent(b).USERTRIGGER, b); }

} // namespace

// The layout is built on the first call and then shared by all entities. Being local to the
// function, it does not depend on the order in which static objects of different source files are
// set up, and the parent's layout is ready when its address is taken.
const TClassLayout &TEntity::StaticLayout()
{
    using IMO = IModelOwner;
    // The same twelve fields stand in Fields, in BinaryOrder by number and in XmlOrder by name,
    // each time in a different sequence, so a new field has to be entered in all three.
    // ScriptOrder mixes two sources: TableName, Notes and Dependent come from the fields' Script
    // marks, the other names from Members.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TEntity"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 103,
        .XmlTag = QStringLiteral("ENTITY"),
        .Interface = QStringLiteral("IEntity"),
        .Fields = {
            Field(1000, "TABLENAME", FieldOf<&TEntity::TABLENAME>()).Old({"PHNAME"}).Assign().Equal()
                .Script("TableName", sfGuarded),
            Field(1001, "POSITION", FieldOf<&TEntity::POSITION>()).Old({"POS"}).Assign().Equal(),
            Field(1002, "GENERATE", FieldOf<&TEntity::GENERATE>()).Old({"LGENER"}).Assign().Equal(),
            Field(1004, "DESCRIPTION", FieldOf<&TEntity::DESCRIPTION>()).Old({"DESCR"}).Assign().Equal(),
            Field(1011, "NOTES", FieldOf<&TEntity::NOTES>()).Assign().Equal().Script("Notes"),
            Field(1005, "USERTRIGGER", FieldOf<&TEntity::USERTRIGGER>()).Old({"TRIGGERUSER"}).Assign().Equal(),
            Field(1006, "STORAGE", FieldOf<&TEntity::STORAGE>()).Assign().Equal(),
            Field(1003, "DEPENDENT", FieldOf<&TEntity::DEPENDENT>()).Assign().Equal()
                .Script("Dependent", sfReadOnly),
            Field(1007, "COLOR", FieldOf<&TEntity::COLOR>()).Assign().Equal(),
            // Copied and compared like every saved field, so that a working
            // copy of the entity equals it and saves it unchanged.
            Field(1008, "CORRECTION", FieldOf<&TEntity::CORRECTION>()).Old({"COR"}).Assign().Equal(),
            Field(1010, "PKCONSTRAINT", FieldOf<&TEntity::PKCONSTRAINT>()).Assign().Equal(),
            Field(1009, "VARIABLES", FieldOf<&TEntity::UserVars>()).Equal(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1011, 1005, 1006, 1007, 1008, 1010, 1009},
        .XmlOrder = {QStringLiteral("TABLENAME"), QStringLiteral("DEPENDENT"), QStringLiteral("POSITION"),
                     QStringLiteral("GENERATE"), QStringLiteral("USERTRIGGER"), QStringLiteral("STORAGE"),
                     QStringLiteral("COLOR"), QStringLiteral("CORRECTION"), QStringLiteral("PKCONSTRAINT"),
                     QStringLiteral("VARIABLES"), QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES")},
        .ScriptOrder = {QStringLiteral("TableName"), QStringLiteral("Generate"), QStringLiteral("Description"),
                        QStringLiteral("Notes"), QStringLiteral("UserTrigger"), QStringLiteral("Others"),
                        QStringLiteral("Storage"), QStringLiteral("Dependent"), QStringLiteral("PKConstraint"),
                        QStringLiteral("CountAttributes"), QStringLiteral("Attributes"),
                        QStringLiteral("CountRelations"), QStringLiteral("Relations"),
                        QStringLiteral("CountIndexes"), QStringLiteral("Indexes"),
                        QStringLiteral("CountAlterKeys"), QStringLiteral("AlterKeys"),
                        QStringLiteral("CountTriggers"), QStringLiteral("Triggers"),
                        QStringLiteral("CountToDoItems"), QStringLiteral("ToDoItems"),
                        QStringLiteral("AddAttribute"), QStringLiteral("Left"), QStringLiteral("Top"),
                        QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Right"),
                        QStringLiteral("Bottom")},
        .Members = {
            PropertyMember("Generate", BRST_BOOL,
                           [](TBase &b, TVariant &r) {
                               const TEntity &e = Ent(b);
                               // While the generation dialog is open it decides.
                               const bool dialog = e.Model && e.Model->IsGenerationDialogOpen();
                               // Outside the dialog the stored flag answers.
                               r = dialog ? e.SelectedForGeneration : e.GENERATE;
                           },
                           [](TBase &b, TVariant &) {
                               // Writing goes to the stored flag even while the dialog is open, so
                               // a script may then read back a different value from
                               // SelectedForGeneration.
                               Ent(b).GENERATE = TBRAO::ParamBoolean(1);
                               b.ModelChanged();
                           }),
            PropertyMember("Description", BRST_STRING,
                           [](TBase &b, TVariant &r) { r = TrimTrailingBlanks(LinesToText(Ent(b).DESCRIPTION)); },
                           [](TBase &b, TVariant &) { SetLinesFromScript(Ent(b).DESCRIPTION, b); }),
            PropertyMember("UserTrigger", BRST_STRING, GetUserTrigger, SetUserTrigger),
            PropertyMember("Others", BRST_STRING, GetUserTrigger, SetUserTrigger),
            PropertyMember("Storage", BRST_STRING,
                           [](TBase &b, TVariant &r) { r = Ent(b).ExpandNameMacros(LinesToText(Ent(b).STORAGE)); },
                           [](TBase &b, TVariant &) { SetLinesFromScript(Ent(b).STORAGE, b); }),
            PropertyMember("PKConstraint", BRST_STRING,
                           [](TBase &b, TVariant &r) { r = Ent(b).ExpandNameMacros(Ent(b).PKCONSTRAINT); },
                           [](TBase &b, TVariant &) {
                               // Stored with its macros: "PK_%tablename%" set here reads back as
                               // "PK_ORDER" for the table ORDER and follows a later renaming of
                               // the table.
                               Ent(b).PKCONSTRAINT = TBRAO::ParamString(1);
                               b.ModelChanged();
                           }),
            ReadOnlyMember("CountAttributes", BRST_INT,
                           [](TBase &b, TVariant &r) { r = CountAttributesOf(Ent(b)); }),
            FunctionMember("Attributes", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               const int index = TBRAO::ParamInteger(1);
                               // The count passed is 0 because the message chosen by false does
                               // not print it.
                               r = Pick(AttributeOf(Ent(b), index), index, 0, false);
                           }),
            ReadOnlyMember("CountRelations", BRST_INT, CountOf<IMO::eoRelations>),
            FunctionMember("Relations", {BRST_INT}, ItemOf<IMO::eoRelations, false>),
            ReadOnlyMember("CountIndexes", BRST_INT, CountOf<IMO::eoIndexes>),
            FunctionMember("Indexes", {BRST_INT}, ItemOf<IMO::eoIndexes, false>),
            ReadOnlyMember("CountAlterKeys", BRST_INT, CountOf<IMO::eoAlterKeys>),
            FunctionMember("AlterKeys", {BRST_INT}, ItemOf<IMO::eoAlterKeys, false>),
            ReadOnlyMember("CountTriggers", BRST_INT, CountOf<IMO::eoTriggers>),
            FunctionMember("Triggers", {BRST_INT}, ItemOf<IMO::eoTriggers, true>),
            ReadOnlyMember("CountToDoItems", BRST_INT, CountOf<IMO::eoToDoItems>),
            FunctionMember("ToDoItems", {BRST_INT}, ItemOf<IMO::eoToDoItems, true>),
            UntypedFunctionMember("AddAttribute",
                                  [](TBase &b, TVariant &r) { r = TBRAO::GetDispatch(Ent(b).AddAttribute()); }),
            ReadOnlyMember("Left", BRST_INT, [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Left; }),
            ReadOnlyMember("Top", BRST_INT, [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Top; }),
            ReadOnlyMember("Width", BRST_INT,
                           [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Right - Ent(b).ImageRect.Left; }),
            ReadOnlyMember("Height", BRST_INT,
                           [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Bottom - Ent(b).ImageRect.Top; }),
            ReadOnlyMember("Right", BRST_INT, [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Right; }),
            ReadOnlyMember("Bottom", BRST_INT, [](TBase &b, TVariant &r) { r = Ent(b).ImageRect.Bottom; }),
        },
        // IEntity: the texts as stored, without macro expansion; the table
        // name's put is not guarded.
        .TypeLib = {
            {.DispId = 5, .Name = QStringLiteral("EntTableName"), .FieldKey = QStringLiteral("TABLENAME")},
            {.DispId = 7, .Name = QStringLiteral("Trigger"), .FieldKey = QStringLiteral("USERTRIGGER")},
            {.DispId = 8, .Name = QStringLiteral("Storage"), .FieldKey = QStringLiteral("STORAGE")},
            {.DispId = 9, .Name = QStringLiteral("Description"), .FieldKey = QStringLiteral("DESCRIPTION")},
            {.DispId = 10, .Name = QStringLiteral("EntDependent"), .FieldKey = QStringLiteral("DEPENDENT")},
            {.DispId = 6, .Name = QStringLiteral("Gener"), .FieldKey = QStringLiteral("GENERATE")},
        },
    };
    return layout;
}

TEntity::TEntity(IModelOwner *model) : TBase(model)
{
    // Without a model the colour keeps its initial 0.
    if (model)
        COLOR = model->DefaultEntityColor();
}

TEntity::~TEntity() = default;

// The names are cut before they are inserted, so the limit applies to each value and not to the
// whole text: a table name of 300 characters contributes its first 255.
QString TEntity::ExpandNameMacros(const QString &text) const
{
    return ReplaceTextPairs(text, {{QStringLiteral("%tablename%"), TABLENAME.left(MacroValueLength)},
                                   {QStringLiteral("%entname%"), Name().left(MacroValueLength)}});
}

// Editors are counted by level, so every entity reports the same number.
TVariant TEntity::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevel)); }

// An index without an editor gives an empty variant, not the error that Pick raises for the
// entity's objects.
TVariant TEntity::GetUserEditor(int index)
{
    TBase *editor = GetUserEditorOfLevel(UserEditorLevel, index);
    return editor ? GetDispatch(editor) : TVariant();
}

// The new attribute belongs to the model's list; the caller gets a pointer to it for further
// filling.
TAttribute *TEntity::AddAttribute()
{
    TList_atrib *list = Model ? Model->AttributeList() : nullptr;
    // Checked before anything is created, so a failed call leaves no half-made attribute behind.
    if (!list)
        throw BRAO_Exception(QStringLiteral("Entita %1 nepatří do modelu").arg(TABLENAME));
    auto *attribute = list->AddNewItem();
    // This ID is the only tie between the two: the per-entity lookups of the attribute list go by
    // it.
    attribute->ENTITYID = ID();
    // Assigned directly and not through SetDataType, so the type's default length and decimals are
    // not applied here.
    attribute->DATATYPEID = Model->DefaultDataTypeId();
    // Called last, when the attribute already names its entity and its type.
    ModelChanged();
    return attribute;
}

// ------------------------------------------------------------------- the list

TBase *TList_entity::NewItem(IModelOwner *model) const { return new TEntity(model); }
bool TList_entity::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TEntity>(); }

// The base class has to create the entity first, because both forms of the name need its ID.
TBase *TList_entity::AddNew()
{
    auto *entity = static_cast<TEntity *>(TListCleared::AddNew());
    // The rule is the user's text: its "%d" becomes the ID and nothing in it
    // is ever taken as a format.  A rule that gives no usable name falls back.
    const QString rule = Model ? Model->GetEntityNameRule() : QString();
    // For ID 12 the rule "T_%d" gives "T_12". A blank rule, a missing model or a blank result
    // leads to "Entita12".
    const QString name = IsBlank(rule) ? QString() : FormatEntityNameRule(rule, entity->ID());
    entity->SetName(IsBlank(name) ? QStringLiteral("Entita%1").arg(entity->ID()) : name);
    // The table name starts as a copy of the name. The two are separate fields, so a later change
    // of one does not carry over to the other here.
    entity->TABLENAME = entity->Name();
    return entity;
}
