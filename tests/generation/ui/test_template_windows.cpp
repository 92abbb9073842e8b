// The windows of the template tools on the offscreen platform: the template
// editor (rights, the tree operations, saving, a refused save, a foreign
// template selected), the data-type map dialog and the maps page, and the
// buttons that open them.
#include "qt_gtest_print.h"
#include "scripted_prompt.h"

#include "example_env.h"
#include "example_models.h"

#include "document/DefinitionStore.h"
#include "document/conversionmap_session.h"
#include "document/model.h"
#include "document/template_trust.h"
#include "editors/editor_env.h"
#include "generation/ui/conversion_map_dialog.h"
#include "generation/ui/database_pages.h"
#include "generation/ui/templates_edit.h"
#include "generation/ui/transferdlg.h"
#include "model/struct_types.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

// Placements go to a settings file of the test's own.
class TemplateWindowSettings : public IEditorEnvironment
{
public:
    // The object registers itself and withdraws again on destruction, so windows made in between
    // find their settings here and no pointer to a dead fixture stays behind.
    TemplateWindowSettings() { setEditorEnvironment(this); }
    ~TemplateWindowSettings() override { setEditorEnvironment(nullptr); }
    QTemporaryDir SettingsDir;
    // Each call gives the caller its own QSettings over the same INI file, so what one window
    // stores the next can read, until the temporary folder goes.
    std::unique_ptr<QSettings> OpenSettings() const override
    {
        return std::make_unique<QSettings>(SettingsDir.filePath(QStringLiteral("brindle2.ini")), QSettings::IniFormat);
    }
};

