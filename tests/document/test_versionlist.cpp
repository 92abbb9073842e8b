// The version list of a project: numbering, the ".dp2" file, the version
// file names, ancestry and the advisory lock.

#include "document/versionlist.h"
#include "model/errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A version added under a parent and numbered, as the manager adds them.
TVerze *addVersion(TListVerze &list, qint32 parentId, bool newMajor = false, qint32 start = 1)
{
    TVerze *v = list.AddNewItem();
    // The parent has to be set before NumberVersion runs, because the number follows from it. The
    // file name is the ID padded to eight digits, so ID 3 gives 00000003.DV2.
    v->IDPARENT = parentId;
    v->FILENAME = QStringLiteral("%1.DV2").arg(v->ID(), 8, 10, QLatin1Char('0'));
    list.NumberVersion(*v, newMajor, start);
    return v;
}

// A file that can't be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a function that returns void, and it leaves this helper alone: the calling test
// runs on after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An empty result means that the load succeeded. Exceptions outside EBrindleError pass through and
// fail the test.
QString loadError(TListVerze &list, const QString &path)
{
    try {
        list.LoadFromFile(path);
    } catch (const EBrindleError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(VersionList, NumbersTheMainLineBranchesAndNewVersions)
{
    TListVerze list(false);
    TVerze *first = addVersion(list, 0, false, 1);
    TVerze *second = addVersion(list, first->ID());
    TVerze *third = addVersion(list, second->ID());
    // The first version already has a child, 1.1, so another child opens a branch: 1.0 gets .1.0
    // added, and the next one .2.0. A child of the branch's last version counts up its final
    // number, to 1.0.1.1.
    TVerze *branch = addVersion(list, first->ID());
    TVerze *onBranch = addVersion(list, branch->ID());
    TVerze *secondBranch = addVersion(list, first->ID());
    // With newMajor the parent 1.2 is not counted on to 1.3; the major number goes up and the
    // minor one starts again at 0.
    TVerze *major = addVersion(list, third->ID(), true);
    TVerze *afterMajor = addVersion(list, major->ID());
    const std::pair<TVerze *, const char *> expected[] = {
        {first, "1.0"}, {second, "1.1"}, {third, "1.2"}, {branch, "1.0.1.0"}, {onBranch, "1.0.1.1"},
        {secondBranch, "1.0.2.0"}, {major, "2.0"}, {afterMajor, "2.1"},
    };
    for (const auto &[v, text] : expected)
        EXPECT_EQ(v->VERFULL.toStdString(), text);
    EXPECT_EQ(list.GetMaxNewVersionNumber(), 2);
    // The versions after the first set this flag; a list holding just a first version stays
    // unmarked, which the SaveIfChanged test below relies on.
    EXPECT_TRUE(list.ListChanged);
    EXPECT_EQ(first->GetCaption(), QStringLiteral("1.0  "));

    TListVerze zero(false);
    // The start value becomes the major number of a version without a parent, and 0 is allowed.
    EXPECT_EQ(addVersion(zero, 0, false, 0)->VERFULL, QStringLiteral("0.0"));
}

TEST(VersionList, TellsAncestorsAndLeaves)
{
    TListVerze list(false);
    TVerze *a = addVersion(list, 0);
    TVerze *b = addVersion(list, a->ID());
    TVerze *c = addVersion(list, b->ID());
    TVerze *d = addVersion(list, a->ID());
    struct Case
    {
        TVerze *x, *y;
        int result;
    };
    // The tree is a over b over c, with d also under a. The result is 0 when the first version is
    // an ancestor of the second, 1 when it is the other way round, and 2 when neither holds, as
    // for siblings' lines or a version compared with itself.
    for (const Case &k : {Case{a, c, 0}, Case{c, a, 1}, Case{b, d, 2}, Case{c, c, 2}, Case{a, b, 0}})
        EXPECT_EQ(list.CompareAncestry(*k.x, *k.y), k.result) << k.x->VERFULL.toStdString() << " " << k.y->VERFULL.toStdString();
    EXPECT_FALSE(list.IsLeaf(a->ID()));
    EXPECT_TRUE(list.IsLeaf(c->ID()));
    EXPECT_TRUE(list.IsLeaf(d->ID()));
    // A damaged project whose parents go round ends the walk.
    a->IDPARENT = c->ID();
    // The parents now run a, c, b, a. Going up from b never meets d and has to stop by itself;
    // going up from d passes a and c and reaches b, hence 1.
    EXPECT_EQ(list.CompareAncestry(*d, *b), 1);
    // Inside the loop each of the two is an ancestor of the other, and the answer 0 has to win
    // over 1.
    EXPECT_EQ(list.CompareAncestry(*a, *b), 0);
    EXPECT_FALSE(list.FullNumber(*c).isEmpty());
}

TEST(VersionList, NewFileNamesAreEightDigitsThatNoFileHas)
{
    QTemporaryDir dir;
    TListVerze list(false);
    list.ProjectPath = dir.filePath(QStringLiteral("p.dp2"));
    writeAll(dir.filePath(QStringLiteral("00000042.DV2")), "taken");
    // Both draws of 42 hit the existing 00000042.DV2 and are refused, so the first name takes
    // three draws and the second name the fourth. The lambda doesn't check its index: a change
    // that draws more often needs more values here.
    std::vector<quint32> draws{42, 42, 1234567, 9999999};
    size_t at = 0;
    list.Random = [&] { return draws[at++]; };
    EXPECT_EQ(list.NewVersionFileName(), QStringLiteral("01234567.DV2"));
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(list.NewVersionFileName(), QStringLiteral("09999999.DV2"));
    // Without a function set the list draws its own numbers, so just the form can be checked:
    // eight digits with a leading zero, then the four characters of .DV2.
    list.Random = nullptr;
    for (int i = 0; i < 20; ++i) {
        const QString name = list.NewVersionFileName();
        EXPECT_EQ(name.size(), 12);
        EXPECT_TRUE(name.startsWith(QLatin1Char('0')));
        EXPECT_TRUE(name.endsWith(QStringLiteral(".DV2")));
    }
    // The folder ends in a slash, so a version's file name can be appended as it is.
    EXPECT_EQ(list.GetFolder(), dir.path() + QLatin1Char('/'));
}

TEST(VersionList, TheProjectFileReadsBackAndIsWellFormedXml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("účet.dp2"));
    TListVerze list(false);
    list.ProjectPath = path;
    TVerze *first = addVersion(list, 0);
    first->SetName(QStringLiteral("První <návrh> & spol."));
    // The arrow has no place in windows-1250, and ]]> would end a CDATA section early, so both
    // need special care in writing to come back unchanged.
    first->DESCR = {QStringLiteral("řádek jedna"), QStringLiteral("šipka → ven"), QStringLiteral("]]> konec")};
    first->CREATED = EncodeDateTime(QDate(2004, 3, 9), QTime(7, 5, 3));
    first->MODIFIED = EncodeDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    TVerze *second = addVersion(list, first->ID());
    second->TREENODECOLLAPSED = true;
    list.SaveToFile(path);
    EXPECT_FALSE(list.ListChanged);

    // Windows-1250 bytes without a declaration, every character kept.
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("<VERLIST>"));
    // 8594 is the arrow's code point U+2192 in decimal.
    EXPECT_TRUE(bytes.contains("&#8594;"));
    // The letters d and e are written as escapes too, because a hex escape swallows any hex digits
    // after it; the k can't be mistaken for one.
    EXPECT_TRUE(bytes.contains("\xF8\xE1\x64\x65k")); // "řádek" in windows-1250

    TListVerze back(false);
    back.LoadFromFile(path);
    ASSERT_EQ(back.Count(), 2);
    const TVerze *a = back.Item(0);
    EXPECT_EQ(a->Name(), first->Name());
    EXPECT_EQ(a->DESCR, first->DESCR);
    EXPECT_EQ(a->VERFULL, QStringLiteral("1.0"));
    EXPECT_EQ(a->NEWVERNUM, 1);
    EXPECT_EQ(a->CREATED, first->CREATED);
    EXPECT_EQ(a->MODIFIED, first->MODIFIED);
    EXPECT_EQ(a->GUID(), first->GUID());
    EXPECT_EQ(a->FILENAME, first->FILENAME);
    const TVerze *b = back.Item(1);
    EXPECT_EQ(b->IDPARENT, a->ID());
    EXPECT_EQ(b->VERFULL, QStringLiteral("1.1"));
    EXPECT_TRUE(b->TREENODECOLLAPSED);
    EXPECT_EQ(back.AddNewItem()->ID(), 3); // the counter stands at the largest ID

    // xmllint on the file as UTF-8.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is installed by scripts/install-deps";
    QStringDecoder cp1250("windows-1250");
    const QString utf8Path = dir.filePath(QStringLiteral("utf8.xml"));
    // XML without a declaration is taken as UTF-8, so xmllint would reject the accented
    // windows-1250 bytes. The text is converted first, and the check is about the markup.
    writeAll(utf8Path, QString(cp1250.decode(bytes)).toUtf8());
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), utf8Path});
    // This also fails when xmllint could not be started, not just after the minute has run out.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(VersionList, AHandWrittenProjectIsReadInAnyOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ruční.dp2"));
    writeAll(path, "<VERLIST>\r\n"
                   "<VERITEM><FILENAME>00012345.DV2</FILENAME><VERFULL>1.0</VERFULL><ID>4</ID>"
                   "<NAME>Z\xE1klad</NAME><NEWVERNUM>1</NEWVERNUM><VERMAJOR>1</VERMAJOR><COLOR>7</COLOR>"
                   "<DESCR><![CDATA[a\r\nb\r\n]]></DESCR></VERITEM>\r\n"
                   "<VERITEM><ID>9</ID><IDPARENT>4</IDPARENT><VERMINOR>1</VERMINOR><VERMAJOR>1</VERMAJOR>"
                   "<VERFULL>1.1</VERFULL><FILENAME>00054321.DV2</FILENAME>"
                   "<CREATED><DATE>3/9/2004</DATE><TIME>7:05:03</TIME></CREATED></VERITEM>\r\n"
                   "</VERLIST>\r\n");
    TListVerze list(false);
    list.LoadFromFile(path);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0)->Name(), QStringLiteral("Základ"));
    // The line break that closes the CDATA text adds no empty third line.
    EXPECT_EQ(list.Item(0)->DESCR, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.Item(1)->IDPARENT, 4);
    // The date is written month first: 3/9/2004 is 9 March, and the hour has no leading zero.
    EXPECT_EQ(list.Item(1)->CREATED, EncodeDateTime(QDate(2004, 3, 9), QTime(7, 5, 3)));
    EXPECT_EQ(list.ProjectPath, path);
}

