/*
 * Shows a version project as a tree with a details pane and links it to the design windows in
 * which versions are edited. TVersionManager holds the versions and reports changes through two
 * callbacks, while Tf_verze draws them and supplies the window, caption and question functions.
 * Selecting a node runs ShowDetails, which first stores what was typed for the previous version
 * and then loads the new one. The flags m_building and m_changingNode silence the widgets' signals
 * while code, not the user, changes the tree or the fields. Tf_verzeChild puts the form in an MDI
 * window, and the two dialogs ask where to store a version and how to start a project.
 */
#include "versionmanager.h"

#include "shell/glob.h"

#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/prompt.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int VersionRole = Qt::UserRole + 1;
const QString kSection = QStringLiteral("verman");

// A version's picture: a main number or a revision, with a mark while it
// is open and another while it is open and changed.
QIcon versionIcon(bool mainNumber, int state)
{
    // Icons are drawn once and then reused. The key joins both inputs: a revision gives 0 to 2 and
    // a main number 10 to 12, so a main number that is open and changed has key 12.
    static QHash<int, QIcon> cache;
    const int key = (mainNumber ? 10 : 0) + state;
    if (auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QPixmap pix(20, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.setBrush(mainNumber ? QColor(255, 200, 0) : QColor(200, 220, 255));
    p.drawRect(1, 2, 11, 11);
    if (state > 0) {
        p.setBrush(state == 2 ? QColor(255, 0, 0) : QColor(0, 160, 0));
        p.drawEllipse(13, 8, 6, 6);
    }
    return *cache.insert(key, QIcon(pix));
}

QString dateTimeText(TDateTime value)
{
    return DateTimeText(DateTimeToQDateTime(value));
}

} // namespace

// ------------------------------------------------------------------ Tf_verze

Tf_verze::Tf_verze(QWidget *parent, std::function<tf_design *(const QString &)> openWindow)
    : TForm_predek(parent), m_openWindow(std::move(openWindow))
{
    setObjectName(QStringLiteral("f_verze"));
    setWindowTitle(QStringLiteral("Verzovani"));
    HelpContext = 615;
    const TGlobal &g = GlobalSettings();
    // The options are read from the global settings once, when the form is built.
    TVersionManager::TOptions options;
    options.LockFiles = g.LockFiles;
    options.SaveType = g.VcsSaveType;
    options.AskSaveType = g.VcsAskSaveType;
    m_manager = std::make_unique<TVersionManager>(*this, options);
    // Both callbacks capture this, so they are valid only while the form lives; the form owns the
    // manager that holds them.
    m_manager->OnVersionChanged = [this](TVerze &v) { versionChanged(v); };
    m_manager->OnTreeChanged = [this] { RefreshTree(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menuBar = new QMenuBar(this);
    QMenu *menu = menuBar->addMenu(QStringLiteral("Správce verzí"));
    connect(menu->addAction(QStringLiteral("Check In")), &QAction::triggered, this, &Tf_verze::CheckIn);
    connect(menu->addAction(QStringLiteral("Check Out")), &QAction::triggered, this, &Tf_verze::CheckOut);
    m_openOnDoubleClick = menu->addAction(QStringLiteral("Otevřít při dvojitém kliknutí"));
    m_openOnDoubleClick->setCheckable(true);
    m_openOnDoubleClick->setChecked(true);
    m_allowCollapse = menu->addAction(QStringLiteral("Povolit sbalení stromu"));
    m_allowCollapse->setCheckable(true);
    // Turning the option off expands the whole tree at once, since nodes collapsed earlier could
    // not otherwise be told from the permitted state.
    connect(m_allowCollapse, &QAction::toggled, this, [this](bool on) {
        if (!on)
            TreeView1->expandAll();
    });
    layout->setMenuBar(menuBar);

    auto *bar = new QToolBar(this);
    auto button = [bar](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    sb_out = button("sb_out", QStringLiteral("Out"), QStringLiteral("Check Out"));
    sb_in = button("sb_in", QStringLiteral("In"), QStringLiteral("Check In"));
    connect(sb_out, &QToolButton::clicked, this, &Tf_verze::CheckOut);
    connect(sb_in, &QToolButton::clicked, this, &Tf_verze::CheckIn);
    const char *const sortNames[] = {"Chronologicky vzestupně", "Chronologicky sestupně", "Podle verzí"};
    const char *const sortShort[] = {"1..n", "n..1", "1.x"};
    m_sortItems = new QActionGroup(this);
    auto *drop = new QMenu(this);
    for (int i = 0; i < 3; ++i) {
        // The temporary byte array lives until the end of this full expression, which is long
        // enough because button() copies the name into a QString.
        QToolButton *b = button(QStringLiteral("sb_sort%1").arg(i).toLatin1().constData(), QString::fromLatin1(sortShort[i]),
                                QString::fromUtf8(sortNames[i]));
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, i] { SetSortMode(i); });
        SortButtons[i] = b;
        QAction *a = drop->addAction(QString::fromUtf8(sortNames[i]));
        a->setCheckable(true);
        // An action group is exclusive by default, so checking one sort item unchecks the other
        // two. The tool buttons have no such group and are set one by one in SetSortMode.
        m_sortItems->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetSortMode(i); });
    }
    drop->addSeparator();
    m_newBranch = drop->addAction(QStringLiteral("Nové verze do nové větve"));
    m_newBranch->setCheckable(true);
    // Checked before the handler is connected: a toggle at this point would run RefreshTree before
    // TreeView1 has been created.
    m_newBranch->setChecked(true);
    connect(m_newBranch, &QAction::toggled, this, [this](bool on) {
        m_manager->NewVersionsInNewBranch = on;
        RefreshTree();
    });
    QToolButton *dropButton = button("sb_menu", QStringLiteral("Řazení"), QString());
    dropButton->setMenu(drop);
    dropButton->setPopupMode(QToolButton::InstantPopup);
    QToolButton *help = button("sb_help", QStringLiteral("?"), QStringLiteral("Help"));
    help->setEnabled(editorEnvironment().HasHelp());
    connect(help, &QToolButton::clicked, this, [this] { ShowControlHelp(nullptr); });
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *pages = new QTabWidget(splitter);
    auto *details = new QWidget(pages);
    auto *form = new QFormLayout(details);
    e_nazev = new QLineEdit(details);
    e_nazev->setObjectName(QStringLiteral("e_nazev"));
    form->addRow(QStringLiteral("Název"), e_nazev);
    auto readOnly = [details](const char *name) {
        auto *e = new QLineEdit(details);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    form->addRow(QStringLiteral("Verze"), e_verze = readOnly("e_verze"));
    form->addRow(QStringLiteral("Vytvořeno"), e_created = readOnly("e_created"));
    form->addRow(QStringLiteral("Modifikováno"), e_modified = readOnly("e_modified"));
    form->addRow(QStringLiteral("Soubor"), e_file = readOnly("e_file"));
    b_apply = new QPushButton(QStringLiteral("Použít"), details);
    b_apply->setObjectName(QStringLiteral("b_apply"));
    b_apply->setEnabled(false);
    form->addRow(b_apply);
    pages->addTab(details, QStringLiteral("Detaily"));
    m_notes = new QPlainTextEdit(pages);
    m_notes->setObjectName(QStringLiteral("m_notes"));
    pages->addTab(m_notes, QStringLiteral("Poznámky"));
    layout->addWidget(splitter, 1);

    // RefreshTree clears and refills the tree with m_building set, so that the changes of current
    // item this causes do not load details from a half-built tree.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_building)
            ShowDetails(node);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        TVerze *v = VersionOf(node);
        if (!v)
            return;
        // A version already open has its window brought forward, whatever the menu option says.
        // Otherwise CheckOut acts on m_current, which the click has already moved to this node.
        if (v->ModelHeld && v->HeldModel)
            ActivateModelWindow(*v->HeldModel);
        else if (m_openOnDoubleClick->isChecked())
            CheckOut();
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) {
        if (m_building)
            return;
        // Qt reports a collapse only after it has happened, so a forbidden one is undone here. The
        // expansion fires itemExpanded in turn, which leaves TREENODECOLLAPSED false.
        if (!m_allowCollapse->isChecked()) {
            node->setExpanded(true);
            return;
        }
        if (TVerze *v = VersionOf(node))
            v->TREENODECOLLAPSED = true;
    });
    // The collapsed state is kept in the version and not in the node, because nodes are destroyed
    // at each RefreshTree. Expansions made by the rebuild itself are ignored.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (TVerze *v = VersionOf(node); v && !m_building)
            v->TREENODECOLLAPSED = false;
    });
    // QPlainTextEdit sends textChanged also for setPlainText, so without the m_changingNode test
    // merely selecting a version would enable b_apply. The name field uses textEdited, which only
    // typing sends.
    auto edited = [this] {
        if (!m_changingNode && m_current)
            b_apply->setEnabled(true);
    };
    connect(e_nazev, &QLineEdit::textEdited, this, edited);
    connect(m_notes, &QPlainTextEdit::textChanged, this, edited);
    connect(b_apply, &QPushButton::clicked, this, [this] {
        ApplyDetails();
        b_apply->setEnabled(false);
    });

    // The question is a replaceable function, so a caller can answer it without a dialog. By
    // default the dialog runs modally and its Choice is read before it goes out of scope.
    AskChoice = [this](const TVerze &v, const TStoreQuestion &q) {
        Tf_VerConfirm dialog(this, v, m_manager->List().ProjectPath, q);
        dialog.exec();
        return dialog.Choice();
    };
    AskProjectFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), GlobalSettings().ModelDir, QStringLiteral("Soubory (*.dp2)"));
    };

    // The stored values: sort mode, branches, the two check items.
    auto settings = editorEnvironment().OpenSettings();
    // Restored only now that the widgets and handlers exist, because setChecked can fire the
    // toggled handlers, and these use TreeView1 and m_manager.
    settings->beginGroup(PlacementGroup(*settings, kSection));
    m_openOnDoubleClick->setChecked(settings->value(QStringLiteral("OpenOnDoubleClick"), true).toBool());
    m_allowCollapse->setChecked(settings->value(QStringLiteral("AllowCollapse"), false).toBool());
    // A stored false toggles the item, and its handler passes the value on to the manager. A
    // stored true matches the item's present state and fires nothing.
    m_newBranch->setChecked(settings->value(QStringLiteral("fs2"), true).toBool());
    const int sort = settings->value(QStringLiteral("fs1"), 0).toInt();
    const int width = settings->value(QStringLiteral("TreeWidth"), 0).toInt();
    settings->endGroup();
    // Zero means that no width was stored, and the splitter then keeps its own division.
    if (width > 0)
        splitter->setSizes({width, 300});
    // A stored mode outside 0 to 2 falls back to 0, as it is used as an index into SortButtons; a
    // stored 7 gives 0. The call also fills the tree for the first time.
    SetSortMode(sort >= 0 && sort < 3 ? sort : 0);
}

