/*
 * Builds an entity and an attribute filled with telling values, and turns stored forms and fields
 * back into something a test can compare. FieldText picks the text by the type in the field's
 * descriptor, so a further field of a known type needs no code here; an attribute's custom field
 * goes on to FkSourcesText. ReadRecord takes the binary form into an existing object, while
 * ParseOneElement takes the XML form only as far as an element. IsStoredField tells which fields
 * can survive such a round trip at all. Mismatches are reported through gtest expectations, which
 * don't stop the caller.
 */
#include "entity_fixture.h"

#include "model/XmlParser.h"
#include "model/sst.h"
#include "model/streamy.h"

#include <gtest/gtest.h>

std::unique_ptr<TEntity> FilledEntity(IModelOwner *model)
{
    auto e = std::make_unique<TEntity>(model);
    e->SetID(12);
    e->SetName(QStringLiteral("Zákazník"));
    // The characters <, & and > have to be escaped in XML, so a writer or reader that forgets it
    // changes this name.
    e->TABLENAME = QStringLiteral("T_ZAKAZNIK <&>");
    e->POSITION = QPoint(-40, 1250);
    e->GENERATE = false;
    // An empty line in the middle and leading blanks: both vanish if a reader skips empty lines or
    // trims.
    e->DESCRIPTION = {QStringLiteral("Kdo nakupuje"), QString(), QStringLiteral("  odsazeno")};
    // The sequence ]]> would end a CDATA section early if written as it is.
    e->NOTES = {QStringLiteral("poznámka ]]> uvnitř")};
    e->USERTRIGGER = {QStringLiteral("-- %tablename%"), QStringLiteral("begin end;")};
    e->STORAGE = {QStringLiteral("TABLESPACE %EntName%_TS")};
    e->DEPENDENT = true;
    e->COLOR = 0x123456;
    e->CORRECTION = QPoint(7, -3);
    e->PKCONSTRAINT = QStringLiteral("PK_%tablename%");
    e->UserVars.AddInteger(QStringLiteral("Priorita"), 3);
    e->UserVars.AddString(QStringLiteral("Vlastník"), QStringLiteral("obchod a sklad"));
    return e;
}

std::unique_ptr<TAttribute> FilledAttribute(IModelOwner *model)
{
    auto a = std::make_unique<TAttribute>(model);
    a->SetID(31);
    a->SetName(QStringLiteral("Číslo zákazníka"));
    a->PK = true;
    a->FORCEDPK = true;
    a->ENTITYID = 12;
    // The ID that FilledEntity gives its entity, so the two objects fit together.
    a->DATATYPEID = 4;
    a->DICTTYPEID = 9;
    // The hundreds tell the kinds apart: 1xx attributes, 2xx relations, 3xx entities. Swapped
    // fields therefore show in the text, here and in the lists below.
    a->ATTRFKID = 101;
    a->RELATIONFKID = 201;
    a->ENTITYFKID = 301;
    a->LENGTH = 40;
    a->DECIMAL = -2;
    a->NOTNULL = true;
    a->UNIQUE = true;
    a->UNIQUECONSTRAINT = QStringLiteral("UQ_%tablename%_%colname%");
    a->ROLENAME = QStringLiteral("odběratel");
    a->COLNAME = QStringLiteral("CISLO_ZAK");
    a->DEFAULT = QStringLiteral("'<none>' & 0");
    a->OVERRIDEDEFAULT = true;
    a->DEFAULTCONSTRAINT = QStringLiteral("DF_%colname%");
    a->CHECK = QStringLiteral("%colname% > 0");
    a->OVERRIDECHECK = true;
    a->CHECKCONSTRAINT = QStringLiteral("CK_%colname%");
    a->IDDEFAULT = 5;
    a->IDCHECK = 6;
    a->DEF = QStringLiteral("def jedna");
    a->DEF2 = QStringLiteral("def dva");
    a->DEF3 = QStringLiteral("def tři");
    a->USERDATATYPE = QStringLiteral("T<&>\"Money\"");
    a->SpareFlag1019 = true;
    a->USERDEF = QStringLiteral(" s mezerami ");
    // A line break inside a single string, the same CR LF that ParseOneElement puts between lines.
    a->DESCRIPTION = QStringLiteral("řádek 1\r\nřádek 2");
    a->NOTES = QStringLiteral("poznámky");
    a->SpareFlag1022 = true;
    a->SpareFlag1009 = true;
    a->Imported = true;
    a->ATTRFKIDS = {102, 103};
    a->RELATIONFKIDS = {202, 203};
    a->ENTITYFKIDS = {302, 303};
    // The same numbers as in the three lists above, in text form; change both together.
    a->AttrFkIdsText = QStringLiteral("102,103");
    a->RelationFkIdsText = QStringLiteral("202,203");
    a->EntityFkIdsText = QStringLiteral("302,303");
    a->UserVars.AddBoolean(QStringLiteral("Citlivé"), true);
    // The Old values differ from their current counterparts (IDCHECK 6, OldIdCheck 16), so mixing
    // up a pair is noticed.
    a->OldColName = QStringLiteral("OLD_COL");
    a->OldDefault = QStringLiteral("1");
    a->OldCheck = QStringLiteral("x > 1");
    a->OldCheckConstraint = QStringLiteral("CK_OLD");
    a->OldDef = QStringLiteral("o1");
    a->OldDef2 = QStringLiteral("o2");
    a->OldDef3 = QStringLiteral("o3");
    a->OldIdCheck = 16;
    a->OldIdDefault = 15;
    a->OldDefaultConstraint = QStringLiteral("DF_OLD");
    a->OldUniqueConstraint = QStringLiteral("UQ_OLD");
    return a;
}

