// The gallery file: a round trip keeps the items with their notes, older
// element names are read, and damaged files or failed writes lose nothing.

#include "docmodel_fixture.h"

#include "document/gallery.h"
#include "model/errors.h"
#include "model/struct_razitko.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Saves galleries to a temporary folder and loads them back, or feeds the loader raw bytes, to see
// what survives and what a failure leaves behind. AddItem copies objects from a short-lived model
// into a gallery item, while Write and Read handle files without going through the gallery. The
// document settings are a shared pointer into the fixture, so they are set before each test and
// cleared after it, before the object they point to is destroyed. Each test gets a new fixture and
// folder, so nothing carries over.
class GalleryTest : public ::testing::Test
{
protected:
    GalleryTest() { setDocumentSettings(&fx.Settings); }
    ~GalleryTest() override { setDocumentSettings(nullptr); }

    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper, not
    // the test that called it. The file is closed, and its bytes flushed, on return.
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One item: an entity with a key, an alternate key and an index, and a
    // note.
    void AddItem(TGalerie &gallery)
    {
        // The model lives only until the end of this method, so the item must hold its own copies
        // by then.
        auto m = fx.NewModel();
        TEntity *e = build::Entity(*m, QStringLiteral("PRODUCT"));
        e->SetName(QString::fromUtf8("Výrobek"));
        TAttribute *key = build::Attribute(*m, *e, QStringLiteral("CODE"), true);
        build::AlterKey(*m, *e, {key});
        build::Index(*m, *e, {key});
        TFreetext *note = m->AddFreeText();
        // The angle brackets here and the ampersand in the author are markup characters in XML, so
        // the round trip also checks their escaping.
        note->Text = QStringList{QStringLiteral("Ceník <platí> od ledna")};
        note->Position = QPoint(40, 60);
        auto item = gallery.CreateGalleryItem();
        item->Author = QStringLiteral("Jana & Petr");
        item->Description = QStringList{QStringLiteral("Řádek 1"), QStringLiteral("Řádek 2")};
        // BeginCopy opens the copy from the model and the chosen objects follow. CopyRelations
        // comes last, when the set of copied objects is complete.
        item->Content.BeginCopy(*m);
        item->Content.CopyObject(*e);
        item->Content.CopyObject(*note);
        item->Content.CopyRelations();
        // The item moves into the gallery and must not be used here afterwards.
        gallery.Add(std::move(item));
    }

    TDocFixture fx;
    QTemporaryDir dir;
};

TEST_F(GalleryTest, ARoundTripKeepsItemsWithTheirNotes)
{
    TGalerie gallery;
    AddItem(gallery);
    const QString path = Path(QStringLiteral("Brindle.DG2"));
    ASSERT_TRUE(gallery.SaveToFile(path));
    EXPECT_FALSE(gallery.Changed);

    TGalerie again;
    again.LoadFromFile(path);
    ASSERT_EQ(again.Items.size(), 1u);
    const TGalerPolozka &item = *again.Items[0];
    EXPECT_EQ(item.Author, QStringLiteral("Jana & Petr"));
    EXPECT_EQ(item.Description, (QStringList{QStringLiteral("Řádek 1"), QStringLiteral("Řádek 2")}));
    EXPECT_EQ(item.GUID, gallery.Items[0]->GUID);
    ASSERT_EQ(item.Content.Entities.Count(), 1);
    EXPECT_EQ(item.Content.Entities.Item(0)->Name(), QString::fromUtf8("Výrobek"));
    EXPECT_EQ(item.Content.Attributes.Count(), 1);
    EXPECT_EQ(item.Content.AlterKeys.Count(), 1);
    // The alternate key and the index were each built over the one key attribute, so each has
    // exactly one item.
    EXPECT_EQ(item.Content.AlterKeyItems.Count(), 1);
    EXPECT_EQ(item.Content.Indexes.Count(), 1);
    EXPECT_EQ(item.Content.IndexItems.Count(), 1);
    ASSERT_EQ(item.Content.Notes.Count(), 1);
    EXPECT_EQ(item.Content.Notes.Item(0)->Text, QStringList{QStringLiteral("Ceník <platí> od ledna")});
    EXPECT_EQ(item.Content.Notes.Item(0)->Position, QPoint(40, 60));
    EXPECT_EQ(item.Content.SourceDatabaseId, TDocFixture::DefId);
    // The item holds an entity and a note, which makes it more than a single object.
    EXPECT_FALSE(item.IsSingleObject());
    // The next item gets a fresh ID.
    EXPECT_GT(again.CreateGalleryItem()->ID, item.ID);
}

