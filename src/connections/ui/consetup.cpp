/*
 * Builds the dialogs in which a connection's parameters are edited and picks the one that fits a
 * database. The base class supplies the frame, the notice and the buttons; a derived form adds its
 * fields to Panel1. In the composing forms a field change rebuilds the connection string line, and
 * a change of that line enables Apply. Typing into the line does not flow back into the fields,
 * and the line is what they store. Edit sets the order: Prepare, PrepareLogin, LoadParams, then
 * the modal loop. The Firebird, InterBase and Informix forms hold m_composing false while
 * LoadParams fills the fields.
 */
#include "connections/ui/consetup.h"

#include "connections/conn_strings.h"
#include "connections/native.h"
#include "connections/other_kinds.h"
#include "connections/ui/consetup_odbc.h"
#include "connections/ui/consetup_other.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QSysInfo>
#include <QVBoxLayout>

Tf_ConSetUp::Tf_ConSetUp(QWidget *owner, TConnectionParams &working) : QDialog(owner), m_working(working)
{
    setWindowTitle(QStringLiteral("f_ConSetUp"));
    auto *outer = new QVBoxLayout(this);
    LaNotice = new QLabel(this);
    LaNotice->setObjectName(QStringLiteral("LaNotice"));
    LaNotice->setWordWrap(true);
    LaNotice->setStyleSheet(QStringLiteral("color: maroon"));
    LaNotice->hide();
    outer->addWidget(LaNotice);
    // Derived constructors fill this layout, which keeps their fields between the notice and the
    // buttons.
    Panel1 = new QVBoxLayout;
    outer->addLayout(Panel1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BbOk = new QPushButton(QStringLiteral("OK"), this);
    BbOk->setObjectName(QStringLiteral("BbOk"));
    BbOk->setDefault(true);
    BbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BbCancel->setObjectName(QStringLiteral("BbCancel"));
    BbApply = new QPushButton(QStringLiteral("Použít"), this);
    BbApply->setObjectName(QStringLiteral("BbApply"));
    // Whether Apply is enabled doubles as the mark for unsaved changes: Changed sets it, apply and
    // Edit clear it.
    BbApply->setEnabled(false);
    buttons->addWidget(BbOk);
    buttons->addWidget(BbCancel);
    buttons->addWidget(BbApply);
    outer->addLayout(buttons);
    connect(BbApply, &QPushButton::clicked, this, &Tf_ConSetUp::apply);
    connect(BbOk, &QPushButton::clicked, this, [this] {
        // With nothing changed, OK closes the dialog without touching the parameters.
        if (BbApply->isEnabled())
            apply();
        accept();
    });
    // Cancel undoes nothing that Apply has written; it just makes Edit return false.
    connect(BbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tf_ConSetUp::Changed() { BbApply->setEnabled(true); }

void Tf_ConSetUp::SetNotice(const QString &text)
{
    LaNotice->setText(text);
    // An empty text hides the label, so callers can pass on a message that may be empty.
    LaNotice->setVisible(!text.isEmpty());
}

void Tf_ConSetUp::apply()
{
    SaveParams(m_working);
    BbApply->setEnabled(false);
}

bool Tf_ConSetUp::Edit(qint32 databaseId, const QString &user, const QString &password)
{
    // Comes before LoadParams because the InterBase form decides here whether it takes a port, and
    // its LoadParams depends on that.
    Prepare(databaseId);
    PrepareLogin(user, password);
    LoadParams(m_working);
    // Filling the fields may have enabled Apply through Changed, although the user has changed
    // nothing yet.
    BbApply->setEnabled(false);
    return exec() == QDialog::Accepted;
}

// ------------------------------------------------------------------ native

Tf_ConSetUpNat::Tf_ConSetUpNat(QWidget *owner, TConnectionParams &working, bool withPort, bool withFile)
    : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Nastavení nativního připojení"));
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("&Přihlašovací řetězec :"), this);
    EdConString = new QLineEdit(this);
    EdConString->setObjectName(QStringLiteral("EdConString"));
    Label1->setBuddy(EdConString);
    row->addWidget(Label1);
    row->addWidget(EdConString, 1);
    if (withFile) {
        // A database file: chosen in a file dialog.
        auto *open = new QToolButton(this);
        open->setText(QStringLiteral("…"));
        open->setObjectName(QStringLiteral("SbOpen"));
        row->addWidget(open);
        connect(open, &QToolButton::clicked, this, [this] {
            const QString file = QFileDialog::getOpenFileName(this, QString(), EdConString->text(),
                                                              QStringLiteral("Databáze SQLite (*.db *.sqlite *.sqlite3);;Všechny soubory (*)"));
            // A cancelled file dialog returns an empty name; the old path stays.
            if (!file.isEmpty())
                EdConString->setText(file);
        });
    }
    Panel1->addLayout(row);
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
    // Without a port neither widget is built, and LoadParams and SaveParams recognise that by
    // ChDefPort being null.
    if (withPort) {
        auto *box = new QHBoxLayout;
        ChDefPort = new QCheckBox(QStringLiteral("Použij &defaultní port serveru"), this);
        ChDefPort->setObjectName(QStringLiteral("ChDefPort"));
        ChDefPort->setChecked(true);
        EdPort = new QSpinBox(this);
        EdPort->setObjectName(QStringLiteral("EdPort"));
        EdPort->setRange(0, 65535);
        EdPort->setButtonSymbols(QAbstractSpinBox::NoButtons);
        EdPort->setEnabled(false);
        box->addWidget(ChDefPort);
        box->addWidget(new QLabel(QStringLiteral("Jiný por&t:"), this));
        box->addWidget(EdPort);
        Panel1->addLayout(box);
        connect(ChDefPort, &QCheckBox::toggled, this, [this](bool on) {
            EdPort->setEnabled(!on);
            Changed();
        });
        connect(EdPort, &QSpinBox::valueChanged, this, &Tf_ConSetUp::Changed);
    }
}

void Tf_ConSetUpNat::LoadParams(const TConnectionParams &list)
{
    EdConString->setText(list.Value(QStringLiteral("ConString")));
    if (ChDefPort) {
        const QString port = list.Value(QStringLiteral("Port"));
        // An empty Port means the default port. Port 3307 unticks the box and shows 3307; an empty
        // one ticks it and shows 0, which toInt gives for text that is no number.
        ChDefPort->setChecked(port.isEmpty());
        EdPort->setValue(port.toInt());
        // Set directly, since toggled does not fire when the box already has the wanted state.
        EdPort->setEnabled(!port.isEmpty());
    }
}

void Tf_ConSetUpNat::SaveParams(TConnectionParams &list)
{
    // The default port is saved as an empty value, so a number left in the disabled box is
    // dropped.
    if (ChDefPort)
        list.SetValue(QStringLiteral("Port"), ChDefPort->isChecked() ? QString() : QString::number(EdPort->value()));
    list.SetValue(QStringLiteral("ConString"), EdConString->text());
}

// ---------------------------------------------------------------- Firebird

Tf_ConSetUpFB::Tf_ConSetUpFB(QWidget *owner, TConnectionParams &working, const QString &aliasFile) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Firebird"));
    auto *form = new QFormLayout;
    CbAlias = new QComboBox(this);
    CbAlias->setObjectName(QStringLiteral("CbAlias"));
    m_aliases = ReadFirebirdAliases(aliasFile);
    // The blank entry at index 0 stands for no alias; that is why the handler below and the search
    // in LoadParams skip it.
    CbAlias->addItem(QString());
    for (const auto &[alias, file] : m_aliases)
        CbAlias->addItem(alias, file);
    CbAlias->setEnabled(!m_aliases.isEmpty());
    EdServer = new QLineEdit(this);
    EdServer->setObjectName(QStringLiteral("EdServer"));
    EdFileName = new QLineEdit(this);
    EdFileName->setObjectName(QStringLiteral("EdFileName"));
    RbTcp = new QRadioButton(QStringLiteral("TCP/IP"), this);
    RbNetBeui = new QRadioButton(QStringLiteral("NetBEUI"), this);
    RbTcp->setChecked(true);
    EdConString = new QLineEdit(this);
    EdConString->setObjectName(QStringLiteral("EdConString"));
    auto *protocol = new QHBoxLayout;
    protocol->addWidget(RbTcp);
    protocol->addWidget(RbNetBeui);
    form->addRow(QStringLiteral("Alias : "), CbAlias);
    form->addRow(QStringLiteral("Server :"), EdServer);
    form->addRow(QStringLiteral("Soubor : "), EdFileName);
    form->addRow(QStringLiteral(" Protokol : "), protocol);
    form->addRow(QStringLiteral("Přihlašovací řetězec: "), EdConString);
    Panel1->addLayout(form);
    // Setting the file name runs compose through textChanged. Going back to the blank entry leaves
    // the file name as it is.
    connect(CbAlias, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i > 0)
            EdFileName->setText(CbAlias->itemData(i).toString());
    });
    for (QLineEdit *e : {EdServer, EdFileName})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUpFB::compose);
    // One button is enough: the two exclude each other, so RbTcp toggles at every switch and the
    // string is composed once.
    connect(RbTcp, &QRadioButton::toggled, this, &Tf_ConSetUpFB::compose);
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
}

