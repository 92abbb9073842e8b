// The FOR commands and the context each loop item sets.
//
// Every loop counts its items first, then for item n of N evaluates: the
// first argument (n = 1) or the second, the body, and the separator (n < N)
// or the last argument.  Without items nothing is evaluated at all.
//
// A loop walks its own copy of the item list: what its arguments do (a
// nested loop, a reload of the object lists) cannot pull the list from
// under it.

#include "generator_context_data.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"
#include "model/tools.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>

using namespace gen;
namespace RC = RelationCode;

namespace {

// Every item of a loop that has no way to lose any.
struct TEveryItem
{
    bool operator()(int) const { return true; }
};

// Runs the five loop arguments over count items; enter sets the context
// for item i (from 0).  alive, when given, leaves out the items it refuses:
// the first and the last argument go to the first and last item visited.
// The callables are taken as they are, not as std::function: they run for
// every column of every table.
template <class Enter, class Alive = TEveryItem>
void runItems(IGeneratorHost &host, const QStringList &args, int count, const Enter &enter, QString &result,
              const Alive &alive = Alive())
{
    auto nextFrom = [&](int i) {
        while (i < count && !alive(i))
            ++i;
        return i;
    };
    bool first = true;
    for (int i = nextFrom(0); i < count; i = nextFrom(i + 1)) {
        enter(i);
        host.AppendText(first ? args[0] : args[1], result);
        first = false;
        host.AppendText(args[2], result);
        // Asked after the body: a script macro in it may have deleted the
        // items after this one.
        host.AppendText(nextFrom(i + 1) < count ? args[3] : args[4], result);
    }
}

template <class T, class List> std::vector<T *> itemsOf(const List &list)
{
    std::vector<T *> items;
    items.reserve(size_t(list.Count()));
    for (T *item : list)
        items.push_back(item);
    return items;
}

// A large model's objects lie all over memory, and a loop that comes to
// the next one waits for it to be read.  The object two items ahead, and
// the texts of the next one (its object read by then), are asked for while
// the current item is expanded.
template <class T> void prefetchObject(const T *item)
{
    const char *p = reinterpret_cast<const char *>(item);
    for (size_t offset = 0; offset < std::min(sizeof(T), size_t(1024)); offset += 64)
        __builtin_prefetch(p + offset);
}

void prefetchText(const QString &text)
{
    // The characters follow the header that holds the reference count.
    __builtin_prefetch(reinterpret_cast<const char *>(text.constData()) - 16);
}

template <class T> void prefetchTexts(const T *) {}

// What the column loops read of every column.
void prefetchTexts(const TAttribute *a)
{
    prefetchText(a->COLNAME);
    prefetchText(a->DESCRIPTION);
    prefetchText(a->DEFAULT);
}

// What the table loops read of every table.
void prefetchTexts(const TEntity *e)
{
    prefetchText(e->TABLENAME);
    prefetchText(e->PKCONSTRAINT);
}

struct TNothingAhead
{
    template <class T> void operator()(const T *) const {}
};

// A loop over objects of one of the model's lists.  A script macro in the
// loop's body may delete objects the loop has yet to visit: once the list
// lost items, each is looked up again by its ID and a deleted one is
// skipped, so the loop never reaches a freed object.  ahead is shown the
// next object while the list has lost none, to ask for what it will read.
template <class T, class Enter, class Ahead = TNothingAhead>
void runObjects(IGeneratorHost &host, const QStringList &args, const std::vector<T *> &items, const TListCleared &list,
                const Enter &enter, QString &result, const Ahead &ahead = Ahead())
{
    std::vector<qint32> ids;
    ids.reserve(items.size());
    for (const T *item : items)
        ids.push_back(item->ID());
    const quint64 stamp = list.Rearranged();
    runItems(host, args, int(items.size()), [&](int i) {
        const size_t k = size_t(i);
        // Addresses only: nothing is read of an object that may be gone.
        if (k + 2 < items.size())
            prefetchObject(items[k + 2]);
        if (k + 1 < items.size() && list.Rearranged() == stamp) {
            prefetchTexts(items[k + 1]);
            ahead(items[k + 1]);
        }
        enter(items[k]);
    }, result, [&](int i) {
        return list.Rearranged() == stamp || list.FindById(ids[size_t(i)]) == items[size_t(i)];
    });
}

// How one case of integrity is carried out: declaratively when the
// relation says so, or leaves it to the generator's default.
bool declarative(quint8 choice, bool byDefault)
{
    return choice == RC::GenerateDeclarative || (choice == RC::GenerateAsModel && byDefault);
}

bool byTrigger(quint8 choice, bool byDefault)
{
    return choice == RC::GenerateTrigger || (choice == RC::GenerateAsModel && !byDefault);
}

// QString::number for the sizes of every column: the common ones are made
// once.
QString numberText(qint32 value)
{
    static const std::array<QString, 256> small = [] {
        std::array<QString, 256> texts;
        for (int i = 0; i < int(texts.size()); ++i)
            texts[size_t(i)] = QString::number(i);
        return texts;
    }();
    return value >= 0 && value < qint32(small.size()) ? small[size_t(value)] : QString::number(value);
}

const TEntity *findEntity(const TModel *model, qint32 id)
{
    return model ? model->Entities.FindById(id) : nullptr;
}

} // namespace

// ------------------------------------------------------------ key columns

