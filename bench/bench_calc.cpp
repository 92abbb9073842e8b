// The template calculator on a typical template expression: a variable read
// three times, a condition, text functions, a literal and a number.
//
// Fresh: a new calculator per evaluation that reads the text again, as a
// template evaluation without a cache does.  Compiled: the expression read
// once and kept, as a generator keeps the expressions of a template that it
// evaluates for every row.

#include "generation/compil4.h"
#include "generation/compil4_program.h"

#include <benchmark/benchmark.h>

namespace {

const QString kExpression = QStringLiteral(
    "IF(LENGTH(TABLENAME) > 10, COPY(TABLENAME, 1, 10), UPPER(TABLENAME)) + '_' + INTTOSTR(N + 1)");
constexpr int kEvaluations = 100000;

void wire(TCalc &calc, const QString &table)
{
    calc.RaiseError = true;
    calc.OnUserVar = [&table](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
        accept = true;
        if (name == QLatin1String("TABLENAME"))
            stack.PushString(table);
        else
            stack.PushReal(41);
    };
    calc.OnUserString = [](QString &) {};
}

void BM_CalcFresh(benchmark::State &state)
{
    const QString table = QStringLiteral("CUSTOMER_ADDRESS");
    for (auto _ : state) {
        TCalc calc;
        wire(calc, table);
        calc.SetExpression(kExpression);
        calc.Evaluate();
        benchmark::DoNotOptimize(calc.ResultString().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcFresh)->Iterations(kEvaluations)->Unit(benchmark::kMicrosecond);

void BM_CalcFreshCompiled(benchmark::State &state)
{
    const QString table = QStringLiteral("CUSTOMER_ADDRESS");
    const auto program = TCalcProgram::Compile(kExpression, u'\'');
    for (auto _ : state) {
        TCalc calc;
        wire(calc, table);
        calc.Evaluate(program);
        benchmark::DoNotOptimize(calc.ResultString().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcFreshCompiled)->Iterations(kEvaluations)->Unit(benchmark::kMicrosecond);

void BM_CalcReusedCompiled(benchmark::State &state)
{
    const QString table = QStringLiteral("CUSTOMER_ADDRESS");
    const auto program = TCalcProgram::Compile(kExpression, u'\'');
    TCalc calc;
    wire(calc, table);
    for (auto _ : state) {
        calc.Evaluate(program);
        benchmark::DoNotOptimize(calc.ResultString().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcReusedCompiled)->Iterations(kEvaluations)->Unit(benchmark::kMicrosecond);

}  // namespace
