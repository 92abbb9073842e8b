// TGeneratorContext: creation, the selected entities, the object lists and
// the commands that are not loops (IFF, EVALCHECK2, SETFLAG, the permission
// and membership commands).  The loops are in generator_loops.cpp.

#include "generator_context_data.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/struct_entity.h"
#include "model/struct_users.h"
#include "model/tools.h"

#include <QFileInfo>
#include <QSet>

using namespace gen;

namespace {

enum TCommand : int {
    cmdIff,
    cmdEvalCheck2,
    cmdSetFlag,
    cmdPermissTableRole,
    cmdPermissTableUser,
    cmdPermissProcedureRole,
    cmdPermissProcedureUser,
    cmdPermissViewRole,
    cmdPermissViewUser,
    cmdUserRoleUser,
};

// The context's commands other than the loops (the FOR commands have their
// own table in generator_loops.cpp) by their full upper-case names.  Names are
// compared whole: a spelling the calculator let through on its first
// characters alone is none of them.
const QHash<QString, TCommand> &Commands()
{
    static const QHash<QString, TCommand> commands = [] {
        QHash<QString, TCommand> h;
        h.insert(QStringLiteral("IFF"), cmdIff);
        h.insert(QStringLiteral("EVALCHECK2"), cmdEvalCheck2);
        h.insert(QStringLiteral("SETFLAG"), cmdSetFlag);
        h.insert(QStringLiteral("PERMISSTABLEROLE"), cmdPermissTableRole);
        h.insert(QStringLiteral("PERMISSTABLEUSER"), cmdPermissTableUser);
        h.insert(QStringLiteral("PERMISSPROCEDUREROLE"), cmdPermissProcedureRole);
        h.insert(QStringLiteral("PERMISSPROCEDUREUSER"), cmdPermissProcedureUser);
        h.insert(QStringLiteral("PERMISSVIEWROLE"), cmdPermissViewRole);
        h.insert(QStringLiteral("PERMISSVIEWUSER"), cmdPermissViewUser);
        h.insert(QStringLiteral("USERROLEUSER"), cmdUserRoleUser);
        return h;
    }();
    return commands;
}

} // namespace

TGeneratorContext::TGeneratorContext(TModel *model) : d(std::make_unique<TData>())
{
    d->model = model;
    d->setS(vC1, QStringLiteral("@"));
    d->setS(vC2, QStringLiteral("%"));
    d->setS(vC3, QStringLiteral("{"));
    d->setS(vC4, QStringLiteral("}"));
    d->setS(vC5, QStringLiteral("\""));
    d->setS(vC6, QStringLiteral("'"));
    d->setS(vTR, QStringLiteral("'"));
}

TGeneratorContext::~TGeneratorContext() = default;

TModel *TGeneratorContext::Model() const { return d->model; }

void TGeneratorContext::ClearSelected() { d->selected.clear(); }

void TGeneratorContext::AddSelectedEntity(TEntity *entity)
{
    if (entity)
        d->selected.push_back(entity);
}

void TGeneratorContext::LoadModelLists()
{
    // A new run reads the definition's values afresh.
    d->constraintLength.reset();
    d->attributeIdsUnique.reset();
    if (d->model)
        d->lists.Load(*d->model);
    else
        d->lists.Clear();
}

namespace {
// The lists the generator's object lists and loops take their objects from.
std::array<const TNewList *, 7> loopedLists(const TModel &m)
{
    return {&m.Entities, &m.Attributes, &m.Indexes, &m.IndexItems, &m.AlterKeys, &m.AlterKeyItems, &m.Relations};
}
} // namespace

TGeneratorContext::TScriptStamp TGeneratorContext::StampBeforeScript() const
{
    TScriptStamp stamp;
    if (!d->model)
        return stamp;
    const auto lists = loopedLists(*d->model);
    for (size_t i = 0; i < lists.size(); ++i)
        stamp.Rearranged[i] = lists[i]->Rearranged();
    if (d->entity) {
        stamp.EntityId = d->entity->ID();
        stamp.EntityName = d->entity->Name();
    }
    return stamp;
}

void TGeneratorContext::CheckAfterScript(const TScriptStamp &before, const QString &scriptName)
{
    if (!d->model)
        return;
    const auto lists = loopedLists(*d->model);
    bool lost = false;
    for (size_t i = 0; i < lists.size(); ++i)
        lost = lost || lists[i]->Rearranged() != before.Rearranged[i];
    if (!lost)
        return;
    // The groups the loops start from are read again, and a table the
    // script deleted leaves the selection: no later loop reaches it.
    d->lists.Load(*d->model);
    QSet<const TEntity *> live;
    for (const TEntity *e : d->model->Entities)
        live.insert(e);
    std::erase_if(d->selected, [&live](const TEntity *e) { return !live.contains(e); });
    // The current table is the ground of everything the template goes on
    // to write: without it the run cannot go on.
    if (before.EntityId != 0 && d->model->Entities.FindById(before.EntityId) == nullptr) {
        d->entity = nullptr;
        throw ECalcError(QStringLiteral("Skript %1 smazal tabulku %2, kterou právě prochází smyčka")
                             .arg(scriptName, before.EntityName));
    }
}

qint32 TGeneratorContext::CurrentEntityId() const { return d->entity ? d->entity->ID() : 0; }