TEST_F(GalleryTest, OlderElementNamesAreRead)
{
    // Items 5 and 6 both tie alternate key 4 to attribute 2, so the second repeats the first. The
    // index item names no attribute and is still kept.
    const QString path = Path(QStringLiteral("old.DG2"));
    Write(path, "<GALLERY><PROGRAMVERSION>1.0</PROGRAMVERSION><GALERITEM><ID>3</ID>"
                "<DESCR><![CDATA[stary popis]]></DESCR><IDSERVER>7</IDSERVER>"
                "<ENT><ID>1</ID><NAME>A</NAME><ATR><ID>2</ID><NAME>X</NAME><ENTITYID>1</ENTITYID></ATR>"
                "<ALTERKEY><ID>4</ID><ENTITYID>1</ENTITYID><ALTERKEYIT><ID>5</ID><ALTERKEYID>4</ALTERKEYID>"
                "<ATTRIBUTEID>2</ATTRIBUTEID></ALTERKEYIT><ALTERKEYIT><ID>6</ID><ALTERKEYID>4</ALTERKEYID>"
                "<ATTRIBUTEID>2</ATTRIBUTEID></ALTERKEYIT></ALTERKEY>"
                "<INDEX><ID>8</ID><ENTITYID>1</ENTITYID><INDIT><ID>9</ID><INDEXID>8</INDEXID></INDIT></INDEX>"
                "</ENT></GALERITEM></GALLERY>");
    TGalerie gallery;
    gallery.LoadFromFile(path);
    ASSERT_EQ(gallery.Items.size(), 1u);
    const TSchranka &c = gallery.Items[0]->Content;
    EXPECT_EQ(gallery.Items[0]->Description, QStringList{QStringLiteral("stary popis")});
    EXPECT_EQ(c.Entities.Count(), 1);
    EXPECT_EQ(c.Attributes.Count(), 1);
    EXPECT_EQ(c.IndexItems.Count(), 1);
    // The repeated alternate-key item is dropped, and the gallery is marked
    // so that the repaired form is saved.
    EXPECT_EQ(c.AlterKeyItems.Count(), 1);
    EXPECT_TRUE(gallery.Changed);
    EXPECT_EQ(gallery.ProgramVersion, QStringLiteral("1.0"));
}

TEST_F(GalleryTest, AnOlderFileInTheCentralEuropeanCodePageKeepsItsLetters)
{
    // The bytes carry no encoding declaration, and 8E cannot begin a character in UTF-8, so
    // reading them as UTF-8 would lose the first letter.
    const QString path = Path(QStringLiteral("cp.DG2"));
    // "Žluťoučký" in windows-1250.
    Write(path, QByteArray("<GALLERY><GALERITEM><ID>1</ID><AUTHOR>\x8Elu\x9Dou\xE8k\xFD</AUTHOR></GALERITEM></GALLERY>"));
    TGalerie gallery;
    gallery.LoadFromFile(path);
    ASSERT_EQ(gallery.Items.size(), 1u);
    EXPECT_EQ(gallery.Items[0]->Author, QString::fromUtf8("Žluťoučký"));
}

TEST_F(GalleryTest, ADamagedFileFailsAndLosesNothing)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
    };
    // The rows fail for different reasons: elements left open, sound XML with the wrong document
    // element, and no content at all.
    const Row rows[] = {
        {"not XML", "<GALLERY><GALERITEM>"},
        {"no gallery element", "<SERVERS></SERVERS>"},
        {"empty file", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TGalerie gallery;
        AddItem(gallery);
        const QString path = Path(QStringLiteral("bad.DG2"));
        Write(path, row.bytes);
        EXPECT_THROW(gallery.LoadFromFile(path), EFileError);
        // The item added before the load is still there, so a load must not clear the gallery
        // until the new content has been read.
        EXPECT_EQ(gallery.Items.size(), 1u);
        EXPECT_EQ(Read(path), row.bytes) << "the damaged file is left for the user";
    }
    TGalerie gallery;
    // A missing file is an error too, not an empty gallery.
    EXPECT_THROW(gallery.LoadFromFile(Path(QStringLiteral("missing.DG2"))), EFileError);
}

TEST_F(GalleryTest, AFailedSaveIsReportedAndLeavesTheGalleryMarked)
{
    TGalerie gallery;
    AddItem(gallery);
    // A folder that is a file cannot take the gallery, whoever runs this.
    const QString notAFolder = Path(QStringLiteral("plain"));
    Write(notAFolder, "keep");
    const QString path = notAFolder + QStringLiteral("/Brindle.DG2");
    QString error;
    EXPECT_FALSE(gallery.SaveToFile(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // The mark has to outlast the failure, as it is what shows that the items are still unsaved.
    EXPECT_TRUE(gallery.Changed);
    EXPECT_EQ(Read(notAFolder), QByteArray("keep"));
}

TEST_F(GalleryTest, ASaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    TGalerie gallery;
    AddItem(gallery);
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Brindle.DG2");
    Write(path, "<GALLERY></GALLERY>");
    // Only the folder loses its write permission. The old file could still be written in place, so
    // the failure expected below means that saving needs to create something in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The guard stands before the skip so that it runs on that way out too. Without it the
    // temporary folder could not remove the file inside.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (QFileInfo(folder).isWritable())
        GTEST_SKIP() << "this user writes into read-only folders";
    QString error;
    EXPECT_FALSE(gallery.SaveToFile(path, &error));
    EXPECT_TRUE(gallery.Changed);
    EXPECT_EQ(Read(path), QByteArray("<GALLERY></GALLERY>"));
}

} // namespace
