#pragma once
// The user prompt of a run with windows: every message and question of the
// core goes through QMessageBox.  A splash still on screen is hidden first,
// so that it never covers the box.

#include "model/prompt.h"

class TMessageBoxPrompt final : public IUserPrompt
{
public:
    void showMessage(const QString &text, Icon icon) override;
    Answer ask(const QString &text, Buttons buttons, Icon icon = Question) override;
    void processEvents() override;
};

// Hides the splash window if one is on screen and lets it vanish.
void HideSplashForMessage();
