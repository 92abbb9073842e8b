#include "diagram/layout/AutoLayoutOldVersion.h"

#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <algorithm>

namespace {

// Where an entity looks for room for its neighbours, nearest first: the
// eight cells around it, then the ring of sixteen beyond.
std::vector<QPoint> CandidateCells(int x, int y)
{
    std::vector<QPoint> cells{{x, y + 1},     {x + 1, y}, {x + 1, y + 1}, {x - 1, y + 1},
                              {x - 1, y},     {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}};
    for (int i = x - 2; i <= x + 2; ++i)
        cells.emplace_back(i, y + 2);
    for (int j = y + 1; j >= y - 1; --j)
        cells.emplace_back(x + 2, j);
    for (int i = x - 2; i <= x + 2; ++i)
        cells.emplace_back(i, y - 2);
    for (int j = y + 1; j >= y - 1; --j)
        cells.emplace_back(x - 2, j);
    return cells;
}

// Marks of the groups' walks, unique in the run, so that no walk mistakes
// another one's mark for its own.
int g_lastMark = 0;

} // namespace

int TAutoLayoutGroup::NewMark() { return ++g_lastMark; }

// ---- TAutoLayoutGroup ---------------------------------------------------------------

void TAutoLayoutGroup::SetCell(TALEntity *member, int x, int y)
{
    const qint64 old = Key(member->CellX, member->CellY);
    if (--m_cells[old] <= 0)
        m_cells.remove(old);
    member->CellX = x;
    member->CellY = y;
    ++m_cells[Key(x, y)];
}

void TAutoLayoutGroup::Visit(TALEntity *start)
{
    // Depth first, as a recursion would go (parent before child at each
    // relation), without a recursion as deep as the chains of a large model.
    struct TFrame
    {
        TALEntity *Entity;
        size_t Relation;
        int End;  // 0 the parent next, 1 the child
    };
    auto enter = [this](TALEntity *e) {
        e->VisitMark = m_mark;
        Visited.push_back(e);
        Members.push_back(e);
    };
    enter(start);
    std::vector<TFrame> stack{{start, 0, 0}};
    while (!stack.empty()) {
        TFrame &f = stack.back();
        if (f.Relation >= f.Entity->Relations.size()) {
            stack.pop_back();
            continue;
        }
        const TALRelation *r = f.Entity->Relations[f.Relation];
        TALEntity *next = f.End == 0 ? r->Parent : r->Child;
        if (f.End == 0) {
            f.End = 1;
        } else {
            f.End = 0;
            ++f.Relation;
        }
        if (next == f.Entity || !next || IsVisited(next))
            continue;
        enter(next);
        stack.push_back({next, 0, 0});
    }
}

void TAutoLayoutGroup::Build(TALEntity *start, std::vector<TALEntity *> &remaining)
{
    (void)remaining;  // the caller skips the members by their marks
    m_mark = NewMark();
    Visit(start);
    // Every member starts at (0, 0).
    m_cells.clear();
    for (TALEntity *e : Members) {
        e->CellX = 0;
        e->CellY = 0;
        ++m_cells[Key(0, 0)];
    }
    Visited.clear();
    m_mark = NewMark();
    PlaceEntity(Members.front(), Members.front()->Relations.empty() ? nullptr : Members.front()->Relations.front(),
                0, 0);
    PlaceRemaining();
    const QRect box = BoundingBox();
    MoveBy(-box.left(), -box.top());
    ApplyPositions();
}

void TAutoLayoutGroup::PlaceEntity(TALEntity *e, TALRelation *reachedBy, int x, int y)
{
    Visited.push_back(e);
    e->VisitMark = m_mark;
    SetCell(e, x, y);
    e->Placed = true;
    size_t next = 0;  // before the first relation
    for (const QPoint &cell : CandidateCells(x, y)) {
        if (CellTaken(cell.x(), cell.y()))
            continue;
        TALRelation *r = nullptr;
        while (next < e->Relations.size()) {
            TALRelation *candidate = e->Relations[next++];
            if (candidate != reachedBy && !IsVisited(candidate->Other(e))) {
                r = candidate;
                break;
            }
        }
        if (!r)
            return;
        PlaceEntity(r->Other(e), r, cell.x(), cell.y());
    }
}

