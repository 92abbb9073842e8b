/*
 * Cuts, joins and searches text by 1-based character position, parses whole numbers, and escapes
 * text for HTML and SQL. The position functions fit their arguments to the character count first,
 * then work on the string directly when it has no surrogates, or on its list of code points when
 * it has. No state is kept between calls, and input that cannot be used is raised as ECalcError.
 */
#include "strfce.h"

#include "model/errors.h"
#include "matfce.h"

#include <QList>
#include <algorithm>

namespace {

// Offsets of characters (not UTF-16 units) are the same as unit offsets in
// all text without surrogate pairs, which is nearly all text; the rest goes
// through a list of code points.
bool hasSurrogates(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); });
}

// Checks no bounds: callers must pass a range that already lies inside points.
QString fromPoints(const QList<uint> &points, qsizetype from, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, count);
}

}  // namespace

qint64 TextLength(const QString &s)
{
    return hasSurrogates(s) ? s.toUcs4().size() : s.size();
}

QString TextCopy(const QString &s, qint64 index, qint64 count)
{
    const qint64 len = TextLength(s);
    index = std::max<qint64>(index, 1);
    if (index > len || count < 1)
        return QString();
    // Comparing with what is left, instead of adding index and count, cannot overflow for a huge
    // count. With length 5 and index 4, a count of 10 becomes 2.
    count = std::min(count, len - index + 1);
    if (!hasSurrogates(s))
        return s.mid(index - 1, count);
    return fromPoints(s.toUcs4(), index - 1, count);
}

QString TextDelete(const QString &s, qint64 index, qint64 count)
{
    const qint64 len = TextLength(s);
    if (index < 1 || index > len || count < 1)
        return s;
    count = std::min(count, len - index + 1);
    if (!hasSurrogates(s)) {
        QString r = s;
        r.remove(index - 1, count);
        return r;
    }
    const QList<uint> points = s.toUcs4();
    // Length 5, index 2, count 2: one point is kept from offset 0 and two from offset 3.
    return fromPoints(points, 0, index - 1) + fromPoints(points, index - 1 + count, len - index + 1 - count);
}

QString TextInsert(const QString &s, const QString &t, qint64 index)
{
    const qint64 len = TextLength(s);
    index = std::clamp<qint64>(index, 1, len + 1);
    // Only s is cut, so surrogates in t do not matter here.
    if (!hasSurrogates(s)) {
        QString r = s;
        r.insert(index - 1, t);
        return r;
    }
    const QList<uint> points = s.toUcs4();
    return fromPoints(points, 0, index - 1) + t + fromPoints(points, index - 1, len - index + 1);
}

qint64 TextPos(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype at = s.indexOf(sub);
    if (at < 0)
        return 0;
    // indexOf counts UTF-16 units, so the prefix is measured again in characters: after one
    // surrogate pair the match is at unit 2 but position 2, not 3.
    return TextLength(s.left(at)) + 1;
}

QString TextTrim(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

qint64 TextToInt(const QString &s)
{
    const QString t = TextTrim(s);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    const qsizetype firstDigit = i;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Testing value before it grows keeps the multiplication within 64 bits. Stopping early
        // leaves i short of the end, which the check after the loop rejects.
        if (c < u'0' || c > u'9' || value > 2147483648LL)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (negative)
        value = -value;
    // The sign is applied before the range test, so "-2147483648" passes and "2147483648" fails.
    // An empty text or a lone sign has no digit and fails too.
    if (i == firstDigit || i != t.size() || value < -2147483648LL || value > 2147483647LL)
        throw ECalcError(u'\'' + s + QStringLiteral("' neni platne cele cislo"));
    return value;
}

QString HtmlText(const QString &s)
{
    QString r;
    r.reserve(s.size());
    // One pass over the source, so the "&" of an inserted reference is never escaped again.
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': r += QStringLiteral("&amp;"); break;
        case u'<': r += QStringLiteral("&lt;"); break;
        case u'>': r += QStringLiteral("&gt;"); break;
        case u'"': r += QStringLiteral("&quot;"); break;
        case u'\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

QString SqlStringBody(const QString &s)
{
    // Most texts hold no quote: they are shared as they are, not copied
    // and searched a second time.
    if (!s.contains(u'\''))
        return s;
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return r;
}

QString SqlQuotedName(const QString &name, const QString &delimiter)
{
    if (delimiter.isEmpty())
        return name;
    if (delimiter.size() > 2)
        ThrowBadArgument("SQLNAME");
    const QChar open = delimiter.front();
    const QChar close = delimiter.back();
    QString r = name;
    // Only the closing delimiter could end the name early. With "[]", the name a]b becomes [a]]b].
    r.replace(close, QString(2, close));
    return open + r + close;
}
