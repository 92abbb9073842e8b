// The attribute's keys and names, foreign-key sources, data types, old
// values and user variables, and the attribute list.

#include "struct_attribute.h"

#include "model/Variables.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/tools.h"

#include <algorithm>

// ------------------------------------------------------------ keys and names

void TAttribute::SetPK(bool value) { PK = FORCEDPK ? true : value; }

// Raising the flag puts the attribute into the primary key at once. Lowering it leaves PK as it
// stands, so an attribute that was forced stays in the key until SetPK(false) is called.
void TAttribute::SetForcedPK(bool value)
{
    FORCEDPK = value;
    if (value)
        SetPK(true);
}

// While FORCEDPK is set, SetPK(false) stores true, so a forced attribute loses its foreign-key
// sources here but stays in the primary key.
void TAttribute::ClearKeys()
{
    SetPK(false);
    ClearFkSources();
}

QString TAttribute::GetRoleOrName() const { return IsBlank(ROLENAME) ? Name() : ROLENAME; }

// With ROLENAME "boss" and Name "id" the result is "boss.id"; with a blank role it is just "id",
// with no leading dot.
QString TAttribute::GetFullRoleName() const
{
    return IsBlank(ROLENAME) ? Name() : ROLENAME + QLatin1Char('.') + Name();
}

// The role name takes the place of the name wherever it is filled: an attribute "id" with the role
// "boss" matches one named "boss", not another plain "id".
bool TAttribute::NamesMatch(const TAttribute &a, const TAttribute &b)
{
    return SameTextTrimmed(a.GetRoleOrName(), b.GetRoleOrName());
}

// ----------------------------------------------------------- foreign keys

bool TAttribute::IsForeignKey() const { return ATTRFKID != 0 || !ATTRFKIDS.isEmpty(); }

// Overwrites the primary source and leaves the extra lists alone. An attribute ID of 0 means that
// there is no primary source, which is what AddFkSource tests.
void TAttribute::SetFkSource(qint32 attributeId, qint32 relationId, qint32 entityId)
{
    ATTRFKID = attributeId;
    RELATIONFKID = relationId;
    ENTITYFKID = entityId;
}

void TAttribute::AddExtraFkSource(qint32 attributeId, qint32 relationId, qint32 entityId)
{
    // The three lists are parallel: position k in each of them makes one source. A triple already
    // listed is not added again, while (5, 2, 1) and (5, 3, 1) both stay, because the same
    // attribute may arrive through two relations.
    for (int k = 0; k < ATTRFKIDS.size(); ++k)
        if (ATTRFKIDS[k] == attributeId && RELATIONFKIDS[k] == relationId && ENTITYFKIDS[k] == entityId)
            return;
    ATTRFKIDS << attributeId;
    RELATIONFKIDS << relationId;
    ENTITYFKIDS << entityId;
}

void TAttribute::AddFkSource(qint32 attributeId, qint32 relationId, qint32 entityId)
{
    // The first source fills the primary fields; later ones go to the extra lists.
    if (ATTRFKID != 0)
        AddExtraFkSource(attributeId, relationId, entityId);
    else
        SetFkSource(attributeId, relationId, entityId);
}

void TAttribute::RemoveFkSource(qint32 attributeId, qint32 relationId, qint32 entityId)
{
    // The extras are purged before the primary is looked at, so the entry promoted below can't be
    // the triple being removed. The loop runs backwards because removeAt shifts the entries behind
    // k.
    for (int k = int(ATTRFKIDS.size()) - 1; k >= 0; --k) {
        if (ATTRFKIDS[k] == attributeId && RELATIONFKIDS[k] == relationId && ENTITYFKIDS[k] == entityId) {
            ATTRFKIDS.removeAt(k);
            RELATIONFKIDS.removeAt(k);
            ENTITYFKIDS.removeAt(k);
        }
    }
    // If the primary source is a different one, nothing has to move up.
    if (ATTRFKID != attributeId || RELATIONFKID != relationId || ENTITYFKID != entityId)
        return;
    SetFkSource(0, 0, 0);
    // The oldest extra becomes the primary source. With primary (5, 2, 1) and extras (7, 3, 1) and
    // (8, 4, 1), removing the primary leaves (7, 3, 1) as primary and (8, 4, 1) as the one extra.
    // Taking from the front of all three lists keeps them aligned.
    if (!ATTRFKIDS.isEmpty()) {
        SetFkSource(ATTRFKIDS.takeFirst(), RELATIONFKIDS.takeFirst(), ENTITYFKIDS.takeFirst());
    }
}

