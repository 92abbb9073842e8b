/*
 * Compiles and runs JScript text in a Duktape heap that each engine owns. Script text goes through
 * parseText, whose top-level run leaves its functions as globals; callGlobal then finds one by
 * name and calls it. Host objects have to be added before text that uses them runs, and text has
 * to run before its procedures are called. Both paths open a CallScope, which arms the time limit
 * in the Guard shared with the heap's allocator, and both refuse to start after a stop request.
 * Failures pass through reportTopError and the site's hook to HandleScriptError, which stores them
 * and tells the host.
 */
#include "scripting/MsScriptEngine.h"

#include "model/prompt.h"
#include "scripting/DukBinding.h"
#include "scripting/DukText.h"
#include "model/ObjectLifetime.h"
#include "scripting/ScriptObject.h"
#include "scripting/ScriptSite.h"

#include <duktape.h>
#include <exec_guard.h>

#include <atomic>
#include <chrono>

namespace {

// Each engine copies this value when it is constructed, so a change reaches only engines created
// later. Zero or a negative value means no deadline.
std::atomic<int> g_defaultTimeLimitMs{0};

const QString kCompileSource = QStringLiteral("JScript - chyba kompilace");
const QString kRuntimeSource = QStringLiteral("JScript - chyba za běhu");

void fatalHandler(void *, const char *msg)
{
    // Reached only when an error escapes every protected call, which the
    // host never lets happen; duktape's state is undefined afterwards.
    qFatal("duktape: %s", msg ? msg : "fatal error");
}

// [err] -> [source name message line]; never throws out of the safe call.
duk_ret_t describeError(duk_context *ctx, void *)
{
    // Whatever the error is, four values must remain above it, because the caller reads them at
    // fixed offsets from the top.
    const duk_idx_t err = duk_get_top_index(ctx);
    if (duk_is_object(ctx, err)) {
        duk_get_prop_string(ctx, err, "source");
        duk_get_prop_string(ctx, err, "name");
        duk_get_prop_string(ctx, err, "message");
        duk_get_prop_string(ctx, err, "lineNumber");
        // Drops message and line but keeps source and name, then refills the two slots with the
        // object's text and an undefined line, so the count stays at four.
        if (!duk_is_error(ctx, err)) {
            // A thrown object that is no Error: its own text describes it.
            duk_pop_2(ctx);
            duk_dup(ctx, err);
            duk_to_string(ctx, -1);
            duk_push_undefined(ctx);
        }
    } else {
        // A thrown primitive such as throw "x" has no properties: source, name and line stay
        // undefined and its text becomes the message.
        duk_push_undefined(ctx);
        duk_push_undefined(ctx);
        duk_dup(ctx, err);
        duk_to_string(ctx, -1);
        duk_push_undefined(ctx);
    }
    duk_remove(ctx, err);
    return 4;
}

// [name] -> [global value of that name]
duk_ret_t getGlobal(duk_context *ctx, void *)
{
    // The lookup can throw, for instance from a getter, so this runs inside duk_safe_call. The
    // swap puts the global object below the name, the order duk_get_prop needs.
    duk_push_global_object(ctx);
    duk_swap_top(ctx, -2);
    duk_get_prop(ctx, -2);
    duk_remove(ctx, -2);
    return 1;
}

} // namespace

// The most one engine's heap may hold: far beyond what a report or a
// generator macro builds, well below what would starve the program.
constexpr size_t kHeapLimitBytes = size_t(256) << 20;

// State that decides when running script must end. The heap holds a raw pointer to it as allocator
// data, so it has to outlive the heap.
struct TScriptEngine::Guard : brindle_duk_guard
{
    enum Reason { None, Stopped, TimedOut };

    // Atomic, so a stop can be requested while a script is running on another thread. Nothing in
    // this code clears it: a stopped engine stays stopped.
    std::atomic<bool> stop{false};
    // Why the last check ended the run; reportTopError picks its message from it.
    std::atomic<int> fired{None};
    const Guard *parent = nullptr;  // the engine that called this one in, whose stop applies here too

