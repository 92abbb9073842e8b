// The commands of the template editor: its menus and tool buttons, the
// popup of the template tree, the script tools, saving and closing.

#include "templates_edit.h"
#include "templates_import.h"

#include "generationdlg.h"

#include "diagram/ui/designhost.h"
#include "diagram/ui/dialog_entries.h"
#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/user_editors.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "scripting/ui/ImportModel.h"
#include "scripting/ui/ReportDialogs.h"
#include "scripting/ui/RunScript.h"
#include "scripting/ui/Verification.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace {


// Qt file-dialog filters: ";;" separates the choices, so each of these offers its own extension
// first and every file second.
const QString kUserFilter = QStringLiteral("Uživatelské šablony (*.tu2);;Všechny soubory (*)");
const QString kSystemFilter = QStringLiteral("Systémové šablony (*.ts2);;Všechny soubory (*)");

} // namespace

// ================================================================== menus

void TF_view_sablony::createMenus()
{
    // MainMenu, the tool buttons and m_ScriptSource must already exist here: this method only adds
    // menus to the one and connects the others. The menu entries and the tool buttons share the
    // same handlers, so a command behaves alike from both places unless noted below.
    QMenu *templates = MainMenu->addMenu(QStringLiteral("Šablony"));
    m_Save = templates->addAction(QStringLiteral("Uložit"), this, &TF_view_sablony::SaveUserSets);
    m_SaveAs = templates->addAction(QStringLiteral("Uložit jako"), this, &TF_view_sablony::SaveUserSetsAs);
    templates->addSeparator();
    m_Export = templates->addAction(QStringLiteral("Export šablon"), this, &TF_view_sablony::ExportTemplates);
    m_Import = templates->addAction(QStringLiteral("Import šablon"), this, &TF_view_sablony::ImportTemplates);
    templates->addSeparator();
    m_Duplicity = templates->addAction(QStringLiteral("Kontrola duplicity"), this, &TF_view_sablony::CheckDuplicates);
    // Clearing LogText changes only the list kept by the tools; refreshLog is what brings the
    // shown log in line with it.
    m_ClearLog = templates->addAction(QStringLiteral("Smazat log"), this, [this] {
        m_tools.LogText.Clear();
        refreshLog();
    });
    // There are no COM libraries here to unload.
    m_FreeCom = templates->addAction(QStringLiteral("Uvolnění COM DLL"));
    m_FreeCom->setEnabled(false);
    templates->addSeparator();
    m_Ok = templates->addAction(QStringLiteral("Ok"), this, &TF_view_sablony::StoreTemplate);
    m_Cancel = templates->addAction(QStringLiteral("Cancel"), this, &TF_view_sablony::RevertTemplate);

    QMenu *settings = MainMenu->addMenu(QStringLiteral("Nastavení"));
    m_QuickEdit = settings->addAction(QStringLiteral("Rychlá editace"));
    m_QuickEdit->setCheckable(true);
    m_SortCombo = settings->addAction(QStringLiteral("Třídit combo box abecedně"));
    m_SortCombo->setCheckable(true);
    connect(m_SortCombo, &QAction::toggled, this, &TF_view_sablony::FillCopySourceList);

    QMenu *reports = MainMenu->addMenu(QStringLiteral("Reporty"));
    // One handler each for a Reporty entry and its tool button. The generation dialog is handed
    // the model; the two report dialogs get only a parent, so this window's model is made the
    // active one before they open. Without that they could open on whichever model was active
    // before.
    auto generation = [this] { ShowGenerationDialog(m_model, this); };
    auto rtf = [this] {
        designHost().SetActiveModel(&m_model);
        ShowRtfReportDialog(this);
    };
    auto html = [this] {
        designHost().SetActiveModel(&m_model);
        ShowHtmlReportDialog(this);
    };
    reports->addAction(QStringLiteral("SQL script"), this, generation);
    reports->addAction(QStringLiteral("RTF"), this, rtf);
    reports->addAction(QStringLiteral("HTML"), this, html);

    m_Expert = MainMenu->addMenu(QStringLiteral("Pouze pro experty"));
    m_SaveSystem = m_Expert->addAction(QStringLiteral("Uložit systémové šablony"), this, &TF_view_sablony::SaveSystemSets);
    m_SaveSystemAs =
        m_Expert->addAction(QStringLiteral("Uložit systémove šablony jako"), this, &TF_view_sablony::SaveSystemSetsAs);
    m_Expert->addSeparator();
    m_Expert->addAction(QStringLiteral("Čištění balícku"), this, &TF_view_sablony::CleanPackageReferences);
    m_Expert->addAction(QStringLiteral("Zrušit všechny systémové balíčky"), this, [this] { RemoveAllPackages(true); });
    m_Expert->addAction(QStringLiteral("Zrušit všechny uživatelské balíčky"), this, [this] { RemoveAllPackages(false); });
    m_Expert->addSeparator();
    // The entry is greyed by whether the hook is set while the menu is being built, and that state
    // is not revisited here. The click tests the hook again before calling it.
    m_ReverseEngineering = m_Expert->addAction(QStringLiteral("Reverse engineering"), this, [this] {
        if (dialogEntries().ShowReverseEngineering)
            dialogEntries().ShowReverseEngineering(this);
    });
    m_ReverseEngineering->setEnabled(bool(dialogEntries().ShowReverseEngineering));
    m_Expert->addAction(QStringLiteral("Verify"), this, [this] {
        designHost().SetActiveModel(&m_model);
        ShowVerificationDialog(this);
    });
    m_Expert->addAction(QStringLiteral("MS Scripting"), this, [this] {
        designHost().SetActiveModel(&m_model);
        ShowScriptWindow(this);
    });
    m_ExpertImport = m_Expert->addAction(QStringLiteral("Import"), this, [this] {
        designHost().SetActiveModel(&m_model);
        ShowImportModelDialog(this);
    });

    connect(sb_ok, &QToolButton::clicked, this, &TF_view_sablony::StoreTemplate);
    // The button asks before dropping the changes, while the Cancel menu entry calls
    // RevertTemplate at once. The question is worded negatively, "really not save", so Yes is the
    // answer that reverts; No and Cancel both leave the text as typed.
    connect(sb_cancel, &QToolButton::clicked, this, [this] {
        if (userPrompt().ask(QStringLiteral("Opravdu neukládat změny"), IUserPrompt::YesNoCancel, IUserPrompt::Question)
            == IUserPrompt::Yes)
            RevertTemplate();
    });
    // Nothing is printed unless the dialog is accepted and the first page, index 0, is in front.
    // printRange without line numbers prints the whole text, not the selection.
    connect(sb_print, &QToolButton::clicked, this, [this] {
        QsciPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted && PageControl->currentIndex() == 0)
            printer.printRange(m_ScriptSource);
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, m_ScriptSource->font(), this);
        if (!ok)
            return;
        // Both fonts are needed. With a lexer attached, the text is drawn in the lexer's style
        // fonts and the widget's own font does not show; without one, the widget's font is all
        // there is.
        m_ScriptSource->setFont(font);
        if (QsciLexer *lexer = m_ScriptSource->lexer())
            lexer->setFont(font);
    });
    BindHelpButton(SpeedButton1);
    connect(sb_gener, &QToolButton::clicked, this, generation);
    connect(sb_rtf, &QToolButton::clicked, this, rtf);
    connect(sb_html, &QToolButton::clicked, this, html);
    connect(sb_ValidScript, &QToolButton::clicked, this, &TF_view_sablony::CheckScript);
    connect(sb_RunScript, &QToolButton::clicked, this, &TF_view_sablony::RunScript);
    connect(sb_up, &QToolButton::clicked, this, [this] { MoveTemplate(true); });
    connect(sb_down, &QToolButton::clicked, this, [this] { MoveTemplate(false); });
    connect(sb_loadtemplate, &QToolButton::clicked, this, &TF_view_sablony::LoadTemplateFromCopySource);
    // The signal arrives only while the editor's context menu policy is Qt::CustomContextMenu. The
    // search starts out with the selected text and ignores case and word boundaries; cancelling
    // the input leaves page, focus and cursor alone.
    connect(m_ScriptSource, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Hledej v šabloně"), this, [this] {
            bool ok = false;
            const QString text = QInputDialog::getText(this, QStringLiteral("Hledej v šabloně"), QString(),
                                                       QLineEdit::Normal, m_ScriptSource->selectedText(), &ok);
            if (ok)
                FindInTemplate(text, false, false);
        });
        menu.exec(m_ScriptSource->mapToGlobal(at));
    });
}

