// Layout files: the exact bytes written, a reading by an independent XML
// parser, putting a layout onto another model, and files that must change
// nothing.

#include "docmodel_fixture.h"
#include "small_disk.h"

#include "diagram/layout/Layout.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/struct_submodel.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Layouts are saved from and loaded into small models through TLayOut, and the results are
// compared with fixed bytes, with xmllint's reading or with the model's own fields. SmallModel and
// kSmallLayout are two forms of the same content: the loading tests mostly edit a copy of the
// bytes, write it with Write and load it onto a model. Loading matches entities by table name and
// submodels by name. A refused file must raise EFileError and leave both the Snapshot text and the
// Changed flag as they were.
class LayoutFiles : public ::testing::Test
{
protected:
    LayoutFiles() { setDocumentSettings(&fx.Settings); }
    // The settings belong to fx, a member that is destroyed only after this body has run, so the
    // global pointer is cleared while they still exist.
    ~LayoutFiles() override { setDocumentSettings(nullptr); }

    // Two entities, a submodel with one of them and a note, and an empty
    // submodel.
    std::unique_ptr<TModel> SmallModel()
    {
        // The values below are spelled out again in kSmallLayout; a change in one needs the same
        // change in the other.
        auto m = fx.NewModel();
        TEntity *customer = build::Entity(*m, QStringLiteral("ZAKAZNIK"));
        // The name covers two ways of escaping: the ampersand is written as &amp;, and the check
        // mark, which code page 1250 lacks, as the character reference &#10003;.
        customer->SetName(QString::fromUtf8("Zákazník & spol ✓"));
        customer->POSITION = QPoint(100, 120);
        customer->COLOR = 255;
        TEntity *order = build::Entity(*m, QStringLiteral("OBJEDNAVKA"));
        order->SetName(QString::fromUtf8("Objednávka <nová>"));
        order->POSITION = QPoint(-5, 300);
        order->COLOR = 16777215;
        TSubmodel *sales = m->AddSubmodel();
        sales->SetName(QStringLiteral("Prodej"));
        sales->Zoom = 80;
        Tsubmod_item *p = build::Placement(*m, sales->ID(), soEntity, order->ID());
        p->Position = QPoint(40, 50);
        p->Color = 12345;
        // The note has no trace in the expected file: of a submodel's placements only the entities
        // are written.
        build::Placement(*m, sales->ID(), soNote, 1);
        TSubmodel *empty = m->AddSubmodel();
        empty->SetName(QString::fromUtf8("Prázdný"));
        empty->Zoom = 100;
        m->ResolveSubmodelItems(nullptr);
        // Cleared last, so that Changed afterwards speaks only of what a layout did to the model.
        m->SetModified(false);
        return m;
    }

