/*
 * Shows the differences between two versions of a data model and starts the reports and ALTER
 * scripts built on them. An older model is loaded next to the window's own, m_changes compares the
 * two, and the tree is rebuilt from the changed objects; selecting a node fills the grid with a
 * list of changes or with the old and new properties of one change. Tree nodes hold raw pointers
 * into m_changes, so the tree has to be rebuilt whenever the changes are cleared or compared
 * again. The script dialog works on the same change objects and turns the output of a run into a
 * log and a list of warnings.
 */
#include "generation/ui/compare_window.h"
#include "generation/ui/templates_edit.h"

#include "scripting/ui/ReportDialogs.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/versionlist.h"
#include "diagram/ui/dialog_entries.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/tools.h"
#include "scripting/AlterScriptRun.h"
#include "scripting/ScriptText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds the address of a change as an integer. Zero, or no data at all, means the node stands for
// no single change.
constexpr int ChangeRole = Qt::UserRole + 1;  // the change a node shows
// Has two meanings by depth: a top-level node stores a small list number, a group node under a
// table stores the address of its TCompareList. SelectNode tells them apart by whether the item
// has a parent.
constexpr int ListRole = Qt::UserRole + 2;    // the list index a group node shows

// An unchanged object gives an empty text, so its row in a list shows a name and no status.
QString StatusText(int changeType)
{
    switch (changeType) {
    case ctAdded: return QStringLiteral("Přidáno");
    case ctRemoved: return QStringLiteral("Ubráno");
    case ctModified: return QStringLiteral("Změněno");
    default: return QString();
    }
}

// Every type other than added and removed falls into the modified colour, ctNone included, so a
// caller that may meet an unchanged object has to test for ctNone first, as showList does.
QColor StatusColor(int changeType)
{
    switch (changeType) {
    case ctAdded: return CompareColors::Added;
    case ctRemoved: return CompareColors::Removed;
    default: return CompareColors::Modified;
    }
}

