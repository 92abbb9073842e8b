#pragma once
// What the settings object needs of the database-definition lists.
//
// The lists themselves (the system definitions and the user's overrides with
// their data-type conversion maps) belong to the model document, and so does
// this interface: TDefinitionStore implements it here, and the shell only
// holds one.  The shell decides which files are read and in what order, and
// what a failure means for the start; the store reads them.  Until a store
// is installed the program starts without definitions.

#include <QString>

class IDefinitionStore
{
public:
    virtual ~IDefinitionStore() = default;

    // Loads the system definitions file and refreshes every definition's
    // variables.  A damaged file raises EBrindleError.
    virtual void LoadSystemDefinitions(const QString &fileName) = 0;
    // Appends the definitions of an extra template-set file ("*.ta2").
    virtual void AppendTemplateSet(const QString &fileName) = 0;
    // Loads the user overrides when the file exists, then gives every system
    // definition exactly one override.
    virtual void LoadUserDefinitions(const QString &fileName) = 0;
    // Resolves the data types of the user conversion maps against the
    // system definitions.
    virtual void ResolveConversionMaps() = 0;
};
