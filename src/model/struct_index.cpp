/*
 * Describes indexes and their items to the binary form, the XML form, scripts and automation
 * clients, and keeps the lists that hold them. An index does not hold its items: they sit in a
 * model-wide list, name their index by INDEXID, and are fetched through the model with the index's
 * ID. Two values need special handling on the way to a file: STAND, which XML stores negated as
 * EXPRTYPE, and an item's order, which has to fit in one byte. The lists answer queries by entity
 * or by index through lookups keyed on those IDs.
 */
#include "struct_index.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/streamy.h"
#include "model/tools.h"

namespace {

// Takes a TBRAO because the field functions below get one; the script callbacks pass a TBase,
// which converts to it by itself.
TIndex &Idx(TBRAO &b) { return static_cast<TIndex &>(b); }

// EXPRTYPE is the negation of STAND.
QString WriteExprTypeXml(TBRAO &b) { return FormatXmlBoolean(u"EXPRTYPE", !Idx(b).STAND); }

// EXPRTYPE true in the file means STAND false in memory, the mirror image of WriteExprTypeXml. The
// two have to be changed together, or a saved index would load with the flag reversed.
void ReadExprTypeXml(TBRAO &b, const TXmlElement &e) { Idx(b).STAND = !e.AsBoolean(); }

// Only the XML functions are replaced. The binary functions stay as Field set them, so the
// negation belongs to the XML form alone.
TFieldDesc StandField()
{
    TFieldDesc f = Field(1006, "EXPRTYPE", FieldOf<&TIndex::STAND>());
    f.WriteXmlFn = WriteExprTypeXml;
    f.ReadXmlFn = ReadExprTypeXml;
    return f.Assign().Equal();
}

void GetIndexItem(TBase &b, TVariant &r)
{
    const int i = TBRAO::ParamInteger(1);
    TBase *item = Idx(b).IndexItem(i);
    if (!item)
        throw BRAO_Exception(QStringLiteral("spatny index %1").arg(i));
    // The item is passed as its TBRAO base, the form in which the variant takes an object.
    r = TVariant(static_cast<TBRAO *>(item));
}

// The item's ORDINAL is its order value kept in one byte.
const TFieldDesc &OrdinalDesc();

// Accepts 0 to 255 and returns the value unchanged; -1 or 256 throws. The value comes in as 64
// bits and is tested before it is narrowed. The exception type follows the source, so that an XML
// reader gets a parser error and the binary writer a stream error, which also names the object
// because it has no element to point to.
qint32 CheckedOrdinal(TBase &b, qint64 value, bool fromXml)
{
    if (value >= 0 && value <= 255)
        return qint32(value);
    const QString message = ByteRangeMessage(OrdinalDesc(), value);
    if (fromXml)
        throw EXmlParserError(message);
    throw EStreamError(QStringLiteral("%1 \"%2\": %3").arg(b.ClassName(), b.Name(), message));
}

TBase &OrdinalOwner(TBRAO &o) { return static_cast<TBase &>(o); }

void WriteOrdinalSst(TBRAO &o, TLargeMemoryStream &s)
{
    // The check runs before the cast and before any write: an order of 256 would otherwise become
    // 0 in the file, and a failed check leaves the stream without a stray byte.
    WriteStreamByte(s, quint8(CheckedOrdinal(OrdinalOwner(o), OrdinalOwner(o).Ord, false)));
}

// No check is needed, since one byte can't leave the range.
void ReadOrdinalSst(TBRAO &o, TLargeMemoryStream &s) { OrdinalOwner(o).Ord = ReadStreamByte(s); }

QString WriteOrdinalXml(TBRAO &o) { return FormatXmlInteger(u"ORDINAL", OrdinalOwner(o).Ord); }

// If the check throws, the assignment is not reached and the item keeps its former order.
void ReadOrdinalXml(TBRAO &o, const TXmlElement &e) { OrdinalOwner(o).Ord = CheckedOrdinal(OrdinalOwner(o), e.AsInteger(), true); }

TFieldDesc MakeOrdinalField()
{
    // The value lives in TBase's Ord, so the field is bound to the base class and not to
    // TIndex_item. It is marked for comparison but, unlike the item's other fields, not for
    // Assign.
    TFieldDesc f = Field(1002, "ORDINAL", FieldOf<&TBase::Ord>()).Old({"ORD"});
    f.WriteBinFn = WriteOrdinalSst;
    f.ReadBinFn = ReadOrdinalSst;
    f.WriteXmlFn = WriteOrdinalXml;
    f.ReadXmlFn = ReadOrdinalXml;
    return f.Equal();
}

// One shared description serves the item layout and the range message. Declaring it ahead is
// necessary because CheckedOrdinal uses it, while building it needs the functions that call
// CheckedOrdinal. Those are only stored during the build, not run, so the initialisation does not
// re-enter itself.
const TFieldDesc &OrdinalDesc()
{
    static const TFieldDesc desc = MakeOrdinalField();
    return desc;
}

} // namespace

