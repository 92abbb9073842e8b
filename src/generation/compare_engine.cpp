/*
 * Pairs the objects of two models of the same database and works out which pairs differ, for
 * callers and for scripts through the registered members. Compare settles the pairing mode,
 * gathers each model's parts by owner and lets PairLists turn matching lists into changes; each
 * entity change then gets nested changes for its attributes, indexes and keys. Indexes, keys and
 * relations also receive joined texts, which their DetectChange methods read, so a change can be
 * judged only once Compare has finished. Key columns and key pairs are worked out on first request
 * and kept.
 */
#include "generation/compare_engine.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/lists_typed.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

#include <QHash>
#include <QUuid>

// What Compare needs of one model, gathered once so that no list is
// scanned per object.
struct TCompareParts
{
    // The tables hold plain pointers into the model's own lists, so they are usable only while
    // those objects live.
    QHash<qint32, std::vector<TBase *>> Attributes, Indexes, AlterKeys;  // by entity ID
    QHash<qint32, std::vector<const TIndex_item *>> IndexItems;          // by index ID
    QHash<qint32, std::vector<const TAlterKeyItem *>> AlterKeyItems;     // by key ID

    explicit TCompareParts(const TModel &m)
    {
        // Appending in list order keeps the model's order inside each group. The joined column
        // texts and the order of the key columns are built from these groups and depend on it.
        for (TAttribute *a : m.Attributes)
            Attributes[a->ENTITYID].push_back(a);
        for (TIndex *i : m.Indexes)
            Indexes[i->ENTITYID].push_back(i);
        for (TAlterKey *k : m.AlterKeys)
            AlterKeys[k->ENTITYID].push_back(k);
        for (const TIndex_item *item : m.IndexItems)
            IndexItems[item->INDEXID].push_back(item);
        for (const TAlterKeyItem *item : m.AlterKeyItems)
            AlterKeyItems[item->ALTERKEYID].push_back(item);
    }

};

namespace {

// Without the blanks (every character up to U+0020) at both ends.
QStringView Trimmed(QStringView text)
{
    // The result is a view into the caller's text, so that text must outlive it. For a text of
    // blanks only, first runs up to last and the view is empty.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

// The form in which two names are the same text: trimmed, upper case.
QString NameKey(const QString &text) { return Trimmed(text).toString().toUpper(); }

// Equal trimmed texts need no upper-case copies, and most pairs are equal.
bool SameText(const QString &a, const QString &b) { return Trimmed(a) == Trimmed(b) || NameKey(a) == NameKey(b); }
// Letter case counts here, unlike in SameText: "INT" and "int" differ, while " INT " and "INT" do
// not.
bool TrimmedDiffer(const QString &a, const QString &b) { return Trimmed(a) != Trimmed(b); }

QString Lines(const QStringList &lines) { return lines.join(u'\n'); }

// The name an attribute is known by: the role name unless blank.
QString EffectiveName(const TBase *object)
{
    // The cast is unchecked, so the object must be an attribute. PairingKey calls this only when
    // its attribute flag is set, and the flag has to match the lists handed to PairLists.
    return static_cast<const TAttribute *>(object)->GetRoleOrName();
}

// The key under which a mode pairs an object: its GUID, or its name made
// ready for comparing; none in a mode that pairs nothing.
struct TPairingKey
{
    // Stays false in a default-made key. Equality asks for it on both sides, so two invalid keys
    // do not match, and in a mode that pairs nothing each object comes out as added or removed.
    bool Valid = false;
    QUuid Guid;
    QString Text;

    bool operator==(const TPairingKey &other) const
    {
        return Valid && other.Valid && Guid == other.Guid && Text == other.Text;
    }
};

// Each mode fills either the GUID or the text and leaves the other at its default, so comparing
// both fields compares just the one in use. By name, " Customer " and "CUSTOMER" give the same
// key. Attributes go by their role name when paired by name, but by GetCaption like the rest when
// paired by physical name.
TPairingKey PairingKey(const TBase &object, int mode, bool attribute)
{
    switch (mode) {
    case cmByGuid: return {true, object.GUID(), {}};
    case cmByName: return {true, {}, NameKey(attribute ? EffectiveName(&object) : object.Name())};
    case cmByPhysicalName: return {true, {}, NameKey(object.GetCaption())};
    default: return {};
    }
}

size_t qHash(const TPairingKey &key, size_t seed = 0) noexcept
{
    // An empty text means a GUID key or an object with a blank name. Blank names all carry the
    // null GUID and so share one hash, which keeps the rule that equal keys hash equally.
    return key.Text.isEmpty() ? qHash(key.Guid, seed) : qHash(key.Text, seed);
}

// Up to this many old objects (the columns, indexes and keys of one table)
// a scan pairs faster than a hash table built for them.
constexpr size_t kScanPairing = 32;

template <class Change> using TFactory = std::unique_ptr<Change> (*)(TProjZmeny *, TBase *, TBase *);

// Pairs the objects of the two lists into changes appended to out: each
// new object, in order, with the first unpaired old object of its key,
// then every old object left unpaired as a removal.
template <class Change>
void PairLists(TProjZmeny &owner, const std::vector<TBase *> &newObjects, const std::vector<TBase *> &oldObjects,
               bool attributes, TCompareList &out, std::vector<Change *> *made = nullptr)
{
    // The old keys are made once, because the scan below may compare each of them with many new
    // objects and a name key costs an upper-case copy.
    std::vector<TPairingKey> oldKeys;
    oldKeys.reserve(oldObjects.size());
    for (TBase *o : oldObjects)
        oldKeys.push_back(PairingKey(*o, owner.Mode, attributes));
    std::vector<bool> paired(oldObjects.size(), false);
    // The raw pointer goes into made before the move, since change is empty afterwards. The list
    // out owns the object, so entries of made must not be used after that list is cleared.
    auto add = [&](TBase *n, TBase *o) {
        auto change = std::make_unique<Change>(&owner, n, o);
        if (made)
            made->push_back(change.get());
        out.Add(std::move(change));
    };
    if (oldObjects.size() <= kScanPairing) {
        for (TBase *n : newObjects) {
            TBase *match = nullptr;
            // Without old objects there is nothing to match, so no key is built; the invalid key
            // skips the loop and the new object is recorded as added.
            const TPairingKey key = oldObjects.empty() ? TPairingKey() : PairingKey(*n, owner.Mode, attributes);
            // The paired flags make each old object usable once. With two new objects A and one
            // old A, the first new one takes it and the second counts as added.
            for (size_t i = 0; key.Valid && i < oldObjects.size(); ++i)
                if (!paired[i] && oldKeys[i] == key) {
                    paired[i] = true;
                    match = oldObjects[i];
                    break;
                }
            add(n, match);
        }
    } else {
        // The old objects of each key in their order, and how many of them
        // new objects have taken.
        struct TSameKey
        {
            std::vector<int> Indexes;
            size_t Next = 0;
        };
        QHash<TPairingKey, TSameKey> byKey;
        byKey.reserve(qsizetype(oldObjects.size()));
        // Going up through the old objects keeps the positions under each key ascending, so this
        // branch pairs exactly as the scan does. With old objects A at 3 and 7, the first new A
        // takes 3, the second takes 7 and a third finds none. Invalid keys are left out, as they
        // cannot match.
        for (int i = 0; i < int(oldObjects.size()); ++i)
            if (oldKeys[size_t(i)].Valid)
                byKey[oldKeys[size_t(i)]].Indexes.push_back(i);
        for (TBase *n : newObjects) {
            TBase *match = nullptr;
            if (const TPairingKey key = PairingKey(*n, owner.Mode, attributes); key.Valid) {
                const auto it = byKey.find(key);
                if (it != byKey.end() && it->Next < it->Indexes.size()) {
                    const int index = it->Indexes[it->Next++];
                    paired[size_t(index)] = true;
                    match = oldObjects[size_t(index)];
                }
            }
            add(n, match);
        }
    }
    // Removals come after the entries for the new objects, in old order. New A, B against old B, C
    // gives A added, B paired, C removed.
    for (size_t i = 0; i < oldObjects.size(); ++i)
        if (!paired[i])
            add(nullptr, oldObjects[i]);
}


// The objects the table keeps under the ID, without a copy; none for an
// ID it does not hold.
template <class T> const std::vector<T> &Under(const QHash<qint32, std::vector<T>> &table, qint32 id)
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call. A reference into the table holds only until the table is changed.
    static const std::vector<T> none;
    const auto it = table.constFind(id);
    return it == table.constEnd() ? none : *it;
}

// Builds two texts per index: the item names, and the column names with their direction. A
// descending item X1 on the column NAME gives "X1" and "NAME DESC". Where the attribute cannot be
// found, the item's own name stands in for the column.
void IndexTexts(const TModel &m, const TCompareParts &parts, const TIndex &index, QString &columns, QString &items)
{
    QStringList names, described;
    for (const TIndex_item *item : Under(parts.IndexItems, index.ID())) {
        names << item->Name();
        const TAttribute *a = m.Attributes.FindById(item->ATTRIBUTEID);
        described << (a ? a->COLNAME : item->Name()) + (item->DESCENDING ? QStringLiteral(" DESC") : QString());
    }
    columns = names.join(u',');
    items = described.join(u',');
}

// Joins the key's column names in item order. Unlike IndexTexts, an item whose attribute cannot be
// found is left out of the text.
QString AlterKeyText(const TModel &m, const TCompareParts &parts, const TAlterKey &key)
{
    QStringList names;
    for (const TAlterKeyItem *item : Under(parts.AlterKeyItems, key.ID()))
        if (const TAttribute *a = m.Attributes.FindById(item->ATTRIBUTEID))
            names << a->COLNAME;
    return names.join(u',');
}

// The parent attribute an attribute takes through the relation; 0 none.
qint32 SourceThrough(const TAttribute &a, qint32 relationId)
{
    // The single source is tried first, then the parallel lists, read only as far as the shorter
    // one reaches. With RELATIONFKIDS 4, 9 and ATTRFKIDS 11, 12, relation 9 gives 12.
    if (a.ATTRFKID != 0 && a.RELATIONFKID == relationId)
        return a.ATTRFKID;
    for (int k = 0; k < a.RELATIONFKIDS.size() && k < a.ATTRFKIDS.size(); ++k)
        if (a.RELATIONFKIDS[k] == relationId)
            return a.ATTRFKIDS[k];
    return 0;
}

// Describes a relation as "child=parent" column pairs, in the order of the child entity's
// attributes. A source ID without an attribute behind it still gives a pair, such as "CUST_ID=",
// so the link shows in the comparison.
QString RelationPairs(const TModel &m, const TCompareParts &parts, const TRelace &r)
{
    QStringList pairs;
    for (TBase *b : Under(parts.Attributes, r.CHILDENTITYID)) {
        const auto *a = static_cast<const TAttribute *>(b);
        if (const qint32 source = SourceThrough(*a, r.ID())) {
            const TAttribute *parent = m.Attributes.FindById(source);
            pairs << a->COLNAME + u'=' + (parent ? parent->COLNAME : QString());
        }
    }
    return pairs.join(u',');
}

// Copies pointers only; the list keeps its objects.
std::vector<TBase *> All(const TListCleared &list)
{
    std::vector<TBase *> out;
    out.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.GetBase(i));
    return out;
}

