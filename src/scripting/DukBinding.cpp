#include "scripting/DukBinding.h"

#include "scripting/DukText.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ObjectLifetime.h"
#include "scripting/OleDate.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Hidden keys (never visible to scripts, and never routed through a Proxy
// trap: duktape reads them from the proxy's target directly).
#define KEY_HOST DUK_HIDDEN_SYMBOL("host")     // target -> TBRAO*
#define KEY_OBJECT DUK_HIDDEN_SYMBOL("obj")    // member function -> TBRAO*
#define KEY_CACHE DUK_HIDDEN_SYMBOL("cache")   // target -> what names gave (out of scripts' reach)
#define KEY_REF DUK_HIDDEN_SYMBOL("ref")       // script object -> its TScriptObjectRef key

namespace {

QString notSupported(const QString &name)
{
    return QStringLiteral("Objekt nepodporuje vlastnost nebo metodu %1").arg(name);
}

enum class MemberKind { Property, Function, Procedure };

MemberKind memberKind(TBRAO *object, int dispId)
{
    const TClassMembers &cm = object->ClassMembers();
    if (dispId >= BraoDispId::MemberFirst && dispId <= BraoDispId::MemberLast) {
        if (const rMemberInfo *r = cm.Record(dispId - BraoDispId::MemberFirst)) {
            switch (r->Kind) {
            case mkFunction: return MemberKind::Function;
            case mkProcedure: return MemberKind::Procedure;
            case mkProperty: return MemberKind::Property;
            }
        }
    }
    if (dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::TypeLibLast) {
        const auto it = cm.TypeLibByDispId.constFind(dispId);
        if (it != cm.TypeLibByDispId.constEnd() && cm.TypeLib[size_t(*it)].Method)
            return MemberKind::Function;
    }
    // User variables and the dynamic members of a class's own range are
    // values (variables, object-list properties, other templates).
    return MemberKind::Property;
}

// Every engine's binding, by its context: a lookup here is cheaper than a
// property read (which interns its key) on every call.
std::vector<std::pair<duk_context *, TDukBinding *>> &bindings()
{
    static std::vector<std::pair<duk_context *, TDukBinding *>> all;
    return all;
}

TDukBinding *bindingOf(duk_context *ctx)
{
    for (const auto &[c, b] : bindings())
        if (c == ctx)
            return b;
    return nullptr;
}

// A member function's magic holds its dispatch ID, negated (minus one) for
// a procedure, whose call takes no result.
int magicOf(int dispId, bool procedure) { return procedure ? -dispId - 1 : dispId; }

// ---- trampolines: C-style, no C++ object with a destructor in them ----

duk_ret_t finish(duk_context *ctx, int rc)
{
    if (rc < 0)
        return duk_throw(ctx);
    return rc;
}

duk_ret_t trapGet(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapGet()); }
duk_ret_t trapSet(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapSet()); }
duk_ret_t trapHas(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapHas()); }
duk_ret_t trapOwnKeys(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapOwnKeys()); }
duk_ret_t trapApply(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapApply()); }
duk_ret_t trapDelete(duk_context *ctx)
{
    duk_push_false(ctx);
    return 1;
}

duk_ret_t memberCall(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->CallMember()); }
duk_ret_t memberGetter(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->GetMemberProperty()); }
duk_ret_t memberSetter(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->SetMemberProperty()); }

// "[object TTextStream]" for String(hostObject).
duk_ret_t hostToString(duk_context *ctx)
{
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    if (!object) {
        duk_push_string(ctx, "[object Object]");
        return 1;
    }
    duk_push_string(ctx, "[object ");
    {
        const QByteArray name = dukt::toCesu8(object->ClassName());
        duk_push_lstring(ctx, name.constData(), duk_size_t(name.size()));
    }
    duk_push_string(ctx, "]");
    duk_concat(ctx, 3);
    return 1;
}

