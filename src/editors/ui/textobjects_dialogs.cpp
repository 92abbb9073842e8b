/*
 * Runs two windows over a model's SQL texts: a tree with one editor for the text objects, and a
 * three-page editor for the patterns behind new ones. Selecting a tree node loads its text from
 * the session, and any change to the text, the check box or the label makes that node pending
 * until it is confirmed or dropped. One node at most is pending, and it is the current one, so
 * selection changes are refused or confirmed first. The flag m_loading marks changes made by the
 * program itself, so that the signal handlers do not take them for the user's edits.
 */
#include "editors/ui/textobjects_dialogs.h"

#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "model/codepage.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree item carries its node kind and id in these two roles. Lookups compare both, since an
// id has a meaning only together with its kind.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

// Both windows build their editors here. The lexer gets the editor as its parent because
// setLexer() does not take ownership, and it needs the font separately, since with a lexer set the
// fonts of its styles are the ones drawn.
QsciScintilla *sqlEditor(QWidget *parent, const QString &name)
{
    auto *e = new QsciScintilla(parent);
    e->setObjectName(name);
    e->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin is as wide as this sample text, so line numbers up to 99999 fit.
    e->setMarginWidth(0, QStringLiteral("00000"));
    e->setTabWidth(3);
    e->setAutoIndent(true);
    e->setFont(editorEnvironment().EditorFont());
    auto *lexer = new QsciLexerSQL(e);
    lexer->setDefaultFont(e->font());
    e->setLexer(lexer);
    return e;
}

// The editor's text as lines (the editor keeps the line ends it was given).
QStringList editorLines(const QsciScintilla *editor)
{
    // Only CR LF pairs are reduced to LF before the split: "a\r\nb\n" becomes "a\nb\n" and gives
    // the three lines "a", "b" and "", so a final line end shows up as an empty last line.
    QString text = editor->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty string would give a list with one empty line; an empty editor has to give
    // no lines.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

} // namespace

// --------------------------------------------------------- Tf_triggery_edit

