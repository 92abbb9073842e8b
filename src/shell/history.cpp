/*
 * Keeps file names with the newest at index 0, each entry owning an optional QObject. Names enter
 * only through AddFile, those loaded from the settings included, so duplicates, the limit and the
 * notification are handled in one place. Entries leave only through removeAt, which frees their
 * item.
 */
#include "history.h"

#include "settingskey.h"

#include <QObject>
#include <algorithm>

namespace {
const QString kHistory = QStringLiteral("History");
}

THistoryStringList::THistoryStringList(const int &maxEntries) : m_maxEntries(maxEntries) {}

THistoryStringList::~THistoryStringList()
{
    Clear();
}

QStringList THistoryStringList::Names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}

void THistoryStringList::SetItem(int index, QObject *item)
{
    Entry &e = m_entries.at(size_t(index));
    // Setting the item an entry already has must not delete it, or the entry would keep a dangling
    // pointer.
    if (e.item != item)
        delete e.item;
    e.item = item;
}

int THistoryStringList::IndexOfItem(const QObject *item) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Entries without an item hold null, so a null argument would otherwise match the first of
        // them.
        if (item && m_entries[i].item == item)
            return int(i);
    }
    return -1;
}

void THistoryStringList::removeAt(size_t index)
{
    delete m_entries[index].item;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
}

void THistoryStringList::Clear()
{
    while (!m_entries.empty())
        removeAt(m_entries.size() - 1);
}

int THistoryStringList::AddFile(const QString &fileName)
{
    const QString wanted = fileName.trimmed();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            removeAt(i);
            break;
        }
    }
    m_entries.insert(m_entries.begin(), Entry{fileName, nullptr});
    if (m_callback)
        m_callback(*this, fileName, 0);
    // Read after the callback, which therefore sees the list before it is cut. A negative setting
    // counts as 0 instead of turning into a huge size_t; with 0 even the new entry goes and the
    // result is -1.
    const size_t limit = size_t(std::max(0, m_maxEntries));
    while (m_entries.size() > limit)
        removeAt(m_entries.size() - 1);
    return Count() - 1;
}

bool THistoryStringList::SaveToRegistry(TSettingsKey &configKey) const
{
    // Without this, a shorter list would leave the higher numbers of the previous save behind.
    configKey.EraseSection(kHistory);
    for (size_t i = m_entries.size(); i-- > 0;)
        configKey.WriteString(kHistory, QString::number(i + 1), m_entries[i].name);
    return configKey.Flush();
}

void THistoryStringList::LoadFromRegistry(const TSettingsKey &configKey)
{
    std::vector<std::pair<long long, QString>> numbered;
    for (const QString &name : configKey.ReadSection(kHistory)) {
        bool ok = false;
        const long long n = name.trimmed().toLongLong(&ok, 10);
        if (ok && n > 0)
            numbered.emplace_back(n, name);
    }
    // Sorted as numbers, since as text "10" would come before "9". With 1, 2 and 3 stored, AddFile
    // gets 3, 2, 1; over the limit, the highest numbers drop out.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[n, name] : numbered) {
        const QString file = configKey.ReadString(kHistory, name, QString());
        if (!file.trimmed().isEmpty())
            AddFile(file);
    }
}
