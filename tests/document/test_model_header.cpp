// The model's own settings, driven by the header table: every one survives
// the binary and the XML file and Assign with a value away from its
// default, and what older files hold is still read.

#include "docmodel_fixture.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/fontdata.h"
#include "model/modelclock.h"
#include "model/sst.h"
#include "model/streamy.h"

#include <gtest/gtest.h>

namespace {

bool Written(const TFieldDesc &field) { return !(field.Flags & ffOlderOnly) && field.Type != ftCustom; }

QString Label(const TFieldDesc &field) { return !field.Xml.isEmpty() ? field.Xml : QString::number(field.Tag); }

// Gives the field of the model a value its new model does not have; n
// makes the values of fields of one type differ from each other.
void MoveAwayFromDefault(const TFieldDesc &field, TModel &m, TModel &fresh, int n)
{
    const QString key = Label(field);
    switch (field.Type) {
    case ftInt32: field.Ref<qint32>(m) = field.Ref<qint32>(fresh) + 1000 + n; break;
    case ftByte: field.Ref<quint8>(m) = quint8(field.Ref<quint8>(fresh) == 42 ? 43 : 42); break;
    case ftWord: field.Ref<quint16>(m) = quint16(field.Ref<quint16>(fresh) + 1000 + n); break;
    case ftBool: field.Ref<bool>(m) = !field.Ref<bool>(fresh); break;
    case ftString: field.Ref<QString>(m) = QStringLiteral("value of %1 <&>").arg(key); break;
    case ftLines: field.Ref<QStringList>(m) = {QStringLiteral("first of %1").arg(key), QStringLiteral("second")}; break;
    // Whole minutes, which every form keeps exactly.
    case ftDouble:
    case ftDateTime: field.Ref<double>(m) = 45000.25 + n; break;
    case ftGuid: field.Ref<QUuid>(m) = QUuid::createUuid(); break;
    case ftFont: {
        TFont &font = field.Ref<TFont>(m);
        font.Name = QStringLiteral("Font of %1").arg(key);
        font.Size = 11 + n % 20;
        font.Style = TFont::fsBold;
        font.Charset = 238;
        break;
    }
    case ftUserVars: field.Ref<TListVars>(m).SetString(QStringLiteral("Var%1").arg(n), key); break;
    case ftPoint:
    case ftCustom: break;
    }
}

}  // namespace

TEST(ModelHeader, EveryFieldSurvivesBothFilesAndAssignAwayFromItsDefault)
{
    TDocFixture f;
    // Saving the binary file stamps the title block: at a whole second, which
    // the XML file keeps exactly.
    TFixedModelClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // A second definition, so that the model's binding is away from the
    // default too.
    TModelDef *other = static_cast<TModelDef *>(f.Definitions.AddNew());
    other->SetID(TDocFixture::DefId + 1);
    other->SetName(QStringLiteral("OtherSQL"));

    auto fresh = f.NewModel();
    auto m = f.NewModel();
    const TClassLayout &header = TModel::HeaderLayout();
    int n = 0;
    for (const TFieldDesc &field : header.Fields)
        if (Written(field))
            MoveAwayFromDefault(field, *m, *fresh, n++);
    m->DATABASEID = other->ID();
    // Values that the files carry from elsewhere than the field.
    const QHash<QString, QString> writtenAs{{QStringLiteral("FILEVERSION"), f.Settings.Values.ProgramVersion},
                                            {QStringLiteral("FILEFORMATVERSION"), QStringLiteral("2.15")}};
    for (const TFieldDesc &field : header.Fields) {
        if (Written(field)) {
            ASSERT_FALSE(FieldsEqual(field, *m, *fresh)) << qPrintable(Label(field));
        }
    }

    struct Form
    {
        const char *name;
        std::unique_ptr<TModel> back;
        bool (*carries)(const TFieldDesc &);
    };
    Form forms[] = {
        {"binary", LoadBinary(f, SaveBinary(*m)), [](const TFieldDesc &d) { return d.Tag != 0; }},
        {"XML", LoadXml(f, m->XmlDocumentBytes()), [](const TFieldDesc &d) { return !d.Xml.isEmpty(); }},
    };
    for (Form &form : forms) {
        SCOPED_TRACE(form.name);
        for (const TFieldDesc &field : header.Fields) {
            if (!Written(field) || !form.carries(field))
                continue;
            if (writtenAs.contains(field.Xml))
                EXPECT_EQ(field.Ref<QString>(*form.back), writtenAs.value(field.Xml)) << qPrintable(Label(field));
            else
                EXPECT_TRUE(FieldsEqual(field, *m, *form.back)) << qPrintable(Label(field));
        }
        EXPECT_EQ(form.back->Definition, other);
    }

    auto copy = f.NewModel();
    copy->Assign(*m);
    for (const TFieldDesc &field : header.Fields) {
        if (field.Flags & ffAssign) {
            EXPECT_TRUE(FieldsEqual(field, *m, *copy)) << "Assign " << qPrintable(Label(field));
        }
    }
}

