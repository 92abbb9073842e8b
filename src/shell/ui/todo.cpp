/*
 * Three dialogs work on a model's to-do items: the filtered and sorted list, the editor of one
 * item and the clean-up. The list's rows hold plain pointers into the model, so FillList rebuilds
 * them after each add, edit, delete or maintenance run and whenever the filter or the sorting
 * changes. The editor moves values between an item and its controls in LoadControls and
 * StoreControls, and the list makes its own changes inside a TModelEdit. Filter, sort column,
 * remembered names and clean-up options are kept in the settings through the SavePlacementValues
 * methods.
 */
#include "todo.h"

#include "shell/glob.h"
#include "shell/todolist.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "editors/editor_env.h"
#include "editors/ui/uvedit.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The role in column 0 under which a row keeps its TToDoItem as a void pointer; readers must cast
// back from exactly that type.
constexpr int ItemRole = Qt::UserRole + 1;

// The position in this array is the filter's number, which is also what "tdfilter" stores: a new
// order would change the meaning of stored settings.
const char *const kFilterNames[] = {"Objekt", "Všechny", "Kategorie", "Závislé"};

} // namespace

// ------------------------------------------------------------------ Tf_ToDo

Tf_ToDo::Tf_ToDo(QWidget *parent, TModel &model, qint32 objectId, int kind)
    : TForm_predek(parent, QStringLiteral("ToDo")), m_model(model), m_objectId(objectId), m_kind(kind)
{
    setObjectName(QStringLiteral("f_ToDo"));
    setWindowTitle(QStringLiteral("To-Do list"));
    HelpContext = 1180;
    // Tells the rest of the program that the list is open; the destructor takes it back.
    GlobalSettings().ToDoListOpen = true;
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    auto button = [bar](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    b_add = button("b_add", QStringLiteral("+"), QStringLiteral("Přidat to-do položku"));
    const char *const letters[] = {"O", "A", "C", "D"};
    const char *const hints[] = {"Objekt", "Všechny", "Kategorie", "Závislé na\nobjektu"};
    for (int i = 0; i < 4; ++i) {
        // The temporary byte array lives until the call ends, and button() copies the name into a
        // QString, so the pointer is not kept.
        QToolButton *b = button(QStringLiteral("sb_filter%1").arg(i).toLatin1().constData(), QString::fromLatin1(letters[i]),
                                QString::fromUtf8(hints[i]));
        // A click toggles a checkable button by itself; SetFilter then sets all four again, so
        // clicking the active filter does not switch it off.
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, i] { SetFilter(i); });
        FilterButtons[i] = b;
    }
    b_delete = button("b_delete", QStringLiteral("−"), QStringLiteral("Zrušit to-do položku"));
    b_filter = button("b_filter", QStringLiteral("Filtr"), QString());
    b_filter->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(b_filter);
    // The group is exclusive, so checking one menu entry unchecks the others. SetFilter also finds
    // the entry by its place in the group, which must match the filter number.
    m_filterItems = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        QAction *a = menu->addAction(QString::fromUtf8(kFilterNames[i]));
        a->setCheckable(true);
        m_filterItems->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetFilter(i); });
    }
    b_filter->setMenu(menu);
    b_help = button("b_help", QStringLiteral("?"), QStringLiteral("Help"));
    b_help->setEnabled(editorEnvironment().HasHelp());
    connect(b_help, &QToolButton::clicked, this, [this] { ShowControlHelp(nullptr); });
    b_maintenance = button("b_maintenance", QStringLiteral("Údržba"), QStringLiteral("Údržba"));
    b_close = button("b_close", QStringLiteral("Zavřít"), QString());
    layout->addWidget(bar);

    tree_todo = new QTreeWidget(this);
    tree_todo->setObjectName(QStringLiteral("tree_todo"));
    tree_todo->setRootIsDecorated(false);
    tree_todo->setHeaderLabels(ToDoColumnCaptions());
    // The tree's own sorting stays off. A header click only reports its column, and FillList
    // orders the items themselves instead of the texts shown.
    tree_todo->header()->setSectionsClickable(true);
    tree_todo->header()->setSortIndicatorShown(true);
    layout->addWidget(tree_todo);
    connect(tree_todo->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    connect(tree_todo, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        if (auto *item = static_cast<TToDoItem *>(row->data(0, ItemRole).value<void *>()))
            EditItem(*item);
    });
    connect(tree_todo, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
        // Only user ticks in column 0 count; changes made while FillList builds the rows are
        // ignored.
        if (m_filling || column != 0)
            return;
        auto *item = static_cast<TToDoItem *>(row->data(0, ItemRole).value<void *>());
        const bool done = row->checkState(0) == Qt::Checked;
        // Nothing is committed to the model when the tick agrees with the item already.
        if (!item || item->DONE == done)
            return;
        TModelEdit edit(m_model);
        edit.Set(item->DONE, done);
        edit.Commit();
    });
    connect(b_add, &QToolButton::clicked, this, [this] { AddItem(); });
    connect(b_delete, &QToolButton::clicked, this, [this] {
        if (QTreeWidgetItem *row = tree_todo->currentItem())
            if (auto *item = static_cast<TToDoItem *>(row->data(0, ItemRole).value<void *>()))
                DeleteItem(*item);
    });
    connect(b_maintenance, &QToolButton::clicked, this, [this] { Maintenance(); });
    connect(b_close, &QToolButton::clicked, this, &QDialog::reject);

    // AddItem and EditItem call this function when it is set. The default runs the editor modally
    // and reports whether it was accepted.
    RunItemEditor = [](Tf_ToDoItem &editor) {
        editor.exec();
        return editor.Accepted;
    };
    RunMaintenance = [](Tf_ToDoMaintance &dialog) { dialog.exec(); };

    // Attachments to objects that are gone read as unassigned from now on.
    m_model.ResolveToDoItems();
    // The filter chosen last, else "Objekt".
    auto settings = editorEnvironment().OpenSettings();
    // Reads the two keys that SavePlacementValues writes, in the group of this window's placement.
    settings->beginGroup(PlacementGroup(*settings, PlacementSection()));
    const int stored = settings->value(QStringLiteral("tdfilter"), 0).toInt();
    // -1 means unsorted: the rows then follow the order of the model's list.
    m_sortColumn = settings->value(QStringLiteral("SortColumn"), -1).toInt();
    settings->endGroup();
    // A stored number outside 0 to 3, say 7, falls back to 0. This call also fills the list for
    // the first time, so the sort column has to be read before it.
    SetFilter(stored >= 0 && stored < 4 ? stored : 0);
    resize(640, 360);
}

