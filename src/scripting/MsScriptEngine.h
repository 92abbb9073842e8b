#pragma once
// The script engine host.  Every script the program runs (script templates,
// reports, verification, imports, reverse engineering, generator macros,
// menu items added by scripts, the syntax check of the script editors) runs
// inside one TScriptEngine: created from a language name, given the
// program's script objects as named items, fed the script text and then
// asked to call procedures of the script by name.
//
// "JScript" is the one language there is: duktape, built with an
// execution-time check so that a runaway script can be stopped (by a stop
// request or a time limit).  Every other name answers "Skriptovací jazyk %s
// není podporován" and gives an engine that is not Created.
//
// A script error (compile or run time) is recorded in ErrorSource,
// ErrorDescription, ErrorLine and ErrorColumn (line and column counted from
// 0; the column is 0 where the engine gives none) and handed to
// HandleScriptError, which shows it unless OnScriptError is assigned.  The
// operations that run script code answer false after such an error, so that
// no caller can mistake a failed script for a finished one.
//
// Calling order: construct; test Created(); AddNamedItem for every object;
// then ParseScript, RunMain, RunProcedure or the call operations, as often
// as needed; destroy.  Engines are never reset or reused between runs.

#include "model/BRAO.h"
#include "model/errors.h"

#include <QString>
#include <functional>
#include <memory>

struct duk_hthread;
class TActiveScriptSite;
class TInterfacesList;
class TDukBinding;

// Raised when a called procedure does not exist in the script.
class EScriptingError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

class TScriptEngine : public TBRAO2
{
public:
    using ScriptErrorEvent = std::function<void(TScriptEngine *sender, const QString &source,
                                                const QString &description, int line, int column)>;

    explicit TScriptEngine(const QString &language);
    ~TScriptEngine() override;

    QString ClassName() const override { return QStringLiteral("TScriptEngine"); }

    // Whether the language has an engine here ("JScript", letter case ignored).
    static bool IsSupportedLanguage(const QString &language);

    bool Created() const { return m_created; }
    bool Parsed() const { return m_parsed; }

    // Makes the object a global of the script under the name.  With
    // globalMembers its members are also callable without the item name,
    // except where the language has a built-in of that name.  Of two items
    // of one name the first added wins.
    void AddNamedItem(const QString &name, TBRAO *object, bool globalMembers = false);
    // The object of a named item: trimmed name, letter case ignored; null
    // when none.
    TBRAO *FindNamedItem(const QString &name) const;
    // The named items in the order added (null when the engine is not
    // Created).
    const TInterfacesList *NamedItems() const;

    // Compiles the text and runs its global code; false after an error.
    // An empty text succeeds without reaching the engine.  Sets Parsed.
    bool ParseScript(const QString &text);
    // Compiles the text without running any of it: the syntax check of the
    // script editors.  Does not touch Parsed.
    bool CheckSyntax(const QString &text);
    // Parse the text (running its global code again) and, when that
    // succeeded, call "Main" or the named procedure without arguments.
    // False when parsing or the procedure failed; EScriptingError when the
    // procedure does not exist.
    bool RunMain(const QString &text, TVariant *result = nullptr);
    bool RunProcedure(const QString &text, const QString &procedure, TVariant *result = nullptr);
    // Calls a procedure of the parsed script without arguments.  False when
    // it failed; EScriptingError when it does not exist.
    bool CallProcedure(const QString &name, TVariant *result = nullptr);
    // The same with arguments (the generator macros); the result is emptied
    // first.
    bool CallFunction(const QString &name, const TVariantList &args, TVariant *result);
    // Whether the script defines a procedure of that name (letter case
    // counts, as in the language).
    bool HasProcedure(const QString &name);

    // Called for every error the engine reports; line and column from 0.
    virtual void HandleScriptError(const QString &source, const QString &description, int line, int column);
    // When assigned, receives the errors instead of the error box.
    ScriptErrorEvent OnScriptError;

    QString ErrorSource() const { return m_errorSource; }
    QString ErrorDescription() const { return m_errorDescription; }
    int ErrorLine() const { return m_errorLine; }
    int ErrorColumn() const { return m_errorColumn; }
    // The text of the error box for the last error (line and column from 1).
    QString ErrorText() const;
    static QString FormatScriptError(const QString &source, const QString &description, int line, int column);

    // Asks the running script to stop; it ends with an error at its next
    // execution check, and every later call on this engine fails at once.
    // Safe from any thread and from inside a member the script called.
    void RequestStop();
    bool StopRequested() const;
    // A stop request to the caller stops this engine too (an engine that
    // runs another template for it).  The caller must outlive this engine.
    void FollowStopOf(const TScriptEngine &caller);
    // Longest time one outermost call may run, in milliseconds; 0 for none.
    void SetTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    int TimeLimit() const { return m_timeLimitMs; }
    // The limit new engines start with (0: none; the test programs set one
    // so that no script can hang them).
    static void SetDefaultTimeLimit(int milliseconds);
    static int DefaultTimeLimit();

    // For the binding and the script objects that call back into the script.
    duk_hthread *Context() const { return m_ctx; }
    TDukBinding *Binding() const { return m_binding.get(); }

    // Brackets every entry into the script; the outermost one starts the
    // time limit, nested ones (a member calling back) run under it.
    class CallScope
    {
    public:
        explicit CallScope(TScriptEngine *engine);
        ~CallScope();
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;

    private:
        TScriptEngine *m_engine;
    };

protected:
    // Frees the script engine and its binding: the engine is not Created
    // afterwards and every later call fails.
    void ShutdownEngine();

private:
    friend class TDukBinding;
    struct Guard;

    bool CreateEngine(const QString &language);
    bool parseText(const QString &text, bool run);
    bool callGlobal(const QString &name, const TVariantList &args, TVariant *result, bool quotedName);
    void reportTopError(bool compiling, bool errorOnStack = true);

    duk_hthread *m_ctx = nullptr;
    std::unique_ptr<Guard> m_guard;
    std::unique_ptr<TActiveScriptSite> m_site;
    std::unique_ptr<TDukBinding> m_binding;
    bool m_created = false;
    bool m_parsed = false;
    int m_depth = 0;  // nesting of calls into the engine
    int m_timeLimitMs = 0;

    QString m_errorSource;
    QString m_errorDescription;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};