Tf_triggery_edit::Tf_triggery_edit(QWidget *parent, TModel &model)
    : TForm_predek(parent, QStringLiteral("triggereditor")), m_model(model), m_session(model)
{
    HelpContext = 595;
    setWindowTitle(QStringLiteral("Textové objekty"));
    auto *layout = new QVBoxLayout(this);
    auto *menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splitter"));
    tv_tree = new QTreeWidget(split);
    tv_tree->setObjectName(QStringLiteral("tv_tree"));
    tv_tree->setHeaderHidden(true);
    tv_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A label can be edited in place where addNode() set the editable flag. Such an edit arrives
    // through itemChanged as a pending change and reaches the session on Confirm, while the Rename
    // command goes to the session at once.
    tv_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    ch_enabled = new QCheckBox(QStringLiteral("Enabled"), right);
    ch_enabled->setObjectName(QStringLiteral("ch_enabled"));
    Editor = sqlEditor(right, QStringLiteral("Editor"));
    rightLayout->addWidget(ch_enabled);
    rightLayout->addWidget(Editor, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto act = [bar](const char *name, const QString &text) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    a_open = act("a_open", QStringLiteral("Otevřít"));
    a_save = act("a_save", QStringLiteral("Uložit"));
    a_print = act("a_print", QStringLiteral("Tisk"));
    a_help = act("a_help", QStringLiteral("Help"));
    a_ok = act("a_ok", QStringLiteral("OK"));
    a_cancel = act("a_cancel", QStringLiteral("Cancel"));
    a_up = act("a_up", QStringLiteral("Nahoru"));
    a_down = act("a_down", QStringLiteral("Dolů"));
    a_undo = act("a_undo", QStringLiteral("Undo"));
    a_redo = act("a_redo", QStringLiteral("Redo"));
    a_todo = act("a_todo", QStringLiteral("To-Do"));
    a_close = act("a_close", QStringLiteral("Zavřít"));
    for (QAction *a : {a_up, a_down})
        a->setAutoRepeat(true);
    QMenu *objects = menus->addMenu(QStringLiteral("Textové objekty"));
    m_ok = objects->addAction(QStringLiteral("Ok"));
    m_ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_cancel = objects->addAction(QStringLiteral("Cancel"));
    m_find = objects->addAction(QStringLiteral("Hledej"));
    m_find->setShortcut(QKeySequence(Qt::Key_F3));
    QMenu *settings = menus->addMenu(QStringLiteral("Nastavení"));
    m_quick = settings->addAction(QStringLiteral("Rychlá editace"));
    m_quick->setCheckable(true);
    m_askName = settings->addAction(QStringLiteral("Zadávat název"));
    m_askName->setCheckable(true);
    m_askName->setChecked(true);
    m_patterns = settings->addAction(QStringLiteral("Vzory"));

    // AskName and ChooseFile are replaceable callables, so the commands can be answered without a
    // real dialog. The code that uses them tests for an empty callable and treats it as a
    // cancelled dialog.
    AskName = [this](const QString &title, const QString &initial, QString &answer) {
        bool ok = false;
        answer = QInputDialog::getText(this, title, title, QLineEdit::Normal, initial, &ok);
        return ok;
    };
    ChooseFile = [this](bool save, const QString &suggested) {
        if (!save)
            return QFileDialog::getOpenFileName(
                this, QString(), QString(),
                QStringLiteral("SQL soubory (*.sql *.SQL *.ddl);;Všechny soubory (*)"));
        // The dialog is built by hand because the static getSaveFileName() takes no default
        // suffix; with it a typed name "x" comes back as "x.sql".
        QFileDialog d(this, QString(), suggested,
                      QStringLiteral("SQL soubory (*.sql *.ddl);;Textové soubory (*.txt);;Všechny soubory (*)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("sql"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };

    connect(a_ok, &QAction::triggered, this, &Tf_triggery_edit::Confirm);
    connect(m_ok, &QAction::triggered, this, &Tf_triggery_edit::Confirm);
    connect(a_cancel, &QAction::triggered, this, &Tf_triggery_edit::Drop);
    connect(m_cancel, &QAction::triggered, this, &Tf_triggery_edit::Drop);
    connect(a_up, &QAction::triggered, this, &Tf_triggery_edit::MoveUp);
    connect(a_down, &QAction::triggered, this, &Tf_triggery_edit::MoveDown);
    connect(a_undo, &QAction::triggered, Editor, &QsciScintilla::undo);
    connect(a_redo, &QAction::triggered, Editor, &QsciScintilla::redo);
    connect(a_close, &QAction::triggered, this, &Tf_triggery_edit::reject);
    connect(a_help, &QAction::triggered, this, [this] { ShowControlHelp(this); });
    a_help->setEnabled(editorEnvironment().HasHelp());
    // The command needs the entry point to be installed and is off while a to-do list is already
    // open. This is decided once, when the window is built.
    a_todo->setEnabled(bool(dialogEntries().ShowToDoList) && !editorEnvironment().ToDoListOpen());
    connect(a_todo, &QAction::triggered, this, [this] {
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, m_model, 0, 6);
    });
    connect(m_patterns, &QAction::triggered, this, [this] {
        Tf_Vzory_edit patterns(this, m_model);
        patterns.exec();
    });
    connect(m_find, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Hledej"), QStringLiteral("Hledej"),
                                                   QLineEdit::Normal, Editor->selectedText(), &ok);
        if (ok)
            Find(text, true, false, false);
    });
    connect(a_open, &QAction::triggered, this, [this] {
        const QString name = ChooseFile ? ChooseFile(false, QString()) : QString();
        if (name.isEmpty())
            return;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowErrorMessage(QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(name, file.errorString()));
            return;
        }
        const QByteArray bytes = file.readAll();
        // UTF-8 is tried first because it can be recognised: Czech text in code page 1250 nearly
        // always breaks its rules. The byte E1 ("á" in 1250), for example, opens a three-byte
        // sequence in UTF-8, so an ASCII letter after it is an error and the whole file is decoded
        // again as 1250.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        // m_loading is left off here on purpose of the flow: the text read from the file counts as
        // the user's edit of the current node, becomes pending and still has to be confirmed.
        Editor->setText(utf8.hasError() ? DecodeCp1250(bytes) : text);
    });
    // Writes the editor's present text, confirmed or not, to a file on disk in UTF-8. The session
    // and the pending state are not touched.
    connect(a_save, &QAction::triggered, this, [this] {
        const QTreeWidgetItem *item = tv_tree->currentItem();
        const QString name = ChooseFile ? ChooseFile(true, (item ? item->text(0) : QString()) + QStringLiteral(".sql"))
                                        : QString();
        if (name.isEmpty())
            return;
        QString cause;
        if (!SaveWholeFile(name, Editor->text().toUtf8(), &cause))
            ShowErrorMessage(QStringLiteral("Nemohu uložit soubor %1: %2").arg(name, cause));
    });
    connect(a_print, &QAction::triggered, this, [this] {
        QsciPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        // Without a line range printRange() prints the whole text, not just the selection.
        if (dialog.exec() == QDialog::Accepted)
            printer.printRange(Editor);
    });
    // Undo and redo are refreshed on programmatic changes too, but a change counts as pending only
    // when the user made it in a node that has a text.
    connect(Editor, &QsciScintilla::textChanged, this, [this] {
        a_undo->setEnabled(Editor->isUndoAvailable());
        a_redo->setEnabled(Editor->isRedoAvailable());
        if (!m_loading && m_editable)
            setPending(true);
    });
    // clicked is used rather than toggled, because setChecked() in loadNode() and setEditable()
    // does not emit it.
    connect(ch_enabled, &QCheckBox::clicked, this, [this] {
        if (!m_loading)
            setPending(true);
    });
    // This signal also comes from changes of font and colour, not just from an edited label, which
    // is why updateLook() has to raise m_loading around them.
    connect(tv_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_loading && item == tv_tree->currentItem())
            setPending(true);
    });
    connect(tv_tree, &QTreeWidget::currentItemChanged, this, &Tf_triggery_edit::selectionChanged);
    connect(tv_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        // Nothing collapses over a pending change.
        if (m_pending && !m_loading) {
            m_loading = true;
            item->setExpanded(true);
            m_loading = false;
        }
    });
    connect(tv_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu goes by the current item, not by the item under the mouse, because Add, Delete
        // and Rename work on the current item as well. With a change pending there is no menu at
        // all.
        const QTreeWidgetItem *item = tv_tree->currentItem();
        if (m_pending || !item)
            return;
        QMenu menu(this);
        const TTextNode::Kind kind = NodeKind(item);
        const qint32 id = NodeId(item);
        if (kind == TTextNode::Group && (id == TTextNode::gTriggers || id == TTextNode::gProcedures || id == TTextNode::gViews))
            menu.addAction(QStringLiteral("Přidat"), this, &Tf_triggery_edit::Add);
        else if (TTextObjectsSession::IsObject(kind)) {
            menu.addAction(QStringLiteral("Zrušit"), this, &Tf_triggery_edit::Delete);
            menu.addAction(QStringLiteral("Přejmenovat"), this, &Tf_triggery_edit::Rename);
        } else if (kind == TTextNode::UserEntity)
            menu.addAction(QStringLiteral("Přidat trigger"), this, &Tf_triggery_edit::Add);
        else if (kind == TTextNode::TextObjectType)
            menu.addAction(QStringLiteral("Přidat"), this, &Tf_triggery_edit::Add);
        if (!menu.isEmpty())
            menu.exec(tv_tree->viewport()->mapToGlobal(pos + QPoint(5, 5)));
    });

    // The tree is filled under m_loading, so no node gets loaded by it; the two calls after it put
    // the window into its state without a text: editor hidden, nothing to confirm.
    buildTree();
    setEditable(false);
    setPending(false);
    resize(800, 560);
}

