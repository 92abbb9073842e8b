/*
 * Turns D-Bus calls into calls of Qt slots without touching a connection. Arguments are unwrapped
 * and counted first, and the resulting plain values can be spelled as a signature. That signature,
 * together with a name, selects an entry from the list built out of a class's meta-object, and the
 * entry is then invoked through the same meta-object data. Invoking relies on the lookup having
 * matched the signature, because values are handed over as raw pointers. A separate parser turns
 * path text into steps that carry plain values too. Failures come back through out parameters.
 */
#include "shell/automation_calls.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>

#include <array>

namespace {

// A variant may hold a variant: D-Bus allows it, the members see the value.
// Deeper than any client means.
constexpr int kMaxVariantNesting = 64;

// One decoder serves one whole call: the unit total runs on across its arguments, so many small
// ones can reach the limit together. A failed Value() has already filled the failure, so callers
// just pass the false on.
class TDecoder
{
public:
    explicit TDecoder(TCallFailure &failure) : m_failure(failure) {}

    // One argument; inList: an element of an array of variants.
    bool Value(const QVariant &delivered, bool inList, QVariant &plain)
    {
        QVariant v = delivered;
        // 64 layers are peeled off and accepted; a 65th still found at n == 64 ends the loop with
        // a refusal.
        for (int n = 0; v.userType() == qMetaTypeId<QDBusVariant>(); ++n) {
            if (n == kMaxVariantNesting)
                return refuse(QStringLiteral("v"));
            v = v.value<QDBusVariant>().variant();
        }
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
            plain = v;
            return take(1);
        case QMetaType::QString:
            plain = v;
            // A text costs its UTF-16 length plus one, so "abc" counts 4 and even an empty text
            // counts 1.
            return take(1 + v.toString().size());
        case QMetaType::QVariantList:
            return inList ? refuse(QStringLiteral("av")) : list(v.toList(), plain);
        default:
            break;
        }
        // Ids of the D-Bus types are assigned at run time, so they are compared here instead of
        // being case labels above.
        if (v.userType() == qMetaTypeId<QDBusObjectPath>()) {
            plain = v;
            return take(1 + v.value<QDBusObjectPath>().path().size());
        }
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = v.value<QDBusArgument>();
            // The signature is read before anything is extracted, so an unsupported container is
            // refused without being unpacked.
            const QString signature = argument.currentSignature();
            if (inList || signature != QLatin1String("av"))
                return refuse(signature);
            return list(qdbus_cast<QVariantList>(argument), plain);
        }
        return refuse(signatureOf(v));
    }

private:
    bool list(const QVariantList &items, QVariant &plain)
    {
        QVariantList out;
        // The reservation is capped because the items have not been counted yet; a longer list
        // simply grows as they pass.
        out.reserve(std::min<qsizetype>(items.size(), 1024));
        for (const QVariant &item : items) {
            QVariant value;
            // Passing true makes a list inside this list a refusal, even when wrapped in variants,
            // so the recursion never goes deeper than one level.
            if (!Value(item, true, value))
                return false;
            out << value;
        }
        plain = out;
        // The array itself costs one unit on top of its elements: ["a", 5] counts 2 + 1 + 1 = 4.
        return take(1);
    }

    // Counts the units against the limit.
    bool take(qsizetype units)
    {
        m_units += units;
        // A total of exactly the limit still passes.
        if (m_units <= kMaxCallTextUnits)
            return true;
        m_failure.Type = QDBusError::LimitsExceeded;
        m_failure.Text = QStringLiteral("Argumenty volání jsou příliš velké (nejvýše %1 znaků)").arg(kMaxCallTextUnits);
        return false;
    }

    bool refuse(const QString &signature)
    {
        m_failure.Type = QDBusError::InvalidArgs;
        m_failure.Text = QStringLiteral("Argument typu \"%1\" žádný člen nepřijímá").arg(signature);
        return false;
    }

    static QString signatureOf(const QVariant &v)
    {
        const char *s = QDBusMetaType::typeToSignature(v.metaType());
        return s ? QString::fromLatin1(s) : QString::fromLatin1(v.typeName());
    }

