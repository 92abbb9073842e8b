// Parses the input as text and walks the tree; any crash, endless loop or
// exception other than the reader's own is a fault.  The input is also
// written as an element value and as a CDATA section, which must read back
// to itself.
#include "model/XmlParser.h"
#include "model/XmlTools.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Walk(const TXmlElement &element)
{
    element.AsString();
    try {
        element.AsBoolean();
    } catch (const EXmlParserError &) {
    }
    for (const auto &child : element.Children)
        Walk(*child);
}

QString ReadBack(const QString &xml)
{
    TXmlParser parser;
    parser.Data = xml;
    parser.Parse();
    return parser.Root()->GetChild(0)->AsString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    TXmlParser parser;
    parser.Data = text;
    try {
        parser.Parse();
        Check(parser.Root() != nullptr);
        Walk(*parser.Root());
    } catch (const EXmlParserError &) {
        Check(parser.Root() == nullptr);
    }

    UnescapeXmlText(text);
    Check(UnescapeXmlText(EscapeXmlText(text)) == text);
    Check(ReadBack(FormatXmlElementEscaped(u"V", text)) == text);
    Check(ReadBack(FormatXmlElement(u"V", FormatXmlCData(text))) == text);
    return 0;
}
