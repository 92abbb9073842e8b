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
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime Moment(QDate(2024, 3, 5), QTime(10, 20, 30));

QByteArray SaveBinary(TModel &m)
{
    TLargeMemoryStream s;
    m.SaveToStream(s);
    return s.data();
}

std::unique_ptr<TModel> LoadBinary(TDocFixture &f, const QByteArray &bytes)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    s.setPosition(0);
    auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    m->LoadFromStream(s);
    m->RemoveOrphanForeignKeys();
    return m;
}

std::unique_ptr<TModel> LoadXml(TDocFixture &f, const QByteArray &bytes)
{
    auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    m->LoadFromXmlDocument(bytes);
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
    TFixedModelClock clock(Moment);
    auto original = RichModel(f);
    const QByteArray binary = SaveBinary(*original);
    auto fromBinary = LoadBinary(f, binary);
    auto fromXml = LoadXml(f, fromBinary->XmlDocumentBytes());

    ExpectSameModel(*fromBinary, *fromXml);
    // The binary file written again holds the same bytes: nothing the
    // binary form keeps was lost on the way through XML.
    EXPECT_EQ(SaveBinary(*fromXml), binary);
}

TEST(ModelXmlFile, XmlToBinaryToXmlKeepsEveryField)
{
    TDocFixture f;
    TFixedModelClock clock(Moment);
    auto original = RichModel(f);
    const QByteArray xml = original->XmlDocumentBytes();
    auto fromXml = LoadXml(f, xml);
    ExpectSameModel(*original, *fromXml);

    // Saving the binary file stamps the modified time, so the second XML
    // document is compared with the model as it was saved.
    auto throughBinary = LoadBinary(f, SaveBinary(*fromXml));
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
