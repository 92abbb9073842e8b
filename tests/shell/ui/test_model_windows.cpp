// The main window with real model windows: which commands are enabled for
// no window, a model window and a model without a database definition;
// the tools, zoom and save commands reaching the active window; "/P"; and
// the target-database dialog of a new model.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/ui/mdi.h"
#include "shell/ui/targetdb.h"
#include "shell/history.h"

#include "diagram/ui/design.h"
#include "document/DefinitionStore.h"
#include "document/model.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class PrintingMain : public Tf_mdimain
{
public:
    using Tf_mdimain::Tf_mdimain;
    QStringList printed;

protected:
    void PrintModelWindow(tf_design *window) override { printed << window->GetModelFileName(); }
};

void spinEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ModelWindows : public ::testing::Test
{
protected:
    static constexpr qint32 Postgres = 500; // a definition of the shipped file

    void SetUp() override
    {
        box.writeData(QStringLiteral("Config.ini"), "[System]\nSplash=0\n");
        QFile shipped(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        box.writeData(QStringLiteral("Brindle.TS2"), shipped.readAll());
    }
    void TearDown() override { FreeGlobalSettings(); }

    Tf_mdimain::Options options(QStringList args = {})
    {
        Tf_mdimain::Options o;
        o.arguments = std::move(args);
        o.services.definitions = std::make_unique<TDefinitionStore>();
        return o;
    }
    // A saved model for the definition of the ID (read back once the
    // main window has loaded the definitions).
    QString modelFile(const QString &name, qint32 databaseId = Postgres)
    {
        const QString path = box.root() + QLatin1Char('/') + name;
        TModel model;
        model.DATABASEID = databaseId;
        EXPECT_TRUE(model.SaveModelToFile(path));
        return path;
    }
    static bool Enabled(const Tf_mdimain &w, const char *name)
    {
        QAction *a = w.Command(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }

    SettingsSandbox box;
    ScriptedPrompt prompt;
};

TEST_F(ModelWindows, CommandStatesFollowTheActiveWindow)
{
    PrintingMain w(options());
    w.show();
    const QString bound = modelFile(QStringLiteral("bound.dm2"));
    ASSERT_NE(GlobalSettings().Definitions(), nullptr);

    enum Setup { NoWindow, Bound, Unbound, BoundDfd };
    struct Case
    {
        const char *what;
        Setup setup;
        bool model, save, er, dfd;
    };
    const Case cases[] = {
        {"no window", NoWindow, false, false, false, false},
        {"model window", Bound, true, true, true, false},
        {"model without a definition", Unbound, true, false, true, false},
        {"data-flow view", BoundDfd, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
            delete child;
        if (c.setup != NoWindow) {
            QMdiSubWindow *child = nullptr;
            if (c.setup == Unbound) {
                // A model built in memory without a binding.
                auto model = std::make_unique<TModel>();
                child = ShowModelWindow(w.MdiArea(), model);
            } else {
                child = w.OpenFile(bound);
            }
            ASSERT_NE(child, nullptr);
            w.MdiArea()->setActiveSubWindow(child);
            if (c.setup == BoundDfd)
                static_cast<tf_design *>(child)->SwitchDiagramMode(1);
        }
        w.UpdateCommandStates();
        EXPECT_EQ(ActiveModel != nullptr, c.model);
        for (const char *name : {"Close1", "sp_zoom", "RxSpeedButton1", "ERD1", "sb_dfd", "sb_gener"})
            EXPECT_EQ(Enabled(w, name), c.model) << name;
        for (const char *name : {"m_Save", "m_SaveAs", "m_export", "sb_save", "m_prevod"})
            EXPECT_EQ(Enabled(w, name), c.save) << name;
        for (const char *name : {"sb_entita", "sb_relaceID", "sb_nic", "cb1"})
            EXPECT_EQ(Enabled(w, name), c.er) << name;
        for (const char *name : {"sb_proces", "sb_datastor", "sb_nic2"})
            EXPECT_EQ(Enabled(w, name), c.dfd) << name;
        // New models need no window.
        EXPECT_TRUE(Enabled(w, "New1"));
    }
}

TEST_F(ModelWindows, ToolsZoomAndSaveReachTheActiveWindow)
{
    PrintingMain w(options());
    w.show();
    auto *child = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("m.dm2"))));
    ASSERT_NE(child, nullptr);
    w.MdiArea()->setActiveSubWindow(child);
    w.UpdateCommandStates();

    w.Command(QStringLiteral("sb_entita"))->trigger();
    EXPECT_EQ(child->Tool(), dtEntity);
    // The window going back to the pointer presses the pointer button.
    child->SetTool(dtPointer);
    w.UpdateCommandStates();
    EXPECT_TRUE(w.Command(QStringLiteral("sb_nic"))->isChecked());

    auto *zoom = w.findChild<QSpinBox *>(QStringLiteral("sp_zoom"));
    ASSERT_NE(zoom, nullptr);
    zoom->setValue(70);
    EXPECT_EQ(child->Zoom(), 70);
    // The window's zoom shows in the control.
    child->ZoomIn();
    EXPECT_EQ(zoom->value(), 80);

    ASSERT_TRUE(child->Model()->Changed);
    w.Command(QStringLiteral("m_Save"))->trigger();
    EXPECT_FALSE(child->Model()->Changed);
}

