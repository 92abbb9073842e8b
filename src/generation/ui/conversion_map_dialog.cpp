/*
 * Lets the user set, for a pair of source and target databases, which type, length and decimals
 * each source type becomes, and saves that as user overrides. The dialog loads the stored maps
 * into an editor object it owns, and two combos in the panel pick the pair whose entries the tree
 * lists. Tree rows hold raw pointers to those entries, so a cell edit passes from the delegate
 * through the tree to the editor, and the row is then redrawn from its entry. On OK the editor
 * writes its maps into the store's overrides, which are then saved to the user's definition file.
 */
#include "conversion_map_dialog.h"

#include "document/DefinitionStore.h"
#include "document/conversionmap_session.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_types.h"
#include "shell/glob.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// ================================================================= access

TDefinitionAccess TDefinitionAccess::FromSettings()
{
    // Without application settings the access is returned as constructed. The cast gives a null
    // Store when the definitions are of another class, and SaveUserFile then refuses to save.
    TDefinitionAccess access;
    if (TGlobal *g = GlobalSettingsIfAny()) {
        access.Store = dynamic_cast<TDefinitionStore *>(g->Definitions());
        // The settings are looked up again at each call instead of being captured, so the path is
        // the current one and no pointer to them is kept. Once they are gone the path is empty.
        access.UserFile = [] {
            TGlobal *settings = GlobalSettingsIfAny();
            return settings ? settings->UserDefinitionFile() : QString();
        };
    }
    return access;
}

bool TDefinitionAccess::SaveUserFile(QString *error) const
{
    if (!Store || !UserFile) {
        if (error)
            *error = QStringLiteral("Uživatelský definiční soubor není určen.");
        return false;
    }
    const QString file = UserFile();
    try {
        // The folder has to exist before the file can be written; mkpath creates missing parents
        // too and accepts a folder that is already there.
        QDir().mkpath(QFileInfo(file).absolutePath());
        Store->SaveUserDefinitions(file);
    } catch (const EBrindleError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

// =================================================================== tree

class TMapCellDelegate : public QStyledItemDelegate
{
public:
    // The tree is also the delegate's QObject parent: setItemDelegate takes no ownership, so this
    // is what deletes the delegate, and m_tree stays valid as long as it is used.
    explicit TMapCellDelegate(TConversionMapTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        TPrevodSadyMapDataType *entry = m_tree->EntryOf(index.row());
        const auto column = TConversionMapEditor::Column(index.column());
        // Returning null makes the view open no editor, so a cell that CanEdit refuses stays
        // read-only.
        if (!entry || !TConversionMapEditor::CanEdit(*entry, column))
            return nullptr;
        if (column == TConversionMapEditor::ColTo) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("InplCbDataTypeTo"));
            combo->setMaxVisibleItems(15);
            for (const TDataType *t : m_tree->m_editor->TargetTypes(m_tree->m_toId))
                combo->addItem(t->Name(), t->ID());
            // When the entry's type is not among the target types, findData gives -1 and the combo
            // starts with nothing chosen. Leaving it so passes type id 0 to AcceptCell.
            combo->setCurrentIndex(combo->findData(entry->IDTODATATYPE));
            // The list drops down as soon as the editor opens.
            QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(column == TConversionMapEditor::ColLength ? QStringLiteral("InplEdLength")
                                                                      : QStringLiteral("InplEdDecimal"));
        return edit;
    }

    // Only the two number fields are filled here; the combo was already set to the entry's type in
    // createEditor. The number is read from the entry, not from the text shown in the cell.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        TPrevodSadyMapDataType *entry = m_tree->EntryOf(index.row());
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && entry)
            edit->setText(QString::number(index.column() == TConversionMapEditor::ColLength ? entry->LENGTH
                                                                                            : entry->DECIMAL));
    }

    // The item model is deliberately not written. The value goes to AcceptCell, which lets the map
    // editor accept or refuse it and then redraws the row.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            m_tree->AcceptCell(index.row(), index.column(), combo->currentText(), combo->currentData().toInt());
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            m_tree->AcceptCell(index.row(), index.column(), edit->text(), 0);
    }

