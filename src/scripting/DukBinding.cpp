#include "scripting/DukBinding.h"

#include "model/ObjectLifetime.h"
#include "scripting/DukInternal.h"
#include "scripting/DukText.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/OleDate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

using namespace dukb;

namespace {

struct InstallOut
{
    void *handler, *newDate, *dateCtor, *arrayCtor, *getTime, *refs, *names, *wrappers, *keptStrings, *toString;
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
    duk_eval_string(ctx, "Array");
    out->arrayCtor = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "Array");
    duk_eval_string(ctx, "Date.prototype.getTime");
    out->getTime = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "getTime");
    duk_push_bare_object(ctx);
    out->refs = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "refs");
    duk_push_bare_object(ctx);
    out->names = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "memberNames");
    duk_push_array(ctx);
    out->wrappers = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "hostWrappers");
    duk_push_array(ctx);
    out->keptStrings = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "keptStrings");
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

// The serials of the living bindings.  An object's script slot whose
// owner is not among them is free to take: its binding has gone.  A run's
// bindings are few, and the list is read only when a binding meets an
// object whose slot another one took.
std::vector<quint64> &liveSerials()
{
    static auto *all = new std::vector<quint64>;
    return *all;
}
quint64 nextSerial = 1;

bool serialLive(quint64 serial)
{
    const auto &all = liveSerials();
    return std::find(all.begin(), all.end(), serial) != all.end();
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

} // namespace

// ---------------------------------------------------------------------------

TDukBinding::TDukBinding(TScriptEngine *engine)
    : m_serial(nextSerial++), m_engine(engine), m_ctx(engine->Context())
{
    liveSerials().push_back(m_serial);
    // The engine is not touched here (an object may go while a duktape
    // call is in progress): the wrapper is let go at the next hand-out.
    m_lifetimeListener = TBraoLifetime::AddListener([this](TBRAO *freed) {
        HostHandle *h = nullptr;
        const TBRAO::TScriptSlot &slot = freed->ScriptSlot();
        if (slot.Owner == m_serial)
            h = static_cast<HostHandle *>(slot.Record);
        else if ((h = m_live.find(freed)))
            m_live.erase(freed);
        if (h) {
            h->object = nullptr;
            h->ref = nullptr;
            h->methods.clear();
            if (h->proxy)
                m_released.push_back(h->slot);
            h->proxy = nullptr;
        }
    });
}

TDukBinding::~TDukBinding()
{
    TBraoLifetime::RemoveListener(m_lifetimeListener);
    unregisterBinding(this);
    auto &serials = liveSerials();
    serials.erase(std::remove(serials.begin(), serials.end(), m_serial), serials.end());
}

