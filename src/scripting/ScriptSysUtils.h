#pragma once
// "SysUtils": the program's text, number and date routines, message and
// input boxes, a file test, the script-call dialog and lists of named
// objects for scripts.  Runners register it with global members, so its
// members are also callable without the item name (Trim(x)).
//
// TObjectList ("IInterfaceList") is the list "DefineInterfaceList" makes:
// named object references, optionally sorted by name.  Such a list lives
// until the program ends (scripts keep them in the interface storage); an
// entry whose object is freed leaves the list at that moment.

#include "scripting/ScriptObject.h"

#include <QDateTime>
#include <vector>

// Date and time text by the classic format patterns of the program's
// scripts: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm, c, t tt, "/"
// and ":" separators, quoted literals; letter case is ignored.
QString FormatScriptDateTime(const QString &format, const QDateTime &value);
// The "%s" formatting of "FormatStr": %[index:][-][width][.precision]s and
// %%; anything else, or too few arguments, raises BRAO_Exception.
QString FormatScriptText(const QString &format, const QStringList &args);

class TSysUtils : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSysUtils"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISysUtils"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    QStringList ScriptMemberNames() const override;
};

class TObjectList : public TScriptObject
{
public:
    TObjectList();
    ~TObjectList() override;

    QString ClassName() const override { return QStringLiteral("TObjectList"); }
    QString GetInterfaceName() const override { return QStringLiteral("IInterfaceList"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // A new list that lives until the program ends.
    static TObjectList *Define();

    int Count() const { return int(m_entries.size()); }
    int AddInterface(const QString &name, TBRAO *object);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    TBRAO *GetInterface(int index) const;
    QString GetInterfaceId(int index) const;
    void Clear() { m_entries.clear(); }
    // Index of the name, or where it would go (meaningful while sorted).
    int Find(const QString &name, bool *found = nullptr) const;

private:
    struct Entry
    {
        QString Name;
        TBRAO *Object;
    };
    void checkIndex(int index) const;

    std::vector<Entry> m_entries;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    int m_listener = 0;
};
