// The model's XML file: round trips with the binary file in both
// directions, characters the binary file cannot hold, the element tree older
// files use, damaged documents, encodings and saving through the model's
// file entry points.

#include "document/model_binary.h"
#include "document/model_xml.h"
#include "model/XmlParser.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/streamy.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"
#include "rich_model.h"
#include "scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QDateTime XmlMoment(QDate(2024, 3, 5), QTime(10, 20, 30));

// As a file open reads it: foreign keys whose relation is gone are dropped.
std::unique_ptr<TModel> LoadBinaryAsOpened(TDocFixture &f, const QByteArray &bytes)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    s.setPosition(0);
    auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    m->LoadFromStream(s);
    m->RemoveOrphanForeignKeys();
    return m;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The names of the child elements, in document order.
QStringList ChildNames(const TXmlElement &e)
{
    QStringList names;
    for (const auto &c : e.Children)
        if (c->Kind == TXmlElement::xkElement)
            names << c->Name;
    return names;
}

}  // namespace

// ------------------------------------------------------------ round trips

TEST(ModelXmlFile, BinaryToXmlToBinaryKeepsEveryField)
{
    TDocFixture f;
    TFixedModelClock clock(XmlMoment);
    auto original = RichModel(f);
    const QByteArray binary = SaveBinary(*original);
    auto fromBinary = LoadBinaryAsOpened(f, binary);
    auto fromXml = LoadXml(f, fromBinary->XmlDocumentBytes());

    ExpectSameModel(*fromBinary, *fromXml);
    // The binary file written again holds the same bytes: nothing the
    // binary form keeps was lost on the way through XML.
    EXPECT_EQ(SaveBinary(*fromXml), binary);
}

TEST(ModelXmlFile, XmlToBinaryToXmlKeepsEveryField)
{
    TDocFixture f;
    TFixedModelClock clock(XmlMoment);
    auto original = RichModel(f);
    const QByteArray xml = original->XmlDocumentBytes();
    auto fromXml = LoadXml(f, xml);
    ExpectSameModel(*original, *fromXml);

    // Saving the binary file stamps the modified time, so the second XML
    // document is compared with the model as it was saved.
    auto throughBinary = LoadBinaryAsOpened(f, SaveBinary(*fromXml));
    ExpectSameModel(*fromXml, *throughBinary);
    EXPECT_EQ(throughBinary->XmlDocumentBytes(), fromXml->XmlDocumentBytes());
}

TEST(ModelXmlFile, CharactersTheCodePageLacksSurviveAsReferences)
{
    TDocFixture f;
    auto original = RichModel(f, TRichTexts{.Wide = true});
    original->DEFAULTIDENTIFYINGRELATIONCOLOR = 0x00FF00;
    original->DEFAULTNONIDENTIFYINGRELATIONCOLOR = 0x0000FF;
    const QByteArray xml = original->XmlDocumentBytes();

    // The declared windows-1250 bytes: accents as single bytes, the rest as
    // numeric references.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<MODEL>\r\n"));
    EXPECT_TRUE(xml.contains(EncodeCp1250(u"Žluťoučký kůň")));
    EXPECT_TRUE(xml.contains("&#937;")) << "Omega";
    EXPECT_TRUE(xml.contains("&#128512;")) << "a character outside the basic plane";
    EXPECT_EQ(xml.indexOf("\n"), xml.indexOf("\r\n") + 1);

    auto back = LoadXml(f, xml);
    ExpectSameModel(*original, *back);
    EXPECT_EQ(back->DEFAULTIDENTIFYINGRELATIONCOLOR, 0x00FF00);
    EXPECT_EQ(back->DEFAULTNONIDENTIFYINGRELATIONCOLOR, 0x0000FF);
    EXPECT_EQ(back->XmlDocumentBytes(), xml);
}

TEST(ModelXmlFile, NewModelReadsBackAsCurrentVersionWithItsCounters)
{
    TDocFixture f;
    f.Settings.Values.ProgramVersion = QStringLiteral("2.15.3");
    auto m = RichModel(f);
    ASSERT_TRUE(m->FILEVERSION.isEmpty());
    auto back = LoadXml(f, m->XmlDocumentBytes());
    // Stamped with the program that wrote it: the loader's adjustments of
    // older files leave it alone.
    EXPECT_EQ(back->FILEVERSION, QStringLiteral("2.15.3"));
    EXPECT_EQ(back->FileFormatVersion, QStringLiteral("2.15"));
    EXPECT_GE(back->GetFileVersionNumber(), 2015000);
    EXPECT_EQ(back->Definition, f.Def);
    EXPECT_FALSE(back->Changed);
    for (const auto &[name, list] : ModelLists(*back)) {
        SCOPED_TRACE(name);
        qint32 highest = 0;
        for (int i = 0; i < list->Count(); ++i)
            highest = qMax(highest, list->GetBase(i)->ID());
        EXPECT_EQ(list->CurrentId(), highest);
    }
}

