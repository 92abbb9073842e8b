#include "scripting/OleDate.h"

#include <cmath>

namespace oledate {

namespace {
const QDate kBase(1899, 12, 30);
constexpr qint64 kDayMs = 86400000;
} // namespace

double FromDateTime(const QDateTime &local)
{
    const QDateTime dt = local.toLocalTime();
    const qint64 days = kBase.daysTo(dt.date());
    const double fraction = double(dt.time().msecsSinceStartOfDay()) / double(kDayMs);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime ToDateTime(double ole)
{
    if (!std::isfinite(ole))
        return {};
    double whole = std::trunc(ole);
    qint64 ms = qint64(std::llround(std::fabs(ole - whole) * double(kDayMs)));
    if (ms >= kDayMs) {  // rounding reached the next midnight
        ms -= kDayMs;
        whole += ole >= 0 ? 1 : -1;
    }
    const QDate date = kBase.addDays(qint64(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double FromEpochMs(double ms)
{
    return FromDateTime(QDateTime::fromMSecsSinceEpoch(qint64(ms)));
}

double ToEpochMs(double ole)
{
    const QDateTime dt = ToDateTime(ole);
    return dt.isValid() ? double(dt.toMSecsSinceEpoch()) : std::nan("");
}

} // namespace oledate
