#pragma once
// Alternate keys: named unique keys of an entity beside its primary key.
// TAlterKey is the key (its entity, physical name, order among the
// entity's keys, documentation); TAlterKeyItem one column of a key.  The
// model keeps them in TList_AlterKeys and TList_AlterKeyItems
// (lists_typed.h); an item names its key by ALTERKEYID, a key its entity
// by ENTITYID.
//
// The ORDINAL of both is the base's order value Ord, which RenumberItems
// and SortItemsByOrder work on.

#include "model/struct.h"

class TAlterKey : public TBase
{
public:
    explicit TAlterKey(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TAlterKey"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey ENTITYID = 0;
    QString ALTERKEYNAME;  // the physical (constraint) name; Name is the logical one
    QString DESCRIPTION;
    QString NOTES;

    // The model's alternate-key items whose ALTERKEYID is this key's ID.
    int CountAlterKeyItems() const;
    // The one at an index among them, in the model list's order; nullptr
    // outside.
    TBase *AlterKeyItem(int index) const;

    QString GetDisplayName() const override { return ALTERKEYNAME; }
    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

    // User editors of alternate keys: level 7.
    static constexpr quint32 UserEditorLevelSet = 128;

private:
    // How many ENTITYID tags the record being read has brought: a second one
    // means the first carried the order value (see the layout).
    int m_entityTagsRead = 0;
};

class TAlterKeyItem : public TBase
{
public:
    explicit TAlterKeyItem(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TAlterKeyItem"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey ALTERKEYID = 0;
    qint32 ATTRIBUTEID = 0;
    bool DESCENDING = false;
};