// ------------------------------------------------------- the element tree

// Saving writes the document straight into its bytes, while WriteXml gives
// it as lines: both must give the same document.
TEST(ModelXmlFile, DocumentBytesAreItsLinesEncoded)
{
    for (const char *header : {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
        SCOPED_TRACE(header);
        TDocFixture f;
        f.Settings.Values.XmlHeader = QString::fromLatin1(header);
        auto m = RichModel(f, TRichTexts{.Wide = true});
        QStringList lines;
        m->WriteXml(lines);
        QString text;
        for (const QString &line : std::as_const(lines))
            text += line + QStringLiteral("\r\n");
        EXPECT_EQ(m->XmlDocumentBytes(), EncodeXmlDocument(text));
    }
}

TEST(ModelXmlFile, ObjectsStandInsideWhatOwnsThem)
{
    TDocFixture f;
    f.Settings.Values.XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>");
    auto m = RichModel(f);
    QStringList lines;
    m->WriteXml(lines);
    // The header follows the setting word for word.
    EXPECT_EQ(lines.first(), f.Settings.Values.XmlHeader);

    TXmlParser parser;
    parser.Data = lines.join(QStringLiteral("\r\n"));
    parser.Parse();
    const TXmlElement *model = parser.Root()->FindChild(u"MODEL");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(ChildNames(*model), (QStringList{"PROPERTIES", "ERD", "DFD"}));
    const TXmlElement &erd = *model->FindChild(u"ERD");
    EXPECT_EQ(ChildNames(erd), (QStringList{"SUBMODELS", "DICTTYPES", "ENTITIES", "TRIGGERS", "TEXTOBJECTS", "USERS",
                                           "USERROLES", "USERROLEUSERS", "USERPERMISSIONS", "TEXTES", "STAMPS",
                                           "LISTTRIGGERS", "TEMPLATES", "CHECKDICTS", "DEFAULTDICTS", "USEREDITS",
                                           "TODOITEMS"}));
    const TXmlElement &customer = *erd.FindChild(u"ENTITIES")->GetChild(0);
    const TXmlElement &order = *erd.FindChild(u"ENTITIES")->GetChild(1);
    // The relations of the customer (its child's too) stand in the customer;
    // the order holds only its relation with itself.
    EXPECT_EQ(customer.FindChild(u"RELATIONS")->ChildCount(), 1);
    EXPECT_EQ(order.FindChild(u"RELATIONS")->ChildCount(), 1);
    // The trigger, the procedure and the view of the entity stand in it; the
    // procedure of no entity stands under ERD.
    EXPECT_EQ(customer.FindChild(u"TRIGGERS")->ChildCount(), 3);
    EXPECT_EQ(erd.FindChild(u"TRIGGERS")->ChildCount(), 1);
    EXPECT_EQ(erd.FindChild(u"LISTTRIGGERS")->ChildCount(), 4);
    EXPECT_EQ(customer.FindChild(u"ALTERKEY")->FindChild(u"ALTERKEYITEM") != nullptr, true);
    EXPECT_EQ(customer.FindChild(u"INDEXES")->GetChild(0)->Name, QStringLiteral("INDEX"));
    // The inner process's objects stand inside the outer process.
    const TXmlElement &dfd = *model->FindChild(u"DFD");
    EXPECT_EQ(ChildNames(dfd), (QStringList{"PROCESS", "TERMINATOR", "DATASTORE", "DATAFLOW"}));
    const QStringList inTop = ChildNames(*dfd.FindChild(u"PROCESS"));
    for (const char *name : {"PROCESS", "TERMINATOR", "DATASTORE", "DATAFLOW"})
        EXPECT_TRUE(inTop.contains(QLatin1String(name))) << name;

    // Read back, every trigger exists once.
    auto back = LoadXml(f, m->XmlDocumentBytes());
    EXPECT_EQ(back->Triggers.Count(), 4);
}

TEST(ModelXmlFile, RelationLeavesTheLinesBeforeItAlone)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *a = build::Entity(*m, QStringLiteral("A"));
    TEntity *b = build::Entity(*m, QStringLiteral("B"));
    TRelace *r = build::Relation(*m, *a, *b);
    // The document so far may hold an empty line (a header setting left
    // empty); the relation drops only its own empty POINTS line.
    QStringList lines{QString(), QStringLiteral("<ENTITY>")};
    r->WriteXmlFields(lines);
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_FALSE(lines.mid(1).contains(QString()));
}

