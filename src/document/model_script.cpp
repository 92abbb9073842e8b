// The model's collections as scripts see them through "Model".
#include "document/model.h"

namespace {

struct Collection
{
    const char *count;
    const char *byPosition;
    const char *byId;
    TListCleared &(*list)(TModel &);
};

// In the order scripts list them ("Members").
const Collection kCollections[] = {
    {"CountEntities", "Entities", "GetEntity", [](TModel &m) -> TListCleared & { return m.Entities; }},
    {"CountAttributes", "Attributes", "GetAttribute", [](TModel &m) -> TListCleared & { return m.Attributes; }},
    {"CountDictTypes", "DictTypes", "GetDictType", [](TModel &m) -> TListCleared & { return m.DictTypes; }},
    {"CountRelations", "Relations", "GetRelation", [](TModel &m) -> TListCleared & { return m.Relations; }},
    {"CountIndexes", "Indexes", "GetIndex", [](TModel &m) -> TListCleared & { return m.Indexes; }},
    {"CountIndexItems", "IndexItems", "GetIndexItem", [](TModel &m) -> TListCleared & { return m.IndexItems; }},
    {"CountAlterKeys", "AlterKeys", "GetAlterKey", [](TModel &m) -> TListCleared & { return m.AlterKeys; }},
    {"CountAlterKeyItems", "AlterKeyItems", "GetAlterKeyItem", [](TModel &m) -> TListCleared & { return m.AlterKeyItems; }},
    {"CountDataStores", "DataStores", "GetDataStore", [](TModel &m) -> TListCleared & { return m.DataStores; }},
    {"CountTerminators", "Terminators", "GetTerminator", [](TModel &m) -> TListCleared & { return m.Terminators; }},
    {"CountDataFlows", "DataFlows", "GetDataFlow", [](TModel &m) -> TListCleared & { return m.DataFlows; }},
};

TListCleared &listOf(TBRAO &o, TListCleared &(*list)(TModel &))
{
    return list(static_cast<TModel &>(o));
}

// The model's code objects of one kind, kept with the triggers: views and
// stored procedures, in the triggers' order.
struct CodeCollection
{
    const char *count;
    const char *byPosition;
    const char *byId;
    quint8 kind;
};

const CodeCollection kCodeCollections[] = {
    {"CountViews", "Views", "GetView", TTrigger::tTypeView},
    {"CountProcedures", "Procedures", "GetProcedure", TTrigger::tTypeProc},
};

std::vector<TTrigger *> codeObjects(TBRAO &o, quint8 kind)
{
    std::vector<TTrigger *> out;
    const TList_Triggry &triggers = static_cast<TModel &>(o).Triggers;
    for (int i = 0; i < triggers.Count(); ++i)
        if (TTrigger *t = triggers.Item(i); t->TYPE == kind)
            out.push_back(t);
    return out;
}

} // namespace

void TModel::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO::RegisterMembers(reg);
    for (const Collection &c : kCollections) {
        const auto list = c.list;
        reg.AddReadOnlyProperty(QString::fromLatin1(c.count), BRST_INT,
                                [list](TBRAO &o, TVariant &r) { r = TVariant(listOf(o, list).Count()); });
        reg.AddFunctionTyped(QString::fromLatin1(c.byPosition), {BRST_INT}, [list](TBRAO &o, TVariant &r) {
            TListCleared &l = listOf(o, list);
            const int index = ParamInteger(1);
            if (index < 0 || index >= l.Count())
                throw BRAO_Exception(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
            r = GetDispatch(l.GetBase(index));
        });
    }
    for (const Collection &c : kCollections) {
        const auto list = c.list;
        reg.AddFunctionTyped(QString::fromLatin1(c.byId), {BRST_INT},
                             [list](TBRAO &o, TVariant &r) { listOf(o, list).GetDispatchById(ParamInteger(1), r); });
    }
    // Registered after the other collections, whose dispatch IDs stay.
    for (const CodeCollection &c : kCodeCollections) {
        const quint8 kind = c.kind;
        reg.AddReadOnlyProperty(QString::fromLatin1(c.count), BRST_INT,
                                [kind](TBRAO &o, TVariant &r) { r = TVariant(int(codeObjects(o, kind).size())); });
        reg.AddFunctionTyped(QString::fromLatin1(c.byPosition), {BRST_INT}, [kind](TBRAO &o, TVariant &r) {
            const auto objects = codeObjects(o, kind);
            const int index = ParamInteger(1);
            if (index < 0 || index >= int(objects.size()))
                throw BRAO_Exception(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
            r = GetDispatch(objects[size_t(index)]);
        });
        reg.AddFunctionTyped(QString::fromLatin1(c.byId), {BRST_INT}, [kind](TBRAO &o, TVariant &r) {
            const qint32 id = ParamInteger(1);
            TBase *item = static_cast<TModel &>(o).Triggers.FindById(id);
            if (!item || static_cast<TTrigger *>(item)->TYPE != kind) {
                r = TVariant();
                throw BRAO_Exception(QStringLiteral("Id %1 mimo rozsah").arg(id));
            }
            r = GetDispatch(item);
        });
    }
}
