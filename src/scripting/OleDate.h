#pragma once
// Script Date objects hold milliseconds since 1970-01-01 UTC; the member
// registry carries dates as OLE automation dates in local time
// (model/datetime.h).  A value outside the dates the program knows gives
// NaN, which a script sees as an invalid Date.

#include "model/datetime.h"

namespace oledate {

TDateTime FromEpochMs(double ms);
double ToEpochMs(TDateTime ole);

} // namespace oledate
