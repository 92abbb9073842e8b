#pragma once
// Tf_relace_edit: the relation editor (caption "Relace").  It edits one
// relation through a working copy (TRelationEditSession): kind and
// partiality, cardinality, the migrated parent key, the integrity actions
// and how each is generated, user variables, description and notes, with a
// picture of the relation, its migrated key pairs and its DDL.  The model
// changes only when the dialog closes accepted; the opener propagates the
// foreign keys afterwards.

#include "editors/relation_session.h"
#include "editors/ui/form_predek.h"

#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QsciScintilla;
class TBR2Grid;
class TUVEdit;

// What the picture shows: the kind and partiality chosen now and the two
// entities' names.
struct TRelationPictureState
{
    quint8 Kind = 0, ParentPartiality = 0, ChildPartiality = 0;
    QString ParentName, ChildName;
};
// Paints the picture into a rectangle of the given size at (0, 0).
void PaintRelationPicture(QPainter &painter, QSize size, const TRelationPictureState &state);

class TRelationPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TRelationPicture(QWidget *parent);
    TRelationPictureState State;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class Tf_relace_edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_relace_edit(QWidget *parent, TModel &model, TRelace &relation);
    ~Tf_relace_edit() override;
    static Tf_relace_edit *CreateForRelation(QWidget *parent, TModel &model, TRelace &relation);

    TRelationEditSession &Session() { return *m_session; }
    void RefreshDdlPreview();

    QLineEdit *e_name = nullptr, *e_fname = nullptr, *e_cardinalityNvalue = nullptr;
    QGroupBox *r_typ = nullptr, *r_parc1 = nullptr, *r_parc2 = nullptr;
    QButtonGroup *TypeButtons = nullptr, *ParentButtons = nullptr, *ChildButtons = nullptr;
    QComboBox *cb_pkparent = nullptr;
    QLabel *l_CardinalityN = nullptr;
    QComboBox *c_parent_update = nullptr, *c_parent_delete = nullptr, *c_child_insert = nullptr,
              *c_child_update = nullptr;
    // The ten generation lists in the order of the relation's fields.
    std::array<QComboBox *, 10> GenerationBoxes{};
    TBR2Grid *sg1 = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_note = nullptr;
    QScrollArea *UserVariablesArea = nullptr;
    QsciScintilla *mDDL = nullptr;
    QWidget *IntegrityPage = nullptr, *DdlPage = nullptr;
    QTabWidget *Pages = nullptr;
    QCheckBox *ch_gener = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr, *b_Todo = nullptr;
    TRelationPicture *PaintBox1 = nullptr;

public slots:
    void OkClicked();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadControls();
    void kindClicked();
    void partialityClicked();
    void parentKeyChanged();
    void fillKeyGrid();
    TRelationForm readForm() const;

    std::unique_ptr<TRelationEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    bool m_ddlShown = false;
    bool m_loading = false;
};
