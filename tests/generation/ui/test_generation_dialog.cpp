// The generation dialog over the shipped definitions: what the definition
// cannot do is unchecked, disabled and off for the run; Stop ends a long
// run and closing waits for it; the file holds LF lines, keeps quoted
// values in their letters under "Velká písmena" (checked on a server) and
// lands beside the model without moving the current folder; a failed write
// keeps the script; only "Default" writes into the model.
#include "qt_gtest_print.h"
#include "scripted_prompt.h"

#include "example_env.h"
#include "example_models.h"
#include "scratch_database.h"

#include "document/model.h"
#include "generation/generation_run.h"
#include "generation/generator.h"
#include "generation/ui/generationdlg.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/struct_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>

#include "editors/editor_env.h"
#include "editors/ui/uvedit.h"
#include "model/struct_templates.h"

#include <gtest/gtest.h>

namespace {

// The tests press the generation dialog's real buttons over example models, then read what reached
// the file, the log, the model and the dialog's controls. TDialogDriver finds widgets by object
// name and records the script viewer and save dialog, while the GenerationDialog fixture supplies
// a scripted prompt, a settings file and a temporary folder. The models are built on the shared
// environment returned here. The dialog takes its boxes from the model as it is constructed, so a
// test prepares the model first and changes boxes afterwards.
TExampleEnvironment &DialogEnv() { return ShippedEnvironment(); }

// The dialog with its viewer and save dialog recorded instead of shown.
struct TDialogDriver
{
    explicit TDialogDriver(TModel &model)
        : Dialog(model)
    {
        Dialog.ShowText = [this](const QString &, const QStringList &lines) { Shown << lines; };
        // SaveAnswer is read at the moment the dialog asks, so a test can set it after
        // construction. Left unset, it plays a cancelled save dialog.
        Dialog.AskSaveName = [this](const QString &) { return SaveAnswer; };
        // Switches off the check before generating, so that a run goes straight to the script.
        Box("ch_kontrola")->setChecked(false);
    }

