/*
 * Edits one index through a TIndexEditSession, which decides what may be changed and whether the
 * input is valid. Values travel in a TIndexForm: loadControls spreads the loaded form over the
 * widgets, and readForm gathers a new one when OK is clicked. The column lists are the exception,
 * as m_columns works on the session directly. An index is either a list of columns or an
 * expression, and showKind enables the widgets of the current kind.
 */
#include "editors/ui/f_index_edit.h"

#include "document/model.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/key_widgets.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "model/struct_index.h"
#include "model/struct_templates.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>



Tf_index_edit::Tf_index_edit(QWidget *parent, TModel &model, TIndex &index, TNewList &indexItems,
                             TNewList &attributes)
    : TForm_predek(parent, QStringLiteral("editorindex"))
{
    HelpContext = 45;
    setWindowTitle(QStringLiteral("Index"));
    // The order of these steps is fixed. buildControls asks the session whether columns have a
    // direction, TUVEdit needs the scroll area that buildControls creates, and loadControls uses
    // all three.
    m_session = std::make_unique<TIndexEditSession>(model, index, indexItems, attributes);
    buildControls();
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulIndex, model);
    loadControls();
}

// Defined here because the header only forward-declares TUVEdit, and the unique_ptr needs the
// complete type to delete it.
Tf_index_edit::~Tf_index_edit() = default;

Tf_index_edit *Tf_index_edit::CreateForIndex(QWidget *parent, TModel &model, TIndex &index, TNewList &indexItems,
                                             TNewList &attributes)
{
    return new Tf_index_edit(parent, model, index, indexItems, attributes);
}

void Tf_index_edit::buildControls()
{
    using namespace keyeditors;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    e_nazev = new QLineEdit(this);
    e_nazev->setObjectName(QStringLiteral("e_nazev"));
    auto *nameLabel = new QLabel(QStringLiteral("&Nazev indexu"), this);
    nameLabel->setBuddy(e_nazev);
    top->addWidget(nameLabel);
    top->addWidget(e_nazev, 1);
    layout->addLayout(top);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);

    // "Index"
    auto *indexPage = new QWidget;
    auto *indexLayout = new QGridLayout(indexPage);
    // Build creates the grids, buttons and edit that m_columns holds by reference, so grid1 and
    // grid2 are null until this call and must not be touched earlier.
    m_columns.Build(indexPage, indexLayout, QStringLiteral("grid1"), QStringLiteral("grid2"));
    grid1->setColumnCount(2);
    grid1->SetHeaderCol({QStringLiteral("Key"), QStringLiteral("Name")});
    grid1->SetColWidth({QStringLiteral("30"), QStringLiteral("150")});
    grid1->AutoResize = true;
    // Without a direction per column the grid keeps only the name column.
    const bool directions = m_session->ColumnDirectionShown();
    grid2->setColumnCount(directions ? 2 : 1);
    grid2->SetHeaderCol(directions ? QStringList{QStringLiteral("Index field"), QStringLiteral("A/D")}
                                   : QStringList{QStringLiteral("Index field")});
    auto *fields = new QGridLayout;
    e_expr = new QLineEdit(indexPage);
    e_expr->setObjectName(QStringLiteral("e_expr"));
    auto *exprLabel = new QLabel(QStringLiteral("&Expr"), indexPage);
    exprLabel->setBuddy(e_expr);
    e_filter = new QLineEdit(indexPage);
    e_filter->setObjectName(QStringLiteral("e_filter"));
    auto *filterLabel = new QLabel(QStringLiteral("&Filter"), indexPage);
    filterLabel->setBuddy(e_filter);
    fields->addWidget(exprLabel, 0, 0);
    fields->addWidget(e_expr, 0, 1);
    fields->addWidget(filterLabel, 1, 0);
    fields->addWidget(e_filter, 1, 1);
    indexLayout->addLayout(fields, 2, 0, 1, 3);
    auto *switches = new QHBoxLayout;
    sb_indextype = new QPushButton(indexPage);
    sb_indextype->setObjectName(QStringLiteral("sb_indextype"));
    // Without this, the button would become the dialog's default while it has the focus, and Enter
    // would switch the index kind instead of confirming the dialog.
    sb_indextype->setAutoDefault(false);
    ch_unique = new QCheckBox(QStringLiteral("&Unique"), indexPage);
    ch_unique->setObjectName(QStringLiteral("ch_unique"));
    ch_descend = new QCheckBox(QStringLiteral("&Descend"), indexPage);
    ch_descend->setObjectName(QStringLiteral("ch_descend"));
    ch_casesensitive = new QCheckBox(QStringLiteral("&Case Sensitive"), indexPage);
    ch_casesensitive->setObjectName(QStringLiteral("ch_casesensitive"));
    ch_clustered = new QCheckBox(QStringLiteral("C&lustered"), indexPage);
    ch_clustered->setObjectName(QStringLiteral("ch_clustered"));
    switches->addWidget(sb_indextype);
    for (QCheckBox *c : {ch_unique, ch_descend, ch_casesensitive, ch_clustered})
        switches->addWidget(c);
    switches->addStretch();
    indexLayout->addLayout(switches, 3, 0, 1, 3);
    Pages->addTab(indexPage, QStringLiteral("Index"));

    m_storage = new QPlainTextEdit;
    m_storage->setObjectName(QStringLiteral("m_storage"));
    // Mouse events in a scrolling widget go to its viewport, so a filter on the editor itself
    // would miss the double-click. The same holds for UserVariablesArea below.
    m_storage->viewport()->installEventFilter(this);
    Pages->addTab(m_storage, QStringLiteral("Storage"));
    UserVariablesArea = new QScrollArea;
    UserVariablesArea->setObjectName(QStringLiteral("UserVariablesArea"));
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));
    m_description = memo(QStringLiteral("m_description"), nullptr);
    Pages->addTab(m_description, QStringLiteral("Popis"));
    m_note = memo(QStringLiteral("m_note"), nullptr);
    Pages->addTab(m_note, QStringLiteral("Poznámky"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel, b_help);
    layout->addLayout(buttons);

    grid1->AdjustRowHeight();
    grid2->AdjustRowHeight();
    connect(b_ok, &QPushButton::clicked, this, &Tf_index_edit::OkClicked);
    m_columns.Connect(this, *m_session);
    connect(sb_indextype, &QPushButton::clicked, this, &Tf_index_edit::SwitchKind);
}