// Keeps the list's order, on which the pairing of objects with equal keys depends.
template <class Pred> std::vector<TBase *> Where(const TListCleared &list, Pred pred)
{
    std::vector<TBase *> out;
    for (int i = 0; i < list.Count(); ++i)
        if (pred(list.GetBase(i)))
            out.push_back(list.GetBase(i));
    return out;
}

// Null when the change has no owner, so callers must be ready for a missing model.
const TModel *ModelOf(const TProjZmenaPredek &c, bool newSide)
{
    return c.Owner ? (newSide ? c.Owner->NewModel : c.Owner->OldModel) : nullptr;
}

// A constraint name of the model as generation writes it (its macros
// already expanded); as it stands without a model.
QString ConstraintNameIn(const TModel *m, const QString &name)
{
    const TModelDef *definition = m ? m->Definition : nullptr;
    return ConstraintName(name, definition, definition ? definition->GetConstraintLength() : 0);
}

// The data type of the attribute in its model, without the error box the
// model's lookup shows for an attribute of no type.
const TDataType *TypeOf(const TModel *m, const TAttribute &a)
{
    if (!m)
        return nullptr;
    // The attribute's own data type wins, and the dictionary type is asked only when there is
    // none. With DATATYPEID 0 and a dictionary type whose DATATYPEID is 3, the result is data type
    // 3.
    qint32 id = a.DATATYPEID;
    if (id <= 0 && a.DICTTYPEID > 0)
        if (const TDictType *d = m->FindDictType(a.DICTTYPEID))
            id = d->DATATYPEID;
    return id > 0 ? m->FindDataType(id) : nullptr;
}

// The dictionary type's check applies unless the attribute overrides it. If the model or the
// dictionary type is missing, the attribute's own text is used.
QString EffectiveCheck(const TModel *m, const TAttribute &a)
{
    if (a.DICTTYPEID > 0 && !a.OVERRIDECHECK && m)
        if (const TDictType *d = m->FindDictType(a.DICTTYPEID))
            return d->CHECK;
    return a.CHECK;
}

