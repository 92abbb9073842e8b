// The template editor window: its controls, the template tree and the
// panel of the shown template.  The commands are in
// templates_edit_commands.cpp, the editor definitions and packages in
// templates_edit_lists.cpp.

#include "templates_edit.h"
#include "tool_row.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "editors/ui/br2grid.h"
#include "generation/user_editors.h"
#include "model/datetime.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "scripting/ScriptHost.h"
#include "scripting/ui/TemplateVariableEditor.h"
#include "shell/glob.h"
#include "shell/langlist.h"
#include "shell/scriptlang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTextCursor>
#include <QTreeWidgetItemIterator>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {

// The hook is a function-local static, so it exists from the first call on and is shared by every
// editor window. It is handed out by reference because SetTemplateHighlighterHook assigns through
// it; until then it is empty, and applyHighlighter tests for that.
TTemplateHighlighterHook &highlighterHook()
{
    static TTemplateHighlighterHook hook;
    return hook;
}


// The icon of a template: by its language (the template language, script
// languages 1, 2, 3, any other), greyed when it is disabled.
QIcon templateIcon(const QWidget *w, const TTemplate &t)
{
    QStyle::StandardPixmap kind = QStyle::SP_FileIcon;
    switch (t.Language) {
    case 0: kind = QStyle::SP_FileIcon; break;
    case 1: kind = QStyle::SP_FileDialogContentsView; break;
    case 2: kind = QStyle::SP_FileDialogDetailedView; break;
    case 3: kind = QStyle::SP_FileDialogListView; break;
    default: kind = QStyle::SP_FileDialogInfoView; break;
    }
    const QIcon icon = w->style()->standardIcon(kind);
    if (t.Enabled)
        return icon;
    // The greyed look comes from rendering the icon once in Disabled mode at 16 pixels and
    // wrapping that pixmap in a new icon.
    return QIcon(icon.pixmap(16, QIcon::Disabled));
}

} // namespace

// Replaces the hook for the whole process. Windows already open pick it up at their next
// applyHighlighter call, that is when a template is shown or its script language changes; nothing
// is recoloured here.
void SetTemplateHighlighterHook(TTemplateHighlighterHook hook)
{
    highlighterHook() = std::move(hook);
}

// =============================================================== creation

