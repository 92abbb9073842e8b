// The shell's smaller windows and services: the shared highlighters, the
// message-box prompt and the splash.

#include "sandbox.h"
#include "shell/glob.h"
#include "shell/spanlexer.h"
#include "shell/ui/datamodul.h"
#include "shell/ui/msgprompt.h"
#include "shell/ui/splash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <Qsci/qscilexer.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Ties the global settings to a sandbox for one test. The member is constructed before the
// constructor body runs and destroyed after the destructor body, so the settings are both created
// and freed while the sandbox is in place.
struct SettingsRun
{
    SettingsSandbox box;
    SettingsRun() { CreateGlobalSettings(); }
    ~SettingsRun() { FreeGlobalSettings(); }
};

// Scintilla colours text lazily, when it is painted, and these editors are never shown. The whole
// text is therefore styled first, from 0 to the end (-1). The position counts bytes of the UTF-8
// text, not letters.
int styleAt(QsciScintilla &editor, int pos)
{
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
}

// Answers the next message box by pressing the button with the given role,
// noting whether the splash was on screen when the box appeared.
void answerNextBox(QMessageBox::StandardButton button, bool *splashVisible = nullptr, QString *text = nullptr)
{
    // The call that opens the box blocks in its own event loop, so the answer has to come from a
    // timer running inside that loop. This must be called before the box is opened, and the
    // pointers passed in must stay valid until it closes.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return; // not up yet
        // Stopped before the click, so the timer cannot fire again and answer a later box. It then
        // deletes itself, as nothing else owns it.
        poll->stop();
        poll->deleteLater();
        if (splashVisible)
            *splashVisible = Tf_splash::Current() && Tf_splash::Current()->isVisible();
        if (text)
            *text = box->text();
        // The box has to offer this button; for one it does not have, the lookup gives null.
        box->button(button)->click();
    });
    poll->start();
}

} // namespace

TEST(Highlighters, TheSqlKeywordsAreTheProgramsList)
{
    QStringList words = TDataModule1::SqlKeywords();
    EXPECT_EQ(words.size(), 53);
    EXPECT_EQ(words.first(), QStringLiteral("create"));
    EXPECT_EQ(words.last(), QStringLiteral("user"));
    EXPECT_TRUE(words.contains(QStringLiteral("primary key")));
    // Gives the number of entries it removed, so 0 means that no word occurs twice. It works on
    // the list itself, which is why the test keeps its own copy.
    EXPECT_EQ(words.removeDuplicates(), 0);
}

TEST(Highlighters, SqlColoursFollowTheSettingsFromTheNextRebuildOn)
{
    SettingsRun run;
    TGlobal &g = GlobalSettings();
    // The settings keep red in the lowest byte and blue in the highest. So 0x0000FF is red, and
    // 0x123456 is expected below as red 0x56, green 0x34, blue 0x12.
    g.ColorKeyword = 0x0000FF; // red
    g.ColorDefault = 0x123456;
    TDataModule1 module;
    QsciScintilla before;
    module.ApplySqlHighlighter(&before);
    // Changed without a rebuild, so the next editor still gets the red lexer. Only the one
    // attached after RebuildSqlHighlighter turns blue.
    g.ColorKeyword = 0xFF0000; // blue
    QsciScintilla stillOld;
    module.ApplySqlHighlighter(&stillOld);
    module.RebuildSqlHighlighter();
    QsciScintilla after;
    module.ApplySqlHighlighter(&after);

    EXPECT_EQ(before.lexer()->color(QsciLexerSQL::Keyword), QColor(255, 0, 0));
    EXPECT_EQ(stillOld.lexer()->color(QsciLexerSQL::Keyword), QColor(255, 0, 0));
    EXPECT_EQ(after.lexer()->color(QsciLexerSQL::Keyword), QColor(0, 0, 255));
    EXPECT_EQ(before.lexer()->color(QsciLexerSQL::Keyword), QColor(255, 0, 0)); // editors keep theirs
    EXPECT_EQ(after.lexer()->color(QsciLexerSQL::CommentLine), QColor(0, 0x80, 0));
    EXPECT_EQ(after.lexer()->color(QsciLexerSQL::SingleQuotedString), QColor(0, 0, 255));
    EXPECT_EQ(after.lexer()->color(QsciLexerSQL::Default), QColor(0x56, 0x34, 0x12));

    after.setText(QStringLiteral("SELECT x -- note\nFROM t"));
    // In this text x is at 7, the two dashes are at 9 and 10, the line end is at 16 and FROM
    // begins at 17. The keyword there also shows that the comment stops at the line end.
    EXPECT_EQ(styleAt(after, 0), QsciLexerSQL::Keyword); // without letter case
    EXPECT_EQ(styleAt(after, 7), QsciLexerSQL::Identifier);
    EXPECT_EQ(styleAt(after, 10), QsciLexerSQL::CommentLine);
    EXPECT_EQ(styleAt(after, 17), QsciLexerSQL::Keyword);
}