Tf_verze::~Tf_verze()
{
    // Must run in the destructor body, while the manager, the menu actions and the tree still
    // exist; the child widgets are deleted later by the base class.
    saveStoredValues();
    // The version windows still open stop asking a manager that is gone.
    for (TVerze *v : m_manager->List())
        if (tf_design *w = WindowOf(v->HeldModel))
            w->VersionCloseQuery = nullptr;
}

void Tf_verze::saveStoredValues()
{
    auto settings = editorEnvironment().OpenSettings();
    settings->beginGroup(PlacementGroup(*settings, kSection));
    // The keys and the group must stay the same as those the constructor reads, or the stored
    // values are lost to the next window.
    settings->setValue(QStringLiteral("fs1"), m_manager->SortMode);
    settings->setValue(QStringLiteral("fs2"), m_manager->NewVersionsInNewBranch);
    settings->setValue(QStringLiteral("OpenOnDoubleClick"), m_openOnDoubleClick->isChecked());
    settings->setValue(QStringLiteral("AllowCollapse"), m_allowCollapse->isChecked());
    settings->setValue(QStringLiteral("TreeWidth"), TreeView1->width());
    settings->endGroup();
}

// Shows a load error and then passes it on, so the caller must still catch it. ESilentAbort is
// passed on without a message. The titles change only after a successful load.
void Tf_verze::LoadProject(const QString &fileName)
{
    try {
        m_manager->LoadProject(fileName);
    } catch (const EBrindleError &e) {
        if (!dynamic_cast<const ESilentAbort *>(&e))
            userPrompt().showMessage(e.message(), IUserPrompt::Error);
        throw;
    }
    setWindowTitle(fileName);
    if (parentWidget())
        parentWidget()->setWindowTitle(fileName);
}