void TAttribute::ClearFkSources()
{
    SetFkSource(0, 0, 0);
    ATTRFKIDS.clear();
    RELATIONFKIDS.clear();
    ENTITYFKIDS.clear();
}

bool TAttribute::HasFkSource(qint32 attributeId, qint32 relationId, qint32 entityId) const
{
    // All three IDs have to agree within one source; a match spread over two sources does not
    // count.
    if (ATTRFKID == attributeId && RELATIONFKID == relationId && ENTITYFKID == entityId)
        return true;
    for (int k = 0; k < ATTRFKIDS.size(); ++k)
        if (ATTRFKIDS[k] == attributeId && RELATIONFKIDS[k] == relationId && ENTITYFKIDS[k] == entityId)
            return true;
    return false;
}

// The relation and entity are ignored, so one attribute migrated through several relations answers
// true for each of them.
bool TAttribute::HasFkSourceAttribute(qint32 attributeId) const
{
    return ATTRFKID == attributeId || ATTRFKIDS.contains(attributeId);
}

bool TAttribute::IsFkOfRelation(qint32 relationId) const
{
    return RELATIONFKID == relationId || RELATIONFKIDS.contains(relationId);
}

void TAttribute::addExtraFkSources(const QList<qint32> &attrs, const QList<qint32> &rels, const QList<qint32> &ents)
{
    // A damaged file may hold lists of unequal length: an entry without its
    // two partners is no source, so only complete triples are taken.
    const qsizetype n = std::min({attrs.size(), rels.size(), ents.size()});
    // Going through AddExtraFkSource also drops triples that repeat within the lists or are
    // already held.
    for (qsizetype k = 0; k < n; ++k)
        AddExtraFkSource(attrs[k], rels[k], ents[k]);
}

// ------------------------------------------------------------- data types

void TAttribute::SetDataType(const TDataTypeSizes &type)
{
    // An attribute bound to a dictionary type keeps its data type, length and decimals; the call
    // then does nothing.
    if (DICTTYPEID != 0)
        return;
    DATATYPEID = type.Id;
    LENGTH = type.DefaultLength;
    DECIMAL = type.DefaultDecimal;
}

// Unlike SetDataType this does not look at DICTTYPEID. A length or decimal count the old type used
// is kept but clamped to the new type's range: LENGTH 50 becomes 30 for a range of 1 to 30, and 0
// becomes 1. If the old type had none, the new type's default is taken.
void TAttribute::ConvertDataType(const TDataTypeSizes &oldType, const TDataTypeSizes &newType)
{
    DATATYPEID = newType.Id;
    LENGTH = oldType.LLength ? std::max(std::min(LENGTH, newType.MaxLength), newType.MinLength) : newType.DefaultLength;
    DECIMAL = oldType.LDecimal ? std::max(std::min(DECIMAL, newType.MaxDecimal), newType.MinDecimal)
                               : newType.DefaultDecimal;
}

// --------------------------------------------------------- other operations

void TAttribute::SaveOriginalValues()
{
    // A second call replaces the earlier snapshot with the values of that moment.
    OldColName = COLNAME;
    OldDefault = DEFAULT;
    OldCheck = CHECK;
    OldCheckConstraint = CHECKCONSTRAINT;
    OldDefaultConstraint = DEFAULTCONSTRAINT;
    OldUniqueConstraint = UNIQUECONSTRAINT;
    OldDef = DEF;
    OldDef2 = DEF2;
    OldDef3 = DEF3;
    OldIdCheck = IDCHECK;
    OldIdDefault = IDDEFAULT;
}