Tf_triggery_edit::~Tf_triggery_edit() = default;

TTextNode::Kind Tf_triggery_edit::NodeKind(const QTreeWidgetItem *item)
{
    return TTextNode::Kind(item->data(0, kKindRole).toInt());
}

qint32 Tf_triggery_edit::NodeId(const QTreeWidgetItem *item) { return item->data(0, kIdRole).toInt(); }

// Adds the node and, by recursion, its children. It must run with m_loading set, as buildTree()
// and Add() do, because setting the item's data and flags emits itemChanged.
void Tf_triggery_edit::addNode(QTreeWidgetItem *parent, const TTextNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv_tree);
    item->setText(0, node.Label);
    item->setData(0, kKindRole, int(node.NodeKind));
    item->setData(0, kIdRole, node.Id);
    if (TTextObjectsSession::IsObject(node.NodeKind))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (const TTextNode &child : node.Children)
        addNode(item, child);
    // Expansion is kept by the view, so it is set after the item has joined the tree and has got
    // its children.
    item->setExpanded(node.Expanded);
    updateLook(item);
}

void Tf_triggery_edit::buildTree()
{
    m_loading = true;
    tv_tree->clear();
    for (const TTextNode &root : m_session.BuildTree())
        addNode(nullptr, root);
    m_loading = false;
}

