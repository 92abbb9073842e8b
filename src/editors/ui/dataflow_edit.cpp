/*
 * Builds the edit dialogs for a terminator, a data flow, a data store and a process. A shared
 * frame supplies the tabs, buttons, name field and two text pages; each dialog adds its own
 * controls in its constructor. CreateForEdit then binds the dialog to one object, its list in the
 * model and the model itself. LoadControls copies an object into the controls and StoreControls
 * copies them back, so a new field must be added to both. The process dialog also replaces the
 * commit step, and the data store dialog can open the entity editor on the model's own entity.
 */
#include "editors/ui/dataflow_edit.h"

#include "document/model.h"
#include "editors/dataflow_logic.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/texteditor.h"
#include "model/prompt.h"
#include "model/structDFD.h"
#include "model/struct_entity.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kMemoLimit = 9000;

// The memo is made without a parent; it gets one when it is added to a tab.
QPlainTextEdit *newMemo(const char *name, bool wrap)
{
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QString::fromLatin1(name));
    if (!wrap) {
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    return memo;
}

// Cuts the text after the change: a paste that brings it to 9500 characters keeps the first 9000.
// setPlainText raises textChanged again, but the shortened text passes the check, so this ends
// there. The cursor is moved because setPlainText puts it at the start.
void limitMemo(QPlainTextEdit *memo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        if (memo->toPlainText().size() > kMemoLimit) {
            memo->setPlainText(memo->toPlainText().left(kMemoLimit));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line, so that case returns no lines at all.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

// ---- common frame

TDfdEditorForm::TDfdEditorForm(QWidget *parent, const QString &section, const QString &caption, int helpContext)
    : TForm_predek_edit(parent, section)
{
    setWindowTitle(caption);
    HelpContext = helpContext;
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *panelLayout = new QHBoxLayout(ButtonPanel);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, ButtonPanel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("b_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("b_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TForm_predek_edit::AcceptEdit);
    connect(buttons, &QDialogButtonBox::rejected, this, &TForm_predek_edit::CancelEdit);
    BindHelpButton(buttons->button(QDialogButtonBox::Help));
    panelLayout->addStretch();
    panelLayout->addWidget(buttons);
    layout->addWidget(ButtonPanel);
}

// Creates e_name, which the dialogs' LoadControls and StoreControls use without a check, so each
// constructor must call this. The returned layout is left open at its end for the dialog's own
// controls.
QVBoxLayout *TDfdEditorForm::AddMainPage(const QString &title, const QString &nameLabel)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(nameLabel, page);
    e_name = new QLineEdit(page);
    e_name->setObjectName(QStringLiteral("e_name"));
    label->setBuddy(e_name);
    layout->addWidget(label);
    layout->addWidget(e_name);
    Pages->addTab(page, title);
    return layout;
}

void TDfdEditorForm::AddTextPages()
{
    m_description = newMemo("m_description", false);
    m_notes = newMemo("m_notes", true);
    for (QPlainTextEdit *memo : {m_description, m_notes}) {
        limitMemo(memo);
        // Mouse events of a text box arrive at its viewport, so a filter on the memo itself would
        // miss the double click.
        memo->viewport()->installEventFilter(this);
    }
    Pages->addTab(m_description, QStringLiteral("Popis"));
    Pages->addTab(m_notes, QStringLiteral("Poznámky"));
}

// Handles two gestures and leaves other events to the base class. A press on the panel's free area
// rejects the dialog, where the panel is being watched. Ctrl with a double click on the
// description or notes opens that text in the text editor; the memo changes only if the editor
// returns true, but the event is consumed either way.
bool TDfdEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ButtonPanel && event->type() == QEvent::MouseButtonPress) {
        reject();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        for (QPlainTextEdit *memo : {m_description, m_notes}) {
            if (memo && watched == memo->viewport()) {
                QStringList lines = memo->toPlainText().split(u'\n');
                if (EditStringsInEditor(this, lines))
                    memo->setPlainText(lines.join(u'\n'));
                return true;
            }
        }
    }
    return TForm_predek_edit::eventFilter(watched, event);
}

// ---- terminator

Tf_terminator_edit::Tf_terminator_edit(QWidget *parent)
    : TDfdEditorForm(parent, QStringLiteral("editorterminator"), QStringLiteral("Terminátor"), 810)
{
    AddMainPage(QStringLiteral("Terminátor"), QStringLiteral("&Název"))->addStretch();
    AddTextPages();
}

