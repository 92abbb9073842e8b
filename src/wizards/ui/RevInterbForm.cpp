/*
 * Runs the InterBase import form in two variants chosen by one flag: the native one logs in
 * through Session, while the BDE one shows much the same controls but answers Login with a message
 * and stops. The constructor creates the alias field of its own variant and leaves the other
 * pointer null, so later code has to test it or know the variant. After a native login the
 * session's tables are listed, marks go back to Session by row number, and a run first copies the
 * check boxes into it. Session reports state changes through a callback that switches the
 * controls.
 */
#include "wizards/ui/RevInterbForm.h"

#include "model/errors.h"
#include "model/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

QString Tf_revNatInterb::BdeMissingMessage()
{
    return QStringLiteral("BDE (Borland Database Engine) není v Linuxu k dispozici; databázi InterBase a Firebird "
                          "načte průvodce „Interbase přes nativní připojení“.");
}

// The flag already matters before the body: it picks the string given to the base class, so the
// two variants are kept apart there as well.
Tf_revNatInterb::Tf_revNatInterb(QWidget *owner, bool bde, TRevNatInterbSession::TOpener opener)
    : TForm_predek(owner, bde ? QStringLiteral("RevEngBDEInterb") : QStringLiteral("RevEngNatInterb")),
      Session(std::move(opener)), m_bde(bde)
{
    setObjectName(bde ? QStringLiteral("Tf_revBdeInterb") : QStringLiteral("Tf_revNatInterb"));
    setWindowTitle(bde ? QStringLiteral("Načtení struktury databaze Interbase 4,5,6 pres BDE")
                       : QStringLiteral("Načtení struktury databaze Interbase 4,5,6 přes nativní link"));
    HelpContext = bde ? 600 : 1110;

    auto *root = new QVBoxLayout(this);
    Splitter = new QSplitter(Qt::Vertical, this);
    root->addWidget(Splitter);
    auto *upper = new QWidget(Splitter);
    auto *upperLayout = new QHBoxLayout(upper);

    auto *login = new QWidget(upper);
    auto *form = new QFormLayout(login);
    if (bde) {
        ch_aliasname = new QComboBox(login);
        ch_aliasname->setObjectName(QStringLiteral("ch_aliasname"));
        ch_aliasname->setEditable(true);
        form->addRow(QStringLiteral("Alias"), ch_aliasname);
    } else {
        e_aliasname = new QLineEdit(login);
        e_aliasname->setObjectName(QStringLiteral("e_aliasname"));
        form->addRow(QStringLiteral("Databáze"), e_aliasname);
    }
    cb_typInterbase = new QComboBox(login);
    cb_typInterbase->setObjectName(QStringLiteral("cb_typInterbase"));
    QStringList versions = TRevNatInterbSession::VersionItems();
    // Replaces two labels in place, so the number and order of the entries stay as VersionItems
    // gives them. That list must have at least four entries, because index 3 is written without a
    // check.
    if (bde) {
        versions[1] = QStringLiteral("Interbase 5,6");
        versions[3] = QStringLiteral("Interbase 6 SQL 3  (zastaralé)");
    }
    cb_typInterbase->addItems(versions);
    cb_typInterbase->setCurrentIndex(0);
    form->addRow(QStringLiteral("Typ Interbase"), cb_typInterbase);
    AddCredentials(login, form, e_username, e_password);
    auto *buttons = new QHBoxLayout;
    b_login = AddButton(login, buttons, "b_login", QStringLiteral("Login"));
    b_logout = AddButton(login, buttons, "b_logout", QStringLiteral("Logout"));
    b_Run = AddButton(login, buttons, "b_Run", QStringLiteral("Spust"));
    b_help = AddButton(login, buttons, "b_help", QStringLiteral("&Help"));
    b_help->setProperty("HelpContext", bde ? 600 : 1110);
    BindHelpButton(b_help);
    form->addRow(buttons);
    upperLayout->addWidget(login);

    PageControl1 = new QTabWidget(upper);
    Tables = new TTableChecks(PageControl1);
    PageControl1->addTab(Tables, QStringLiteral("Entity"));
    auto *settingsPage = new QWidget(PageControl1);
    auto *settingsLayout = new QVBoxLayout(settingsPage);
    auto *group = new QGroupBox(QStringLiteral("Nastavení"), settingsPage);
    auto *switches = new QVBoxLayout(group);
    ch_triggry = AddSwitch(group, switches, "ch_triggry", QStringLiteral("Načíst trigry"), true);
    ch_procedures = AddSwitch(group, switches, "ch_procedures", QStringLiteral("Načíst procedury"), true);
    ch_indexy = AddSwitch(group, switches, "ch_indexy", QStringLiteral("Indexy"), true);
    ch_collation = AddSwitch(group, switches, "ch_collation", QStringLiteral("Collation"), false);
    ch_character_set = AddSwitch(group, switches, "ch_character_set", QStringLiteral("Character set"), false);
    ch_views = AddSwitch(group, switches, "ch_views", QStringLiteral("Pohledy"), true);
    ch_permiss = AddSwitch(group, switches, "ch_permiss", QStringLiteral("Práva"), false);
    settingsLayout->addWidget(group);
    // Closing after a run starts ticked in the BDE form and unticked in the native one.
    ch_uzavrit = AddSwitch(settingsPage, settingsLayout, "ch_uzavrit", QStringLiteral("Po načtení uzavřít"), bde);
    settingsLayout->addStretch(1);
    PageControl1->addTab(settingsPage, QStringLiteral("Nastavení"));
    upperLayout->addWidget(PageControl1, 1);

    Memo1 = new TWizardLog(Splitter);
    // Index 1 is the log, the second widget created in the splitter. Extra height goes to it,
    // while the upper part keeps the default factor 0.
    Splitter->setStretchFactor(1, 1);

    // Set after the widgets are built, because the handlers use Memo1, Tables and the buttons
    // without testing them for null.
    Session.OnLog = [this](const QString &line) { Memo1->Line(line); };
    Session.OnStateChange = [this](TWizardState state) { SetLoginState(state); };
    Tables->OnMarkChanged = [this](int row, bool checked) { Session.SetSelected(row, checked); };
    connect(b_login, &QPushButton::clicked, this, &Tf_revNatInterb::b_loginClick);
    connect(b_logout, &QPushButton::clicked, this, &Tf_revNatInterb::b_logoutClick);
    connect(b_Run, &QPushButton::clicked, this, &Tf_revNatInterb::b_RunClick);
    // The form opens logged out.
    b_logout->setEnabled(false);
    b_Run->setEnabled(false);
    Tables->SetActive(false);
    if (bde)
        Memo1->Line(BdeMissingMessage());
}