    template <typename W = QCheckBox>
    W *Box(const char *name)
    {
        // findChild matches type and object name together, so a wrong W is reported the same way
        // as a misspelt name.
        W *w = Dialog.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton *Button(const char *name) { return Box<QPushButton>(name); }
    void SetFile(const QString &name) { Box<QLineEdit>("e_file")->setText(name); }
    // click() does nothing on a disabled button, so this starts a run only while b_gener is
    // enabled. The run is over when it returns, which is why callers read the file at once.
    void Generate() { Button("b_gener")->click(); }
    QString Log() { return Box<QPlainTextEdit>("Memo1")->toPlainText(); }

    Tf_template Dialog;
    QList<QStringList> Shown;
    QString SaveAnswer;
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // The marker separates a file that cannot be opened from an empty one. Callers compare with it
    // before judging the content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A table "item" whose text column defaults to 'abc', bound to the
// definition of the server.
std::unique_ptr<TModel> DefaultValueModel(TExampleServer server)
{
    auto m = std::make_unique<TModel>(&DialogEnv().Models, &DialogEnv().Settings);
    // The definition is bound before any column is added, because the types are looked up in the
    // model's DataTypes.
    m->SetDatabaseId(ExampleDefinitionId(server));
    m->ApplyDefinitionRiDefaults();
    TEntity *e = m->AddEntity();
    e->SetName(QStringLiteral("Item"));
    e->TABLENAME = QStringLiteral("item");
    auto column = [&](const char *name, const char *type, bool pk) {
        auto *a = m->Attributes.AddNewItem();
        a->ENTITYID = e->ID();
        a->SetName(QString::fromLatin1(name));
        a->COLNAME = QString::fromLatin1(name);
        // Types are found by transform code and not by a server's own type name, so the same two
        // columns can be built for different servers.
        const TDataType *t = m->DataTypes->FindByTransformCode(QString::fromLatin1(type));
        EXPECT_NE(t, nullptr) << type;
        if (t) {
            a->DATATYPEID = t->ID();
            // Only a type that takes a length gets one: 10 where LLENGTH is set, otherwise 0.
            a->LENGTH = t->LLENGTH ? 10 : 0;
        }
        a->SetPK(pk);
        a->NOTNULL = pk;
        // Returned so that the caller can go on to set the column's default.
        return a;
    };
    column("id", "INTEGER", true);
    column("code", "VARCHAR", false)->DEFAULT = QStringLiteral("'abc'");
    // Stores a set of generation choices in the model, with which the dialog then opens. The test
    // of a new model clears them again.
    TGenerationSettings::Everything(false).SaveToModel(*m, 0, false);
    return m;
}

// The dialog's placement goes to a settings file of the test's own.
class TDialogSettings : public IEditorEnvironment
{
public:
    TDialogSettings() { setEditorEnvironment(this); }
    // Clears the registration instead of restoring an earlier one, so only one such object may be
    // alive at a time, and it has to outlive the dialogs that ask for settings.
    ~TDialogSettings() override { setEditorEnvironment(nullptr); }
    QTemporaryDir SettingsDir;
    std::unique_ptr<QSettings> OpenSettings() const override
    {
        // Each call opens a new QSettings on the same file, so what one dialog saves is there for
        // the next dialog of the test.
        return std::make_unique<QSettings>(SettingsDir.filePath(QStringLiteral("brindle2.ini")), QSettings::IniFormat);
    }
};

class GenerationDialog : public ::testing::Test
{
protected:
    ScriptedPrompt Prompt;
    TDialogSettings Settings;
    QTemporaryDir Dir;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
};

TEST_F(GenerationDialog, WhatTheDefinitionCannotDoIsOffDisabledAndOffForTheRun)
{
    auto model = BuildErExample(TExampleServer::PostgreSQL, &DialogEnv().Models, &DialogEnv().Settings);
    // The model asks for all of these while the definition denies support for them below. Whatever
    // ends up off is therefore off because of the definition and not because of the model.
    model->LTRIGGERSGENER = model->LDROPTRIGGERSGENER = model->LALTERKEYGENER = model->LDRIPARDELCASCADE = true;
    model->UserVars.SetBoolean(QStringLiteral("lTriggerSupp"), false);
    model->UserVars.SetBoolean(QStringLiteral("lAlterKeySupp"), false);
    model->UserVars.SetBoolean(QStringLiteral("lDriParDelCascadeSupp"), false);
    TDialogDriver d(*model);
    for (const char *name : {"ch_triggers", "ch_droptrigger", "ch_alterkeys"}) {
        EXPECT_FALSE(d.Box(name)->isChecked()) << name;
        EXPECT_FALSE(d.Box(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(d.Box<QComboBox>("cb_pardelcasc")->isEnabled());
    // The counter-check: a supported item stays enabled, so the dialog has not simply disabled
    // everything.
    EXPECT_TRUE(d.Box("ch_table")->isEnabled());

    // Even a box set behind the dialog's back does not reach the generator.
    d.Box("ch_alterkeys")->setChecked(true);
    d.Box<QComboBox>("cb_pardelcasc")->setCurrentIndex(0);
    d.SetFile(Dir.filePath(QStringLiteral("forced.sql")));
    d.Generate();
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("forced.sql"))));
    // Asks the generator of the finished run for its own flags, one digit each. "00001" means the
    // four unsupported ones are off and table generation is on; the final 1 also shows that the
    // expression reads real values.
    EXPECT_EQ(d.Dialog.Run().Generator().Evaluate(QStringLiteral(
                  "IF(LTRIGGERSGENER, '1', '0') + IF(LDROPTRIGGERGENER, '1', '0') + IF(LALTERKEYSGENER, '1', '0') + "
                  "IF(LPARDELCASCDEKL, '1', '0') + IF(LTABLEGENER, '1', '0')")),
              QStringLiteral("00001"));
}

// While the run goes on: Stop is the one way out, closing is refused.
class PressingStop : public ScriptedPrompt
{
public:
    // Null until the test has built the driver; events processed before that are only counted.
    TDialogDriver *Driver = nullptr;
    bool StopWasEnabled = false, RunWasDisabled = false, CloseRefused = false;
    void processEvents() override
    {
        ScriptedPrompt::processEvents();
        // The base class has already counted this call, so 1 means the first one. Without the
        // limit, Stop would be pressed again at each later call.
        if (!Driver || eventsProcessed != 1)
            return;
        StopWasEnabled = Driver->Button("b_stop")->isEnabled();
        RunWasDisabled = !Driver->Button("b_gener")->isEnabled() && !Driver->Button("b_cancel")->isEnabled();
        Driver->Dialog.close();
        // A refused close leaves the dialog visible, which tells something only because the test
        // has shown it beforehand.
        CloseRefused = Driver->Dialog.isVisible();
        // Comes last, since the states above must be taken while the run is still going.
        Driver->Button("b_stop")->click();
    }
};

TEST_F(GenerationDialog, StopEndsALongRunAndClosingWaitsForIt)
{
    // The run has to be long enough to process events at least once, or the prompt gets no chance
    // to press Stop.
    auto model = BuildStressModel(TExampleServer::PostgreSQL, 300, &DialogEnv().Models, &DialogEnv().Settings);
    TGenerationSettings::Everything().SaveToModel(*model, 0, false);
    // Created after the fixture's Prompt and takes its place: the question about stopping arrives
    // here.
    PressingStop prompt;
    // Answers the one question that pressing Stop raises.
    prompt.answers = {IUserPrompt::Yes};
    TDialogDriver d(*model);
    prompt.Driver = &d;
    // Needed for CloseRefused: a dialog that was never shown is not visible whether or not it
    // accepts the close.
    d.Dialog.show();
    const QString file = Dir.filePath(QStringLiteral("stopped.sql"));
    d.SetFile(file);
    d.Generate();
    EXPECT_TRUE(prompt.StopWasEnabled);
    EXPECT_TRUE(prompt.RunWasDisabled);
    EXPECT_TRUE(prompt.CloseRefused);
    EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Přerušit generování scriptu ?")});
    // A stopped run leaves no file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(d.Log().contains(QStringLiteral("přerušeno")));
    EXPECT_TRUE(d.Button("b_gener")->isEnabled());
    EXPECT_FALSE(d.Button("b_stop")->isEnabled());
    // Idle again: the dialog closes.
    d.Dialog.close();
    EXPECT_FALSE(d.Dialog.isVisible());
}

TEST_F(GenerationDialog, UpperCaseKeepsTheQuotedDefaultOnTheServer)
{
    auto model = DefaultValueModel(TExampleServer::PostgreSQL);
    TDialogDriver d(*model);
    // Row 1 of the combo is the upper case choice.
    d.Box<QComboBox>("cb_upper")->setCurrentIndex(1);
    const QString file = Dir.filePath(QStringLiteral("upper.sql"));
    d.SetFile(file);
    d.Generate();
    const QByteArray bytes = ReadAll(file);
    ASSERT_NE(bytes, QByteArray("<missing>")) << d.Log().toStdString();
    EXPECT_FALSE(bytes.contains('\r'));
    // The keywords must be in capitals while the quoted value below keeps its small letters. Were
    // the whole text raised, the row read back from the server would hold ABC.
    EXPECT_TRUE(bytes.contains("CREATE TABLE")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("'abc'")) << bytes.toStdString();

    // Needs a PostgreSQL server it can reach. Without one the test fails here; it is not skipped.
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const TSqlResult created = db.Run(QString::fromUtf8(bytes));
    ASSERT_TRUE(created.Ok) << created.Error.toStdString();
    // Only id is given, so the server fills code from the default in the script. PostgreSQL folds
    // unquoted names to lower case, so item also finds a table written as an unquoted ITEM.
    ASSERT_TRUE(db.Run(QStringLiteral("INSERT INTO item (id) VALUES (1);")).Ok);
    const TSqlResult row = db.Run(QStringLiteral("SELECT code FROM item;"));
    ASSERT_TRUE(row.Ok) << row.Error.toStdString();
    EXPECT_EQ(row.Rows, QStringList{QStringLiteral("abc")});
}

TEST_F(GenerationDialog, RelativeFileLandsBesideTheModelWithLfLines)
{
    auto model = BuildErExample(TExampleServer::SQLite, &DialogEnv().Models, &DialogEnv().Settings);
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("models")));
    // No model is saved at this path; only its folder matters, as the place where a relative
    // script name is resolved.
    model->FileName = Dir.filePath(QStringLiteral("models/shop.dm2"));
    // Taken before the dialog exists, so that any move of the current folder would show at the
    // end.
    const QString cwd = QDir::currentPath();
    TDialogDriver d(*model);
    d.SetFile(QStringLiteral("shop.sql"));
    d.Generate();
    const QByteArray bytes = ReadAll(Dir.filePath(QStringLiteral("models/shop.sql")));
    ASSERT_NE(bytes, QByteArray("<missing>")) << d.Log().toStdString();
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.endsWith('\n'));
    // Four line feeds in a row make three blank lines. Three line feeds, which are two blank
    // lines, still pass.
    EXPECT_FALSE(bytes.contains("\n\n\n\n")) << "a blank run longer than two lines";
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_FALSE(QFile::exists(QDir(cwd).filePath(QStringLiteral("shop.sql"))));
    EXPECT_FALSE(d.Box<QLabel>("Label1")->text().isEmpty());
}

