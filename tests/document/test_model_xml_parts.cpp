// A large XML model's entities are read in parts on several threads.  The
// parts must give the model that reading it whole gives: the same objects in
// the same order, whatever the number of parts, also when the search for a
// part's start is fooled by a description that holds an ENTITY tag; and a
// damaged file must be refused with the same message and line.

#include "document/model_xml_pulled.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "rich_model.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <utility>

namespace {

// How a test reads a document: whole on the reading thread (parts 1), or
// in that many parts of any size (the test's documents are small) by that
// many helpers, the reading thread reading free parts itself or waiting for
// a helper to read every part.  One helper is what two processors get: it
// reads from the last part back while the reading thread reads on from the
// first.
struct TWay
{
    int Parts = 1;
    bool ReadFree = false;
    int Helpers = 3;
};

// Sets how documents are read in parts while it lives.
class TPartsSetting
{
public:
    explicit TPartsSetting(TWay way) : m_old(XmlReadParts())
    {
        SetXmlReadParts(way.Parts > 1 ? TXmlReadParts{1, way.Parts, way.Helpers, way.ReadFree}
                                      : TXmlReadParts{qsizetype(1) << 40, 1, 1, true});
    }
    ~TPartsSetting() { SetXmlReadParts(m_old); }

private:
    TXmlReadParts m_old;
};

// Entities with attributes, a relation and a foreign key to the one before,
// an index, an alternate key and a trigger each, and a submodel placing them.
// fooled: every entity's description holds ENTITY start tags, so that most
// searches for a part's start find one inside a description.
std::unique_ptr<TModel> ManyEntities(TDocFixture &f, int count, bool fooled)
{
    auto m = f.NewModel();
    TSubmodel *submodel = m->AddSubmodel();
    const TEntity *previous = nullptr;
    const TAttribute *previousKey = nullptr;
    for (int i = 0; i < count; ++i) {
        TEntity *e = build::Entity(*m, QStringLiteral("table_%1").arg(i));
        e->SetName(e->TABLENAME);
        e->DESCRIPTION = {QStringLiteral("Table %1, ěščřž").arg(i)};
        if (fooled)
            e->DESCRIPTION << QStringLiteral("<ENTITY>\r\n<NAME>fake</NAME>\r\n").repeated(40);
        const TAttribute *key = build::Attribute(*m, *e, QStringLiteral("id"), true);
        const TAttribute *name = build::Attribute(*m, *e, QStringLiteral("name"));
        if (previous) {
            TRelace *r = build::Relation(*m, *previous, *e);
            build::ForeignKey(*m, *e, *previousKey, *r);
        }
        build::Index(*m, *e, {name});
        build::AlterKey(*m, *e, {name, key});
        build::Trigger(*m, 1, e->ID());
        build::Placement(*m, submodel->ID(), 1, e->ID());
        previous = e;
        previousKey = key;
    }
    // A procedure of the model's own, written after the entities.
    build::Trigger(*m, TTrigger::tTypeProc);
    return m;
}

// The model read from the document in parts (1: whole), and what was done.
struct TRead
{
    std::unique_ptr<TModel> Model;
    QString Fault;  // the message the document was refused with
    int Taken = 0;
};

TRead Read(TDocFixture &f, const QByteArray &xml, TWay way)
{
    TPartsSetting setting(way);
    TRead read;
    read.Model = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    try {
        read.Model->LoadFromXmlDocument(xml);
    } catch (const EFileError &e) {
        read.Fault = e.message();
        read.Model.reset();
    }
    read.Taken = XmlPartsTaken();
    return read;
}

const QDateTime Moment(QDate(2025, 6, 7), QTime(8, 9, 10));

} // namespace

