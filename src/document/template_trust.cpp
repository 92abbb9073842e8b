/*
 * Builds the origin string of a template and puts the user's consent behind it. TemplateOrigin
 * finds the string, taking in turn the template's own origin, its import and the model that owns
 * it. ConfirmTemplatesOf looks it up in a table of answers and asks only when the table has none.
 * The prefix set by ImportOrigin later tells TemplateConsentQuestion how to word the question, so
 * both must use the same constants.
 */
#include "document/template_trust.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/fields.h"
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

const QString kPackagePrefix = QStringLiteral("package:");
const QString kFilePrefix = QStringLiteral("file:");

// The package of the GUID among the user's packages, then the system's.
const TPackage *findPackage(const QUuid &guid)
{
    const IDocumentSettings &settings = documentSettings();
    // The order decides when both lists hold a package of the same GUID: the user's is found first
    // and hides the system's. Either list may be null.
    const tlist_sady_predek *lists[] = {settings.CustomDefinitions(), settings.Definitions()};
    for (const tlist_sady_predek *list : lists) {
        if (!list)
            continue;
        for (const TPackage *p : list->Packages)
            if (p->GUID() == guid)
                return p;
    }
    return nullptr;
}

} // namespace

// A package counts only when it is found and marked Imported. A member of any other package falls
// through to ImportedFrom, so it can still get a "file:" origin.
QString ImportOrigin(const TTemplate &t)
{
    if (t.HasPackage())
        if (const TPackage *p = findPackage(t.PackageGuid); p && p->Imported)
            return kPackagePrefix + GuidToString(p->GUID());
    return t.ImportedFrom.isEmpty() ? QString() : kFilePrefix + t.ImportedFrom;
}

// Compares addresses, so a copy of a listed template that is not itself in the list has no owning
// model here.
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
    if (!t.Origin.isEmpty())
        return t.Origin;
    const QString imported = ImportOrigin(t);
    return imported.isEmpty() ? model.Origin : imported;
}

QString TemplateOrigin(const TTemplate &t)
{
    const TModel *model = OwningModel(t);
    return model ? TemplateOrigin(*model, t) : ImportOrigin(t);
}

// Picks the wording by prefix: a package, an import file, or else a model's path. An empty origin
// is shown as an unsaved model.
QString TemplateConsentQuestion(const QString &origin, const QString &templateName, const QString &action)
{
    const QString what = action.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(action);
    if (origin.startsWith(kPackagePrefix)) {
        QUuid guid;
        StringToGuid(origin.mid(kPackagePrefix.size()), guid);
        const TPackage *p = findPackage(guid);
        // A package no longer among the definitions is named by the GUID text from the origin, so
        // the question still says what it is about.
        const QString name = p ? p->Name() : origin.mid(kPackagePrefix.size());
        const QString file = p && !p->FileName.isEmpty() ? QStringLiteral(" ze souboru \"%1\"").arg(p->FileName) : QString();
        // One arg call fills all the places together. Chained calls would search the inserted
        // names again, and a template named "%2" would garble the text.
        return QStringLiteral("Šablona \"%1\" pochází z importovaného balíčku \"%2\"%3 a chce pracovat se soubory nebo "
                              "spustit skript%4.\r\n"
                              "Skripty z cizího souboru mohou pracovat s vašimi soubory a spouštět programy.\r\n"
                              "Povolit to šablonám tohoto balíčku až do ukončení programu?")
            .arg(templateName, name, file, what);
    }
    if (origin.startsWith(kFilePrefix))
        return QStringLiteral("Šablona \"%1\" byla naimportována ze souboru \"%2\" a chce pracovat se soubory nebo "
                              "spustit skript%3.\r\n"
                              "Skripty z cizího souboru mohou pracovat s vašimi soubory a spouštět programy.\r\n"
                              "Povolit to šablonám z tohoto souboru až do ukončení programu?")
            .arg(templateName, origin.mid(kFilePrefix.size()), what);
    return QStringLiteral("Šablona \"%1\" uložená v modelu \"%2\" chce pracovat se soubory nebo spustit skript%3.\r\n"
                          "Skripty z cizího souboru mohou pracovat s vašimi soubory a spouštět programy.\r\n"
                          "Povolit to šablonám a skriptům tohoto modelu až do ukončení programu?")
        .arg(templateName, origin.isEmpty() ? QStringLiteral("(neuložený)") : origin, what);
}

// Only the origin is the key. A second template of the same origin gets the stored answer, even
// with another name or action.
bool ConfirmTemplatesOf(const QString &origin, const QString &templateName, const QString &action)
{
    if (origin.isEmpty())
        return true;
    const auto it = answers().constFind(origin);
    if (it != answers().constEnd())
        return *it;
    // Anything but Yes is stored as a refusal.
    const bool agreed = userPrompt().ask(TemplateConsentQuestion(origin, templateName, action), IUserPrompt::YesNo,
                                         IUserPrompt::Warning) == IUserPrompt::Yes;
    answers().insert(origin, agreed);
    return agreed;
}

void ForgetTemplateConsents()
{
    answers().clear();
}