TEST(Highlighters, TheOtherLanguagesHaveFixedColoursAndTheDefaultTextColour)
{
    SettingsRun run;
    TGlobal &g = GlobalSettings();
    // Set to green on purpose: the script comments are expected blue all the same, so this setting
    // does not reach them. The default colour 0x0000FF, which is red, does reach style 0 of all
    // three languages.
    g.ColorComment = 0x00FF00;
    g.ColorDefault = 0x0000FF;
    TDataModule1 module;
    QsciScintilla js, vb, templ;
    module.ApplyJScriptHighlighter(&js);
    module.ApplyVBScriptHighlighter(&vb);
    module.ApplyTemplateHighlighter(&templ);
    EXPECT_EQ(js.lexer()->color(QsciLexerJavaScript::CommentLine), QColor(0, 0, 255));
    EXPECT_EQ(js.lexer()->color(QsciLexerJavaScript::SingleQuotedString), QColor(0, 0x80, 0x80));
    for (QsciScintilla *e : {&js, &vb, &templ})
        EXPECT_EQ(e->lexer()->color(0), QColor(255, 0, 0));

    js.setText(QStringLiteral("var x = 'a'; // c"));
    EXPECT_EQ(styleAt(js, 0), QsciLexerJavaScript::Keyword);
    EXPECT_EQ(styleAt(js, 14), QsciLexerJavaScript::CommentLine);

    vb.setText(QStringLiteral("Dim s ' note"));
    EXPECT_EQ(styleAt(vb, 0), THighlightScheme::KeywordStyle);
    EXPECT_EQ(styleAt(vb, 4), THighlightScheme::PlainStyle);
    // The apostrophe is at 6, so position 7 lies inside the comment, which is the second kind of
    // span in this scheme.
    EXPECT_EQ(styleAt(vb, 7), THighlightScheme::FirstSpanStyle + 1);
    EXPECT_EQ(vb.lexer()->color(THighlightScheme::FirstSpanStyle + 1), QColor(0, 0, 255));

    templ.setText(QStringLiteral("č %Name% \"s\""));
    // The first letter takes bytes 0 and 1 and the space byte 2, so the opening percent sign is at
    // 3 and the quote at 10. Counting letters would put both one too low and colour the wrong
    // text.
    EXPECT_EQ(styleAt(templ, 0), THighlightScheme::PlainStyle);
    EXPECT_EQ(styleAt(templ, 3), THighlightScheme::FirstSpanStyle); // after a two-byte letter
    EXPECT_EQ(styleAt(templ, 10), THighlightScheme::FirstSpanStyle + 1);
    EXPECT_EQ(templ.lexer()->color(THighlightScheme::FirstSpanStyle + 1), QColor(255, 0, 0));
}

TEST(MessageBoxPrompt, QuestionsReturnTheButtonPressed)
{
    TMessageBoxPrompt prompt;
    struct Case
    {
        IUserPrompt::Buttons buttons;
        QMessageBox::StandardButton press;
        IUserPrompt::Answer expected;
    };
    const Case cases[] = {
        {IUserPrompt::YesNoCancel, QMessageBox::No, IUserPrompt::No},
        {IUserPrompt::YesNoCancel, QMessageBox::Cancel, IUserPrompt::Cancel},
        {IUserPrompt::YesNo, QMessageBox::Yes, IUserPrompt::Yes},
        {IUserPrompt::OkOnly, QMessageBox::Ok, IUserPrompt::Ok},
    };
    for (const Case &c : cases) {
        // Arranged before the question is asked, because ask does not return until a button has
        // been pressed.
        answerNextBox(c.press);
        EXPECT_EQ(prompt.ask(QStringLiteral("Uložit změny do a.dm2 ?"), c.buttons), c.expected);
    }
}

TEST(MessageBoxPrompt, TheSplashIsHiddenBeforeABoxAndLineEndsAreShownPlain)
{
    auto *splash = new Tf_splash;
    splash->show();
    TMessageBoxPrompt prompt;
    // Starts as true, so the check below passes only if the box really appeared and the splash was
    // found hidden at that moment.
    bool splashVisible = true;
    QString text;
    answerNextBox(QMessageBox::Ok, &splashVisible, &text);
    // The carriage return has to be dropped from the text while the line feed stays.
    prompt.showMessage(QStringLiteral("Nemáte práva pro zápis do registrů \r\nHKEY_CURRENT_USER"), IUserPrompt::Error);
    EXPECT_FALSE(splashVisible);
    EXPECT_EQ(text, QStringLiteral("Nemáte práva pro zápis do registrů \nHKEY_CURRENT_USER"));
    // The prompt only hides the splash and does not destroy it, so it is still deleted here.
    delete splash;
}

TEST(Splash, AClickClosesItAtOnce)
{
    SettingsSandbox box; // no picture in the data folder: the drawn one
    auto *splash = new Tf_splash;
    splash->LoadPicture(QStringLiteral("splash1.bmp"));
    splash->show();
    splash->StartCloseTimer();
    ASSERT_EQ(Tf_splash::Current(), splash);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(splash, &press);
    // No event loop runs in this test, so a deferred deletion would stay in the queue. Delivering
    // it here destroys the splash at once, without waiting for the close timer. The local pointer
    // is not to be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Tf_splash::Current(), nullptr);
}

TEST(Splash, TheDrawnPictureFillsTheWindow)
{
    const QPixmap pm = DrawSplashPicture(QSize(450, 251));
    ASSERT_EQ(pm.size(), QSize(450, 251));
    const QImage img = pm.toImage();
    // not an empty area: the background is coloured and the title is white
    EXPECT_NE(img.pixelColor(5, 5), QColor(Qt::white));
    // Counts purely white pixels along one row through the title, from x = 30 to 249. Smoothed
    // edges of the letters are not pure white and do not count, so a low threshold is enough to
    // prove that text was drawn.
    int white = 0;
    for (int x = 30; x < 250; ++x)
        white += img.pixelColor(x, 180) == QColor(Qt::white);
    EXPECT_GT(white, 10);
}