TEST_F(GenerationDialog, FailedWriteOffersSaveAsAndACancelKeepsTheScript)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    TDialogDriver d(*model);
    // The folder does not exist, so the write fails and the dialog has to ask for another name.
    d.SetFile(Dir.filePath(QStringLiteral("missing/folder/x.sql")));
    d.Generate();
    ASSERT_EQ(Prompt.messages.size(), 1);
    EXPECT_TRUE(Prompt.messages.constFirst().contains(QStringLiteral("missing/folder/x.sql")));
    // SaveAnswer is still unset, so the save is cancelled and the script goes to the viewer
    // instead of being lost.
    ASSERT_EQ(d.Shown.size(), 1);
    EXPECT_TRUE(d.Shown.constFirst().join(u'\n').contains(QStringLiteral("'abc'")));
    EXPECT_FALSE(d.Box<QLabel>("Label1")->text().isEmpty());

    // Answered with a name: the script goes there and the field takes it.
    d.SaveAnswer = Dir.filePath(QStringLiteral("saved.sql"));
    // The field still holds the name that fails, so this run fails in the same way and asks again,
    // this time with an answer.
    d.Generate();
    EXPECT_TRUE(ReadAll(d.SaveAnswer).contains("'abc'"));
    EXPECT_EQ(d.Box<QLineEdit>("e_file")->text(), d.SaveAnswer);
    // Still the one viewing from the first run: a script that was saved under another name is not
    // shown as well.
    EXPECT_EQ(d.Shown.size(), 1);
}

