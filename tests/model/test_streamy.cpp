// The binary primitives: exact layouts, round trips and damaged input.
#include "model/errors.h"
#include "model/filetools.h"
#include "model/fontdata.h"
#include "model/streamy.h"
#include "qt_gtest_print.h"
#include "small_disk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include <unistd.h>

namespace {

// Spaces and other characters that aren't hex digits would be skipped by fromHex. The byte strings
// below are split into adjacent literals, which the compiler joins, to set the parts of a layout
// apart.
QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// The stream written by one call, for comparing bytes.
QByteArray Written(const std::function<void(TLargeMemoryStream &)> &write)
{
    TLargeMemoryStream s;
    write(s);
    return s.data();
}

// Writing leaves the position at the end, so it is moved back for the reads that follow.
TLargeMemoryStream StreamOf(const QByteArray &bytes)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    s.setPosition(0);
    return s;
}

QString Repeated(QChar c, int n) { return QString(n, c); }

} // namespace

// Compares raw bytes instead of reading back, because a writer and a reader that changed together
// would still agree with each other while existing files became unreadable.
TEST(Streamy, FixedLayouts)
{
    struct Case
    {
        const char *what;
        std::function<void(TLargeMemoryStream &)> write;
        const char *hex;
    };
    const QUuid guid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 10;
    // Two style bits in one byte: the expected 05 in the font row is 1 for bold plus 4 for
    // underline. The byte after it, ee, is the charset.
    font.Style = TFont::fsBold | TFont::fsUnderline;
    font.Charset = TFont::EastEuropeCharset;
    // A text is a 4-byte little-endian count, the windows-1250 bytes and a NUL that the count
    // includes: "Ab" gives 3, then 41 62 00. Text behind an embedded NUL isn't written, so "ab",
    // NUL, "cd" also gives count 3. Lists put their number of entries first and then each entry in
    // its usual form.
    const Case cases[] = {
        {"empty text: count 1 and one NUL", [](auto &s) { WriteStreamString(s, QString()); }, "0100000000"},
        {"text with its NUL", [](auto &s) { WriteStreamString(s, QStringLiteral("Ab")); }, "03000000416200"},
        {"Czech letters as windows-1250", [](auto &s) { WriteStreamString(s, QStringLiteral("ěš€")); }, "04000000ec9a8000"},
        {"a NUL ends the text", [](auto &s) { WriteStreamString(s, QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")); }, "03000000616200"},
        {"a NUL after a Czech letter ends the text",
         [](auto &s) { WriteStreamString(s, QStringLiteral("abž") + QChar(0) + QStringLiteral("š")); }, "0400000061629e00"},
        {"a Czech letter after plain letters", [](auto &s) { WriteStreamString(s, QStringLiteral("Abcč")); }, "050000004162" "63e800"},
        {"integer", [](auto &s) { WriteStreamInteger(s, -2); }, "feffffff"},
        {"word", [](auto &s) { WriteStreamWord(s, 501); }, "f501"},
        {"byte", [](auto &s) { WriteStreamByte(s, 0xAB); }, "ab"},
        {"booleans", [](auto &s) { WriteStreamBoolean(s, true); WriteStreamBoolean(s, false); }, "0100"},
        {"double", [](auto &s) { WriteStreamDouble(s, 1.5); }, "000000000000f83f"},
        {"date-time", [](auto &s) { WriteStreamDateTime(s, 2.0); }, "0000000000000040"},
        {"point", [](auto &s) { WriteStreamPoint(s, QPoint(1, -1)); }, "01000000ffffffff"},
        {"GUID in its memory layout", [&](auto &s) { WriteStreamGuid(s, guid); }, "33221100554477668899aabbccddeeff"},
        {"empty string list", [](auto &s) { WriteStreamStrings(s, {}); }, "00000000"},
        {"string list", [](auto &s) { WriteStreamStrings(s, {QStringLiteral("a"), QString()}); },
         "02000000" "020000006100" "0100000000"},
        {"point list", [](auto &s) { WriteStreamPointList(s, {QPoint(2, 3)}); }, "01000000" "0200000003000000"},
        {"font", [&](auto &s) { WriteStreamFont(s, font); }, "06000000417269616c00" "0a000000" "05" "ee"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Written(c.write), Hex(c.hex)) << c.what;
}

TEST(Streamy, LongTextsKeepEveryCharacter)
{
    // Up to 9999 characters the layout is the one older files have; from
    // 10000 on the whole text is kept, still with its NUL.
    for (int length : {9999, 10000, 10001, 70000}) {
        // The different last letter exposes a text cut at the end or filled up with its own
        // character.
        const QString text = Repeated(u'ž', length - 1) + u'Z';
        const QByteArray bytes = Written([&](auto &s) { WriteStreamString(s, text); });
        qint32 count = 0;
        // Copies the count in the byte order of the machine, which matches the stored one on
        // little-endian hardware.
        std::memcpy(&count, bytes.constData(), 4);
        EXPECT_EQ(count, length + 1) << length;
        // Four bytes of count, one byte for each character and the NUL: 9999 characters make 10004
        // bytes.
        EXPECT_EQ(bytes.size(), 4 + length + 1) << length;
        EXPECT_EQ(bytes.back(), '\0') << length;
        TLargeMemoryStream s = StreamOf(bytes);
        EXPECT_EQ(ReadStreamString(s), text) << length;
        EXPECT_TRUE(s.atEnd()) << length;
    }
}

// ASCII is read several bytes at a time: a Czech letter or a NUL at any
// place around those steps, and a text without its NUL, still read right.
TEST(Streamy, TextReadWhereverItsAsciiRunEnds)
{
    // The run of plain letters grows from none to 17, passing the lengths 8 and 16 and going one
    // beyond, so the first special byte falls at every offset in that range.
    for (int at = 0; at <= 17; ++at) {
        const QString head = Repeated(u'a', at);
        const QString czech = head + QStringLiteral("žluťoučký kůň");
        TLargeMemoryStream s = StreamOf(Written([&](auto &w) { WriteStreamString(w, czech); }));
        EXPECT_EQ(ReadStreamString(s), czech) << at;

        // The explicit length 11 is needed because the constructor would otherwise stop at the
        // leading NUL. It takes in that NUL, nine letters and the literal's own terminator. Only
        // the letters before the first NUL may come back.
        QByteArray bytes = head.toLatin1() + QByteArray("\0bcdefghij", 11) + QByteArray(1, '\0');
        // Puts the plain byte count in front. WriteStreamString can't build these inputs, since it
        // ends a text at its first NUL and adds one of its own.
        auto counted = [](const QByteArray &b) {
            return Written([&](auto &w) { WriteStreamInteger(w, qint32(b.size())); }) + b;
        };
        s = StreamOf(counted(bytes));
        EXPECT_EQ(ReadStreamString(s), head) << at;

        // With no NUL among the counted bytes, all of them are text, and the count alone marks the
        // end.
        bytes = (head + QStringLiteral("xyz")).toLatin1();  // no NUL at all
        s = StreamOf(counted(bytes));
        EXPECT_EQ(ReadStreamString(s), head + QStringLiteral("xyz")) << at;
        EXPECT_TRUE(s.atEnd()) << at;
    }
}

TEST(Streamy, OlderTextOfTenThousandWithoutNul)
{
    // Older files stored a text of 10000 characters as N = 10000 and no NUL.
    QByteArray bytes = Hex("10270000") + QByteArray(10000, 'x') + Hex("07000000");
    // The count 10270000 is 0x2710, that is 10000. The integer 7 behind the text shows whether the
    // reader takes exactly that many bytes: looking for a NUL past the count would eat into it.
    TLargeMemoryStream s = StreamOf(bytes);
    EXPECT_EQ(ReadStreamString(s), Repeated(u'x', 10000));
    EXPECT_EQ(ReadStreamInteger(s), 7);
}

TEST(Streamy, TextBytesAfterTheNulCarryNoMeaning)
{
    // In the first row the count is 5 but the text ends after one letter. The reader must still
    // step over all five bytes, or the 42 behind them would be read from the wrong place. The
    // second row does the same after a Czech letter.
    const std::pair<const char *, QString> cases[] = {
        {"05000000" "6100ffff41" "2a000000", QStringLiteral("a")},
        {"06000000" "619e00ff41e8" "2a000000", QStringLiteral("až")},
    };
    for (const auto &[hex, text] : cases) {
        TLargeMemoryStream s = StreamOf(Hex(hex));
        EXPECT_EQ(ReadStreamString(s), text) << hex;
        EXPECT_EQ(ReadStreamInteger(s), 42) << hex;
    }
}

TEST(Streamy, PrimitivesRoundTrip)
{
    const qint32 integers[] = {std::numeric_limits<qint32>::min(), -1, 0, 1, 501, std::numeric_limits<qint32>::max()};
    const quint16 words[] = {0, 1, 501, 600, 0x8000, 0xFFFF};
    // Negative zero and NaN are here for the bytewise check below: -0.0 equals 0.0 and NaN differs
    // even from itself, so an ordinary comparison would miss the one and always fail on the other.
    const double doubles[] = {0.0, -0.0, 1.5, -1e300, 38055.295173611, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const QPoint points[] = {{0, 0}, {-5, 7}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
    const QUuid guids[] = {QUuid(), QUuid::createUuid(), QUuid(QStringLiteral("{ffffffff-0000-ffff-0001-020304050607}"))};
    // The last text holds 0x81 and 0x98, two codes that windows-1250 leaves without a letter; they
    // must come back unchanged too.
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
                             QStringLiteral("ěščřžýáíéůú ĚŠČŘŽ"), QStringLiteral("€ „uvozovky“ – pomlčka"),
                             QStringLiteral(" \t mezery a\r\nřádky \t "), QString(QChar(0x81)) + QChar(0x98)};

    // Everything goes into one stream, so a primitive that reads a different number of bytes than
    // it wrote upsets what comes after it. The reads further down must keep the order of these
    // writes.
    TLargeMemoryStream s;
    for (qint32 v : integers) WriteStreamInteger(s, v);
    for (quint16 v : words) WriteStreamWord(s, v);
    for (int v = 0; v < 256; ++v) WriteStreamByte(s, quint8(v));
    for (bool v : {true, false}) WriteStreamBoolean(s, v);
    for (double v : doubles) WriteStreamDouble(s, v);
    for (double v : doubles) WriteStreamDateTime(s, v);
    for (QPoint v : points) WriteStreamPoint(s, v);
    for (const QUuid &v : guids) WriteStreamGuid(s, v);
    for (const QString &v : texts) WriteStreamString(s, v);
    WriteStreamStrings(s, QStringList(std::begin(texts), std::end(texts)));
    WriteStreamPointList(s, QList<QPoint>(std::begin(points), std::end(points)));

    s.setPosition(0);
    for (qint32 v : integers) EXPECT_EQ(ReadStreamInteger(s), v);
    for (quint16 v : words) EXPECT_EQ(ReadStreamWord(s), v);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(ReadStreamByte(s), v);
    for (bool v : {true, false}) EXPECT_EQ(ReadStreamBoolean(s), v);
    // The first pass reads the doubles and the second the date-times, as they were written; both
    // take 8 bytes per value.
    for (int pass = 0; pass < 2; ++pass)
        for (double v : doubles) {
            const double got = pass ? ReadStreamDateTime(s) : ReadStreamDouble(s);
            EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << v;
        }
    for (QPoint v : points) EXPECT_EQ(ReadStreamPoint(s), v);
    for (const QUuid &v : guids) EXPECT_EQ(ReadStreamGuid(s), v);
    for (const QString &v : texts) EXPECT_EQ(ReadStreamString(s), v);
    // The old entry must be gone after the read, because the list is replaced and not extended.
    QStringList lines{QStringLiteral("stale")};
    ReadStreamStrings(s, lines);
    EXPECT_EQ(lines, QStringList(std::begin(texts), std::end(texts)));
    QList<QPoint> list;
    ReadStreamPointList(s, list);
    EXPECT_EQ(list, QList<QPoint>(std::begin(points), std::end(points)));
    // Catches bytes left over at the very end, where no later read would notice them.
    EXPECT_TRUE(s.atEnd());
}

// Writing produces only 0 and 1, but 2, 0x80 and 0xff must also count as true, so the byte has to
// be tested against zero and not against 1.
TEST(Streamy, BooleanReadsAnyNonzeroByteAsTrue)
{
    TLargeMemoryStream s = StreamOf(Hex("00010280ff"));
    EXPECT_FALSE(ReadStreamBoolean(s));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ReadStreamBoolean(s));
}

TEST(Streamy, EveryByteOfTheCodePageRoundTrips)
{
    QByteArray all;
    // Starts at 1 because a NUL would end the text.
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    // The count 00010000 is 256: the 255 bytes and the closing NUL.
    TLargeMemoryStream s = StreamOf(Hex("00010000") + all + QByteArray(1, '\0'));
    const QString text = ReadStreamString(s);
    // One character per byte; a dropped or merged code would change the length, and the comparison
    // below would then mean little.
    ASSERT_EQ(text.size(), 255);
    TLargeMemoryStream back;
    WriteStreamString(back, text);
    // Skips the 4-byte count and leaves out the NUL.
    EXPECT_EQ(back.data().mid(4, 255), all);
}

TEST(Streamy, CharactersOutsideTheCodePageAreRefused)
{
    // Nothing is dropped: the write fails with the text quoted, and nothing
    // of the item reaches the stream.
    const QString texts[] = {QStringLiteral("Odpor Ω"), QStringLiteral("漢字"), QStringLiteral("smajlík 😀 konec"),
                             QString(QChar(0xD800)), QStringLiteral("%1Ω").arg(Repeated(u'a', 100))};
    for (const QString &text : texts) {
        TLargeMemoryStream s;
        // Gives the stream 4 bytes beforehand. The size must still be 4 after the refusal, so not
        // even the count of the refused text may be written, and the text has to be converted
        // before anything goes out.
        WriteStreamInteger(s, 1);
        try {
            WriteStreamString(s, text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const EEncodingError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("windows-1250"))) << e.message().toStdString();
            // Only the first 20 characters have to appear, which leaves the message free to
            // shorten a long text such as the one with a hundred letters.
            EXPECT_TRUE(e.message().contains(text.left(20))) << e.message().toStdString();
        }
        EXPECT_EQ(s.size(), 4);
    }
    TLargeMemoryStream s;
    // One bad entry fails the whole list even though the entry before it is fine. Only the refusal
    // is checked here, not what the stream holds afterwards.
    EXPECT_THROW(WriteStreamStrings(s, {QStringLiteral("ok"), QStringLiteral("Ω")}), EEncodingError);
}

// A count of zero must still clear the target; a reader that merely skipped its loop would leave
// the old line standing.
TEST(Streamy, StringListReadEmptiesTheTarget)
{
    TLargeMemoryStream s = StreamOf(Hex("00000000"));
    QStringList lines{QStringLiteral("old")};
    ReadStreamStrings(s, lines);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(s.atEnd());
}

// A caller that wants only the stored points has to pass an empty list.
TEST(Streamy, PointListReadAppends)
{
    TLargeMemoryStream s;
    WriteStreamPointList(s, {QPoint(3, 4), QPoint(5, 6)});
    s.setPosition(0);
    QList<QPoint> points{QPoint(1, 2)};
    ReadStreamPointList(s, points);
    // The outer parentheses are needed: the macro would split its arguments at the commas between
    // the braces.
    EXPECT_EQ(points, (QList<QPoint>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(Streamy, FontForms)
{
    TFont font;
    font.Name = QStringLiteral("Tahoma CE");
    font.Size = 12;
    font.Style = TFont::fsAll;
    font.Charset = TFont::EastEuropeCharset;

    TLargeMemoryStream s;
    WriteStreamFont(s, font);
    s.setPosition(0);
    TFont back;
    ReadStreamFont(s, back);
    EXPECT_EQ(back, font);

    // The older form has no charset byte; the font keeps its own.
    TLargeMemoryStream old;
    WriteStreamString(old, QStringLiteral("Courier"));
    WriteStreamInteger(old, 9);
    WriteStreamByte(old, TFont::fsItalic);
    // Stands where a charset byte would be. If the older form's reader took one, it would swallow
    // half of this word and the last check would fail.
    WriteStreamWord(old, 501);
    old.setPosition(0);
    // Reads into the font filled above, so the charset kept is the East European one set there and
    // not a constructor's value.
    ReadStreamFontNoCharset(old, font);
    EXPECT_EQ(font.Name, QStringLiteral("Courier"));
    EXPECT_EQ(font.Size, 9);
    EXPECT_EQ(font.Style, TFont::fsItalic);
    EXPECT_EQ(font.Charset, TFont::EastEuropeCharset);
    EXPECT_EQ(ReadStreamWord(old), 501);
}

// Each input must end in EStreamError. Any other exception, such as a failed allocation for a huge
// count, escapes the catch and fails the test.
TEST(Streamy, DamagedInputIsReportedNeverOverread)
{
    struct Case
    {
        const char *what;
        const char *hex;
        std::function<void(TLargeMemoryStream &)> read;
    };
    // The bytes 00943577 are the count 2,000,000,000, far beyond the data, so it must be refused
    // before memory is reserved for it. In the row with a text longer than the data, the count is
    // 10 and only three bytes follow. The rows with a cut last line or a second point missing
    // start with a believable entry and fail later.
    const Case cases[] = {
        {"empty stream", "", [](auto &s) { ReadStreamInteger(s); }},
        {"integer cut off", "010203", [](auto &s) { ReadStreamInteger(s); }},
        {"word cut off", "01", [](auto &s) { ReadStreamWord(s); }},
        {"byte at the end", "", [](auto &s) { ReadStreamByte(s); }},
        {"boolean at the end", "", [](auto &s) { ReadStreamBoolean(s); }},
        {"double cut off", "00000000000000", [](auto &s) { ReadStreamDouble(s); }},
        {"date cut off", "0000", [](auto &s) { ReadStreamDateTime(s); }},
        {"point cut off", "0100000002", [](auto &s) { ReadStreamPoint(s); }},
        {"GUID cut off", "00112233445566778899aabbccddee", [](auto &s) { ReadStreamGuid(s); }},
        {"text count cut off", "0500", [](auto &s) { ReadStreamString(s); }},
        {"text longer than the data", "0a000000616263", [](auto &s) { ReadStreamString(s); }},
        {"negative text count", "ffffffff616263", [](auto &s) { ReadStreamString(s); }},
        {"huge text count", "00943577" "00", [](auto &s) { ReadStreamString(s); }},
        {"negative list count", "fbffffff", [](auto &s) { QStringList l; ReadStreamStrings(s, l); }},
        {"list of two billion lines", "00943577" "0100000000",
         [](auto &s) { QStringList l; ReadStreamStrings(s, l); }},
        {"list whose last line is cut off", "02000000" "0100000000" "0300",
         [](auto &s) { QStringList l; ReadStreamStrings(s, l); }},
        {"negative point count", "ffffff7f", [](auto &s) { QList<QPoint> l; ReadStreamPointList(s, l); }},
        {"point count past the end", "02000000" "0100000002000000",
         [](auto &s) { QList<QPoint> l; ReadStreamPointList(s, l); }},
        {"most negative count", "00000080", [](auto &s) { QList<QPoint> l; ReadStreamPointList(s, l); }},
        {"font without style", "0100000000" "08000000", [](auto &s) { TFont f; ReadStreamFont(s, f); }},
        {"font without charset", "0100000000" "08000000" "01", [](auto &s) { TFont f; ReadStreamFont(s, f); }},
    };
    for (const Case &c : cases) {
        TLargeMemoryStream s = StreamOf(Hex(c.hex));
        try {
            c.read(s);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EStreamError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor je poškozený: "))) << c.what;
            EXPECT_TRUE(e.message().contains(QStringLiteral("pozici"))) << c.what;
        }
        // Even after a failed read the position may not lie beyond the end.
        EXPECT_LE(s.position(), s.size()) << c.what;
    }
}

TEST(Streamy, DamageMessageSaysWhatAndWhere)
{
    // A word of 2 bytes comes first, so the count 10 stands at position 2. After its 4 bytes two
    // are left, which gives the range 0..2. The message names the place of the count, not the
    // position 6 reached after reading it.
    TLargeMemoryStream s = StreamOf(Hex("0000" "0a000000" "6162"));
    ReadStreamWord(s);
    try {
        ReadStreamString(s);
        FAIL();
    } catch (const EStreamError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Soubor je poškozený: délka textu 10 na pozici 2 je mimo rozsah 0..2."));
    }
}

// Since reading appends, a bad count must be refused before the target is touched, or the caller
// would lose points it already had.
TEST(Streamy, PointListKeepsOldPointsWhenTheCountIsDamaged)
{
    TLargeMemoryStream s = StreamOf(Hex("00943577"));
    QList<QPoint> points{QPoint(1, 1)};
    EXPECT_THROW(ReadStreamPointList(s, points), EStreamError);
    EXPECT_EQ(points, QList<QPoint>{QPoint(1, 1)});
}

TEST(LargeMemoryStream, WritesAtThePositionAndClampsSeeks)
{
    TLargeMemoryStream s;
    // Reserves room without changing the size: after two integers the stream holds just 8 bytes.
    s.setCapacity(1 << 20);
    EXPECT_GE(s.data().capacity(), 1 << 20);
    WriteStreamInteger(s, 0x01020304);
    WriteStreamInteger(s, 0x05060708);
    // Writing in the middle overwrites and doesn't insert: bytes 2 and 3 become aa, the size stays
    // 8, and the position moves on to 4.
    s.setPosition(2);
    WriteStreamWord(s, 0xAAAA);
    EXPECT_EQ(s.data(), Hex("0403aaaa08070605"));
    EXPECT_EQ(s.position(), 4);
    EXPECT_EQ(s.bytesLeft(), 4);
    // Out-of-range positions are pulled to the nearest end, 100 to 8 and -3 to 0, without an
    // error.
    s.setPosition(100);
    EXPECT_EQ(s.position(), 8);
    s.setPosition(-3);
    EXPECT_EQ(s.position(), 0);
    char buffer[16];
    // The raw read returns what there is, 8 of 16 bytes and then 0. Unlike the typed readers it
    // doesn't throw at the end, so its callers have to look at the result.
    EXPECT_EQ(s.read(buffer, 16), 8);
    EXPECT_EQ(s.read(buffer, 16), 0);
    s.clear();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.position(), 0);
}

TEST(LargeMemoryStream, FileRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("model.dm2"));

    TLargeMemoryStream out;
    WriteStreamString(out, QStringLiteral("Účetnictví"));
    WriteStreamInteger(out, 42);
    out.saveToFile(path);

    TLargeMemoryStream in;
    // The reserved capacity must outlast the load, which is checked after it; the old content must
    // not.
    in.setCapacity(4096);
    WriteStreamInteger(in, 99); // replaced by the load
    in.loadFromFile(path);
    EXPECT_EQ(in.data(), out.data());
    EXPECT_EQ(in.position(), 0);
    EXPECT_GE(in.data().capacity(), 4096);
    EXPECT_EQ(ReadStreamString(in), QStringLiteral("Účetnictví"));
    EXPECT_EQ(ReadStreamInteger(in), 42);

    // Three ways to fail, one exception type: a file that doesn't exist, a folder given as a file,
    // and a target in a folder that doesn't exist.
    EXPECT_THROW(in.loadFromFile(dir.filePath(QStringLiteral("missing.dm2"))), EFileError);
    EXPECT_THROW(in.loadFromFile(dir.path()), EFileError);
    EXPECT_THROW(out.saveToFile(dir.filePath(QStringLiteral("no/such/folder/x.dm2"))), EFileError);
}

// A whole file, and the stream's file, on a disk too small for them: the
// old file stays as it was, nothing else is left, and the failure names the
// file, the system's reason and the bytes needed against those free.
TEST(WholeFiles, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    // Where the small disk can't be mounted the test is skipped with the reason, not failed.
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    // Four times the size of the disk, so the write can't succeed whatever else takes up room
    // there.
    const QByteArray large(256 * 1024, 'n');
    const struct
    {
        const char *writer;
        std::function<QString(const QString &path)> write;  // the failure's message
    } writers[] = {
        {"SaveWholeFile",
         [&](const QString &path) {
             // This writer returns false and gives the cause without the path, so the path is put
             // in front to match the form of the stream's exception message. Both can then go
             // through the same checks.
             QString cause;
             EXPECT_FALSE(SaveWholeFile(path, large, &cause));
             return path + QStringLiteral(": ") + cause;
         }},
        {"the stream's file",
         [&](const QString &path) {
             TLargeMemoryStream out;
             out.write(large.constData(), large.size());
             try {
                 out.saveToFile(path);
             } catch (const EFileError &e) {
                 return e.message();
             }
             // Reached only if nothing was thrown; this text then fails the message checks below.
             return QStringLiteral("saved");
         }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        const QString path = disk.Dir.filePath(QStringLiteral("old.bin"));
        ASSERT_TRUE(SmallDiskOldFile(path, "old"));
        const QString message = w.write(path);
        // The helper returns an empty string when it has no complaint about the message, otherwise
        // a description that shows up in the failure.
        EXPECT_EQ(FullDiskFault(message, path), "");
        EXPECT_TRUE(message.contains(QStringLiteral("potřebuje %1 bajtů").arg(large.size()))) << message.toStdString();
        EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
        // The old file must be the only name left, so a partly written temporary file has to be
        // removed on failure.
        EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.bin")});
    }
}

// Large files are read in pieces on several threads: every byte must land
// where it stands in the file, for sizes that split evenly and that do not.
TEST(ReadWholeFile, EveryByteInItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 mib = qint64(1) << 20;
    // Covers the empty file, a single byte, both sides of 8 MiB, and larger sizes with a few odd
    // bytes at the end.
    for (const qint64 size : {qint64(0), qint64(1), 8 * mib - 1, 8 * mib, 17 * mib + 3, 33 * mib + 1}) {
        SCOPED_TRACE(size);
        // No byte repeats at the distance of a piece or of a page.
        QByteArray written(qsizetype(size), Qt::Uninitialized);
        // Each byte is made from its own index, so a piece put in the wrong place differs from
        // what belongs there. Index 0 gives 0; index 1 gives 2654435761 shifted right by 13, which
        // is 324027, and its low byte is 187. The 64-bit index keeps the product from overflowing.
        for (qint64 i = 0; i < size; ++i)
            written[qsizetype(i)] = char((quint64(i) * 2654435761u) >> 13);
        const QString path = dir.filePath(QStringLiteral("whole.bin"));
        {
            // The inner block closes the file, and so flushes it, before it is opened for reading.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(written), size);
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray read;
        QString error;
        ASSERT_TRUE(ReadWholeFile(in, read, error)) << error.toStdString();
        // A plain truth check, because EXPECT_EQ would print megabytes of content on a failure.
        EXPECT_TRUE(read == written);
        EXPECT_TRUE(error.isEmpty());
    }
}

// A mapped file that another program cuts short while it is read: the pages
// it no longer has read as zeros instead of ending the program, the cut is
// told, and a file mapped later starts afresh.  While one mapped file is
// read, another is left to be read the ordinary way.
TEST(MappedFile, AFileCutShortWhileReadReadsAsZerosAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
    const QString path = dir.filePath(QStringLiteral("cut.xml"));
    // An ASSERT in here leaves only the lambda, not the test, and it needs the lambda to return
    // nothing.
    const auto write = [&](qsizetype size) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(QByteArray(size, 'x')), size);
    };
    write(3 * page);
    {
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const TMappedFile mapped(in);
        ASSERT_NE(mapped.Bytes(), nullptr);
        ASSERT_EQ(mapped.Size(), 3 * page);
        // Volatile makes every access a real one. Without it the compiler could reuse the 'x' seen
        // before the cut when the same byte is read again afterwards.
        const volatile char *bytes = mapped.Bytes();
        EXPECT_EQ(bytes[2 * page + 5], 'x');
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        // While the first mapping lives, a second one gives a null pointer, even for the same
        // file. Callers must check Bytes() and fall back to ordinary reading.
        EXPECT_EQ(TMappedFile(other).Bytes(), nullptr);

        // Leaves one of three pages. Touching a mapped page past the end of its file normally
        // raises SIGBUS, which kills a process that doesn't handle it.
        ASSERT_TRUE(QFile::resize(path, page));
        EXPECT_EQ(bytes[page - 1], 'x');
        // The cut isn't noticed when it happens, only when a missing page is touched, so Cut() is
        // still false after reading the page that remains. A reader must ask once it has finished
        // with the bytes.
        EXPECT_FALSE(mapped.Cut());
        EXPECT_EQ(bytes[2 * page + 5], 0);
        EXPECT_EQ(bytes[3 * page - 1], 0);
        EXPECT_TRUE(mapped.Cut());
    }
    // The first mapping ended with the block above, which makes room for a new one on the same
    // path.
    write(2 * page);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const TMappedFile mapped(in);
    ASSERT_NE(mapped.Bytes(), nullptr);
    EXPECT_EQ(mapped.Bytes()[2 * page - 1], 'x');
    // The cut seen by the earlier mapping must not carry over to this one.
    EXPECT_FALSE(mapped.Cut());
}

// The restart for large heap pages adds its tunable to what the user set and
// never overrides a choice of the user's, whatever its value.
TEST(LargeHeapPages, TheTunableIsAddedToWhatIsSet)
{
    // Settings are name=value pairs separated by colons. An empty result means there is nothing to
    // add because hugetlb is already set, be it to 0 or 2. A trailing colon isn't doubled, and
    // hugetlbx doesn't count as hugetlb, so the whole name must match and not just its beginning.
    const std::pair<const char *, const char *> cases[] = {
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3:", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", ""},
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    };
    for (const auto &[current, expected] : cases) {
        SCOPED_TRACE(current);
        EXPECT_EQ(TunablesWithLargeHeapPages(current), QByteArray(expected));
    }
}
