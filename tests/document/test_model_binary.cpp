// The binary model file: round trips, stable bytes, damaged files, and a
// save that fails part-way leaving the previous file and its backup alone
// (in the XML form as well: the failure paths are shared).

#include "docmodel_fixture.h"
#include "document/model_binary.h"
#include "document/model_xml.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/modelclock.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/struct_submodel.h"
#include "model/tools.h"
#include "scripted_prompt.h"
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Saving stamps the title block with the clock's time. Tests that compare that stamp or whole
// files hold the clock at this moment.
const QDateTime Moment(QDate(2024, 3, 5), QTime(10, 20, 30));

// A model with one of each object the round trip checks, linked.
std::unique_ptr<TModel> SampleModel(TDocFixture &f)
{
    // The order of creation matters to other tests: the attributes come out as ID, NAME, ORDER_ID
    // and then the foreign key, which the damaged-file test picks as item 3.
    auto m = f.NewModel();
    TEntity *customer = build::Entity(*m, QStringLiteral("CUSTOMER"));
    TEntity *order = build::Entity(*m, QStringLiteral("ORDERS"));
    TAttribute *id = build::Attribute(*m, *customer, QStringLiteral("ID"), true);
    TAttribute *name = build::Attribute(*m, *customer, QStringLiteral("NAME"));
    name->DATATYPEID = TDocFixture::TypeVarchar;
    // The accented letters make the round trip cover text outside ASCII that the file's code page
    // can still hold.
    name->NOTES = QStringLiteral("Jméno zákazníka");
    build::Attribute(*m, *order, QStringLiteral("ORDER_ID"), true);
    TRelace *r = build::Relation(*m, *customer, *order);
    build::ForeignKey(*m, *order, *id, *r);
    TIndex *ix = build::Index(*m, *customer, {name});
    ix->SetName(QStringLiteral("IX_NAME"));
    TSubmodel *sub = m->AddSubmodel();
    sub->SetName(QStringLiteral("Sales"));
    build::Placement(*m, sub->ID(), 0, customer->ID());
    // The header values from here on are chosen to be recognised after loading; 75, for instance,
    // cannot be confused with the 100 that a stored zoom of zero turns into.
    m->ZOOM = 75;
    m->RULETABLENAME = QStringLiteral("T_%entname%");
    m->LDRIGENER = true;
    m->VerificationSwitches[5] = true;
    m->SCRIPTBEFORE = QStringList{QStringLiteral("-- before")};
    m->TitleBlock.Author = QStringLiteral("Autor");
    return m;
}

// Every binary field of the two objects, named in the failure.
void ExpectSameBinaryFields(TBase &a, TBase &b)
{
    // ID, name and GUID are compared through their accessors, and the rest through the field
    // tables of the whole class chain, so a field added to a table is compared without a change
    // here.
    EXPECT_EQ(a.ID(), b.ID());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.GUID(), b.GUID());
    for (const TClassLayout *l : a.Layout().Chain())
        for (const TFieldDesc *field : l->BinaryFields())
            EXPECT_TRUE(FieldsEqual(*field, a, b)) << a.ClassName().toStdString() << " tag " << field->Tag;
}

void ExpectSameList(const TListCleared &a, const TListCleared &b)
{
    // The assertion ends only this helper, not the calling test, but it keeps the loop from
    // indexing past the end of a shorter list.
    ASSERT_EQ(a.Count(), b.Count()) << a.ClassName().toStdString();
    for (int i = 0; i < a.Count(); ++i)
        ExpectSameBinaryFields(*a.GetBase(i), *b.GetBase(i));
}