void Tf_ConSetUpFB::compose()
{
    if (!m_composing)
        return;
    TIbTarget t;
    t.Protocol = RbNetBeui->isChecked() ? TIbProtocol::NetBeui : TIbProtocol::TcpIp;
    t.Host = EdServer->text();
    t.File = EdFileName->text();
    EdConString->setText(ComposeIbConString(t));
}

void Tf_ConSetUpFB::LoadParams(const TConnectionParams &list)
{
    const QString text = list.Value(QStringLiteral("ConString"));
    // Keeps the handlers from composing a string out of the new host and the old file while the
    // fields change one at a time.
    m_composing = false;
    const TIbTarget t = ParseIbConString(text);
    (t.Protocol == TIbProtocol::NetBeui ? RbNetBeui : RbTcp)->setChecked(true);
    EdServer->setText(t.Host);
    EdFileName->setText(t.File);
    // An entry matches by its file or by its own name, as the string may hold either. With several
    // matches the last one wins, and 0, the blank entry, is left when none fits.
    int alias = 0;
    for (int i = 1; i < CbAlias->count(); ++i)
        if (CbAlias->itemData(i).toString() == t.File || CbAlias->itemText(i) == t.File)
            alias = i;
    // Choosing an alias puts its file into EdFileName, even when the string held the alias name.
    CbAlias->setCurrentIndex(alias);
    // Goes in last and as stored, so opening the form does not rewrite the string; the next field
    // change does.
    EdConString->setText(text);
    m_composing = true;
}

