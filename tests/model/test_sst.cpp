// Tagged records: the framing written by the helpers, a record read back
// field by field, and the reaction to damaged or unknown data.
#include "model/errors.h"
#include "model/fontdata.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/tobject.h"
#include "qt_gtest_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// A record with one field of every primitive, read the way object classes
// read theirs: tag by tag until 501, unknown tags reported.
class TSstSample : public TObject
{
public:
    // This name turns up in the message about an unknown tag, which the last test compares word
    // for word.
    QString ClassName() const override { return QStringLiteral("TSample"); }

    qint32 Id = 0;
    QString Name;
    QUuid Guid;
    qint32 Color = 0;
    QStringList Lines;
    TFont Font;
    QList<QPoint> Points;
    TDateTime Created = 0;
    bool Visible = false;
    double Ratio = 0;
    quint8 Level = 0;
    QPoint Origin;

    // Written ahead of the fields by Write but not consumed by Read; the caller takes it off the
    // stream first.
    static constexpr quint16 Kind = 7;

    // Each comma joins a tag to its value in one statement. Nothing in the record gives a value's
    // length, so a tag must be followed directly by a value of the type that Read expects for it.
    // The order of the fields is free, since Read goes by the tag.
    void Write(TLargeMemoryStream &s) const
    {
        WriteSstKind(s, Kind);
        WriteSstTag(s, SstTagId), WriteStreamInteger(s, Id);
        WriteSstTag(s, SstTagName), WriteStreamString(s, Name);
        WriteSstTag(s, SstTagGuid), WriteStreamGuid(s, Guid);
        WriteSstTag(s, 1000), WriteStreamInteger(s, Color);
        WriteSstTag(s, 1001), WriteStreamStrings(s, Lines);
        WriteSstTag(s, 1002), WriteStreamFont(s, Font);
        WriteSstTag(s, 1003), WriteStreamPointList(s, Points);
        WriteSstTag(s, 1004), WriteStreamDateTime(s, Created);
        WriteSstTag(s, 1005), WriteStreamBoolean(s, Visible);
        WriteSstTag(s, 1006), WriteStreamDouble(s, Ratio);
        WriteSstTag(s, 1007), WriteStreamByte(s, Level);
        WriteSstTag(s, 1008), WriteStreamPoint(s, Origin);
        WriteSstEnd(s);
    }

    // Reads the fields after the kind code, up to and including the end tag.
    void Read(TLargeMemoryStream &s)
    {
        // Left only through the end tag or an exception; a stream that runs out makes one of the
        // reads throw.
        for (;;) {
            const quint16 tag = ReadSstTag(s);
            switch (tag) {
            case SstTagEnd: return;
            case SstTagId: Id = ReadStreamInteger(s); break;
            case SstTagName: Name = ReadStreamString(s); break;
            case SstTagGuid: Guid = ReadStreamGuid(s); break;
            case 1000: Color = ReadStreamInteger(s); break;
            case 1001: ReadStreamStrings(s, Lines); break;
            case 1002: ReadStreamFont(s, Font); break;
            // Adds to the points already there, unlike the string list above, which is emptied
            // first.
            case 1003: ReadStreamPointList(s, Points); break;
            case 1004: Created = ReadStreamDateTime(s); break;
            case 1005: Visible = ReadStreamBoolean(s); break;
            case 1006: Ratio = ReadStreamDouble(s); break;
            case 1007: Level = ReadStreamByte(s); break;
            case 1008: Origin = ReadStreamPoint(s); break;
            // Needs no break because the report throws. Going on would be wrong: the length of the
            // unknown value isn't known, so its first two bytes would be taken for the next tag.
            default: ReportUnknownSstTag(*this, tag);
            }
        }
    }
};

// Gives each field a value other than its initial one, so a field that isn't read back shows. The
// empty middle line and the negative coordinate are there for the list formats.
void Fill(TSstSample &r)
{
    r.Id = 42;
    r.Name = QStringLiteral("Zákazník");
    r.Guid = QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
    r.Color = 0x00FF8000;
    r.Lines = {QStringLiteral("první"), QString(), QStringLiteral("třetí")};
    r.Font.Name = QStringLiteral("Arial CE");
    r.Font.Size = 8;
    r.Font.Style = TFont::fsItalic;
    r.Points = {QPoint(10, 20), QPoint(-30, 40)};
    r.Created = 38055.295173611;
    r.Visible = true;
    r.Ratio = 0.25;
    r.Level = 3;
    r.Origin = QPoint(100, 200);
}

} // namespace

