#pragma once
// TF_view_sablony ("Editor šablon"): the window in which the user sees and
// edits every template a model can reach (the system and user template
// sets, the model's definition and its user override, the model's own
// templates and those bound to entities), runs and checks script
// templates, edits the user-variable editor definitions and the template
// packages, and exports and imports template files.
//
// The rules are the core's: the template operations in
// generation/template_editor.h, the script tools in
// scripting/TemplateEditorRun.h, the editor definitions in
// generation/user_editors.h, the packages in generation/template_packages.h.
// The window shows them and asks the questions.

#include "editors/ui/form_predek.h"
#include "generation/template_editor.h"
#include "generation/template_packages.h"
#include "model/lists2.h"
#include "scripting/TemplateEditorRun.h"
#include "templates_export.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class TBR2Grid;
class TModel;
class TPackage;
class TTemplateVariableEditor;

// The highlighters of the text editor come from the shell's data module:
// language 0 the template language, 2 VBScript, any other JScript.
using TTemplateHighlighterHook = std::function<void(QsciScintilla *editor, int language)>;
void SetTemplateHighlighterHook(TTemplateHighlighterHook hook);

class TF_view_sablony : public TForm_predek
{
    Q_OBJECT
public:
    enum NodeKind { nkCategory = 1, nkLevel = 2, nkEntity = 3, nkTemplate = 4 };
    // What the nodes of the template tree carry.
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int LevelRole = Qt::UserRole + 2;
    static constexpr int CategoryRole = Qt::UserRole + 3;
    static constexpr int EntityRole = Qt::UserRole + 4;
    static constexpr int TemplateRole = Qt::UserRole + 5;

    TF_view_sablony(QWidget *owner, TModel &model,
                    TTemplateToolsEnvironment environment = TTemplateToolsEnvironment::FromSettings());
    ~TF_view_sablony() override;

    TModel &Model() const { return m_model; }
    TTemplateEditorSession &Session() { return *m_session; }
    TTemplateEditorTools &Tools() { return m_tools; }
    TTempList &WorkingEditors() { return m_editors; }

    // ---- the template tree
    void BuildTemplateTree();
    QTreeWidgetItem *RootNode(int category) const;
    QTreeWidgetItem *LevelNode(int level, int category) const;
    QTreeWidgetItem *EntityNode(int category, qint32 entityId) const;
    QTreeWidgetItem *NodeOf(const TTemplate *t) const;
    TTemplate *TemplateOf(const QTreeWidgetItem *node) const;
    TTemplate *CurrentTemplate() const;
    // Selects a node as the user does: refused (false, with a beep) while
    // the shown template is modified and quick edit is off.
    bool SelectNode(QTreeWidgetItem *node);
    // Opens the category's root node.
    void ShowCategory(int category);

    // ---- the shown template
    bool Modified() const { return m_modified; }
    bool EditingEnabled() const { return m_editing; }
    void StoreTemplate();
    void RevertTemplate();
    void FillCopySourceList();
    // "Kopírování šablony": the chosen template's text and name into the panel.
    void LoadTemplateFromCopySource();

    // ---- popup commands on the selected node
    TTemplate *AddTemplate();
    TTemplate *CopyTemplateToLevel(int level);
    bool DeleteTemplate();
    bool MoveTemplate(bool up);

    // ---- script tools
    void CheckScript();
    void RunScript();
    void CheckDuplicates();
    void FindInTemplate(const QString &text, bool wholeWords, bool matchCase);

    // ---- saving; false when the file could not be written (the user was told)
    bool SaveUserSets();
    bool SaveUserSetsAs();
    bool SaveSystemSets();
    bool SaveSystemSetsAs();

    // ---- the user-variable editors (tab "Editory proměnných")
    void FillEditorGrid();
    void AddEditor();
    void EditEditor();
    void DeleteEditor();
    void ApplyEditors();

    // ---- packages (tab "Balíčky")
    void BuildPackageTree();
    bool SetPackageEnabled(TPackage &package, bool enabled);  // asks first
    bool RemovePackage(TPackage &package);                    // asks first
    void RemoveAllPackages(bool system);
    void CleanPackageReferences();
    void ExportPackage(TPackage &package);

    // ---- export and import
    void ExportTemplates();
    void ImportTemplates();