void Tf_ConSetUpFB::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("ConString"), EdConString->text()); }

// ---------------------------------------------------------------- InterBase

Tf_ConSetUpIB::Tf_ConSetUpIB(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Interbase"));
    ComputerName = QSysInfo::machineHostName();
    auto *form = new QFormLayout;
    CbServer = new QComboBox(this);
    CbServer->setObjectName(QStringLiteral("CbServer"));
    CbServer->setEditable(true);
    CbPort = new QCheckBox(QStringLiteral("na portu :"), this);
    CbPort->setObjectName(QStringLiteral("CbPort"));
    EdPort = new QLineEdit(this);
    EdPort->setObjectName(QStringLiteral("EdPort"));
    EdPort->setEnabled(false);
    auto *server = new QHBoxLayout;
    server->addWidget(CbServer, 1);
    server->addWidget(CbPort);
    server->addWidget(EdPort);
    RbTcp = new QRadioButton(QStringLiteral("TCP/IP"), this);
    RbNetBeui = new QRadioButton(QStringLiteral("NetBEUI"), this);
    RbSpx = new QRadioButton(QStringLiteral("SPX/IPX"), this);
    RbTcp->setChecked(true);
    auto *protocol = new QHBoxLayout;
    for (QRadioButton *b : {RbTcp, RbNetBeui, RbSpx})
        protocol->addWidget(b);
    CbAlias = new QComboBox(this);
    CbAlias->setObjectName(QStringLiteral("CbAlias"));
    CbAlias->setEnabled(false);  // the console's aliases are not kept on this system
    EdFileName = new QLineEdit(this);
    EdFileName->setObjectName(QStringLiteral("EdFileName"));
    auto *open = new QToolButton(this);
    open->setText(QStringLiteral("…"));
    open->setObjectName(QStringLiteral("SbOpen"));
    auto *file = new QHBoxLayout;
    file->addWidget(EdFileName, 1);
    file->addWidget(open);
    EdConString = new QLineEdit(this);
    EdConString->setObjectName(QStringLiteral("EdConString"));
    form->addRow(QStringLiteral("Server :"), server);
    form->addRow(QStringLiteral(" Protokol : "), protocol);
    form->addRow(QStringLiteral("Alias : "), CbAlias);
    form->addRow(QStringLiteral("Soubor : "), file);
    form->addRow(QStringLiteral("Přihlašovací řetězec: "), EdConString);
    Panel1->addLayout(form);

    connect(open, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), EdFileName->text(),
                                                            QStringLiteral("Soubor Interbase (*.gdb);;Všechny soubory (*)"));
        if (!chosen.isEmpty())
            EdFileName->setText(chosen);
    });
    connect(CbServer, &QComboBox::editTextChanged, this, &Tf_ConSetUpIB::compose);
    connect(CbPort, &QCheckBox::toggled, this, [this] {
        EdPort->setEnabled(CbPort->isChecked() && m_portsSupported);
        compose();
    });
    for (QLineEdit *e : {EdPort, EdFileName})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUpIB::compose);
    // A switch toggles two buttons, one off and one on; reacting to the one that goes on composes
    // once, with the choice complete.
    for (QRadioButton *b : {RbTcp, RbNetBeui, RbSpx})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                compose();
        });
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
}

