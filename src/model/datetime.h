#pragma once
// Dates and times as the files store them.
//
// The binary files hold an OLE automation date: a double counting days
// since 30 December 1899, the fraction being the time of day (for dates
// before that day the fraction still counts forward from midnight, so
// -1.25 is 29 December 1899 06:00).  The value is local wall-clock time:
// nothing here converts between time zones.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

using TDateTime = double;

// Splits a value into date and time of day (milliseconds rounded, as the
// files were written).  False, with date and time left untouched, for a
// value outside 1 January 100 .. 31 December 9999 or not a number.
bool DecodeDateTime(TDateTime value, QDate &date, QTime &time);
// The value of a date and a time of day (an invalid time counts as midnight).
TDateTime EncodeDateTime(QDate date, QTime time);

// Conversions to and from QDateTime in local time; an out-of-range value
// gives an invalid QDateTime, an invalid QDateTime gives 0.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime &value);

// The fixed text forms of the XML files, the same under every locale:
// date "M/d/yyyy" (3/9/2004), time "h:nn:ss" (7:05:03, 24-hour clock).
// Out-of-range values give an empty text.
QString FormatFixedDate(TDateTime value);
QString FormatFixedTime(TDateTime value);
// Reads the fixed forms: the date part (whole days) and the time part
// (fraction of a day; "h:nn" without seconds is accepted as well).  Blanks
// around the text are ignored.  False when the text does not convert.
bool ParseFixedDate(QStringView text, TDateTime &date);
bool ParseFixedTime(QStringView text, TDateTime &time);
