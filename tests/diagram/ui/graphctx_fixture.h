/*
 * Tests first put objects into the model through the builders, then call Load, which has the
 * context build the shapes of one diagram mode, and finally find those shapes by kind and object
 * ID to act on them. The context works on a model, window, settings, metrics and view that the
 * fixture owns, so these must live as long as it does. Requests from the context to its window end
 * up in the recording window, where a test reads them back. Reset swaps in an empty model within
 * one test, which invalidates object pointers taken before.
 */
#pragma once
// A model-bound context over a small model with fixed text metrics, a
// window that records what the context asked of it, and builders of the
// objects the diagram tests place, connect and delete.

#include "../../document/docmodel_fixture.h"
#include "../diagram_fixture.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_texts.h"
#include "diagram/ui/graphcontext2.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"
#include "scripted_prompt.h"

#include <QImage>
#include <QPainter>

// Each override only stores its argument or counts the call. The order of calls is kept inside one
// list but not between different lists.
class RecordingWindow : public IDesignWindow
{
public:
    // Keeps every call and not just the last state, so a cursor that was set and released again
    // still shows as true, false.
    void SetBusyCursor(bool busy) override { busyCalls.push_back(busy); }
    void ToolUsed() override { ++toolUsed; }
    void UpdateTree(int code, TBase *, qint32) override { treeCodes.push_back(code); }
    // Stores the ID and not the reference, so the record stays readable after the process itself
    // is gone.
    void RemoveProcessNode(const TProcess &process) override { removedProcessNodes.push_back(process.ID()); }
    void BeginAttributeDragCursor(const QString &name) override { dragCursor = name; }
    // An empty name is also the state before any drag, so a test has to look at dragCursor while
    // the drag is still on.
    void EndAttributeDragCursor() override { dragCursor.clear(); }
    void ShowDfdLevel(qint32 processId) override { shownLevels.push_back(processId); }

    std::vector<bool> busyCalls;
    int toolUsed = 0;
    std::vector<int> treeCodes;
    std::vector<qint32> removedProcessNodes;
    QString dragCursor;
    std::vector<qint32> shownLevels;
};

class GraphContextTest : public ::testing::Test
{
protected:
    // The canvas size is computed from the page size, so LoadPageMetrics has to run before
    // SetCanvasSize. With pages of 750 x 1000 the canvas becomes 15000 x 20000.
    GraphContextTest() : ctx(model.get(), &window, &settings)
    {
        model->EnsureMainSubmodel();
        ctx.SetTextMetrics(&metrics);
        ctx.SetView(&view);
        ctx.LoadPageMetrics();
        ctx.SetCanvasSize(20 * ctx.PageWidth(), 20 * ctx.PageHeight());
    }

    // A fresh model bound to the context.
    void Reset()
    {
        // The context is detached first because the assignment below destroys the old model, and
        // the context would otherwise still point at it.
        ctx.SetModel(nullptr);
        model = docs.NewModel();
        model->EnsureMainSubmodel();
        ctx.SetModel(model.get());
    }
    // With withKey the entity also gets an attribute named after it in lower case: "A" gets
    // "a_id".
    TEntity *Entity(const QString &name, QPoint at, bool withKey = true)
    {
        TEntity *e = build::Entity(*model, name);
        e->SetName(name);
        e->POSITION = at;
        if (withKey)
            build::Attribute(*model, *e, name.toLower() + QStringLiteral("_id"), true);
        return e;
    }
    // The level goes into ProcessId, which says on which level the box lies and is not the ID of
    // the new process. Level 0 is the one the tests show unless they change it.
    TProcess *Process(qint32 level = 0, bool elementary = false, QPoint at = {300, 300})
    {
        auto *p = model->Processes.AddNewItem();
        p->ProcessId = level;
        p->LowestLevel = elementary;
        p->Position = at;
        return p;
    }
    // The default positions of the three data-flow boxes differ, so one of each kind can stand
    // side by side. Two boxes of one kind need explicit positions or they lie on the same point.
    TTerminator *Terminator(qint32 level = 0, QPoint at = {50, 50})
    {
        auto *t = model->Terminators.AddNewItem();
        t->ProcessId = level;
        t->Position = at;
        return t;
    }
    TDataStore *Store(qint32 level = 0, QPoint at = {600, 50})
    {
        auto *d = model->DataStores.AddNewItem();
        d->ProcessId = level;
        d->Position = at;
        return d;
    }
    // Shows the diagram as the window builds it, unchanged.
    void Load(int mode = 0)
    {
        // Mode 0 is the entity diagram and mode 1 the data-flow diagram. The mode is set before
        // loading because it decides which shapes are built, and Changed is cleared last so that a
        // later mark comes from the test's own action.
        ctx.SetDiagramMode(mode);
        ctx.LoadDiagram();
        model->Changed = false;
    }
    // Searches the objects and then the lines, and returns the first shape whose kind and object
    // ID both match, or null. The cast is unchecked, so T has to fit the kind, as TGREntity fits
    // gkEntity.
    template <class T = TGrBase> T *ShapeOf(int kind, qint32 id) const
    {
        for (const tlistbase *list : {&ctx.Objects(), &ctx.Lines()})
            for (int i = 0; i < list->Count(); ++i)
                if (list->Item(i)->Kind() == kind && list->Item(i)->ObjectId() == id)
                    return static_cast<T *>(list->Item(i));
        return nullptr;
    }
    int CountKind(int kind) const
    {
        // Both lists are counted, so the same call works for boxes and for lines; each comparison
        // adds 0 or 1.
        int n = 0;
        for (const tlistbase *list : {&ctx.Objects(), &ctx.Lines()})
            for (int i = 0; i < list->Count(); ++i)
                n += list->Item(i)->Kind() == kind;
        return n;
    }
    // Routes and paints the whole diagram into an image, as a window does.
    QImage Paint()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before painting to give the same
        // background in each run.
        image.fill(Qt::white);
        QPainter painter(&image);
        ctx.PaintTo(&painter, true);
        return image;
    }
    QStringList AttributesOf(const TEntity &e) const
    {
        // The names come in the order of the model's attribute list, so comparing the result with
        // a QStringList checks the order too.
        QStringList names;
        for (const TAttribute *a : model->Attributes) {
            if (a->ENTITYID == e.ID())
                names << a->Name();
        }
        return names;
    }

    ScriptedPrompt prompt;
    TDocFixture docs;
    // Created by docs, so it has to be declared after it.
    std::unique_ptr<TModel> model = docs.NewModel();
    TDiagramSettings settings;
    FixedMetrics metrics;
    RecordingView view;
    RecordingWindow window;
    // Declared last on purpose: its constructor takes the model, window and settings, which must
    // exist by then, and being destroyed first it never outlives them.
    tgraphcontext2 ctx;
};
