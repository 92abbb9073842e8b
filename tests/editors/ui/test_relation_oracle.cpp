// A real oracle for the relation editor: five relations, each parent
// action typed into the dialog once for update and once for delete,
// generated with the shipped templates and run on a private server; the
// server's catalog shows the actions chosen.  A wrong mapping between the
// lists and the codes fails here.

#include "catalog.h"
#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "editors/ui/f_relace_edit.h"
#include "model/errors.h"
#include "model/struct_attribute.h"
#include "model/lists_typed.h"
#include "model/struct_types.h"
#include "model/struct_relation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Takes one model from the relation dialog to a live database and back. Entities and key columns
// are built in memory, each relation is edited through Tf_relace_edit, the foreign keys are
// propagated, and the generated script runs on a scratch database of the same server kind. The
// expected rows are collected in the loop that makes the relations, so the final comparison relies
// on loop order and the catalog query's sort order being the same.
TAttribute *RelationOracleColumn(TModel &m, TEntity &e, const QString &name, bool pk)
{
    auto *a = m.Attributes.AddNewItem();
    a->ENTITYID = e.ID();
    a->SetName(name);
    a->COLNAME = name;
    a->DATATYPEID = m.DataTypes->FindByTransformCode(QStringLiteral("INTEGER"))->ID();
    a->SetPK(pk);
    a->NOTNULL = pk;
    return a;
}

class RelationEditorRealOracle : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(RelationEditorRealOracle, ActionsChosenInTheEditorRunAsChosen)
{
    const TServerKind kind = GetParam();
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TModel model(&env.Models, &env.Settings);
    // The database id has to fit the server the script will run on: 500 goes with PostgreSQL, 600
    // with SQLite.
    model.SetDatabaseId(kind == TServerKind::PostgreSQL ? 500 : 600);
    TEntity *parent = model.AddEntity();
    parent->SetName(QStringLiteral("Parent"));
    parent->TABLENAME = QStringLiteral("PARENT");
    RelationOracleColumn(model, *parent, QStringLiteral("ID"), true);
    // The actions as the lists name them and as the catalogs do.
    const QStringList items{"None", "Restrict", "Cascade", "Set Null", "Set Default"};
    // Parallel to items by index: "None" at 0 must come back as "NO ACTION", "Set Null" at 3 as
    // "SET NULL". A new action needs an entry at the same place in both lists.
    const QStringList rules{"NO ACTION", "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"};
    QStringList expected;
    for (int i = 0; i < items.size(); ++i) {
        TEntity *child = model.AddEntity();
        const QString table = QStringLiteral("CHILD%1").arg(i);
        child->SetName(table);
        child->TABLENAME = table;
        RelationOracleColumn(model, *child, QStringLiteral("NO"), true);
        TRelace *r = model.AddRelation(parent->ID(), child->ID(), RelationCode::NonIdentifying);
        ASSERT_NE(r, nullptr);
        // Shifted by one with wrap-around, so update and delete differ in every relation and a
        // swap of the two shows. i = 0 gives None and Restrict, i = 4 gives Set Default and None.
        const int onDelete = (i + 1) % int(items.size());
        Tf_relace_edit d(nullptr, model, *r);
        d.e_fname->setText(QStringLiteral("FK_%1").arg(table));
        // An optional parent leaves the key nullable, as Set Null needs.
        d.ParentButtons->button(RelationCode::Optional)->click();
        d.c_parent_update->setCurrentText(items.at(i));
        d.c_parent_delete->setCurrentText(items.at(onDelete));
        d.b_ok->click();
        ASSERT_TRUE(d.Accepted) << prompt.messages.join(u'\n').toStdString();
        // Both ends are propagated before the script is generated; the test gives a child only its
        // NO column and adds no referring column itself.
        model.PropagateForeignKeys(parent->ID(), true, true);
        model.PropagateForeignKeys(child->ID(), true, true);
        // For i = 1 this is "fk_child1 RESTRICT CASCADE".
        expected << QStringLiteral("fk_%1 %2 %3").arg(table.toLower(), rules.at(i), rules.at(onDelete));
    }
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(u'\n').toStdString();

    TScratchDatabase db(kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // Declared outside the try block because the later failure messages print it too.
    QString script;
    try {
        script = GenerateScript(model, {.Drops = false});
    } catch (const EBrindleError &e) {
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();
    const TSqlResult actions =
        kind == TServerKind::PostgreSQL
            ? db.Run(QStringLiteral("SELECT lower(constraint_name) || ' ' || update_rule || ' ' || delete_rule "
                                    "FROM information_schema.referential_constraints ORDER BY 1;"))
            : db.Run(QStringLiteral("SELECT 'fk_' || lower(m.name) || ' ' || f.on_update || ' ' || f.on_delete "
                                    "FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                                    "WHERE m.type = 'table' ORDER BY 1;"));
    ASSERT_TRUE(actions.Ok) << actions.Error.toStdString();
    // The digits 0 to 4 make the sorted names follow the loop, so the lists compare element by
    // element.
    EXPECT_EQ(actions.Rows, expected) << script.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, RelationEditorRealOracle,
                         ::testing::Values(TServerKind::SQLite, TServerKind::PostgreSQL),
                         [](const auto &info) { return ServerKindName(info.param).toLower().toStdString(); });

} // namespace