// A model as a catalog read leaves it: no generation choice ever made.
// The dialog starts with the tables and the rest ticked and the drops
// not; a run fills the bar and names what it wrote; a run of nothing
// is a warning.
TEST_F(GenerationDialog, ARunReportsWhatItWroteAndANewModelStartsWithSensibleBoxes)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    // Setting is a pointer to a member of the model, so the loop clears the flags listed in the
    // table and also covers one added to it later.
    for (const TGenerationSwitch &sw : GenerationSwitches())
        (*model).*sw.Setting = false;
    for (const TIntegritySwitch &sw : IntegritySwitches())
        (*model).*sw.Setting = false;
    // Clears the mark left by building the model, so that Changed at the end tells only what the
    // dialog and the run did.
    model->SetModified(false);

    struct Case
    {
        const char *what;
        bool untickEverything;
        bool empty;
    };
    // Both cases use the same model. The second finds the starting boxes ticked again only because
    // the first run stored nothing in it.
    for (const Case c : {Case{"as it opens", false, false}, Case{"every box unticked", true, true}}) {
        SCOPED_TRACE(c.what);
        // The prompt belongs to the fixture and is shared by both cases, so the messages of the
        // first must not count for the second.
        Prompt.messages.clear();
        TDialogDriver d(*model);
        EXPECT_TRUE(d.Box("ch_table")->isChecked());
        EXPECT_TRUE(d.Box("ch_index")->isChecked());
        EXPECT_FALSE(d.Box("ch_droptable")->isChecked());
        if (c.untickEverything) {
            for (QCheckBox *box : d.Box<QGroupBox>("GroupBox1")->findChildren<QCheckBox *>())
                box->setChecked(false);
        }
        const QString file = Dir.filePath(QString::fromLatin1(c.empty ? "empty.sql" : "item.sql"));
        d.SetFile(file);
        d.Generate();
        const QByteArray bytes = ReadAll(file);
        auto *bar = d.Box<QProgressBar>("pb_progress");
        EXPECT_EQ(bar->value(), bar->maximum());
        // Keeps the equality above from passing on an untouched bar with 0 for both numbers.
        EXPECT_GT(bar->maximum(), 0);
        const QString log = d.Log();
        // The size is taken from the file as read back, so the log has to match the bytes on disk.
        // The one entity is counted even when every box is off and no table is written.
        EXPECT_TRUE(log.contains(QStringLiteral("Zapsáno do %1: entit 1, %2 B").arg(file).arg(bytes.size())))
            << log.toStdString();
        EXPECT_EQ(bytes.toLower().contains("create table"), !c.empty);
        EXPECT_EQ(log.contains(QStringLiteral("prázdný")), c.empty) << log.toStdString();
        // A run that writes nothing warns once; a normal run shows no message.
        EXPECT_EQ(Prompt.messages.size(), c.empty ? 1 : 0);
        // Opening the dialog chose nothing for the model.
        EXPECT_FALSE(model->LTABLESGENER);
        EXPECT_FALSE(model->Changed);
    }
}

