#pragma once
// The engine's site: the named items of one engine and the hook through
// which the engine reports its errors.  TInterfacesList is also the list of
// the interface storage.

#include <QString>
#include <functional>
#include <vector>

class TBRAO;

struct TInterfaceItem
{
    QString Name;
    TBRAO *Intf = nullptr;  // never owned: the object's owner frees it
    bool Global = false;
};

// A list of named object references, found by trimmed name without letter
// case; the first of two equal names wins.  An entry whose object is freed
// (TBraoLifetime) leaves the list at that moment.
class TInterfacesList
{
public:
    TInterfacesList();
    ~TInterfacesList();
    TInterfacesList(const TInterfacesList &) = delete;
    TInterfacesList &operator=(const TInterfacesList &) = delete;

    // Appends; no check for a name already present.
    void Add(const QString &name, TBRAO *intf, bool global);
    int IndexOfName(const QString &name) const;
    TBRAO *FindInterface(const QString &name) const;
    void Delete(int index);
    void Clear();

    int Count() const { return int(m_items.size()); }
    const TInterfaceItem &Item(int index) const { return m_items[size_t(index)]; }

private:
    std::vector<TInterfaceItem> m_items;
    int m_listener = 0;
};

class TActiveScriptSite
{
public:
    using ErrorHookFn = std::function<void(const QString &source, const QString &description, int line, int column)>;

    TInterfacesList Items;
    ErrorHookFn ErrorHook;

    void AddItem(const QString &name, TBRAO *intf, bool global) { Items.Add(name, intf, global); }
    // The object of the named item; null when there is none.
    TBRAO *GetItemInfo(const QString &name) const { return Items.FindInterface(name); }
    // Hands an error to the hook; without one it is shown as a plain message.
    void OnScriptError(const QString &source, const QString &description, int line, int column);
};
