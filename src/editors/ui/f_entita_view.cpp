/*
 * Builds the entity dialog in code and moves data between its controls and a TEntityEditSession.
 * At opening the session fills a TEntityForm, which is written to the controls, and then the grids
 * and the relation tree are filled from the working lists. Commands call the session first and
 * refill the affected grid from it, so the grids hold no data of their own. Before a preview or
 * the attribute editor needs the typed texts, readForm() gathers them and Store() puts them into
 * the working copy. OK validates and then accepts the form, while cancelling asks the session
 * first.
 */
#include "editors/ui/f_entita_view.h"

#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/f_atribut_edit.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "generation/ddl_preview.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_templates.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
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

// Splitting an empty QString gives one empty line, so an empty text is turned into an empty list
// here. Otherwise an untouched description would come back as one blank line. Blank lines inside
// or at the end are kept: "a\n" gives "a" and "".
QStringList linesOf(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u'\n'); }

QsciScintilla *sqlEditor(QWidget *parent, bool readOnly)
{
    auto *editor = new QsciScintilla(parent);
    // setLexer() does not take ownership, so the lexer gets the editor as its parent and is
    // deleted with it.
    auto *lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(editorEnvironment().EditorFont());
    editor->setLexer(lexer);
    editor->setReadOnly(readOnly);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin width is measured from the sample text, which leaves room for line numbers of
    // four digits.
    editor->setMarginWidth(0, QStringLiteral("0000"));
    return editor;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Inside a QDialog push buttons are auto-default, so Enter would press whichever of them has
    // the focus. Turning that off leaves the default button to the explicit setDefault() calls.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The order matters: the handlers connected in buildControls() use the session, TUVEdit needs the
// UserVariablesArea that buildControls() creates, and loadControls() needs the session, the
// controls and TUVEdit. Both model and entity are kept as references, so they must outlive the
// dialog.
Tf_entita_view::Tf_entita_view(QWidget *parent, TModel &model, TEntity &entity)
    : TForm_predek(parent, QStringLiteral("editorentity")), m_model(model), m_entity(entity)
{
    HelpContext = 30;
    setWindowTitle(QStringLiteral("Entita"));
    m_session = std::make_unique<TEntityEditSession>(model, entity);
    buildControls();
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulEntity, model);
    loadControls();
}

// The destructor is defined here because the header only forward declares TUVEdit, and unique_ptr
// needs the complete type to delete it.
Tf_entita_view::~Tf_entita_view() = default;

// Returns a new dialog on the heap that is already loaded but not yet shown; showing it is left to
// the caller.
Tf_entita_view *Tf_entita_view::CreateForEntity(QWidget *parent, TModel &model, TEntity &entity)
{
    return new Tf_entita_view(parent, model, entity);
}