namespace {

// The parent's key columns a relation refers to, in key order.  forLoop:
// every unique attribute for a unique-attribute key (the loop pairs them
// with the child's columns and skips the rest); otherwise the referred one.
std::vector<TAttribute *> parentKeyColumns(const TModel &model, const TGeneratorLists &lists, const TRelace &r,
                                           bool forLoop)
{
    std::vector<TAttribute *> columns;
    switch (r.KEYTYPE) {
    case RC::PrimaryKey:
        for (TAttribute *a : lists.AttributesOf(r.PARENTENTITYID))
            if (a->PK)
                columns.push_back(a);
        break;
    case RC::UniqueAttribute:
        if (forLoop) {
            for (TAttribute *a : lists.AttributesOf(r.PARENTENTITYID))
                if (a->UNIQUE)
                    columns.push_back(a);
        } else if (auto *a = model.Attributes.FindById(r.ATTRIBUTEKEYID)) {
            columns.push_back(a);
        }
        break;
    case RC::AlternateKey:
        for (TAlterKeyItem *item : lists.ItemsOfAlterKey(r.ATTRIBUTEKEYID))
            if (auto *a = model.Attributes.FindById(item->ATTRIBUTEID))
                columns.push_back(a);
        break;
    }
    return columns;
}

// The child column that takes the parent column's value through the relation.
TAttribute *childColumn(const TGeneratorLists &lists, const TRelace &r, const TAttribute &parent)
{
    for (TAttribute *a : lists.AttributesOf(r.CHILDENTITYID))
        if (a->HasFkSource(parent.ID(), r.ID(), r.PARENTENTITYID))
            return a;
    return nullptr;
}

struct TKeyPair
{
    TAttribute *parent;
    TAttribute *child;
};

std::vector<TKeyPair> keyPairs(const TModel &model, const TGeneratorLists &lists, const TRelace &r, bool forLoop)
{
    std::vector<TKeyPair> pairs;
    for (TAttribute *p : parentKeyColumns(model, lists, r, forLoop))
        if (TAttribute *c = childColumn(lists, r, *p))
            pairs.push_back({p, c});
    return pairs;
}

} // namespace

// ------------------------------------------------------------ context setters

namespace {

// The values setAttribute and setEntity leave to the first read, in groups
// computed together: a column's type values, its names and dictionary
// values, and a table's texts.  A column's own texts are each copied alone:
// a copy of a model text touches that text's storage, somewhere else in
// memory for every text of every column, and a loop reads few of them.
enum TDeferredGroup : signed char {
    notDeferred = -1,
    typeGroup = 0,
    nameGroup = 1,
    entityGroup = 2,
    columnTextGroup = 3,
    integrityGroup = 4,
    anyColumnGroup = 5
};

const std::array<TDeferredGroup, SlotCount> &deferredGroups()
{
    static const std::array<TDeferredGroup, SlotCount> groups = [] {
        std::array<TDeferredGroup, SlotCount> g;
        g.fill(notDeferred);
        for (TSlot s : {vTYPE, vTYPSQL, vLENGTH, vDECIMAL, vDEFAULTVALUE, vCHECK, vDEFAULTEXIST, vCHECKEXIST,
                        vEVALCHECK})
            g[size_t(s)] = typeGroup;
        for (TSlot s : {vDEFEXIST, vDEF2EXIST, vCONSTRAINT, vCONSTRAINTEXIST, vCONSTRAINTDEFAULT,
                        vCONSTRAINTATRUNIQUE, vATRISDICT, vDICTNAME, vUSERDATATYPE})
            g[size_t(s)] = nameGroup;
        for (TSlot s : {vCONSTRAINTPKNAME, vUSERTRIGGER, vTABLESTORAGE, vENTDESCRIPTION})
            g[size_t(s)] = entityGroup;
        for (TSlot s : {vATRNAME, vCOLNAME, vATRDESCRIPTION, vDEFVALUE, vDEF2VALUE})
            g[size_t(s)] = columnTextGroup;
        for (TSlot s : {vLENTPARUPDREST, vLENTPARUPDCASC, vLENTPARUPDSETNULL, vLENTPARUPDSETDEFAULT, vLENTPARDELREST,
                        vLENTPARDELCASC, vLENTPARDELSETNULL, vLENTPARDELSETDEFAULT, vLENTCHILDUPDREST,
                        vLENTCHILDINSREST, vLENTPARUPD, vLENTPARDEL, vLENTPARUPDTRIG, vLENTPARDELTRIG,
                        vLENTCHILDUPDTRIG, vLENTCHILDINSTRIG})
            g[size_t(s)] = integrityGroup;
        return g;
    }();
    return groups;
}

std::bitset<SlotCount> deferredSlots(TDeferredGroup group)
{
    std::bitset<SlotCount> bits;
    const auto &groups = deferredGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (group == anyColumnGroup
                ? groups[i] == typeGroup || groups[i] == nameGroup || groups[i] == columnTextGroup
                : groups[i] == group)
            bits.set(i);
    return bits;
}

} // namespace

void TGeneratorContext::TData::setEntity(TEntity *e)
{
    entity = e;
    setS(vTABLENAME, e->TABLENAME);
    setS(vENTNAME, e->Name());
    setB(vEXISTPK, lists.HasPrimaryKey(e->ID()));
    // The texts are computed on first read (computeDeferred).
    static const std::bitset<SlotCount> texts = deferredSlots(entityGroup);
    pendingEntity = e;
    pending |= texts;
}

void TGeneratorContext::TData::setEntityIntegritySummary()
{
    // Every table's relations are walked for these, and most templates read
    // none of them: they wait for their first read like the table's texts.
    static const std::bitset<SlotCount> summary = deferredSlots(integrityGroup);
    pending |= summary;
}

