/*
 * Declares a form that owns its session by value and exposes its widgets as public pointers, which
 * are null until the constructor creates them.
 */
#pragma once
// Tf_RevAdo: the form of the generic OLE DB wizard ("Nepodporované
// databáze") over TRevAdoSession.

#include "wizards/RevAdoSession.h"
#include "wizards/ui/wizard_widgets.h"

#include "editors/ui/form_predek.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tf_RevAdo : public TForm_predek
{
    Q_OBJECT
public:
    // An empty opener is accepted: the form still opens and logs that the client is missing.
    explicit Tf_RevAdo(QWidget *owner, TRevAdoSession::TOpener opener = {});

    TRevAdoSession Session;

    TWizardLog *Memo1 = nullptr;
    QLabel *l_alias = nullptr, *l_username = nullptr, *l_password = nullptr;
    QLineEdit *e_alias = nullptr, *e_username = nullptr, *e_password = nullptr;
    QToolButton *sb_config = nullptr;
    QPushButton *b_login = nullptr, *b_run = nullptr, *b_logout = nullptr;
    TTableChecks *lcb_tables = nullptr;

    // Null until a run succeeds. The form does not delete the model.
    TModel *LastModel = nullptr;

public slots:
    void b_loginClick();
    void b_runClick();
    void b_logoutClick();

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    void SetMode(TWizardState state);
    void fillTables();
};
