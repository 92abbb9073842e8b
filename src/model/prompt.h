#pragma once
// The one way the core libraries talk to the person at the screen.
//
// Core code never opens a window.  What it needs to ask or tell goes through
// the installed IUserPrompt: the shell installs one built on QMessageBox, a
// run without a window keeps the default (errors to the log, every question
// answered with its safe choice), and tests install a ScriptedPrompt that
// answers from a list and records what was asked.

#include <QString>

class IUserPrompt
{
public:
    // All: yes to this object and every one after it, without asking again
    // (offered by questions that walk many objects).
    enum Answer { Yes, No, Cancel, Ok, All };
    enum Buttons { OkOnly, YesNo, YesNoCancel, YesNoCancelAll };
    enum Icon { Information, Warning, Error, Question };

    virtual ~IUserPrompt() = default;

    // A modal message with one OK button.
    virtual void showMessage(const QString &text, Icon icon) = 0;
    // A modal question; the answer is one of the buttons offered.
    virtual Answer ask(const QString &text, Buttons buttons, Icon icon = Question) = 0;
    // Lets the interface breathe during long work ("process pending events").
    virtual void processEvents() = 0;
};

// The prompt in force; never null.
IUserPrompt &userPrompt();
// Installs a prompt (nullptr restores the default).  The caller keeps ownership.
void setUserPrompt(IUserPrompt *prompt);

// Shorthand used all over the core: the modal error box with one OK button.
void ShowErrorMessage(const QString &text);