void TAutoLayoutGroup::PlaceRemaining()
{
    const QRect box = BoundingBox();
    for (TALEntity *e : Members) {
        if (e->Placed)
            continue;
        // The columns of the box and two beyond it; should a crowd of
        // neighbours fill them, further columns to the right, so that no two
        // entities ever share a cell.
        bool found = false;
        for (int x = box.left(); !found; ++x) {
            for (int y = box.top(); y <= box.bottom() + 1; ++y) {
                if (!CellTaken(x, y)) {
                    SetCell(e, x, y);
                    found = true;
                    break;
                }
            }
        }
    }
}

QRect TAutoLayoutGroup::BoundingBox() const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const TALEntity *e : Members) {
        left = std::min(left, e->CellX);
        right = std::max(right, e->CellX);
        top = std::min(top, e->CellY);
        bottom = std::max(bottom, e->CellY);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TAutoLayoutGroup::MoveBy(int dx, int dy)
{
    m_cells.clear();
    for (TALEntity *e : Members) {
        e->CellX += dx;
        e->CellY += dy;
        ++m_cells[Key(e->CellX, e->CellY)];
    }
}

void TAutoLayoutGroup::ApplyPositions() const
{
    for (const TALEntity *e : Members) {
        const QPoint position(CellWidth * e->CellX, CellHeight * e->CellY);
        if (e->Item)
            e->Item->Position = position;
        else if (e->Entity)
            e->Entity->POSITION = position;
    }
}

// ---- TAutoLayout ---------------------------------------------------------------------

TAutoLayout::TAutoLayout() : LooseGroup(std::make_unique<TAutoLayoutGroup>()) {}

TAutoLayout::~TAutoLayout() = default;

void TAutoLayout::LoadModel(TModel &model, const TSubmodel &submodel)
{
    auto addEntity = [this](TEntity *entity, Tsubmod_item *item) {
        auto e = std::make_unique<TALEntity>();
        e->Entity = entity;
        e->Item = item;
        Entities.push_back(e.get());
        m_entities.push_back(std::move(e));
    };
    auto addRelation = [this](TRelace *relation, Tsubmod_item *item) {
        auto r = std::make_unique<TALRelation>();
        r->Relation = relation;
        r->Item = item;
        Relations.push_back(r.get());
        m_relations.push_back(std::move(r));
    };
    if (submodel.ID() != 0) {
        for (Tsubmod_item *p : model.SubmodelItems) {
            if (p->SubmodelId != submodel.ID())
                continue;
            if (p->ObjectType == soEntity) {
                if (TEntity *e = model.Entities.FindById(p->ObjectId))
                    addEntity(e, p);
            } else if (p->ObjectType == soRelation && p->Shown) {
                TRelace *r = model.Relations.FindById(p->ObjectId);
                if (r && r->PARENTENTITYID != r->CHILDENTITYID)
                    addRelation(r, p);
            }
        }
    } else {
        for (TEntity *e : model.Entities)
            addEntity(e, nullptr);
        for (TRelace *r : model.Relations)
            if (r->PARENTENTITYID != r->CHILDENTITYID)
                addRelation(r, nullptr);
    }
    // The first entity of an ID in list order, as a walk would find it.
    QHash<qint32, TALEntity *> byId;
    for (TALEntity *e : Entities)
        if (!byId.contains(e->Entity->ID()))
            byId.insert(e->Entity->ID(), e);
    for (TALRelation *r : Relations) {
        r->Parent = byId.value(r->Relation->PARENTENTITYID);
        r->Child = byId.value(r->Relation->CHILDENTITYID);
    }
    // A relation shown in a submodel without one of its entities joins
    // nothing there.
    Relations.erase(std::remove_if(Relations.begin(), Relations.end(),
                                   [](const TALRelation *r) { return !r->Parent || !r->Child; }),
                    Relations.end());
}

void TAutoLayout::Execute()
{
    for (TALRelation *r : Relations) {
        r->Parent->Relations.push_back(r);
        if (r->Child != r->Parent)
            r->Child->Relations.push_back(r);
    }
    for (auto it = Entities.rbegin(); it != Entities.rend(); ++it)
        if ((*it)->Relations.empty())
            Loose.push_back(*it);
    Entities.erase(std::remove_if(Entities.begin(), Entities.end(),
                                  [](const TALEntity *e) { return e->Relations.empty(); }),
                   Entities.end());
    // Groups in the order of their first entities; an entity taken by a
    // group is skipped by its mark instead of being erased from the list.
    for (TALEntity *e : Entities) {
        if (e->VisitMark != 0)
            continue;
        auto group = std::make_unique<TAutoLayoutGroup>();
        group->Build(e, Entities);
        Groups.push_back(std::move(group));
    }
    Entities.clear();
    LooseGroup->Members = Loose;
    Arrange();
}

void TAutoLayout::Arrange()
{
    QRect box(0, 0, 1, 1);  // the cell (0, 0)
    QRect total(0, 0, 1, 1);
    for (auto &group : Groups) {
        group->MoveBy(box.right() + 1, 1);
        box = group->BoundingBox();
        total = total.united(box);
    }
    const int columns = std::max(total.right() - total.left(), 5);
    const int below = total.bottom() + 1;
    for (size_t i = 0; i < LooseGroup->Members.size(); ++i) {
        TALEntity *e = LooseGroup->Members[i];
        e->CellX = int(i) % columns + 1;
        e->CellY = int(i) / columns + below;
    }
    ApplyPositions();
}

void TAutoLayout::ApplyPositions()
{
    std::vector<const TALEntity *> all(LooseGroup->Members.cbegin(), LooseGroup->Members.cend());
    for (const auto &group : Groups)
        all.insert(all.end(), group->Members.cbegin(), group->Members.cend());
    if (!BoxSize) {
        for (const auto &group : Groups)
            group->ApplyPositions();
        LooseGroup->ApplyPositions();
        return;
    }
    // Fixed cells are too small for a table of many columns or a long
    // name: the boxes of a read database overlapped and the relation names
    // printed over each other.  Each column takes its widest box, each row
    // its highest, and the space between them holds a relation's name.
    int nameRoom = 0;
    if (NameWidth)
        for (const TALRelation *r : Relations)
            nameRoom = std::max(nameRoom, std::min(NameWidth(*r->Relation), 300));
    const int gapX = std::max(60, nameRoom + 30);
    const int gapY = 60;
    std::map<int, int> widths, heights;
    for (const TALEntity *e : all) {
        const QSize size = e->Entity ? BoxSize(*e->Entity) : QSize();
        int &w = widths[e->CellX];
        w = std::max({w, size.width(), TAutoLayoutGroup::CellWidth - gapX});
        int &h = heights[e->CellY];
        h = std::max({h, size.height(), TAutoLayoutGroup::CellHeight - gapY});
    }
    // The left edge of each column and the top of each row, the first cell
    // (column or row 0) where the fixed grid has it.
    std::map<int, int> lefts, tops;
    int x = 0;
    for (const auto &[column, width] : widths) {
        lefts[column] = x;
        x += width + gapX;
    }
    int y = 0;
    for (const auto &[row, height] : heights) {
        tops[row] = y;
        y += height + gapY;
    }
    const int left0 = widths.empty() ? 0 : TAutoLayoutGroup::CellWidth * widths.begin()->first;
    const int top0 = heights.empty() ? 0 : TAutoLayoutGroup::CellHeight * heights.begin()->first;
    for (const TALEntity *e : all) {
        const QPoint position(left0 + lefts[e->CellX], top0 + tops[e->CellY]);
        if (e->Item)
            e->Item->Position = position;
        else if (e->Entity)
            e->Entity->POSITION = position;
    }
}

void TAutoLayout::RebuildDiagram(TModel &model)
{
    model.RedrawDesign();
}