void Tf_ConSetUpIB::Prepare(qint32 databaseId)
{
    // Only InterBase 7 takes a port; it has no SPX/IPX.
    m_portsSupported = databaseId == 270;
    RbSpx->setEnabled(databaseId != 270);
    if (!m_portsSupported) {
        // Signals are held back so that clearing the port does not compose a string before the
        // parameters are loaded.
        const QSignalBlocker blockPort(EdPort), blockCheck(CbPort);
        EdPort->clear();
        CbPort->setChecked(false);
    }
    refreshPort();
    QString caption = QStringLiteral("Interbase");
    // The database number adds the version to the title; 270 gives Interbase 7, and a number not
    // listed leaves the name alone.
    switch (databaseId) {
    case 10: caption += QStringLiteral(" 4"); break;
    case 80: caption += QStringLiteral(" 5"); break;
    case 120: caption += QStringLiteral(" 6 SQL 3"); break;
    case 130: caption += QStringLiteral(" 6 SQL 1"); break;
    case 270: caption += QStringLiteral(" 7"); break;
    default: break;
    }
    setWindowTitle(caption);
}

void Tf_ConSetUpIB::refreshPort()
{
    CbPort->setEnabled(m_portsSupported);
    EdPort->setEnabled(m_portsSupported && CbPort->isChecked());
}