TEST(VersionList, AProjectThatNamesFilesElsewhereOrIsNoProjectIsRefused)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QByteArray text;
        const char *message;
    };
    const Case cases[] = {
        {"parent folder", "<VERLIST><VERITEM><ID>1</ID><FILENAME>../x.DV2</FILENAME></VERITEM></VERLIST>", "je poškozen"},
        {"absolute path", "<VERLIST><VERITEM><ID>1</ID><FILENAME>/etc/passwd</FILENAME></VERITEM></VERLIST>", "je poškozen"},
        {"sub folder", "<VERLIST><VERITEM><ID>1</ID><FILENAME>a\\b.DV2</FILENAME></VERITEM></VERLIST>", "je poškozen"},
        {"no file", "<VERLIST><VERITEM><ID>1</ID></VERITEM></VERLIST>", "je poškozen"},
        {"twice the same ID", "<VERLIST><VERITEM><ID>1</ID><FILENAME>a.DV2</FILENAME></VERITEM>"
                              "<VERITEM><ID>1</ID><FILENAME>b.DV2</FILENAME></VERITEM></VERLIST>", "je poškozen"},
        {"no VERLIST", "<GALLERY></GALLERY>", "není projekt"},
        {"not XML", "<VERLIST><VERITEM>", "je poškozen"},
    };
    const QString good = dir.filePath(QStringLiteral("good.dp2"));
    writeAll(good, "<VERLIST><VERITEM><ID>1</ID><FILENAME>00000001.DV2</FILENAME></VERITEM></VERLIST>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TListVerze list(false);
        // Each case starts from a list that holds a good project, so that a refused load can be
        // seen to leave it alone. The duplicate ID shows up at the second item, so items already
        // read must not have replaced the old ones by then.
        list.LoadFromFile(good);
        const QString path = dir.filePath(QStringLiteral("bad.dp2"));
        writeAll(path, c.text);
        const QString message = loadError(list, path);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // The list is as it was.
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Item(0)->FILENAME, QStringLiteral("00000001.DV2"));
        // The path must stay too, or a later save would go to the refused file.
        EXPECT_EQ(list.ProjectPath, good);
    }
}

