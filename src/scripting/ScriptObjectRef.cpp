// Script objects handed to host members, and calls on them back into the
// script that owns them.
#include "scripting/DukBinding.h"

#include "scripting/DukInternal.h"
#include "scripting/DukText.h"
#include "scripting/MsScriptEngine.h"
#include "model/ObjectLifetime.h"

using namespace dukb;

namespace {

// [obj key] -> [obj[key]]
duk_ret_t safeGetProp(duk_context *ctx, void *)
{
    // Reading a property can run a getter that throws. Invoke therefore runs this under
    // duk_safe_call, which turns the throw into a return code.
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

QString errorMessageAtTop(duk_context *ctx)
{
    return dukt::getString(ctx, -1);
}

} // namespace

TScriptObjectRef::TScriptObjectRef(TDukBinding *binding, int key) : m_binding(binding), m_key(key) {}

TScriptObjectRef::~TScriptObjectRef()
{
}

// A name gets the next free position and keeps it, so asking twice gives the same ID. Whether the
// object has the property shows only in Invoke.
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
    // BraoDispId::Nothing stands for the object itself, which is then called without a member
    // name.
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
    // The stack height to return to. Values left above it would pile up with every call from the
    // host.
    const duk_idx_t base = duk_get_top(ctx);
    if (!m_binding->PushRef(m_key)) {
        BRAO_Exception e(QStringLiteral("Objekt skriptu už neexistuje"));
        e.Source = BraoUpperName(name);
        throw e;
    }
    // Expects the error text on top of the stack. It is copied into the exception before the stack
    // is cut back, which discards it.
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
        // The three values are object, key and value; one result slot is left, holding the error
        // if the put failed.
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
        // safeGetProp uses up the object it is given, so a copy goes in and the original stays
        // below the member to serve as `this`.
        duk_dup_top(ctx);
        dukt::pushString(ctx, name);
        if (duk_safe_call(ctx, safeGetProp, nullptr, 2, 1) != DUK_EXEC_SUCCESS) {
            duk_safe_to_string(ctx, -1);
            fail();
        }
    }
    // A member that is not callable falls through: with the get flag also set and no arguments its
    // value is returned, otherwise the call is refused as not supported.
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
    // Converted while the value is still on the stack, before the reset removes it.
    if (result)
        *result = m_binding->ToVariant(-1);
    duk_set_top(ctx, base);
    return S_OK;
}