QToolButton *Button(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

// The pointer travels through QVariant as a plain integer, which carries no ownership or type. A
// reader must cast it back to exactly the type stored, and a null pointer comes back as 0.
QVariant Pointer(const void *p) { return QVariant::fromValue(quintptr(p)); }

// The cast is unchecked. RowsOf tests the type of one side of a change only and relies on the
// other side being of the same class.
template <class T> const T *Of(const TBase *object) { return static_cast<const T *>(object); }

// One property row: caption, old value, new value.
struct TRow
{
    QString caption, oldValue, newValue;
};

QString YesNo(bool flag) { return BoolToYesNoText(flag); }

// Picks the property rows by the class of the changed object and reads each value once from the
// old object and once from the new one. An added object has an empty old column, a removed one an
// empty new column.
std::vector<TRow> RowsOf(const TProjZmenaPredek &change, const TModel *newModel, const TModel *oldModel)
{
    std::vector<TRow> rows;
    // Each value function gets the object together with the model it belongs to, because type
    // names must be looked up in that same model. A missing side is skipped and its cell text
    // stays empty, so the value functions never see a null object.
    auto row = [&](const QString &caption, auto value) {
        TRow r{caption, {}, {}};
        if (change.OldObject)
            r.oldValue = value(change.OldObject, oldModel);
        if (change.NewObject)
            r.newValue = value(change.NewObject, newModel);
        rows.push_back(r);
    };
    // One side is enough to find the class; the new object is preferred. With neither side present
    // every cast below fails and the last branch gives a single row with empty values.
    const TBase *any = change.NewObject ? change.NewObject : change.OldObject;
    if (dynamic_cast<const TAttribute *>(any)) {
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->GetRoleOrName(); });
        row(QStringLiteral("Název sloupce"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->COLNAME; });
        row(QStringLiteral("Klíč"), [](const TBase *o, const TModel *) { return YesNo(Of<TAttribute>(o)->PK); });
        // The type text is asked for by ID from the object's own model, since the old and the new
        // model may give different answers for the same ID. Without a model the text stays empty.
        row(QStringLiteral("Datový typ"), [](const TBase *o, const TModel *m) {
            QString text;
            if (m)
                m->GetAttributeTypeShortText(o->ID(), text);
            return text;
        });
        // Only a positive DICTTYPEID is looked up; an attribute with zero or less shows an empty
        // cell.
        row(QStringLiteral("Slovníkový typ"), [](const TBase *o, const TModel *m) {
            QString text;
            if (m && Of<TAttribute>(o)->DICTTYPEID > 0)
                m->GetDictTypePhysicalName(Of<TAttribute>(o)->DICTTYPEID, text);
            return text;
        });
        row(QStringLiteral("Not Null"), [](const TBase *o, const TModel *) { return YesNo(Of<TAttribute>(o)->NOTNULL); });
        row(QStringLiteral("Unique"), [](const TBase *o, const TModel *) { return YesNo(Of<TAttribute>(o)->UNIQUE); });
        row(QStringLiteral("Constraint Unique"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->UNIQUECONSTRAINT; });
        row(QStringLiteral("Check"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->CHECK; });
        row(QStringLiteral("Constraint Check"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->CHECKCONSTRAINT; });
        row(QStringLiteral("Default"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->DEFAULT; });
        row(QStringLiteral("Constraint Default"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->DEFAULTCONSTRAINT; });
        row(QStringLiteral("Def"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->DEF; });
        row(QStringLiteral("Def 2"), [](const TBase *o, const TModel *) { return Of<TAttribute>(o)->DEF2; });
    } else if (dynamic_cast<const TEntity *>(any)) {
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
        row(QStringLiteral("Název tabulky"), [](const TBase *o, const TModel *) { return Of<TEntity>(o)->TABLENAME; });
        row(QStringLiteral("Constraint PK"), [](const TBase *o, const TModel *) { return Of<TEntity>(o)->PKCONSTRAINT; });
        row(QStringLiteral("Trigger"), [](const TBase *o, const TModel *) { return Of<TEntity>(o)->USERTRIGGER.join(u'\n'); });
        row(QStringLiteral("Storage"), [](const TBase *o, const TModel *) { return Of<TEntity>(o)->STORAGE.join(u'\n'); });
    } else if (dynamic_cast<const TIndex *>(any)) {
        // The branch was chosen by the class of the object, not of the change. The cast therefore
        // relies on index objects being carried by TProjZmenaIndex changes; the alternate keys
        // below rely on the same pairing.
        const auto &c = static_cast<const TProjZmenaIndex &>(change);
        rows.push_back({QStringLiteral("Název"), change.OldObject ? change.OldObject->Name() : QString(),
                        change.NewObject ? change.NewObject->Name() : QString()});
        // The column lists come ready made from the change, not from the index object, so they
        // bypass the row helper.
        rows.push_back({QStringLiteral("Položky"), c.OldColumns, c.NewColumns});
        row(QStringLiteral("Unique"), [](const TBase *o, const TModel *) { return YesNo(Of<TIndex>(o)->UNIQUE); });
        row(QStringLiteral("Descending"), [](const TBase *o, const TModel *) { return YesNo(Of<TIndex>(o)->DESCENDING); });
        row(QStringLiteral("Clustered"), [](const TBase *o, const TModel *) { return YesNo(Of<TIndex>(o)->CLUSTERED); });
        row(QStringLiteral("Storage"), [](const TBase *o, const TModel *) { return Of<TIndex>(o)->STORAGE.join(u'\n'); });
    } else if (dynamic_cast<const TAlterKey *>(any)) {
        const auto &c = static_cast<const TProjZmenaAlterKey &>(change);
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
        row(QStringLiteral("Fyzický název"), [](const TBase *o, const TModel *) { return Of<TAlterKey>(o)->ALTERKEYNAME; });
        rows.push_back({QStringLiteral("Položky"), c.OldColumns, c.NewColumns});
    } else if (dynamic_cast<const TDictType *>(any)) {
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
        row(QStringLiteral("Fyz. název"), [](const TBase *o, const TModel *) { return Of<TDictType>(o)->DICTNAME; });
        row(QStringLiteral("Datový typ"), [](const TBase *o, const TModel *m) {
            QString text;
            if (m)
                m->GetDictTypeFullText(*Of<TDictType>(o), false, text);
            return text;
        });
        row(QStringLiteral("Default"), [](const TBase *o, const TModel *) { return Of<TDictType>(o)->DEFAULT; });
        row(QStringLiteral("Check"), [](const TBase *o, const TModel *) { return Of<TDictType>(o)->CHECK; });
        row(QStringLiteral("Def"), [](const TBase *o, const TModel *) { return Of<TDictType>(o)->DEF; });
        row(QStringLiteral("Def 2"), [](const TBase *o, const TModel *) { return Of<TDictType>(o)->DEF2; });
    } else if (dynamic_cast<const TTrigger *>(any)) {
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
        row(QStringLiteral("Obsah"), [](const TBase *o, const TModel *) { return Of<TTrigger>(o)->SOURCE.join(u'\n'); });
        row(QStringLiteral("Enabled"), [](const TBase *o, const TModel *) { return YesNo(Of<TTrigger>(o)->ENABLED); });
    } else if (dynamic_cast<const TTextObject *>(any)) {
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
        row(QStringLiteral("Obsah"), [](const TBase *o, const TModel *) { return Of<TTextObject>(o)->SOURCE.join(u'\n'); });
        row(QStringLiteral("Enabled"), [](const TBase *o, const TModel *) { return YesNo(Of<TTextObject>(o)->ENABLED); });
    } else {
        // Any class not named above is still shown, by its name alone.
        row(QStringLiteral("Název"), [](const TBase *o, const TModel *) { return o->Name(); });
    }
    return rows;
}

} // namespace