    bool stopRequested() const
    {
        // Walks up through the callers, so with A calling B calling C, stopping A also ends C,
        // while stopping C leaves A running. The parent links must not form a loop, or this would
        // never return.
        for (const Guard *g = this; g; g = g->parent)
            if (g->stop.load())
                return true;
        return false;
    }
    bool hasDeadline = false;
    std::chrono::steady_clock::time_point deadline;

    Guard()
    {
        expired = &Guard::check;
        allocated = 0;
        limit = kHeapLimitBytes;
    }

    // Nonzero means the run must end. A stop is tested before the deadline, so it wins when both
    // apply.
    static int check(brindle_duk_guard *base)
    {
        auto *g = static_cast<Guard *>(base);
        if (g->stopRequested()) {
            g->fired = Stopped;
            return 1;
        }
        if (g->hasDeadline && std::chrono::steady_clock::now() >= g->deadline) {
            g->fired = TimedOut;
            return 1;
        }
        return 0;
    }
};

TScriptEngine::CallScope::CallScope(TScriptEngine *engine) : m_engine(engine)
{
    // Only the outermost call sets the deadline; a call made back into the same engine shares what
    // is left. With a limit of 2000 ms, a nested call that begins after 1500 ms has 500 ms.
    if (m_engine->m_depth++ == 0) {
        Guard &g = *m_engine->m_guard;
        // A timeout is forgotten when the next outermost call starts, a stop is kept.
        if (g.fired != Guard::Stopped)
            g.fired = Guard::None;
        g.hasDeadline = m_engine->m_timeLimitMs > 0;
        if (g.hasDeadline)
            g.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_engine->m_timeLimitMs);
    }
}

TScriptEngine::CallScope::~CallScope()
{
    if (--m_engine->m_depth == 0)
        m_engine->m_guard->hasDeadline = false;
}

// ---------------------------------------------------------------------------

TScriptEngine::TScriptEngine(const QString &language)
    : m_guard(std::make_unique<Guard>()), m_timeLimitMs(g_defaultTimeLimitMs.load())
{
    m_created = CreateEngine(language);
}

TScriptEngine::~TScriptEngine()
{
    ShutdownEngine();
}

void TScriptEngine::ShutdownEngine()
{
    // The heap goes first, while the binding and the guard still exist, because destroying it can
    // run finalizers and calls the guard's free function. Clearing m_ctx makes a second shutdown
    // harmless.
    if (m_ctx)
        duk_destroy_heap(m_ctx);
    m_ctx = nullptr;
    m_binding.reset();
    m_created = false;
}

bool TScriptEngine::IsSupportedLanguage(const QString &language)
{
    return language.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0;
}

bool TScriptEngine::CreateEngine(const QString &language)
{
    if (!IsSupportedLanguage(language)) {
        ShowErrorMessage(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));
        return false;
    }
    // The cast to the base matters: the pointer travels as void*, and check later casts down from
    // that same base.
    m_ctx = duk_create_heap(brindle_duk_alloc, brindle_duk_realloc, brindle_duk_free,
                            static_cast<brindle_duk_guard *>(m_guard.get()), fatalHandler);
    if (!m_ctx)
        return false;
    m_site = std::make_unique<TActiveScriptSite>();
    m_site->ErrorHook = [this](const QString &source, const QString &description, int line, int column) {
        HandleScriptError(source, description, line, column);
    };
    m_binding = std::make_unique<TDukBinding>(this);
    return m_binding->Install();
}

void TScriptEngine::AddNamedItem(const QString &name, TBRAO *object, bool globalMembers)
{
    if (!m_created || !object)
        return;
    // Has to be asked before AddItem, after which the name would be found. A repeated name does
    // not define its global again.
    const bool first = m_site->Items.IndexOfName(name) < 0;
    m_site->AddItem(name, object, globalMembers);
    if (first)
        m_binding->DefineGlobal(name.trimmed(), object);
    if (globalMembers) {
        QStringList names;
        if (auto *so = dynamic_cast<TScriptObject *>(object))
            names = so->ScriptMemberNames();
        m_binding->DefineGlobalMembers(object, names);
    }
}

TBRAO *TScriptEngine::FindNamedItem(const QString &name) const
{
    return m_site ? m_site->GetItemInfo(name) : nullptr;
}

const TInterfacesList *TScriptEngine::NamedItems() const
{
    return m_site ? &m_site->Items : nullptr;
}

