// The tree layout of the shown diagram: shapes become named nodes, the
// relations and data flows edges, and the shapes move where the engine
// puts them.

#include "diagram/ui/graphcontext2.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_texts.h"
#include "diagram/layout/AutoLayoutTreeVersion.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/structDFD.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

namespace {

// Arranges the diagram in two steps. BuildTreeLayout hands shapes and lines to the layout engine
// under generated names, moves the shapes on the canvas and fills a list of positions;
// ApplyTreeLayout then writes that list to the model as one edit. The list refers to the shapes by
// pointer, so they must stay alive between the two calls. The name helpers have to agree on their
// prefixes, because edges refer to their nodes by name alone.
QString DfdEndName(int kind, qint32 id)
{
    switch (kind) {
    case dkProcess:
        return QStringLiteral("Pr%1").arg(id);
    case dkTerminator:
        return QStringLiteral("Ter%1").arg(id);
    case dkDataStore:
        return QStringLiteral("Ds%1").arg(id);
    default:
        return {};
    }
}

// The free end of a flow stands in as a box of this size.
constexpr int kFreeEndWidth = 80;
constexpr int kFreeEndHeight = 100;

// The position of a placed box goes to its model object.
void WriteDfdPosition(TModelEdit &edit, TGrBase &shape, QPoint position)
{
    // The cast is unchecked: the shape must be a DFD box, which the switch in ApplyTreeLayout
    // ensures. An object of none of the three types below, or a null one, writes nothing.
    TDfdObject *object = static_cast<TGrShapeDFD &>(shape).Object();
    if (auto *process = dynamic_cast<TProcess *>(object))
        edit.Set(process->Position, position);
    else if (auto *store = dynamic_cast<TDataStore *>(object))
        edit.Set(store->Position, position);
    else if (auto *terminator = dynamic_cast<TTerminator *>(object))
        edit.Set(terminator->Position, position);
}

} // namespace

// Names a shape for the engine, with a prefix per kind so that entity 5 and note 5 stay apart as
// Ent5 and Ft5. An empty name means the kind is no node of its own. The three DFD prefixes must
// match those of DfdEndName.
QString MakeLayoutNodeName(qint32 id, int kind)
{
    switch (kind) {
    case gkEntity:
        return QStringLiteral("Ent%1").arg(id);
    case gkNote:
        return QStringLiteral("Ft%1").arg(id);
    case gkProcess:
        return QStringLiteral("Pr%1").arg(id);
    case gkDataStore:
        return QStringLiteral("Ds%1").arg(id);
    case gkTerminator:
        return QStringLiteral("Ter%1").arg(id);
    default:
        return {};
    }
}

void tgraphcontext2::BuildTreeLayout(std::vector<TTreeLayoutItem> &list, int spacing)
{
    list.clear();
    TAutolayoutTreeVersion engine;
    // Adds to the engine and to the list in the same step. The results are matched to the list by
    // index further down, so a node added to only one of them would shift every position after it.
    auto addNode = [&](const QString &name, TGrBase *shape, int width, int height) {
        engine.AddNode(name, width, height);
        list.push_back({name, shape, {}});
    };
    const tlistbase &objects = Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *shape = objects.Item(i);
        const QString name = MakeLayoutNodeName(shape->ObjectId(), shape->Kind());
        if (!name.isEmpty())
            addNode(name, shape, shape->Width(), shape->Height());
    }
    const tlistbase &lines = Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *shape = lines.Item(i);
        switch (shape->Kind()) {
        case gkTitle:
            addNode(QStringLiteral("Raz%1").arg(shape->ObjectId()), shape, shape->Width(), shape->Height());
            break;
        case gkRelation:
            // A relation that is not found adds no edge. Otherwise parent 3 and child 8 are joined
            // as Ent3 and Ent8, the names MakeLayoutNodeName gave the entities.
            if (const TRelace *r = FindRelation(shape->ObjectId()))
                engine.AddEdge(QStringLiteral("Ent%1").arg(r->PARENTENTITYID),
                               QStringLiteral("Ent%1").arg(r->CHILDENTITYID));
            break;
        case gkDataFlow: {
            TDataFlow *flow = static_cast<TGrDataFlow *>(shape)->Flow();
            if (!flow)
                break;
            QString from = DfdEndName(flow->FromObjType, flow->FromId);
            if (from.isEmpty()) {
                // A free end has no box to name, so it gets a node of its own, keyed by the flow's
                // id. Flow 12 with both ends free adds NoneFrom12 and NoneTo12, two list items
                // that share one shape.
                from = QStringLiteral("NoneFrom%1").arg(flow->ID());
                addNode(from, shape, kFreeEndWidth, kFreeEndHeight);
            }
            QString to = DfdEndName(flow->ToObjType, flow->ToId);
            if (to.isEmpty()) {
                to = QStringLiteral("NoneTo%1").arg(flow->ID());
                addNode(to, shape, kFreeEndWidth, kFreeEndHeight);
            }
            engine.AddEdge(from, to);
            // Old bend points would not fit the new positions. They are dropped here already,
            // before ApplyTreeLayout runs, so building the layout alone can change the model.
            if (!flow->Points.isEmpty()) {
                flow->ClearPoints();
                if (m_model)
                    m_model->NoteChange();
            }
            break;
        }
        default:
            break;
        }
    }
    engine.SetBounds({5, 5, CanvasWidth(), CanvasHeight()});
    engine.SetSpacing(spacing);
    engine.Execute();
    TALResult result;
    engine.GetResult(result);
    // Result and list are paired by index; the double bound covers a result of a different length.
    for (size_t i = 0; i < result.size() && i < list.size(); ++i) {
        TTreeLayoutItem &item = list[i];
        item.Position = QPoint(result[i]->GetX(), result[i]->GetY());
        switch (item.Shape->Kind()) {
        case gkEntity:
        case gkTitle:
        case gkNote:
        case gkProcess:
        case gkDataStore:
        case gkTerminator:
            item.Shape->Invalidate();
            // The size is kept and only the corner moves: a 120 by 60 shape placed at (40, 30)
            // gets the bounds 40, 30, 160, 90.
            item.Shape->SetBounds(item.Position.x(), item.Position.y(), item.Position.x() + item.Shape->Width(),
                                  item.Position.y() + item.Shape->Height());
            item.Shape->Invalidate();
            break;
        default:
            break;  // a free flow end: the item keeps its point
        }
    }
    SetRoutesDirty();
}

