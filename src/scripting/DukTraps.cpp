// The proxy traps and member calls of the duktape binding: what happens
// when a script reads, writes or calls a member of a host object.
#include "scripting/DukBinding.h"

#include "scripting/DukInternal.h"
#include "scripting/DukText.h"
#include "scripting/MsScriptEngine.h"

#include <algorithm>
#include <vector>

using namespace dukb;

namespace dukb {

QString notSupported(const QString &name)
{
    // Shared by invokeAndPush and TrapSet, so a member that refuses a call and a write to an
    // unknown name give the same message text.
    return QStringLiteral("Objekt nepodporuje vlastnost nebo metodu %1").arg(name);
}

// The ID's range picks the table to ask: the class's records by index, then the type library, then
// the object itself for IDs from ClassFirst up. A lookup that finds nothing falls through to the
// next test and ends as Property. The answer decides what TrapGet does: a property is invoked at
// the read, while a function or procedure is handed out as a callable.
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
    if (dispId >= BraoDispId::ClassFirst)
        if (auto *dyn = dynamic_cast<IDynamicMethods *>(object); dyn && dyn->IsDynamicMethod(dispId))
            return MemberKind::Function;
    // User variables and the dynamic members of a class's own range are
    // values (variables, object-list properties, other templates).
    return MemberKind::Property;
}

// Every engine's binding, by its context: a lookup here is cheaper than a
// property read (which interns its key) on every call.
namespace {
std::vector<std::pair<duk_context *, TDukBinding *>> &bindings()
{
    static std::vector<std::pair<duk_context *, TDukBinding *>> all;
    return all;
}

// The binding found last: calls come in runs from one engine.  Forgotten
// with any change of the list.
std::pair<duk_context *, TDukBinding *> g_last{nullptr, nullptr};

} // namespace

// The last lookup is dropped because a new context may get the address of a freed one; g_last
// would then answer with the old binding.
void registerBinding(duk_context *ctx, TDukBinding *binding)
{
    bindings().emplace_back(ctx, binding);
    g_last = {nullptr, nullptr};
}

// Has to run before the binding dies, since the list and g_last hold plain pointers to it.
void unregisterBinding(TDukBinding *binding)
{
    auto &all = bindings();
    all.erase(std::remove_if(all.begin(), all.end(), [binding](const auto &e) { return e.second == binding; }), all.end());
    g_last = {nullptr, nullptr};
}

// Gives null for a context that was not registered. The trap functions below use the result
// without testing it, so registration must come before a script runs in the context.
TDukBinding *bindingOf(duk_context *ctx)
{
    if (ctx == g_last.first)
        return g_last.second;
    for (const auto &e : bindings()) {
        if (e.first == ctx) {
            g_last = e;
            return e.second;
        }
    }
    return nullptr;
}

namespace {
// Turns the binding's return code into duktape's. A negative code means that an error value lies
// on top of the stack and is thrown; 0 gives undefined and 1 gives the top value. The throw does
// not return, so it happens here, after the binding's method has ended and its C++ locals have
// been destroyed.
duk_ret_t finish(duk_context *ctx, int rc)
{
    if (rc < 0)
        return duk_throw(ctx);
    return rc;
}

} // namespace

duk_ret_t trapGet(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapGet()); }
duk_ret_t trapSet(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapSet()); }
duk_ret_t trapHas(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapHas()); }
duk_ret_t trapOwnKeys(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapOwnKeys()); }
duk_ret_t trapApply(duk_context *ctx) { return finish(ctx, bindingOf(ctx)->TrapApply()); }
// Answers without asking the binding. False from this trap leaves the member in place: the delete
// expression gives false, or throws a TypeError in strict code.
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
    // HostAt reads the value on top of the stack, so `this` is popped only after the lookup. A
    // primitive `this` skips the lookup and gets the generic text.
    TBRAO *object = duk_is_object(ctx, -1) ? bindingOf(ctx)->HostAt(-1, nullptr) : nullptr;
    duk_pop(ctx);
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

} // namespace dukb

// Runs one member and leaves its outcome for finish(): 1 with the result pushed, 0 for no result,
// -1 with an error value pushed. C++ exceptions from the member end here as error values, as they
// must not travel through duktape's own frames. nameIdx is the stack index of the name as the
// script spelled it, or -1 when the call has no name on the stack.
int TDukBinding::invokeAndPush(TBRAO *object, int dispId, quint16 flags, const TVariantList &args,
                               bool wantResult, int nameIdx)
{
    // The name is needed only for a message: looked up then, not per call.
    auto memberName = [&]() { return nameIdx < 0 ? registeredName(object, dispId) : dukt::getString(m_ctx, nameIdx); };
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
        // A member can also fail without an exception; any code other than S_OK is reported as an
        // unsupported member.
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
    // A stop requested while the member ran ends the script even though the member succeeded, and
    // its result is dropped. A member that failed has already reported its own error above.
    if (m_engine->StopRequested()) {
        duk_push_error_object_raw(m_ctx, DUK_ERR_RANGE_ERROR, nullptr, 0, "execution timeout");
        return -1;
    }
    if (!wantResult)
        return 0;
    PushVariant(result);
    return 1;
}

