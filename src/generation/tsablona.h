#pragma once
// tsablona: the template evaluator between the generator and the
// calculator.  Every expression of the template language (a command
// argument, a "%...%" insert, a macro) is evaluated here with the calculator
// of its nesting depth, so that a command may evaluate further expressions while the
// outer one is still running.
//
// The compiled form of each expression text is kept (per evaluator), so a
// template line evaluated for every column is read only once.

#include "generation/text_cache.h"
#include "model/variant.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCalc;
class TCalcProgram;
struct TCalcCall;
struct TCalcStep;
class TZasobnik;

class tsablona
{
public:
    tsablona();
    ~tsablona();
    tsablona(const tsablona &) = delete;
    tsablona &operator=(const tsablona &) = delete;

    // Opens and closes string literals in every expression.
    QChar StringTerm() const { return m_stringTerm; }
    void SetStringTerm(QChar term);

    // Runs a generator command: upper- or mixed-case name as written, the
    // argument texts as written; appends its text to result, which may hold
    // text already (AppendText hands over its output).
    std::function<void(const QString &name, const QStringList &args, QString &result)> OnMacro;
    // Resolves a variable (name upper-cased): push one value, set accept.
    std::function<void(TCalc &sender, const QString &name, TZasobnik &stack, bool &accept)> OnVariable;
    // May rewrite a string literal before it is pushed.
    std::function<void(QString &value)> OnString;
    // OnString's rewrite of value appended to out (optional: without it
    // the rewritten copy is appended).
    std::function<void(const QString &value, QString &out)> OnStringAppend;
    // Optional: appends the value of a variable (name upper-cased) that
    // is a text the host holds, as OnVariable would push it; false, with
    // nothing appended, for any other name (OnVariable is asked then).
    // Spares the calculator the text of an insert such as %COLNAME%.
    // memo is kept with the compiled expression for this name (it starts
    // as TCalcStep::UnknownToHost): the host may note there what the name
    // stands for, so long as the name always stands for that.
    std::function<bool(const QString &name, int &memo, QString &out)> OnTextVariableAppend;
    // Optional, the same for a variable that holds a boolean: its value in
    // value and true, or false for any other name.  Spares the calculator
    // a condition such as {EXISTPK}.
    std::function<bool(const QString &name, int &memo, bool &value)> OnBooleanVariable;
    // Receives SHOWMESSAGE texts.
    std::function<void(TCalc &sender, const QString &text)> OnMessage;
    // True when OnString would leave the literal value as it is: a text or
    // boolean reading of an expression that is one such literal and nothing
    // else is then that text, without running a calculator.  The answer is
    // kept with the compiled expression: it must depend on the text alone.
    std::function<bool(const QString &value)> LeavesLiteral;

    // The generator's output lines; callers fill and save them.
    QStringList Lines;

    // text: the string result (empty for any other kind); boolean: the
    // boolean result (false for any other kind).
    void Evaluate(const QString &expression, QString &text, bool &boolean);
    QString EvaluateText(const QString &expression);
    // Appends EvaluateText(expression) to out.  An expression that is one
    // command or one plain literal (a loop's body, a line's macro) writes
    // into out where it stands, without a text of its own on the way.
    void AppendText(const QString &expression, QString &out);
    // True for a true boolean; a text reads "TRUE" (any case), "1" and "-1"
    // as true, anything else as false.
    bool EvaluateBoolean(const QString &expression);
    // The result in its own kind: double, string, bool or object.
    TVariant EvaluateVariant(const QString &expression);

    // Splits a command call text "NAME(a, b)" into the name and the argument
    // texts as written between the separators (spaces kept).  A terminator
    // character toggles a literal in which "(", ")" and "," do not count.
    static QString SplitCommand(const QString &call, QChar term, QStringList &args);

private:
    struct TSplitCall
    {
        QString name;
        QStringList args;
    };

    class TDepth;

    void wire(TCalc &calc);
    // SplitCommand with the evaluator's terminator, kept per call text as
    // the compiled expressions are.
    const TSplitCall &split(const QString &call);
    // The same for a command step, kept with the step: read in place for as
    // long as its program is held.  nullptr when the step was split with
    // another terminator.
    const TCalcCall *splitStep(const TCalcStep &command);
    // The kept program of expression; the reference lasts until the next
    // expression is compiled (a caller that evaluates anything further
    // holds a copy).
    const std::shared_ptr<const TCalcProgram> &compiled(const QString &expression);
    const std::shared_ptr<const TCalcProgram> &compileAndKeep(const QString &expression);
    // An expression that only joins literals and command calls appended to
    // out a text at a time; false (nothing done) for any other.
    bool appendJoinedTexts(const TCalcProgram &program, QString &out);
    void appendLiteral(const TCalcStep &literal, QString &out);
    // LeavesLiteral for a literal step, asked once per step.
    bool leftAlone(const TCalcStep &literal);
    // OnTextVariableAppend, never for the calculator's own names.
    bool appendTextVariable(const TCalcStep &variable, QString &out);
    static bool isCalculatorName(const QString &name);
    static bool isCalculatorName(const TCalcStep &variable);
    void evaluate(const std::shared_ptr<const TCalcProgram> &kept, QString &text, bool &boolean);

    QChar m_stringTerm = u'\'';
    // Templates hold a bounded set of expression texts, but commands such
    // as VARIABLE evaluate texts built from model data: past this many
    // distinct texts the kept forms are dropped and collected again.
    static constexpr qsizetype MaxKeptPrograms = 4096;
    TTextCache<std::shared_ptr<const TCalcProgram>> m_programs{MaxKeptPrograms};
    TTextCache<TSplitCall> m_calls{MaxKeptPrograms};
    std::vector<std::unique_ptr<TCalc>> m_calcs;
    size_t m_depth = 0;
};

// name.toUpper(), without the work for a name already in upper case: the
// names of variables and commands are upper-cased at every use.
QString UpperCasedName(const QString &name);
