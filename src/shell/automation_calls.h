#pragma once
// What a call to the automation service carries, taken apart without the
// bus: its arguments as plain values, checked against the limits before
// anything is done with them; the members a class offers on the bus (its
// public slots) with their D-Bus signatures, their introspection text, and
// their call; the steps of an Evaluate path.

#include <QDBusError>
#include <QList>
#include <QMetaMethod>
#include <QString>
#include <QVariantList>

class QObject;

// No member needs more text than this (paths, names, expressions): a call
// whose arguments hold more, in total, is refused before any work.
inline constexpr qsizetype kMaxCallTextUnits = 4 * 1024 * 1024;

// A failure of a call: the D-Bus error it answers with.
struct TCallFailure
{
    QDBusError::ErrorType Type = QDBusError::Failed;
    QString Text;
};

// The arguments of a call as Qt delivered them (basic values, variants,
// containers still in their D-Bus form) turned into plain values the
// members take: bool, the integer types, double, QString, QDBusObjectPath
// and, for an array of variants, a QVariantList of such values.  Variants
// are unwrapped.  Anything else (byte arrays, maps, structures, nested
// arrays, file descriptors) is refused, and so is text beyond
// kMaxCallTextUnits.  False with the failure otherwise.  units: what the
// arguments count against the limit (a unit per value and per character).
bool DecodeCallArguments(const QVariantList &delivered, QVariantList &plain, TCallFailure &failure,
                         qsizetype *units = nullptr);

// The D-Bus signature of a value DecodeCallArguments gives ("i", "s",
// "av", ...), as the member's parameter would be declared.
QString CallSignatureOf(const QVariantList &plain);

// A public slot of a class as a member on the bus.
struct TBusMethod
{
    QString Name;
    QString InSignature;   // "", "i", "s", "sav", ...
    QString OutSignature;  // "" for none
    QMetaMethod Method;
};

// The public slots a class declares itself (not those of its bases), whose
// parameter and return types all have a D-Bus form.
QList<TBusMethod> BusMethodsOf(const QMetaObject &meta);
// The interface element of the introspection text for those members.
QString IntrospectionOf(const QString &interfaceName, const QList<TBusMethod> &methods);
// The member of that name taking arguments of that signature; null when
// none does (failure says whether the name or the signature is unknown).
const TBusMethod *FindBusMethod(const QList<TBusMethod> &methods, const QString &name, const QString &signature,
                                TCallFailure &failure);
// Calls the member on the object with the plain arguments (of its
// signature); its return value, invalid for none.
QVariant InvokeBusMethod(QObject *object, const TBusMethod &method, const QVariantList &plain);

// One step of an Evaluate path: a member and its arguments.
struct TEvaluateStep
{
    QString Member;
    QVariantList Arguments;
};
// "Name" or "Name(arg, ...)" joined by dots; an argument is a whole number,
// a number or a text in single or double quotes.  False with the message
// (naming the place) when the path cannot be read.
bool ParseEvaluatePath(const QString &path, QList<TEvaluateStep> &steps, QString &error);