// Returns true only if a variable was added. The first editor of a name wins: an existing variable
// keeps its value.
bool AddUserEditorVariable(TListVars &variables, TBase &editor)
{
    const QString name = editor.Name();
    if (variables.HasVariable(name))
        return false;
    const TClassLayout &layout = editor.Layout();
    // The two fields are found by their XML names in the editor's layout, so the function needs
    // nothing beyond TBase.
    const TFieldDesc *typeField = layout.FieldByXml(QStringLiteral("TYPE"));
    const TFieldDesc *defaultField = layout.FieldByXml(QStringLiteral("DEFAULT"));
    if (!typeField || !defaultField)
        return false;
    const int type = GetFieldValue(*typeField, editor).AsInt();
    const QString defaultText = GetFieldValue(*defaultField, editor).AsString();
    switch (type) {
    case 1: {
        // Blank text and "0", also with blanks around it, give false; other text gives true.
        const QString d = defaultText.trimmed();
        variables.AddBoolean(name, !IsBlank(d) && d != QLatin1String("0"));
        return true;
    }
    case 0:
    case 2: variables.AddString(name, defaultText); return true;
    default: return false;
    }
}

void TAttribute::InitUserVariables()
{
    const int count = CountUserEditorsOfLevel(UserEditorLevel);
    for (int i = 0; i < count; ++i)
        if (TBase *editor = GetUserEditorOfLevel(UserEditorLevel, i))
            AddUserEditorVariable(UserVars, *editor);
    UserVars.EnsureLoaded();
}

// ------------------------------------------------------------------- the list

TBase *TList_atrib::NewItem(IModelOwner *model) const { return new TAttribute(model); }
bool TList_atrib::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TAttribute>(); }

namespace {

TAttribute *At(const TList_atrib &list, int index) { return list.Item(index); }

} // namespace

// Searches from the end, so the highest matching index is returned, or -1 if there is none.
int TList_atrib::LastIndexOfDictType(qint32 dictTypeId) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (At(*this, i)->DICTTYPEID == dictTypeId)
            return i;
    return -1;
}

// The item's single key is its entity ID; keys[1] stays untouched. The cast goes through TBase
// because the item comes in as a TObject.
int TList_atrib::EntityKey(const TObject *item, qint32 keys[2])
{
    keys[0] = static_cast<const TAttribute *>(static_cast<const TBase *>(item))->ENTITYID.Filed();
    return 1;
}

std::vector<TAttribute *> TList_atrib::EntityAttributes(qint32 entityId) const
{
    return m_byEntity.Items(*this, entityId);
}

TAttribute *TList_atrib::EntityAttribute(qint32 entityId, int index) const
{
    return m_byEntity.At(*this, entityId, index);
}

void TList_atrib::CopyEntityAttributes(qint32 entityId, TNewList &target) const
{
    // The loop walks a vector of its own, so copies added to this very list would not prolong it.
    for (TAttribute *a : EntityAttributes(entityId)) {
        // An owning list takes the copy over, for its own model, through its
        // own Add, which keeps its lookups; a plain list just holds it.
        auto *owning = dynamic_cast<TListCleared *>(&target);
        TBase *copy = NewItem(owning ? owning->Model : Model);
        copy->Assign(*a);
        if (owning)
            owning->Add(copy);
        else
            target.Add(copy);
    }
}

void TList_atrib::RemoveEntityAttributes(qint32 entityId)
{
    // Backwards, so that a deletion does not shift items still to be tested.
    for (int i = Count() - 1; i >= 0; --i)
        if (At(*this, i)->ENTITYID == entityId)
            DeleteItem(i);
}

int TList_atrib::CountEntityAttributes(qint32 entityId) const { return m_byEntity.Count(*this, entityId); }

int TList_atrib::CountPK(qint32 entityId) const
{
    int n = 0;
    // PK counts as 0 or 1, so flags true, false, true add up to 2.
    for (const TAttribute *a : EntityAttributes(entityId))
        n += a->PK;
    return n;
}

// Compares the primary source only; a match held in the extra lists is not found. The first hit in
// list order wins.
int TList_atrib::IndexOfMigrated(qint32 attributeId, qint32 relationId) const
{
    for (int i = 0; i < Count(); ++i)
        if (At(*this, i)->ATTRFKID == attributeId && At(*this, i)->RELATIONFKID == relationId)
            return i;
    return -1;
}