// An older file: keys of the older name, elements and keys this program does
// not know, the triggers repeated in LISTTRIGGERS, an empty note list, no DFD.
const char OlderDocument[] = R"(<?xml version="1.0" encoding="windows-1250"?>
<MODEL>
<PROPERTIES>
<MODELNAME>Sklad</MODELNAME>
<FILEVERSION>2.14.2</FILEVERSION>
<DATABASEID>7</DATABASEID>
<ZOOM>80</ZOOM>
<DEFAULTPHRELNAME>fk_stary</DEFAULTPHRELNAME>
<FUTURESETTING>1</FUTURESETTING>
<VARIABLES><![CDATA[Sklad hlavni
]]></VARIABLES>
</PROPERTIES>
<ERD>
<SUBMODELS>
<SUBMODEL><PROPERTIES><NAME>Hlavni</NAME><ID>1</ID></PROPERTIES><SUBMODELITEMS>
<SUBMODELITEM><ID>1</ID><SUBMODELID>1</SUBMODELID><OBJECTID>1</OBJECTID><OBJECTTYPE>0</OBJECTTYPE><FUTUREFIELD>x</FUTUREFIELD></SUBMODELITEM>
</SUBMODELITEMS></SUBMODEL>
</SUBMODELS>
<ENTITIES>
<ENTITY>
<NAME>Zboží</NAME><ID>1</ID><TABLENAME>ZBOZI</TABLENAME>
<ATTRIBUTES>
<ATTRIBUTE><NAME>Kód</NAME><ID>1</ID><ENTITYID>1</ENTITYID><PK>1</PK></ATTRIBUTE>
</ATTRIBUTES>
<FUTUREPART><ATTRIBUTE><ID>9</ID></ATTRIBUTE></FUTUREPART>
<RELATIONS></RELATIONS>
<INDEXES></INDEXES>
<TRIGGERS><TRIGGER><NAME>trg</NAME><ID>1</ID><ENTITYID>1</ENTITYID></TRIGGER></TRIGGERS>
</ENTITY>
</ENTITIES>
<TRIGGERS></TRIGGERS>
<TEXTES></TEXTES>
<LISTTRIGGERS><TRIGGER><NAME>trg</NAME><ID>1</ID><ENTITYID>1</ENTITYID></TRIGGER></LISTTRIGGERS>
<FUTURELIST><ENTITY><ID>5</ID></ENTITY></FUTURELIST>
</ERD>
<FUTUREPART/>
</MODEL>
)";

TEST(ModelXmlFile, OlderFilesLoadAndUnknownElementsAreSkipped)
{
    TDocFixture f;
    auto m = LoadXml(f, EncodeCp1250(QString::fromUtf8(OlderDocument)));
    EXPECT_EQ(m->TitleBlock.ModelName, QStringLiteral("Sklad"));
    EXPECT_EQ(m->FILEVERSION, QStringLiteral("2.14.2"));
    EXPECT_EQ(m->Definition, f.Def);
    EXPECT_EQ(m->ZOOM, 80);
    EXPECT_EQ(m->DefaultFkName, QStringLiteral("fk_stary"));
    EXPECT_EQ(m->UserVars.GetLines(), QStringList{QStringLiteral("Sklad hlavni")});
    ASSERT_EQ(m->Entities.Count(), 1);
    EXPECT_EQ(m->Entities.GetBase(0)->Name(), QStringLiteral("Zboží"));
    EXPECT_EQ(m->Attributes.Count(), 1);
    EXPECT_EQ(m->Triggers.Count(), 1);
    EXPECT_EQ(m->Submodels.Count(), 1);
    EXPECT_EQ(m->SubmodelItems.Count(), 1);
    EXPECT_EQ(m->FreeTexts.Count(), 0);
    EXPECT_EQ(m->Processes.Count(), 0);
    // Settings the file does not name keep the values of a new model.
    TModel fresh(&f.OpenModels, &f.Settings);
    EXPECT_EQ(m->DfdZoom, fresh.DfdZoom);
    EXPECT_EQ(m->VerificationSwitches, fresh.VerificationSwitches);
    EXPECT_EQ(m->Attributes.CurrentId(), 1);

    // A zoom of 0 reads as 100, as in the binary file.
    const QByteArray zero = EncodeCp1250(QString::fromUtf8(OlderDocument).replace(QStringLiteral("<ZOOM>80<"),
                                                                                    QStringLiteral("<ZOOM>0<")));
    EXPECT_EQ(LoadXml(f, zero)->ZOOM, 100);
}

