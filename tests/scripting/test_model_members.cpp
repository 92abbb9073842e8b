// A script walks the model through "Model": its collections by position
// and by ID.
#include "script_fixture.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelMembers, AScriptWalksEntitiesAttributesAndRelations)
{
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *customer = build::Entity(*model, QStringLiteral("customer"));
    customer->SetName(QStringLiteral("Customer"));
    TEntity *order = build::Entity(*model, QStringLiteral("orders"));
    order->SetName(QStringLiteral("Order"));
    build::Attribute(*model, *customer, QStringLiteral("id"), true);
    build::Attribute(*model, *order, QStringLiteral("no"), true);
    build::Attribute(*model, *order, QStringLiteral("total"));
    build::Relation(*model, *customer, *order)->SetName(QStringLiteral("places"));

    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    const QString entityId = QString::number(order->ID());
    const ScriptCase cases[] = {
        {"return Model.CountEntities + '/' + Model.CountAttributes + '/' + Model.CountRelations;", "2/3/1"},
        {"var s = []; for (var i = 0; i < Model.CountEntities; i++) s.push(Model.Entities(i).Name);"
         " return s.join(',');",
         "Customer,Order"},
        {"var s = []; for (var i = 0; i < Model.CountAttributes; i++) s.push(Model.attributes(i).Name);"
         " return s.join(',');",
         "id,no,total"},
        {"return Model.Relations(0).Name;", "places"},
        {"try { Model.Entities(2); } catch (e) { return e.source + ': ' + e.description; }",
         "ENTITIES: Index seznamu mimo rozsah (2)"},
        {"try { Model.GetEntity(9999); } catch (e) { return e.description; }", "Id 9999 mimo rozsah"},
        {"return Model.InterfaceName;", "IModel"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetEntity(%1).Name;").arg(entityId)), QStringLiteral("Order"));
}

TEST(ModelMembers, ViewsAndProceduresAreCollectionsOfTheirOwn)
{
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *customer = build::Entity(*model, QStringLiteral("customer"));
    // Kept in one list with the triggers, interleaved.
    const std::pair<quint8, const char *> objects[] = {
        {TTrigger::tTypeView, "v_a"},       {TTrigger::tTypeTrig, "t_a"}, {TTrigger::tTypeProc, "p_a"},
        {TTrigger::tTypeView, "v_b"},       {TTrigger::tTypeProc, "p_b"},
    };
    QList<TTrigger *> made;
    for (const auto &[kind, name] : objects) {
        TTrigger *t = build::Trigger(*model, kind, kind == TTrigger::tTypeTrig ? customer->ID() : 0);
        t->SetName(QString::fromLatin1(name));
        made << t;
    }
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    const ScriptCase cases[] = {
        {"return Model.CountViews + '/' + Model.CountProcedures;", "2/2"},
        {"var s = []; for (var i = 0; i < Model.CountViews; i++) s.push(Model.Views(i).Name); return s.join(',');",
         "v_a,v_b"},
        {"var s = []; for (var i = 0; i < Model.CountProcedures; i++) s.push(Model.Procedures(i).Name);"
         " return s.join(',');",
         "p_a,p_b"},
        {"try { Model.Views(2); } catch (e) { return e.description; }", "Index seznamu mimo rozsah (2)"},
        {"try { Model.Procedures(-1); } catch (e) { return e.description; }", "Index seznamu mimo rozsah (-1)"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    // By ID only an object of the collection's kind is found.
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetView(%1).Name;").arg(made[3]->ID())), QStringLiteral("v_b"));
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetProcedure(%1).Name;").arg(made[2]->ID())), QStringLiteral("p_a"));
    EXPECT_EQ(run.run(QStringLiteral("try { Model.GetView(%1); } catch (e) { return e.description; }").arg(made[2]->ID())),
              QStringLiteral("Id %1 mimo rozsah").arg(made[2]->ID()));
}

} // namespace