Tf_ToDo::~Tf_ToDo()
{
    // Asks for the settings only if they exist, as the window may be destroyed after them.
    if (TGlobal *g = GlobalSettingsIfAny())
        g->ToDoListOpen = false;
}

// Nothing to do here: the constructor reads both values itself, before it first fills the list.
void Tf_ToDo::LoadPlacementValues(QSettings &) {}

void Tf_ToDo::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("tdfilter"), m_filter);
    settings.setValue(QStringLiteral("SortColumn"), m_sortColumn);
}

// The one way to change the filter, used by the buttons, the menu and the constructor. It keeps
// buttons and menu in step and then refills the list.
void Tf_ToDo::SetFilter(int mode)
{
    m_filter = mode;
    for (int i = 0; i < 4; ++i)
        FilterButtons[i]->setChecked(i == mode);
    // setChecked does not emit triggered, so this does not lead back into SetFilter.
    if (QAction *a = m_filterItems->actions().value(mode))
        a->setChecked(true);
    FillList();
}

// Builds all rows anew from the model: filter, then sort, then one row per item. The current row
// is lost on the way, and pointers to old rows are invalid afterwards.
void Tf_ToDo::FillList()
{
    // Setting a row's check state emits itemChanged as well; the flag keeps the handler from
    // taking that for a user's tick.
    m_filling = true;
    tree_todo->clear();
    // Pointers are collected and sorted here, so the order of the model's own list does not
    // change.
    std::vector<TToDoItem *> items;
    for (TToDoItem *item : m_model.ToDoItems)
        if (ToDoMatchesFilter(m_model, *item, m_filter, m_kind, m_objectId))
            items.push_back(item);
    // A stable sort, so items equal in the sort column stay in the model's order.
    if (m_sortColumn >= 0)
        std::stable_sort(items.begin(), items.end(), [this](const TToDoItem *a, const TToDoItem *b) {
            return ToDoLessThan(m_model, m_sortColumn, *a, *b);
        });
    // Read once, so all rows are dated against the same day even when midnight passes.
    const QDate today = ModelClock().date();
    for (TToDoItem *item : items) {
        auto *row = new QTreeWidgetItem(tree_todo);
        // The row does not own the item. Code that removes items has to refill the list before a
        // row is used again.
        row->setData(0, ItemRole, QVariant::fromValue(static_cast<void *>(item)));
        row->setCheckState(0, item->DONE ? Qt::Checked : Qt::Unchecked);
        // Only the first line of the text fits a row; an item without text gives an empty cell.
        row->setText(1, item->TEXT.value(0));
        row->setText(2, item->CATEGORY);
        row->setText(3, item->OWNER);
        row->setText(4, QString::number(item->PRIORITY));
        row->setText(5, ToDoObjectText(m_model, *item));
        row->setText(6, ToDoDateText(item->DATE, today));
    }
    m_filling = false;
}