// An object is read into one made without a GUID: the one its element
// gives is kept as it is (the null GUID too), and one without the element
// gets a new GUID of its own, also when an object inside it gives one.
TEST(ModelXmlFile, ObjectsKeepTheirGivenGuidOrGetANewOne)
{
    const QString given = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    const QString null = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    struct Case
    {
        const char *name;
        QString attributeGuid;  // the GUID element of the attribute; empty: none
        QString expected;       // the attribute's GUID; empty: a new one
    } cases[] = {
        {"no GUID element", QString(), QString()},
        {"a GUID", given, given},
        {"the null GUID", null, null},
        {"a GUID written twice", given + QStringLiteral("</GUID><GUID>") + null, null},
    };
    TDocFixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = QString::fromUtf8(OlderDocument);
        if (!c.attributeGuid.isEmpty())
            xml.replace(QStringLiteral("<ID>1</ID><ENTITYID>1</ENTITYID><PK>1</PK>"),
                        QStringLiteral("<ID>1</ID><GUID>%1</GUID><ENTITYID>1</ENTITYID><PK>1</PK>").arg(c.attributeGuid));
        auto m = LoadXml(f, EncodeCp1250(xml));
        ASSERT_EQ(m->Attributes.Count(), 1);
        const QUuid attribute = m->Attributes.GetBase(0)->GUID();
        if (c.expected.isEmpty())
            EXPECT_FALSE(attribute.isNull());
        else
            EXPECT_EQ(attribute, QUuid::fromString(c.expected));
        // The objects without the element: each a GUID of its own.
        QSet<QUuid> seen{attribute};
        for (TListCleared *list : {static_cast<TListCleared *>(&m->Entities), static_cast<TListCleared *>(&m->Triggers),
                                   static_cast<TListCleared *>(&m->SubmodelItems)}) {
            ASSERT_GT(list->Count(), 0);
            for (int i = 0; i < list->Count(); ++i) {
                const QUuid guid = list->GetBase(i)->GUID();
                EXPECT_FALSE(guid.isNull()) << list->ClassName().toStdString();
                EXPECT_FALSE(seen.contains(guid)) << list->ClassName().toStdString();
                seen.insert(guid);
            }
        }
    }
}

TEST(ModelXmlFile, ObjectsWithoutOwnerAndProcessCyclesAreKept)
{
    TDocFixture f;
    auto m = RichModel(f);
    // A damaged model: objects whose owner is gone, and processes whose
    // diagrams hold each other or nest deeper than the file nests them.
    m->Attributes.Item(0)->ENTITYID = 900;
    m->Relations.Item(1)->PARENTENTITYID = 901;
    m->Indexes.Item(0)->ENTITYID = 902;
    m->AlterKeyItems.Item(0)->ALTERKEYID = 903;
    m->Triggers.Item(1)->ENTITYID = 904;
    m->SubmodelItems.Item(2)->SubmodelId = 905;
    auto *a = m->Processes.AddNewItem();
    auto *b = m->Processes.AddNewItem();
    a->ProcessId = b->ID();
    b->ProcessId = a->ID();
    auto *self = m->Processes.AddNewItem();
    self->ProcessId = self->ID();
    m->DataFlows.Item(0)->ProcessId = 906;
    qint32 parent = 0;
    for (int depth = 0; depth < 300; ++depth) {
        auto *p = m->Processes.AddNewItem();
        p->ProcessId = parent;
        parent = p->ID();
    }

    const QByteArray xml = m->XmlDocumentBytes();
    auto back = LoadXml(f, xml);
    ExpectSameModel(*m, *back);
}

