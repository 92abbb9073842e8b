// The files of the document layer written onto a disk too small for them:
// the definition file and the gallery keep their old content, nothing else
// is left beside them, and the failure names the file, the system's reason
// and the bytes needed against those free.
#include "shipped_definitions.h"
#include "small_disk.h"

#include "document/ModelDefs.h"
#include "document/gallery.h"
#include "model/errors.h"

#include <gtest/gtest.h>

#include <functional>

TEST(DocumentFiles, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    const struct
    {
        const char *writer;
        std::function<QString(const QString &path)> write;  // the failure's message
    } writers[] = {
        {"the definition file",
         [](const QString &path) {
             tlist_sady definitions;
             definitions.LoadFromFile(ShippedDefinitionsPath());
             try {
                 definitions.SaveToFile(path);
             } catch (const EFileError &e) {
                 return e.message();
             }
             return QStringLiteral("saved");
         }},
        {"the gallery",
         [](const QString &path) {
             TGalerie gallery;
             auto item = gallery.CreateGalleryItem();
             item->Description = QStringList(2000, QStringLiteral("Řádek popisu, který galerii zvětší nad místo na disku"));
             gallery.Add(std::move(item));
             QString error;
             EXPECT_FALSE(gallery.SaveToFile(path, &error));
             EXPECT_TRUE(gallery.Changed);
             return error;
         }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        const QString path = disk.Dir.filePath(QStringLiteral("old.file"));
        ASSERT_TRUE(SmallDiskOldFile(path, "old"));
        EXPECT_EQ(FullDiskFault(w.write(path), path), "");
        EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
        EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.file")});
    }
}
