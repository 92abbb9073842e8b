// The model-bound context: its binding to the model, what the shapes read
// of the model, building the shapes of a submodel or process level, busy
// mode, entity rows and the image-map rectangles.  The gestures are in
// graphcontext2_gestures.cpp, deleting in graphcontext2_delete.cpp.

#include "diagram/ui/graphcontext2.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_routing.h"
#include "diagram/graph_texts.h"
#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QHash>

#include <cmath>

namespace {

// Binds a drawing context to a model and answers the shapes' questions about it. LoadDiagram
// clears all shapes, creates new ones from model IDs for the ER or data-flow view, then refreshes
// rows, sizes and paint. The Find methods turn such an ID back into a model object and give null
// while no model is bound. RefreshEntityRows fills a row cache for the length of one pass;
// AttributesOf, IndexNamesOf and AttributeTypeText read it while it exists and ask the model
// directly otherwise. The editor set is global to the program, with a do-nothing set standing in
// when none is installed.
IDiagramEditors &defaultEditors()
{
    static IDiagramEditors none;
    return none;
}

// Not owned. Null selects the default set, so whoever installs a set must restore null before
// destroying it.
IDiagramEditors *g_editors = nullptr;

} // namespace

IDiagramEditors &diagramEditors() { return g_editors ? *g_editors : defaultEditors(); }

void setDiagramEditors(IDiagramEditors *editors) { g_editors = editors; }

// Lives only while RefreshEntityRows runs. It holds plain pointers into the model's attribute
// list, so it must not outlast a change of the model.
struct tgraphcontext2::TRowCache
{
    QHash<qint32, std::vector<TAttribute *>> Attributes;
    QHash<qint32, QStringList> IndexNames;
    // The type text of a row follows from these alone; a model has few
    // distinct ones, and formatting one each row is a good part of a pass.
    struct TTypeKey
    {
        // Two attributes with equal keys share one text. Anything else that comes to influence the
        // text must be added here, to the hash and to the key built in AttributeTypeText, or the
        // first text found is shown for both.
        qint32 DictTypeId;
        qint32 DataTypeId;
        qint32 Length;
        qint32 Decimal;
        bool ForeignKey;
        bool UserDataTypes;
        bool operator==(const TTypeKey &) const = default;
        friend size_t qHash(const TTypeKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.DictTypeId, k.DataTypeId, k.Length, k.Decimal, k.ForeignKey, k.UserDataTypes);
        }
    };
    QHash<TTypeKey, QString> TypeTexts;
};

// ---- Binding --------------------------------------------------------------------

tgraphcontext2::tgraphcontext2(TModel *model, IDesignWindow *window, const TDiagramSettings *settings)
    : tgraphcontext(settings), m_model(model), m_window(window)
{
    m_view.ColoredAttributes = true;
}

tgraphcontext2::~tgraphcontext2()
{
    // The shapes read the model through this object: free them while it is
    // still whole.
    ClearAll();
}

// The old shapes are freed while the old model is still bound, because they read it through this
// context. No shapes are built for the new model; that takes a call of LoadDiagram. Binding the
// same model again keeps the shapes.
void tgraphcontext2::SetModel(TModel *model)
{
    if (model == m_model)
        return;
    ClearAll();
    m_model = model;
}

// 0 means the main view, and is also the answer without a model.
qint32 tgraphcontext2::SubmodelId() const { return m_model ? m_model->IDSUBMOD : 0; }

void tgraphcontext2::NoteSavedChange()
{
    tgraphcontext::NoteSavedChange();
    if (m_model)
        m_model->NoteChange();
}

// A flag, not a count: the first SetBusy(false) ends busy mode even when several scopes asked for
// it. The window hears only of real changes, so its cursor is not saved twice.
void tgraphcontext2::SetBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    if (m_window)
        m_window->SetBusyCursor(on);
}

// Tells the user when it refuses, so call it once at the start of an operation and not as a plain
// query; Busy() is the silent one.
bool tgraphcontext2::CheckNotBusy() const
{
    if (!m_busy)
        return true;
    userPrompt().showMessage(QStringLiteral("Im busy"), IUserPrompt::Warning);
    return false;
}

