/*
 * Field tables and small overrides for the title block, its placements on the diagram and the
 * notes. Each StaticLayout builds one table that ties a numeric tag and an XML key to a member,
 * and the shared layout code works from that table. The title block also offers its fields one at
 * a time: XmlPropertyKeys derives the keys from the table, and XmlPropertyLine and ReadXmlProperty
 * accept just those keys, so writing and reading cannot drift apart. The list methods at the end
 * create the items.
 */
#include "struct_razitko.h"

#include "model/XmlParser.h"
#include "model/lists_typed.h"
#include "model/sst.h"

#include <QDateTime>

// ------------------------------------------------------------- title block

TRazitko::TRazitko(IModelOwner *model) : TBase2(model)
{
    // One clock reading fills both members, so a new block starts with equal dates; two readings
    // could differ by a moment.
    Created = Modified = QDateTimeToDateTime(QDateTime::currentDateTime());
}

const TClassLayout &TRazitko::StaticLayout()
{
    // Every saved field is compared, so an editor sees a change of the model
    // name or the storage note as a change too.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TRazitko"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 3,
        .XmlTag = QStringLiteral("STAMP"),
        .Fields = {
            Field(1000, "PROJECTNAME", FieldOf<&TRazitko::Project>()).Assign().Equal(),
            Field(1001, "MODELNAME", FieldOf<&TRazitko::ModelName>()).Assign().Equal(),
            Field(1002, "AUTHOR", FieldOf<&TRazitko::Author>()).Assign().Equal(),
            Field(1003, "COMPANY", FieldOf<&TRazitko::Company>()).Assign().Equal(),
            Field(1004, "VERSION", FieldOf<&TRazitko::Version>()).Assign().Equal(),
            Field(1005, "CREATED", FieldOf<&TRazitko::Created>()).AsDate().Assign().Equal(),
            Field(1006, "MODIFIED", FieldOf<&TRazitko::Modified>()).AsDate().Assign().Equal(),
            Field(1007, "DESCRIPTION", FieldOf<&TRazitko::Description>()).Assign().Equal(),
            Field(1008, "STORAGE", FieldOf<&TRazitko::Storage>()).Assign().Equal(),
        },
    };
    return layout;
}

void TRazitko::ReadSstField(TLargeMemoryStream &stream, quint16 tag)
{
    // The end tag stops here and never reaches the base reader; every other tag is passed on
    // unchanged.
    if (tag == SstTagEnd)
        return;
    TBase2::ReadSstField(stream, tag);
}

const QStringList &TRazitko::XmlPropertyKeys()
{
    // Built on the first call and kept. The keys follow the order of Fields in the layout, so
    // moving a field there also moves its line in the model's XML.
    static const QStringList keys = [] {
        QStringList k;
        for (const TFieldDesc &f : StaticLayout().Fields)
            k << f.Xml;
        return k;
    }();
    return keys;
}

QString TRazitko::XmlPropertyLine(const QString &key)
{
    // An unknown key gives a null field: the assertion stops a debug build, while a release build
    // returns an empty string.
    const TFieldDesc *f = XmlPropertyKeys().contains(key) ? StaticLayout().FieldByXml(key) : nullptr;
    Q_ASSERT(f);
    return f ? FieldXmlLine(*f, *this) : QString();
}

bool TRazitko::ReadXmlProperty(const TXmlElement &element)
{
    // This test must stay ahead of the read below, which dereferences the looked-up field without
    // a null check. The false result tells the caller that the element is still unread.
    if (!XmlPropertyKeys().contains(element.Name))
        return false;
    ReadFieldXml(*StaticLayout().FieldByXml(element.Name), *this, element);
    return true;
}

// ------------------------------------------------- title-block placements

const TClassLayout &TRazitko_item::StaticLayout()
{
    // The position is marked for copying but not for comparison, unlike the position of a note.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TRazitko_item"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 109,
        .XmlTag = QStringLiteral("STAMP"),
        .Fields = {
            Field(1000, "POS", FieldOf<&TRazitko_item::Position>()).Assign(),
        },
    };
    return layout;
}

// ------------------------------------------------------------------- notes

const TClassLayout &TFreetext::StaticLayout()
{
    // The frame switches are compared and written to XML as well: a note
    // whose frames changed is a changed note, and a note that went through
    // an XML file keeps its frames.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TFreetext"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 108,
        .XmlTag = QStringLiteral("FREETEXT"),
        .Fields = {
            Field(1000, "TEXT", FieldOf<&TFreetext::Text>()).Assign().Equal(),
            Field(1001, "POS", FieldOf<&TFreetext::Position>()).Assign().Equal(),
            Field(1002, "FRAMEONSCREEN", FieldOf<&TFreetext::FrameOnScreen>()).Assign().Equal(),
            Field(1003, "FRAMEONPRINTER", FieldOf<&TFreetext::FrameOnPrinter>()).Assign().Equal(),
        },
        .XmlOrder = {QStringLiteral("POS"), QStringLiteral("TEXT"), QStringLiteral("FRAMEONSCREEN"),
                     QStringLiteral("FRAMEONPRINTER")},
    };
    return layout;
}

// ------------------------------------------------------------------- lists

TBase *TList_razitka::NewItem(IModelOwner *model) const { return new TRazitko_item(model); }
bool TList_razitka::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TRazitko_item>(); }

TBase *TList_freetexts::NewItem(IModelOwner *model) const { return new TFreetext(model); }
bool TList_freetexts::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TFreetext>(); }
