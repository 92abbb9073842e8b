#pragma once
// "ObjectLists": named lists of records that a script declares at run
// time.  A list (TCustomList) defines its properties by name and type and
// makes objects (TCustomObject) with exactly those properties; it finds
// objects by a property value and sorts them by a property.  One factory
// per run owns every list and object made during the run.
//
// An object property that holds a host object lets go of it the moment the
// object is freed (TBraoLifetime), so a later read gives nothing rather
// than a freed object.

#include "scripting/ScriptObject.h"

#include <memory>
#include <vector>

class TCustomList;

struct TCOStruct
{
    enum Types : quint8 { coText = 0, coBoolean = 1, coInteger = 2, coObject = 5 };
    qint32 Id = 0;
    QString Name;
    quint8 Type = coText;
};

struct TCOItem : TCOStruct
{
    QString TextValue;
    qint32 IntValue = 0;
    qint16 BoolValue = 0;
    TBRAO *ObjectValue = nullptr;  // not owned; cleared when freed
};

// A record of a list: its members are its properties, nothing else.
class TCustomObject : public TBRAO2
{
public:
    explicit TCustomObject(const std::vector<TCOStruct> &definitions);
    ~TCustomObject() override;
    QString ClassName() const override { return QStringLiteral("TCustomObject"); }
    void RegisterMembers(TMemberRegistrar &) override {}

    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;

    // The property of the name (trimmed, without letter case), or null.
    TCOItem *Property(const QString &name);
    const std::vector<TCOItem> &Properties() const { return m_items; }

private:
    std::vector<TCOItem> m_items;
    int m_listener = 0;
};

class TCustomList : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TCustomList"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString Name;
    bool CaseSensitive = false;
    bool Descending = false;
    QString SortProperty;

    TCustomObject *New();
    int Count() const { return int(m_objects.size()); }
    TCustomObject *Object(int index) const;
    void DefineProperty(const QString &name, int type);
    int Find(const QString &property, const QString &value) const;
    int Find(const QString &property, int value) const;
    // BRAO_Exception when an object lacks the property or its type cannot
    // be sorted by; the order is then unchanged.
    void Sort(const QString &property);
    // Frees every object and forgets every property definition.
    void Clear();
    // Takes the object out of the list; it stays usable until the list goes.
    void Delete(int index);

private:
    std::vector<std::unique_ptr<TCustomObject>> m_objects;
    std::vector<std::unique_ptr<TCustomObject>> m_detached;
    std::vector<TCOStruct> m_definitions;
    qint32 m_nextPropertyId = 4004;
};

class TCustomListFactory : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TCustomListFactory"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TCustomList *New();
    // Hides every list; the lists live until the factory goes.
    void Clear() { m_visible.clear(); }
    int Count() const { return int(m_visible.size()); }
    TCustomList *List(int index) const;
    // The first visible list of exactly that name, or null.
    TCustomList *GetList(const QString &name) const;

private:
    std::vector<TCustomList *> m_visible;
    std::vector<std::unique_ptr<TCustomList>> m_owned;
};
