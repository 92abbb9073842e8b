// Files, paths, GUIDs and opening documents.
#include "model/errors.h"
#include "model/tools.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

namespace {

// Checks the file helpers of the model tools against a real file system, mostly inside temporary
// folders. The backup tests share a fixture that gives each test its own folder: they write known
// bytes, call BackupFile, then read back both names to see which content ended up where. Failures
// are expected as EFileError, and the source file must survive them. The remaining tests cover
// path joining, the temporary and special folders, GUIDs and the replaceable handler behind
// ShellExecuteText. Tests that change process-wide state, such as TMPDIR or that handler, put it
// back before they end.
QString Utf16(const char16_t *text) { return QString::fromUtf16(text); }

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened distinct from an empty one, so comparing with
    // the expected bytes fails visibly.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Turns the outcome into text that can be compared. Only EFileError is caught; another exception
// type passes through and fails the test.
QString fileErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EFileError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

class BackupFileTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without a
    // usable folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Deleted with its contents when the fixture is destroyed. The framework builds a new fixture
    // for each test, so no files carry over.
    QTemporaryDir dir;
};

} // namespace

TEST(ToolsFiles, BackupFileName)
{
    // The first character of the extension becomes a tilde: "dm2" gives "~m2", and the single "y"
    // gives just "~". With no extension, or only a final dot, the name ends in ".bak". An
    // extension that already starts with a tilde would map to itself, so ".bak" is appended
    // instead.
    const struct { QString path, backup; } cases[] = {
        {Utf16(u"/d/model.dm2"), Utf16(u"/d/model.~m2")},
        {Utf16(u"/d/a.b.sql"), Utf16(u"/d/a.b.~ql")},
        {Utf16(u"/d/x.y"), Utf16(u"/d/x.~")},
        {Utf16(u"/d/model"), Utf16(u"/d/model.bak")},
        {Utf16(u"/d/model."), Utf16(u"/d/model.bak")},
        {Utf16(u"/d.x/model"), Utf16(u"/d.x/model.bak")}, // a dot in the folder is no extension
        {Utf16(u"/d/model.~m2"), Utf16(u"/d/model.~m2.bak")}, // never the file itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(BackupFileName(c.path), c.backup);
    }
}

TEST_F(BackupFileTest, RenamesToTheBackupNameReplacingAnOlderReadOnlyBackup)
{
    const struct { QString name, backup; } cases[] = {
        {Utf16(u"model.dm2"), Utf16(u"model.~m2")},
        {Utf16(u"model"), Utf16(u"model.bak")},
        {Utf16(u"model."), Utf16(u"model.bak")},
        {Utf16(u"kopie.~m2"), Utf16(u"kopie.~m2.bak")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile(path(c.name), "new");
        writeFile(path(c.backup), "old");
        ASSERT_TRUE(QFile::setPermissions(path(c.backup), QFileDevice::ReadOwner | QFileDevice::ReadUser));
        BackupFile(path(c.name));
        EXPECT_FALSE(QFile::exists(path(c.name)));
        EXPECT_EQ(readFile(path(c.backup)), QByteArray("new"));
        // Needed between cases: "model" and "model." share the backup "model.bak", and writeFile
        // could not normally reopen the read-only one left by the earlier case.
        QFile::remove(path(c.backup));
    }
}

TEST_F(BackupFileTest, WithoutOlderBackupJustRenames)
{
    writeFile(path(Utf16(u"Účetnictví.dm2")), "data");
    BackupFile(path(Utf16(u"Účetnictví.dm2")));
    EXPECT_EQ(readFile(path(Utf16(u"Účetnictví.~m2"))), QByteArray("data"));
    EXPECT_FALSE(QFile::exists(path(Utf16(u"Účetnictví.dm2"))));
}

// With nothing to back up, the older backup must not be deleted first, or the only remaining copy
// would be lost.
TEST_F(BackupFileTest, MissingFileLeavesEverythingAlone)
{
    writeFile(path(Utf16(u"model.~m2")), "old");
    EXPECT_NO_THROW(BackupFile(path(Utf16(u"model.dm2"))));
    EXPECT_EQ(readFile(path(Utf16(u"model.~m2"))), QByteArray("old"));
    // A folder is not a file to back up.
    ASSERT_TRUE(QDir(dir.path()).mkdir(Utf16(u"folder.x")));
    EXPECT_NO_THROW(BackupFile(path(Utf16(u"folder.x"))));
    EXPECT_TRUE(QFileInfo(path(Utf16(u"folder.x"))).isDir());
}

TEST_F(BackupFileTest, OlderBackupThatCannotBeDeletedIsReportedAndTheFileStays)
{
    writeFile(path(Utf16(u"model.dm2")), "data");
    // A folder with something in it occupies the backup name. It cannot be deleted as a file, even
    // by the superuser, so this failure needs no permission tricks.
    ASSERT_TRUE(QDir(dir.path()).mkpath(Utf16(u"model.~m2/inside")));
    try {
        BackupFile(path(Utf16(u"model.dm2")));
        FAIL() << "no error reported";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(path(Utf16(u"model.dm2")))) << e.what();
        EXPECT_TRUE(e.message().contains(path(Utf16(u"model.~m2")))) << e.what();
    }
    EXPECT_EQ(readFile(path(Utf16(u"model.dm2"))), QByteArray("data"));
}