    QString Write(const QString &name, const QByteArray &bytes) const
    {
        // The file is closed when f goes out of scope, so the returned path names complete
        // contents. An existing file of that name is replaced, which lets the bad-file cases share
        // one name.
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString &path)
    {
        // A file that cannot be opened reads as empty, which fails a comparison with a non-empty
        // expected text.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TDocFixture fx;
    QTemporaryDir dir;
};

// Everything a layout can change, to see that a refused file changed none.
QString Snapshot(const TModel &m)
{
    // One line per object in list order, so an object added, removed or moved within its list
    // shows as well as a changed value.
    QStringList lines;
    for (const TEntity *e : m.Entities)
        lines << QStringLiteral("E %1 %2 %3,%4 %5").arg(e->TABLENAME, e->Name()).arg(e->POSITION.x()).arg(e->POSITION.y()).arg(e->COLOR);
    for (const TSubmodel *s : m.Submodels)
        lines << QStringLiteral("S %1 %2 %3").arg(s->ID()).arg(s->Name()).arg(s->Zoom);
    for (const Tsubmod_item *p : m.SubmodelItems)
        lines << QStringLiteral("P %1 %2 %3 %4,%5 %6")
                     .arg(p->SubmodelId).arg(p->ObjectType).arg(p->ObjectId).arg(p->Position.x()).arg(p->Position.y()).arg(p->Color);
    return lines.join(u'\n');
}

// The text is in code page 1250 with CR LF line ends: \xE1 is á, \xED is í and \xFD is ý. A hex
// escape in C++ takes in every hex digit that follows it, so a letter from a to f right after one
// would need the literal split there.
const char kSmallLayout[] =
    "<LAYOUT>\r\n<MODEL>\r\n<ENTITIES>\r\n"
    "<ENTITY>\r\n<NAME>Z\xE1kazn\xEDk &amp; spol &#10003;</NAME>\r\n<TABLENAME>ZAKAZNIK</TABLENAME>\r\n"
    "<LEFT>100</LEFT>\r\n<TOP>120</TOP>\r\n<COLOR>255</COLOR>\r\n</ENTITY>\r\n"
    "<ENTITY>\r\n<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>\r\n<TABLENAME>OBJEDNAVKA</TABLENAME>\r\n"
    "<LEFT>-5</LEFT>\r\n<TOP>300</TOP>\r\n<COLOR>16777215</COLOR>\r\n</ENTITY>\r\n"
    "</ENTITIES>\r\n</MODEL>\r\n<SUBMODELS>\r\n"
    "<SUBMODEL>\r\n<NAME>Prodej</NAME>\r\n<ZOOM>80</ZOOM>\r\n<ENTITIES>\r\n"
    "<ENTITY>\r\n<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>\r\n<TABLENAME>OBJEDNAVKA</TABLENAME>\r\n"
    "<LEFT>40</LEFT>\r\n<TOP>50</TOP>\r\n<COLOR>12345</COLOR>\r\n</ENTITY>\r\n"
    "</ENTITIES>\r\n</SUBMODEL>\r\n"
    "<SUBMODEL>\r\n<NAME>Pr\xE1zdn\xFD</NAME>\r\n<ZOOM>100</ZOOM>\r\n<ENTITIES>\r\n</ENTITIES>\r\n</SUBMODEL>\r\n"
    "</SUBMODELS>\r\n</LAYOUT>\r\n";

} // namespace

TEST_F(LayoutFiles, ASmallModelIsWrittenByteForByte)
{
    auto m = SmallModel();
    const QString path = dir.path() + QStringLiteral("/small.la2");
    TLayOut(*m).SaveToFile(path);
    EXPECT_EQ(Read(path), QByteArray(kSmallLayout));
    EXPECT_FALSE(m->Changed) << "saving a layout changes nothing in the model";

    // A model with the main view only: an empty list of submodels.
    auto bare = fx.NewModel();
    // WriteLayout gives the lines without their ends, joined here by a bar. Empty lists keep both
    // their opening and closing tags.
    EXPECT_EQ(TLayOut(*bare).WriteLayout().join(u'|'),
              QStringLiteral("<LAYOUT>|<MODEL>|<ENTITIES>|</ENTITIES>|</MODEL>|<SUBMODELS>|</SUBMODELS>|</LAYOUT>"));
}

TEST_F(LayoutFiles, AnIndependentParserReadsTheFile)
{
    auto m = SmallModel();
    const QString path = dir.path() + QStringLiteral("/small.la2");
    TLayOut(*m).SaveToFile(path);
    // xmllint wants the encoding declared or UTF-8: the same text in UTF-8.
    const QString utf8Path = Write(QStringLiteral("small-utf8.xml"), DecodeCp1250(Read(path)).toUtf8());
    // A missing xmllint fails the test rather than skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        << "xmllint is not installed: run scripts/install-deps";
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), utf8Path});
    // Two minutes at most; a program that did not start or did not end in time gives false here.
    ASSERT_TRUE(xmllint.waitForFinished(120000));
    EXPECT_EQ(xmllint.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(xmllint.readAllStandardError()), QString());
    // And the names come back as they were.
    QProcess query;
    // XPath counts from 1, so this is the first entity of the main view, and string() returns its
    // text with the escapes resolved. The trimming below drops the line end that xmllint prints
    // after it.
    query.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/LAYOUT/MODEL/ENTITIES/ENTITY[1]/NAME)"), utf8Path});
    ASSERT_TRUE(query.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QString::fromUtf8("Zákazník & spol ✓"));
}

