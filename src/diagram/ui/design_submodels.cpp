// The submodel commands of a diagram window: the submodel list, the
// properties of the submodel shown, new submodels (empty or from the
// selected entities) and the relations drawn in the submodel shown.  Every
// dialog works on this window's model, whichever model is active.

#include "design.h"

#include "dialog_entries.h"
#include "hintwindow.h"
#include "submodel_dialogs.h"

#include "diagram/graph_entity.h"
#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <memory>

bool tf_design::CanEditSubmodel() const
{
    return bool(dialogEntries().EditSubmodel);
}

void tf_design::EditSubmodels()
{
    const qint32 shownId = m_currentSubmodel ? m_currentSubmodel->ID() : 0;
    bool accepted = false;
    {
        // The dialog may replace the submodels and placements the shapes
        // point to: nothing paints until the diagram is rebuilt.
        const bool wasSuspended = m_paintSuspended;
        m_paintSuspended = true;
        Tf_submodely dialog(this, *m_model);
        // The shown submodel may be gone; never keep a pointer into the
        // freed list, nor shapes over the freed placements.
        dialog.BeforeReplace = [this] {
            m_currentSubmodel = nullptr;
            m_hint->UpdateHint(nullptr, {}, {});
            m_context->ClearAll();
        };
        dialog.exec();
        accepted = dialog.Accepted();
        if (accepted) {
            m_model->EnsureMainSubmodel();
            if (!m_model->Submodels.FindById(shownId))
                m_model->IDSUBMOD = 0;
            else
                m_model->IDSUBMOD = shownId;
            m_context->Updates().Clear();
            m_context->SetRoutesDirty();
            m_model->ResolveSubmodelItems(nullptr);
        }
        m_paintSuspended = wasSuspended;
    }
    if (!accepted)
        return;
    TSubmodel *show = m_model->GetCurrentSubmodel();
    if (!show)
        show = m_model->Submodels.FindById(0);
    RebuildTree();
    ShowSubmodel(show, false);
    UpdateTree(5, nullptr);
    FireViewChanged();
}

void tf_design::EditSubmodelProperties()
{
    if (!m_currentSubmodel || !dialogEntries().EditSubmodel)
        return;
    const TSubmodelEditResult r =
        dialogEntries().EditSubmodel(this, *m_model, *m_currentSubmodel, m_model->SubmodelItems, {});
    if (!r.Accepted)
        return;
    m_context->SetRoutesDirty();
    m_model->ResolveSubmodelItems(m_currentSubmodel);
    RebuildDiagram();
    RebuildTree();
    UpdateTree(5, nullptr);
    RefreshDiagram();
}

void tf_design::AddNewSubmodel(const QList<TEntity *> &entities)
{
    if (!dialogEntries().EditSubmodel)
        return;
    std::unique_ptr<TSubmodel> submodel(m_model->CreateSubmodel());
    const TSubmodelEditResult r =
        dialogEntries().EditSubmodel(this, *m_model, *submodel, m_model->SubmodelItems, entities);
    if (!r.Accepted)
        return;
    TSubmodel *added = submodel.get();
    {
        TModelEdit edit(*m_model);
        m_model->Submodels.Add(submodel.release());
        edit.Touch();
        edit.Commit();
    }
    m_model->ResolveSubmodelItems(added);
    m_context->SetRoutesDirty();
    ShowSubmodel(added, false);
    RebuildTree();
    UpdateTree(5, nullptr);
    FireViewChanged();
}

void tf_design::NewSubmodel()
{
    AddNewSubmodel({});
}

void tf_design::NewSubmodelFromSelection()
{
    QList<TEntity *> entities;
    auto collect = [&entities](const TGrBase *shape) {
        if (auto *e = dynamic_cast<const TGREntity *>(shape))
            if (e->Entity() && !entities.contains(e->Entity()))
                entities << e->Entity();
    };
    collect(m_context->Selection().GetCurrent());
    for (const TGrBase *shape : m_context->Selection().Items())
        collect(shape);
    AddNewSubmodel(entities);
}

void tf_design::EditVisibleRelations()
{
    if (!m_currentSubmodel)
        return;
    Tf_SubmodelRelVisible dialog(this, this, *m_model, *m_currentSubmodel);
    // OK stores the flags and marks the model when one changed.
    if (dialog.exec() == QDialog::Accepted)
        RebuildDiagram();
}