void Tf_revNatInterb::SetLoginState(TWizardState state)
{
    const bool out = state == TWizardState::LoggedOut;
    const bool in = state == TWizardState::LoggedIn;
    // One of the two alias pointers is null in each variant, hence the test in the loop. The casts
    // give the list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(e_aliasname), static_cast<QWidget *>(ch_aliasname),
                       static_cast<QWidget *>(e_username), static_cast<QWidget *>(e_password),
                       static_cast<QWidget *>(b_login), static_cast<QWidget *>(cb_typInterbase)})
        if (w)
            w->setEnabled(out);
    b_Run->setEnabled(in);
    b_logout->setEnabled(in);
    Tables->SetActive(in);
    // Comes after SetActive so that in the BDE form the list ends up enabled in each state.
    if (Tables->List && m_bde)
        Tables->List->setEnabled(true);
}

// Names are added in session order, so row 2 of the list is table 2 of the session. IsSelected
// here and SetSelected in the mark callback both rely on that.
void Tf_revNatInterb::fillTables()
{
    QStringList names;
    for (int i = 0; i < Session.TableCount(); ++i)
        names << Session.TableName(i);
    Tables->Fill(names, [this](int row) { return Session.IsSelected(row); });
}

void Tf_revNatInterb::b_loginClick()
{
    // Emptied before the attempt, so a failed login does not leave the tables of an earlier one on
    // view.
    Tables->Fill({}, {});
    // This return also protects the lines below: e_aliasname is null in the BDE form.
    if (m_bde) {
        ShowErrorMessage(BdeMissingMessage());
        return;
    }
    // Only the path is trimmed, so " /data/a.fdb " becomes "/data/a.fdb". Spaces in the user name
    // and password are kept, as they may be part of them.
    Session.DatabasePath = e_aliasname->text().trimmed();
    Session.UserName = e_username->text();
    Session.Password = e_password->text();
    Session.VersionIndex = cb_typInterbase->currentIndex();
    try {
        Session.Login();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return;
    }
    fillTables();
}

void Tf_revNatInterb::b_logoutClick()
{
    Session.Logout();
    Tables->Fill({}, {});
}

void Tf_revNatInterb::b_RunClick()
{
    // The log then shows this run alone; the lines of the login go too.
    Memo1->clear();
    // The switches are copied at each run and not at login, so a box changed between two runs
    // counts for the second.
    Session.LoadTriggers = ch_triggry->isChecked();
    Session.LoadProcedures = ch_procedures->isChecked();
    Session.LoadIndexes = ch_indexy->isChecked();
    Session.LoadCollation = ch_collation->isChecked();
    Session.LoadCharacterSet = ch_character_set->isChecked();
    Session.LoadViews = ch_views->isChecked();
    Session.LoadPermissions = ch_permiss->isChecked();
    try {
        LastModel = Session.Run();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        // A failed run leaves the form open even when closing is ticked, so the log can still be
        // read.
        return;
    }
    // Comes before the check box is read, so the box counts as it stands after this call.
    userPrompt().processEvents();
    if (ch_uzavrit->isChecked())
        accept();
}

void Tf_revNatInterb::LoadPlacementValues(QSettings &settings)
{
    // The two variants store the alias under different keys, each named after its own widget.
    if (e_aliasname)
        e_aliasname->setText(settings.value(QStringLiteral("e_aliasname")).toString());
    // Sets the text only; the stored alias need not be an item of the list.
    if (ch_aliasname)
        ch_aliasname->setEditText(settings.value(QStringLiteral("ch_aliasname")).toString());
    e_username->setText(settings.value(QStringLiteral("e_username")).toString());
    RestoreSwitches(settings, {ch_triggry, ch_procedures, ch_indexy, ch_collation, ch_character_set, ch_views, ch_permiss, ch_uzavrit},
                    Splitter);
}

void Tf_revNatInterb::SavePlacementValues(QSettings &settings)
{
    // The password is never kept.
    if (e_aliasname)
        settings.setValue(QStringLiteral("e_aliasname"), e_aliasname->text());
    // currentText also returns an alias that was typed and not picked from the list.
    if (ch_aliasname)
        settings.setValue(QStringLiteral("ch_aliasname"), ch_aliasname->currentText());
    settings.setValue(QStringLiteral("e_username"), e_username->text());
    // The same eight boxes are named in LoadPlacementValues; a new switch has to be added to both
    // to survive a restart.
    KeepSwitches(settings, {ch_triggry, ch_procedures, ch_indexy, ch_collation, ch_character_set, ch_views, ch_permiss, ch_uzavrit},
                 Splitter);
}
