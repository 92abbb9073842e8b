#pragma once
// One reverse-engineering session without a window: the script objects a
// reverse-engineering template sees ("Template", "Model", "Log", "Database",
// "Scripting", "TextStream", "Variables", "Schema", "Translator", "Storage",
// "SysUtils", "ObjectLists") and the calls of
// its functions ("DefineVariables", "Connect", "OnCombo2Change", "Main",
// "Disconnect").  The dialog drives one of these; tests and the benchmark
// drive it directly, so both walk the same road.
//
// Every call parses the template afresh in a new engine: a stopped engine
// refuses every later call, and the template keeps nothing between calls
// that the objects do not hold.

#include "connections/connection.h"
#include "connections/schema.h"
#include "scripting/ObjectLists.h"
#include "scripting/ScriptSysUtils.h"
#include "scripting/ScriptText.h"
#include "scripting/ScriptTranslator.h"
#include "scripting/ScriptVariables.h"

#include <QStringList>
#include <atomic>
#include <functional>

class TModel;
class TScriptEngine;
class TTemplate;

class TRevEngRun
{
public:
    TRevEngRun();
    ~TRevEngRun();
    TRevEngRun(const TRevEngRun &) = delete;
    TRevEngRun &operator=(const TRevEngRun &) = delete;

    TSchema Schema;
    TBRAO_Connection Database;
    TVariables Variables;
    TTextStream TextStream;
    TSysUtils SysUtils;
    TConsole Log;
    // Cleared by the dialog before a template defines its variables; the
    // template's language is set before every call.
    TBRAO_Translator Translator;
    TCustomListFactory ObjectLists;

    // The template's script and, when there is one, the template itself.
    QString ScriptText;
    TTemplate *Template = nullptr;
    // The active model the scripts see as "Model"; none when null.
    TModel *ActiveModel = nullptr;

    // Every line of the log: the script's Log calls, the schema's build
    // messages and the failures of the calls.
    std::function<void(const QString &line)> OnLogLine;
    std::function<void(const QString &text)> OnLogWrite;

    // Runs one function of the template.  False when the script failed or
    // was stopped; the reason is logged and kept in LastError.
    bool Call(const QString &function);
    bool HasFunction(const QString &function);
    // Asks a running call to stop (from a handler the script reaches, such
    // as a Log call that lets the interface breathe).
    void RequestStop();
    bool Running() const { return m_engine != nullptr; }
    QString LastError;

private:
    void logLine(const QString &line);
    TScriptEngine *m_engine = nullptr;  // the engine of the running call
    bool m_stopAsked = false;
};

// The connection kinds offered for a database id (bit n: kind n).
quint16 ConnectionKindsMask(qint32 databaseId);

// The setup dialog a kind and a database id call for.
enum class TSetupForm { None, Nat, NatPort, IB, FB, Informix, DB2, Odbc, OdbcMw, Ado, DAO, DBISAM, DBISAMRemote, Odac };
TSetupForm ConnectionSetupFormClass(int kind, qint32 databaseId);
