// The input as a JScript text run by the script host with the time limit
// on, over the fixture model: its global code first, then Main when it has
// one.  The script sees "Model", "Log", "Variables" and "Scripting", not the
// objects that reach files, processes or the program's shared lists.  A
// script error is an answer; a crash, a hang past the time limit or an
// exception other than the host's own is a fault.
#include "fixture_model.h"

#include "scripting/MsScriptEngine.h"
#include "scripting/ScriptText.h"
#include "scripting/ScriptVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto model = fuzz::FixtureModel();
    TConsoleStringList log;
    log.OnSaveToFile = [](TConsole *, const QString &) {}; // Log.SaveToFile writes no file here
    TVariables variables;
    {
        TScriptEngine engine(QStringLiteral("JScript"));
        fuzz::Check(engine.Created(), "the JScript engine is created");
        engine.SetTimeLimit(2000);
        engine.OnScriptError = [](TScriptEngine *, const QString &, const QString &, int, int) {};
        engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
        engine.AddNamedItem(QStringLiteral("Log"), &log);
        engine.AddNamedItem(QStringLiteral("Variables"), &variables);
        engine.AddNamedItem(QStringLiteral("Model"), model.get());
        try {
            if (engine.ParseScript(fuzz::Text(data, size)) && engine.HasProcedure(QStringLiteral("Main")))
                engine.CallProcedure(QStringLiteral("Main"));
        } catch (const EBrindleError &) {
        }
    }
    return 0;
}