// ================================================================= popup

void TF_view_sablony::treeContextMenu(const QPoint &at)
{
    // Offered for the selected node, and not while it waits for OK.
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || m_modified)
        return;
    QMenu menu(this);
    const int kind = node->data(0, KindRole).toInt();
    const int level = node->data(0, LevelRole).toInt();
    // Adding is offered on an entity node, and on a level node for the user levels and the model.
    // The other levels need Expert: on a tlSystem node without it, none of the three level tests
    // holds and the entry is left out. The tlEntity level node is excluded even for experts,
    // because a template there must belong to a particular entity, which only an entity node
    // names.
    if ((kind == nkLevel && level != tlEntity && (level == tlUserGlobal || level == tlUserDatabase
                                                  || level == tlModel || m_env.Expert))
        || kind == nkEntity)
        menu.addAction(QStringLiteral("Přidat"), this, &TF_view_sablony::AddTemplate);
    if (TTemplate *t = TemplateOf(node)) {
        // The session decides by level what may be done with the template. Hidden leaves the entry
        // out; any other state shows it, and only Enabled makes it clickable. The copy targets
        // below follow the same scheme.
        const int from = m_session->LevelOf(*t);
        const TTemplateEditorSession::TItemState deleteState = m_session->DeleteItemState(from);
        if (deleteState != TTemplateEditorSession::Hidden)
            menu.addAction(QStringLiteral("Zrušit"), this, &TF_view_sablony::DeleteTemplate)
                ->setEnabled(deleteState == TTemplateEditorSession::Enabled);
        QMenu *copy = menu.addMenu(QStringLiteral("Kopírovat šablonu do ..."));
        const std::pair<int, const char16_t *> targets[] = {{tlSystem, u"Systémových šablon"},
                                                            {tlUserGlobal, u"Systémových uživatelských šablon"},
                                                            {tlDatabase, u"Šablon pro databázi"},
                                                            {tlUserDatabase, u"Uživatelských šablon pro databázi"}};
        for (const auto &target : targets) {
            const TTemplateEditorSession::TItemState state = m_session->CopyItemState(from, target.first);
            if (state == TTemplateEditorSession::Hidden)
                continue;
            // Captured by value, since the action fires from menu.exec, when the loop and its
            // reference are gone.
            const int toLevel = target.first;
            copy->addAction(QString::fromUtf16(target.second), this, [this, toLevel] { CopyTemplateToLevel(toLevel); })
                ->setEnabled(state == TTemplateEditorSession::Enabled);
        }
    }
    // A category node, or a level node where adding is not allowed, has put nothing in the menu,
    // so no empty popup is opened.
    if (!menu.isEmpty())
        menu.exec(TreeView1->viewport()->mapToGlobal(at));
}