// Builds the string from the fields. On a computer named pc1, the host PC1 or LOCALHOST becomes
// localhost over TCP/IP and pc1 over NetBEUI and SPX/IPX; another host stays as typed, without
// outer blanks.
void Tf_ConSetUpIB::compose()
{
    if (!m_composing)
        return;
    TIbTarget t;
    t.Protocol = RbNetBeui->isChecked() ? TIbProtocol::NetBeui : RbSpx->isChecked() ? TIbProtocol::SpxIpx : TIbProtocol::TcpIp;
    t.Host = CbServer->currentText().trimmed();
    // The computer itself: by its name for NetBEUI and SPX/IPX, as localhost over TCP/IP.
    if (t.Host.compare(ComputerName, Qt::CaseInsensitive) == 0
        || t.Host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        t.Host = t.Protocol == TIbProtocol::TcpIp ? QStringLiteral("localhost") : ComputerName;
    // Otherwise t.Port is left unset, even when EdPort still holds a number.
    if (CbPort->isChecked() && m_portsSupported && t.Protocol != TIbProtocol::SpxIpx)
        t.Port = EdPort->text();
    t.File = EdFileName->text();
    EdConString->setText(ComposeIbConString(t));
}

void Tf_ConSetUpIB::LoadParams(const TConnectionParams &list)
{
    const QString text = list.Value(QStringLiteral("ConString"));
    EdConString->setText(text);
    // With no string stored, one is composed from the fields as they stand.
    if (text.isEmpty()) {
        compose();
        return;
    }
    m_composing = false;
    const TIbTarget t = ParseIbConString(text);
    (t.Protocol == TIbProtocol::NetBeui ? RbNetBeui : t.Protocol == TIbProtocol::SpxIpx ? RbSpx : RbTcp)->setChecked(true);
    // The computer's own name is shown as localhost; compose turns it back into the name for
    // NetBEUI and SPX/IPX. The string line keeps the host as stored until a field changes.
    const bool local = t.Host.compare(ComputerName, Qt::CaseInsensitive) == 0
                       || t.Host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
    CbServer->setEditText(local ? QStringLiteral("localhost") : t.Host);
    if (m_portsSupported) {
        EdPort->setText(t.Port);
        CbPort->setChecked(!t.Port.isEmpty());
    } else {
        EdPort->clear();
        CbPort->setChecked(false);
    }
    // setChecked signals nothing if the box does not change, so the enabling is brought up to date
    // here.
    refreshPort();
    EdFileName->setText(t.File);
    m_composing = true;
}

void Tf_ConSetUpIB::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("ConString"), EdConString->text()); }

// ----------------------------------------------------------------- Informix

Tf_ConSetUpInformix::Tf_ConSetUpInformix(QWidget *owner, TConnectionParams &working, const QString &sqlHostsFile)
    : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Informix"));
    m_servers = ReadInformixSqlHosts(sqlHostsFile);
    auto *form = new QFormLayout;
    CbServerName = new QComboBox(this);
    CbServerName->setObjectName(QStringLiteral("CbServerName"));
    CbServerName->setEditable(true);
    // The handlers are connected after the lists are filled, so filling them composes nothing.
    for (const TInformixServer &server : m_servers)
        CbServerName->addItem(server.Server);
    EdHostName = new QLineEdit(this);
    EdHostName->setObjectName(QStringLiteral("EdHostName"));
    EdServiceName = new QLineEdit(this);
    EdServiceName->setObjectName(QStringLiteral("EdServiceName"));
    CbProtocol = new QComboBox(this);
    CbProtocol->setObjectName(QStringLiteral("CbProtocol"));
    // Editable, so a protocol outside this list can be typed or loaded.
    CbProtocol->setEditable(true);
    CbProtocol->addItems({QStringLiteral("olipcnmp"), QStringLiteral("olsocspx"), QStringLiteral("olsoctcp"),
                          QStringLiteral("onipcnmp"), QStringLiteral("onsocspx"), QStringLiteral("onsoctcp"),
                          QStringLiteral("seipcpip"), QStringLiteral("sesocspx"), QStringLiteral("sesoctcp")});
    CbProtocol->setEditText(QStringLiteral("olsoctcp"));
    EdDatabaseName = new QLineEdit(this);
    EdDatabaseName->setObjectName(QStringLiteral("EdDatabaseName"));
    EdConString = new QLineEdit(this);
    EdConString->setObjectName(QStringLiteral("EdConString"));
    form->addRow(QStringLiteral("Server:"), CbServerName);
    form->addRow(QStringLiteral("Host:"), EdHostName);
    form->addRow(QStringLiteral("Služba:"), EdServiceName);
    form->addRow(QStringLiteral("Protokol:"), CbProtocol);
    form->addRow(QStringLiteral("Název databáze:"), EdDatabaseName);
    form->addRow(QStringLiteral("Přihlašovací řetězec:"), EdConString);
    Panel1->addLayout(form);

    connect(CbServerName, &QComboBox::editTextChanged, this, &Tf_ConSetUpInformix::serverChanged);
    for (QLineEdit *e : {EdHostName, EdServiceName, EdDatabaseName})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUpInformix::compose);
    connect(CbProtocol, &QComboBox::editTextChanged, this, &Tf_ConSetUpInformix::compose);
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
    if (!m_servers.isEmpty())
        CbServerName->setCurrentIndex(0);
    // Called directly because the combo box sends no signal when its first entry is already
    // current, and with no servers listed nothing has changed it at all.
    serverChanged();
}

