#pragma once
// Base of the script objects of this folder (TextStream, Log, System,
// the interface storage, SysUtils, interface lists, Variables, MenuManager).
//
// Each announces its end (TBraoLifetime), so that the interface storage and
// the interface lists, which keep references from one run to the next,
// drop an entry the moment its object is freed.

#include "model/BRAO.h"
#include "model/ObjectLifetime.h"

#include <QStringList>

class TScriptObject : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TScriptObject"); }

    // The members in the spelling scripts use ("Trim", "IntToStr"); the
    // registry keeps them in upper case, which is all a lookup needs, but
    // an object whose members are made globals (SysUtils) lists them here
    // so that they become globals under the names scripts write.
    virtual QStringList ScriptMemberNames() const { return {}; }
};
