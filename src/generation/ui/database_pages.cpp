/*
 * Shows which target databases are offered and the data-type maps between them, as two settings
 * pages and one standalone dialog. The settings pages edit working copies: Load or LoadMaps fills
 * them from the definition store, the widgets change them, and Apply moves them into the store's
 * overrides and writes the user file, putting the overrides back if the write fails.
 * Tf_sablony_enabled has no working copy, so each tick goes straight into the overrides and the
 * file. Handlers that react to item or combo changes are muted by m_filling while the code itself
 * fills the controls. Widget must run before Load, which needs the controls.
 */
#include "database_pages.h"

#include "document/DefinitionStore.h"
#include "document/conversionmap_session.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "shell/glob.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tree items carry the definition's ID under this role, so a handler can find the definition from
// the item alone. The root item never gets one and its value reads as 0.
constexpr int DatabaseIdRole = Qt::UserRole + 1;

// Image 0 for a definition disabled by itself, image 1 otherwise.
QIcon definitionIcon(const QWidget *widget, bool disabledInDefinition)
{
    // The icon tells only what the definition says of itself; the user's own choice is the check
    // mark beside it. A definition can therefore show the cancel icon and still be ticked through
    // an override.
    return widget->style()->standardIcon(disabledInDefinition ? QStyle::SP_DialogCancelButton
                                                              : QStyle::SP_DialogApplyButton);
}

// The override states of every definition, to put back when a write failed.
QHash<qint32, quint8> overrideStates(const TCustomList_Sady &overrides)
{
    // Keyed by ID and not by position, so the states can be put back even if the order of the list
    // has changed in between.
    QHash<qint32, quint8> states;
    for (const TCustomModelDef *custom : overrides)
        states.insert(custom->ID(), custom->Disabled);
    return states;
}

// Puts back only the Disabled value, matched by ID. The list itself is not rebuilt, and an
// override without a saved state is left as it stands.
void restoreStates(TCustomList_Sady &overrides, const QHash<qint32, quint8> &states)
{
    for (TCustomModelDef *custom : overrides)
        if (const auto it = states.constFind(custom->ID()); it != states.constEnd())
            custom->Disabled = *it;
}

} // namespace

// ========================================================= enabled page

TEnabledDatabasesPage::TEnabledDatabasesPage(TDefinitionAccess access, std::function<qint32()> defaultDatabase,
                                             std::function<void(qint32)> setDefaultDatabase)
    : m_access(std::move(access))
    , m_defaultDatabase(std::move(defaultDatabase))
    , m_setDefaultDatabase(std::move(setDefaultDatabase))
{
}

// Builds the controls once and returns the same widget on later calls, whose parent argument is
// then ignored. The controls are empty until Load. The connections use m_widget as context, so
// they end when the widget is destroyed.
QWidget *TEnabledDatabasesPage::Widget(QWidget *parent)
{
    if (m_widget)
        return m_widget;
    m_widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(m_widget);
    ElTree1 = new QTreeWidget(m_widget);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    layout->addWidget(ElTree1, 2);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Přednastavená databáze"), m_widget));
    CbDefaultDatabase = new QComboBox(m_widget);
    CbDefaultDatabase->setObjectName(QStringLiteral("CbDefaultDatabase"));
    CbDefaultDatabase->setMaxVisibleItems(20);
    row->addWidget(CbDefaultDatabase, 1);
    layout->addLayout(row);
    mDatabaseDescription = new QPlainTextEdit(m_widget);
    mDatabaseDescription->setObjectName(QStringLiteral("mDatabaseDescription"));
    mDatabaseDescription->setReadOnly(true);
    layout->addWidget(mDatabaseDescription, 1);

    // The current item becomes null when the tree is cleared, and the description is then emptied
    // too.
    QObject::connect(ElTree1, &QTreeWidget::currentItemChanged, m_widget, [this](QTreeWidgetItem *item) {
        const TDatabaseInfo *info = item ? m_databases.FindInfo(item->data(0, DatabaseIdRole).toInt()) : nullptr;
        mDatabaseDescription->setPlainText(info ? info->Description() : QString());
    });
    // Qt sends itemChanged for every change of an item's data, including the flags, icon and ID
    // that Load sets. The guard lets through only the user's tick in column 0 of a definition row;
    // the root has no parent and is skipped.
    QObject::connect(ElTree1, &QTreeWidget::itemChanged, m_widget, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || column != 0 || !item->parent())
            return;
        // The row number serves as the index into m_databases. This holds because Load adds one
        // child per info in the order of Infos; sorting or filtering the tree would make the tick
        // hit another database.
        const int index = item->parent()->indexOfChild(item);
        m_databases.SetDisabled(index, item->checkState(0) != Qt::Checked);
        // Enabling or disabling a database changes which ones may be the default, so the choices
        // are built again.
        fillDefaultCombo();
    });
    // Clearing the combo and adding its first item also move the index. Without the m_filling
    // test, each refill would overwrite the chosen default. Index -1 is stored as 0, meaning no
    // default.
    QObject::connect(CbDefaultDatabase, &QComboBox::currentIndexChanged, m_widget, [this](int index) {
        if (!m_filling)
            m_databases.SetDefault(index >= 0 ? CbDefaultDatabase->itemData(index).toInt() : 0);
    });
    return m_widget;
}

