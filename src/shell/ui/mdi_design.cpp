// The main window's commands that act on the active diagram window: the
// clipboard, alignment, the view options of its menu and toolbars, the
// submodel list and the comparison; and the model dialogs the diagram
// windows open through the dialog table, which the main window fills.

#include "mdi.h"

#include "mdi_rules.h"

#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "diagram/ui/dialog_entries.h"
#include "generation/ui/compare_window.h"
#include "generation/ui/generationdlg.h"
#include "generation/ui/templates_edit.h"
#include "connections/ui/reveng_dialog.h"
#include "generation/ui/transferdlg.h"
#include "scripting/ui/RunScript.h"
#include "scripting/ui/Verification.h"

#include "datamodul.h"

#include <QAction>
#include <QSettings>
#include <QComboBox>
#include <QMdiArea>

// Binds named actions of the main window to operations on the active diagram window, and fills or
// clears the shared table of model dialogs. A triggered action goes through OnActiveWindow, which
// runs the command only if a model window is active and refreshes the command states either way.
// Dialog entries are looked up at click time, not when the actions are connected, so the table may
// be filled or cleared after ConnectDesignCommands has run.
void Tf_mdimain::ConnectDesignCommands()
{
    // A name without an action is skipped. The command is copied into the connection, so it
    // outlives this function.
    auto wire = [this](const char *name, std::function<void(tf_design &)> command) {
        QAction *a = Command(QString::fromLatin1(name));
        if (!a)
            return;
        connect(a, &QAction::triggered, this, [this, command] { OnActiveWindow(command); });
        Implemented(a);
    };
    wire("sb_cut", [](tf_design &w) { w.CutSelection(); });
    wire("sb_copy", [](tf_design &w) { w.CopySelection(); });
    wire("sb_paste", [](tf_design &w) { w.Paste(); });
    wire("sb_align1", [](tf_design &w) { w.AlignTop(); });
    wire("sb_align4", [](tf_design &w) { w.AlignBottom(); });
    wire("sb_align2", [](tf_design &w) { w.AlignLeft(); });
    wire("sb_align3", [](tf_design &w) { w.AlignRight(); });
    wire("sb_submodels", [](tf_design &w) { w.EditSubmodels(); });
    wire("sb_CompVer", [this](tf_design &w) {
        // This action is wired without an availability test, so the entry is tested here; while it
        // is empty, a click only refreshes the command states.
        if (dialogEntries().ShowComparison)
            dialogEntries().ShowComparison(this, *w.Model());
    });
    // The buttons over the active window's model open the dialogs of the
    // same table the window's own menu uses; each is off while its dialog
    // is not installed.
    auto wireEntry = [this](const char *name, std::function<bool()> available,
                            std::function<void(tf_design &)> command) {
        QAction *a = Command(QString::fromLatin1(name));
        if (!a)
            return;
        connect(a, &QAction::triggered, this, [this, available, command] {
            // Tested again at the click, because the entry may have been cleared since the
            // action's state was last updated, and the command calls it without a further test.
            if (available())
                OnActiveWindow(command);
        });
        ImplementedWhile(a, available);
    };
    wireEntry(
        "sb_dictionary", [] { return bool(dialogEntries().ShowDictionaryTypes); },
        [this](tf_design &w) {
            // The diagram is refreshed only after the dialog call has returned, so type changes
            // made by then can show.
            dialogEntries().ShowDictionaryTypes(this, *w.Model(), false, 0);
            w.RefreshDiagram();
        });
    wireEntry(
        "sb_trig", [] { return bool(dialogEntries().EditTextObjects); },
        [this](tf_design &w) { dialogEntries().EditTextObjects(this, *w.Model()); });
    wireEntry(
        "sb_todo", [] { return bool(dialogEntries().ShowToDoList); },
        [this](tf_design &w) { dialogEntries().ShowToDoList(this, *w.Model(), 0, 1); });
    wireEntry(
        "sb_templates", [] { return bool(dialogEntries().ShowTemplateEditor); },
        [](tf_design &w) { w.ShowTemplateEditor(); });

    // A checkable item's own tick is not the truth: the window's value is,
    // and UpdateCommandStates puts it back on every copy.
    const std::pair<const char *, tf_design::TViewToggle> toggles[] = {
        {"Pmry1", tf_design::vtStraightLines},
        {"Stnovn1", tf_design::vtShadows},
        {"Fyzickpohled1", tf_design::vtPhysicalView},
        {"sb_v_fyz", tf_design::vtPhysicalView},
        {"Zobrazitindexy1", tf_design::vtIndexNames},
        {"sb_v_ind", tf_design::vtIndexNames},
        {"Zobrazitnzvyrelac1", tf_design::vtRelationNames},
        {"Plnnzvyrol1", tf_design::vtFullRoleNames},
        {"Zarovnvatdosloupc2", tf_design::vtAlignColumns},
        {"Barevnrozlienatribut1", tf_design::vtColoredAttributes},
        {"m_ShowDomains", tf_design::vtUserTypes},
    };
    for (const auto &[name, option] : toggles) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const tf_design::TViewToggle o = option;
        // Flips the window's value and ignores the action's tick, so two actions can share an
        // option: clicking Fyzickpohled1 and then sb_v_fyz flips vtPhysicalView twice and ends
        // where it began.
        wire(name, [o](tf_design &w) { w.SetViewToggle(o, !w.ViewToggle(o)); });
    }
    for (const char *name : {"m_tree", "sb_v_tree"})
        wire(name, [](tf_design &w) { w.SetTreeVisible(!w.TreeVisible()); });
    // The position is the depth passed on: Entity1 gives 0, Atributy1 gives 3. The m_depth combo
    // box passes its item index to the same call, so both orders must agree.
    const char *depths[] = {"Entity1", "Primrnkle1", "Vechnykle1", "Atributy1"};
    for (int d = 0; d < 4; ++d)
        wire(depths[d], [d](tf_design &w) { w.SetDisplayDepth(d); });
    if (QAction *a = Command(QStringLiteral("cb_DruhPohledu")))
        Implemented(a);
    connect(m_depth, &QComboBox::activated, this, [this](int index) {
        // Ignores changes made while the controls are being filled from a window, and the index -1
        // that stands for no choice.
        if (m_updatingControls || index < 0)
            return;
        OnActiveWindow([index](tf_design &w) { w.SetDisplayDepth(index); });
    });
}

