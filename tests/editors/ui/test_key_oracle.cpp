// A real oracle for the index and alternate-key editors: an index with a
// descending first column and the unique switch, and an alternate key,
// typed into the dialogs only, generated with the shipped templates and
// run on a private server; the server's catalog shows the direction, the
// uniqueness and the key's columns as typed.

#include "catalog.h"
#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/f_alterkey_edit.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_index_edit.h"
#include "model/errors.h"
#include "model/struct_attribute.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Arranges for step to run on a dialog that has yet to be opened, so it must be called before the
// click that opens the dialog. The zero timer waits for an event loop, and the modal dialog's own
// loop is the one that runs it.
template<class Dialog> void OnOracleDialog(std::function<void(Dialog &)> step)
{
    // The lambda holds its own copy of step, because it runs after this function has returned.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // The assertion leaves only this lambda, so step never receives a null dialog, and the
        // calling test relies on its own checks after the click.
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class KeyEditorsRealOracle : public ::testing::TestWithParam<TServerKind>
{
};

// Runs once per server: types the entity, index and alternate key into the dialogs, generates the
// script from the resulting model, executes it and compares the server's catalog with what was
// typed.
TEST_P(KeyEditorsRealOracle, IndexAndAlternateKeyTypedIntoTheEditorsRunAsTyped)
{
    const TServerKind kind = GetParam();
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TEditors editors;
    InstallEditors(&editors);
    // Declared after editors, so it is destroyed first. The installed pointer is cleared before
    // its target goes away, also when an ASSERT leaves the test early.
    struct TUninstall
    {
        ~TUninstall() { InstallEditors(nullptr); }
    } uninstall;
    TModel model(&env.Models, &env.Settings);
    // The database id has to agree with the server kind, because the script generated from this
    // model is executed on that server.
    model.SetDatabaseId(kind == TServerKind::PostgreSQL ? 500 : 600);
    TEntity *entity = model.AddEntity();
    {
        Tf_entita_view d(nullptr, model, *entity);
        d.e_entita->setText(QStringLiteral("Item"));
        d.e_tabulka->setText(QStringLiteral("ITEM"));
        // The order of the names fixes the grid rows used below: Id is row 1, Code row 2 and Label
        // row 3.
        for (const char *name : {"Id", "Code", "Label"}) {
            d.e_atrname->setText(QString::fromLatin1(name));
            d.b_speed_add->click();
        }
        // The signal is emitted directly and counts rows from 0, unlike SetCurrentGridRow, which
        // counts from 1. Row 0 is Id, and the double click in its key column makes it the primary
        // key.
        emit d.g_atrib->cellDoubleClicked(0, TEntityEditSession::acKey);
        ASSERT_TRUE(d.Session().Attribute(0)->PK);
        // Index: Code descending, then Label; unique.
        OnOracleDialog<Tf_index_edit>([](Tf_index_edit &i) {
            i.e_nazev->setText(QStringLiteral("IX_ITEM_CODE"));
            i.ch_unique->setChecked(true);
            // Rows 2 and 3 are Code and Label. Each click takes the current attribute into the
            // index, so the loop order is also the order of the index columns.
            for (int row : {2, 3}) {
                i.grid1->SetCurrentGridRow(row);
                i.SpeedButton1->click();
            }
            // Row 0 of the chosen columns is Code. The double click turns it to descending, while
            // Label stays ascending.
            emit i.grid2->cellDoubleClicked(0, 1);
            i.b_ok->click();
        });
        // The click returns once the scripted step has closed the index dialog, so the row count
        // can be checked straight away.
        d.b_add_ind->click();
        ASSERT_EQ(d.g_index->rowCount(), 1);
        // Alternate key on Label.
        OnOracleDialog<Tf_AlterKey_Edit>([](Tf_AlterKey_Edit &k) {
            k.e_name->setText(QStringLiteral("Label key"));
            k.e_NamePh->setText(QStringLiteral("AK_ITEM_LABEL"));
            k.g1->SetCurrentGridRow(3);
            k.SpeedButton1->click();
            k.b_ok->click();
        });
        d.b_add_alt->click();
        ASSERT_EQ(d.g_altkeys->rowCount(), 1);
        d.b_ok->click();
        ASSERT_TRUE(d.Accepted);
    }
    // A message shown by one of the dialogs would mean that some input was refused, so the texts
    // are printed on failure.
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(u'\n').toStdString();

    TScratchDatabase db(kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString script;
    try {
        script = GenerateScript(model, {.Drops = false});
    } catch (const EBrindleError &e) {
        // FAIL returns from the test, so an empty script is not run after a generator error.
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();

    if (kind == TServerKind::PostgreSQL) {
        const TSqlResult index =
            db.Run(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname ILIKE 'ix_item_code';"));
        ASSERT_TRUE(index.Ok) << index.Error.toStdString();
        ASSERT_EQ(index.Rows.size(), 1) << script.toStdString();
        // Lower case makes the comparison independent of how identifiers are written. The two
        // accepted forms below differ only in the quotes around the column names.
        const QString def = index.Rows.at(0).toLower();
        EXPECT_TRUE(def.startsWith(QStringLiteral("create unique index"))) << def.toStdString();
        // PostgreSQL spells out DESC but leaves the default ascending order unmentioned, so a bare
        // label after "code desc" proves both directions.
        EXPECT_TRUE(def.contains(QStringLiteral("(\"code\" desc, \"label\")")) ||
                    def.contains(QStringLiteral("(code desc, label)")))
            << def.toStdString();
        // Type 'u' selects unique constraints only. The primary key and the index made by CREATE
        // UNIQUE INDEX are not among them, which is why the result can be compared as a whole. The
        // inner quotes keep ITEM in upper case for the regclass lookup.
        const TSqlResult unique = db.Run(
            QStringLiteral("SELECT conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                           "WHERE contype = 'u' AND conrelid = '\"ITEM\"'::regclass;"));
        ASSERT_TRUE(unique.Ok) << unique.Error.toStdString();
        const QString keys = unique.Rows.join(u'\n').toLower().remove(u'"');
        EXPECT_EQ(keys, QStringLiteral("ak_item_label unique (label)")) << script.toStdString();
    } else {
        // Origin tells how SQLite got the index: c for CREATE INDEX, u for a UNIQUE constraint. A
        // unique IX_ITEM_CODE therefore reads "ix_item_code 1 c" after lowering.
        const TSqlResult list = db.Run(QStringLiteral(
            "SELECT name || ' ' || \"unique\" || ' ' || origin FROM pragma_index_list('ITEM') ORDER BY name;"));
        ASSERT_TRUE(list.Ok) << list.Error.toStdString();
        const QString lists = list.Rows.join(u'\n').toLower();
        EXPECT_TRUE(lists.contains(QStringLiteral("ix_item_code 1 c"))) << lists.toStdString();
        // The alternate key is a unique constraint of the table.
        EXPECT_TRUE(lists.contains(QStringLiteral("1 u"))) << lists.toStdString() << script.toStdString();
        // The condition key = 1 drops the extra columns that SQLite appends to locate the table
        // row. Code descending and Label ascending give "code 1,label 0".
        const TSqlResult columns = db.Run(QStringLiteral(
            "SELECT name || ' ' || \"desc\" FROM pragma_index_xinfo('IX_ITEM_CODE') WHERE key = 1 ORDER BY seqno;"));
        ASSERT_TRUE(columns.Ok) << columns.Error.toStdString();
        EXPECT_EQ(columns.Rows.join(u',').toLower(), QStringLiteral("code 1,label 0")) << script.toStdString();
        // SQLite names the index behind a UNIQUE constraint itself, so the typed name
        // AK_ITEM_LABEL can only be found in the stored CREATE TABLE text.
        const TSqlResult table =
            db.Run(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'ITEM';"));
        ASSERT_TRUE(table.Ok) << table.Error.toStdString();
        const QString sql = table.Rows.join(u'\n').toLower().remove(u'"');
        EXPECT_TRUE(sql.contains(QStringLiteral("constraint ak_item_label unique (label)"))) << sql.toStdString();
    }
}

// The lowered server name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Servers, KeyEditorsRealOracle,
                         ::testing::Values(TServerKind::SQLite, TServerKind::PostgreSQL),
                         [](const auto &info) { return ServerKindName(info.param).toLower().toStdString(); });

} // namespace