private:
    TConversionMapTree *m_tree;
};

namespace {
// Role in column 0 under which each row keeps the pointer to its map entry.
constexpr int MapEntryRole = Qt::UserRole + 1;
}

TConversionMapTree::TConversionMapTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Tree"));
    setColumnCount(5);
    setHeaderLabels({QStringLiteral("Změnit"), QStringLiteral("Z"), QStringLiteral("Na"), QStringLiteral("Délka"),
                     QStringLiteral("Dec.")});
    setRootIsDecorated(false);
    // No click or key opens an editor by itself; editing starts through EditCell, which checks
    // CanEdit first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TMapCellDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, &TConversionMapTree::itemChangedSlot);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int column) { EditCell(indexOfTopLevelItem(item), column); });
}

// Replaces the rows with the entries of one database pair; a null editor or a pair without a map
// leaves the tree empty. The rows point into map->Entries, so whatever adds, removes or moves
// entries there must be followed by another ShowMap. m_filling keeps itemChangedSlot from taking
// the filling for user input.
void TConversionMapTree::ShowMap(TConversionMapEditor *editor, qint32 fromId, qint32 toId)
{
    m_filling = true;
    clear();
    m_editor = editor;
    m_toId = toId;
    TPrevodSadyMap *map = editor ? editor->Map(fromId, toId) : nullptr;
    if (map) {
        for (qsizetype i = 0; i < map->Entries.size(); ++i) {
            auto *item = new QTreeWidgetItem(this);
            // Qt refuses even a programmatic editItem on an item without ItemIsEditable. The flag
            // covers the whole row, so the choice of column is left to CanEdit.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            item->setData(0, MapEntryRole, QVariant::fromValue(static_cast<void *>(&map->Entries[i])));
        }
        for (int row = 0; row < topLevelItemCount(); ++row)
            RefreshRow(row);
    }
    m_filling = false;
}

TPrevodSadyMapDataType *TConversionMapTree::EntryOf(int row) const
{
    // topLevelItem gives null for a row out of range, including the -1 of an item not found, so
    // callers need only test the returned entry.
    QTreeWidgetItem *item = topLevelItem(row);
    return item ? static_cast<TPrevodSadyMapDataType *>(item->data(0, MapEntryRole).value<void *>()) : nullptr;
}

void TConversionMapTree::RefreshRow(int row)
{
    QTreeWidgetItem *item = topLevelItem(row);
    TPrevodSadyMapDataType *entry = EntryOf(row);
    if (!item || !entry)
        return;
    // Setting the tick or a text raises itemChanged. The former flag is put back instead of plain
    // false: called from ShowMap it stays true for the remaining rows, called from AcceptCell it
    // returns to false.
    const bool filling = std::exchange(m_filling, true);
    item->setCheckState(0, entry->UserSet ? Qt::Checked : Qt::Unchecked);
    for (int c = TConversionMapEditor::ColFrom; c <= TConversionMapEditor::ColDecimal; ++c)
        item->setText(c, TConversionMapEditor::CellText(*entry, TConversionMapEditor::Column(c)));
    m_filling = filling;
}

bool TConversionMapTree::EditCell(int row, int column)
{
    TPrevodSadyMapDataType *entry = EntryOf(row);
    if (!entry || !TConversionMapEditor::CanEdit(*entry, TConversionMapEditor::Column(column)))
        return false;
    setCurrentItem(topLevelItem(row), column);
    editItem(topLevelItem(row), column);
    return true;
}

