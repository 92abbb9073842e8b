/*
 * Runs a dialog over the working copies held by a TEditListSession, so the grid, the item editors
 * and Delete act on the copies and the session deals with the target list on OK. A concrete dialog
 * calls InitList once its grid exists. Adding, editing and deleting refill the grid from the
 * working list. OK and Cancel close the dialog when the session's Close agrees.
 */
#include "editors/ui/form_predek_editlist.h"

#include "editors/ui/br2grid.h"

TForm_predek_EditList::TForm_predek_EditList(QWidget *parent, const QString &section, TListCleared &target,
                                             TModel &model)
    : TForm_predek(parent, section), m_session(std::make_unique<TEditListSession>(target, model))
{
}

TForm_predek_EditList::~TForm_predek_EditList() = default;

void TForm_predek_EditList::InitList()
{
    if (TBR2Grid *grid = GetGrid())
        grid->AdjustRowHeight();
    RefreshGrid();
}

void TForm_predek_EditList::RefreshGrid()
{
    TBR2Grid *grid = GetGrid();
    if (!grid)
        return;
    FillGrid(*grid, m_session->WorkingList, [this, grid](int row, TBase &item) { FillGridRow(*grid, row, item); });
}

TBase *TForm_predek_EditList::selected()
{
    if (m_session->LiveCount() == 0 || !GetGrid())
        return nullptr;
    return GetGrid()->RowObject(GetGrid()->CurrentGridRow());
}

void TForm_predek_EditList::runItemEditor(TForm_predek_edit *editor)
{
    // The editor is deleted at the end of this call, not with its parent dialog, so its result
    // flags are read before that.
    std::unique_ptr<TForm_predek_edit> owned(editor);
    owned->exec();
    m_session->ItemEditorClosed(owned->Accepted, owned->Modified);
    Modified = m_session->Session.Modified;
    RefreshGrid();
}

void TForm_predek_EditList::AddNew()
{
    TForm_predek_edit *editor = GetEditorClass()(this);
    editor->InitForNew(m_session->WorkingList, m_session->Target(), m_session->Model(), [this] { RefreshGrid(); });
    runItemEditor(editor);
}

void TForm_predek_EditList::EditSelected()
{
    TBase *item = selected();
    if (!item)
        return;
    TForm_predek_edit *editor = GetEditorClass()(this);
    editor->InitForEdit(*item, m_session->WorkingList, m_session->Target(), m_session->Model(),
                        [this] { RefreshGrid(); });
    runItemEditor(editor);
}

void TForm_predek_EditList::DeleteSelected()
{
    TBase *item = selected();
    if (item && m_session->DeleteItem(*item, [this](TBase &copy) { BeforeDelete(copy); }))
        RefreshGrid();
}

void TForm_predek_EditList::AcceptEdit()
{
    if (!m_session->Session.AcceptEdit())
        return;
    if (m_session->Session.Close()) {
        Accepted = true;
        Modified = true;
        QDialog::accept();
    }
}

void TForm_predek_EditList::reject()
{
    m_session->Session.CancelEdit();
    // A refusal by Close leaves the dialog open and its result flags as they were.
    if (!m_session->Session.Close())
        return;
    Accepted = false;
    QDialog::reject();
}