QByteArray ReadAll(const QString &path)
{
    // A file that cannot be opened reads as empty bytes, the same as an empty file. Tests that
    // care about a file's absence therefore ask QFile::exists() instead.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties an existing file first. The file is closed when the function
    // returns, so the bytes are on hand for whatever opens the path next.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(ModelBinaryFile, RoundTripKeepsObjectsAndHeaderFields)
{
    TDocFixture f;
    TFixedModelClock clock(Moment);
    auto m = SampleModel(f);
    auto back = LoadBinary(f, SaveBinary(*m));

    ExpectSameList(m->Entities, back->Entities);
    ExpectSameList(m->Attributes, back->Attributes);
    ExpectSameList(m->Relations, back->Relations);
    ExpectSameList(m->Indexes, back->Indexes);
    ExpectSameList(m->IndexItems, back->IndexItems);
    ExpectSameList(m->Submodels, back->Submodels);
    ExpectSameList(m->SubmodelItems, back->SubmodelItems);
    ExpectSameBinaryFields(m->TitleBlock, back->TitleBlock);

    EXPECT_EQ(back->DATABASEID, TDocFixture::DefId);
    // The pointers are compared: the loaded model must be bound to the fixture's own definition
    // object, not to an equal copy.
    EXPECT_EQ(back->Definition, f.Def);
    EXPECT_EQ(back->ModelGuid, m->ModelGuid);
    EXPECT_EQ(back->ZOOM, 75);
    EXPECT_EQ(back->RULETABLENAME, QStringLiteral("T_%entname%"));
    EXPECT_TRUE(back->LDRIGENER);
    EXPECT_EQ(back->VerificationSwitches, m->VerificationSwitches);
    EXPECT_EQ(back->SCRIPTBEFORE, m->SCRIPTBEFORE);
    EXPECT_EQ(back->FILEVERSION, f.Settings.Values.ProgramVersion);
    EXPECT_EQ(back->FileFormatVersion, QStringLiteral("2.15"));
    EXPECT_EQ(back->TitleBlock.Modified, QDateTimeToDateTime(Moment));
    // The counters continue after the loaded IDs.
    EXPECT_EQ(back->Entities.CurrentId(), m->Entities.CurrentId());
    // A new attribute of the loaded model gets the ID after the last one saved, so it cannot
    // collide with an attribute that was read.
    EXPECT_EQ(back->Attributes.NextId(), m->Attributes.CurrentId() + 1);
}

TEST(ModelBinaryFile, SavingTwiceGivesTheSameBytes)
{
    TDocFixture f;
    // Without a fixed clock two saves could carry different modification times, and the byte
    // comparison would fail for no fault of the format.
    TFixedModelClock clock(Moment);
    auto m = SampleModel(f);
    const QByteArray first = SaveBinary(*m);
    EXPECT_EQ(SaveBinary(*m), first);
    // And a loaded copy writes what it read.
    EXPECT_EQ(SaveBinary(*LoadBinary(f, first)), first);
}

TEST(ModelBinaryFile, ZoomZeroReadsAsHundred)
{
    TDocFixture f;
    TLargeMemoryStream s;
    // The smallest file the test needs is written by hand: one record with the definition's ID and
    // a zoom byte of 0, then the end word 1. It has no list records at all.
    WriteSstKind(s, 2);
    WriteSstTag(s, 1001);
    WriteStreamWord(s, TDocFixture::DefId);
    WriteSstTag(s, 1004);
    WriteStreamByte(s, 0);
    WriteSstEnd(s);
    WriteStreamWord(s, 1);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before the model can read anything.
    s.setPosition(0);
    TModel m(&f.OpenModels, &f.Settings);
    m.LoadFromStream(s);
    EXPECT_EQ(m.ZOOM, 100);
}

TEST(ModelBinaryFile, TruncatedFileFailsAtEveryCut)
{
    TDocFixture f;
    auto m = SampleModel(f);
    const QByteArray bytes = SaveBinary(*m);
    // The cuts run from no bytes at all to one byte short of the whole file. The last one splits
    // the two-byte end word, so even a file complete but for its final byte must be refused.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TLargeMemoryStream s;
        s.write(bytes.constData(), cut);
        s.setPosition(0);
        // Each cut loads into a new model, so nothing read from a shorter piece can influence the
        // next attempt.
        TModel target(&f.OpenModels, &f.Settings);
        EXPECT_THROW(target.LoadFromStream(s), EStreamError);
    }
}