// Unlike LoadProject, this reports failure by returning false and does not rethrow an
// EBrindleError. False also covers a manager that returned no first version, in which case the
// titles and the selection stay as they were.
bool Tf_verze::InitProjectFromModel(const QString &projectFile, tf_design &window, int startNumber)
{
    TVerze *first = nullptr;
    try {
        first = m_manager->InitProjectFromModel(projectFile, *window.Model(), startNumber);
    } catch (const EBrindleError &e) {
        if (!dynamic_cast<const ESilentAbort *>(&e))
            userPrompt().showMessage(e.message(), IUserPrompt::Error);
        return false;
    }
    if (!first)
        return false;
    setWindowTitle(projectFile);
    // The parent is the MDI window when the form sits in a Tf_verzeChild, and its title has to
    // follow the form's.
    if (parentWidget())
        parentWidget()->setWindowTitle(projectFile);
    SelectVersion(first);
    return true;
}

TVerze *Tf_verze::VersionOf(QTreeWidgetItem *node) const
{
    // The node holds a bare pointer and does not own the version, so the tree must be rebuilt
    // before a node of a deleted version is read again. A null node gives null, which spares the
    // callers a test.
    return node ? static_cast<TVerze *>(node->data(0, VersionRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *Tf_verze::NodeOf(const TVerze *version) const
{
    if (!version)
        return nullptr;
    // Walks the whole tree at each call, as no map from version to node is kept that would have to
    // follow every rebuild.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (VersionOf(*it) == version)
            return *it;
    return nullptr;
}

void Tf_verze::updateNode(QTreeWidgetItem *node)
{
    TVerze *v = VersionOf(node);
    if (!v)
        return;
    node->setText(0, v->GetCaption());
    // Changed counts only while the model is held: not held gives state 0, held gives 1, held and
    // changed gives 2.
    node->setIcon(0, versionIcon(TVersionManager::StartsMainNumber(*v), v->ModelHeld ? (v->Changed ? 2 : 1) : 0));
}

void Tf_verze::RefreshTree()
{
    // Stays set until the nodes and their expansion are finished, so that the signals on the way
    // neither load details nor overwrite TREENODECOLLAPSED.
    m_building = true;
    TreeView1->clear();
    // A std::function, because the lambda has to call itself by name for the children; a null
    // parent makes a top-level node.
    std::function<void(QTreeWidgetItem *, const TVersionTreeNode &)> add = [&](QTreeWidgetItem *parent,
                                                                              const TVersionTreeNode &n) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        // Stored as void * and cast back in VersionOf; the pointer type must be the same on both
        // sides.
        node->setData(0, VersionRole, QVariant::fromValue(static_cast<void *>(n.Version)));
        updateNode(node);
        for (const TVersionTreeNode &c : n.Children)
            add(node, c);
    };
    for (const TVersionTreeNode &n : m_manager->BuildTree())
        add(nullptr, n);
    if (m_allowCollapse->isChecked()) {
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            if (TVerze *v = VersionOf(*it))
                (*it)->setExpanded(!v->TREENODECOLLAPSED);
    } else {
        TreeView1->expandAll();
    }
    // Cleared before the selection below, since SelectVersion reaches ShowDetails only through
    // currentItemChanged, which is ignored while m_building is set.
    m_building = false;
    // With m_current null, the ApplyDetails inside the following ShowDetails returns at once, so
    // the fields' old contents are not written to any version.
    m_current = nullptr;
    if (TVerze *added = m_manager->LastAdded())
        SelectVersion(added);
    else
        ShowDetails(nullptr);
}

void Tf_verze::SelectVersion(TVerze *version)
{
    // A version without a node leaves the selection as it is. Setting the current item also loads
    // the details, through the signal.
    if (QTreeWidgetItem *node = NodeOf(version))
        TreeView1->setCurrentItem(node);
}

// The mode must be 0 to 2. Both the buttons and the menu come here, and the manager's mode is set
// before RefreshTree asks it for the new tree.
void Tf_verze::SetSortMode(int mode)
{
    m_manager->SortMode = mode;
    // All three are set, as a click on the button already pressed would have unchecked it, leaving
    // no mode shown.
    for (int i = 0; i < 3; ++i)
        SortButtons[i]->setChecked(i == mode);
    if (QAction *a = m_sortItems->actions().value(mode))
        a->setChecked(true);
    RefreshTree();
}

void Tf_verze::ApplyDetails()
{
    if (!m_current)
        return;
    const QString notes = m_notes->toPlainText();
    // Splitting an empty text would give a list with one empty line, so no notes are passed as an
    // empty list. The text "a", line break, "b" gives two entries; ShowDetails joins them again
    // with the same character.
    m_manager->ApplyDetails(*m_current, e_nazev->text(), notes.isEmpty() ? QStringList() : notes.split(u'\n'));
}

void Tf_verze::ShowDetails(QTreeWidgetItem *node)
{
    // What was typed for the version shown goes into it first, also
    // without "Použít".
    ApplyDetails();
    // The name just stored may have changed the old version's caption, so its node is redrawn
    // while m_current still points to it.
    if (QTreeWidgetItem *old = NodeOf(m_current))
        updateNode(old);
    // Covers the filling of the fields below, which would otherwise count as typing and enable
    // b_apply.
    m_changingNode = true;
    TVerze *v = VersionOf(node);
    m_current = v;
    // With no version selected both buttons are off; with one selected exactly one is on,
    // depending on whether its model is held.
    sb_out->setEnabled(v && !v->ModelHeld);
    sb_in->setEnabled(v && v->ModelHeld);
    e_nazev->setText(v ? v->Name() : QString());
    e_verze->setText(v ? v->VERFULL : QString());
    e_created->setText(v ? dateTimeText(v->CREATED) : QString());
    e_modified->setText(v ? dateTimeText(v->MODIFIED) : QString());
    e_file->setText(v ? v->FILENAME : QString());
    m_notes->setPlainText(v ? v->DESCR.join(u'\n') : QString());
    b_apply->setEnabled(false);
    if (node)
        updateNode(node);
    m_changingNode = false;
}

// Updates only what depends on the version's state. The name and notes fields are left alone, so
// text being typed and not yet applied survives the callback.
void Tf_verze::versionChanged(TVerze &v)
{
    if (QTreeWidgetItem *node = NodeOf(&v))
        updateNode(node);
    if (&v == m_current) {
        sb_out->setEnabled(!v.ModelHeld);
        sb_in->setEnabled(v.ModelHeld);
        e_modified->setText(dateTimeText(v.MODIFIED));
    }
}

void Tf_verze::CheckOut()
{
    // After a successful opening the details are loaded again, which brings the buttons, the
    // fields and the node's icon up to date. A failed opening leaves the display as it was.
    if (m_current && m_manager->OpenVersion(*m_current))
        ShowDetails(NodeOf(m_current));
}

void Tf_verze::CheckIn()
{
    if (m_current && m_current->ModelHeld)
        m_manager->CheckInVersion(*m_current);
}

bool Tf_verze::CloseQuery()
{
    // Typed text that was not applied is stored first, so the manager decides about closing with
    // the details up to date.
    ApplyDetails();
    return m_manager->CloseQuery();
}

tf_design *Tf_verze::WindowOf(const TModel *model) const
{
    if (!model || !model->Proxy)
        return nullptr;
    // Only a TProxyDesign2 knows a window. A model without a proxy, or with one of another type,
    // gives null, and the callers then do nothing.
    auto *proxy = dynamic_cast<TProxyDesign2 *>(model->Proxy.get());
    return proxy ? proxy->Window() : nullptr;
}

TModel *Tf_verze::OpenVersionModel(const QString &fileName)
{
    // Without an opener function, or when it returns no window, the result is null and nothing has
    // been set up.
    tf_design *window = m_openWindow ? m_openWindow(fileName) : nullptr;
    if (!window)
        return nullptr;
    window->SetVersionManagerMode(true);
    // The window asks the manager before it closes, as long as both exist.
    QPointer<Tf_verze> self(this);
    // The window and the form can be destroyed in either order, so the closure holds both weakly
    // and allows the close once either is gone.
    QPointer<tf_design> guard(window);
    window->VersionCloseQuery = [self, guard] {
        if (!self || !guard)
            return true;
        TVerze *v = self->m_manager->VersionOfModel(guard->Model());
        // A model that belongs to no version of the manager may close without a question.
        return !v || self->m_manager->VersionWindowCloseQuery(*v);
    };
    return window->Model();
}

void Tf_verze::CloseModelWindow(TModel &model)
{
    if (tf_design *w = WindowOf(&model))
        w->CloseWithoutQuery();
}

void Tf_verze::SetModelCaption(TModel &model, const QString &caption)
{
    if (tf_design *w = WindowOf(&model))
        w->setWindowTitle(caption);
}

void Tf_verze::ActivateModelWindow(TModel &model)
{
    // A window that is not inside an MDI area cannot be activated this way and is skipped.
    if (tf_design *w = WindowOf(&model))
        if (w->mdiArea())
            w->mdiArea()->setActiveSubWindow(w);
}

int Tf_verze::AskStoreChoice(const TVerze &version, const TStoreQuestion &question)
{
    // With no question function set, the answer is to cancel.
    return AskChoice ? AskChoice(version, question) : scCancel;
}

QString Tf_verze::AskProjectFileName()
{
    return AskProjectFile ? AskProjectFile() : QString();
}

void Tf_verze::AddRecentFile(const QString &fileName)
{
    designHost().AddRecentFile(fileName);
}

Tf_verzeChild::Tf_verzeChild(QWidget *parent, std::function<tf_design *(const QString &)> openWindow)
    : QMdiSubWindow(parent)
{
    setObjectName(QStringLiteral("VersionManager"));
    // Closing deletes this window and with it the form, whose destructor stores the settings and
    // detaches the version windows.
    setAttribute(Qt::WA_DeleteOnClose);
    m_form = new Tf_verze(this, std::move(openWindow));
    setWidget(m_form);
    setWindowTitle(m_form->windowTitle());
    resize(560, 380);
}

void Tf_verzeChild::closeEvent(QCloseEvent *event)
{
    // A refusal must ignore the event and return before the base class handles it, or the window
    // would close in spite of it.
    if (!m_form->CloseQuery()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// ------------------------------------------------------------- Tf_VerConfirm

Tf_VerConfirm::Tf_VerConfirm(QWidget *parent, const TVerze &version, const QString &projectPath,
                             const TStoreQuestion &question)
    : TForm_predek(parent)
{
    setObjectName(QStringLiteral("f_VerConfirm"));
    setWindowTitle(QStringLiteral("%1 %2").arg(version.GetCaption(), projectPath));
    HelpContext = 625;
    auto *layout = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    // The order is fixed: the index of a text is also the button's ID and the value Choice
    // returns, and scCurrent is used as an index into Choices. Reordering the texts would change
    // what an answer means.
    const QString texts[4] = {QStringLiteral("Uložit do nové revize %1").arg(QString()),
                              QStringLiteral("Uložit do stávající revize %1").arg(version.GetCaption()),
                              QStringLiteral("Uložit do nové verze %1").arg(question.NextMajor),
                              QStringLiteral("Neukládat")};
    for (int i = 0; i < 4; ++i) {
        // The first text has an empty argument and so ends in a space, which trimmed() removes.
        Choices[i] = new QRadioButton(texts[i].trimmed(), this);
        Choices[i]->setObjectName(QStringLiteral("r_choice%1").arg(i));
        m_group->addButton(Choices[i], i);
        layout->addWidget(Choices[i]);
    }
    Choices[scCurrent]->setEnabled(question.CurrentEnabled);
    // Preselected must be 0 to 3, as it indexes Choices without a check.
    Choices[question.Preselected]->setChecked(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *help = nullptr;
    AddDialogButtons(buttons, b_ok, b_cancel, help);
    layout->addLayout(buttons);
    connect(b_ok, &QPushButton::clicked, this, [this] {
        Accepted = true;
        accept();
    });
}

int Tf_VerConfirm::Choice() const
{
    // A button is always preselected, so checkedId alone cannot show that the dialog was
    // cancelled; without OK the answer is scCancel.
    return Accepted ? m_group->checkedId() : scCancel;
}

// --------------------------------------------------------- Tf_verzovani_edit

Tf_verzovani_edit::Tf_verzovani_edit(QWidget *parent) : TForm_predek(parent)
{
    setObjectName(QStringLiteral("f_verzovani_edit"));
    setWindowTitle(QStringLiteral("Nový projekt"));
    HelpContext = 605;
    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Soubor"), this));
    e_file = new QLineEdit(this);
    e_file->setObjectName(QStringLiteral("e_file"));
    // Read-only, so the name comes from ChooseFile and not from typing.
    e_file->setReadOnly(true);
    fileRow->addWidget(e_file, 1);
    b_file = new QPushButton(QStringLiteral("..."), this);
    b_file->setObjectName(QStringLiteral("b_file"));
    fileRow->addWidget(b_file);
    layout->addLayout(fileRow);
    auto *numbers = new QLabel(QStringLiteral("První verze má číslo"), this);
    layout->addWidget(numbers);
    r_zero = new QRadioButton(QStringLiteral("0.0"), this);
    r_one = new QRadioButton(QStringLiteral("1.0"), this);
    r_one->setChecked(true);
    layout->addWidget(r_zero);
    layout->addWidget(r_one);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = nullptr, *help = nullptr;
    AddDialogButtons(buttons, b_ok, cancel, help);
    layout->addLayout(buttons);
    ChooseFile = [this] {
        QFileDialog dialog(this, QString(), GlobalSettings().ModelDir,
                           QStringLiteral("Soubory správce verzí (*.dp2);;Všechny soubory (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added by Qt when the name is typed without an extension: "plan" becomes "plan.dp2".
        dialog.setDefaultSuffix(QStringLiteral("dp2"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    connect(b_file, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile ? ChooseFile() : QString();
        // An empty result means the file dialog was cancelled, and the file chosen earlier is
        // kept.
        if (!file.isEmpty())
            e_file->setText(file);
    });
    connect(b_ok, &QPushButton::clicked, this, &Tf_verzovani_edit::b_okClick);
}

QString Tf_verzovani_edit::FileName() const
{
    return e_file->text();
}

int Tf_verzovani_edit::StartNumber() const
{
    // The two radio buttons exclude each other as children of one parent, so testing one is
    // enough: 1.0 gives 1 and 0.0 gives 0.
    return r_one->isChecked() ? 1 : 0;
}

void Tf_verzovani_edit::b_okClick()
{
    // Without a file name the dialog stays open after the message and Accepted is not set, so the
    // user can choose a file and press OK again.
    if (e_file->text().trimmed().isEmpty()) {
        userPrompt().showMessage(QStringLiteral("Není zadán název souboru."), IUserPrompt::Error);
        return;
    }
    Accepted = true;
    accept();
}
