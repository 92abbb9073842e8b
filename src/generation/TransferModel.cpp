/*
 * Lists the definitions a model can be moved to and builds the converted copy. The copy is filled
 * from the source, converted while it still carries the source's database ID, and then bound to
 * the target before the target's integrity defaults are applied. After that each option switched
 * off strips its part and adds a log line, and the user variables are refreshed last, on what
 * remains.
 */
#include "generation/TransferModel.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<TModelDef *> TransferTargets(const TModel &source)
{
    QList<TModelDef *> targets;
    const tlist_sady *definitions = source.Settings().Definitions();
    if (!definitions)
        return targets;
    const TCustomList_Sady *overrides = source.Settings().CustomDefinitions();
    for (int i = 0; i < definitions->Count(); ++i) {
        TModelDef *def = definitions->GetDefinition(i);
        if (!def || def->ID() == source.DATABASEID)
            continue;
        if (IsDefinitionEnabled(*def, overrides ? overrides->FindById(def->ID()) : nullptr))
            targets << def;
    }
    // Locale-aware order, and names that compare equal keep the order of the definition list.
    std::stable_sort(targets.begin(), targets.end(), [](const TModelDef *a, const TModelDef *b) {
        return QString::localeAwareCompare(a->Name(), b->Name()) < 0;
    });
    return targets;
}

namespace {

// Triggers, procedures and views share the Triggers list and differ by TYPE, so each count has to
// filter.
int countTriggers(const TModel &m, quint8 kind)
{
    int n = 0;
    for (const TTrigger *t : m.Triggers)
        n += t->TYPE == kind;
    return n;
}

} // namespace

std::unique_ptr<TModel> TransferModel(const TModel &source, TModelDef &target, const TTransferOptions &options,
                                      QStringList &log)
{
    // Checked before the copy exists, so the log gets no lines in this case.
    if (target.ID() == source.DATABASEID)
        throw EBrindleError(u"Nemohu převádět na stejnou platformu"_s);
    // The copy is held by a unique_ptr, so an exception from a later step releases it.
    auto model = std::make_unique<TModel>(source.OpenModels, &source.Settings());
    model->Assign(source);
    model->ResetNextIds();
    // The source types stay at hand while the conversion maps them.
    model->SetDatabaseId(source.DATABASEID);
    model->ConvertToDatabase(target, log);
    model->SetModified(true);
    model->SetDatabaseId(target.ID());
    model->ApplyDefinitionRiDefaults();

    TModel &m = *model;
    if (!options.Triggers) {
        // Counted before the clearing, which removes the texts being counted; an entity with an
        // empty text does not count.
        int n = 0;
        for (const TEntity *e : m.Entities)
            n += !e->USERTRIGGER.isEmpty();
        m.ClearEntityTriggers();
        log << u"Vypuštěny triggery entit: %1"_s.arg(n);
    }
    if (!options.Indexes) {
        log << u"Vypuštěny indexy: %1"_s.arg(m.Indexes.Count());
        m.ClearIndexes();
    }
    if (!options.ReferentialIntegrity) {
        m.ClearReferentialIntegrity();
        // The number is that of the relations in the copy, whether or not they had any integrity
        // set.
        log << u"Vypuštěna referenční integrita relací: %1"_s.arg(m.Relations.Count());
    }
    if (!options.EntityStorage) {
        m.ClearEntityStorage();
        log << u"Vypuštěna storage entit"_s;
    }
    if (!options.IndexStorage) {
        m.ClearIndexStorage();
        log << u"Vypuštěna storage indexů"_s;
    }
    if (!options.Procedures) {
        log << u"Vypuštěny uložené procedury: %1"_s.arg(countTriggers(m, TTrigger::tTypeProc));
        m.DeleteProcedures();
    }
    if (!options.UserTriggers) {
        log << u"Vypuštěny uživatelské triggery: %1"_s.arg(countTriggers(m, TTrigger::tTypeTrig));
        m.DeleteUserTriggers();
    }
    if (!options.Views) {
        log << u"Vypuštěny pohledy: %1"_s.arg(countTriggers(m, TTrigger::tTypeView));
        m.DeleteViews();
    }
    m.RefreshUserVariables();
    return model;
}
