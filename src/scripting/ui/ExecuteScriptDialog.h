#pragma once
// The script-call dialog: a running script opens one further template (by
// its name) through "SysUtils.ExecuteScript"; the user fills in its
// variables and runs it.  The calling script continues when the dialog
// closes.  The dialog's run is a fresh engine of its own, nested inside the
// caller's call.
//
// TScriptDialogsUi is the scripts' dialogs (ScriptDialogs.h) over real
// windows: file dialogs, the confirmation and input boxes, and this
// dialog.  The shell installs one for the life of its main window.

#include "scripting/ScriptDialogs.h"
#include "scripting/ui/ExecScript.h"

class Tf_ExecuteScript : public Tf_ExecScript
{
    Q_OBJECT
public:
    explicit Tf_ExecuteScript(QWidget *parent = nullptr);

    // The name offered templates must bear exactly; empty offers nothing.
    QString TemplateNameFilter;

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
};

void ShowExecuteScriptDialog(QWidget *parent, const QString &caption, const QString &templateName, const QString &procedure,
                             int width, int height);

class TScriptDialogsUi : public IScriptDialogs
{
public:
    explicit TScriptDialogsUi(QWidget *owner = nullptr) : m_owner(owner) {}

    QString OpenFileName(const QString &filter, const QString &defaultExt, const QString &initialDir) override;
    QString SaveFileName(const QString &filter, const QString &defaultExt, const QString &initialDir) override;
    bool Confirm(const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    void ExecuteScript(const QString &caption, const QString &templateName, const QString &procedure, int width,
                       int height) override;

private:
    QWidget *owner() const;
    QWidget *m_owner;
};

// A filter of the scripts' kind ("Popis|*.a;*.b|...") as a file dialog's.
QString ScriptFilterToDialogFilter(const QString &filter);
