// The settings' gallery: where its file lies, a damaged file kept aside
// before anything overwrites it, and writes that fail being reported.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/glob.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Three tests drive TGlobal's LoadGallery and SaveGallery against real files in a SettingsSandbox,
// while a ScriptedPrompt collects the messages. Gallery.Changed links the calls: adding an item
// leads to a write, a successful save clears the flag, and a failed one leaves it set. Damaged
// files are checked byte for byte through a raw read that gives an empty array when the file
// cannot be opened.
QByteArray galleryFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The item is moved into the gallery, so it must be filled in before Add and not touched
// afterwards.
void addGalleryItem(TGalerie &gallery, const QString &name)
{
    auto item = gallery.CreateGalleryItem();
    item->Name = name;
    gallery.Add(std::move(item));
}

TEST(GalleryFile, ABareNameLiesInThePerUserDataFolderAndRoundTrips)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    {
        // This TGlobal is gone before the second one is made, so the name found there has to come
        // from the file.
        TGlobal g;
        EXPECT_EQ(g.GalleryPath(), box.userDataDir() + QStringLiteral("/Brindle.DG2"));
        g.LoadGallery();
        EXPECT_TRUE(g.Gallery.Items.empty()) << "no file yet: an empty gallery";
        EXPECT_TRUE(g.SaveGallery()) << "nothing changed, nothing to write";
        EXPECT_FALSE(QFileInfo::exists(g.GalleryPath()));
        addGalleryItem(g.Gallery, QStringLiteral("Adresa"));
        EXPECT_TRUE(g.SaveGallery());
        EXPECT_FALSE(g.Gallery.Changed);
    }
    TGlobal again;
    again.LoadGallery();
    ASSERT_EQ(again.Gallery.Items.size(), 1u);
    EXPECT_EQ(again.Gallery.Items[0]->Name, QStringLiteral("Adresa"));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(GalleryFile, ADamagedFileIsReportedAndKeptAsideBeforeAnySave)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    TGlobal g;
    const QString path = g.GalleryPath();
    // Three kinds of damage: markup that breaks off, text without markup, and well-formed markup
    // with another root element.
    const QByteArray damaged[] = {"<GALLERY><GALERITEM><NAME>x", "not a gallery at all", "<OTHER></OTHER>"};
    QStringList kept;
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        SettingsSandbox::write(path, bytes);
        prompt.messages.clear();
        g.LoadGallery();
        EXPECT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(g.Gallery.Items.empty());
        EXPECT_FALSE(QFileInfo::exists(path)) << "moved aside";
        QStringList now = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("Brindle.DG2.damaged*")});
        // Each round must add one file, so a copy kept earlier may not be overwritten: in the
        // second round 2 == 1 + 1.
        ASSERT_EQ(now.size(), kept.size() + 1);
        for (const QString &name : now)
            if (!kept.contains(name)) {
                EXPECT_EQ(galleryFileBytes(QFileInfo(path).absolutePath() + u'/' + name), bytes);
                EXPECT_TRUE(prompt.messages.value(0).contains(name)) << prompt.messages.value(0).toStdString();
            }
        kept = now;
    }
    // A later change writes a new file; the damaged ones stay.
    addGalleryItem(g.Gallery, QStringLiteral("Nova"));
    EXPECT_TRUE(g.SaveGallery());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("Brindle.DG2.damaged*")}), kept);
}

TEST(GalleryFile, AWriteThatFailsIsReportedAndTriedAgainLater)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    // A folder that cannot be made: its parent is a file.
    SettingsSandbox::write(box.root() + QStringLiteral("/blocker"), "x");
    TGlobal g;
    g.GalleryFile = box.root() + QStringLiteral("/blocker/galerie.DG2");
    g.LoadGallery();
    addGalleryItem(g.Gallery, QStringLiteral("Adresa"));
    EXPECT_FALSE(g.SaveGallery());
    // The one message comes from the save; the load before it found no file and stayed silent.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("galerie.DG2"))) << prompt.messages[0].toStdString();
    EXPECT_TRUE(g.Gallery.Changed) << "the change waits for the next write";

    // No item is added between the two saves, so the change still waiting from the failed one is
    // what gets written here.
    g.GalleryFile = box.root() + QStringLiteral("/galerie.DG2");
    EXPECT_TRUE(g.SaveGallery());
    EXPECT_FALSE(g.Gallery.Changed);
}

} // namespace
