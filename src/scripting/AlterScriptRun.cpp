/*
 * Runs the model's migration template in a script engine that lives only for the one call. Run
 * checks its inputs, picks the template, obtains consent, publishes the objects under global names
 * and then calls the script's main routine. Each early exit before the script starts leaves
 * ErrorText empty, so a text there goes with a Failed result.
 */
#include "scripting/AlterScriptRun.h"

#include "document/model.h"
#include "generation/compare_engine.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptSysUtils.h"
#include "scripting/ScriptText.h"

QString AlterScriptTemplateName() { return QStringLiteral("AlterScript"); }

QString NoAlterScriptMessage()
{
    return QStringLiteral("Šablona „AlterScript“ pro databázi modelu neexistuje, nic se nespustilo.");
}

TTemplate *FindAlterScriptTemplate(const TModel &newModel)
{
    return newModel.FindTemplateForLanguage(AlterScriptTemplateName(), scriptHost().DefaultLanguage(), 0, 0);
}

TAlterRunResult TAlterScriptRun::Run()
{
    // Cleared before any exit, so that reusing the struct does not show the failure of an earlier
    // run.
    ErrorText.clear();
    if (!Changes || !NewModel || !OldModel)
        return TAlterRunResult::NotRun;
    TTemplate *scriptTemplate = FindAlterScriptTemplate(*NewModel);
    // A template whose language is 0 is treated like a missing one, with the same message and
    // result.
    if (!scriptTemplate || scriptTemplate->Language == 0) {
        userPrompt().showMessage(NoAlterScriptMessage(), IUserPrompt::Information);
        return TAlterRunResult::NoTemplate;
    }
    if (!ConfirmScriptTemplateRun(*scriptTemplate))
        return TAlterRunResult::NotRun;
    // The run's objects outlive the engine: declared first, freed last.
    TTextStream textStream;
    textStream.Utf8Lines = true;
    TSysUtils sysUtils;
    TConsole silentLog;
    TScriptEngine2 engine(scriptHost().GetScriptLanguageName(scriptTemplate->Language), scriptTemplate);
    engine.Model = NewModel;
    if (!engine.Created())
        return TAlterRunResult::NotRun;
    engine.AddNamedItem(QStringLiteral("TextStream"), &textStream);
    // The name is defined even when the caller gave no log, so a script that writes to it needs no
    // check.
    engine.AddNamedItem(QStringLiteral("Log"), Log ? Log : &silentLog);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &sysUtils, true);
    engine.AddNamedItem(QStringLiteral("Model"), NewModel);
    // The same object as "Model": a script may use either name.
    engine.AddNamedItem(QStringLiteral("NewModel"), NewModel);
    engine.AddNamedItem(QStringLiteral("OldModel"), OldModel);
    engine.AddNamedItem(QStringLiteral("Changes"), Changes);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    try {
        // The template's lines become one source text. A false result means the engine holds the
        // error text, whereas the exception below carries its own.
        if (!engine.RunMain(scriptTemplate->Value.join(QStringLiteral("\r\n")))) {
            ErrorText = engine.ErrorText();
            return TAlterRunResult::Failed;
        }
    } catch (const EScriptingError &e) {
        // A template without "Main": nobody has told the user yet.
        ErrorText = e.message();
        ShowErrorMessage(ErrorText);
        return TAlterRunResult::Failed;
    }
    return TAlterRunResult::Ran;
}
