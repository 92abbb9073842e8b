#pragma once
// The comparison of two models: a new one (the model being edited) and an
// old one (an earlier version or another file).  TProjZmeny pairs the
// objects of the two models and keeps one change object per pair and per
// unpaired object, in lists scripts read as "Changes"; every change object
// holds the new object first and the old one second.
//
// Pairing is by GUID, by name or by physical name (the matching mode).  It
// goes through hash tables keyed the way the mode compares, so comparing
// two large models costs time in proportion to their size.  An old object
// pairs with at most one new object: a second new object of the same name
// is an addition, and every old object left unpaired is a removal, so an
// ALTER script built from the lists drops what the new model no longer has.
//
// Change detection covers what generation puts into a database: names,
// types and sizes, nulls, defaults and checks with their constraint names,
// keys, indexes (columns, order, expression, filter), alternate keys,
// foreign keys with their columns and actions, descriptions (the comments
// of the servers that keep them), triggers, procedures, views, text
// objects and domains.  Users, roles and permissions are not compared.

#include "model/BRAO.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TBase;
class TModel;
class TProjZmeny;

// Matching modes.
enum TCompareMode : quint8 { cmByGuid = 0, cmByName = 1, cmByPhysicalName = 2 };

// Change types as scripts read them ("ChangeType").
enum TChangeType : int { ctNone = 0, ctAdded = 1, ctRemoved = 2, ctModified = 3 };

class TProjZmenaPredek;

// An owning list of change objects.
class TCompareList
{
public:
    int Count() const { return int(m_items.size()); }
    TProjZmenaPredek *Item(int index) const { return m_items[size_t(index)].get(); }
    void Add(std::unique_ptr<TProjZmenaPredek> change) { m_items.push_back(std::move(change)); }
    void Clear() { m_items.clear(); }
    // For scripts: the change at the index, "Index %d mimo rozsah %d..%d"
    // outside 0 .. Count()-1.
    TVariant ScriptItem(int index) const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TProjZmenaPredek>> m_items;
};

// The base of every change object.
class TProjZmenaPredek : public TBRAO2
{
public:
    TProjZmenaPredek(TProjZmeny *owner, TBase *newObject, TBase *oldObject)
        : NewObject(newObject), OldObject(oldObject), Owner(owner)
    {
    }
    QString ClassName() const override { return QStringLiteral("TProjZmenaPredek"); }

    TBase *NewObject = nullptr;  // not owned
    TBase *OldObject = nullptr;  // not owned
    TProjZmeny *Owner = nullptr;
    // Ticked in the ALTER script dialog; read by scripts as "Selected".
    bool Selected = false;

    // Whether the pair differs.  Worked out once per comparison (a script
    // asks many times); a new comparison makes new change objects.
    bool IsChanged() const
    {
        if (m_changed < 0)
            m_changed = DetectChange() ? 1 : 0;
        return m_changed == 1;
    }
    // ctNone when not changed, else ctAdded, ctRemoved or ctModified.
    int GetChangeType() const;
    // The new object's Name, else the old one's, else "Error".
    virtual QString GetName() const;
    // The Names differ (letter case counts).
    virtual bool NamesDiffer() const;
    // The display names differ after trimming, letter case ignored.
    bool CaptionsDiffer() const;
    // Both objects exist and their display names match.
    bool CaptionsMatch() const;

    void RegisterMembers(TMemberRegistrar &reg) override;

protected:
    // The change detection of the kind.
    virtual bool DetectChange() const { return BaseChanged(); }
    int Mode() const;
    // Changed when either side is missing, else by the names the mode
    // leaves to compare.
    bool BaseChanged() const;

private:
    mutable int m_changed = -1;
};

class TProjZmenaDict : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaDict"); }
    bool DetectChange() const override;
};

class TProjZmenaAtribut : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaAtribut"); }
    bool DetectChange() const override;
    // The effective names: the role name unless blank, else the Name.
    QString GetName() const override;
    bool NamesDiffer() const override;
};

class TProjZmenaIndex : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaIndex"); }
    bool DetectChange() const override;
    // The item names joined by ",", each side from its own model.
    QString NewColumns, OldColumns;
    // Each item's column name and order ("name DESC"), for the detection of
    // what the item names do not show.
    QString NewItems, OldItems;
};

