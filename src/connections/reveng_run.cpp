/*
 * Runs single functions of a template script, each in a new JScript engine that sees this object's
 * members as named items. Messages from the log and the schema, and the failures of calls, go
 * through logLine, which masks them before handing them on. The same code also maps database ids
 * to the connection kinds offered and to their setup dialogs.
 */
#include "connections/reveng_run.h"

#include "document/model.h"
#include "model/struct_templates.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptStorage.h"

#include <algorithm>

TRevEngRun::TRevEngRun()
{
    // The handlers capture this, so they are valid only while the object stays at its address; the
    // class forbids copying.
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
    // The flag lets Call tell a stop from a script error. With no call running it has no effect,
    // since Call clears it at its start.
    m_stopAsked = true;
    if (m_engine)
        m_engine->RequestStop();
}

bool TRevEngRun::HasFunction(const QString &function)
{
    TScriptEngine engine(QStringLiteral("JScript"));
    // The empty handler drops parse errors: a script that does not parse simply has no function,
    // and LastError is left alone.
    engine.OnScriptError = [](TScriptEngine *, const QString &, const QString &, int, int) {};
    return engine.ParseScript(ScriptText) && engine.HasProcedure(function);
}

bool TRevEngRun::Call(const QString &function)
{
    LastError.clear();
    m_stopAsked = false;
    TScriptEngine engine(QStringLiteral("JScript"));
    // Keeps the engine's error text for the log line written after the call fails.
    engine.OnScriptError = [this](TScriptEngine *sender, const QString &, const QString &, int, int) {
        LastError = sender->ErrorText();
    };
    // Registration order is what a script sees when it walks the items.
    if (Template) {
        Translator.CurrentLng = Template->LanguageWin;
        engine.AddNamedItem(QStringLiteral("Template"), Template);
    }
    if (ActiveModel)
        engine.AddNamedItem(QStringLiteral("Model"), ActiveModel);
    engine.AddNamedItem(QStringLiteral("Log"), &Log);
    engine.AddNamedItem(QStringLiteral("Database"), &Database);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    engine.AddNamedItem(QStringLiteral("TextStream"), &TextStream);
    engine.AddNamedItem(QStringLiteral("Variables"), &Variables);
    engine.AddNamedItem(QStringLiteral("Schema"), &Schema);
    engine.AddNamedItem(QStringLiteral("Translator"), &Translator);
    if (TStorageInterface *storage = scriptHost().InterfaceStorage())
        engine.AddNamedItem(QStringLiteral("Storage"), storage);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &SysUtils, true);
    engine.AddNamedItem(QStringLiteral("ObjectLists"), &ObjectLists);
    // RequestStop and Running see the call through this pointer. It is cleared below because the
    // engine is local and ends with this method.
    m_engine = &engine;
    bool ok = false;
    try {
        ok = engine.ParseScript(ScriptText) && engine.CallProcedure(function);
    } catch (const EBrindleError &e) {
        LastError = e.message();
        ok = false;
    }
    m_engine = nullptr;
    // A stop replaces whatever error the broken-off script reported; a call that still finished
    // successfully stays a success.
    if (!ok && m_stopAsked)
        LastError = QStringLiteral("Spuštění přerušeno uživatelem.");
    if (!ok)
        logLine(QStringLiteral("%1: %2").arg(function, LastError));
    return ok;
}

namespace {

bool oneOf(qint32 id, std::initializer_list<qint32> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Bit n offers kind n: 41 is 32 + 8 + 1, so kinds 5, 3 and 0, and 768 is 512 + 256, so kinds 9 and
// 8. Id 0 offers none, and an id not listed gets 56, which is kinds 3, 4 and 5.
quint16 ConnectionKindsMask(qint32 id)
{
    if (id == 0)
        return 0;
    if (oneOf(id, {10, 40, 80, 190, 290, 330, 520}))
        return 41;
    if (oneOf(id, {30, 200, 390}))
        return 36;
    if (oneOf(id, {50, 320, 440}))
        return 48;
    if (oneOf(id, {60, 170, 280, 310, 350, 380, 430, 450, 490}))
        return 49;
    if (oneOf(id, {90, 300, 370, 510}))
        return 40;
    if (id == 100)
        return 64;
    // 1024 is bit 10, a kind for which ConnectionSetupFormClass returns None.
    if (id == 110)
        return 1024;
    if (oneOf(id, {120, 130, 270}))
        return 1;
    if (id == 140)
        return 16;
    if (oneOf(id, {160, 480}))
        return 32;
    if (oneOf(id, {210, 240, 400, 410, 500}))
        return 17;
    if (id == 220)
        return 128;
    if (oneOf(id, {250, 360}))
        return 768;
    if (oneOf(id, {340, 470}))
        return 8;
    // SQLite files: the native kind, or ODBC (MLW) as for the other servers.
    if (id == 600)
        return 17;
    return 56;
}

// Only kind 0 depends on the database id; an id in none of its lists, such as 600, gets the plain
// Nat form. For the other kinds the id is ignored.
TSetupForm ConnectionSetupFormClass(int kind, qint32 id)
{
    switch (kind) {
    case 0:
        if (oneOf(id, {10, 80, 120, 130, 270}))
            return TSetupForm::IB;
        if (oneOf(id, {50, 240, 280, 350, 400, 410, 430, 500}))
            return TSetupForm::NatPort;
        if (oneOf(id, {190, 290}))
            return TSetupForm::DB2;
        if (oneOf(id, {310, 450}))
            return TSetupForm::Informix;
        if (oneOf(id, {330, 520}))
            return TSetupForm::FB;
        return TSetupForm::Nat;
    case 2: return TSetupForm::Odac;
    case 3: return TSetupForm::Odbc;
    case 4: return TSetupForm::OdbcMw;
    case 5: return TSetupForm::Ado;
    case 6:
    case 7: return TSetupForm::DAO;
    case 8: return TSetupForm::DBISAM;
    case 9: return TSetupForm::DBISAMRemote;
    default: return TSetupForm::None;
    }
}
