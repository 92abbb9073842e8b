/*
 * Carries a script template from choice to finished run. Choosing an entry leads through
 * SelectTemplate to TakeTemplate, which calls the script's DefineVariables and builds input
 * controls from the result. The run button leads to RunChosenTemplate, which asks StartRun, reads
 * the controls back, calls the session and reports to RunFinished. Both paths share m_template and
 * the session with its variables, so the choice must not change during a run. The events handled
 * while a run starts can already bring a Stop, which is why the request is kept in a flag.
 */
#include "scripting/ui/ExecScript.h"

#include "diagram/ui/designhost.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "model/datetime.h"
#include "model/prompt.h"
#include "scripting/ScriptHost.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The template list is not filled here: the filter AcceptsTemplate is pure virtual and cannot be
// called until the descendant is being constructed. The model is the one active at this moment,
// unless a descendant sets another before filling the list.
Tf_ExecScript::Tf_ExecScript(QWidget *parent)
    : TForm_predek(parent, QStringLiteral("report1")), m_model(designHost().ActiveModel())
{
    setWindowTitle(QStringLiteral("Spuštění scriptu"));
    setObjectName(QStringLiteral("report1"));
    auto *root = new QVBoxLayout(this);

    TopLayout = new QVBoxLayout;
    auto *pick = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Skript"), this);
    Cb_Templates = new QComboBox(this);
    Cb_Templates->setObjectName(QStringLiteral("Cb_Templates"));
    // Starts disabled, and this class never enables it: a descendant's UpdateControls has to.
    Cb_Templates->setEnabled(false);
    Cb_Templates->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(Cb_Templates);
    pick->addWidget(label);
    pick->addWidget(Cb_Templates, 1);
    TopLayout->addLayout(pick);
    root->addLayout(TopLayout);

    PageControl1 = new QTabWidget(this);
    auto *settings = new QWidget;
    SettingsLayout = new QVBoxLayout(settings);
    ScrollBox1 = new QScrollArea(settings);
    SettingsLayout->addWidget(ScrollBox1, 1);
    PageControl1->addTab(settings, QStringLiteral("&Nastavení"));

    auto *props = new QWidget;
    auto *propsLayout = new QVBoxLayout(props);
    MePopis = new QPlainTextEdit(props);
    MePopis->setReadOnly(true);
    propsLayout->addWidget(MePopis, 1);
    auto *info = new QFormLayout;
    // Creates a label, stores it in the member passed by reference and returns it, so each row
    // below creates and places its field in one step.
    const auto value = [props](QLabel *&field) {
        field = new QLabel(props);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return field;
    };
    info->addRow(QStringLiteral("Název šablony :"), value(LaName));
    info->addRow(QStringLiteral("Autor :"), value(LaAuthor));
    info->addRow(QStringLiteral("Firma :"), value(LaCompany));
    info->addRow(QStringLiteral("Verze :"), value(LaVersion));
    info->addRow(QStringLiteral("Datum vytvoření :"), value(LaCreated));
    info->addRow(QStringLiteral("Datum úpravy :"), value(LaModified));
    propsLayout->addLayout(info);
    PageControl1->addTab(props, QStringLiteral("&Vlastnosti"));

    MeLog = new QPlainTextEdit(this);
    MeLog->setReadOnly(true);
    MeLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(MeLog, QStringLiteral("&Log"));
    root->addWidget(PageControl1, 1);

    auto *bottom = new QHBoxLayout;
    Progress = new QProgressBar(this);
    Progress->setRange(0, 0);  // busy: a script reports no progress of its own
    Progress->setVisible(false);
    bottom->addWidget(Progress, 1);
    b_run = new QPushButton(QStringLiteral("S&pusť"), this);
    b_stop = new QPushButton(QStringLiteral("&Zastavit"), this);
    b_end = new QPushButton(QStringLiteral("&Konec"), this);
    b_help = new QPushButton(QStringLiteral("&Help"), this);
    b_help->setObjectName(QStringLiteral("b_help"));
    HelpContext = 1210;
    BindHelpButton(b_help);
    // Enter closes the dialog by default and does not start a script. The other buttons lose
    // autoDefault so that focus alone does not make them the default.
    b_end->setDefault(true);
    for (QPushButton *b : {b_run, b_stop, b_end, b_help}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    b_end->setAutoDefault(true);
    root->addLayout(bottom);
    resize(560, 460);

    connect(b_run, &QPushButton::clicked, this, &Tf_ExecScript::RunChosenTemplate);
    connect(b_stop, &QPushButton::clicked, this, &Tf_ExecScript::StopRun);
    connect(b_end, &QPushButton::clicked, this, &Tf_ExecScript::reject);
    connect(Cb_Templates, &QComboBox::currentIndexChanged, this, &Tf_ExecScript::templateChanged);

    VariableEditor = new TTemplateVariableEditor(this);
    VariableEditor->SetScrollBox(ScrollBox1);
    // The editor works on the session's own variables, so values read from the controls are what
    // the next call sees.
    VariableEditor->SetVariables(&m_session.Variables);
    m_session.OnMessage = [this](const QString &text) { LogWriteln(text); };
    // The lambda makes the virtual call only when a script is called, so a descendant's override
    // is reached although the handler is set in the base constructor.
    m_session.RegisterExtra = [this](TScriptEngine2 &engine) { RegisterScriptObjects(engine); };
    SetRunning(false);
}

Tf_ExecScript::~Tf_ExecScript() = default;

void Tf_ExecScript::RegisterScriptObjects(TScriptEngine2 &) {}

void Tf_ExecScript::UpdateControls()
{
    const bool idle = !m_running;
    b_run->setEnabled(idle && m_template);
    // "Konec" is disabled during a run; a request to close then comes by Esc or the close box and
    // ends in reject.
    b_end->setEnabled(idle);
    b_help->setEnabled(idle && editorEnvironment().HasHelp());
    b_stop->setEnabled(m_running);
    b_stop->setVisible(m_running);
    Progress->setVisible(m_running);
    // Choosing another template while a script runs would pull the template
    // from under its engine.
    if (m_running)
        Cb_Templates->setEnabled(false);
}

void Tf_ExecScript::SetRunning(bool running)
{
    m_running = running;
    UpdateControls();
    // Lets the buttons repaint before a script occupies the thread. It also delivers waiting
    // clicks, so other handlers of this dialog can run before this call returns.
    QCoreApplication::processEvents();
}

void Tf_ExecScript::StopRun()
{
    if (!m_running)
        return;
    // Set in addition to the session's request, so that RunChosenTemplate still knows of the stop
    // after the call has returned.
    m_stopRequested = true;
    m_session.RequestStop();
}

void Tf_ExecScript::PrepareRun(bool defineOnly)
{
    // The log is connected at the first real run, so calls that only define variables before it
    // write nothing to the log page. Nothing here disconnects it again.
    if (defineOnly || m_logConnected)
        return;
    m_logConnected = true;
    m_session.Log.OnWrite = [this](TConsole *, const QString &text) { LogWrite(text); };
    m_session.Log.OnWriteln = [this](TConsole *, const QString &text) { LogWriteln(text); };
    m_session.Log.OnClear = [this](TConsole *) { LogClear(); };
}

void Tf_ExecScript::LogWrite(const QString &text) { MeLog->appendPlainText(text); }

void Tf_ExecScript::LogWriteln(const QString &text) { MeLog->appendPlainText(text); }

void Tf_ExecScript::LogClear() { MeLog->clear(); }

void Tf_ExecScript::FillTemplateList()
{
    const QString defaultLanguage = scriptHost().DefaultLanguage();
    const auto entries = ListScriptTemplates(m_model, [this](const TTemplate &t) { return AcceptsTemplate(t); }, defaultLanguage);
    {
        // The first item added would select itself and start DefineVariables; SelectTemplate below
        // does this once, for the final choice.
        const QSignalBlocker block(Cb_Templates);
        for (const auto &e : entries)
            Cb_Templates->addItem(e.Caption, QVariant::fromValue(static_cast<void *>(e.Template)));
        Cb_Templates->setCurrentIndex(Cb_Templates->count() > 0 ? 0 : -1);
    }
    // Comes before SelectTemplate, which may already run a script over the model.
    if (m_model)
        m_model->RefreshUserVariables();
    SelectTemplate();
    UpdateControls();
}

void Tf_ExecScript::SelectLastTemplate()
{
    if (LastTemplateName.isEmpty())
        return;
    for (int i = 0; i < Cb_Templates->count(); ++i) {
        const auto *t = static_cast<const TTemplate *>(Cb_Templates->itemData(i).value<void *>());
        if (t && t->Name() == LastTemplateName) {
            // The change signal leads to templateChanged, so the template's variables are defined
            // as well. Setting the same index would emit nothing and is skipped.
            if (i != Cb_Templates->currentIndex())
                Cb_Templates->setCurrentIndex(i);  // handled as the user's choice
            return;
        }
    }
}

void Tf_ExecScript::LoadPlacementValues(QSettings &settings)
{
    if (LastTemplateKey.isEmpty())
        return;
    // The choice works only on a list that is already filled; otherwise the name is just kept for
    // a later SelectLastTemplate.
    LastTemplateName = settings.value(LastTemplateKey).toString();
    SelectLastTemplate();
}

void Tf_ExecScript::SavePlacementValues(QSettings &settings)
{
    // The name changes at the end of a run, so looking through the list without running anything
    // leaves the remembered template as it was.
    if (!LastTemplateKey.isEmpty())
        settings.setValue(LastTemplateKey, LastTemplateName);
}

void Tf_ExecScript::templateChanged()
{
    if (m_running)
        return;
    SelectTemplate();
    PageControl1->setCurrentIndex(0);
    UpdateControls();
}

void Tf_ExecScript::SelectTemplate()
{
    const int i = Cb_Templates->currentIndex();
    TakeTemplate(i < 0 ? nullptr : static_cast<TTemplate *>(Cb_Templates->itemData(i).value<void *>()));
}

void Tf_ExecScript::TakeTemplate(TTemplate *t)
{
    // Set first because RunTemplateProcedure works on m_template, not on a parameter.
    m_template = t;
    VariableEditor->Clear();
    if (t && t->Language != 0) {
        // The translator belongs to the session, which outlives the template, so it is emptied for
        // each new choice.
        m_session.Translator.Clear();
        // A declined template of a model file defines nothing: its page
        // stays empty and its properties still show.
        if (RunTemplateProcedure(true, QStringLiteral("DefineVariables")) != TScriptDialogSession::Outcome::Declined)
            VariableEditor->BuildControls();
    }
    ShowTemplateInfo(t);
}

void Tf_ExecScript::ShowTemplateInfo(const TTemplate *t)
{
    const auto date = [](TDateTime d) {
        QDate day;
        QTime time;
        // A date that cannot be decoded leaves its label empty.
        return DecodeDateTime(d, day, time) ? QLocale().toString(day, QLocale::ShortFormat) : QString();
    };
    LaName->setText(t ? t->Name() : QString());
    LaAuthor->setText(t ? t->Author : QString());
    LaCompany->setText(t ? t->Company : QString());
    LaVersion->setText(t ? t->Version : QString());
    LaCreated->setText(t ? date(t->Created) : QString());
    LaModified->setText(t ? date(t->Modified) : QString());
    MePopis->setPlainText(t ? t->Description : QString());
}

TScriptDialogSession::Outcome Tf_ExecScript::RunTemplateProcedure(bool defineOnly, const QString &procedure)
{
    if (!m_template)
        return TScriptDialogSession::Outcome::Failed;
    if (defineOnly)
        VariableEditor->Clear();  // the controls must not outlive their variables
    else
        VariableEditor->ReadValues();
    PrepareRun(defineOnly);
    return m_session.Call(*m_template, m_model, defineOnly, procedure);
}

TScriptDialogSession::Outcome Tf_ExecScript::RunPlainTemplate()
{
    LogWriteln(QStringLiteral("Šablona %1 nemá skriptovací jazyk: tento dialog ji spustit neumí.")
                   .arg(m_template ? m_template->Name() : QString()));
    return TScriptDialogSession::Outcome::Failed;
}

void Tf_ExecScript::RunChosenTemplate()
{
    // The check on m_running also stops a second click delivered while SetRunning handles events.
    if (m_running || !m_template)
        return;
    // Cleared before SetRunning, not after: a Stop click handled in there would otherwise be lost.
    m_stopRequested = false;
    SetRunning(true);
    // Index 2 is the log page, the third tab added.
    PageControl1->setCurrentIndex(2);
    // Stopped before it began: neither StartRun nor RunFinished is called.
    if (m_stopRequested) {
        LogWriteln(QStringLiteral("Skript byl zastaven."));
    } else if (StartRun()) {
        auto outcome = m_template->Language != 0 ? RunTemplateProcedure(false, m_session.ProcedureName) : RunPlainTemplate();
        // A stopped script may end without an error of its own: its work
        // is still unfinished.
        if (m_stopRequested)
            outcome = TScriptDialogSession::Outcome::Failed;
        RunFinished(outcome);
    }
    // Remembered whatever the outcome, even when StartRun cancelled the run or the user stopped
    // it.
    LastTemplateName = m_template->Name();
    m_stopRequested = false;
    SetRunning(false);
    // The zero timer closes the dialog from the event loop, after this method has returned. By
    // then m_running is false, so mayClose does not ask again.
    if (m_closeAfterRun)
        QTimer::singleShot(0, this, &Tf_ExecScript::reject);
}

bool Tf_ExecScript::mayClose()
{
    if (!m_running)
        return true;
    if (userPrompt().ask(RunningQuestion, IUserPrompt::YesNoCancel,
                         IUserPrompt::Warning)
        == IUserPrompt::Yes) {
        // The script is stopped; the dialog goes once its engine is gone.
        m_closeAfterRun = true;
        StopRun();
    }
    return false;
}

void Tf_ExecScript::reject()
{
    if (mayClose())
        QDialog::reject();
}
