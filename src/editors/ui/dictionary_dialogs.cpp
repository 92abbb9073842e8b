/*
 * Lets the user edit the model's dictionary types, either one at a time or from a sorted list, and
 * see which entities and attributes use a type. The dialogs hold widgets only: the rules sit in
 * session objects, which may refuse an OK or a Cancel and so keep the dialog open. In the type
 * editor, values travel from the session through TDictTypeForm into the controls (writeForm) and
 * back (readForm). An editor opened from the list works on the list's session and redraws the list
 * after a successful OK. Construction has a fixed order: session, controls, then values.
 */
#include "editors/ui/dictionary_dialogs.h"

#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "model/struct_types.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A maxLength of 0 leaves Qt's own limit of QLineEdit in place.
QLineEdit *dictLineEdit(const QString &name, QWidget *parent, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton *dictButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The memos hold at most 9000 characters, as the stored texts.
void limitDictMemo(QPlainTextEdit *memo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        // Setting the text fires textChanged again, but the second run finds exactly 9000
        // characters and stops. A paste that makes 9500 is cut to 9000, losing the last 500. The
        // cursor is moved to the end because setPlainText puts it at the start.
        if (memo->toPlainText().size() > 9000) {
            memo->setPlainText(memo->toPlainText().left(9000));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace

// ------------------------------------------------------------ Tf_slov_edit

Tf_slov_edit::Tf_slov_edit(QWidget *parent, TModel &model, TDictType &type)
    : TForm_predek(parent, QStringLiteral("editordict")), m_model(model)
{
    // The session must exist before buildControls(), which asks it whether OK+Add is possible, and
    // before loadControls(), which reads the form from it. This constructor gets no list dialog,
    // so OK has no list to redraw.
    m_session = std::make_unique<TDictTypeEditSession>(model, type);
    buildControls();
    loadControls(true);
}

Tf_slov_edit::Tf_slov_edit(Tf_dict &dialog)
    : TForm_predek(&dialog, QStringLiteral("editordict")), m_model(dialog.Model()), m_dialog(&dialog)
{
    // With no type given, the session is made from the list's session alone; this is the form that
    // Tf_dict::AddClicked uses.
    m_session = std::make_unique<TDictTypeEditSession>(m_model, dialog.Session());
    buildControls();
    loadControls(true);
}

Tf_slov_edit::Tf_slov_edit(Tf_dict &dialog, TDictType &type)
    : TForm_predek(&dialog, QStringLiteral("editordict")), m_model(dialog.Model()), m_dialog(&dialog)
{
    // Works on a given type within the list's session, as Tf_dict::EditClicked needs it.
    m_session = std::make_unique<TDictTypeEditSession>(m_model, dialog.Session(), type);
    buildControls();
    loadControls(true);
}

Tf_slov_edit::~Tf_slov_edit() = default;

// Creates the widgets and connects them, without values. Runs once per editor; loadControls() may
// follow several times, because OK+Add reuses the same controls.
void Tf_slov_edit::buildControls()
{
    HelpContext = 105;
    setWindowTitle(QStringLiteral("Položka slovníku"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    e_nazev = dictLineEdit(QStringLiteral("e_nazev"), page);
    e_dictname = dictLineEdit(QStringLiteral("e_dictname"), page);
    c_typ = new QComboBox(page);
    c_typ->setObjectName(QStringLiteral("c_typ"));
    e_length = dictLineEdit(QStringLiteral("e_length"), page, 5);
    e_decim = dictLineEdit(QStringLiteral("e_decim"), page, 5);
    e_check = dictLineEdit(QStringLiteral("e_check"), page);
    e_default = dictLineEdit(QStringLiteral("e_default"), page);
    e_def = dictLineEdit(QStringLiteral("e_def"), page);
    e_def2 = dictLineEdit(QStringLiteral("e_def2"), page);
    e_UserDataType = dictLineEdit(QStringLiteral("e_UserDataType"), page);
    int row = 0;
    // Returns the label so that the captions of length and decimals can be kept and hidden
    // together with their boxes. The row counter is captured by reference and moves on with each
    // call.
    auto addRow = [&](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, page);
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
        return label;
    };
    addRow(QStringLiteral("&Název"), e_nazev);
    addRow(QStringLiteral("Fyzický název"), e_dictname);
    addRow(QStringLiteral("&Typ"), c_typ);
    m_lengthLabel = addRow(QStringLiteral("Dé&lka"), e_length);
    m_decimalLabel = addRow(QStringLiteral("&Decim"), e_decim);
    addRow(QStringLiteral("&Check"), e_check);
    addRow(QStringLiteral("De&fault"), e_default);
    addRow(QStringLiteral("Def"), e_def);
    addRow(QStringLiteral("Def 2"), e_def2);
    addRow(QStringLiteral("Uživatelský typ"), e_UserDataType);
    // After ten calls of addRow the counter is 10, the first free row; giving it the stretch keeps
    // the boxes packed at the top of the page.
    grid->setRowStretch(row, 1);
    Pages->addTab(page, QStringLiteral("Položka slovníku"));

    UserVariablesArea = new QScrollArea;
    // Mouse events of a scroll area arrive at its viewport, so the filter is set there and
    // eventFilter() compares against the viewport too. The same holds for the two memos below.
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("m_description"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("m_note"));
    for (QPlainTextEdit *memo : {m_description, m_note}) {
        memo->viewport()->installEventFilter(this);
        limitDictMemo(memo);
    }
    Pages->addTab(m_description, QStringLiteral("Popis"));
    Pages->addTab(m_note, QStringLiteral("Poznámky"));

    auto *bottom = new QHBoxLayout;
    b_OkPlus = dictButton(QStringLiteral("b_OkPlus"), QStringLiteral("OK+Add"), this);
    b_OkPlus->setEnabled(m_session->CanOkAndAdd());
    b_used = dictButton(QStringLiteral("b_used"), QStringLiteral("Použito v"), this);
    b_ok = dictButton(QStringLiteral("b_ok"), QStringLiteral("OK"), this);
    b_ok->setDefault(true);
    b_cancel = dictButton(QStringLiteral("b_cancel"), QStringLiteral("Cancel"), this);
    b_help = dictButton(QStringLiteral("b_help"), QStringLiteral("Help"), this);
    bottom->addWidget(b_OkPlus);
    bottom->addWidget(b_used);
    bottom->addStretch();
    bottom->addWidget(b_ok);
    bottom->addWidget(b_cancel);
    bottom->addWidget(b_help);
    layout->addLayout(bottom);

    // Needs the scroll area made above, and must exist before loadControls() or readForm() runs,
    // since both call it.
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulDictType, m_model);

    connect(b_ok, &QPushButton::clicked, this, &Tf_slov_edit::OkClicked);
    connect(b_OkPlus, &QPushButton::clicked, this, &Tf_slov_edit::OkPlusClicked);
    connect(b_cancel, &QPushButton::clicked, this, &Tf_slov_edit::reject);
    BindHelpButton(b_help);
    connect(b_used, &QPushButton::clicked, this, [this] {
        Tf_dict_pouzito usage(this, m_model, m_session->EditedObject());
        usage.exec();
    });
    connect(c_typ, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        // By now the combo box already shows the new type, so readForm() returns the new index.
        // The old one is put back from m_form so that the session sees both: on a change from 2 to
        // 5 the form says 2 and the argument says 5. writeForm() then shows whatever the session
        // left in the form.
        TDictTypeForm form = readForm();
        form.TypeIndex = m_form.TypeIndex;
        m_session->ChangeType(form, index);
        writeForm(form);
    });
    connect(e_nazev, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_loading)
            return;
        // The session gets the name before and after this change, with the current physical name,
        // and returns the physical name to show. m_previousName must move on at each change: when
        // "ab" becomes "abc", the next call has to start from "abc".
        e_dictname->setText(m_session->FollowPhysicalName(m_previousName, text, e_dictname->text()));
        m_previousName = text;
    });
    // Fires on Enter or when the box loses focus, not on setText, so it needs no m_loading check.
    connect(e_nazev, &QLineEdit::editingFinished, this, [this] {
        e_dictname->setText(m_session->FillEmptyPhysicalName(e_nazev->text(), e_dictname->text()));
        m_previousName = e_nazev->text();
    });
}

