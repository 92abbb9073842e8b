#pragma once
// Tf_entita_view: the entity editor (caption "Entita").  It edits one
// entity with its attributes, indexes and alternate keys through the
// working lists of TEntityEditSession, shows the entity's relations, the
// generated DDL of the table and opens its to-do list.  The model changes
// only at OK; the opener propagates the foreign keys when Modified is set.

#include "editors/entity_session.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QsciScintilla;
class TBR2Grid;
class TUVEdit;
class TEntity;
class TModel;

class Tf_entita_view : public TForm_predek
{
    Q_OBJECT
public:
    Tf_entita_view(QWidget *parent, TModel &model, TEntity &entity);
    ~Tf_entita_view() override;
    static Tf_entita_view *CreateForEntity(QWidget *parent, TModel &model, TEntity &entity);

    TEntityEditSession &Session() { return *m_session; }
    TModel &Model() const { return m_model; }

    // Used by the attribute editor.
    void AddWorkingAttribute(TAttribute *attribute);
    void FillAttributeGrid();
    void FillIndexGrid();
    void FillAlterKeyGrid();
    void FillRelationTree();
    void RefreshDdlPreview();
    void QuickAddAttribute();
    void DeleteAttribute();
    void EditAttribute();
    void AddAttribute();
    void AddIndex();
    void EditIndex();
    void AddAlterKey();
    void EditAlterKey();

    // The controls.
    QLineEdit *e_entita = nullptr, *e_tabulka = nullptr, *e_PkConstraintName = nullptr, *e_atrname = nullptr;
    QPushButton *b_tab = nullptr, *b_ToDO = nullptr, *B_add = nullptr, *b_edit = nullptr, *b_delete = nullptr,
                *b_atr_up = nullptr, *b_atr_down = nullptr, *b_speed_add = nullptr, *b_add_ind = nullptr,
                *b_edit_i = nullptr, *b_delete_i = nullptr, *sb_ind_up = nullptr, *sb_ind_down = nullptr,
                *b_add_alt = nullptr, *b_edit_alt = nullptr, *b_delete_alt = nullptr, *b_ok = nullptr,
                *b_cancel = nullptr, *b_help = nullptr;
    QCheckBox *ch_generovat = nullptr;
    TBR2Grid *g_atrib = nullptr, *g_index = nullptr, *g_altkeys = nullptr;
    QTabWidget *Pages = nullptr;
    QScrollArea *UserVariablesArea = nullptr;
    QsciScintilla *m_trigger_user = nullptr, *mDDL = nullptr;
    QPlainTextEdit *M_storage = nullptr, *m_description = nullptr, *m_note = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QWidget *DdlPage = nullptr;

public slots:
    void OkClicked();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadControls();
    TEntityForm readForm();
    void storeControls();
    void attributeCellDoubleClicked(int row, int column);
    int currentAttribute() const;

    TModel &m_model;
    TEntity &m_entity;
    std::unique_ptr<TEntityEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    bool m_loading = false;
    bool m_ddlShown = false;
    QString m_previousEntityName;
};