TEST(ModelBinaryFile, DamagedFilesOpenNoModelAndSayWhy)
{
    TDocFixture f;
    auto m = SampleModel(f);
    const QByteArray good = SaveBinary(*m);
    // The two-byte end word is taken off, an empty record of the given kind is put in its place,
    // and the end word is written again. Apart from that record the file stays well formed, so the
    // kind alone causes the failure.
    auto withKind = [&](quint16 kind) {
        TLargeMemoryStream s;
        s.write(good.constData(), good.size() - 2);  // without the end word
        WriteStreamWord(s, kind);
        WriteStreamWord(s, SstTagEnd);
        WriteStreamWord(s, 1);
        return s.data();
    };
    // Words after the last list record, then the end word.
    auto withWords = [&](std::initializer_list<quint16> words) {
        TLargeMemoryStream s;
        s.write(good.constData(), good.size() - 2);
        for (quint16 word : words)
            WriteStreamWord(s, word);
        WriteStreamWord(s, 1);
        return s.data();
    };
    // A foreign key whose further sources are kept as a comma text.
    auto withSourceText = [&](const char *text) {
        auto fk = SampleModel(f);
        // Item 3 is the foreign key, and the number is one distinctive enough to be found again in
        // the saved bytes.
        fk->Attributes.Item(3)->ATTRFKIDS << 987654;
        QByteArray bytes = SaveBinary(*fk);
        // If the number were not stored as text, the replacement below would change nothing and
        // the case would test an undamaged file.
        EXPECT_TRUE(bytes.contains("987654"));
        // The replacement used has six characters, like the number it replaces, so lengths stored
        // around it stay right and only the conversion to a number fails.
        return bytes.replace("987654", text);
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    // Each message is a fragment that the reported text must contain. In the word lists the first
    // word opens a record and the next is read as a tag in it: 103 then 999 is an entity record
    // with an unknown field, while a tag after SstTagEnd lies outside any record.
    const std::vector<Case> cases = {
        {"cut in the header", good.left(40), "poškozený"},
        {"a foreign key source that is no number", withSourceText("98765x"),
         "'98765x' není celé číslo (zdroje cizího klíče atributu ID)"},
        {"cut before the end word", good.left(good.size() - 2), "poškozený"},
        {"empty file", QByteArray(), "poškozený"},
        {"unknown kind 50", withKind(50), "SST je chyba u polozky cislo 50"},
        {"unknown kind 111", withKind(111), "SST je chyba u polozky cislo 111"},
        {"note record", withKind(114), "poškozený"},
        {"unknown tag in an entity record", withWords({103, 999}), "TEntity SST je chyba u polozky cislo 999"},
        {"unknown tag in a relation record", withWords({107, 1999}), "SST je chyba u polozky cislo 1999"},
        {"a field after an entity record's end", withWords({103, SstTagEnd, SstTagName}), "mimo záznam"},
    };
    QTemporaryDir dir;
    // The count is taken before the loop, since what is already registered does not matter; a
    // failed open must simply leave it unchanged.
    const int registered = f.OpenModels.Count();
    // Locking is switched on so that the check below means something: a failed open must give up
    // the lock it took on the file.
    f.Settings.Values.LockFiles = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.dm2"));
        WriteAll(path, c.bytes);
        ScriptedPrompt prompt;
        EXPECT_EQ(OpenModelFile(path, &f.OpenModels, &f.Settings), nullptr);
        EXPECT_EQ(f.OpenModels.Count(), registered);
        EXPECT_FALSE(TModel::IsFileLockedElsewhere(path));
        // Calling last() on an empty list is not allowed, so the test stops here if nothing was
        // reported.
        ASSERT_FALSE(prompt.messages.isEmpty());
        EXPECT_TRUE(prompt.messages.last().contains(QString::fromUtf8(c.message))) << prompt.messages.last().toStdString();
    }
}

TEST(ModelBinaryFile, FileRoundTripKeepsBackupOfPreviousFile)
{
    TDocFixture f;
    TFixedModelClock clock(Moment);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sales.dm2"));
    WriteAll(path, "previous");
    auto m = SampleModel(f);
    m->SaveModelToFile(path);
    // The backup's name is the file's own with the first letter of the suffix replaced by a tilde,
    // so dm2 becomes ~m2.
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("sales.~m2"))), QByteArray("previous"));
    // A name ending in .new would be the backup still under construction; it must not outlive a
    // save that succeeded.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sales.~m2.new"))));
    EXPECT_FALSE(m->Changed);

    auto back = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FileName, path);
    EXPECT_EQ(back->Entities.Count(), m->Entities.Count());
    EXPECT_FALSE(back->Changed);
}

