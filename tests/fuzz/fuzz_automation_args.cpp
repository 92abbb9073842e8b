// The input as the arguments a caller on the bus sends to the automation
// service, in the shapes Qt hands them over (basic values, variants, lists,
// and values no member takes), and as the text of an Evaluate path.
// Decoding either takes the arguments as plain values within the limit, or
// refuses them with a reason; what it takes decodes again to itself.
#include "fuzz_common.h"

#include "shell/automation_calls.h"

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QVariantMap>

#include <cmath>
#include <cstring>

using fuzz::Check;

namespace {

// The input read as a stream of choices; past its end every choice is 0.
class TChoices
{
public:
    // Only points into the caller's bytes, so they must outlive this object.
    TChoices(const uint8_t *data, size_t size) : m_at(data), m_end(data + size) {}
    quint8 Byte() { return m_at < m_end ? *m_at++ : 0; }
    // The first byte is the highest: 00 00 01 02 gives 258. Missing bytes count as 0, so a lone
    // last 01 gives 0x01000000.
    quint32 Word()
    {
        quint32 w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return w;
    }
    QString Text(int most)
    {
        const int n = std::min<int>(Byte() % (most + 1), int(m_end - m_at));
        // The length counts bytes, not characters, so a cut or invalid UTF-8 sequence is decoded
        // to replacement characters.
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(m_at), n);
        m_at += n;
        return text;
    }
    bool AtEnd() const { return m_at >= m_end; }

private:
    const uint8_t *m_at, *m_end;
};

// Builds one argument and calls itself for variants, lists and maps. The depth limits end the
// nesting, and so does the end of the input, where kind 0 gives a plain false.
QVariant Delivered(TChoices &c, int depth)
{
    const int kind = c.Byte() % 17;
    switch (kind) {
    case 0: return bool(c.Byte() & 1);
    case 1: return QVariant::fromValue(uchar(c.Byte()));
    case 2: return QVariant::fromValue(short(c.Word()));
    case 3: return QVariant::fromValue(ushort(c.Word()));
    case 4: return int(c.Word());
    case 5: return uint(c.Word());
    // The shift of 0 to 32 bits reaches past the 32-bit range: word 1 with byte 32 gives
    // 4294967296.
    case 6: return qlonglong(c.Word()) << (c.Byte() % 33);
    case 7: return qulonglong(c.Word()) << (c.Byte() % 33);
    case 8: {
        const quint32 w = c.Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return std::isnan(f) ? 0.0 : double(f);  // NaN is equal to nothing, itself included
    }
    case 9: return c.Text(200);
    case 10: {
        // A text near the limit, made of one letter repeated.
        const qsizetype n = kMaxCallTextUnits - 64 + qsizetype(c.Byte());
        // The length runs from 64 under the limit to 191 over it, so both answers are reached:
        // byte 64 lands exactly on the limit, 65 is one over.
        return QString(n, QLatin1Char('a' + c.Byte() % 26));
    }
    case 11: {
        QString path = QStringLiteral("/");
        // Keeping only ASCII letters and digits after the one slash leaves a valid object path:
        // "a-/b" gives "/ab".
        for (const QChar ch : c.Text(30))
            if (ch.isLetterOrNumber() && ch.unicode() < 128)
                path += ch;
        return QVariant::fromValue(QDBusObjectPath(path));
    }
    case 12: return depth < 6 ? QVariant::fromValue(QDBusVariant(Delivered(c, depth + 1))) : QVariant(0);
    case 13: {
        QVariantList list;
        const int n = depth < 4 ? c.Byte() % 9 : 0;
        // The list may end up shorter than n when the input runs out.
        for (int i = 0; i < n && !c.AtEnd(); ++i)
            list << Delivered(c, depth + 1);
        return list;
    }
    // This kind and the two below are neither basic nor a QVariantList; if the decoder takes one,
    // it must have converted it, or the checks on the plain values abort.
    case 14: return c.Text(20).toUtf8();
    case 15: return QStringList{c.Text(10), c.Text(10)};
    default: {
        QVariantMap map;
        map.insert(c.Text(8), depth < 4 ? Delivered(c, depth + 1) : QVariant(1));
        return map;
    }
    }
}

bool Basic(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString: return true;
    // The id of QDBusObjectPath is given at run time, so it cannot be a case label.
    default: return v.userType() == qMetaTypeId<QDBusObjectPath>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TChoices choices(data, size);
    QVariantList delivered;
    // Zero arguments is a call too. The single byte 05 gives five arguments, all false.
    const int count = choices.Byte() % 6;
    for (int i = 0; i < count; ++i)
        delivered << Delivered(choices, 0);

    QVariantList plain;
    TCallFailure failure;
    // A decoder that succeeds without setting the count leaves -1, which the range check below
    // catches.
    qsizetype units = -1;
    if (DecodeCallArguments(delivered, plain, failure, &units)) {
        Check(plain.size() == delivered.size(), "every argument is decoded");
        // Each argument must cost at least one unit, even an empty text; with no arguments 0 is
        // allowed.
        Check(units >= plain.size() && units <= kMaxCallTextUnits, "what was taken is within the limit");
        for (const QVariant &v : plain) {
            if (v.typeId() == QMetaType::QVariantList) {
                // Only one level of list may remain: a list within a list fails here.
                for (const QVariant &item : v.toList())
                    Check(Basic(item), "a list holds only basic values");
            } else {
                Check(Basic(v), "an argument is a basic value or a list");
            }
        }
        const QString signature = CallSignatureOf(plain);
        for (const QChar ch : signature)
            Check(QStringLiteral("bynqiuxtdsoav").contains(ch), "the signature has only the letters of what was taken");
        QVariantList again;
        TCallFailure none;
        qsizetype unitsAgain = -1;
        Check(DecodeCallArguments(plain, again, none, &unitsAgain), "plain values decode again");
        // The comparison relies on Delivered never handing over a NaN, which would differ from
        // itself.
        Check(again == plain && unitsAgain == units, "plain values decode to themselves");
    } else {
        // This holds even when the arguments before the refused one were decoded.
        Check(plain.isEmpty(), "a refused call hands nothing on");
        Check(!failure.Text.isEmpty(), "a refusal says why");
        Check(failure.Type == QDBusError::LimitsExceeded || failure.Type == QDBusError::InvalidArgs,
              "a refusal is too large or of a type no member takes");
    }

    // The same bytes as an Evaluate path.
    const QString path = fuzz::Text(data, size);
    // The path is read from the first byte again, so bytes used as choices above are its text as
    // well.
    QList<TEvaluateStep> steps;
    QString error;
    if (ParseEvaluatePath(path, steps, error)) {
        Check(!steps.isEmpty(), "a path read has a step");
        for (const TEvaluateStep &s : steps) {
            // The test for empty must come first, as it guards the access to the first character.
            Check(!s.Member.isEmpty() && (s.Member[0].isLetter() || s.Member[0] == u'_'), "a member is a name");
            // Whole numbers must arrive as 64-bit values; a plain int fails.
            for (const QVariant &a : s.Arguments)
                Check(a.typeId() == QMetaType::QString || a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Double,
                      "an argument is a text or a number");
        }
    } else {
        Check(!error.isEmpty(), "an unreadable path says why");
    }
    return 0;
}