TEST_F(LayoutFiles, ALayoutGoesOntoAnotherModelByTableName)
{
    auto source = SmallModel();
    const QString path = dir.path() + QStringLiteral("/small.la2");
    TLayOut(*source).SaveToFile(path);

    // The other model: table names in other letter case and with blanks, a
    // submodel "prodej" (another name, by letter case) and a "Prázdný"
    // that keeps its zoom, an entity the file does not know.
    auto target = fx.NewModel();
    // Unlike the 80 in the file, so the zoom of the created submodel shows which of the two it
    // came from.
    target->ZOOM = 70;
    TEntity *customer = build::Entity(*target, QStringLiteral(" zakaznik "));
    customer->SetName(QStringLiteral("Customer"));
    TEntity *order = build::Entity(*target, QStringLiteral("Objednavka"));
    order->SetName(QStringLiteral("Order"));
    TEntity *other = build::Entity(*target, QStringLiteral("JINA"));
    other->SetName(QStringLiteral("Jina"));
    other->POSITION = QPoint(7, 8);
    TSubmodel *lower = target->AddSubmodel();
    lower->SetName(QStringLiteral("prodej"));
    TSubmodel *empty = target->AddSubmodel();
    empty->SetName(QString::fromUtf8("Prázdný"));
    empty->Zoom = 60;
    target->SetModified(false);
    // The file brings two submodels. "Prázdný" is already here and "Prodej" is not, since submodel
    // names must match in letter case too, so the count grows by exactly one.
    const int submodelsBefore = target->Submodels.Count();

    TLayOut(*target).LoadFromFile(path);

    EXPECT_TRUE(target->Changed);
    EXPECT_EQ(customer->Name(), QString::fromUtf8("Zákazník & spol ✓"));
    EXPECT_EQ(customer->POSITION, QPoint(100, 120));
    EXPECT_EQ(customer->COLOR, 255);
    EXPECT_EQ(order->Name(), QString::fromUtf8("Objednávka <nová>"));
    // Found although the table is spelled "Objednavka" here and OBJEDNAVKA in the file: table
    // names match without regard to letter case.
    EXPECT_EQ(order->POSITION, QPoint(-5, 300));
    EXPECT_EQ(other->POSITION, QPoint(7, 8));
    EXPECT_EQ(empty->Zoom, 60) << "an existing submodel keeps its zoom";
    ASSERT_EQ(target->Submodels.Count(), submodelsBefore + 1);
    auto *created = static_cast<TSubmodel *>(target->Submodels.FindByName(QStringLiteral("Prodej")));
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, lower);
    EXPECT_EQ(created->Zoom, 80) << "the file's zoom";
    // The layout format carries no display level, so a submodel made by loading takes the model's.
    EXPECT_EQ(created->DisplayLevel, target->DISPLAYLEVEL);
    std::vector<const Tsubmod_item *> placements;
    for (const Tsubmod_item *p : target->SubmodelItems)
        if (p->SubmodelId == created->ID())
            placements.push_back(p);
    // The note of the source model was not in the file, so the entity is the only placement; the
    // ASSERT also guards the indexing below.
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0]->ObjectId, order->ID());
    // The pointer to the object must be set too, not just its id.
    EXPECT_EQ(placements[0]->Object, order);
    EXPECT_EQ(placements[0]->Position, QPoint(40, 50));
    EXPECT_EQ(placements[0]->Color, 12345);

    // Loaded again: the placement moves, none is added.
    const QByteArray moved = QByteArray(kSmallLayout).replace("<LEFT>40</LEFT>", "<LEFT>41</LEFT>");
    // The replaced text occurs once, in the submodel's entry, so that placement goes from (40, 50)
    // to (41, 50) while the entity's place in the main view stays at -5.
    TLayOut(*target).LoadFromFile(Write(QStringLiteral("moved.la2"), moved));
    int count = 0;
    for (const Tsubmod_item *p : target->SubmodelItems)
        if (p->SubmodelId == created->ID()) {
            ++count;
            EXPECT_EQ(p->Position, QPoint(41, 50));
        }
    EXPECT_EQ(count, 1);
}