// The dialog is only created and bound here; the caller runs it. Passing a TTerminator is what
// makes the unchecked casts in LoadControls and StoreControls valid.
Tf_terminator_edit *Tf_terminator_edit::CreateForEdit(QWidget *parent, TModel &model, TTerminator &terminator)
{
    auto *dialog = new Tf_terminator_edit(parent);
    dialog->InitForEdit(terminator, model.Terminators, model.Terminators, model);
    return dialog;
}

void Tf_terminator_edit::LoadControls(const TBase &object)
{
    const auto &t = static_cast<const TTerminator &>(object);
    e_name->setText(t.Name());
    m_description->setPlainText(t.Description);
    m_notes->setPlainText(t.Notes);
}

bool Tf_terminator_edit::StoreControls(TBase &object)
{
    auto &t = static_cast<TTerminator &>(object);
    t.SetName(e_name->text());
    t.Description = m_description->toPlainText();
    t.Notes = m_notes->toPlainText();
    return true;
}

// ---- data flow

Tf_DataFlow_Edit::Tf_DataFlow_Edit(QWidget *parent)
    : TDfdEditorForm(parent, QStringLiteral("editordataflow"), QStringLiteral("Datový tok"), 830)
{
    QVBoxLayout *layout = AddMainPage(QStringLiteral("Datový tok"), QStringLiteral("Název"));
    auto *group = new QGroupBox(QStringLiteral("Typ toku"));
    auto *groupLayout = new QVBoxLayout(group);
    // Radio buttons with the same parent exclude each other, so StoreControls needs to look only
    // at rb_control.
    rb_data = new QRadioButton(QStringLiteral("Datový tok"), group);
    rb_data->setObjectName(QStringLiteral("rb_data"));
    rb_control = new QRadioButton(QStringLiteral("Řídící tok"), group);
    rb_control->setObjectName(QStringLiteral("rb_control"));
    groupLayout->addWidget(rb_data);
    groupLayout->addWidget(rb_control);
    layout->addWidget(group);
    l_from = new QLabel;
    l_from->setObjectName(QStringLiteral("l_from"));
    l_to = new QLabel;
    l_to->setObjectName(QStringLiteral("l_to"));
    layout->addWidget(l_from);
    layout->addWidget(l_to);
    layout->addStretch();
    AddTextPages();
}

Tf_DataFlow_Edit *Tf_DataFlow_Edit::CreateForEdit(QWidget *parent, TModel &model, TDataFlow &flow)
{
    auto *dialog = new Tf_DataFlow_Edit(parent);
    dialog->InitForEdit(flow, model.DataFlows, model.DataFlows, model);
    return dialog;
}

void Tf_DataFlow_Edit::LoadControls(const TBase &object)
{
    const auto &f = static_cast<const TDataFlow &>(object);
    e_name->setText(f.Name());
    (f.Type == TDataFlow::dfControl ? rb_control : rb_data)->setChecked(true);
    m_description->setPlainText(f.Description);
    m_notes->setPlainText(f.Notes);
    // The ends come from the model's flows: the working copy is none of them.
    if (const TModel *model = Model()) {
        l_from->setText(FlowEndLabel(*model, f, true));
        l_to->setText(FlowEndLabel(*model, f, false));
    }
}

bool Tf_DataFlow_Edit::StoreControls(TBase &object)
{
    auto &f = static_cast<TDataFlow &>(object);
    f.SetName(e_name->text());
    f.Type = rb_control->isChecked() ? TDataFlow::dfControl : TDataFlow::dfData;
    f.Description = m_description->toPlainText();
    f.Notes = m_notes->toPlainText();
    return true;
}

// ---- data store