// The cache key pairs the class's tables with the heap address of the key string. Duktape interns
// strings, so equal names have one address and a hit needs no decoding; "Name" and "NAME" are two
// entries with the same ID. The key must be a string, the stack is left as it was found, and
// exceptions from the object's name lookup pass to the caller.
bool TDukBinding::resolveMember(TBRAO *object, int keyIdx, MemberSlot &slot)
{
    const TClassMembers *cls = &object->ClassMembers();
    const SlotKey key{cls, duk_get_heapptr(m_ctx, keyIdx)};
    if (const auto it = m_members.find(key); it != m_members.end()) {
        slot = it->second;
        return true;
    }
    const QString name = dukt::getString(m_ctx, keyIdx);
    int dispId = -1;
    if (object->GetIDsOfNames(name, dispId) != S_OK || dispId < 0)
        return false;
    slot = MemberSlot{dispId, int(memberKind(object, dispId))};
    // Kept for the class only when the class's own tables give this very
    // ID for the name: then every object of the class answers the same.
    bool classWide = false;
    if (dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::MemberLast) {
        const QString upper = BraoUpperName(name);
        if (dispId >= BraoDispId::MemberFirst) {
            const auto r = cls->RecordsByName.constFind(upper);
            classWide = r != cls->RecordsByName.cend() && !r->empty() && BraoDispId::MemberFirst + r->front() == dispId;
        } else {
            const auto t = cls->TypeLibByName.constFind(upper);
            classWide = t != cls->TypeLibByName.cend() && cls->TypeLib[size_t(*t)].DispId == dispId;
        }
    }
    // An ID that the class's tables do not confirm may belong to this object alone, so it is
    // looked up again at the next access.
    if (classWide) {
        // The names object holds the key string, so its address stays its own.
        duk_push_heapptr(m_ctx, m_names);
        duk_dup(m_ctx, keyIdx);
        duk_push_true(m_ctx);
        duk_put_prop(m_ctx, -3);
        duk_pop(m_ctx);
        m_members.emplace(key, slot);
    }
    return true;
}

// Duktape's string test is also true for symbols, so they are excluded separately; a symbol key
// reads as undefined without reaching the host object. For other keys the name is resolved first,
// then a property is invoked at once and a method is returned as a function to be called later.
int TDukBinding::TrapGet()
{
    // [target key receiver]
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1))
        return 0;
    bool freed = false;
    HostHandle *handle = handleAt(m_targets, 0, &freed);
    auto *object = handle ? handle->object : nullptr;
    if (freed) {
        // A member function read before the object went is still handed
        // out (its call reports the freed object).
        duk_get_prop_literal(m_ctx, 0, KEY_CACHE);
        if (duk_is_object(m_ctx, -1)) {
            duk_dup(m_ctx, 1);
            if (duk_get_prop(m_ctx, -2) && duk_is_function(m_ctx, -1))
                return 1;
        }
        // Drops whatever the cache lookup left above the three trap arguments before the error is
        // pushed.
        duk_set_top(m_ctx, 3);
        return FreedHost();
    }
    if (!object)
        return 0;
    MemberSlot slot{-1, int(MemberKind::Property)};
    bool found = false;
    try {
        found = resolveMember(object, 1, slot);
    } catch (const BRAO_Exception &e) {
        PushHostError(e.message(), e.Source.isEmpty() ? BraoUpperName(dukt::getString(m_ctx, 1)) : e.Source);
        return -1;
    } catch (const std::exception &e) {
        PushHostError(QString::fromUtf8(e.what()), BraoUpperName(dukt::getString(m_ctx, 1)));
        return -1;
    }
    if (!found) {
        // Reached only when the object has no member of this name, so a host's own toString goes
        // first. The stash is removed from under the function, which leaves the function on top.
        if (dukt::getString(m_ctx, 1) == QLatin1String("toString")) {
            duk_push_global_stash(m_ctx);
            duk_get_prop_string(m_ctx, -1, "hostToString");
            duk_remove(m_ctx, -2);
            return 1;
        }
        return 0;  // undefined, as for any object without the property
    }
    const int dispId = slot.dispId;
    const auto kind = MemberKind(slot.kind);
    if (kind == MemberKind::Property)
        return invokeAndPush(object, dispId, DISPATCH_PROPERTYGET, {}, true, 1);
    // Methods: one function per object and member, so that obj.Member ===
    // obj.MEMBER and a loop does not build thousands.  Kept on the target
    // by ID for any spelling, and under the spelling used for a static ID.
    // A callable target (a script object of another engine) keeps none.
    if (duk_is_function(m_ctx, 0)) {
        pushMemberFunction(object, dispId, kind == MemberKind::Procedure);
        return 1;
    }
    for (const auto &[id, fn] : handle->methods) {
        if (id == dispId) {
            duk_push_heapptr(m_ctx, fn);
            return 1;
        }
    }
    pushCachedMemberFunction(object, dispId, kind == MemberKind::Procedure);
    // The list holds a bare heap pointer, which does not keep the function alive. The cache object
    // on the target does that, so the pointer is stored only after pushCachedMemberFunction has
    // put the function there.
    handle->methods.emplace_back(dispId, duk_get_heapptr(m_ctx, -1));
    return 1;
}