// Call it after the model has changed and the shapes of deleted objects are gone, since the row
// refresh visits every entity shape left. Routes are only marked dirty here.
void tgraphcontext2::RefreshAfterChange()
{
    RefreshEntityRows();
    RecalcSizes();
    SetRoutesDirty();
    RepaintAll();
}

// The shape's area is invalidated first, while the shape still exists to tell it. The pointer is
// dead afterwards, so callers copy the object ID out beforehand.
void tgraphcontext2::FreeShape(TGrBase *shape)
{
    if (!shape)
        return;
    shape->Invalidate();
    RemoveShape(shape);
}

void tgraphcontext2::RouteAll()
{
    // Sides and slots change all over the diagram.
    ForgetPaintIndex();
    RouteDiagram(*this);
}

void tgraphcontext2::RouteAround(const std::vector<TGrBase *> &moved) { RouteDiagramAround(*this, moved); }

// ---- Building the shapes ---------------------------------------------------------

void tgraphcontext2::LoadDiagram()
{
    // Clearing comes before the model check, so a context without a model ends up empty instead of
    // keeping old shapes.
    ClearAll();
    SetRoutesDirty();
    if (!m_model)
        return;
    // Mode 1 is the data-flow view; every other value builds the ER view.
    if (m_diagramMode == 1)
        BuildDfdShapes();
    else
        BuildErShapes();
    RefreshEntityRows();
    RecalcSizes();
    RepaintAll();
}

void tgraphcontext2::BuildErShapes()
{
    TModel &m = *m_model;
    const qint32 submodel = m.IDSUBMOD;
    // Notes and title blocks of the shown submodel.
    for (int i = 0; i < m.SubmodelItems.Count(); ++i) {
        // Notes and title blocks come from the placements in every view, the main one included. A
        // placement whose object no longer exists gets no shape.
        const auto *item = m.SubmodelItems.Item(i);
        if (item->SubmodelId != submodel)
            continue;
        if (item->ObjectType == soTitleBlock && m.TitleItems.FindById(item->ObjectId))
            NewShape<TGrTitle>(*this, item->ObjectId, item->ID());
        else if (item->ObjectType == soNote && m.FreeTexts.FindById(item->ObjectId))
            NewShape<TGrNote>(*this, item->ObjectId, item->ID());
    }
    // A submodel other than the main one shows just the entities and relations placed in it, and
    // relations only while their placement is Shown. Each shape also gets the placement's ID,
    // which is what later lets it find its own placement.
    if (submodel != 0) {
        for (int i = 0; i < m.SubmodelItems.Count(); ++i) {
            const auto *item = m.SubmodelItems.Item(i);
            if (item->SubmodelId != submodel)
                continue;
            if (item->ObjectType == soEntity && m.Entities.FindById(item->ObjectId))
                NewShape<TGREntity>(*this, item->ObjectId, item->ID());
            else if (item->ObjectType == soRelation && item->Shown && m.Relations.FindById(item->ObjectId))
                NewShape<TGrRelation>(*this, item->ObjectId, item->ID());
        }
        return;
    }
    // The main view shows every entity and relation of the model, without a placement ID.
    for (int i = 0; i < m.Entities.Count(); ++i)
        NewShape<TGREntity>(*this, m.Entities.Item(i)->ID());
    for (int i = 0; i < m.Relations.Count(); ++i)
        NewShape<TGrRelation>(*this, m.Relations.Item(i)->ID());
}

void tgraphcontext2::BuildDfdShapes()
{
    TModel &m = *m_model;
    // Only objects whose ProcessId is the shown level get a shape. With m_dfdLevel 7, a data store
    // with ProcessId 7 appears and one with ProcessId 0 does not.
    auto boxes = [&](const TDfdList &list, auto make) {
        for (const TDfdObject *o : list) {
            if (o->ProcessId == m_dfdLevel)
                make(o->ID());
        }
    };
    boxes(m.DataStores, [&](qint32 id) { NewShape<TGrDataStore>(*this, id); });
    boxes(m.Terminators, [&](qint32 id) { NewShape<TGrTerminator>(*this, id); });
    boxes(m.Processes, [&](qint32 id) { NewShape<TGrProcess>(*this, id); });
    // Flows come last, when the boxes they may end at already have their shapes.
    boxes(m.DataFlows, [&](qint32 id) { NewShape<TGrDataFlow>(*this, id); });
}

TGREntity *tgraphcontext2::FindEntityShape(qint32 entityId) const { return FindEntityShapeById(*this, entityId); }