// Creates the controls first and connects the signals last, so that adding tabs or setting initial
// states does not run the handlers. Values come later, in loadControls().
void Tf_entita_view::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    e_entita = new QLineEdit(this);
    e_entita->setObjectName(QStringLiteral("e_entita"));
    e_tabulka = new QLineEdit(this);
    e_tabulka->setObjectName(QStringLiteral("e_tabulka"));
    b_tab = button(QStringLiteral("b_tab"), QStringLiteral("..."), this);
    auto *nameLabel = new QLabel(QStringLiteral("Název e&ntity"), this);
    nameLabel->setBuddy(e_entita);
    auto *tableLabel = new QLabel(QStringLiteral("Název &tabulky"), this);
    tableLabel->setBuddy(e_tabulka);
    top->addWidget(nameLabel, 0, 0);
    top->addWidget(e_entita, 0, 1);
    top->addWidget(tableLabel, 1, 0);
    top->addWidget(e_tabulka, 1, 1);
    top->addWidget(b_tab, 1, 2);
    layout->addLayout(top);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);

    // "Atributy"
    auto *attrPage = new QWidget;
    auto *attrLayout = new QVBoxLayout(attrPage);
    g_atrib = new TBR2Grid(attrPage);
    g_atrib->setObjectName(QStringLiteral("g_atrib"));
    g_atrib->setColumnCount(TEntityEditSession::acCount);
    // Headers and widths go by position, so both lists must keep the order of the session's ac
    // column ids. A new column needs an entry in each of them, at the same place.
    g_atrib->SetHeaderCol({QString(), QStringLiteral("Klíč"), QStringLiteral("Název"), QStringLiteral("Název sloupce"),
                           QStringLiteral("Typ"), QStringLiteral("Not Null"), QStringLiteral("Unique"),
                           QStringLiteral("Popis")});
    g_atrib->SetColWidth({QStringLiteral("24"), QStringLiteral("30"), QStringLiteral("120"), QStringLiteral("120"),
                          QStringLiteral("90"), QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("120")});
    g_atrib->AutoResize = true;
    g_atrib->EnableRowDragging();
    attrLayout->addWidget(g_atrib, 1);
    auto *attrButtons = new QHBoxLayout;
    B_add = button(QStringLiteral("B_add"), QStringLiteral("&Add"), attrPage);
    b_edit = button(QStringLiteral("b_edit"), QStringLiteral("&Edit"), attrPage);
    b_delete = button(QStringLiteral("b_delete"), QStringLiteral("De&lete"), attrPage);
    b_atr_up = button(QStringLiteral("b_atr_up"), QStringLiteral("▲"), attrPage);
    b_atr_down = button(QStringLiteral("b_atr_down"), QStringLiteral("▼"), attrPage);
    e_atrname = new QLineEdit(attrPage);
    e_atrname->setObjectName(QStringLiteral("e_atrname"));
    b_speed_add = button(QStringLiteral("b_speed_add"), QStringLiteral("A&dd"), attrPage);
    // The name field starts empty and textChanged has not fired yet, so the starting state has to
    // be set by hand.
    b_speed_add->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(B_add), static_cast<QWidget *>(b_edit), static_cast<QWidget *>(b_delete),
                       static_cast<QWidget *>(b_atr_up), static_cast<QWidget *>(b_atr_down)})
        attrButtons->addWidget(w);
    attrButtons->addStretch();
    attrButtons->addWidget(e_atrname);
    attrButtons->addWidget(b_speed_add);
    attrLayout->addLayout(attrButtons);
    Pages->addTab(attrPage, QStringLiteral("Atributy"));

    // "Vlastnosti"
    auto *propPage = new QWidget;
    auto *propLayout = new QGridLayout(propPage);
    e_PkConstraintName = new QLineEdit(propPage);
    e_PkConstraintName->setObjectName(QStringLiteral("e_PkConstraintName"));
    propLayout->addWidget(new QLabel(QStringLiteral("Název constraintu primárního klíče"), propPage), 0, 0);
    propLayout->addWidget(e_PkConstraintName, 0, 1);
    propLayout->setRowStretch(1, 1);
    Pages->addTab(propPage, QStringLiteral("Vlastnosti"));

    // "Rozšířené"
    UserVariablesArea = new QScrollArea;
    UserVariablesArea->setObjectName(QStringLiteral("UserVariablesArea"));
    // Mouse events of a scroll area arrive at its viewport, not at the area itself, so the filter
    // is installed there and eventFilter() compares with viewport().
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));

    // "Indexy"
    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    g_index = new TBR2Grid(indexPage);
    g_index->setObjectName(QStringLiteral("g_index"));
    g_index->setColumnCount(TEntityEditSession::icCount);
    // These texts follow the order of the session's ic column ids, the first column having no
    // caption.
    g_index->SetHeaderCol({QString(), QStringLiteral("Nazev"), QStringLiteral("Index"), QStringLiteral("Unique"),
                           QStringLiteral("Descend"), QStringLiteral("Cluster")});
    indexLayout->addWidget(g_index, 1);
    auto *indexButtons = new QHBoxLayout;
    b_add_ind = button(QStringLiteral("b_add_ind"), QStringLiteral("&Add"), indexPage);
    b_edit_i = button(QStringLiteral("b_edit_i"), QStringLiteral("&Edit"), indexPage);
    b_delete_i = button(QStringLiteral("b_delete_i"), QStringLiteral("&Delete"), indexPage);
    sb_ind_up = button(QStringLiteral("sb_ind_up"), QStringLiteral("▲"), indexPage);
    sb_ind_down = button(QStringLiteral("sb_ind_down"), QStringLiteral("▼"), indexPage);
    for (QWidget *w : {static_cast<QWidget *>(b_add_ind), static_cast<QWidget *>(b_edit_i),
                       static_cast<QWidget *>(b_delete_i), static_cast<QWidget *>(sb_ind_up),
                       static_cast<QWidget *>(sb_ind_down)})
        indexButtons->addWidget(w);
    indexButtons->addStretch();
    indexLayout->addLayout(indexButtons);
    Pages->addTab(indexPage, QStringLiteral("Indexy"));

    // "Alternativní klíče"
    auto *keyPage = new QWidget;
    auto *keyLayout = new QVBoxLayout(keyPage);
    g_altkeys = new TBR2Grid(keyPage);
    g_altkeys->setObjectName(QStringLiteral("g_altkeys"));
    g_altkeys->setColumnCount(TEntityEditSession::kcCount);
    g_altkeys->SetHeaderCol({QString(), QStringLiteral("Název"), QStringLiteral("Klíč")});
    keyLayout->addWidget(g_altkeys, 1);
    auto *keyButtons = new QHBoxLayout;
    b_add_alt = button(QStringLiteral("b_add_alt"), QStringLiteral("&Add"), keyPage);
    b_edit_alt = button(QStringLiteral("b_edit_alt"), QStringLiteral("&Edit"), keyPage);
    b_delete_alt = button(QStringLiteral("b_delete_alt"), QStringLiteral("&Delete"), keyPage);
    for (QWidget *w : {static_cast<QWidget *>(b_add_alt), static_cast<QWidget *>(b_edit_alt),
                       static_cast<QWidget *>(b_delete_alt)})
        keyButtons->addWidget(w);
    keyButtons->addStretch();
    keyLayout->addLayout(keyButtons);
    Pages->addTab(keyPage, QStringLiteral("Alternativní klíče"));

    // "Ostatní", "Relace", "Storage", "Popis", "Poznámky", "DDL"
    m_trigger_user = sqlEditor(this, false);
    m_trigger_user->setObjectName(QStringLiteral("m_trigger_user"));
    Pages->addTab(m_trigger_user, QStringLiteral("Ostatní"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // The user cannot fold the branches, so FillRelationTree() has to expand them itself after
    // each fill.
    TreeView1->setItemsExpandable(false);
    TreeView1->setRootIsDecorated(false);
    Pages->addTab(TreeView1, QStringLiteral("Relace"));
    M_storage = new QPlainTextEdit;
    M_storage->setObjectName(QStringLiteral("M_storage"));
    M_storage->setFont(editorEnvironment().EditorFont());
    Pages->addTab(M_storage, QStringLiteral("Storage"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("m_description"));
    Pages->addTab(m_description, QStringLiteral("Popis"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("m_note"));
    Pages->addTab(m_note, QStringLiteral("Pozn&ámky"));
    mDDL = sqlEditor(this, true);
    mDDL->setObjectName(QStringLiteral("mDDL"));
    // The SQL editor is itself the tab page, which is why comparing Pages->currentWidget() with
    // DdlPage tells whether the preview is in view.
    DdlPage = mDDL;
    Pages->addTab(mDDL, QStringLiteral("&DDL"));
    // The four text pages get the filter for Ctrl+double click. The DDL view is left out because
    // it is read-only. For a widget that is not a scroll area the filter would go on the widget
    // itself.
    for (QWidget *w : {static_cast<QWidget *>(m_trigger_user), static_cast<QWidget *>(M_storage),
                       static_cast<QWidget *>(m_description), static_cast<QWidget *>(m_note)})
        (qobject_cast<QAbstractScrollArea *>(w) ? qobject_cast<QAbstractScrollArea *>(w)->viewport() : w)
            ->installEventFilter(this);

    // Bottom panel.
    auto *bottom = new QHBoxLayout;
    ch_generovat = new QCheckBox(QStringLiteral("Generovat"), this);
    ch_generovat->setObjectName(QStringLiteral("ch_generovat"));
    b_ToDO = button(QStringLiteral("b_ToDO"), QStringLiteral("To-Do list"), this);
    bottom->addWidget(ch_generovat);
    bottom->addWidget(b_ToDO);
    bottom->addStretch();
    AddDialogButtons(bottom, b_ok, b_cancel, b_help);
    layout->addLayout(bottom);

    g_atrib->AdjustRowHeight();
    g_index->AdjustRowHeight();
    g_altkeys->AdjustRowHeight();

    // Commands.
    connect(b_ok, &QPushButton::clicked, this, &Tf_entita_view::OkClicked);
    // Makes the table name anew from the entity name, whatever the field held. The previous name
    // is set along with it, so the next keystroke in e_entita is compared with the name this table
    // name was made from.
    connect(b_tab, &QPushButton::clicked, this, [this] {
        e_tabulka->setText(m_model.MakeTableName(e_entita->text()));
        m_previousEntityName = e_entita->text();
    });
    connect(e_entita, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_loading)
            return;
        // The session gets the old entity name, the new one and the present table name, and its
        // answer becomes the table name. The previous name may be updated only after this call, or
        // old and new would be the same.
        e_tabulka->setText(m_session->FollowTableName(m_previousEntityName, text, e_tabulka->text()));
        m_previousEntityName = text;
    });
    // The table name lies above the tabs and can be edited while the DDL page is in view.
    // editingFinished comes on Enter or on loss of focus, so the DDL is not generated for each
    // keystroke.
    connect(e_tabulka, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading && Pages->currentWidget() == DdlPage)
            RefreshDdlPreview();
    });
    // Entering the DDL page generates the text afresh, so changes made on the other pages show up
    // without any tracking.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_loading && Pages->currentWidget() == DdlPage)
            RefreshDdlPreview();
    });
    connect(e_atrname, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A name of blanks only counts as empty. With "id" in the field the quick add button is
        // enabled and becomes the default; once the field is empty again, the default goes back to
        // OK.
        const bool ready = !text.trimmed().isEmpty();
        b_speed_add->setEnabled(ready);
        b_speed_add->setDefault(ready);
        b_ok->setDefault(!ready);
    });
    connect(b_speed_add, &QPushButton::clicked, this, &Tf_entita_view::QuickAddAttribute);
    connect(e_atrname, &QLineEdit::returnPressed, this, [this] {
        if (b_speed_add->isEnabled())
            QuickAddAttribute();
    });
    connect(B_add, &QPushButton::clicked, this, &Tf_entita_view::AddAttribute);
    connect(b_edit, &QPushButton::clicked, this, &Tf_entita_view::EditAttribute);
    connect(b_delete, &QPushButton::clicked, this, &Tf_entita_view::DeleteAttribute);
    // The index is read before the refill and the selection follows the moved attribute. Grid row
    // 0 is the header, so the attribute at index 2 (grid row 3) moved up by -1 ends at grid row 2
    // - 1 + 1 = 2. The slots capture this lambda by value because the local variable is gone once
    // buildControls() returns.
    auto move = [this](int delta) {
        const int index = currentAttribute();
        if (m_session->MoveAttribute(index, delta)) {
            FillAttributeGrid();
            g_atrib->SetCurrentGridRow(index + delta + 1);
        }
    };
    connect(b_atr_up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(b_atr_down, &QPushButton::clicked, this, [move] { move(+1); });
    connect(g_atrib, &QTableWidget::cellDoubleClicked, this, &Tf_entita_view::attributeCellDoubleClicked);
    // The signal carries grid rows and the session takes list indexes, one lower. Dragging row 4
    // to row 2 calls DragAttribute(3, 1) and then selects row 2. When the session refuses, the
    // grid stays as it is.
    connect(g_atrib, &TBR2Grid::RowDragged, this, [this](int from, int to) {
        if (m_session->DragAttribute(from - 1, to - 1)) {
            FillAttributeGrid();
            g_atrib->SetCurrentGridRow(to);
        }
    });
    g_index->EnableRowDragging();
    connect(g_index, &TBR2Grid::RowDragged, this, [this](int from, int to) {
        if (m_session->DragIndex(from - 1, to - 1)) {
            FillIndexGrid();
            g_index->SetCurrentGridRow(to);
        }
    });

    connect(b_add_ind, &QPushButton::clicked, this, &Tf_entita_view::AddIndex);
    connect(b_edit_i, &QPushButton::clicked, this, &Tf_entita_view::EditIndex);
    connect(g_index, &QTableWidget::cellDoubleClicked, this, [this](int, int) { EditIndex(); });
    connect(b_delete_i, &QPushButton::clicked, this, [this] {
        m_session->DeleteIndex(g_index->CurrentGridRow() - 1);
        FillIndexGrid();
    });
    // Same scheme as for attributes: a refused move leaves both the grid and the selection
    // untouched.
    auto moveIndex = [this](int delta) {
        const int index = g_index->CurrentGridRow() - 1;
        if (m_session->MoveIndex(index, delta)) {
            FillIndexGrid();
            g_index->SetCurrentGridRow(index + delta + 1);
        }
    };
    connect(sb_ind_up, &QPushButton::clicked, this, [moveIndex] { moveIndex(-1); });
    connect(sb_ind_down, &QPushButton::clicked, this, [moveIndex] { moveIndex(+1); });
    connect(b_add_alt, &QPushButton::clicked, this, &Tf_entita_view::AddAlterKey);
    connect(b_edit_alt, &QPushButton::clicked, this, &Tf_entita_view::EditAlterKey);
    connect(g_altkeys, &QTableWidget::cellDoubleClicked, this, [this](int, int) { EditAlterKey(); });
    connect(b_delete_alt, &QPushButton::clicked, this, [this] {
        m_session->DeleteAlterKey(g_altkeys->CurrentGridRow() - 1);
        FillAlterKeyGrid();
    });
    connect(b_ToDO, &QPushButton::clicked, this, [this] {
        // The to-do list belongs to the entity of the model, found by its ID, and not to the
        // working copy.
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, m_model, m_entity.ID(), ulEntity);
    });

    // The index and key editors and the to-do list come from their own
    // folders; without them their buttons stay off.
    const bool indexEditor = bool(dialogEntries().EditIndex);
    b_add_ind->setEnabled(indexEditor);
    b_edit_i->setEnabled(indexEditor);
    const bool keyEditor = bool(dialogEntries().EditAlterKey);
    b_add_alt->setEnabled(keyEditor);
    b_edit_alt->setEnabled(keyEditor);
}