// Every test gets a new fixture, so the folder, the model, the scripted answers and the template
// sets start afresh and no test depends on another.
class TemplateWindows : public ::testing::Test
{
protected:
    TemplateWindows() : Env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"))
    {
        // The document settings are set before the model is built. Consents are forgotten as well,
        // since the declined-script test counts on being asked exactly once.
        setDocumentSettings(&Env.Settings);
        ForgetTemplateConsents();
        Model = std::make_unique<TModel>(&Env.Models, &Env.Settings);
        Model->SetDatabaseId(ExampleDefinitionId(TExampleServer::PostgreSQL));
        UserFile = Dir.filePath(QStringLiteral("Brindle.TU2"));
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while
    // Env.Settings still exists.
    ~TemplateWindows() override { setDocumentSettings(nullptr); }

    // The editor works on the sets of Env.Store through pointers, so a test can check an edit
    // there directly. UserFile is read at the moment of the call: a test may redirect the next
    // save while an editor is open. The system file name points into the temporary folder, which
    // keeps the shipped file out of a save. The functions capture the fixture and must not outlive
    // it.
    TTemplateToolsEnvironment Tools(bool expert)
    {
        TTemplateToolsEnvironment env;
        env.SystemSets = &Env.Store.Definitions;
        env.UserSets = &Env.Store.Overrides;
        env.Expert = expert;
        env.UserFile = [this] { return UserFile; };
        env.SystemFile = [this] { return Dir.filePath(QStringLiteral("Brindle.TS2")); };
        env.UserDataFolder = Dir.path();
        return env;
    }

    // As in Tools, the path is looked up at each call, so one dialog can save to a good path and
    // the next be refused.
    TDefinitionAccess Access()
    {
        TDefinitionAccess access;
        access.Store = &Env.Store;
        access.UserFile = [this] { return UserFile; };
        return access;
    }

    // A path where nothing can be written, also for root: a file stands
    // where its folder would be.
    QString Unwritable()
    {
        // Opening for writing is what creates the file; it stays empty and is closed when the
        // QFile goes out of scope.
        QFile blocker(Dir.filePath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return blocker.fileName() + QStringLiteral("/Brindle.TU2");
    }

    // Members are built from the top down and destroyed in reverse. The placements are redirected
    // before anything else exists, and Model, which is given pointers into Env, must stay declared
    // after it.
    TemplateWindowSettings Settings;
    ScriptedPrompt Prompt;
    TExampleEnvironment Env;
    std::unique_ptr<TModel> Model;
    QTemporaryDir Dir;
    QString UserFile;
};

TEST_F(TemplateWindows, TheSystemLevelsAreReadOnlyWithoutExpertMode)
{
    ASSERT_GT(Env.Store.Definitions.Templates.Count(), 0);
    // The category comes from a template that is really there, so the level node looked up below
    // has a child to select whatever the shipped file holds.
    const int category = Env.Store.Definitions.Templates.GetTemplate(0)->Category;
    for (const bool expert : {false, true}) {
        SCOPED_TRACE(expert);
        TF_view_sablony editor(nullptr, *Model, Tools(expert));
        EXPECT_EQ(editor.m_Expert->menuAction()->isVisible(), expert);
        // A shared template of the system file (level 0).
        QTreeWidgetItem *level0 = editor.LevelNode(tlSystem, category);
        ASSERT_NE(level0, nullptr);
        ASSERT_GT(level0->childCount(), 0);
        ASSERT_TRUE(editor.SelectNode(level0->child(0)));
        EXPECT_EQ(editor.EditingEnabled(), expert);
        EXPECT_EQ(editor.e_name->isEnabled(), expert);
        EXPECT_EQ(editor.m_ScriptSource->isReadOnly(), !expert);
        // "Přidat" on the level node adds only for the expert.
        ASSERT_TRUE(editor.SelectNode(level0));
        // Counted anew in each pass, so the expected growth is 0 without expert rights and 1 with
        // them.
        const int before = Env.Store.Definitions.Templates.Count();
        TTemplate *added = editor.AddTemplate();
        EXPECT_EQ(added != nullptr, expert);
        EXPECT_EQ(Env.Store.Definitions.Templates.Count(), before + (expert ? 1 : 0));
        // Only the expert pass gets here. The new template still waits for OK, so it is stored
        // first and then taken out of the shared set by its ID.
        if (added) {
            editor.StoreTemplate();
            Env.Store.Definitions.Templates.RemoveById(added->ID());
        }
    }
}

// One long scenario: each step works on the templates and the selection left by the step before,
// so the order of the blocks matters.
TEST_F(TemplateWindows, AddStoreMoveCopyAndDeleteInTheTree)
{
    TF_view_sablony editor(nullptr, *Model, Tools(true));
    QTreeWidgetItem *level3 = editor.LevelNode(tlUserDatabase, 2);
    ASSERT_TRUE(editor.SelectNode(level3));
    TTemplate *first = editor.AddTemplate();
    ASSERT_NE(first, nullptr);
    // The default name is built from the new ID, so ID 7 gives "Sablona7". Level and category come
    // from the selected level node.
    EXPECT_EQ(first->Name(), QStringLiteral("Sablona%1").arg(first->ID()));
    EXPECT_EQ(first->Level, tlUserDatabase);
    EXPECT_EQ(first->Category, 2);
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.TreeView1->currentItem()->parent(), level3);

    // While it waits for OK another node cannot be chosen.
    EXPECT_FALSE(editor.SelectNode(editor.LevelNode(tlModel, 2)));
    EXPECT_EQ(editor.CurrentTemplate(), first);
    editor.e_name->setText(QStringLiteral("První"));
    // The editor holds one text, the template a list of lines: the line break splits it into two
    // entries when it is stored.
    editor.m_ScriptSource->setText(QStringLiteral("řádek 1\nřádek 2"));
    editor.StoreTemplate();
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(first->Name(), QStringLiteral("První"));
    EXPECT_EQ(first->Value, (QStringList{QStringLiteral("řádek 1"), QStringLiteral("řádek 2")}));
    EXPECT_EQ(editor.NodeOf(first)->text(0), QStringLiteral("První"));

    // A second one, then up: the two change places in the tree and the list.
    ASSERT_TRUE(editor.SelectNode(level3));
    // The second template lands below the first. One step up puts it at childCount() - 2 and
    // leaves the first as the last child.
    TTemplate *second = editor.AddTemplate();
    editor.StoreTemplate();
    ASSERT_TRUE(editor.MoveTemplate(true));
    EXPECT_EQ(level3->child(level3->childCount() - 2), editor.NodeOf(second));
    // Templates of the user's database level live in the custom definition of the model's
    // database, so the order is checked there as well as in the tree.
    TTemplateList &list = Model->GetCustomModelDef()->Templates;
    EXPECT_LT(list.IndexOf(second), list.IndexOf(first));

    // Another category moves the node to that category's level node.
    ASSERT_TRUE(editor.SelectNode(editor.NodeOf(first)));
    // Choosing a category only marks the template as modified; the field and the place in the tree
    // follow when it is stored. List index 5 stands for category 5.
    editor.cb_kategorie->setCurrentIndex(5);
    EXPECT_TRUE(editor.Modified());
    editor.StoreTemplate();
    EXPECT_EQ(first->Category, 5);
    EXPECT_EQ(editor.NodeOf(first)->parent(), editor.LevelNode(tlUserDatabase, 5));

    // Copied to the user's shared templates.
    TTemplate *copy = editor.CopyTemplateToLevel(tlUserGlobal);
    // The copy is made from the current template, still the first one. It keeps the name and
    // category 5, and only the level differs.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), QStringLiteral("První"));
    EXPECT_EQ(editor.NodeOf(copy)->parent(), editor.LevelNode(tlUserGlobal, 5));

    // Deleted after the question.
    ASSERT_TRUE(editor.SelectNode(editor.NodeOf(second)));
    // The name is read before the deletion. Afterwards the pointer serves only as a key for the
    // lookups that must find nothing.
    const QString secondName = second->Name();
    Prompt.answers.push_back(IUserPrompt::Yes);
    EXPECT_TRUE(editor.DeleteTemplate());
    EXPECT_EQ(Prompt.questions.last(), QStringLiteral("Opravdu zrušit šablonu %1 ?").arg(secondName));
    EXPECT_EQ(list.IndexOf(second), -1);
    EXPECT_EQ(editor.NodeOf(second), nullptr);

    // The model has not changed: only the user sets have.
    EXPECT_FALSE(Model->Changed);
    EXPECT_TRUE(editor.Session().UserSetsChanged());
}

TEST_F(TemplateWindows, TheUserSetsAreSavedAndReadBack)
{
    {
        TF_view_sablony editor(nullptr, *Model, Tools(false));
        ASSERT_TRUE(editor.SelectNode(editor.LevelNode(tlUserGlobal, 0)));
        editor.AddTemplate();
        editor.e_name->setText(QStringLiteral("Uložená"));
        editor.StoreTemplate();
        // Closing is what writes the file. The inner block then destroys the window before the
        // file is read.
        ASSERT_TRUE(editor.CloseEditor());
    }
    EXPECT_FALSE(Model->Changed);
    // A new, empty list is filled from disk, so the checks see what was written and not what the
    // editor left in memory.
    TCustomList_Sady back;
    back.LoadFromFile(UserFile);
    ASSERT_EQ(back.Templates.Count(), 1);
    EXPECT_EQ(back.Templates.GetTemplate(0)->Name(), QStringLiteral("Uložená"));
    EXPECT_EQ(back.Templates.GetTemplate(0)->Level, tlUserGlobal);
}

TEST_F(TemplateWindows, ASaveThatFailsIsShownAndTheWindowStaysOpen)
{
    // The path is changed before the close, which is when the save asks for it.
    UserFile = Unwritable();
    TF_view_sablony editor(nullptr, *Model, Tools(false));
    ASSERT_TRUE(editor.SelectNode(editor.LevelNode(tlUserGlobal, 0)));
    editor.AddTemplate();
    editor.StoreTemplate();
    EXPECT_FALSE(editor.CloseEditor());
    ASSERT_FALSE(Prompt.messages.isEmpty());
    EXPECT_TRUE(Prompt.messages.last().startsWith(QStringLiteral("Uživatelské šablony nebyly uloženy"))) << Prompt.messages.last().toStdString();
    // After the refusal the sets still count as changed, so the next close tries again. With
    // UserFile redirected, that second try succeeds without a further edit.
    EXPECT_TRUE(editor.Session().UserSetsChanged());
    UserFile = Dir.filePath(QStringLiteral("elsewhere.TU2"));
    EXPECT_TRUE(editor.CloseEditor());
    EXPECT_TRUE(QFileInfo::exists(UserFile));

    // A template waiting for OK asks first; only Yes closes.
    TF_view_sablony second(nullptr, *Model, Tools(false));
    // The template added through the first editor is found here too, because both editors share
    // the same user sets.
    ASSERT_TRUE(second.SelectNode(second.LevelNode(tlUserGlobal, 0)->child(0)));
    second.e_name->setText(QStringLiteral("changed"));
    Prompt.answers.push_back(IUserPrompt::No);
    EXPECT_FALSE(second.CloseEditor());
    EXPECT_EQ(Prompt.questions.last(), QStringLiteral("Editace šablon není potvrzena.Opravdu skončit editaci šablon ?"));
}

TEST_F(TemplateWindows, AModelFilesScriptRunsNothingWhenSelectedAndDeclined)
{
    // This file exists only if the script has run, so its absence proves that selecting the
    // template executed nothing.
    const QString marker = Dir.filePath(QStringLiteral("marker.txt"));
    Model->Origin = Dir.filePath(QStringLiteral("foreign.dm2"));
    TTemplate *t = Model->Templates.AddNewItem();
    t->SetName(QStringLiteral("Foreign"));
    t->Level = tlModel;
    t->Language = 1;
    t->MainScript = true;
    // The writing statement stands outside both functions, so merely loading the script would
    // create the marker, even if neither DefineVariables nor Main were called.
    t->Value = {QStringLiteral("TextStream.Writeln('x'); TextStream.SaveToFile('%1');").arg(marker),
                QStringLiteral("function DefineVariables() {}"), QStringLiteral("function Main() {}")};
    // Building the template may mark the model, so the flag is cleared here. The last check then
    // speaks only of what the editor did.
    Model->SetModified(false);
    TF_view_sablony editor(nullptr, *Model, Tools(false));
    QTreeWidgetItem *node = editor.NodeOf(t);
    ASSERT_NE(node, nullptr);
    Prompt.answers.push_back(IUserPrompt::No);
    ASSERT_TRUE(editor.SelectNode(node));
    // Exactly one question: neither showing the template nor the declined answer may lead to a
    // second one.
    EXPECT_EQ(Prompt.questions.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(marker));
    // Shown all the same, and nothing marked.
    EXPECT_EQ(editor.e_name->text(), QStringLiteral("Foreign"));
    EXPECT_FALSE(editor.Modified());
    ASSERT_TRUE(editor.CloseEditor());
    EXPECT_FALSE(Model->Changed);
}

// ---------------------------------------------------------- data-type maps

TEST_F(TemplateWindows, TheMapDialogOpensTheTypeOfATickedRowAndSavesOnOk)
{
    const qint32 from = ExampleDefinitionId(TExampleServer::PostgreSQL);
    const qint32 to = ExampleDefinitionId(TExampleServer::SQLite);
    // The constructor takes the target before the source, while the map lookups below take the
    // source first. Swapped IDs would compile all the same.
    Tf_prevod_sady_map dialog(nullptr, to, from, Access());
    dialog.show();
    TConversionMapPanel *panel = dialog.Panel();
    EXPECT_EQ(panel->FromId(), from);
    EXPECT_EQ(panel->ToId(), to);
    ASSERT_GT(panel->Tree->topLevelItemCount(), 0);
    QTreeWidgetItem *row = panel->Tree->topLevelItem(0);
    // The target type of a row can be edited only once the row is ticked, so the first attempt has
    // to fail.
    EXPECT_FALSE(panel->Tree->EditCell(0, TConversionMapEditor::ColTo));
    row->setCheckState(0, Qt::Checked);
    // Pending events are handled first, so that anything the tick has queued is done before the
    // combo box is looked for.
    QApplication::processEvents();
    EXPECT_NE(panel->Tree->findChild<QComboBox *>(QStringLiteral("InplCbDataTypeTo")), nullptr);
    ASSERT_TRUE(dialog.b_okClick());
    // An entry is found by source definition, target definition and source data type. The memory
    // is checked first, then the file through a new list.
    const TPrevodSadyMapDataType *stored =
        Env.Store.Overrides.ConversionMaps.FindEntry(from, to, panel->Tree->EntryOf(0)->IDFROMDATATYPE);
    ASSERT_NE(stored, nullptr);
    TCustomList_Sady back;
    back.LoadFromFile(UserFile);
    EXPECT_NE(back.ConversionMaps.FindMap(from, to), nullptr);

    // A file that cannot be written: reported, and the maps stay as they were.
    UserFile = Unwritable();
    Tf_prevod_sady_map again(nullptr, to, from, Access());
    // The unticked row must not reach the store when the file cannot be written: the map saved
    // above is still found afterwards.
    again.Panel()->Tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(again.b_okClick());
    EXPECT_TRUE(Prompt.messages.last().startsWith(QStringLiteral("Nastavení převodu nebylo uloženo")));
    EXPECT_NE(Env.Store.Overrides.ConversionMaps.FindMap(from, to), nullptr);
}

TEST_F(TemplateWindows, TheMapsPageLoadsOnRequestAndUntickingAloneIsAChange)
{
    TConversionMapsPage page(Access());
    QWidget parent;
    page.Widget(&parent);
    // Loading the page does not load the maps. Until the button is pressed the panel is disabled,
    // and applying succeeds without creating a file.
    page.Load();
    EXPECT_FALSE(page.Panel->isEnabled());
    QString error;
    EXPECT_TRUE(page.Apply(&error));
    EXPECT_FALSE(QFileInfo::exists(UserFile));
    // The click loads the maps, enables the panel and disables the button. Loading alone does not
    // count as a change.
    page.SbStartConfigTransferDatabase->click();
    EXPECT_TRUE(page.MapsLoaded());
    EXPECT_FALSE(page.SbStartConfigTransferDatabase->isEnabled());
    EXPECT_TRUE(page.Panel->isEnabled());
    EXPECT_FALSE(page.MapsChanged());
    // The first items of both lists: one definition twice, no rows.
    EXPECT_EQ(page.Panel->FromId(), page.Panel->ToId());
    EXPECT_EQ(page.Panel->Tree->topLevelItemCount(), 0);
    // Another target makes the pair differ, and only then are there rows to tick.
    page.Panel->cb_to->setCurrentIndex(1);
    ASSERT_GT(page.Panel->Tree->topLevelItemCount(), 0);
    // The row ends unticked with nothing chosen, yet the page must report a change and write the
    // file.
    page.Panel->Tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    page.Panel->Tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(page.MapsChanged());
    ASSERT_TRUE(page.Apply(&error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(UserFile));
}

TEST_F(TemplateWindows, TheTransferDialogsSetupOpensTheMapsOfThePair)
{
    Tf_prevod_sady dialog(*Model, nullptr);
    auto *setup = dialog.findChild<QPushButton *>(QStringLiteral("b_setup"));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());
    // Neither value is a real definition ID, so the checks fail if the click never reaches the
    // function below.
    qint32 target = -1, source = -1;
    // Stands in for the modal dialog and only records its arguments, which come target first.
    dialog.OpenMapDialog = [&](qint32 t, qint32 s) {
        target = t;
        source = s;
    };
    setup->click();
    EXPECT_EQ(source, Model->DATABASEID);
    EXPECT_EQ(target, dialog.SelectedTarget()->ID());
}

} // namespace
