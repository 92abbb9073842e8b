/*
 * Puts a scripted prompt in place of the program's own for one scope, then checks its answers, its
 * log of questions and messages, and that the default prompt is back afterwards.
 */
#include "scripted_prompt.h"

#include <gtest/gtest.h>

TEST(Prompt, ScriptedPromptAnswersInOrderAndRestoresDefault)
{
    {
        ScriptedPrompt prompt;
        prompt.answers = {IUserPrompt::Yes, IUserPrompt::No};
        EXPECT_EQ(userPrompt().ask(QStringLiteral("a"), IUserPrompt::YesNo), IUserPrompt::Yes);
        EXPECT_EQ(userPrompt().ask(QStringLiteral("b"), IUserPrompt::YesNo), IUserPrompt::No);
        // Two answers were queued, so the third question finds none left and gets Cancel.
        EXPECT_EQ(userPrompt().ask(QStringLiteral("c"), IUserPrompt::YesNoCancel), IUserPrompt::Cancel);
        ShowErrorMessage(QStringLiteral("chyba"));
        EXPECT_EQ(prompt.questions, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("chyba")});
    }
    // Without a window every question gets the answer that changes nothing.
    EXPECT_EQ(userPrompt().ask(QStringLiteral("x"), IUserPrompt::YesNoCancel), IUserPrompt::Cancel);
}
