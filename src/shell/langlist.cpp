#include "langlist.h"

#include <QLocale>
#include <algorithm>
#include <tuple>
#include <vector>

TLanguages::TLanguages()
{
    EnumerateLocales();
}

TLanguages TLanguages::CreateWithNeutral()
{
    TLanguages list;
    list.Names.prepend(QStringLiteral("Jazykově nezávislá"));
    list.Codes.prepend(QStringLiteral("---"));
    list.LocaleIds.prepend(1);
    return list;
}

void TLanguages::EnumerateLocales()
{
    struct Entry
    {
        QString name;
        QString code;
        int id;
    };
    std::vector<Entry> entries;
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::matchingLocales(language, QLocale::AnyScript, QLocale::AnyTerritory).isEmpty())
            continue;
        QString code = QLocale::languageToCode(language, QLocale::ISO639Part2T);
        if (code.isEmpty())
            code = QLocale::languageToCode(language, QLocale::ISO639Part2B);
        if (code.size() != 3)
            continue;
        const QLocale locale(language);
        QString name = locale.nativeLanguageName();
        if (name.isEmpty())
            name = QLocale::languageToString(language);
        if (!name.isEmpty())
            name = locale.toUpper(name.left(1)) + name.mid(1);
        entries.push_back({name, code.toUpper(), l});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return a.code < b.code;
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (i > 0 && entries[i - 1].name == e.name && entries[i - 1].code == e.code)
            continue;
        Names << e.name;
        Codes << e.code;
        LocaleIds << e.id;
    }
}