// Returns nullptr when refused: no node selected, a template still waiting for OK, or a node that
// cannot hold a new template. The tests of the popup are repeated in part because the method is
// public and can be called without it.
TTemplate *TF_view_sablony::AddTemplate()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || m_modified)
        return nullptr;
    const int kind = node->data(0, KindRole).toInt();
    if (kind != nkLevel && kind != nkEntity)
        return nullptr;
    const int level = node->data(0, LevelRole).toInt();
    const int category = node->data(0, CategoryRole).toInt();
    // Only an entity node carries an id to bind to; for a level node 0 is passed on.
    const qint32 entity = kind == nkEntity ? node->data(0, EntityRole).toInt() : 0;
    if (kind == nkLevel && level == tlEntity)
        return nullptr;
    TTemplate *t = m_session->AddTemplate(level, category, entity);
    if (!t)
        return nullptr;
    QTreeWidgetItem *child = addTemplateNode(node, t);
    node->setExpanded(true);
    // Select first, mark modified second. SelectNode refuses to leave a modified template when
    // quick edit is off, so the other order would leave the new node unselected. The template then
    // waits for OK like any edited one.
    SelectNode(child);
    setModified(true);
    FillCopySourceList();
    return t;
}

// Copies the shown template and moves the selection to the copy. Unlike AddTemplate it does not
// mark the panel modified, so the copy needs no confirmation.
TTemplate *TF_view_sablony::CopyTemplateToLevel(int level)
{
    TTemplate *source = CurrentTemplate();
    if (!source || m_modified)
        return nullptr;
    TTemplate *copy = m_session->CopyTemplateToLevel(*source, level);
    if (!copy)
        return nullptr;
    // The node is looked up under the copy's own category, not the selected node's. If the tree
    // has no such node, the copy still exists in the session, so it is returned; nullptr is kept
    // for the case where nothing was copied.
    QTreeWidgetItem *target = LevelNode(level, copy->Category);
    if (!target)
        return copy;
    QTreeWidgetItem *node = addTemplateNode(target, copy);
    target->setExpanded(true);
    SelectNode(node);
    FillCopySourceList();
    return copy;
}