QTreeWidgetItem *Tf_triggery_edit::FindNode(TTextNode::Kind kind, qint32 id) const
{
    // Walks the whole tree from the top and returns the first match, or null when there is none.
    for (QTreeWidgetItemIterator it(tv_tree); *it; ++it)
        if (NodeKind(*it) == kind && NodeId(*it) == id)
            return *it;
    return nullptr;
}

void Tf_triggery_edit::updateLook(QTreeWidgetItem *item)
{
    // The look tells the state: a pending change in red, a blank text in
    // grey, an object that is not generated struck through.
    const TTextNode::Kind kind = NodeKind(item);
    QFont font = tv_tree->font();
    QBrush colour = tv_tree->palette().text();
    // The later rules win: grey for a blank text is overridden by red for a pending change. A text
    // of spaces and empty lines counts as blank, because the lines are joined and trimmed before
    // the test.
    if (TTextObjectsSession::IsEditable(kind)) {
        if (m_session.Text(kind, NodeId(item)).join(QString()).trimmed().isEmpty())
            colour = QBrush(Qt::gray);
        font.setStrikeOut(!m_session.Enabled(kind, NodeId(item)));
    } else if (kind == TTextNode::UserEntity || kind == TTextNode::TextObjectType) {
        font.setItalic(true);
    }
    if (m_pending && item == tv_tree->currentItem())
        colour = QBrush(Qt::red);
    // The former value is restored instead of a plain false, because addNode() calls this in the
    // middle of loading. Clearing the flag there would let the next items look like user edits.
    // Without the flag at all, setPending() would call itself again through itemChanged.
    const bool was = m_loading;
    m_loading = true;
    item->setFont(0, font);
    item->setForeground(0, colour);
    m_loading = was;
}

// The one switch for the pending state: it keeps both pairs of OK and Cancel commands in step and
// repaints the current item, which turns red or gets its normal look back.
void Tf_triggery_edit::setPending(bool on)
{
    m_pending = on;
    for (QAction *a : {a_ok, a_cancel, m_ok, m_cancel})
        a->setEnabled(on);
    if (QTreeWidgetItem *item = tv_tree->currentItem())
        updateLook(item);
}

// Shows or hides the editor with its file commands. For a node without a text the check box is
// also cleared, so it does not keep the state of the node shown before.
void Tf_triggery_edit::setEditable(bool on)
{
    m_editable = on;
    Editor->setVisible(on);
    for (QAction *a : {a_open, a_save, a_print})
        a->setEnabled(on);
    if (!on) {
        ch_enabled->setEnabled(false);
        ch_enabled->setChecked(false);
    }
}

// Replaces whatever the editor holds with the session's state of the node; unconfirmed input is
// lost, so callers deal with it first. A null item is treated like a group: no text, no moving.
void Tf_triggery_edit::loadNode(QTreeWidgetItem *item)
{
    m_loading = true;
    const TTextNode::Kind kind = item ? NodeKind(item) : TTextNode::Group;
    const qint32 id = item ? NodeId(item) : 0;
    const bool editable = TTextObjectsSession::IsEditable(kind);
    const bool object = TTextObjectsSession::IsObject(kind);
    if (editable) {
        Editor->setText(m_session.Text(kind, id).join(u'\n'));
        ch_enabled->setEnabled(object);
        ch_enabled->setChecked(m_session.Enabled(kind, id));
        // The label is taken from the session again, since an in-place edit of it belongs to the
        // pending change that Drop() throws away.
        if (object)
            item->setText(0, m_session.Name(kind, id));
    } else {
        Editor->clear();
    }
    setEditable(editable);
    a_up->setEnabled(object);
    a_down->setEnabled(object);
    m_loading = false;
    // Comes after the loading is over and clears the pending state, also repainting the item with
    // the text just loaded.
    setPending(false);
}

