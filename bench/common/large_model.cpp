/*
 * Builds the synthetic model that the benchmarks measure, by plain arithmetic on the entity's
 * index, so that a size gives the same schema each time. MakeLargeModel loads the shipped
 * definitions, then adds dictionary types, entities with their columns and keys, relations, and at
 * last the diagram placements; each stage uses the ids collected by the one before.
 * SharedLargeModel keeps one finished model between calls, and LargeModelArgs hands the common
 * sizes to a benchmark.
 */
#include "large_model.h"

#include <benchmark/benchmark.h>

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_types.h"
#include "model/streamy.h"

#include <QHash>

#include <stdexcept>

// The settings point into this object's own Store, so a TLargeModel has to stay where it was
// built; it is passed around by unique_ptr.
TLargeModel::TLargeModel()
{
    Settings.DefinitionList = &Store.Definitions;
    Settings.CustomList = &Store.Overrides;
}

TLargeModel::~TLargeModel()
{
    Model.reset();  // before the definitions it is bound to
}

// BRINDLE_SHIPPED_DATA has to be a string literal, as it is joined with the file name at compile
// time.
QString ShippedDefinitionFile()
{
    return QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2");
}

namespace {

// The program grows its heap in large steps from its start (ProgramMain);
// the benchmarks run with the same heap.
const bool HeapInLargeSteps = (GrowHeapInLargeSteps(), true);

// The definition's type with the physical name, or its default type.
qint32 TypeId(const TModelDef &def, const char *physicalName)
{
    // Case is ignored and the first match wins. A name the definition lacks raises no error but
    // falls back to the default type, so the model can be built for other databases too.
    const QString wanted = QString::fromLatin1(physicalName);
    for (int i = 0; i < def.DataTypes.Count(); ++i) {
        const TDataType *t = def.DataTypes.GetType(i);
        if (t->PHNAME.compare(wanted, Qt::CaseInsensitive) == 0)
            return t->ID();
    }
    return def.DefaultTypeId;
}

}  // namespace

QPoint GridPosition(int index)
{
    // Fills rows from left to right: index 41 is column 1 of row 1, at (320, 270).
    return {20 + (index % kLargeModelColumns) * 300, 20 + (index / kLargeModelColumns) * 250};
}