// Every attribute stands in the document once, whatever the entities' IDs
// say: under the first entity of its ID, or in the list element of objects
// without an owner.
TEST(ModelXmlFile, EveryAttributeIsWrittenOnce)
{
    struct Case
    {
        const char *what;
        void (*damage)(TModel &m);
    };
    const Case cases[] = {
        {"a sound model", [](TModel &) {}},
        {"two entities of one ID", [](TModel &m) { m.Entities.Item(1)->SetID(m.Entities.Item(0)->ID()); }},
        {"an attribute of no entity", [](TModel &m) { m.Attributes.Item(1)->ENTITYID = 907; }},
        {"both", [](TModel &m) {
             m.Entities.Item(1)->SetID(m.Entities.Item(0)->ID());
             m.Attributes.Item(0)->ENTITYID = 908;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDocFixture f;
        auto m = RichModel(f);
        ASSERT_GE(m->Entities.Count(), 2);
        c.damage(*m);
        const QByteArray xml = m->XmlDocumentBytes();
        EXPECT_EQ(xml.count("<ATTRIBUTE>\r\n"), m->Attributes.Count());
        for (int i = 0; i < m->Attributes.Count(); ++i) {
            const QByteArray guid = m->Attributes.Item(i)->GUID().toString(QUuid::WithBraces).toUpper().toLatin1();
            EXPECT_EQ(xml.count("<GUID>" + guid + "</GUID>"), 1) << guid.constData();
        }
    }
}

// ---------------------------------------------------------- damaged files

TEST(ModelXmlFile, TruncatedDocumentFailsAtEveryCut)
{
    TDocFixture f;
    const QByteArray whole = EncodeCp1250(QString::fromUtf8(OlderDocument));
    // Every cut inside the MODEL element leaves an element open or a tag
    // unfinished.
    const qsizetype end = whole.lastIndexOf("</MODEL>");
    for (qsizetype cut = 0; cut <= end; ++cut) {
        SCOPED_TRACE(cut);
        TModel target(&f.OpenModels, &f.Settings);
        EXPECT_THROW(target.LoadFromXmlDocument(whole.left(cut)), EFileError);
    }
}

TEST(ModelXmlFile, DamagedDocumentsOpenNoModelAndSayWhy)
{
    TDocFixture f;
    const QString good = QString::fromUtf8(OlderDocument);
    auto replaced = [&](const char *from, const char *to) {
        QString text = good;
        EXPECT_TRUE(text.contains(QLatin1String(from))) << from;
        return EncodeCp1250(text.replace(QString::fromUtf8(from), QString::fromUtf8(to)));
    };
    // A bad value early in the file and a fault of the markup further on:
    // the file is refused for the markup, wherever the reading stopped.
    auto badZoomAnd = [&](const char *from, const char *to) {
        QString text = good;
        text.replace(QStringLiteral("<ZOOM>80</ZOOM>"), QStringLiteral("<ZOOM>osmdesát</ZOOM>"));
        return EncodeCp1250(text.replace(QString::fromUtf8(from), QString::fromUtf8(to)));
    };
    const QByteArray badZoom = badZoomAnd("</ERD>", "</ERD>");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"end tag of another element", replaced("</ATTRIBUTES>", "</ATTRIBUTE>"), "řádek 24: Spatna koncovka"},
        {"tag without its >", replaced("<RELATIONS>", "<RELATIONS"), "řádek 26: Chybí >"},
        {"cut before the end", EncodeCp1250(good.left(good.indexOf(QLatin1String("</ERD>")))), "Předčasně ukončené"},
        {"no MODEL element", "<?xml version=\"1.0\"?>\r\n<SERVERS></SERVERS>\r\n", "řádek 2: chybí element MODEL"},
        {"empty file", QByteArray(), "řádek 1: chybí element MODEL"},
        {"an integer that is none", replaced("<ZOOM>80</ZOOM>", "<ZOOM>osmdesát</ZOOM>"),
         "řádek 7: 'osmdesát' není platné celé číslo"},
        {"zoom a byte cannot hold", replaced("<ZOOM>80</ZOOM>", "<ZOOM>300</ZOOM>"), "řádek 7: Hodnota 300 položky ZOOM je mimo rozsah 0..255"},
        {"a field of an attribute inside its entity", replaced("<PK>1</PK>", "<PK>ano</PK>"),
         "řádek 23: 'ano' není platné celé číslo"},
        {"two entities of one ID", replaced("<FUTURELIST>", "<ENTITIES><ENTITY><ID>1</ID></ENTITY></ENTITIES><FUTURELIST>"),
         "řádek 34: Soubor je poškozený"},
        {"a bad value, then a tag without its >", badZoomAnd("<RELATIONS>", "<RELATIONS"), "řádek 26: Chybí >"},
        {"a bad value, then an end tag of another element", badZoomAnd("</ATTRIBUTES>", "</ATTRIBUTE>"),
         "řádek 24: Spatna koncovka"},
        {"a bad value, then the end cut off", badZoom.left(badZoom.indexOf("</ERD>")), "Předčasně ukončené"},
        {"a definition nobody has", replaced("<DATABASEID>7<", "<DATABASEID>8<"), "8"},
        {"unknown encoding", replaced("windows-1250", "x-unknown-9"), "x-unknown-9"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.dmx"));
        WriteAll(path, c.bytes);
        ScriptedPrompt prompt;
        EXPECT_EQ(OpenModelFile(path, &f.OpenModels, &f.Settings), nullptr);
        ASSERT_FALSE(prompt.messages.isEmpty());
        EXPECT_TRUE(prompt.messages.last().contains(QString::fromUtf8(c.message))) << prompt.messages.last().toStdString();
    }
}

// A file is read as the system keeps it, mapped: when its end falls on the
// end of a page, a look one byte past it would not find the terminating NUL
// of a buffer but no memory at all.  Files cut there at many kinds of place
// (in a tag, a value, between elements, after the whole document) open or
// fail as the same bytes read from memory do.
TEST(ModelXmlFile, FileEndingOnAPageBoundaryReadsAsTheSameBytes)
{
    TDocFixture f;
    TFixedModelClock clock(XmlMoment);
    const QByteArray document = RichModel(f)->XmlDocumentBytes();
    const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    const qsizetype lineEnd = document.indexOf('\n') + 1;  // past the declaration
    ASSERT_GT(lineEnd, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.dmx"));
    auto outcome = [&](auto load) {
        TModel m(&f.OpenModels, &f.Settings);
        try {
            load(m);
        } catch (const EFileError &e) {
            return e.message();
        }
        return QStringLiteral("opened %1 entities").arg(m.Entities.Count());
    };
    int opened = 0;
    for (qsizetype shift = 0; shift < 160; ++shift) {
        // Blanks between elements move every later byte on.
        QByteArray bytes = document;
        bytes.insert(lineEnd, QByteArray(shift, ' '));
        const qsizetype pages = bytes.size() / page;
        // The whole document padded to the page's end with blanks, and cut.
        const QByteArray padded = bytes + QByteArray((pages + 1) * page - bytes.size(), '\n');
        for (const QByteArray &content : {bytes.left(pages * page), bytes.left(page), padded}) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << ", " << content.size() << " bytes");
            ASSERT_EQ(content.size() % page, 0);
            WriteAll(path, content);
            const QString fromFile = outcome([&](TModel &m) { m.LoadFromXmlFile(path); });
            EXPECT_EQ(fromFile, outcome([&](TModel &m) { m.LoadFromXmlDocument(content, path); }));
            opened += fromFile.startsWith(QLatin1String("opened"));
        }
    }
    EXPECT_EQ(opened, 160);  // the padded whole ones
}