struct InstallOut
{
    void *handler, *newDate, *dateCtor, *getTime, *refs, *toString;
    TDukBinding *binding;
};

duk_ret_t installHelpers(duk_context *ctx, void *udata)
{
    auto *out = static_cast<InstallOut *>(udata);
    duk_push_global_stash(ctx);

    duk_push_bare_object(ctx);
    duk_push_c_function(ctx, trapGet, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, trapSet, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_push_c_function(ctx, trapHas, 2);
    duk_put_prop_string(ctx, -2, "has");
    duk_push_c_function(ctx, trapOwnKeys, 1);
    duk_put_prop_string(ctx, -2, "ownKeys");
    duk_push_c_function(ctx, trapApply, 3);
    duk_put_prop_string(ctx, -2, "apply");
    duk_push_c_function(ctx, trapDelete, 2);
    duk_put_prop_string(ctx, -2, "deleteProperty");
    out->handler = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "hostHandler");

    duk_eval_string(ctx, "(function (ms) { return new Date(ms); })");
    out->newDate = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "newDate");
    duk_eval_string(ctx, "Date");
    out->dateCtor = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "Date");
    duk_eval_string(ctx, "Date.prototype.getTime");
    out->getTime = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "getTime");
    duk_push_bare_object(ctx);
    out->refs = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "refs");
    duk_push_c_function(ctx, hostToString, 0);
    out->toString = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "hostToString");
    duk_pop(ctx);

    // Scripts of this program have no business with the engine's own
    // object (finalizers, internals); without it nothing of a script can
    // run while the engine is being torn down.
    duk_eval_string_noresult(ctx, "delete this.Duktape;");
    return 0;
}

// [name value] -> defines global name := value (writable, configurable).
duk_ret_t defineGlobalValue(duk_context *ctx, void *)
{
    duk_push_global_object(ctx);
    duk_insert(ctx, -3);
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE
                              | DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_FORCE);
    duk_pop(ctx);
    return 0;
}

// [name getter setter] -> defines an accessor on the global object.
duk_ret_t defineGlobalAccessor(duk_context *ctx, void *)
{
    duk_push_global_object(ctx);
    duk_insert(ctx, -4);
    duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE);
    duk_pop(ctx);
    return 0;
}

// [name] -> [has own property]
duk_ret_t globalHasOwn(duk_context *ctx, void *)
{
    duk_push_global_object(ctx);
    duk_get_prop_string(ctx, -1, "hasOwnProperty");
    duk_dup(ctx, -2);
    duk_dup(ctx, -4);
    duk_call_method(ctx, 1);
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
    return 1;
}

// [obj key] -> [obj[key]]
duk_ret_t safeGetProp(duk_context *ctx, void *)
{
    duk_get_prop(ctx, -2);
    duk_remove(ctx, -2);
    return 1;
}

// [obj key value] -> []
duk_ret_t safePutProp(duk_context *ctx, void *)
{
    duk_put_prop(ctx, -3);
    duk_pop(ctx);
    return 0;
}

// [obj] -> [] : marks a script object with its wrapper key (when it can
// take a property; a frozen object simply gets a new wrapper each time).
duk_ret_t markRef(duk_context *ctx, void *udata)
{
    duk_push_int(ctx, *static_cast<int *>(udata));
    duk_put_prop_string(ctx, -2, KEY_REF);
    duk_pop(ctx);
    return 0;
}

QString errorMessageAtTop(duk_context *ctx)
{
    return dukt::getString(ctx, -1);
}

} // namespace

// ---------------------------------------------------------------------------

TDukBinding::TDukBinding(TScriptEngine *engine) : m_engine(engine), m_ctx(engine->Context()) {}

TDukBinding::~TDukBinding()
{
    auto &all = bindings();
    all.erase(std::remove_if(all.begin(), all.end(), [this](const auto &e) { return e.second == this; }), all.end());
}