void Tf_ConSetUpInformix::serverChanged()
{
    const QString text = CbServerName->currentText();
    // The same name again skips the lookup. An empty m_server forces it, which LoadParams uses by
    // clearing the member.
    if (text != m_server || m_server.isEmpty()) {
        m_server = text;
        // Stays null for a name that is not in the list; of two equal names the later one counts.
        const TInformixServer *listed = nullptr;
        for (const TInformixServer &server : m_servers)
            if (server.Server == text)
                listed = &server;
        // A listed server brings its own host, service and protocol.
        if (listed) {
            // The old value is put back instead of true, because LoadParams calls this with
            // composing off and needs it to stay off.
            const bool was = m_composing;
            m_composing = false;
            EdHostName->setText(listed->Host);
            EdServiceName->setText(listed->Service);
            CbProtocol->setEditText(listed->Protocol);
            m_composing = was;
        }
        // The fields of a listed server are locked; LoadParams later reads this state to see
        // whether the server is listed.
        for (QWidget *w : {static_cast<QWidget *>(EdHostName), static_cast<QWidget *>(EdServiceName),
                           static_cast<QWidget *>(CbProtocol)})
            w->setEnabled(!listed);
    }
    compose();
}

void Tf_ConSetUpInformix::compose()
{
    if (!m_composing)
        return;
    EdConString->setText(ComposeInformixConString(CbServerName->currentText(), EdHostName->text(), EdServiceName->text(),
                                                  CbProtocol->currentText(), EdDatabaseName->text()));
}

void Tf_ConSetUpInformix::LoadParams(const TConnectionParams &list)
{
    const QString text = list.Value(QStringLiteral("ConString"));
    // Split at ";" and "=" only: a value with blanks stays whole.
    TConnectionParams pairs;
    // Splits at the first equals sign: Database=a=b gives the key DATABASE with the value a=b.
    // Upper-case keys let the lookups below match whatever case the string uses.
    for (const QString &line : ParseKeywordConString(text))
        pairs.SetValue(line.section(u'=', 0, 0).toUpper(), line.section(u'=', 1));
    m_composing = false;
    const QString server = pairs.Value(QStringLiteral("SERVER"));
    // If this changes the text, the signal runs serverChanged at once; if not, the two lines below
    // make sure the lookup still happens.
    CbServerName->setEditText(server);
    m_server.clear();
    serverChanged();
    // Still enabled means the server is not listed, so the string supplies these three. For a
    // listed server its own entry wins over the string.
    if (EdHostName->isEnabled()) {
        EdHostName->setText(pairs.Value(QStringLiteral("HOST")));
        EdServiceName->setText(pairs.Value(QStringLiteral("SERVICE")));
        CbProtocol->setEditText(pairs.Value(QStringLiteral("PROTOCOL")));
    }
    EdDatabaseName->setText(pairs.Value(QStringLiteral("DATABASE")));
    EdConString->setText(text);
    m_composing = true;
    // Showing the string may have enabled Apply, but a form just loaded has nothing to save.
    BbApply->setEnabled(false);
}

void Tf_ConSetUpInformix::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("ConString"), EdConString->text()); }

// --------------------------------------------------------------------- DB2