// Decides what happens to a pending change when the user goes to another node. With quick editing
// on, the node being left is confirmed, which works because the editor still holds its text at
// this point. With it off, the window beeps and the selection goes back.
void Tf_triggery_edit::selectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_loading)
        return;
    if (m_pending && previous) {
        if (m_quick->isChecked()) {
            confirmNode(previous);
        } else {
            QApplication::beep();
            // Going back to the previous item emits the same signal again. The flag makes that
            // inner call return at once, so the typed text is not reloaded over.
            m_loading = true;
            tv_tree->setCurrentItem(previous);
            m_loading = false;
            return;
        }
    }
    loadNode(current);
}

// Hands the text, the check box and the label to the session as one change. When the session
// refuses it, the node stays pending and the input stays in place. The item is a parameter because
// in quick editing it is no longer the current one.
void Tf_triggery_edit::confirmNode(QTreeWidgetItem *item)
{
    if (!item || !m_pending)
        return;
    if (!m_session.Confirm(NodeKind(item), NodeId(item), editorLines(Editor), ch_enabled->isChecked(), item->text(0)))
        return;
    m_pending = false;
    setPending(false);
    // setPending() repaints the current item, which in quick editing is already the newly selected
    // one; the confirmed item needs its own repaint to lose the red.
    updateLook(item);
}

void Tf_triggery_edit::Confirm() { confirmNode(tv_tree->currentItem()); }

void Tf_triggery_edit::Drop()
{
    if (!m_pending)
        return;
    if (userPrompt().ask(QStringLiteral("Opravdu zrušit editaci textového objektu?"), IUserPrompt::YesNo) !=
        IUserPrompt::Yes)
        return;
    // Reloading the node from the session is the whole undo: text, check box and label return to
    // their last confirmed values.
    loadNode(tv_tree->currentItem());
}

// True means go on, false means the user gave up. With asking switched off it succeeds with an
// empty name, which is then passed to the session; a blank answer to the question counts as giving
// up.
bool Tf_triggery_edit::askName(const QString &title, QString &name)
{
    name.clear();
    if (!m_askName->isChecked())
        return true;
    QString answer;
    if (!AskName || !AskName(title, QString(), answer) || answer.trimmed().isEmpty())
        return false;
    name = answer.trimmed();
    return true;
}

// The current node decides what is created: a group gives a trigger, procedure or view, an entity
// a trigger bound to it by id, and an object type a text object. The new item goes under the
// current node.
void Tf_triggery_edit::Add()
{
    QTreeWidgetItem *item = tv_tree->currentItem();
    if (!item || m_pending)
        return;
    const TTextNode::Kind kind = NodeKind(item);
    const qint32 id = NodeId(item);
    QString name;
    // Procedures and views keep this node kind as well; they differ from triggers by the type
    // passed to AddTrigger().
    TTextNode::Kind newKind = TTextNode::Trigger;
    qint32 newId = 0;
    if (kind == TTextNode::Group && (id == TTextNode::gTriggers || id == TTextNode::gProcedures || id == TTextNode::gViews)) {
        if (!askName(QStringLiteral("Zadejte název"), name))
            return;
        const quint8 type = id == TTextNode::gProcedures ? TTrigger::tTypeProc
                            : id == TTextNode::gViews    ? TTrigger::tTypeView
                                                         : TTrigger::tTypeTrig;
        newId = m_session.AddTrigger(type, 0, name)->ID();
    } else if (kind == TTextNode::UserEntity) {
        if (!askName(QStringLiteral("Zadejte název"), name))
            return;
        TTrigger *t = m_session.AddTrigger(TTrigger::tTypeTrig, id, name);
        if (!t)
            return;
        newId = t->ID();
    } else if (kind == TTextNode::TextObjectType) {
        if (!askName(QStringLiteral("Zadejte název"), name))
            return;
        TTextObject *o = m_session.AddTextObject(id, name);
        if (!o)
            return;
        newKind = TTextNode::TextObject;
        newId = o->ID();
    } else {
        return;
    }
    TTextNode node;
    node.NodeKind = newKind;
    node.Id = newId;
    node.Label = m_session.Name(newKind, newId);
    m_loading = true;
    addNode(item, node);
    item->setExpanded(true);
    m_loading = false;
    // Selected with m_loading off again, so that selectionChanged() runs and loads the new object
    // into the editor.
    tv_tree->setCurrentItem(FindNode(newKind, newId));
}

