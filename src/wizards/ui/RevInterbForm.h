#pragma once
// The InterBase wizards: Tf_revNatInterb over the Firebird client library,
// and the same form as Tf_revBdeInterb, which says that BDE is not
// available here.  The form binds its controls to TRevNatInterbSession.

#include "wizards/RevInterbSession.h"
#include "wizards/ui/wizard_widgets.h"

#include "editors/ui/form_predek.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

class Tf_revNatInterb : public TForm_predek
{
    Q_OBJECT
public:
    // bde: the form of the BDE wizard, whose login is not available.
    explicit Tf_revNatInterb(QWidget *owner, bool bde = false, TRevNatInterbSession::TOpener opener = {});

    TRevNatInterbSession Session;

    QLineEdit *e_aliasname = nullptr;   // the database path (native)
    QComboBox *ch_aliasname = nullptr;  // the alias (BDE)
    QComboBox *cb_typInterbase = nullptr;
    QLineEdit *e_username = nullptr, *e_password = nullptr;
    QPushButton *b_login = nullptr, *b_logout = nullptr, *b_Run = nullptr, *b_help = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TTableChecks *Tables = nullptr;
    QCheckBox *ch_triggry = nullptr, *ch_procedures = nullptr, *ch_indexy = nullptr, *ch_collation = nullptr,
              *ch_character_set = nullptr, *ch_views = nullptr, *ch_permiss = nullptr, *ch_uzavrit = nullptr;
    TWizardLog *Memo1 = nullptr;
    QSplitter *Splitter = nullptr;

    // The model of the last run; it belongs to its window.
    TModel *LastModel = nullptr;

    static QString BdeMissingMessage();

public slots:
    void b_loginClick();
    void b_logoutClick();
    void b_RunClick();

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    void SetLoginState(TWizardState state);
    void fillTables();

    bool m_bde;
};
