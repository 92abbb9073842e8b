/*
 * Builds the form for one user-variable definition and moves its values between the boxes and a
 * TUserEdit. The two factories make the dialog and start the base form's edit session on the
 * working list, with or without an existing copy. LoadControls fills the boxes and StoreControls
 * writes them back. ValidateControls checks the number boxes as text, while ValidateObject hands a
 * definition to ValidateUserEdit and turns the fault it returns into a message and a focus change.
 * Combo positions double as the stored type, level and owner numbers, so the order of the entries
 * is part of the data format.
 */
#include "uservar_editor_edit.h"

#include "generation/user_editors.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tf_UserVarEditorEdit::Tf_UserVarEditorEdit(QWidget *parent) : TForm_predek_edit(parent, QStringLiteral("UserVarEditorEdit"))
{
    setObjectName(QStringLiteral("f_UserVarEditorEdit"));
    setWindowTitle(QStringLiteral("Uživatelský editor"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Takes the member pointer by reference, so the one call creates the box, stores it in its e_
    // field and adds its row. Rows appear in call order.
    auto line = [this, form](QLineEdit *&edit, const char *name, const QString &label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
    };
    line(e_promenna, "e_promenna", QStringLiteral("Proměnná"));
    line(e_caption, "e_caption", QStringLiteral("Popis"));
    line(e_poradi, "e_poradi", QStringLiteral("Pořadí"));
    line(e_length, "e_length", QStringLiteral("Délka"));
    line(e_default, "e_default", QStringLiteral("Default"));
    cb_typ = new QComboBox(this);
    cb_typ->setObjectName(QStringLiteral("cb_typ"));
    cb_typ->addItems({QStringLiteral("Text"), QStringLiteral("Logický"), QStringLiteral("Výčet")});
    form->addRow(QStringLiteral("Typ"), cb_typ);
    cb_level = new QComboBox(this);
    cb_level->setObjectName(QStringLiteral("cb_level"));
    // Adds the levels from 0 up without a gap, so the position in the combo equals the level
    // number that LoadControls and StoreControls exchange with it.
    for (int level = 0; level <= ulToDo; ++level)
        cb_level->addItem(UserEditLevelCaption(level));
    form->addRow(QStringLiteral("Platnost"), cb_level);
    cb_owner = new QComboBox(this);
    cb_owner->setObjectName(QStringLiteral("cb_owner"));
    cb_owner->addItems({QStringLiteral("Model"), QStringLiteral("Uživatelská šablona")});
    form->addRow(QStringLiteral("Majitel"), cb_owner);
    ch_enabled = new QCheckBox(QStringLiteral("Enabled"), this);
    ch_enabled->setObjectName(QStringLiteral("ch_enabled"));
    form->addRow(QString(), ch_enabled);
    e_items = new QLineEdit(this);
    e_items->setObjectName(QStringLiteral("e_items"));
    l_items = new QLabel(QStringLiteral("Položky"), this);
    form->addRow(l_items, e_items);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("b_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("b_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TForm_predek_edit::AcceptEdit);
    connect(buttons, &QDialogButtonBox::rejected, this, &TForm_predek_edit::CancelEdit);
    BindHelpButton(buttons->button(QDialogButtonBox::Help));
    layout->addWidget(buttons);
    // Connected after the combo is filled, so adding the entries does not call typeChanged before
    // e_items and l_items exist.
    connect(cb_typ, &QComboBox::currentIndexChanged, this, &Tf_UserVarEditorEdit::typeChanged);
}

Tf_UserVarEditorEdit *Tf_UserVarEditorEdit::CreateForNew(QWidget *parent, TModel &model, TTempList &working)
{
    auto *dialog = new Tf_UserVarEditorEdit(parent);
    dialog->m_model = &model;
    // The new definition's ID comes from its owner's list once the owner is
    // chosen (see the apply hook).
    dialog->InitForNew(working, model.UserEdits, model);
    // Reads Owner from the edited object, so it has to run after StoreControls has written the
    // chosen one. Owner 1 gets NextId() of the user override's list; for owner 0, or when the
    // owner has no list, the ID stays as it is.
    dialog->Session().ApplyHook = [dialog] {
        auto *edited = static_cast<TUserEdit *>(dialog->Session().EditedObject());
        if (!edited || !dialog->m_model)
            return;
        if (TList_UserEdit *owner = OwnerEditorList(*dialog->m_model, edited->Owner); owner && edited->Owner != 0)
            edited->SetID(owner->NextId());
    };
    return dialog;
}

// Sets no apply hook: an existing copy keeps the ID and the owner it came with.
Tf_UserVarEditorEdit *Tf_UserVarEditorEdit::CreateForEdit(QWidget *parent, TModel &model, TTempList &working,
                                                         TUserEdit &copy)
{
    auto *dialog = new Tf_UserVarEditorEdit(parent);
    dialog->m_model = &model;
    dialog->InitForEdit(copy, working, model.UserEdits, model);
    return dialog;
}

void Tf_UserVarEditorEdit::typeChanged()
{
    // The items box and its label are usable just for the enumerated type. Text already typed
    // there is kept while they are disabled, and StoreControls still saves it.
    const bool items = cb_typ->currentIndex() == ueEnum;
    e_items->setEnabled(items);
    l_items->setEnabled(items);
}

void Tf_UserVarEditorEdit::LoadControls(const TBase &object)
{
    const auto &e = static_cast<const TUserEdit &>(object);
    // The owner decides which real list the definition belongs to, so it can be chosen while
    // creating and is fixed afterwards.
    cb_owner->setEnabled(Session().EditMode() == TEditSession::CreateNew);
    e_promenna->setText(e.Name());
    e_caption->setText(e.Caption);
    e_poradi->setText(QString::number(e.Ord));
    e_length->setText(QString::number(e.Length));
    e_default->setText(e.Default);
    // Type and level are capped at the last entry, because setCurrentIndex with a number past the
    // end would leave the combo without a selection.
    cb_typ->setCurrentIndex(std::min<int>(e.Type, ueEnum));
    cb_level->setCurrentIndex(std::min<int>(e.Level, ulToDo));
    cb_owner->setCurrentIndex(e.Owner == 1 ? 1 : 0);
    ch_enabled->setChecked(e.Enabled);
    e_items->setText(e.Items);
    // Called by hand because currentIndexChanged stays silent when the index does not change, for
    // example when a text definition is loaded into a combo that already stands at 0.
    typeChanged();
}

bool Tf_UserVarEditorEdit::StoreControls(TBase &object)
{
    auto &e = static_cast<TUserEdit &>(object);
    e.SetName(e_promenna->text());
    e.Caption = e_caption->text();
    // Numbers are parsed into locals first, so a box that does not parse leaves the old Ord or
    // Length in place. The other fields are written regardless, and the result tells the caller
    // whether both numbers were good.
    bool ordOk = false, lengthOk = false;
    const int ord = e_poradi->text().trimmed().toInt(&ordOk);
    const int length = e_length->text().trimmed().toInt(&lengthOk);
    if (ordOk)
        e.Ord = ord;
    if (lengthOk)
        e.Length = length;
    e.Default = e_default->text();
    // An empty selection is index -1, which would become 255 as a quint8; the max turns it into 0.
    e.Type = quint8(std::max(0, cb_typ->currentIndex()));
    e.Level = quint8(std::max(0, cb_level->currentIndex()));
    if (Session().EditMode() == TEditSession::CreateNew)
        e.Owner = quint8(std::max(0, cb_owner->currentIndex()));
    e.Enabled = ch_enabled->isChecked();
    e.Items = e_items->text();
    return ordOk && lengthOk;
}

bool Tf_UserVarEditorEdit::ValidateControls()
{
    // Blanks around the number are ignored: " 12 " passes, while "1.5" and an empty box do not.
    // The check stops at the first bad box, so one message is shown at a time.
    for (const auto &[edit, label] : {std::pair{e_poradi, QStringLiteral("Pořadí")}, std::pair{e_length, QStringLiteral("Délka")}}) {
        bool ok = false;
        edit->text().trimmed().toInt(&ok);
        if (!ok) {
            ShowErrorMessage(QStringLiteral("\"%1\" není platné celé číslo (%2)").arg(edit->text().trimmed(), label));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

bool Tf_UserVarEditorEdit::ValidateObject(const TBase *object)
{
    if (!object)
        return true;
    const TUserEditFault fault = ValidateUserEdit(static_cast<const TUserEdit &>(*object));
    if (fault.Ok())
        return true;
    // The message comes before the focus change, so the cursor is in the faulty box once the user
    // has dismissed it.
    userPrompt().showMessage(fault.Message, IUserPrompt::Error);
    switch (fault.Focus) {
    case TUserEditFault::Default: e_default->setFocus(); break;
    case TUserEditFault::Name: e_promenna->setFocus(); break;
    case TUserEditFault::Caption: e_caption->setFocus(); break;
    case TUserEditFault::Items: e_items->setFocus(); break;
    case TUserEditFault::None: break;
    }
    return false;
}
