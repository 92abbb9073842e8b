#pragma once
// Compiles a template of the template language without evaluating any of
// it: every condition, insert, macro and inline condition of every line,
// the string literals inside them (each one a template line of its own when
// evaluated) and the arguments of the commands that evaluate them.  What
// cannot be read becomes one message per fault, so that a broken template
// is found before a user's generation reaches the line.
//
// Only what reading decides is checked: a variable or template that does
// not exist, or a wrong count of arguments, shows only when the line runs.

#include <QChar>
#include <QStringList>

// The faults of the template's lines, each "řádek N: what (where)"; empty
// when every line reads.  stringTerm opens and closes string literals (the
// definition's parser delimiter; "'" when it has none).
QStringList CheckTemplateLines(const QStringList &lines, QChar stringTerm = u'\'');
// The same for a template used through MACRO(name): its lines, joined by
// line breaks, are one expression.
QStringList CheckMacroTemplate(const QStringList &lines, QChar stringTerm = u'\'');