void TGeneratorContext::TData::computeEntityIntegritySummary(const TEntity &e)
{
    // Written where nothing has been written since the loop came to the table.
    auto putIntegrity = [this](TSlot target, bool value) {
        if (pending.test(size_t(target)))
            values[target].b = value;
    };
    bool updRest = false, updCasc = false, updNull = false, updDefault = false;
    bool delRest = false, delCasc = false, delNull = false, delDefault = false;
    bool updTrig = false, delTrig = false, childUpdRest = false, childInsRest = false;
    bool childUpdTrig = false, childInsTrig = false;
    for (const TRelace *r : lists.ChildRelationsOf(e.ID())) {
        const quint8 pu = r->PARENTUPDATEINTEGRITY, pd = r->PARENTDELETEINTEGRITY;
        updRest |= pu == RC::ActionRestrict;
        updCasc |= pu == RC::ActionCascade;
        updNull |= pu == RC::ActionSetNull;
        updDefault |= pu == RC::ActionSetDefault;
        delRest |= pd == RC::ActionRestrict;
        delCasc |= pd == RC::ActionCascade;
        delNull |= pd == RC::ActionSetNull;
        delDefault |= pd == RC::ActionSetDefault;
        updTrig |= (pu == RC::ActionRestrict && byTrigger(r->LDRIPARUPDRESTRICT, sw(vLPARUPDRESTDEKL)))
                   || (pu == RC::ActionCascade && byTrigger(r->LDRIPARUPDCASCADE, sw(vLPARUPDCASCDEKL)))
                   || (pu == RC::ActionSetNull && byTrigger(r->LDRIPARUPDSETNULL, sw(vLPARUPDSETNULLDEKL)))
                   || (pu == RC::ActionSetDefault && byTrigger(r->LDRIPARUPDSETDEFAULT, sw(vLPARUPDSETDEFAULTDEKL)));
        delTrig |= (pd == RC::ActionRestrict && byTrigger(r->LDRIPARDELRESTRICT, sw(vLPARDELRESTDEKL)))
                   || (pd == RC::ActionCascade && byTrigger(r->LDRIPARDELCASCADE, sw(vLPARDELCASCDEKL)))
                   || (pd == RC::ActionSetNull && byTrigger(r->LDRIPARDELSETNULL, sw(vLPARDELSETNULLDEKL)))
                   || (pd == RC::ActionSetDefault && byTrigger(r->LDRIPARDELSETDEFAULT, sw(vLPARDELSETDEFAULTDEKL)));
    }
    for (const TRelace *r : lists.ParentRelationsOf(e.ID())) {
        const bool cu = r->CHILDUPDATEINTEGRITY == RC::ActionRestrict;
        const bool ci = r->CHILDINSERTINTEGRITY == RC::ActionRestrict;
        childUpdRest |= cu;
        childInsRest |= ci;
        childUpdTrig |= cu && byTrigger(r->LDRICHILDUPDRESTRICT, sw(vLCHILDUPDRESTDEKL));
        childInsTrig |= ci && byTrigger(r->LDRICHILDINSRESTRICT, sw(vLCHILDINSRESTDEKL));
    }
    putIntegrity(vLENTPARUPDREST, updRest);
    putIntegrity(vLENTPARUPDCASC, updCasc);
    putIntegrity(vLENTPARUPDSETNULL, updNull);
    putIntegrity(vLENTPARUPDSETDEFAULT, updDefault);
    putIntegrity(vLENTPARDELREST, delRest);
    putIntegrity(vLENTPARDELCASC, delCasc);
    putIntegrity(vLENTPARDELSETNULL, delNull);
    putIntegrity(vLENTPARDELSETDEFAULT, delDefault);
    putIntegrity(vLENTPARUPD, updRest || updCasc || updNull || updDefault);
    putIntegrity(vLENTPARDEL, delRest || delCasc || delNull || delDefault);
    putIntegrity(vLENTCHILDUPDREST, childUpdRest);
    putIntegrity(vLENTCHILDINSREST, childInsRest);
    putIntegrity(vLENTPARUPDTRIG, updTrig);
    putIntegrity(vLENTPARDELTRIG, delTrig);
    putIntegrity(vLENTCHILDUPDTRIG, childUpdTrig);
    putIntegrity(vLENTCHILDINSTRIG, childInsTrig);
}

void TGeneratorContext::TData::setAttribute(TAttribute *a)
{
    attribute = a;
    setB(vNOTNULL, a->NOTNULL);
    setB(vUNIQUEATR, a->UNIQUE);
    setB(vOVERRIDECHECK, a->OVERRIDECHECK);
    setB(vOVERRIDEDEFAULT, a->OVERRIDEDEFAULT);
    static const std::bitset<SlotCount> deferred = deferredSlots(anyColumnGroup);
    pendingColumn.attribute = a;
    // The columns of one table share its name's text: taken again, it would
    // only be counted up and down once more per column.
    const QString &tableName = values[vTABLENAME].s;
    if (!pendingColumn.tableName.isSharedWith(tableName) || pendingColumn.tableName.constData() != tableName.constData()
        || pendingColumn.tableName.size() != tableName.size())
        pendingColumn.tableName = tableName;
    pendingColumn.dictAsDomain = sw(vDICTASDOMAIN);
    pending |= deferred;
}

const QString *TGeneratorContext::TData::columnText(const TAttribute &a, TSlot slot)
{
    switch (slot) {
    case vATRNAME: return &a.Name();
    case vCOLNAME: return &a.COLNAME;
    case vATRDESCRIPTION: return &a.DESCRIPTION;
    case vDEFVALUE: return &a.DEF;
    case vDEF2VALUE: return &a.DEF2;
    default: return nullptr;
    }
}

void TGeneratorContext::TData::settleAll()
{
    if (modelValuesDue)
        refreshModelValues();
    attributeIdsUnique.reset();
    typeTexts.clear();
    while (pending.any()) {
        size_t slot = 0;
        while (!pending.test(slot))
            ++slot;
        computeDeferred(TSlot(slot));
    }
}

