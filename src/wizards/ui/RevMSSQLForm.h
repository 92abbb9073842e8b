#pragma once
// The MS SQL wizards: one form for the three connection kinds
// (Tf_revNatMSSQL, Tf_revOdbcMSSQL, Tf_revAdoMSSQL), bound to
// TRevMSSQLSession.  The kinds differ in the caption, the first login
// field, the server versions offered and a button or two.

#include "wizards/RevMSSQLSession.h"
#include "wizards/ui/wizard_widgets.h"

#include "editors/ui/form_predek.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;

class Tf_revMSSQL : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_revMSSQL(QWidget *owner, TMssqlKind kind, TRevMSSQLSession::TOpener opener = {});

    TRevMSSQLSession Session;

    QLineEdit *e_AliasName = nullptr;   // the server (native), the connection string (ADO)
    QComboBox *ch_aliasname = nullptr;  // the data source (ODBC)
    QComboBox *cb_VerzeMSSQL = nullptr;
    QComboBox *cb_verzeOdbc = nullptr;     // ODBC
    QToolButton *sb_OdbcConfig = nullptr;  // ODBC
    QToolButton *sb_setup = nullptr;       // ADO
    QLineEdit *e_username = nullptr, *e_password = nullptr;
    QPushButton *b_login = nullptr, *b_Run = nullptr, *b_logout = nullptr, *b_help = nullptr;
    QComboBox *cb_users = nullptr;
    TTableChecks *Tables = nullptr;
    QCheckBox *ch_triggry = nullptr, *ch_procedures = nullptr, *ch_indexy = nullptr, *ch_views = nullptr,
              *ch_permiss = nullptr, *ch_zavrit = nullptr;
    TWizardLog *Memo1 = nullptr;
    QSplitter *Splitter = nullptr;

    TModel *LastModel = nullptr;

    static QString Caption(TMssqlKind kind);
    static QString Section(TMssqlKind kind);

public slots:
    void b_loginClick();
    void b_logoutClick();
    void b_RunClick();
    void sb_OdbcConfigClick();

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    void SetLoginState(TWizardState state);
    void fillLists();
    QWidget *firstField() const;
    // The ODBC form: the data sources of the environment into ch_aliasname,
    // keeping the typed text.
    void fillDataSources();
    bool m_odbcMissing = false;
};