TF_view_sablony::TF_view_sablony(QWidget *owner, TModel &model, TTemplateToolsEnvironment environment)
    : TForm_predek(owner, QStringLiteral("TemplatesEdit"))
    , m_model(model)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("F_view_sablony"));
    setWindowTitle(QStringLiteral("Editor šablon"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    HelpContext = 1230;
    // The environment parameter has been moved into m_env by now, so the context must be filled
    // from m_env and not from the parameter.
    TTemplateEditorContext context;
    context.Model = &model;
    context.SystemSets = m_env.SystemSets;
    context.UserSets = m_env.UserSets;
    context.Expert = m_env.Expert;
    // The closure below shares ownership of the list, so the names remain available to the session
    // after this constructor has returned.
    auto languages = std::make_shared<TLanguages>(TLanguages::CreateWithNeutral());
    context.LanguageName = [languages](const QString &code) {
        // The code is trimmed and upper-cased before the lookup, so " cs " is searched as "CS". A
        // code that is not in the list yields an empty name.
        const int at = languages->IndexOfCode(code.trimmed().toUpper());
        return at >= 0 ? languages->Names.at(at) : QString();
    };
    // The session must exist before the tree is built, because BuildTemplateTree and
    // addTemplateNode ask it for templates, levels and node texts.
    m_session = std::make_unique<TTemplateEditorSession>(std::move(context));

    createControls();
    createMenus();
    AskSaveFileName = [this](const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(this, caption, start, filter);
    };

    // FormCreate.
    m_loading = true;
    m_ExpertImport->setVisible(false);
    // Without global settings the source editor keeps its default font.
    if (TGlobal *g = GlobalSettingsIfAny()) {
        QFont font(g->EditorFontName, g->EditorFontSize);
        font.setBold(g->EditorFontBold);
        font.setItalic(g->EditorFontItalic);
        m_ScriptSource->setFont(font);
    }
    m_Expert->menuAction()->setVisible(m_env.Expert);
    // The first item added to an empty combo box becomes current and emits a change signal.
    // m_loading is on at this point, so those signals neither mark anything modified nor call the
    // highlighter.
    fillChoiceLists();
    setEditing(false);
    m_tools.OnLogChanged = [this] { refreshLog(); };
    m_tools.ShowError = [](const QString &text) { userPrompt().showMessage(text, IUserPrompt::Warning); };
    // The tools call this back to bring the values typed on the variables page into
    // m_tools.Variables, which the panel was given by pointer.
    m_tools.ReadPanelValues = [this] { VariablePanel->ReadValues(); };
    // The working list must be filled before the grid that shows it; the destructor releases it
    // again with FreeWorkingEditors.
    FillWorkingEditors(m_editors, m_model);
    FillEditorGrid();
    BuildTemplateTree();
    BuildPackageTree();
    m_loading = false;
    setModified(false);
}

TF_view_sablony::~TF_view_sablony()
{
    FreeWorkingEditors(m_editors);
}

// Creates the widgets first and connects their signals last, so setting up a control cannot reach
// a handler. The choice boxes stay empty here and get their entries from fillChoiceLists.
void TF_view_sablony::createControls()
{
    auto *layout = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);

    auto *tools = new QHBoxLayout;
    // The button pointer is taken by reference, so that AddToolButton can set the member itself.
    auto button = [this, tools](QToolButton *&b, const char *name, const QString &text, const QString &hint) {
        AddToolButton(this, tools, b, name, text, hint);
    };
    button(sb_ok, "sb_ok", QStringLiteral("OK"), QStringLiteral("OK"));
    button(sb_cancel, "sb_cancel", QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    button(sb_print, "sb_print", QStringLiteral("Tisk"), QStringLiteral("Tisk"));
    button(SpeedButton2, "SpeedButton2", QStringLiteral("Fonty"), QStringLiteral("Fonty"));
    button(SpeedButton1, "SpeedButton1", QStringLiteral("Help"), QStringLiteral("Help"));
    button(sb_gener, "sb_gener", QStringLiteral("SQL"), QStringLiteral("Generování SQL skriptu"));
    button(sb_ValidScript, "sb_ValidScript", QStringLiteral("Kontrola"), QStringLiteral("Kontrola syntaxe"));
    button(sb_RunScript, "sb_RunScript", QStringLiteral("Spustit"), QStringLiteral("Spustit skript"));
    button(sb_up, "sb_up", QStringLiteral("Nahoru"), QStringLiteral("Nahoru"));
    button(sb_down, "sb_down", QStringLiteral("Dolů"), QStringLiteral("Dolů"));
    button(sb_rtf, "sb_rtf", QStringLiteral("RTF"), QStringLiteral("RTF report"));
    button(sb_html, "sb_html", QStringLiteral("HTML"), QStringLiteral("HTML report"));
    c_sablony = new QComboBox(this);
    c_sablony->setObjectName(QStringLiteral("c_sablony"));
    c_sablony->setToolTip(QStringLiteral("Výběr šablony pro kopirování"));
    c_sablony->setMinimumContentsLength(24);
    tools->addWidget(c_sablony);
    button(sb_loadtemplate, "sb_loadtemplate", QStringLiteral("Kopírovat"), QStringLiteral("Kopírování šablony"));
    tools->addStretch();
    layout->addLayout(tools);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Tab "Šablony": the tree beside the pages of the shown template.
    auto *split = new QSplitter;
    TreeView1 = new QTreeWidget(split);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    DetailPages = new QTabWidget(split);
    DetailPages->setObjectName(QStringLiteral("DetailPages"));

    auto *props = new QWidget;
    auto *form = new QFormLayout(props);
    auto edit = [props, form](QLineEdit *&e, const char *name, const QString &label) {
        e = new QLineEdit(props);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
    };
    auto combo = [props, form](QComboBox *&c, const char *name, const QString &label) {
        c = new QComboBox(props);
        c->setObjectName(QString::fromLatin1(name));
        form->addRow(label, c);
    };
    edit(e_name, "e_name", QStringLiteral("Název"));
    edit(e_caption, "e_caption", QStringLiteral("Titulek"));
    combo(cb_kategorie, "cb_kategorie", QStringLiteral("Kategorie"));
    combo(cb_languages, "cb_languages", QStringLiteral("Jazyk"));
    combo(cb_langtempl, "cb_langtempl", QStringLiteral("Skriptovací jazyk"));
    combo(cb_EventType, "cb_EventType", QStringLiteral("Událost"));
    ch_mainscript = new QCheckBox(QStringLiteral("Přímo spustitelný"), props);
    ch_mainscript->setObjectName(QStringLiteral("ch_mainscript"));
    form->addRow(QString(), ch_mainscript);
    ch_enabled = new QCheckBox(QStringLiteral("Enabled"), props);
    ch_enabled->setObjectName(QStringLiteral("ch_enabled"));
    form->addRow(QString(), ch_enabled);
    edit(e_autor, "e_autor", QStringLiteral("Autor"));
    edit(e_company, "e_company", QStringLiteral("Firma"));
    edit(e_verze, "e_verze", QStringLiteral("Verze"));
    edit(e_DateCreate, "e_DateCreate", QStringLiteral("Datum vytvoření"));
    edit(e_DateModified, "e_DateModified", QStringLiteral("Datum úpravy"));
    edit(e_package, "e_package", QStringLiteral("Balíček"));
    // These three fields are for display: showTemplate fills them, but panelValues does not read
    // them back, so typing in them could not be stored.
    e_DateCreate->setReadOnly(true);
    e_DateModified->setReadOnly(true);
    e_package->setReadOnly(true);
    DetailPages->addTab(props, QStringLiteral("Vlastnosti"));

    m_ScriptSource = new QsciScintilla;
    m_ScriptSource->setObjectName(QStringLiteral("m_ScriptSource"));
    m_ScriptSource->setUtf8(true);
    // Lines typed here end with a bare newline. panelValues splits the text at that character, so
    // another mode would leave a carriage return at the end of the stored lines.
    m_ScriptSource->setEolMode(QsciScintilla::EolUnix);
    m_ScriptSource->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin is as wide as five digits, enough for line numbers up to 99999.
    m_ScriptSource->setMarginWidth(0, QStringLiteral("00000"));
    m_ScriptSource->setContextMenuPolicy(Qt::CustomContextMenu);
    DetailPages->addTab(m_ScriptSource, QStringLiteral("Text"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("m_description"));
    DetailPages->addTab(m_description, QStringLiteral("Poznámka"));
    sc_variables = new QScrollArea;
    sc_variables->setObjectName(QStringLiteral("sc_variables"));
    sc_variables->setWidgetResizable(true);
    DetailPages->addTab(sc_variables, QStringLiteral("Uživatelské proměnné skriptu"));
    m_console = new QPlainTextEdit;
    m_console->setObjectName(QStringLiteral("m_console"));
    m_console->setReadOnly(true);
    DetailPages->addTab(m_console, QStringLiteral("Log"));
    // Index 1 is DetailPages, since the tree was added to the splitter first. The pages, not the
    // tree, take most of the extra width when the window grows.
    split->setStretchFactor(1, 2);
    PageControl->addTab(split, QStringLiteral("Šablony"));

    // Tab "Editory proměnných".
    auto *editorsPage = new QWidget;
    auto *editorsLayout = new QVBoxLayout(editorsPage);
    g_VarEdit = new TBR2Grid(editorsPage);
    g_VarEdit->setObjectName(QStringLiteral("g_VarEdit"));
    g_VarEdit->setColumnCount(7);
    g_VarEdit->SetHeaderRow({QStringLiteral("Č"), QStringLiteral("Proměnná"), QStringLiteral("Popis"),
                             QStringLiteral("Pořadí"), QStringLiteral("Platnost"), QStringLiteral("Typ"),
                             QStringLiteral("Majitel")});
    g_VarEdit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_VarEdit->setSelectionBehavior(QAbstractItemView::SelectRows);
    editorsLayout->addWidget(g_VarEdit, 1);
    auto *editorButtons = new QHBoxLayout;
    auto push = [editorsPage, editorButtons](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, editorsPage);
        b->setObjectName(QString::fromLatin1(name));
        editorButtons->addWidget(b);
    };
    push(b_UserEdit_add, "b_UserEdit_add", QStringLiteral("&Add"));
    push(b_useredit_edit, "b_useredit_edit", QStringLiteral("&Edit"));
    push(b_useredit_delete, "b_useredit_delete", QStringLiteral("&Delete"));
    push(b_apply, "b_apply", QStringLiteral("Apply"));
    editorButtons->addStretch();
    editorsLayout->addLayout(editorButtons);
    PageControl->addTab(editorsPage, QStringLiteral("Editory proměnných"));

    // Tab "Balíčky".
    PackagesTree = new QTreeWidget;
    PackagesTree->setObjectName(QStringLiteral("PackagesTree"));
    PackagesTree->setHeaderHidden(true);
    PackagesTree->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl->addTab(PackagesTree, QStringLiteral("Balíčky"));
    layout->addWidget(PageControl, 1);
    resize(900, 640);

    VariablePanel = new TTemplateVariableEditor(this);
    VariablePanel->SetScrollBox(sc_variables);
    // The panel gets the address of the tools' variables, not a list of its own, so it works on
    // the same variables that a DefineVariables run uses.
    VariablePanel->SetVariables(&m_tools.Variables);

    // Every change of a control marks the shown template modified.
    for (QLineEdit *e : {e_name, e_caption, e_autor, e_company, e_verze})
        connect(e, &QLineEdit::textChanged, this, &TF_view_sablony::controlChanged);
    // The cursor signal also comes when the user clicks or moves within the field. Setting the
    // text moves the cursor and raises the signal again, but the caption is no longer empty then,
    // so the handler does not loop. The text change itself marks the template modified.
    connect(e_caption, &QLineEdit::cursorPositionChanged, this, [this] {
        // An empty caption starts from the name.
        if (!m_loading && e_caption->hasFocus() && e_caption->text().isEmpty() && !e_name->text().isEmpty())
            e_caption->setText(e_name->text());
    });
    for (QComboBox *c : {cb_kategorie, cb_languages, cb_EventType})
        connect(c, &QComboBox::currentIndexChanged, this, &TF_view_sablony::controlChanged);
    // The script language has its own handler because the highlighter and the syntax check button
    // depend on it; that handler ends in controlChanged like the others.
    connect(cb_langtempl, &QComboBox::currentIndexChanged, this, &TF_view_sablony::languageChanged);
    // The clicked signal comes from the user and not from setChecked, so filling the panel does
    // not raise it.
    for (QCheckBox *c : {ch_mainscript, ch_enabled})
        connect(c, &QCheckBox::clicked, this, &TF_view_sablony::controlChanged);
    // Unlike clicked, this signal also comes when code sets the text. Loading a template is told
    // apart from typing by m_loading, while LoadTemplateFromCopySource relies on the signal to
    // mark its change.
    connect(m_ScriptSource, &QsciScintilla::textChanged, this, &TF_view_sablony::controlChanged);
    connect(m_description, &QPlainTextEdit::textChanged, this, &TF_view_sablony::controlChanged);

    connect(b_UserEdit_add, &QPushButton::clicked, this, &TF_view_sablony::AddEditor);
    connect(b_useredit_edit, &QPushButton::clicked, this, &TF_view_sablony::EditEditor);
    connect(b_useredit_delete, &QPushButton::clicked, this, &TF_view_sablony::DeleteEditor);
    connect(b_apply, &QPushButton::clicked, this, &TF_view_sablony::ApplyEditors);
    connect(g_VarEdit, &QTableWidget::cellDoubleClicked, this, [this] { EditEditor(); });
    // This fires for selection by code as well as by the user. Code that must move the selection
    // without showing another node sets m_selecting around it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TF_view_sablony::currentNodeChanged);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        // No collapsing while the shown template waits for OK or Cancel.
        if (m_modified)
            QMetaObject::invokeMethod(this, [item] { item->setExpanded(true); }, Qt::QueuedConnection);
    });
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this, &TF_view_sablony::treeContextMenu);
    connect(PackagesTree, &QTreeWidget::customContextMenuRequested, this, &TF_view_sablony::packageContextMenu);
    connect(PackagesTree, &QTreeWidget::itemChanged, this, &TF_view_sablony::packageItemChanged);
}