// Takes a value from an in-place editor; text counts for length and decimals, typeId for the
// target type. OnChanged is called only when the value was accepted.
bool TConversionMapTree::AcceptCell(int row, int column, const QString &text, qint32 typeId)
{
    TPrevodSadyMapDataType *entry = EntryOf(row);
    if (!entry || !m_editor || !TConversionMapEditor::CanEdit(*entry, TConversionMapEditor::Column(column)))
        return false;
    bool accepted = false;
    switch (column) {
    case TConversionMapEditor::ColTo:
        // The id is looked up among the target types again, so one that is not offered, such as 0
        // from an empty choice, changes nothing and the result stays false.
        for (const TDataType *t : m_editor->TargetTypes(m_toId))
            if (t->ID() == typeId) {
                m_editor->SetTargetType(*entry, *t);
                accepted = true;
            }
        break;
    case TConversionMapEditor::ColLength: accepted = m_editor->SetLength(*entry, text); break;
    case TConversionMapEditor::ColDecimal: accepted = m_editor->SetDecimal(*entry, text); break;
    default: break;
    }
    // The row is redrawn whether or not the value was accepted, so the tick and the other cells
    // also follow whatever the editor changed in the entry.
    RefreshRow(row);
    if (accepted && OnChanged)
        OnChanged();
    return accepted;
}

// Handles a tick the user changed. The follow-up edit of the target type is queued, so it opens
// after this signal has been dealt with; unticking opens none.
void TConversionMapTree::itemChangedSlot(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != TConversionMapEditor::ColChange || !m_editor)
        return;
    const int row = indexOfTopLevelItem(item);
    TPrevodSadyMapDataType *entry = EntryOf(row);
    if (!entry)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // itemChanged also comes for changes other than the tick, so an unchanged state must not count
    // as an edit.
    if (checked == entry->UserSet)
        return;
    m_editor->SetChecked(*entry, checked);
    if (OnChanged)
        OnChanged();
    // A ticked row asks for its target type at once.
    if (checked)
        QMetaObject::invokeMethod(this, [this, row] { EditCell(row, TConversionMapEditor::ColTo); },
                                  Qt::QueuedConnection);
}

// ================================================================== panel

TConversionMapPanel::TConversionMapPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    lFrom = new QLabel(QStringLiteral("Převod z"), this);
    lFrom->setObjectName(QStringLiteral("lFrom"));
    lTo = new QLabel(QStringLiteral("Převod na"), this);
    lTo->setObjectName(QStringLiteral("lTo"));
    cb_from = new QComboBox(this);
    cb_from->setObjectName(QStringLiteral("cb_from"));
    cb_from->setMaxVisibleItems(15);
    cb_to = new QComboBox(this);
    cb_to->setObjectName(QStringLiteral("cb_to"));
    cb_to->setMaxVisibleItems(15);
    grid->addWidget(lFrom, 0, 0);
    grid->addWidget(cb_from, 0, 1);
    grid->addWidget(lTo, 1, 0);
    grid->addWidget(cb_to, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    Tree = new TConversionMapTree(this);
    layout->addWidget(Tree, 1);
    connect(cb_from, &QComboBox::currentIndexChanged, this, &TConversionMapPanel::RefreshTree);
    connect(cb_to, &QComboBox::currentIndexChanged, this, &TConversionMapPanel::RefreshTree);
}

// The editor must not be null and must outlive its use here, since the panel and the tree keep the
// pointer.
void TConversionMapPanel::Fill(TConversionMapEditor *editor, const TCustomList_Sady *overrides, qint32 presetFrom,
                               qint32 presetTo)
{
    m_editor = editor;
    // Clearing and adding items would fire currentIndexChanged and refresh the tree for
    // half-filled combos. With the signals blocked, the single RefreshTree at the end does it.
    for (QComboBox *combo : {cb_from, cb_to})
        combo->blockSignals(true);
    cb_from->clear();
    cb_to->clear();
    for (const auto &c : editor->Sources())
        cb_from->addItem(c.Name, c.Id);
    for (const auto &c : editor->Targets(overrides))
        cb_to->addItem(c.Name, c.Id);
    // An id of 0 means no preset. With three items and an id that is not listed, findData gives -1
    // and the first item is chosen; an empty combo gets -1.
    auto select = [](QComboBox *combo, qint32 id) {
        const int at = id != 0 ? combo->findData(id) : -1;
        combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
    };
    select(cb_from, presetFrom);
    select(cb_to, presetTo);
    for (QComboBox *combo : {cb_from, cb_to})
        combo->blockSignals(false);
    RefreshTree();
}

