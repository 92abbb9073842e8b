/*
 * Runs the text of an editor as a script over the active model and shows what the script logs.
 * RunScript keeps the engine and most of the objects it hands to the script on its own stack and
 * blocks in RunMain. m_running and m_engine mark that time: they turn the run button into a stop
 * button and bar a second run, loading and closing. ScriptModified decides whether saving is
 * offered and whether closing asks first. After either flag changes, updateSave has to run,
 * because it alone brings the buttons in line.
 */
#include "scripting/ui/RunScript.h"

#include "diagram/ui/designhost.h"
#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/ObjectLists.h"
#include "scripting/ScriptDialogs.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/StandardObjects.h"
#include "shell/glob.h"
#include "shell/scriptlang.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The one hook that the setter and every window share. As a local static it is built on first use,
// so it can be set at any point of start-up; until then it is empty and ApplyHighlighter does
// nothing.
TScriptHighlighterHook &highlighterHook()
{
    static TScriptHighlighterHook hook;
    return hook;
}

} // namespace

// A window already open keeps its colours until its language is changed, since the hook is read
// only inside ApplyHighlighter.
void SetScriptHighlighterHook(TScriptHighlighterHook hook) { highlighterHook() = std::move(hook); }

// Captions and masks alternate, separated by "|", with ";" between the masks of one entry: "Perl
// Script (*.pl)" goes with "*.pl". This is not Qt's own ";;" form, so the text cannot go straight
// to QFileDialog.
QString Tf_RunScript::FileFilter()
{
    return QStringLiteral("JScript (*.js)|*.js|VBScript (*.vbs)|*.vbs|Perl Script (*.pl)|*.pl|"
                          "Všechny skriptovací jazyky|*.js;*.vbs;*.pl|Všechny soubory (*.*)|*");
}