// The entries carry their stored value as item data, which showTemplate looks up and panelValues
// reads back, so their order is free. There are two exceptions: the event box stores the index
// itself, and the internal script must be the first entry of cb_langtempl.
void TF_view_sablony::fillChoiceLists()
{
    const TLanguages languages = TLanguages::CreateWithNeutral();
    // The data is the language code. showTemplate searches for it trimmed and in upper case, and
    // findData compares case-sensitively, so the codes in the list have to be upper case to be
    // found.
    for (int i = 0; i < languages.Names.size(); ++i)
        cb_languages->addItem(languages.Names.at(i), languages.Codes.at(i));
    // This entry must keep index 0, because languageChanged enables the syntax check for any index
    // above 0.
    cb_langtempl->addItem(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Interní skript"), 0);
    std::vector<std::pair<QString, int>> scriptLanguages;
    if (TGlobal *g = GlobalSettingsIfAny(); g && g->ScriptLanguages)
        for (const auto &l : g->ScriptLanguages->Languages())
            scriptLanguages.emplace_back(l.name, l.id);
    // With no global settings, or with an empty language list in them, languages 1 and 2 are
    // offered under the names the script host gives them.
    if (scriptLanguages.empty())
        for (int id : {1, 2})
            scriptLanguages.emplace_back(scriptHost().GetScriptLanguageName(id), id);
    for (const auto &[name, id] : scriptLanguages) {
        // The probe is a throwaway template that carries the language number into templateIcon, so
        // the box and the tree show the same icon for a language.
        TTemplate probe(nullptr);
        probe.Language = id;
        cb_langtempl->addItem(templateIcon(this, probe), name, id);
    }
    const QStringList &categories = ScriptCategoryCaptions();
    for (int i = 0; i < categories.size(); ++i)
        cb_kategorie->addItem(categories.at(i), i);
    // The position is the stored value: panelValues saves the index 0, 1 or 2 and showTemplate
    // sets it again. Reordering these entries would change the meaning of stored templates.
    cb_EventType->addItems({QStringLiteral("Žádná"), QStringLiteral("OnAppStart"), QStringLiteral("OnHTMLTemplateLoad")});
}

// ================================================================== tree

QTreeWidgetItem *TF_view_sablony::addTemplateNode(QTreeWidgetItem *parent, TTemplate *t)
{
    auto *node = new QTreeWidgetItem(parent);
    node->setData(0, KindRole, nkTemplate);
    // The node holds a plain pointer and does not own the template. When templates are removed or
    // replaced, the tree has to be rebuilt, as afterTemplatesChanged does.
    node->setData(0, TemplateRole, QVariant::fromValue(static_cast<void *>(t)));
    node->setData(0, LevelRole, m_session->LevelOf(*t));
    node->setData(0, CategoryRole, t->Category);
    node->setData(0, EntityRole, t->IdParent);
    // This must come after the kind and the pointer are set, because refreshTemplateNode finds its
    // template through TemplateOf, which reads both.
    refreshTemplateNode(node);
    return node;
}

// Brings text, icon and category of a node up to date after a store. The level and entity roles
// are left alone, since a move to another category keeps both. Nodes that are no template are
// ignored.
void TF_view_sablony::refreshTemplateNode(QTreeWidgetItem *node)
{
    TTemplate *t = TemplateOf(node);
    if (!t)
        return;
    node->setText(0, m_session->NodeText(*t));
    node->setIcon(0, templateIcon(this, *t));
    node->setData(0, CategoryRole, t->Category);
}

// Builds every category with a node for each level, and under the entity level a node for each
// entity of the model, even where there are no templates. Two entities thus give two entity nodes
// in each category. The former selection is lost and the panel ends up empty.
void TF_view_sablony::BuildTemplateTree()
{
    m_selecting = true;
    // The shown node is forgotten before clear deletes it, because setModified writes its font
    // through m_shown.
    m_shown = nullptr;
    TreeView1->clear();
    m_roots.clear();
    m_levels.clear();
    const QStringList &categories = ScriptCategoryCaptions();
    const QStringList &levels = TemplateGroupCaptions();
    for (int c = 0; c < categories.size(); ++c) {
        auto *root = new QTreeWidgetItem(TreeView1, {categories.at(c)});
        root->setData(0, KindRole, nkCategory);
        root->setData(0, CategoryRole, c);
        m_roots.push_back(root);
        // The array is indexed by the level number itself, so tlEntity may be at most 5. Slots
        // that belong to no level stay null.
        std::array<QTreeWidgetItem *, 6> levelNodes{};
        for (int level = tlSystem; level <= tlEntity; ++level) {
            auto *node = new QTreeWidgetItem(root, {levels.at(level)});
            node->setData(0, KindRole, nkLevel);
            node->setData(0, LevelRole, level);
            node->setData(0, CategoryRole, c);
            levelNodes[size_t(level)] = node;
            // Levels above the entity level hold their templates directly; the entity level puts
            // them one step deeper, under the entity nodes.
            if (level < tlEntity) {
                for (TTemplate *t : m_session->TemplatesOf(level, c))
                    addTemplateNode(node, t);
                continue;
            }
            for (const TEntity *e : m_model.Entities) {
                auto *entityNode = new QTreeWidgetItem(node, {e->Name()});
                entityNode->setData(0, KindRole, nkEntity);
                entityNode->setData(0, LevelRole, tlEntity);
                entityNode->setData(0, CategoryRole, c);
                entityNode->setData(0, EntityRole, e->ID());
                for (TTemplate *t : m_session->TemplatesOf(tlEntity, c, e->ID()))
                    addTemplateNode(entityNode, t);
            }
        }
        // One entry is added per category, in step with m_roots, so the same category number
        // indexes both lists.
        m_levels.push_back(levelNodes);
    }
    m_selecting = false;
    // Selection signals were suppressed during the build, so the panel has to be emptied
    // explicitly.
    showNode(nullptr);
    FillCopySourceList();
}

// Returns null for a category out of range, so callers can pass an unchecked number and test the
// result.
QTreeWidgetItem *TF_view_sablony::RootNode(int category) const
{
    return category >= 0 && category < int(m_roots.size()) ? m_roots[size_t(category)] : nullptr;
}

QTreeWidgetItem *TF_view_sablony::LevelNode(int level, int category) const
{
    if (category < 0 || category >= int(m_levels.size()) || level < tlSystem || level > tlEntity)
        return nullptr;
    return m_levels[size_t(category)][size_t(level)];
}

// Searches the children of the entity level for the id. Null means an unknown category or an
// entity that was not in the model when the tree was built.
QTreeWidgetItem *TF_view_sablony::EntityNode(int category, qint32 entityId) const
{
    QTreeWidgetItem *level = LevelNode(tlEntity, category);
    if (!level)
        return nullptr;
    for (int i = 0; i < level->childCount(); ++i)
        if (level->child(i)->data(0, EntityRole).toInt() == entityId)
            return level->child(i);
    return nullptr;
}

TTemplate *TF_view_sablony::TemplateOf(const QTreeWidgetItem *node) const
{
    // Category, level and entity nodes carry no template pointer, so the kind is checked before
    // the pointer is read. Callers use the null result to mean that no template is shown.
    if (!node || node->data(0, KindRole).toInt() != nkTemplate)
        return nullptr;
    return static_cast<TTemplate *>(node->data(0, TemplateRole).value<void *>());
}

QTreeWidgetItem *TF_view_sablony::NodeOf(const TTemplate *t) const
{
    // Walks the whole tree node by node, so the cost grows with the number of nodes.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (TemplateOf(*it) == t)
            return *it;
    return nullptr;
}

// Goes by m_shown, not by the current item of the tree. The two differ while currentNodeChanged
// runs: the tree is already on the new node, but the panel still holds the values of the old one.
TTemplate *TF_view_sablony::CurrentTemplate() const
{
    return TemplateOf(m_shown);
}

// Setting the current item runs currentNodeChanged before it returns, and that may put the
// selection back when the shown template has unsaved changes. Comparing afterwards tells the
// caller whether the change was accepted.
bool TF_view_sablony::SelectNode(QTreeWidgetItem *node)
{
    TreeView1->setCurrentItem(node);
    return TreeView1->currentItem() == node;
}

void TF_view_sablony::ShowCategory(int category)
{
    // An unknown category does nothing. The node is expanded and scrolled to even when unsaved
    // changes keep the selection where it was.
    if (QTreeWidgetItem *root = RootNode(category)) {
        root->setExpanded(true);
        SelectNode(root);
        TreeView1->scrollToItem(root);
    }
}

// Decides whether the panel may leave the shown template. Unsaved changes either block the move
// or, with quick edit on, are stored first.
void TF_view_sablony::currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_selecting)
        return;
    if (m_modified && current != m_shown) {
        if (!m_QuickEdit->isChecked()) {
            // The shown template waits for OK or Cancel.
            QApplication::beep();
            // The flag keeps this step back from entering the handler again, which would otherwise
            // treat it as another change of node.
            m_selecting = true;
            TreeView1->setCurrentItem(previous);
            m_selecting = false;
            return;
        }
        // This must precede showNode, because StoreTemplate reads the panel and writes to the
        // template of m_shown, and both are replaced there.
        StoreTemplate();
    }
    showNode(current);
}