bool TDukBinding::Install()
{
    InstallOut out{};
    out.binding = this;
    if (duk_safe_call(m_ctx, installHelpers, &out, 0, 1) != DUK_EXEC_SUCCESS) {
        duk_pop(m_ctx);
        return false;
    }
    duk_pop(m_ctx);
    m_handler = out.handler;
    m_newDate = out.newDate;
    m_dateCtor = out.dateCtor;
    m_getTime = out.getTime;
    m_refs = out.refs;
    bindings().emplace_back(m_ctx, this);
    return true;
}

bool TDukBinding::DefineGlobal(const QString &name, TBRAO *object)
{
    dukt::pushString(m_ctx, name);
    PushHost(object);
    const bool ok = duk_safe_call(m_ctx, defineGlobalValue, nullptr, 2, 1) == DUK_EXEC_SUCCESS;
    duk_pop(m_ctx);
    return ok;
}

void TDukBinding::DefineGlobalMembers(TBRAO *object, const QStringList &names)
{
    QStringList all;
    for (const QString &n : names) {
        all << n << BraoUpperName(n);
    }
    try {
        for (const rMemberInfo &r : object->ClassMembers().Records)
            all << r.Name;
    } catch (...) {
        return;
    }
    all.removeDuplicates();
    for (const QString &name : std::as_const(all)) {
        int dispId = -1;
        try {
            if (object->GetIDsOfNames(name, dispId) != S_OK)
                continue;
        } catch (...) {
            continue;
        }
        // The language's own globals (and what earlier items defined) win.
        dukt::pushString(m_ctx, name);
        bool present = true;
        if (duk_safe_call(m_ctx, globalHasOwn, nullptr, 1, 1) == DUK_EXEC_SUCCESS)
            present = duk_get_boolean(m_ctx, -1);
        duk_pop(m_ctx);
        if (present)
            continue;

        const MemberKind kind = memberKind(object, dispId);
        dukt::pushString(m_ctx, name);
        if (kind == MemberKind::Property) {
            for (duk_c_function fn : {memberGetter, memberSetter}) {
                duk_push_c_function(m_ctx, fn, fn == memberGetter ? 0 : 1);
                duk_set_magic(m_ctx, -1, magicOf(dispId, false));
                duk_push_pointer(m_ctx, object);
                duk_put_prop_string(m_ctx, -2, KEY_OBJECT);
            }
            duk_safe_call(m_ctx, defineGlobalAccessor, nullptr, 3, 1);
        } else {
            pushMemberFunction(object, dispId, kind == MemberKind::Procedure);
            duk_safe_call(m_ctx, defineGlobalValue, nullptr, 2, 1);
        }
        duk_pop(m_ctx);
    }
}

namespace {
duk_ret_t noCall(duk_context *)
{
    return 0;
}
} // namespace

void TDukBinding::PushHost(TBRAO *object)
{
    if (!object) {
        duk_push_null(m_ctx);
        return;
    }
    // A script object of another engine may be a function: its proxy must
    // be callable, so its target is one (the apply trap does the call).
    if (dynamic_cast<TScriptObjectRef *>(object)) {
        duk_push_c_function(m_ctx, noCall, 0);
    } else {
        duk_push_bare_object(m_ctx);
        duk_push_bare_object(m_ctx);
        duk_put_prop_string(m_ctx, -2, KEY_CACHE);
    }
    duk_push_pointer(m_ctx, object);
    duk_put_prop_string(m_ctx, -2, KEY_HOST);
    duk_push_heapptr(m_ctx, m_handler);
    duk_push_proxy(m_ctx, 0);
}

