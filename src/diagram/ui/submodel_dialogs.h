#pragma once
// The two dialogs of a window's submodels.
//
// Tf_submodely ("Submodely") lists the submodels of the window's model and
// adds, edits and deletes them on working copies of the submodels and of
// every placement; nothing of the model changes before OK, which replaces
// the model's submodels and placements at once.  The window that opened it
// then shows a submodel of the new list: no shape or window keeps a
// pointer into the replaced lists.
//
// Tf_SubmodelRelVisible ("Viditelné relace v submodelu") lists the relations
// placed in one submodel and sets which of them are drawn there.

#include "model/lists2.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class TModel;
class TSubmodel;
class tf_design;

class Tf_submodely : public QDialog
{
    Q_OBJECT
public:
    Tf_submodely(QWidget *owner, TModel &model);
    ~Tf_submodely() override;

    // The working lists (tests read them).
    const TNewList &WorkingSubmodels() const { return m_submodels; }
    const TNewList &WorkingPlacements() const { return m_placements; }
    bool Modified() const { return m_modified; }
    bool Accepted() const { return m_accepted; }
    QTableWidget *Grid() const { return m_grid; }
    // The working submodel of a grid row, or nullptr.
    TSubmodel *SubmodelAt(int row) const;

    void b_addClick();
    void b_editClick();
    void b_deleteClick();
    void b_okClick();
    void b_cancelClick();
    void gridDblClick(int row);

    // Runs just before OK replaces the model's submodels and placements, so
    // that the opener lets go of the old ones first.
    std::function<void()> BeforeReplace;

    // Closing: OK hands the working lists to the model; otherwise a changed
    // list asks "Zrušit provedené změny ?" first and No keeps the dialog.
    void done(int result) override;

private:
    void FillGrid();
    void FreeWorkingLists();
    void EditRow(int row);

    TModel &m_model;
    TNewList m_submodels;
    TNewList m_placements;
    QTableWidget *m_grid = nullptr;
    bool m_modified = false;
    bool m_accepted = false;
};

class Tf_SubmodelRelVisible : public QDialog
{
    Q_OBJECT
public:
    Tf_SubmodelRelVisible(QWidget *owner, tf_design *window, TModel &model, TSubmodel &submodel);

    QListWidget *RelationList() const { return m_list; }
    QMenu *ListPopup() const { return m_popup; }
    QPushButton *ApplyButton() const { return m_apply; }
    bool Applied() const { return m_applied; }

    void b_okClick();
    void b_cancelClick();
    void b_applyClick();

private:
    // Every entry's check state into its placement's shown flag; the model
    // is marked changed only when a flag really changed.
    void Store();
    void clb_relaceClickCheck();
    // 0 check, 1 invert, 2 uncheck; the selected entries or all.
    void SetChecks(int how, bool selectedOnly);

    tf_design *m_window = nullptr;
    TModel &m_model;
    TSubmodel &m_submodel;
    QListWidget *m_list = nullptr;
    QMenu *m_popup = nullptr;
    QPushButton *m_apply = nullptr;
    bool m_applied = false;
    bool m_filling = false;
};
