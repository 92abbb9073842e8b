#pragma once
// A stand-in for the template generator around a TGeneratorContext: every
// expression runs on a fresh bare TCalc whose variables come from the
// context and whose generator commands are split into a name and argument
// texts and handed to the context's ExecuteCommand.  String literals have
// their %expression% parts expanded, as the generator does with literals.

#include "document/model.h"
#include "generation/compil4.h"
#include "generation/generator_context.h"
#include "generation/tsablona.h"
#include "model/errors.h"

#include <QStringList>

class TContextHost : public IGeneratorHost
{
public:
    explicit TContextHost(TGeneratorContext &context) : m_context(context) {}

    QString Caption = QStringLiteral("Skupina");

    QString EvaluateText(const QString &expression) override
    {
        TCalc calc;
        run(calc, expression);
        switch (calc.ResultKind()) {
        case ckString: return calc.ResultString();
        case ckBoolean: return calc.ResultBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        case ckReal: return QString::number(calc.ResultReal());
        default: return QString();
        }
    }

    bool EvaluateBoolean(const QString &expression) override
    {
        TCalc calc;
        run(calc, expression);
        if (calc.ResultKind() != ckBoolean)
            throw ECalcError(QStringLiteral("not a condition: ") + expression);
        return calc.ResultBoolean();
    }

    QString LevelCaption() const override { return Caption; }

    // "NAME(a, 'b,c', F(x, y))" -> NAME and its top-level argument texts,
    // split as the generator splits them; "NAME()" has no argument.
    static void SplitCall(const QString &call, QString &name, QStringList &args)
    {
        name = tsablona::SplitCommand(call, u'\'', args).trimmed().toUpper();
        for (QString &arg : args)
            arg = arg.trimmed();
        if (args.size() == 1 && args.at(0).isEmpty())
            args.clear();
    }

private:
    void run(TCalc &calc, const QString &expression)
    {
        calc.RaiseError = true;
        calc.OnUserVar = [this](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
            accept = m_context.GetVariable(name, stack);
        };
        calc.Onusermacro = [this](TCalc &, const QString &call, QString &res) {
            QString name;
            QStringList args;
            SplitCall(call, name, args);
            m_context.RefreshModelValues();
            if (!m_context.ExecuteCommand(*this, name, args, res))
                throw ECalcError(QStringLiteral("unknown command ") + name);
        };
        calc.OnUserString = [this](QString &value) { value = expandLiteral(value); };
        calc.SetExpression(expression);
        calc.Evaluate();
    }

    QString expandLiteral(const QString &text)
    {
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype start = text.indexOf(u'%', i);
            if (start < 0) {
                out += text.mid(i);
                break;
            }
            const qsizetype end = text.indexOf(u'%', start + 1);
            if (end < 0)
                throw ECalcError(QStringLiteral("missing %"));
            out += text.mid(i, start - i);
            out += EvaluateText(text.mid(start + 1, end - start - 1));
            i = end + 1;
        }
        return out;
    }

    TGeneratorContext &m_context;
};