// Works like EffectiveCheck but with its own override flag, so an attribute may inherit the check
// and still override the default, or the reverse.
QString EffectiveDefault(const TModel *m, const TAttribute &a)
{
    if (a.DICTTYPEID > 0 && !a.OVERRIDEDEFAULT && m)
        if (const TDictType *d = m->FindDictType(a.DICTTYPEID))
            return d->DEFAULT;
    return a.DEFAULT;
}

QString ExpandedSource(const TTrigger &t)
{
    switch (t.TYPE) {
    case TTrigger::tTypeProc: return t.GetProcedureSource();
    case TTrigger::tTypeView: return t.GetViewSource();
    default: return t.GetTriggerSource();
    }
}

bool AnyChanged(const TCompareList &list)
{
    for (const auto &c : list)
        if (c->IsChanged())
            return true;
    return false;
}

} // namespace

QString CompareDifferentDefinitionsMessage()
{
    return QStringLiteral("Každý projekt je v jiné databází\rNemůžu porovnávat.");
}

// ---------------------------------------------------------------- lists

TVariant TCompareList::ScriptItem(int index) const
{
    // Indexes count from 0. For three changes, index 3 raises "Index 3 mimo rozsah 0..2"; for an
    // empty list the range reads 0..-1, so each index fails.
    if (index < 0 || index >= Count())
        throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(Count() - 1));
    return TBRAO::GetDispatch(Item(index));
}

// ---------------------------------------------------------------- base

int TProjZmenaPredek::Mode() const { return Owner ? int(Owner->Mode) : int(cmByGuid); }

// The order of the tests matters: "modified" is reached only when both sides exist and the pair is
// changed. The DetectChange methods here report a change with one side missing as changed, which
// lets additions and removals get past the first test.
int TProjZmenaPredek::GetChangeType() const
{
    if (!IsChanged())
        return ctNone;
    if (!NewObject)
        return ctRemoved;
    if (!OldObject)
        return ctAdded;
    return ctModified;
}

// The new side's name is preferred, so a renamed object appears under its current name; the old
// name serves for removals.
QString TProjZmenaPredek::GetName() const
{
    if (NewObject)
        return NewObject->Name();
    if (OldObject)
        return OldObject->Name();
    return QStringLiteral("Error");
}

// An exact comparison in which case and blanks count. False when a side is missing, so it cannot
// be used to detect additions or removals.
bool TProjZmenaPredek::NamesDiffer() const
{
    return NewObject && OldObject && NewObject->Name() != OldObject->Name();
}

// Also false when a side is missing. CaptionsDiffer therefore tests both sides itself and is not
// the plain opposite: for an added object both are false.
bool TProjZmenaPredek::CaptionsMatch() const
{
    return NewObject && OldObject && TBase::CaptionsMatch(*NewObject, *OldObject);
}

bool TProjZmenaPredek::CaptionsDiffer() const { return NewObject && OldObject && !CaptionsMatch(); }

// Compares the naming that the mode did not pair by: by GUID both name and caption may differ, by
// name only the caption, by physical name only the name. Paired by name, "Order" and "order"
// match, and their difference in case is not reported here.
bool TProjZmenaPredek::BaseChanged() const
{
    // Returning true for a missing side is what lets the DetectChange methods dereference both
    // objects once this call has returned false.
    if (!NewObject || !OldObject)
        return true;
    switch (Mode()) {
    case cmByGuid: return NamesDiffer() || CaptionsDiffer();
    case cmByName: return CaptionsDiffer();
    case cmByPhysicalName: return NamesDiffer();
    default: return false;
    }
}

void TProjZmenaPredek::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    // The callbacks receive the base type, and the cast back is unchecked; it holds because the
    // members are registered for objects of this class.
    auto self = [](TBRAO &o) -> TProjZmenaPredek & { return static_cast<TProjZmenaPredek &>(o); };
    reg.AddReadOnlyProperty(QStringLiteral("Name"), BRST_STRING, [self](TBRAO &o, TVariant &r) { r = self(o).GetName(); });
    reg.AddReadOnlyProperty(QStringLiteral("Changed"), BRST_BOOL,
                            [self](TBRAO &o, TVariant &r) { r = self(o).IsChanged(); });
    reg.AddReadOnlyProperty(QStringLiteral("ChangeType"), BRST_INT,
                            [self](TBRAO &o, TVariant &r) { r = self(o).GetChangeType(); });
    // A missing side gives an empty variant, so a script can tell an added object from a paired
    // one by its OldObject.
    reg.AddReadOnlyProperty(QStringLiteral("NewObject"), BRST_DISP, [self](TBRAO &o, TVariant &r) {
        r = self(o).NewObject ? GetDispatch(self(o).NewObject) : TVariant();
    });
    reg.AddReadOnlyProperty(QStringLiteral("OldObject"), BRST_DISP, [self](TBRAO &o, TVariant &r) {
        r = self(o).OldObject ? GetDispatch(self(o).OldObject) : TVariant();
    });
    reg.AddReadOnlyProperty(QStringLiteral("Selected"), BRST_BOOL,
                            [self](TBRAO &o, TVariant &r) { r = self(o).Selected; });
}

// ---------------------------------------------------------------- kinds

bool TProjZmenaDict::DetectChange() const
{
    if (BaseChanged())
        return true;
    const auto &n = static_cast<const TDictType &>(*NewObject);
    const auto &o = static_cast<const TDictType &>(*OldObject);
    // The default is compared exactly, so an added trailing blank counts as a change; the check,
    // definition, type and description texts ignore blanks at their ends.
    return n.DATATYPEID != o.DATATYPEID || n.LENGTH != o.LENGTH || n.DECIMAL != o.DECIMAL || n.DEFAULT != o.DEFAULT
           || TrimmedDiffer(n.CHECK, o.CHECK) || TrimmedDiffer(n.DEF, o.DEF) || TrimmedDiffer(n.DEF2, o.DEF2)
           // what a domain carries beyond the fields above
           || TrimmedDiffer(n.USERDATATYPE, o.USERDATATYPE) || TrimmedDiffer(n.DESCRIPTION, o.DESCRIPTION);
}

// Reports the role name where there is one, the same name that pairing by name uses for
// attributes.
QString TProjZmenaAtribut::GetName() const
{
    if (NewObject)
        return EffectiveName(NewObject);
    if (OldObject)
        return EffectiveName(OldObject);
    return QStringLiteral("Error");
}

// Looser than the base rule: case and outer blanks are ignored, so "Owner_Id" and "OWNER_ID" count
// as the same attribute name.
bool TProjZmenaAtribut::NamesDiffer() const
{
    return NewObject && OldObject && !SameText(EffectiveName(NewObject), EffectiveName(OldObject));
}