// Rebuilds the choices from m_databases and selects the present default. Every ID from
// DefaultChoices must have an info, as the result of FindInfo is used directly. The method leaves
// m_filling false, so a caller that still needs the guard must set it again.
void TEnabledDatabasesPage::fillDefaultCombo()
{
    m_filling = true;
    CbDefaultDatabase->clear();
    for (const qint32 id : m_databases.DefaultChoices())
        CbDefaultDatabase->addItem(m_databases.FindInfo(id)->GetName(), id);
    // findData gives -1 when the default is not among the choices; the combo then shows no
    // selection, and the working default is not touched because the handler is still muted.
    CbDefaultDatabase->setCurrentIndex(CbDefaultDatabase->findData(m_databases.DefaultId()));
    m_filling = false;
}

// Takes the store's state anew and drops ticks that were not applied. Without a store or before
// Widget it does nothing.
void TEnabledDatabasesPage::Load()
{
    if (!m_access.Store || !m_widget)
        return;
    m_databases.Build(m_access.Store->Definitions, &m_access.Store->Overrides,
                      m_defaultDatabase ? m_defaultDatabase() : 0);
    m_filling = true;
    ElTree1->clear();
    auto *root = new QTreeWidgetItem(ElTree1, {QStringLiteral("Databáze")});
    for (const TDatabaseInfo &info : m_databases.Infos) {
        auto *item = new QTreeWidgetItem(root, {info.GetName()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, info.Disabled ? Qt::Unchecked : Qt::Checked);
        item->setIcon(0, definitionIcon(ElTree1, info.IsDisabledInDefinition()));
        item->setData(0, DatabaseIdRole, info.GetId());
    }
    root->setExpanded(true);
    m_filling = false;
    // Comes after m_databases is built and the tree is filled, since the choices are read from
    // m_databases and this call handles m_filling itself.
    fillDefaultCombo();
}

bool TEnabledDatabasesPage::Apply(QString *error)
{
    if (!m_access.Store)
        return true;
    TCustomList_Sady &overrides = m_access.Store->Overrides;
    // Must be taken before StoreOverrides, which writes into the same list.
    const QHash<qint32, quint8> before = overrideStates(overrides);
    m_databases.StoreOverrides(m_access.Store->Definitions, overrides);
    QString why;
    // The overrides have to be changed first, because the file is written from them. A failed
    // write is therefore undone in memory, and false with the reason goes back to the caller.
    if (!m_access.SaveUserFile(&why)) {
        restoreStates(overrides, before);
        if (error)
            *error = QStringLiteral("Povolené databáze nebyly uloženy: %1").arg(why);
        return false;
    }
    // The default database is handed over only after the file was written, so a failed Apply
    // leaves the old default in force as well.
    if (m_setDefaultDatabase)
        m_setDefaultDatabase(m_databases.DefaultId());
    return true;
}

// ============================================================ maps page

TConversionMapsPage::TConversionMapsPage(TDefinitionAccess access) : m_access(std::move(access)) {}

// Defined here and not in the header, where TConversionMapEditor is only forward declared: the
// unique_ptr needs the complete type to delete the editor.
TConversionMapsPage::~TConversionMapsPage() = default;

QWidget *TConversionMapsPage::Widget(QWidget *parent)
{
    if (m_widget)
        return m_widget;
    m_widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(m_widget);
    SbStartConfigTransferDatabase = new QPushButton(QStringLiteral("Načíst"), m_widget);
    SbStartConfigTransferDatabase->setObjectName(QStringLiteral("SbStartConfigTransferDatabase"));
    auto *row = new QHBoxLayout;
    row->addWidget(SbStartConfigTransferDatabase);
    row->addStretch();
    layout->addLayout(row);
    Panel = new TConversionMapPanel(m_widget);
    layout->addWidget(Panel, 1);
    // There is no editor behind the panel yet; LoadMaps enables it once the maps are there.
    Panel->setEnabled(false);
    QObject::connect(SbStartConfigTransferDatabase, &QPushButton::clicked, m_widget, [this] { LoadMaps(); });
    return m_widget;
}

// Building the maps waits for the button. Until then there is no editor, MapsChanged is false and
// Apply succeeds without touching the file.
void TConversionMapsPage::Load() {}

// Builds the editor from the definitions and the user's stored maps. An existing editor ends the
// call at once, so edits in progress are not replaced by a second load.
void TConversionMapsPage::LoadMaps()
{
    if (!m_access.Store || m_editor)
        return;
    SbStartConfigTransferDatabase->setEnabled(false);
    m_editor = std::make_unique<TConversionMapEditor>(m_access.Store->Definitions);
    try {
        m_editor->Load(m_access.Store->Overrides.ConversionMaps);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        // Dropping the half-built editor and enabling the button again lets the user retry; with
        // the editor left in place, the test at the top would refuse every further attempt.
        m_editor.reset();
        SbStartConfigTransferDatabase->setEnabled(true);
        return;
    }
    // The panel gets a bare pointer, so m_editor has to stay alive and in place as long as the
    // panel is used. The two zeros preset no pair, and the first items are shown.
    Panel->Fill(m_editor.get(), &m_access.Store->Overrides, 0, 0);
    Panel->setEnabled(true);
}

bool TConversionMapsPage::MapsLoaded() const { return m_editor && m_editor->Loaded(); }

bool TConversionMapsPage::MapsChanged() const { return m_editor && m_editor->Changed(); }

// Stores the maps only when something was edited, so an OK without changes here does not write the
// user file from this page.
bool TConversionMapsPage::Apply(QString *error)
{
    if (!m_access.Store || !MapsChanged())
        return true;
    TPrevodSadyMapGlobal &stored = m_access.Store->Overrides.ConversionMaps;
    // A full copy, not a reference: StoreInto changes the stored maps in place, and this copy is
    // what a failed write puts back.
    const TPrevodSadyMapGlobal before = stored;
    m_editor->StoreInto(stored);
    QString why;
    if (!m_access.SaveUserFile(&why)) {
        stored = before;
        if (error)
            *error = QStringLiteral("Nastavení převodu nebylo uloženo: %1").arg(why);
        return false;
    }
    return true;
}

// ================================================= Tf_sablony_enabled

Tf_sablony_enabled::Tf_sablony_enabled(QWidget *owner, TDefinitionAccess access)
    : TForm_predek(owner, QStringLiteral("EnabledTemplates"))
    , m_access(std::move(access))
{
    setObjectName(QStringLiteral("f_sablony_enabled"));
    setWindowTitle(QStringLiteral("Povolené databáze"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    ElTree1 = new QTreeWidget(splitter);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    Memo1 = new QPlainTextEdit(splitter);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(splitter, 1);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);
    resize(560, 380);
    connect(ElTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The root is a heading without a definition, so it is excluded by its missing parent and
        // shows an empty description.
        const TModelDef *def = item && m_access.Store && item->parent()
                                   ? m_access.Store->Definitions.FindDefinition(item->data(0, DatabaseIdRole).toInt())
                                   : nullptr;
        Memo1->setPlainText(def ? def->Description : QString());
    });
    connect(ElTree1, &QTreeWidget::itemChanged, this, &Tf_sablony_enabled::ElTree1ItemChange);
    // The signals are already connected here, which is why FillTree needs m_filling to keep its
    // own check marks from being saved as user changes.
    FillTree();
}

void Tf_sablony_enabled::FillTree()
{
    m_filling = true;
    ElTree1->clear();
    auto *root = new QTreeWidgetItem(ElTree1, {QStringLiteral("Sablony")});
    if (m_access.Store) {
        for (const TModelDef *def : m_access.Store->Definitions) {
            auto *item = new QTreeWidgetItem(root, {def->Name()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The tick shows the combined result of the definition and the user's override, if
            // there is one. FindById may find none, and IsDefinitionEnabled is given its result as
            // it is.
            const bool enabled = IsDefinitionEnabled(*def, m_access.Store->Overrides.FindById(def->ID()));
            item->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
            item->setIcon(0, definitionIcon(ElTree1, def->Disabled));
            item->setData(0, DatabaseIdRole, def->ID());
        }
    }
    root->setExpanded(true);
    m_filling = false;
}

// Takes one tick over into the overrides and saves the file at once. Changes made by FillTree,
// changes in other columns and changes of the root are ignored.
void Tf_sablony_enabled::ElTree1ItemChange(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != 0 || !item->parent() || !m_access.Store)
        return;
    const TModelDef *def = m_access.Store->Definitions.FindDefinition(item->data(0, DatabaseIdRole).toInt());
    if (!def)
        return;
    // In force at once: the target-database dialog and the transfer dialog
    // read the overrides when they open.
    m_access.Store->Overrides.ProvideFor(*def)->SetDefinitionEnabled(*def, item->checkState(0) == Qt::Checked);
    QString error;
    if (m_access.SaveUserFile(&error)) {
        StatusBar->showMessage(QStringLiteral("Uloženo"));
        return;
    }
    // Unlike Apply of the settings page, nothing is rolled back here: the tick and the override
    // both stay for this run, and the user is told that they will not outlast it.
    StatusBar->showMessage(QStringLiteral("Změna platí do ukončení programu, uložit ji nelze."));
    ShowErrorMessage(QStringLiteral("Povolené databáze nelze uložit: %1\nZměna platí jen do ukončení programu.")
                         .arg(error));
}

void ShowEnabledDatabases(QWidget *owner)
{
    Tf_sablony_enabled dialog(owner);
    dialog.exec();
}

// =========================================================== registration

void RegisterDatabaseSettingsPages()
{
    // A second call would add both pages to the registry again, and the settings dialog would get
    // them twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The registry holds factories, not pages, so each call makes a new page with its own working
    // values. The settings object is looked up when the value is read or written; if there is
    // none, the default reads as 0 and a new one is dropped.
    settingsPageFactories().push_back([] {
        return std::make_unique<TEnabledDatabasesPage>(
            TDefinitionAccess::FromSettings(),
            [] {
                TGlobal *g = GlobalSettingsIfAny();
                return g ? qint32(g->DefaultDatabaseId) : 0;
            },
            [](qint32 id) {
                if (TGlobal *g = GlobalSettingsIfAny())
                    g->DefaultDatabaseId = id;
            });
    });
    settingsPageFactories().push_back(
        [] { return std::make_unique<TConversionMapsPage>(TDefinitionAccess::FromSettings()); });
}