// ---------------------------------------------------------------- the window

Tf_proj_compare::Tf_proj_compare(QWidget *parent, TModel &newModel, bool expert) : QDialog(parent), m_new(newModel)
{
    setWindowTitle(QStringLiteral("Porovnání verzí"));
    m_changes.NewModel = &m_new;
    // This is only the starting value: fillVersions replaces it with cmByGuid when the model
    // belongs to a version list.
    m_changes.Mode = cmByName;  // a window outside a version manager compares by name

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    OpenButton = Button(this, QStringLiteral("Otevřít"), QStringLiteral("Otevřít starší verzi"));
    HtmlReportButton = Button(this, QStringLiteral("HTML"), QStringLiteral("HTML Report"));
    RtfReportButton = Button(this, QStringLiteral("RTF"), QStringLiteral("RTF report"));
    RunButton = Button(this, QStringLiteral("ALTER"), QStringLiteral("Altrovací skripty"));
    GuidButton = Button(this, QStringLiteral("G"), QStringLiteral("Porovnávat podle GUID"));
    NameButton = Button(this, QStringLiteral("N"), QStringLiteral("Porovnávat podle názvu"));
    PhysicalNameButton = Button(this, QStringLiteral("F"), QStringLiteral("Porovnávat podle\nfyzického názvu"));
    TemplatesButton = Button(this, QStringLiteral("Šablony"), QStringLiteral("Editor šablon"));
    auto *closeButton = Button(this, QStringLiteral("Zavřít"), QString());
    HelpButton = Button(this, QStringLiteral("?"), QStringLiteral("Help"));
    setProperty("HelpContext", 700);
    // The handler is optional. The button is enabled by its presence now, and the click tests it
    // again because the table of handlers is shared and could change while the window is open.
    HelpButton->setEnabled(bool(dialogEntries().ShowHelp));
    connect(HelpButton, &QToolButton::clicked, this, [] {
        if (dialogEntries().ShowHelp)
            dialogEntries().ShowHelp(700);
    });
    Versions = new QComboBox(this);
    Versions->setObjectName(QStringLiteral("cb_verze"));
    Versions->setMaxVisibleItems(20);
    Versions->setEnabled(false);  // only a window of the version manager lists versions
    // The reports need an old model.
    HtmlReportButton->setEnabled(false);
    RtfReportButton->setEnabled(false);
    RunButton->setVisible(expert);
    RunButton->setEnabled(false);
    auto *modes = new QButtonGroup(this);
    int id = 0;
    // The ids 0, 1 and 2 are handed on as comparison modes by SetMode and compared with Mode in
    // updateModeControls. The order of the buttons must therefore match the values of the mode
    // constants, here and in updateModeControls.
    for (QToolButton *b : {GuidButton, NameButton, PhysicalNameButton}) {
        b->setCheckable(true);
        modes->addButton(b, id++);
    }
    // The element type is spelled out because the list mixes tool buttons with a combo box, from
    // which no common type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{OpenButton, HtmlReportButton, RtfReportButton, RunButton,
                                                      GuidButton, NameButton, PhysicalNameButton, TemplatesButton,
                                                      Versions, HelpButton, closeButton})
        tools->addWidget(w);
    tools->addStretch();
    layout->addLayout(tools);

    auto *split = new QSplitter(this);
    Tree = new QTreeWidget(split);
    Tree->setHeaderHidden(true);
    Grid = new QTableWidget(split);
    Grid->setColumnCount(3);
    Grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Starý"), QStringLiteral("Nový")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(split, 1);

    // idClicked comes from a click of the user only, so setChecked in updateModeControls does not
    // start another comparison.
    connect(modes, &QButtonGroup::idClicked, this, [this](int mode) { SetMode(mode); });
    // While the tree is being rebuilt the current item may change several times; m_building keeps
    // those signals from filling the grid out of half-built nodes.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_building)
            SelectNode(item);
    });
    connect(OpenButton, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Otevřít starší verzi"), QString(),
                                                          QStringLiteral("Modely (*.dm2 *.dmx *.dmr);;Všechny soubory (*)"));
        if (file.isEmpty())
            return;
        // A file of one's choosing is no version of the project.
        Versions->setCurrentIndex(-1);
        // With no caption the header reads just "Starý". With no current entry in the list, a
        // later change of mode compares the loaded model again instead of reading a version.
        m_oldCaption.clear();
        OpenOldModel(file);
    });
    connect(RunButton, &QToolButton::clicked, this, [this] { OpenAlterScripts(); });
    // The templates of the difference reports, on the new model.
    connect(TemplatesButton, &QToolButton::clicked, this, [this] { ShowTemplateEditor(this, m_new, false, 8); });
    // The two buttons share one slot, and the captured button decides between HTML and RTF. The
    // dialog pointer is null while no old model is loaded, and the dialog is deleted when the slot
    // ends.
    for (QToolButton *b : {HtmlReportButton, RtfReportButton})
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (auto dialog = DifferenceReport(b == HtmlReportButton))
                dialog->exec();
        });
    // The temporary that owns the dialog lives to the end of the full expression, so the dialog is
    // deleted only after exec returns.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { RowDetail(row)->exec(); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    // Runs after all controls exist, because it fills the version list and may set the title, and
    // before updateModeControls, because it may change the mode the buttons have to show.
    fillVersions();
    updateModeControls();
}