public:
    qsizetype Units() const { return m_units; }

private:
    TCallFailure &m_failure;
    qsizetype m_units = 0;
};

// Empty means either void or a type without a D-Bus form; a caller that must tell them apart has
// to test for void itself.
QString SignatureOfType(QMetaType type)
{
    if (type.id() == QMetaType::Void)
        return QString();
    const char *s = QDBusMetaType::typeToSignature(type);
    return s ? QString::fromLatin1(s) : QString();
}

} // namespace

bool DecodeCallArguments(const QVariantList &delivered, QVariantList &plain, TCallFailure &failure, qsizetype *units)
{
    plain.clear();
    TDecoder decoder(failure);
    for (const QVariant &argument : delivered) {
        QVariant value;
        if (!decoder.Value(argument, false, value)) {
            // Arguments decoded before the failing one are dropped, so a refused call never leaves
            // a partial list.
            plain.clear();
            return false;
        }
        plain << value;
    }
    if (units)
        *units = decoder.Units();
    return true;
}

// A text, an int and a list give "siav".
QString CallSignatureOf(const QVariantList &plain)
{
    QString signature;
    for (const QVariant &v : plain)
        signature += v.typeId() == QMetaType::QVariantList ? QStringLiteral("av") : SignatureOfType(v.metaType());
    return signature;
}

QList<TBusMethod> BusMethodsOf(const QMetaObject &meta)
{
    QList<TBusMethod> methods;
    // Starting at the offset skips inherited methods. A slot with default arguments has one entry
    // per callable form, so the same name can appear several times with different input
    // signatures.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Public)
            continue;
        TBusMethod method;
        method.Name = QString::fromLatin1(m.name());
        method.Method = m;
        // Void is tested separately because its signature is empty, just like that of an
        // unsupported return type, which must exclude the slot.
        bool usable = m.returnMetaType().id() == QMetaType::Void || !SignatureOfType(m.returnMetaType()).isEmpty();
        method.OutSignature = SignatureOfType(m.returnMetaType());
        for (int p = 0; p < m.parameterCount(); ++p) {
            const QString s = SignatureOfType(m.parameterMetaType(p));
            usable = usable && !s.isEmpty();
            method.InSignature += s;
        }
        if (usable)
            methods << method;
    }
    return methods;
}

QString IntrospectionOf(const QString &interfaceName, const QList<TBusMethod> &methods)
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(interfaceName);
    for (const TBusMethod &m : methods) {
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(m.Name);
        const QList<QByteArray> names = m.Method.parameterNames();
        for (int p = 0; p < m.Method.parameterCount(); ++p)
            xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                       .arg(QString::fromLatin1(names.value(p)), SignatureOfType(m.Method.parameterMetaType(p)));
        if (!m.OutSignature.isEmpty())
            xml += QStringLiteral("      <arg type=\"%1\" direction=\"out\"/>\n").arg(m.OutSignature);
        xml += QStringLiteral("    </method>\n");
    }
    xml += QStringLiteral("  </interface>\n");
    return xml;
}

// The result points into the given list, so it is valid only while that list lives unchanged.
// Signatures must be equal, with no numeric widening: "i" does not find a slot taking "x". The
// failure is written only when nothing matches.
const TBusMethod *FindBusMethod(const QList<TBusMethod> &methods, const QString &name, const QString &signature,
                                TCallFailure &failure)
{
    bool named = false;
    for (const TBusMethod &m : methods) {
        if (m.Name != name)
            continue;
        named = true;
        if (m.InSignature == signature)
            return &m;
    }
    failure.Type = named ? QDBusError::InvalidSignature : QDBusError::UnknownMethod;
    failure.Text = named ? QStringLiteral("Metodu %1 nelze volat s argumenty typu \"%2\"").arg(name, signature)
                         : QStringLiteral("Neznámá metoda %1").arg(name);
    return nullptr;
}

