// The editors the diagram opens on a double click, through the installed
// IDiagramEditors.

#include "editors_ui_fixture.h"

#include "editors/ui/editors_impl.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_freetext_edit.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks the entity and note editors behind diagramEditors(), including the result that tells the
// caller whether something changed. OnDialog queues a step for the next modal dialog; the edit
// call then blocks until that step closes it, so the step must be queued first. The fixture
// installs the editors before a test and removes them afterwards.
template<class Dialog> void OnDialog(std::function<void(Dialog &)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class DiagramEditors : public ::testing::Test
{
protected:
    TEditorsUiFixture f;
    TEditors editors;
    void SetUp() override { InstallEditors(&editors); }
    // The hook is global and keeps pointing at the member editors, so it is cleared before the
    // fixture is destroyed.
    void TearDown() override { InstallEditors(nullptr); }
};

TEST_F(DiagramEditors, EntityEditorReportsWhetherItChangedSomething)
{
    OnDialog<Tf_entita_view>([](Tf_entita_view &d) {
        d.e_entita->setText(QStringLiteral("Client"));
        d.b_ok->click();
    });
    EXPECT_TRUE(diagramEditors().EditEntity(*f.Model, *f.Customer));
    EXPECT_EQ(f.Customer->Name(), QStringLiteral("Client"));

    // Clears the mark of the accepted edit, so that the last check sees the effect of Cancel
    // alone.
    f.Model->SetModified(false);
    OnDialog<Tf_entita_view>([](Tf_entita_view &d) { d.b_cancel->click(); });
    EXPECT_FALSE(diagramEditors().EditEntity(*f.Model, *f.Customer));
    EXPECT_FALSE(f.Model->Changed);
}

TEST_F(DiagramEditors, NoteEditor)
{
    TFreetext *note = f.Model->AddFreeText();
    OnDialog<Tf_freetext_edit>([](Tf_freetext_edit &d) {
        d.m_text->setPlainText(QStringLiteral("hello"));
        d.AcceptEdit();
    });
    EXPECT_TRUE(diagramEditors().EditNote(*f.Model, *note));
    EXPECT_EQ(note->Text, QStringList{"hello"});
    EXPECT_TRUE(f.Model->Changed);
}

} // namespace
