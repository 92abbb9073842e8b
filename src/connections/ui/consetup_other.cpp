/*
 * Builds the setup forms for Access, ADO, ODAC and the two DBISAM kinds. A form lays its fields
 * into the inherited Panel1 in its constructor, and LoadParams and SaveParams then move the values
 * between those fields and the named entries of a TConnectionParams list. Edits report themselves
 * through the inherited Changed, which is wired to the fields' change signals. None of these forms
 * opens a connection; the remote form's test resets its displayed state and shows an error. The
 * password dialog at the end stands apart from the setup forms: TDBISAMLoginPrompt keeps one
 * instance of it and prepares it again before each question.
 */
#include "connections/ui/consetup_other.h"

#include "connections/other_kinds.h"
#include "model/prompt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by the given parent. The object name repeats the member's name, so the
// field can be found with findChild; it is read as Latin-1, so keep it to plain ASCII.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A file chosen in the folder of the current text; the text stays when the
// dialog is cancelled.
void chooseFile(QWidget *parent, QLineEdit *target, const QString &filter, const QString &suffix)
{
    // The start folder is the directory part of the current text: "/data/db/stock.mdb" opens
    // "/data/db", while a bare "stock.mdb" gives ".", the working directory.
    QFileDialog dialog(parent, QString(), QFileInfo(target->text()).path(), filter);
    // A name typed without an extension gets this suffix, so "stock" is looked up as "stock.mdb"
    // when the caller passes "mdb".
    dialog.setDefaultSuffix(suffix);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // ExistingFile mode yields one file, hence first(). Setting the text emits textChanged when it
    // differs, which is how a picked file reaches Changed without a call of its own here.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        target->setText(dialog.selectedFiles().first());
}

} // namespace

// ----------------------------------------------------------------------- DAO

const QString Tf_ConSetUpDAO::DatabaseFilter = QStringLiteral("Databáze Access (*.mdb *.mde);;Všechny soubory (*)");
// The dialog starts on the first entry, so it lists files named system.mdw until the user picks a
// wider one.
const QString Tf_ConSetUpDAO::WorkgroupFilter =
    QStringLiteral("Informační soubor system.mdw (system.mdw);;Informační soubor (*.mdw);;Všechny soubory (*)");

Tf_ConSetUpDAO::Tf_ConSetUpDAO(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Nastavení nativního připojení k Accessu"));
    auto *form = new QFormLayout;
    EdDatabaseName = edit(this, "EdDatabaseName");
    SbSelectDir = new QToolButton(this);
    SbSelectDir->setObjectName(QStringLiteral("SbSelectDir"));
    SbSelectDir->setText(QStringLiteral("…"));
    EdWorkgroup = edit(this, "EdWorkgroup");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    EdDbPwd = edit(this, "EdDbPwd");
    // Echo mode hides the characters on screen; SaveParams still reads the plain text from the
    // field.
    EdDbPwd->setEchoMode(QLineEdit::Password);
    auto *database = new QHBoxLayout;
    database->addWidget(EdDatabaseName, 1);
    database->addWidget(SbSelectDir);
    auto *workgroup = new QHBoxLayout;
    workgroup->addWidget(EdWorkgroup, 1);
    workgroup->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("MS Access databázi :"), database);
    form->addRow(QStringLiteral("Informačnímu souboru pracovní skupiny :"), workgroup);
    form->addRow(QStringLiteral("Heslo k databázi :"), EdDbPwd);
    Panel1->addLayout(form);
    // The static filters are handed over together with the suffix that fits their first entry;
    // keep the two in step when a filter changes.
    connect(SbSelectDir, &QToolButton::clicked, this, [this] { chooseFile(this, EdDatabaseName, DatabaseFilter, QStringLiteral("mdb")); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { chooseFile(this, EdWorkgroup, WorkgroupFilter, QStringLiteral("mdw")); });
    // LoadParams fills these same fields, so loading a value that differs from the shown text
    // calls Changed as well, not just typing.
    for (QLineEdit *e : {EdDatabaseName, EdDbPwd, EdWorkgroup})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
}

