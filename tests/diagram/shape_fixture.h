/*
 * Lays out the real entity and relation shapes over model objects held in plain vectors.
 * TestSource owns the objects and answers lookups by id; a shape is given the source and an id
 * rather than the object itself. ShapeTest therefore adds the object first and creates its shape
 * second, and Route then works out the lines for what the context holds. Entities and relations
 * should be in place before Route is called, and it has to be called again after a change that
 * moves lines.
 */
#pragma once
// A diagram source over a handful of model objects built directly, and a
// context that routes with the diagram's own routing.

#include "diagram/diagram_source.h"
#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_routing.h"
#include "diagram/graph_texts.h"
#include "diagram_fixture.h"
#include "model/structDFD.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QHash>

#include <memory>

class TestSource : public IDiagramSource
{
public:
    TestSource() : title(nullptr) {}

    const TDiagramViewOptions &ViewOptions() const override { return view; }
    const TDiagramColors &Colors() const override { return colors; }
    TEntity *FindEntity(qint32 id) const override { return Find(entities, id); }
    TAttribute *FindAttribute(qint32 id) const override { return Find(attributes, id); }
    // Returns the attributes in the order they were added. An unknown entity gives an empty list.
    std::vector<TAttribute *> AttributesOf(qint32 entityId) const override
    {
        std::vector<TAttribute *> result;
        for (const auto &a : attributes)
            if (a->ENTITYID == entityId)
                result.push_back(a.get());
        return result;
    }
    QStringList IndexNamesOf(qint32 entityId) const override { return indexNames.value(entityId); }
    QString AttributeTypeText(const TAttribute &a, bool) const override { return typeTexts.value(a.ID()); }
    TRelace *FindRelation(qint32 id) const override { return Find(relations, id); }
    Tsubmod_item *FindPlacement(qint32 id) const override { return Find(placements, id); }
    // The cast is needed because title is held by value and so is const in this method. The other
    // lookups go through unique_ptr, which does not pass its constness on to the object.
    TRazitko *TitleBlock() const override { return const_cast<TRazitko *>(&title); }
    TRazitko_item *FindTitleItem(qint32 id) const override { return Find(titleItems, id); }
    QString SubmodelName() const override { return submodelName; }
    TFreetext *FindNote(qint32 id) const override { return Find(notes, id); }
    // The kind chooses the list, so a process and a data store may both have id 1. Any other kind
    // gives null, as does an id that is not in the list.
    TDfdObject *FindDfdObject(int kind, qint32 id) const override
    {
        switch (kind) {
        case dkProcess: return Find(processes, id);
        case dkTerminator: return Find(terminators, id);
        case dkDataStore: return Find(stores, id);
        default: return nullptr;
        }
    }
    TDataFlow *FindDataFlow(qint32 id) const override { return Find(flows, id); }

