/*
 * Lets the user pick an ODBC data source for a connection and edit the user's own data sources.
 * The setup dialog fills its combo box from the ODBC environment, and LoadParams and SaveParams
 * carry the choice between the parameter list and the box; the kind 4 dialog adds a version to it.
 * The administrator button runs an external program or the built-in Tf_OdbcAdmin, after which the
 * box is filled again. Tf_OdbcAdmin lists sources and drivers, hands one source to
 * Tf_OdbcSourceEdit and writes back what that form returns. Failures arrive as EBrindleError and
 * end as a message or a notice inside these dialogs.
 */
#include "connections/ui/consetup_odbc.h"

#include "model/prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// ------------------------------------------------------- command line

bool TCommandLineExecuter::Execute(const QString &program, const QStringList &arguments)
{
    // The event loop keeps running during the wait below, so a form left enabled would take clicks
    // and could start the program a second time.
    if (m_form)
        m_form->setEnabled(false);
    QProcess process;
    // The program's output goes straight to this process's own output channels instead of being
    // buffered in the QProcess.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // A program that cannot be started gives false here; the wait loop is then skipped, but the
    // form is still enabled again below.
    bool ok = process.waitForStarted();
    // Waiting in small steps keeps the windows drawn meanwhile.
    while (ok && !process.waitForFinished(10))
        QCoreApplication::processEvents();
    // NormalExit means that the program did not crash. Its exit code is not looked at, so a
    // program ending with code 1 still counts as success.
    ok = ok && process.exitStatus() == QProcess::NormalExit;
    // Clicks queued during the wait are delivered while the form is still disabled, and so are
    // dropped; after setEnabled(true) they would take effect.
    QCoreApplication::processEvents();
    if (m_form) {
        m_form->setEnabled(true);
        m_form->raise();
        m_form->activateWindow();
    }
    return ok;
}

// ------------------------------------------------------------- kind 3

Tf_ConSetUpOdbc::Tf_ConSetUpOdbc(QWidget *owner, TConnectionParams &working) : Tf_ConSetUp(owner, working)
{
    setWindowTitle(QStringLiteral("Nastavení připojení přes ODBC"));
    m_row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&DSN:"), this);
    CbDSN = new QComboBox(this);
    CbDSN->setObjectName(QStringLiteral("CbDSN"));
    CbDSN->setMinimumContentsLength(24);
    label->setBuddy(CbDSN);
    SbODBC = new QPushButton(QStringLiteral("Správce zdrojů dat ODBC"), this);
    SbODBC->setObjectName(QStringLiteral("SbODBC"));
    m_row->addWidget(label);
    m_row->addWidget(CbDSN, 1);
    m_row->addWidget(SbODBC);
    Panel1->addLayout(m_row);
    connect(CbDSN, &QComboBox::currentIndexChanged, this, &Tf_ConSetUp::Changed);
    connect(SbODBC, &QPushButton::clicked, this, &Tf_ConSetUpOdbc::SbODBCClick);
    // A failure to load the library, create the environment or read the sources does not stop the
    // dialog from opening: the message becomes its notice and the ODBC controls are switched off.
    try {
        // The library use is taken before the environment is created and, in the destructor, given
        // up after it.
        m_library = std::make_unique<TOdbcLibraryUse>();
        OdbcEnv1 = std::make_unique<TOdbcEnv>();
        fillSources();
    } catch (const EBrindleError &e) {
        LoadError = e.message();
        SetNotice(LoadError);
        CbDSN->setEnabled(false);
        SbODBC->setEnabled(false);
    }
}

Tf_ConSetUpOdbc::~Tf_ConSetUpOdbc()
{
    // The environment goes first, while the library it works through is still held. The explicit
    // resets keep this order whatever the order of the member declarations.
    OdbcEnv1.reset();
    m_library.reset();
}

