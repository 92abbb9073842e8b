#pragma once
// What the input control of a template variable starts with and what it
// writes back, by the variable's type.  The script dialogs build one control
// per variable (ui/TemplateVariableEditor.h); the conversions live here so
// that they hold for every window that asks for variables, and can be
// checked without one.
//
//   type 0 text     edit box     value as text         -> string
//   type 1 logical  check box    value as boolean      -> boolean
//   type 2 integer  spin box     value as integer      -> 32-bit integer
//   type 3 date     date field   value as date         -> date (empty field -> no value)
//   type 4 list     choice list  item index or none    -> index, -1 for none
//
// Any other type number gets no control and is never written.

#include "model/struct_templates.h"

#include <QDate>

namespace templatevars {

// Whether a variable of the type gets an input control.
bool HasControl(quint8 type);
// Whether the control carries the caption itself (the check box) instead of
// a label above it.
bool CaptionInControl(quint8 type);

QString InitialText(const TVariant &value);
bool InitialChecked(const TVariant &value);
int InitialNumber(const TVariant &value);
// A null date (an empty field) when the variable holds no date: a variable
// nobody set shows nothing rather than the first day of the date count.
QDate InitialDate(const TVariant &value);
// The item the list starts with: the value as an integer index within the
// items; -1 (none) for anything else.
int InitialChoice(const TTemplateVariable &var);

TVariant TextValue(const QString &text);
TVariant CheckedValue(bool checked);
TVariant NumberValue(int number);
TVariant DateValue(const QDate &date);
TVariant ChoiceValue(int index);

// A variable's value as the text a saved connection keeps between runs, and
// back: logical values as "-1"/"0", dates as ISO dates, no value as "".
QString StoredText(const TTemplateVariable &var);
TVariant FromStoredText(const TTemplateVariable &var, const QString &text);

} // namespace templatevars