std::unique_ptr<TLargeModel> MakeLargeModel(int entities, qint32 databaseId)
{
    auto large = std::make_unique<TLargeModel>();
    large->Store.LoadSystemDefinitions(ShippedDefinitionFile());
    large->Model = std::make_unique<TModel>(&large->OpenModels, &large->Settings);
    TModel &m = *large->Model;
    m.SetDatabaseId(databaseId);
    const TModelDef *def = nullptr;
    for (const TModelDef *d : large->Store.Definitions)
        if (d->ID() == databaseId)
            def = d;
    // Without the definition no column type could be resolved, so the build stops here and does
    // not go on with a half-bound model.
    if (!def)
        throw std::runtime_error("definition not found in the shipped file");

    struct Column { const char *name; const char *type; qint32 length; qint32 decimals; bool notNull; };
    static const Column columns[] = {
        {"id", "INTEGER", 0, 0, true},        {"code", "VARCHAR", 20, 0, true},
        {"name", "VARCHAR", 120, 0, true},     {"description", "TEXT", 0, 0, false},
        {"amount", "NUMERIC", 12, 2, false},   {"quantity", "INTEGER", 0, 0, false},
        {"price", "NUMERIC", 10, 2, false},    {"created_at", "TIMESTAMP", 0, 0, true},
        {"updated_at", "TIMESTAMP", 0, 0, false}, {"valid_from", "DATE", 0, 0, false},
        {"valid_to", "DATE", 0, 0, false},     {"status", "CHAR", 1, 0, true},
        {"note", "VARCHAR", 255, 0, false},    {"flags", "SMALLINT", 0, 0, false},
        {"external_ref", "VARCHAR", 40, 0, false},
    };
    // Resolved once per column here, as the search through the definition's types would otherwise
    // run for every attribute of every entity.
    qint32 typeIds[std::size(columns)];
    for (size_t c = 0; c < std::size(columns); ++c)
        typeIds[c] = TypeId(*def, columns[c].type);

    // One dictionary type for every four entities (500 for 2,000); the
    // "code" columns use them in turn.
    std::vector<qint32> dictIds;
    const qint32 varchar = TypeId(*def, "VARCHAR");
    // At least one type is made even for fewer than four entities, since the "code" columns take
    // the entity's index modulo the number of types.
    for (int d = 0; d < qMax(1, entities / 4); ++d) {
        auto *dict = m.DictTypes.AddNewItem();
        dict->SetName(QStringLiteral("Code %1").arg(d + 1));
        dict->DICTNAME = QStringLiteral("dom_code_%1").arg(d + 1);
        dict->DATATYPEID = varchar;
        dict->LENGTH = 20;
        dictIds.push_back(dict->ID());
    }

    std::vector<qint32> entityIds;
    entityIds.reserve(entities);
    for (int i = 0; i < entities; ++i) {
        TEntity *e = m.AddEntity();
        const QString table = QStringLiteral("table_%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        e->SetName(QStringLiteral("Entity %1").arg(i + 1));
        e->TABLENAME = table;
        e->DESCRIPTION = QStringList{QStringLiteral("Entity number %1 of the benchmark model, with 'quotes'.").arg(i + 1)};
        e->POSITION = GridPosition(i);
        entityIds.push_back(e->ID());
        std::vector<qint32> attributeIds;
        for (size_t c = 0; c < std::size(columns); ++c) {
            auto *a = m.Attributes.AddNewItem();
            a->ENTITYID = e->ID();
            a->SetName(QString::fromLatin1(columns[c].name));
            a->COLNAME = QString::fromLatin1(columns[c].name);
            a->DATATYPEID = typeIds[c];
            a->LENGTH = columns[c].length;
            a->DECIMAL = columns[c].decimals;
            a->NOTNULL = columns[c].notNull;
            a->SetPK(c == 0);
            // Only "code" has a dictionary type. With 500 types, entities 0 and 500 share the
            // first one.
            if (c == 1)
                a->DICTTYPEID = dictIds[size_t(i) % dictIds.size()];
            a->DESCRIPTION = QStringLiteral("Column %1 of %2").arg(QString::fromLatin1(columns[c].name), table);
            attributeIds.push_back(a->ID());
        }
        auto *index = m.Indexes.AddNewItem();
        index->ENTITYID = e->ID();
        index->SetName(QStringLiteral("ix_%1_code").arg(table));
        // Positions in the columns table above: 1 is "code" and 2 is "name". Reordering that table
        // changes what the index and the alternate key cover.
        for (int k : {1, 2}) {
            auto *item = m.IndexItems.AddNewItem();
            item->INDEXID = index->ID();
            item->ATTRIBUTEID = attributeIds[k];
        }
        if (i % 4 == 0) {
            auto *key = m.AlterKeys.AddNewItem();
            key->ENTITYID = e->ID();
            key->SetName(QStringLiteral("ak_%1").arg(table));
            auto *item = m.AlterKeyItems.AddNewItem();
            item->ALTERKEYID = key->ID();
            item->ATTRIBUTEID = attributeIds[1];
        }
    }
    // Parents always come before their children, so identifying relations
    // never form a cycle.  The relations are added first and the keys
    // migrated once for the whole model: adding them one by one through
    // TModel::AddRelation refreshes the whole model each time.
    int relationNumber = 0;
    // Takes indexes of entities, not ids, and numbers the relations in the order they are added.
    auto relate = [&](int parent, int child, quint8 kind) {
        TRelace *r = m.Relations.AddRelation(entityIds[parent], entityIds[child]);
        r->TYPE = kind;
        r->SetName(QStringLiteral("rel_%1").arg(++relationNumber));
    };
    for (int i = 1; i < entities; ++i) {
        // The parents form a binary tree: entities 9 and 10 both hang under 4, and the relation to
        // 10 is an identifying one.
        relate((i - 1) / 2, i, (i % 10 == 0) ? RelationCode::Identifying : RelationCode::NonIdentifying);
        // Odd entities from 3 on get a second parent two places back, 5 from 3 for instance. For
        // 2,000 entities that is 1,999 + 999 = 2,998 relations.
        if (i % 2 == 1 && i >= 3)
            relate(i - 2, i, RelationCode::NonIdentifying);
    }
    m.RebuildEntityLinks();
    m.PropagateAllForeignKeys();

    // Placements: every entity and relation in the main diagram on a grid,
    // and eight submodels of one contiguous eighth each with the relations
    // inside it.
    QHash<qint32, int> position;
    for (int i = 0; i < entities; ++i)
        position.insert(entityIds[size_t(i)], i);
    // Places the entities from first up to but not including last. The target submodel is not
    // passed to AddSubmodelItem, so IDSUBMOD has to be set before.
    auto place = [&](qint32 submodelId, int first, int last) {
        m.IDSUBMOD = submodelId;
        for (int i = first; i < last; ++i) {
            auto *e = m.Entities.FindById(entityIds[size_t(i)]);
            Tsubmod_item *item = m.AddSubmodelItem(e);
            // Inside a submodel the count starts again at its first entity, so each one begins at
            // the top left corner; the main diagram keeps the overall index.
            item->Position = GridPosition(submodelId == 0 ? i : i - first);
        }
        for (TRelace *rel : m.Relations) {
            // A relation is placed only if both its ends are in the range; one that joins two
            // eighths shows in the main diagram alone. An unknown id gives -1, which lies below
            // any range.
            const int parent = position.value(rel->PARENTENTITYID, -1);
            const int child = position.value(rel->CHILDENTITYID, -1);
            if (parent >= first && parent < last && child >= first && child < last)
                m.AddSubmodelItem(rel);
        }
    };
    m.EnsureMainSubmodel();
    place(0, 0, entities);
    for (int k = 0; k < 8; ++k) {
        TSubmodel *sub = m.AddSubmodel();
        sub->SetName(QStringLiteral("Part %1").arg(k + 1));
        // Multiplying before dividing makes each part end where the next begins, and the last at
        // the entity count, even when it does not divide by eight.
        place(sub->ID(), k * entities / 8, (k + 1) * entities / 8);
    }
    // Makes the main diagram current again and leaves the model unmodified, as if freshly opened.
    m.IDSUBMOD = 0;
    m.SetModified(false);
    return large;
}

std::vector<int> LargeModelSizes()
{
    std::vector<int> sizes{2000, 4000, 8000};
    // Being set is enough; the variable's value is not read.
    if (qEnvironmentVariableIsSet("BRINDLE_BENCH_LARGE"))
        sizes.push_back(20000);
    return sizes;
}

void LargeModelArgs(benchmark::internal::Benchmark *b)
{
    for (const int n : LargeModelSizes())
        b->Arg(n);
}

// The reference holds only until a call with another size, which frees that model. The benchmarks
// share one object, so changes made by one are seen by the next.
TLargeModel &SharedLargeModel(int entities)
{
    static std::unique_ptr<TLargeModel> model;
    static int size = 0;
    if (!model || size != entities) {
        // Frees the old model before building the new one, so that two large models are never in
        // memory together.
        model.reset();
        model = MakeLargeModel(entities, 500);
        size = entities;
    }
    return *model;
}
