#pragma once
// The index editor without its window: one index of the entity open in the
// entity editor, edited on a working copy and a working list of its
// columns.  Which controls are usable follows the index switches of the
// database definition.  OK changes only the entity editor's working lists
// and the index object it gave; the model changes with the entity editor's
// own OK.  Cancel drops everything without a question.

#include "editors/key_columns.h"

#include <QStringList>
#include <memory>

class IGridRows;
class TIndex;
class TIndex_item;
class TModel;
class TNewList;

// What the index editor's controls hold.
struct TIndexForm
{
    QString Name, Expression, Filter, Description, Notes;
    bool Unique = false, Descending = false, CaseSensitive = false, Clustered = false;
    QStringList Storage;
    // The user variables in their text form.
    QStringList UserVariables;
};

class TIndexEditSession
{
public:
    TIndexEditSession(TModel &model, TIndex &index, TNewList &indexItems, TNewList &attributes);
    ~TIndexEditSession();
    TIndexEditSession(const TIndexEditSession &) = delete;
    TIndexEditSession &operator=(const TIndexEditSession &) = delete;

    TModel &Model() const { return m_model; }
    TIndex &EditedObject() const { return m_index; }
    TIndex &WorkingCopy() const { return *m_copy; }
    TKeyColumns<TIndex_item> &Columns() { return m_columns; }
    const TKeyColumns<TIndex_item> &Columns() const { return m_columns; }

    // Fills the form from the index and the columns from the entity
    // editor's items; the kind follows the index.
    void Load(TIndexForm &form);

    // ---- the kind: an index of columns or an expression index
    bool ColumnIndexMode() const { return m_columnMode; }
    // The wanted kind, turned to the other one when the definition lacks it;
    // nothing happens when it is the current kind unless forced.
    void SetIndexKind(bool columns, bool force = false);
    // What the definition lets the user touch.
    bool KindSwitchVisible() const;
    bool FilterEnabled() const;
    bool DescendEnabled() const;
    bool CaseSensitiveEnabled() const;
    bool UniqueEnabled() const;
    bool ClusteredEnabled() const;
    // Whether each column has its own direction (the grid's A/D column).
    bool ColumnDirectionShown() const;

    // ---- grids: row 0 is the header
    void FillAttributeGrid(IGridRows &grid) const;
    void FillColumnGrid(IGridRows &grid) const;
    QString ColumnListText() const { return m_columns.ItemNames(); }

    // ---- OK
    QStringList ValidationLines(const TIndexForm &form) const;
    // The lines in one error box; true without problems.
    bool Validate(const TIndexForm &form) const;
    // The form into the working copy and the index, the columns into the
    // entity editor's item list.
    void Accept(const TIndexForm &form);

    bool Accepted = false;

private:
    TModel &m_model;
    TIndex &m_index;
    std::unique_ptr<TIndex> m_copy;
    TKeyColumns<TIndex_item> m_columns;
    bool m_columnMode = true;
};
