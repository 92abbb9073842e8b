#pragma once
// Questions over many objects offer a fourth button, "All": yes to this one
// and to every one after it, without asking again.  A prompt that can show
// it implements IUserPromptWithAll besides IUserPrompt; with any other
// prompt the question is asked with Yes, No and Cancel only.

#include "model/prompt.h"

class IUserPromptWithAll
{
public:
    enum AllAnswer { Yes, No, Cancel, All };
    virtual ~IUserPromptWithAll() = default;
    virtual AllAnswer askYesNoCancelAll(const QString &text, IUserPrompt::Icon icon) = 0;
};

// Asks the installed prompt, with All when it offers it.
IUserPromptWithAll::AllAnswer askYesNoCancelAll(const QString &text, IUserPrompt::Icon icon = IUserPrompt::Question);
