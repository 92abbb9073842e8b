#pragma once
// The languages a template or script can be written for, for the language
// choices of the settings and script dialogs and of the template tools.
//
// Built from the locales the system knows: one entry per language, its name
// as the language calls itself and its three-letter ISO 639-2 code in upper
// case ("CES", "ENG", "DEU"), ordered by name and then by code.  "---" marks
// a language-independent template.

#include <QList>
#include <QStringList>

class TLanguages
{
public:
    // The list with "Jazykově nezávislá" ("---") as its first entry.
    static TLanguages CreateWithNeutral();
    // The list without it (the settings dialog's choice).
    TLanguages();

    // Entry i of the three lists describes one language.
    QStringList Names;
    QStringList Codes;
    QList<int> LocaleIds; // QLocale::Language; 1 for the neutral entry

    int IndexOfCode(const QString &code) const { return Codes.indexOf(code); }

private:
    void EnumerateLocales();
};