TEST_F(GenerationDialog, OnlyDefaultWritesTheModelsSettings)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    model->SetModified(false);
    TDialogDriver d(*model);
    // The box is set to the opposite of whatever the model holds, so the test does not depend on
    // the initial value of the setting.
    const bool dropTables = model->LDROPTABLESGENER;
    d.Box("ch_droptable")->setChecked(!dropTables);
    d.Box<QComboBox>("cb_upper")->setCurrentIndex(2);
    d.SetFile(Dir.filePath(QStringLiteral("d.sql")));
    d.Generate();
    // The run used the changed boxes, yet the model keeps its old setting and stays unmarked until
    // b_SaveAsDefault is pressed.
    EXPECT_EQ(model->LDROPTABLESGENER, dropTables);
    EXPECT_FALSE(model->Changed);
    d.Button("b_SaveAsDefault")->click();
    EXPECT_EQ(model->LDROPTABLESGENER, !dropTables);
    // The index of the combo is stored as it is: row 2 becomes CaseConversion 2.
    EXPECT_EQ(model->CaseConversion, 2);
    EXPECT_EQ(model->SCRIPTFILENAME, Dir.filePath(QStringLiteral("d.sql")));
    EXPECT_TRUE(model->Changed);
}

TEST_F(GenerationDialog, SavedEntityChoiceTicksTheRowsOnOpening)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    TEntity *other = model->AddEntity();
    other->SetName(QStringLiteral("Other"));
    other->TABLENAME = QStringLiteral("other");
    // Excludes this entity from a saved selection, so Item alone is expected in the first case
    // below.
    other->GENERATE = false;
    TSubmodel *sub = model->AddSubmodel();
    // Collects the names of the ticked rows in list order, so the comparison also checks the
    // order.
    auto ticked = [](TDialogDriver &d) {
        QStringList names;
        auto *list = d.Box<QListWidget>("clb_ent");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                names << list->item(i)->text();
        return names;
    };
    struct TChoice
    {
        bool SelectedOnly;
        qint32 Submodel;
        QStringList Expected;
    };
    const TChoice choices[] = {
        {true, 0, {QStringLiteral("Item")}},
        // Saved off: every row ticked whatever submodel the combo shows.
        {false, sub->ID(), {QStringLiteral("Item"), QStringLiteral("Other")}},
        // On with a submodel that places nothing: nothing ticked.
        {true, sub->ID(), {}},
    };
    for (const TChoice &c : choices) {
        SCOPED_TRACE(c.Submodel);
        // Set before the driver is built, because the rows are ticked while the dialog is being
        // constructed.
        model->GenSelectedOnly = c.SelectedOnly;
        model->GenerationSubmodelId = c.Submodel;
        TDialogDriver d(*model);
        EXPECT_EQ(ticked(d), c.Expected);
        // The flag is up although the dialog was never shown: it follows the life of the object.
        // Each pass destroys its driver, so the flag must be down after the loop.
        EXPECT_TRUE(model->GenerationDialogOpen);
    }
    EXPECT_FALSE(model->GenerationDialogOpen);
}

} // namespace