// ================================================================= panel

void TF_view_sablony::clearProperties()
{
    for (QLineEdit *e : {e_name, e_caption, e_autor, e_company, e_verze, e_DateCreate, e_DateModified, e_package})
        e->clear();
    // Index -1 means no choice; panelValues turns it into 0 or an empty code.
    for (QComboBox *c : {cb_kategorie, cb_languages, cb_langtempl, cb_EventType})
        c->setCurrentIndex(-1);
    ch_mainscript->setChecked(false);
    ch_enabled->setChecked(false);
    m_description->clear();
}

// Switches the panel to another node, or empties it for null and for nodes that are no template.
// Loading stays on throughout, so filling the controls does not count as editing. Unsaved changes
// are not stored here; currentNodeChanged sees to that beforehand.
void TF_view_sablony::showNode(QTreeWidgetItem *node)
{
    m_loading = true;
    m_shown = node;
    // The controls of the former template go first, so a template that defines no variables leaves
    // the page empty.
    VariablePanel->Clear();
    TTemplate *t = TemplateOf(node);
    if (t) {
        sb_ValidScript->setEnabled(t->Language > 0);
        sb_RunScript->setEnabled(t->Language > 0 && t->MainScript);
        if (t->Language > 0 && t->MainScript) {
            // The input controls of the script's variables; a template from
            // outside runs nothing here until the user agreed.
            VariablePanel->SetVariables(&m_tools.Variables);
            // The input controls are built just for the result Ran; after any other outcome the
            // variables page stays empty while the rest of the template is still shown.
            if (m_tools.RunTemplateProcedure(*t, QStringLiteral("DefineVariables"), true, &m_model)
                == TTemplateEditorTools::TRun::Ran)
                VariablePanel->BuildControls();
        }
        showTemplate(*t);
        // Whether the fields can be edited depends on the level the template belongs to, as judged
        // by the session.
        setEditing(m_session->CanEditLevel(m_session->LevelOf(*t)));
    } else {
        // clearProperties does not touch the source text, so it is emptied here.
        m_ScriptSource->clear();
        sb_ValidScript->setEnabled(false);
        sb_RunScript->setEnabled(false);
        clearProperties();
        setEditing(false);
    }
    m_loading = false;
    m_modified = true;  // so that the state below is applied
    setModified(false);
}