// A save that fails once the new file is written, or once the old one is
// backed up, leaves the previous file and its backup as they were, in both
// forms of the model file.
TEST(ModelFileSave, FailedSaveLeavesPreviousFileAndBackupInEitherForm)
{
    struct Form
    {
        const char *file;
        const char *backup;
    };
    // Both suffixes go through the same steps, once for the binary form and once for XML, which
    // makes four runs in all.
    for (const Form &form : {Form{"sales.dm2", "sales.~m2"}, Form{"sklad.dmx", "sklad.~mx"}}) {
        for (TModelSaveStep step : {TModelSaveStep::Written, TModelSaveStep::BackedUp}) {
            SCOPED_TRACE(QStringLiteral("%1 step %2").arg(QLatin1String(form.file)).arg(int(step)).toStdString());
            TDocFixture f;
            QTemporaryDir dir;
            const QString path = dir.filePath(QLatin1String(form.file));
            const QString backup = dir.filePath(QLatin1String(form.backup));
            WriteAll(path, "previous");
            WriteAll(backup, "older");
            // The hook is called with each step the save reaches and throws at the chosen one,
            // imitating a full disk at exactly that point.
            SetModelSaveFaultHook([step](TModelSaveStep reached) {
                if (reached == step)
                    throw EFileError(QStringLiteral("disk full"));
            });
            auto m = SampleModel(f);
            // The model is marked as changed first, so that the check below can tell whether a
            // failed save wrongly cleared the mark.
            m->SetModified(true);
            EXPECT_THROW(m->SaveModelToFile(path), EFileError);
            // The hook is not tied to a model, so it must be cleared here or later saves would
            // fail too. An EXPECT does not end the test, so this line is reached even when the
            // expectation above fails.
            SetModelSaveFaultHook({});
            EXPECT_EQ(ReadAll(path), QByteArray("previous"));
            EXPECT_EQ(ReadAll(backup), QByteArray("older"));
            EXPECT_TRUE(m->Changed);
            // Only the file and its backup may be in the folder; a third entry would be a
            // temporary file left by the failed save.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2)
                << QDir(dir.path()).entryList().join(' ').toStdString();
        }
    }
}

// The backup's name is taken by a folder: the new file is saved all the
// same, the model is bound to it, and the user hears about the backup.
TEST(ModelBinaryFile, BackupThatCannotBeKeptDoesNotFailTheSave)
{
    TDocFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sales.dm2"));
    WriteAll(path, "previous");
    // The folder holds another folder, so it cannot be removed as if it were empty to make room
    // for the backup.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sales.~m2/inside")));
    ScriptedPrompt prompt;
    auto m = SampleModel(f);
    m->SetModified(true);
    EXPECT_TRUE(m->SaveModelToFile(path));
    EXPECT_NE(ReadAll(path), QByteArray("previous"));
    EXPECT_FALSE(m->Changed);
    EXPECT_EQ(m->FileName, path);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sales.~m2.new"))));
    // Exactly one message is expected: the user is told about the backup once, and the successful
    // save adds no other.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.at(0).contains(QStringLiteral("ale jeho zálohu nelze vytvořit")));
}

TEST(ModelBinaryFile, UnwritableContentOrFolderTouchesNothing)
{
    TDocFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sales.dm2"));
    WriteAll(path, "previous");
    auto m = SampleModel(f);
    // A text the file's code page cannot hold fails while the file is built.
    m->Entities.GetBase(0)->SetName(QStringLiteral("顧客"));
    // The content is built before anything on the disk is touched, so the old file is intact and
    // no backup has been started.
    EXPECT_THROW(m->SaveModelToFile(path), EEncodingError);
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sales.~m2"))));

    // A second model is needed because the first still has the name that cannot be encoded and
    // would fail for that reason before the missing folder mattered.
    auto other = SampleModel(f);
    EXPECT_THROW(other->SaveModelToFile(dir.filePath(QStringLiteral("missing/sales.dm2"))), EFileError);
}

