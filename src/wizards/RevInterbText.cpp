// The InterBase objects the model keeps as text: exceptions and generators
// in the script before the tables, triggers, procedures and views as
// trigger objects holding their create statements, and the grants as
// roles, users, memberships and permissions.

#include "wizards/RevInterbBuild.h"

#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_trigger.h"
#include "model/struct_users.h"
#include "model/tools.h"

namespace {

const QString LF = QStringLiteral("\n");

// The event of a table trigger.  A trigger of several events keeps one
// code for all of them: bit 0 clear after, set before (minus one), then
// two bits per event from bit 1 on (1 insert, 2 update, 3 delete).
QString tableEvent(qint32 type)
{
    // Other codes, 0 among them, yield an empty string.
    if (type < 1 || type > 127)
        return QString();
    const bool before = (type & 1) != 0;
    // Adding one to a before code lines its event bits up with the after form. Type 17 becomes 18
    // (binary 10010): shift 1 gives 1, shift 3 gives 2, shift 5 gives 0, hence "Before Insert Or
    // Update". Type 18 has the same slots without the addition and reads "After Insert Or Update".
    const qint32 events = before ? type + 1 : type;
    static const char *const names[] = {nullptr, "Insert", "Update", "Delete"};
    QStringList parts;
    for (int shift = 1; shift <= 5; shift += 2) {
        const int slot = (events >> shift) & 3;
        if (slot != 0)
            parts << QString::fromLatin1(names[slot]);
    }
    // A code in range can still name no event: 127 becomes 128, whose three slots are all zero.
    if (parts.isEmpty())
        return QString();
    return (before ? QStringLiteral("Before ") : QStringLiteral("After ")) + parts.join(QStringLiteral(" Or "));
}

// The event of a trigger of the whole database; empty for another code.
QString databaseEvent(qint32 type)
{
    static const char *const events[] = {"On Connect", "On Disconnect", "On Transaction Start", "On Transaction Commit",
                                         "On Transaction Rollback"};
    // Codes 8192 to 8196 index the list, so 8193 is "On Disconnect"; the check on both ends keeps
    // 8191 and 8197 from reading outside it.
    const qint32 n = type - 8192;
    return n >= 0 && n < 5 ? QString::fromLatin1(events[n]) : QString();
}

} // namespace

bool tRevInterb::IsCheckTrigger(const TBuild &b, const tTriggerRev &trigger) const
{
    // One check row with a known constraint name is enough. A trigger without check rows gets an
    // empty list and counts as an ordinary trigger.
    for (const tCheck_Constraint *c : b.ChecksByTrigger.value(NameKey(trigger.TriggerName)))
        if (b.ConstraintNames.contains(NameKey(c->ConstraintName)))
            return true;
    return false;
}

void tRevInterb::BuildExceptions(TBuild &b)
{
    // Both values go into one arg call, which replaces them in a single pass, so a "%1" inside a
    // message stays as it is instead of being taken for a placeholder.
    for (const tExceptionRev &x : Exceptions)
        AppendStatement(Model->SCRIPTBEFORE, QStringLiteral("create exception %1 %2 ;")
                                                 .arg(b.Name(x.ExceptionName), InterbaseQuotedText(x.Message)));
}

void tRevInterb::BuildGenerators(TBuild &b)
{
    // Only the generator itself is created; the statement carries no current value.
    for (const tGeneratorRev &g : Generators)
        AppendStatement(Model->SCRIPTBEFORE, QStringLiteral("create generator %1 ;").arg(b.Name(g.GeneratorName)));
}

void tRevInterb::BuildTriggers(TBuild &b)
{
    // Triggers that carry out a check constraint are passed over, so the model does not hold the
    // same rule a second time as a trigger.
    for (const tTriggerRev &t : Triggers) {
        if (IsCheckTrigger(b, t))
            continue;
        // Position 0 is the server's default, so the clause is left out for it.
        const QString position = t.TriggerSequence != 0 ? QStringLiteral("Position %1").arg(t.TriggerSequence) + LF : QString();
        QString header;
        TEntity *entity = nullptr;
        if (t.RelationName.isEmpty()) {
            // A trigger of the database itself names no table.
            const QString event = databaseEvent(t.TriggerType);
            if (event.isEmpty()) {
                DoLog(QStringLiteral("Trigger %1: tento druh triggeru se nenačítá").arg(t.TriggerName));
                continue;
            }
            header = QStringLiteral("create trigger %1 %2%3%4 %5 %6")
                         .arg(b.Name(t.TriggerName), LF, event, LF, position, t.TriggerSource);
        } else {
            // Entity is set only while a build is under way, so the tables must be built before
            // this method runs. Triggers of unmarked tables are dropped without a log line.
            const tRelations *table = b.FirstRelation(t.RelationName);
            if (!table || !table->Selected || !table->Entity)
                continue;
            entity = table->Entity;
            const QString event = tableEvent(t.TriggerType);
            header = QStringLiteral("create trigger %1 %2 for %3%4%5 %6 %7")
                         .arg(b.Name(t.TriggerName), LF, b.Name(t.RelationName), LF, event + LF, position,
                              t.TriggerSource);
        }
        TTrigger *trigger = Model->Triggers.AddNewItem();
        trigger->SetName(t.TriggerName);
        trigger->TYPE = TTrigger::tTypeTrig;
        // The text ends with "^" on its own line, because semicolons already occur inside the body
        // and cannot mark its end.
        trigger->SOURCE = TextToLines(header + LF + QStringLiteral("^"));
        // 0 stands for no table, which is the case for a trigger of the whole database.
        trigger->ENTITYID = entity ? entity->ID() : 0;
    }
}