// All three names are written, empty or not, so clearing a field also replaces the value stored
// earlier. "SystemDb" matters beyond this form: Tf_RevEng::applyLoginFields enables the user name
// and password there only when it is not empty.
void Tf_ConSetUpDAO::SaveParams(TConnectionParams &list)
{
    list.SetValue(QStringLiteral("DbName"), EdDatabaseName->text());
    list.SetValue(QStringLiteral("DbPwd"), EdDbPwd->text());
    list.SetValue(QStringLiteral("SystemDb"), EdWorkgroup->text());
}

// Reads exactly the names SaveParams writes. A name changed in one of the two must change in the
// other, or the field comes back without its stored value.
void Tf_ConSetUpDAO::LoadParams(const TConnectionParams &list)
{
    EdDatabaseName->setText(list.Value(QStringLiteral("DbName")));
    EdDbPwd->setText(list.Value(QStringLiteral("DbPwd")));
    EdWorkgroup->setText(list.Value(QStringLiteral("SystemDb")));
}

// ----------------------------------------------------------------------- ADO

Tf_ConSetUpAdo::Tf_ConSetUpAdo(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Nastavení připojení přes ADO"));
    SbProperties = new QPushButton(QStringLiteral("&Data link vlastnosti"), this);
    SbProperties->setObjectName(QStringLiteral("SbProperties"));
    // Nothing in this class enables the button again. Qt shows the tool tip of a disabled widget
    // too, so the reason below still reaches the user.
    SbProperties->setEnabled(false);
    SbProperties->setToolTip(QStringLiteral("Dialog vlastností datového spojení OLE DB na této platformě není: "
                                            "připojovací řetězec se píše přímo."));
    auto *label = new QLabel(QStringLiteral("&Přihlašovací řetězec :"), this);
    EdConString = edit(this, "EdConString");
    // The label's mnemonic works only through a buddy: Alt+P puts the cursor into the connection
    // string.
    label->setBuddy(EdConString);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(EdConString, 1);
    Panel1->addWidget(SbProperties, 0, Qt::AlignLeft);
    Panel1->addLayout(row);
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
}

// The string is kept whole under a name of its own. The alias tree joins "ConString" and
// "AdoConString" in one column, so both names have to stay distinct from each other.
void Tf_ConSetUpAdo::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("AdoConString"), EdConString->text()); }

void Tf_ConSetUpAdo::LoadParams(const TConnectionParams &list) { EdConString->setText(list.Value(QStringLiteral("AdoConString"))); }

// ---------------------------------------------------------------------- ODAC

