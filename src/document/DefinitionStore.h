#pragma once
// The definition lists of a run and their loading at start-up: the settings
// object decides which files are read and hands them to this store in turn
// (system file, extra "*.ta2" files, user file, then the conversion maps).

#include "document/IDefinitionStore.h"
#include "document/ModelDefs.h"

class TDefinitionStore : public IDefinitionStore
{
public:
    TDefinitionStore();
    ~TDefinitionStore() override;

    tlist_sady Definitions;
    TCustomList_Sady Overrides;

    // The definitions of the file in place of those held; their variables parsed.
    void LoadSystemDefinitions(const QString &fileName) override;
    void AppendTemplateSet(const QString &fileName) override;
    // The overrides of the file when it exists (the list is left as it is
    // when it does not), then every definition's templates at level 2 and
    // one override per definition.  Conversion maps of the file that could
    // not be read are reported (the pair and the fault); their text stays
    // in the file.
    void LoadUserDefinitions(const QString &fileName) override;
    // Links the user's conversion maps to the loaded definitions' types.
    void ResolveConversionMaps() override;

    // The settings changed the user file: the overrides go to the old file
    // when it is named, then the new file is loaded in their place.
    void ReloadUserDefinitions(const QString &oldFileName, const QString &newFileName);
    // Writes the overrides to the user file.
    void SaveUserDefinitions(const QString &fileName) { Overrides.SaveToFile(fileName); }

    // The system file rewritten whole, without the definitions of extra
    // files; those go back to their own files only when saveAppended is set
    // (the setting "SaveAlterTemplates").
    void SaveSystemDefinitions(const QString &fileName, bool saveAppended,
                               const QString &xmlHeader = QString::fromLatin1(DefaultXmlHeader));

    // The enabled rule for the definition of the ID (false when unknown).
    bool IsEnabled(qint32 definitionId) const;
    // The user switched the definition on or off in the list of enabled
    // definitions: its override records it and the user file is written.
    // False when the file could not be written (the choice stays in force
    // for the run); unknown IDs change nothing.
    bool SetEnabled(qint32 definitionId, bool enabled, const QString &userFileName);
};