void TGeneratorContext::TData::computeDeferred(TSlot slot)
{
    const TDeferredGroup group = deferredGroups()[size_t(slot)];
    const TAttribute *a = pendingColumn.attribute;
    // Every value of the group is computed, and written where nothing has
    // been written since the loop came to the column.  A text of this
    // computation's own is moved in: a copy would count the shared text up
    // and, when the local goes, down again.
    // Forced inline: left to itself the compiler calls it out of line, which
    // costs more than the move it makes.
    auto put = [this](TSlot target, QString &&text) __attribute__((always_inline)) {
        if (pending.test(size_t(target)))
            values[target].s = std::move(text);
    };
    auto putCopy = [this](TSlot target, const QString &text) {
        if (pending.test(size_t(target)))
            values[target].s = text;
    };
    auto putB = [this](TSlot target, bool value) {
        if (pending.test(size_t(target)))
            values[target].b = value;
    };
    // Most of these texts are empty: the pairs are built for one there is.
    auto withNames = [&](const QString &text) {
        if (text.isEmpty())
            return text;
        return ReplaceTextPairs(text, {{QStringLiteral("%tablename%"), pendingColumn.tableName},
                                       {QStringLiteral("%colname%"), a->COLNAME}});
    };
    if (group == columnTextGroup) {
        values[slot].s = *columnText(*a, slot);
        pending.reset(size_t(slot));
        return;
    }
    if (group == typeGroup) {
        TAttributeTypeDetails type;
        if (!columnTypeDetails(*a, type)) {
            type.Default = a->DEFAULT;
            type.Check = a->CHECK;
            type.Length = a->LENGTH;
            type.Decimal = a->DECIMAL;
        }
        put(vTYPE, std::move(type.TypeName));
        put(vTYPSQL, std::move(type.TypeText));
        put(vLENGTH, numberText(type.Length));
        put(vDECIMAL, numberText(type.Decimal));
        QString defaultValue = withNames(type.Default);
        QString check = withNames(type.Check);
        putB(vDEFAULTEXIST, !IsBlank(defaultValue));
        putB(vCHECKEXIST, !IsBlank(check));
        put(vDEFAULTVALUE, std::move(defaultValue));
        evalCheckSource = type.Check.isEmpty()
                              ? std::move(type.Check)
                              : ReplaceTextPairs(type.Check, {{QStringLiteral("%tablename%"), pendingColumn.tableName}});
        // The pairs are built only for a check there is: most columns have none.
        if (check.isEmpty())
            putCopy(vEVALCHECK, check);
        else
            put(vEVALCHECK, ReplaceTextPairs(check, {{QStringLiteral("%value%"), a->COLNAME},
                                                        {QStringLiteral("%colname%"), a->COLNAME}}));
        put(vCHECK, std::move(check));
    } else if (group == nameGroup) {
        putB(vDEFEXIST, !IsBlank(a->DEF));
        putB(vDEF2EXIST, !IsBlank(a->DEF2));
        QString constraint = validConstraintName(withNames(a->CHECKCONSTRAINT));
        putB(vCONSTRAINTEXIST, !IsBlank(constraint));
        put(vCONSTRAINT, std::move(constraint));
        put(vCONSTRAINTDEFAULT, validConstraintName(withNames(a->DEFAULTCONSTRAINT)));
        put(vCONSTRAINTATRUNIQUE, validConstraintName(withNames(a->UNIQUECONSTRAINT)));
        const TDictType *dict = a->DICTTYPEID > 0 && model ? model->FindDictType(a->DICTTYPEID) : nullptr;
        putB(vATRISDICT, dict && pendingColumn.dictAsDomain);
        putCopy(vDICTNAME, dict ? dict->DICTNAME : QString());
        putCopy(vUSERDATATYPE, dict ? dict->USERDATATYPE : a->USERDATATYPE);
    } else if (group == integrityGroup) {
        computeEntityIntegritySummary(*pendingEntity);
    } else if (group == entityGroup) {
        const TEntity *e = pendingEntity;
        // The name pairs are built only for a text there is: most tables
        // have no trigger text and no storage clause.
        auto expand = [e](const QString &text) { return text.isEmpty() ? text : e->ExpandNameMacros(text); };
        put(vCONSTRAINTPKNAME, pkConstraintName(*e));
        put(vUSERTRIGGER, expand(LinesToText(e->USERTRIGGER)));
        put(vTABLESTORAGE, expand(LinesToText(e->STORAGE)));
        put(vENTDESCRIPTION, TrimTrailingBlanks(LinesToText(e->DESCRIPTION)));
    }
    static const std::array<std::bitset<SlotCount>, 5> groupSlots{deferredSlots(typeGroup), deferredSlots(nameGroup),
                                                                  deferredSlots(entityGroup),
                                                                  deferredSlots(columnTextGroup),
                                                                  deferredSlots(integrityGroup)};
    if (group == notDeferred)
        pending.reset(size_t(slot));  // never deferred: nothing to compute
    else
        pending &= ~groupSlots[size_t(group)];
}

bool TGeneratorContext::TData::columnTypeDetails(const TAttribute &a, TAttributeTypeDetails &d)
{
    // The attribute the details come from: a itself while its ID finds it.
    const TAttribute *source = &a;
    if (!model)
        return false;
    if (a.OwnerList() != static_cast<const TListCleared *>(&model->Attributes)) {
        source = model->Attributes.FindById(a.ID());
    } else {
        if (!attributeIdsUnique)
            attributeIdsUnique = model->Attributes.IdsUnique();
        if (!*attributeIdsUnique)
            source = model->Attributes.FindById(a.ID());
    }
    if (!source)
        return false;
    // A dictionary type's values take the model's own way.
    if (source->DICTTYPEID > 0 && model->FindDictType(source->DICTTYPEID)) {
        model->GetAttributeTypeDetails(*source, d);
        return true;
    }
    // A plain data type: what the model gives, less the free texts no
    // deferred value reads, and the type text formatted once per size.
    const TDataType *type = model->FindDataType(source->DATATYPEID);
    d.TypeName = type ? type->Name() : QString();
    if (type && loopDepth == 0) {
        d.TypeText = type->FormatPhysicalType(source->LENGTH, source->DECIMAL);
    } else if (type) {
        const TTypeSize key{type, source->LENGTH, source->DECIMAL};
        auto it = typeTexts.constFind(key);
        if (it == typeTexts.constEnd())
            it = typeTexts.insert(key, type->FormatPhysicalType(source->LENGTH, source->DECIMAL));
        d.TypeText = *it;
    } else {
        d.TypeText = QString();
    }
    d.Default = source->DEFAULT;
    d.Check = source->CHECK;
    d.Length = source->LENGTH;
    d.Decimal = source->DECIMAL;
    return true;
}