// The backup name is longer than the file system allows: the rename fails
// whoever runs the test.
TEST_F(BackupFileTest, FailingRenameIsReportedAndTheFileStays)
{
    // 252 characters still fit the usual limit of 255 bytes per name, but adding ".bak" makes 256.
    const QString name(252, u'n');
    writeFile(path(name), "data");
    try {
        BackupFile(path(name));
        FAIL() << "no error reported";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().startsWith(Utf16(u"Nelze vytvořit zálohu souboru ") + path(name) + Utf16(u" jako ")))
            << e.what();
        EXPECT_TRUE(e.message().contains(path(name) + Utf16(u".bak"))) << e.what();
    }
    EXPECT_EQ(readFile(path(name)), QByteArray("data"));
}

TEST_F(BackupFileTest, FailingRenameInReadOnlyFolderIsReportedAndTheFileStays)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString sub = path(Utf16(u"ro"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(Utf16(u"ro")));
    writeFile(sub + Utf16(u"/model.dm2"), "data");
    // Without write permission on the folder its entries cannot be renamed, while read and execute
    // still let the file be found and opened.
    ASSERT_TRUE(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The error is captured as text and checked with EXPECT, which does not leave the test, so the
    // permissions below are restored even after a mismatch.
    const QString message = fileErrorOf([&] { BackupFile(sub + Utf16(u"/model.dm2")); });
    EXPECT_TRUE(message.startsWith(Utf16(u"Nelze vytvořit zálohu souboru %1 jako %2: ")
                                       .arg(sub + Utf16(u"/model.dm2"), sub + Utf16(u"/model.~m2"))))
        << message.toStdString();
    // Write access must return before the fixture is destroyed, or the temporary folder could not
    // be emptied.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(sub + Utf16(u"/model.dm2")), QByteArray("data"));
}

// A separator is added only where one is missing, and an empty folder adds none, so a relative
// name stays relative. Blank input normalizes to an empty string, not to "/", which would mean the
// root.
TEST(ToolsFiles, JoinPathAndNormalizeDirPath)
{
    EXPECT_EQ(JoinPath(Utf16(u"/a"), Utf16(u"b.dm2")), Utf16(u"/a/b.dm2"));
    EXPECT_EQ(JoinPath(Utf16(u"/a/"), Utf16(u"b.dm2")), Utf16(u"/a/b.dm2"));
    EXPECT_EQ(JoinPath(QString(), Utf16(u"b.dm2")), Utf16(u"b.dm2"));
    EXPECT_EQ(NormalizeDirPath(Utf16(u"  /a/b \t")), Utf16(u"/a/b/"));
    EXPECT_EQ(NormalizeDirPath(Utf16(u"/a/")), Utf16(u"/a/"));
    EXPECT_EQ(NormalizeDirPath(Utf16(u"   ")), QString());
}

TEST(ToolsFiles, TempDirectoryFollowsTheEnvironmentAndEndsWithSeparator)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A null result means the variable was unset, an empty one that it was set to nothing; the
    // restore below keeps that difference.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString got = GetTempDirectory();
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    // The expected path has its symbolic links resolved, since the system's temporary folder may
    // itself be reached through one.
    EXPECT_EQ(got, QDir(tmp.path()).canonicalPath() + u'/');
}

TEST(ToolsFiles, SpecialFolders)
{
    EXPECT_EQ(GetSpecialFolderPath(5), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(GetSpecialFolderPath(0), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_EQ(GetSpecialFolderPath(26), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_EQ(GetSpecialFolderPath(40), QDir::homePath());
    EXPECT_FALSE(GetSpecialFolderPath(38).isEmpty());
    for (int none : {36, 37, 9999, -1}) // the system's own folders have no counterpart
        EXPECT_EQ(GetSpecialFolderPath(none), QString()) << none;
}

TEST(ToolsFiles, GuidsAreNewAndCompareByValue)
{
    const QUuid a = GenerateGuid();
    const QUuid b = GenerateGuid();
    EXPECT_FALSE(a.isNull());
    EXPECT_FALSE(SameGuid(a, b));
    // Going through lower-case text and back must give an equal GUID, so letter case plays no
    // part.
    EXPECT_TRUE(SameGuid(a, QUuid(a.toString(QUuid::WithBraces).toLower())));
    // Random ones of the standard layout, never one twice, however many are
    // made in a row.
    QSet<QUuid> seen{a, b};
    for (int i = 0; i < 1000; ++i) {
        const QUuid g = GenerateGuid();
        ASSERT_EQ(g.version(), QUuid::Random) << g.toString().toStdString();
        ASSERT_EQ(g.variant(), QUuid::DCE) << g.toString().toStdString();
        ASSERT_FALSE(seen.contains(g)) << g.toString().toStdString();
        seen.insert(g);
    }
}

TEST(ToolsFiles, ShellExecuteTextGoesThroughTheInstalledHandler)
{
    QStringList seen;
    // The lambda holds a reference to the local list, so it must not stay installed after this
    // test returns. Its result decides what ShellExecuteText returns: true for ".html", false for
    // the ".rtf" call below.
    SetShellOpenHandler([&](const QString &op, const QString &file, const QString &params, const QString &dir) {
        seen = {op, file, params, dir};
        return file.endsWith(Utf16(u".html"));
    });
    // The texts arrive unchanged, also ones a shell would interpret.
    EXPECT_TRUE(ShellExecuteText(Utf16(u"open"), Utf16(u"/tmp/a b;rm -rf x.html"), Utf16(u"$(id)"), Utf16(u"/tmp")));
    EXPECT_EQ(seen, (QStringList{Utf16(u"open"), Utf16(u"/tmp/a b;rm -rf x.html"), Utf16(u"$(id)"), Utf16(u"/tmp")}));
    EXPECT_FALSE(ShellExecuteText(Utf16(u"open"), Utf16(u"/tmp/report.rtf")));
    SetShellOpenHandler({});
}
