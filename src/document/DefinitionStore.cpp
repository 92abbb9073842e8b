#include "document/DefinitionStore.h"

#include "model/errors.h"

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
    Definitions.AppendFromFile(fileName);
    Definitions.RefreshVariables();
}

void TDefinitionStore::LoadUserDefinitions(const QString &fileName)
{
    if (!fileName.trimmed().isEmpty() && QFileInfo(fileName).isFile()) {
        Overrides.LoadFromFile(fileName);
        Overrides.RefreshVariables();
    }
    BindOverrides(Definitions, Overrides);
}

void TDefinitionStore::ReloadUserDefinitions(const QString &oldFileName, const QString &newFileName)
{
    if (!oldFileName.trimmed().isEmpty())
        Overrides.SaveToFile(oldFileName);
    Overrides.ClearAll();
    LoadUserDefinitions(newFileName);
}

bool TDefinitionStore::IsEnabled(qint32 definitionId) const
{
    const TModelDef *def = Definitions.FindDefinition(definitionId);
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
