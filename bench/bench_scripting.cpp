// The script host on the path of every generation, report and reverse-
// engineering step: a fresh engine, the standard objects registered, one
// function called; and the cost of member calls from a script.
#include "scripting/MsScriptEngine.h"
#include "scripting/StandardObjects.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EngineCreateRegisterCall(benchmark::State &state)
{
    TStorageInterface storage;
    TMenuManager menu;
    const QString script = QStringLiteral("function Main() { return Trim('  x  ') + TextStream.InterfaceName; }");
    for (auto _ : state) {
        TStandardScriptObjects objects;  // freed after the engine, as runners do
        TScriptEngine engine(QStringLiteral("JScript"));
        objects.Register(engine, &storage, QStringLiteral("InterfaceList"), &menu);
        TVariant result;
        if (!engine.RunMain(script, &result))
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EngineCreateRegisterCall)->Unit(benchmark::kMicrosecond);

// Per call: a property read, a method with an overload choice, a function.
void BM_HostMemberCalls(benchmark::State &state)
{
    TStandardScriptObjects objects;
    TScriptEngine engine(QStringLiteral("JScript"));
    objects.Register(engine, nullptr, QString(), nullptr);
    const int calls = int(state.range(0));
    if (!engine.ParseScript(QStringLiteral("function Loop(n) { TextStream.Clear();"
                                           " for (var i = 0; i < n; i++) { TextStream.Write(i); TextStream.Write(IntToStr(TextStream.ForceDirectories ? 1 : 0)); }"
                                           " return TextStream.Text.length; }")))
        state.SkipWithError("script failed");
    for (auto _ : state) {
        TVariant result;
        if (!engine.CallFunction(QStringLiteral("Loop"), {TVariant(calls)}, &result))
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * calls * 4);
}
BENCHMARK(BM_HostMemberCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
