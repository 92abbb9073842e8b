// Saving from a diagram window and the close question: a save reports
// success only when the file was written, and the window never closes
// over edits that were not saved.

#include "design_fixture.h"

#include <QFileInfo>

namespace {

// Adds to the common fixture what the save and close tests share: a window with an unsaved edit,
// the raw bytes of a file to compare, and a test whether a window survived a close.
class DesignSave : public DesignFixture
{
protected:
    // An open example whose model has an unsaved edit.
    tf_design *OpenChanged()
    {
        // The null result is passed on for the caller to assert, because the ASSERT macros return
        // without a value and cannot be used in a function that returns one.
        tf_design *w = OpenExample();
        if (w) {
            w->Model()->AddEntity();
            EXPECT_TRUE(w->Model()->Changed);
        }
        return w;
    }
    static QByteArray Bytes(const QString &path)
    {
        // A file that cannot be opened gives the same empty array as an empty file, so comparisons
        // are meaningful only when one side is known to have content.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool IsOpen(tf_design *w)
    {
        // A closed window may be waiting for its deferred deletion, which is carried out here.
        // After this call w may dangle: it is only compared with the list, and callers may use it
        // again only if the result is true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return area.subWindowList().contains(w);
    }
};

TEST_F(DesignSave, SaveWritesTheFileAndAddsItToTheRecentFiles)
{
    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    const QString path = w->GetModelFileName();
    EXPECT_TRUE(w->Save());
    EXPECT_FALSE(w->Model()->Changed);
    EXPECT_EQ(host.recent, QStringList{path});
    // What was written reads back with the new entity.
    tf_design *again = Open(path);
    ASSERT_NE(again, nullptr);
    // The example has three entities and OpenChanged added one, so 4 proves that the edit reached
    // the disk.
    EXPECT_EQ(again->Model()->Entities.Count(), 4);
}

TEST_F(DesignSave, SaveThatWroteNothingReportsFailure)
{
    // arrange is a plain function pointer, which works because the lambdas in the table capture
    // nothing. The path is handed to them as an argument instead.
    struct Case
    {
        const char *what;
        void (*arrange)(const QString &path);
        std::deque<IUserPrompt::Answer> answers;
        bool messageShown;
    };
    const Case cases[] = {
        // The read-only question answered No.
        {"read-only declined", [](const QString &p) { QFile::setPermissions(p, QFileDevice::ReadOwner); },
         {IUserPrompt::No}, false},
        // The folder is gone: the write fails and says so.
        {"write failed", [](const QString &p) { QDir(QFileInfo(p).path()).removeRecursively(); }, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tf_design *w = OpenChanged();
        ASSERT_NE(w, nullptr);
        const QString path = w->GetModelFileName();
        prompt.messages.clear();
        prompt.answers = c.answers;
        // The obstacle is set up only after the window is open, since the example has to be
        // written and read first.
        c.arrange(path);
        EXPECT_FALSE(w->Save());
        EXPECT_TRUE(w->Model()->Changed);
        // Holds in every row, so a failed save must not add the file to the recent list before it
        // knows the outcome.
        EXPECT_TRUE(host.recent.isEmpty());
        EXPECT_EQ(!prompt.messages.isEmpty(), c.messageShown);
        // Lifts the read-only state left by the first row. In the second row the file is gone and
        // the call has no effect.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The model is still changed after the failed save, so an ordinary close would ask and use
        // up prompt answers.
        w->CloseWithoutQuery();
        // The second row deleted the folder, which is made again here. When the folder still
        // exists, mkpath leaves it as it is.
        QDir().mkpath(dir.path());
    }
}

TEST_F(DesignSave, SaveWithoutAFileNameRunsSaveAs)
{
    host.targetDatabase = TDocFixture::DefId;
    tf_design *w = NewModelWindow(&area, 0);
    ASSERT_NE(w, nullptr);
    w->Model()->AddEntity();
    // Cancelled: nothing written, still changed.
    EXPECT_FALSE(w->Save());
    EXPECT_TRUE(w->Model()->Changed);
    const QString path = Path(QStringLiteral("new.dm2"));
    host.saveNames = {path};
    EXPECT_TRUE(w->Save());
    // The name and the caption change only with the successful save, and they change together.
    EXPECT_EQ(w->GetModelFileName(), path);
    EXPECT_EQ(w->windowTitle(), path);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(w->Model()->Changed);
}

// Saving a model opened from legacy.dmr goes to legacy.DM2 beside it. The test puts a foreign file
// there first and checks for each answer whether it survives.
TEST_F(DesignSave, AFirstSaveOfAnOldFileDoesNotReplaceAFileOfTheNewNameUnasked)
{
    struct Case
    {
        IUserPrompt::Answer answer;
        bool saved;
        bool replaced;
    };
    for (const Case c : {Case{IUserPrompt::Yes, true, true}, Case{IUserPrompt::No, false, false},
                         Case{IUserPrompt::Cancel, false, false}}) {
        SCOPED_TRACE(int(c.answer));
        const QString old = SaveExample(QStringLiteral("legacy.dmr"));
        const QString current = Path(QStringLiteral("legacy.DM2"));
        QFile::remove(current);
        {
            // The inner block closes the file, and so flushes it, before the window tries to write
            // to the same name. WriteOnly also truncates what the Yes row left there.
            QFile f(current);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("someone else's model");
        }
        tf_design *w = Open(old);
        ASSERT_NE(w, nullptr);
        prompt.questions.clear();
        prompt.answers = {c.answer};
        // No: the Save As dialog, cancelled here.
        EXPECT_EQ(w->Save(), c.saved);
        // Exactly one question is expected, which must name the file at risk. The assertion also
        // guards the index used next.
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_TRUE(prompt.questions[0].contains(current));
        EXPECT_EQ(Bytes(current) != QByteArray("someone else's model"), c.replaced);
        w->CloseWithoutQuery();
    }
}

TEST_F(DesignSave, SaveAsTakesTheNewNameAndExportDoesNot)
{
    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    const QString original = w->GetModelFileName();
    // Read before the export, to show afterwards that the original file was not written along the
    // way.
    const QByteArray before = Bytes(original);

    // Export writes a copy: name, caption and the changed flag stay.
    const QString copy = Path(QStringLiteral("copy.dm2"));
    host.saveNames = {copy};
    EXPECT_TRUE(w->ExportModel());
    EXPECT_EQ(host.saveTitles.last(), QStringLiteral("Export"));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(w->GetModelFileName(), original);
    EXPECT_EQ(w->windowTitle(), original);
    EXPECT_TRUE(w->Model()->Changed);
    EXPECT_EQ(Bytes(original), before);
    // A cancelled export writes nothing.
    EXPECT_FALSE(w->ExportModel());

    const QString other = Path(QStringLiteral("other.dm2"));
    host.saveNames = {other};
    EXPECT_TRUE(w->SaveAs());
    EXPECT_EQ(w->GetModelFileName(), other);
    EXPECT_EQ(w->windowTitle(), other);
    EXPECT_FALSE(w->Model()->Changed);
    // The list holds the Save As name alone, which also shows that the export of copy.dm2 did not
    // enter it.
    EXPECT_EQ(host.recent, QStringList{other});
}

TEST_F(DesignSave, AnExportedXmlCopyOpensWithTheXmlReader)
{
    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    // The format follows the file extension, and the upper-case name checks that letter case plays
    // no part, either when writing or when reading back.
    for (const char *name : {"copy.dmx", "COPY2.DMX"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        host.saveNames = {path};
        ASSERT_TRUE(w->ExportModel());
        EXPECT_TRUE(Bytes(path).startsWith("<?xml"));
        tf_design *copy = Open(path);
        ASSERT_NE(copy, nullptr);
        // Four entities again: the export takes the unsaved one from memory, not the three stored
        // in the model's file.
        EXPECT_EQ(Count(*copy, gkEntity), 4);
        EXPECT_EQ(Count(*copy, gkRelation), 1);
        EXPECT_FALSE(copy->Model()->Changed);
    }
    EXPECT_TRUE(w->Model()->Changed);
}

// Each row opens its own window, closes it with the queued answers and compares three things:
// whether it is gone, how many questions came, and what the first one said.
TEST_F(DesignSave, TheCloseQuestion)
{
    struct Case
    {
        const char *what;
        bool changed;
        std::deque<IUserPrompt::Answer> answers;
        // The failure is made with a read-only file. The last row therefore needs two answers: Yes
        // to saving the changes, then No to the read-only question, which gives 2 questions and
        // leaves the window open.
        bool breakTheFile; // the save of a Yes fails
        bool closes;
        int questions;
    };
    const Case cases[] = {
        {"unchanged closes unasked", false, {}, false, true, 0},
        {"No closes without saving", true, {IUserPrompt::No}, false, true, 1},
        {"Cancel stays", true, {IUserPrompt::Cancel}, false, false, 1},
        {"Yes saves and closes", true, {IUserPrompt::Yes}, false, true, 1},
        {"Yes with a failed save stays", true, {IUserPrompt::Yes, IUserPrompt::No}, true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tf_design *w = c.changed ? OpenChanged() : OpenExample();
        ASSERT_NE(w, nullptr);
        // Kept in a variable because the window may already be deleted when the question's text is
        // compared.
        const QString path = w->GetModelFileName();
        if (c.breakTheFile)
            QFile::setPermissions(path, QFileDevice::ReadOwner);
        prompt.questions.clear();
        prompt.answers = c.answers;
        w->close();
        EXPECT_EQ(!IsOpen(w), c.closes);
        EXPECT_EQ(prompt.questions.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(prompt.questions[0], QStringLiteral("Uložit změny do %1 ?").arg(path));
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Asked anew, as only the rows that stayed open still have a valid pointer. These windows
        // hold changes and are closed without another question.
        if (IsOpen(w))
            w->CloseWithoutQuery();
    }
}

TEST_F(DesignSave, ANewModelAsksByItsCaptionAndYesOpensSaveAs)
{
    host.targetDatabase = TDocFixture::DefId;
    tf_design *w = NewModelWindow(&area, 0);
    ASSERT_NE(w, nullptr);
    w->Model()->AddEntity();
    prompt.answers = {IUserPrompt::Yes};
    // The answer Yes leads to Save As, and with no name queued nothing is saved. An unsaved model
    // must keep its window.
    w->close(); // Save As cancelled
    EXPECT_TRUE(IsOpen(w));
    // Named by its window's caption, not by the file name it lacks.
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Uložit změny do Nový model ?"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nový model"));
    // One dialog was opened, so Yes really went on to Save As and the cancelled dialog was not
    // repeated.
    EXPECT_EQ(host.saveTitles.size(), 1);
}

TEST_F(DesignSave, ABusyModelKeepsItsWindowUntilTheOperationEnds)
{
    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    w->Context()->SetBusy(true);
    w->close();
    EXPECT_TRUE(IsOpen(w));
    EXPECT_TRUE(prompt.questions.isEmpty());
    // The refused close is remembered, not dropped. This flag is what lets the timer take it up
    // later.
    EXPECT_TRUE(w->ClosePending());
    // Still busy: the timer does not close it.
    w->Timer1Timer();
    EXPECT_TRUE(IsOpen(w));
    // Once the operation ended the close goes on, with its question.
    w->Context()->SetBusy(false);
    // The answer is queued only now, since no question may be asked while the model is busy.
    prompt.answers = {IUserPrompt::No};
    w->Timer1Timer();
    EXPECT_FALSE(IsOpen(w));
    EXPECT_EQ(prompt.questions.size(), 1);
}

TEST_F(DesignSave, AVersionWindowClosesUnaskedAndAsksBeforeSaving)
{
    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    // In this mode the two questions swap places: saving asks, closing does not.
    w->SetVersionManagerMode(true);
    const QByteArray before = Bytes(w->GetModelFileName());
    prompt.answers = {IUserPrompt::No};
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(prompt.questions.last(),
              QStringLiteral("Jste ve správci verzí !!!\r\nOpravdu uložit model do\r\naktuální verze ?"));
    EXPECT_EQ(Bytes(w->GetModelFileName()), before);
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(w->Save());
    // A version does not go to the recent files.
    EXPECT_TRUE(host.recent.isEmpty());
    // The save above cleared the changes. A new edit is needed, or the close would be silent for
    // the ordinary reason that nothing is unsaved.
    w->Model()->AddEntity();
    prompt.questions.clear();
    w->close();
    EXPECT_FALSE(IsOpen(w));
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(DesignSave, TheProxyReachesTheWindowWhileItExists)
{
    // A proxy without a window must accept every call: Save reports failure, while Close and
    // Redraw simply do nothing.
    TProxyDesign2 lonely;
    EXPECT_FALSE(lonely.HasWindow());
    EXPECT_FALSE(lonely.Save());
    lonely.Close();
    lonely.Redraw();

    tf_design *w = OpenChanged();
    ASSERT_NE(w, nullptr);
    // The proxy is held by the model, so this raw pointer is good only while the model lives. It
    // is not touched after Close.
    TProxyDesign *proxy = w->Model()->Proxy.get();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->Save());
    EXPECT_FALSE(w->Model()->Changed);
    w->Model()->AddEntity();
    proxy->Redraw();
    // Four entities were shown before and one was added to the model alone, so the fifth shape can
    // come only from Redraw.
    EXPECT_EQ(Count(*w, gkEntity), 5);
    // Close does not ask, even with changes.
    proxy->Close();
    EXPECT_FALSE(IsOpen(w));
    EXPECT_TRUE(prompt.questions.isEmpty());
}

} // namespace
