#pragma once
// Text helpers of the calculator's built-in functions.  Positions and counts
// are in characters, the first position is 1; a character outside the basic
// plane counts as one, so a cut never splits it.

#include <QString>

// Number of characters.
qint64 TextLength(const QString &s);
// count characters from position index; a position below 1 counts as 1.
QString TextCopy(const QString &s, qint64 index, qint64 count);
// s without count characters from position index; a position outside the
// text or a count below 1 changes nothing.
QString TextDelete(const QString &s, qint64 index, qint64 count);
// s with t inserted before position index (below 1: at the start, past the
// end: appended).
QString TextInsert(const QString &s, const QString &t, qint64 index);
// Position of the first occurrence of sub in s, 0 when there is none (or
// sub is empty).
qint64 TextPos(const QString &sub, const QString &s);
// s without the characters of code 32 and below at both ends.
QString TextTrim(const QString &s);
// The whole number written in s (blanks around it allowed), in the 32-bit
// range; otherwise ECalcError "'<s>' neni platne cele cislo".
qint64 TextToInt(const QString &s);
// s as HTML text, also inside a quoted attribute: "&", "<", ">", '"' and
// "'" as character references; every other character stays, so the page
// must declare an encoding that holds them.
QString HtmlText(const QString &s);
// s as the body of an SQL string literal: every "'" doubled.
QString SqlStringBody(const QString &s);
// name between delimiters, the closing one doubled inside.  delimiter is one
// character (the same on both sides), two (opening and closing, as in "[]")
// or empty (name unchanged); anything else is a bad argument of SQLNAME.
QString SqlQuotedName(const QString &name, const QString &delimiter);