bool TF_view_sablony::DeleteTemplate()
{
    TTemplate *t = CurrentTemplate();
    if (!t || m_modified)
        return false;
    // The same state that greys the popup entry is checked again, so a direct call cannot delete
    // what the popup would not allow.
    if (m_session->DeleteItemState(m_session->LevelOf(*t)) != TTemplateEditorSession::Enabled)
        return false;
    // Membership in a package changes only the wording and the icon of the question; the deletion
    // itself takes the same path.
    const bool package = t->HasPackage();
    const QString question = package ? QStringLiteral("Opravdu zrušit šablonu %1 ?\r\nJe součástí balíčku.").arg(t->Name())
                                     : QStringLiteral("Opravdu zrušit šablonu %1 ?").arg(t->Name());
    if (userPrompt().ask(question, IUserPrompt::YesNoCancel, package ? IUserPrompt::Warning : IUserPrompt::Question)
        != IUserPrompt::Yes)
        return false;
    // Remembered before the panel is emptied, as the node is needed afterwards either to be
    // selected again or to be deleted. m_selecting stays set while the tree's current item may
    // change by itself, and is cleared before each SelectNode so that this one counts as an
    // ordinary selection.
    QTreeWidgetItem *node = m_shown;
    // The panel lets go of the template before it is freed.
    m_selecting = true;
    showNode(nullptr);
    // If the session refuses, the template is still alive and its node still in the tree, so
    // selecting the node shows it again.
    if (!m_session->DeleteTemplate(t)) {
        m_selecting = false;
        SelectNode(node);
        return false;
    }
    // Read before the delete, which also takes the item out of the tree; the selection then falls
    // back to the level or entity that held the template.
    QTreeWidgetItem *parent = node->parent();
    delete node;
    m_selecting = false;
    SelectNode(parent);
    FillCopySourceList();
    return true;
}

bool TF_view_sablony::MoveTemplate(bool up)
{
    TTemplate *t = CurrentTemplate();
    QTreeWidgetItem *node = m_shown;
    // Moving needs the panel to be open for editing, but is not barred by unconfirmed changes as
    // adding, copying and deleting are.
    if (!t || !node || !node->parent() || !m_editing)
        return false;
    // The session moves first and the tree follows only on success, so both keep the same order
    // and a refused move leaves the node where it was.
    if (!m_session->MoveTemplate(*t, up))
        return false;
    QTreeWidgetItem *parent = node->parent();
    const int at = parent->indexOfChild(node);
    m_selecting = true;
    parent->takeChild(at);
    // The index counts after the node was taken out. From position 2, up inserts at 1, before the
    // former neighbour; down inserts at 3, because the neighbour that stood at 3 has slid to 2.
    parent->insertChild(up ? at - 1 : at + 1, node);
    // Taking the node out made the tree lose it as current item, so it is made current again while
    // m_selecting is still set.
    TreeView1->setCurrentItem(node);
    m_selecting = false;
    return true;
}

// ============================================================ script tools