    // ---- building
    TEntity *AddEntity(qint32 id, const QString &name, QPoint at, QPoint size = {})
    {
        auto *e = Add(entities, id, name);
        e->POSITION = at;
        e->CORRECTION = size;
        e->COLOR = 0xFFFFFF;
        return e;
    }
    // The one name serves as both the object's name and its COLNAME. The entity id is stored
    // unchecked, so the attribute may be added before its entity.
    TAttribute *AddAttribute(qint32 entityId, qint32 id, const QString &name, bool pk = false, bool fk = false)
    {
        auto *a = Add(attributes, id, name);
        a->ENTITYID = entityId;
        a->COLNAME = name;
        a->PK = pk;
        if (fk)
            a->SetFkSource(1, 1, 1);
        return a;
    }
    // The name comes from the id, so relation 5 is called R5. Neither end is checked against the
    // entities.
    TRelace *AddRelation(qint32 id, qint32 parent, qint32 child, quint8 type = RelationCode::Identifying)
    {
        auto *r = Add(relations, id, QStringLiteral("R%1").arg(id));
        r->PARENTENTITYID = parent;
        r->CHILDENTITYID = child;
        r->TYPE = type;
        return r;
    }
    Tsubmod_item *AddPlacement(qint32 id, quint8 type, qint32 objectId, QPoint at)
    {
        auto *p = Add(placements, id, QString());
        p->ObjectType = type;
        p->ObjectId = objectId;
        p->Position = at;
        return p;
    }
    TFreetext *AddNote(qint32 id, const QStringList &text)
    {
        auto *n = Add(notes, id, QString());
        n->Text = text;
        return n;
    }
    // Serves the lists whose objects have a Position, such as processes, terminators and stores;
    // the caller passes the list itself, and its type decides what is created.
    template <class T> T *AddBox(std::vector<std::unique_ptr<T>> &list, qint32 id, const QString &name, QPoint at)
    {
        auto *o = Add(list, id, name);
        o->Position = at;
        return o;
    }
    // Each end is a kind together with an id, since the same id may occur in several lists.
    TDataFlow *AddFlow(qint32 id, const QString &name, quint8 fromKind, qint32 fromId, quint8 toKind, qint32 toId)
    {
        auto *f = Add(flows, id, name);
        f->FromObjType = fromKind;
        f->FromId = fromId;
        f->ToObjType = toKind;
        f->ToId = toId;
        return f;
    }
    // Destroys the object, so pointers handed out for it earlier must not be used afterwards; a
    // later lookup of the id gives null. An id that is not in the list changes nothing.
    template <class T> void Remove(std::vector<std::unique_ptr<T>> &list, qint32 id)
    {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto &o) { return o->ID() == id; }),
                   list.end());
    }

    TDiagramViewOptions view;
    TDiagramColors colors;
    std::vector<std::unique_ptr<TEntity>> entities;
    std::vector<std::unique_ptr<TAttribute>> attributes;
    std::vector<std::unique_ptr<TRelace>> relations;
    std::vector<std::unique_ptr<Tsubmod_item>> placements;
    std::vector<std::unique_ptr<TRazitko_item>> titleItems;
    std::vector<std::unique_ptr<TFreetext>> notes;
    std::vector<std::unique_ptr<TProcess>> processes;
    std::vector<std::unique_ptr<TTerminator>> terminators;
    std::vector<std::unique_ptr<TDataStore>> stores;
    std::vector<std::unique_ptr<TDataFlow>> flows;
    QHash<qint32, QStringList> indexNames;
    QHash<qint32, QString> typeTexts;
    TRazitko title;
    QString submodelName = QStringLiteral("Hlavní");

private:
    // Searches from the front, so of two objects with the same id the one added first is found.
    template <class T> static T *Find(const std::vector<std::unique_ptr<T>> &list, qint32 id)
    {
        for (const auto &o : list)
            if (o->ID() == id)
                return o.get();
        return nullptr;
    }
    // Each object has its own allocation, so the returned pointer stays valid while the vector
    // grows. Ids are not checked for duplicates.
    template <class T> static T *Add(std::vector<std::unique_ptr<T>> &list, qint32 id, const QString &name)
    {
        list.push_back(std::make_unique<T>(nullptr));
        list.back()->SetID(id);
        list.back()->SetName(name);
        return list.back().get();
    }
};

class RoutingContext : public TestContext
{
public:
    using TestContext::TestContext;
    // Replaces the version that only counts, and raises the counter itself so that tests can still
    // check it.
    void RouteAll() override
    {
        ++routeAllCalls;
        RouteDiagram(*this);
    }
};

class ShapeTest : public ::testing::Test
{
protected:
    ShapeTest() : ctx(&settings) { ctx.SetView(&view); }

    TGREntity *Entity(qint32 id, QPoint at, QPoint size = {}, const QString &name = QString())
    {
        src.AddEntity(id, name.isEmpty() ? QStringLiteral("E%1").arg(id) : name, at, size);
        auto *e = ctx.NewShape<TGREntity>(src, id);
        // The rows come first so that the size is worked out from the current ones. Attributes
        // added to the source after this call are not part of this pass.
        e->RefreshRows();
        e->CalcSize();
        return e;
    }
    // Creates the line without routing it; its route is worked out by Route.
    TGrRelation *Relation(qint32 id, qint32 parent, qint32 child, quint8 type = RelationCode::Identifying)
    {
        src.AddRelation(id, parent, child, type);
        return ctx.NewShape<TGrRelation>(src, id);
    }
    // Sides, lists and routes, as a paint does them.
    int Route()
    {
        // The order is fixed: RouteAll prepares the sides and lists that RouteLines then works
        // from. The result is that of RouteLines.
        ctx.RouteAll();
        return RouteLines(ctx);
    }

    // ctx is declared last so that it is destroyed first, while the settings, the view and the
    // source its shapes refer to still exist.
    TDiagramSettings settings;
    RecordingView view;
    TestSource src;
    RoutingContext ctx;
};
