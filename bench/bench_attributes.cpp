// Attributes are the largest list of a model: writing and reading 10,000
// of them in the binary record form and in the XML element form, each
// with two further foreign-key sources and a user variable.

#include "model/XmlParser.h"
#include "model/lists_typed.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/struct_attribute.h"

#include <benchmark/benchmark.h>

namespace {

// Fills one attribute list once and uses it as the input of two round trips, each writing the list
// to memory and reading it back into a fresh list. The binary trip rewinds a stream and decodes it
// tag by tag; the XML trip joins text lines, parses them into a tree and reads it element by
// element. The filling stays outside the timed loops, while destroying the copy falls inside them.
constexpr int kAttributes = 10000;

struct TFilled
{
    TList_atrib list{nullptr};
    TFilled()
    {
        for (int i = 0; i < kAttributes; ++i) {
            auto *a = list.AddNewItem();
            a->SetName(QStringLiteral("Atribut%1").arg(a->ID()));
            a->COLNAME = QStringLiteral("COL_%1").arg(a->ID());
            // Ten attributes share an entity: i from 0 to 9 gives 1, i = 10 gives 2, and the last,
            // 9999, gives 1000.
            a->ENTITYID = i / 10 + 1;
            a->DATATYPEID = 3;
            a->LENGTH = 40;
            a->DESCRIPTION = QStringLiteral("Popis atributu %1").arg(i);
            a->SetFkSource(i, i + 1, i + 2);
            a->AddExtraFkSource(i + 3, i + 4, i + 5);
            a->AddExtraFkSource(i + 6, i + 7, i + 8);
            a->UserVars.AddString(QStringLiteral("Poznamka"), QStringLiteral("text"));
        }
    }
};

TFilled &Filled()
{
    static TFilled filled;
    return filled;
}

void BM_AttributesBinary(benchmark::State &state)
{
    TList_atrib &list = Filled().list;
    for (auto _ : state) {
        TLargeMemoryStream s;
        list.WriteSst(s);
        // Writing leaves the position at the end, so without the rewind the loop below would read
        // nothing.
        s.setPosition(0);
        TList_atrib back(nullptr);
        while (!s.atEnd()) {
            ReadStreamWord(s);
            back.BeginSstItem();
            quint16 tag;
            do {
                tag = ReadSstTag(s);
                // The end tag is handed to the list too, because the loop tests it only after the
                // call.
                back.ReadSstField(s, tag);
            } while (tag != SstTagEnd);
        }
        // A second pass, so every record is in the list before the first AfterLoad runs.
        for (int i = 0; i < back.Count(); ++i)
            back.GetBase(i)->AfterLoad();
        benchmark::DoNotOptimize(back.Count());
    }
}
BENCHMARK(BM_AttributesBinary)->Unit(benchmark::kMillisecond);

void BM_AttributesXml(benchmark::State &state)
{
    TList_atrib &list = Filled().list;
    for (auto _ : state) {
        QStringList lines;
        lines << QStringLiteral("<ATTRIBUTES>");
        for (int i = 0; i < list.Count(); ++i)
            list.GetBase(i)->WriteXml(lines);
        lines << QStringLiteral("</ATTRIBUTES>");
        TXmlParser parser;
        parser.Data = lines.join(QStringLiteral("\r\n"));
        parser.Parse();
        TList_atrib back(nullptr);
        for (const auto &element : parser.Root()->Children.front()->Children) {
            if (element->Kind != TXmlElement::xkElement)
                continue;
            // The item is created outside the list, filled, and only then added.
            TBase *a = back.NewItem(nullptr);
            a->ReadXmlFields(*element);
            back.Add(a);
        }
        benchmark::DoNotOptimize(back.Count());
    }
}
BENCHMARK(BM_AttributesXml)->Unit(benchmark::kMillisecond);

} // namespace