TEST(VersionList, SaveIfChangedWritesOnlyAChangedProject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.dp2"));
    TListVerze list(false);
    list.ProjectPath = path;
    addVersion(list, 0);  // a first version is numbered without marking the list
    list.SaveIfChanged();
    EXPECT_FALSE(QFile::exists(path));
    list.SetModified(true);
    list.SaveIfChanged();
    ASSERT_TRUE(QFile::exists(path));
    // With the file removed, a needless second write would show as the file coming back. The save
    // before has cleared the flag.
    QFile::remove(path);
    list.SaveIfChanged();
    EXPECT_FALSE(QFile::exists(path));
    // A change marked on a single version is enough to have the project written, without
    // SetModified on the list.
    list.Item(0)->Changed = true;
    list.SaveIfChanged();
    EXPECT_TRUE(QFile::exists(path));
}

TEST(VersionList, AFailedWriteKeepsTheFlagsTheLockAndTheOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("projekt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/p.dp2");
    {
        TListVerze first(false);
        first.ProjectPath = path;
        addVersion(first, 0);
        first.SaveToFile(path);
    }
    const QByteArray before = readAll(path);

    // The folder may not be written (the superuser writes anyway)...
    if (geteuid() != 0) {
        TListVerze list(true);
        list.LoadFromFile(path);
        ASSERT_TRUE(list.Locked());
        addVersion(list, list.Item(0)->ID());
        list.Edited = true;
        // Taking the write right from the folder, not the file, stops the save, since writing puts
        // a new file in place of the old one.
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_THROW(list.SaveToFile(path), EFileError);
        // The right is given back before the checks, as the removal of the folder further down
        // needs it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(list.ListChanged);
        EXPECT_TRUE(list.Edited);
        EXPECT_TRUE(list.Locked());
        // The holder being in this same process still counts as locked.
        EXPECT_TRUE(TListVerze::IsLockedElsewhere(path));
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(list.Count(), 2);
    }
    // ...or may be gone: either way the list keeps what it has.
    TListVerze list(true);
    // This load can take the lock because the list in the block above has been destroyed and its
    // lock released.
    list.LoadFromFile(path);
    addVersion(list, list.Item(0)->ID());
    ASSERT_TRUE(QFile::remove(path));
    // A missing folder makes the write fail for the superuser as well, whom permissions don't
    // stop.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_THROW(list.SaveToFile(path), EFileError);
    EXPECT_TRUE(list.ListChanged);
    EXPECT_TRUE(list.Locked());
    EXPECT_EQ(list.Count(), 2);
}

