/*
 * Holds one replaceable clock function behind ModelClock and turns moments into text through the
 * default QLocale.
 */
#include "modelclock.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

std::function<QDateTime()> &Clock()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static std::function<QDateTime()> clock;
    return clock;
}

// The locale's long time format says "t" for the time-zone name; the time
// texts of generated code never carried one.
QString TimeFormat()
{
    // "HH:mm:ss t" becomes "HH:mm:ss"; a leading zone leaves a space, which trimmed() removes.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return format.trimmed();
}

} // namespace

QDateTime ModelClock()
{
    const auto &clock = Clock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetModelClock(std::function<QDateTime()> clock) { Clock() = std::move(clock); }

TFixedModelClock::TFixedModelClock(const QDateTime &moment)
{
    SetModelClock([moment] { return moment; });
}

// Restores the system clock, not the previous hook, so an inner instance's end also unfixes an
// outer one.
TFixedModelClock::~TFixedModelClock() { SetModelClock({}); }

QString ShortDateText(const QDateTime &moment) { return QLocale().toString(moment.date(), QLocale::ShortFormat); }

QString TimeText(const QDateTime &moment) { return QLocale().toString(moment.time(), TimeFormat()); }

QString DateTimeText(const QDateTime &moment) { return ShortDateText(moment) + QLatin1Char(' ') + TimeText(moment); }