void TDukBinding::PushVariant(const TVariant &value)
{
    switch (value.Type()) {
    case BRST_EMPTY:
        duk_push_undefined(m_ctx);
        break;
    case BRST_NULL:
        duk_push_null(m_ctx);
        break;
    case BRST_INT:
        duk_push_int(m_ctx, value.AsInt());
        break;
    case BRST_REAL:
        duk_push_number(m_ctx, value.AsReal());
        break;
    case BRST_DATE:
        duk_push_heapptr(m_ctx, m_newDate);
        duk_push_number(m_ctx, oledate::ToEpochMs(value.AsReal()));
        if (duk_pcall(m_ctx, 1) != DUK_EXEC_SUCCESS) {
            duk_pop(m_ctx);
            duk_push_null(m_ctx);
        }
        break;
    case BRST_STRING:
        dukt::pushString(m_ctx, value.AsString());
        break;
    case BRST_BOOL:
        duk_push_boolean(m_ctx, value.AsBool());
        break;
    case BRST_DISP: {
        TBRAO *object = value.AsObject();
        auto *ref = dynamic_cast<TScriptObjectRef *>(object);
        if (ref && ref->Binding() == this && PushRef(ref->Key()))
            break;
        PushHost(object);
        break;
    }
    }
}

TVariant TDukBinding::ToVariant(int idx)
{
    idx = duk_normalize_index(m_ctx, idx);
    switch (duk_get_type(m_ctx, idx)) {
    case DUK_TYPE_NULL:
        return TVariant::Null();
    case DUK_TYPE_BOOLEAN:
        return TVariant(bool(duk_get_boolean(m_ctx, idx)));
    case DUK_TYPE_NUMBER: {
        const double d = duk_get_number(m_ctx, idx);
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max() && !(d == 0 && std::signbit(d)))
            return TVariant(int(d));
        return TVariant(d);
    }
    case DUK_TYPE_STRING:
        if (duk_is_symbol(m_ctx, idx))
            return {};
        return TVariant(dukt::getString(m_ctx, idx));
    case DUK_TYPE_OBJECT: {
        duk_get_prop_string(m_ctx, idx, KEY_HOST);
        auto *host = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
        duk_pop(m_ctx);
        if (host)
            return TVariant(host);
        duk_push_heapptr(m_ctx, m_dateCtor);
        const bool isDate = duk_instanceof(m_ctx, idx, -1);
        duk_pop(m_ctx);
        if (isDate) {
            duk_push_heapptr(m_ctx, m_getTime);
            duk_dup(m_ctx, idx);
            if (duk_pcall_method(m_ctx, 0) == DUK_EXEC_SUCCESS) {
                const double ms = duk_get_number(m_ctx, -1);
                duk_pop(m_ctx);
                return std::isfinite(ms) ? TVariant::FromDate(oledate::FromEpochMs(ms)) : TVariant::Null();
            }
            duk_pop(m_ctx);
        }
        return TVariant(wrapScriptObject(idx));
    }
    case DUK_TYPE_LIGHTFUNC:
        return TVariant(wrapScriptObject(idx));
    default:
        return {};
    }
}

TBRAO *TDukBinding::wrapScriptObject(int idx)
{
    if (duk_is_object(m_ctx, idx)) {
        duk_get_prop_string(m_ctx, idx, KEY_REF);
        const bool marked = duk_is_number(m_ctx, -1);
        const int key = duk_get_int(m_ctx, -1);
        duk_pop(m_ctx);
        if (marked) {
            const auto it = m_wrappers.find(key);
            if (it != m_wrappers.end())
                return it->second.get();
        }
    }
    int key = m_nextRef++;
    duk_push_heapptr(m_ctx, m_refs);
    duk_dup(m_ctx, idx);
    duk_put_prop_index(m_ctx, -2, duk_uarridx_t(key));
    duk_pop(m_ctx);
    if (duk_is_object(m_ctx, idx)) {
        duk_dup(m_ctx, idx);
        duk_safe_call(m_ctx, markRef, &key, 1, 1);
        duk_pop(m_ctx);
    }
    auto wrapper = std::make_unique<TScriptObjectRef>(this, key);
    TScriptObjectRef *raw = wrapper.get();
    m_wrappers.emplace(key, std::move(wrapper));
    return raw;
}

