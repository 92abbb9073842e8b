#pragma once
// The indexes of an entity.  TIndex is one index: its entity, whether it
// is unique, descending, clustered and case-sensitive, whether it is a
// standard index over columns or an expression index, its expression,
// filter and storage clause (which may hold the name macros below), free
// texts and user variables.  TIndex_item is one column of an index.
//
// The model keeps the indexes of all entities in one TList_index and all
// index items in one TList_indexitems (lists_typed.h); an item names its
// index by INDEXID, an index its entity by ENTITYID.

#include "model/struct.h"

#include <QStringList>

// The storage text with "%tablename%" and then "%indexname%" replaced,
// wherever they occur and in any letter case.  The text is never used as a
// format: any other "%" stays as written.
QString ExpandIndexNameTemplate(const QString &text, const QString &tableName, const QString &indexName);

class TIndex : public TBase
{
public:
    explicit TIndex(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TIndex"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey ENTITYID = 0;
    bool UNIQUE = false;
    bool DESCENDING = false;
    // A standard index over its items; false for an expression index.  The
    // XML element EXPRTYPE and the script property ExprType carry its negation.
    bool STAND = false;
    QString EXPRESSION;
    QString FILTER;
    bool CASESENSITIVE = false;
    bool CLUSTERED = false;
    QStringList STORAGE;
    QString DESCRIPTION;
    QString NOTES;
    // The Names of the index's items joined by ","; rebuilt by the model, not
    // stored and not copied.
    QString ColumnListText;

    // The STORAGE text (every line followed by CR LF) with the name macros
    // replaced by the table name of the index's entity and the index's Name.
    QString ExpandedStorage() const;

    // The model's index items whose INDEXID is this index's ID.
    int CountIndexItems() const;
    // The one at an index among them, in the model list's order; nullptr
    // outside.
    TBase *IndexItem(int index) const;

    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

    // User editors of indexes: level 4.
    static constexpr quint32 UserEditorLevelSet = 16;
};

// One column of an index.  Its ORDINAL, the column's position within the
// index, is the base's order value Ord, which the files keep in one byte.
class TIndex_item : public TBase
{
public:
    explicit TIndex_item(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TIndex_item"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey INDEXID = 0;
    qint32 ATTRIBUTEID = 0;
    bool DESCENDING = false;
};
