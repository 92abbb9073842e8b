#pragma once
// The bridge from the template generator to the script host: script macros
// (JSCRIPT, VBSCRIPT, SCRIPT, SCRIPTLANG, SCRIPTPROC) run a script template
// through whatever runner the program installs.  The generation library
// does not link the script host; the script host installs its runner at
// start-up.  Without a runner, a script macro fails with
// "Skriptovací jazyk %s není podporován".

#include "model/variant.h"

#include <QList>
#include <QString>

class TModel;
class TTemplate;
class TBRAO;

class IScriptMacroRunner
{
public:
    virtual ~IScriptMacroRunner() = default;

    // A new "Log" object for one generator (the generator owns it).
    virtual TBRAO *CreateLog() = 0;

    // Runs procedure of the script template in language over model, with
    // log as the "Log" object.  args == nullptr: run the template's text and
    // its procedure as a main program; otherwise parse the text and call the
    // procedure with args.  Returns the text of the returned value, or an
    // empty text.  Script errors are raised as EBrindleError.
    virtual QString RunScriptMacro(TModel *model, TTemplate *scriptTemplate, const QString &language,
                                   const QString &procedure, const QList<TVariant> *args, TBRAO *log) = 0;
};

// The process-wide runner (nullptr: none installed).
IScriptMacroRunner *ScriptMacroRunner();
void SetScriptMacroRunner(IScriptMacroRunner *runner);