void tRevInterb::BuildProcedures(TBuild &b)
{
    for (const tProcedureRev &p : Procedures) {
        // Both counters are one-based and point at the next input and output. With two inputs A, B
        // and one output R, A opens the bracket and adds a comma, B closes it, and R opens and
        // closes "Returns ( ... )" by itself.
        int i = 1, o = 1;
        QString parameters;
        for (const tProcedure_Parameter *a : b.ParametersOf.value(NameKey(p.ProcedureName))) {
            // The parameter's type comes from the field record its FieldSource names. The counters
            // advance once per pass of this loop, so the brackets and commas come out right only
            // with exactly one matching record per parameter.
            for (const tFields2 *d : b.FieldsByName.value(NameKey(a->FieldSource))) {
                QString s = QStringLiteral("%1 %2").arg(b.Name(a->ParameterName), InterbaseTypeText(*d, Version).Text);
                if (a->ParameterType == 0) {
                    if (i == 1)
                        s = QStringLiteral(" ( %1 ").arg(s);
                    if (i < p.ProcedureInputs)
                        s += u',';
                    if (i >= p.ProcedureInputs)
                        s = QStringLiteral(" %1 ) ").arg(s);
                } else if (a->ParameterType == 1) {
                    if (o == 1)
                        s = QStringLiteral(" Returns ( %1 ").arg(s);
                    if (o < p.ProcedureOutputs)
                        s += u',';
                    if (o >= p.ProcedureOutputs)
                        s = QStringLiteral(" %1 ) ").arg(s);
                }
                // The counter is picked by how many inputs have passed, not by the parameter's
                // type, so ParametersOf must list inputs before outputs. After the last input i is
                // ProcedureInputs + 1, and from then on only o moves.
                if (i <= p.ProcedureInputs)
                    ++i;
                else if (o <= p.ProcedureOutputs)
                    ++o;
                parameters += u' ' + s + LF;
            }
        }
        TTrigger *procedure = Model->Triggers.AddNewItem();
        procedure->SetName(p.ProcedureName);
        procedure->ENABLED = true;
        procedure->TYPE = TTrigger::tTypeProc;
        // The body is joined on after arg has run, so percent signs in it are left untouched.
        procedure->SOURCE = TextToLines(QStringLiteral("create procedure %1 %2 as ").arg(b.Name(p.ProcedureName), parameters)
                                        + LF + p.ProcedureSource + LF + QStringLiteral("^"));
    }
}

void tRevInterb::BuildViews(TBuild &b)
{
    for (const tViewRev &v : Views) {
        // Two columns A and B give " (A, B )". A view without column records gets no list at all,
        // and its columns then take their names from the select.
        const auto columns = b.FieldsOfRelation.value(NameKey(v.RelationName));
        QString columnText;
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k == 0)
                columnText = QStringLiteral(" (");
            columnText += b.Name(columns[k]->FieldName);
            columnText += k + 1 < columns.size() ? QStringLiteral(", ") : QStringLiteral(" )");
        }
        TTrigger *view = Model->Triggers.AddNewItem();
        view->SetName(v.RelationName);
        view->TYPE = TTrigger::tTypeView;
        view->SOURCE = TextToLines(QStringLiteral("Create view %1 %2 as %3%4").arg(b.Name(v.RelationName), columnText, LF, v.ViewSource)
                                   + LF + QStringLiteral("^"));
    }
}

