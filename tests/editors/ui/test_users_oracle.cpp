// A real oracle for the users and roles dialogs: a role, a user in it and
// their rights on a table, typed into the dialogs only, generated with the
// shipped templates and run on a private PostgreSQL server, whose catalog
// then shows the roles, the membership and the grants.

#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "editors/ui/users_edit.h"
#include "model/errors.h"
#include "document/ModelDefs.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Adds one user or role through its list dialog: the names, the rights
// clicked on the first grid row and, for a user, the first role checked.
void AddThroughDialog(TModel &model, TOwnerKind kind, const QString &name, const std::vector<int> &rights)
{
    TUsersListForm list(nullptr, model, kind);
    QTimer::singleShot(0, qApp, [&] {
        auto *w = qobject_cast<TUserOrRoleEdit *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->e_name->setText(name);
        w->e_physical->setText(name);
        for (int column : rights)
            w->ClickRight(1, column);
        if (kind == TOwnerKind::User)
            w->lb_members->item(0)->setCheckState(Qt::Checked);
        w->AcceptEdit();
    });
    list.AddNew();
    list.AcceptEdit();
    ASSERT_TRUE(list.Accepted);
}

TEST(UsersRealOracle, RolesMembershipsAndGrantsReachPostgreSQL)
{
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TModel model(&env.Models, &env.Settings);
    model.SetDatabaseId(500);
    TEntity *entity = model.AddEntity();
    entity->SetName(QStringLiteral("Invoice"));
    entity->TABLENAME = QStringLiteral("invoice");
    TAttribute *id = model.Attributes.AddNewItem();
    id->ENTITYID = entity->ID();
    id->SetName(QStringLiteral("id"));
    id->COLNAME = QStringLiteral("id");
    id->SetPK(true);
    id->NOTNULL = true;
    const TBase *integer = model.Definition->DataTypes.FindByNameCI(QStringLiteral("Integer"));
    ASSERT_NE(integer, nullptr);
    id->DATATYPEID = integer->ID();

    // Roles and users belong to the whole server: names of this run only.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString role = QStringLiteral("clerks_") + suffix, user = QStringLiteral("alice_") + suffix;
    AddThroughDialog(model, TOwnerKind::Role, role, {TPermissionGrid::cSelect});
    AddThroughDialog(model, TOwnerKind::User, user, {TPermissionGrid::cSelect, TPermissionGrid::cInsert});
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(u'\n').toStdString();

    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString script;
    try {
        script = GenerateScript(model, {.Drops = false});
    } catch (const EBrindleError &e) {
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();

    const TSqlResult roles = db.Run(
        QStringLiteral("SELECT rolname || ':' || rolcanlogin FROM pg_roles WHERE rolname IN ('%1', '%2') ORDER BY 1;")
            .arg(role, user));
    const TSqlResult members = db.Run(QStringLiteral("SELECT r.rolname || '>' || m.rolname FROM pg_auth_members a "
                                                     "JOIN pg_roles r ON r.oid = a.roleid JOIN pg_roles m ON "
                                                     "m.oid = a.member WHERE r.rolname = '%1';")
                                          .arg(role));
    const TSqlResult grants =
        db.Run(QStringLiteral("SELECT grantee || ':' || privilege_type FROM information_schema.role_table_grants "
                              "WHERE table_name = 'invoice' AND grantee IN ('%1', '%2') ORDER BY 1;")
                   .arg(role, user));
    // The roles go again; the database goes with the scratch object.
    db.Run(QStringLiteral("DROP OWNED BY %1, %2; DROP ROLE %2; DROP ROLE %1;").arg(role, user));
    ASSERT_TRUE(roles.Ok && members.Ok && grants.Ok) << roles.Error.toStdString() << members.Error.toStdString()
                                                     << grants.Error.toStdString();
    EXPECT_EQ(roles.Rows.size(), 2) << script.toStdString();
    EXPECT_EQ(members.Rows, QStringList{role + u'>' + user}) << script.toStdString();
    EXPECT_EQ(grants.Rows, (QStringList{user + QStringLiteral(":INSERT"), user + QStringLiteral(":SELECT"),
                                        role + QStringLiteral(":SELECT")}))
        << script.toStdString();
}

} // namespace
