#pragma once
// "Translator": the word list that language-dependent templates use for
// their texts.  A template adds each word with its translation for the
// language it was written for, then asks for the texts it writes through
// Translate; a word nobody added comes out marked, so a missing entry is
// seen in the output instead of vanishing.
//
// The script dialogs own one translator each, clear it before a template's
// variables are defined and set CurrentLng to the chosen template's language
// code before every call; the template-bound engine reads the language from
// it to pick the same variant of the other templates a script calls.
//
// Like the report objects it lists only its own members (no InterfaceName,
// no Members).

#include "model/BRAO.h"

#include <QMap>

class TBRAO_Translator : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO_Translator"); }
    QString GetInterfaceName() const override { return QStringLiteral("ITranslator"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // Keeps the first translation of a word (letter case ignored).
    void Add(const QString &word, const QString &translation);
    // Mode 1: first letter upper case (not for Japanese); 2: all upper case;
    // any other: as stored.  An unknown word gives "Undef_Voc:'word'".
    QString Translate(const QString &word, int mode) const;
    void Clear() { m_words.clear(); }
    int Count() const { return int(m_words.size()); }

    // CurrentLng when set, else DefaultLng.
    QString GetCurrentLanguage() const { return CurrentLng.isEmpty() ? DefaultLng : CurrentLng; }

    QString DefaultLng = QStringLiteral("csy");
    QString CurrentLng;

private:
    // Keyed by the word in upper case; the value is the translation.
    QMap<QString, QString> m_words;
};
