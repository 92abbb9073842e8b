#pragma once
// The script tools of the template editor, apart from its window: the
// syntax check of the text in the editor, the run of one procedure of a
// template's stored script with every script object the program has, the
// editor's own "Variables" and "Log" objects, and the log's text.
//
// A run goes idle -> running -> idle; a second run while one is going on
// is refused with "Script běží".  Every script error reaches the error
// handler as the text "Source: ..\r\nDescription: ..\r\nLine: ..\r\nColumn:
// ..\r\n" (line and column counted from 1) and the log; an exception that
// leaves a run goes to the log and the error handler too, never dropped.
// A template that came from outside (a model file, an imported package or
// export file) runs nothing, not even "DefineVariables", until the user
// agreed to its origin.

#include "scripting/ScriptText.h"
#include "scripting/ScriptVariables.h"

#include <QString>
#include <QStringList>

#include <functional>

class TModel;
class TTemplate;

// The text of the log page, kept as the lines of a memo: Write appends to
// the last line (the first line when the log is empty), Writeln adds the
// text as the next line.
class TTemplateEditorLog
{
public:
    QStringList Lines;
    void Write(const QString &text);
    void Writeln(const QString &text);
    void Clear() { Lines.clear(); }
    // One entry: the text as it is, line breaks inside it included.
    void Add(const QString &text) { Lines << text; }
    // The lines, CR LF after each, in windows-1250; false when the file
    // could not be written (the old one then stays).
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;
    QString Text() const { return Lines.join(QLatin1Char('\n')); }
};

class TTemplateEditorTools
{
public:
    TTemplateEditorTools();
    ~TTemplateEditorTools();
    TTemplateEditorTools(const TTemplateEditorTools &) = delete;
    TTemplateEditorTools &operator=(const TTemplateEditorTools &) = delete;

    // The editor's own objects: they live from one run to the next, so that
    // the values typed into the variable panel reach "Main".
    TVariables Variables;
    TConsole Log;  // writes into LogText; OnChanged tells the window
    TTemplateEditorLog LogText;
    std::function<void()> OnLogChanged;
    // Shows a script error or a refused run (a warning box with a Cancel
    // button in the window); the text also goes to the log.
    std::function<void(const QString &text)> ShowError;
    // Copies what the variable panel holds back into Variables before a run
    // that keeps them.
    std::function<void()> ReadPanelValues;

    // The syntax of a text in a script language, compiled and not run.
    struct TCheck
    {
        bool Checked = false;  // false: no engine for the language, nothing was done
        bool Ok = false;
        int Line = 0;          // from 1
        int Column = 0;        // from 1
        QString Text;          // the error text shown
    };
    TCheck CheckScript(int language, const QString &text);

    enum class TRun { Ran, Failed, Busy, Declined, NoEngine };
    // Runs one procedure of the template's stored text: clearVariables
    // empties the variables first ("DefineVariables"), otherwise the panel's
    // values are read back into them ("Main").
    TRun RunTemplateProcedure(TTemplate &t, const QString &procedure, bool clearVariables, TModel *model);
    bool Running() const { return m_running; }

    // The error text of the editor's handler (line and column from 0, as
    // the engine gives them).
    static QString ErrorText(const QString &source, const QString &description, int line, int column);

private:
    void reportError(const QString &text);
    bool m_running = false;
};
