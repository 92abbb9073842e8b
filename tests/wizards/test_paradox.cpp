// The Paradox wizard over table files the tests write with pxlib's writer:
// the type of each field kind, keys of keyed tables, the search of the
// directories (names in any letter case, one directory under two spellings)
// with the marks kept across a refresh, and a run that fails.

#include "wizard_fixture.h"

#include "wizards/RevParadox.h"

#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QDir>
#include <QFile>

extern "C" {
#include <paradox.h>
}

namespace {

struct TFieldSpec
{
    const char *name;
    char type;
    int length;
    int decimals;
};

// A table file with the fields, the first keyFields of them its key.
bool WriteTable(const QString &path, const std::vector<TFieldSpec> &fields, int keyFields)
{
    pxdoc_t *doc = PX_new();
    if (!doc)
        return false;
    std::vector<pxfield_t> defs(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        // pxlib frees the names with the document.
        defs[i].px_fname = PX_strdup(doc, fields[i].name);
        defs[i].px_ftype = fields[i].type;
        defs[i].px_flen = fields[i].length;
        defs[i].px_fdc = fields[i].decimals;
    }
    pxfield_t *owned = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * defs.size(), "fields"));
    std::copy(defs.begin(), defs.end(), owned);
    const int type = keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    const bool made = PX_create_file(doc, owned, int(defs.size()), QFile::encodeName(path).constData(), type) >= 0;
    // The key is a property of the header, which only the new file has.
    if (made && keyFields > 0)
        PX_set_value(doc, "numprimkeys", float(keyFields));
    if (made)
        PX_close(doc);
    PX_delete(doc);
    return made;
}

class Paradox : public WizardTest
{
public:
    QString Dir(const QString &name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QTemporaryDir dir;
};


} // namespace

TEST_F(Paradox, EachFieldKindGetsItsTypeLengthAndDecimals)
{
    struct Case
    {
        TFieldSpec field;
        qint32 id, length, decimal;
    };
    const Case cases[] = {
        {{"ALPHA", pxfAlpha, 30, 0}, 1, 30, 0},
        {{"SHORTNUM", pxfShort, 2, 0}, 2, 0, 0},
        {{"LONGNUM", pxfLong, 4, 0}, 2, 0, 0},
        {{"NUMBER", pxfNumber, 8, 0}, 4, 0, 0},
        {{"MONEY", pxfCurrency, 8, 0}, 8, 0, 0},
        // BCD: a number of 32 digits, its size being the decimals.
        {{"BCDNUM", pxfBCD, 17, 4}, 3, 32, 4},
        {{"DAY", pxfDate, 4, 0}, 5, 0, 0},
        {{"CLOCK", pxfTime, 4, 0}, 6, 0, 0},
        {{"STAMP", pxfTimestamp, 8, 0}, 7, 0, 0},
        {{"FLAG", pxfLogical, 1, 0}, 11, 0, 0},
        {{"COUNTER", pxfAutoInc, 4, 0}, 9, 0, 0},
        {{"RAW", pxfBytes, 16, 0}, 10, 16, 2},
        // Blobs keep their part in the record besides ten bytes.
        {{"NOTE", pxfMemoBLOb, 20, 0}, 10, 10, 1},
        {{"DATA", pxfBLOb, 20, 0}, 10, 10, 3},
        {{"STYLED", pxfFmtMemoBLOb, 20, 0}, 10, 10, 3},
        {{"OBJECT", pxfOLE, 20, 0}, 10, 10, 4},
        {{"PICTURE", pxfGraphic, 20, 0}, 10, 10, 5},
    };
    const QString folder = Dir(QStringLiteral("types"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.name);
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.field.name) + QStringLiteral(".db"));
        ASSERT_TRUE(WriteTable(path, {{"ID", pxfLong, 4, 0}, c.field}, 0));
        const TParadoxTable table = ReadParadoxTable(path);
        ASSERT_EQ(table.Fields.size(), 2u);
        EXPECT_EQ(table.KeyFields, 0);
        const TParadoxType t = ParadoxFieldType(table.Fields[1]);
        EXPECT_EQ(t.Id, c.id);
        EXPECT_EQ(t.Length, c.length);
        EXPECT_EQ(t.Decimal, c.decimal);
    }
    // The whole folder as one model of the Paradox definition.
    TRevParadox wizard;
    wizard.Paths = {folder};
    wizard.Synchronize();
    ASSERT_EQ(wizard.Files().size(), std::size(cases));
    TModel *m = wizard.Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 1);
    EXPECT_EQ(m->Entities.Count(), int(std::size(cases)));
    EXPECT_EQ(m->Attributes.Count(), 2 * int(std::size(cases)));
    for (const TAttribute *a : m->Attributes)
        EXPECT_NE(m->FindDataType(a->DATATYPEID), nullptr) << a->COLNAME.toStdString();
}