// Null for a row number outside the list.
TToDoItem *Tf_ToDo::RowItem(int row) const
{
    QTreeWidgetItem *r = tree_todo->topLevelItem(row);
    return r ? static_cast<TToDoItem *>(r->data(0, ItemRole).value<void *>()) : nullptr;
}

void Tf_ToDo::SortByColumn(int column)
{
    // Kept as a member, so later refills use the same column and SavePlacementValues can store it.
    m_sortColumn = column;
    FillList();
}

// Opens an editor for an item that will belong to the list's object. The list is refilled whether
// or not the editor was accepted.
void Tf_ToDo::AddItem()
{
    std::unique_ptr<Tf_ToDoItem> editor(Tf_ToDoItem::CreateForNew(this, m_model, m_kind, m_objectId));
    if (RunItemEditor)
        RunItemEditor(*editor);
    FillList();
}

void Tf_ToDo::EditItem(TToDoItem &item)
{
    std::unique_ptr<Tf_ToDoItem> editor(Tf_ToDoItem::CreateForEdit(this, m_model, item));
    if (RunItemEditor)
        RunItemEditor(*editor);
    // The edit may have changed what the filter or the sorting looks at, so the row may move or
    // vanish.
    FillList();
}

void Tf_ToDo::DeleteItem(TToDoItem &item)
{
    // No and Cancel both keep the item.
    if (userPrompt().ask(QStringLiteral("Opravdu smazat ToDo ?"), IUserPrompt::YesNoCancel, IUserPrompt::Question)
        != IUserPrompt::Yes)
        return;
    TModelEdit edit(m_model);
    // The removal goes straight to the list and not through edit.Set, hence the Touch() before the
    // commit. Treat `item` as gone from here on; its old row still holds the pointer until
    // FillList runs.
    m_model.ToDoItems.RemoveById(item.ID());
    edit.Touch();
    edit.Commit();
    FillList();
}

void Tf_ToDo::Maintenance()
{
    Tf_ToDoMaintance dialog(this, m_model);
    if (RunMaintenance)
        RunMaintenance(dialog);
    FillList();
}

// -------------------------------------------------------------- Tf_ToDoItem