TGrShapeDFD *tgraphcontext2::FindDfdShape(qint32 objectId, int dfdKind) const
{
    return FindDfdShapeIn(*this, objectId, dfdKind);
}

// ---- Entity rows -----------------------------------------------------------------

void tgraphcontext2::RefreshEntityRows()
{
    // One pass over the attributes and indexes instead of one per entity.
    auto cache = std::make_unique<TRowCache>();
    // With 200 entities and 3000 attributes this visits 3000 attributes once, where a search per
    // entity would make 200 * 3000 = 600000 visits. Without a model the cache stays empty and the
    // lookups return empty lists.
    if (m_model) {
        for (TAttribute *a : m_model->Attributes) {
            cache->Attributes[a->ENTITYID].push_back(a);
        }
        for (const TIndex *index : m_model->Indexes) {
            cache->IndexNames[index->ENTITYID] << index->Name();
        }
    }
    m_rowCache = std::move(cache);
    try {
        const tlistbase &objects = Objects();
        for (int i = 0; i < objects.Count(); ++i)
            if (objects.Item(i)->Kind() == gkEntity)
                RefreshEntityRow(*static_cast<TGREntity *>(objects.Item(i)));
    } catch (...) {
        // A cache left behind by an exception would go on answering later lookups with the
        // pointers and names of this pass.
        m_rowCache.reset();
        throw;
    }
    m_rowCache.reset();
}

// Also sets the key marks in the view options, which all shapes of the context share, not just
// this one. Called on its own, outside RefreshEntityRows, it works without the cache and searches
// the model's lists.
void tgraphcontext2::RefreshEntityRow(TGREntity &shape)
{
    // The key marks of the shown submodel, or the model's defaults.
    if (m_model) {
        if (const TSubmodel *s = m_model->GetCurrentSubmodel()) {
            m_view.DisplayPkIndicator = s->DisplayPkIndicator;
            m_view.DisplayFkIndicator = s->DisplayFkIndicator;
        } else {
            m_view.DisplayPkIndicator = m_model->DEFAULTDISPLAYPKINDICATOR;
            m_view.DisplayFkIndicator = m_model->DEFAULTDISPLAYFKINDICATOR;
        }
    }
    shape.RefreshRows();
}

// ---- Image maps --------------------------------------------------------------------

void tgraphcontext2::CalcImageCoordinates()
{
    if (!m_model)
        return;
    // Rectangles are scaled and then made relative to the first page shown. With ScaleX 2,
    // PageWidth 1000 and first column 2, sx is 0.5 and offsetX is 500 * 1 = 500; an entity at X
    // 1200 with width 200 gets left 600 - 500 = 100 and right 700 - 500 = 200. Columns and rows
    // count from 1, so the first has offset 0.
    const double sx = 1.0 / ScaleX();
    const double sy = 1.0 / ScaleY();
    const int offsetX = int(std::lround(PageWidth() * sx)) * (FirstPageColumn() - 1);
    const int offsetY = int(std::lround(PageHeight() * sy)) * (FirstPageRow() - 1);
    const tlistbase &objects = Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        if (objects.Item(i)->Kind() != gkEntity)
            continue;
        auto *e = static_cast<TGREntity *>(objects.Item(i));
        const int left = int(std::lround(e->X() * sx)) - offsetX;
        const int top = int(std::lround(e->Y() * sy)) - offsetY;
        // The far edge is rounded from the sum, not added as a rounded width, so touching entities
        // share an edge. At 0.5, X 1 and width 1 give right 1, the same as the left of a neighbour
        // at X 2; adding a rounded width would give 2.
        const int right = int(std::lround((e->X() + e->Width()) * sx)) - offsetX;
        const int bottom = int(std::lround((e->Y() + e->Height()) * sy)) - offsetY;
        // An entity shown through a placement keeps its rectangle there, so each submodel has its
        // own; the entity's ImageRect serves shapes without one.
        if (Tsubmod_item *placement = e->Placement()) {
            placement->Bounds.Left = left;
            placement->Bounds.Top = top;
            placement->Bounds.Right = right;
            placement->Bounds.Bottom = bottom;
        } else if (TEntity *entity = e->Entity()) {
            entity->ImageRect = {left, top, right, bottom};
        }
    }
}