// With nothing chosen, both getters give 0.
qint32 TConversionMapPanel::FromId() const { return cb_from->currentIndex() >= 0 ? cb_from->currentData().toInt() : 0; }
qint32 TConversionMapPanel::ToId() const { return cb_to->currentIndex() >= 0 ? cb_to->currentData().toInt() : 0; }

void TConversionMapPanel::RefreshTree()
{
    Tree->ShowMap(m_editor, FromId(), ToId());
}

// ================================================================= dialog

Tf_prevod_sady_map::Tf_prevod_sady_map(QWidget *owner, qint32 targetId, qint32 sourceId, TDefinitionAccess access)
    : TForm_predek(owner, QStringLiteral("MapDataTypes"))
    , m_access(std::move(access))
{
    setObjectName(QStringLiteral("f_prevod_sady_map"));
    setWindowTitle(QStringLiteral("Nastavení převodu mezi databázemi"));
    HelpContext = 1160;
    auto *layout = new QVBoxLayout(this);
    m_panel = new TConversionMapPanel(this);
    layout->addWidget(m_panel, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = nullptr, *cancel = nullptr, *help = nullptr;
    AddDialogButtons(row, ok, cancel, help);
    ok->setObjectName(QStringLiteral("b_ok"));
    cancel->setObjectName(QStringLiteral("b_cancel"));
    help->setObjectName(QStringLiteral("BitBtn1"));
    layout->addLayout(row);
    // The dialog closes only when b_okClick succeeds; after a failed save it stays open with the
    // edits intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (b_okClick())
            accept();
    });
    resize(560, 420);

    // Without a store the combos and the tree stay empty, and OK just closes the dialog.
    if (!m_access.Store)
        return;
    m_editor = std::make_unique<TConversionMapEditor>(m_access.Store->Definitions);
    // A load error is shown and the panel is filled all the same; b_okClick writes nothing back
    // unless the editor reports Loaded().
    try {
        m_editor->Load(m_access.Store->Overrides.ConversionMaps);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
    m_panel->Fill(m_editor.get(), &m_access.Store->Overrides, sourceId, targetId);
}

Tf_prevod_sady_map::~Tf_prevod_sady_map() = default;

bool Tf_prevod_sady_map::b_okClick()
{
    if (!m_access.Store || !m_editor || !m_editor->Loaded())
        return true;
    // The focus leaves the tree, so that an open in-place editor ends.
    m_panel->cb_from->setFocus();
    TPrevodSadyMapGlobal &stored = m_access.Store->Overrides.ConversionMaps;
    // The copy is taken before StoreInto overwrites the overrides. If the file cannot be saved it
    // is put back, so the maps in memory do not run ahead of the file.
    const TPrevodSadyMapGlobal before = stored;
    m_editor->StoreInto(stored);
    QString error;
    if (!m_access.SaveUserFile(&error)) {
        stored = before;
        ShowErrorMessage(QStringLiteral("Nastavení převodu nebylo uloženo: %1").arg(error));
        return false;
    }
    return true;
}

void ShowConversionMapDialog(QWidget *owner, qint32 targetId, qint32 sourceId)
{
    // Runs modally and ignores the result, because any saving has been done in b_okClick before
    // exec() returns.
    Tf_prevod_sady_map dialog(owner, targetId, sourceId);
    dialog.exec();
}