void TGeneratorContext::TData::setDictType(TDictType *t)
{
    dictType = t;
    setS(vDICTNAME, t->DICTNAME);
    setS(vDEFAULTVALUE, t->DEFAULT);
    setS(vCHECK, t->CHECK);
    evalCheckSource = t->CHECK;
    setS(vUSERDATATYPE, t->USERDATATYPE);
    setB(vDEFAULTEXIST, !IsBlank(t->DEFAULT));
    setB(vCHECKEXIST, !IsBlank(t->CHECK));
    setS(vDICTDESCRIPTION, t->DESCRIPTION);
    setS(vDEFDICT, t->DEF);
    setS(vDEF2DICT, t->DEF2);
    QString text;
    if (model)
        model->GetDictTypeFullText(*t, false, text);
    setS(vTYPSQL, text);
}

void TGeneratorContext::TData::setIndex(TIndex *i)
{
    index = i;
    setS(vINDEXNAME, i->Name());
    setS(vINDEXEXPR, i->EXPRESSION);
    setB(vLINDEXEXPR, !i->STAND);
    setS(vINDEXFILTER, i->FILTER);
    setB(vINDEXFILTEREXIST, !IsBlank(i->FILTER));
    setB(vUNIQUE, i->UNIQUE);
    setB(vCLUSTERED, i->CLUSTERED);
    setB(vDESC, i->DESCENDING);
    setS(vINDEXSTORAGE, ExpandIndexNameTemplate(LinesToText(i->STORAGE), s(vTABLENAME), i->Name()));
}

void TGeneratorContext::TData::setAlterKey(TAlterKey *k)
{
    alterKey = k;
    setS(vALTERKEYNAME, k->Name());
    setS(vALTERKEYCONSTRAINTNAME, validConstraintName(k->ALTERKEYNAME));
    QStringList columns;
    for (const TAlterKeyItem *item : lists.ItemsOfAlterKey(k->ID()))
        if (const auto *a = model->Attributes.FindById(item->ATTRIBUTEID))
            columns << a->COLNAME;
    setS(vALTERKEYKEYS, columns.join(u','));
}

void TGeneratorContext::TData::setRelation(TRelace *r)
{
    relation = r;
    parentEntity = const_cast<TEntity *>(findEntity(model, r->PARENTENTITYID));
    childEntity = const_cast<TEntity *>(findEntity(model, r->CHILDENTITYID));
    const QString parentTable = parentEntity ? parentEntity->TABLENAME : QString();
    const QString childTable = childEntity ? childEntity->TABLENAME : QString();
    setS(vRELNAME, r->Name());
    setS(vFRELNAME, validConstraintName(ExpandRelationNameTemplate(r->FKCONSTRAINT, parentTable, childTable, r->Name())));
    setS(vPARENTTABLENAME, parentTable);
    setS(vCHILDTABLENAME, childTable);
    QStringList parentKeys, childKeys;
    for (const TAttribute *p : parentKeyColumns(*model, lists, *r, false)) {
        parentKeys << p->COLNAME;
        if (const TAttribute *c = childColumn(lists, *r, *p))
            childKeys << c->COLNAME;
    }
    setS(vPARENTKEYS, parentKeys.join(u','));
    setS(vCHILDKEYS, childKeys.join(u','));
    values[vCARDINALITY].r = r->CARDINALITYNVALUE;
    setS(vRELDESCRIPTION, r->DESCRIPTION);
}