bool TDukBinding::PushRef(int key)
{
    duk_push_heapptr(m_ctx, m_refs);
    duk_get_prop_index(m_ctx, -1, duk_uarridx_t(key));
    duk_remove(m_ctx, -2);
    if (duk_is_undefined(m_ctx, -1)) {
        duk_pop(m_ctx);
        return false;
    }
    return true;
}

void TDukBinding::ForgetRef(int key)
{
    duk_push_heapptr(m_ctx, m_refs);
    duk_del_prop_index(m_ctx, -1, duk_uarridx_t(key));
    duk_pop(m_ctx);
}

void TDukBinding::PushHostError(const QString &message, const QString &source)
{
    const QByteArray text = dukt::toCesu8(message);
    duk_push_error_object_raw(m_ctx, DUK_ERR_ERROR, nullptr, 0, "%s", text.constData());
    dukt::pushString(m_ctx, source);
    duk_put_prop_string(m_ctx, -2, "source");
    dukt::pushString(m_ctx, message);
    duk_put_prop_string(m_ctx, -2, "description");
    duk_push_int(m_ctx, DISP_E_EXCEPTION);
    duk_put_prop_string(m_ctx, -2, "number");
}

void TDukBinding::pushMemberFunction(TBRAO *object, int dispId, bool procedure)
{
    duk_push_c_function(m_ctx, memberCall, DUK_VARARGS);
    duk_set_magic(m_ctx, -1, magicOf(dispId, procedure));
    duk_push_pointer(m_ctx, object);
    duk_put_prop_string(m_ctx, -2, KEY_OBJECT);
}

TVariantList TDukBinding::collectArgs(int first, int count)
{
    TVariantList args;
    args.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        args.push_back(ToVariant(first + i));
    return args;
}

int TDukBinding::invokeAndPush(TBRAO *object, int dispId, quint16 flags, const TVariantList &args,
                               bool wantResult, const QString &calledName)
{
    // The name is needed only for a message: looked up then, not per call.
    auto memberName = [&]() { return calledName.isNull() ? registeredName(object, dispId) : calledName; };
    if (m_engine->StopRequested()) {
        // Once the run is asked to stop, no member runs any more; a member
        // that let the interface breathe may have been the one asked, so
        // the run ends here rather than at the next execution check.
        duk_push_error_object_raw(m_ctx, DUK_ERR_RANGE_ERROR, nullptr, 0, "execution timeout");
        return -1;
    }
    TVariant result;
    QString error, source;
    bool failed = false;
    try {
        const HRESULT hr = object->Invoke(dispId, flags, args, wantResult ? &result : nullptr);
        if (hr != S_OK) {
            failed = true;
            error = notSupported(memberName());
            source = BraoUpperName(memberName());
        }
    } catch (const BRAO_Exception &e) {
        failed = true;
        error = e.message();
        source = e.Source.isEmpty() ? BraoUpperName(memberName()) : e.Source;
    } catch (const EBrindleError &e) {
        failed = true;
        error = e.message();
        source = BraoUpperName(memberName());
    } catch (const std::exception &e) {
        failed = true;
        error = QString::fromUtf8(e.what());
        source = BraoUpperName(memberName());
    } catch (...) {
        failed = true;
        error = QStringLiteral("Neočekávaná chyba");
        source = BraoUpperName(memberName());
    }
    if (failed) {
        PushHostError(error, source);
        return -1;
    }
    if (m_engine->StopRequested()) {
        duk_push_error_object_raw(m_ctx, DUK_ERR_RANGE_ERROR, nullptr, 0, "execution timeout");
        return -1;
    }
    if (!wantResult)
        return 0;
    PushVariant(result);
    return 1;
}