void TGeneratorContext::SetHtmlFile(const QString &fileName)
{
    d->setS(vHTMLFILENAME, fileName);
    d->setS(vHTMLDIRECTORY, fileName.isEmpty() ? QString() : NormalizeDirPath(QFileInfo(fileName).path()));
}

bool TGeneratorContext::ExecuteCommand(IGeneratorHost &host, const QString &name, const QStringList &args,
                                       QString &result)
{
    const TData::TCommandRef *ref = d->commandNames.find(name);
    if (!ref) {
        TData::TCommandRef found;
        const auto &loops = TData::loopRules();
        if (const auto loop = loops.constFind(name); loop != loops.cend())
            found.loop = &*loop;
        else if (const auto command = Commands().constFind(name); command != Commands().cend())
            found.command = *command;
        ref = &d->commandNames.insert(name, found);
    }
    // A copy: the command may run further commands, which may add names.
    const TData::TCommandRef command = *ref;
    if (command.loop) {
        d->runLoop(host, *command.loop, name, args, result);
        return true;
    }
    if (command.command < 0)
        return false;
    return d->execute(host, command.command, name, args, result);
}

void TGeneratorContext::ComputeDeferredValues() { d->settleAll(); }

QString TGeneratorContext::TData::validConstraintName(const QString &name) const
{
    if (IsBlank(name))
        return QString();
    if (!model || !model->Definition)
        return name;
    // The limit is a definition variable found by name: looked up once a run.
    if (!constraintLength)
        constraintLength = model->Definition->GetConstraintLength();
    return ConstraintName(name, model->Definition, *constraintLength);
}

QString TGeneratorContext::TData::pkConstraintName(const TEntity &e) const
{
    const TModelDef *definition = model ? model->Definition : nullptr;
    if (definition && !constraintLength)
        constraintLength = definition->GetConstraintLength();
    return PkConstraintName(e, definition, definition ? *constraintLength : 0);
}

void TGeneratorContext::TData::checkArgs(IGeneratorHost &host, const QString &name, const QStringList &args,
                                         int expected) const
{
    if (args.size() != expected)
        throw ECalcError(host.LevelCaption() + u'.'
                         + QStringLiteral("V makru %1 je %2 parametru, ma byt %3").arg(name).arg(args.size()).arg(expected));
}

bool TGeneratorContext::TData::execute(IGeneratorHost &host, int code, const QString &name, const QStringList &args,
                                       QString &result)
{
    const TCommand command = TCommand(code);
    switch (command) {
    case cmdIff:
        checkArgs(host, name, args, 3);
        // Only the chosen branch is evaluated: the other may name objects
        // that do not exist here.
        host.AppendText(host.EvaluateBoolean(args[0]) ? args[1] : args[2], result);
        return true;

    case cmdEvalCheck2: {
        checkArgs(host, name, args, 1);
        const QString value = host.EvaluateText(args[0]);
        s(vCHECK);  // a column's check is worked out with the rest of its type
        result += ReplaceTextPairs(evalCheckSource, {{QStringLiteral("%value%"), value}, {QStringLiteral("%colname%"), value}});
        return true;
    }

    case cmdSetFlag: {
        checkArgs(host, name, args, 2);
        const bool value = host.EvaluateBoolean(args[1]);
        bool ok = false;
        const int number = args[0].trimmed().toInt(&ok);
        if (!ok)
            throw ECalcError(QStringLiteral("Poradi \"flagu\" musi byt numerickeho typu\""));
        if (number < 1 || number > int(flags.size()))
            throw ECalcError(QStringLiteral("Flags index %1 out of bounds").arg(number));
        flags[size_t(number - 1)] = value;
        return true;
    }

    case cmdPermissTableRole:
    case cmdPermissTableUser:
    case cmdPermissProcedureRole:
    case cmdPermissProcedureUser:
    case cmdPermissViewRole:
    case cmdPermissViewUser: {
        checkArgs(host, name, args, 1);
        qint32 objectId = 0;
        int objectType = TUserPermiss::otEntity;
        if (command == cmdPermissTableRole || command == cmdPermissTableUser) {
            objectId = entity ? entity->ID() : 0;
        } else {
            objectId = textObjectId;
            objectType = command == cmdPermissProcedureRole || command == cmdPermissProcedureUser
                             ? TUserPermiss::otProcedure
                             : TUserPermiss::otView;
        }
        const bool forRole =
            command == cmdPermissTableRole || command == cmdPermissProcedureRole || command == cmdPermissViewRole;
        const TUserPermiss *p = model ? model->UserPermissions.FindPermission(
                                            objectId, forRole ? roleId : userId, objectType,
                                            forRole ? TUserPermiss::owRole : TUserPermiss::owUser)
                                      : nullptr;
        if (!p)
            return true;
        setB(vLPERMISSSELECT, p->SELECT);
        setB(vLPERMISSINSERT, p->INSERT);
        setB(vLPERMISSUPDATE, p->UPDATE);
        setB(vLPERMISSDELETE, p->DELETE);
        setB(vLPERMISSEXEC, p->EXECUTE);
        setB(vLPERMISSDRI, p->DRI);
        result += host.EvaluateText(args[0]);
        return true;
    }

    case cmdUserRoleUser: {
        checkArgs(host, name, args, 1);
        const bool member = model && model->UserRoleUsers.FindMembership(userId, roleId);
        setB(vLUSERROLEUSER, member);
        if (member)
            result += host.EvaluateText(args[0]);
        return true;
    }
    }
    return false;
}
