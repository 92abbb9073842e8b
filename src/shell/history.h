#pragma once
// The recent-files list: file names, the most recent first.
//
// Each entry may carry the menu item that shows it; the list owns that item
// and frees it together with the entry.  The main window sets the owner
// notification and builds its menu from it.  The length limit is the
// "MaxRecentMenu" setting, read at every addition (never cached).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QObject;
class TSettingsKey;

class THistoryStringList
{
public:
    // (list, file name, position) after a name was put at `position`.
    using OwnerCallback = std::function<void(THistoryStringList &, const QString &, int)>;

    // `maxEntries` is the setting that limits the list; it must outlive the list.
    explicit THistoryStringList(const int &maxEntries);
    ~THistoryStringList();
    THistoryStringList(const THistoryStringList &) = delete;
    THistoryStringList &operator=(const THistoryStringList &) = delete;

    void SetOwnerCallback(OwnerCallback callback) { m_callback = std::move(callback); }

    // Moves the name to the top (an entry equal after trimming, letter case
    // ignored, is replaced), notifies the owner, cuts the list to the limit.
    // Returns the index of the last entry (-1 when the list is empty).
    int AddFile(const QString &fileName);

    int Count() const { return int(m_entries.size()); }
    QString Name(int index) const { return m_entries.at(size_t(index)).name; }
    QStringList Names() const;
    // The menu item of an entry; setting one frees the item it replaces.
    QObject *Item(int index) const { return m_entries.at(size_t(index)).item; }
    void SetItem(int index, QObject *item);
    // The entry whose menu item this is, or -1.
    int IndexOfItem(const QObject *item) const;
    void Clear();

    // Section "History" of the user's config key: "1" is the most recent.
    bool SaveToRegistry(TSettingsKey &configKey) const;
    // Reads "1".."n" by their number, highest first, so "1" ends on top;
    // names that are not positive numbers are ignored.
    void LoadFromRegistry(const TSettingsKey &configKey);

private:
    struct Entry
    {
        QString name;
        QObject *item = nullptr; // owned
    };
    void removeAt(size_t index);

    const int &m_maxEntries;
    std::vector<Entry> m_entries;
    OwnerCallback m_callback;
};
