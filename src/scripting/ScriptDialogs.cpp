/*
 * Holds the one current dialog provider that scriptDialogs() hands out, starting with a fallback
 * that has no windows: it answers file and input requests as if cancelled, passes confirmations to
 * the user prompt and throws when a script dialog is requested.
 */
#include "scripting/ScriptDialogs.h"

#include "model/BRAO.h"
#include "model/prompt.h"

namespace {

class TNoWindowDialogs : public IScriptDialogs
{
public:
    QString OpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool Confirm(const QString &text) override
    {
        return userPrompt().ask(text, IUserPrompt::YesNo, IUserPrompt::Question) == IUserPrompt::Yes;
    }
    // False leaves the caller's text as it was.
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    void ExecuteScript(const QString &, const QString &templateName, const QString &, int, int) override
    {
        // Not a silent no-op: the script asked for a dialog and must learn
        // that none could be shown.
        throw BRAO_Exception(QStringLiteral("Skript %1 nelze spustit: dialog spuštění skriptu není k dispozici")
                                 .arg(templateName));
    }
};

TNoWindowDialogs g_default;
IScriptDialogs *g_current = &g_default;

} // namespace

IScriptDialogs &scriptDialogs()
{
    return *g_current;
}

// Null brings the fallback back. The pointer is not owned, so a provider must be replaced here
// before it is destroyed.
void setScriptDialogs(IScriptDialogs *dialogs)
{
    g_current = dialogs ? dialogs : &g_default;
}
