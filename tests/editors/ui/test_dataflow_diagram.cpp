// The data-flow editors opened from the diagram: what the diagram does with
// a process whose minispecification switch the editor turned.

#include "../../diagram/ui/graphctx_fixture.h"
#include "dataflow_fixture.h"
#include "editors_fixture.h"

#include "editors/ui/dataflow_edit.h"
#include "editors/ui/editors_impl.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

namespace {

// Drives the process editor from the diagram and checks what happens to the process's
// decomposition. A step is queued with OnProcessDialog first, then EditProcess opens the modal
// dialog, whose event loop runs the step; the step must close the dialog, or the call would not
// return. The editors are installed for the length of a test and removed afterwards.
void OnProcessDialog(std::function<void(Tf_Proces_edit &)> step)
{
    // The step is captured by value because it runs after this function has returned.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Tf_Proces_edit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class DataFlowDiagram : public GraphContextTest
{
protected:
    TTestEditorEnvironment environment;
    TEditors editors;
    void SetUp() override { InstallEditors(&editors); }
    void TearDown() override { InstallEditors(nullptr); }

    // Counts the processes and flows lying directly in the given process; deeper levels are left
    // out.
    int CountIn(qint32 level) const
    {
        int n = 0;
        for (const TProcess *p : model->Processes)
            n += p->ProcessId == level;
        for (const TDataFlow *f : model->DataFlows)
            n += f->ProcessId == level;
        return n;
    }
};

TEST_F(DataFlowDiagram, MinispecificationOnDropsTheDecompositionAndOffCopiesTheFlowsIn)
{
    TDataFlowFixture d(*model, 0);
    Load(1);
    ASSERT_GT(CountIn(d.Order->ID()), 0);

    // Checked, warned, then cancelled: the decomposition stays.
    OnProcessDialog([](Tf_Proces_edit &w) {
        w.ch_lowest->click();
        w.CancelEdit();
    });
    ctx.EditProcess(ShapeOf<TGrProcess>(gkProcess, d.Order->ID()));
    EXPECT_EQ(prompt.messages.size(), 1);
    EXPECT_FALSE(d.Order->LowestLevel);
    EXPECT_GT(CountIn(d.Order->ID()), 0);

    OnProcessDialog([](Tf_Proces_edit &w) {
        w.ch_lowest->click();
        w.AcceptEdit();
    });
    ctx.EditProcess(ShapeOf<TGrProcess>(gkProcess, d.Order->ID()));
    // The prompt collects messages across openings: one from the cancelled round and one from
    // this.
    EXPECT_EQ(prompt.messages.size(), 2);
    EXPECT_TRUE(d.Order->LowestLevel);
    EXPECT_EQ(model->Processes.FindById(d.Check->ID()), nullptr);
    EXPECT_EQ(CountIn(d.Order->ID()), 0);
    EXPECT_TRUE(model->Changed);

    // Off again: the flows entering and leaving the process get their
    // counterparts in its (now empty) decomposition.
    OnProcessDialog([](Tf_Proces_edit &w) {
        w.ch_lowest->click();
        w.AcceptEdit();
    });
    ctx.EditProcess(ShapeOf<TGrProcess>(gkProcess, d.Order->ID()));
    EXPECT_FALSE(d.Order->LowestLevel);
    int copies = 0;
    for (const TDataFlow *f : model->DataFlows)
        copies += f->ProcessId == d.Order->ID() && f->ParentId != 0;
    EXPECT_GT(copies, 0);
}

} // namespace
