/*
 * Checks and runs template scripts for the editor and turns what happens into log text and error
 * messages. The tools object keeps its variables and log between runs; RunTemplateProcedure makes
 * the other run objects afresh, registers them with a new engine, parses the stored script and
 * calls one procedure. Console output, verification lines and run errors end up in LogText, and
 * OnLogChanged, if set, follows each change made here. CheckScript uses an engine of its own,
 * registers no objects and leaves the log alone.
 */
#include "scripting/TemplateEditorRun.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ObjectLists.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptImport.h"
#include "scripting/ScriptTranslator.h"
#include "scripting/ScriptVerify.h"
#include "scripting/StandardObjects.h"

// -------------------------------------------------------------------- log

void TTemplateEditorLog::Write(const QString &text)
{
    // Write("a") and then Write("b") leave the single entry "ab". A line break inside the text
    // stays inside the entry, since nothing is split here.
    if (Lines.isEmpty())
        Lines << text;
    else
        Lines.last() += text;
}

void TTemplateEditorLog::Writeln(const QString &text)
{
    // The memo's text with the text and a line end after it: the text's
    // lines follow the lines there are.
    AppendTextLines(Lines, text + QStringLiteral("\r\n"));
}

bool TTemplateEditorLog::SaveToFile(const QString &fileName, QString *error) const
{
    // Turns the exception into a result for callers that handle the message themselves; error may
    // be null when only the outcome matters.
    try {
        WriteAnsiTextFile(fileName, Lines);
    } catch (const EBrindleError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ tools

TTemplateEditorTools::TTemplateEditorTools()
{
    Log.OnWrite = [this](TConsole *, const QString &t) {
        LogText.Write(t);
        if (OnLogChanged)
            OnLogChanged();
    };
    Log.OnWriteln = [this](TConsole *, const QString &t) {
        LogText.Writeln(t);
        if (OnLogChanged)
            OnLogChanged();
    };
    Log.OnClear = [this](TConsole *) {
        LogText.Clear();
        if (OnLogChanged)
            OnLogChanged();
    };
    Log.OnSaveToFile = [this](TConsole *, const QString &fileName) {
        // A failed save is thrown on as BRAO_Exception, so the script's call doesn't end as if the
        // file had been written.
        QString error;
        if (!LogText.SaveToFile(fileName, &error))
            throw BRAO_Exception(error);
    };
}

TTemplateEditorTools::~TTemplateEditorTools() = default;

QString TTemplateEditorTools::ErrorText(const QString &source, const QString &description, int line, int column)
{
    return QStringLiteral("Source: %1\r\n").arg(source) + QStringLiteral("Description: %1\r\n").arg(description)
           + QStringLiteral("Line: %1\r\n").arg(line + 1) + QStringLiteral("Column: %1\r\n").arg(column + 1);
}

void TTemplateEditorTools::reportError(const QString &text)
{
    // Logged first, so the text is already in the log while a message box waits for the user.
    LogText.Add(text);
    if (OnLogChanged)
        OnLogChanged();
    if (ShowError)
        ShowError(text);
    else
        userPrompt().showMessage(text, IUserPrompt::Warning);
}

TTemplateEditorTools::TCheck TTemplateEditorTools::CheckScript(int language, const QString &text)
{
    TCheck check;
    // The early returns leave Checked false, which tells the caller that nothing was compiled; a
    // syntax error gives Checked true and Ok false.
    if (language == 0)
        return check;
    const QString name = scriptHost().GetScriptLanguageName(language);
    if (name.isEmpty() || !TScriptEngine::IsSupportedLanguage(name))
        return check;
    TScriptEngine engine(name);
    if (!engine.Created())
        return check;
    // The engine's own error box is the editor's here: the same text,
    // which the caller shows and puts the caret by.
    engine.OnScriptError = [&check](TScriptEngine *, const QString &source, const QString &description, int line,
                                    int column) {
        check.Line = line + 1;
        check.Column = column + 1;
        check.Text = TScriptEngine::FormatScriptError(source, description, line, column);
    };
    check.Checked = true;
    check.Ok = engine.CheckSyntax(text);
    return check;
}

TTemplateEditorTools::TRun TTemplateEditorTools::RunTemplateProcedure(TTemplate &t, const QString &procedure,
                                                                      bool clearVariables, TModel *model)
{
    // A script can let events through while it runs (TVerify does so for each counted line), so
    // another run can be asked for before this one returns.
    if (m_running) {
        if (ShowError)
            ShowError(QStringLiteral("Script běží"));
        else
            userPrompt().showMessage(QStringLiteral("Script běží"), IUserPrompt::Error);
        return TRun::Busy;
    }
    m_running = true;
    // Resets the flag on every way out, exceptions included. Being declared before the run's
    // objects, it is destroyed after them, so a new run is refused until the engine and its
    // objects are gone.
    struct Idle
    {
        bool &running;
        ~Idle() { running = false; }
    } idle{m_running};

    // The variables change before the consent question, so a declined run with clearVariables
    // still leaves the list empty.
    if (clearVariables)
        Variables.List.Clear();
    else if (ReadPanelValues)
        ReadPanelValues();
    // Nothing of a foreign template runs before the user agreed.
    if (!ConfirmScriptTemplateRun(t)) {
        LogText.Add(QStringLiteral("Skript šablony %1 nebyl spuštěn: skripty z cizího souboru nejsou povoleny.")
                        .arg(t.Name()));
        if (OnLogChanged)
            OnLogChanged();
        return TRun::Declined;
    }

    IScriptHost &host = scriptHost();
    // The run's objects first, the engine after them: the engine goes first
    // at the end.
    TStandardScriptObjects objects;
    TBRAO_Rtf rtf;
    TBRAO_HTML html;
    TVerify verify(model);
    verify.OnLine = [this](TVerify *, const QString &line) {
        LogText.Writeln(line);
        if (OnLogChanged)
            OnLogChanged();
    };
    TBRAO_Translator translator;
    translator.DefaultLng = host.DefaultLanguage();
    TCustomListFactory objectLists;
    TFileImport import;
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;

    const QString language = host.GetScriptLanguageName(t.Language);
    TScriptEngine2 engine(language, &t);
    engine.Model = model;
    if (!engine.Created()) {
        reportError(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));
        return TRun::NoEngine;
    }
    // Script errors come in through the handler, so this flag makes the run count as failed even
    // where the engine call itself returns true.
    bool failed = false;
    engine.OnScriptError = [this, &failed](TScriptEngine *, const QString &source, const QString &description,
                                           int line, int column) {
        failed = true;
        reportError(ErrorText(source, description, line, column));
    };
    TStandardScriptObjects::TEditorRunItems items;
    items.Template = &t;
    items.Variables = &Variables;
    items.Model = model;
    items.Log = &Log;
    items.Rtf = &rtf;
    items.Html = &html;
    items.Translator = &translator;
    items.ExportImage = exportImage.get();
    items.Verify = &verify;
    items.ObjectLists = &objectLists;
    items.Import = &import;
    // Registered before parsing, so the script's names find their objects from its first statement
    // on.
    objects.RegisterEditorRun(engine, host, items);
    if (model)
        model->RefreshUserVariables();

    try {
        if (!engine.ParseScript(t.Value.join(QStringLiteral("\r\n"))))
            return TRun::Failed;
        // A template without variables has no "DefineVariables"; that is
        // no fault to report each time it is shown.
        if (clearVariables && !engine.HasProcedure(procedure))
            return failed ? TRun::Failed : TRun::Ran;
        const bool ok = engine.CallProcedure(procedure);
        return ok && !failed ? TRun::Ran : TRun::Failed;
    } catch (const BRAO_Exception &e) {
        // The source goes in front when there is one: "Rtf" with the message "x" is reported as
        // "Rtf: x". After any of these handlers the run ends as Failed.
        reportError(e.Source.isEmpty() ? e.message() : QStringLiteral("%1: %2").arg(e.Source, e.message()));
    } catch (const EBrindleError &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    }
    return TRun::Failed;
}