Tf_ToDoItem::Tf_ToDoItem(QWidget *parent, TModel &model)
    : TForm_predek_edit(parent, QStringLiteral("ToDoItem")), m_model(model)
{
    setObjectName(QStringLiteral("f_ToDoItem"));
    setWindowTitle(QStringLiteral("To-Do item"));
    HelpContext = 1180;
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    RememberActivePage(pages);
    auto *main = new QWidget(pages);
    auto *form = new QFormLayout(main);
    m_text = new QPlainTextEdit(main);
    m_text->setObjectName(QStringLiteral("m_text"));
    form->addRow(m_text);
    e_priority = new QSpinBox(main);
    e_priority->setObjectName(QStringLiteral("e_priority"));
    // The spin box clamps what it is given: a priority of 1500 shows as 1000, and that is what
    // StoreControls then reads.
    e_priority->setRange(0, 1000);
    form->addRow(QStringLiteral("Priorita"), e_priority);
    cb_owner = new QComboBox(main);
    cb_owner->setObjectName(QStringLiteral("cb_owner"));
    cb_owner->setEditable(true);
    // Pressing Enter adds nothing to the drop-down; new values enter it only through the OK
    // handler below.
    cb_owner->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Majitel"), cb_owner);
    cb_category = new QComboBox(main);
    cb_category->setObjectName(QStringLiteral("cb_category"));
    cb_category->setEditable(true);
    cb_category->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Kategorie"), cb_category);
    e_date = new QLineEdit(main);
    e_date->setObjectName(QStringLiteral("e_date"));
    // For display only: StoreControls does not write the date back.
    e_date->setReadOnly(true);
    form->addRow(QStringLiteral("Datum"), e_date);
    ch_done = new QCheckBox(QStringLiteral("Vyřízeno"), main);
    ch_done->setObjectName(QStringLiteral("ch_done"));
    form->addRow(ch_done);
    pages->addTab(main, QStringLiteral("To-Do"));
    UserVariablesArea = new QScrollArea(pages);
    UserVariablesArea->setWidgetResizable(true);
    UserVariablesArea->viewport()->installEventFilter(this);
    pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));
    layout->addWidget(pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = nullptr, *cancel = nullptr, *help = nullptr;
    AddDialogButtons(buttons, ok, cancel, help);
    layout->addLayout(buttons);
    // OK remembers the owner and the category among the last twelve.
    connect(ok, &QPushButton::clicked, this, [this] {
        for (QComboBox *box : {cb_owner, cb_category}) {
            QStringList values;
            for (int i = 0; i < box->count(); ++i)
                values << box->itemText(i);
            // Taken before clear(), which empties the edit field along with the items.
            const QString typed = box->currentText();
            RememberToDoValue(values, typed);
            box->clear();
            box->addItems(values);
            // Filling an empty combo selects its first item, so the typed text is put back for
            // StoreControls to read.
            box->setCurrentText(typed);
        }
        // Last, once both boxes show the typed text again.
        AcceptEdit();
    });
    // Has to exist before LoadControls runs, which builds the user variables' controls through it.
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulToDo, model);
    // Comes after the combo boxes are made, because LoadPlacementValues fills them.
    RestorePlacement();
}

Tf_ToDoItem::~Tf_ToDoItem() = default;

// The caller owns the editor returned. Kind and object ID are only remembered here; StoreControls
// writes them into the item.
Tf_ToDoItem *Tf_ToDoItem::CreateForNew(QWidget *parent, TModel &model, int kind, qint32 objectId)
{
    auto *editor = new Tf_ToDoItem(parent, model);
    editor->m_newKind = kind;
    editor->m_newObjectId = objectId;
    editor->InitForNew(model.ToDoItems, model.ToDoItems, model);
    return editor;
}

// The caller owns the editor, and `item` has to outlive it. No kind or object is passed, because
// an existing item already has its attachment.
Tf_ToDoItem *Tf_ToDoItem::CreateForEdit(QWidget *parent, TModel &model, TToDoItem &item)
{
    auto *editor = new Tf_ToDoItem(parent, model);
    editor->InitForEdit(item, model.ToDoItems, model.ToDoItems, model);
    return editor;
}