// The session decides first; if it refuses, the tree stays as it is.
void Tf_triggery_edit::Delete()
{
    QTreeWidgetItem *item = tv_tree->currentItem();
    if (!item || m_pending || !TTextObjectsSession::IsObject(NodeKind(item)))
        return;
    if (!m_session.Delete(NodeKind(item), NodeId(item)))
        return;
    // Deleting the current item makes the tree choose another one and emit the change in the
    // middle of the deletion. That signal is ignored and the new current item is loaded explicitly
    // afterwards; loadNode() also copes with there being none.
    m_loading = true;
    delete item;
    m_loading = false;
    loadNode(tv_tree->currentItem());
}

void Tf_triggery_edit::Rename()
{
    QTreeWidgetItem *item = tv_tree->currentItem();
    if (!item || m_pending || !TTextObjectsSession::IsObject(NodeKind(item)))
        return;
    QString answer;
    if (!AskName || !AskName(QStringLiteral("Zadejte nový název"), item->text(0), answer))
        return;
    if (!m_session.Rename(NodeKind(item), NodeId(item), answer))
        return;
    m_loading = true;
    // The label shows the name the session now holds, not the raw answer.
    item->setText(0, m_session.Name(NodeKind(item), NodeId(item)));
    m_loading = false;
}

// Swaps the item with its neighbour, -1 up and 1 down. A pending edit does not prevent it and
// survives it, because the node is not reloaded.
void Tf_triggery_edit::moveNode(int step)
{
    QTreeWidgetItem *item = tv_tree->currentItem();
    if (!item || !TTextObjectsSession::IsObject(NodeKind(item)))
        return;
    QTreeWidgetItem *parent = item->parent();
    if (!parent)
        return;
    const int index = parent->indexOfChild(item);
    // Both ends are refused: among three siblings, index 0 with step -1 gives -1 and index 2 with
    // step 1 gives 3, which equals the count.
    const int other = index + step;
    if (other < 0 || other >= parent->childCount())
        return;
    if (!m_session.Exchange(NodeKind(item), NodeId(item), NodeId(parent->child(other))))
        return;
    m_loading = true;
    // Taking the item out and inserting it at the neighbour's old index is a swap in both
    // directions: from A, B, C, moving B down leaves A, C and inserts at 2 for A, C, B; moving it
    // up inserts at 0 for B, A, C. The removal shifts the current item, so it is set back before
    // the signals count again.
    parent->takeChild(index);
    parent->insertChild(other, item);
    tv_tree->setCurrentItem(item);
    m_loading = false;
}

void Tf_triggery_edit::MoveUp() { moveNode(-1); }

void Tf_triggery_edit::MoveDown() { moveNode(1); }

bool Tf_triggery_edit::Find(const QString &text, bool forward, bool wholeWord, bool matchCase)
{
    if (text.isEmpty() || !m_editable)
        return false;
    Editor->setFocus();
    // findFirst() takes match case before whole word, the reverse of this method's order. The text
    // is taken literally, not as a regular expression, and the search wraps around the end of the
    // text.
    if (!Editor->findFirst(text, false, matchCase, wholeWord, true, forward))
        return false;
    Editor->ensureCursorVisible();
    return true;
}

// Records kind, id and expansion for two levels, the top items and their direct children; the
// state of deeper items is not passed on.
void Tf_triggery_edit::storeTreeState()
{
    std::vector<TTextNode> roots;
    for (int i = 0; i < tv_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tv_tree->topLevelItem(i);
        TTextNode node;
        node.NodeKind = NodeKind(top);
        node.Id = NodeId(top);
        node.Expanded = top->isExpanded();
        for (int c = 0; c < top->childCount(); ++c) {
            TTextNode child;
            child.NodeKind = NodeKind(top->child(c));
            child.Id = NodeId(top->child(c));
            child.Expanded = top->child(c)->isExpanded();
            node.Children.push_back(child);
        }
        roots.push_back(std::move(node));
    }
    m_session.StoreTreeState(roots);
}

