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

} // namespace