// -------------------------------------------------------------- encodings

TEST(ModelXmlFile, DocumentIsReadByItsDeclaredEncoding)
{
    const QString body = QStringLiteral("<MODEL><X>Žluťoučký kůň</X></MODEL>");
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const QByteArray utf8 = body.toUtf8();
    const QByteArray cp1250 = EncodeCp1250(body);
    const std::vector<Case> cases = {
        {"windows-1250 declared", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + cp1250},
        {"declared in other letter case", "<?xml version='1.0' encoding='Windows-1250'?>" + cp1250},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + utf8},
        {"ISO 8859-2 declared", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>"
                                    + QByteArray(QStringEncoder("ISO-8859-2").encode(body))},
        {"nothing declared, UTF-8 bytes", "<?xml version=\"1.0\"?>" + utf8},
        {"no declaration at all", utf8},
        // Older programs wrote windows-1250 whatever the header named.
        {"UTF-8 declared over windows-1250 bytes", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + cp1250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = DecodeXmlDocument(c.bytes);
        EXPECT_TRUE(text.endsWith(body)) << text.toStdString();
    }
    EXPECT_THROW(DecodeXmlDocument("<?xml version=\"1.0\" encoding=\"no-such-code\"?><MODEL/>"), EFileError);
}

// The model reader takes the file's bytes as they are where it can (one
// byte per character, or UTF-8) and decodes only texts: every encoding the
// document reader knows must give the same model.
TEST(ModelXmlFile, ModelIsReadByItsDeclaredEncoding)
{
    TDocFixture f;
    auto m = f.NewModel();
    m->TitleBlock.ModelName = QStringLiteral("Žluťoučký kůň <&> ]]>");
    f.Settings.Values.XmlHeader = QStringLiteral("<?xml version=\"1.0\"?>");
    const QString document = QString::fromUtf8(m->XmlDocumentBytes());
    const QString body = document.mid(document.indexOf(u"<MODEL>"));
    ASSERT_FALSE(body.isEmpty());
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const QByteArray utf8 = body.toUtf8();
    const QByteArray cp1250 = EncodeCp1250(body);
    const std::vector<Case> cases = {
        {"windows-1250 declared", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + cp1250},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + utf8},
        {"ISO 8859-2 declared", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n"
                                    + QByteArray(QStringEncoder("ISO-8859-2").encode(body))},
        {"no declaration at all", utf8},
        {"UTF-8 declared over windows-1250 bytes", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + cp1250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadXml(f, c.bytes)->TitleBlock.ModelName, m->TitleBlock.ModelName);
    }
}