void TGeneratorContext::TData::setRelationIntegrity(const TRelace &r)
{
    const quint8 pu = r.PARENTUPDATEINTEGRITY, pd = r.PARENTDELETEINTEGRITY;
    const quint8 ci = r.CHILDINSERTINTEGRITY, cu = r.CHILDUPDATEINTEGRITY;
    setB(vPARUPDNONE, pu == RC::ActionNone);
    setB(vPARUPDRESTRICT, pu == RC::ActionRestrict);
    setB(vPARUPDCASCADE, pu == RC::ActionCascade);
    setB(vPARUPDSETNULL, pu == RC::ActionSetNull);
    setB(vPARUPDSETDEFAULT, pu == RC::ActionSetDefault);
    setB(vPARDELNONE, pd == RC::ActionNone);
    setB(vPARDELRESTRICT, pd == RC::ActionRestrict);
    setB(vPARDELCASCADE, pd == RC::ActionCascade);
    setB(vPARDELSETNULL, pd == RC::ActionSetNull);
    setB(vPARDELSETDEFAULT, pd == RC::ActionSetDefault);
    setB(vCHILDINSNONE, ci == RC::ActionNone);
    setB(vCHILDINSRESTRICT, ci == RC::ActionRestrict);
    setB(vCHILDINSSETNULL, ci == RC::ActionSetNull);
    setB(vCHILDINSSETDEFAULT, ci == RC::ActionSetDefault);
    setB(vCHILDUPDNONE, cu == RC::ActionNone);
    setB(vCHILDUPDRESTRICT, cu == RC::ActionRestrict);
    setB(vCHILDUPDSETNULL, cu == RC::ActionSetNull);
    setB(vCHILDUPDSETDEFAULT, cu == RC::ActionSetDefault);
    setB(vLRELPARNONE, pu == RC::ActionNone && pd == RC::ActionNone);

    struct TCase
    {
        bool active;
        quint8 choice;
        TSwitch byDefault;
        TSlot declared;
    };
    const TCase upd[] = {
        {pu == RC::ActionRestrict, r.LDRIPARUPDRESTRICT, vLPARUPDRESTDEKL, vLRELPARUPDRESTDEKL},
        {pu == RC::ActionCascade, r.LDRIPARUPDCASCADE, vLPARUPDCASCDEKL, vLRELPARUPDCASCDEKL},
        {pu == RC::ActionSetNull, r.LDRIPARUPDSETNULL, vLPARUPDSETNULLDEKL, vLRELPARUPDSETNULLDEKL},
        {pu == RC::ActionSetDefault, r.LDRIPARUPDSETDEFAULT, vLPARUPDSETDEFAULTDEKL, vLRELPARUPDSETDEFAULTDEKL},
    };
    const TCase del[] = {
        {pd == RC::ActionRestrict, r.LDRIPARDELRESTRICT, vLPARDELRESTDEKL, vLRELPARDELRESTDEKL},
        {pd == RC::ActionCascade, r.LDRIPARDELCASCADE, vLPARDELCASCDEKL, vLRELPARDELCASCDEKL},
        {pd == RC::ActionSetNull, r.LDRIPARDELSETNULL, vLPARDELSETNULLDEKL, vLRELPARDELSETNULLDEKL},
        {pd == RC::ActionSetDefault, r.LDRIPARDELSETDEFAULT, vLPARDELSETDEFAULTDEKL, vLRELPARDELSETDEFAULTDEKL},
    };
    const TCase childUpd{cu == RC::ActionRestrict, r.LDRICHILDUPDRESTRICT, vLCHILDUPDRESTDEKL, vLRELCHILDUPDRESTDEKL};
    const TCase childIns{ci == RC::ActionRestrict, r.LDRICHILDINSRESTRICT, vLCHILDINSRESTDEKL, vLRELCHILDINSRESTDEKL};

    auto decl = [this](const TCase &c) {
        const bool value = c.active && declarative(c.choice, sw(c.byDefault));
        setB(c.declared, value);
        return value;
    };
    auto trig = [this](const TCase &c) { return c.active && byTrigger(c.choice, sw(c.byDefault)); };

    bool anyUpd = false, anyDel = false, updTrig = false, delTrig = false;
    for (const TCase &c : upd) {
        anyUpd |= decl(c);
        updTrig |= trig(c);
    }
    for (const TCase &c : del) {
        anyDel |= decl(c);
        delTrig |= trig(c);
    }
    const bool childUpdDecl = decl(childUpd);
    const bool childInsDecl = decl(childIns);
    setB(vLRELPARUPDDEKL, anyUpd);
    setB(vLRELPARDELDEKL, anyDel);
    setB(vLRELANYDEKL, anyUpd || anyDel || childUpdDecl || childInsDecl);
    setB(vLRELUPDTRIG, updTrig || trig(childUpd));
    setB(vLRELDELTRIG, delTrig);
    setB(vLRELINSTRIG, trig(childIns));
}

// ------------------------------------------------------------ the loops

// What a loop needs before it visits anything: without it the loop does
// nothing, quietly (a column loop outside a table is no error).
enum class TLoopNeed { nothing, model, entity, alterKey, index, relation };

// One FOR command.  A handler shared by several commands tells them apart
// by which (the column filter, the relation side, the kind of program
// object) and reversed.
struct TGeneratorContext::TData::TLoopRule
{
    using THandler = void (TData::*)(IGeneratorHost &, const QStringList &, QString &, const TLoopRule &);
    int argCount;
    TLoopNeed need;
    THandler run;
    int which = 0;
    bool reversed = false;
    // The need is checked before the argument count: a table trigger loop
    // outside a table does nothing, not even count its arguments.
    bool needBeforeArgs = false;
};

namespace {
enum TColumnFilter { allColumns, pkColumns, pkFkColumns };
enum TRelationSide { childRelations, parentRelations };
} // namespace

// The loops by their full upper-case names (the generator upper-cases what
// the template wrote, so "ForCol" and "FORCOL" are one command).
const QHash<QString, TGeneratorContext::TData::TLoopRule> &TGeneratorContext::TData::loopRules()
{
    using R = TLoopRule;
    using N = TLoopNeed;
    static const QHash<QString, TLoopRule> rules{
        {QStringLiteral("FORTEXTOBJECT"), R{6, N::nothing, &TData::loopTextObjects}},
        {QStringLiteral("FORTABLE"), R{5, N::nothing, &TData::loopTables}},
        {QStringLiteral("FORTABLER"), R{5, N::nothing, &TData::loopTables, 0, true}},
        {QStringLiteral("FORCOL"), R{5, N::entity, &TData::loopColumns, allColumns}},
        {QStringLiteral("FORPKCOL"), R{5, N::entity, &TData::loopColumns, pkColumns}},
        {QStringLiteral("FORPFKCOL"), R{5, N::entity, &TData::loopColumns, pkFkColumns}},
        {QStringLiteral("FORALTERKEY"), R{5, N::entity, &TData::loopAlterKeys}},
        {QStringLiteral("FORALTERKEYCOL"), R{5, N::alterKey, &TData::loopAlterKeyColumns}},
        {QStringLiteral("FORINDEX"), R{5, N::entity, &TData::loopIndexes}},
        {QStringLiteral("FORINDEXCOL"), R{5, N::index, &TData::loopIndexColumns}},
        {QStringLiteral("FORCHILD"), R{5, N::entity, &TData::loopRelations, childRelations}},
        {QStringLiteral("FORPARENT"), R{5, N::entity, &TData::loopRelations, parentRelations}},
        {QStringLiteral("FORRELPK"), R{5, N::relation, &TData::loopRelationKeys}},
        {QStringLiteral("FORDICT"), R{5, N::model, &TData::loopDictTypes}},
        {QStringLiteral("FORROLE"), R{5, N::model, &TData::loopRoles}},
        {QStringLiteral("FORUSER"), R{5, N::model, &TData::loopUsers}},
        {QStringLiteral("FORTRIGGER"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeTrig}},
        {QStringLiteral("FORTRIGGERR"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeTrig, true}},
        {QStringLiteral("FORTABLETRIGGER"),
         R{5, N::entity, &TData::loopTableTriggers, TTrigger::tTypeTrig, false, true}},
        {QStringLiteral("FORPROCEDURE"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeProc}},
        {QStringLiteral("FORPROCEDURER"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeProc, true}},
        {QStringLiteral("FORVIEW"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeView}},
        {QStringLiteral("FORVIEWR"), R{5, N::model, &TData::loopProgramObjects, TTrigger::tTypeView, true}},
    };
    return rules;
}

