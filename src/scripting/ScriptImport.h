#pragma once
// "Import": what an import template learns of the file to import, and how
// it tells the dialog which files it reads.  The import dialog sets
// FileName before every run; a template usually sets DefaultFileTypes in its
// DefineVariables ("Popis|*.ext|..."), which the dialog's file choice then
// offers before "Všechny soubory".

#include "scripting/ScriptObject.h"

class TFileImport : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TFileImport"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString FileName;
    QString DefaultFileTypes;
};

// Why the file cannot be imported, as the message the user sees; empty when
// it exists and can be read.
QString CheckImportFile(const QString &fileName);