// Catalog roles come first, then each privilege row becomes a membership or a right on an object.
// Objects are looked up by name in the model, so tables, procedures and views must be built before
// this, or their grants are silently left out.
void tRevInterb::BuildPermissions(TBuild &)
{
    for (const TRole &r : Roles) {
        // The server's own roles (RDB$ADMIN) come with every database.
        if (IsSystemName(r.RoleName))
            continue;
        TUserRole *role = Model->UserRoles.AddNewItem();
        role->SetName(r.RoleName);
        role->USERROLENAME = r.RoleName;
        role->GENERATE = true;
    }
    // Indexes the roles already in the model, so a grant reuses them instead of adding a second
    // role of that name; of equal names the first one wins.
    QHash<QString, TUserRole *> roles;
    for (TUserRole *r : Model->UserRoles)
        if (!roles.contains(r->Name()))
            roles.insert(r->Name(), r);
    QHash<QString, TUser *> users;
    auto role = [this, &roles](const QString &name) {
        // The reference points at the hash slot itself, which is null for a new name, so assigning
        // to it also records the role for later calls.
        TUserRole *&r = roles[name];
        if (!r) {
            r = Model->UserRoles.AddNewItem();
            r->SetName(name);
            r->USERROLENAME = name;
            r->GENERATE = true;
        }
        return r;
    };
    // Works like role, but its hash starts empty and fills as memberships and grants name users.
    auto user = [this, &users](const QString &name) {
        TUser *&u = users[name];
        if (!u) {
            u = Model->DbUsers.AddNewItem();
            u->SetName(name);
            u->USERNAME = name;
            u->GENERATE = true;
        }
        return u;
    };
    QHash<QString, TUserPermiss *> permissions;
    auto permission = [this, &permissions](qint32 ownerId, quint8 ownerType, const TBase &object, quint8 objectType) {
        // One record collects all rights of one owner on one object: rows for select and insert
        // with the same key set two flags on the same item. The types are part of the key so that
        // a user and a role with equal IDs stay apart.
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(object.ID()).arg(ownerId).arg(objectType).arg(ownerType);
        TUserPermiss *&p = permissions[key];
        if (!p) {
            p = Model->UserPermissions.AddNewItem();
            p->OBJECTID = object.ID();
            p->OWNERID = ownerId;
            p->OBJECTTYPE = objectType;
            p->OWNERTYPE = ownerType;
        }
        p->SetName(object.Name());
        return p;
    };
    // The object a grant names: an entity, else a procedure, else a view.
    struct TGranted
    {
        const TBase *object = nullptr;
        quint8 type = TUserPermiss::otEntity;
    };
    auto grantedObject = [this](const QString &name) -> TGranted {
        if (const TBase *entity = Model->Entities.FindByName(name))
            return {entity, TUserPermiss::otEntity};
        if (const TBase *procedure = Model->Triggers.FindByName(name, TTrigger::tTypeProc))
            return {procedure, TUserPermiss::otProcedure};
        if (const TBase *view = Model->Triggers.FindByName(name, TTrigger::tTypeView))
            return {view, TUserPermiss::otView};
        // A null object means the model has nothing of that name; callers must test for it, since
        // grant dereferences the pointer.
        return {};
    };
    auto grant = [&permission](const TUser_Privileges &g, const TGranted &on, qint32 ownerId, quint8 ownerType) {
        // Only the first letter counts, in either case. An empty privilege becomes a null
        // character, which matches none of the rights below.
        const QChar right = g.Privilege.isEmpty() ? QChar() : g.Privilege.at(0).toUpper();
        TUserPermiss *p = permission(ownerId, ownerType, *on.object, on.type);
        // Execute is the only right taken over for a procedure; the letters in the switch apply to
        // tables and views.
        if (on.type == TUserPermiss::otProcedure) {
            if (right == u'X')
                p->SetExecute(true);
            return;
        }
        switch (right.unicode()) {
        case u'D': p->SetDelete(true); break;
        case u'I': p->SetInsert(true); break;
        case u'R': p->SetDri(true); break;
        case u'S': p->SetSelect(true); break;
        case u'U': p->SetUpdate(true); break;
        default: break;
        }
    };
    for (const TUser_Privileges &g : UserPrivileges) {
        // The records made here hold rights on a whole object, so taking over a column grant would
        // widen it; it is logged instead.
        if (!IsBlank(g.FieldName)) {
            DoLog(QStringLiteral("Právo %1 na sloupec %2.%3 pro %4 se nenačítá").arg(g.Privilege, g.RelationName, g.FieldName, g.User));
            continue;
        }
        // The owner's own rights on what it made are the server's, not grants.
        if (g.User == g.Grantor)
            continue;
        // In a membership row RelationName holds the role and User its member; 8 marks a user and
        // 13 a role.
        if (g.Privilege == u"M" && g.UserType == 8 && g.ObjectType == 13) {
            if (IsSystemName(g.RelationName))
                continue;
            TUserRole *r = role(g.RelationName);
            TUser *u = user(g.User);
            // Memberships are not merged as permissions are: each row that gets here adds a
            // record.
            TUserRoleUser *member = Model->UserRoleUsers.AddNewItem();
            member->USERID = u->ID();
            member->ROLEID = r->ID();
            continue;
        }
        // Grants can also go to other kinds of holder, such as procedures or triggers; only users
        // and roles are carried over.
        if (g.UserType != 8 && g.UserType != 13)
            continue;
        // A grant on what the model does not hold (the server's own
        // tables, tables left out) makes no user or role either.
        const TGranted on = grantedObject(g.RelationName);
        if (!on.object)
            continue;
        // user and role are called only now, once the object is known to exist, because either
        // call may add an item to the model.
        if (g.UserType == 8)
            grant(g, on, user(g.User)->ID(), TUserPermiss::owUser);
        else
            grant(g, on, role(g.User)->ID(), TUserPermiss::owRole);
    }
}