class TProjZmenaAlterKey : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaAlterKey"); }
    bool DetectChange() const override;
    // The column names joined by ",", each side from its own model.
    QString NewColumns, OldColumns;
};

class TProjZmenaEntita : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaEntita"); }
    bool DetectChange() const override;
    void RegisterMembers(TMemberRegistrar &reg) override;

    TCompareList Attributes;
    TCompareList Indexes;
    TCompareList AlterKeys;

    // The column names of one side's primary key, in the order Attributes
    // lists the columns, so that a script need not read every column for
    // them.  Worked out on the first request.
    const QStringList &PKColumns(bool newSide) const;

private:
    mutable std::optional<QStringList> m_pkColumns[2];
};

// Triggers, procedures and views.
class TProjZmenaTrigger : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaTrigger"); }
    bool DetectChange() const override;
};

class TProjZmenaTextObject : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaTextObject"); }
    bool DetectChange() const override;
};

// A relation: its parent and child tables, the column pairs of its key,
// its constraint name, its actions and how each is carried out.
class TProjZmenaRelace : public TProjZmenaPredek
{
public:
    using TProjZmenaPredek::TProjZmenaPredek;
    QString ClassName() const override { return QStringLiteral("TProjZmenaRelace"); }
    bool DetectChange() const override;
    void RegisterMembers(TMemberRegistrar &reg) override;
    // "child=parent" column pairs joined by ",", each side from its own model.
    QString NewPairs, OldPairs;

    // One pair of the key: the child column's name and the name of the
    // parent column it takes through the relation.
    struct TKeyPair
    {
        QString Child, Parent;
    };
    // The key of one side, in the order of the parent's key as generation
    // lists it, so that a script reaches it without reading every column of
    // the child table.  Worked out on the first request.
    const std::vector<TKeyPair> &KeyPairs(bool newSide) const;
    // One side's relation has an action carried out by triggers.
    bool ByTriggers(bool newSide) const;

private:
    mutable std::optional<std::vector<TKeyPair>> m_keyPairs[2];
};

struct TCompareParts;

class TProjZmeny : public TBRAO2
{
public:
    TProjZmeny() = default;
    QString ClassName() const override { return QStringLiteral("TProjZmeny"); }

    TModel *NewModel = nullptr;  // not owned
    TModel *OldModel = nullptr;  // not owned
    quint8 Mode = cmByGuid;
    bool SameGuid = true;  // the two models share their GUID (set by Compare)

    TCompareList DictTypes;
    TCompareList Triggers;
    TCompareList TextObjects;
    TCompareList Procedures;
    TCompareList Views;
    TCompareList Entities;
    TCompareList Relations;

    // Frees every change object.
    void Clear();
    // Appends the changes of the two models.  Models of different database
    // definitions are refused: their data-type IDs mean different types, so
    // the user is told and nothing is compared (false).  Without an old or
    // new model nothing is compared either (false).  Models of different
    // GUIDs turn the GUID mode into the physical-name mode, for good.
    bool Compare();

    void RegisterMembers(TMemberRegistrar &reg) override;

    // The old entity the new one was paired with by the last comparison.
    const TBase *PairedOld(const TBase *newEntity) const;
    // The index in Entities of the change holding the side's entity of the
    // ID; -1 for an ID the side lacks.  Scripts read it as
    // "ChangedEntityIndex", so that they reach one table's change without
    // reading every entity change.
    int EntityChangeIndex(bool newSide, qint32 entityId) const;
    const TProjZmenaEntita *EntityChangeOf(bool newSide, qint32 entityId) const;
    // The side's objects grouped by owner, as the last comparison found them.
    const TCompareParts *Parts(bool newSide) const { return m_parts[newSide ? 1 : 0].get(); }

private:
    std::shared_ptr<const TCompareParts> m_parts[2];  // [old, new]
    QHash<const TBase *, const TBase *> m_pairedEntities;
    QHash<qint32, int> m_entityChanges[2];  // [old, new]: entity ID -> index in Entities
};

// The message of the refusal to compare models of different definitions.
QString CompareDifferentDefinitionsMessage();
