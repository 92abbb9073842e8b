/*
 * Makes two objects callable from scripts: a store of named references and a launcher for files.
 * Each handler reads its arguments by position, starting at 1, and forwards them to the object's
 * method or a shared routine. Failures reach the script as exceptions, not as return values.
 */
#include "scripting/ScriptStorage.h"

#include "model/tools.h"

namespace {
// The cast is unchecked: it relies on a handler being called only with an object of the class that
// registered it.
TStorageInterface &storage(TBRAO &o) { return static_cast<TStorageInterface &>(o); }

// Names both the script member and the requested program in the error. It never returns, so its
// callers need not set a result.
[[noreturn]] void noCom(const QString &member, const QString &progId)
{
    throw BRAO_Exception(QStringLiteral("%1: objekty COM nejsou na této platformě k dispozici (%2)").arg(member, progId));
}
} // namespace

void TStorageInterface::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedureTyped(QStringLiteral("AddInterface"), {BRST_STRING, BRST_DISP},
                          [](TBRAO &o, TVariant &) { storage(o).AddInterface(ParamString(1), ParamDispatch(2)); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { storage(o).Clear(); });
    reg.AddFunctionTyped(QStringLiteral("GetInterfaceByName"), {BRST_STRING},
                         [](TBRAO &o, TVariant &v) { v = TVariant(storage(o).GetInterfaceByName(ParamString(1))); });
    reg.AddProcedureTyped(QStringLiteral("DeleteInterfaceByName"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { storage(o).DeleteInterfaceByName(ParamString(1)); });
}

void TSystemInterface::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddFunctionTyped(QStringLiteral("CreateOleObject"), {BRST_STRING},
                         [](TBRAO &, TVariant &) { noCom(QStringLiteral("CreateOleObject"), ParamString(1)); });
    reg.AddFunctionTyped(QStringLiteral("GetActiveOleObject"), {BRST_STRING},
                         [](TBRAO &, TVariant &) { noCom(QStringLiteral("GetActiveOleObject"), ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("ShellExecute"), {BRST_STRING, BRST_STRING, BRST_STRING, BRST_STRING, BRST_INT},
                          [](TBRAO &, TVariant &) {
                              // Kept in a variable because the error text below needs the same
                              // name again.
                              const QString file = ParamString(2);
                              // The show command (argument 5) has no meaning here.
                              if (!ShellExecuteText(ParamString(1), file, ParamString(3), ParamString(4)))
                                  throw BRAO_Exception(QStringLiteral("Soubor %1 nelze otevřít ani spustit").arg(file));
                          });
}
