#pragma once
// Tf_index_edit: the index editor (caption "Index").  It edits one index of
// the entity open in the entity editor, on that editor's working lists: its
// OK changes the index object and the working index items only, and the
// entity editor keeps or drops them with its own OK or Cancel.  Cancel here
// drops the changes without a question.

#include "editors/index_session.h"
#include "editors/ui/form_predek.h"
#include "editors/ui/key_widgets.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TBR2Grid;
class TUVEdit;

class Tf_index_edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_index_edit(QWidget *parent, TModel &model, TIndex &index, TNewList &indexItems, TNewList &attributes);
    ~Tf_index_edit() override;
    static Tf_index_edit *CreateForIndex(QWidget *parent, TModel &model, TIndex &index, TNewList &indexItems,
                                         TNewList &attributes);

    TIndexEditSession &Session() { return *m_session; }

    // The commands of the page "Index".
    // Switches to the other kind of index.
    void SwitchKind();

    QLineEdit *e_nazev = nullptr, *e_vyraz = nullptr, *e_expr = nullptr, *e_filter = nullptr;
    TBR2Grid *grid1 = nullptr, *grid2 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *b_up = nullptr, *b_down = nullptr;
    QPushButton *sb_indextype = nullptr, *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr;
    QCheckBox *ch_unique = nullptr, *ch_descend = nullptr, *ch_casesensitive = nullptr, *ch_clustered = nullptr;
    QPlainTextEdit *m_storage = nullptr, *m_description = nullptr, *m_note = nullptr;
    QScrollArea *UserVariablesArea = nullptr;
    QTabWidget *Pages = nullptr;

public slots:
    void OkClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadControls();
    void showKind();
    TIndexForm readForm() const;

    std::unique_ptr<TIndexEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    keyeditors::TKeyColumnsPage m_columns{grid1, grid2, SpeedButton1, SpeedButton2, b_up, b_down, e_vyraz};
};
