/*
 * Edits one alternate key in a tabbed dialog, with the session object holding the working copy and
 * the rules while this class moves text between it and the widgets. Loading runs from the session
 * through a TAlterKeyForm into the controls; OK reads a new form, has it validated and then passes
 * it to the session's Accept. The column lists are handled by m_columns and the user variables by
 * m_uv, both working against the same session. The session has to exist before the controls are
 * built, and the controls before anything is loaded.
 */
#include "editors/ui/f_alterkey_edit.h"

#include "document/model.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/key_widgets.h"
#include "editors/ui/uvedit.h"
#include "model/struct_alterkey.h"
#include "model/struct_templates.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

Tf_AlterKey_Edit::Tf_AlterKey_Edit(QWidget *parent, TModel &model, TAlterKey &key, TNewList &keyItems,
                                   TNewList &attributes)
    : TForm_predek(parent, QStringLiteral("EditAlterKey"))
{
    HelpContext = 60;
    setWindowTitle(QStringLiteral("Alternativní klíče"));
    // The order of these steps matters: buildControls asks the session whether to show directions,
    // TUVEdit needs the scroll area that buildControls creates, and loadControls uses all of them.
    m_session = std::make_unique<TAlterKeyEditSession>(model, key, keyItems, attributes);
    buildControls();
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulAlterKey, model);
    loadControls();
}

// Defined here because the header only forward-declares TUVEdit, and unique_ptr needs the complete
// type to delete it.
Tf_AlterKey_Edit::~Tf_AlterKey_Edit() = default;

Tf_AlterKey_Edit *Tf_AlterKey_Edit::CreateForAlterKey(QWidget *parent, TModel &model, TAlterKey &key,
                                                      TNewList &keyItems, TNewList &attributes)
{
    return new Tf_AlterKey_Edit(parent, model, key, keyItems, attributes);
}

void Tf_AlterKey_Edit::buildControls()
{
    using namespace keyeditors;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    e_name = new QLineEdit(this);
    e_name->setObjectName(QStringLiteral("e_name"));
    e_NamePh = new QLineEdit(this);
    e_NamePh->setObjectName(QStringLiteral("e_NamePh"));
    auto *nameLabel = new QLabel(QStringLiteral("Název"), this);
    nameLabel->setBuddy(e_name);
    auto *physicalLabel = new QLabel(QStringLiteral("Fyzický název"), this);
    physicalLabel->setBuddy(e_NamePh);
    top->addWidget(nameLabel, 0, 0);
    top->addWidget(e_name, 0, 1);
    top->addWidget(physicalLabel, 1, 0);
    top->addWidget(e_NamePh, 1, 1);
    layout->addLayout(top);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);

    auto *keyPage = new QWidget;
    auto *keyLayout = new QGridLayout(keyPage);
    // m_columns was set up with the dialog's own widget pointers, so g1 and g2 are usable only
    // after this call.
    m_columns.Build(keyPage, keyLayout, QStringLiteral("g1"), QStringLiteral("g2"));
    g1->setColumnCount(1);
    g1->SetHeaderCol({QStringLiteral("Name")});
    // Decided once, while building: the second grid has either Name alone or Name and A/D, and the
    // header list must match the column count.
    const bool directions = m_session->ColumnDirectionShown();
    g2->setColumnCount(directions ? 2 : 1);
    g2->SetHeaderCol(directions ? QStringList{QStringLiteral("Name"), QStringLiteral("A/D")}
                                : QStringList{QStringLiteral("Name")});
    Pages->addTab(keyPage, QStringLiteral("Alternativní klíč"));

    UserVariablesArea = new QScrollArea;
    UserVariablesArea->setObjectName(QStringLiteral("UserVariablesArea"));
    // Mouse events over a scroll area arrive at its viewport, so the filter goes there and
    // eventFilter compares against the viewport.
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));
    m_description = memo(QStringLiteral("m_description"), nullptr);
    Pages->addTab(m_description, QStringLiteral("Popis"));
    m_notes = memo(QStringLiteral("m_notes"), nullptr);
    Pages->addTab(m_notes, QStringLiteral("Poznámky"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel, b_help, QStringLiteral("&Help"));
    layout->addLayout(buttons);

    g1->AdjustRowHeight();
    g2->AdjustRowHeight();
    connect(b_ok, &QPushButton::clicked, this, &Tf_AlterKey_Edit::OkClicked);
    m_columns.Connect(this, *m_session);
    connect(e_name, &QLineEdit::textChanged, this, &Tf_AlterKey_Edit::nameChanged);
    // Runs when the name field is left or Enter is pressed, after the per-keystroke handler, and
    // gives the session a chance to fill a physical name that is still empty.
    connect(e_name, &QLineEdit::editingFinished, this,
            [this] { e_NamePh->setText(m_session->FillEmptyPhysicalName(e_name->text(), e_NamePh->text())); });
}

void Tf_AlterKey_Edit::loadControls()
{
    // setText emits textChanged just as typing does; the flag keeps nameChanged from treating the
    // loaded name as an edit.
    m_loading = true;
    TAlterKeyForm form;
    m_session->Load(form);
    e_name->setText(form.Name);
    m_previousName = form.Name;
    e_NamePh->setText(form.PhysicalName);
    m_description->setPlainText(form.Description);
    m_notes->setPlainText(form.Notes);
    m_uv->BuildControls(m_session->WorkingCopy().UserVars);
    m_columns.Fill(*m_session);
    m_loading = false;
}

void Tf_AlterKey_Edit::nameChanged(const QString &text)
{
    if (m_loading)
        return;
    // The session gets the old name, the new name and the current physical name, because the old
    // name is needed to tell a derived physical name from a typed one. m_previousName must
    // therefore advance on every handled change.
    e_NamePh->setText(m_session->FollowPhysicalName(m_previousName, text, e_NamePh->text()));
    m_previousName = text;
}

TAlterKeyForm Tf_AlterKey_Edit::readForm() const
{
    TAlterKeyForm form;
    form.Name = e_name->text();
    form.PhysicalName = e_NamePh->text();
    form.Description = m_description->toPlainText();
    form.Notes = m_notes->toPlainText();
    // The user variables are not held in the form's widgets directly, so m_uv collects them as
    // lines, using the working copy's definitions.
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

void Tf_AlterKey_Edit::OkClicked()
{
    const TAlterKeyForm form = readForm();
    // A refused form leaves the dialog open with the typed text intact, and Accept is not reached.
    if (!m_session->Validate(form))
        return;
    m_session->Accept(form);
    // Set before closing, since the caller reads this flag once exec() returns.
    Accepted = true;
    accept();
}



bool Tf_AlterKey_Edit::eventFilter(QObject *watched, QEvent *event)
{
    // Double clicks on this viewport are consumed with or without Ctrl; the Ctrl test is left to
    // EditAsTextIfCtrl.
    if (event->type() == QEvent::MouseButtonDblClick && watched == UserVariablesArea->viewport()) {
        m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
        return true;
    }
    return TForm_predek::eventFilter(watched, event);
}
