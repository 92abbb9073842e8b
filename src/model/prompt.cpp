#include "prompt.h"

#include <QtGlobal>

namespace {

// Without a window: errors and messages go to the log; a question gets the
// answer that changes nothing (No, or Cancel where offered).
class LogPrompt final : public IUserPrompt
{
public:
    void showMessage(const QString &text, Icon) override { qWarning("%s", qUtf8Printable(text)); }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        qWarning("%s", qUtf8Printable(text));
        switch (buttons) {
        case OkOnly: return Ok;
        case YesNo: return No;
        case YesNoCancel:
        case YesNoCancelAll: return Cancel;
        }
        return Cancel;
    }
    void processEvents() override {}
};

LogPrompt g_logPrompt;
IUserPrompt *g_prompt = &g_logPrompt;

} // namespace

IUserPrompt &userPrompt() { return *g_prompt; }

void setUserPrompt(IUserPrompt *prompt) { g_prompt = prompt ? prompt : &g_logPrompt; }

void ShowErrorMessage(const QString &text) { userPrompt().showMessage(text, IUserPrompt::Error); }
