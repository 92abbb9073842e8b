/*
 * Runs the life of one edit, from copying an object to applying or dropping it, and fills grids
 * from lists. Init sets the target and the copies, AcceptEdit stores and validates the controls
 * and only sets Accepted, and Close does the applying. AcceptAndNew applies at once and starts
 * over. applyChanges chooses between a commit through the document and a plain change to a working
 * list, according to the type of the target.
 */
#include "editors/edit_session.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "editors/editor_env.h"
#include "model/lists.h"
#include "model/prompt.h"

bool AskDiscardChanges()
{
    return userPrompt().ask(QStringLiteral("Zrušit provedené změny ?"), IUserPrompt::YesNo) == IUserPrompt::Yes;
}

bool IEditView::SameForDiscard(const TBase &edited, const TBase &typed) const { return edited.IsEqualTo(typed); }

TEditSession::TEditSession(IEditView &view) : m_view(view) {}

TEditSession::~TEditSession() = default;

void TEditSession::init(TNewList &target, TListCleared &itemList, TModel &model, std::function<void()> onApply)
{
    m_target = &target;
    m_itemList = &itemList;
    m_model = &model;
    m_onApply = std::move(onApply);
}

void TEditSession::InitForNew(TNewList &target, TListCleared &itemList, TModel &model, std::function<void()> onApply)
{
    init(target, itemList, model, std::move(onApply));
    m_mode = CreateNew;
    // The new object stays in m_ownNew until it is applied, so a cancelled dialog destroys it with
    // the session.
    m_ownNew.reset(itemList.CreateItem());
    m_edited = m_ownNew.get();
    m_copy.reset(itemList.NewItem(&model));
    m_copy->Assign(*m_edited);
    m_view.LoadControls(*m_copy);
}

void TEditSession::InitForEdit(TBase &object, TNewList &target, TListCleared &itemList, TModel &model,
                               std::function<void()> onApply)
{
    init(target, itemList, model, std::move(onApply));
    m_mode = EditExisting;
    m_edited = &object;
    m_copy.reset(itemList.NewItem(&model));
    m_copy->Assign(object);
    m_view.LoadControls(*m_copy);
}

// With no copy, AcceptEdit skips storing, AcceptAndNew refuses, and applying consists of running
// ApplyHook inside a model edit.
void TEditSession::InitWithoutCopy(TNewList &target, TListCleared &itemList, TModel &model)
{
    init(target, itemList, model, {});
    m_mode = EditExisting;
}

bool TEditSession::storeInto(TBase &object) { return m_view.StoreControls(object); }

bool TEditSession::AcceptEdit()
{
    if (!m_view.ValidateControls())
        return false;
    if (m_copy)
        storeInto(*m_copy);
    if (!m_view.ValidateObject(m_copy.get()))
        return false;
    Accepted = true;
    return true;
}

bool TEditSession::AcceptAndNew()
{
    if (!m_copy)
        return false;
    if (!m_view.ValidateControls())
        return false;
    storeInto(*m_copy);
    if (!m_view.ValidateObject(m_copy.get()))
        return false;
    applyChanges();
    // The object is in the target list now: the dialog has changed
    // something even when it is cancelled later.
    Modified = true;
    if (m_onApply)
        m_onApply();
    // The applied object has left m_ownNew if it was new, or was never there if an existing one
    // was edited. Either way the session goes on in CreateNew mode, reusing the same working copy.
    m_ownNew.reset(m_itemList->CreateItem());
    m_edited = m_ownNew.get();
    m_copy->Assign(*m_edited);
    m_mode = CreateNew;
    m_view.LoadControls(*m_copy);
    return true;
}

bool TEditSession::appliesToModel() const
{
    // The model's own lists own their items; a list editor's working list
    // does not, and its objects reach the model only through its OK.
    return dynamic_cast<TListCleared *>(m_target) != nullptr;
}