TEST(ModelXmlFile, DocumentIsWrittenInItsDeclaredEncoding)
{
    TDocFixture f;
    auto m = f.NewModel();
    m->TitleBlock.ModelName = QStringLiteral("Kůň Ω");
    struct Case
    {
        const char *header;
        QByteArray expected;  // how the name stands in the file
    };
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "<MODELNAME>K\xF9\xF2 &#937;</MODELNAME>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<MODELNAME>K\xC5\xAF\xC5\x88 &#937;</MODELNAME>"},
        {"<?xml version=\"1.0\"?>", "<MODELNAME>K\xC5\xAF\xC5\x88 &#937;</MODELNAME>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        f.Settings.Values.XmlHeader = QString::fromLatin1(c.header);
        const QByteArray bytes = m->XmlDocumentBytes();
        EXPECT_TRUE(bytes.startsWith(c.header));
        EXPECT_TRUE(bytes.contains(c.expected));
        EXPECT_EQ(LoadXml(f, bytes)->TitleBlock.ModelName, m->TitleBlock.ModelName);
    }
    // An encoding that cannot hold what the writer leaves as it is refuses,
    // rather than putting question marks in the file.
    f.Settings.Values.XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    EXPECT_THROW(m->XmlDocumentBytes(), EEncodingError);
}

// ------------------------------------------------ opening and saving files

TEST(ModelXmlFile, ExtensionChoosesTheXmlForm)
{
    for (const char *name : {"a.dmx", "a.DMX", "dir.dm2/a.Dmx", " a.dmx "})
        EXPECT_TRUE(IsXmlModelFileName(QString::fromLatin1(name))) << name;
    for (const char *name : {"a.dm2", "a.dmr", "a.dmx.dm2", "dmx", "a.xml"})
        EXPECT_FALSE(IsXmlModelFileName(QString::fromLatin1(name))) << name;
}

TEST(ModelXmlFile, SavingAndOpeningThroughTheModelsFileEntryPoints)
{
    TDocFixture f;
    TFixedModelClock clock(XmlMoment);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sklad.DMX"));
    WriteAll(path, "previous");
    auto m = RichModel(f);
    int before = 0, after = 0;
    m->OnBeforeSave = [&](TModel &) { ++before; };
    m->OnAfterSave = [&](TModel &) { ++after; };
    m->SetModified(true);
    ASSERT_TRUE(m->SaveModelToFile(path));
    EXPECT_TRUE(ReadAll(path).startsWith("<?xml"));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("sklad.~MX"))), QByteArray("previous"));
    EXPECT_EQ(before, 0);  // the XML form has no before-save step
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(m->Changed);

    ScriptedPrompt prompt;
    auto back = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_TRUE(back->FileName.isEmpty());  // the next save asks where to
    EXPECT_FALSE(back->Changed);
    ExpectSameModel(*m, *back);
}