// Expects exactly the three trap arguments on the stack, since the cache object is addressed as
// index 3. It looks under the spelling first and then under the ID, so after obj.Write a read of
// obj.WRITE misses the first lookup, hits the second and gets the same function.
void TDukBinding::pushCachedMemberFunction(TBRAO *object, int dispId, bool procedure)
{
    // [target key receiver] -> [target key receiver cache function]
    duk_get_prop_literal(m_ctx, 0, KEY_CACHE);  // [target key receiver cache]
    // A bare object has no prototype, so a member called "constructor" cannot be mistaken for an
    // inherited function.
    if (!duk_is_object(m_ctx, 3)) {
        duk_pop(m_ctx);
        duk_push_bare_object(m_ctx);
        duk_dup_top(m_ctx);
        duk_put_prop_literal(m_ctx, 0, KEY_CACHE);
    }
    duk_dup(m_ctx, 1);
    if (duk_get_prop(m_ctx, 3) && duk_is_function(m_ctx, -1))
        return;
    duk_pop(m_ctx);
    // The leading 0xFF byte makes this a hidden key in duktape, which no spelling from a script
    // can equal. ID 1207, for example, is kept under that byte followed by "m1207".
    const QByteArray idKey = QByteArray("\xFF" "m") + QByteArray::number(dispId);
    duk_get_prop_string(m_ctx, 3, idKey.constData());
    if (!duk_is_function(m_ctx, -1)) {
        duk_pop(m_ctx);
        pushMemberFunction(object, dispId, procedure);
        duk_dup_top(m_ctx);
        duk_put_prop_string(m_ctx, 3, idKey.constData());
    }
    // The spelling lookup above does not compare IDs, so a spelling is stored only in the static
    // range. A dynamic name that later got another ID would otherwise still return the old
    // function.
    if (dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::MemberLast) {
        duk_dup(m_ctx, 1);
        duk_dup(m_ctx, -2);
        duk_put_prop(m_ctx, 3);
    }
}

// Refuses symbol keys with false, which strict code sees as a TypeError. Otherwise it resolves the
// name and invokes the member as a property write, with the value at index 2 as the one argument.
// An exception during the lookup counts as an unknown name.
int TDukBinding::TrapSet()
{
    // [target key value receiver]
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1)) {
        duk_push_false(m_ctx);
        return 1;
    }
    bool freed = false;
    auto *object = TargetAt(0, &freed);
    if (freed)
        return FreedHost();
    MemberSlot slot{-1, 0};
    bool found = false;
    try {
        found = object && resolveMember(object, 1, slot);
    } catch (const std::exception &) {
        found = false;
    }
    if (!found) {
        // A misspelt property must not vanish without a word.
        const QString name = dukt::getString(m_ctx, 1);
        PushHostError(notSupported(name), BraoUpperName(name));
        return -1;
    }
    const TVariantList args{ToVariant(2)};
    const int rc = invokeAndPush(object, slot.dispId, DISPATCH_PROPERTYPUT, args, false, 1);
    if (rc < 0)
        return rc;
    // The set trap has to answer true, or strict code would throw although the write was done.
    duk_push_true(m_ctx);
    return 1;
}

// Serves the `in` operator: it resolves the name without invoking the member, so asking for a
// property does not run its getter. A lookup that throws answers false.
int TDukBinding::TrapHas()
{
    if (!duk_is_string(m_ctx, 1) || duk_is_symbol(m_ctx, 1)) {
        duk_push_false(m_ctx);
        return 1;
    }
    bool freed = false;
    auto *object = TargetAt(0, &freed);
    if (freed)
        return FreedHost();
    bool found = false;
    if (object) {
        MemberSlot slot{-1, 0};
        try {
            found = resolveMember(object, 1, slot);
        } catch (const std::exception &) {
            found = false;
        }
    }
    duk_push_boolean(m_ctx, found);
    return 1;
}

