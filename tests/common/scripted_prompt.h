#pragma once
// A prompt for tests: answers questions from a queue and records every text
// it was shown, so a test can check both what was asked and what followed.

#include "model/prompt.h"

#include <QStringList>
#include <deque>

class ScriptedPrompt : public IUserPrompt
{
public:
    ScriptedPrompt() { setUserPrompt(this); }
    ~ScriptedPrompt() override { setUserPrompt(nullptr); }
    ScriptedPrompt(const ScriptedPrompt &) = delete;
    ScriptedPrompt &operator=(const ScriptedPrompt &) = delete;

    std::deque<Answer> answers;  // consumed front first; empty: Cancel / No
    QStringList messages;        // every message box text, in order
    QStringList questions;       // every question text, in order
    int eventsProcessed = 0;

    void showMessage(const QString &text, Icon) override { messages << text; }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        questions << text;
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == YesNoCancel || buttons == YesNoCancelAll ? Cancel : buttons == YesNo ? No : Ok;
    }
    void processEvents() override { ++eventsProcessed; }
};