// The values must already have the slot's exact parameter types, which a match by FindBusMethod
// establishes; nothing is converted here.
QVariant InvokeBusMethod(QObject *object, const TBusMethod &method, const QVariantList &plain)
{
    const QMetaType returnType = method.Method.returnMetaType();
    // A default-constructed value of the return type provides the storage the slot's result is
    // written into.
    QVariant result = returnType.id() == QMetaType::Void ? QVariant() : QVariant(returnType);
    // Ten is the most arguments invoke() takes; the entries left empty mark the end of the list.
    std::array<QGenericArgument, 10> args{};
    QVariantList converted = plain;
    for (qsizetype i = 0; i < converted.size() && i < qsizetype(args.size()); ++i) {
        const QMetaType type = method.Method.parameterMetaType(int(i));
        // The pointer refers to storage inside the list, which therefore must stay unmodified
        // until invoke() has returned.
        args[size_t(i)] = QGenericArgument(type.name(), converted[i].constData());
    }
    const QGenericReturnArgument ret =
        result.isValid() ? QGenericReturnArgument(returnType.name(), result.data()) : QGenericReturnArgument();
    // A direct connection runs the slot on the calling thread before returning, so the argument
    // pointers are still alive and the result is filled in.
    method.Method.invoke(object, Qt::DirectConnection, ret, args[0], args[1], args[2], args[3], args[4], args[5],
                         args[6], args[7], args[8], args[9]);
    return result;
}

// Each round consumes one step with its dot. "Item(2).Name" first matches "Item(2)." and moves to
// 8, then "Name" reaches the end at 12. On failure, steps may still hold what was read before the
// error.
bool ParseEvaluatePath(const QString &path, QList<TEvaluateStep> &steps, QString &error)
{
    steps.clear();
    static const QRegularExpression step(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:\(([^()]*)\))?\s*(?:\.|$))"));
    static const QRegularExpression argument(
        QStringLiteral(R"re(^\s*(?:'([^']*)'|"([^"]*)"|([-+]?[0-9]+)|([-+]?[0-9]*\.[0-9]+))\s*$)re"));
    const auto unreadable = [&](qsizetype at) {
        // Positions are reported from 1, so an empty path fails at character 1.
        error = QStringLiteral("Nesrozumitelná cesta \"%1\" od znaku %2").arg(path).arg(at + 1);
        return false;
    };
    qsizetype at = 0;
    while (true) {
        const QRegularExpressionMatch m = step.match(QStringView(path).mid(at));
        if (!m.hasMatch() || m.capturedLength() == 0)
            return unreadable(at);
        TEvaluateStep s;
        s.Member = m.captured(1);
        const QString list = m.captured(2);
        // "Name" and "Name()" both give a step without arguments.
        if (!list.trimmed().isEmpty()) {
            for (const QString &part : list.split(QLatin1Char(','))) {
                const QRegularExpressionMatch a = argument.match(part);
                if (!a.hasMatch()) {
                    error = QStringLiteral("Nesrozumitelný argument \"%1\"").arg(part.trimmed());
                    return false;
                }
                // Null, unlike empty, means the group did not take part in the match, so '' is
                // kept as an empty text.
                if (!a.captured(1).isNull() || !a.captured(2).isNull()) {
                    s.Arguments << (a.captured(1).isNull() ? a.captured(2) : a.captured(1));
                } else if (!a.captured(3).isNull()) {
                    bool ok = false;
                    const qlonglong whole = a.captured(3).toLongLong(&ok);
                    // A whole number beyond 64 bits becomes a double: 9223372036854775808 does not
                    // fit qlonglong and is stored as about 9.22e18.
                    s.Arguments << (ok ? QVariant(whole) : QVariant(a.captured(3).toDouble()));
                } else {
                    s.Arguments << a.captured(4).toDouble();
                }
            }
        }
        at += m.capturedLength();
        steps << s;
        if (at < path.size())
            continue;
        // The pattern accepts a dot at the very end, so "A." is caught here and reported at
        // character 3, where a name was expected.
        if (m.captured(0).trimmed().endsWith(QLatin1Char('.')))
            return unreadable(at);
        return true;
    }
}