void TF_view_sablony::showTemplate(TTemplate &t)
{
    // The former flag is kept and put back at the end. Called from showNode, loading therefore
    // stays on afterwards; called from StoreTemplate or RevertTemplate, it goes off again.
    const bool loading = std::exchange(m_loading, true);
    e_name->setText(t.Name());
    e_caption->setText(t.Caption);
    // findData gives -1 for a value that is not in the list, which leaves the box without a
    // choice. The same holds for the two boxes below.
    cb_kategorie->setCurrentIndex(cb_kategorie->findData(t.Category));
    cb_langtempl->setCurrentIndex(cb_langtempl->findData(t.Language));
    cb_languages->setCurrentIndex(cb_languages->findData(t.LanguageWin.trimmed().toUpper()));
    m_ScriptSource->setText(t.Value.join(QLatin1Char('\n')));
    // The position holds line, column and first visible line, in the order panelValues saves them.
    // It is set after the text, because replacing the text resets the cursor.
    m_ScriptSource->setCursorPosition(t.EditorPositions[0], t.EditorPositions[1]);
    m_ScriptSource->setFirstVisibleLine(t.EditorPositions[2]);
    applyHighlighter(t.Language);
    ch_mainscript->setChecked(t.MainScript);
    // The box has three entries, so larger values show the last one: a stored 5 selects index 2.
    cb_EventType->setCurrentIndex(std::min<int>(t.EventScriptType, 2));
    ch_enabled->setChecked(t.Enabled);
    e_autor->setText(t.Author);
    e_company->setText(t.Company);
    e_verze->setText(t.Version);
    e_DateCreate->setText(DateTimeToQDateTime(t.Created).date().toString(QStringLiteral("d.M.yyyy")));
    e_DateModified->setText(DateTimeToQDateTime(t.Modified).date().toString(QStringLiteral("d.M.yyyy")));
    QString package;
    if (t.HasPackage()) {
        package = QStringLiteral("error");
        // User sets are searched before system sets and the first match wins. A missing set is
        // skipped, and if no package has the GUID the field keeps the text "error".
        for (const tlist_sady_predek *sets : {static_cast<const tlist_sady_predek *>(m_env.UserSets),
                                              static_cast<const tlist_sady_predek *>(m_env.SystemSets)}) {
            if (!sets || package != QStringLiteral("error"))
                continue;
            for (const TPackage *p : sets->Packages)
                if (p->GUID() == t.PackageGuid) {
                    package = p->Name();
                    // This leaves just the inner loop; the test at the top of the outer loop then
                    // skips the remaining set.
                    break;
                }
        }
    }
    e_package->setText(package);
    m_description->setPlainText(t.Description);
    m_loading = loading;
}