// Runs once, from the constructor. While m_loading is set the textChanged handler of e_entita
// returns at once; otherwise setting the entity name would already send the table name through
// FollowTableName().
void Tf_entita_view::loadControls()
{
    m_loading = true;
    TEntityForm form;
    m_session->Load(form);
    // Without a definition, or with a limit of 0, the field keeps the default maximum of
    // QLineEdit.
    if (m_model.Definition && m_model.Definition->MaxLengthTableName > 0)
        e_tabulka->setMaxLength(m_model.Definition->MaxLengthTableName);
    e_entita->setText(form.Name);
    // The first edit must be compared with the loaded name, and the blocked handler has not
    // recorded it.
    m_previousEntityName = form.Name;
    e_tabulka->setText(form.TableName);
    e_PkConstraintName->setText(form.PkConstraint);
    ch_generovat->setChecked(form.Generate);
    // Replaces the button's initial state: it stays off when the to-do list was already open at
    // loading or when no entry for it is registered.
    b_ToDO->setEnabled(!editorEnvironment().ToDoListOpen() && bool(dialogEntries().ShowToDoList));
    m_description->setPlainText(form.Description.join(u'\n'));
    m_note->setPlainText(form.Notes.join(u'\n'));
    m_trigger_user->setText(form.UserTrigger.join(u'\n'));
    M_storage->setPlainText(form.Storage.join(u'\n'));
    // Cleared before the grids are filled, because FillAttributeGrid() sets and clears the same
    // flag and does not restore an earlier value.
    m_loading = false;
    FillAttributeGrid();
    FillIndexGrid();
    FillAlterKeyGrid();
    FillRelationTree();
    // The stored lines have to be read into the variables first, since the controls are built from
    // those variables.
    m_session->WorkingCopy().UserVars.LoadFromLines();
    m_uv->BuildControls(m_session->WorkingCopy().UserVars);
}

