/*
 * Drives one MS SQL import form for the native, ODBC and ADO connections. The kind given to the
 * constructor decides which first login field and extra buttons exist; pointers of the other kinds
 * stay null, and later methods test them instead of the kind. Login copies the fields into
 * Session, and fillLists then shows its owners and tables; choosing another owner changes the
 * session first and refills the lists from it. Marks go back to Session by row number, and a run
 * takes over the check boxes just before it starts. Session's state callback enables and disables
 * the controls.
 */
#include "wizards/ui/RevMSSQLForm.h"

#include "connections/ui/consetup_odbc.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString Tf_revMSSQL::Caption(TMssqlKind kind)
{
    switch (kind) {
    case TMssqlKind::Native: return QStringLiteral("Načtení struktury databaze MS SQL přes nativní link");
    case TMssqlKind::Odbc: return QStringLiteral("Načtení struktury databaze MS SQL přes ODBC");
    case TMssqlKind::Ado: return QStringLiteral("Načtení struktury databaze MS SQL přes ADO");
    }
    // Reached only by a value outside the three enumerators. With no default label, a compiler can
    // warn when a new kind is not handled above.
    return {};
}

// Static because the constructor calls it for the base class argument, when no member exists yet.
// Each kind has its own string, so the three forms do not share one.
QString Tf_revMSSQL::Section(TMssqlKind kind)
{
    switch (kind) {
    case TMssqlKind::Native: return QStringLiteral("RevEngNatMSSQL");
    case TMssqlKind::Odbc: return QStringLiteral("RevEngOdbcMSSQL");
    case TMssqlKind::Ado: return QStringLiteral("RevEngAdoMSSQL");
    }
    return {};
}