void TF_view_sablony::applyHighlighter(int language)
{
    // Without a hook the source is shown with no highlighting set here.
    if (highlighterHook())
        highlighterHook()(m_ScriptSource, language);
}

// The source and the description become read-only instead of disabled, so their text can still be
// scrolled, selected and copied. The variables page is not in the list and stays usable for
// templates that cannot be edited.
void TF_view_sablony::setEditing(bool on)
{
    m_editing = on;
    for (QWidget *w : std::initializer_list<QWidget *>{c_sablony, sb_loadtemplate, sb_up, sb_down, ch_enabled, cb_langtempl,
                                                        cb_kategorie, cb_languages, ch_mainscript, cb_EventType, e_name,
                                                        e_caption, e_autor, e_company, e_verze, e_DateCreate,
                                                        e_DateModified})
        w->setEnabled(on);
    m_ScriptSource->setReadOnly(!on);
    m_description->setReadOnly(!on);
}

// Keeps the buttons, the menu commands and the bold node in step with the modified state. An
// unchanged state returns at once, which is why showNode sets the flag by hand before calling
// this.
void TF_view_sablony::setModified(bool on)
{
    if (m_modified == on)
        return;
    m_modified = on;
    sb_ok->setEnabled(on);
    m_Ok->setEnabled(on);
    sb_cancel->setEnabled(on);
    m_Cancel->setEnabled(on);
    // Generating and running are off while changes wait, since the template does not yet hold what
    // the panel shows.
    sb_gener->setEnabled(!on);
    const TTemplate *t = CurrentTemplate();
    sb_RunScript->setEnabled(!on && t && t->Language != 0 && t->MainScript);
    if (m_shown) {
        QFont font = m_shown->font(0);
        font.setBold(on);
        m_shown->setFont(0, font);
    }
}

