#pragma once
// What the parts of the duktape binding share: the hidden keys, the
// trampolines the engine calls back and a few small helpers.  Private to
// the binding (DukBinding.cpp, DukTraps.cpp, ScriptObjectRef.cpp).

#include "model/BRAO.h"

#include <duktape.h>

class TDukBinding;

// Hidden keys (never visible to scripts, and never routed through a Proxy
// trap: duktape reads them from the proxy's target directly).
#define KEY_HOST DUK_HIDDEN_SYMBOL("host")     // target -> the host's handle (TDukBinding::HostHandle*)
#define KEY_CACHE DUK_HIDDEN_SYMBOL("cache")   // target -> what names gave (out of scripts' reach)
#define KEY_REF DUK_HIDDEN_SYMBOL("ref")       // script object -> its TScriptObjectRef key

namespace dukb {

QString notSupported(const QString &name);

enum class MemberKind { Property, Function, Procedure };
MemberKind memberKind(TBRAO *object, int dispId);

// The binding of a context (every engine registers its own).
void registerBinding(duk_context *ctx, TDukBinding *binding);
void unregisterBinding(TDukBinding *binding);
TDukBinding *bindingOf(duk_context *ctx);

// A member function's magic holds its dispatch ID, negated (minus one) for
// a procedure, whose call takes no result.
inline int magicOf(int dispId, bool procedure) { return procedure ? -dispId - 1 : dispId; }

// Trampolines: C-style, no C++ object with a destructor in them.
duk_ret_t trapGet(duk_context *ctx);
duk_ret_t trapSet(duk_context *ctx);
duk_ret_t trapHas(duk_context *ctx);
duk_ret_t trapOwnKeys(duk_context *ctx);
duk_ret_t trapApply(duk_context *ctx);
duk_ret_t trapDelete(duk_context *ctx);
duk_ret_t memberCall(duk_context *ctx);
duk_ret_t memberGetter(duk_context *ctx);
duk_ret_t memberSetter(duk_context *ctx);
duk_ret_t hostToString(duk_context *ctx);

} // namespace dukb