Tf_ConSetUpDB2::Tf_ConSetUpDB2(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("DB2"));
    auto *form = new QFormLayout;
    EdDatabaseName = new QLineEdit(this);
    EdDatabaseName->setObjectName(QStringLiteral("EdDatabaseName"));
    EdHostName = new QLineEdit(this);
    EdHostName->setObjectName(QStringLiteral("EdHostName"));
    SePortNo = new QSpinBox(this);
    SePortNo->setObjectName(QStringLiteral("SePortNo"));
    SePortNo->setRange(0, 65535);
    // LoadParams falls back to the same number and takes it as a sign that the string names no
    // port of its own.
    SePortNo->setValue(50000);
    CbUseServiceName = new QCheckBox(QStringLiteral("Použivej service name místo čísla portu"), this);
    CbUseServiceName->setObjectName(QStringLiteral("CbUseServiceName"));
    EdServiceName = new QLineEdit(this);
    EdServiceName->setObjectName(QStringLiteral("EdServiceName"));
    EdProtocol = new QLineEdit(QStringLiteral("TCPIP"), this);
    EdProtocol->setObjectName(QStringLiteral("EdProtocol"));
    EdConnectionString = new QLineEdit(this);
    EdConnectionString->setObjectName(QStringLiteral("EdConnectionString"));
    m_portLabel = new QLabel(QStringLiteral("Port :"), this);
    m_serviceLabel = new QLabel(QStringLiteral("Service name :"), this);
    form->addRow(QStringLiteral("Název databáze :"), EdDatabaseName);
    form->addRow(new QLabel(QStringLiteral(" Rozšířené nastavení : "), this));
    form->addRow(QStringLiteral("Host :"), EdHostName);
    form->addRow(m_portLabel, SePortNo);
    form->addRow(CbUseServiceName);
    form->addRow(m_serviceLabel, EdServiceName);
    form->addRow(QStringLiteral("Protokol :"), EdProtocol);
    form->addRow(QStringLiteral("Přihlašovací řetězec: "), EdConnectionString);
    Panel1->addLayout(form);
    // The box starts unticked; this disables the service fields before the handler exists.
    serviceSwitched();

    // These connections have no m_composing guard: compose also runs for each field that
    // LoadParams changes, and the last run there has the complete values.
    for (QLineEdit *e : {EdDatabaseName, EdHostName, EdServiceName, EdProtocol})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUpDB2::compose);
    connect(SePortNo, &QSpinBox::valueChanged, this, &Tf_ConSetUpDB2::compose);
    connect(CbUseServiceName, &QCheckBox::toggled, this, [this] {
        serviceSwitched();
        compose();
    });
    connect(EdConnectionString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
}

void Tf_ConSetUpDB2::serviceSwitched()
{
    // Port and service name exclude each other; exactly one pair of label and field is enabled.
    const bool service = CbUseServiceName->isChecked();
    m_portLabel->setEnabled(!service);
    SePortNo->setEnabled(!service);
    m_serviceLabel->setEnabled(service);
    EdServiceName->setEnabled(service);
}

void Tf_ConSetUpDB2::compose()
{
    EdConnectionString->setText(ComposeDb2ConString(EdDatabaseName->text(), EdHostName->text(), SePortNo->text(),
                                                    CbUseServiceName->isChecked(), EdServiceName->text(), EdProtocol->text()));
}