Tf_revMSSQL::Tf_revMSSQL(QWidget *owner, TMssqlKind kind, TRevMSSQLSession::TOpener opener)
    : TForm_predek(owner, Section(kind)), Session(kind, opener)
{
    setObjectName(kind == TMssqlKind::Native ? QStringLiteral("Tf_revNatMSSQL")
                  : kind == TMssqlKind::Odbc ? QStringLiteral("Tf_revOdbcMSSQL")
                                             : QStringLiteral("Tf_revAdoMSSQL"));
    setWindowTitle(Caption(kind));
    HelpContext = 1110;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *root = new QVBoxLayout(this);
    Splitter = new QSplitter(Qt::Vertical, this);
    root->addWidget(Splitter);
    auto *upper = new QWidget(Splitter);
    auto *upperLayout = new QHBoxLayout(upper);

    auto *login = new QWidget(upper);
    auto *form = new QFormLayout(login);
    // Creates either ch_aliasname or e_AliasName and never both; firstField and the login slot
    // choose by which of them is not null.
    if (kind == TMssqlKind::Odbc) {
        ch_aliasname = new QComboBox(login);
        ch_aliasname->setObjectName(QStringLiteral("ch_aliasname"));
        ch_aliasname->setEditable(true);
        form->addRow(QStringLiteral("Alias"), ch_aliasname);
    } else {
        e_AliasName = new QLineEdit(login);
        e_AliasName->setObjectName(QStringLiteral("e_AliasName"));
        if (kind == TMssqlKind::Ado) {
            auto *row = new QHBoxLayout;
            row->addWidget(e_AliasName, 1);
            sb_setup = new QToolButton(login);
            sb_setup->setObjectName(QStringLiteral("sb_setup"));
            sb_setup->setText(QStringLiteral("..."));
            row->addWidget(sb_setup);
            form->addRow(QStringLiteral("Přihlašovací řetězec"), row);
        } else {
            form->addRow(QStringLiteral("Databázový server"), e_AliasName);
        }
    }
    cb_VerzeMSSQL = new QComboBox(login);
    cb_VerzeMSSQL->setObjectName(QStringLiteral("cb_VerzeMSSQL"));
    cb_VerzeMSSQL->addItems(TRevMSSQLSession::VersionItems(kind));
    // The index only has meaning within the list of this kind, so the items and the default are
    // both asked for with the same kind.
    cb_VerzeMSSQL->setCurrentIndex(TRevMSSQLSession::DefaultVersionIndex(kind));
    form->addRow(QStringLiteral("Verze MS SQL"), cb_VerzeMSSQL);
    if (kind == TMssqlKind::Odbc) {
        auto *row = new QHBoxLayout;
        cb_verzeOdbc = new QComboBox(login);
        cb_verzeOdbc->setObjectName(QStringLiteral("cb_verzeOdbc"));
        // The first item becomes current when an empty combo box is filled, so the form starts at
        // index 0, the value the login slot also passes for the kinds without this box.
        cb_verzeOdbc->addItems({QStringLiteral("Verze 2"), QStringLiteral("Verze 3")});
        row->addWidget(cb_verzeOdbc, 1);
        sb_OdbcConfig = new QToolButton(login);
        sb_OdbcConfig->setObjectName(QStringLiteral("sb_OdbcConfig"));
        sb_OdbcConfig->setText(QStringLiteral("..."));
        row->addWidget(sb_OdbcConfig);
        form->addRow(QStringLiteral("Verze ODBC"), row);
    }
    AddCredentials(login, form, e_username, e_password);
    auto *buttons = new QHBoxLayout;
    b_login = AddButton(login, buttons, "b_login", QStringLiteral("Login"));
    b_Run = AddButton(login, buttons, "b_Run", QStringLiteral("Spust"));
    b_logout = AddButton(login, buttons, "b_logout", QStringLiteral("Logout"));
    b_help = AddButton(login, buttons, "b_help", QStringLiteral("&Help"));
    BindHelpButton(b_help);
    form->addRow(buttons);
    upperLayout->addWidget(login);

    auto *pages = new QTabWidget(upper);
    Tables = new TTableChecks(pages);
    cb_users = new QComboBox(Tables);
    cb_users->setObjectName(QStringLiteral("cb_users"));
    Tables->Bar->addWidget(cb_users, 1);
    pages->addTab(Tables, QStringLiteral("Entity"));
    auto *settingsPage = new QWidget(pages);
    auto *settingsLayout = new QVBoxLayout(settingsPage);
    auto *group = new QGroupBox(QStringLiteral("Nastavení"), settingsPage);
    auto *switches = new QVBoxLayout(group);
    ch_triggry = AddSwitch(group, switches, "ch_triggry", QStringLiteral("Načíst trigry"), true);
    ch_procedures = AddSwitch(group, switches, "ch_procedures", QStringLiteral("Načíst procedury"), true);
    ch_indexy = AddSwitch(group, switches, "ch_indexy", QStringLiteral("Indexy"), true);
    ch_views = AddSwitch(group, switches, "ch_views", QStringLiteral("Pohledy"), true);
    ch_permiss = AddSwitch(group, switches, "ch_permiss", QStringLiteral("Práva"), false);
    settingsLayout->addWidget(group);
    // One member, two object names: the box is "ch_uzavrit" in the ODBC form and "ch_zavrit" in
    // the others. Code that finds it by name has to know the kind.
    ch_zavrit = AddSwitch(settingsPage, settingsLayout, kind == TMssqlKind::Odbc ? "ch_uzavrit" : "ch_zavrit",
                         QStringLiteral("Po načtení uzavřít"), false);
    settingsLayout->addStretch(1);
    pages->addTab(settingsPage, QStringLiteral("Nastavení"));
    upperLayout->addWidget(pages, 1);

    Memo1 = new TWizardLog(Splitter);
    Splitter->setStretchFactor(1, 1);

    // Session is destroyed before the base class deletes the child widgets, so these callbacks
    // still find them if the session reports something while it goes away.
    Session.OnLog = [this](const QString &line) { Memo1->Line(line); };
    Session.OnStateChange = [this](TWizardState state) { SetLoginState(state); };
    Tables->OnMarkChanged = [this](int row, bool checked) { Session.SetSelected(row, checked); };
    connect(b_login, &QPushButton::clicked, this, &Tf_revMSSQL::b_loginClick);
    connect(b_logout, &QPushButton::clicked, this, &Tf_revMSSQL::b_logoutClick);
    connect(b_Run, &QPushButton::clicked, this, &Tf_revMSSQL::b_RunClick);
    // activated is sent only for a choice made by the user, so setCurrentIndex in fillLists does
    // not come back here. The session changes owner first, because fillLists reads everything from
    // it.
    connect(cb_users, &QComboBox::activated, this, [this](int index) {
        Session.ChooseOwner(index);
        fillLists();
    });

    // What has no client here is said at once; the data-link dialog of OLE
    // DB is not here either.  The ODBC form lists the data sources and
    // offers the program's own administrator of them.
    if (sb_setup) {
        sb_setup->setEnabled(false);
        sb_setup->setToolTip(QStringLiteral("V Linuxu není k dispozici"));
    }
    if (sb_OdbcConfig)
        connect(sb_OdbcConfig, &QToolButton::clicked, this, &Tf_revMSSQL::sb_OdbcConfigClick);
    SetLoginState(TWizardState::Busy);
    // Has to come before fillDataSources, which reads whether b_login is enabled to decide on the
    // ODBC button.
    SetLoginState(TWizardState::LoggedOut);
    // The ODBC form does not test opener: listing the data sources already logs a message when it
    // fails. The other kinds have no such step and report a missing client here.
    if (kind == TMssqlKind::Odbc)
        fillDataSources();
    else if (!opener)
        Memo1->Line(TRevMSSQLSession::MissingClientMessage(kind));
}

