// The transfer dialog: it offers only the enabled other definitions, cannot
// run without one, hands a converted copy to a new window and shows the
// log when asked, leaving the active model as it was.
#include "qt_gtest_print.h"
#include "scripted_prompt.h"

#include "example_env.h"
#include "example_models.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/TransferModel.h"
#include "generation/ui/transferdlg.h"
#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "model/struct_index.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TransferDialog, WithoutAnotherDefinitionNothingCanRun)
{
    TExampleEnvironment env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    auto model = BuildErExample(TExampleServer::SQLite, &env.Models, &env.Settings);
    // Switches off every definition that has a user override with the same ID, the model's own
    // included. The dialog is built after the loop, as its list is checked straight after
    // construction.
    for (int i = 0; i < env.Store.Definitions.Count(); ++i) {
        TModelDef *def = env.Store.Definitions.GetDefinition(i);
        if (TCustomModelDef *custom = env.Store.Overrides.FindById(def->ID()))
            custom->Disabled = TCustomModelDef::dsDisabled;
    }
    Tf_prevod_sady dialog(*model, nullptr);
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cb_platformy"))->count(), 0);
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("b_run"))->isEnabled());
    EXPECT_EQ(dialog.SelectedTarget(), nullptr);
}

TEST(TransferDialog, RunOpensTheConvertedCopyAndShowsTheLog)
{
    ScriptedPrompt prompt;
    TExampleEnvironment env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    auto model = BuildErExample(TExampleServer::PostgreSQL, &env.Models, &env.Settings);
    // Counted before the run, because the number is needed twice: for the log line and to show
    // that the source kept its indexes.
    const int indexes = model->Indexes.Count();
    ASSERT_GT(indexes, 0);
    Tf_prevod_sady dialog(*model, nullptr);
    auto *targets = dialog.findChild<QComboBox *>(QStringLiteral("cb_platformy"));
    ASSERT_GT(targets->count(), 0);
    // The model's own definition is not offered as a target; findData gives -1 for an ID that is
    // not in the list.
    EXPECT_EQ(targets->findData(model->DATABASEID), -1);
    targets->setCurrentIndex(targets->findData(ExampleDefinitionId(TExampleServer::SQLite)));
    // Unticking the indexes drops them from the copy only: the copy must end with none and the
    // source with all of them.
    dialog.findChild<QCheckBox *>(QStringLiteral("ch_indexy"))->setChecked(false);
    dialog.findChild<QCheckBox *>(QStringLiteral("ch_showreport"))->setChecked(true);

    std::unique_ptr<TModel> opened;
    QStringList shownLog;
    // Takes the copy over by moving it out of the dialog's pointer and answers true for opened.
    // The copy then outlives the dialog, and no window area is needed, so the dialog gets a null
    // one.
    dialog.OpenModel = [&opened](std::unique_ptr<TModel> &m) {
        opened = std::move(m);
        return true;
    };
    // Keeps the lines instead of showing a window, so the log can be searched after the click.
    dialog.ShowLog = [&shownLog](const QStringList &lines) { shownLog = lines; };
    dialog.findChild<QPushButton *>(QStringLiteral("b_run"))->click();

    ASSERT_NE(opened, nullptr) << prompt.messages.join(u'\n').toStdString();
    EXPECT_EQ(opened->DATABASEID, ExampleDefinitionId(TExampleServer::SQLite));
    EXPECT_EQ(opened->Indexes.Count(), 0);
    EXPECT_EQ(model->Indexes.Count(), indexes);
    EXPECT_EQ(model->DATABASEID, ExampleDefinitionId(TExampleServer::PostgreSQL));
    EXPECT_TRUE(shownLog.contains(QStringLiteral("Převod dokončen")));
    // The log names how many indexes were dropped; a source with 4 gives "Vypuštěny indexy: 4".
    EXPECT_TRUE(shownLog.contains(QStringLiteral("Vypuštěny indexy: %1").arg(indexes)));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Without a replacement the copy goes into a new model window of the
// window area, and becomes the active model.
TEST(TransferDialog, CopyOpensInANewModelWindow)
{
    ScriptedPrompt prompt;
    TExampleEnvironment env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    auto model = BuildErExample(TExampleServer::MariaDB, &env.Models, &env.Settings);
    QMdiArea area;
    // OpenModel is left unset here, so the run has to use the area. An empty message list shows
    // that nothing was reported on the way.
    Tf_prevod_sady dialog(*model, &area);
    auto *targets = dialog.findChild<QComboBox *>(QStringLiteral("cb_platformy"));
    targets->setCurrentIndex(targets->findData(ExampleDefinitionId(TExampleServer::Firebird)));
    dialog.b_runClick();
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(u'\n').toStdString();
    const QList<QMdiSubWindow *> windows = area.subWindowList();
    ASSERT_EQ(windows.size(), 1);
    auto *window = qobject_cast<tf_design *>(windows.constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Model()->DATABASEID, ExampleDefinitionId(TExampleServer::Firebird));
    // The conversion changes the database but loses no entity.
    EXPECT_EQ(window->Model()->Entities.Count(), model->Entities.Count());
    EXPECT_EQ(designHost().ActiveModel(), window->Model());
    // The host is told to let go first: deleting the window destroys the model, and the active
    // pointer would be left dangling.
    designHost().SetActiveModel(nullptr);
    // The window owns the copy: closing it leaves the source alone.
    delete window;
    EXPECT_EQ(model->DATABASEID, ExampleDefinitionId(TExampleServer::MariaDB));
}

} // namespace