// Shows the session's current object. With buildUserVariables the controls for the user variables
// are created; without it the existing ones just get new values, as after OK+Add.
void Tf_slov_edit::loadControls(bool buildUserVariables)
{
    // Clearing and filling the combo box, and setting the name, emit the same signals as the
    // user's input. Without this flag, loading would run the type change and rewrite the physical
    // name.
    m_loading = true;
    TDictTypeForm form;
    m_session->Load(form);
    c_typ->clear();
    for (const TDataType *t : m_session->Types())
        c_typ->addItem(t->Name());
    writeForm(form);
    // The name handler was held back during loading, so the starting point for the next keystroke
    // is set by hand.
    m_previousName = form.Name;
    m_loading = false;
    // Has to come before the m_uv calls below, which take their values from these variables.
    m_session->WorkingCopy().UserVars.LoadFromLines();
    if (buildUserVariables)
        m_uv->BuildControls(m_session->WorkingCopy().UserVars);
    else
        m_uv->LoadValues(m_session->WorkingCopy().UserVars);
}

void Tf_slov_edit::writeForm(const TDictTypeForm &form)
{
    // loadControls() calls this with the flag already raised and the type handler calls it with
    // the flag down. Restoring the earlier value, instead of plain false, serves both.
    const bool wasLoading = m_loading;
    m_loading = true;
    // Kept as the base for readForm() and as the record of the type index before the user's next
    // change.
    m_form = form;
    e_nazev->setText(form.Name);
    e_dictname->setText(form.PhysicalName);
    c_typ->setCurrentIndex(form.TypeIndex);
    e_length->setText(form.Length);
    e_decim->setText(form.Decimal);
    e_check->setText(form.Check);
    e_default->setText(form.Default);
    e_def->setText(form.Def);
    e_def2->setText(form.Def2);
    e_UserDataType->setText(form.UserDataType);
    // Equal text is left alone, because setPlainText would drop the memo's undo history and cursor
    // position.
    if (m_description->toPlainText() != form.Description)
        m_description->setPlainText(form.Description);
    if (m_note->toPlainText() != form.Notes)
        m_note->setPlainText(form.Notes);
    e_length->setVisible(form.LengthVisible);
    m_lengthLabel->setVisible(form.LengthVisible);
    e_decim->setVisible(form.DecimalVisible);
    m_decimalLabel->setVisible(form.DecimalVisible);
    // Disabled boxes take the colour of the form, so they read as absent.
    for (auto [edit, enabled] : {std::pair{e_check, form.CheckEnabled}, std::pair{e_default, form.DefaultEnabled},
                                 std::pair{e_UserDataType, form.UserDataTypeEnabled}}) {
        edit->setEnabled(enabled);
        edit->setStyleSheet(enabled ? QString() : QStringLiteral("background: palette(window)"));
    }
    m_loading = wasLoading;
}

