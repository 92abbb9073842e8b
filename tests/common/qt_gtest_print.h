/*
 * Prints Qt values as text in test messages. GoogleTest finds these PrintTo overloads through the
 * argument's type.
 */
#pragma once
// Readable failure messages for Qt values in GoogleTest assertions.

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toUtf8().constData() << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    // The separator precedes every item but the first, giving ["a", "b"].
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toUtf8().constData() << '"';
    *os << ']';
}
// Bytes appear as spaced hex pairs, so control characters and zeros stay visible.
inline void PrintTo(const QByteArray &bytes, std::ostream *os) { *os << bytes.toHex(' ').constData(); }
inline void PrintTo(const QPoint &p, std::ostream *os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QUuid &id, std::ostream *os) { *os << id.toString().toUtf8().constData(); }
