#pragma once
// The alternate-key editor without its window: one alternate key of the
// entity open in the entity editor, edited on a working copy and a working
// list of its columns.  The physical name follows the name through the
// model's alternate-key name rule until the user types it by hand.  OK
// changes only the entity editor's working lists and the key object; Cancel
// drops everything without a question.

#include "editors/key_columns.h"

#include <QStringList>
#include <memory>

class IGridRows;
class TAlterKey;
class TAlterKeyItem;
class TModel;
class TNewList;

struct TAlterKeyForm
{
    QString Name, PhysicalName, Description, Notes;
    QStringList UserVariables;
};

class TAlterKeyEditSession
{
public:
    TAlterKeyEditSession(TModel &model, TAlterKey &key, TNewList &keyItems, TNewList &attributes);
    ~TAlterKeyEditSession();
    TAlterKeyEditSession(const TAlterKeyEditSession &) = delete;
    TAlterKeyEditSession &operator=(const TAlterKeyEditSession &) = delete;

    TModel &Model() const { return m_model; }
    TAlterKey &EditedObject() const { return m_key; }
    TAlterKey &WorkingCopy() const { return *m_copy; }
    TKeyColumns<TAlterKeyItem> &Columns() { return m_columns; }
    const TKeyColumns<TAlterKeyItem> &Columns() const { return m_columns; }

    // Fills the form; a blank physical name gets the one derived from the name.
    void Load(TAlterKeyForm &form);
    bool ColumnDirectionShown() const;

    // ---- name following
    // The physical name for a name.
    QString DerivePhysicalName(const QString &name) const;
    // The physical name after the name box changed from previous to name:
    // it follows while it is still the one derived from previous (and the
    // following is not switched off).
    QString FollowPhysicalName(const QString &previous, const QString &name, const QString &physical) const;
    // Leaving the name box: a blank physical name gets the derived one.
    QString FillEmptyPhysicalName(const QString &name, const QString &physical) const;

    // ---- grids: row 0 is the header
    void FillAttributeGrid(IGridRows &grid) const;
    void FillColumnGrid(IGridRows &grid) const;
    QString ColumnListText() const { return m_columns.ColumnList(); }

    // ---- OK
    QStringList ValidationLines(const TAlterKeyForm &form) const;
    bool Validate(const TAlterKeyForm &form) const;
    void Accept(const TAlterKeyForm &form);

    bool Accepted = false;

private:
    TModel &m_model;
    TAlterKey &m_key;
    std::unique_ptr<TAlterKey> m_copy;
    TKeyColumns<TAlterKeyItem> m_columns;
};