void Tf_proj_compare::fillVersions()
{
    // A model opened as a version knows its version, and the version its list.
    m_version = m_new.VersionInfo;
    // The owner list is accepted only if it really is a TListVerze. Otherwise m_version is reset
    // as well, so that both are set or both are null; showVersionCaptions and OpenVersion test
    // just one of them.
    m_versions = m_version ? dynamic_cast<TListVerze *>(m_version->OwnerList()) : nullptr;
    if (!m_versions) {
        m_version = nullptr;
        return;
    }
    setWindowTitle(QStringLiteral("Verze %1").arg(m_version->VERFULL));
    m_newCaption = m_version->VERFULL;
    m_changes.Mode = cmByGuid;
    // The icon tells an ancestor of the window's version, a descendant, or
    // neither.
    static const QColor relation[] = {QColor(0, 128, 0), QColor(0, 0, 255), QColor(160, 160, 160)};
    // The window's own version is left out, so positions in the combo box do not match positions
    // in the list. The version ID is stored with each entry for that reason.
    for (const TVerze *v : *m_versions) {
        if (v == m_version)
            continue;
        // A version without a name shows its number alone; number "1.2" with the name "Draft"
        // gives "1.2 - Draft".
        QString text = v->Name().trimmed().isEmpty() ? v->VERFULL : QStringLiteral("%1 - %2").arg(v->VERFULL, v->Name());
        if (v->ModelHeld)
            text = QStringLiteral("Akt ") + text;
        QPixmap mark(12, 12);
        // The result of CompareAncestry is used directly as the index of the colour, so it must
        // stay within 0 to 2 and in the order of the array.
        mark.fill(relation[m_versions->CompareAncestry(*v, *m_version)]);
        Versions->addItem(QIcon(mark), text, v->ID());
    }
    // Qt makes the first entry current when it is added to an empty combo box. Resetting to -1
    // shows that no version has been chosen, and SetMode depends on it too.
    Versions->setCurrentIndex(-1);
    Versions->setEnabled(true);
    // activated is sent for a choice of the user and not for setCurrentIndex, so OpenVersion can
    // set the current entry without calling itself. Choosing the same entry again reads the
    // version again.
    connect(Versions, &QComboBox::activated, this, [this](int index) { OpenVersion(index); });
}

// Finds the version by the ID stored with the entry and loads its file as the old model. Returns
// false for a window without a version list, an index out of range, an ID no longer in the list or
// a file that fails to load.
bool Tf_proj_compare::OpenVersion(int index)
{
    if (!m_versions || index < 0 || index >= Versions->count())
        return false;
    const TVerze *v = m_versions->FindById(Versions->itemData(index).toInt());
    if (!v)
        return false;
    // Keeps the combo box in step when the call comes from code and not from the list.
    if (Versions->currentIndex() != index)
        Versions->setCurrentIndex(index);
    // Set before the load, because a successful load ends in compare, which writes the caption
    // into the grid header.
    m_oldCaption = v->VERFULL;
    // Folder and file name are joined as they are; no separator is added here.
    return OpenOldModel(m_versions->GetFolder() + v->FILENAME);
}

// A window outside a version list keeps the plain headings. For example, the old caption "1.2"
// gives "Starý 1.2", while an empty caption would leave a trailing space, which trimmed removes.
void Tf_proj_compare::showVersionCaptions()
{
    // The grid's header names the two versions compared.
    if (m_version)
        Grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Starý %1").arg(m_oldCaption).trimmed(),
                                         QStringLiteral("Nový %1").arg(m_newCaption).trimmed()});
}