bool TScriptEngine::ParseScript(const QString &text)
{
    m_parsed = parseText(text, true);
    return m_parsed;
}

bool TScriptEngine::CheckSyntax(const QString &text)
{
    return parseText(text, false);
}

bool TScriptEngine::RunMain(const QString &text, TVariant *result)
{
    return RunProcedure(text, QStringLiteral("Main"), result);
}

// Globals last as long as the heap, so with empty text this calls a procedure that earlier text
// defined.
bool TScriptEngine::RunProcedure(const QString &text, const QString &procedure, TVariant *result)
{
    if (result)
        *result = TVariant();
    if (!parseText(text, true))
        return false;
    return callGlobal(procedure, {}, result, true);
}

bool TScriptEngine::CallProcedure(const QString &name, TVariant *result)
{
    if (result)
        *result = TVariant();
    return callGlobal(name, {}, result, true);
}

bool TScriptEngine::CallFunction(const QString &name, const TVariantList &args, TVariant *result)
{
    if (result)
        *result = TVariant();
    return callGlobal(name, args, result, false);
}

// Tells whether a call would find a function, without the exception callGlobal throws for a
// missing name. A failed lookup leaves its error in the same single slot, so one pop fits both
// outcomes.
bool TScriptEngine::HasProcedure(const QString &name)
{
    if (!m_created)
        return false;
    dukt::pushString(m_ctx, name);
    bool found = false;
    if (duk_safe_call(m_ctx, getGlobal, nullptr, 1, 1) == DUK_EXEC_SUCCESS)
        found = duk_is_callable(m_ctx, -1);
    duk_pop(m_ctx);
    return found;
}

bool TScriptEngine::parseText(const QString &text, bool run)
{
    if (!m_created)
        return false;
    if (text.isEmpty())
        return true;
    CallScope scope(this);
    if (StopRequested()) {
        reportTopError(false, false);
        return false;
    }
    // Duktape keeps strings as CESU-8, where a character outside the basic plane takes two
    // surrogates of three bytes each.
    const QByteArray source = dukt::toCesu8(text);
    duk_push_string(m_ctx, "script");
    if (duk_pcompile_lstring_filename(m_ctx, 0, source.constData(), duk_size_t(source.size())) != 0) {
        reportTopError(true);
        duk_pop(m_ctx);
        return false;
    }
    // For a syntax check the compiled function is dropped unrun, so no globals change.
    if (!run) {
        duk_pop(m_ctx);
        return true;
    }
    if (duk_pcall(m_ctx, 0) != DUK_EXEC_SUCCESS) {
        reportTopError(false);
        duk_pop(m_ctx);
        return false;
    }
    duk_pop(m_ctx);
    return true;
}

