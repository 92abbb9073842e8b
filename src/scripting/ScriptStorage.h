#pragma once
// The interface storage ("Storage" / "InterfaceList") and "System".
//
// The storage keeps named object references from one script run to the
// next for as long as the program runs (one instance, owned by the
// settings object).  It never hands out a freed object: an entry whose
// object goes away (a run's script objects after the run, a script-side
// object with its engine, any object whose owner announces its end) leaves
// the storage at that moment, so a later lookup finds nothing.
//
// "System" starts documents and programs through the shell-open handler of
// the shared routines (an argument list, never a shell command line).
// COM objects do not exist on this platform: CreateOleObject and
// GetActiveOleObject say so with an error.

#include "scripting/ScriptObject.h"
#include "scripting/ScriptSite.h"

class TStorageInterface : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TStorageInterface"); }
    QString GetInterfaceName() const override { return QStringLiteral("IInterfaceStorage"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    void AddInterface(const QString &name, TBRAO *object) { m_items.Add(name, object, false); }
    void Clear() { m_items.Clear(); }
    TBRAO *GetInterfaceByName(const QString &name) const { return m_items.FindInterface(name); }
    void DeleteInterfaceByName(const QString &name) { m_items.Delete(m_items.IndexOfName(name)); }
    int Count() const { return m_items.Count(); }

private:
    TInterfacesList m_items;
};

class TSystemInterface : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSystemInterface"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISystem"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
};