TEST(VersionList, WithLockFilesASecondCopyCannotOpenTheProject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.dp2"));
    {
        TListVerze list(false);
        list.ProjectPath = path;
        addVersion(list, 0);
        list.SaveToFile(path);
    }
    {
        TListVerze unlocked(false);
        unlocked.LoadFromFile(path);
        EXPECT_FALSE(unlocked.Locked());
        EXPECT_FALSE(TListVerze::IsLockedElsewhere(path));
    }
    TListVerze owner(true);
    owner.LoadFromFile(path);
    EXPECT_TRUE(owner.Locked());
    TListVerze second(true);
    EXPECT_EQ(loadError(second, path), QStringLiteral("Nelze uzamknout soubor"));
    // Writing moves the lock to the new file, still held.
    owner.Item(0)->SetName(QStringLiteral("jiné"));
    // Marks the list so that SaveIfChanged really writes; otherwise the checks after it could pass
    // on the old lock alone.
    owner.SetModified(true);
    owner.SaveIfChanged();
    EXPECT_TRUE(TListVerze::IsLockedElsewhere(path));
    EXPECT_EQ(loadError(second, path), QStringLiteral("Nelze uzamknout soubor"));
    // The lock is given up while the owner still lives, and the second list can then load the
    // project.
    owner.SetLock(false);
    EXPECT_TRUE(loadError(second, path).isEmpty());
}
