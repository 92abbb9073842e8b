#pragma once
// The entity editor without its window: the working copy of the entity,
// the five working lists (attributes, indexes, index items, alternate keys,
// alternate-key items) with the commands on them, the grids' rows, the
// relation tree, table-name following, validation and the OK that hands the
// working lists over to the model.
//
// Nothing of the model changes before Accept; Cancel frees the working
// objects.  The opener propagates the foreign keys when Modified is set.

#include "editors/edit_session.h"
#include "model/lists2.h"

#include <QStringList>
#include <memory>

class TAttribute;
class TEntity;
class TIndex;
class TAlterKey;
class TModel;

// What the entity editor's own controls hold.
struct TEntityForm
{
    QString Name, TableName, PkConstraint;
    bool Generate = true;
    QStringList Description, Notes, UserTrigger, Storage;
    // The user variables as the panel shows them, in their text form.
    QStringList UserVariables;
};

// The picture of the key column of an attribute row.
enum class TKeyPicture { None, Key, ForeignKey, KeyAndForeignKey };

// The relation page: the entity's parents and children.
struct TRelationTreeEntry
{
    QString Name;
    bool Dependent = false;
};
struct TRelationTree
{
    std::vector<TRelationTreeEntry> Parents, Children;
};

class TEntityEditSession
{
public:
    // Attribute grid columns.
    enum AttributeColumn { acRow, acKey, acName, acColumn, acType, acNotNull, acUnique, acDescription, acCount };
    enum IndexColumn { icRow, icName, icColumns, icUnique, icDescend, icCluster, icCount };
    enum AlterKeyColumn { kcRow, kcName, kcColumns, kcCount };

    TEntityEditSession(TModel &model, TEntity &entity);
    ~TEntityEditSession();
    TEntityEditSession(const TEntityEditSession &) = delete;
    TEntityEditSession &operator=(const TEntityEditSession &) = delete;

    TModel &Model() const { return m_model; }
    TEntity &EditedObject() const { return m_entity; }
    TEntity &WorkingCopy() const { return *m_copy; }

    // ---- the working lists (their objects belong to the session until OK)
    TTempList Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems;
    TAttribute *Attribute(int index) const;
    TIndex *Index(int index) const;
    TAlterKey *AlterKey(int index) const;

    // Fills the working lists with copies of the entity's parts and the form
    // with the entity's fields.
    void Load(TEntityForm &form);
    // The form into the working copy.
    void Store(const TEntityForm &form);
    // The form into another entity (the scratch copy of the close check).
    static void StoreInto(const TEntityForm &form, TEntity &entity);

    // ---- grids
    void FillAttributeGrid(IGridRows &grid) const;
    TKeyPicture KeyPicture(const TAttribute &attribute) const;
    void FillIndexGrid(IGridRows &grid) const;
    void FillAlterKeyGrid(IGridRows &grid) const;
    TRelationTree RelationTree() const;
    // The type text of an attribute row.
    QString AttributeTypeText(const TAttribute &attribute) const;

    // ---- attribute commands
    // A double click on a cell of the attribute grid: toggles the key, NOT
    // NULL or UNIQUE where the definition allows it.  True when something changed.
    bool ToggleAttributeCell(int index, int column);
    // Swaps the attribute with its neighbour; false at the list's end.
    bool MoveAttribute(int index, int delta);
    // Moves an attribute to another place (a dragged row).
    bool DragAttribute(int from, int to);
    // A new attribute named by the text, its column name derived with the
    // table name as it is typed.  nullptr for a blank name.
    TAttribute *QuickAddAttribute(const QString &name, const QString &tableName);
    // Appends an attribute made by the attribute editor (it becomes the
    // session's).
    void AddWorkingAttribute(TAttribute *attribute);
    // Refuses a foreign key and an attribute an index or alternate key uses
    // (error box); otherwise frees it.  True when deleted.
    bool DeleteAttribute(int index);
    void SyncIndexItemNames();
    void SyncAlterKeyItemNames();

    // ---- index and alternate-key commands
    // A new index for this entity (ID taken now); the caller hands it back
    // through AddIndex when its editor accepted it, else frees it.
    TIndex *NewIndex() const;
    void AddIndex(TIndex *index);
    void DeleteIndex(int index);
    bool MoveIndex(int index, int delta);
    bool DragIndex(int from, int to);
    TAlterKey *NewAlterKey() const;
    void AddAlterKey(TAlterKey *key);
    void DeleteAlterKey(int index);

    // ---- names
    // The table name after the entity name box changed from previous to
    // name: it follows while it is still the one derived from the previous.
    QString FollowTableName(const QString &previous, const QString &name, const QString &table) const;

    // ---- OK and Cancel
    // Every problem as one line (the duplicate lines stop at 20).
    QStringList ValidationLines(const QString &nameText, const QString &tableText) const;
    // The lines and "Opravdu uložit ?" in one box; true without problems or
    // on Yes.
    bool Validate(const QString &nameText, const QString &tableText) const;
    // OK after a passed validation: hands the working lists to the model,
    // stores the form and assigns the copy to the entity; marks the model.
    void Accept(const TEntityForm &form);
    // The close without OK: asks "Zrušit provedené změny ?" when the form
    // differs from the entity or the lists changed.  True when the dialog may
    // close; the working objects are freed then and Modified cleared.
    bool Cancel(const TEntityForm &form);

    bool Accepted = false;
    // The working lists changed (or OK was used).
    bool Modified = false;

private:
    void freeWorkingLists();

    TModel &m_model;
    TEntity &m_entity;
    std::unique_ptr<TEntity> m_copy;
};