int TDukBinding::TrapGet()
{
    // [target key receiver]
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1))
        return 0;
    // The target keeps a cache of what a name gave before: the member
    // function, or the dispatch ID of a property.  Only registered and
    // type-library members go there: their IDs never change, while a
    // class's own names (variables) may.  The cache is a bare object under
    // a hidden key, so nothing a script defines on the proxy can reach it.
    duk_get_prop_string(m_ctx, 0, KEY_CACHE);  // [target key receiver cache]
    const bool cacheable = duk_is_object(m_ctx, 3);
    int cachedProperty = -1;
    if (cacheable) {
        duk_dup(m_ctx, 1);
        duk_get_prop(m_ctx, 3);
        if (duk_is_function(m_ctx, -1))
            return 1;
        if (duk_is_number(m_ctx, -1))
            cachedProperty = duk_get_int(m_ctx, -1);
        duk_pop(m_ctx);
    }
    duk_get_prop_string(m_ctx, 0, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    if (!object)
        return 0;
    if (cachedProperty >= 0)
        return invokeAndPush(object, cachedProperty, DISPATCH_PROPERTYGET, {}, true, QString());
    const QString name = dukt::getString(m_ctx, 1);
    int dispId = -1;
    MemberKind kind;
    try {
        if (object->GetIDsOfNames(name, dispId) != S_OK)
            dispId = -1;
        kind = dispId < 0 ? MemberKind::Property : memberKind(object, dispId);
    } catch (const BRAO_Exception &e) {
        PushHostError(e.message(), BraoUpperName(name));
        return -1;
    } catch (const std::exception &e) {
        PushHostError(QString::fromUtf8(e.what()), BraoUpperName(name));
        return -1;
    }
    if (dispId < 0) {
        if (name == QLatin1String("toString")) {
            duk_push_global_stash(m_ctx);
            duk_get_prop_string(m_ctx, -1, "hostToString");
            duk_remove(m_ctx, -2);
            return 1;
        }
        return 0;  // undefined, as for any object without the property
    }
    const bool staticId = dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::MemberLast;
    if (kind == MemberKind::Property) {
        if (cacheable && staticId) {
            duk_dup(m_ctx, 1);
            duk_push_int(m_ctx, dispId);
            duk_put_prop(m_ctx, 3);
        }
        return invokeAndPush(object, dispId, DISPATCH_PROPERTYGET, {}, true, name);
    }
    // Methods: one function per object and member, so that obj.Member ===
    // obj.MEMBER and a loop does not build thousands.  By ID for any
    // spelling, then under the spelling used, for the fast path above.
    if (!cacheable) {
        pushMemberFunction(object, dispId, kind == MemberKind::Procedure);
        return 1;
    }
    const QByteArray idKey = QByteArray("\xFF" "m") + QByteArray::number(dispId);
    duk_get_prop_string(m_ctx, 3, idKey.constData());
    if (!duk_is_function(m_ctx, -1)) {
        duk_pop(m_ctx);
        pushMemberFunction(object, dispId, kind == MemberKind::Procedure);
        duk_dup_top(m_ctx);
        duk_put_prop_string(m_ctx, 3, idKey.constData());
    }
    if (staticId) {
        duk_dup(m_ctx, 1);
        duk_dup(m_ctx, -2);
        duk_put_prop(m_ctx, 3);
    }
    return 1;
}

int TDukBinding::TrapSet()
{
    // [target key value receiver]
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1)) {
        duk_push_false(m_ctx);
        return 1;
    }
    duk_get_prop_string(m_ctx, 0, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    const QString name = dukt::getString(m_ctx, 1);
    int dispId = -1;
    try {
        if (!object || object->GetIDsOfNames(name, dispId) != S_OK)
            dispId = -1;
    } catch (const std::exception &) {
        dispId = -1;
    }
    if (dispId < 0) {
        // A misspelt property must not vanish without a word.
        PushHostError(notSupported(name), BraoUpperName(name));
        return -1;
    }
    const TVariantList args{ToVariant(2)};
    const int rc = invokeAndPush(object, dispId, DISPATCH_PROPERTYPUT, args, false, name);
    if (rc < 0)
        return rc;
    duk_push_true(m_ctx);
    return 1;
}