bool TProjZmenaAtribut::DetectChange() const
{
    if (BaseChanged())
        return true;
    const auto &n = static_cast<const TAttribute &>(*NewObject);
    const auto &o = static_cast<const TAttribute &>(*OldObject);
    const TModel *nm = ModelOf(*this, true);
    const TModel *om = ModelOf(*this, false);
    // The plain field comparisons come first, so that the lookups of types and dictionary types
    // run only for pairs that still look equal.
    if (n.PK != o.PK || n.DATATYPEID != o.DATATYPEID)
        return true;
    // A new length matters only if the new attribute's data type has LLENGTH set. Going from 10 to
    // 20 on a type without it is no change, and neither is it when the type cannot be found.
    if (n.LENGTH != o.LENGTH) {
        const TDataType *type = TypeOf(nm, n);
        if (type && type->LLENGTH)
            return true;
    }
    if (n.DECIMAL != o.DECIMAL || n.NOTNULL != o.NOTNULL || n.UNIQUE != o.UNIQUE)
        return true;
    if (TrimmedDiffer(n.UNIQUECONSTRAINT, o.UNIQUECONSTRAINT) || TrimmedDiffer(n.DEFAULTCONSTRAINT, o.DEFAULTCONSTRAINT)
        || TrimmedDiffer(n.CHECKCONSTRAINT, o.CHECKCONSTRAINT) || TrimmedDiffer(n.DEF, o.DEF)
        || TrimmedDiffer(n.DEF2, o.DEF2))
        return true;
    const bool newDict = n.DICTTYPEID > 0, oldDict = o.DICTTYPEID > 0;
    // Gaining or losing a dictionary type is a change by itself, even when the resulting check and
    // default are the same.
    if (newDict != oldDict)
        return true;
    if (newDict) {
        const TDictType *nd = nm ? nm->FindDictType(n.DICTTYPEID) : nullptr;
        const TDictType *od = om ? om->FindDictType(o.DICTTYPEID) : nullptr;
        // Dictionary types are matched by the same property as the objects. Their IDs are compared
        // only by GUID, a mode Compare keeps just for models that share a ModelGuid; between other
        // models the IDs need not correspond, so names are used.
        switch (Mode()) {
        case cmByGuid:
            if (n.DICTTYPEID != o.DICTTYPEID)
                return true;
            break;
        case cmByName:
            // A dictionary type that cannot be found counts as an empty name, so two unknown ones
            // compare as equal.
            if (!SameText(nd ? nd->Name() : QString(), od ? od->Name() : QString()))
                return true;
            break;
        case cmByPhysicalName:
            if (!SameText(nd ? nd->DICTNAME : QString(), od ? od->DICTNAME : QString()))
                return true;
            break;
        default: break;
        }
    }
    if (!SameText(EffectiveCheck(nm, n), EffectiveCheck(om, o)) || !SameText(EffectiveDefault(nm, n), EffectiveDefault(om, o)))
        return true;
    // The comment and the user's own type text reach the database too; a
    // default or check whose letter case alone changed is new SQL as well.
    return TrimmedDiffer(n.DESCRIPTION, o.DESCRIPTION) || TrimmedDiffer(n.USERDATATYPE, o.USERDATATYPE)
           || TrimmedDiffer(EffectiveCheck(nm, n), EffectiveCheck(om, o))
           || TrimmedDiffer(EffectiveDefault(nm, n), EffectiveDefault(om, o));
}

bool TProjZmenaIndex::DetectChange() const
{
    if (BaseChanged())
        return true;
    const auto &n = static_cast<const TIndex &>(*NewObject);
    const auto &o = static_cast<const TIndex &>(*OldObject);
    // The item names are compared without regard to case, the described items exactly. Turning an
    // item on NAME from ascending to descending leaves the first text alone but changes the second
    // from "NAME" to "NAME DESC". Compare must have filled these texts; before that they say
    // nothing about the columns.
    return !SameText(NewColumns, OldColumns) || n.STORAGE != o.STORAGE || n.UNIQUE != o.UNIQUE
           || n.DESCENDING != o.DESCENDING || n.CASESENSITIVE != o.CASESENSITIVE || n.CLUSTERED != o.CLUSTERED
           // the columns behind the item names, their order, the expression and the filter
           || NewItems != OldItems || n.STAND != o.STAND || TrimmedDiffer(n.EXPRESSION, o.EXPRESSION)
           || TrimmedDiffer(n.FILTER, o.FILTER);
}

// Column order and letter case both count, so a key changed from "A,B" to "B,A" is reported.
bool TProjZmenaAlterKey::DetectChange() const { return BaseChanged() || NewColumns != OldColumns; }

bool TProjZmenaEntita::DetectChange() const
{
    if (BaseChanged())
        return true;
    const auto &n = static_cast<const TEntity &>(*NewObject);
    const auto &o = static_cast<const TEntity &>(*OldObject);
    // A table counts as changed as soon as one nested change does, so a single added column marks
    // its entity. The description lines are joined before trimming, which means blank lines at the
    // start or end of the description do not count.
    return n.STORAGE != o.STORAGE || n.USERTRIGGER != o.USERTRIGGER || n.PKCONSTRAINT != o.PKCONSTRAINT
           || AnyChanged(Attributes) || AnyChanged(Indexes) || AnyChanged(AlterKeys)
           || TrimmedDiffer(Lines(n.DESCRIPTION), Lines(o.DESCRIPTION));
}

