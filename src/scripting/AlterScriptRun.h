#pragma once
// The ALTER script run: the script template "AlterScript" turns a
// comparison of two model versions into the script that migrates a
// database of the old version to the new one.  The run finds the template
// for the new model (the default template language first, then the
// language-independent one), hands it the text stream, the log, the system
// utilities, the models and the comparison, and calls its "Main".  What the
// script writes, it writes itself (through "TextStream" or "Log").
//
// A template the new model brought along runs only after the user agreed
// (ScriptHost.h); without any "AlterScript" nothing runs and the user is
// told so.

#include <QString>

class TBRAO;
class TModel;
class TProjZmeny;
class TTemplate;

enum class TAlterRunResult {
    Ran,         // "Main" ran to its end
    NoTemplate,  // no "AlterScript" for the model; the user was told
    NotRun,      // the user declined the model's own template, or its language has no engine
    Failed,      // the script failed; the engine has shown the error (ErrorText)
};

// The name of the template the run looks for.
QString AlterScriptTemplateName();
// The message shown when the model has no such template.
QString NoAlterScriptMessage();

// The "AlterScript" template for the model, as the run picks it.
TTemplate *FindAlterScriptTemplate(const TModel &newModel);

struct TAlterScriptRun
{
    TProjZmeny *Changes = nullptr;
    TModel *NewModel = nullptr;
    TModel *OldModel = nullptr;
    TBRAO *Log = nullptr;  // the caller's log object ("Log"); a silent one when null
    // The engine's text of the last failure.
    QString ErrorText;

    TAlterRunResult Run();
};