void Tf_ConSetUpOdbc::fillSources()
{
    // The environment lives only while the list is read.
    struct TOff
    {
        // The guard exists before SetActive(true) is called, so its destructor switches the
        // environment off on every way out, an exception from DataSources included.
        TOdbcEnv &Env;
        ~TOff() { Env.SetActive(false); }
    } off{*OdbcEnv1};
    OdbcEnv1->SetActive(true);
    // Clearing and refilling moves the current index; unblocked, that would call Changed as if the
    // user had picked another source.
    const QSignalBlocker block(CbDSN);
    CbDSN->clear();
    CbDSN->addItems(OdbcEnv1->DataSources());
    if (m_unlisted.isEmpty())
        return;
    // The comparison ignores case: with "SALES" remembered and "sales" now listed, nothing is
    // added and the name no longer counts as unlisted.
    if (CbDSN->findText(m_unlisted, Qt::MatchFixedString) < 0)
        CbDSN->addItem(m_unlisted);
    else
        m_unlisted.clear();  // listed by now
}

// The box is not editable, so the value is one of its entries, or an empty string when nothing is
// selected.
void Tf_ConSetUpOdbc::SaveParams(TConnectionParams &list) { list.SetValue(QStringLiteral("DSN"), CbDSN->currentText()); }

void Tf_ConSetUpOdbc::LoadParams(const TConnectionParams &list)
{
    const QString dsn = list.Value(QStringLiteral("DSN"));
    const QSignalBlocker block(CbDSN);
    // A stored name the driver manager does not list (a source removed
    // since, a whole connection string, a machine without unixODBC) stays
    // in the list, so that saving the alias does not replace it.
    if (!m_unlisted.isEmpty()) {
        // The extra entry of the previous load goes first, so that loading several parameter lists
        // in turn does not pile up foreign names.
        const int old = CbDSN->findText(m_unlisted, Qt::MatchFixedString);
        if (old >= 0)
            CbDSN->removeItem(old);
        m_unlisted.clear();
    }
    // With A and B listed, "C" is not found, is appended at index 2 and remembered in m_unlisted.
    // A later load of "b" removes C again and selects B at index 1.
    int i = CbDSN->findText(dsn, Qt::MatchFixedString);
    if (i < 0 && !dsn.trimmed().isEmpty()) {
        m_unlisted = dsn;
        CbDSN->addItem(dsn);
        i = CbDSN->count() - 1;
    }
    if (i >= 0)
        CbDSN->setCurrentIndex(i);
}

void Tf_ConSetUpOdbc::SbODBCClick()
{
    // Without an environment, fillSources would dereference a null pointer.
    if (!OdbcEnv1)
        return;
    // Must be read before fillSources, which clears the box.
    const QString chosen = CbDSN->currentIndex() >= 0 ? CbDSN->currentText() : QString();
    // The whole value of the variable is taken as the program to run and is started without
    // arguments, so it cannot carry any of its own.
    const QString external = qEnvironmentVariable("BRINDLE_ODBC_ADMINISTRATOR");
    if (!external.isEmpty()) {
        TCommandLineExecuter(this).Execute(external, {});
    } else {
        Tf_OdbcAdmin admin(this);
        admin.exec();
    }
    // Sources may have been added, renamed or removed meanwhile, so the list is read again however
    // the administrator ended.
    try {
        fillSources();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return;
    }
    // If the chosen source is gone, the first entry is taken, or none when the list is empty.
    const int again = chosen.isEmpty() ? -1 : CbDSN->findText(chosen, Qt::MatchFixedString);
    CbDSN->setCurrentIndex(again >= 0 ? again : (CbDSN->count() > 0 ? 0 : -1));
    // The signal alone is not enough. Say B at index 1 was removed: the refill, with signals
    // blocked, already leaves index 0 current, so setCurrentIndex(0) emits nothing although the
    // source is now another one.
    if (CbDSN->currentText() != chosen)
        Changed();
}

// ------------------------------------------------------------- kind 4

