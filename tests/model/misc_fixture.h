#pragma once
// Helpers of the tests of the title block, notes, submodels, templates and
// data-flow objects: both storage forms of one object, and the texts of
// field values that the tests compare.

#include "model/XmlParser.h"
#include "model/fontdata.h"
#include "model/struct.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <vector>

class TLargeMemoryStream;

// The object's binary record, and the tags it holds in write order (read
// past with a scratch object of the same class).
TLargeMemoryStream WriteRecord(TBase &object);
std::vector<quint16> RecordTags(TBase &object, TBase &scratch);
// Reads a record written by WriteRecord into target: the kind code must be
// the target's, then every tag up to and including 501.
void ReadRecord(TLargeMemoryStream &stream, TBase &target);

// Parses lines into a tree and gives its one top element.
std::unique_ptr<TXmlElement> ParseXmlLines(const QStringList &lines);
// The object's element lines, parsed back.
std::unique_ptr<TXmlElement> XmlOf(TBase &object);

// Texts of values, so that a table of fields compares any field type.
inline QString Text(const QString &v) { return QStringLiteral("'%1'").arg(v); }
inline QString Text(qint32 v) { return QString::number(v); }
inline QString Text(quint8 v) { return QString::number(v); }
inline QString Text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString Text(double v) { return QString::number(v, 'g', 17); }
inline QString Text(const QStringList &v) { return v.join(QStringLiteral("|")) + QStringLiteral("#%1").arg(v.size()); }
inline QString Text(const QPoint &v) { return QStringLiteral("(%1,%2)").arg(v.x()).arg(v.y()); }
inline QString Text(const QUuid &v) { return v.toString(); }
inline QString Text(const TFont &v)
{
    return QStringLiteral("%1/%2/%3/%4").arg(v.Name).arg(v.Size).arg(v.Style).arg(v.Charset);
}
inline QString Text(const QList<QPoint> &v)
{
    QStringList parts;
    for (const QPoint &p : v)
        parts << Text(p);
    return parts.join(QLatin1Char(' '));
}