void Tf_mdimain::InstallDialogEntries(bool install)
{
    TDialogEntries &entries = dialogEntries();
    // Clears the same seven entries and the hook that installing sets. ShowTransfer captures this
    // window, so the table must be cleared before the window is destroyed.
    if (!install) {
        entries.ShowGeneration = nullptr;
        entries.ShowVerification = nullptr;
        entries.ShowTransfer = nullptr;
        entries.ShowComparison = nullptr;
        entries.ShowScripts = nullptr;
        entries.ShowTemplateEditor = nullptr;
        entries.ShowReverseEngineering = nullptr;
        SetTemplateHighlighterHook({});
        return;
    }
    // The table passes the parent first, while this dialog function takes the model first.
    entries.ShowGeneration = [](QWidget *parent, TModel &model) { ShowGenerationDialog(model, parent); };
    entries.ShowVerification = [](QWidget *parent, TModel &model) {
        // The check runs over the active model: the window's.
        designHost().SetActiveModel(&model);
        ShowVerificationDialog(parent);
    };
    entries.ShowTransfer = [this](QWidget *parent, TModel &model) { ShowTransferDialog(model, m_mdi, parent); };
    entries.ShowComparison = [](QWidget *parent, TModel &model) {
        // The window lives on the stack and exec blocks until it is closed, so the model must stay
        // alive for that long.
        Tf_proj_compare window(parent, model, designHost().ExpertsOnly());
        window.exec();
    };
    entries.ShowTemplateEditor = [](QWidget *parent, TModel &model, bool modeless, int category) {
        ShowTemplateEditor(parent, model, modeless, category);
    };
    entries.ShowReverseEngineering = [](QWidget *parent) {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mallow"), QStringLiteral("brindle2"));
        // Without fallbacks, reads stay in this one user file; a missing key does not pick up an
        // organization-wide or system-wide value.
        settings.setFallbacksEnabled(false);
        // The settings object is local, so the pointer is valid only during this call.
        ShowReverseEngineering(parent, &settings);
    };
    SetTemplateHighlighterHook([](QsciScintilla *editor, int language) {
        TDataModule1 *data = TDataModule1::Instance();
        // Without a data module the editor is left as it is.
        if (!data)
            return;
        // Language 0 selects the template highlighter and 2 VBScript; any other value, such as 1
        // or -1, falls through to JScript.
        if (language == 0)
            data->ApplyTemplateHighlighter(editor);
        else if (language == 2)
            data->ApplyVBScriptHighlighter(editor);
        else
            data->ApplyJScriptHighlighter(editor);
    });
    entries.ShowScripts = [](QWidget *parent, TModel &model) {
        // The script window works on the active model: the window's.
        designHost().SetActiveModel(&model);
        ShowScriptWindow(parent);
    };
}
