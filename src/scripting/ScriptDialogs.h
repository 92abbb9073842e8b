#pragma once
// The windows that script objects open: file dialogs of "TextStream", the
// confirmation and input boxes of "SysUtils" and its script-call dialog.
// The core opens no window itself; the shell installs an implementation
// over its dialogs, a run without a window keeps the default (file dialogs
// and input boxes answer "cancelled", confirmations go through the user
// prompt) and tests install their own.

#include <QString>

class IScriptDialogs
{
public:
    virtual ~IScriptDialogs() = default;

    // The file the user chose; empty when the dialog was cancelled.
    virtual QString OpenFileName(const QString &filter, const QString &defaultExt, const QString &initialDir) = 0;
    virtual QString SaveFileName(const QString &filter, const QString &defaultExt, const QString &initialDir) = 0;
    // A box with OK and Cancel; true for OK.
    virtual bool Confirm(const QString &text) = 0;
    // An input box; false when cancelled, else value holds the text entered.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    // The modal script-call dialog for one script template ("Spuštění
    // skriptu"); a width or height of 0 keeps the dialog's own size.
    virtual void ExecuteScript(const QString &caption, const QString &templateName, const QString &procedure,
                               int width, int height) = 0;
};

// The dialogs in force; never null.
IScriptDialogs &scriptDialogs();
// Installs an implementation (nullptr restores the default); the caller
// keeps ownership.
void setScriptDialogs(IScriptDialogs *dialogs);