Tf_proj_compare::~Tf_proj_compare()
{
    // The change objects refer to both models: they go first.
    m_changes.Clear();
}

// Replaces the old model and compares at once. The previous comparison is dropped before the file
// is read, so after a failure the window has no old model, an empty tree and disabled report and
// script buttons.
bool Tf_proj_compare::OpenOldModel(const QString &fileName)
{
    // The order matters: the changes refer to the old model, so they go first, then the pointer to
    // it in m_changes, and the model itself last.
    m_changes.Clear();
    m_changes.OldModel = nullptr;
    m_old.reset();
    // With the changes cleared this leaves only the empty top-level nodes, and no node keeps the
    // address of a change that is gone.
    rebuildTree();
    RunButton->setEnabled(false);
    HtmlReportButton->setEnabled(false);
    RtfReportButton->setEnabled(false);
    // Kept out of the open models: the old version is no window's model.
    auto model = std::make_unique<TModel>(nullptr, &m_new.Settings());
    // The suffix alone chooses the reader, in any case of letters: "shop.DMX" is read as XML,
    // every other name goes to LoadFromFile. The model stays in the local pointer until it has
    // loaded, so a partly read one is freed on every way out.
    try {
        if (QFileInfo(fileName).suffix().compare(QLatin1String("dmx"), Qt::CaseInsensitive) == 0)
            model->LoadFromXmlFile(fileName);
        else if (!model->LoadFromFile(fileName))
            return false;
    } catch (const EBrindleError &e) {
        // The reader has shown most errors itself; an error that only
        // reached us is shown here.
        if (!dynamic_cast<const ESilentAbort *>(&e))
            ShowErrorMessage(e.message());
        return false;
    }
    m_old = std::move(model);
    m_changes.OldModel = m_old.get();
    RunButton->setEnabled(true);
    HtmlReportButton->setEnabled(true);
    RtfReportButton->setEnabled(true);
    compare();
    return true;
}

// Returns null without an old model. The dialog is given raw pointers to both models and the
// changes, so it must be closed before another version is opened or a comparison is run; the
// caller owns it although it has this window as parent.
std::unique_ptr<QDialog> Tf_proj_compare::DifferenceReport(bool html)
{
    if (!m_old)
        return nullptr;
    const TDifferenceReportObjects objects{m_old.get(), &m_new, &m_changes};
    if (html)
        return std::make_unique<Tf_RepHtmlRozd>(this, objects);
    return std::make_unique<Tf_RepRtfRozd>(this, objects);
}

// Stores the mode and repeats the comparison if there is something to compare. Without an old
// model the mode just waits for the next one to be opened.
void Tf_proj_compare::SetMode(int mode)
{
    m_changes.Mode = quint8(mode);
    // In a version manager the chosen version is read again for the new mode.
    if (m_versions && Versions->currentIndex() >= 0) {
        OpenVersion(Versions->currentIndex());
    } else if (m_old) {
        compare();
    }
    updateModeControls();
}

// Clears the changes, compares again in the current mode and brings tree, header and mode buttons
// up to date. The tree has to follow the changes at once, as its nodes hold their addresses.
void Tf_proj_compare::compare()
{
    m_changes.Clear();
    if (m_old)
        m_changes.Compare();
    rebuildTree();
    showVersionCaptions();
    updateModeControls();
}

// The buttons form an exclusive group, in which Qt ignores unchecking the checked button. The loop
// still ends right, because checking the button of the current mode unchecks the previous one.
void Tf_proj_compare::updateModeControls()
{
    const QList<QToolButton *> buttons{GuidButton, NameButton, PhysicalNameButton};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == m_changes.Mode);
    // Called again after each comparison, so the button follows the value of SameGuid for the
    // models now loaded.
    GuidButton->setEnabled(m_changes.SameGuid);
}