namespace {

QString PointText(const QPoint &p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

} // namespace

// The type given to Ref must be the one the descriptor's Type stands for. Brackets around strings
// make blanks at the ends visible, and lines are joined by a bar: the DESCRIPTION of FilledEntity
// gives [Kdo nakupuje||  odsazeno].
QString FieldText(const TFieldDesc &f, TBase &o)
{
    switch (f.Type) {
    case ftInt32: return QString::number(f.Ref<qint32>(o));
    case ftByte: return QString::number(f.Ref<quint8>(o));
    case ftBool: return f.Ref<bool>(o) ? QStringLiteral("true") : QStringLiteral("false");
    case ftString: return QLatin1Char('[') + f.Ref<QString>(o) + QLatin1Char(']');
    case ftLines: return QLatin1Char('[') + f.Ref<QStringList>(o).join(QStringLiteral("|")) + QLatin1Char(']');
    case ftPoint: return PointText(f.Ref<QPoint>(o));
    case ftGuid: return GuidToString(f.Ref<QUuid>(o));
    case ftUserVars: return f.Ref<TListVars>(o).GetLines().join(QStringLiteral("|"));
    case ftCustom:
        if (auto *a = dynamic_cast<TAttribute *>(&o))
            return FkSourcesText(*a);
        return QString();
    // A type without a case fails the test; otherwise two empty texts would compare as equal.
    default: ADD_FAILURE() << "no text for field type " << int(f.Type); return QString();
    }
}

// The single IDs come first, then one group per position of the lists. FilledAttribute gives
// "101/201/301 102/202/302 103/203/303".
QString FkSourcesText(const TAttribute &a)
{
    QStringList parts;
    parts << QStringLiteral("%1/%2/%3").arg(a.ATTRFKID).arg(a.RELATIONFKID).arg(a.ENTITYFKID);
    // Goes by the longest list and puts "-" where a shorter one has ended, so lists of unequal
    // length show up in the text.
    const qsizetype n = std::max({a.ATTRFKIDS.size(), a.RELATIONFKIDS.size(), a.ENTITYFKIDS.size()});
    for (qsizetype k = 0; k < n; ++k)
        parts << QStringLiteral("%1/%2/%3")
                     .arg(k < a.ATTRFKIDS.size() ? QString::number(a.ATTRFKIDS[k]) : QStringLiteral("-"))
                     .arg(k < a.RELATIONFKIDS.size() ? QString::number(a.RELATIONFKIDS[k]) : QStringLiteral("-"))
                     .arg(k < a.ENTITYFKIDS.size() ? QString::number(a.ENTITYFKIDS[k]) : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

bool IsStoredField(const TFieldDesc &f) { return f.Tag != 0 || !f.Xml.isEmpty(); }

// The target isn't reset first, so pass a new object if fields without a tag are to show their
// initial values.
void ReadRecord(const QByteArray &bytes, TBase &target)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    s.setPosition(0);
    EXPECT_EQ(ReadStreamWord(s), target.Layout().Kind);
    // Each ReadSstField has to consume exactly its value, or the next tag is read from the wrong
    // place.
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s))
        target.ReadSstField(s, tag);
    EXPECT_TRUE(s.atEnd());
}

std::unique_ptr<TXmlElement> ParseOneElement(const QString &text)
{
    TXmlParser p;
    p.Data = text;
    p.Parse();
    TXmlElement *root = p.Root();
    EXPECT_EQ(root->ChildCount(), 1);
    // Moves the element out of the parser's tree, as the parser and its root are gone on return.
    return std::move(root->Children.front());
}

std::unique_ptr<TXmlElement> ParseOneElement(const QStringList &lines)
{
    return ParseOneElement(lines.join(QStringLiteral("\r\n")));
}