// Common end of the change signals. Filling the panel and changes with no template shown are
// ignored.
void TF_view_sablony::controlChanged()
{
    if (!m_loading && CurrentTemplate())
        setModified(true);
}

void TF_view_sablony::languageChanged()
{
    if (m_loading)
        return;
    // The colours follow the choice in the box at once, although the template gets the new
    // language only when it is stored.
    applyHighlighter(cb_langtempl->currentData().toInt());
    sb_ValidScript->setEnabled(cb_langtempl->currentIndex() > 0);
    controlChanged();
}

// Collects the panel into plain values without touching the template; StoreTemplate passes them to
// the session.
TTemplateValues TF_view_sablony::panelValues() const
{
    TTemplateValues v;
    v.Name = e_name->text();
    v.Caption = e_caption->text();
    v.Category = cb_kategorie->currentIndex() >= 0 ? cb_kategorie->currentData().toInt() : 0;
    v.LanguageWin = cb_languages->currentIndex() >= 0 ? cb_languages->currentData().toString() : QString();
    v.Language = cb_langtempl->currentIndex() >= 0 ? cb_langtempl->currentData().toInt() : 0;
    // An empty box has index -1, which would become 255 in the unsigned byte, so it is raised to 0
    // first.
    v.EventScriptType = quint8(std::max(0, cb_EventType->currentIndex()));
    v.MainScript = ch_mainscript->isChecked();
    v.Enabled = ch_enabled->isChecked();
    v.Author = e_autor->text();
    v.Company = e_company->text();
    v.Version = e_verze->text();
    v.Description = m_description->toPlainText();
    const QString text = m_ScriptSource->text();
    // Splitting an empty string would give one empty line, so an empty text is turned into an
    // empty list. Otherwise this reverses the join in showTemplate: "a\nb" gives the two lines "a"
    // and "b".
    v.Value = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    int line = 0, column = 0;
    m_ScriptSource->getCursorPosition(&line, &column);
    v.EditorPositions = {line, column, m_ScriptSource->firstVisibleLine()};
    return v;
}

