/*
 * Runs script templates without a dialog, found either by name or by the event they are bound to.
 * Both ways end in RunScriptTemplate, which builds a fresh engine for a single procedure call, so
 * no engine state passes from one run to the next. The search by name stops at its first hit,
 * while the event path first gathers its templates from up to four lists and then runs them in
 * that order. Templates travel as plain pointers, and nothing here frees them.
 */
#include "scripting/TemplateRunner.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/StandardObjects.h"

// The first source with a hit wins, so a model's template hides a same-named one in the system or
// user set. Without a model the program-wide settings supply both sets; null means that no source
// had the name.
TTemplate *FindRunTemplate(const QString &name, const QString &languageCode, TModel *model)
{
    if (model)
        if (TTemplate *t = model->FindTemplateForLanguage(name, languageCode, 0, 0))
            return t;
    IDocumentSettings &settings = model ? model->Settings() : documentSettings();
    if (tlist_sady *system = settings.Definitions())
        if (TTemplate *t = system->Templates.FindTemplate(name, languageCode, 0, 0))
            return t;
    if (TCustomList_Sady *user = settings.CustomDefinitions())
        if (TTemplate *t = user->Templates.FindTemplate(name, languageCode, 0, 0))
            return t;
    return nullptr;
}

bool RunScriptTemplate(TTemplate &scriptTemplate, const QString &procedure, TModel *model)
{
    // Consent comes before anything is created, so a refusal costs neither an engine nor an export
    // image.
    if (!ConfirmScriptTemplateRun(scriptTemplate))
        return false;
    IScriptHost &host = scriptHost();
    // The run's own objects outlive the engine: declared first, freed last.
    // Their Log has no handlers: what the script writes goes nowhere.
    TStandardScriptObjects objects;
    // Declared before the engine so that it is destroyed after it: the engine is handed only the
    // raw pointer.
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;
    TScriptEngine2 engine(host.GetScriptLanguageName(scriptTemplate.Language), &scriptTemplate);
    engine.Model = model;
    if (!engine.Created())
        return false;
    QString error;
    // The handler only keeps the text. The exception is thrown further down, once RunProcedure has
    // returned, and not from inside the engine's callback.
    engine.OnScriptError = [&error](TScriptEngine *sender, const QString &, const QString &, int, int) {
        error = sender->ErrorText();
    };
    engine.AddNamedItem(QStringLiteral("Template"), &scriptTemplate);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    objects.Register(engine, host);
    objects.RegisterTemplateRunObjects(engine);
    if (model)
        engine.AddNamedItem(QStringLiteral("Model"), model);
    if (exportImage)
        engine.AddNamedItem(QStringLiteral("ExportImage"), exportImage.get());
    // The text caught by the handler is preferred; the engine's own text covers a failure that
    // never reached the handler.
    if (!engine.RunProcedure(scriptTemplate.Value.join(QStringLiteral("\r\n")), procedure))
        throw EScriptingError(error.isEmpty() ? engine.ErrorText() : error);
    return true;
}

bool RunTemplateScript(const QString &templateName, const QString &procedure, TModel *model)
{
    TTemplate *t = nullptr;
    // Each code goes through all sources before the next one is tried: with the default "enu", an
    // "enu" template of the user set is taken before a "csy" one of the model. A blank default is
    // skipped.
    for (const QString &code : {scriptHost().DefaultLanguage(), QStringLiteral("csy"), QStringLiteral("---")}) {
        if (code.trimmed().isEmpty())
            continue;
        t = FindRunTemplate(templateName, code, model);
        if (t)
            break;
    }
    return t && RunScriptTemplate(*t, procedure, model);
}

void CollectEventTemplates(const TTemplateList &list, int event, QStringList &names, QList<TTemplate *> &templates)
{
    for (int i = 0; i < list.Count(); ++i) {
        TTemplate *t = list.GetTemplate(i);
        if (t->EventScriptType != event || t->Language == 0 || !t->Enabled || !t->MainScript)
            continue;
        // The name is checked after the filter, so a disabled "Start" does not block an enabled
        // "START" from a later list.
        const QString name = t->Name().toUpper();
        if (names.contains(name))
            continue;
        names << name;
        templates << t;
    }
}

bool RunEventTemplates(int event, TModel *model)
{
    QStringList names;
    QList<TTemplate *> templates;
    IDocumentSettings &settings = model ? model->Settings() : documentSettings();
    if (model) {
        CollectEventTemplates(model->Templates, event, names, templates);
        if (TCustomModelDef *custom = model->GetCustomModelDef())
            CollectEventTemplates(custom->Templates, event, names, templates);
    }
    if (tlist_sady *system = settings.Definitions())
        CollectEventTemplates(system->Templates, event, names, templates);
    if (TCustomList_Sady *user = settings.CustomDefinitions())
        CollectEventTemplates(user->Templates, event, names, templates);

    // Each collected template runs itself: looking the name up again could
    // run a same-named template that is not bound to the event at all.
    bool allRan = true;
    for (TTemplate *t : std::as_const(templates)) {
        try {
            // A template the user refused, or one without an engine, did
            // not run: that is no success either.
            if (!RunScriptTemplate(*t, QStringLiteral("Main"), model))
                allRan = false;
        } catch (const EBrindleError &e) {
            allRan = false;
            ShowErrorMessage(e.message());
        }
    }
    // Also true when no template was bound to the event.
    return allRan;
}