TDictTypeForm Tf_slov_edit::readForm()
{
    // Starts from the last written form so that fields with no control to read, such as the
    // visible and enabled flags, keep their values when the form goes back through writeForm().
    TDictTypeForm form = m_form;
    form.Name = e_nazev->text();
    form.PhysicalName = e_dictname->text();
    form.TypeIndex = c_typ->currentIndex();
    form.Length = e_length->text();
    form.Decimal = e_decim->text();
    form.Check = e_check->text();
    form.Default = e_default->text();
    form.Def = e_def->text();
    form.Def2 = e_def2->text();
    form.UserDataType = e_UserDataType->text();
    form.Description = m_description->toPlainText();
    form.Notes = m_note->toPlainText();
    // Uses the stored form of the user variables; reject() replaces it with the typed one.
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

void Tf_slov_edit::OkClicked()
{
    // A refusal by the session leaves the dialog open with the user's input untouched.
    if (!m_session->Accept(readForm()))
        return;
    Accepted = true;
    Modified = true;
    // Only editors opened from the list have a dialog to redraw.
    if (m_dialog)
        m_dialog->RefreshList();
    QDialog::accept();
}

// Accepts the current object and stays open for the next one. After success the controls are
// loaded again from the session, and the user is taken back to the name on the first page.
void Tf_slov_edit::OkPlusClicked()
{
    TDictTypeForm form = readForm();
    if (!m_session->AcceptAndAdd(form))
        return;
    // Accepted is not set here, since the dialog goes on. After one OK+Add and then Cancel,
    // Modified is true and Accepted false, which is why the list dialog looks at Modified.
    Modified = true;
    if (m_dialog)
        m_dialog->RefreshList();
    loadControls(false);
    Pages->setCurrentIndex(0);
    e_nazev->setFocus();
}

// Reached from the Cancel button, and through QDialog also from Esc and the window's close box, so
// each of them passes the session's check. If Cancel returns false, the editor stays open.
void Tf_slov_edit::reject()
{
    // The session is given the input as typed, including the user variables, to decide whether the
    // dialog may close.
    auto typed = readForm();
    typed.UserVariables = m_uv->TypedLines(m_session->WorkingCopy().UserVars);
    if (!m_session->Cancel(typed))
        return;
    Accepted = false;
    QDialog::reject();
}

bool Tf_slov_edit::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl with a double click opens the text under the mouse in the text editor. Returning true
    // keeps the event from the widget, which would otherwise select a word.
    if (event->type() == QEvent::MouseButtonDblClick && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (watched == UserVariablesArea->viewport()) {
            m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
            return true;
        }
        for (QPlainTextEdit *memo : {m_description, m_note}) {
            if (watched == memo->viewport()) {
                // The text travels as one string per line and is joined again only when the editor
                // reports success. Setting it fires textChanged, so the 9000-character limit
                // applies to this path as well.
                QStringList lines = memo->toPlainText().split(u'\n');
                if (EditStringsInEditor(this, lines))
                    memo->setPlainText(lines.join(u'\n'));
                return true;
            }
        }
    }
    return TForm_predek::eventFilter(watched, event);
}