// Writes the panel into the shown template and brings the tree and the copy list up to date.
// Without a shown template it just clears the modified state.
void TF_view_sablony::StoreTemplate()
{
    TTemplate *t = CurrentTemplate();
    if (t) {
        QTreeWidgetItem *node = m_shown;
        const bool moved = m_session->StoreTemplate(*t, panelValues());
        refreshTemplateNode(node);
        // The panel is filled again from the template, so it shows what the session actually
        // stored.
        showTemplate(*t);
        if (moved) {
            // The node goes to the same level (and entity) of the new category.
            const int level = m_session->LevelOf(*t);
            QTreeWidgetItem *target = level == tlEntity ? EntityNode(t->Category, t->IdParent)
                                                        : LevelNode(level, t->Category);
            // If the new category has no matching node, the tree node stays where it is, although
            // the template has already been stored.
            if (target && node->parent()) {
                // Quick edit stores on the way to another node: that one
                // stays the chosen one.
                QTreeWidgetItem *current = TreeView1->currentItem();
                // Taking out a node can change the current item, and that signal must not reach
                // currentNodeChanged in the middle of the move.
                m_selecting = true;
                // removeChild detaches the node without deleting it, so m_shown stays valid and
                // the same node can be added to the target.
                node->parent()->removeChild(node);
                target->addChild(node);
                TreeView1->setCurrentItem(current == node ? node : current);
                m_selecting = false;
                TreeView1->scrollToItem(node);
            }
        }
        FillCopySourceList();
    }
    setModified(false);
}

// Fills the panel again from the template, which still holds the last stored values, so everything
// typed since then is dropped.
void TF_view_sablony::RevertTemplate()
{
    if (TTemplate *t = CurrentTemplate())
        showTemplate(*t);
    setModified(false);
}

void TF_view_sablony::FillCopySourceList()
{
    const int previous = c_sablony->currentIndex();
    c_sablony->clear();
    for (const auto &source : m_session->CopySources(m_SortCombo && m_SortCombo->isChecked()))
        c_sablony->addItem(source.Caption, QVariant::fromValue(static_cast<void *>(source.Template)));
    // The choice is kept by position, not by template. With a former index 7 and five entries
    // left, index 4 is chosen; an empty list gives -1.
    c_sablony->setCurrentIndex(std::min(previous, c_sablony->count() - 1));
}

void TF_view_sablony::LoadTemplateFromCopySource()
{
    if (!CurrentTemplate() || c_sablony->currentIndex() < 0)
        return;
    // The entry holds a plain pointer to the template, so the list must be refilled when templates
    // change; BuildTemplateTree and StoreTemplate both do that.
    const auto *source = static_cast<const TTemplate *>(c_sablony->currentData().value<void *>());
    if (!source)
        return;
    // Both wait for OK like every other change of the panel.
    m_ScriptSource->setText(source->Value.join(QLatin1Char('\n')));
    e_name->setText(source->Name());
}

void TF_view_sablony::refreshLog()
{
    // The whole log is set anew on each change, which puts the view at the top, so the cursor is
    // moved to the end to show the newest lines.
    m_console->setPlainText(m_tools.LogText.Text());
    m_console->moveCursor(QTextCursor::End);
}

TPackageContext TF_view_sablony::packageContext()
{
    // The context holds pointers to the window's model, sets and working editors, so package
    // operations act on these directly and the context must not outlive the window.
    return {&m_model, m_env.SystemSets, m_env.UserSets, &m_editors};
}

// Call this after templates were added, removed or replaced from outside the panel. The tree comes
// first because it drops the shown node and its template pointers; changes still waiting in the
// panel are discarded, and no node is selected afterwards.
void TF_view_sablony::afterTemplatesChanged()
{
    BuildTemplateTree();
    BuildPackageTree();
    FillEditorGrid();
}