void Tf_ToDoItem::LoadControls(const TBase &object)
{
    // The cast relies on the editor being set up with the to-do list only, as both Create
    // functions do.
    const auto &item = static_cast<const TToDoItem &>(object);
    // The lines "a" and "b" become one text with a line break between them; StoreControls splits
    // it at the same character.
    m_text->setPlainText(item.TEXT.join(QLatin1Char('\n')));
    e_priority->setValue(item.PRIORITY);
    cb_owner->setCurrentText(item.OWNER);
    cb_category->setCurrentText(item.CATEGORY);
    e_date->setText(ToDoDateText(item.DATE, ModelClock().date()));
    ch_done->setChecked(item.DONE);
    // The cast only removes const, because BuildControls is handed the variables as a changeable
    // object.
    m_uv->BuildControls(const_cast<TToDoItem &>(item).UserVars);
}

bool Tf_ToDoItem::StoreControls(TBase &object)
{
    auto &item = static_cast<TToDoItem &>(object);
    const QString text = m_text->toPlainText();
    // Splitting an empty text would give one empty line; an item without text has to keep an empty
    // list to compare equal.
    item.TEXT = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    item.PRIORITY = e_priority->value();
    item.OWNER = cb_owner->currentText();
    item.CATEGORY = cb_category->currentText();
    item.DONE = ch_done->isChecked();
    // A new item belongs to the object the list was opened on.
    if (m_newKind >= 0) {
        // A negative m_newKind skips this and leaves the attachment as it is. The kind is stored
        // in one byte, so it must not exceed 255.
        item.PARENTOBJECTTYPE = quint8(m_newKind);
        item.PARENTOBJECTID = m_newObjectId;
    }
    item.UserVars.SetLines(m_uv->StoredLines(item.UserVars));
    return true;
}

// Tells whether the typed values differ from the item being edited. It compares with a scratch
// copy, so neither argument is changed.
bool Tf_ToDoItem::SameForDiscard(const TBase &edited, const TBase &typed) const
{
    const auto &a = static_cast<const TToDoItem &>(edited);
    TToDoItem b(a.Model);
    b.Assign(typed);
    // The attachment cannot be edited in this dialog, so it is made equal and never counts as a
    // difference.
    b.PARENTOBJECTTYPE = a.PARENTOBJECTTYPE;
    b.PARENTOBJECTID = a.PARENTOBJECTID;
    // The user variables are taken from their controls as typed, and not from `typed`.
    b.UserVars.SetLines(m_uv->TypedLines(const_cast<TToDoItem &>(a).UserVars));
    return a.IsEqualTo(b);
}

void Tf_ToDoItem::LoadPlacementValues(QSettings &settings)
{
    // Read when the editor is made and again when it shows: each value once,
    // and the text shown stays.
    for (const auto &[box, key] : {std::pair{cb_owner, "Owners"}, std::pair{cb_category, "Categories"}}) {
        // Adding to an empty combo selects the new item and would overwrite the text on show, so
        // that text is saved here and restored after the loop.
        const QString shown = box->currentText();
        for (const QString &value : settings.value(QString::fromLatin1(key)).toStringList())
            if (box->findText(value) < 0)
                box->addItem(value);
        box->setCurrentText(shown);
    }
}

void Tf_ToDoItem::SavePlacementValues(QSettings &settings)
{
    for (const auto &[box, key] : {std::pair{cb_owner, "Owners"}, std::pair{cb_category, "Categories"}}) {
        // Only the drop-down's items are stored. A text typed but never confirmed with OK is not
        // among them and is forgotten.
        QStringList values;
        for (int i = 0; i < box->count(); ++i)
            values << box->itemText(i);
        settings.setValue(QString::fromLatin1(key), values);
    }
}

// ---------------------------------------------------------- Tf_ToDoMaintance