// "TS_%tablename%_%indexname%" with ORDER and IX1 gives "TS_ORDER_IX1". The names go in at full
// length, without the limit the entity's macros have.
QString ExpandIndexNameTemplate(const QString &text, const QString &tableName, const QString &indexName)
{
    return ReplaceTextPairs(text, {{QStringLiteral("%tablename%"), tableName}, {QStringLiteral("%indexname%"), indexName}});
}

// ------------------------------------------------------------------- TIndex

const TClassLayout &TIndex::StaticLayout()
{
    // Two entries are bound to STAND: the one from StandField, negated in XML, and an unnumbered
    // one for the older name, which takes the value as it is. The second stands in neither order
    // list, since it matters only for reading.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TIndex"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 105,
        .XmlTag = QStringLiteral("INDEX"),
        .Interface = QStringLiteral("IIndex"),
        .Fields = {
            Field(1000, "ENTITYID", FieldOf<&TIndex::ENTITYID>()).Old({"IDENT"}).Script("EntityId", sfGuarded)
                .Assign().Equal(),
            Field(1001, "UNIQUE", FieldOf<&TIndex::UNIQUE>()).Script("Unique").Assign().Equal(),
            Field(1002, "DESCENDING", FieldOf<&TIndex::DESCENDING>()).Old({"DESCEND"}).Script("Descending")
                .Assign().Equal(),
            StandField(),
            // Older files name the flag itself, not its negation.
            Field(0, nullptr, FieldOf<&TIndex::STAND>()).Old({"STAND"}),
            Field(1003, "EXPRESSION", FieldOf<&TIndex::EXPRESSION>()).Old({"EXPR"}).Script("Expression")
                .Assign().Equal(),
            Field(1004, "FILTER", FieldOf<&TIndex::FILTER>()).Script("Filter").Assign().Equal(),
            Field(1005, "CASESENSITIVE", FieldOf<&TIndex::CASESENSITIVE>()).Script("CaseSensitive").Assign().Equal(),
            Field(1007, "CLUSTERED", FieldOf<&TIndex::CLUSTERED>()).Script("Clustered").Assign().Equal(),
            Field(1008, "STORAGE", FieldOf<&TIndex::STORAGE>()).Assign().Equal(),
            Field(1010, "DESCRIPTION", FieldOf<&TIndex::DESCRIPTION>()).CData().Script("Description").Assign().Equal(),
            Field(1011, "NOTES", FieldOf<&TIndex::NOTES>()).CData().Script("Notes").Assign().Equal(),
            Field(1009, "VARIABLES", FieldOf<&TIndex::UserVars>()).Equal(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1010, 1011, 1009},
        .XmlOrder = {QStringLiteral("ENTITYID"), QStringLiteral("UNIQUE"), QStringLiteral("CLUSTERED"),
                     QStringLiteral("DESCENDING"), QStringLiteral("EXPRTYPE"), QStringLiteral("EXPRESSION"),
                     QStringLiteral("FILTER"), QStringLiteral("CASESENSITIVE"), QStringLiteral("STORAGE"),
                     QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES"), QStringLiteral("VARIABLES")},
        .ScriptOrder = {QStringLiteral("EntityId"), QStringLiteral("Unique"), QStringLiteral("Descending"),
                        QStringLiteral("ExprType"), QStringLiteral("Expression"), QStringLiteral("Filter"),
                        QStringLiteral("CaseSensitive"), QStringLiteral("Clustered"), QStringLiteral("Storage"),
                        QStringLiteral("CountIndexItems"), QStringLiteral("IndexItems"),
                        QStringLiteral("Description"), QStringLiteral("Notes")},
        .Members = {
            PropertyMember("ExprType", BRST_BOOL, [](TBase &b, TVariant &r) { r = !Idx(b).STAND; },
                           [](TBase &b, TVariant &) {
                               const bool stand = !ParamBoolean(1);
                               // Setting the value it already has does not mark the model as
                               // changed.
                               if (stand != Idx(b).STAND) {
                                   Idx(b).STAND = stand;
                                   b.ModelChanged();
                               }
                           }),
            // Scripts read the clause with its macros expanded and set it as written.
            PropertyMember("Storage", BRST_STRING, [](TBase &b, TVariant &r) { r = Idx(b).ExpandedStorage(); },
                           [](TBase &b, TVariant &) {
                               // The comparison is made on lines, the form in which the clause is
                               // stored, so text that splits into the same lines counts as
                               // unchanged.
                               const QStringList lines = TextToLines(ParamString(1));
                               if (lines != Idx(b).STORAGE) {
                                   Idx(b).STORAGE = lines;
                                   b.ModelChanged();
                               }
                           }),
            ReadOnlyMember("CountIndexItems", BRST_INT, [](TBase &b, TVariant &r) { r = Idx(b).CountIndexItems(); }),
            FunctionMember("IndexItems", {BRST_INT}, GetIndexItem),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("OIDEnt"), .FieldKey = QStringLiteral("ENTITYID"), .PutGuarded = true},
            {.DispId = 5, .Name = QStringLiteral("IndexUnique"), .FieldKey = QStringLiteral("UNIQUE")},
            {.DispId = 6, .Name = QStringLiteral("IndexDescend"), .FieldKey = QStringLiteral("DESCENDING")},
            {.DispId = 7, .Name = QStringLiteral("IndexClustered"), .FieldKey = QStringLiteral("CLUSTERED")},
            {.DispId = 8, .Name = QStringLiteral("IndexExpression"), .FieldKey = QStringLiteral("EXPRESSION")},
            {.DispId = 9, .Name = QStringLiteral("IndexFilter"), .FieldKey = QStringLiteral("FILTER")},
            {.DispId = 10, .Name = QStringLiteral("IndexCaseSensitive"), .FieldKey = QStringLiteral("CASESENSITIVE")},
            // The own text: automation clients see the macros as written.
            {.DispId = 11, .Name = QStringLiteral("Storage"), .FieldKey = QStringLiteral("STORAGE")},
        },
    };
    return layout;
}

