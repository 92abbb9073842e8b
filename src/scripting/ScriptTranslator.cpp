#include "scripting/ScriptTranslator.h"

namespace {

TBRAO_Translator &translatorOf(TBRAO &o) { return static_cast<TBRAO_Translator &>(o); }

} // namespace

void TBRAO_Translator::Add(const QString &word, const QString &translation)
{
    const QString key = word.toUpper();
    if (!m_words.contains(key))
        m_words.insert(key, translation);
}

QString TBRAO_Translator::Translate(const QString &word, int mode) const
{
    const auto it = m_words.constFind(word.toUpper());
    if (it == m_words.constEnd())
        return QStringLiteral("Undef_Voc:'%1'").arg(word);
    const QString &text = it.value();
    if (text.isEmpty())
        return text;
    switch (mode) {
    case 1:
        // Japanese has no letter case to speak of; a capital would only
        // garble a Latin word inside the text.  Language codes are compared
        // without letter case everywhere in the program.
        if (CurrentLng.compare(QLatin1String("JPN"), Qt::CaseInsensitive) == 0)
            return text;
        return text.left(1).toUpper() + text.mid(1);
    case 2:
        return text.toUpper();
    default:
        return text;
    }
}

void TBRAO_Translator::RegisterMembers(TMemberRegistrar &reg)
{
    // Deliberately not the base's members: the translator answers only to
    // the four below.
    reg.AddProcedureTyped(QStringLiteral("Add"), {BRST_STRING, BRST_STRING},
                          [](TBRAO &o, TVariant &) { translatorOf(o).Add(ParamString(1), ParamString(2)); });
    reg.AddFunctionTyped(QStringLiteral("Translate"), {BRST_STRING, BRST_INT},
                         [](TBRAO &o, TVariant &r) { r = translatorOf(o).Translate(ParamString(1), ParamInteger(2)); });
    reg.AddProperty(
        QStringLiteral("DefaultLng"), BRST_STRING, [](TBRAO &o, TVariant &) { translatorOf(o).DefaultLng = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = translatorOf(o).DefaultLng; });
    reg.AddProperty(
        QStringLiteral("CurrentLng"), BRST_STRING, [](TBRAO &o, TVariant &) { translatorOf(o).CurrentLng = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = translatorOf(o).GetCurrentLanguage(); });
}