void TF_view_sablony::CheckScript()
{
    // With no language chosen the check falls back to 0, the template language. It works on the
    // text in the editor, so a script can be checked before it is confirmed.
    const int language = cb_langtempl->currentIndex() >= 0 ? cb_langtempl->currentData().toInt() : 0;
    const TTemplateEditorTools::TCheck check = m_tools.CheckScript(language, m_ScriptSource->text());
    // Silent both when the script is fine and when no check was made; the message box means an
    // error was found.
    if (!check.Checked || check.Ok)
        return;
    userPrompt().showMessage(check.Text, IUserPrompt::Error);
    m_ScriptSource->setCursorPosition(check.Line - 1, check.Column - 1);
    m_ScriptSource->ensureLineVisible(check.Line - 1);
    m_ScriptSource->setFocus();
}

void TF_view_sablony::RunScript()
{
    // Runs "Main" of the template object, whereas CheckScript reads the editor's text. Without a
    // current template nothing happens.
    if (TTemplate *t = CurrentTemplate())
        m_tools.RunTemplateProcedure(*t, QStringLiteral("Main"), false, &m_model);
}

void TF_view_sablony::CheckDuplicates()
{
    bool found = false;
    // The session is called once, before the first pass, so found is final by the time it is
    // tested. The returned lines are logged in either case; only a duplicate brings the console to
    // the front.
    for (const QString &line : m_session->CheckDuplicates(&found))
        m_tools.LogText.Add(line);
    refreshLog();
    if (found) {
        PageControl->setCurrentIndex(0);
        DetailPages->setCurrentWidget(m_console);
    }
}

void TF_view_sablony::FindInTemplate(const QString &text, bool wholeWords, bool matchCase)
{
    PageControl->setCurrentIndex(0);
    DetailPages->setCurrentWidget(m_ScriptSource);
    m_ScriptSource->setFocus();
    // An empty text still brings the script page forward and focuses it, but searches for nothing.
    if (text.isEmpty())
        return;
    // A plain-text search, not a regular expression, going forward from the cursor without
    // wrapping. A match that lies only above the cursor is therefore not found.
    m_ScriptSource->findFirst(text, false, matchCase, wholeWords, false, true);
}

// ================================================================= saving

bool TF_view_sablony::SaveUserSets()
{
    // A missing callback and an empty path end the same way, with the error message and false.
    const QString file = m_env.UserFile ? m_env.UserFile() : QString();
    if (file.isEmpty()) {
        ShowErrorMessage(QStringLiteral("Uživatelský definiční soubor není určen."));
        return false;
    }
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        m_session->SaveUserSets(file);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(QStringLiteral("Uživatelské šablony nebyly uloženy: %1").arg(e.message()));
        return false;
    }
    // Reached only after a successful write. A failed save leaves the sets marked as changed, so
    // CloseEditor will try again.
    m_session->ClearUserSetsChanged();
    return true;
}

bool TF_view_sablony::SaveUserSetsAs()
{
    // Without a dialog callback this acts as if the user had cancelled. Cancelling returns false
    // too, but without a message.
    const QString file = AskSaveFileName ? AskSaveFileName(QStringLiteral("Uložit jako"), m_env.UserDataFolder, kUserFilter)
                                         : QString();
    if (file.isEmpty())
        return false;
    try {
        // Writes a copy elsewhere: the changed mark is not cleared, so closing the window still
        // saves to the regular user file.
        m_session->SaveUserSets(file);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
    return true;
}

bool TF_view_sablony::SaveSystemSets()
{
    QString file = m_env.SystemFile ? m_env.SystemFile() : QString();
    const QFileInfo info(file);
    // The shipped file is read-only: the user's copy goes to the per-user
    // folder, and the setting follows it.
    const bool writable = !file.isEmpty() && (info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable());
    // An existing file must itself be writable; for one not yet there its folder must be; an empty
    // path counts as not writable. In the last resort the user picks the place, and moved records
    // that the path is no longer the configured one.
    bool moved = false;
    if (!writable) {
        const QString start = QDir(m_env.UserDataFolder).filePath(QStringLiteral("Brindle.TS2"));
        file = AskSaveFileName ? AskSaveFileName(QStringLiteral("Uložit systémové šablony"), start, kSystemFilter)
                               : QString();
        if (file.isEmpty())
            return false;
        moved = true;
    }
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        m_session->SaveSystemSets(file, m_env.SaveAlterTemplates, m_env.XmlHeader);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(QStringLiteral("Systémové šablony nebyly uloženy: %1").arg(e.message()));
        return false;
    }
    // Only after the write succeeded, so a failed save never points the setting at a file that was
    // not written.
    if (moved && m_env.SetSystemFile)
        m_env.SetSystemFile(file);
    return true;
}

