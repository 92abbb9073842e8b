#pragma once
// The protocol by which one model object is edited: the dialog works on a
// working copy, and nothing of the model changes before the user accepts.
//
// A dialog owns a TEditSession and answers its questions through
// IEditView.  The session is made in two phases: the dialog object exists
// first, then InitForNew or InitForEdit creates the copies and calls back
// LoadControls, so the dialog's own overrides are reached (a constructor
// could not reach them).
//
//   OK             AcceptEdit, then Close applies
//   OK and new     AcceptAndNew: applies now, goes on with a blank object
//   Cancel         CancelEdit, then Close asks when something was typed
//
// Cancel never changes anything: the comparison that decides whether to
// ask reads the controls into a scratch copy, never into the working copy,
// and a box whose text does not parse counts as a change.

#include <QString>
#include <functional>
#include <memory>

class TBase;
class TListCleared;
class TModel;
class TNewList;

class IEditView
{
public:
    virtual ~IEditView() = default;
    // Fills the controls from the object.
    virtual void LoadControls(const TBase &object) = 0;
    // Reads the controls into the object; false when a box holds text that
    // does not parse (the object then has what could be read).
    virtual bool StoreControls(TBase &object) = 0;
    // Checks the controls before they are stored; shows its own message.
    virtual bool ValidateControls() { return true; }
    // Checks the stored working copy (nullptr for a list editor); shows its
    // own message.
    virtual bool ValidateObject(const TBase * /*object*/) { return true; }
    // Whether Cancel may drop what was typed without asking: the object
    // equals what the controls hold.
    virtual bool SameForDiscard(const TBase &edited, const TBase &typed) const;
};

// The question of Cancel after changes; true on Yes.
bool AskDiscardChanges();

class TEditSession
{
public:
    enum Mode : quint8 { EditExisting = 1, CreateNew = 2 };

    explicit TEditSession(IEditView &view);
    ~TEditSession();
    TEditSession(const TEditSession &) = delete;
    TEditSession &operator=(const TEditSession &) = delete;

    // A new object from itemList's counter (its ID is taken now, also when
    // the dialog is cancelled); applied objects go to target.
    void InitForNew(TNewList &target, TListCleared &itemList, TModel &model,
                    std::function<void()> onApply = {});
    // The given object, which stays the caller's.
    void InitForEdit(TBase &object, TNewList &target, TListCleared &itemList, TModel &model,
                     std::function<void()> onApply = {});
    // Without a working copy: a list editor keeps whole working lists.
    void InitWithoutCopy(TNewList &target, TListCleared &itemList, TModel &model);

    // OK: true when the dialog is to close (Accepted is set then).
    bool AcceptEdit();
    // OK and new: applies the object and goes on with a blank one; false
    // when a validation refused.
    bool AcceptAndNew();
    // Cancel: clears Accepted; the dialog then closes, which asks Close.
    void CancelEdit() { Accepted = false; }
    // The close of the dialog: applies an accepted edit, or decides whether
    // a cancelled one may go (asks the discard question when due).  False
    // keeps the dialog open.
    bool Close();
    // Runs after the working copy is applied (a list editor folds its
    // working list back here).
    std::function<void()> ApplyHook;
    // How an edited object of the model's own list is committed: a
    // document operation that carries the rules following that kind of
    // object's edit.  Without one the object only takes the edited fields.
    std::function<void(TBase &object, const TBase &edited)> CommitEdit;

    TBase *EditedObject() const { return m_edited; }
    TBase *WorkingCopy() const { return m_copy.get(); }
    TModel *Model() const { return m_model; }
    TNewList *TargetList() const { return m_target; }
    TListCleared *ItemList() const { return m_itemList; }
    Mode EditMode() const { return m_mode; }
    bool OwnsCopy() const { return m_copy != nullptr; }

    bool Accepted = false;
    bool Modified = false;

private:
    void init(TNewList &target, TListCleared &itemList, TModel &model, std::function<void()> onApply);
    void applyChanges();
    bool appliesToModel() const;
    bool storeInto(TBase &object);

    IEditView &m_view;
    TNewList *m_target = nullptr;
    TListCleared *m_itemList = nullptr;
    TModel *m_model = nullptr;
    TBase *m_edited = nullptr;
    std::unique_ptr<TBase> m_ownNew;  // a new object until it is applied
    std::unique_ptr<TBase> m_copy;
    Mode m_mode = EditExisting;
    std::function<void()> m_onApply;
};

// A grid as FillGrid sees it: rows of texts with an object in column 0.
class IGridRows
{
public:
    virtual ~IGridRows() = default;
    virtual void SetRowCount(int rows) = 0;
    virtual int ColumnCount() const = 0;
    virtual void SetCell(int column, int row, const QString &text) = 0;
    virtual void SetRowObject(int row, TBase *object) = 0;
};

// A grid kept in memory (tests, benchmarks, and the rows a dialog copies).
class TGridRows : public IGridRows
{
public:
    explicit TGridRows(int columns) : m_columns(columns) {}
    void SetRowCount(int rows) override;
    int ColumnCount() const override { return m_columns; }
    void SetCell(int column, int row, const QString &text) override;
    void SetRowObject(int row, TBase *object) override;
    int RowCount() const { return int(m_cells.size()); }
    QString Cell(int column, int row) const;
    TBase *RowObject(int row) const;

private:
    int m_columns;
    std::vector<std::vector<QString>> m_cells;
    std::vector<TBase *> m_objects;
};

// Row 0 is the header.  The live (not deleted) items of the list get rows
// 1.. numbered in column 0 with the item as the row's object; fillRow
// writes columns 1 onward.  Without live items row 1 is empty, no object.
void FillGrid(IGridRows &grid, const TNewList &list, const std::function<void(int row, TBase &item)> &fillRow);