// ---- IDiagramSource ----------------------------------------------------------------

TEntity *tgraphcontext2::FindEntity(qint32 id) const
{
    return m_model ? m_model->Entities.FindById(id) : nullptr;
}

TAttribute *tgraphcontext2::FindAttribute(qint32 id) const
{
    return m_model ? m_model->Attributes.FindById(id) : nullptr;
}

std::vector<TAttribute *> tgraphcontext2::AttributesOf(qint32 entityId) const
{
    // An entity without attributes has no entry, and value() then gives an empty list.
    if (m_rowCache)
        return m_rowCache->Attributes.value(entityId);
    std::vector<TAttribute *> result;
    if (!m_model)
        return result;
    const TList_atrib &list = m_model->Attributes;
    for (int i = 0; i < list.Count(); ++i) {
        auto *a = list.Item(i);
        if (a->ENTITYID == entityId)
            result.push_back(a);
    }
    return result;
}

QStringList tgraphcontext2::IndexNamesOf(qint32 entityId) const
{
    if (m_rowCache)
        return m_rowCache->IndexNames.value(entityId);
    QStringList names;
    if (!m_model)
        return names;
    const TList_index &list = m_model->Indexes;
    for (int i = 0; i < list.Count(); ++i) {
        const auto *index = list.Item(i);
        if (index->ENTITYID == entityId)
            names << index->Name();
    }
    return names;
}

QString tgraphcontext2::AttributeTypeText(const TAttribute &attribute, bool userDataTypes) const
{
    QString text;
    // Also protects UncachedAttributeTypeText, which uses m_model unchecked.
    if (!m_model)
        return text;
    if (m_rowCache) {
        const TRowCache::TTypeKey key{attribute.DICTTYPEID, attribute.DATATYPEID, attribute.LENGTH,
                                      attribute.DECIMAL,    attribute.IsForeignKey(), userDataTypes};
        if (auto it = m_rowCache->TypeTexts.constFind(key); it != m_rowCache->TypeTexts.constEnd())
            return it.value();
        text = UncachedAttributeTypeText(attribute, userDataTypes);
        m_rowCache->TypeTexts.insert(key, text);
        return text;
    }
    return UncachedAttributeTypeText(attribute, userDataTypes);
}

QString tgraphcontext2::UncachedAttributeTypeText(const TAttribute &attribute, bool userDataTypes) const
{
    QString text;
    // The dictionary type's name is used only when the attribute has one and the caller wants user
    // types. With DICTTYPEID 5 and userDataTypes false, the short text is taken instead, which the
    // model looks up by the attribute's ID.
    if (attribute.DICTTYPEID != 0 && userDataTypes)
        m_model->GetDictTypePhysicalName(attribute.DICTTYPEID, text);
    else
        m_model->GetAttributeTypeShortText(attribute.ID(), text);
    return text;
}

TRelace *tgraphcontext2::FindRelation(qint32 id) const
{
    return m_model ? m_model->Relations.FindById(id) : nullptr;
}

Tsubmod_item *tgraphcontext2::FindPlacement(qint32 id) const
{
    return m_model ? m_model->SubmodelItems.FindById(id) : nullptr;
}

// Points into the model itself, so it is valid only as long as the model lives.
TRazitko *tgraphcontext2::TitleBlock() const { return m_model ? &m_model->TitleBlock : nullptr; }

TRazitko_item *tgraphcontext2::FindTitleItem(qint32 id) const
{
    return m_model ? m_model->TitleItems.FindById(id) : nullptr;
}

QString tgraphcontext2::SubmodelName() const
{
    const TSubmodel *s = m_model ? m_model->GetCurrentSubmodel() : nullptr;
    return s ? s->Name() : QString();
}

TFreetext *tgraphcontext2::FindNote(qint32 id) const
{
    return m_model ? m_model->FreeTexts.FindById(id) : nullptr;
}

TDfdObject *tgraphcontext2::FindDfdObject(int kind, qint32 id) const
{
    // The model takes the ID first and the kind second, the reverse of this method. Both are
    // integers, so the compiler would not notice a swap.
    return m_model ? m_model->FindDfdObject(id, kind) : nullptr;
}

TDataFlow *tgraphcontext2::FindDataFlow(qint32 id) const
{
    return m_model ? m_model->DataFlows.FindById(id) : nullptr;
}