Tf_ConSetUpOdbcMw::Tf_ConSetUpOdbcMw(QWidget *owner, TConnectionParams &working) : Tf_ConSetUpOdbc(owner, working)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Verze ODBC:"), this);
    CbVerze = new QComboBox(this);
    CbVerze->setObjectName(QStringLiteral("CbVerze"));
    label->setBuddy(CbVerze);
    // The number kept as item data is what gets saved and looked up; the label is for display.
    CbVerze->addItem(QStringLiteral("Verze 2"), 2);
    CbVerze->addItem(QStringLiteral("Verze 3"), 3);
    // Version 3 is the default. It is set before the connect below, so it does not count as a
    // change.
    CbVerze->setCurrentIndex(1);
    row->addWidget(label);
    row->addWidget(CbVerze);
    row->addStretch();
    Panel1->addLayout(row);
    connect(CbVerze, &QComboBox::currentIndexChanged, this, &Tf_ConSetUp::Changed);
}

void Tf_ConSetUpOdbcMw::SaveParams(TConnectionParams &list)
{
    Tf_ConSetUpOdbc::SaveParams(list);
    // Stores the item data, so "Verze 2" is saved as "2".
    list.SetValue(QStringLiteral("Version"), QString::number(CbVerze->currentData().toInt()));
}

void Tf_ConSetUpOdbcMw::LoadParams(const TConnectionParams &list)
{
    Tf_ConSetUpOdbc::LoadParams(list);
    const QString version = list.Value(QStringLiteral("Version")).trimmed();
    // An empty, unreadable or unknown version gives -1 and falls back to the last entry: "2"
    // selects index 0, while "4" or "abc" selects index 1, version 3.
    const int i = version.isEmpty() ? -1 : CbVerze->findData(version.toInt());
    const QSignalBlocker block(CbVerze);
    CbVerze->setCurrentIndex(i >= 0 ? i : CbVerze->count() - 1);
}

// --------------------------------------------------------- source editor

