// The generator context's loops and variables over the large model: a
// create-table script (columns with types and null flags, primary keys,
// indexes, foreign keys with their column pairs) written by one expression
// of nested loops.  Reported per model size (1x, 2x, 4x entities): the time
// must grow with the number of entities, not with its square.

#include "large_model.h"

#include "generation/compil4.h"
#include "generation/compil4_program.h"
#include "generation/generator_context.h"
#include "model/errors.h"
#include "model/struct_entity.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

// Evaluates expressions as the generator does, each compiled once and kept.
class TBenchHost : public IGeneratorHost
{
public:
    explicit TBenchHost(TGeneratorContext &context) : m_context(context) {}

    QString EvaluateText(const QString &expression) override
    {
        TCalc calc;
        run(calc, expression);
        return calc.ResultKind() == ckString ? calc.ResultString() : QString();
    }
    bool EvaluateBoolean(const QString &expression) override
    {
        TCalc calc;
        run(calc, expression);
        return calc.ResultBoolean();
    }
    QString LevelCaption() const override { return QStringLiteral("bench"); }

private:
    void run(TCalc &calc, const QString &expression)
    {
        calc.RaiseError = true;
        calc.OnUserVar = [this](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
            accept = m_context.GetVariable(name, stack);
        };
        calc.Onusermacro = [this](TCalc &, const QString &call, QString &res) {
            auto it = m_calls.constFind(call);
            if (it == m_calls.constEnd())
                it = m_calls.insert(call, split(call));
            m_context.RefreshModelValues();
            if (!m_context.ExecuteCommand(*this, it->first, it->second, res))
                throw ECalcError(QStringLiteral("unknown command ") + it->first);
        };
        auto program = m_programs.value(expression);
        if (!program) {
            program = TCalcProgram::Compile(expression, u'\'');
            m_programs.insert(expression, program);
        }
        calc.Evaluate(program);
    }

    static std::pair<QString, QStringList> split(const QString &call)
    {
        const qsizetype open = call.indexOf(u'(');
        const QString inner = call.mid(open + 1, call.lastIndexOf(u')') - open - 1);
        QStringList args;
        QString current;
        int depth = 0;
        bool quoted = false;
        for (QChar c : inner) {
            if (c == u'\'')
                quoted = !quoted;
            else if (!quoted && c == u'(')
                ++depth;
            else if (!quoted && c == u')')
                --depth;
            if (!quoted && depth == 0 && c == u',') {
                args << current.trimmed();
                current.clear();
            } else {
                current += c;
            }
        }
        args << current.trimmed();
        return {call.left(open).trimmed().toUpper(), args};
    }

    TGeneratorContext &m_context;
    QHash<QString, std::shared_ptr<const TCalcProgram>> m_programs;
    QHash<QString, std::pair<QString, QStringList>> m_calls;
};

const char *const Script =
    "FORTABLE('', '', "
    "'CREATE TABLE ' + TABLENAME + ' (' + CR"
    " + FORCOL('  ', ',' + CR + '  ', COLNAME + ' ' + TYPSQL + IF(NOTNULL, ' NOT NULL', ''), '', '')"
    " + IF(EXISTPK, ',' + CR + '  CONSTRAINT ' + CONSTRAINTPKNAME + ' PRIMARY KEY ('"
    " + FORPKCOL('', ', ', COLNAME, '', '') + ')', '') + CR + ');' + CR"
    " + FORINDEX('', '', 'CREATE ' + IF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + INDEXNAME + ' ON ' + TABLENAME"
    " + FORINDEXCOL(' (', ', ', COLNAME + IF(INDEXCOLDESC, ' DESC', ''), '', ')') + ';' + CR, '', '')"
    " + FORCHILD('', '', 'ALTER TABLE ' + CHILDTABLENAME + ' ADD CONSTRAINT ' + FRELNAME + ' FOREIGN KEY ('"
    " + CHILDKEYS + ') REFERENCES ' + PARENTTABLENAME + ' (' + PARENTKEYS + ');' + CR"
    " + FORRELPK('', '', '-- ' + PKCHILDNAME + ' = ' + PKPARENTNAME + CR, '', ''), '', ''),"
    " CR, '')";

void BM_ContextCreateTableScript(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TGeneratorContext context(large->Model.get());
    for (int i = 0; i < large->Model->Entities.Count(); ++i)
        context.AddSelectedEntity(static_cast<TEntity *>(large->Model->Entities.GetBase(i)));
    TBenchHost host(context);
    const QString script = QString::fromLatin1(Script);
    qsizetype size = 0;
    for (auto _ : state) {
        context.LoadModelLists();
        const QString text = host.EvaluateText(script);
        size = text.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["entities"] = double(state.range(0));
    state.counters["output_chars"] = double(size);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ContextCreateTableScript)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
