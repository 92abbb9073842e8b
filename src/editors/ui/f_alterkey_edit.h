#pragma once
// Tf_AlterKey_Edit: the alternate-key editor (caption "Alternativní
// klíče").  Like the index editor it works on the entity editor's working
// lists; the model changes with the entity editor's OK.  The physical name
// follows the name until it is typed by hand.  Cancel asks nothing.

#include "editors/alterkey_session.h"
#include "editors/ui/form_predek.h"
#include "editors/ui/key_widgets.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TBR2Grid;
class TUVEdit;

class Tf_AlterKey_Edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_AlterKey_Edit(QWidget *parent, TModel &model, TAlterKey &key, TNewList &keyItems, TNewList &attributes);
    ~Tf_AlterKey_Edit() override;
    static Tf_AlterKey_Edit *CreateForAlterKey(QWidget *parent, TModel &model, TAlterKey &key, TNewList &keyItems,
                                               TNewList &attributes);

    TAlterKeyEditSession &Session() { return *m_session; }


    QLineEdit *e_name = nullptr, *e_NamePh = nullptr, *e_vyraz = nullptr;
    TBR2Grid *g1 = nullptr, *g2 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *b_up = nullptr, *b_down = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_notes = nullptr;
    QScrollArea *UserVariablesArea = nullptr;
    QTabWidget *Pages = nullptr;

public slots:
    void OkClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadControls();
    void nameChanged(const QString &text);
    TAlterKeyForm readForm() const;

    std::unique_ptr<TAlterKeyEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    keyeditors::TKeyColumnsPage m_columns{g1, g2, SpeedButton1, SpeedButton2, b_up, b_down, e_vyraz};
    bool m_loading = false;
    QString m_previousName;
};