TEST(ModelXmlParts, AnyNumberOfPartsReadsTheModelReadWhole)
{
    TDocFixture f;
    TFixedModelClock clock(Moment);
    for (const bool fooled : {false, true}) {
        SCOPED_TRACE(fooled ? "descriptions hold ENTITY tags" : "plain descriptions");
        const QByteArray xml = ManyEntities(f, 30, fooled)->XmlDocumentBytes();
        const TRead whole = Read(f, xml, {});
        ASSERT_TRUE(whole.Model) << whole.Fault.toStdString();
        EXPECT_EQ(whole.Taken, 0);
        ASSERT_EQ(whole.Model->Entities.Count(), 30);
        const QByteArray wholeAgain = whole.Model->XmlDocumentBytes();
        int taken = 0;
        for (const bool readFree : {false, true}) {
            const std::pair<int, int> ways[] = {{2, 3}, {3, 3}, {4, 3}, {7, 3}, {16, 3}, {40, 3}, {2, 1}, {7, 1}, {40, 1}};
            for (const auto &[parts, helpers] : ways) {
                SCOPED_TRACE(testing::Message() << parts << " parts, " << helpers << " helpers, free ones read here: "
                                                << readFree);
                const TRead read = Read(f, xml, {parts, readFree, helpers});
                ASSERT_TRUE(read.Model) << read.Fault.toStdString();
                ExpectSameModel(*whole.Model, *read.Model);
                // Written again, the same document: every list in the same order.
                EXPECT_EQ(read.Model->XmlDocumentBytes(), wholeAgain);
                // A helper read every part that starts between two entities.
                if (!fooled && !readFree) {
                    EXPECT_GE(read.Taken, 1);
                }
                if (!readFree)
                    taken += read.Taken;
            }
        }
        // The fooled searches still leave some parts that start between
        // two entities, so both ways are taken.
        EXPECT_GT(taken, 0);
    }
}

TEST(ModelXmlParts, FaultsAreReportedAsWhenReadWhole)
{
    TDocFixture f;
    TFixedModelClock clock(Moment);
    const QByteArray xml = ManyEntities(f, 30, false)->XmlDocumentBytes();
    const qsizetype lastEntity = xml.lastIndexOf("<ENTITY>");
    const qsizetype middleEntity = xml.lastIndexOf("<ENTITY>", xml.size() / 2);
    const qsizetype firstEntity = xml.indexOf("<ENTITY>");
    // The first attribute's ID element, and where that of the last entity's
    // first attribute is.
    auto idElementAt = [&](qsizetype at) {
        const qsizetype from = xml.indexOf("<ID>", xml.indexOf("<ATTRIBUTE>", at));
        return std::pair{from, xml.indexOf("</ID>", from) + 5 - from};
    };
    const auto [firstIdAt, firstIdSize] = idElementAt(0);
    const auto [lastIdAt, lastIdSize] = idElementAt(lastEntity);
    QByteArray idTwice = xml;
    idTwice.replace(lastIdAt, lastIdSize, xml.mid(firstIdAt, firstIdSize));
    // The first occurrence of from at or after at replaced.
    auto replacedAfter = [&](qsizetype at, const QByteArray &from, const QByteArray &to) {
        QByteArray bytes = xml;
        const qsizetype found = bytes.indexOf(from, at);
        EXPECT_GE(found, 0) << from.constData();
        return found < 0 ? bytes : bytes.replace(found, from.size(), to);
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"a bad value in the last entity", replacedAfter(lastEntity, "<PK>1</PK>", "<PK>ano</PK>"),
         "'ano' není platné celé číslo"},
        {"an attribute ID twice in the last entity", idTwice, "obsahuje ID"},
        {"a tag without its > in the middle", replacedAfter(middleEntity, "<ATTRIBUTES>", "<ATTRIBUTES"), "Chybí >"},
        {"an end tag of another element in the last entity", replacedAfter(lastEntity, "</ATTRIBUTES>", "</ATTRIBUTE>"),
         "Spatna koncovka"},
        {"the end cut off inside the last entity", xml.left(lastEntity + 200), "Předčasně ukončené"},
        {"a bad value in the first entity", replacedAfter(firstEntity, "<PK>1</PK>", "<PK>ano</PK>"),
         "'ano' není platné celé číslo"},
        {"a bad value after the entities", replacedAfter(xml.indexOf("</ENTITIES>"), "<ID>", "<ID>x"),
         "není platné celé číslo"},
        {"a bad value in the middle, a bad tag at the end", replacedAfter(middleEntity, "<PK>1</PK>", "<PK>ano</PK>")
                                                                .replace("</ENTITIES>", "</ENTITIES"),
         "Chybí >"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TRead whole = Read(f, c.bytes, {});
        ASSERT_FALSE(whole.Model);
        EXPECT_TRUE(whole.Fault.contains(QString::fromUtf8(c.message))) << whole.Fault.toStdString();
        EXPECT_TRUE(whole.Fault.contains(QStringLiteral("řádek"))) << whole.Fault.toStdString();
        for (const TWay way :
             {TWay{2, false}, TWay{4, false}, TWay{9, false}, TWay{9, true}, TWay{9, false, 1}, TWay{9, true, 1}}) {
            SCOPED_TRACE(testing::Message() << way.Parts << " parts, " << way.Helpers
                                            << " helpers, free ones read here: " << way.ReadFree);
            const TRead read = Read(f, c.bytes, way);
            EXPECT_FALSE(read.Model);
            EXPECT_EQ(read.Fault, whole.Fault);
        }
    }
}
