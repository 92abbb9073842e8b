// The enabled databases as the main window's list and the settings page edit
// them: a change takes effect at once (the target-database dialog follows),
// and a user file that cannot be written is reported, nothing claimed saved.
#include "scripted_prompt.h"

#include "document/DefinitionStore.h"
#include "generation/ui/database_pages.h"
#include "shell/ui/targetdb.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class EnabledDatabases : public ::testing::Test
{
protected:
    EnabledDatabases()
    {
        for (const auto &[id, name] : {std::pair{1, "Zeta"}, std::pair{2, "Alfa"}, std::pair{3, "Beta"}}) {
            auto *d = static_cast<TModelDef *>(Store.Definitions.AddNew());
            d->SetID(id);
            d->SetName(QString::fromLatin1(name));
            d->Description = QStringLiteral("popis %1").arg(QString::fromLatin1(name));
        }
        Store.LoadUserDefinitions(QString());
    }

    TDefinitionAccess Access(const QString &file)
    {
        TDefinitionAccess access;
        access.Store = &Store;
        access.UserFile = [file] { return file; };
        return access;
    }

    QStringList Offered()
    {
        Tf_vyber_cil_datab dialog(&Store.Definitions, &Store.Overrides, 0);
        QStringList names;
        for (int i = 0; i < dialog.ComboBox1()->count(); ++i)
            names << dialog.ComboBox1()->itemText(i);
        return names;
    }

    // A folder the program cannot write into.  Made read-only; where that
    // stops nobody (a run as root), a file stands where the folder would be.
    QString UnwritableFile()
    {
        const QString folder = Dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return folder + QStringLiteral("/Brindle.TU2");
        probe.close();
        probe.remove();
        QFile blocker(Dir.filePath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return blocker.fileName() + QStringLiteral("/Brindle.TU2");
    }

    TDefinitionStore Store;
    QTemporaryDir Dir;
    ScriptedPrompt Prompt;
};

TEST_F(EnabledDatabases, UncheckingTakesEffectAtOnce)
{
    const QString file = Dir.filePath(QStringLiteral("Brindle.TU2"));
    Tf_sablony_enabled window(nullptr, Access(file));
    QTreeWidgetItem *root = window.ElTree1->topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("Sablony"));
    ASSERT_EQ(root->childCount(), 3);
    window.ElTree1->setCurrentItem(root->child(1));
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("popis Alfa"));
    EXPECT_EQ(Offered(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Zeta")}));

    root->child(1)->setCheckState(0, Qt::Unchecked);
    // The window is still open: the dialog of a new model no longer offers it.
    EXPECT_EQ(Offered(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Zeta")}));
    EXPECT_EQ(Store.Overrides.FindById(2)->Disabled, TCustomModelDef::dsDisabled);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(Prompt.messages.isEmpty());
    TCustomList_Sady saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.FindById(2)->Disabled, TCustomModelDef::dsDisabled);

    root->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Store.Overrides.FindById(2)->Disabled, TCustomModelDef::dsAsDefinition);
    EXPECT_EQ(Offered().size(), 3);
}

TEST_F(EnabledDatabases, AFileThatCannotBeWrittenIsReported)
{
    const QString file = UnwritableFile();
    Tf_sablony_enabled window(nullptr, Access(file));
    window.ElTree1->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(Prompt.messages.size(), 1);
    EXPECT_TRUE(Prompt.messages[0].startsWith(QStringLiteral("Povolené databáze nelze uložit"))) << Prompt.messages[0].toStdString();
    EXPECT_FALSE(window.StatusBar->currentMessage().contains(QStringLiteral("Uloženo")));
    EXPECT_FALSE(QFile::exists(file));

    // The settings page stops the OK with the reason and keeps the overrides.
    qint32 defaultId = 3;
    TEnabledDatabasesPage page(Access(file), [&defaultId] { return defaultId; }, [&defaultId](qint32 id) { defaultId = id; });
    QWidget parent;
    page.Widget(&parent);
    page.Load();
    const quint8 before = Store.Overrides.FindById(3)->Disabled;
    page.ElTree1->topLevelItem(0)->child(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(page.Databases().DefaultId(), 2);
    QString error;
    EXPECT_FALSE(page.Apply(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Povolené databáze nebyly uloženy"))) << error.toStdString();
    EXPECT_EQ(Store.Overrides.FindById(3)->Disabled, before);
    EXPECT_EQ(defaultId, 3);

    // Written where it can be: the state and the new default are stored.
    TEnabledDatabasesPage writable(Access(Dir.filePath(QStringLiteral("ok.TU2"))), [] { return 3; },
                                   [&defaultId](qint32 id) { defaultId = id; });
    writable.Widget(&parent);
    writable.Load();
    writable.ElTree1->topLevelItem(0)->child(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(writable.CbDefaultDatabase->currentText(), QStringLiteral("Alfa"));
    ASSERT_TRUE(writable.Apply(&error));
    EXPECT_EQ(Store.Overrides.FindById(3)->Disabled, TCustomModelDef::dsDisabled);
    EXPECT_EQ(defaultId, 2);
}

} // namespace
