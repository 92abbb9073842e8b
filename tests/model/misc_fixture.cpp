/*
 * Writes an object as a binary record or as XML and takes the result apart again. WriteRecord
 * returns the stream rewound, and RecordTags and ReadRecord count on that, as both read the kind
 * word first. XmlOf does the same for XML through ParseXmlLines.
 */
#include "misc_fixture.h"

#include "model/sst.h"
#include "model/streamy.h"

#include <gtest/gtest.h>

TLargeMemoryStream WriteRecord(TBase &object)
{
    TLargeMemoryStream s;
    object.WriteSst(s);
    s.setPosition(0);
    return s;
}

// The scratch object must be of a class that reads the same tags, as its ReadSstField finds where
// each value ends; its fields are overwritten. The list includes the closing SstTagEnd.
std::vector<quint16> RecordTags(TBase &object, TBase &scratch)
{
    TLargeMemoryStream s = WriteRecord(object);
    ReadStreamWord(s);  // kind
    std::vector<quint16> tags;
    for (quint16 tag = ReadSstTag(s);; tag = ReadSstTag(s)) {
        tags.push_back(tag);
        if (tag == SstTagEnd)
            break;
        scratch.ReadSstField(s, tag);  // moves past the value
    }
    EXPECT_TRUE(s.atEnd());
    return tags;
}

void ReadRecord(TLargeMemoryStream &s, TBase &target)
{
    EXPECT_EQ(ReadStreamWord(s), target.Layout().Kind);
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s))
        target.ReadSstField(s, tag);
    EXPECT_TRUE(s.atEnd());
}

std::unique_ptr<TXmlElement> ParseXmlLines(const QStringList &lines)
{
    TXmlParser p;
    p.Data = lines.join(QStringLiteral("\r\n"));
    p.Parse();
    EXPECT_EQ(p.Root()->ChildCount(), 1);
    return std::move(p.Root()->Children.front());
}

std::unique_ptr<TXmlElement> XmlOf(TBase &object)
{
    QStringList lines;
    object.WriteXml(lines);
    return ParseXmlLines(lines);
}
