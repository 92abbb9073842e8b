#pragma once
// Tf_ExecScript: the base of the modal dialogs that let the user pick a
// script template, fill in the variables it defines and run it over the
// active model (import, verification, the script-call dialog, the
// language-variant dialog and the report dialogs built on it).
//
// The dialog keeps one set of script objects for its life; every call into
// a script gets an engine of its own (ScriptDialogRun.h).  While a run is in
// progress the template choice and the run button are disabled, the Stop
// button asks the engine to stop, and closing the dialog asks first and
// then waits for the script to end: the engine is never freed under a
// running script.
//
// Every dialog of the family keeps its placement in the one section
// "report1"; a dialog that remembers the template of its last run keeps
// its name there under a key of its own and chooses that template again
// when it is next opened.

#include "editors/ui/form_predek.h"
#include "scripting/ScriptDialogRun.h"

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class TModel;
class TTemplate;
class TTemplateVariableEditor;

class Tf_ExecScript : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_ExecScript(QWidget *parent = nullptr);
    ~Tf_ExecScript() override;

    // Fills the template list (appending, as creators that change the filter
    // call it again) and selects the first entry.  Descendants call it at
    // the end of their constructor.
    void FillTemplateList();
    // One call into the chosen template's script.
    TScriptDialogSession::Outcome RunTemplateProcedure(bool defineOnly, const QString &procedure);
    // The run button.
    void RunChosenTemplate();
    void SetRunning(bool running);
    // Stops the run in progress (the Stop button).
    void StopRun();
    bool Running() const { return m_running; }

    TTemplate *Template() const { return m_template; }
    TModel *Model() const { return m_model; }
    TScriptDialogSession &Session() { return m_session; }
    QString LastTemplateName;
    // Chooses the template named LastTemplateName (exactly) as if the user
    // had, unless it is chosen already or not listed.
    void SelectLastTemplate();

    // The controls descendants and tests reach.
    QComboBox *Cb_Templates = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QPlainTextEdit *MePopis = nullptr;
    QPlainTextEdit *MeLog = nullptr;
    QPushButton *b_end = nullptr;
    QPushButton *b_run = nullptr;
    QPushButton *b_stop = nullptr;
    QPushButton *b_help = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *LaName = nullptr;
    QLabel *LaAuthor = nullptr;
    QLabel *LaCompany = nullptr;
    QLabel *LaVersion = nullptr;
    QLabel *LaCreated = nullptr;
    QLabel *LaModified = nullptr;
    TTemplateVariableEditor *VariableEditor = nullptr;

    // Closing (the close box, Esc, "Konec") asks while a script runs.
    void reject() override;

    void LogWrite(const QString &text);
    void LogWriteln(const QString &text);
    void LogClear();

protected:
    virtual bool AcceptsTemplate(const TTemplate &t) const = 0;
    // The dialog's own named items, after the common ones.
    virtual void RegisterScriptObjects(TScriptEngine2 &engine);
    virtual void PrepareRun(bool defineOnly);
    virtual void UpdateControls();
    virtual void SelectTemplate();
    // Runs a chosen template without a script language.
    virtual TScriptDialogSession::Outcome RunPlainTemplate();
    // Before a real run: false cancels it (the reason is in the log).
    virtual bool StartRun() { return true; }
    // After a real run, with its outcome (Failed when it was stopped).
    virtual void RunFinished(TScriptDialogSession::Outcome) {}
    // What closing during a run asks.
    QString RunningQuestion = QStringLiteral("Právě běží skript !!!\r\nMám přesto ukončit dialog ?");
    void ShowTemplateInfo(const TTemplate *t);
    // Takes the chosen template: defines its variables and shows them.
    void TakeTemplate(TTemplate *t);
    // A dialog over another model than the active one; before the
    // template list is filled.
    void SetModel(TModel *model) { m_model = model; }

    // The key under which the dialog remembers LastTemplateName in its
    // placement section; empty: not remembered.
    QString LastTemplateKey;
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

    // Above the pages: descendants add their rows here.
    QVBoxLayout *TopLayout = nullptr;
    // The "&Nastavení" page's layout: descendants add groups under the
    // variables.
    QVBoxLayout *SettingsLayout = nullptr;
    TTemplate *m_template = nullptr;


private:
    bool mayClose();
    void templateChanged();

    TModel *m_model = nullptr;
    TScriptDialogSession m_session;
    bool m_running = false;
    bool m_logConnected = false;
    bool m_closeAfterRun = false;
    // Stop was asked for before the run's engine existed.
    bool m_stopRequested = false;
};