TEST_F(LayoutFiles, MissingFieldsTakeTheirDefaultsAndFieldsComeInAnyOrder)
{
    auto m = SmallModel();
    // Submodels stand before the model, a submodel's name follows its entities, there are no line
    // breaks, and OTHER is an element the reader has to pass over.
    const QByteArray file =
        "<LAYOUT><SUBMODELS><SUBMODEL><ENTITIES><ENTITY><TOP>9</TOP><TABLENAME>zakaznik</TABLENAME></ENTITY>"
        "</ENTITIES><NAME>Nov\xFD</NAME></SUBMODEL></SUBMODELS>"
        "<MODEL><ENTITIES><ENTITY><LEFT>3</LEFT><TABLENAME>OBJEDNAVKA</TABLENAME><NAME>Obj</NAME></ENTITY>"
        "</ENTITIES></MODEL><OTHER>x</OTHER></LAYOUT>";
    TLayOut(*m).LoadFromFile(Write(QStringLiteral("loose.la2"), file));
    const TEntity *order = TLayOut::FindEntityByTableName(m->Entities, QStringLiteral("OBJEDNAVKA"));
    EXPECT_EQ(order->Name(), QStringLiteral("Obj"));
    // LEFT is 3 and TOP is missing, so the position is (3, 0): an absent field takes its default
    // and does not keep the 300 the entity had.
    EXPECT_EQ(order->POSITION, QPoint(3, 0));
    EXPECT_EQ(order->COLOR, 16777215);
    auto *created = static_cast<TSubmodel *>(m->Submodels.FindByName(QString::fromUtf8("Nov\u00FD")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Zoom, 100);
    for (const Tsubmod_item *p : m->SubmodelItems)
        if (p->SubmodelId == created->ID()) {
            EXPECT_EQ(p->Position, QPoint(0, 9));
            // The default colour again, not the 255 that the entity itself has in the main view.
            EXPECT_EQ(p->Color, 16777215);
        }
}

TEST_F(LayoutFiles, ABadFileIsReportedAndChangesNothing)
{
    // Most cases spoil one thing in this otherwise good text, so the refusal can be put down to
    // that one thing.
    const QByteArray good(kSmallLayout);
    struct Case
    {
        const char *Title;
        QByteArray Bytes;  // empty: no file at all
        const char *Message;
    };
    // Entity names clash without regard to letter case and outer blanks: " zÁkazNÍk & SPOL ✓"
    // counts as "Zákazník & spol ✓". The next case points the second entry at NIKDO, a table the
    // model lacks, so OBJEDNAVKA keeps its name while the file gives that same name to ZAKAZNIK;
    // names in the file must therefore be checked against entities it does not touch. Message is a
    // part of the expected error text, not the whole.
    const Case cases[] = {
        {"no file", QByteArray(), "nelze otevřít"},
        {"no root element", "<MODEL></MODEL>", "LAYOUT"},
        {"not XML at all", "just text", "poškozen"},
        {"truncated", good.left(good.size() / 2), "poškozen"},
        {"a letter in a number", QByteArray(good).replace("<TOP>120</TOP>", "<TOP>12O</TOP>"), "poškozen"},
        {"two entities given one name",
         QByteArray(good).replace("<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>\r\n<TABLENAME>OBJEDNAVKA",
                                  "<NAME> z\xC1kazn\xCDk &amp; SPOL &#10003;</NAME>\r\n<TABLENAME>OBJEDNAVKA"),
         "duplicitní název entity"},
        {"a name another entity keeps", QByteArray(good).replace("<TABLENAME>OBJEDNAVKA</TABLENAME>\r\n<LEFT>-5", "<TABLENAME>NIKDO</TABLENAME>\r\n<LEFT>-5").replace("<NAME>Z\xE1kazn\xEDk &amp; spol &#10003;</NAME>", "<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>"),
         "duplicitní název entity"},
        {"an empty name", QByteArray(good).replace("<NAME>Z\xE1kazn\xEDk &amp; spol &#10003;</NAME>", "<NAME>  </NAME>"),
         "prázdný"},
        {"a zoom a submodel cannot hold", QByteArray(good).replace("<ZOOM>80</ZOOM>", "<ZOOM>300</ZOOM>"), "300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        // A fresh model for each case, so anything left by one refused file cannot reach the next.
        auto m = SmallModel();
        const QString before = Snapshot(*m);
        const QString path = c.Bytes.isEmpty() ? dir.path() + QStringLiteral("/missing.la2")
                                               : Write(QStringLiteral("bad.la2"), c.Bytes);
        try {
            TLayOut(*m).LoadFromFile(path);
            ADD_FAILURE() << "the file was taken";
        } catch (const EFileError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.Message))) << e.message().toStdString();
            // The path has to be in the message whatever the cause, including a file that does not
            // exist.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(Snapshot(*m), before);
        // Checked besides the snapshot, which cannot show a model marked as changed while its
        // values stayed the same.
        EXPECT_FALSE(m->Changed);
    }
}

