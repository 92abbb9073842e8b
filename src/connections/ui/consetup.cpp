#include "connections/ui/consetup.h"

#include "connections/conn_strings.h"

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
#include <QVBoxLayout>

Tf_ConSetUp::Tf_ConSetUp(QWidget *owner, TConnectionParams &working) : QDialog(owner), m_working(working)
{
    setWindowTitle(QStringLiteral("f_ConSetUp"));
    auto *outer = new QVBoxLayout(this);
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
    BbApply->setEnabled(false);
    buttons->addWidget(BbOk);
    buttons->addWidget(BbCancel);
    buttons->addWidget(BbApply);
    outer->addLayout(buttons);
    connect(BbApply, &QPushButton::clicked, this, &Tf_ConSetUp::apply);
    connect(BbOk, &QPushButton::clicked, this, [this] {
        if (BbApply->isEnabled())
            apply();
        accept();
    });
    connect(BbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tf_ConSetUp::Changed() { BbApply->setEnabled(true); }

void Tf_ConSetUp::apply()
{
    SaveParams(m_working);
    BbApply->setEnabled(false);
}

bool Tf_ConSetUp::Edit(qint32 databaseId)
{
    Prepare(databaseId);
    LoadParams(m_working);
    BbApply->setEnabled(false);
    return exec() == QDialog::Accepted;
}

// ------------------------------------------------------------------ native

Tf_ConSetUpNat::Tf_ConSetUpNat(QWidget *owner, TConnectionParams &working, bool withPort, bool withFile)
    : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Nastavení nativního připojení"));
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Přihlašovací řetězec :"), this);
    EdConString = new QLineEdit(this);
    EdConString->setObjectName(QStringLiteral("EdConString"));
    label->setBuddy(EdConString);
    row->addWidget(label);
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
            if (!file.isEmpty())
                EdConString->setText(file);
        });
    }
    Panel1->addLayout(row);
    connect(EdConString, &QLineEdit::textChanged, this, &Tf_ConSetUp::Changed);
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
        ChDefPort->setChecked(port.isEmpty());
        EdPort->setValue(port.toInt());
        EdPort->setEnabled(!port.isEmpty());
    }
}

void Tf_ConSetUpNat::SaveParams(TConnectionParams &list)
{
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
    connect(CbAlias, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i > 0)
            EdFileName->setText(CbAlias->itemData(i).toString());
    });
    for (QLineEdit *e : {EdServer, EdFileName})
        connect(e, &QLineEdit::textChanged, this, &Tf_ConSetUpFB::compose);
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
    m_composing = false;
    const TIbTarget t = ParseIbConString(text);
    (t.Protocol == TIbProtocol::NetBeui ? RbNetBeui : RbTcp)->setChecked(true);
    EdServer->setText(t.Host);
    EdFileName->setText(t.File);
    int alias = 0;
    for (int i = 1; i < CbAlias->count(); ++i)
        if (CbAlias->itemData(i).toString() == t.File || CbAlias->itemText(i) == t.File)
            alias = i;
    CbAlias->setCurrentIndex(alias);
    EdConString->setText(text);
    m_composing = true;
}

void Tf_ConSetUpFB::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("ConString"), EdConString->text()); }

Tf_ConSetUp *CreateSetupDialog(TSetupForm form, QWidget *owner, TConnectionParams &working)
{
    switch (form) {
    case TSetupForm::Nat: return new Tf_ConSetUpNat(owner, working, false, true);
    case TSetupForm::NatPort: return new Tf_ConSetUpNat(owner, working, true);
    case TSetupForm::FB:
    case TSetupForm::IB: {
        // Firebird 3 keeps its aliases in databases.conf (older ones in aliases.conf).
        QString file = QStringLiteral("/etc/firebird/3.0/databases.conf");
        if (!QFileInfo::exists(file))
            file = QStringLiteral("/etc/firebird/aliases.conf");
        return new Tf_ConSetUpFB(owner, working, file);
    }
    case TSetupForm::Informix:
    case TSetupForm::DB2: return new Tf_ConSetUpNat(owner, working);
    default: return nullptr;
    }
}