// Handles a call of the host object itself, as in obj(1, 2), by invoking the ID Nothing as a
// method. The script's `this` at index 1 is not used.
int TDukBinding::TrapApply()
{
    // [target thisArg argArray]
    bool freed = false;
    auto *object = TargetAt(0, &freed);
    if (freed)
        return FreedHost();
    if (!object)
        return 0;
    const int argc = int(duk_get_length(m_ctx, 2));
    // The count is checked before the arguments are spread onto the stack. Eight further slots are
    // reserved for the work that follows them.
    if (argc > BraoDispId::MaxArgs || !duk_check_stack(m_ctx, argc + 8)) {
        PushHostError(QStringLiteral("Nespravný typ anebo počet parametrů"), QString());
        return -1;
    }
    const int first = duk_get_top(m_ctx);
    for (int i = 0; i < argc; ++i)
        duk_get_prop_index(m_ctx, 2, duk_uarridx_t(i));
    // The list is a reference to storage kept by the binding, so it must stay untouched until the
    // call is over. invokeAndPush reports failures by its return code, which lets releaseArgs run
    // after a failed call too.
    const TVariantList &args = collectArgs(first, argc);
    duk_set_top(m_ctx, first);
    const int rc = invokeAndPush(object, BraoDispId::Nothing, DISPATCH_METHOD, args, true, -1);
    releaseArgs();
    return rc;
}

// Lists the names in the class's record and type library tables. Dynamic members are not among
// them, although TrapHas can find them. If reading the tables throws, the names gathered so far
// are returned.
int TDukBinding::TrapOwnKeys()
{
    bool freed = false;
    auto *object = TargetAt(0, &freed);
    if (freed)
        return FreedHost();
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
    bool freed;
};

// Unpacks what the running function carries. Its magic number is the ID for a function and -ID - 1
// for a procedure, so 1200 becomes -1201 and ID 0 can be marked as well. Duktape keeps magic as a
// signed 16-bit number, which limits the IDs that fit.
MemberFn currentMember(TDukBinding *binding, duk_context *ctx)
{
    const int magic = duk_get_current_magic(ctx);
    bool freed = false;
    TBRAO *object = binding->CurrentFunctionHost(&freed);
    return MemberFn{object, magic < 0 ? -magic - 1 : magic, magic < 0, freed};
}
} // namespace

// Supplies a name for messages when the script's spelling is not on the stack, falling back to the
// ID as digits. It is called from the catch blocks of invokeAndPush, so it swallows standard
// exceptions of its own.
QString TDukBinding::registeredName(TBRAO *object, int dispId)
{
    try {
        const TClassMembers &cm = object->ClassMembers();
        if (const rMemberInfo *r = cm.Record(dispId - BraoDispId::MemberFirst))
            return r->Name;
        if (const auto t = cm.TypeLibByDispId.constFind(dispId); t != cm.TypeLibByDispId.cend())
            return cm.TypeLib[size_t(*t)].Name;
    } catch (const std::exception &) {
    }
    return QString::number(dispId);
}

// The whole stack of the running function is its argument list. A procedure asks for no result, so
// the script gets undefined.
int TDukBinding::CallMember()
{
    const MemberFn m = currentMember(this, m_ctx);
    if (m.freed)
        return FreedHost();
    if (!m.object)
        return 0;
    const int argc = duk_get_top(m_ctx);
    if (argc > BraoDispId::MaxArgs) {
        PushHostError(QStringLiteral("Nespravný typ anebo počet parametrů"), registeredName(m.object, m.dispId));
        return -1;
    }
    const TVariantList &args = collectArgs(0, argc);
    const int rc = invokeAndPush(m.object, m.dispId, DISPATCH_METHOD, args, !m.procedure, -1);
    releaseArgs();
    return rc;
}

int TDukBinding::GetMemberProperty()
{
    const MemberFn m = currentMember(this, m_ctx);
    if (m.freed)
        return FreedHost();
    if (!m.object)
        return 0;
    return invokeAndPush(m.object, m.dispId, DISPATCH_PROPERTYGET, {}, true, -1);
}

// The setter's one argument, at index 0, is the value being assigned.
int TDukBinding::SetMemberProperty()
{
    const MemberFn m = currentMember(this, m_ctx);
    if (m.freed)
        return FreedHost();
    if (!m.object)
        return 0;
    const TVariantList args{ToVariant(0)};
    return invokeAndPush(m.object, m.dispId, DISPATCH_PROPERTYPUT, args, false, -1);
}