void TProjZmenaEntita::RegisterMembers(TMemberRegistrar &reg)
{
    TProjZmenaPredek::RegisterMembers(reg);
    // One table of member pointers yields the same set of script members for each list. The name
    // suffix is part of the script interface, so renaming an entry breaks scripts that use it.
    const std::pair<const char *, TCompareList TProjZmenaEntita::*> lists[] = {
        {"Attributes", &TProjZmenaEntita::Attributes},
        {"Indexes", &TProjZmenaEntita::Indexes},
        {"AlterKeys", &TProjZmenaEntita::AlterKeys},
    };
    // The lambdas copy the binding by name: clang 14 cannot capture a
    // structured binding.
    for (const auto &[name, member] : lists) {
        const QString suffix = QString::fromLatin1(name);
        // Despite the name this is the full length of the list, unchanged pairs included. A script
        // walks it with the matching Changed function and tests each entry's Changed property.
        reg.AddReadOnlyProperty(QStringLiteral("CountChanged") + suffix, BRST_INT,
                                [member = member](TBRAO &o, TVariant &r) {
                                    r = (static_cast<TProjZmenaEntita &>(o).*member).Count();
                                });
        reg.AddFunctionTyped(QStringLiteral("Changed") + suffix, {BRST_INT}, [member = member](TBRAO &o, TVariant &r) {
            r = (static_cast<TProjZmenaEntita &>(o).*member).ScriptItem(ParamInteger(1));
        });
    }
    reg.AddFunctionTyped(QStringLiteral("PKColumnCount"), {BRST_BOOL}, [](TBRAO &o, TVariant &r) {
        r = int(static_cast<TProjZmenaEntita &>(o).PKColumns(ParamBoolean(1)).size());
    });
    reg.AddFunctionTyped(QStringLiteral("PKColumn"), {BRST_BOOL, BRST_INT}, [](TBRAO &o, TVariant &r) {
        // The reference points into the cache of this change, so repeated calls for successive
        // indexes do not collect the columns again.
        const QStringList &names = static_cast<TProjZmenaEntita &>(o).PKColumns(ParamBoolean(1));
        const int index = ParamInteger(2);
        if (index < 0 || index >= names.size())
            throw BRAO_Exception(
                QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(int(names.size()) - 1));
        r = names[index];
    });
    // The side's primary-key constraint name as generation writes it; empty
    // where the server names the key: also where the model does not ask
    // generation to name it (its "primary key as constraint" setting, which
    // the definition must offer).
    reg.AddFunctionTyped(QStringLiteral("PKName"), {BRST_BOOL}, [](TBRAO &o, TVariant &r) {
        const auto &c = static_cast<TProjZmenaEntita &>(o);
        const bool newSide = ParamBoolean(1);
        const TBase *side = newSide ? c.NewObject : c.OldObject;
        const TModel *m = ModelOf(c, newSide);
        if (!side || (m && !(m->LPKASCONSTRAINTGENER && m->GetConstraintPkSupp()))) {
            r = QString();
            return;
        }
        const TModelDef *definition = m ? m->Definition : nullptr;
        // Without a model or definition the name is still built, with a constraint length of 0.
        r = PkConstraintName(static_cast<const TEntity &>(*side), definition,
                             definition ? definition->GetConstraintLength() : 0);
    });
}

// Each side is collected once: slot 1 is the new side, slot 0 the old. The optional tells "not yet
// collected" from "no key columns". A first call before the attribute changes exist would store an
// empty list for good, so ask only after Compare.
const QStringList &TProjZmenaEntita::PKColumns(bool newSide) const
{
    std::optional<QStringList> &cached = m_pkColumns[newSide ? 1 : 0];
    if (!cached) {
        cached.emplace();
        // Goes through the changes, not the model's list. For the old side this means paired
        // columns in the order of their new partners, then the removed ones: old key A, B against
        // new B, A is listed as B, A.
        for (const auto &c : Attributes)
            if (const TBase *side = newSide ? c->NewObject : c->OldObject)
                if (static_cast<const TAttribute *>(side)->PK)
                    cached->append(static_cast<const TAttribute *>(side)->COLNAME);
    }
    return *cached;
}

// Names are not compared on their own. A rename counts when it alters the expanded source, even
// though the stored source with its macro is unchanged.
bool TProjZmenaTrigger::DetectChange() const
{
    if (!NewObject || !OldObject)
        return true;
    const auto &n = static_cast<const TTrigger &>(*NewObject);
    const auto &o = static_cast<const TTrigger &>(*OldObject);
    // A source naming the object through its macro changes with the name.
    return n.SOURCE != o.SOURCE || n.ENABLED != o.ENABLED || ExpandedSource(n) != ExpandedSource(o);
}

// Only the stored source and the enabled flag decide, so a text object that was just renamed is
// not reported as changed.
bool TProjZmenaTextObject::DetectChange() const
{
    if (!NewObject || !OldObject)
        return true;
    const auto &n = static_cast<const TTextObject &>(*NewObject);
    const auto &o = static_cast<const TTextObject &>(*OldObject);
    return n.SOURCE != o.SOURCE || n.ENABLED != o.ENABLED;
}

bool TProjZmenaRelace::DetectChange() const
{
    if (BaseChanged())
        return true;
    const auto &n = static_cast<const TRelace &>(*NewObject);
    const auto &o = static_cast<const TRelace &>(*OldObject);
    const TModel *nm = ModelOf(*this, true);
    const TModel *om = ModelOf(*this, false);
    // The parent and the child must be the same tables: the entities the
    // comparison paired with each other.
    auto pairedWith = [&](qint32 newEntityId, qint32 oldEntityId) {
        // IDs are looked up each in its own model and the entities then checked against the
        // pairing. New parent 5 and old parent 12 agree if those two entities were paired. An end
        // that cannot be found, or a change without an owner, counts as different.
        const TBase *ne = nm ? nm->Entities.FindById(newEntityId) : nullptr;
        const TBase *oe = om ? om->Entities.FindById(oldEntityId) : nullptr;
        return ne && oe && Owner && Owner->PairedOld(ne) == oe;
    };
    if (!pairedWith(n.PARENTENTITYID, o.PARENTENTITYID) || !pairedWith(n.CHILDENTITYID, o.CHILDENTITYID))
        return true;
    // The pair texts are compared exactly, so a foreign key that takes another parent column is
    // found even when both tables stay the same.
    if (NewPairs != OldPairs || n.ExpandedFKConstraint() != o.ExpandedFKConstraint() || n.TYPE != o.TYPE
        || n.GENERATE != o.GENERATE)
        return true;
    // The integrity actions and the choices of how each is generated. An action field of TRelace
    // that is not in this table does not affect the result, so a new one has to be added here.
    const quint8 TRelace::*actions[] = {
        &TRelace::PARENTUPDATEINTEGRITY, &TRelace::PARENTDELETEINTEGRITY, &TRelace::PARENTINSERTINTEGRITY,
        &TRelace::CHILDUPDATEINTEGRITY,  &TRelace::CHILDDELETEINTEGRITY,  &TRelace::CHILDINSERTINTEGRITY,
        &TRelace::LDRIPARUPDRESTRICT,    &TRelace::LDRIPARUPDCASCADE,     &TRelace::LDRIPARUPDSETNULL,
        &TRelace::LDRIPARUPDSETDEFAULT,  &TRelace::LDRIPARDELRESTRICT,    &TRelace::LDRIPARDELCASCADE,
        &TRelace::LDRIPARDELSETNULL,     &TRelace::LDRIPARDELSETDEFAULT,  &TRelace::LDRICHILDINSRESTRICT,
        &TRelace::LDRICHILDUPDRESTRICT,
    };
    for (const auto field : actions)
        if (n.*field != o.*field)
            return true;
    return false;
}

