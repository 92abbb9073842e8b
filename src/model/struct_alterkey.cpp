/*
 * Describes alternate keys and their items for storage and scripting, and gives their lists
 * lookups by owner. A key holds no items itself: it asks the model's item list for those carrying
 * its ID, and without a model it has none. Both lists answer lookups through an index member fed
 * by a small key function, so counting, fetching all and fetching by position agree on what
 * belongs together. The order value of a key travels inside the entity field of the binary record,
 * which ties that field's writer and reader closely together.
 */
#include "struct_alterkey.h"

#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/streamy.h"

namespace {

TAlterKey &Key(TBRAO &b) { return static_cast<TAlterKey &>(b); }

void GetAlterKeyItem(TBase &b, TVariant &r)
{
    // A null item, whether from a missing model or from an index that finds nothing, is turned
    // into an exception, so a script never receives an empty object here.
    const int i = TBRAO::ParamInteger(1);
    TBase *item = Key(b).AlterKeyItem(i);
    if (!item)
        throw BRAO_Exception(QStringLiteral("spatny index %1").arg(i));
    r = TVariant(static_cast<TBRAO *>(item));
}

} // namespace

// ---------------------------------------------------------------- TAlterKey

const TClassLayout &TAlterKey::StaticLayout()
{
    // The key's record has no tag of its own for the order value, and a tag
    // that other readers of these files do not know would end their load.
    // So a key whose order value is not 0 writes ENTITYID twice: first with
    // the order value, then with the entity's ID.  Any reader takes the
    // later value of a repeated tag as the entity's ID; this one also takes
    // the earlier as the order value.  A key of order 0 writes the record
    // exactly as it always was.
    static const TClassLayout layout = [] {
    // This field also carries Ord in binary, which is why ORDINAL in the table below has tag 0.
    // Its own functions replace just the binary side; XML keeps ENTITYID and ORDINAL as separate
    // fields.
    TFieldDesc entity = Field(1000, "ENTITYID", FieldOf<&TAlterKey::ENTITYID>()).Old({"IDENTITA"})
                            .Script("EntityId", sfGuarded).Assign().Equal();
    entity.WriteBinFn = [](TBRAO &b, TLargeMemoryStream &s) {
        // The first tag 1000 is already in the stream when this runs, so only the second is
        // written here. Order 3 and entity 42 give 3, 1000, 42 after that first tag; order 0 gives
        // just 42.
        if (Key(b).Ord != 0) {
            WriteStreamInteger(s, Key(b).Ord);
            WriteStreamWord(s, 1000);
        }
        WriteStreamInteger(s, Key(b).ENTITYID);
    };
    entity.ReadBinFn = [](TBRAO &b, TLargeMemoryStream &s) {
        TAlterKey &k = Key(b);
        const qint32 value = ReadStreamInteger(s);
        // For the values 3 and 42, the first call finds the counter at 0 and stores 3 as ENTITYID.
        // The second finds 1, moves that 3 to Ord and stores 42. The counter must be 0 when a
        // record begins, or the previous ENTITYID would be taken for the order.
        if (k.m_entityTagsRead++ > 0)
            k.Ord = k.ENTITYID;
        k.ENTITYID = value;
    };

    return TClassLayout{
        .ClassName = QStringLiteral("TAlterKey"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 129,
        .XmlTag = QStringLiteral("ALTERKEY"),
        .Interface = QStringLiteral("IAlterKey"),
        .Fields = {
            entity,
            Field(1001, "ALTERKEYNAME", FieldOf<&TAlterKey::ALTERKEYNAME>()).Old({"PHNAME"}).Script("AlterKeyName")
                .Assign().Equal(),
            Field(0, "ORDINAL", FieldOf<&TBase::Ord>()).Old({"ORD"}).Equal(),
            Field(1003, "DESCRIPTION", FieldOf<&TAlterKey::DESCRIPTION>()).CData().Script("Description")
                .Assign().Equal(),
            Field(1004, "NOTES", FieldOf<&TAlterKey::NOTES>()).CData().Script("Notes").Assign().Equal(),
            Field(1002, "VARIABLES", FieldOf<&TAlterKey::UserVars>()).Equal(),
        },
        .ScriptOrder = {QStringLiteral("AlterKeyName"), QStringLiteral("EntityId"),
                        QStringLiteral("CountAlterKeyItems"), QStringLiteral("AlterKeyItems"),
                        QStringLiteral("Description"), QStringLiteral("Notes")},
        .Members = {
            ReadOnlyMember("CountAlterKeyItems", BRST_INT,
                           [](TBase &b, TVariant &r) { r = Key(b).CountAlterKeyItems(); }),
            FunctionMember("AlterKeyItems", {BRST_INT}, GetAlterKeyItem),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("NamePh"), .FieldKey = QStringLiteral("ALTERKEYNAME")},
        },
    };
    }();
    return layout;
}

// Counts through the same list and index as AlterKeyItem, so the count is the bound for its index.
int TAlterKey::CountAlterKeyItems() const { return Model ? Model->GetAlterKeyItems()->CountKeyItems(ID()) : 0; }

TBase *TAlterKey::AlterKeyItem(int index) const
{
    return Model ? Model->GetAlterKeyItems()->ItemOfKey(ID(), index) : nullptr;
}

TVariant TAlterKey::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevelSet)); }

TVariant TAlterKey::GetUserEditor(int index)
{
    // A missing editor gives an empty variant, not an exception as for a key item, so callers have
    // to test the result.
    TBase *editor = GetUserEditorOfLevel(UserEditorLevelSet, index);
    return editor ? TVariant(static_cast<TBRAO *>(editor)) : TVariant();
}

