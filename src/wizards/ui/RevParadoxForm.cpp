/*
 * Lets the user name directories, mark the Paradox table files found there and start the import
 * into a model. The text box holds the directories; Synchronize copies it into Wizard, has Wizard
 * search, and rebuilds the check list from Wizard.Files(), so a list row is also an index into
 * that collection. A changed mark goes straight back to Wizard, while the switches are copied to
 * it only when a run starts. Switches and directories are kept between sessions through the
 * placement methods.
 */
#include "wizards/ui/RevParadoxForm.h"
#include "wizards/ui/wizard_widgets.h"

#include "model/errors.h"
#include "model/prompt.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parent owns the button; the layout only places it. The name is converted as Latin-1, which
// suits the plain ASCII field names passed here.
QToolButton *toolButton(QWidget *parent, QLayout *layout, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

} // namespace

// Builds a bar of buttons over two tabs: directories with the found files, and the switches.
// Signals are connected last, so setting the defaults here triggers none of the handlers.
TfRevBde::TfRevBde(QWidget *owner) : TForm_predek(owner, QStringLiteral("RevEngBDEParadox"))
{
    setObjectName(QStringLiteral("TfRevBde"));
    setWindowTitle(QStringLiteral("Načtení struktury databaze Paradox přes BDE"));
    HelpContext = 1100;

    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Seznam adresářů s načítanými *.DB soubory"), this), 1);
    b_add = toolButton(this, bar, "b_add", QStringLiteral("+"), QStringLiteral("Přidej adresář"));
    b_synchronize = toolButton(this, bar, "b_synchronize", QStringLiteral("↻"), QStringLiteral("Refresh"));
    sb_start = toolButton(this, bar, "sb_start", QStringLiteral("▶"), QStringLiteral("Spusť reverse engineering"));
    sb_help = toolButton(this, bar, "sb_help", QStringLiteral("?"), QString());
    BindHelpButton(sb_help);
    root->addLayout(bar);

    auto *pages = new QTabWidget(this);
    auto *splitter = new QSplitter(Qt::Vertical, pages);
    m_paths = new QPlainTextEdit(splitter);
    m_paths->setObjectName(QStringLiteral("m_paths"));
    auto *files = new QWidget(splitter);
    auto *filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->addWidget(new QLabel(QStringLiteral("Seznam načítaných db souborů"), files));
    chl_soubory = new QListWidget(files);
    chl_soubory->setObjectName(QStringLiteral("chl_soubory"));
    filesLayout->addWidget(chl_soubory, 1);
    pages->addTab(splitter, QStringLiteral("Seznam adresářů"));

    auto *settings = new QWidget(pages);
    auto *settingsLayout = new QVBoxLayout(settings);
    ch_indexy = new QCheckBox(QStringLiteral("Indexy"), settings);
    // The object name doubles as the key under which KeepSwitches stores the box, so renaming it
    // loses the user's stored choice.
    ch_indexy->setObjectName(QStringLiteral("ch_indexy"));
    ch_indexy->setChecked(true);
    // The library that reads the tables reads no secondary index files.
    ch_indexy->setEnabled(false);
    ch_indexy->setToolTip(QStringLiteral("Sekundární indexy (soubory .Xnn a .Ynn) se v Linuxu nenačítají; primární klíč ano."));
    ch_uzavrit = new QCheckBox(QStringLiteral("Po načtení uzavřít"), settings);
    ch_uzavrit->setObjectName(QStringLiteral("ch_uzavrit"));
    ch_cestydostorage = new QCheckBox(QStringLiteral("Načíst adresáře do Storage"), settings);
    ch_cestydostorage->setObjectName(QStringLiteral("ch_cestydostorage"));
    ch_cestydostorage->setChecked(true);
    for (QCheckBox *box : {ch_indexy, ch_uzavrit, ch_cestydostorage})
        settingsLayout->addWidget(box);
    settingsLayout->addStretch(1);
    pages->addTab(settings, QStringLiteral("Nastavení"));
    root->addWidget(pages, 1);

    connect(b_add, &QToolButton::clicked, this, &TfRevBde::b_addClick);
    connect(b_synchronize, &QToolButton::clicked, this, &TfRevBde::Synchronize);
    connect(sb_start, &QToolButton::clicked, this, &TfRevBde::sb_startClick);
    connect(chl_soubory, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // row() is -1 for an item that is not in the list. The range check keeps SetSelected from
        // being called with an index outside Files().
        const int row = chl_soubory->row(item);
        if (row >= 0 && row < int(Wizard.Files().size()))
            Wizard.SetSelected(row, item->checkState() == Qt::Checked);
    });
}

// The result is absolute and ends in a slash: "/data/shop/orders.db" gives "/data/shop/".
QString TfRevBde::DirectoryOf(const QString &file) { return QFileInfo(file).absolutePath() + u'/'; }

void TfRevBde::b_addClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("db soubory (*.db *.DB);;Všechny soubory (*)"));
    // An empty name means the dialog was cancelled; the list of directories stays as it was.
    if (file.isEmpty())
        return;
    // The directory must be in the text box before Synchronize, which takes its paths from there.
    // Choosing a second file of the same directory adds the same line again.
    m_paths->appendPlainText(DirectoryOf(file));
    Synchronize();
}

void TfRevBde::Synchronize()
{
    // Blank lines are passed on too: an empty box gives a list of one empty string, not an empty
    // list.
    Wizard.Paths = m_paths->toPlainText().split(u'\n');
    Wizard.Synchronize();
    // Creating items and setting their check states would emit itemChanged and call
    // Wizard.SetSelected while the loop below is still walking Files(). The blocker holds until
    // the method returns.
    const QSignalBlocker quiet(chl_soubory);
    chl_soubory->setUpdatesEnabled(false);
    chl_soubory->clear();
    for (const TSoubor &f : Wizard.Files()) {
        auto *item = new QListWidgetItem(f.FullPath(), chl_soubory);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(f.Selected ? Qt::Checked : Qt::Unchecked);
    }
    chl_soubory->setUpdatesEnabled(true);
}

// Uses the paths and marks Wizard already has; the text box is not read here, so directories typed
// since the last Synchronize are not passed on.
void TfRevBde::sb_startClick()
{
    Wizard.DirectoriesToStorage = ch_cestydostorage->isChecked();
    Wizard.LoadIndexes = ch_indexy->isChecked();
    try {
        // When Run throws, the assignment does not happen: LastModel keeps its earlier value and
        // the form stays open, even with ch_uzavrit checked.
        LastModel = Wizard.Run();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return;
    }
    if (ch_uzavrit->isChecked())
        accept();
}

void TfRevBde::LoadPlacementValues(QSettings &settings)
{
    RestoreSwitches(settings, {ch_indexy, ch_uzavrit, ch_cestydostorage});
    // The directories are restored, not searched: nothing is read before a refresh.
    m_paths->setPlainText(settings.value(QStringLiteral("m_paths")).toStringList().join(u'\n'));
}

void TfRevBde::SavePlacementValues(QSettings &settings)
{
    KeepSwitches(settings, {ch_indexy, ch_uzavrit, ch_cestydostorage});
    // Blank lines are dropped here, so "A", a blank line and "B" are stored as two entries and
    // come back without the gap.
    settings.setValue(QStringLiteral("m_paths"), m_paths->toPlainText().split(u'\n', Qt::SkipEmptyParts));
}