void TProjZmenaRelace::RegisterMembers(TMemberRegistrar &reg)
{
    TProjZmenaPredek::RegisterMembers(reg);
    auto self = [](TBRAO &o) -> TProjZmenaRelace & { return static_cast<TProjZmenaRelace &>(o); };
    // The pair at the index of the side given first, checked like the lists.
    auto pairAt = [self](TBRAO &o) -> const TKeyPair & {
        // Takes the side from parameter 1 and the index from parameter 2, so each function using
        // it must declare its parameters in that order. The returned reference points into the
        // cached pairs of the change.
        const auto &pairs = self(o).KeyPairs(ParamBoolean(1));
        const int index = ParamInteger(2);
        if (index < 0 || index >= int(pairs.size()))
            throw BRAO_Exception(
                QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(int(pairs.size()) - 1));
        return pairs[size_t(index)];
    };
    reg.AddFunctionTyped(QStringLiteral("KeyPairCount"), {BRST_BOOL}, [self](TBRAO &o, TVariant &r) {
        r = int(self(o).KeyPairs(ParamBoolean(1)).size());
    });
    reg.AddFunctionTyped(QStringLiteral("KeyChildColumn"), {BRST_BOOL, BRST_INT},
                         [pairAt](TBRAO &o, TVariant &r) { r = pairAt(o).Child; });
    reg.AddFunctionTyped(QStringLiteral("KeyParentColumn"), {BRST_BOOL, BRST_INT},
                         [pairAt](TBRAO &o, TVariant &r) { r = pairAt(o).Parent; });
    reg.AddFunctionTyped(QStringLiteral("ByTriggers"), {BRST_BOOL},
                         [self](TBRAO &o, TVariant &r) { r = self(o).ByTriggers(ParamBoolean(1)); });
    // The side's foreign-key constraint name as generation writes it; empty
    // where the server names the key: also where the model does not ask
    // generation to name it (its "foreign key as constraint" setting, which
    // the definition must offer).
    reg.AddFunctionTyped(QStringLiteral("FKName"), {BRST_BOOL}, [self](TBRAO &o, TVariant &r) {
        const TProjZmenaRelace &c = self(o);
        const bool newSide = ParamBoolean(1);
        const TBase *side = newSide ? c.NewObject : c.OldObject;
        const TModel *m = ModelOf(c, newSide);
        if (!side || (m && !(m->LFKASCONSTRAINTGENER && m->GetConstraintFkSupp()))) {
            r = QString();
            return;
        }
        r = ConstraintNameIn(m, static_cast<const TRelace &>(*side).ExpandedFKConstraint());
    });
}

const std::vector<TProjZmenaRelace::TKeyPair> &TProjZmenaRelace::KeyPairs(bool newSide) const
{
    std::optional<std::vector<TKeyPair>> &cached = m_keyPairs[newSide ? 1 : 0];
    if (cached)
        return *cached;
    // Filled before the tests below, so a side without an object, model or parts keeps an empty
    // list and is not examined again. A call made too early would therefore fix the empty result.
    cached.emplace();
    const TBase *object = newSide ? NewObject : OldObject;
    const TModel *model = ModelOf(*this, newSide);
    const TCompareParts *parts = Owner ? Owner->Parts(newSide) : nullptr;
    if (!object || !model || !parts)
        return *cached;
    const auto &relation = static_cast<const TRelace &>(*object);
    // The parent's key columns in key order, as generation lists them: the
    // server names an unnamed foreign key after that list, so a script
    // that drops the side's constraint must build its name the same way.
    std::vector<const TAttribute *> keyColumns;
    const auto &parentColumns = Under(parts->Attributes, relation.PARENTENTITYID);
    // Primary-key and unique columns follow the parent's attribute order, while an alternate key
    // follows the order of its own items. Another KEYTYPE selects no columns and leaves the list
    // empty.
    switch (relation.KEYTYPE) {
    case RelationCode::PrimaryKey:
    case RelationCode::UniqueAttribute:
        for (const TBase *b : parentColumns) {
            const auto *a = static_cast<const TAttribute *>(b);
            if (relation.KEYTYPE == RelationCode::PrimaryKey ? a->PK : a->UNIQUE)
                keyColumns.push_back(a);
        }
        break;
    case RelationCode::AlternateKey:
        for (const TAlterKeyItem *item : Under(parts->AlterKeyItems, relation.ATTRIBUTEKEYID))
            if (const TAttribute *a = model->Attributes.FindById(item->ATTRIBUTEID))
                keyColumns.push_back(a);
        break;
    }
    // Each with the child column that takes its value; a unique parent
    // column no child column takes is no part of the key.
    const auto &childColumns = Under(parts->Attributes, relation.CHILDENTITYID);
    // The parent's key drives the order, unlike in RelationPairs. With parent key A, B and child
    // columns X (from B) and Y (from A), the pairs are Y with A, then X with B. The break takes
    // the first matching child column, so a parent column appears at most once.
    for (const TAttribute *parent : keyColumns) {
        for (const TBase *b : childColumns) {
            const auto *a = static_cast<const TAttribute *>(b);
            if (a->HasFkSource(parent->ID(), relation.ID(), relation.PARENTENTITYID)) {
                cached->push_back({a->COLNAME, parent->COLNAME});
                break;
            }
        }
    }
    return *cached;
}

