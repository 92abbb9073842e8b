#pragma once
// Tf_tree ("Model explorer"): the model as a tree with the details of the
// chosen object, and six sortable lists from which an object's editor
// opens or an object is deleted.  What it shows is TModelExplorer's
// (shell/modelexplorer.h), built again after every edit or deletion.

#include "editors/ui/form_predek.h"
#include "shell/modelexplorer.h"

#include <array>

class QMenu;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBR2Grid;

class Tf_tree : public TForm_predek
{
    Q_OBJECT
public:
    Tf_tree(QWidget *parent, TModel &model);
    ~Tf_tree() override;

    TModelExplorer &Explorer() { return m_explorer; }
    void BuildTree();
    void FillAllGrids();
    void FillGrid(TExplorerList list);
    // The details of the node (none: the detail grid hides).
    void ShowNodeDetails(QTreeWidgetItem *node);
    // A click on a list's header cell (column 1 the first after the number).
    void HeaderClicked(TExplorerList list, int column);
    // A double click on a list's data row (1..): the object's editor.
    void RowDoubleClicked(TExplorerList list, int row);
    // "Smazat řádek" on a list's data row (1..).
    void DeleteRow(TExplorerList list, int row);

    // Opens the editor of the object; true when it was accepted.  The
    // program's editors by default; tests set their own.
    std::function<bool(TBase &object)> EditObject;

    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    TBR2Grid *grid = nullptr;
    std::array<TBR2Grid *, elCount> Grids{};
    QMenu *PopupMenu1 = nullptr;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    bool openEditor(TBase &object);
    void refresh();

    TModel &m_model;
    TModelExplorer m_explorer;
    QSplitter *m_splitter = nullptr;
    TExplorerList m_popupList = elEntities;
};

// The explorer on the model, modally.
void ShowModelExplorer(QWidget *parent, TModel &model);
