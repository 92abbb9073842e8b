#pragma once
// The clock of the model object layer.  Everything here that stamps or
// expands the current date and time (new to-do items, "%Date%", "%Time%"
// and "%Now%" in trigger, procedure and view sources) asks ModelClock(), so
// that tests can fix the moment.  One process-wide hook, used from the GUI
// thread only.

#include <QDateTime>
#include <functional>

// The current local date and time: the system clock unless a test has set
// another.
QDateTime ModelClock();
// Replaces the clock; an empty function restores the system clock.
void SetModelClock(std::function<QDateTime()> clock);

// Fixes the clock at one moment for as long as it lives.
class TFixedModelClock
{
public:
    explicit TFixedModelClock(const QDateTime &moment);
    ~TFixedModelClock();
    TFixedModelClock(const TFixedModelClock &) = delete;
    TFixedModelClock &operator=(const TFixedModelClock &) = delete;
};

// The locale's texts of a moment as the system shows them: the short date,
// the time with seconds (without a time-zone name), and both together.
QString ShortDateText(const QDateTime &moment);
QString TimeText(const QDateTime &moment);
QString DateTimeText(const QDateTime &moment);