// --------------------------------------------------------- Tf_dict_pouzito

Tf_dict_pouzito::Tf_dict_pouzito(QWidget *parent, TModel &model, const TDictType &type) : TForm_predek(parent)
{
    setWindowTitle(QStringLiteral("%1 - Použito v").arg(type.Name()));
    auto *layout = new QVBoxLayout(this);
    Grid = new TBR2Grid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->SetHeaderCol({QStringLiteral("Č."), QStringLiteral("Entita"), QStringLiteral("Atribut")});
    Grid->SetColWidth({QStringLiteral("30"), QStringLiteral("200"), QStringLiteral("200")});
    const auto rows = DictTypeUsage(model, type.ID());
    // One row is for the header, and at least one more is kept even when nothing uses the type: no
    // uses give max(0, 1) + 1 = 2 rows, three uses give 4.
    Grid->SetRowCount(int(std::max<size_t>(rows.size(), 1)) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        // The grid counts from the header row, so use i goes to row i + 1; the shown number starts
        // at 1 too.
        Grid->SetCell(0, i + 1, QString::number(i + 1));
        Grid->SetCell(1, i + 1, rows[i].Entity);
        Grid->SetCell(2, i + 1, rows[i].Attribute);
    }
    layout->addWidget(Grid, 1);
    b_cancel = dictButton(QStringLiteral("b_cancel"), QStringLiteral("Cancel"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(b_cancel);
    layout->addLayout(bottom);
    connect(b_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 300);
}

// ----------------------------------------------------------------- Tf_dict

Tf_dict::Tf_dict(QWidget *parent, TModel &model, bool restricted, qint32 selectId)
    : TForm_predek(parent, QStringLiteral("EditorDict")), m_model(model), m_session(model, restricted, selectId)
{
    HelpContext = 95;
    setWindowTitle(QStringLiteral("Uživatelské datové typy"));
    auto *layout = new QHBoxLayout(this);
    tv_dict = new QTreeWidget(this);
    tv_dict->setObjectName(QStringLiteral("tv_dict"));
    tv_dict->setRootIsDecorated(false);
    tv_dict->setColumnCount(3);
    tv_dict->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Fyzický název"), QStringLiteral("Datový typ")});
    tv_dict->setColumnWidth(0, 150);
    tv_dict->setColumnWidth(1, 150);
    tv_dict->setSortingEnabled(true);
    tv_dict->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(tv_dict, 1);
    auto *buttons = new QVBoxLayout;
    b_add = dictButton(QStringLiteral("b_add"), QStringLiteral("&Add"), this);
    b_edit = dictButton(QStringLiteral("b_edit"), QStringLiteral("&Edit"), this);
    b_delete = dictButton(QStringLiteral("b_delete"), QStringLiteral("&Delete"), this);
    b_ok = dictButton(QStringLiteral("b_ok"), QStringLiteral("&OK"), this);
    b_cancel = dictButton(QStringLiteral("b_cancel"), QStringLiteral("&Cancel"), this);
    b_help = dictButton(QStringLiteral("b_help"), QStringLiteral("&Help"), this);
    b_load = dictButton(QStringLiteral("b_load"), QStringLiteral("&Load"), this);
    b_save = dictButton(QStringLiteral("b_save"), QStringLiteral("&Save"), this);
    b_todo = dictButton(QStringLiteral("b_todo"), QStringLiteral("To-Do list"), this);
    for (QPushButton *b : {b_add, b_edit, b_delete, b_ok, b_cancel, b_help, b_load, b_save, b_todo})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    // A restricted dialog still allows adding and editing, but not deleting or exchanging the
    // dictionary with files.
    b_delete->setEnabled(!restricted);
    b_load->setEnabled(!restricted);
    b_save->setEnabled(!restricted);
    // Decided once, on opening: the button needs a registered to-do entry and no to-do list
    // already open.
    b_todo->setEnabled(bool(dialogEntries().ShowToDoList) && !editorEnvironment().ToDoListOpen());
    BindHelpButton(b_help);

    // Kept in a replaceable member. An empty string means that no file was chosen, and SaveClicked
    // and LoadClicked then do nothing. When saving, a name typed without an ending gets dd2, so
    // "types" becomes "types.dd2".
    ChooseFile = [this](bool save) {
        const QString filter = QStringLiteral("Slovník (*.dd2);;Všechny soubory (*)");
        if (save) {
            QFileDialog d(this, QString(), QStringLiteral("dict.dd2"), filter);
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(QStringLiteral("dd2"));
            return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                                 : QString();
        }
        QFileDialog d(this, QString(), QString(), filter);
        d.setFileMode(QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };

    connect(b_add, &QPushButton::clicked, this, &Tf_dict::AddClicked);
    connect(b_edit, &QPushButton::clicked, this, &Tf_dict::EditClicked);
    connect(tv_dict, &QTreeWidget::itemDoubleClicked, this, &Tf_dict::EditClicked);
    connect(b_delete, &QPushButton::clicked, this, &Tf_dict::DeleteClicked);
    connect(b_ok, &QPushButton::clicked, this, &Tf_dict::OkClicked);
    connect(b_cancel, &QPushButton::clicked, this, &Tf_dict::reject);
    connect(b_save, &QPushButton::clicked, this, &Tf_dict::SaveClicked);
    connect(b_load, &QPushButton::clicked, this, &Tf_dict::LoadClicked);
    connect(b_todo, &QPushButton::clicked, this, [this] {
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, m_model, 0, 3);
    });
    // The first fill, which needs the tree built above and takes its selection from the session.
    RefreshList();
    resize(620, 360);
}

Tf_dict::~Tf_dict() = default;

// Finds the type through the ID stored in the current item, so the tree holds no pointers to
// types. Null when no item is current.
TDictType *Tf_dict::SelectedType() const
{
    const QTreeWidgetItem *item = tv_dict->currentItem();
    return item ? m_session.FindById(item->data(0, Qt::UserRole).toInt()) : nullptr;
}

// An ID that is not in the list leaves the selection as it was.
void Tf_dict::SelectType(qint32 id)
{
    for (int i = 0; i < tv_dict->topLevelItemCount(); ++i)
        if (tv_dict->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id) {
            tv_dict->setCurrentItem(tv_dict->topLevelItem(i));
            return;
        }
}

void Tf_dict::RefreshList()
{
    // The first draw selects the type asked for by the caller; later draws keep the user's
    // selection. It must be read before clear() removes the items. If SelectedType() finds
    // nothing, select stays 0 and no row is chosen.
    qint32 select = m_firstDraw ? m_session.SelectId() : 0;
    if (!m_firstDraw)
        if (const TDictType *t = SelectedType())
            select = t->ID();
    m_firstDraw = false;
    // With sorting on, items would be moved about while they are inserted. Turning it on again
    // below sorts once, by the column and direction of the header.
    tv_dict->setSortingEnabled(false);
    tv_dict->clear();
    for (const TDictListRow &row : m_session.Rows()) {
        auto *item = new QTreeWidgetItem(tv_dict, {row.Name, row.PhysicalName, row.DataType});
        // SelectedType() and SelectType() rely on this ID in column 0.
        item->setData(0, Qt::UserRole, row.Type->ID());
        if (row.UnknownDataType)
            item->setForeground(2, QBrush(Qt::red));
    }
    tv_dict->setSortingEnabled(true);
    if (select)
        SelectType(select);
}

void Tf_dict::AddClicked()
{
    Tf_slov_edit editor(*this);
    editor.exec();
    // Modified is checked instead of the result of exec(), because types added with OK+Add remain
    // even if the editor is then cancelled.
    if (editor.Modified)
        m_session.Modified = true;
    RefreshList();
}

// Serves both the button and a double click on a row; without a selected type it does nothing.
void Tf_dict::EditClicked()
{
    TDictType *type = SelectedType();
    if (!type)
        return;
    Tf_slov_edit editor(*this, *type);
    editor.exec();
    if (editor.Modified)
        m_session.Modified = true;
    RefreshList();
}

void Tf_dict::DeleteClicked()
{
    if (const TDictType *type = SelectedType())
        m_session.Delete(type->ID());
    // Redraws in every case, whatever Delete did, so the list follows the session.
    RefreshList();
}

void Tf_dict::OkClicked()
{
    // The session may refuse, and then the dialog stays open with neither flag set.
    if (!m_session.Accept())
        return;
    Accepted = true;
    Modified = true;
    QDialog::accept();
}

// As in the type editor, Esc and the window's close box come through here as well, so the session
// can keep the dialog open.
void Tf_dict::reject()
{
    if (!m_session.Cancel())
        return;
    Accepted = false;
    QDialog::reject();
}

void Tf_dict::SaveClicked()
{
    const QString name = ChooseFile ? ChooseFile(true) : QString();
    if (name.isEmpty())
        return;
    // An EBrindleError is shown as a message and the dialog stays usable; other exceptions pass
    // on.
    try {
        m_session.SaveToFile(name);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
}

void Tf_dict::LoadClicked()
{
    const QString name = ChooseFile ? ChooseFile(false) : QString();
    if (name.isEmpty())
        return;
    try {
        const TDictLoadResult result = m_session.LoadFromFile(name);
        // The load has succeeded at this point; the warning just lists the items that got the
        // model's default type.
        if (!result.Defaulted.isEmpty())
            userPrompt().showMessage(
                QStringLiteral("Pro tyto položky nebyl nalezen odpovídající datový typ, mají výchozí typ modelu:\n") +
                    result.Defaulted.join(u'\n'),
                IUserPrompt::Warning);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
    // Also runs after a failed load, so the list shows what the session holds at that moment.
    RefreshList();
}

void Tf_dict::LoadPlacementValues(QSettings &settings)
{
    const int column = settings.value(QStringLiteral("SortColumn"), 0).toInt();
    const auto order = Qt::SortOrder(settings.value(QStringLiteral("SortOrder"), 0).toInt());
    // Stored values may be out of range. Column 7 or -1 keeps the present sorting, and an order
    // other than descending, such as 5, counts as ascending.
    if (column >= 0 && column < 3)
        tv_dict->sortByColumn(column, order == Qt::DescendingOrder ? order : Qt::AscendingOrder);
}

void Tf_dict::SavePlacementValues(QSettings &settings)
{
    // Taken from the header, which follows the user's clicks on the column titles; the names must
    // match those in LoadPlacementValues().
    settings.setValue(QStringLiteral("SortColumn"), tv_dict->header()->sortIndicatorSection());
    settings.setValue(QStringLiteral("SortOrder"), int(tv_dict->header()->sortIndicatorOrder()));
}

// Runs the list modally; true only when the user left it with a successful OK.
bool ShowDictionaryTypes(QWidget *parent, TModel &model, bool restricted, qint32 selectId)
{
    Tf_dict dialog(parent, model, restricted, selectId);
    dialog.exec();
    return dialog.Accepted;
}

// Edits one type without the list dialog. The result is true after a successful OK and false after
// Cancel.
bool EditDictType(QWidget *parent, TModel &model, TDictType &type)
{
    Tf_slov_edit editor(parent, model, type);
    editor.exec();
    return editor.Accepted;
}
