#pragma once
// The line syntax of templates, read once for both of its users: the
// generator, which evaluates each part as it comes, and the template check,
// which compiles each part without evaluating anything.
//
// A line is plain text with inserts "%expression%", line macros
// "@NAME(...)" (indented by their column) and inline conditions
// "{expression}".  A line that starts with "{" is a condition line: its
// expression decides whether the following lines are skipped.

#include <QString>
#include <functional>

enum class TLinePart {
    Text,             // copied as it stands
    Insert,           // "%expression%": the expression's text
    Macro,            // "@NAME(...)": "NAME(...)", column is where "@" stood
    InlineCondition,  // "{expression}" inside a line: evaluated, writes nothing
    UnclosedInsert,   // "%" without its closing "%": the rest of the line
};

enum class TLineFault {
    UnclosedCondition,  // "{" without "}"
    MacroWithoutParen,  // "@NAME" not followed by "("
    UnclosedMacro,      // "@NAME(" without its ")"
};

// The expression of a condition line into expression; false when the line
// is none (it does not start with "{").  closed is false when its "}" is
// missing.
bool ConditionLineExpression(const QString &line, QString &expression, bool &closed);

// Hands the parts of line to onPart in order.  Reading stops after an
// unclosed insert, and at a fault, which goes to onFault (the generator
// raises it there).
void ScanTemplateLine(const QString &line,
                      const std::function<void(TLinePart part, const QString &text, qsizetype column)> &onPart,
                      const std::function<void(TLineFault fault)> &onFault);
