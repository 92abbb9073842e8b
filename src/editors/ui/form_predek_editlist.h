#pragma once
// TForm_predek_EditList: a dialog that edits a whole list of model objects.
// A grid shows the working copies of TEditListSession; Add, Edit and Delete
// work on them through item editors made by the concrete dialog's factory;
// OK folds the working list back into the model's list in one step.
//
// A concrete dialog builds its controls, supplies GetGrid, GetEditorClass
// and FillGridRow, then calls InitList.

#include "editors/edit_list.h"
#include "editors/ui/form_predek.h"

#include <memory>

class TBR2Grid;

class TForm_predek_EditList : public TForm_predek
{
    Q_OBJECT
public:
    TForm_predek_EditList(QWidget *parent, const QString &section, TListCleared &target, TModel &model);
    ~TForm_predek_EditList() override;

    TEditListSession &Session() { return *m_session; }
    TTempList &WorkingList() { return m_session->WorkingList; }

    virtual TBR2Grid *GetGrid() = 0;
    virtual TEditorFactory GetEditorClass() = 0;
    virtual void FillGridRow(TBR2Grid &grid, int row, TBase &item) = 0;
    // Called before a copy is marked deleted (extra working lists follow it).
    virtual void BeforeDelete(TBase &) {}

    void RefreshGrid();

public slots:
    void AddNew();
    void EditSelected();
    void DeleteSelected();
    void AcceptEdit();
    void reject() override;

protected:
    // Row height and the first filling of the grid.
    void InitList();

private:
    void runItemEditor(TForm_predek_edit *editor);
    TBase *selected();

    std::unique_ptr<TEditListSession> m_session;
};
