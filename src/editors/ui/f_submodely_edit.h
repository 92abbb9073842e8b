#pragma once
// Tf_submodely_edit: the submodel editor (caption "Submodel").  Name, grid
// and display switches of one submodel and the entities placed in it,
// against a placement list (the model's, or the working list of the
// submodel list dialog).  The main view's name and entities are locked.

#include "editors/submodel_session.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

class Tf_submodely_edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_submodely_edit(QWidget *parent, TModel &model, TSubmodel &submodel, Tlist_submod_items &placements,
                      const std::vector<TEntity *> *selection = nullptr);
    ~Tf_submodely_edit() override;
    static Tf_submodely_edit *CreateForSubmodel(QWidget *parent, TModel &model, Tlist_submod_items &placements,
                                                TSubmodel &submodel);
    static Tf_submodely_edit *CreateFromSelection(QWidget *parent, TModel &model,
                                                  const std::vector<TEntity *> &selection,
                                                  Tlist_submod_items &placements, TSubmodel &submodel);

    TSubmodelEditSession &Session() { return *m_session; }

    // The buttons and the popup menu: all or the highlighted entries.
    enum TCheckAction { CheckAll, UncheckAll, InvertAll, CheckSelected, InvertSelected, UncheckSelected };
    void ApplyCheck(TCheckAction action);

    QLineEdit *e_name = nullptr;
    QTabWidget *Pages = nullptr;
    QWidget *EntityPage = nullptr, *GridPage = nullptr;
    QListWidget *cmb1 = nullptr;
    QToolButton *sb_select = nullptr, *sb_unselect = nullptr, *sb_invert = nullptr;
    QMenu *EntityMenu = nullptr;
    QCheckBox *ch_grid = nullptr, *ch_snap = nullptr;
    QDoubleSpinBox *se_gridx = nullptr, *se_gridy = nullptr;
    QCheckBox *ch_straight = nullptr, *ch_shadow = nullptr, *ch_physical = nullptr, *ch_fullrole = nullptr,
              *ch_syntax = nullptr, *ch_indexes = nullptr, *ch_relnames = nullptr, *ch_align = nullptr,
              *ch_usertype = nullptr, *ch_pk = nullptr, *ch_fk = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr;

public slots:
    void OkClicked();
    void reject() override;

private:
    void buildControls();
    void loadControls();
    TSubmodelForm readForm() const;

    std::unique_ptr<TSubmodelEditSession> m_session;
    bool m_programmatic = false;
};