Tf_OdbcSourceEdit::Tf_OdbcSourceEdit(QWidget *owner, const QList<TOdbcDriver> &drivers, const TOdbcUserSource &source)
    : QDialog(owner)
{
    // An empty name marks a source that is being created.
    setWindowTitle(source.Name.isEmpty() ? QStringLiteral("Nový zdroj dat ODBC") : QStringLiteral("Zdroj dat ODBC %1").arg(source.Name));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EdName = new QLineEdit(source.Name, this);
    EdName->setObjectName(QStringLiteral("EdName"));
    CbDriver = new QComboBox(this);
    CbDriver->setObjectName(QStringLiteral("CbDriver"));
    for (const TOdbcDriver &d : drivers)
        CbDriver->addItem(d.Name);
    // A driver the list does not know (a path, say) stays as the file has it.
    if (!source.Driver.isEmpty() && CbDriver->findText(source.Driver) < 0)
        CbDriver->addItem(source.Driver);
    // This search is exact and case-sensitive like the one above, so it finds the driver: either
    // it was listed or it has just been appended.
    CbDriver->setCurrentIndex(source.Driver.isEmpty() ? 0 : CbDriver->findText(source.Driver));
    EdDescription = new QLineEdit(source.Description, this);
    EdDescription->setObjectName(QStringLiteral("EdDescription"));
    form->addRow(QStringLiteral("&Název:"), EdName);
    form->addRow(QStringLiteral("&Ovladač:"), CbDriver);
    form->addRow(QStringLiteral("&Popis:"), EdDescription);
    outer->addLayout(form);
    outer->addWidget(new QLabel(QStringLiteral("Další nastavení ovladače (heslo se sem nepíše, zadává se při připojení):"), this));
    TbKeywords = new QTableWidget(0, 2, this);
    TbKeywords->setObjectName(QStringLiteral("TbKeywords"));
    TbKeywords->setHorizontalHeaderLabels({QStringLiteral("Klíč"), QStringLiteral("Hodnota")});
    TbKeywords->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[key, value] : source.Keywords)
        AddKeywordRow(key, value);
    outer->addWidget(TbKeywords, 1);
    auto *rows = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Přidat &klíč"), this);
    auto *remove = new QPushButton(QStringLiteral("Odebrat k&líč"), this);
    rows->addWidget(add);
    rows->addWidget(remove);
    rows->addStretch();
    outer->addLayout(rows);
    connect(add, &QPushButton::clicked, this, [this] { AddKeywordRow(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current.
        if (TbKeywords->currentRow() >= 0)
            TbKeywords->removeRow(TbKeywords->currentRow());
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    BbOk = buttons->button(QDialogButtonBox::Ok);
    outer->addWidget(buttons);
    // OK closes the form without checking its content; a source that cannot be written is reported
    // by Tf_OdbcAdmin::edit, which then shows the same form again.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Called without arguments it adds a blank row for the user to fill in; Source skips the row while
// its key is blank. The table owns the new items.
void Tf_OdbcSourceEdit::AddKeywordRow(const QString &key, const QString &value)
{
    const int row = TbKeywords->rowCount();
    TbKeywords->insertRow(row);
    TbKeywords->setItem(row, 0, new QTableWidgetItem(key));
    TbKeywords->setItem(row, 1, new QTableWidgetItem(value));
}

TOdbcUserSource Tf_OdbcSourceEdit::Source() const
{
    TOdbcUserSource s;
    s.Name = EdName->text().trimmed();
    s.Driver = CbDriver->currentText();
    s.Description = EdDescription->text();
    for (int row = 0; row < TbKeywords->rowCount(); ++row) {
        // Name and keys are trimmed, values are kept as typed: " Port " with " 10" gives the pair
        // "Port" and " 10". A row with a blank key is dropped together with its value, and
        // repeated keys are all kept in row order.
        const QString key = TbKeywords->item(row, 0) ? TbKeywords->item(row, 0)->text().trimmed() : QString();
        if (!key.isEmpty())
            s.Keywords.append({key, TbKeywords->item(row, 1) ? TbKeywords->item(row, 1)->text() : QString()});
    }
    return s;
}

// --------------------------------------------------------- administrator

namespace {

QTreeWidget *sourceTree(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels(headers);
    return tree;
}

} // namespace

Tf_OdbcAdmin::Tf_OdbcAdmin(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Správce zdrojů dat ODBC"));
    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *userPage = new QWidget(tabs);
    auto *userLayout = new QVBoxLayout(userPage);
    TvUserSources = sourceTree(userPage, "TvUserSources", {QStringLiteral("Název"), QStringLiteral("Ovladač")});
    userLayout->addWidget(TvUserSources, 1);
    LaFile = new QLabel(userPage);
    LaFile->setObjectName(QStringLiteral("LaFile"));
    userLayout->addWidget(LaFile);
    auto *buttons = new QHBoxLayout;
    SbAdd = new QPushButton(QStringLiteral("&Přidat…"), userPage);
    SbEdit = new QPushButton(QStringLiteral("&Upravit…"), userPage);
    SbRemove = new QPushButton(QStringLiteral("&Odebrat"), userPage);
    for (QPushButton *b : {SbAdd, SbEdit, SbRemove})
        buttons->addWidget(b);
    buttons->addStretch();
    userLayout->addLayout(buttons);
    tabs->addTab(userPage, QStringLiteral("&Uživatelské zdroje dat"));
    TvSystemSources = sourceTree(tabs, "TvSystemSources", {QStringLiteral("Název"), QStringLiteral("Ovladač")});
    tabs->addTab(TvSystemSources, QStringLiteral("&Systémové zdroje dat"));
    TvDrivers = sourceTree(tabs, "TvDrivers", {QStringLiteral("Ovladač"), QStringLiteral("Nastavení")});
    tabs->addTab(TvDrivers, QStringLiteral("O&vladače"));
    outer->addWidget(tabs, 1);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    outer->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(SbAdd, &QPushButton::clicked, this, [this] { AddSource(); });
    // Reads the selection at the moment of the click. Without one it gives an empty name, which
    // EditSource and RemoveSource answer with false.
    auto current = [this] { return TvUserSources->currentItem() ? TvUserSources->currentItem()->text(0) : QString(); };
    connect(SbEdit, &QPushButton::clicked, this, [this, current] { EditSource(current()); });
    connect(TvUserSources, &QTreeWidget::itemDoubleClicked, this, [this, current] { EditSource(current()); });
    connect(SbRemove, &QPushButton::clicked, this, [this, current] { RemoveSource(current()); });
    connect(TvUserSources, &QTreeWidget::currentItemChanged, this, [this] {
        SbEdit->setEnabled(TvUserSources->currentItem() != nullptr);
        SbRemove->setEnabled(TvUserSources->currentItem() != nullptr);
    });
    // Comes last because it fills the trees and sets the label and buttons created above.
    Refresh();
}

void Tf_OdbcAdmin::Refresh()
{
    // Remembered before the trees are cleared, so that the same source can be selected again by
    // name.
    const QString current = TvUserSources->currentItem() ? TvUserSources->currentItem()->text(0) : QString();
    TvUserSources->clear();
    TvSystemSources->clear();
    TvDrivers->clear();
    LaFile->setText(QStringLiteral("Uživatelské zdroje dat jsou v souboru %1.").arg(UserDataSourceFile()));
    try {
        // Kept in a member because edit offers these drivers in the source form.
        m_drivers = OdbcDrivers();
        for (const TOdbcDriver &d : m_drivers)
            new QTreeWidgetItem(TvDrivers, {d.Name, d.Attributes.join(QStringLiteral("; "))});
        for (const TOdbcSource &s : OdbcDataSources()) {
            auto *item = new QTreeWidgetItem(s.System ? TvSystemSources : TvUserSources, {s.Name, s.Description});
            if (!s.System && s.Name == current)
                TvUserSources->setCurrentItem(item);
        }
    } catch (const EBrindleError &e) {
        // The error replaces the file name in the label; entries read before the failure stay in
        // the trees.
        LaFile->setText(e.message());
        SbAdd->setEnabled(false);
    }
    // Set directly as well, since currentItemChanged is not emitted when the tree was empty and
    // stays so, as on a first call without user sources.
    SbEdit->setEnabled(TvUserSources->currentItem() != nullptr);
    SbRemove->setEnabled(TvUserSources->currentItem() != nullptr);
}

bool Tf_OdbcAdmin::edit(const TOdbcUserSource &source, const QString &previousName)
{
    // Created once, outside the loop, so a failed write brings the form back with everything typed
    // still in it. The loop ends with a successful write or with Cancel.
    Tf_OdbcSourceEdit editor(this, m_drivers, source);
    while (editor.exec() == QDialog::Accepted) {
        try {
            // The old name goes along so that a rename can be told from a new source: changing A
            // to B passes a source named B with previousName A. For a new source it is empty.
            WriteUserDataSource(editor.Source(), previousName);
            Refresh();
            return true;
        } catch (const EBrindleError &e) {
            // The form stays as the user left it, to be mended.
            ShowErrorMessage(e.message());
        }
    }
    return false;
}

bool Tf_OdbcAdmin::AddSource() { return edit(TOdbcUserSource(), QString()); }

bool Tf_OdbcAdmin::EditSource(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Covers reading the source, which may fail before any form appears; write errors are handled
    // inside edit.
    try {
        return edit(ReadUserDataSource(name), name);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
}

bool Tf_OdbcAdmin::RemoveSource(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (userPrompt().ask(QStringLiteral("Odebrat zdroj dat %1 ?").arg(name), IUserPrompt::YesNo) != IUserPrompt::Yes)
        return false;
    try {
        RemoveUserDataSource(name);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
    // Reached only after a successful removal; a refusal or an error leaves the lists as they are.
    Refresh();
    return true;
}
