/*
 * Walks template text without running it and collects a message for each fault found. A line is
 * compiled whole when it is a condition line, otherwise it is scanned for parts that hold
 * expressions. The steps of a compiled expression lead back into the same checks: literals are
 * scanned as inline text, and command arguments are compiled or checked as lines. The methods
 * share the fault list and the current line number, which must be set before anything is reported.
 */
#include "generation/template_check.h"

#include "generation/compil4_program.h"
#include "generation/template_line.h"
#include "generation/tsablona.h"

namespace {

class TTemplateCheck
{
public:
    // Keeps a reference to faults, so the caller's list must outlive this object.
    TTemplateCheck(QChar term, QStringList &faults) : m_term(term), m_faults(faults) {}

    void line(int number, const QString &text)
    {
        m_number = number;
        QString condition;
        bool closed = false;
        if (ConditionLineExpression(text, condition, closed)) {
            if (closed)
                expression(condition);
            else
                fault(QStringLiteral("Neukončená podmínka \"{\""), text);
            return;
        }
        inlineText(text);
    }

    // A macro template's whole text.
    void macro(const QString &text)
    {
        m_number = 0;
        expression(text);
    }

private:
    // A line without condition-line meaning: a template line's rest, or a
    // string literal, which the generator expands as a line of its own.
    void inlineText(const QString &text)
    {
        ScanTemplateLine(
            text,
            [&](TLinePart part, const QString &partText, qsizetype) {
                switch (part) {
                case TLinePart::Text: break;
                case TLinePart::UnclosedInsert:
                    // The unfinished insert is still compiled, so faults inside it are listed
                    // before the missing "%".
                    expression(partText);
                    fault(QStringLiteral("Chybí %"), partText);
                    break;
                default: expression(partText); break;
                }
            },
            [&](TLineFault f) {
                switch (f) {
                case TLineFault::UnclosedCondition: fault(QStringLiteral("Neukončená podmínka \"{\""), text); break;
                case TLineFault::MacroWithoutParen: fault(QStringLiteral("Za jménem makra chybí \"(\""), text); break;
                case TLineFault::UnclosedMacro: fault(QStringLiteral("Neukončené makro"), text); break;
                }
            });
    }

    void expression(const QString &text)
    {
        // Text that cannot be read shows up as Fail steps carrying the message, so walking the
        // steps is enough to collect the faults.
        const auto program = TCalcProgram::Compile(text, m_term);
        for (const TCalcStep &step : program->Steps()) {
            switch (step.kind) {
            case TCalcStep::Fail: fault(step.text, text); break;
            case TCalcStep::Literal: inlineText(step.text); break;
            case TCalcStep::Command: command(step.text); break;
            default: break;
            }
        }
    }

    void command(const QString &call)
    {
        QStringList args;
        // Upper case and no outer blanks, so the comparisons below match a command however it is
        // typed.
        const QString name = tsablona::SplitCommand(call, m_term, args).trimmed().toUpper();
        // Arguments that name a template, a file or a script procedure are
        // no expressions.
        static const QStringList namesOnly{
            QStringLiteral("TEMPLATE"),        QStringLiteral("MACRO"),          QStringLiteral("INCLUDEFROMFILE"),
            QStringLiteral("TEMPLATETOFILE"),  QStringLiteral("TEMPLATEFROMFILE"), QStringLiteral("JSCRIPT"),
            QStringLiteral("VBSCRIPT"),        QStringLiteral("SCRIPT"),         QStringLiteral("SCRIPTLANG"),
            QStringLiteral("SCRIPTPROC"),
        };
        if (namesOnly.contains(name))
            return;
        // TEMPLATE2 runs its argument as a template line.
        if (name == QLatin1String("TEMPLATE2")) {
            // An argument may itself be a condition line, so it goes through line() and not
            // expression(). Passing m_number back keeps faults on the outer line's number, or on 0
            // inside a macro.
            for (const QString &arg : std::as_const(args))
                line(m_number, arg);
            return;
        }
        for (const QString &arg : std::as_const(args))
            expression(arg);
    }

    void fault(const QString &what, const QString &where)
    {
        // The number is filled in first, then both texts in one call. Chained single calls would
        // replace a "%3" that the template text itself contains.
        if (m_number > 0)
            m_faults << QStringLiteral("řádek %1: %2 (%3)").arg(m_number).arg(what, where);
        else
            m_faults << QStringLiteral("%1 (%2)").arg(what, where);
    }

    QChar m_term;
    QStringList &m_faults;
    // Line being checked, counted from 1; 0 stands for a macro's text, whose faults are reported
    // without a line number.
    int m_number = 0;
};

} // namespace

QStringList CheckTemplateLines(const QStringList &lines, QChar stringTerm)
{
    QStringList faults;
    TTemplateCheck check(stringTerm, faults);
    // Numbering starts at 1 because fault() takes 0 as having no line.
    for (int i = 0; i < lines.size(); ++i)
        check.line(i + 1, lines.at(i));
    return faults;
}

QStringList CheckMacroTemplate(const QStringList &lines, QChar stringTerm)
{
    QStringList faults;
    TTemplateCheck check(stringTerm, faults);
    // Joined before compiling, since an expression may run over several lines.
    check.macro(lines.join(QStringLiteral("\r\n")));
    return faults;
}