bool TGeneratorContext::TData::loopNeedMet(const TLoopRule &rule) const
{
    switch (rule.need) {
    case TLoopNeed::nothing: return true;
    case TLoopNeed::model: return model != nullptr;
    case TLoopNeed::entity: return entity != nullptr;
    case TLoopNeed::alterKey: return alterKey != nullptr;
    case TLoopNeed::index: return index != nullptr;
    case TLoopNeed::relation: return relation != nullptr && model != nullptr;
    }
    return false;
}

void TGeneratorContext::TData::runLoop(IGeneratorHost &host, const TLoopRule &rule, const QString &name,
                                       const QStringList &args, QString &result)
{
    if (rule.needBeforeArgs && !loopNeedMet(rule))
        return;
    checkArgs(host, name, args, rule.argCount);
    if (!loopNeedMet(rule))
        return;
    // The type texts are kept by the outermost loop alone.
    struct TLoopLevel
    {
        TData &d;
        explicit TLoopLevel(TData &data) : d(data)
        {
            if (d.loopDepth++ == 0)
                d.typeTexts.clear();
        }
        ~TLoopLevel()
        {
            if (--d.loopDepth == 0)
                d.typeTexts.clear();
        }
        TLoopLevel(const TLoopLevel &) = delete;
        TLoopLevel &operator=(const TLoopLevel &) = delete;
    } level(*this);
    (this->*rule.run)(host, args, result, rule);
}

void TGeneratorContext::TData::loopTextObjects(IGeneratorHost &host, const QStringList &args, QString &result,
                                               const TLoopRule &)
{
    const int type = StrToIntOrZero(args[0].trimmed());
    std::vector<TTextObject *> items;
    if (model)
        for (TTextObject *t : model->TextObjects) {
            if (t->ENABLED && (type == 0 || t->TYPE == type))
                items.push_back(t);
        }
    runItems(host, args.mid(1), int(items.size()), [&](int i) {
        textObject = items[size_t(i)];
        textObjectId = textObject->ID();
        setS(vTEXTOBJECTNAME, textObject->Name());
        setS(vTEXTOBJECT, LinesToText(textObject->SOURCE));
    }, result);
    textObject = nullptr;
}

void TGeneratorContext::TData::loopTables(IGeneratorHost &host, const QStringList &args, QString &result,
                                          const TLoopRule &rule)
{
    std::vector<TEntity *> items = selected;
    if (rule.reversed)
        std::reverse(items.begin(), items.end());
    runObjects<TEntity>(host, args, items, model->Entities, [&](TEntity *e) {
        setEntityIntegritySummary();
        setEntity(e);
    }, result, [this](const TEntity *next) {
        // The next table's columns, which its column loops will visit.
        for (const TAttribute *a : lists.AttributesOf(next->ID()))
            __builtin_prefetch(a);
    });
    // After a reversed loop the entity visited last stays current.
    if (!rule.reversed)
        entity = nullptr;
}

void TGeneratorContext::TData::loopColumns(IGeneratorHost &host, const QStringList &args, QString &result,
                                           const TLoopRule &rule)
{
    std::vector<TAttribute *> items;
    const auto &columns = lists.AttributesOf(entity->ID());
    items.reserve(size_t(columns.size()));
    for (TAttribute *a : columns)
        if (rule.which == allColumns || a->PK || (rule.which == pkFkColumns && a->IsForeignKey()))
            items.push_back(a);
    runObjects<TAttribute>(host, args, items, model->Attributes, [&](TAttribute *a) { setAttribute(a); }, result);
    attribute = nullptr;
}

void TGeneratorContext::TData::loopAlterKeys(IGeneratorHost &host, const QStringList &args, QString &result,
                                             const TLoopRule &)
{
    const auto items = lists.AlterKeysOf(entity->ID());
    runObjects<TAlterKey>(host, args, items, model->AlterKeys, [&](TAlterKey *k) { setAlterKey(k); }, result);
    alterKey = nullptr;
}

void TGeneratorContext::TData::loopAlterKeyColumns(IGeneratorHost &host, const QStringList &args, QString &result,
                                                   const TLoopRule &)
{
    const auto items = lists.ItemsOfAlterKey(alterKey->ID());
    runObjects<TAlterKeyItem>(host, args, items, model->AlterKeyItems, [&](TAlterKeyItem *item) {
        alterKeyItem = item;
        const auto *a = model->Attributes.FindById(alterKeyItem->ATTRIBUTEID);
        setS(vCOLNAME, a ? a->COLNAME : QString());
        setB(vALTERKEYCOLDESC, alterKeyItem->DESCENDING);
    }, result);
    alterKeyItem = nullptr;
}

void TGeneratorContext::TData::loopIndexes(IGeneratorHost &host, const QStringList &args, QString &result,
                                           const TLoopRule &)
{
    const auto items = lists.IndexesOf(entity->ID());
    runObjects<TIndex>(host, args, items, model->Indexes, [&](TIndex *i) { setIndex(i); }, result);
    index = nullptr;
}

void TGeneratorContext::TData::loopIndexColumns(IGeneratorHost &host, const QStringList &args, QString &result,
                                                const TLoopRule &)
{
    const auto items = lists.ItemsOfIndex(index->ID());
    runObjects<TIndex_item>(host, args, items, model->IndexItems, [&](TIndex_item *item) {
        indexItem = item;
        const auto *a = model->Attributes.FindById(indexItem->ATTRIBUTEID);
        setS(vCOLNAME, a ? a->COLNAME : QString());
        setB(vINDEXCOLDESC, indexItem->DESCENDING);
    }, result);
    indexItem = nullptr;
}