TEST(ModelBinaryFile, ReadOnlyFileIsSavedOnlyWhenConfirmed)
{
    TDocFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sales.dm2"));
    for (IUserPrompt::Answer answer : {IUserPrompt::No, IUserPrompt::Yes}) {
        SCOPED_TRACE(int(answer));
        // The round before may have left a read-only file, which WriteAll could not open. Removing
        // it depends on the folder's permissions on Unix, not on the file's own.
        QFile::remove(path);
        WriteAll(path, "previous");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        ScriptedPrompt prompt;
        prompt.answers.push_back(answer);
        auto m = SampleModel(f);
        m->SetModified(true);
        // Declining is not an error: the save returns false without throwing, and the model stays
        // marked as changed.
        EXPECT_EQ(m->SaveModelToFile(path), answer == IUserPrompt::Yes);
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_TRUE(prompt.questions[0].contains(QStringLiteral("je pouze pro čtení")));
        EXPECT_EQ(m->Changed, answer != IUserPrompt::Yes);
        // Two conditions are compared, so the old bytes must be there when the user said no and
        // must be gone when the user said yes.
        EXPECT_EQ(ReadAll(path) == QByteArray("previous"), answer != IUserPrompt::Yes);
    }
}

// The new content, or the copy of the previous file for its backup, does
// not fit on the disk: the previous file and its backup stay as they were,
// nothing else is left, and the message names the file, the system's reason
// and the bytes needed.
TEST(ModelFileSave, FullDiskKeepsTheFileAndItsBackupAndSaysWhy)
{
    TSmallDisk disk("64k");
    // Where the small disk cannot be mounted the test is skipped with the reason, rather than
    // failing.
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    TDocFixture f;
    // The disk holds at most 65536 bytes. In the first case 4000 lines of more than 50 characters
    // need over 200000. In the second the old file has 36864 bytes, so a copy beside it would make
    // 73728, while the short new content still fits.
    struct Case
    {
        const char *what;
        int previousSize;  // bytes of the file being replaced
        int scriptLines;   // lines that make the new content large
        bool backupFails;  // the copy for the backup is what does not fit
    } cases[] = {
        {"new content larger than the disk", 8, 4000, false},
        {"room for the new content, not for the backup", 36 * 1024, 0, true},
    };
    for (const Case &c : cases)
        for (const char *suffix : {"dm2", "dmx"}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(suffix);
            const QString path = disk.Dir.filePath(QStringLiteral("sales.") + QLatin1String(suffix));
            const QString backup = BackupFileName(path);
            const QByteArray previous(c.previousSize, 'p');
            WriteAll(path, previous);
            WriteAll(backup, "older");
            auto m = SampleModel(f);
            for (int i = 0; i < c.scriptLines; ++i)
                m->SCRIPTBEFORE << QStringLiteral("-- a line of the script before the tables, number %1").arg(i);
            m->SetModified(true);
            // The message must name the exact number of bytes, so the size is measured on the
            // finished content before the save. When the backup is what fails, the size of the old
            // file counts instead.
            const qsizetype newSize = IsXmlModelFileName(path) ? m->XmlDocumentBytes().size() : SaveBinary(*m).size();
            const qsizetype needed = c.backupFails ? previous.size() : newSize;
            try {
                m->SaveModelToFile(path);
                // Without this a save that succeeded would skip the handler and its checks on the
                // message.
                ADD_FAILURE() << "saved on a full disk";
            } catch (const EFileError &e) {
                const QString message = e.message();
                EXPECT_TRUE(message.contains(path)) << message.toStdString();
                EXPECT_EQ(message.contains(QStringLiteral("Zálohu")), c.backupFails) << message.toStdString();
                // The expected reason is taken from the system at run time, so the check does not
                // depend on the language of its messages.
                EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << message.toStdString();
                EXPECT_TRUE(message.contains(QStringLiteral("potřebuje %1 bajtů").arg(needed))) << message.toStdString();
            }
            EXPECT_EQ(ReadAll(path), previous);
            EXPECT_EQ(ReadAll(backup), QByteArray("older"));
            EXPECT_TRUE(m->Changed);
            // Hidden files are counted as well, so a temporary file whose name begins with a dot
            // would be noticed.
            EXPECT_EQ(QDir(disk.Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
                << QDir(disk.Dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
            // The same disk serves all four runs, and the free space each case counts on is there
            // only once these files are gone.
            QFile::remove(path);
            QFile::remove(backup);
        }
}