Tf_ToDoMaintance::Tf_ToDoMaintance(QWidget *parent, TModel &model)
    : TForm_predek(parent, QStringLiteral("ToDoMaintance")), m_model(model)
{
    setObjectName(QStringLiteral("f_ToDoMaintance"));
    setWindowTitle(QStringLiteral("Údržba To-Do listu"));
    auto *layout = new QVBoxLayout(this);
    // Builds one group and hands its two controls back through the reference parameters, so both
    // groups look and behave alike.
    auto group = [this, layout](const QString &title, QCheckBox *&box, QSpinBox *&days) {
        auto *g = new QGroupBox(title, this);
        auto *form = new QFormLayout(g);
        box = new QCheckBox(QStringLiteral("Vymazat"), g);
        days = new QSpinBox(g);
        days->setRange(0, 100);
        days->setValue(10);
        auto *label = new QLabel(QStringLiteral("Stáří ve dnech \n(0 = všechny)"), g);
        form->addRow(box);
        form->addRow(label, days);
        // Each box enables its day count.
        auto follow = [days, label](bool on) {
            days->setEnabled(on);
            label->setEnabled(on);
        };
        // The lambda holds copies of the two pointers, so it stays valid after group() has
        // returned.
        connect(box, &QCheckBox::toggled, this, follow);
        // toggled fires only on a change, so the starting state of an unticked box is set by hand.
        follow(false);
        layout->addWidget(g);
    };
    group(QStringLiteral("Nepřiřazené položky"), ch_unassigned, e_unassignedDays);
    group(QStringLiteral("Vyřízené položky"), ch_done, e_doneDays);
    ch_unassigned->setObjectName(QStringLiteral("ch_unassigned"));
    ch_done->setObjectName(QStringLiteral("ch_done"));
    e_unassignedDays->setObjectName(QStringLiteral("e_unassignedDays"));
    e_doneDays->setObjectName(QStringLiteral("e_doneDays"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *clean = new QPushButton(QStringLiteral("Čisti"), this);
    clean->setObjectName(QStringLiteral("b_clean"));
    auto *end = new QPushButton(QStringLiteral("Konec"), this);
    end->setObjectName(QStringLiteral("b_end"));
    buttons->addWidget(clean);
    buttons->addWidget(end);
    layout->addLayout(buttons);
    // Cleaning leaves the dialog open, so it can be repeated with other options.
    connect(clean, &QPushButton::clicked, this, [this] { Clean(); });
    connect(end, &QPushButton::clicked, this, &QDialog::accept);
    // Has to follow the connections: restoring a ticked box emits toggled, which enables its day
    // count.
    RestorePlacement();
}

// Passes the controls' present state to CleanToDoItems and returns its result. The day counts go
// along even when their box is off; the flags say which group applies.
int Tf_ToDoMaintance::Clean()
{
    TToDoCleanUp options;
    options.Unassigned = ch_unassigned->isChecked();
    options.UnassignedDays = e_unassignedDays->value();
    options.Done = ch_done->isChecked();
    options.DoneDays = e_doneDays->value();
    return CleanToDoItems(m_model, options, ModelClock().date());
}

void Tf_ToDoMaintance::LoadPlacementValues(QSettings &settings)
{
    // Without stored values both clean-ups start off, with 10 days each. The spin boxes clamp to 0
    // to 100, so a stored 250 becomes 100.
    ch_unassigned->setChecked(settings.value(QStringLiteral("Unassigned"), false).toBool());
    e_unassignedDays->setValue(settings.value(QStringLiteral("UnassignedDays"), 10).toInt());
    ch_done->setChecked(settings.value(QStringLiteral("Done"), false).toBool());
    e_doneDays->setValue(settings.value(QStringLiteral("DoneDays"), 10).toInt());
}

void Tf_ToDoMaintance::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("Unassigned"), ch_unassigned->isChecked());
    settings.setValue(QStringLiteral("UnassignedDays"), e_unassignedDays->value());
    settings.setValue(QStringLiteral("Done"), ch_done->isChecked());
    settings.setValue(QStringLiteral("DoneDays"), e_doneDays->value());
}

// Blocks until the list is closed. The model has to stay alive that long, since the dialog keeps a
// reference to it. Object ID and kind serve both the filter and the attachment of new items.
void ShowToDoList(QWidget *parent, TModel &model, qint32 objectId, int kind)
{
    Tf_ToDo list(parent, model, objectId, kind);
    list.exec();
}