Tf_RunScript::Tf_RunScript(QWidget *parent) : TForm_predek(parent, QStringLiteral("RunMSScript"))
{
    setWindowTitle(QStringLiteral("MS Scripting"));
    setObjectName(QStringLiteral("RunMSScript"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    sb_load = button(QStringLiteral("sb_load"), QStringLiteral("Načíst"));
    sb_save = button(QStringLiteral("sb_save"), QStringLiteral("Uložit"));
    sb_run = button(QStringLiteral("sb_run"), QStringLiteral("Spustit"));
    cb_langtempl = new QComboBox(this);
    bar->addWidget(cb_langtempl);
    bar->addStretch(1);
    root->addLayout(bar);

    Pages = new QTabWidget(this);
    m_ScriptSource = new QsciScintilla;
    m_ScriptSource->setAutoIndent(true);
    m_ScriptSource->setBackspaceUnindents(true);
    m_ScriptSource->setTabWidth(3);
    m_ScriptSource->setWrapMode(QsciScintilla::WrapNone);
    m_ScriptSource->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin becomes as wide as this sample text, which leaves room for line numbers of up to
    // five digits.
    m_ScriptSource->setMarginWidth(0, QStringLiteral("00000"));
    Pages->addTab(m_ScriptSource, QStringLiteral("Script"));
    m_console = new QPlainTextEdit;
    m_console->setReadOnly(true);
    m_console->setLineWrapMode(QPlainTextEdit::NoWrap);
    Pages->addTab(m_console, QStringLiteral("Log"));
    root->addWidget(Pages, 1);
    resize(640, 480);

    // The configured languages; without settings the two built-in ones.
    std::vector<TListScriptLang::Language> languages{{QStringLiteral("JScript"), 1}, {QStringLiteral("VBScript"), 2}};
    // The settings replace the built-in pair as a whole, even with an empty list. The box then has
    // no current row, and its data reads as id 0.
    if (TGlobal *g = GlobalSettingsIfAny(); g && g->ScriptLanguages)
        languages = g->ScriptLanguages->Languages();
    for (const auto &l : languages)
        cb_langtempl->addItem(l.name, l.id);
    cb_langtempl->setCurrentIndex(cb_langtempl->count() > 0 ? 0 : -1);
    // Called directly because the change signal is connected only further down. That order also
    // keeps the filling of the box from marking the script as modified.
    ApplyHighlighter(cb_langtempl->currentData().toInt());

    connect(sb_load, &QToolButton::clicked, this, &Tf_RunScript::LoadScript);
    connect(sb_save, &QToolButton::clicked, this, &Tf_RunScript::SaveScript);
    // The second click arrives while RunScript is still on the stack, so it may only ask for a
    // stop and must not start anything.
    connect(sb_run, &QToolButton::clicked, this, [this] {
        if (m_running)
            StopScript();
        else
            RunScript();
    });
    // The language counts as part of the script: choosing another one enables saving although the
    // text is the same.
    connect(cb_langtempl, &QComboBox::currentIndexChanged, this, [this] {
        ApplyHighlighter(cb_langtempl->currentData().toInt());
        ScriptModified = true;
        updateSave();
    });
    connect(m_ScriptSource, &QsciScintilla::textChanged, this, [this] {
        if (m_loading)
            return;
        ScriptModified = true;
        updateSave();
    });
    updateSave();
}

Tf_RunScript::~Tf_RunScript() = default;

void Tf_RunScript::updateSave()
{
    sb_save->setEnabled(ScriptModified);
    sb_run->setText(m_running ? QStringLiteral("Zastavit") : QStringLiteral("Spustit"));
    sb_load->setEnabled(!m_running);
}

void Tf_RunScript::ApplyHighlighter(int languageId)
{
    // Id 2 is VBScript, as in the built-in list. Any other id, also the 0 of an empty language
    // box, gets the JScript colours.
    if (highlighterHook())
        highlighterHook()(m_ScriptSource, languageId == 2);
}

void Tf_RunScript::LoadScript()
{
    const QString file = scriptDialogs().OpenFileName(FileFilter(), QString(), QString());
    if (file.isEmpty())
        return;
    // Read completely before the editor is touched, so a file that cannot be read leaves the text,
    // the file name and the title as they were.
    QStringList lines;
    try {
        lines = ReadAnsiTextFile(file);
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
        return;
    }
    // setText emits textChanged just as typing does; the flag keeps the loading itself from
    // counting as an edit.
    m_loading = true;
    m_ScriptSource->setText(lines.join(QLatin1Char('\n')));
    m_loading = false;
    ScriptFileName = file;
    setWindowTitle(file);
    updateSave();
}

// Asks for a name only while there is none; after a load or a first save it writes to the same
// file without a dialog. False means nothing was saved, by choice or by error, and reject relies
// on it to keep the window open.
bool Tf_RunScript::SaveScript()
{
    QString target = ScriptFileName.trimmed();
    if (target.isEmpty()) {
        target = scriptDialogs().SaveFileName(FileFilter(), QStringLiteral("js"), QString());
        if (target.isEmpty())
            return false;
    }
    QString text = m_ScriptSource->text();
    // Splitting "a\nb\n" would give a third, empty line, so one final newline goes first and "a",
    // "b" remain. Only one is removed: "a\n\n" still keeps its blank line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    try {
        WriteAnsiTextFile(target, text.split(QLatin1Char('\n')));
    } catch (const EBrindleError &e) {
        // The file name stays what it was: a later save must not go to a
        // place that could not be written.
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
        return false;
    }
    ScriptFileName = target;
    ScriptModified = false;
    updateSave();
    return true;
}

void Tf_RunScript::LogWrite(const QString &text)
{
    // Continues the last line.
    if (m_console->document()->isEmpty()) {
        m_console->setPlainText(text);
        return;
    }
    // A cursor of its own, not the widget's, so the text goes to the end wherever the user has
    // clicked in the log.
    QTextCursor cursor(m_console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// The newline comes after the text, so a line begun by LogWrite is finished here: "a" and then "b"
// give "ab" on one line.
void Tf_RunScript::LogWriteln(const QString &text)
{
    QTextCursor cursor(m_console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text + QLatin1Char('\n'));
}

void Tf_RunScript::LogClear() { m_console->clear(); }

// Drops the newline left by the last LogWriteln, as SaveScript does. A write error is not caught
// here and passes on to the caller.
void Tf_RunScript::LogSaveToFile(const QString &fileName)
{
    QString text = m_console->toPlainText();
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    WriteAnsiTextFile(fileName, text.split(QLatin1Char('\n')));
}

bool Tf_RunScript::RunScript()
{
    if (m_running)
        return false;
    TModel *model = designHost().ActiveModel();
    IScriptHost &host = scriptHost();
    const QString language = host.GetScriptLanguageName(cb_langtempl->currentData().toInt());
    // The template only gives the engine its context; it holds no script.
    TTemplate context(model);
    // Objects first, engine after them: the engine goes first at the end.
    TStandardScriptObjects objects;
    TCustomListFactory objectLists;
    // This list owns its objects and the engine gets bare pointers, so it has to be declared
    // before the engine like the others.
    const auto runObjects = MakeTemplateRunObjects();
    // Pictures of the active model's window; none without one.
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;
    TScriptEngine2 engine(language, &context);
    engine.Model = model;
    // Leaves before m_running is set, so there is no state to put back.
    if (!engine.Created())
        return false;
    objects.Log.OnWrite = [this](TConsole *, const QString &t) { LogWrite(t); };
    objects.Log.OnWriteln = [this](TConsole *, const QString &t) { LogWriteln(t); };
    objects.Log.OnClear = [this](TConsole *) { LogClear(); };
    objects.Log.OnSaveToFile = [this](TConsole *, const QString &f) { LogSaveToFile(f); };
    engine.AddNamedItem(QStringLiteral("Log"), &objects.Log);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &objects.SysUtils, true);
    engine.AddNamedItem(QStringLiteral("TextStream"), &objects.TextStream);
    engine.AddNamedItem(QStringLiteral("System"), &objects.System);
    // Without an active model the script has no "Model" (a script that
    // needs one stops with the engine's error about the unknown name).
    if (model)
        engine.AddNamedItem(QStringLiteral("Model"), model);
    if (TStorageInterface *storage = host.InterfaceStorage())
        engine.AddNamedItem(QStringLiteral("InterfaceList"), storage);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    engine.AddNamedItem(QStringLiteral("Variables"), &objects.Variables);
    engine.AddNamedItem(QStringLiteral("ObjectLists"), &objectLists);
    // "Schema" of reverse engineering, a new one for the run.
    for (const auto &[name, object] : runObjects)
        engine.AddNamedItem(name, object.get());
    if (exportImage)
        engine.AddNamedItem(QStringLiteral("ExportImage"), exportImage.get());

    // Both are set before RunMain, because a click on the button during the run needs them to
    // reach StopScript.
    m_running = true;
    m_engine = &engine;
    updateSave();
    bool ok = false;
    // Catching the error here lets the reset below run; ok is still false then.
    try {
        ok = engine.RunMain(m_ScriptSource->text());
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
    }
    // The engine dies when this method returns. A pointer left behind would make the next
    // StopScript call into a dead object.
    m_engine = nullptr;
    m_running = false;
    updateSave();
    return ok;
}

// Only asks the engine to stop and returns at once; the state changes later, when RunMain comes
// back in RunScript. Between runs it does nothing.
void Tf_RunScript::StopScript()
{
    if (m_engine)
        m_engine->RequestStop();
}

void Tf_RunScript::reject()
{
    if (m_running)
        return;  // the script ends first; its objects live on this stack
    if (ScriptModified) {
        // Yes closes only after a successful save, No drops the changes, and any other answer
        // keeps the window open.
        switch (userPrompt().ask(QStringLiteral("Uložit soubor ?"), IUserPrompt::YesNoCancel, IUserPrompt::Question)) {
        case IUserPrompt::Yes:
            if (!SaveScript())
                return;
            break;
        case IUserPrompt::No: break;
        default: return;
        }
    }
    QDialog::reject();
}

void ShowScriptWindow(QWidget *parent)
{
    // The window lives on the stack and exec blocks until it is closed, so script text and log end
    // with this call.
    Tf_RunScript window(parent);
    window.exec();
}
