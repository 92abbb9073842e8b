/*
 * Builds the ADO wizard's login fields, table list and log, and passes the user's actions to
 * Session. Login copies the fields into the session and then lists its tables; marks set in the
 * list go straight into the session's table records. Session answers through two callbacks, one
 * adding a log line and one switching the controls by state, so the button slots enable and
 * disable nothing themselves. The alias and user name are kept in the settings, the password is
 * not.
 */
#include "wizards/ui/RevAdoForm.h"

#include "model/errors.h"
#include "model/prompt.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

// opener is passed to Session without being moved, because the end of the body tests it again:
// without an opener the log starts with the missing-client message.
Tf_RevAdo::Tf_RevAdo(QWidget *owner, TRevAdoSession::TOpener opener)
    : TForm_predek(owner, QStringLiteral("ERAdo")), Session(opener)
{
    setObjectName(QStringLiteral("Tf_RevAdo"));
    setWindowTitle(QStringLiteral("Univerzální reverse engineering přes ADO"));

    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *form = new QFormLayout;
    auto *alias = new QHBoxLayout;
    e_alias = new QLineEdit(this);
    e_alias->setObjectName(QStringLiteral("e_alias"));
    alias->addWidget(e_alias, 1);
    sb_config = new QToolButton(this);
    sb_config->setObjectName(QStringLiteral("sb_config"));
    sb_config->setText(QStringLiteral("..."));
    // The data-link dialog of OLE DB is not here.
    sb_config->setToolTip(QStringLiteral("V Linuxu není k dispozici"));
    alias->addWidget(sb_config);
    l_alias = new QLabel(QStringLiteral("Databáze"), this);
    form->addRow(l_alias, alias);
    e_username = new QLineEdit(this);
    e_username->setObjectName(QStringLiteral("e_username"));
    l_username = new QLabel(QStringLiteral("User name"), this);
    form->addRow(l_username, e_username);
    e_password = new QLineEdit(this);
    e_password->setObjectName(QStringLiteral("e_password"));
    e_password->setEchoMode(QLineEdit::Password);
    l_password = new QLabel(QStringLiteral("Password"), this);
    form->addRow(l_password, e_password);
    left->addLayout(form);
    auto *buttons = new QHBoxLayout;
    b_login = new QPushButton(QStringLiteral("Login"), this);
    b_login->setObjectName(QStringLiteral("b_login"));
    b_run = new QPushButton(QStringLiteral("Spusť"), this);
    b_run->setObjectName(QStringLiteral("b_run"));
    b_logout = new QPushButton(QStringLiteral("Logout"), this);
    b_logout->setObjectName(QStringLiteral("b_logout"));
    // In a dialog an auto-default button answers Enter typed in a field. With this off, Enter in
    // the password field presses none of the three.
    for (QPushButton *b : {b_login, b_run, b_logout}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    Memo1 = new TWizardLog(this);
    left->addWidget(Memo1, 1);
    root->addLayout(left, 1);
    lcb_tables = new TTableChecks(this);
    lcb_tables->List->setObjectName(QStringLiteral("lcb_tables"));
    root->addWidget(lcb_tables, 1);

    // The callbacks reach the widgets through this. Session is a member, so it is destroyed before
    // the QWidget base deletes its children, and a line logged at that time still finds Memo1.
    Session.OnLog = [this](const QString &line) { Memo1->Line(line); };
    Session.OnStateChange = [this](TWizardState state) { SetMode(state); };
    // The row is used as an index into Tables with no range check, so the list has to show the
    // tables in the reader's order.
    lcb_tables->OnMarkChanged = [this](int row, bool checked) {
        Session.Reader().Tables[size_t(row)].Selected = checked;
    };
    connect(b_login, &QPushButton::clicked, this, &Tf_RevAdo::b_loginClick);
    connect(b_run, &QPushButton::clicked, this, &Tf_RevAdo::b_runClick);
    connect(b_logout, &QPushButton::clicked, this, &Tf_RevAdo::b_logoutClick);
    SetMode(TWizardState::LoggedOut);
    if (!opener)
        Memo1->Line(TRevAdoSession::MissingClientMessage());
}

// Busy is neither out nor in, so during a login or a run the fields, the buttons and the list are
// all off.
void Tf_RevAdo::SetMode(TWizardState state)
{
    const bool out = state == TWizardState::LoggedOut;
    const bool in = state == TWizardState::LoggedIn;
    for (QWidget *w : {static_cast<QWidget *>(e_alias), static_cast<QWidget *>(e_username),
                       static_cast<QWidget *>(e_password), static_cast<QWidget *>(b_login), static_cast<QWidget *>(l_alias),
                       static_cast<QWidget *>(l_username), static_cast<QWidget *>(l_password)})
        w->setEnabled(out);
    sb_config->setEnabled(false);
    b_run->setEnabled(in);
    b_logout->setEnabled(in);
    lcb_tables->SetActive(in);
    // Qt keeps override cursors on a stack: Busy pushes one and the next other state pops one. The
    // test below covers calls with no cursor set, such as the one from the constructor.
    if (state == TWizardState::Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Tf_RevAdo::fillTables()
{
    lcb_tables->Fill(Session.Reader().TableItems(), [this](int row) { return Session.Reader().Tables[size_t(row)].Selected; });
}

void Tf_RevAdo::b_loginClick()
{
    Session.ConnectionString = e_alias->text();
    Session.UserName = e_username->text();
    Session.Password = e_password->text();
    // Errors of the login are in the log.
    Session.Login();
    // Runs whether or not the login succeeded, so the list shows what the reader holds now and not
    // the rows of an earlier session.
    fillTables();
}

void Tf_RevAdo::b_runClick()
{
    try {
        // Assigned only when Run returns; after an EBrindleError the former value stays.
        LastModel = Session.Run();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
}

void Tf_RevAdo::b_logoutClick()
{
    Session.Logout();
    fillTables();
}

void Tf_RevAdo::LoadPlacementValues(QSettings &settings)
{
    // A key that was never stored gives an empty string, which leaves the field blank.
    e_alias->setText(settings.value(QStringLiteral("e_alias")).toString());
    e_username->setText(settings.value(QStringLiteral("e_username")).toString());
}

void Tf_RevAdo::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("e_alias"), e_alias->text());
    settings.setValue(QStringLiteral("e_username"), e_username->text());
}