// Tells whether the side's relation is enforced by triggers instead of a declared foreign key. A
// missing side answers false.
bool TProjZmenaRelace::ByTriggers(bool newSide) const
{
    const TBase *object = newSide ? NewObject : OldObject;
    if (!object)
        return false;
    const auto &r = static_cast<const TRelace &>(*object);
    const TModel *model = ModelOf(*this, newSide);
    // Generation declares the key unless triggers are generated and one of
    // the relation's actions in force is left to them: a choice for an
    // action the relation does not take counts for nothing, and "as the
    // model says" takes the model's saved default, as generation does.
    if (model && !model->LTRIGGERSGENER)
        return false;
    namespace RC = RelationCode;
    const quint8 pu = r.PARENTUPDATEINTEGRITY, pd = r.PARENTDELETEINTEGRITY;
    // Each row ties an action to the relation's choice for it and to the model's default for that
    // choice. The three belong together: a row with mismatched fields would judge one action by
    // the setting of another.
    const struct
    {
        bool active;
        quint8 TRelace::*choice;
        bool TModel::*byDefault;
    } cases[] = {
        {pu == RC::ActionRestrict, &TRelace::LDRIPARUPDRESTRICT, &TModel::LDRIPARUPDRESTRICT},
        {pu == RC::ActionCascade, &TRelace::LDRIPARUPDCASCADE, &TModel::LDRIPARUPDCASCADE},
        {pu == RC::ActionSetNull, &TRelace::LDRIPARUPDSETNULL, &TModel::LDRIPARUPDSETNULL},
        {pu == RC::ActionSetDefault, &TRelace::LDRIPARUPDSETDEFAULT, &TModel::LDRIPARUPDSETDEFAULT},
        {pd == RC::ActionRestrict, &TRelace::LDRIPARDELRESTRICT, &TModel::LDRIPARDELRESTRICT},
        {pd == RC::ActionCascade, &TRelace::LDRIPARDELCASCADE, &TModel::LDRIPARDELCASCADE},
        {pd == RC::ActionSetNull, &TRelace::LDRIPARDELSETNULL, &TModel::LDRIPARDELSETNULL},
        {pd == RC::ActionSetDefault, &TRelace::LDRIPARDELSETDEFAULT, &TModel::LDRIPARDELSETDEFAULT},
        {r.CHILDINSERTINTEGRITY == RC::ActionRestrict, &TRelace::LDRICHILDINSRESTRICT, &TModel::LDRICHILDINSRESTRICT},
        {r.CHILDUPDATEINTEGRITY == RC::ActionRestrict, &TRelace::LDRICHILDUPDRESTRICT, &TModel::LDRICHILDUPDRESTRICT},
    };
    for (const auto &c : cases) {
        const quint8 choice = r.*c.choice;
        // Without a model the default counts as "declare", so only an explicit choice of a trigger
        // can then give true.
        const bool byDefault = model ? model->*c.byDefault : true;
        // For a cascading delete left "as the model says", a model whose LDRIPARDELCASCADE is
        // false gives true, and one where it is true gives false. One such row is enough for the
        // whole relation.
        if (c.active && (choice == RC::GenerateTrigger || (choice == RC::GenerateAsModel && !byDefault)))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- the comparison

void TProjZmeny::Clear()
{
    // Compare appends to these lists and does not empty them itself, so a second comparison with
    // the same object needs this call first.
    for (TCompareList *list : {&DictTypes, &Triggers, &TextObjects, &Procedures, &Views, &Entities, &Relations})
        list->Clear();
    // The pairing map, the entity positions and the part tables describe the lists just emptied,
    // so they have to go at the same time.
    m_pairedEntities.clear();
    for (auto &byId : m_entityChanges)
        byId.clear();
    for (auto &parts : m_parts)
        parts.reset();
}

// Null for an entity that was added or is not known, which DetectChange of a relation takes as
// "not the same table".
const TBase *TProjZmeny::PairedOld(const TBase *newEntity) const { return m_pairedEntities.value(newEntity); }

int TProjZmeny::EntityChangeIndex(bool newSide, qint32 entityId) const
{
    // The position in Entities, or -1 when the side has no entity with that ID.
    return m_entityChanges[newSide ? 1 : 0].value(entityId, -1);
}

const TProjZmenaEntita *TProjZmeny::EntityChangeOf(bool newSide, qint32 entityId) const
{
    const int index = EntityChangeIndex(newSide, entityId);
    // The cast holds because PairLists fills Entities with TProjZmenaEntita objects.
    return index < 0 ? nullptr : static_cast<const TProjZmenaEntita *>(Entities.Item(index));
}

// The order of the steps is fixed: the mode is settled before any key is built, the part tables
// exist before the nested lists are paired, and the entity pairs are recorded for the relations to
// consult. False means that no comparison was made.
bool TProjZmeny::Compare()
{
    if (!NewModel || !OldModel)
        return false;
    // Data type IDs are compared directly between the two models, which makes sense only when both
    // use the same database definition.
    if (NewModel->DATABASEID != OldModel->DATABASEID) {
        userPrompt().showMessage(CompareDifferentDefinitionsMessage(), IUserPrompt::Warning);
        return false;
    }
    SameGuid = NewModel->ModelGuid == OldModel->ModelGuid;
    // Models of different ModelGuid are not paired by GUID; physical names take over. The new
    // value stays in Mode after the call, where the changes read it to decide what counts as a
    // difference.
    if (!SameGuid && Mode == cmByGuid)
        Mode = cmByPhysicalName;
    NewModel->RebuildEntityLinks();
    OldModel->RebuildEntityLinks();
    // Slot 1 is the new side and slot 0 the old, as in m_entityChanges and the caches of the
    // changes.
    m_parts[1] = std::make_shared<const TCompareParts>(*NewModel);
    m_parts[0] = std::make_shared<const TCompareParts>(*OldModel);
    const TCompareParts &np = *m_parts[1], &op = *m_parts[0];

    PairLists<TProjZmenaDict>(*this, All(NewModel->DictTypes), All(OldModel->DictTypes), false, DictTypes);
    std::vector<TProjZmenaEntita *> entities;
    // The entity changes are also collected with their own type, because the loop further down has
    // to fill their nested lists.
    PairLists<TProjZmenaEntita>(*this, All(NewModel->Entities), All(OldModel->Entities), false, Entities, &entities);
    const std::pair<quint8, TCompareList *> kinds[] = {
        {TTrigger::tTypeTrig, &Triggers}, {TTrigger::tTypeProc, &Procedures}, {TTrigger::tTypeView, &Views}};
    for (const auto &[kind, list] : kinds) {
        // The three kinds lie in one model list but are paired separately, so a trigger cannot be
        // paired with a procedure of the same name.
        auto ofKind = [kind = kind](const TBase *b) { return static_cast<const TTrigger *>(b)->TYPE == kind; };
        PairLists<TProjZmenaTrigger>(*this, Where(NewModel->Triggers, ofKind), Where(OldModel->Triggers, ofKind), false,
                                     *list);
    }
    // Text objects are paired type by type, with the types taken from the new model's definition.
    // Objects of a type not listed there, or a model without a definition, produce no changes.
    if (NewModel->Definition) {
        const auto &types = NewModel->Definition->TextObjectTypes;
        for (int i = 0; i < types.Count(); ++i) {
            const qint32 type = static_cast<const TTextObjectType *>(types.GetBase(i))->TEXTOBJECTTYPE;
            auto ofType = [type](const TBase *b) { return static_cast<const TTextObject *>(b)->TYPE == type; };
            PairLists<TProjZmenaTextObject>(*this, Where(NewModel->TextObjects, ofType),
                                            Where(OldModel->TextObjects, ofType), false, TextObjects);
        }
    }

    // The entity changes are the last ones appended to Entities.
    int entityIndex = Entities.Count() - int(entities.size());
    for (TProjZmenaEntita *e : entities) {
        // An ID of -1 marks a missing side. For an added entity the old lists below are then
        // empty, and all its attributes, indexes and keys come out as added.
        const qint32 newId = e->NewObject ? e->NewObject->ID() : -1;
        const qint32 oldId = e->OldObject ? e->OldObject->ID() : -1;
        // Only complete pairs go into the map, while the position of a change is stored for each
        // side that exists.
        if (e->NewObject && e->OldObject)
            m_pairedEntities.insert(e->NewObject, e->OldObject);
        if (e->NewObject)
            m_entityChanges[1].insert(newId, entityIndex);
        if (e->OldObject)
            m_entityChanges[0].insert(oldId, entityIndex);
        ++entityIndex;
        auto side = [](const QHash<qint32, std::vector<TBase *>> &table, qint32 id) -> const std::vector<TBase *> & {
            static const std::vector<TBase *> none;
            return id < 0 ? none : Under(table, id);
        };
        std::vector<TProjZmenaIndex *> indexes;
        std::vector<TProjZmenaAlterKey *> keys;
        // The true flag makes pairing by name use the role names; the index and key lists must be
        // passed with false, since their objects are no attributes.
        PairLists<TProjZmenaAtribut>(*this, side(np.Attributes, newId), side(op.Attributes, oldId), true, e->Attributes);
        PairLists<TProjZmenaIndex>(*this, side(np.Indexes, newId), side(op.Indexes, oldId), false, e->Indexes, &indexes);
        PairLists<TProjZmenaAlterKey>(*this, side(np.AlterKeys, newId), side(op.AlterKeys, oldId), false, e->AlterKeys,
                                      &keys);
        // Each side's texts are built from its own model and tables, because the IDs in the items
        // refer to that model. A missing side leaves its texts unset.
        for (TProjZmenaIndex *c : indexes) {
            if (c->NewObject)
                IndexTexts(*NewModel, np, static_cast<const TIndex &>(*c->NewObject), c->NewColumns, c->NewItems);
            if (c->OldObject)
                IndexTexts(*OldModel, op, static_cast<const TIndex &>(*c->OldObject), c->OldColumns, c->OldItems);
        }
        for (TProjZmenaAlterKey *c : keys) {
            if (c->NewObject)
                c->NewColumns = AlterKeyText(*NewModel, np, static_cast<const TAlterKey &>(*c->NewObject));
            if (c->OldObject)
                c->OldColumns = AlterKeyText(*OldModel, op, static_cast<const TAlterKey &>(*c->OldObject));
        }
    }

    std::vector<TProjZmenaRelace *> relations;
    PairLists<TProjZmenaRelace>(*this, All(NewModel->Relations), All(OldModel->Relations), false, Relations, &relations);
    // The pair texts have to be in place before a relation is asked whether it changed, since
    // DetectChange compares them and not the attributes.
    for (TProjZmenaRelace *c : relations) {
        if (c->NewObject)
            c->NewPairs = RelationPairs(*NewModel, np, static_cast<const TRelace &>(*c->NewObject));
        if (c->OldObject)
            c->OldPairs = RelationPairs(*OldModel, op, static_cast<const TRelace &>(*c->OldObject));
    }
    return true;
}

void TProjZmeny::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    // The order scripts have always seen; the relations come last so that
    // the earlier members keep their dispatch IDs.
    const std::pair<const char *, TCompareList TProjZmeny::*> lists[] = {
        {"Entities", &TProjZmeny::Entities},       {"Procedures", &TProjZmeny::Procedures},
        {"Triggers", &TProjZmeny::Triggers},       {"TextObjects", &TProjZmeny::TextObjects},
        {"Views", &TProjZmeny::Views},             {"DictTypes", &TProjZmeny::DictTypes},
        {"Relations", &TProjZmeny::Relations},
    };
    // clang 14 cannot capture a structured binding: the lambdas copy it.
    for (const auto &[name, member] : lists) {
        const QString suffix = QString::fromLatin1(name);
        // Counts the list's entries, equal pairs included, as the entity's members of the same
        // name pattern do.
        reg.AddReadOnlyProperty(QStringLiteral("CountChanged") + suffix, BRST_INT, [member = member](TBRAO &o, TVariant &r) {
            r = (static_cast<TProjZmeny &>(o).*member).Count();
        });
        reg.AddFunctionTyped(QStringLiteral("Changed") + suffix, {BRST_INT}, [member = member](TBRAO &o, TVariant &r) {
            r = (static_cast<TProjZmeny &>(o).*member).ScriptItem(ParamInteger(1));
        });
    }
    reg.AddFunctionTyped(QStringLiteral("ChangedEntityIndex"), {BRST_BOOL, BRST_INT}, [](TBRAO &o, TVariant &r) {
        // Gives the script -1 for an entity the side does not hold; passing that on to
        // ChangedEntities raises the range error.
        r = static_cast<TProjZmeny &>(o).EntityChangeIndex(ParamBoolean(1), ParamInteger(2));
    });
    // A constraint name of the side's model (an alternate key's, a column's
    // check or unique key: their macros expanded) as generation writes it.
    reg.AddFunctionTyped(QStringLiteral("ConstraintName"), {BRST_BOOL, BRST_STRING}, [](TBRAO &o, TVariant &r) {
        const auto &c = static_cast<TProjZmeny &>(o);
        r = ConstraintNameIn(ParamBoolean(1) ? c.NewModel : c.OldModel, ParamString(2));
    });
    // What a script needs to choose which changes of a large comparison to
    // read, in one call rather than by reading every change: whether each
    // change of a list differs, one character each in the list's order ('1'
    // changed, '0' not), and for every relation change the parent and child
    // entity IDs of one side's relation (0 where the side has none), as
    // "parent,child,parent,child...".
    for (const auto &[name, member] : lists) {
        // A loop of its own, so these members are registered after the earlier ones instead of
        // between them, which would shift the dispatch IDs.
        reg.AddReadOnlyProperty(QStringLiteral("Changed") + QString::fromLatin1(name) + QStringLiteral("Flags"), BRST_STRING,
                                [member = member](TBRAO &o, TVariant &r) {
                                    const TCompareList &list = static_cast<TProjZmeny &>(o).*member;
                                    // Starts with a '0' for each change and marks the changed
                                    // ones: three changes with only the second one different give
                                    // "010".
                                    QString flags(list.Count(), u'0');
                                    for (int i = 0; i < list.Count(); ++i)
                                        if (list.Item(i)->IsChanged())
                                            flags[i] = u'1';
                                    r = flags;
                                });
    }
    reg.AddFunctionTyped(QStringLiteral("RelationEnds"), {BRST_BOOL}, [](TBRAO &o, TVariant &r) {
        const bool newSide = ParamBoolean(1);
        QString ends;
        for (const auto &c : static_cast<TProjZmeny &>(o).Relations) {
            // Each relation change adds exactly two numbers, so the change at index i has its
            // parent at position 2i and its child at 2i + 1. A relation from 5 to 8 followed by
            // one missing on this side gives "5,8,0,0".
            const auto *rel = static_cast<const TRelace *>(newSide ? c->NewObject : c->OldObject);
            if (!ends.isEmpty())
                ends += u',';
            ends += rel ? QString::number(qint32(rel->PARENTENTITYID)) + u',' + QString::number(qint32(rel->CHILDENTITYID))
                        : QStringLiteral("0,0");
        }
        r = ends;
    });
}