// The way out of the window. Only a Yes leaves with a change still pending, and that change is
// then lost; No and Cancel both keep the window open. The tree state is stored after the question,
// so a refused close stores nothing.
void Tf_triggery_edit::reject()
{
    if (m_pending &&
        userPrompt().ask(QStringLiteral("Není potvrzena editace, opravdu ukončit editaci?"), IUserPrompt::YesNoCancel,
                         IUserPrompt::Warning) != IUserPrompt::Yes)
        return;
    storeTreeState();
    QDialog::reject();
}

void Tf_triggery_edit::LoadPlacementValues(QSettings &settings)
{
    if (auto *split = findChild<QSplitter *>(QStringLiteral("splitter"))) {
        const int width = settings.value(QStringLiteral("TreeWidth"), 220).toInt();
        // The editor's side gets what the tree leaves, but at least 200: a window 800 wide with
        // the default tree gives 580, one 400 wide would give 180 and asks for 200. The splitter
        // fits the two sizes to the real width.
        split->setSizes({width, std::max(200, this->width() - width)});
    }
    m_quick->setChecked(settings.value(QStringLiteral("QuickEdit"), false).toBool());
    m_askName->setChecked(settings.value(QStringLiteral("AskName"), true).toBool());
}

void Tf_triggery_edit::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("TreeWidth"), tv_tree->width());
    settings.setValue(QStringLiteral("QuickEdit"), m_quick->isChecked());
    settings.setValue(QStringLiteral("AskName"), m_askName->isChecked());
}

// ------------------------------------------------------------ Tf_Vzory_edit

Tf_Vzory_edit::Tf_Vzory_edit(QWidget *parent, TModel &model)
    : TForm_predek(parent, QStringLiteral("patterns")), m_session(model)
{
    setWindowTitle(QStringLiteral("Vzory"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);
    const char *captions[] = {"Vzor triggeru", "Vzor uložené procedury", "Vzor view"};
    // One index ties together the editor, the caption, the tab and the session's pattern, here and
    // in Typed(), so the order of the three must not change in one place alone.
    for (int i = 0; i < 3; ++i) {
        Editors[i] = sqlEditor(Pages, QStringLiteral("Editor%1").arg(i));
        Editors[i]->setText(m_session.Loaded()[i].join(u'\n'));
        Pages->addTab(Editors[i], QString::fromUtf8(captions[i]));
        // Patterns that are not available can be looked at but not typed into.
        Editors[i]->setReadOnly(!m_session.Available());
    }
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    AddDialogButtons(bottom, b_ok, b_cancel);
    layout->addLayout(bottom);
    connect(b_ok, &QPushButton::clicked, this, &Tf_Vzory_edit::OkClicked);
    resize(640, 420);
}

Tf_Vzory_edit::~Tf_Vzory_edit() = default;

// The three texts as lines, in page order. Both ways of closing pass them to the session.
TPatternsSession::TPatterns Tf_Vzory_edit::Typed() const
{
    TPatternsSession::TPatterns typed;
    for (int i = 0; i < 3; ++i)
        typed[i] = editorLines(Editors[i]);
    return typed;
}

// A failed save leaves the window open with the typed texts intact.
void Tf_Vzory_edit::OkClicked()
{
    if (!m_session.Save(Typed()))
        return;
    Accepted = true;
    QDialog::accept();
}

// The session gets the typed texts here too and can refuse the cancel, in which case the window
// stays open.
void Tf_Vzory_edit::reject()
{
    if (!m_session.Cancel(Typed()))
        return;
    QDialog::reject();
}



// Returns when the window is closed. The result of exec() is not used, since the objects are
// confirmed one at a time inside the window and there is no OK for the whole.
void EditTextObjects(QWidget *parent, TModel &model)
{
    Tf_triggery_edit dialog(parent, model);
    dialog.exec();
}