bool TF_view_sablony::SaveSystemSetsAs()
{
    const QString file = AskSaveFileName
                             ? AskSaveFileName(QStringLiteral("Uložit systémove šablony jako"), m_env.UserDataFolder, kSystemFilter)
                             : QString();
    if (file.isEmpty())
        return false;
    try {
        // Passes false where SaveSystemSets passes SaveAlterTemplates, so that setting has no
        // effect on this copy. The configured system file is not changed either.
        m_session->SaveSystemSets(file, false, m_env.XmlHeader);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
    return true;
}

// ======================================================== export, import

void TF_view_sablony::ExportTemplates()
{
    // The dialog is fully built before the hook is asked, so a test receives the real dialog and
    // only its modal run is replaced.
    Tf_sablony_export dialog(this, nullptr, m_model, m_env);
    if (RunExportDialog)
        RunExportDialog(dialog);
    else
        dialog.exec();
}

void TF_view_sablony::ImportTemplates()
{
    // The shown template lets go: the import may replace it.
    showNode(nullptr);
    {
        // The dialog works on the window's own list of editor copies. The inner block destroys it
        // before those copies are applied and the views are rebuilt.
        Tf_sablony_import dialog(this, &m_editors, m_model, m_env);
        if (RunImportDialog)
            RunImportDialog(dialog);
        else
            dialog.exec();
    }
    // The dialog's result is not looked at: the editor copies are applied and the user sets count
    // as changed after any import dialog, so CloseEditor will write the user file.
    ApplyEditors();
    m_session->MarkUserSetsChanged();
    afterTemplatesChanged();
}

// ================================================================ closing

bool TF_view_sablony::CloseEditor()
{
    // The question comes only while something is unconfirmed, and any answer but Yes keeps the
    // window open.
    if (m_modified
        && userPrompt().ask(QStringLiteral("Editace šablon není potvrzena.Opravdu skončit editaci šablon ?"),
                            IUserPrompt::YesNoCancel, IUserPrompt::Warning)
               != IUserPrompt::Yes)
        return false;
    // What was typed and not confirmed is dropped.
    RevertTemplate();
    // Applied before UserSetsChanged is asked. If the save then fails, the window stays open with
    // the typed text already dropped and the editor copies already applied.
    ApplyEditorCopies(m_editors, m_model);
    // A user file that cannot be written keeps the window open: closing
    // would lose the changes without the user knowing.
    if (m_session->UserSetsChanged() && !SaveUserSets())
        return false;
    // Set last, once nothing can refuse any more. closeEvent and reject both test it, so when one
    // leads to the other the question and the save are not repeated.
    m_closed = true;
    return true;
}

void TF_view_sablony::closeEvent(QCloseEvent *event)
{
    // An ignored event is what keeps a Qt window open; returning alone would not refuse the close.
    if (!m_closed && !CloseEditor()) {
        event->ignore();
        return;
    }
    TForm_predek::closeEvent(event);
}

void TF_view_sablony::reject()
{
    // Escape comes through here rather than through a close event, so the same question and save
    // are needed on this path as well.
    if (!m_closed && !CloseEditor())
        return;
    TForm_predek::reject();
}

// ================================================================ opening

void ShowTemplateEditor(QWidget *owner, TModel &model, bool modeless, int category)
{
    if (modeless) {
        // Allocated on the heap because the function returns while the window is still open; it is
        // freed on closing or together with its owner, whichever comes first.
        auto *editor = new TF_view_sablony(owner, model);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        // A child of the model's window: the window takes it along when it
        // goes, before its model does.
        editor->setModal(false);
        if (category >= 0)
            editor->ShowCategory(category);
        editor->show();
        return;
    }
    // The modal editor lives on the stack: exec returns once it is closed, and the caller
    // continues only then. The model must outlive the window in both cases, as it is held by
    // reference.
    TF_view_sablony editor(owner, model);
    if (category >= 0)
        editor.ShowCategory(category);
    editor.exec();
}
