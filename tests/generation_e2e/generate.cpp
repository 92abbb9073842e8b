#include "generate.h"

#include "document/model.h"
#include "generation/generator.h"
#include "model/struct_entity.h"

#include <utility>
#include <vector>

QString GenerateScript(TModel &m, const TGenerateOptions &options)
{
    TGenerator g(&m);
    TGeneratorContext &c = g.Context();
    // The dialog switches a box off, and disables it, when the definition
    // lacks the capability.
    const std::vector<std::pair<const char *, bool>> switches = {
        {"LTABLEGENER", true},
        {"LPKGENER", true},
        {"LINDEXGENER", true},
        {"LALTERKEYSGENER", m.GetAlterKeySupp()},
        {"LREFINTEGGENER", m.GetDRISupp()},
        {"LTRIGGERSGENER", m.GetTriggerSupp()},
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
        // Referential integrity declaratively wherever the server can.
        {"LPARUPDRESTDEKL", m.GetDriParUpdRestrictSupp()},
        {"LPARUPDCASCDEKL", m.GetDriParUpdCascadeSupp()},
        {"LPARUPDSETNULLDEKL", m.GetDriParUpdSetNullSupp()},
        {"LPARUPDSETDEFAULTDEKL", m.GetDriParUpdSetDefaultSupp()},
        {"LPARDELRESTDEKL", m.GetDriParDelRestrictSupp()},
        {"LPARDELCASCDEKL", m.GetDriParDelCascadeSupp()},
        {"LPARDELSETNULLDEKL", m.GetDriParDelSetNullSupp()},
        {"LPARDELSETDEFAULTDEKL", m.GetDriParDelSetDefaultSupp()},
        {"LCHILDINSRESTDEKL", m.GetDriChildInsRestrictSupp()},
        {"LCHILDUPDRESTDEKL", m.GetDriChildUpdRestrictSupp()},
    };
    for (const auto &[name, on] : switches)
        c.SetSwitch(QString::fromLatin1(name), on);
    for (const QString &name : options.SwitchesOff)
        c.SetSwitch(name, false);
    c.ClearSelected();
    for (int i = 0; i < m.Entities.Count(); ++i) {
        auto *e = static_cast<TEntity *>(m.Entities.GetBase(i));
        if (options.Tables.isEmpty() || options.Tables.contains(e->TABLENAME))
            c.AddSelectedEntity(e);
    }
    g.LoadModelLists();
    QString text = g.Evaluate(QStringLiteral("template(%1)").arg(options.Template));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