Tf_datastore_edit::Tf_datastore_edit(QWidget *parent)
    : TDfdEditorForm(parent, QStringLiteral("editordatastore"), QStringLiteral("Datastore"), 820)
{
    QVBoxLayout *layout = AddMainPage(QStringLiteral("Datastore"), QStringLiteral("Název"));
    layout->addWidget(new QLabel(QStringLiteral("Entita")));
    auto *row = new QHBoxLayout;
    cb_entity = new QComboBox;
    cb_entity->setObjectName(QStringLiteral("cb_entity"));
    b_editEntity = new QPushButton(QStringLiteral("Editace entity"));
    b_editEntity->setObjectName(QStringLiteral("b_editEntity"));
    row->addWidget(cb_entity, 1);
    row->addWidget(b_editEntity);
    layout->addLayout(row);
    ch_check = new QCheckBox(QStringLiteral("Kontrolovat přiřazení entity"));
    ch_check->setObjectName(QStringLiteral("ch_check"));
    layout->addWidget(ch_check);
    layout->addStretch();
    AddTextPages();
    // activated fires only for a choice by the user, so filling the list in LoadControls does not
    // copy an entity name into an empty name field.
    connect(cb_entity, &QComboBox::activated, this, &Tf_datastore_edit::EntityChosen);
    connect(b_editEntity, &QPushButton::clicked, this, &Tf_datastore_edit::EditEntity);
    // The default editor runs modally and is destroyed on return, with its Modified flag as the
    // result. Another function can be put in its place.
    EntityEditor = [](QWidget *parent, TModel &model, TEntity &entity) {
        std::unique_ptr<Tf_entita_view> dialog(Tf_entita_view::CreateForEntity(parent, model, entity));
        dialog->exec();
        return dialog->Modified;
    };
}

Tf_datastore_edit *Tf_datastore_edit::CreateForEdit(QWidget *parent, TModel &model, TDataStore &store)
{
    auto *dialog = new Tf_datastore_edit(parent);
    dialog->InitForEdit(store, model.DataStores, model.DataStores, model);
    return dialog;
}

// The list is cleared first, so a repeated load does not double it. Items are added in the order
// of the choices, so the index EntityChoiceIndex finds there also fits the combo box. Each item
// carries its entity id as data for StoreControls and EditEntity.
void Tf_datastore_edit::LoadControls(const TBase &object)
{
    const auto &s = static_cast<const TDataStore &>(object);
    e_name->setText(s.Name());
    cb_entity->clear();
    if (const TModel *model = Model()) {
        const std::vector<TEntityChoice> choices = DataStoreEntityChoices(*model);
        for (const TEntityChoice &c : choices)
            cb_entity->addItem(c.Text, c.EntityId);
        cb_entity->setCurrentIndex(EntityChoiceIndex(choices, s.EntityId));
    }
    // The box has the opposite sense of the field: checked means SkipEntityCheck is false.
    ch_check->setChecked(!s.SkipEntityCheck);
    m_description->setPlainText(s.Description);
    m_notes->setPlainText(s.Notes);
}

bool Tf_datastore_edit::StoreControls(TBase &object)
{
    auto &s = static_cast<TDataStore &>(object);
    s.SetName(e_name->text());
    // The first item stands for no entity: index 0, or -1 with nothing selected, stores 0. Index 3
    // with item data 17 stores 17.
    s.EntityId = cb_entity->currentIndex() > 0 ? cb_entity->currentData().toInt() : 0;
    s.SkipEntityCheck = !ch_check->isChecked();
    s.Description = m_description->toPlainText();
    s.Notes = m_notes->toPlainText();
    return true;
}

// Offers the chosen text as the name of a store without one; a name already entered is kept, and
// one made of spaces counts as empty.
void Tf_datastore_edit::EntityChosen(int index)
{
    if (index >= 0 && e_name->text().trimmed().isEmpty())
        e_name->setText(cb_entity->itemText(index));
}

// Works on the entity now chosen in the list, not on the one last stored. With no entity chosen,
// or an id the model does not have, nothing happens.
void Tf_datastore_edit::EditEntity()
{
    TModel *model = Model();
    const qint32 id = cb_entity->currentIndex() > 0 ? cb_entity->currentData().toInt() : 0;
    TEntity *entity = model && id ? model->Entities.FindById(id) : nullptr;
    if (!entity || !EntityEditor)
        return;
    if (!EntityEditor(this, *model, *entity))
        return;
    // The editor's commit ran the rules that follow it, as it does from
    // the diagram.
    EntityModified = true;
    // Looked up by id again, so the code does not rely on the earlier pointer after the edit. Only
    // the item's text is renewed; its id and the store's own name stay.
    if (TEntity *still = model->Entities.FindById(id))
        cb_entity->setItemText(cb_entity->currentIndex(), still->Name());
}