Tf_ConSetUpOdac::Tf_ConSetUpOdac(QWidget *owner, TConnectionParams &working) : Tf_ConSetUpNat(owner, working)
{
    // Tf_ConSetUpNat has already built its own fields, among them Label1, whose caption is
    // replaced here and again whenever the connection mode changes.
    setWindowTitle(QStringLiteral("Nastavení připojení přes ODAC"));
    Label1->setText(QStringLiteral("Net &service Name :"));
    GbConnectionType = new QGroupBox(QStringLiteral(" Způsob připojení k databází "), this);
    GbConnectionType->setObjectName(QStringLiteral("GbConnectionType"));
    auto *box = new QFormLayout(GbConnectionType);
    RbTCPIP = new QRadioButton(QStringLiteral("Připojení přes &TCP/IP (bez klienta)"), GbConnectionType);
    RbTCPIP->setObjectName(QStringLiteral("RbTCPIP"));
    RbClient = new QRadioButton(QStringLiteral("Připojení přes &klienta"), GbConnectionType);
    RbClient->setObjectName(QStringLiteral("RbClient"));
    // Checked before the toggled signal is connected, so building the form does not report a
    // change.
    RbClient->setChecked(true);
    LbHome = new QLabel(QStringLiteral("Ho&me :"), GbConnectionType);
    CbHome = new QComboBox(GbConnectionType);
    CbHome->setObjectName(QStringLiteral("CbHome"));
    LbHome->setBuddy(CbHome);
    LbHost = new QLabel(QStringLiteral("&Host:"), GbConnectionType);
    EdHost = edit(GbConnectionType, "EdHost");
    LbHost->setBuddy(EdHost);
    LbPort = new QLabel(QStringLiteral("&Port:"), GbConnectionType);
    EdPort = edit(GbConnectionType, "EdPort");
    LbPort->setBuddy(EdPort);
    box->addRow(RbTCPIP);
    box->addRow(LbHost, EdHost);
    box->addRow(LbPort, EdPort);
    box->addRow(RbClient);
    box->addRow(LbHome, CbHome);
    Panel1->addWidget(GbConnectionType);
    // The host and port belong to the TCP/IP mode. As RbClient starts checked and no signal has
    // run yet, they are disabled by hand.
    for (QWidget *w : {static_cast<QWidget *>(LbHost), static_cast<QWidget *>(LbPort), static_cast<QWidget *>(EdHost),
                       static_cast<QWidget *>(EdPort)})
        w->setEnabled(false);
    // The Oracle homes come from the other platform's registry; here the
    // client's own default is the only one.
    CbHome->addItem(QStringLiteral("Default"));
    CbHome->setEnabled(false);
    CbHome->setCurrentIndex(0);
    // One connection covers both directions. The two buttons share a parent and exclude each
    // other, so choosing RbClient unchecks RbTCPIP and fires this signal too; connecting both
    // buttons would report each switch twice.
    connect(RbTCPIP, &QRadioButton::toggled, this, [this] {
        Changed();
        UpdateConnectionControls();
    });
    connect(EdHost, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
    connect(EdPort, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
    connect(CbHome, &QComboBox::currentIndexChanged, this, &Tf_ConSetUp::Changed);
}

// Brings the fields in line with the checked mode: host and port for TCP/IP, the home for the
// client. It reads the buttons and stores nothing, so it can be called at any time after
// construction.
void Tf_ConSetUpOdac::UpdateConnectionControls()
{
    const bool direct = RbTCPIP->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(LbHost), static_cast<QWidget *>(LbPort), static_cast<QWidget *>(EdHost),
                       static_cast<QWidget *>(EdPort)})
        w->setEnabled(direct);
    CbHome->setEnabled(!direct);
    LbHome->setEnabled(!direct);
    Label1->setText(direct ? QStringLiteral("&Service name") : QStringLiteral("Net &service name"));
}

void Tf_ConSetUpOdac::LoadParams(const TConnectionParams &list)
{
    // The inherited fields are loaded first; the rest of this method touches just what this form
    // adds.
    Tf_ConSetUpNat::LoadParams(list);
    EdHost->setText(list.Value(QStringLiteral("Host")));
    EdPort->setText(list.Value(QStringLiteral("Port")));
    {
        // Without the blocker, switching the mode while loading would run the toggled handler and
        // count as an edit by the user. Blocking RbTCPIP is enough, since the handler hangs on
        // that button alone; the exclusion between the buttons does not depend on signals. "-1"
        // selects TCP/IP, and other values, "0" included, select the client.
        const QSignalBlocker block(RbTCPIP);
        (list.Value(QStringLiteral("Net")) == QLatin1String("-1") ? RbTCPIP : RbClient)->setChecked(true);
    }
    QString home = list.Value(QStringLiteral("Home"));
    if (home.isEmpty())
        home = DefaultHome;
    // MatchFixedString ignores letter case, so "DEFAULT" finds the row "Default". A home that is
    // not listed gives -1 and falls back to row 0.
    const int i = CbHome->findText(home, Qt::MatchFixedString);
    CbHome->setCurrentIndex(i >= 0 ? i : 0);
    // The toggled handler was blocked above, so the enabled states and the caption have to be
    // refreshed explicitly.
    UpdateConnectionControls();
}

