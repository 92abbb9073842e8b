#include "document/DefinitionStore.h"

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