bool TScriptEngine::callGlobal(const QString &name, const TVariantList &args, TVariant *result, bool quotedName)
{
    if (!m_created)
        return false;
    CallScope scope(this);
    if (StopRequested()) {
        reportTopError(false, false);
        return false;
    }
    // Room for the arguments plus eight working slots, for example 11 for three arguments.
    // Reserving it here turns a shortage into a reported error before anything is pushed.
    if (!duk_check_stack(m_ctx, duk_idx_t(args.size()) + 8)) {
        HandleScriptError(kRuntimeSource, QStringLiteral("Nedostatek paměti"), 0, 0);
        return false;
    }
    dukt::pushString(m_ctx, name);
    if (duk_safe_call(m_ctx, getGlobal, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
        reportTopError(false);
        duk_pop(m_ctx);
        return false;
    }
    // Unlike the other failures, which are reported and return false, a missing name throws, so
    // callers need a handler. The value is popped first to keep the stack balanced. Only undefined
    // counts as missing; a global holding a number fails in the call below.
    if (duk_is_undefined(m_ctx, -1)) {
        duk_pop(m_ctx);
        throw EScriptingError(quotedName ? QStringLiteral("The method \"%1\" was not fount in the script...").arg(name)
                                         : QStringLiteral("The method %1 was not fount in the script...").arg(name));
    }
    for (const TVariant &a : args)
        m_binding->PushVariant(a);
    if (duk_pcall(m_ctx, duk_idx_t(args.size())) != DUK_EXEC_SUCCESS) {
        reportTopError(false);
        duk_pop(m_ctx);
        return false;
    }
    if (result)
        *result = m_binding->ToVariant(-1);
    duk_pop(m_ctx);
    return true;
}

// Records the error value on the stack top (left there) and reports it;
// without one (a run refused because it was stopped) only the stop.
void TScriptEngine::reportTopError(bool compiling, bool errorOnStack)
{
    QString source, description;
    int line = 0;
    const int fired = m_guard->fired;
    // The second condition covers a stop that no guard check has recorded yet, such as a run
    // refused before it began.
    if (fired == Guard::Stopped || (fired == Guard::None && StopRequested())) {
        source = QStringLiteral("JScript");
        description = QStringLiteral("Skript byl přerušen.");
    } else if (fired == Guard::TimedOut) {
        source = QStringLiteral("JScript");
        description = QStringLiteral("Skript byl přerušen: běžel déle než %1 ms.").arg(m_timeLimitMs);
    }
    if (errorOnStack && duk_get_top(m_ctx) > 0) {
        // Works on a copy because describeError consumes its argument, while callers still pop the
        // original.
        duk_dup_top(m_ctx);
        if (duk_safe_call(m_ctx, describeError, nullptr, 1, 4) == DUK_EXEC_SUCCESS) {
            // [source name message line]
            const QString hostSource = dukt::getString(m_ctx, -4);
            const QString name = dukt::getString(m_ctx, -3);
            const QString message = dukt::getString(m_ctx, -2);
            // Duktape counts lines from 1 and the stored line from 0: lineNumber 5 is kept as 4
            // and FormatScriptError prints 5 again. It is taken for stops and timeouts too, to
            // show where the script was.
            if (duk_is_number(m_ctx, -1))
                line = qMax(0, int(duk_get_int(m_ctx, -1)) - 1);
            if (description.isEmpty()) {
                source = !hostSource.isEmpty() ? hostSource : compiling ? kCompileSource : kRuntimeSource;
                description = name.isEmpty() || name == QLatin1String("Error")
                                  ? message
                                  : QStringLiteral("%1: %2").arg(name, message);
            }
        }
        // A failed safe call also leaves exactly four values, so this pop is right either way.
        duk_pop_n(m_ctx, 4);
    }
    if (description.isEmpty()) {
        source = compiling ? kCompileSource : kRuntimeSource;
        description = QStringLiteral("Neznámá chyba skriptu");
    }
    m_site->OnScriptError(source, description, line, 0);
}

void TScriptEngine::HandleScriptError(const QString &source, const QString &description, int line, int column)
{
    // Stored before the callback runs, so ErrorText already describes this error inside it. With a
    // callback set, no message is shown here.
    m_errorSource = source;
    m_errorDescription = description;
    m_errorLine = line;
    m_errorColumn = column;
    if (OnScriptError) {
        OnScriptError(this, source, description, line, column);
        return;
    }
    ShowErrorMessage(ErrorText());
}

QString TScriptEngine::ErrorText() const
{
    return FormatScriptError(m_errorSource, m_errorDescription, m_errorLine, m_errorColumn);
}

QString TScriptEngine::FormatScriptError(const QString &source, const QString &description, int line, int column)
{
    return QStringLiteral("Source: %1\r\n").arg(source) + QStringLiteral("Description: %1\r\n").arg(description)
           + QStringLiteral("Line %1").arg(line + 1) + QStringLiteral("\r\n")
           + QStringLiteral("Column %1").arg(column + 1);
}

void TScriptEngine::RequestStop()
{
    m_guard->stop = true;
}

bool TScriptEngine::StopRequested() const
{
    return m_guard->stopRequested();
}

void TScriptEngine::FollowStopOf(const TScriptEngine &caller)
{
    // Keeps a raw pointer to the caller's guard, so the caller must outlive every run of this
    // engine. Only the stop is followed, not the caller's deadline.
    m_guard->parent = caller.m_guard.get();
}

void TScriptEngine::SetDefaultTimeLimit(int milliseconds)
{
    g_defaultTimeLimitMs = milliseconds;
}

int TScriptEngine::DefaultTimeLimit()
{
    return g_defaultTimeLimitMs.load();
}
