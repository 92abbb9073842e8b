#pragma once
// Lets a test act on a script while it runs: the script calls
// Started.Now(), and a thread of the test waits for that call.  The test
// calls Release() once the run has ended, so the waiting thread never waits
// for a script that failed before it got there.

#include "scripting/ScriptObject.h"

#include <atomic>

class TRunSignal : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TRunSignal"); }

    void Wait() const { m_started.wait(false); }
    void Release()
    {
        m_started = true;
        m_started.notify_all();
    }

    void RegisterMembers(TMemberRegistrar &r) override
    {
        TScriptObject::RegisterMembers(r);
        r.AddProcedure(QStringLiteral("Now"), [](TBRAO &o, TVariant &) { static_cast<TRunSignal &>(o).Release(); });
    }

private:
    std::atomic<bool> m_started{false};
};
