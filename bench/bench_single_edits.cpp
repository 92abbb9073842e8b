// One edit on the large model at 2,000 / 8,000 entities (and 20,000 with
// BRINDLE_BENCH_LARGE): adding and deleting an attribute, an index and a
// relation, and a key change that reaches the children.  Each should cost
// what its object costs, so the times should stay flat across the sizes.
//
// The edits go through the operations a user reaches: the entity editor's
// OK (its session, without the window), the model explorer's delete of an
// attribute, the diagram's new relation and its delete.  What undoes the
// measured edit runs outside the timing.

#include "large_model.h"

#include "editors/entity_session.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<int> Sizes()
{
    std::vector<int> sizes{2000, 8000};
    if (qEnvironmentVariableIsSet("BRINDLE_BENCH_LARGE"))
        sizes.push_back(20000);
    return sizes;
}

// An entity in the middle of the model that has children: the edits on
// it have keys to carry down.
TEntity &middleEntity(TModel &m)
{
    const TRelace *r = m.Relations.Item(m.Relations.Count() / 2);
    return *m.Entities.FindById(r->PARENTENTITYID);
}

// The entity editor opened on the entity, changed by edit and closed with OK.
template <class Edit>
void editEntity(TModel &m, TEntity &e, Edit edit)
{
    TEntityEditSession session(m, e);
    TEntityForm form;
    session.Load(form);
    edit(session);
    session.Accept(form);
}

int attributeNamed(const TEntityEditSession &s, const QString &name)
{
    for (int i = 0; i < s.Attributes.Count(); ++i)
        if (s.Attribute(i)->Name() == name)
            return i;
    return -1;
}

TAttribute *modelAttributeNamed(TModel &m, qint32 entityId, const QString &name)
{
    for (TAttribute *a : m.Attributes)
        if (a->ENTITYID == entityId && a->Name() == name)
            return a;
    return nullptr;
}

void BM_AddAttribute(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    TEntity &e = middleEntity(m);
    const QString name = QStringLiteral("bench_extra");
    for (auto _ : state) {
        editEntity(m, e, [&](TEntityEditSession &s) { s.QuickAddAttribute(name, e.TABLENAME); });
        state.PauseTiming();
        m.DeleteAttribute(modelAttributeNamed(m, e.ID(), name));
        state.ResumeTiming();
    }
}

void BM_DeleteAttribute(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    TEntity &e = middleEntity(m);
    const QString name = QStringLiteral("bench_extra");
    for (auto _ : state) {
        state.PauseTiming();
        editEntity(m, e, [&](TEntityEditSession &s) { s.QuickAddAttribute(name, e.TABLENAME); });
        TAttribute *a = modelAttributeNamed(m, e.ID(), name);
        state.ResumeTiming();
        m.DeleteAttribute(a);
    }
}

void BM_AddIndex(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    TEntity &e = middleEntity(m);
    for (auto _ : state) {
        editEntity(m, e, [](TEntityEditSession &s) {
            TIndex *index = s.NewIndex();
            index->SetName(QStringLiteral("ix_bench"));
            s.AddIndex(index);
        });
        state.PauseTiming();
        editEntity(m, e, [](TEntityEditSession &s) { s.DeleteIndex(s.Indexes.Count() - 1); });
        state.ResumeTiming();
    }
}

void BM_DeleteIndex(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    TEntity &e = middleEntity(m);
    for (auto _ : state) {
        state.PauseTiming();
        editEntity(m, e, [](TEntityEditSession &s) {
            TIndex *index = s.NewIndex();
            index->SetName(QStringLiteral("ix_bench"));
            s.AddIndex(index);
        });
        state.ResumeTiming();
        editEntity(m, e, [](TEntityEditSession &s) { s.DeleteIndex(s.Indexes.Count() - 1); });
    }
}

// A relation between two entities far apart, so that the new one meets
// no chain of the other.
std::pair<qint32, qint32> relationEnds(TModel &m)
{
    const int n = m.Entities.Count();
    return {m.Entities.Item(n / 3)->ID(), m.Entities.Item(n - 2)->ID()};
}

void BM_AddRelation(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    const auto [parent, child] = relationEnds(m);
    for (auto _ : state) {
        TRelace *r = m.AddRelation(parent, child, RelationCode::NonIdentifying);
        state.PauseTiming();
        m.DeleteRelation(r->ID());
        state.ResumeTiming();
    }
}

void BM_DeleteRelation(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    const auto [parent, child] = relationEnds(m);
    for (auto _ : state) {
        state.PauseTiming();
        const qint32 id = m.AddRelation(parent, child, RelationCode::NonIdentifying)->ID();
        state.ResumeTiming();
        m.DeleteRelation(id);
    }
}

// A plain attribute of the entity put into its key in the editor: the
// key reaches every child; the next round takes it out again.
void BM_KeyChange(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(int(state.range(0))).Model;
    TEntity &e = middleEntity(m);
    const QString name = QStringLiteral("quantity");
    for (auto _ : state) {
        editEntity(m, e, [&](TEntityEditSession &s) {
            s.ToggleAttributeCell(attributeNamed(s, name), TEntityEditSession::acKey);
        });
    }
}

// By size first: the model of a size is built once for all the edits.
[[maybe_unused]] const bool Registered = [] {
    const std::pair<const char *, void (*)(benchmark::State &)> edits[] = {
        {"BM_AddAttribute", BM_AddAttribute}, {"BM_DeleteAttribute", BM_DeleteAttribute},
        {"BM_AddIndex", BM_AddIndex},         {"BM_DeleteIndex", BM_DeleteIndex},
        {"BM_AddRelation", BM_AddRelation},   {"BM_DeleteRelation", BM_DeleteRelation},
        {"BM_KeyChange", BM_KeyChange},
    };
    for (const int n : Sizes())
        for (const auto &[name, edit] : edits)
            benchmark::RegisterBenchmark(name, edit)->Arg(n)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
