/*
 * Converts between script variants, the values input controls work with, and the text kept between
 * runs. The Initial functions read a variant for a control and the Value functions turn the
 * control's content back into one; StoredText and FromStoredText reuse several of them, so saved
 * values follow the same rules. Input that cannot be converted gives an empty or neutral result
 * and no error. The functions keep no state.
 */
#include "scripting/TemplateVariableValues.h"

#include "model/datetime.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace templatevars {

// The type is unsigned and the list is the highest known number, so one upper bound is enough.
bool HasControl(quint8 type) { return type <= TTemplateVariable::tvList; }

bool CaptionInControl(quint8 type) { return type == TTemplateVariable::tvBoolean; }

QString InitialText(const TVariant &value)
{
    // Shows the day only. A date that cannot be decoded falls through to the general text
    // conversion.
    if (value.Type() == BRST_DATE) {
        QDate date;
        QTime time;
        if (DecodeDateTime(value.AsReal(), date, time))
            return date.toString(Qt::ISODate);
    }
    QString text;
    return value.ToText(text) ? text : QString();
}

bool InitialChecked(const TVariant &value)
{
    bool b = false;
    if (value.ToBool(b))
        return b;
    // Reached only when ToBool refuses the value. Then " 2 " counts as checked, "0" and "yes" do
    // not.
    if (value.Type() == BRST_STRING) {
        const QString text = value.AsString().trimmed();
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok ? n != 0 : text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

int InitialNumber(const TVariant &value)
{
    int n = 0;
    if (value.ToInt(n))
        return n;
    // Clamping comes before rounding so that the result fits an int: 3000000000.0 becomes
    // 2147483647. NaN has to be excluded first, as clamp would let it through.
    if (value.Type() == BRST_REAL && std::isfinite(value.AsReal()))
        return int(std::lround(std::clamp(value.AsReal(), -2147483648.0, 2147483647.0)));
    return 0;
}

QDate InitialDate(const TVariant &value)
{
    double ole = 0;
    // A real is read as the same day count as a date, and a string must be an ISO date such as
    // "2024-03-05". An integer gives a null date.
    if (value.Type() == BRST_DATE || value.Type() == BRST_REAL)
        ole = value.AsReal();
    else if (value.Type() == BRST_STRING) {
        const QDate parsed = QDate::fromString(value.AsString().trimmed(), Qt::ISODate);
        return parsed.isValid() ? parsed : QDate();
    } else
        return {};
    QDate date;
    QTime time;
    return DecodeDateTime(ole, date, time) ? date : QDate();
}

int InitialChoice(const TTemplateVariable &var)
{
    // Only a whole number picks an item: a text or a logical value that
    // happens to convert would choose an item the script never meant.
    if (var.Value.Type() != BRST_INT && var.Value.Type() != BRST_REAL)
        return -1;
    int index = -1;
    if (!var.Value.ToInt(index))
        return -1;
    // With three items, 2 is accepted and 3 gives -1.
    return index >= 0 && index < int(var.Items.size()) ? index : -1;
}

TVariant TextValue(const QString &text) { return TVariant(text); }
TVariant CheckedValue(bool checked) { return TVariant(checked); }
TVariant NumberValue(int number) { return TVariant(number); }
TVariant DateValue(const QDate &date)
{
    if (!date.isValid())
        return {};
    // The time is set to midnight, so a time of day the variable held before is lost once the
    // field is written back.
    return TVariant::FromDate(EncodeDateTime(date, QTime(0, 0)));
}
TVariant ChoiceValue(int index) { return TVariant(index < 0 ? -1 : index); }

QString StoredText(const TTemplateVariable &var)
{
    if (var.Type == TTemplateVariable::tvDate) {
        const QDate date = InitialDate(var.Value);
        return date.isValid() ? date.toString(Qt::ISODate) : QString();
    }
    QString text;
    return var.Value.ToText(text) ? text : QString();
}

TVariant FromStoredText(const TTemplateVariable &var, const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    switch (var.Type) {
    case TTemplateVariable::tvBoolean:
        // Gives a logical value even for empty text, whereas an unreadable integer or date comes
        // back as no value.
        return CheckedValue(InitialChecked(TVariant(trimmed)));
    case TTemplateVariable::tvInteger: {
        const int n = trimmed.toInt(&ok);
        return ok ? NumberValue(n) : TVariant();
    }
    case TTemplateVariable::tvDate:
        return DateValue(InitialDate(TVariant(trimmed)));
    case TTemplateVariable::tvList: {
        const int n = trimmed.toInt(&ok);
        // The index is not compared with the items here; InitialChoice does that when the list is
        // shown.
        return ChoiceValue(ok ? n : -1);
    }
    default:
        return TextValue(text);
    }
}

} // namespace templatevars
