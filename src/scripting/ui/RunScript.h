#pragma once
// Tf_RunScript ("MS Scripting"): a small script editor with a run button.
// The user writes or loads a script in one of the configured script
// languages, runs its "Main" over the active model with the standard
// script objects, sees what it logs on the "Log" page and saves the script
// to a file.  Each run gets a fresh engine and fresh objects; the log and
// the script text live as long as the window.  Its placement is kept in
// the section "RunMSScript".

#include "editors/ui/form_predek.h"

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QsciScintilla;
class TScriptEngine;
class TModel;

// The shared highlighters live with the shell's data module; the shell
// hands them over here.  vbScript false means JScript.
using TScriptHighlighterHook = std::function<void(QsciScintilla *editor, bool vbScript)>;
void SetScriptHighlighterHook(TScriptHighlighterHook hook);

class Tf_RunScript : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_RunScript(QWidget *parent = nullptr);
    ~Tf_RunScript() override;

    // True when the script ran to its end without an error.
    bool RunScript();
    // Stops the run in progress (the run button while a script runs).
    void StopScript();
    bool SaveScript();
    void LoadScript();
    void ApplyHighlighter(int languageId);

    QString ScriptFileName;
    bool ScriptModified = false;

    QToolButton *sb_load = nullptr;
    QToolButton *sb_save = nullptr;
    QToolButton *sb_run = nullptr;
    QComboBox *cb_langtempl = nullptr;
    QTabWidget *Pages = nullptr;
    QsciScintilla *m_ScriptSource = nullptr;
    QPlainTextEdit *m_console = nullptr;

    // The filter of the open and save dialogs, in the scripts' form.
    static QString FileFilter();

    void reject() override;

private:
    void LogWrite(const QString &text);
    void LogWriteln(const QString &text);
    void LogClear();
    void LogSaveToFile(const QString &fileName);
    void updateSave();

    TScriptEngine *m_engine = nullptr;  // the run in progress
    bool m_loading = false;
    bool m_running = false;
};

void ShowScriptWindow(QWidget *parent);