void tgraphcontext2::ApplyTreeLayout(const std::vector<TTreeLayoutItem> &items)
{
    if (!m_model)
        return;
    TModel &m = *m_model;
    TModelEdit edit(m);
    if (m_diagramMode == 0) {
        // The old bend points would bend lines between boxes that are
        // elsewhere now.
        const qint32 submodel = m.IDSUBMOD;
        // In a submodel the bend points sit on its placements, and only those of this submodel are
        // cleared; the relations keep theirs. Outside a submodel it is the other way round.
        if (submodel != 0) {
            for (Tsubmod_item *placement : m.SubmodelItems)
                if (placement->SubmodelId == submodel && !placement->Points.isEmpty()) {
                    placement->ClearPoints();
                    edit.Touch();
                }
        } else {
            for (TRelace *relation : m.Relations)
                if (!relation->BendPoints.isEmpty()) {
                    relation->ClearPoints();
                    edit.Touch();
                }
        }
        for (const TTreeLayoutItem &item : items) {
            const QPoint at = item.Position;
            switch (item.Shape->Kind()) {
            case gkEntity: {
                auto *shape = static_cast<TGREntity *>(item.Shape);
                // A placement takes precedence, so arranging a submodel leaves the entity's own
                // position alone. That position is written only when the shape has no placement.
                if (Tsubmod_item *placement = shape->Placement())
                    edit.Set(placement->Position, at);
                else if (TEntity *entity = shape->Entity())
                    edit.Set(entity->POSITION, at);
                break;
            }
            case gkTitle: {
                auto *shape = static_cast<TGrTitle *>(item.Shape);
                if (Tsubmod_item *placement = shape->Placement())
                    edit.Set(placement->Position, at);
                // The title's own position follows only outside a submodel. The placement above is
                // written in both cases.
                if (submodel == 0)
                    if (TRazitko_item *title = m.TitleItems.FindById(shape->ObjectId()))
                        edit.Set(title->Position, at);
                break;
            }
            case gkNote: {
                auto *shape = static_cast<TGrNote *>(item.Shape);
                if (Tsubmod_item *placement = shape->Placement())
                    edit.Set(placement->Position, at);
                if (submodel == 0)
                    if (TFreetext *note = shape->Note())
                        edit.Set(note->Position, at);
                break;
            }
            default:
                break;
            }
        }
    } else {
        for (const TTreeLayoutItem &item : items) {
            switch (item.Shape->Kind()) {
            case gkProcess:
            case gkDataStore:
            case gkTerminator:
                WriteDfdPosition(edit, *item.Shape, item.Position);
                break;
            case gkDataFlow:
                if (TDataFlow *flow = static_cast<TGrDataFlow *>(item.Shape)->Flow()) {
                    // A flow with two free ends appears twice with the same shape, so only the
                    // prefix of the item's name tells which end the position belongs to.
                    if (item.Name.startsWith(QLatin1String("NoneFrom")))
                        edit.Set(flow->FromPosition, item.Position);
                    else if (item.Name.startsWith(QLatin1String("NoneTo")))
                        edit.Set(flow->ToPosition, item.Position);
                }
                break;
            default:
                break;
            }
        }
    }
    edit.Commit();
}