void Tf_ConSetUpOdac::SaveParams(TConnectionParams &list)
{
    Tf_ConSetUpNat::SaveParams(list);
    list.SetValue(QStringLiteral("Host"), EdHost->text());
    list.SetValue(QStringLiteral("Port"), EdPort->text());
    // Must stay the same pair of texts that LoadParams compares with: "-1" for TCP/IP, "0" for the
    // client.
    list.SetValue(QStringLiteral("Net"), RbTCPIP->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    list.SetValue(QStringLiteral("Home"), CbHome->currentText());
    // The row number goes along with the name, "0" for the first row. LoadParams finds the row by
    // the name and does not read this value.
    list.SetValue(QStringLiteral("HomeId"), QString::number(CbHome->currentIndex()));
}

// -------------------------------------------------------------- DBISAM local

Tf_ConSetUpDBISAM::Tf_ConSetUpDBISAM(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Připojení k lokální DBISAM databází"));
    auto *buttons = new QHBoxLayout;
    SbAdd = new QPushButton(QStringLiteral("&Přidej"), this);
    SbAdd->setObjectName(QStringLiteral("SbAdd"));
    SbDelete = new QPushButton(QStringLiteral("&Smaž"), this);
    SbDelete->setObjectName(QStringLiteral("SbDelete"));
    buttons->addWidget(SbAdd);
    buttons->addWidget(SbDelete);
    buttons->addStretch();
    LbPaths = new QListWidget(this);
    LbPaths->setObjectName(QStringLiteral("LbPaths"));
    // Lets the user mark several folders, which DeleteSelected then removes in one step.
    LbPaths->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Panel1->addLayout(buttons);
    Panel1->addWidget(LbPaths, 1);
    connect(SbAdd, &QPushButton::clicked, this, [this] {
        // A cancelled chooser returns an empty string, which must not become a row.
        const QString folder = QFileDialog::getExistingDirectory(this);
        if (!folder.isEmpty())
            AddFolder(folder);
    });
    connect(SbDelete, &QPushButton::clicked, this, &Tf_ConSetUpDBISAM::DeleteSelected);
    connect(LbPaths, &QListWidget::itemSelectionChanged, this, &Tf_ConSetUpDBISAM::refreshDelete);
    // The list is empty at this point, so the delete button starts disabled.
    refreshDelete();
}

void Tf_ConSetUpDBISAM::refreshDelete() { SbDelete->setEnabled(!LbPaths->selectedItems().isEmpty()); }

void Tf_ConSetUpDBISAM::showEvent(QShowEvent *event)
{
    Tf_ConSetUp::showEvent(event);
    refreshDelete();
}

// The comparison is on the text alone: "/Data/stock" counts as "/data/stock", but "/data/stock/"
// with its trailing slash is a different entry. Changed is called only when a row was really
// added.
bool Tf_ConSetUpDBISAM::AddFolder(const QString &folder)
{
    for (int i = 0; i < LbPaths->count(); ++i)
        if (LbPaths->item(i)->text().compare(folder, Qt::CaseInsensitive) == 0)
            return false;
    LbPaths->addItem(folder);
    Changed();
    return true;
}

void Tf_ConSetUpDBISAM::DeleteSelected()
{
    // Runs from the last row up, because removing a row shifts those after it. With rows 1 and 2
    // of four selected, row 2 goes first and row 1 keeps its number; counting upwards would skip
    // the row that slid into place. takeItem hands the item over to the caller, hence the delete.
    for (int i = LbPaths->count() - 1; i >= 0; --i)
        if (LbPaths->item(i)->isSelected())
            delete LbPaths->takeItem(i);
    refreshDelete();
    Changed();
}

void Tf_ConSetUpDBISAM::LoadParams(const TConnectionParams &list)
{
    // Emptied first, so a second load replaces the rows instead of appending to them. The folders
    // bypass AddFolder: loading is not an edit and must not call Changed.
    LbPaths->clear();
    LbPaths->addItems(TConnectionParams::FromCommaText(list.Value(QStringLiteral("Paths"))));
    refreshDelete();
}

void Tf_ConSetUpDBISAM::SaveParams(TConnectionParams &list)
{
    // The folders are written in row order as one comma text, the form that LoadParams splits
    // again.
    QStringList folders;
    for (int i = 0; i < LbPaths->count(); ++i)
        folders << LbPaths->item(i)->text();
    list.SetValue(QStringLiteral("Paths"), TConnectionParams::ToCommaText(folders));
}

// ------------------------------------------------------------- DBISAM remote

Tf_ConSetUpDBISAMRemote::Tf_ConSetUpDBISAMRemote(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Připojení ke vzdálené DBISAM databází"));
    BbApply->setText(QStringLiteral("&Použít"));
    auto *form = new QFormLayout;
    EdHost = edit(this, "EdHost");
    // The port appears in this tip but is not among the values SaveParams writes.
    EdHost->setToolTip(QStringLiteral("Server DBISAM na portu %1").arg(RemotePort));
    CbDatabases = new QComboBox(this);
    CbDatabases->setObjectName(QStringLiteral("CbDatabases"));
    // Editable, so a database can be named without a list from the server.
    CbDatabases->setEditable(true);
    auto *hostLabel = new QLabel(QStringLiteral("&Host :"), this);
    hostLabel->setBuddy(EdHost);
    auto *databaseLabel = new QLabel(QStringLiteral("&Databáze :"), this);
    databaseLabel->setBuddy(CbDatabases);
    form->addRow(hostLabel, EdHost);
    form->addRow(databaseLabel, CbDatabases);
    Panel1->addLayout(form);

    auto *test = new QGroupBox(this);
    auto *testLayout = new QFormLayout(test);
    SbConnect = new QPushButton(QStringLiteral("&Připojit"), test);
    SbConnect->setObjectName(QStringLiteral("SbConnect"));
    testLayout->addRow(SbConnect, new QLabel(QStringLiteral("Test připojení ke vzdálenému serveru a načtení dostupných databází"), test));
    EdUser = edit(test, "EdUser");
    EdPwd = edit(test, "EdPwd");
    EdPwd->setEchoMode(QLineEdit::Password);
    testLayout->addRow(QStringLiteral("Uživatel:"), EdUser);
    testLayout->addRow(QStringLiteral("Heslo:"), EdPwd);
    LaStav = new QLabel(test);
    LaStav->setObjectName(QStringLiteral("LaStav"));
    SbDisconnect = new QPushButton(QStringLiteral("Odpoji&t"), test);
    SbDisconnect->setObjectName(QStringLiteral("SbDisconnect"));
    auto *state = new QHBoxLayout;
    state->addWidget(LaStav, 1);
    state->addWidget(SbDisconnect);
    testLayout->addRow(QStringLiteral("Stav:"), state);
    Panel1->addWidget(test);
    // Needs LaStav and both buttons, so it has to follow their creation. It sets the first text,
    // colour and button states.
    ShowConnectionState(false);

    connect(SbConnect, &QPushButton::clicked, this, &Tf_ConSetUpDBISAMRemote::SbConnectClick);
    connect(SbDisconnect, &QPushButton::clicked, this, &Tf_ConSetUpDBISAMRemote::SbDisconnectClick);
    // The host and the database report changes because SaveParams stores them; the user name and
    // password serve the test alone and are left out.
    connect(EdHost, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
    // editTextChanged fires for typed text as well as for a picked row.
    connect(CbDatabases, &QComboBox::editTextChanged, this, &Tf_ConSetUp::Changed);
}

// Copies the login into the test fields. The buttons are set here directly because
// ShowConnectionState returns early when the state has not changed.
void Tf_ConSetUpDBISAMRemote::PrepareLogin(const QString &user, const QString &password)
{
    EdUser->setText(user);
    EdPwd->setText(password);
    SbConnect->setEnabled(!m_connected);
    SbDisconnect->setEnabled(!SbConnect->isEnabled());
}

void Tf_ConSetUpDBISAMRemote::LoadParams(const TConnectionParams &list)
{
    EdHost->setText(list.Value(QStringLiteral("Host")));
    // setEditText accepts a name that is not among the rows, which matters while the list is
    // empty.
    CbDatabases->setEditText(list.Value(QStringLiteral("Database")));
}

void Tf_ConSetUpDBISAMRemote::SaveParams(TConnectionParams &list)
{
    list.SetValue(QStringLiteral("Host"), EdHost->text());
    list.SetValue(QStringLiteral("Database"), CbDatabases->currentText());
}

void Tf_ConSetUpDBISAMRemote::ShowConnectionState(bool connected)
{
    // An unchanged state leaves everything alone, so repeated calls, as from closeEvent after a
    // disconnect, cost nothing. The label, the buttons and m_connected change together below this
    // test.
    if (connected == m_connected)
        return;
    LaStav->setText(connected ? QStringLiteral("připojen") : QStringLiteral("nepřipojen"));
    LaStav->setStyleSheet(connected ? QStringLiteral("color: teal") : QStringLiteral("color: maroon"));
    SbConnect->setEnabled(!connected);
    SbDisconnect->setEnabled(connected);
    m_connected = connected;
}

void Tf_ConSetUpDBISAMRemote::SbConnectClick()
{
    // Clearing the rows can also empty the edit field, so the typed name is saved first and put
    // back afterwards.
    const QString typed = CbDatabases->currentText();
    CbDatabases->clear();
    CbDatabases->setEditText(typed);
    // The test session of the other platform's engine: there is none here.
    ShowConnectionState(false);
    // 9 is this form's own kind number, for which the message is built.
    ShowErrorMessage(UnavailableKindMessage(9));
}

void Tf_ConSetUpDBISAMRemote::SbDisconnectClick() { ShowConnectionState(false); }

void Tf_ConSetUpDBISAMRemote::closeEvent(QCloseEvent *event)
{
    ShowConnectionState(false);
    Tf_ConSetUp::closeEvent(event);
}

// ------------------------------------------------------------ DBISAM login

Tf_DBISAM_Login::Tf_DBISAM_Login(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Heslo k DBISAM tabulce"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EdPwd = edit(this, "EdPwd");
    EdPwd->setEchoMode(QLineEdit::Password);
    // The field cuts longer input, so AskPassword never returns more than 15 characters.
    EdPwd->setMaxLength(15);
    // The password shows as "#" characters.
    EdPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));
    LaTableName = new QLabel(this);
    LaTableName->setObjectName(QStringLiteral("LaTableName"));
    auto *pwdLabel = new QLabel(QStringLiteral("Heslo :"), this);
    form->addRow(pwdLabel, EdPwd);
    form->addRow(QStringLiteral("Tabulka :"), LaTableName);
    outer->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BbOk = new QPushButton(QStringLiteral("OK"), this);
    // Enter confirms, so the password can be given from the keyboard alone.
    BbOk->setDefault(true);
    BbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(BbOk);
    buttons->addWidget(BbCancel);
    outer->addLayout(buttons);
    connect(BbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The prompt reuses one dialog for all tables, so the password typed for the previous table is
// removed before the next question, and the cursor is put back into the field.
void Tf_DBISAM_Login::Prepare(const QString &table)
{
    LaTableName->setText(table);
    EdPwd->clear();
    EdPwd->setFocus();
}

// Blocks until the dialog closes. On cancel the result is false and typed keeps its old value; OK
// on an empty field counts as an answer and returns true with an empty text.
bool TDBISAMLoginPrompt::AskPassword(const QString &table, QString &typed)
{
    Form.Prepare(table);
    if (Form.exec() != QDialog::Accepted)
        return false;
    typed = Form.EdPwd->text();
    return true;
}

// Reports only; whether to ask again is left to the caller.
void TDBISAMLoginPrompt::ShowInvalidPassword() { ShowErrorMessage(QStringLiteral("Neplatné heslo !")); }
