// The permission grid of one database user over the large model at 1x, 2x
// and 4x its size: the user dialog's working lists copied from the model,
// the grid of every entity built with the user's rights, and the grid's
// rows written back after a right was clicked on every row.  The user holds
// rights on every other entity and a second user on every third, so the
// lookups see both owners.  Both must grow linearly with the model.

#include "large_model.h"

#include "editors/users_logic.h"
#include "model/struct_entity.h"
#include "model/struct_users.h"

#include <benchmark/benchmark.h>

namespace {

struct TUsersModel
{
    std::unique_ptr<TLargeModel> Large;
    qint32 UserId = 0;
};

TUsersModel &modelOf(int entities)
{
    static TUsersModel model;
    static int size = 0;
    if (!model.Large || size != entities) {
        model.Large = MakeLargeModel(entities, 500);
        size = entities;
        TModel &m = *model.Large->Model;
        auto *user = static_cast<TUser *>(m.DbUsers.AddNew());
        auto *other = static_cast<TUser *>(m.DbUsers.AddNew());
        model.UserId = user->ID();
        int i = 0;
        for (const TEntity *e : m.Entities) {
            for (const TUser *owner : {user, other}) {
                if (i % (owner == user ? 2 : 3) != 0)
                    continue;
                auto *p = static_cast<TUserPermiss *>(m.UserPermissions.AddNew());
                p->OBJECTID = e->ID();
                p->OWNERID = owner->ID();
                p->OWNERTYPE = TUserPermiss::owUser;
                p->SetSelect(true);
            }
            ++i;
        }
    }
    return model;
}

void BM_UserPermissionGrid(benchmark::State &state)
{
    TUsersModel &u = modelOf(int(state.range(0)));
    TModel &m = *u.Large->Model;
    for (auto _ : state) {
        TUserWorkingLists lists(m, TOwnerKind::User);
        TPermissionGrid grid(m, lists.Permissions, u.UserId, TOwnerKind::User);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["entities"] = double(m.Entities.Count());
    state.counters["permissions"] = double(m.UserPermissions.Count());
}

void BM_UserPermissionGridApply(benchmark::State &state)
{
    TUsersModel &u = modelOf(int(state.range(0)));
    TModel &m = *u.Large->Model;
    for (auto _ : state) {
        state.PauseTiming();
        auto lists = std::make_unique<TUserWorkingLists>(m, TOwnerKind::User);
        TPermissionGrid grid(m, lists->Permissions, u.UserId, TOwnerKind::User);
        for (int r = 0; r < grid.RowCount(); ++r)
            grid.Toggle(r, TPermissionGrid::cInsert);
        state.ResumeTiming();
        grid.Apply(lists->Permissions);
        benchmark::DoNotOptimize(lists->Permissions.Count());
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_UserPermissionGrid)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserPermissionGridApply)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