void Tf_ConSetUpDB2::LoadParams(const TConnectionParams &list)
{
    const QString text = list.Value(QStringLiteral("ConString"));
    // With nothing stored, the fields and the string line stay as they were, and nothing is
    // composed.
    if (text.isEmpty())
        return;
    // A string without an equals sign is a bare database name: SAMPLE fills EdDatabaseName and
    // leaves the other fields alone.
    if (!text.contains(u'=')) {
        EdDatabaseName->setText(text);  // a catalogued database
    } else {
        TConnectionParams pairs;
        for (const QString &line : ParseKeywordConString(text))
            pairs.SetValue(line.section(u'=', 0, 0).toUpper(), line.section(u'=', 1));
        EdDatabaseName->setText(pairs.Value(QStringLiteral("DATABASE")));
        EdHostName->setText(pairs.Value(QStringLiteral("HOSTNAME")));
        EdServiceName->setText(pairs.Value(QStringLiteral("SERVICENAME")));
        bool ok = false;
        const int port = pairs.Value(QStringLiteral("PORT")).trimmed().toInt(&ok);
        // A missing or unreadable port becomes 50000: PORT=50001 gives 50001, PORT=abc gives
        // 50000. The spin box limits larger numbers to 65535.
        SePortNo->setValue(ok ? port : 50000);
        // Without this key the field keeps what it had, TCPIP in a new dialog.
        if (pairs.Has(QStringLiteral("PROTOCOL")))
            EdProtocol->setText(pairs.Value(QStringLiteral("PROTOCOL")));
        // Read back from the widgets, so both must be filled first. SERVICENAME=db2c with no PORT
        // ticks the box; with PORT=50001 the number wins and the box is unticked.
        CbUseServiceName->setChecked(!EdServiceName->text().isEmpty() && SePortNo->value() == 50000);
    }
    serviceSwitched();
    // Unlike the Firebird and Informix forms, this one shows the string built anew from the fields
    // instead of the stored text.
    compose();
}

void Tf_ConSetUpDB2::SaveParams(TConnectionParams &list)
{
    list.SetValue(QStringLiteral("ConString"), EdConnectionString->text());
}

// Picks the class for a form and returns a new dialog with owner as its parent. The caller gets
// null for a form not handled here and must test for it.
Tf_ConSetUp *CreateSetupDialog(TSetupForm form, QWidget *owner, TConnectionParams &working)
{
    switch (form) {
    case TSetupForm::Nat: return new Tf_ConSetUpNat(owner, working, false, true);
    case TSetupForm::NatPort: return new Tf_ConSetUpNatPort(owner, working);
    case TSetupForm::IB: return new Tf_ConSetUpIB(owner, working);
    case TSetupForm::FB: {
        // Firebird 3 keeps its aliases in databases.conf (older ones in aliases.conf).
        QString file = QStringLiteral("/etc/firebird/3.0/databases.conf");
        if (!QFileInfo::exists(file))
            file = QStringLiteral("/etc/firebird/aliases.conf");
        return new Tf_ConSetUpFB(owner, working, file);
    }
    case TSetupForm::Informix: return new Tf_ConSetUpInformix(owner, working, InformixSqlHostsPath());
    case TSetupForm::DB2: return new Tf_ConSetUpDB2(owner, working);
    case TSetupForm::Odbc: return new Tf_ConSetUpOdbc(owner, working);
    case TSetupForm::OdbcMw: return new Tf_ConSetUpOdbcMw(owner, working);
    case TSetupForm::Ado: return new Tf_ConSetUpAdo(owner, working);
    case TSetupForm::DAO: return new Tf_ConSetUpDAO(owner, working);
    case TSetupForm::DBISAM: return new Tf_ConSetUpDBISAM(owner, working);
    case TSetupForm::DBISAMRemote: return new Tf_ConSetUpDBISAMRemote(owner, working);
    case TSetupForm::Odac: return new Tf_ConSetUpOdac(owner, working);
    default: return nullptr;
    }
}

// Works out the form from the connection kind and the database, then sets the notice, so callers
// get a dialog that already shows its warning.
Tf_ConSetUp *CreateSetupDialog(int kind, qint32 databaseId, QWidget *owner, TConnectionParams &working)
{
    Tf_ConSetUp *dialog = CreateSetupDialog(ConnectionSetupFormClass(kind, databaseId), owner, working);
    if (!dialog)
        return nullptr;
    // A native connection is checked by its database, other kinds by the kind alone; kinds 3 and 4
    // get no notice. An empty message leaves the label hidden, and a notice does not stop the
    // editing.
    if (kind == ConnectionKindNative)
        dialog->SetNotice(NativeClientMissing(databaseId));
    else if (kind != 3 && kind != 4)
        dialog->SetNotice(UnavailableKindMessage(kind));
    return dialog;
}
