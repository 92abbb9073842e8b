// The text window (external editor, syntax check, printing, the line
// editor) and the note editor.

#include "editors_ui_fixture.h"

#include "editors/ui/f_freetext_edit.h"
#include "editors/ui/texteditor.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Everything the writer put into the FIFO until it closed it, waiting for
// the writer at most the given time.
QByteArray ReadFifo(const QString &path, int timeoutMs)
{
    // Without O_NONBLOCK, opening a FIFO for reading waits until a writer opens it, and the time
    // limit would not apply.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray data;
    // Set once data has arrived. A read of 0 bytes can also mean that no writer has come yet, so
    // by itself it does not end the loop.
    bool opened = false;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // Waits for what is left of the deadline, but at least 1 ms. A timeout or an error ends
        // the loop, and whatever was read so far is returned.
        const int ready = ::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read may bring only part of the output, so the loop goes on until end of file. A
        // failed read matches none of the branches and is tried again until the deadline.
        if (n > 0) {
            opened = true;
            data.append(buffer, n);
        } else if (n == 0 && opened) {
            break;  // the writer closed
        } else if (n == 0 && (p.revents & POLLHUP)) {
            // A hang-up with nothing read: the writer came and left without writing.
            break;
        }
    }
    ::close(fd);
    return data;
}