void Tf_revMSSQL::fillDataSources()
{
    // Kept because clear also empties the edit text and addItems then selects the first name. With
    // "Sales" typed and the sources "Archive" and "Sales", the field would show "Archive" until
    // setEditText puts "Sales" back.
    const QString typed = ch_aliasname->currentText();
    QStringList names;
    try {
        names = TRevMSSQLSession::OdbcDataSources();
        m_odbcMissing = false;
    } catch (const EBrindleError &e) {
        // Without unixODBC the form still opens and says what to install.
        m_odbcMissing = true;
        // names is still empty at this point, so the list below is emptied too, while the typed
        // text survives.
        Memo1->Line(e.message());
    }
    ch_aliasname->clear();
    ch_aliasname->addItems(names);
    ch_aliasname->setEditText(typed);
    // Both conditions count: a refresh must not enable the button while the form is logged in or
    // busy, nor when the listing has failed.
    sb_OdbcConfig->setEnabled(!m_odbcMissing && b_login->isEnabled());
}

void Tf_revMSSQL::sb_OdbcConfigClick()
{
    {
        // The inner block destroys the dialog before the sources are read again. The refresh runs
        // however the dialog was closed, as its result is not looked at.
        Tf_OdbcAdmin admin(this);
        admin.exec();
    }
    fillDataSources();
}

// Exactly one of the two exists, so the result is not null once the constructor has built the
// form. Its object name also serves as the settings key.
QWidget *Tf_revMSSQL::firstField() const
{
    return ch_aliasname ? static_cast<QWidget *>(ch_aliasname) : static_cast<QWidget *>(e_AliasName);
}

void Tf_revMSSQL::SetLoginState(TWizardState state)
{
    // Busy makes both flags false, which disables each control handled here until the session
    // reports another state.
    const bool out = state == TWizardState::LoggedOut;
    const bool in = state == TWizardState::LoggedIn;
    // cb_verzeOdbc is null outside the ODBC form, so the loop tests each pointer.
    for (QWidget *w : {firstField(), static_cast<QWidget *>(e_username), static_cast<QWidget *>(e_password),
                       static_cast<QWidget *>(b_login), static_cast<QWidget *>(cb_VerzeMSSQL),
                       static_cast<QWidget *>(cb_verzeOdbc)})
        if (w)
            w->setEnabled(out);
    if (sb_OdbcConfig)
        sb_OdbcConfig->setEnabled(out && !m_odbcMissing);
    // No null test is needed, since these three are created for every kind. The Help button is
    // left out and stays usable in every state.
    for (QWidget *w : {static_cast<QWidget *>(b_Run), static_cast<QWidget *>(b_logout), static_cast<QWidget *>(cb_users)})
        w->setEnabled(in);
    Tables->SetActive(in);
}

