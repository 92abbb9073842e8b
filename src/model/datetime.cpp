/*
 * Converts between day-count doubles, Qt date and time values and the fixed XML texts.
 * DecodeDateTime is the one range check: both format functions and DateTimeToQDateTime go through
 * it and return an empty result when it refuses. In the other direction the date parser and
 * QDateTimeToDateTime build their value through EncodeDateTime, while ParseFixedTime yields a bare
 * fraction that a caller combines with a date. There is no shared state.
 */
#include "datetime.h"

#include <QList>

#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

QDate Epoch() { return QDate(1899, 12, 30); }

// The day numbers of 1 January 100 and 31 December 9999: the range of the
// date type the files come from.
constexpr double kMinDay = -657434;
constexpr double kMaxDay = 2958465;

// Splits "a<sep>b<sep>c" into unsigned decimal parts of 1 to maxDigits[i]
// digits each; false on anything else.
bool SplitNumbers(QStringView text, QChar sep, int minParts, const QList<int> &maxDigits, QList<int> &parts)
{
    // parts may hold a partial result when this returns false. Blanks are trimmed around the whole
    // text only, so "3/ 9/2004" fails at the inner blank.
    parts.clear();
    const auto pieces = text.trimmed().split(sep);
    if (pieces.size() < minParts || pieces.size() > maxDigits.size())
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        if (piece.isEmpty() || piece.size() > maxDigits[i])
            return false;
        int value = 0;
        for (QChar c : piece) {
            if (c < u'0' || c > u'9')
                return false;
            // The digit limits the callers pass (4 at most) keep this far from int overflow.
            value = value * 10 + (c.unicode() - u'0');
        }
        parts << value;
    }
    return true;
}

} // namespace

bool DecodeDateTime(TDateTime value, QDate &date, QTime &time)
{
    // NaN compares false with both bounds, so it needs the isfinite test.
    if (!std::isfinite(value) || value < kMinDay || value >= kMaxDay + 1)
        return false;
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsecsPerDay));
    if (ms >= kMsecsPerDay) { // rounding reached the next midnight
        ms -= kMsecsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    const QDate d = Epoch().addDays(qint64(whole));
    // The last half millisecond of 31 December 9999 rounds up to 1 January 10000, a valid QDate
    // that must still be refused.
    if (!d.isValid() || d.year() > 9999)
        return false;
    date = d;
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return true;
}

TDateTime EncodeDateTime(QDate date, QTime time)
{
    const double days = double(Epoch().daysTo(date));
    const double fraction = time.isValid() ? double(time.msecsSinceStartOfDay()) / double(kMsecsPerDay) : 0.0;
    // Before the epoch the fraction is subtracted: 29 December 1899 06:00 has days -1 and fraction
    // 0.25, giving -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    QDate date;
    QTime time;
    if (!DecodeDateTime(value, date, time))
        return {};
    return QDateTime(date, time, Qt::LocalTime);
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    return EncodeDateTime(local.date(), local.time());
}

QString FormatFixedDate(TDateTime value)
{
    QDate date;
    QTime time;
    if (!DecodeDateTime(value, date, time))
        return {};
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatFixedTime(TDateTime value)
{
    QDate date;
    QTime time;
    if (!DecodeDateTime(value, date, time))
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

bool ParseFixedDate(QStringView text, TDateTime &date)
{
    QList<int> parts;
    if (!SplitNumbers(text, u'/', 3, {2, 2, 4}, parts))
        return false;
    const QDate d(parts[2], parts[0], parts[1]);
    // A two-digit year is refused, not expanded to a century.
    if (!d.isValid() || parts[2] < 100)
        return false;
    date = EncodeDateTime(d, QTime(0, 0));
    return true;
}

bool ParseFixedTime(QStringView text, TDateTime &time)
{
    QList<int> parts;
    if (!SplitNumbers(text, u':', 2, {2, 2, 2}, parts))
        return false;
    const QTime t(parts[0], parts[1], parts.size() > 2 ? parts[2] : 0);
    if (!t.isValid())
        return false;
    // 6:00 is 21600000 ms, which gives 0.25.
    time = double(t.msecsSinceStartOfDay()) / double(kMsecsPerDay);
    return true;
}
