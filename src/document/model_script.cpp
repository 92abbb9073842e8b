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
}
