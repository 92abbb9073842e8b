/*
 * Keeps the system definitions and the user's overrides of a run and carries out loading, saving
 * and switching on them. Definitions must be loaded and extended before LoadUserDefinitions,
 * because that call binds an override to each definition present at that moment and links the
 * conversion maps to their types. Later questions, such as IsEnabled, combine a definition with
 * the override of the same ID.
 */
#include "document/DefinitionStore.h"

#include "model/errors.h"
#include "model/prompt.h"

#include <QFileInfo>

TDefinitionStore::TDefinitionStore() = default;

TDefinitionStore::~TDefinitionStore() = default;

void TDefinitionStore::LoadSystemDefinitions(const QString &fileName)
{
    Definitions.LoadFromFile(fileName);
    Definitions.RefreshVariables();
}

void TDefinitionStore::AppendTemplateSet(const QString &fileName)
{
    // The refresh below walks the whole list, but definitions whose variables are already parsed
    // are passed over.
    Definitions.AppendFromFile(fileName);
    Definitions.RefreshVariables();
}

void TDefinitionStore::LoadUserDefinitions(const QString &fileName)
{
    if (!fileName.trimmed().isEmpty() && QFileInfo(fileName).isFile()) {
        Overrides.LoadFromFile(fileName);
        Overrides.RefreshVariables();
        // A map that does not read is no reason to refuse the whole file;
        // the user is told which, and its text stays in the file.
        if (!Overrides.ConversionMaps.Problems.isEmpty())
            userPrompt().showMessage(
                QStringLiteral("Soubor \"%1\": část nastavení převodu datových typů nelze přečíst a převod ji "
                               "nepoužije:\n%2\nText zůstává v souboru beze změny.")
                    .arg(fileName, Overrides.ConversionMaps.Problems.join(QLatin1Char('\n'))),
                IUserPrompt::Warning);
    }
    // Binding also runs when no user file was read, so a first start still gets its overrides.
    BindOverrides(Definitions, Overrides);
    Overrides.ConversionMaps.ResolveDataTypes(Definitions);
}

void TDefinitionStore::ResolveConversionMaps()
{
    Overrides.ConversionMaps.ResolveDataTypes(Definitions);
}

void TDefinitionStore::ReloadUserDefinitions(const QString &oldFileName, const QString &newFileName)
{
    // Saving comes first: a failed write throws before the overrides in memory are cleared.
    if (!oldFileName.trimmed().isEmpty())
        Overrides.SaveToFile(oldFileName);
    // LoadUserDefinitions keeps the held list when the new file does not exist, so the old
    // overrides must be cleared here.
    Overrides.ClearAll();
    LoadUserDefinitions(newFileName);
}

bool TDefinitionStore::IsEnabled(qint32 definitionId) const
{
    const TModelDef *def = Definitions.FindDefinition(definitionId);
    // A definition without an override follows its own setting.
    return def && IsDefinitionEnabled(*def, Overrides.FindById(definitionId));
}

void TDefinitionStore::SaveSystemDefinitions(const QString &fileName, bool saveAppended, const QString &xmlHeader)
{
    Definitions.SaveToFile(fileName);
    if (saveAppended)
        Definitions.SaveAppendedDefinitions(xmlHeader);
}

bool TDefinitionStore::SetEnabled(qint32 definitionId, bool enabled, const QString &userFileName)
{
    const TModelDef *def = Definitions.FindDefinition(definitionId);
    if (!def)
        return true;
    Overrides.ProvideFor(*def)->SetDefinitionEnabled(*def, enabled);
    try {
        Overrides.SaveToFile(userFileName);
    } catch (const EBrindleError &) {
        return false;
    }
    return true;
}