int TDukBinding::TrapHas()
{
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1)) {
        duk_push_false(m_ctx);
        return 1;
    }
    duk_get_prop_string(m_ctx, 0, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    bool found = false;
    if (object) {
        const QString name = dukt::getString(m_ctx, 1);
        int dispId = -1;
        try {
            found = object->GetIDsOfNames(name, dispId) == S_OK;
        } catch (const std::exception &) {
            found = false;
        }
    }
    duk_push_boolean(m_ctx, found);
    return 1;
}

int TDukBinding::TrapApply()
{
    // [target thisArg argArray]
    duk_get_prop_string(m_ctx, 0, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    if (!object)
        return 0;
    const int argc = int(duk_get_length(m_ctx, 2));
    if (argc > BraoDispId::MaxArgs || !duk_check_stack(m_ctx, argc + 8)) {
        PushHostError(QStringLiteral("Nespravný typ anebo počet parametrů"), QString());
        return -1;
    }
    const int first = duk_get_top(m_ctx);
    for (int i = 0; i < argc; ++i)
        duk_get_prop_index(m_ctx, 2, duk_uarridx_t(i));
    const TVariantList args = collectArgs(first, argc);
    duk_set_top(m_ctx, first);
    return invokeAndPush(object, BraoDispId::Nothing, DISPATCH_METHOD, args, true, QString());
}

int TDukBinding::TrapOwnKeys()
{
    duk_get_prop_string(m_ctx, 0, KEY_HOST);
    auto *object = static_cast<TBRAO *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    QStringList names;
    if (object) {
        try {
            const TClassMembers &cm = object->ClassMembers();
            for (const rMemberInfo &r : cm.Records)
                names << r.Name;
            for (const TTypeLibMember &m : cm.TypeLib)
                names << m.Name;
        } catch (const std::exception &) {
        }
    }
    names.removeDuplicates();
    duk_push_array(m_ctx);
    for (int i = 0; i < names.size(); ++i) {
        dukt::pushString(m_ctx, names[i]);
        duk_put_prop_index(m_ctx, -2, duk_uarridx_t(i));
    }
    return 1;
}

namespace {
struct MemberFn
{
    TBRAO *object;
    int dispId;
    bool procedure;
};

MemberFn currentMember(duk_context *ctx)
{
    duk_push_current_function(ctx);
    const int magic = duk_get_current_magic(ctx);
    duk_get_prop_string(ctx, -1, KEY_OBJECT);
    MemberFn m{static_cast<TBRAO *>(duk_get_pointer(ctx, -1)), magic < 0 ? -magic - 1 : magic, magic < 0};
    duk_pop_2(ctx);
    return m;
}
} // namespace

QString TDukBinding::registeredName(TBRAO *object, int dispId)
{
    try {
        if (const rMemberInfo *r = object->ClassMembers().Record(dispId - BraoDispId::MemberFirst))
            return r->Name;
    } catch (const std::exception &) {
    }
    return QString::number(dispId);
}

int TDukBinding::CallMember()
{
    const MemberFn m = currentMember(m_ctx);
    if (!m.object)
        return 0;
    const int argc = duk_get_top(m_ctx);
    if (argc > BraoDispId::MaxArgs) {
        PushHostError(QStringLiteral("Nespravný typ anebo počet parametrů"), registeredName(m.object, m.dispId));
        return -1;
    }
    const TVariantList args = collectArgs(0, argc);
    return invokeAndPush(m.object, m.dispId, DISPATCH_METHOD, args, !m.procedure, QString());
}

int TDukBinding::GetMemberProperty()
{
    const MemberFn m = currentMember(m_ctx);
    if (!m.object)
        return 0;
    return invokeAndPush(m.object, m.dispId, DISPATCH_PROPERTYGET, {}, true, QString());
}

int TDukBinding::SetMemberProperty()
{
    const MemberFn m = currentMember(m_ctx);
    if (!m.object)
        return 0;
    const TVariantList args{ToVariant(0)};
    return invokeAndPush(m.object, m.dispId, DISPATCH_PROPERTYPUT, args, false, QString());
}

// ---------------------------------------------------------------------------

TScriptObjectRef::TScriptObjectRef(TDukBinding *binding, int key) : m_binding(binding), m_key(key) {}

TScriptObjectRef::~TScriptObjectRef()
{
    TBraoLifetime::ObjectFreed(this);
}

HRESULT TScriptObjectRef::GetIDsOfNames(const QString &name, int &dispId)
{
    // Script objects take any property name, with its letter case.
    int i = int(m_names.indexOf(name));
    if (i < 0) {
        m_names << name;
        i = int(m_names.size()) - 1;
    }
    dispId = BraoDispId::ClassFirst + i;
    return S_OK;
}

HRESULT TScriptObjectRef::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    QString name;
    if (dispId != BraoDispId::Nothing) {
        const int i = dispId - BraoDispId::ClassFirst;
        if (i < 0 || i >= m_names.size())
            return DISP_E_MEMBERNOTFOUND;
        name = m_names[i];
    }
    duk_context *ctx = m_binding->Context();
    TScriptEngine::CallScope scope(m_binding->Engine());
    if (!duk_check_stack(ctx, duk_idx_t(args.size()) + 8))
        throw BRAO_Exception(QStringLiteral("Nedostatek paměti"));
    const duk_idx_t base = duk_get_top(ctx);
    if (!m_binding->PushRef(m_key)) {
        BRAO_Exception e(QStringLiteral("Objekt skriptu už neexistuje"));
        e.Source = BraoUpperName(name);
        throw e;
    }
    auto fail = [&]() {
        BRAO_Exception e(errorMessageAtTop(ctx));
        e.Source = BraoUpperName(name);
        duk_set_top(ctx, base);
        throw e;
    };
    // [obj]
    if (flags & DISPATCH_PROPERTYPUT) {
        if (args.size() != 1) {
            duk_set_top(ctx, base);
            throw BRAO_Exception(QStringLiteral("Chybná syntaxe"));
        }
        dukt::pushString(ctx, name);
        m_binding->PushVariant(args[0]);
        if (duk_safe_call(ctx, safePutProp, nullptr, 3, 1) != DUK_EXEC_SUCCESS) {
            duk_safe_to_string(ctx, -1);
            fail();
        }
        duk_set_top(ctx, base);
        return S_OK;
    }
    // [obj member]
    if (dispId == BraoDispId::Nothing) {
        duk_dup_top(ctx);
    } else {
        duk_dup_top(ctx);
        dukt::pushString(ctx, name);
        if (duk_safe_call(ctx, safeGetProp, nullptr, 2, 1) != DUK_EXEC_SUCCESS) {
            duk_safe_to_string(ctx, -1);
            fail();
        }
    }
    if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, -1)) {
        duk_swap_top(ctx, -2);  // [member obj]: the object is `this`
        for (const TVariant &a : args)
            m_binding->PushVariant(a);
        if (duk_pcall_method(ctx, duk_idx_t(args.size())) != DUK_EXEC_SUCCESS) {
            duk_safe_to_string(ctx, -1);
            fail();
        }
    } else if (!(flags & DISPATCH_PROPERTYGET) || !args.empty()) {
        duk_set_top(ctx, base);
        BRAO_Exception e(notSupported(name));
        e.Source = BraoUpperName(name);
        throw e;
    }
    if (result)
        *result = m_binding->ToVariant(-1);
    duk_set_top(ctx, base);
    return S_OK;
}