TEST(TextEditor, ExternalEditorGetsExactlyTheFile)
{
    TEditorsFixture f;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder and the script have a space in their names, and the file below has spaces and
    // quotes, so a command line split or quoted wrongly would change the arguments.
    const QString folder = dir.filePath(QStringLiteral("editor folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = dir.filePath(QStringLiteral("argv"));
    // The FIFO must exist before the editor starts; otherwise the script's redirection would
    // create a plain file of that name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString program = folder + QStringLiteral("/record it.sh");
    {
        // The block closes the file before it is run; Linux refuses to execute a file that is
        // still open for writing.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes the program's own path and each argument, every one ended by a NUL byte, which
        // cannot occur inside an argument.
        script.write("#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ARGV_FIFO\"\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = dir.filePath(QStringLiteral("out put \"quoted\".sql"));
    // The started script inherits this variable and finds the FIFO through it. It is removed again
    // after the read, so later tests don't see it.
    qputenv("ARGV_FIFO", QFile::encodeName(fifo));
    f.Environment.Mode = 1;
    f.Environment.Program = program;
    ASSERT_TRUE(OpenGeneratedFile(file));
    const QByteArray argv = ReadFifo(fifo, 30000);
    qunsetenv("ARGV_FIFO");
    const QList<QByteArray> parts = argv.split('\0');
    // Two NUL-terminated strings split into three parts, the last one empty. A third argument
    // would make four.
    ASSERT_EQ(parts.size(), 3) << argv.toStdString();
    EXPECT_EQ(QFile::decodeName(parts.at(0)), program);
    EXPECT_EQ(QFile::decodeName(parts.at(1)), file);
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
}

TEST(TextEditor, MissingExternalEditorIsReported)
{
    TEditorsFixture f;
    QTemporaryDir dir;
    f.Environment.Mode = 1;
    f.Environment.Program = dir.filePath(QStringLiteral("no such editor"));
    EXPECT_FALSE(OpenGeneratedFile(dir.filePath(QStringLiteral("a.sql"))));
    ASSERT_EQ(f.Prompt.messages.size(), 1);
    EXPECT_TRUE(f.Prompt.messages.at(0).contains(QStringLiteral("no such editor")));
    f.Prompt.messages.clear();
    // An empty program name is refused with a message too. The list was cleared just before, so
    // the count of 1 belongs to this call alone.
    f.Environment.Program.clear();
    EXPECT_FALSE(OpenGeneratedFile(dir.filePath(QStringLiteral("a.sql"))));
    EXPECT_EQ(f.Prompt.messages.size(), 1);
}

TEST(TextEditor, SyntaxCheckPutsTheCaretOnTheError)
{
    struct TCase
    {
        const char *name;
        const char *text;
        bool ok;
        int line;
    };
    const std::vector<TCase> cases{
        {"Valid", "var a = 1;\nfunction f() { return a; }\n", true, 0},
        {"SecondLine", "var a = 1;\nvar b = ;\n", false, 1},
        {"UnclosedBrace", "function f() {\n  var x = 1;\n\n", false, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so the message count starts at zero.
        TEditorsFixture f;
        Tf_texteditor window;
        window.SyntaxCombo()->setCurrentIndex(window.SyntaxCombo()->findText(QStringLiteral("JScript")));
        window.Editor()->setText(QString::fromLatin1(c.text));
        // The caret starts at the top, so a later line can only come from the check.
        window.Editor()->setCursorPosition(0, 0);
        EXPECT_EQ(window.CheckSyntax(), c.ok);
        int line = 0, column = 0;
        window.Editor()->getCursorPosition(&line, &column);
        if (!c.ok) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(f.Prompt.messages.size(), 1) << "the engine's error box";
        } else {
            EXPECT_EQ(line, 0);
            EXPECT_TRUE(f.Prompt.messages.isEmpty());
        }
    }
    // SQL is not checked.
    TEditorsFixture f;
    Tf_texteditor window;
    // The same faulty statement as in SecondLine, but the syntax list is left as the window sets
    // it, and the check passes without a message.
    window.Editor()->setText(QStringLiteral("var b = ;"));
    EXPECT_TRUE(window.CheckSyntax());
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
}

TEST(TextEditor, PrintedPdfHoldsTheText)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // A missing tool fails the test instead of skipping it.
    ASSERT_FALSE(pdftotext.isEmpty()) << "scripts/install-deps installs poppler-utils";
    TEditorsFixture f;
    QTemporaryDir dir;
    Tf_texteditor window;
    window.Editor()->setText(QStringLiteral("CREATE TABLE printed_table (\n  id INTEGER\n);"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(window.PrintToPdf(pdf));
    QProcess process;
    // The "-" makes pdftotext write to its standard output, which is read below.
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The two lines are looked for separately, so the spacing and line breaks of the extracted
    // text don't matter.
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE TABLE printed_table"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("id INTEGER"))) << text.toStdString();
}

TEST(TextEditor, FindSelectsTheMatch)
{
    TEditorsFixture f;
    Tf_texteditor window;
    window.Editor()->setText(QStringLiteral("alpha beta\nBeta gamma"));
    window.Editor()->setCursorPosition(0, 0);
    // An empty search text finds nothing and returns false.
    EXPECT_FALSE(window.Find(QString(), true, false, false));
    EXPECT_TRUE(window.Find(QStringLiteral("Beta"), true, false, true));
    int line = 0, index = 0;
    window.Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(window.Editor()->selectedText(), QStringLiteral("Beta"));
    EXPECT_FALSE(window.Find(QStringLiteral("delta"), true, false, false));
}

// ---- note editor

struct TNoteCase
{
    // The fields down to answers drive the dialog; those after it are the state expected once OK
    // or Cancel has been handled.
    const char *name;
    QString text;  // empty: unchanged
    bool frame;    // turn the screen frame off
    bool ok;       // OK, else Cancel
    std::deque<IUserPrompt::Answer> answers;
    int questions;
    bool closed;
    QString noteText;
    bool modelChanged;
};

class NoteEditorTable : public ::testing::TestWithParam<TNoteCase>
{
};

TEST_P(NoteEditorTable, Closes)
{
    const TNoteCase &c = GetParam();
    TEditorsUiFixture f;
    TFreetext *note = f.Model->AddFreeText();
    note->Text = QStringList{QStringLiteral("old")};
    // Adding the note may have marked the model as changed. The mark is reset and the bytes are
    // taken only now, so later differences come from the dialog.
    f.Model->SetModified(false);
    const QByteArray before = f.Bytes();
    // Queued before the dialog acts, since a question is asked and answered inside CancelEdit.
    f.Prompt.answers = c.answers;
    // The dialog has no parent widget, so the unique_ptr is its only owner.
    std::unique_ptr<Tf_freetext_edit> d(Tf_freetext_edit::CreateForNote(nullptr, *f.Model, *note));
    // Must be shown, or the visibility check below would take a dialog that stayed open for a
    // closed one.
    d->show();
    if (!c.text.isEmpty())
        d->m_text->setPlainText(c.text);
    if (c.frame)
        d->ch_screen->setChecked(false);
    if (c.ok)
        d->AcceptEdit();
    else
        d->CancelEdit();
    EXPECT_EQ(!d->isVisible(), c.closed);
    EXPECT_EQ(f.Prompt.questions.size(), c.questions);
    EXPECT_EQ(note->Text.join(u'\n'), c.noteText);
    EXPECT_EQ(f.Model->Changed, c.modelChanged);
    if (!c.closed) {
        EXPECT_EQ(d->m_text->toPlainText(), c.text) << "No keeps the text";
    }
    // This also covers the case where the frame box was cleared and then cancelled: the note must
    // still have its frame, and the model must be the same byte for byte.
    if (!c.modelChanged) {
        EXPECT_EQ(f.Bytes(), before);
        EXPECT_TRUE(note->FrameOnScreen);
    }
}

// OK marks the model as changed even when nothing was edited. Cancel asks only when the text
// differs; a changed frame alone is dropped without a question. Yes discards the text and closes,
// No goes back to editing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteEditorTable,
    ::testing::Values(TNoteCase{"OkWithoutChangesStillMarks", {}, false, true, {}, 0, true, "old", true},
                      TNoteCase{"OkTakesTheText", "new\ntext", false, true, {}, 0, true, "new\ntext", true},
                      TNoteCase{"FrameOnlyCancelAsksNothing", {}, true, false, {}, 0, true, "old", false},
                      TNoteCase{"TextCancelNoStays", "new", false, false, {IUserPrompt::No}, 1, false, "old", false},
                      TNoteCase{"TextCancelYesCloses", "new", false, false, {IUserPrompt::Yes}, 1, true, "old", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