// Collects what the controls hold now, without checking it or changing the session's texts; the
// callers decide whether it is stored, validated or compared.
TEntityForm Tf_entita_view::readForm()
{
    TEntityForm form;
    form.Name = e_entita->text();
    form.TableName = e_tabulka->text();
    form.PkConstraint = e_PkConstraintName->text();
    form.Generate = ch_generovat->isChecked();
    form.Description = linesOf(m_description->toPlainText());
    form.Notes = linesOf(m_note->toPlainText());
    QString trigger = m_trigger_user->text();
    // The SQL editor may return Windows line ends. Splitting at "\n" alone would leave a "\r" at
    // the end of each line.
    trigger.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    form.UserTrigger = linesOf(trigger);
    form.Storage = linesOf(M_storage->toPlainText());
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

// Puts the typed texts into the session without validation, so half-finished names can get into
// the working copy; Validate() is called only at OK.
void Tf_entita_view::storeControls() { m_session->Store(readForm()); }

// Turns the current grid row into a list index. On the header row the result is -1, so what is
// called with it must cope with an index outside the list.
int Tf_entita_view::currentAttribute() const { return g_atrib->CurrentGridRow() - 1; }

// The session fills the cells and this loop adds the key marks: PK for a key, FK for a foreign
// key, PF for both, and an empty text for neither. Attribute i stands in grid row i + 1. The flag
// always ends as false, so do not call this inside another m_loading section.
void Tf_entita_view::FillAttributeGrid()
{
    m_loading = true;
    m_session->FillAttributeGrid(*g_atrib);
    for (int i = 0; i < m_session->Attributes.Count(); ++i) {
        QString mark;
        switch (m_session->KeyPicture(*m_session->Attribute(i))) {
        case TKeyPicture::Key: mark = QStringLiteral("PK"); break;
        case TKeyPicture::ForeignKey: mark = QStringLiteral("FK"); break;
        case TKeyPicture::KeyAndForeignKey: mark = QStringLiteral("PF"); break;
        case TKeyPicture::None: break;
        }
        g_atrib->SetCell(TEntityEditSession::acKey, i + 1, mark);
    }
    m_loading = false;
}

void Tf_entita_view::FillIndexGrid() { m_session->FillIndexGrid(*g_index); }

void Tf_entita_view::FillAlterKeyGrid() { m_session->FillAlterKeyGrid(*g_altkeys); }

// Rebuilds the tree from the session. Both group nodes appear even when the entity has no
// relations, and new items start collapsed, hence the expandAll() at the end.
void Tf_entita_view::FillRelationTree()
{
    TreeView1->clear();
    const TRelationTree tree = m_session->RelationTree();
    auto *root = new QTreeWidgetItem(TreeView1, {QStringLiteral("Relace")});
    auto *parents = new QTreeWidgetItem(root, {QStringLiteral("Parents")});
    auto *children = new QTreeWidgetItem(root, {QStringLiteral("Children")});
    for (const auto &p : tree.Parents)
        new QTreeWidgetItem(parents, {p.Name});
    for (const auto &c : tree.Children)
        new QTreeWidgetItem(children, {c.Name});
    TreeView1->expandAll();
}

void Tf_entita_view::AddWorkingAttribute(TAttribute *attribute)
{
    m_session->AddWorkingAttribute(attribute);
    FillAttributeGrid();
    // With the header in row 0 the count is also the row of the last attribute: after the fifth
    // one is added, row 5 is selected.
    g_atrib->SetCurrentGridRow(m_session->Attributes.Count());
}

void Tf_entita_view::QuickAddAttribute()
{
    // The table name is taken straight from the field, as the controls are not stored before this
    // call. If the session refuses the name, the text stays for correction. On success, clearing
    // it also disables the quick add button through textChanged.
    if (m_session->QuickAddAttribute(e_atrname->text(), e_tabulka->text())) {
        e_atrname->clear();
        FillAttributeGrid();
        g_atrib->SetCurrentGridRow(m_session->Attributes.Count());
    }
}

void Tf_entita_view::DeleteAttribute()
{
    if (m_session->DeleteAttribute(currentAttribute()))
        FillAttributeGrid();
}

// A double click in the key, Not Null or Unique column flips the value in place. The return stands
// outside the test, so a refused toggle does not open the attribute editor instead.
void Tf_entita_view::attributeCellDoubleClicked(int row, int column)
{
    if (column == TEntityEditSession::acKey || column == TEntityEditSession::acNotNull ||
        column == TEntityEditSession::acUnique) {
        if (m_session->ToggleAttributeCell(row, column))
            FillAttributeGrid();
        return;
    }
    EditAttribute();
}

void Tf_entita_view::EditAttribute()
{
    TAttribute *a = m_session->Attribute(currentAttribute());
    if (!a)
        return;
    // The attribute editor works with this form and its session, so the texts typed so far are
    // stored before it opens.
    storeControls();
    {
        Tf_atribut_edit editor(this, m_model, *this, *a);
        editor.exec();
        // The flag is only ever raised here, and it is taken over whether or not the editor ended
        // as accepted.
        m_session->Modified = m_session->Modified || editor.Modified;
        if (editor.Accepted)
            FillAttributeGrid();
    }
    // The attribute may have been renamed, so the index and key items are brought up to date
    // before the index grid is drawn again.
    m_session->SyncIndexItemNames();
    m_session->SyncAlterKeyItemNames();
    FillIndexGrid();
    FillAttributeGrid();
}

// The grid is not refilled here, because AddWorkingAttribute() does that for each attribute handed
// to it and selects the new row.
void Tf_entita_view::AddAttribute()
{
    storeControls();
    Tf_atribut_edit editor(this, m_model, *this);
    editor.exec();
    m_session->Modified = m_session->Modified || editor.Modified;
}

void Tf_entita_view::AddIndex()
{
    if (!dialogEntries().EditIndex)
        return;
    // The new index belongs to this function until the editor confirms it. Only then does
    // release() hand it to the session; otherwise unique_ptr deletes it on return.
    std::unique_ptr<TIndex> index(m_session->NewIndex());
    if (dialogEntries().EditIndex(this, m_model, *index, m_session->IndexItems, m_session->Attributes)) {
        m_session->AddIndex(index.release());
        FillIndexGrid();
    }
}

void Tf_entita_view::EditIndex()
{
    TIndex *index = m_session->Index(g_index->CurrentGridRow() - 1);
    // The disabled button is not enough as a guard, since a double click in the grid also leads
    // here. A row without an index gives null and nothing opens.
    if (!index || !dialogEntries().EditIndex)
        return;
    if (dialogEntries().EditIndex(this, m_model, *index, m_session->IndexItems, m_session->Attributes)) {
        // The editor changes the working index directly, so no session call records the change and
        // the flag must be set by hand.
        m_session->Modified = true;
        FillIndexGrid();
    }
}

void Tf_entita_view::AddAlterKey()
{
    if (!dialogEntries().EditAlterKey)
        return;
    // Ownership goes as in AddIndex(): the key reaches the session only after confirmation.
    std::unique_ptr<TAlterKey> key(m_session->NewAlterKey());
    if (dialogEntries().EditAlterKey(this, m_model, *key, m_session->AlterKeyItems, m_session->Attributes)) {
        m_session->AddAlterKey(key.release());
        FillAlterKeyGrid();
    }
}

void Tf_entita_view::EditAlterKey()
{
    TAlterKey *key = m_session->AlterKey(g_altkeys->CurrentGridRow() - 1);
    // The grid's double click gets here even when the edit button is off, so the entry is tested
    // again.
    if (!key || !dialogEntries().EditAlterKey)
        return;
    if (dialogEntries().EditAlterKey(this, m_model, *key, m_session->AlterKeyItems, m_session->Attributes)) {
        m_session->Modified = true;
        FillAlterKeyGrid();
    }
}

void Tf_entita_view::RefreshDdlPreview()
{
    // The preview reads the session and not the controls, so they are stored first. It gets the
    // working lists as well, and so shows attributes, indexes and keys that the model does not
    // have yet.
    storeControls();
    const TDdlPreviewResult result =
        PreviewEntityDdl(m_model, m_session->WorkingCopy(), m_session->Attributes, m_session->Indexes,
                         m_session->IndexItems, m_session->AlterKeys, m_session->AlterKeyItems);
    mDDL->setText(result.Text);
}

void Tf_entita_view::OkClicked()
{
    const TEntityForm form = readForm();
    // A failed validation leaves the dialog open with everything typed still in place, and nothing
    // is accepted.
    if (!m_session->Validate(form.Name, form.TableName))
        return;
    m_session->Accept(form);
    Accepted = true;
    // OK always reports a change, even when nothing was edited. Both flags are set before the
    // dialog closes, so the opener finds them ready when exec() returns.
    Modified = true;
    QDialog::accept();
}

// Escape and closing the window also end up here, as QDialog routes them through reject(). When
// Cancel() returns false the dialog stays open.
void Tf_entita_view::reject()
{
    auto typed = readForm();
    // Cancelling gives the session the user variables as typed, whereas OK and storing use
    // StoredLines().
    typed.UserVariables = m_uv->TypedLines(m_session->WorkingCopy().UserVars);
    if (!m_session->Cancel(typed))
        return;
    Accepted = false;
    Modified = false;
    QDialog::reject();
}



void Tf_entita_view::showEvent(QShowEvent *event)
{
    TForm_predek::showEvent(event);
    // If the DDL page is already current when the dialog first appears, no later currentChanged
    // announces it, so the preview is generated here. The flag keeps later show events, such as a
    // restore after minimizing, from doing it again.
    if (!m_ddlShown) {
        m_ddlShown = true;
        if (Pages->currentWidget() == DdlPage)
            RefreshDdlPreview();
    }
}

// Ctrl+double click on a text page or on the user variables opens the content in a separate text
// editor. Returning true swallows the click, so the control does not also select a word. Other
// events go on to the base class.
bool Tf_entita_view::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (watched == UserVariablesArea->viewport()) {
            m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
            return true;
        }
        auto editLines = [this](QPlainTextEdit *edit) {
            QStringList lines = linesOf(edit->toPlainText());
            // The text is replaced only when the editor reports success. Otherwise it is left
            // alone together with its undo history, which setPlainText() would clear.
            if (EditStringsInEditor(this, lines))
                edit->setPlainText(lines.join(u'\n'));
        };
        if (watched == m_description->viewport()) {
            editLines(m_description);
            return true;
        }
        if (watched == m_note->viewport()) {
            editLines(m_note);
            return true;
        }
        if (watched == M_storage->viewport()) {
            editLines(M_storage);
            return true;
        }
        if (watched == m_trigger_user->viewport()) {
            QStringList lines = linesOf(m_trigger_user->text());
            if (EditStringsInEditor(this, lines))
                m_trigger_user->setText(lines.join(u'\n'));
            return true;
        }
    }
    return TForm_predek::eventFilter(watched, event);
}
