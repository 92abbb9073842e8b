#pragma once
// What a model needs around it outside the program: the shipped definitions
// (with one user override each, as a start-up without a user file makes
// them), the settings of a fresh installation and a list of open models.

#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/modelparts.h"

#include <QString>

class TExampleEnvironment
{
public:
    explicit TExampleEnvironment(const QString &definitionFile)
    {
        Store.LoadSystemDefinitions(definitionFile);
        Store.LoadUserDefinitions(QString());
        Settings.DefinitionList = &Store.Definitions;
        Settings.CustomList = &Store.Overrides;
    }

    TDefinitionStore Store;
    TDefaultDocumentSettings Settings;
    TListModels Models;
};

#ifdef BRINDLE_SHIPPED_DATA
// The shipped definitions, loaded once per test program.
inline TExampleEnvironment &ShippedEnvironment()
{
    static TExampleEnvironment env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    return env;
}
#endif