// ------------------------------------------------------------ TAlterKeyItem

const TClassLayout &TAlterKeyItem::StaticLayout()
{
    // Unlike a key, an item has a tag of its own for the order value, 1002, so it needs no special
    // reader or writer.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TAlterKeyItem"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 130,
        .XmlTag = QStringLiteral("ALTERKEYITEM"),
        .Interface = QStringLiteral("IAlterKeyItem"),
        .Fields = {
            Field(1000, "ALTERKEYID", FieldOf<&TAlterKeyItem::ALTERKEYID>()).Old({"IDALTERKEY"})
                .Script("AlterKeyId", sfGuarded).Assign().Equal(),
            Field(1001, "ATTRIBUTEID", FieldOf<&TAlterKeyItem::ATTRIBUTEID>()).Old({"IDATR"})
                .Script("AttributeId", sfGuarded).Assign().Equal(),
            Field(1002, "ORDINAL", FieldOf<&TBase::Ord>()).Old({"ORD"}).Equal(),
            Field(1003, "DESCENDING", FieldOf<&TAlterKeyItem::DESCENDING>()).Script("Descending").Assign().Equal(),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("OidAlterKey"), .FieldKey = QStringLiteral("ALTERKEYID"), .PutGuarded = true},
            {.DispId = 5, .Name = QStringLiteral("OidAttr"), .FieldKey = QStringLiteral("ATTRIBUTEID"), .PutGuarded = true},
        },
    };
    return layout;
}

// ------------------------------------------------------------------ the lists

TBase *TList_AlterKeys::NewItem(IModelOwner *model) const { return new TAlterKey(model); }
bool TList_AlterKeys::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TAlterKey>(); }

TBase *TList_AlterKeys::CreateItem()
{
    // The base creates the item first because the default name is made from its ID: ID 7 gives
    // "AlterKey7".
    TBase *item = TListCleared::CreateItem();
    item->SetName(QStringLiteral("AlterKey%1").arg(item->ID()));
    return item;
}

int TList_AlterKeys::EntityKey(const TObject *item, qint32 keys[2])
{
    // The casts go down in two steps, from TObject to TBase to the key, and are unchecked, so the
    // function may be used on this list's items only. It fills the first of the two slots, leaves
    // the other untouched and returns 1 for the one key.
    keys[0] = static_cast<const TAlterKey *>(static_cast<const TBase *>(item))->ENTITYID.Filed();
    return 1;
}

int TList_AlterKeys::CountEntityAlterKeys(qint32 entityId) const { return m_byEntity.Count(*this, entityId); }

std::vector<TAlterKey *> TList_AlterKeys::EntityAlterKeys(qint32 entityId) const
{
    return m_byEntity.Items(*this, entityId);
}

TAlterKey *TList_AlterKeys::EntityAlterKey(qint32 entityId, int index) const
{
    return m_byEntity.At(*this, entityId, index);
}

void TList_AlterKeys::CopyEntityAlterKeys(qint32 entityId, TNewList &target) const
{
    // The loop runs over a separate vector of pointers, not over the list. Only the keys are
    // copied; their items stay out and must be handled by the caller.
    for (TAlterKey *key : EntityAlterKeys(entityId)) {
        // NewItem is used and not CreateItem, so the copy skips the default naming there and takes
        // its content from Assign.
        TBase *copy = NewItem(Model);
        copy->Assign(*key);
        target.Add(copy);
    }
}

TBase *TList_AlterKeyItems::NewItem(IModelOwner *model) const { return new TAlterKeyItem(model); }
bool TList_AlterKeyItems::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TAlterKeyItem>(); }

TAlterKeyItem *TList_AlterKeyItems::FindByAttribute(qint32 attributeId) const
{
    // Searches the items of all keys in list order and returns the first match. An attribute used
    // in several keys is thus found once; nullptr means no key uses it.
    for (int i = 0; i < Count(); ++i) {
        auto *item = Item(i);
        if (item->ATTRIBUTEID == attributeId)
            return item;
    }
    return nullptr;
}

int TList_AlterKeyItems::KeyKey(const TObject *item, qint32 keys[2])
{
    // The counterpart of EntityKey: it files an item under its alternate key, with one slot
    // filled.
    keys[0] = static_cast<const TAlterKeyItem *>(static_cast<const TBase *>(item))->ALTERKEYID.Filed();
    return 1;
}

int TList_AlterKeyItems::CountKeyItems(qint32 alterKeyId) const { return m_byKey.Count(*this, alterKeyId); }

std::vector<TAlterKeyItem *> TList_AlterKeyItems::ItemsOfKey(qint32 alterKeyId) const
{
    return m_byKey.Items(*this, alterKeyId);
}

TAlterKeyItem *TList_AlterKeyItems::ItemOfKey(qint32 alterKeyId, int index) const
{
    return m_byKey.At(*this, alterKeyId, index);
}

void TList_AlterKeyItems::RemoveByAlterKey(qint32 alterKeyId)
{
    // The matches are collected before anything is deleted, so the deletion cannot disturb the
    // search. The second vector is needed because DeleteObjects takes base pointers.
    const auto items = ItemsOfKey(alterKeyId);
    DeleteObjects(std::vector<TBase *>(items.begin(), items.end()));
}

void TList_AlterKeyItems::RemoveByAttribute(qint32 attributeId)
{
    // Runs backwards because a deletion moves the later items down by one. If items 1 and 2 match,
    // 2 goes first and then 1; running forwards, deleting 1 would move the other match into its
    // place and the loop would step over it.
    for (int i = Count() - 1; i >= 0; --i)
        if (Item(i)->ATTRIBUTEID == attributeId)
            DeleteItem(i);
}