    // The closing: the question while modified, then the editors applied
    // and the user sets saved when they changed.  False keeps the window
    // open (declined, or a save that failed, which the user was told).
    bool CloseEditor();

    // Replaced by tests: the save dialogs, and the dialogs the window opens.
    std::function<QString(const QString &caption, const QString &start, const QString &filter)> AskSaveFileName;
    std::function<void(Tf_sablony_export &)> RunExportDialog;
    std::function<void(QDialog &)> RunImportDialog;
    std::function<bool(QDialog &)> RunEditorDialog;

    // ---- controls
    QMenuBar *MainMenu = nullptr;
    QMenu *m_Expert = nullptr;
    QAction *m_QuickEdit = nullptr, *m_SortCombo = nullptr, *m_Ok = nullptr, *m_Cancel = nullptr, *m_Save = nullptr,
            *m_SaveAs = nullptr, *m_SaveSystem = nullptr, *m_SaveSystemAs = nullptr, *m_Export = nullptr,
            *m_Import = nullptr, *m_Duplicity = nullptr, *m_ClearLog = nullptr, *m_FreeCom = nullptr,
            *m_ExpertImport = nullptr, *m_ReverseEngineering = nullptr;
    QTabWidget *PageControl = nullptr;
    QTabWidget *DetailPages = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *e_name = nullptr, *e_caption = nullptr, *e_autor = nullptr, *e_company = nullptr, *e_verze = nullptr,
              *e_DateCreate = nullptr, *e_DateModified = nullptr, *e_package = nullptr;
    QComboBox *cb_kategorie = nullptr, *cb_languages = nullptr, *cb_langtempl = nullptr, *cb_EventType = nullptr,
              *c_sablony = nullptr;
    QCheckBox *ch_mainscript = nullptr, *ch_enabled = nullptr;
    QsciScintilla *m_ScriptSource = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPlainTextEdit *m_console = nullptr;
    QScrollArea *sc_variables = nullptr;
    QToolButton *sb_ok = nullptr, *sb_cancel = nullptr, *sb_print = nullptr, *SpeedButton2 = nullptr,
                *SpeedButton1 = nullptr, *sb_gener = nullptr, *sb_ValidScript = nullptr, *sb_RunScript = nullptr,
                *sb_up = nullptr, *sb_down = nullptr, *sb_rtf = nullptr, *sb_html = nullptr, *sb_loadtemplate = nullptr;
    TBR2Grid *g_VarEdit = nullptr;
    QPushButton *b_UserEdit_add = nullptr, *b_useredit_edit = nullptr, *b_useredit_delete = nullptr, *b_apply = nullptr;
    QTreeWidget *PackagesTree = nullptr;
    TTemplateVariableEditor *VariablePanel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void createControls();
    void createMenus();
    void fillChoiceLists();
    QTreeWidgetItem *addTemplateNode(QTreeWidgetItem *parent, TTemplate *t);
    void refreshTemplateNode(QTreeWidgetItem *node);
    void currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void showNode(QTreeWidgetItem *node);
    void showTemplate(TTemplate &t);
    void clearProperties();
    void setEditing(bool on);
    void setModified(bool on);
    void controlChanged();
    void languageChanged();
    void applyHighlighter(int language);
    TTemplateValues panelValues() const;
    void treeContextMenu(const QPoint &at);
    void packageContextMenu(const QPoint &at);
    void packageItemChanged(QTreeWidgetItem *item, int column);
    void refreshLog();
    void afterTemplatesChanged();
    TPackageContext packageContext();

    TModel &m_model;
    TTemplateToolsEnvironment m_env;
    std::unique_ptr<TTemplateEditorSession> m_session;
    TTemplateEditorTools m_tools;
    TTempList m_editors;
    std::vector<QTreeWidgetItem *> m_roots;
    std::vector<std::array<QTreeWidgetItem *, 6>> m_levels;
    QTreeWidgetItem *m_shown = nullptr;
    bool m_loading = false;
    bool m_modified = false;
    bool m_editing = false;
    bool m_selecting = false;
    bool m_closed = false;
};

// The editor on a model: modally, or (modeless) as a window of its owner
// that frees itself when closed.  category >= 0 opens that category.
void ShowTemplateEditor(QWidget *owner, TModel &model, bool modeless = false, int category = -1);