TEST(ModelHeader, OlderBinaryHeadersAreReadAndDamagedOnesRefused)
{
    struct Case
    {
        const char *name;
        void (*fields)(TLargeMemoryStream &s);
        bool loads;
        void (*check)(TModel &m);
    };
    const Case cases[] = {
        {"six bytes of the oldest files are passed over",
         [](TLargeMemoryStream &s) {
             WriteSstTag(s, 1000);
             s.write("abcdef", 6);
             WriteSstTag(s, 1003);
             WriteStreamInteger(s, 0x123456);
         },
         true, [](TModel &m) { EXPECT_EQ(m.COLOR, 0x123456); }},
        {"the six bytes cut short",
         [](TLargeMemoryStream &s) {
             WriteSstTag(s, 1000);
             s.write("abc", 3);
         },
         false, nullptr},
        {"a font without its character set",
         [](TLargeMemoryStream &s) {
             WriteSstTag(s, 1002);
             WriteStreamString(s, QStringLiteral("Courier"));
             WriteStreamInteger(s, 12);
             WriteStreamByte(s, TFont::fsItalic);
             WriteSstTag(s, 1003);
             WriteStreamInteger(s, 7);
         },
         true,
         [](TModel &m) {
             EXPECT_EQ(m.FONT.Name, QStringLiteral("Courier"));
             EXPECT_EQ(m.FONT.Size, 12);
             EXPECT_EQ(m.FONT.Style, TFont::fsItalic);
             EXPECT_EQ(m.COLOR, 7);
         }},
        {"a zoom of 0 is a zoom of 100",
         [](TLargeMemoryStream &s) {
             WriteSstTag(s, 1061);
             WriteStreamByte(s, 0);
             WriteSstTag(s, 1004);
             WriteStreamByte(s, 0);
         },
         true,
         [](TModel &m) {
             EXPECT_EQ(m.ZOOM, 100);
             EXPECT_EQ(m.DfdZoom, 0);
         }},
        // The case conversion is a byte kept in 32 bits: a larger value is
        // not cut to its low byte.
        {"a case conversion a byte cannot hold",
         [](TLargeMemoryStream &s) {
             WriteSstTag(s, 1066);
             WriteStreamInteger(s, 257);
         },
         false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDocFixture f;
        TLargeMemoryStream s;
        WriteSstKind(s, 2);
        WriteSstTag(s, 1001);
        WriteStreamWord(s, TDocFixture::DefId);
        c.fields(s);
        WriteSstEnd(s);
        WriteStreamWord(s, 1);
        s.setPosition(0);
        TModel m(&f.OpenModels, &f.Settings);
        if (!c.loads) {
            EXPECT_THROW(m.LoadFromStream(s), EStreamError);
            continue;
        }
        m.LoadFromStream(s);
        c.check(m);
    }
}
