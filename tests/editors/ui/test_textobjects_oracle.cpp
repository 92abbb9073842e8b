// A real oracle for the patterns: a trigger, a view and (on PostgreSQL) a
// procedure added in the text object editor from the user's patterns, with
// their placeholders filled, must compile on the server, which then lists
// them in its catalog.

#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/ModelDefs.h"
#include "editors/ui/textobjects_dialogs.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/struct_trigger.h"

#include <gtest/gtest.h>

namespace {

// Runs the same test once for each server kind. It sets the patterns, builds a model with one
// table, lets the text object editor create the objects and collects their SOURCE texts. On a
// scratch database it then runs the generated script for the table, each collected text and a
// catalog query. The table has to come first because the trigger and the view refer to ORDERS.
class PatternsRealOracle : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(PatternsRealOracle, ObjectsMadeFromThePatternsCompile)
{
    const TServerKind kind = GetParam();
    const bool pg = kind == TServerKind::PostgreSQL;
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TFixedModelClock clock(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    TModel model(&env.Models, &env.Settings);
    // Id 500 selects PostgreSQL and 600 SQLite. This precedes the calls that fetch the patterns
    // and the default data type from the model.
    model.SetDatabaseId(pg ? 500 : 600);
    TCustomModelDef *patterns = model.GetCustomModelDef();
    ASSERT_NE(patterns, nullptr);
    // The environment is shared by the program's tests: the patterns go
    // back when this test is done with them.
    auto saved = std::make_unique<TCustomModelDef>();
    saved->Assign(*patterns);
    // Restoring in a destructor also covers the early returns of ASSERT and FAIL. The guard is
    // declared after saved and the model, so it is destroyed before them and its pointers are
    // still valid.
    struct TRestore
    {
        TCustomModelDef *Patterns, *Saved;
        ~TRestore() { Patterns->Assign(*Saved); }
    } restore{patterns, saved.get()};
    // The placeholders in several letter cases, some twice, the dates in
    // comments.
    patterns->DefaultTrigger =
        pg ? QStringList{"-- %TmplTriggerName% on %TmplTableName%, %TmplDate% %TmplTime%",
                         "CREATE FUNCTION %TmplTriggerName%_fn() RETURNS trigger AS $$ BEGIN RETURN NEW; END; $$ "
                         "LANGUAGE plpgsql;",
                         "CREATE TRIGGER %tmpltriggername% BEFORE INSERT ON \"%TMPLTABLENAME%\" FOR EACH ROW "
                         "EXECUTE FUNCTION %TmplTriggerName%_fn()"}
           : QStringList{"-- %TmplTriggerName% on %TmplTableName%, %TmplDate% %TmplTime%",
                         "CREATE TRIGGER %tmpltriggername% AFTER INSERT ON \"%TMPLTABLENAME%\" BEGIN SELECT 1; END"};
    // The time stands in an SQL line comment of its own, so its format cannot break the statement
    // on the next line.
    patterns->DefaultView = {"-- %TmplNow%", "CREATE VIEW %TmplViewName% AS SELECT COUNT(*) AS n FROM \"ORDERS\""};
    patterns->DefaultStoredProcedure = {"-- %TmplNow%",
                                        "CREATE PROCEDURE %TmplProcedureName%() LANGUAGE sql AS $$ SELECT 1 $$"};

    TEntity *orders = model.AddEntity();
    orders->SetName(QStringLiteral("Orders"));
    orders->TABLENAME = QStringLiteral("ORDERS");
    TAttribute *id = model.Attributes.AddNewItem();
    // Attributes is one list for the whole model; ENTITYID is what ties the column to its table.
    id->ENTITYID = orders->ID();
    id->SetName(QStringLiteral("ID"));
    id->COLNAME = QStringLiteral("ID");
    id->SetPK(true);
    id->DATATYPEID = model.GetDefaultDataTypeId();

    QStringList sources;
    {
        // The dialog is closed before anything is generated, so the texts checked below come from
        // the model.
        Tf_triggery_edit d(nullptr, model);
        auto add = [&d](TTextNode::Kind kind, qint32 node, const char *name) {
            d.AskName = [name](const QString &, const QString &, QString &answer) {
                answer = QString::fromLatin1(name);
                return true;
            };
            // The node decides both the kind of object and, for a trigger, its table, so it is
            // selected before Add.
            d.tv_tree->setCurrentItem(d.FindNode(kind, node));
            d.Add();
        };
        add(TTextNode::UserEntity, orders->ID(), "trg_orders");
        add(TTextNode::Group, TTextNode::gViews, "v_orders");
        // SQLite has no stored procedures, so it gets two objects and PostgreSQL three.
        if (pg)
            add(TTextNode::Group, TTextNode::gProcedures, "p_orders");
    }
    ASSERT_EQ(model.Triggers.Count(), pg ? 3 : 2);
    for (const TTrigger *t : model.Triggers) {
        const QString text = t->SOURCE.join(u'\n');
        // The patterns contain no percent sign outside their placeholders, so one left over means
        // a placeholder was not replaced, for example because of its letter case.
        EXPECT_FALSE(text.contains(u'%')) << text.toStdString();
        // The last statement of each pattern has no terminator; the semicolon ends it when the
        // text is run.
        sources << text + QStringLiteral(";");
    }

    TScratchDatabase db(kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString script;
    try {
        // User triggers, views and procedures are left out of the script. Otherwise it would
        // create them itself and the statements run from sources would fail on existing names.
        script = GenerateScript(model, {.Drops = false, .SwitchesOff = {QStringLiteral("LTRIGGERSUSERGENER"),
                                                                        QStringLiteral("LVIEWSGENER"),
                                                                        QStringLiteral("LPROCEDURESGENER")}});
    } catch (const EBrindleError &e) {
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    // Without the table each later statement would fail too, so the test stops here and shows the
    // script.
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();
    for (const QString &source : sources) {
        // A failure here does not end the loop, so each object that does not compile is reported.
        const TSqlResult r = db.Run(source);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString() << "\n" << source.toStdString();
    }
    // The PostgreSQL query skips internal triggers, and prokind 'p' leaves out the trigger's
    // helper function trg_orders_fn. Sorting makes the rows comparable with the fixed list below.
    const TSqlResult catalog =
        pg ? db.Run(QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal UNION ALL "
                                   "SELECT viewname FROM pg_views WHERE schemaname = 'public' UNION ALL "
                                   "SELECT proname FROM pg_proc WHERE prokind = 'p' ORDER BY 1;"))
           : db.Run(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY 1;"));
    ASSERT_TRUE(catalog.Ok) << catalog.Error.toStdString();
    const QStringList expected =
        pg ? QStringList{"p_orders", "trg_orders", "v_orders"} : QStringList{"trg_orders", "v_orders"};
    EXPECT_EQ(catalog.Rows, expected);
    // Inserting a row fires the trigger, so its body is executed and not just accepted at
    // creation.
    EXPECT_TRUE(db.Run(QStringLiteral("INSERT INTO \"ORDERS\" (\"ID\") VALUES (1);")).Ok);
}

// The lower-case server name becomes the suffix of the test's name, which helps to run one server
// alone.
INSTANTIATE_TEST_SUITE_P(Servers, PatternsRealOracle, ::testing::Values(TServerKind::PostgreSQL, TServerKind::SQLite),
                         [](const auto &info) { return ServerKindName(info.param).toLower().toStdString(); });

} // namespace