void Tf_index_edit::loadControls()
{
    TIndexForm form;
    m_session->Load(form);
    showKind();
    // Visibility and enabled states come from the session rather than the form, and are set once
    // here. Only those that depend on the index kind are set again later, in showKind.
    sb_indextype->setVisible(m_session->KindSwitchVisible());
    ch_descend->setEnabled(m_session->DescendEnabled());
    ch_casesensitive->setEnabled(m_session->CaseSensitiveEnabled());
    ch_unique->setEnabled(m_session->UniqueEnabled());
    ch_clustered->setEnabled(m_session->ClusteredEnabled());
    e_nazev->setText(form.Name);
    ch_unique->setChecked(form.Unique);
    ch_descend->setChecked(form.Descending);
    ch_clustered->setChecked(form.Clustered);
    e_expr->setText(form.Expression);
    e_filter->setText(form.Filter);
    ch_casesensitive->setChecked(form.CaseSensitive);
    m_storage->setPlainText(form.Storage.join(u'\n'));
    m_description->setPlainText(form.Description);
    m_note->setPlainText(form.Notes);
    // The extended-variable controls are built from the working copy, and readForm passes the same
    // list back to StoredLines.
    m_uv->BuildControls(m_session->WorkingCopy().UserVars);
    m_columns.Fill(*m_session);
}

// Matches the widgets to the session's current kind. In column mode the button reads "Index
// field", the grids and their buttons are enabled and the expression is disabled; in expression
// mode it is the reverse. The caption names the kind in force, not the one a click would bring.
void Tf_index_edit::showKind()
{
    const bool columns = m_session->ColumnIndexMode();
    e_filter->setEnabled(m_session->FilterEnabled());
    sb_indextype->setText(columns ? QStringLiteral("Index field") : QStringLiteral("Expression index"));
    e_expr->setEnabled(!columns);
    // The element type is spelled out because these pointers have different classes, from which
    // the loop could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{grid1, grid2, SpeedButton1, SpeedButton2, b_up, b_down, e_vyraz})
        w->setEnabled(columns);
}

void Tf_index_edit::SwitchKind()
{
    // The session changes first, since showKind reads the kind back from it. showKind clears
    // nothing, so a typed expression survives a switch to columns and back.
    m_session->SetIndexKind(!m_session->ColumnIndexMode());
    showKind();
}

// Reads every widget, enabled or not, so the expression is returned in column mode too. The chosen
// columns are not part of what is filled in here.
TIndexForm Tf_index_edit::readForm() const
{
    TIndexForm form;
    form.Name = e_nazev->text();
    form.Unique = ch_unique->isChecked();
    form.Descending = ch_descend->isChecked();
    form.Clustered = ch_clustered->isChecked();
    form.CaseSensitive = ch_casesensitive->isChecked();
    form.Expression = e_expr->text();
    form.Filter = e_filter->text();
    form.Storage = keyeditors::linesOf(m_storage->toPlainText());
    form.Description = m_description->toPlainText();
    form.Notes = m_note->toPlainText();
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

void Tf_index_edit::OkClicked()
{
    // The form is read once, so the values that are validated are the ones accepted. A failed
    // validation leaves the dialog open with the input as typed.
    const TIndexForm form = readForm();
    if (!m_session->Validate(form))
        return;
    m_session->Accept(form);
    Accepted = true;
    accept();
}



bool Tf_index_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click in this area is consumed with or without Ctrl. In the storage text it is
        // consumed only with Ctrl, and a plain one goes on to the base class.
        if (watched == UserVariablesArea->viewport()) {
            m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
            return true;
        }
        if (watched == m_storage->viewport() && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
            // The editor works on a copy of the lines, and the storage text is replaced only if it
            // returns true, so a cancelled edit leaves the text and its undo history alone.
            QStringList lines = keyeditors::linesOf(m_storage->toPlainText());
            if (EditStringsInEditor(this, lines))
                m_storage->setPlainText(lines.join(u'\n'));
            return true;
        }
    }
    return TForm_predek::eventFilter(watched, event);
}
