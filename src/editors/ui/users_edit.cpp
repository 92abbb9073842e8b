/*
 * Edits users or roles in two levels of dialogs, with one set of widgets for both kinds and Kind()
 * picking the branch. The list dialog copies permissions and memberships into working lists and
 * hands the same lists to the item editors it creates. An item editor fills its controls in
 * LoadControls, checks them in ValidateControls and writes the object's own fields in
 * StoreControls. Its permission grid and check list take another path: the session's ApplyHook
 * carries them into the working lists. The list dialog's own ApplyHook later folds those lists
 * into the model, so the lists must outlive every editor that refers to them.
 */
#include "editors/ui/users_edit.h"

#include "diagram/ui/dialog_entries.h"
#include "document/ModelDefs.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/ui/br2grid.h"
#include "model/prompt.h"
#include "model/struct_users.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Counted in QString units (UTF-16), so a character outside the basic plane takes two of them.
constexpr int kUserMemoLimit = 9000;

// QPlainTextEdit has no length limit of its own, so the text is cut after each change. The cut is
// made at the end of the whole text: a paste into the middle that brings it to 9050 keeps the
// paste and loses the last 50 units.
void limitUserMemo(QPlainTextEdit *memo)
{
    // The memo is also the context object, so the connection ends with it and the captured pointer
    // stays valid. setPlainText fires textChanged again, but the nested call finds exactly 9000
    // units and stops there.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        if (memo->toPlainText().size() > kUserMemoLimit) {
            memo->setPlainText(memo->toPlainText().left(kUserMemoLimit));
            // setPlainText puts the cursor back at the start; without this, further typing would
            // go in before the first character.
            memo->moveCursor(QTextCursor::End);
        }
    });
}

// The two pictures of a right: granted and not granted.
QString rightMark(TPermissionGrid::Cell cell)
{
    // NotAllowed falls to the default and leaves the cell blank, which sets a right the object
    // cannot have apart from one that is merely not granted.
    switch (cell) {
    case TPermissionGrid::Granted: return QStringLiteral("\u2714");
    case TPermissionGrid::Revoked: return QStringLiteral("\u2716");
    default: return QString();
    }
}

}  // namespace

// ---- item editors