TEST_F(Paradox, KeyedTablesNamesInAnyLetterCaseAndPlaces)
{
    const QString folder = Dir(QStringLiteral("shop"));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("CUSTOMER.DB")),
                           {{"CUST_ID", pxfLong, 4, 0}, {"NAME", pxfAlpha, 40, 0}}, 1));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("orders.db")),
                           {{"CUST_ID", pxfLong, 4, 0}, {"ORDER_NO", pxfShort, 2, 0}, {"TOTAL", pxfCurrency, 8, 0}}, 2));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("Notes.Db")), {{"TEXT", pxfAlpha, 10, 0}}, 0));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("X%1.db").arg(i)), {{"V", pxfShort, 2, 0}}, 0));
    QFile other(QDir(folder).filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    TRevParadox wizard;
    wizard.Paths = {folder};
    wizard.Synchronize();
    ASSERT_EQ(wizard.Files().size(), 8u);
    EXPECT_EQ(wizard.Files().front().FileName, QStringLiteral("CUSTOMER.DB"));
    EXPECT_EQ(wizard.Files().front().Directory, folder + u'/');
    TModel *m = wizard.Run();
    ASSERT_NE(m, nullptr);

    const TEntity *customer = EntityNamed(*m, QStringLiteral("CUSTOMER"));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->TABLENAME, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(customer->STORAGE, QStringList{folder + u'/'});
    EXPECT_EQ(m->Attributes.CountPK(customer->ID()), 1);
    const TEntity *orders = EntityNamed(*m, QStringLiteral("orders"));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(m->Attributes.CountPK(orders->ID()), 2);
    EXPECT_EQ(m->Attributes.CountPK(EntityNamed(*m, QStringLiteral("Notes"))->ID()), 0);
    // Seven to a row, 60 across and 50 down, in the order of the names
    // whatever their letter case: the eighth file sits at 60, 100.
    EXPECT_EQ(customer->POSITION, QPoint(60, 50));
    EXPECT_EQ(EntityNamed(*m, QStringLiteral("orders"))->POSITION, QPoint(180, 50));
    EXPECT_EQ(EntityNamed(*m, QStringLiteral("X4"))->POSITION, QPoint(60, 100));
}

TEST_F(Paradox, OneDirectoryUnderTwoSpellingsAndMarksAcrossARefresh)
{
    const QString folder = Dir(QStringLiteral("data"));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("A.DB")), {{"V", pxfShort, 2, 0}}, 0));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("B.DB")), {{"V", pxfShort, 2, 0}}, 0));

    TRevParadox wizard;
    wizard.Paths = {folder, folder + u'/', QStringLiteral("  "), dir.filePath(QStringLiteral("missing"))};
    wizard.Synchronize();
    ASSERT_EQ(wizard.Files().size(), 2u);

    wizard.SetSelected(0, false);
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("C.DB")), {{"V", pxfShort, 2, 0}}, 0));
    wizard.Synchronize();
    ASSERT_EQ(wizard.Files().size(), 3u);
    EXPECT_FALSE(wizard.Files()[0].Selected);
    EXPECT_TRUE(wizard.Files()[1].Selected);
    EXPECT_TRUE(wizard.Files()[2].Selected);

    TModel *m = wizard.Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Entities.FindByName(QStringLiteral("A")), nullptr);
    // The second file keeps its place in the count of all files.
    EXPECT_EQ(EntityNamed(*m, QStringLiteral("B"))->POSITION, QPoint(120, 50));
}

TEST_F(Paradox, AFileThatIsNoTableFailsTheRunAndLeavesNoModel)
{
    const QString folder = Dir(QStringLiteral("broken"));
    ASSERT_TRUE(WriteTable(QDir(folder).filePath(QStringLiteral("GOOD.DB")), {{"V", pxfShort, 2, 0}}, 0));
    QFile bad(QDir(folder).filePath(QStringLiteral("BAD.DB")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a Paradox table at all");
    bad.close();

    TRevParadox wizard;
    wizard.Paths = {folder};
    wizard.Synchronize();
    ASSERT_EQ(wizard.Files().size(), 2u);
    EXPECT_THROW(wizard.Run(), EBrindleError);
    EXPECT_TRUE(kept.Models.empty());
}