TEST_F(ModelWindows, SlashPPrintsTheModelAndClosesTheProgram)
{
    const QString model = modelFile(QStringLiteral("print.dm2"));
    PrintingMain w(options({QStringLiteral("/P"), model}));
    w.show();
    w.Timer1Timer();
    EXPECT_EQ(w.printed, QStringList{model});
    spinEvents();
    EXPECT_FALSE(w.isVisible());
    // Opened directly: not in the recent files.
    EXPECT_EQ(w.RecentFiles().Count(), 0);
}

TEST_F(ModelWindows, SlashPWithAFileThatDoesNotOpenPrintsNothingAndStays)
{
    const QString broken = box.root() + QStringLiteral("/broken.dm2");
    SettingsSandbox::write(broken, "broken");
    PrintingMain w(options({QStringLiteral("-p"), broken}));
    w.show();
    w.Timer1Timer();
    spinEvents();
    EXPECT_TRUE(w.printed.isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompt.messages.size(), 1);
}

TEST_F(ModelWindows, TheDesktopRecordsSavedModelsButNotVersionsOrUnsavedOnes)
{
    box.writeUser("[config]\ndesktop\\savedesktop=1\n");
    const QString a = modelFile(QStringLiteral("a.dm2")), b = modelFile(QStringLiteral("b.dm2"));
    {
        PrintingMain w(options());
        w.show();
        w.OpenFile(a);
        auto *version = qobject_cast<tf_design *>(w.OpenFile(b));
        ASSERT_NE(version, nullptr);
        version->SetVersionManagerMode(true);
        ASSERT_NE(w.NewModel(Postgres), nullptr); // never saved
        EXPECT_TRUE(w.close());
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("savedesktop/f0/FileName")), a);
        EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("savedesktop/f1/FileName")));
        EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("savedesktop/f2/FileName")));
    }
    FreeGlobalSettings();
    // The next start reopens it.
    PrintingMain again(options());
    again.Timer1Timer();
    ASSERT_EQ(again.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(again.MdiArea()->subWindowList()[0]->windowTitle(), a);
}

TEST_F(ModelWindows, ANewModelIsBoundToTheDatabaseGiven)
{
    PrintingMain w(options());
    tf_design *child = w.NewModel(Postgres);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Model()->DATABASEID, Postgres);
    EXPECT_EQ(child->GetDatabaseName(), QStringLiteral("PostgreSQL 15"));
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
}

TEST_F(ModelWindows, TheTargetDatabaseDialogOffersTheEnabledDefinitions)
{
    tlist_sady definitions;
    TCustomList_Sady overrides;
    auto add = [&](qint32 id, const char *name, bool disabled, quint8 userState) {
        auto *d = static_cast<TModelDef *>(definitions.AddNew());
        d->SetID(id);
        d->SetName(QString::fromLatin1(name));
        d->Disabled = disabled;
        auto *o = static_cast<TCustomModelDef *>(overrides.AddNew());
        o->SetID(id);
        o->Disabled = userState;
    };
    add(1, "Zeta", false, TCustomModelDef::dsAsDefinition);
    add(2, "Alfa", false, TCustomModelDef::dsAsDefinition);
    add(3, "Off", true, TCustomModelDef::dsAsDefinition);
    add(4, "Switched on", true, TCustomModelDef::dsEnabled);
    add(5, "Switched off", false, TCustomModelDef::dsDisabled);
    struct Case
    {
        qint32 defaultId;
        qint32 result;
    };
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{3, 0}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.defaultId);
        Tf_vyber_cil_datab dialog(&definitions, &overrides, c.defaultId);
        QStringList offered;
        for (int i = 0; i < dialog.ComboBox1()->count(); ++i)
            offered << dialog.ComboBox1()->itemText(i);
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Switched on"), QStringLiteral("Zeta")}));
        EXPECT_EQ(dialog.Result(), c.result);
    }
    Tf_vyber_cil_datab dialog(&definitions, &overrides, 0);
    dialog.ComboBox1()->setCurrentIndex(2);
    EXPECT_EQ(dialog.Result(), 1);
}

} // namespace