void TGeneratorContext::TData::loopRelations(IGeneratorHost &host, const QStringList &args, QString &result,
                                             const TLoopRule &rule)
{
    const bool parents = rule.which == parentRelations;
    setB(vISPARENT, parents);
    setB(vISCHILD, !parents);
    const auto items = parents ? lists.ParentRelationsOf(entity->ID()) : lists.ChildRelationsOf(entity->ID());
    runObjects<TRelace>(host, args, items, model->Relations, [&](TRelace *r) {
        setRelationIntegrity(*r);
        setRelation(r);
    }, result);
    relation = nullptr;
    if (parents)
        parentEntity = childEntity = nullptr;
}

void TGeneratorContext::TData::loopRelationKeys(IGeneratorHost &host, const QStringList &args, QString &result,
                                                const TLoopRule &)
{
    // Counted by the pairs that are visited, so that the last of them
    // always gets the closing argument.
    const std::vector<TKeyPair> pairs = keyPairs(*model, lists, *relation, true);
    std::vector<std::pair<qint32, qint32>> ids;
    for (const TKeyPair &p : pairs)
        ids.emplace_back(p.parent->ID(), p.child->ID());
    const quint64 stamp = model->Attributes.Rearranged();
    // A pair a script macro took a column of is left out.
    auto alive = [&](int i) {
        return model->Attributes.Rearranged() == stamp
               || (model->Attributes.FindById(ids[size_t(i)].first) == pairs[size_t(i)].parent
                   && model->Attributes.FindById(ids[size_t(i)].second) == pairs[size_t(i)].child);
    };
    runItems(host, args, int(pairs.size()), [&](int i) {
        const TKeyPair &p = pairs[size_t(i)];
        setAttribute(p.parent);
        setS(vPKCHILDNAME, p.child->COLNAME);
        setS(vPKPARENTNAME, p.parent->COLNAME);
        const TDictType *dict = p.parent->DICTTYPEID > 0 ? model->FindDictType(p.parent->DICTTYPEID) : nullptr;
        setS(vPKCHILDDEFAULTVALUE, dict ? dict->DEFAULT : p.parent->DEFAULT);
    }, result, alive);
}

void TGeneratorContext::TData::loopDictTypes(IGeneratorHost &host, const QStringList &args, QString &result,
                                             const TLoopRule &)
{
    const std::vector<TDictType *> items = itemsOf<TDictType>(model->DictTypes);
    runObjects<TDictType>(host, args, items, model->DictTypes, [&](TDictType *t) { setDictType(t); }, result);
    dictType = nullptr;
}

void TGeneratorContext::TData::loopRoles(IGeneratorHost &host, const QStringList &args, QString &result,
                                         const TLoopRule &)
{
    const std::vector<TUserRole *> items = itemsOf<TUserRole>(model->UserRoles);
    runObjects<TUserRole>(host, args, items, model->UserRoles, [&](TUserRole *role) {
        roleId = role->ID();
        setS(vROLENAME, role->USERROLENAME);
        setS(vUSERORROLENAME, role->USERROLENAME);
        setB(vLROLE, role->GENERATE);
    }, result);
    roleId = 0;
}

void TGeneratorContext::TData::loopUsers(IGeneratorHost &host, const QStringList &args, QString &result,
                                         const TLoopRule &)
{
    const std::vector<TUser *> items = itemsOf<TUser>(model->DbUsers);
    runObjects<TUser>(host, args, items, model->DbUsers, [&](TUser *user) {
        userId = user->ID();
        setS(vUSERNAME, user->USERNAME);
        setS(vUSERORROLENAME, user->USERNAME);
        setB(vLUSER, user->GENERATE);
    }, result);
    userId = 0;
}

void TGeneratorContext::TData::loopTableTriggers(IGeneratorHost &host, const QStringList &args, QString &result,
                                                 const TLoopRule &rule)
{
    // The triggers of the current table; a table without a model has none.
    if (model)
        visitProgramObjects(host, args, result, rule, entity->ID());
}

void TGeneratorContext::TData::loopProgramObjects(IGeneratorHost &host, const QStringList &args, QString &result,
                                                  const TLoopRule &rule)
{
    visitProgramObjects(host, args, result, rule, 0);
}

// Triggers, procedures and views: enabled ones of the kind, counted exactly
// as they are visited.  A trigger belongs to owner (0: the model's own).
void TGeneratorContext::TData::visitProgramObjects(IGeneratorHost &host, const QStringList &args, QString &result,
                                                   const TLoopRule &rule, qint32 owner)
{
    const int kind = rule.which;
    const bool ofTable = owner != 0;
    std::vector<TTrigger *> items;
    for (TTrigger *t : model->Triggers) {
        if (t->TYPE == kind && t->ENABLED && (kind != TTrigger::tTypeTrig || t->ENTITYID == owner))
            items.push_back(t);
    }
    if (rule.reversed)
        std::reverse(items.begin(), items.end());
    runObjects<TTrigger>(host, args, items, model->Triggers, [&](TTrigger *t) {
        textObjectId = t->ID();
        switch (kind) {
        case TTrigger::tTypeTrig:
            trigger = t;
            setS(vTRIGGERNAME, t->Name());
            setS(vTRIGGER, ofTable ? ReplaceTextAll(t->GetTriggerSource(), QStringLiteral("%tablename%"), s(vTABLENAME))
                                   : t->GetTriggerSource());
            break;
        case TTrigger::tTypeProc:
            procedure = t;
            setS(vPROCEDURENAME, t->Name());
            setS(vPROCEDURE, t->GetProcedureSource());
            break;
        default:
            view = t;
            setS(vVIEWNAME, t->Name());
            setS(vVIEW, t->GetViewSource());
            break;
        }
    }, result);
    if (kind == TTrigger::tTypeTrig)
        trigger = nullptr;
    else if (kind == TTrigger::tTypeProc)
        procedure = nullptr;
    else
        view = nullptr;
}