void Tf_revMSSQL::fillLists()
{
    {
        // Silences the combo box while it is emptied and refilled, when its current index passes
        // through values nobody chose. The block ends before the table list is filled.
        const QSignalBlocker quiet(cb_users);
        cb_users->clear();
        for (const TRevMSSQLSession::TOwner &o : Session.Owners())
            cb_users->addItem(o.Name);
        // Items are added in the order of Owners, so an index in the box is an index in that list,
        // both here and in ChooseOwner.
        cb_users->setCurrentIndex(Session.ChosenOwner());
    }
    QStringList items;
    for (int i = 0; i < Session.TableCount(); ++i)
        items << Session.TableItem(i);
    // Row numbers are session table numbers. After the owner changes, the whole list is filled
    // again so that a mark does not land on a table of the former owner.
    Tables->Fill(items, [this](int row) { return Session.IsSelected(row); });
}

void Tf_revMSSQL::b_loginClick()
{
    // The text goes to the session as typed, without trimming: a data source name for ODBC, a
    // server for the native form, a connection string for ADO.
    Session.Source = ch_aliasname ? ch_aliasname->currentText() : e_AliasName->text();
    Session.UserName = e_username->text();
    Session.Password = e_password->text();
    Session.VersionIndex = cb_VerzeMSSQL->currentIndex();
    Session.OdbcVersionIndex = cb_verzeOdbc ? cb_verzeOdbc->currentIndex() : 0;
    try {
        Session.Login();
    } catch (const EBrindleError &e) {
        // The lists are read again after a failure too, so they match the session before the
        // message appears.
        fillLists();
        ShowErrorMessage(e.message());
        return;
    }
    fillLists();
}

void Tf_revMSSQL::b_logoutClick()
{
    // The session goes first, because fillLists only shows what it holds at that moment.
    Session.Logout();
    fillLists();
}

void Tf_revMSSQL::b_RunClick()
{
    // Read at each run, so boxes changed since the login or the last run take effect without a new
    // login.
    Session.LoadTriggers = ch_triggry->isChecked();
    Session.LoadProcedures = ch_procedures->isChecked();
    Session.LoadIndexes = ch_indexy->isChecked();
    Session.LoadViews = ch_views->isChecked();
    Session.LoadPermissions = ch_permiss->isChecked();
    try {
        // A failed run leaves LastModel as it was and returns early, so the form stays open even
        // when closing is ticked.
        LastModel = Session.Run();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return;
    }
    if (ch_zavrit->isChecked())
        accept();
}

void Tf_revMSSQL::LoadPlacementValues(QSettings &settings)
{
    // The key is the object name, "ch_aliasname" for ODBC and "e_AliasName" otherwise. Renaming
    // the widget would lose the stored value; a missing key gives an empty field.
    const QString first = settings.value(firstField()->objectName()).toString();
    if (ch_aliasname)
        ch_aliasname->setEditText(first);
    else
        e_AliasName->setText(first);
    e_username->setText(settings.value(QStringLiteral("e_username")).toString());
    // The same six boxes are listed in SavePlacementValues; a switch added to only one of the two
    // would not be carried over.
    RestoreSwitches(settings, {ch_triggry, ch_procedures, ch_indexy, ch_views, ch_permiss, ch_zavrit}, Splitter);
}

void Tf_revMSSQL::SavePlacementValues(QSettings &settings)
{
    // The password is never kept.
    settings.setValue(firstField()->objectName(), ch_aliasname ? ch_aliasname->currentText() : e_AliasName->text());
    // The chosen server version and ODBC version are not stored here, so a new form starts with
    // their defaults.
    settings.setValue(QStringLiteral("e_username"), e_username->text());
    KeepSwitches(settings, {ch_triggry, ch_procedures, ch_indexy, ch_views, ch_permiss, ch_zavrit}, Splitter);
}