TEST_F(LayoutFiles, NamesMaySwapBetweenEntities)
{
    // Checked as a whole: two entities exchanging their names clash with
    // nobody once both are applied.
    auto m = SmallModel();
    // The placeholder @1 keeps the two names apart: replaced directly, the second step would make
    // them equal and the third could not tell them apart. The LEFT of -5 in the pattern limits the
    // second step to the main view's entry, so the submodel's entry still carries the old name,
    // and the checks below show that it does not rename the entity.
    const QByteArray swapped = QByteArray(kSmallLayout)
                                   .replace("<NAME>Z\xE1kazn\xEDk &amp; spol &#10003;</NAME>", "<NAME>@1</NAME>")
                                   .replace("<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>\r\n<TABLENAME>OBJEDNAVKA</TABLENAME>\r\n<LEFT>-5",
                                            "<NAME>Z\xE1kazn\xEDk &amp; spol &#10003;</NAME>\r\n<TABLENAME>OBJEDNAVKA</TABLENAME>\r\n<LEFT>-5")
                                   .replace("<NAME>@1</NAME>", "<NAME>Objedn\xE1vka &lt;nov\xE1&gt;</NAME>");
    TLayOut(*m).LoadFromFile(Write(QStringLiteral("swapped.la2"), swapped));
    EXPECT_EQ(TLayOut::FindEntityByTableName(m->Entities, QStringLiteral("ZAKAZNIK"))->Name(),
              QString::fromUtf8("Objednávka <nová>"));
    EXPECT_EQ(TLayOut::FindEntityByTableName(m->Entities, QStringLiteral("OBJEDNAVKA"))->Name(),
              QString::fromUtf8("Zákazník & spol ✓"));
}

// The layout onto a disk too small for it: the old file stays, nothing else
// is left, and the failure says why and how many bytes were needed.
TEST_F(LayoutFiles, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    // Where such a disk cannot be mounted the test is skipped with the reason.
    TSmallDisk disk("64k");
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    auto m = fx.NewModel();
    // Each entity takes more than 100 bytes of tags and text, so 2000 of them need over 200,000
    // bytes, well beyond the 64k of the disk.
    for (int i = 0; i < 2000; ++i)
        build::Entity(*m, QStringLiteral("TABULKA_%1").arg(i))->SetName(QStringLiteral("Tabulka číslo %1").arg(i));
    const QString path = disk.Dir.filePath(QStringLiteral("old.la2"));
    // The old file has the very name that is saved to, and its three bytes fit, so only the new
    // contents can run out of room.
    ASSERT_TRUE(SmallDiskOldFile(path, "old"));
    try {
        TLayOut(*m).SaveToFile(path);
        ADD_FAILURE() << "saved on a full disk";
    } catch (const EFileError &e) {
        EXPECT_EQ(FullDiskFault(e.message(), path), "");
    }
    EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
    // Old bytes under the old name are not enough: a partly written temporary file beside it would
    // show up in this list.
    EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.la2")});
}
