#pragma once
// The script host's runner of the generator's script macros (JSCRIPT,
// VBSCRIPT, SCRIPT, SCRIPTLANG, SCRIPTPROC): a template-bound engine per
// macro with the generator's script objects, the procedure run or called
// with the macro's arguments, and the returned value as text.  The shell
// installs it at start-up (InstallScriptMacroRunner).

#include "generation/script_macros.h"

class TScriptMacroRunner : public IScriptMacroRunner
{
public:
    // A "Log" that keeps what the script writes (TConsoleStringList).
    TBRAO *CreateLog() override;
    // Runs the macro; a language without an engine and a failed script
    // raise EScriptingError with the error's text.
    QString RunScriptMacro(TModel *model, TTemplate *scriptTemplate, const QString &language,
                           const QString &procedure, const QList<TVariant> *args, TBRAO *log) override;
};

// Makes the one TScriptMacroRunner the process-wide runner.
void InstallScriptMacroRunner();
