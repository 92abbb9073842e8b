#include "scripting/ScriptMacroRunner.h"

#include "document/model.h"
#include "model/struct_templates.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/StandardObjects.h"

#include <QLocale>

TBRAO *TScriptMacroRunner::CreateLog()
{
    return new TConsoleStringList;
}

QString TScriptMacroRunner::RunScriptMacro(TModel *model, TTemplate *scriptTemplate, const QString &language,
                                           const QString &procedure, const QList<TVariant> *args, TBRAO *log)
{
    if (!scriptTemplate)
        return {};
    // Checked before an engine exists, so that the failure is raised once
    // rather than shown by the engine and then raised.
    if (!TScriptEngine::IsSupportedLanguage(language))
        throw EScriptingError(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));
    // The generator has asked already; this answers from the same list and
    // keeps any other caller from running a model file's script unasked.
    if (!ConfirmScriptTemplateRun(*scriptTemplate))
        throw EScriptingError(QStringLiteral("Spuštění skriptu šablony %1 nebylo povoleno").arg(scriptTemplate->Name()));

    IScriptHost &host = scriptHost();
    // The macro's own objects outlive the engine: declared first, freed last.
    TStandardScriptObjects objects;
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;
    TScriptEngine2 engine(language, scriptTemplate);
    engine.Model = model;
    if (!engine.Created())
        throw EScriptingError(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));
    QString error;
    engine.OnScriptError = [&error](TScriptEngine *sender, const QString &, const QString &, int, int) {
        error = sender->ErrorText();
    };
    // Objects whose classes this program does not have ("Rtf",
    // "Translator") are not offered.
    engine.AddNamedItem(QStringLiteral("Model"), model);
    engine.AddNamedItem(QStringLiteral("Template"), scriptTemplate);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    objects.Register(engine, host, log);
    if (exportImage)
        engine.AddNamedItem(QStringLiteral("ExportImage"), exportImage.get());

    const QString text = scriptTemplate->Value.join(QStringLiteral("\r\n"));
    TVariant result;
    bool ok;
    if (!args)
        ok = engine.RunProcedure(text, procedure, &result);
    else
        ok = engine.ParseScript(text) && engine.CallFunction(procedure, TVariantList(args->begin(), args->end()), &result);
    if (!ok)
        throw EScriptingError(error.isEmpty() ? engine.ErrorText() : error);
    if (result.Type() == BRST_REAL)  // the script's own text of a number: 0.1, not 0.10000000000000001
        return QString::number(result.AsReal(), 'g', QLocale::FloatingPointShortest);
    QString out;
    if (result.IsEmpty() || result.IsNull() || !result.ToText(out))
        return {};
    return out;
}

void InstallScriptMacroRunner()
{
    static TScriptMacroRunner runner;
    SetScriptMacroRunner(&runner);
}