TEST(Sst, RecordFraming)
{
    TLargeMemoryStream s;
    WriteSstKind(s, 7);
    WriteSstTag(s, SstTagId);
    WriteStreamInteger(s, 42);
    WriteSstTag(s, SstTagName);
    WriteStreamString(s, QStringLiteral("A"));
    WriteSstTag(s, SstTagGuid);
    WriteStreamGuid(s, QUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}")));
    WriteSstEnd(s);
    // Words and integers are little-endian: 5802 is 0x0258, tag 600, followed by 42 as 2a000000.
    // The text "A" has count 2 because its NUL is counted. The first three groups of the GUID are
    // byte-swapped, the rest stand as printed. The end tag 501 is f501.
    EXPECT_EQ(s.data(), QByteArray::fromHex("0700"
                                            "5802" "2a000000"
                                            "5902" "020000004100"
                                            "5a02" "33221100554477668899aabbccddeeff"
                                            "f501"));
}

TEST(Sst, RecordRoundTrip)
{
    TSstSample out;
    Fill(out);
    TLargeMemoryStream s;
    out.Write(s);
    // The second copy shows that Read stops exactly after the end tag; one byte too many or too
    // few would spoil the kind code read next.
    out.Write(s);
    s.setPosition(0);
    for (int i = 0; i < 2; ++i) {
        // The kind is a 16-bit word just like a tag, so the tag reader serves for it.
        ASSERT_EQ(ReadSstTag(s), TSstSample::Kind);
        TSstSample in;
        in.Points = {QPoint(1, 1)}; // a point list read appends
        in.Read(s);
        EXPECT_EQ(in.Id, out.Id);
        EXPECT_EQ(in.Name, out.Name);
        EXPECT_EQ(in.Guid, out.Guid);
        EXPECT_EQ(in.Color, out.Color);
        EXPECT_EQ(in.Lines, out.Lines);
        EXPECT_EQ(in.Font, out.Font);
        EXPECT_EQ(in.Points, QList<QPoint>{QPoint(1, 1)} + out.Points);
        EXPECT_EQ(in.Created, out.Created);
        EXPECT_EQ(in.Visible, out.Visible);
        EXPECT_EQ(in.Ratio, out.Ratio);
        EXPECT_EQ(in.Level, out.Level);
        EXPECT_EQ(in.Origin, out.Origin);
    }
    EXPECT_TRUE(s.atEnd());
}

TEST(Sst, RecordCutAtEveryByteIsReportedAsDamaged)
{
    TSstSample out;
    Fill(out);
    TLargeMemoryStream whole;
    out.Write(whole);
    const QByteArray bytes = whole.data();
    // Starts with an empty stream and ends one byte short of the whole, where only half of the end
    // tag is left. The full size is left out because it reads without error.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        TLargeMemoryStream s;
        s.write(bytes.constData(), cut);
        s.setPosition(0);
        ScriptedPrompt prompt;
        // The kind is read inside the try as well, since cuts at 0 and 1 already fail there.
        try {
            ReadSstTag(s);
            TSstSample in;
            in.Read(s);
            ADD_FAILURE() << "no error for a record cut at byte " << cut;
        } catch (const EStreamError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor je poškozený"))) << cut;
        }
        // Damage travels by exception alone; no message box may appear at this level.
        EXPECT_TRUE(prompt.messages.isEmpty()) << cut;
    }
}

TEST(Sst, UnknownTagShowsOneMessageAndAbortsSilently)
{
    struct Case
    {
        quint16 tag;
        const char *message;
    };
    const Case cases[] = {
        {1234, "V TSample SST je chyba u polozky cislo 1234"},
        {0, "V TSample SST je chyba u polozky cislo 0"},
        {65535, "V TSample SST je chyba u polozky cislo 65535"}, // unsigned, never -1
    };
    for (const Case &c : cases) {
        // Starts with a field tag instead of a kind code because Read expects the kind to be gone
        // already.
        TLargeMemoryStream s;
        WriteSstTag(s, SstTagId);
        WriteStreamInteger(s, 5);
        WriteSstTag(s, c.tag);
        WriteStreamInteger(s, 77);
        WriteSstTag(s, SstTagName);
        WriteStreamString(s, QStringLiteral("never read"));
        WriteSstEnd(s);
        s.setPosition(0);

        ScriptedPrompt prompt;
        TSstSample in;
        EXPECT_THROW(in.Read(s), ESilentAbort);
        EXPECT_EQ(prompt.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(in.Id, 5);
        EXPECT_TRUE(in.Name.isEmpty()); // nothing after the unknown tag is read
        // Tag 600 takes 2 bytes, its integer 4 and the unknown tag 2, so reading stops at 8, just
        // before the value 77.
        EXPECT_EQ(s.position(), 2 + 4 + 2);
    }
}
