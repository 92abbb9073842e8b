#pragma once
// The languages a template or script can be written for, for the language
// choices of the settings and script dialogs and of the template tools.
//
// Built from the program's table of locales (locales.tsv, shipped inside
// the program): one entry per sublanguage, the three-letter abbreviation
// that templates are tagged with as the code ("CSY", "ENU", "ENG", "DEU")
// and the language's Czech name, ordered by name and then by code as a
// Czech system orders them; a name and code that two sublanguages share
// appear once.  "---" marks a language-independent template.

#include <QList>
#include <QStringList>

class TLanguages
{
public:
    // The list with "Jazykově nezávislá" ("---") as its first entry.
    static TLanguages CreateWithNeutral();
    // The list without it (the settings dialog's choice).
    TLanguages();
    // The list built from a table in the form of locales.tsv (tests).
    static TLanguages FromTable(const QString &table, bool withNeutral);

    // Entry i of the three lists describes one language.
    QStringList Names;
    QStringList Codes;
    QList<int> LocaleIds; // the locale ID; 1 for the neutral entry

    int IndexOfCode(const QString &code) const { return Codes.indexOf(code); }

private:
    struct NoTable {};
    explicit TLanguages(NoTable) {}
    void EnumerateLocales(const QString &table);
    void AddNeutral();
};
