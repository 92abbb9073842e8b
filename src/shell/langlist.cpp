/*
 * Turns a tab-separated table into three parallel lists, Names, Codes and LocaleIds, where one
 * index means the same language in each. The rows are parsed, sorted and stripped of repeats
 * before they are appended. The neutral entry goes in front afterwards, so the sorting never moves
 * it.
 */
#include "langlist.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

QString shippedTable()
{
    QFile f(QStringLiteral(":/shell/locales.tsv"));
    // A table that cannot be opened gives an empty text, and so empty lists rather than an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

TLanguages::TLanguages()
{
    EnumerateLocales(shippedTable());
}

TLanguages TLanguages::CreateWithNeutral()
{
    TLanguages list;
    list.AddNeutral();
    return list;
}

TLanguages TLanguages::FromTable(const QString &table, bool withNeutral)
{
    // The default constructor would load the shipped table first, and EnumerateLocales appends to
    // what is there.
    TLanguages list{NoTable{}};
    list.EnumerateLocales(table);
    if (withNeutral)
        list.AddNeutral();
    return list;
}

void TLanguages::AddNeutral()
{
    Names.prepend(QStringLiteral("Jazykově nezávislá"));
    Codes.prepend(QStringLiteral("---"));
    LocaleIds.prepend(1);
}

void TLanguages::EnumerateLocales(const QString &table)
{
    struct Entry
    {
        QString name;
        QString code;
        int id;
    };
    std::vector<Entry> entries;
    for (const QString &raw : table.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        bool ok = false;
        // Base 0 takes the base from the prefix: "0x10" gives 16, "10" gives 10 and "010" is octal
        // 8.
        const int id = fields[0].trimmed().toInt(&ok, 0);
        const QString code = fields[1].trimmed().toUpper();
        const QString name = fields[2].trimmed();
        if (!ok || code.size() != 3 || name.isEmpty())
            continue;
        entries.push_back({name, code, id});
    }
    // Names and codes in one sorted list, without regard to letter case,
    // in the order of a Czech system ("ch" after "h", "č" after "c").
    QCollator czech{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    czech.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so rows equal in name and code keep their table order and the id of the earliest row
    // is the one that survives below.
    std::stable_sort(entries.begin(), entries.end(), [&czech](const Entry &a, const Entry &b) {
        const int byName = czech.compare(a.name, b.name);
        if (byName != 0)
            return byName < 0;
        return a.code < b.code;
    });
    // Each entry is compared with its neighbour in the sorted vector, not with the last one
    // written, so a run of three equal rows still yields one.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        // A name and code that an earlier sublanguage gave already.
        if (i > 0 && entries[i - 1].name.compare(e.name, Qt::CaseInsensitive) == 0 && entries[i - 1].code == e.code)
            continue;
        Names << e.name;
        Codes << e.code;
        LocaleIds << e.id;
    }
}