TIndex::TIndex(IModelOwner *model) : TBase(model) {}

QString TIndex::ExpandedStorage() const
{
    // Without a model the table name is empty and %tablename% simply vanishes from the text; the
    // index name is still filled in.
    const QString table = Model ? Model->GetEntityTableName(ENTITYID) : QString();
    return ExpandIndexNameTemplate(LinesToText(STORAGE), table, Name());
}

// An index outside a model has no items, even if it has an ID.
int TIndex::CountIndexItems() const { return Model ? Model->GetIndexItems()->CountIndexItems(ID()) : 0; }

// A nullptr result is what GetIndexItem reports to the script as a bad index.
TBase *TIndex::IndexItem(int index) const
{
    return Model ? Model->GetIndexItems()->ItemOfIndex(ID(), index) : nullptr;
}

TVariant TIndex::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevelSet)); }

// An index without an editor yields an empty variant and no error.
TVariant TIndex::GetUserEditor(int index)
{
    TBase *editor = GetUserEditorOfLevel(UserEditorLevelSet, index);
    return editor ? TVariant(static_cast<TBRAO *>(editor)) : TVariant();
}

// --------------------------------------------------------------- TIndex_item

const TClassLayout &TIndex_item::StaticLayout()
{
    // No separate orders are given: the fields already stand in the sequence of their numbers,
    // 1000 to 1003, with the shared ORDINAL description as 1002. Both IDs are guarded for scripts
    // and for automation clients, as they tie the item to its index and attribute.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TIndex_item"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 106,
        .XmlTag = QStringLiteral("INDEXITEM"),
        .Fields = {
            Field(1000, "INDEXID", FieldOf<&TIndex_item::INDEXID>()).Old({"IDINDEX"}).Script("IndexId", sfGuarded)
                .Assign().Equal(),
            Field(1001, "ATTRIBUTEID", FieldOf<&TIndex_item::ATTRIBUTEID>()).Old({"IDATR"})
                .Script("AttributeId", sfGuarded).Assign().Equal(),
            OrdinalDesc(),
            Field(1003, "DESCENDING", FieldOf<&TIndex_item::DESCENDING>()).Old({"DESCEND"}).Script("Descending")
                .Assign().Equal(),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("OidInd"), .FieldKey = QStringLiteral("INDEXID"), .PutGuarded = true},
            {.DispId = 5, .Name = QStringLiteral("OidAttr"), .FieldKey = QStringLiteral("ATTRIBUTEID"), .PutGuarded = true},
            {.DispId = 6, .Name = QStringLiteral("IndItDescend"), .FieldKey = QStringLiteral("DESCENDING")},
        },
    };
    return layout;
}