void TEditSession::applyChanges()
{
    if (m_model && (appliesToModel() || !m_copy)) {
        // The model's own object, or a list editor's fold into the model's
        // list: committed by the document, in one edit with the hook.
        TModelEdit edit(*m_model);
        if (m_copy && m_mode == EditExisting) {
            if (CommitEdit)
                CommitEdit(*m_edited, *m_copy);
            else
                m_model->CommitObjectEdit(*m_edited, *m_copy);
        } else if (m_copy) {
            // Values are assigned before the commit, because the move gives up ownership of the
            // new object.
            m_edited->Assign(*m_copy);
            m_model->CommitNewObject(*static_cast<TListCleared *>(m_target), std::move(m_ownNew));
        }
        if (ApplyHook)
            ApplyHook();
        edit.Touch();
        edit.Commit();
        return;
    }
    // Reached for a target such as a list editor's working list: the object is only marked new or
    // modified, and those marks tell the later fold what to do with it.
    if (m_copy) {
        m_edited->Assign(*m_copy);
        if (m_mode == EditExisting) {
            m_edited->MarkModified();
        } else {
            m_edited->MarkNew();
            if (auto *owning = dynamic_cast<TListCleared *>(m_target))
                owning->Add(m_ownNew.release());
            else
                m_target->Add(m_ownNew.release());
        }
    }
    if (ApplyHook)
        ApplyHook();
}

bool TEditSession::Close()
{
    if (Accepted) {
        applyChanges();
        Modified = true;
        return true;
    }
    if (!editorEnvironment().ConfirmDiscard())
        return true;
    bool due = false;
    if (m_copy) {
        std::unique_ptr<TBase> scratch(m_itemList->NewItem(m_model));
        scratch->Assign(*m_copy);
        const bool parsed = storeInto(*scratch);
        // The comparison uses the edited object, not the working copy, because a refused
        // AcceptEdit may already have stored the controls in the copy.
        due = !parsed || !m_view.SameForDiscard(*m_edited, *scratch);
    } else {
        // A list editor has no object to compare, so its Modified flag decides.
        due = Modified;
    }
    if (!due)
        return true;
    return AskDiscardChanges();
}

void TGridRows::SetRowCount(int rows)
{
    // Resizing keeps the rows that remain, with their old texts and objects; only added rows start
    // empty.
    m_cells.resize(rows, std::vector<QString>(m_columns));
    m_objects.resize(rows, nullptr);
}

// Positions outside the grid are ignored here, and reading them gives an empty text or a null
// object.
void TGridRows::SetCell(int column, int row, const QString &text)
{
    if (row >= 0 && row < RowCount() && column >= 0 && column < m_columns)
        m_cells[row][column] = text;
}

void TGridRows::SetRowObject(int row, TBase *object)
{
    if (row >= 0 && row < RowCount())
        m_objects[row] = object;
}

QString TGridRows::Cell(int column, int row) const
{
    return row >= 0 && row < RowCount() && column >= 0 && column < m_columns ? m_cells[row][column] : QString();
}

TBase *TGridRows::RowObject(int row) const { return row >= 0 && row < RowCount() ? m_objects[row] : nullptr; }

void FillGrid(IGridRows &grid, const TNewList &list, const std::function<void(int row, TBase &item)> &fillRow)
{
    const int live = list.CountLive();
    // One row is added for the header, and there are at least two rows: 3 live items give 4 rows,
    // 0 give 2.
    grid.SetRowCount(std::max(2, live + 1));
    if (live == 0) {
        grid.SetRowObject(1, nullptr);
        for (int c = 0; c < grid.ColumnCount(); ++c)
            grid.SetCell(c, 1, QString());
        return;
    }
    int row = 1;
    for (TObject *o : list) {
        auto *item = static_cast<TBase *>(o);
        // Deleted items use up no number: for A, deleted B and C, A gets row 1 and C row 2.
        if (item->IsDeleted())
            continue;
        grid.SetCell(0, row, QString::number(row));
        grid.SetRowObject(row, item);
        if (fillRow)
            fillRow(row, *item);
        ++row;
    }
}