// Builds the tree from m_changes, showing changed objects only. The top-level nodes for dictionary
// types, tables, triggers, procedures and views are always there, while group nodes and text
// object types appear with their first changed child.
void Tf_proj_compare::rebuildTree()
{
    // The nodes still in the tree may point to changes already cleared, so no selection signal may
    // reach SelectNode until the new nodes stand.
    m_building = true;
    Tree->clear();
    Grid->setRowCount(0);
    auto root = [this](const QString &caption, int list) {
        auto *item = new QTreeWidgetItem(Tree, {caption});
        item->setData(0, ListRole, list);
        return item;
    };
    // Lists: 0 dictionary types, 1 tables, 2 triggers, 3 procedures, 4 views, 5 text objects.
    QTreeWidgetItem *dict = root(QStringLiteral("Slovník"), 0);
    QTreeWidgetItem *tables = root(QStringLiteral("Tabulky"), 1);
    QTreeWidgetItem *triggers = root(QStringLiteral("Triggry"), 2);
    QTreeWidgetItem *procedures = root(QStringLiteral("Procedury"), 3);
    QTreeWidgetItem *views = root(QStringLiteral("Pohledy"), 4);
    // Makes the node of one change and opens its parent. The parent is expanded after the child is
    // added, since an item without children has nothing to expand.
    auto node = [](QTreeWidgetItem *parent, const TProjZmenaPredek &c) {
        auto *item = new QTreeWidgetItem(parent, {c.GetName()});
        item->setData(0, ChangeRole, Pointer(&c));
        item->setBackground(0, StatusColor(c.GetChangeType()));
        parent->setExpanded(true);
        return item;
    };
    auto fill = [&](QTreeWidgetItem *parent, const TCompareList &list) {
        for (const auto &c : list)
            if (c->IsChanged())
                node(parent, *c);
    };
    fill(dict, m_changes.DictTypes);
    for (const auto &c : m_changes.Entities) {
        // A table that does not report a change is skipped together with its attributes, indexes
        // and keys, so IsChanged of the table has to cover them for their changes to be seen.
        if (!c->IsChanged())
            continue;
        QTreeWidgetItem *entity = node(tables, *c);
        const auto &e = static_cast<const TProjZmenaEntita &>(*c);
        // The addresses point into the change object of the table. They are stored in the group
        // nodes below and stay usable as long as that change exists.
        const std::pair<const char *, const TCompareList *> groups[] = {
            {"Atributy", &e.Attributes}, {"Indexy", &e.Indexes}, {"Alternativní klíče", &e.AlterKeys}};
        for (const auto &[caption, list] : groups) {
            QTreeWidgetItem *group = nullptr;
            for (const auto &child : *list) {
                if (!child->IsChanged())
                    continue;
                if (!group) {
                    group = new QTreeWidgetItem(entity, {QString::fromUtf8(caption)});
                    group->setData(0, ListRole, QVariant::fromValue(quintptr(list)));
                    // The explicit null tells SelectNode that this node stands for a list and not
                    // for a single change.
                    group->setData(0, ChangeRole, Pointer(nullptr));
                }
                node(group, *child);
            }
        }
    }
    tables->setExpanded(true);
    fill(triggers, m_changes.Triggers);
    fill(procedures, m_changes.Procedures);
    fill(views, m_changes.Views);
    if (m_new.Definition) {
        const auto &types = m_new.Definition->TextObjectTypes;
        // Goes through the text object types of the new model's definition and picks out the
        // changes of each type. These nodes carry no list number, because all types share the one
        // TextObjects list.
        for (int i = 0; i < types.Count(); ++i) {
            const auto *type = types.Item(i);
            QTreeWidgetItem *typeRoot = nullptr;
            for (const auto &c : m_changes.TextObjects) {
                // A removed object exists on the old side only, so its type has to be read from
                // there.
                const TBase *o = c->NewObject ? c->NewObject : c->OldObject;
                if (!c->IsChanged() || static_cast<const TTextObject *>(o)->TYPE != type->TEXTOBJECTTYPE)
                    continue;
                if (!typeRoot)
                    typeRoot = new QTreeWidgetItem(Tree, {type->Name()});
                node(typeRoot, *c);
            }
        }
    }
    m_building = false;
}

// Decides what the grid shows: the properties of one change if the node carries one, otherwise a
// list with names and states. Without an item the grid is left empty.
void Tf_proj_compare::SelectNode(QTreeWidgetItem *item)
{
    Grid->setRowCount(0);
    if (!item)
        return;
    if (const quintptr change = item->data(0, ChangeRole).value<quintptr>()) {
        showChange(*reinterpret_cast<const TProjZmenaPredek *>(change));
        return;
    }
    std::vector<const TProjZmenaPredek *> changes;
    // Takes the whole list, unchanged objects included. If a table has ten attributes and one of
    // them changed, its group has one node in the tree but fills ten rows in the grid.
    auto all = [&changes](const TCompareList &list) {
        for (const auto &c : list)
            changes.push_back(c.get());
    };
    const QVariant list = item->data(0, ListRole);
    // At the top level the stored value is a list number. A node without one, a text object type,
    // gives -1 and lists the changes of its child nodes, so only changed objects appear there.
    if (!item->parent()) {
        switch (list.isValid() ? list.toInt() : -1) {
        case 0: all(m_changes.DictTypes); break;
        case 1: all(m_changes.Entities); break;
        case 2: all(m_changes.Triggers); break;
        case 3: all(m_changes.Procedures); break;
        case 4: all(m_changes.Views); break;
        default:
            for (int i = 0; i < item->childCount(); ++i)
                changes.push_back(reinterpret_cast<const TProjZmenaPredek *>(item->child(i)->data(0, ChangeRole).value<quintptr>()));
        }
    } else if (list.isValid()) {
        // Below the top level the value is the address stored by rebuildTree and not a number.
        all(*reinterpret_cast<const TCompareList *>(list.value<quintptr>()));
    }
    showList(changes);
}

