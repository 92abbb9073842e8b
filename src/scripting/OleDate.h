#pragma once
// Dates as the member registry carries them: OLE automation dates, days
// since 30 December 1899 in local time, the fraction the time of day.
// Before that day the whole part counts back and the fraction still counts
// forward (-1.25 is 29 December 1899, 6:00).

#include <QDateTime>

namespace oledate {

double FromDateTime(const QDateTime &local);
QDateTime ToDateTime(double ole);

// Milliseconds since 1970-01-01 UTC, as script Date objects hold them.
double FromEpochMs(double ms);
double ToEpochMs(double ole);

} // namespace oledate
