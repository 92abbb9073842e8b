#include "generate.h"

#include "document/model.h"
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
    for (const TIntegrityCase &c : IntegrityCases(m, &r))
        if (c.Applies && (c.Choice == RC::GenerateTrigger || (c.Choice == RC::GenerateAsModel && !c.Declarative)))
            return true;
    return false;
}

QString GenerateScript(TModel &m, const TGenerateOptions &options)
{
    TGenerator g(&m);
    if (options.Messages)
        g.OnMessage = [&options](TCalc &, const QString &text) { options.Messages->append(text); };
    TGeneratorContext &c = g.Context();
    // The dialog switches a box off, and disables it, when the definition
    // lacks the capability.
    const std::vector<std::pair<const char *, bool>> switches = {
        {"LTABLEGENER", true},
        {"LPKGENER", true},
        {"LINDEXGENER", true},
        {"LALTERKEYSGENER", m.GetAlterKeySupp()},
        {"LREFINTEGGENER", m.GetDRISupp()},
        {"LTRIGGERSGENER", options.RiTriggers && m.GetTriggerSupp()},
        {"LTRIGGERSUSERGENER", true},
        {"LDOMAINGENER", m.GetDomainSupp()},
        {"DICTASDOMAIN", m.GetDomainSupp()},
        {"LPROCEDURESGENER", m.GetProceduresSupp()},
        {"LVIEWSGENER", m.GetViewsSupp()},
        {"LROLEGENER", m.GetRoleSupp()},
        {"LROLEPERMISSGENER", m.GetPermissRoleToObjectSupp()},
        {"LUSERPERMISSGENER", m.GetPermissUserToObjectSupp()},
        {"LUSERTOROLEGENER", m.GetPermissUserToRoleSupp()},
        {"LENTITYOTHERS", true},
        {"LPKASCONSTRAINT", m.GetConstraintPkSupp()},
        {"LFKASCONSTRAINT", m.GetConstraintFkSupp()},
        {"LBEFORESCRIPT", true},
        {"LAFTERSCRIPT", true},
        {"LDROPTABLEGENER", options.Drops},
        {"LDROPINDEXGENER", options.Drops},
        {"LDROPDOMAINGENER", options.Drops && m.GetDomainSupp()},
        {"LDROPTRIGGERGENER", options.Drops && m.GetTriggerSupp()},
        {"LDROPTRIGGERSLISTGENER", options.Drops},
        {"LDROPPROCEDURESGENER", options.Drops && m.GetProceduresSupp()},
        {"LDROPVIEWSGENER", options.Drops && m.GetViewsSupp()},
    };
    for (const auto &[name, on] : switches)
        c.SetSwitch(QString::fromLatin1(name), on);
    for (const TIntegrityCase &ri : IntegrityCases(m))
        c.SetSwitch(QString::fromLatin1(ri.Switch), ri.Declarative);
    for (const QString &name : options.SwitchesOff)
        c.SetSwitch(name, false);
    c.ClearSelected();
    for (int i = 0; i < m.Entities.Count(); ++i) {
        auto *e = m.Entities.Item(i);
        if (options.Tables.isEmpty() || options.Tables.contains(e->TABLENAME))
            c.AddSelectedEntity(e);
    }
    g.LoadModelLists();
    QString text = g.Evaluate(QStringLiteral("template(%1)").arg(options.Template));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
