#include "connections/reveng_run.h"

#include "document/model.h"
#include "model/struct_templates.h"
#include "scripting/MsScriptEngine.h"

TRevEngRun::TRevEngRun()
{
    Log.OnWriteln = [this](TConsole *, const QString &text) { logLine(text); };
    Log.OnWrite = [this](TConsole *, const QString &text) {
        if (OnLogWrite)
            OnLogWrite(text);
        else
            logLine(text);
    };
    Schema.OnMessage = [this](TSchema *, const QString &text) { logLine(text); };
}

TRevEngRun::~TRevEngRun() = default;

void TRevEngRun::logLine(const QString &line)
{
    // What a library or a script said may quote the password it was given.
    if (OnLogLine)
        OnLogLine(Database.Masked(line));
}

void TRevEngRun::RequestStop()
{
    m_stopAsked = true;
    if (m_engine)
        m_engine->RequestStop();
}

bool TRevEngRun::HasFunction(const QString &function)
{
    TScriptEngine engine(QStringLiteral("JScript"));
    engine.OnScriptError = [](TScriptEngine *, const QString &, const QString &, int, int) {};
    return engine.ParseScript(ScriptText) && engine.HasProcedure(function);
}

bool TRevEngRun::Call(const QString &function)
{
    LastError.clear();
    m_stopAsked = false;
    TScriptEngine engine(QStringLiteral("JScript"));
    engine.OnScriptError = [this](TScriptEngine *sender, const QString &, const QString &, int, int) {
        LastError = sender->ErrorText();
    };
    if (Template)
        engine.AddNamedItem(QStringLiteral("Template"), Template);
    if (ActiveModel)
        engine.AddNamedItem(QStringLiteral("Model"), ActiveModel);
    engine.AddNamedItem(QStringLiteral("Log"), &Log);
    engine.AddNamedItem(QStringLiteral("Database"), &Database);
    engine.AddNamedItem(QStringLiteral("TextStream"), &TextStream);
    engine.AddNamedItem(QStringLiteral("Variables"), &Variables);
    engine.AddNamedItem(QStringLiteral("Schema"), &Schema);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &SysUtils, true);
    m_engine = &engine;
    bool ok = false;
    try {
        ok = engine.ParseScript(ScriptText) && engine.CallProcedure(function);
    } catch (const EBrindleError &e) {
        LastError = e.message();
        ok = false;
    }
    m_engine = nullptr;
    if (!ok && m_stopAsked)
        LastError = QStringLiteral("Spuštění přerušeno uživatelem.");
    if (!ok)
        logLine(QStringLiteral("%1: %2").arg(function, LastError));
    return ok;
}
