/*
 * Turns the test options into a settings object, a set of entity IDs and one generation run, and
 * returns the text of that run. Separately, RelationByTrigger works out from the model alone how
 * the integrity of a relation is carried out, using the list of cases that IntegrityCases builds.
 * The two share no state, so the answer holds only while that list agrees with the generator.
 */
#include "generate.h"

#include "document/model.h"
#include "generation/generation_run.h"
#include "generation/generator.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <utility>
#include <vector>

namespace {

namespace RC = RelationCode;

// One case of referential integrity: the generator's default for it
// (declaratively wherever the server can), and for a relation whether the
// case applies and how the relation asks it to be carried out.
struct TIntegrityCase
{
    const char *Switch;
    bool Declarative;
    bool Applies;
    quint8 Choice;
};

std::vector<TIntegrityCase> IntegrityCases(const TModel &m, const TRelace *r = nullptr)
{
    const quint8 pu = r ? r->PARENTUPDATEINTEGRITY : 0, pd = r ? r->PARENTDELETEINTEGRITY : 0;
    const bool ci = r && r->CHILDINSERTINTEGRITY == RC::ActionRestrict;
    const bool cu = r && r->CHILDUPDATEINTEGRITY == RC::ActionRestrict;
    // Each row names its own choice field through the member pointer; without a relation the
    // choice is 0.
    auto choice = [r](quint8 TRelace::*field) { return r ? r->*field : quint8(0); };
    return {
        {"LPARUPDRESTDEKL", m.GetDriParUpdRestrictSupp(), pu == RC::ActionRestrict, choice(&TRelace::LDRIPARUPDRESTRICT)},
        {"LPARUPDCASCDEKL", m.GetDriParUpdCascadeSupp(), pu == RC::ActionCascade, choice(&TRelace::LDRIPARUPDCASCADE)},
        {"LPARUPDSETNULLDEKL", m.GetDriParUpdSetNullSupp(), pu == RC::ActionSetNull, choice(&TRelace::LDRIPARUPDSETNULL)},
        {"LPARUPDSETDEFAULTDEKL", m.GetDriParUpdSetDefaultSupp(), pu == RC::ActionSetDefault,
         choice(&TRelace::LDRIPARUPDSETDEFAULT)},
        {"LPARDELRESTDEKL", m.GetDriParDelRestrictSupp(), pd == RC::ActionRestrict, choice(&TRelace::LDRIPARDELRESTRICT)},
        {"LPARDELCASCDEKL", m.GetDriParDelCascadeSupp(), pd == RC::ActionCascade, choice(&TRelace::LDRIPARDELCASCADE)},
        {"LPARDELSETNULLDEKL", m.GetDriParDelSetNullSupp(), pd == RC::ActionSetNull, choice(&TRelace::LDRIPARDELSETNULL)},
        {"LPARDELSETDEFAULTDEKL", m.GetDriParDelSetDefaultSupp(), pd == RC::ActionSetDefault,
         choice(&TRelace::LDRIPARDELSETDEFAULT)},
        {"LCHILDINSRESTDEKL", m.GetDriChildInsRestrictSupp(), ci, choice(&TRelace::LDRICHILDINSRESTRICT)},
        {"LCHILDUPDRESTDEKL", m.GetDriChildUpdRestrictSupp(), cu, choice(&TRelace::LDRICHILDUPDRESTRICT)},
    };
}

} // namespace

bool RelationByTrigger(const TModel &m, const TRelace &r)
{
    if (!m.GetTriggerSupp())
        return false;
    // An action the relation does not have is passed over, whatever its choice field holds. A
    // delete cascade left to the model gives true on a server that cannot declare it, and false on
    // one that can, unless another row asks for a trigger.
    for (const TIntegrityCase &c : IntegrityCases(m, &r))
        if (c.Applies && (c.Choice == RC::GenerateTrigger || (c.Choice == RC::GenerateAsModel && !c.Declarative)))
            return true;
    return false;
}

QString GenerateScript(TModel &m, const TGenerateOptions &options)
{
    TGenerationSettings settings = TGenerationSettings::Everything(options.Drops);
    settings.Switches.insert(QStringLiteral("LTRIGGERSGENER"), options.RiTriggers);
    // Applied after the trigger switch, so a name listed here wins: LTRIGGERSGENER in SwitchesOff
    // is off even when RiTriggers is true.
    for (const QString &name : options.SwitchesOff)
        settings.Switches.insert(name, false);
    settings.Template = options.Template;
    QSet<qint32> chosen;
    // Names are compared exactly, case included; a listed table that matches no entity is passed
    // over without an error.
    for (const TEntity *e : m.Entities)
        if (options.Tables.isEmpty() || options.Tables.contains(e->TABLENAME))
            chosen.insert(e->ID());
    TGenerationRun run(m);
    if (options.Messages)
        run.Generator().OnMessage = [&options](TCalc &, const QString &text) { options.Messages->append(text); };
    return run.Generate(settings, chosen);
}
