// The script host on the path of every generation, report and reverse-
// engineering step: a fresh engine, the standard objects registered, one
// function called; and the cost of member calls from a script.
#include "large_model.h"
#include "model/struct_templates.h"
#include "scripting/ModelVerification.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptVerify.h"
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

// A whole text read from the host and handed back, as every report ends
// (`TextStream.Text = Rtf.Text`): the text crosses twice per run.
void BM_LongTextCrossesAndComesBack(benchmark::State &state)
{
    TStandardScriptObjects objects;
    TScriptEngine engine(QStringLiteral("JScript"));
    objects.Register(engine, nullptr, QString(), nullptr);
    const QString line = QStringLiteral("{\\trowd\\cellx1000 Tabulka \\'9e\\'eblu\\'9dou\\'e8k\\'fd\\cell\\row}\r\n");
    objects.TextStream.SetText(line.repeated(int(state.range(0)) / int(line.size())));
    if (!engine.ParseScript(QStringLiteral("function Pass() { var t = TextStream.Text; TextStream.Text = t; return t.length; }")))
        state.SkipWithError("script failed");
    for (auto _ : state) {
        TVariant result;
        if (!engine.CallFunction(QStringLiteral("Pass"), {}, &result))
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_LongTextCrossesAndComesBack)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

} // namespace

// A script that walks the large model through "Model": every entity,
// attribute and relation, reading a name of each.
namespace {

void BM_ScriptWalksLargeModel(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModel &model = *large->Model;
    TScriptEngine engine(QStringLiteral("JScript"));
    engine.AddNamedItem(QStringLiteral("Model"), &model);
    if (!engine.ParseScript(QStringLiteral(
            "function Walk() { var n = 0;"
            " for (var i = 0; i < Model.CountEntities; i++) n += Model.Entities(i).Name.length;"
            " for (var i = 0; i < Model.CountAttributes; i++) n += Model.Attributes(i).Name.length;"
            " for (var i = 0; i < Model.CountRelations; i++) n += Model.Relations(i).Name.length;"
            " return n; }")))
        state.SkipWithError("script failed");
    const int objects = model.Entities.Count() + model.Attributes.Count() + model.Relations.Count();
    for (auto _ : state) {
        TVariant result;
        if (!engine.CallFunction(QStringLiteral("Walk"), {}, &result))
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ScriptWalksLargeModel)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same model read table by table, as generation and ALTER scripts do:
// each entity's attributes, indexes with their items, alternate keys and
// relations through the entity's own members.  A member that reads the
// whole model list on every call makes the walk grow with the square of
// the model; the figures at 500 to 4,000 tables show how far from linear.
void BM_ScriptWalksEntityMembers(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModel &model = *large->Model;
    TScriptEngine engine(QStringLiteral("JScript"));
    engine.AddNamedItem(QStringLiteral("Model"), &model);
    if (!engine.ParseScript(QStringLiteral(
            "function Walk() { var n = 0;"
            " for (var i = 0; i < Model.CountEntities; i++) { var e = Model.Entities(i), j, k, x;"
            "  for (j = 0; j < e.CountAttributes; j++) n += e.Attributes(j).Name.length;"
            "  for (j = 0; j < e.CountIndexes; j++) { x = e.Indexes(j);"
            "   for (k = 0; k < x.CountIndexItems; k++) n += x.IndexItems(k).AttributeId; }"
            "  for (j = 0; j < e.CountAlterKeys; j++) n += e.AlterKeys(j).Name.length;"
            "  for (j = 0; j < e.CountRelations; j++) n += e.Relations(j).Name.length; }"
            " return n; }")))
        state.SkipWithError("script failed");
    for (auto _ : state) {
        TVariant result;
        if (!engine.CallFunction(QStringLiteral("Walk"), {}, &result))
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * model.Entities.Count());
}
BENCHMARK(BM_ScriptWalksEntityMembers)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The template-bound engine as the runners make it, calling a procedure
// of another template through "Scripting".
void BM_TemplateEngineCallsAnotherTemplate(benchmark::State &state)
{
    auto large = MakeLargeModel(10);
    TModel &model = *large->Model;
    auto *other = model.Templates.AddNewItem();
    other->SetName(QStringLiteral("Helper"));
    other->Level = tlModel;
    other->Language = 1;
    other->Value = QStringList{QStringLiteral("function Twice(x) { return x * 2; }")};
    auto *caller = model.Templates.AddNewItem();
    caller->SetName(QStringLiteral("Caller"));
    caller->Level = tlModel;
    caller->Language = 1;
    const QString script = QStringLiteral("function Main() { return Scripting.Helper.Twice(21); }");
    TStorageInterface storage;
    TMenuManager menu;
    for (auto _ : state) {
        TStandardScriptObjects objects;
        TScriptEngine2 engine(QStringLiteral("JScript"), caller);
        engine.Model = &model;
        engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
        objects.Register(engine, &storage, QStringLiteral("InterfaceList"), &menu);
        TVariant result;
        if (!engine.RunMain(script, &result) || result.AsInt() != 42)
            state.SkipWithError("script failed");
    }
}
BENCHMARK(BM_TemplateEngineCallsAnotherTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The built-in verification of the whole model (entity, attribute, index
// and relation rules, every duplicate switch on), as the verification
// window runs it.
void BM_BasicVerification(benchmark::State &state)
{
    auto m = MakeLargeModel(int(state.range(0)));
    for (auto _ : state) {
        TVerify v(m->Model.get());
        v.CheckERD = true;
        v.ShowWarnings = true;
        v.DuplicateEntities = true;
        v.DuplicateRelations = true;
        v.CheckPkConstraint = true;
        v.CheckDuplFKConstraints = true;
        benchmark::DoNotOptimize(RunBasicVerification(*m->Model, v));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BasicVerification)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

namespace {

// A verification script writing its report piece by piece with "Write"
// (a line per call, every tenth one a "Writeln" holding a line break): the
// cost of a call must not grow with the lines already written.
void BM_VerifyWrites(benchmark::State &state)
{
    const int calls = int(state.range(0));
    for (auto _ : state) {
        TVerify v;
        for (int i = 0; i < calls; ++i) {
            if (i % 10 == 0)
                v.WriteLine(QStringLiteral("Tabulka %1\nbez klíče").arg(i));
            else
                v.Write(QStringLiteral("Atribut %1 nemá popis").arg(i));
        }
        benchmark::DoNotOptimize(v.Lines.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VerifyWrites)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
