// The data-flow check of a window's model: flows whose process is gone are
// deleted, copies whose original is gone are reported.

#include "design.h"

#include "hintwindow.h"
#include "diagram/ui/graphcontext2.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/prompt.h"
#include "model/structDFD.h"

void tf_design::CheckDataFlows()
{
    TModel &m = *m_model;
    auto processMissing = [&m](int kind, qint32 id) { return kind == dkProcess && !m.Processes.FindById(id); };
    bool deleted = false;
    // The shapes point to the flows: nothing paints until the diagram is
    // rebuilt, although the messages run an event loop.
    const bool wasSuspended = m_paintSuspended;
    m_paintSuspended = true;
    {
        TModelEdit edit(m);
        for (int i = m.DataFlows.Count() - 1; i >= 0; --i) {
            TDataFlow *flow = m.DataFlows.Item(i);
            if (!processMissing(flow->FromObjType, flow->FromId) && !processMissing(flow->ToObjType, flow->ToId))
                continue;
            // A copy is named by its original; an original by its own name.
            const TDataFlow *named = flow->ParentId != 0 ? m.DataFlows.FindById(flow->ParentId) : flow;
            userPrompt().showMessage(QStringLiteral("dfd nazev %1 id %2 parentid %3")
                                         .arg(named ? named->Name() : QString())
                                         .arg(flow->ID())
                                         .arg(flow->ParentId),
                                     IUserPrompt::Warning);
            if (!deleted) {
                m_hint->UpdateHint(nullptr, {}, {});
                m_context->ClearAll();
            }
            m.DataFlows.DeleteItem(i);
            edit.Touch();
            deleted = true;
        }
        edit.Commit();
    }
    if (deleted)
        RebuildDiagram();
    m_paintSuspended = wasSuspended;
    for (int i = m.DataFlows.Count() - 1; i >= 0; --i)
        if (!m.DataFlows.Item(i)->GetOriginal())
            userPrompt().showMessage(QStringLiteral("chybi master dataflow"), IUserPrompt::Warning);
    if (deleted)
        InvalidateCanvas();
}