TUserOrRoleEdit::TUserOrRoleEdit(QWidget *parent, TUserWorkingLists &lists)
    : TForm_predek_edit(parent, lists.Kind() == TOwnerKind::User ? QStringLiteral("editoruser")
                                                                 : QStringLiteral("editoruserrole")),
      m_lists(lists)
{
    const bool user = lists.Kind() == TOwnerKind::User;
    setWindowTitle(user ? QStringLiteral("Editace uživatele") : QStringLiteral("Uživatelská role"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);

    auto *main = new QWidget;
    auto *form = new QFormLayout(main);
    e_name = new QLineEdit(main);
    e_name->setObjectName(QStringLiteral("e_name"));
    e_physical = new QLineEdit(main);
    e_physical->setObjectName(QStringLiteral("e_physical"));
    // Lets eventFilter propose a physical name when the field gets the focus. Events can arrive
    // from here on, before the later widgets exist, which is why the filter tests its pointers.
    e_physical->installEventFilter(this);
    ch_generate = new QCheckBox(QStringLiteral("Generovat"), main);
    ch_generate->setObjectName(QStringLiteral("ch_generate"));
    form->addRow(user ? QStringLiteral("Uživatel") : QStringLiteral("Název"), e_name);
    form->addRow(QStringLiteral("Fyzický název"), e_physical);
    form->addRow(ch_generate);
    Pages->addTab(main, user ? QStringLiteral("Uživatel") : QStringLiteral("Role"));

    // Created without a parent, like the pages below: addTab gives them to the tab widget, which
    // then owns them.
    g_rights = new TBR2Grid;
    g_rights->setObjectName(QStringLiteral("g_rights"));
    g_rights->setColumnCount(TPermissionGrid::ColumnCount);
    // The captions have to keep the order of TPermissionGrid's column numbers, because
    // RefreshRights and ClickRight pass a column on unchanged.
    g_rights->SetHeaderCol({QStringLiteral("N"), QStringLiteral("Typ obj."), QStringLiteral("Název"),
                            QStringLiteral("Sel"), QStringLiteral("Ins"), QStringLiteral("Upd"), QStringLiteral("Del"),
                            QStringLiteral("Exec"), QStringLiteral("DRI"), QStringLiteral("All")});
    g_rights->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_rights->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection moves only by clicks: keys and the wheel do nothing.
    g_rights->installEventFilter(this);
    // Wheel events go to the viewport and key presses to the grid itself, so the filter has to
    // watch both.
    g_rights->viewport()->installEventFilter(this);
    // Three row counts meet here: Qt's table rows start at 0, the TBR2Grid rows at 1 below the
    // header, the permission rows at 0 again. A click on the first line arrives as 0, goes to
    // ClickRight as 1 and to Toggle as 0.
    connect(g_rights, &QTableWidget::cellClicked, this, [this](int row, int column) { ClickRight(row + 1, column); });
    Pages->addTab(g_rights, QStringLiteral("Práva"));

    lb_members = new QListWidget;
    lb_members->setObjectName(QStringLiteral("lb_members"));
    Pages->addTab(lb_members, user ? QStringLiteral("Uživatelské role") : QStringLiteral("Uživatelé"));

    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("m_description"));
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("m_notes"));
    limitUserMemo(m_description);
    limitUserMemo(m_notes);
    Pages->addTab(m_description, QStringLiteral("Popis"));
    Pages->addTab(m_notes, QStringLiteral("Poznámky"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("b_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("b_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TForm_predek_edit::AcceptEdit);
    connect(buttons, &QDialogButtonBox::rejected, this, &TForm_predek_edit::CancelEdit);
    layout->addWidget(buttons);

    // Rights and memberships are not fields of the edited object, so StoreControls has no place
    // for them; this hook takes them to the working lists when the session applies the edit.
    Session().ApplyHook = [this] { apply(); };
}

TUserOrRoleEdit::~TUserOrRoleEdit() = default;

// The object must be of the class that Kind() names, since the casts are unchecked. Apart from the
// object's own fields, the rights and memberships come from the working lists, so an editor opened
// again before the list's OK shows what was set earlier.
void TUserOrRoleEdit::LoadControls(const TBase &object)
{
    if (Kind() == TOwnerKind::User) {
        const auto &u = static_cast<const TUser &>(object);
        e_physical->setText(u.USERNAME);
        ch_generate->setChecked(u.GENERATE);
        m_description->setPlainText(u.DESCRIPTION);
        m_notes->setPlainText(u.NOTES);
    } else {
        const auto &r = static_cast<const TUserRole &>(object);
        e_physical->setText(r.USERROLENAME);
        ch_generate->setChecked(r.GENERATE);
        m_description->setPlainText(r.DESCRIPTION);
        m_notes->setPlainText(r.NOTES);
    }
    e_name->setText(object.Name());
    TModel &model = *Session().Model();
    // The grid works on its own copies of the permissions, so clicks leave the working list alone
    // until apply(). Replacing the grid destroys the old rows, to which g_rights may still hold
    // pointers; RefreshRights therefore follows directly.
    m_grid = std::make_unique<TPermissionGrid>(model, m_lists.Permissions, object.ID(), Kind());
    RefreshRights();
    lb_members->clear();
    for (const TMembershipChoice &c : MembershipChoices(model, m_lists.Memberships, object.ID(), Kind())) {
        auto *item = new QListWidgetItem(c.Text, lb_members);
        // apply() finds the user or role again by this ID; the text is only for display and need
        // not be unique.
        item->setData(Qt::UserRole, c.Id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes only the object's own fields and always succeeds, as the rules for the two names are
// ValidateControls'.
bool TUserOrRoleEdit::StoreControls(TBase &object)
{
    object.SetName(e_name->text());
    if (Kind() == TOwnerKind::User) {
        auto &u = static_cast<TUser &>(object);
        u.USERNAME = e_physical->text();
        u.GENERATE = ch_generate->isChecked();
        u.DESCRIPTION = m_description->toPlainText();
        u.NOTES = m_notes->toPlainText();
    } else {
        auto &r = static_cast<TUserRole &>(object);
        r.USERROLENAME = e_physical->text();
        r.GENERATE = ch_generate->isChecked();
        r.DESCRIPTION = m_description->toPlainText();
        r.NOTES = m_notes->toPlainText();
    }
    return true;
}

// Reports only the first failed rule and returns false, leaving the controls as they are.
bool TUserOrRoleEdit::ValidateControls()
{
    const TUserCheck check = CheckUserOrRole(*Session().Model(), Kind(), e_name->text(), e_physical->text());
    if (check.Failed == TUserCheck::None)
        return true;
    ShowErrorMessage(check.Message);
    // Both name fields are on the first page; a field on a hidden page could not take the focus.
    // When the physical name is blank, the focus also makes eventFilter propose one.
    Pages->setCurrentIndex(0);
    (check.Failed == TUserCheck::Name ? e_name : e_physical)->setFocus();
    return false;
}

// Redraws the whole grid from m_grid. At least two grid rows are kept, the header and one line: no
// objects give max(2, 1) = 2, five objects give 6.
void TUserOrRoleEdit::RefreshRights()
{
    const int rows = m_grid ? m_grid->RowCount() : 0;
    g_rights->SetRowCount(std::max(2, rows + 1));
    // Blanks the first line, which stays empty when there are no objects and is overwritten by row
    // 0 otherwise.
    for (int c = 0; c < TPermissionGrid::ColumnCount; ++c)
        g_rights->SetCell(c, 1, QString());
    for (int r = 0; r < rows; ++r) {
        // Columns up to cName hold text from Text(); those after it are rights and show a mark.
        for (int c = 0; c < TPermissionGrid::ColumnCount; ++c)
            g_rights->SetCell(c, r + 1,
                              c <= TPermissionGrid::cName ? m_grid->Text(r, c) : rightMark(m_grid->RightCell(r, c)));
        // A pointer into m_grid, not a copy: it is good only as long as this m_grid lives.
        g_rights->SetRowObject(r + 1, &m_grid->Row(r));
    }
}

// Toggle refuses the text columns and the blank line of an empty grid, so nothing is redrawn for
// them. After a change every cell is redrawn, because one right can alter the "All" mark and "All"
// can alter the others.
void TUserOrRoleEdit::ClickRight(int gridRow, int column)
{
    if (m_grid && m_grid->Toggle(gridRow - 1, column))
        RefreshRights();
}

// Moves the check list and the grid into the working lists; the model's own lists wait for Fold().
// The grid's rows carry the owner ID they were given in LoadControls, so the edited object must
// still have that ID here.
void TUserOrRoleEdit::apply()
{
    TModel &model = *Session().Model();
    const qint32 owner = Session().EditedObject()->ID();
    std::vector<TMembershipChoice> choices;
    for (int i = 0; i < lb_members->count(); ++i) {
        const QListWidgetItem *item = lb_members->item(i);
        choices.push_back({item->text(), item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    ApplyMemberships(model, m_lists.Memberships, owner, Kind(), choices);
    if (m_grid)
        m_grid->Apply(m_lists.Permissions);
}

bool TUserOrRoleEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the event, so neither keys nor the wheel reach the grid.
    if (g_rights && (watched == g_rights || watched == g_rights->viewport())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel))
        return true;
    // Blanks count as empty. A physical name already typed is left alone, and later changes of the
    // name do not follow into it. The event still goes on to the base class, so the field takes
    // the focus as usual.
    if (e_physical && watched == e_physical && event->type() == QEvent::FocusIn && e_physical->text().trimmed().isEmpty()) {
        const TModel *model = Session().Model();
        if (model && model->Definition)
            e_physical->setText(model->Definition->MakeValidTableName(e_name->text()));
    }
    return TForm_predek_edit::eventFilter(watched, event);
}

void TUserOrRoleEdit::LoadPlacementValues(QSettings &settings)
{
    // The stored page may not fit the tabs there are: with five pages a stored 9 becomes 4 and a
    // negative number 0.
    Pages->setCurrentIndex(std::clamp(settings.value(QStringLiteral("Page"), 0).toInt(), 0, Pages->count() - 1));
}

void TUserOrRoleEdit::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("Page"), Pages->currentIndex());
}

// The two editor classes differ only in type. Texts, casts and fields follow lists.Kind(), so the
// lists passed in must be of the matching kind.
Tf_UsersEdit::Tf_UsersEdit(QWidget *parent, TUserWorkingLists &lists) : TUserOrRoleEdit(parent, lists) {}

Tf_UserRoleEdit::Tf_UserRoleEdit(QWidget *parent, TUserWorkingLists &lists) : TUserOrRoleEdit(parent, lists) {}

// ---- list dialogs

TUsersListForm::TUsersListForm(QWidget *parent, TModel &model, TOwnerKind kind)
    : TForm_predek_EditList(parent, kind == TOwnerKind::User ? QStringLiteral("users") : QStringLiteral("userroles"),
                            kind == TOwnerKind::User ? static_cast<TListCleared &>(model.DbUsers)
                                                     : static_cast<TListCleared &>(model.UserRoles),
                            model),
      m_lists(std::make_unique<TUserWorkingLists>(model, kind))
{
    const bool user = kind == TOwnerKind::User;
    setWindowTitle(user ? QStringLiteral("Uživatelé") : QStringLiteral("Uživatelské role"));
    auto *layout = new QVBoxLayout(this);
    g_list = new TBR2Grid(this);
    g_list->setObjectName(QStringLiteral("g_list"));
    g_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // FillGridRow writes columns 1 and 2 for a user and 1 to 3 for a role; these column counts
    // have to agree with it.
    if (user) {
        g_list->setColumnCount(3);
        g_list->SetHeaderCol({QString(), QStringLiteral("Název"), QStringLiteral("Fyzický název")});
    } else {
        g_list->setColumnCount(4);
        g_list->SetHeaderCol(
            {QStringLiteral("N"), QStringLiteral("Název"), QStringLiteral("Fyz. název"), QStringLiteral("Gener.")});
    }
    layout->addWidget(g_list);
    connect(g_list, &QTableWidget::cellDoubleClicked, this, [this] { EditSelected(); });

    auto *row = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls is the order on screen.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    connect(button("b_add", user ? QStringLiteral("Add") : QStringLiteral("&Add")), &QPushButton::clicked, this,
            &TForm_predek_EditList::AddNew);
    connect(button("b_edit", user ? QStringLiteral("Edit") : QStringLiteral("&Edit")), &QPushButton::clicked, this,
            &TForm_predek_EditList::EditSelected);
    connect(button("b_delete", user ? QStringLiteral("Delete") : QStringLiteral("&Delete")), &QPushButton::clicked,
            this, &TForm_predek_EditList::DeleteSelected);
    b_todo = button("b_todo", QStringLiteral("To-Do"));
    // The to-do list is another dialog's: off while it is missing or open.
    b_todo->setEnabled(bool(dialogEntries().ShowToDoList) && !editorEnvironment().ToDoListOpen());
    const int toDoKind = user ? 7 : 8;
    connect(b_todo, &QPushButton::clicked, this, [this, toDoKind] {
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, Session().Model(), 0, toDoKind);
    });
    row->addStretch();
    QPushButton *ok = button("b_ok", QStringLiteral("OK"));
    QPushButton *cancel = button("b_cancel", QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &TForm_predek_EditList::AcceptEdit);
    connect(cancel, &QPushButton::clicked, this, &TForm_predek_EditList::reject);
    layout->addLayout(row);

    // OK folds the permissions and memberships after the users or roles.
    std::function<void()> fold = Session().Session.ApplyHook;
    // The hook already in place is copied and run first; a plain assignment would lose that step.
    // It may be empty, and calling an empty std::function throws, hence the test.
    Session().Session.ApplyHook = [this, fold] {
        if (fold)
            fold();
        m_lists->Fold();
    };
    // Comes last, because the overrides GetGrid and FillGridRow rely on g_list with its columns
    // and on m_lists.
    InitList();
}

TUsersListForm::~TUsersListForm() = default;

// The factory captures the plain pointer to the lists this form owns, so it and its editors must
// not be used after the form is gone. Sharing one set of lists lets an editor see the changes made
// in those before it.
TEditorFactory TUsersListForm::GetEditorClass()
{
    TUserWorkingLists *lists = m_lists.get();
    if (lists->Kind() == TOwnerKind::User)
        return [lists](QWidget *parent) -> TForm_predek_edit * { return new Tf_UsersEdit(parent, *lists); };
    return [lists](QWidget *parent) -> TForm_predek_edit * { return new Tf_UserRoleEdit(parent, *lists); };
}

// The item must match the lists' kind, as the casts are unchecked. Column 0 is not written here.
void TUsersListForm::FillGridRow(TBR2Grid &grid, int row, TBase &item)
{
    grid.SetCell(1, row, item.Name());
    if (m_lists->Kind() == TOwnerKind::User) {
        grid.SetCell(2, row, static_cast<TUser &>(item).USERNAME);
    } else {
        const auto &r = static_cast<TUserRole &>(item);
        grid.SetCell(2, row, r.USERROLENAME);
        grid.SetCell(3, row, r.GENERATE ? QStringLiteral("Ano") : QStringLiteral("Ne"));
    }
}

// Marks the item's permissions and memberships in the working lists only, so they reach the model
// no earlier than the Fold() on OK.
void TUsersListForm::BeforeDelete(TBase &item) { m_lists->BeforeDelete(item); }