TEST_F(GenerationDialog, TheModelsVariablesAreEditedOnTheirPageAndReachTheRunUnmarked)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    auto *owner = static_cast<TUserEdit *>(model->UserEdits.AddNew());
    owner->SetName(QStringLiteral("Owner"));
    owner->Level = ulModel;
    owner->Type = ueText;
    // The model holds no value of its own for this variable yet, so the field opens with this
    // default.
    owner->Default = QStringLiteral("dbo");
    model->SetModified(false);

    TDialogDriver d(*model);
    const std::vector<QWidget *> &controls = d.Dialog.UserVariables().Controls();
    // One variable is defined, so the page must have exactly one control, and a text variable is
    // edited in a QLineEdit.
    ASSERT_EQ(controls.size(), 1u);
    auto *edit = qobject_cast<QLineEdit *>(controls.front());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("dbo"));
    edit->setText(QStringLiteral("sales"));
    d.SetFile(Dir.filePath(QStringLiteral("v.sql")));
    d.Generate();
    // By the end of the run the typed value is in the model's variables under the variable's name,
    // while the model still does not count as changed.
    EXPECT_EQ(model->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("sales"));
    EXPECT_FALSE(model->Changed);
}

TEST_F(GenerationDialog, TheCheckBeforeGeneratingAndThePageAreRememberedPerUser)
{
    auto model = DefaultValueModel(TExampleServer::SQLite);
    {
        // Built directly and not through TDialogDriver, which unticks ch_kontrola itself and would
        // make the check on the second dialog meaningless. The block closes and destroys this
        // dialog before the next one reads the settings.
        Tf_template first(*model);
        first.show();
        first.findChild<QCheckBox *>(QStringLiteral("ch_kontrola"))->setChecked(false);
        first.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        first.close();
    }
    // A new dialog on the same model; the box and the page can reach it through the settings file
    // that the fixture provides.
    Tf_template second(*model);
    second.show();
    EXPECT_FALSE(second.findChild<QCheckBox *>(QStringLiteral("ch_kontrola"))->isChecked());
    EXPECT_EQ(second.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentIndex(), 2);
    second.close();
}