size_t TDukBinding::AddressTable::home(const void *key) const
{
    // Fibonacci hashing: the high bits of the product spread the aligned
    // addresses of one allocator over the whole table.
    return size_t((quint64(reinterpret_cast<quintptr>(key)) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

TDukBinding::HostHandle *TDukBinding::AddressTable::find(const void *key) const
{
    if (m_entries.empty() || !key)
        return nullptr;
    const size_t mask = m_entries.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
        const Entry &e = m_entries[i];
        if (e.key == key)
            return e.value;
        if (!e.key)
            return nullptr;
    }
}

void TDukBinding::AddressTable::grow()
{
    std::vector<Entry> old = std::move(m_entries);
    const size_t size = old.empty() ? 64 : old.size() * 2;
    m_entries.assign(size, Entry{nullptr, nullptr});
    m_shift = 64 - std::countr_zero(size);
    m_count = 0;
    for (const Entry &e : old)
        if (e.key)
            (*this)[e.key] = e.value;
}

TDukBinding::HostHandle *&TDukBinding::AddressTable::operator[](const void *key)
{
    // At most half full: a miss ends at a free entry within a few steps.
    if (2 * (m_count + 1) > m_entries.size())
        grow();
    const size_t mask = m_entries.size() - 1;
    size_t i = home(key);
    while (m_entries[i].key && m_entries[i].key != key)
        i = (i + 1) & mask;
    if (!m_entries[i].key) {
        m_entries[i] = Entry{key, nullptr};
        ++m_count;
    }
    return m_entries[i].value;
}

void TDukBinding::AddressTable::erase(const void *key)
{
    if (m_entries.empty() || !key)
        return;
    const size_t mask = m_entries.size() - 1;
    size_t i = home(key);
    while (m_entries[i].key != key) {
        if (!m_entries[i].key)
            return;
        i = (i + 1) & mask;
    }
    // Entries after the hole that would no longer be found past it move
    // back into it, so that no lookup meets a gap before its key.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; m_entries[j].key; j = (j + 1) & mask) {
        const size_t want = home(m_entries[j].key);
        // j's entry may fill the hole when its home is not within (hole, j].
        const bool between = hole <= j ? (want > hole && want <= j) : (want > hole || want <= j);
        if (!between) {
            m_entries[hole] = m_entries[j];
            hole = j;
        }
    }
    m_entries[hole] = Entry{nullptr, nullptr};
    --m_count;
}

TDukBinding::HostHandle *TDukBinding::handleOf(TBRAO *object)
{
    TBRAO::TScriptSlot &own = object->ScriptSlot();
    if (own.Owner == m_serial)
        return static_cast<HostHandle *>(own.Record);
    if (HostHandle *known = m_live.find(object))
        return known;
    const auto slot = quint32(m_handles.size());
    // The class has no descendants: a type comparison is enough, and far
    // cheaper than a cast that walks the hierarchy of every model object.
    auto *ref = typeid(*object) == typeid(TScriptObjectRef) ? static_cast<TScriptObjectRef *>(object) : nullptr;
    HostHandle *handle = &m_handles.emplace_back(HostHandle{object, ref, nullptr, slot, {}});
    // The object's slot, unless another living binding keeps its record
    // there: then the table of addresses keeps this one's.
    if (own.Owner == 0 || !serialLive(own.Owner))
        own = TBRAO::TScriptSlot{m_serial, handle};
    else
        m_live[object] = handle;
    return handle;
}

void TDukBinding::pushWrapperChunk(quint32 slot)
{
    const size_t index = slot / kWrapperChunk;
    while (m_wrapperChunks.size() <= index) {
        // Held by the stash before its address is kept.  The language's
        // Array called with the values of every slot makes an array of that
        // size at once, where one filled slot by slot would be copied anew
        // each time it grows.
        const auto next = duk_uarridx_t(m_wrapperChunks.size());
        duk_push_heapptr(m_ctx, m_wrappers);
        duk_require_stack(m_ctx, int(kWrapperChunk) + 1);
        duk_push_heapptr(m_ctx, m_arrayCtor);
        for (quint32 i = 0; i < kWrapperChunk; ++i)
            duk_push_undefined(m_ctx);
        duk_new(m_ctx, int(kWrapperChunk));
        duk_put_prop_index(m_ctx, -2, next);
        duk_get_prop_index(m_ctx, -1, next);
        void *chunk = duk_get_heapptr(m_ctx, -1);
        duk_pop_2(m_ctx);
        m_wrapperChunks.push_back(chunk);
    }
    duk_push_heapptr(m_ctx, m_wrapperChunks[index]);
}

void TDukBinding::releaseFreedWrappers()
{
    for (const quint32 slot : m_released) {
        duk_push_heapptr(m_ctx, m_wrapperChunks[slot / kWrapperChunk]);
        duk_del_prop_index(m_ctx, -1, duk_uarridx_t(slot % kWrapperChunk));
        duk_pop(m_ctx);
    }
    m_released.clear();
}

TBRAO *TDukBinding::HostAt(int idx, bool *freed)
{
    if (freed)
        *freed = false;
    // A literal key: duktape finds its string without hashing the text.
    duk_get_prop_literal(m_ctx, idx, KEY_HOST);
    const auto *handle = static_cast<const HostHandle *>(duk_get_pointer(m_ctx, -1));
    duk_pop(m_ctx);
    if (!handle)
        return nullptr;
    if (!handle->object && freed)
        *freed = true;
    return handle->object;
}

TDukBinding::HostHandle *TDukBinding::handleAt(const AddressTable &made, int idx, bool *freed)
{
    HostHandle *handle = made.find(duk_get_heapptr(m_ctx, idx));
    if (freed)
        *freed = handle && !handle->object;
    return handle;
}

TBRAO *TDukBinding::TargetAt(int idx, bool *freed)
{
    const HostHandle *handle = handleAt(m_targets, idx, freed);
    return handle ? handle->object : nullptr;
}

TBRAO *TDukBinding::CurrentFunctionHost(bool *freed)
{
    duk_push_current_function(m_ctx);
    const HostHandle *handle = handleAt(m_functions, -1, freed);
    duk_pop(m_ctx);
    return handle ? handle->object : nullptr;
}

int TDukBinding::FreedHost()
{
    PushHostError(QStringLiteral("Objekt už neexistuje: byl uvolněn"), QString());
    return -1;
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
    m_arrayCtor = out.arrayCtor;
    m_getTime = out.getTime;
    m_refs = out.refs;
    m_names = out.names;
    m_wrappers = out.wrappers;
    m_keptStrings = out.keptStrings;
    registerBinding(m_ctx, this);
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
                m_functions[duk_get_heapptr(m_ctx, -1)] = handleOf(object);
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
    if (!m_released.empty())
        releaseFreedWrappers();
    HostHandle *handle = handleOf(object);
    // A script object of this engine goes back as itself.
    if (handle->ref && handle->ref->Binding() == this && PushRef(handle->ref->Key()))
        return;
    if (handle->proxy) {
        duk_push_heapptr(m_ctx, handle->proxy);
        return;
    }
    // A script object of another engine may be a function: its proxy must
    // be callable, so its target is one (the apply trap does the call).
    // The member functions a script reads are kept on the target, in a
    // cache made on the first such read: most objects handed out (a row of
    // a list) are only read from.
    if (handle->ref)
        duk_push_c_function(m_ctx, noCall, 0);
    else
        duk_push_bare_object(m_ctx);
    m_targets[duk_get_heapptr(m_ctx, -1)] = handle;
    duk_push_pointer(m_ctx, handle);
    duk_put_prop_literal(m_ctx, -2, KEY_HOST);
    duk_push_heapptr(m_ctx, m_handler);
    duk_push_proxy(m_ctx, 0);
    handle->proxy = duk_get_heapptr(m_ctx, -1);
    pushWrapperChunk(handle->slot);
    duk_dup(m_ctx, -2);
    duk_put_prop_index(m_ctx, -2, duk_uarridx_t(handle->slot % kWrapperChunk));
    duk_pop(m_ctx);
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
        pushText(value.AsString());
        break;
    case BRST_BOOL:
        duk_push_boolean(m_ctx, value.AsBool());
        break;
    case BRST_DISP:
        PushHost(value.AsObject());
        break;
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
        return TVariant(textAt(idx));
    case DUK_TYPE_OBJECT: {
        bool freed = false;
        TBRAO *host = HostAt(idx, &freed);
        if (host)
            return TVariant(host);
        if (freed)
            return TVariant::Null();  // never hand a freed object to a member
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

namespace {
// From this length on (in UTF-16 units, or bytes of the engine's form) a
// text is kept when it crosses.
constexpr qsizetype kKeptTextLength = 16384;
} // namespace

void TDukBinding::pushText(const QString &text)
{
    if (text.size() < kKeptTextLength) {
        dukt::pushString(m_ctx, text);
        return;
    }
    // Only a text with data of its own (not a literal, not raw data of
    // someone else's buffer) is known to stay unchanged while shared.
    // The kept copy holds its data block: no other text's data can start
    // at the same address while the entry lives.
    const bool own = text.data_ptr().isMutable();
    if (own) {
        for (const KeptText &k : m_kept) {
            if (k.string && k.text.constData() == text.constData() && k.text.size() == text.size()) {
                duk_push_heapptr(m_ctx, k.string);
                return;
            }
        }
    }
    dukt::pushString(m_ctx, text);
    if (own)
        keepText(-1, text);
}

QString TDukBinding::textAt(int idx)
{
    duk_size_t length = 0;
    const char *bytes = duk_get_lstring(m_ctx, idx, &length);
    if (!bytes)
        return {};
    if (length < duk_size_t(kKeptTextLength))
        return dukt::fromCesu8(bytes, length);
    // A text the program handed over coming back whole: its entry has
    // served and is let go, so that neither form outlives its use.
    const void *string = duk_get_heapptr(m_ctx, idx);
    for (int slot = 0; slot < kKeptTexts; ++slot) {
        KeptText &k = m_kept[slot];
        if (k.string != string)
            continue;
        QString text = std::move(k.text);
        k = KeptText{};
        duk_push_heapptr(m_ctx, m_keptStrings);
        duk_del_prop_index(m_ctx, -1, duk_uarridx_t(slot));
        duk_pop(m_ctx);
        return text;
    }
    return dukt::fromCesu8(bytes, length);
}

void TDukBinding::keepText(int idx, const QString &text)
{
    idx = duk_normalize_index(m_ctx, idx);
    const int slot = m_nextKept;
    m_nextKept = (m_nextKept + 1) % kKeptTexts;
    // The stash holds the string first: the entry never names a string
    // that could be freed and its address taken by another.
    duk_push_heapptr(m_ctx, m_keptStrings);
    duk_dup(m_ctx, idx);
    duk_put_prop_index(m_ctx, -2, duk_uarridx_t(slot));
    duk_pop(m_ctx);
    m_kept[slot] = KeptText{duk_get_heapptr(m_ctx, idx), text};
}

TBRAO *TDukBinding::wrapScriptObject(int idx)
{
    if (duk_is_object(m_ctx, idx)) {
        duk_get_prop_string(m_ctx, idx, KEY_REF);
        const bool marked = duk_is_number(m_ctx, -1);
        const int key = duk_get_int(m_ctx, -1);
        duk_pop(m_ctx);
        if (marked) {
            const auto it = m_scriptObjects.find(key);
            if (it != m_scriptObjects.end())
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
    m_scriptObjects.emplace(key, std::move(wrapper));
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
    m_functions[duk_get_heapptr(m_ctx, -1)] = handleOf(object);
}

TVariantList &TDukBinding::collectArgs(int first, int count)
{
    // A level whose release a duktape error skipped stays taken: the pool
    // then has one list more, and the levels above still pair up.
    if (m_argDepth == m_argPool.size())
        m_argPool.emplace_back();
    TVariantList &args = m_argPool[m_argDepth++];
    args.clear();
    args.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        args.push_back(ToVariant(first + i));
    return args;
}

void TDukBinding::releaseArgs()
{
    // Emptied now rather than at the next call: the texts and objects of
    // the arguments are not kept beyond the call.
    if (m_argDepth > 0)
        m_argPool[--m_argDepth].clear();
}