// Puts the name in the first column and the state in the third. The middle column gets no item at
// all, which is why RowDetail has to test for a missing one.
void Tf_proj_compare::showList(const std::vector<const TProjZmenaPredek *> &changes)
{
    Grid->setRowCount(int(changes.size()));
    for (int r = 0; r < int(changes.size()); ++r) {
        const TProjZmenaPredek &c = *changes[size_t(r)];
        Grid->setItem(r, 0, new QTableWidgetItem(c.GetName()));
        auto *status = new QTableWidgetItem(StatusText(c.GetChangeType()));
        if (c.GetChangeType() != ctNone)
            status->setBackground(StatusColor(c.GetChangeType()));
        Grid->setItem(r, 2, status);
    }
}

// Fills one row per property and colours the differences. Colours are used only if both objects
// exist, since for an added or removed object every filled row would differ.
void Tf_proj_compare::showChange(const TProjZmenaPredek &change)
{
    const std::vector<TRow> rows = RowsOf(change, &m_new, m_old.get());
    Grid->setRowCount(int(rows.size()));
    const bool modified = change.NewObject && change.OldObject;
    for (int r = 0; r < int(rows.size()); ++r) {
        const TRow &row = rows[size_t(r)];
        Grid->setItem(r, 0, new QTableWidgetItem(row.caption));
        auto *oldCell = new QTableWidgetItem(row.oldValue);
        auto *newCell = new QTableWidgetItem(row.newValue);
        // Spaces and line ends around a value do not count as a difference: "10 " against "10"
        // stays uncoloured, though the cells show the texts untrimmed. From "" to "A" the new cell
        // is marked as added, from "A" to "" the old one as removed, and from "A" to "B" both as
        // modified.
        const QString o = row.oldValue.trimmed(), n = row.newValue.trimmed();
        if (modified && o != n) {
            if (o.isEmpty())
                newCell->setBackground(CompareColors::Added);
            else if (n.isEmpty())
                oldCell->setBackground(CompareColors::Removed);
            else {
                oldCell->setBackground(CompareColors::Modified);
                newCell->setBackground(CompareColors::Modified);
            }
        }
        Grid->setItem(r, 1, oldCell);
        Grid->setItem(r, 2, newCell);
    }
}

// Shows the old text above the new one, both read-only. Lines are not wrapped, so each line of a
// long source stays one line in both halves.
Tf_ProjCompareDetail::Tf_ProjCompareDetail(QWidget *parent, const QString &caption, const QString &oldText,
                                           const QString &newText)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto memo = [split](const QString &name, const QString &text) {
        auto *m = new QPlainTextEdit(split);
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setPlainText(text);
        m->setObjectName(name);
        return m;
    };
    Memo1 = memo(QStringLiteral("Memo1"), oldText);
    Memo2 = memo(QStringLiteral("Memo2"), newText);
    layout->addWidget(split);
}

// Builds the detail dialog from the texts in the grid, with the property name as its title. The
// texts are read now, so the dialog does not depend on the grid afterwards. The const_cast is
// needed because Qt wants a non-const parent.
std::unique_ptr<Tf_ProjCompareDetail> Tf_proj_compare::RowDetail(int row) const
{
    auto text = [this, row](int column) {
        const QTableWidgetItem *item = Grid->item(row, column);
        return item ? item->text() : QString();
    };
    return std::make_unique<Tf_ProjCompareDetail>(const_cast<Tf_proj_compare *>(this), text(0), text(1), text(2));
}

// The dialog keeps references to the changes and both models. Being modal, it is gone before this
// window can load another version and free them.
void Tf_proj_compare::OpenAlterScripts()
{
    if (!m_old)
        return;
    Tf_proj_compare_script dialog(this, m_changes, *m_old, m_new);
    dialog.exec();
}

// ---------------------------------------------------------------- the ALTER script dialog

