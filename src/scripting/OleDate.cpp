/*
 * Converts script milliseconds to TDateTime and back through QDateTime; a fraction of a
 * millisecond is cut off on the way in.
 */
#include "scripting/OleDate.h"

#include <cmath>

namespace oledate {

TDateTime FromEpochMs(double ms)
{
    return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(qint64(ms)));
}

double ToEpochMs(TDateTime ole)
{
    const QDateTime dt = DateTimeToQDateTime(ole);
    return dt.isValid() ? double(dt.toMSecsSinceEpoch()) : std::nan("");
}

} // namespace oledate