// ------------------------------------------------------------------ the lists

TBase *TList_index::NewItem(IModelOwner *model) const { return new TIndex(model); }
bool TList_index::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TIndex>(); }

// The flag is set here and not in NewItem, so it applies to items made through CreateItem. Copies
// made with NewItem get their STAND from the source through Assign.
TBase *TList_index::CreateItem()
{
    TBase *item = TListCleared::CreateItem();
    static_cast<TIndex *>(item)->STAND = true;
    return item;
}

// Gives the index's entity ID as its single key and leaves keys[1] untouched.
int TList_index::EntityKey(const TObject *item, qint32 keys[2])
{
    keys[0] = static_cast<const TIndex *>(static_cast<const TBase *>(item))->ENTITYID.Filed();
    return 1;
}

std::vector<TIndex *> TList_index::EntityIndexes(qint32 entityId) const { return m_byEntity.Items(*this, entityId); }

TIndex *TList_index::EntityIndex(qint32 entityId, int index) const { return m_byEntity.At(*this, entityId, index); }

void TList_index::CopyEntityIndexes(qint32 entityId, TNewList &target) const
{
    // Only the indexes are copied. Their items stay in the model's item list under the source
    // index's ID, so a caller that needs them has to copy them separately.
    for (TIndex *index : EntityIndexes(entityId)) {
        // The copy is created for this list's model, whatever kind of list the target is.
        TBase *copy = NewItem(Model);
        copy->Assign(*index);
        target.Add(copy);
    }
}

int TList_index::CountEntityIndexes(qint32 entityId) const { return m_byEntity.Count(*this, entityId); }

TBase *TList_indexitems::NewItem(IModelOwner *model) const { return new TIndex_item(model); }
bool TList_indexitems::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TIndex_item>(); }

void TList_indexitems::RemoveByIndex(qint32 indexId)
{
    // The matches are collected into a separate vector first, so the deletion does not disturb the
    // search that found them.
    const auto items = ItemsOfIndex(indexId);
    // DeleteObjects takes pointers to the base class, and a vector of TIndex_item pointers does
    // not convert by itself, hence the second vector.
    DeleteObjects(std::vector<TBase *>(items.begin(), items.end()));
}

void TList_indexitems::RemoveByAttribute(qint32 attributeId)
{
    // The lookup is keyed by index, not by attribute, so the whole list is scanned. Going
    // backwards keeps the positions still to be visited valid after a deletion.
    for (int i = Count() - 1; i >= 0; --i)
        if (Item(i)->ATTRIBUTEID == attributeId)
            DeleteItem(i);
}

// The key is INDEXID, so an item is grouped under its index and not under its attribute.
int TList_indexitems::IndexKey(const TObject *item, qint32 keys[2])
{
    keys[0] = static_cast<const TIndex_item *>(static_cast<const TBase *>(item))->INDEXID.Filed();
    return 1;
}

int TList_indexitems::CountIndexItems(qint32 indexId) const { return m_byIndex.Count(*this, indexId); }

std::vector<TIndex_item *> TList_indexitems::ItemsOfIndex(qint32 indexId) const
{
    return m_byIndex.Items(*this, indexId);
}

// The position counts within the items of this one index, not within the whole list.
TIndex_item *TList_indexitems::ItemOfIndex(qint32 indexId, int index) const
{
    return m_byIndex.At(*this, indexId, index);
}
