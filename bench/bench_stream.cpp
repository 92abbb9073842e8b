// Speed of the file primitives: a million mixed binary items written and
// read back, and a generated XML document of about 10 MB written with the
// helpers and parsed.
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/fontdata.h"
#include "model/streamy.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 1000000;

// WriteRound picks from these with i % 4, so the array must keep at least four entries. The second
// text has letters outside ASCII, so string conversion is measured on more than plain names.
const QString kTexts[] = {
    QStringLiteral("ID_ZAKAZNIK"),
    QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
    QStringLiteral("varchar(50)"),
    QString(),
};

// One round of the mix: eight items of the kinds a model record holds.
void WriteRound(TLargeMemoryStream &s, int i)
{
    // Cycles through 1000 to 1049.
    WriteStreamWord(s, quint16(1000 + i % 50));
    WriteStreamInteger(s, i);
    WriteStreamString(s, kTexts[i % 4]);
    WriteStreamBoolean(s, i & 1);
    // The cast keeps the low eight bits, so the value wraps: i = 300 writes 44.
    WriteStreamByte(s, quint8(i));
    WriteStreamDouble(s, i * 0.5);
    WriteStreamPoint(s, QPoint(i, -i));
    WriteStreamGuid(s, QUuid(uint(i), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

// 125,000 rounds of eight items give exactly the 1,000,000 that both benchmarks report as
// processed. Adding or dropping an item in WriteRound means changing the divisor too.
constexpr int kRounds = kItems / 8;

TLargeMemoryStream MixedStream()
{
    TLargeMemoryStream s;
    for (int i = 0; i < kRounds; ++i)
        WriteRound(s, i);
    return s;
}

void BM_WriteMixedPrimitives(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new stream for each iteration, so the cost of growing it from empty is part of the
        // time.
        TLargeMemoryStream s;
        for (int i = 0; i < kRounds; ++i)
            WriteRound(s, i);
        // The content depends only on the round number, so each iteration yields the same size and
        // the last one can stand for all of them in the byte rate below.
        bytes = s.size();
        benchmark::DoNotOptimize(s.data().constData());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteMixedPrimitives)->Unit(benchmark::kMillisecond);

void BM_ReadMixedPrimitives(benchmark::State &state)
{
    TLargeMemoryStream s = MixedStream();
    for (auto _ : state) {
        // A pass leaves the position at the end of the data, so each one has to rewind before
        // reading.
        s.setPosition(0);
        for (int i = 0; i < kRounds; ++i) {
            // These reads must follow the order of types in WriteRound; one out of step would take
            // its bytes from the neighbouring item.
            benchmark::DoNotOptimize(ReadStreamWord(s));
            benchmark::DoNotOptimize(ReadStreamInteger(s));
            benchmark::DoNotOptimize(ReadStreamString(s));
            benchmark::DoNotOptimize(ReadStreamBoolean(s));
            benchmark::DoNotOptimize(ReadStreamByte(s));
            benchmark::DoNotOptimize(ReadStreamDouble(s));
            benchmark::DoNotOptimize(ReadStreamPoint(s));
            benchmark::DoNotOptimize(ReadStreamGuid(s));
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.SetBytesProcessed(state.iterations() * s.size());
}
BENCHMARK(BM_ReadMixedPrimitives)->Unit(benchmark::kMillisecond);

const QString kLineEnd = QStringLiteral("\r\n");

// A model-like document: entities with attribute elements, one element per
// line, escaped names, CDATA descriptions, fonts and points.
QString XmlDocument(qsizetype targetChars)
{
    TFont font;
    font.Name = QStringLiteral("Arial CE");
    font.Size = 8;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<MODEL>\r\n<ERD>\r\n");
    // The length is checked only between entities, so the text ends past the target by at most one
    // entity plus the closing tags, and is always complete.
    for (int e = 0; xml.size() < targetChars; ++e) {
        xml += QStringLiteral("<ENTITY>\r\n");
        xml += FormatXmlElementEscaped(u"NAME", QStringLiteral("Zákazník & účet %1").arg(e)) + kLineEnd;
        xml += FormatXmlInteger(u"ID", e) + kLineEnd;
        xml += FormatXmlPoint(u"POSITION", QPoint(e * 10, e * 20)) + kLineEnd;
        xml += FormatXmlFont(font) + kLineEnd;
        xml += FormatXmlElement(u"DESCRIPTION", FormatXmlCData(QStringLiteral("Popis <b>entity</b>\r\nna dvou řádcích")))
               + kLineEnd;
        for (int a = 0; a < 10; ++a) {
            xml += QStringLiteral("<ATTRIBUTE>");
            xml += FormatXmlElementEscaped(u"NAME", QStringLiteral("SLOUPEC_%1").arg(a));
            // Ten attributes per entity keep these ids distinct: entity 3, attribute 4 gets 34.
            xml += FormatXmlInteger(u"ID", e * 10 + a);
            xml += FormatXmlBoolean(u"PK", a == 0);
            // The "<" makes the escaping do real work on each attribute.
            xml += FormatXmlElementEscaped(u"DEFAULT", QStringLiteral("a < b"));
            xml += QStringLiteral("</ATTRIBUTE>\r\n");
        }
        xml += QStringLiteral("</ENTITY>\r\n");
    }
    xml += QStringLiteral("</ERD>\r\n</MODEL>\r\n");
    return xml;
}

constexpr qsizetype kXmlChars = 10 * 1024 * 1024;

void BM_WriteXmlDocument(benchmark::State &state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QString xml = XmlDocument(kXmlChars);
        size = xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    // The size is in QString's 16-bit units, so the rate counts characters.
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteXmlDocument)->Unit(benchmark::kMillisecond);

void BM_ParseXmlDocument(benchmark::State &state)
{
    // Built once before the loop, so only parsing is timed.
    const QString xml = XmlDocument(kXmlChars);
    for (auto _ : state) {
        TXmlParser parser;
        parser.Data = xml;
        parser.Parse();
        benchmark::DoNotOptimize(parser.Root());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_ParseXmlDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