Tf_proj_compare_script::Tf_proj_compare_script(QWidget *parent, TProjZmeny &changes, TModel &oldModel, TModel &newModel)
    : QDialog(parent), m_changes(changes), m_old(oldModel), m_new(newModel)
{
    setWindowTitle(QStringLiteral("Altrovací skripty"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    TemplatesButton = Button(this, QStringLiteral("Šablony"), QStringLiteral("Editor šablon"));
    // The "AlterScript" template can be edited before a run.
    connect(TemplatesButton, &QToolButton::clicked, this, [this] { ShowTemplateEditor(this, m_new, false, 2); });
    RunButton = Button(this, QStringLiteral("Spustit"), QStringLiteral("Spustit AlterScript"));
    tools->addWidget(TemplatesButton);
    tools->addWidget(RunButton);
    tools->addStretch();
    layout->addLayout(tools);
    Pages = new QTabWidget(this);
    Tree = new QTreeWidget;
    Tree->setHeaderHidden(true);
    Console = new QPlainTextEdit;
    Console->setReadOnly(true);
    Warnings = new QListWidget;
    Pages->addTab(Tree, QStringLiteral("Výběr"));
    Pages->addTab(Console, QStringLiteral("Log"));
    Pages->addTab(Warnings, QStringLiteral("Varování"));
    layout->addWidget(Pages, 1);

    // Write continues the last line, Writeln ends it.
    m_log.OnWrite = [this](TConsole *, const QString &text) {
        QString all = Console->toPlainText();
        Console->setPlainText(all + text);
        m_line += text;
    };
    m_log.OnWriteln = [this](TConsole *, const QString &text) {
        Console->setPlainText(Console->toPlainText() + text + u'\n');
        // The whole line, also when the script wrote it in parts.
        QString line = m_line + text;
        m_line.clear();
        // Only the part after the last line break is tested: "done\nWarning: x" leaves "Warning:
        // x". Without a break lastIndexOf gives -1, so the whole line is kept.
        line = line.mid(line.lastIndexOf(u'\n') + 1);
        static const QString warning = QStringLiteral("Warning: ");
        // The prefix must stand at the very start and in this case of letters. The first match
        // also brings the Warnings page to the front.
        if (line.startsWith(warning)) {
            Warnings->addItem(line.mid(warning.size()));
            Pages->setCurrentWidget(Warnings);
        }
    };
    m_log.OnClear = [this](TConsole *) {
        Console->clear();
        Warnings->clear();
        m_line.clear();
    };
    // The log file is written as every other script file: whole or not at
    // all, and a failure reaches the script as its error.
    m_log.OnSaveToFile = [this](TConsole *, const QString &path) {
        QString text = Console->toPlainText();
        // Splitting "a\nb\n" would give a third, empty line after "a" and "b". Dropping the one
        // final line break avoids it, while empty lines before it are kept.
        if (text.endsWith(u'\n'))
            text.chop(1);
        WriteAnsiTextFile(path, text.split(u'\n'));
    };

    auto *entities = new QTreeWidgetItem(Tree, {QStringLiteral("Entity")});
    for (const char *caption : {"Triggry", "Procedury", "Pohledy"})
        new QTreeWidgetItem(Tree, {QString::fromUtf8(caption)});
    for (const auto &c : m_changes.Entities) {
        if (!c->IsChanged())
            continue;
        auto *item = new QTreeWidgetItem(entities, {c->GetName()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The box starts from the stored choice, so one made in an earlier dialog on the same
        // comparison is shown again.
        item->setCheckState(0, c->Selected ? Qt::Checked : Qt::Unchecked);
        item->setData(0, ChangeRole, Pointer(c.get()));
        item->setBackground(0, StatusColor(c->GetChangeType()));
    }
    entities->setExpanded(true);
    // Connected after the tree is filled, so that setting up the items does not write back into
    // Selected. Nodes without a change, such as the captions, give 0 and are passed over.
    connect(Tree, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item, int) {
        if (const quintptr p = item->data(0, ChangeRole).value<quintptr>())
            reinterpret_cast<TProjZmenaPredek *>(p)->Selected = item->checkState(0) == Qt::Checked;
    });
    connect(RunButton, &QToolButton::clicked, this, [this] { Run(); });
}

// Hands the changes, both models and the log to a run and waits for it. The log text of earlier
// runs stays until the script clears the console.
void Tf_proj_compare_script::Run()
{
    // The warnings listed are those of this run.
    Warnings->clear();
    // A run may have ended in the middle of a line. Its rest would otherwise be put before the
    // first line of this run and could hide a warning there.
    m_line.clear();
    TAlterScriptRun run;
    run.Changes = &m_changes;
    run.NewModel = &m_new;
    run.OldModel = &m_old;
    run.Log = &m_log;
    run.Run();
}
