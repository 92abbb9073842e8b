#pragma once
// Helpers of the tests of relations, indexes and alternate keys: reading a
// record back through its list as a model file does, parsing one element,
// and the names of the members a class registers.

#include "model/XmlParser.h"
#include "model/lists.h"
#include "model/sst.h"
#include "model/streamy.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

// Writes the object's record, then reads it back through the list (kind
// code, BeginSstItem, every tag up to 501) and returns the item it added.
inline TBase *ReadBackBinary(TBase &object, TListCleared &list)
{
    TLargeMemoryStream s;
    object.WriteSst(s);
    s.setPosition(0);
    EXPECT_EQ(ReadStreamWord(s), object.Layout().Kind);
    list.BeginSstItem();
    quint16 tag;
    do {
        tag = ReadSstTag(s);
        list.ReadSstField(s, tag);
    } while (tag != SstTagEnd);
    EXPECT_TRUE(s.atEnd());
    return list.GetBase(list.Count() - 1);
}

// Reads a record given as bytes (starting after the kind code) into a new
// item of the list.
inline TBase *ReadRecord(const QByteArray &bytes, TListCleared &list)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    s.setPosition(0);
    list.BeginSstItem();
    quint16 tag;
    do {
        tag = ReadSstTag(s);
        list.ReadSstField(s, tag);
    } while (tag != SstTagEnd);
    return list.GetBase(list.Count() - 1);
}

inline std::unique_ptr<TXmlElement> ParseOneElement(const QString &text)
{
    TXmlParser p;
    p.Data = text;
    p.Parse();
    EXPECT_EQ(p.Root()->ChildCount(), 1);
    return std::move(p.Root()->Children.front());
}

// The object's XML element read into a new item of the list's class.
inline std::unique_ptr<TBase> ReadBackXml(TBase &object, const TListCleared &list)
{
    QStringList lines;
    object.WriteXml(lines);
    auto element = ParseOneElement(lines.join(QStringLiteral("\r\n")));
    std::unique_ptr<TBase> back(list.NewItem(object.Model));
    back->ReadXmlFields(*element);
    return back;
}

// The names of the class's registered members after the base's, in order.
inline QStringList OwnMemberNames(TBRAO &object)
{
    const TClassMembers &c = object.ClassMembers();
    QStringList names;
    // InterfaceName, Members and the eleven members every model object has.
    for (size_t i = 13; i < c.Records.size(); ++i)
        names << c.Records[i].Name;
    return names;
}

inline QStringList Upper(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n).toUpper();
    return out;
}