// ---- process

Tf_Proces_edit::Tf_Proces_edit(QWidget *parent)
    : TDfdEditorForm(parent, QStringLiteral("editorproces"), QStringLiteral("Proces"), 800)
{
    QVBoxLayout *layout = AddMainPage(QStringLiteral("Proces"), QStringLiteral("Název"));
    ch_lowest = new QCheckBox(QStringLiteral("Minispecifikace"));
    ch_lowest->setObjectName(QStringLiteral("ch_lowest"));
    layout->addWidget(ch_lowest);
    layout->addStretch();
    m_specification = newMemo("m_specification", true);
    SpecificationPage = m_specification;
    Pages->addTab(m_specification, QStringLiteral("Minispecifikace"));
    AddTextPages();
    // clicked, unlike toggled, is not raised by setChecked, so loading an elementary process shows
    // no warning.
    connect(ch_lowest, &QCheckBox::clicked, this, &Tf_Proces_edit::LowestLevelClicked);
    // A click on the free area of the button panel closes like the
    // window's close box.
    ButtonPanel->installEventFilter(this);
}

// Binds like the other dialogs, then replaces the session's commit. The stored function keeps a
// reference to the model, which must therefore live as long as the session can commit.
Tf_Proces_edit *Tf_Proces_edit::CreateForEdit(QWidget *parent, TModel &model, TProcess &process)
{
    auto *dialog = new Tf_Proces_edit(parent);
    dialog->InitForEdit(process, model.Processes, model.Processes, model);
    // A process made elementary, or no longer, changes its decomposition:
    // the document's commit does that wherever the editor was opened.
    dialog->Session().CommitEdit = [&model](TBase &object, const TBase &edited) {
        model.CommitProcessEdit(static_cast<TProcess &>(object), static_cast<const TProcess &>(edited));
    };
    return dialog;
}

// Finds the tab by its widget, so the order of the pages may change. Hiding the tab keeps the memo
// and its text.
void Tf_Proces_edit::showSpecificationPage(bool visible)
{
    Pages->setTabVisible(Pages->indexOf(SpecificationPage), visible);
}

bool Tf_Proces_edit::SpecificationPageVisible() const
{
    return Pages->isTabVisible(Pages->indexOf(SpecificationPage));
}

void Tf_Proces_edit::LoadControls(const TBase &object)
{
    const auto &p = static_cast<const TProcess &>(object);
    e_name->setText(p.Name());
    ch_lowest->setChecked(p.LowestLevel);
    m_specification->setPlainText(p.ProcessLogic.join(u'\n'));
    m_description->setPlainText(p.Description.join(u'\n'));
    m_notes->setPlainText(p.Notes.join(u'\n'));
    showSpecificationPage(p.LowestLevel);
}

// The specification is stored even while its page is hidden, so clearing ch_lowest does not erase
// the text here. Texts are kept as lists of lines, joined on loading and split again by memoLines.
bool Tf_Proces_edit::StoreControls(TBase &object)
{
    auto &p = static_cast<TProcess &>(object);
    p.SetName(e_name->text());
    p.LowestLevel = ch_lowest->isChecked();
    p.ProcessLogic = memoLines(m_specification);
    p.Description = memoLines(m_description);
    p.Notes = memoLines(m_notes);
    return true;
}

// Refuses a name that is empty or only spaces, with a message. A null object passes.
bool Tf_Proces_edit::ValidateObject(const TBase *object)
{
    if (object && object->Name().trimmed().isEmpty()) {
        ShowErrorMessage(QStringLiteral("Název je prázdný"));
        return false;
    }
    return true;
}

// The page follows the box at once. The warning appears only when the box is turned on while the
// edited object is not marked elementary; if it already is, switching off and on again stays
// silent. It only informs: the box stays checked and nothing is removed here.
void Tf_Proces_edit::LowestLevelClicked()
{
    const bool on = ch_lowest->isChecked();
    showSpecificationPage(on);
    const auto *edited = static_cast<const TProcess *>(Session().EditedObject());
    if (on && edited && !edited->LowestLevel)
        userPrompt().showMessage(QStringLiteral("Při nastavení minispecifikace přijdete o\ndalší rozklad tohoto procesu"),
                                 IUserPrompt::Warning);
}
