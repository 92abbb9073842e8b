#include "document/template_trust.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"

#include <QHash>

namespace {

// The answers of this session, by origin.
QHash<QString, bool> &answers()
{
    static QHash<QString, bool> byOrigin;
    return byOrigin;
}

} // namespace

const TModel *OwningModel(const TTemplate &t)
{
    // Membership decides, not the template's level: the level is read from
    // the file like everything else in it.
    const auto *model = dynamic_cast<const TModel *>(t.Model);
    if (!model)
        return nullptr;
    for (const TObject *o : model->Templates)
        if (o == &t)
            return model;
    return nullptr;
}

QString TemplateOrigin(const TModel &model, const TTemplate &t)
{
    return t.Origin.isEmpty() ? model.Origin : t.Origin;
}

QString TemplateOrigin(const TTemplate &t)
{
    const TModel *model = OwningModel(t);
    return model ? TemplateOrigin(*model, t) : QString();
}

QString TemplateConsentQuestion(const QString &origin, const QString &templateName, const QString &action)
{
    const QString what = action.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(action);
    return QStringLiteral("Šablona \"%1\" uložená v modelu \"%2\" chce pracovat se soubory nebo spustit skript%3.\r\n"
                          "Skripty z cizího souboru mohou pracovat s vašimi soubory a spouštět programy.\r\n"
                          "Povolit to šablonám a skriptům tohoto modelu až do ukončení programu?")
        .arg(templateName, origin.isEmpty() ? QStringLiteral("(neuložený)") : origin, what);
}

bool ConfirmTemplatesOf(const QString &origin, const QString &templateName, const QString &action)
{
    if (origin.isEmpty())
        return true;
    const auto it = answers().constFind(origin);
    if (it != answers().constEnd())
        return *it;
    const bool agreed = userPrompt().ask(TemplateConsentQuestion(origin, templateName, action), IUserPrompt::YesNo,
                                         IUserPrompt::Warning) == IUserPrompt::Yes;
    answers().insert(origin, agreed);
    return agreed;
}

void ForgetTemplateConsents()
{
    answers().clear();
}
