// Reads the input bytes as a run of binary items, each chosen by the next
// byte, until the stream reports damage.  Any crash, over-read, endless loop
// or blind allocation is a fault; so is a value that does not write back
// and read back to itself.
#include "model/errors.h"
#include "model/fontdata.h"
#include "model/streamy.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// What was read must survive a write and a second read.
void CheckText(const QString &text)
{
    TLargeMemoryStream s;
    WriteStreamString(s, text);
    s.setPosition(0);
    Check(ReadStreamString(s) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TLargeMemoryStream s;
    s.write(data, qint64(size));
    s.setPosition(0);
    try {
        while (!s.atEnd()) {
            const qint64 before = s.position();
            switch (ReadStreamByte(s) % 14) {
            case 0: ReadStreamInteger(s); break;
            case 1: CheckText(ReadStreamString(s)); break;
            case 2: ReadStreamBoolean(s); break;
            case 3: ReadStreamWord(s); break;
            case 4: ReadStreamDouble(s); break;
            case 5: {
                const TDateTime value = ReadStreamDateTime(s);
                QDate date;
                QTime time;
                DecodeDateTime(value, date, time);
                FormatFixedDate(value);
                FormatFixedTime(value);
                break;
            }
            case 6: {
                QStringList lines{QStringLiteral("old")};
                ReadStreamStrings(s, lines);
                TLargeMemoryStream again;
                WriteStreamStrings(again, lines);
                again.setPosition(0);
                QStringList back;
                ReadStreamStrings(again, back);
                Check(back == lines);
                break;
            }
            case 7: {
                TFont font;
                ReadStreamFont(s, font);
                TLargeMemoryStream again;
                WriteStreamFont(again, font);
                again.setPosition(0);
                TFont back;
                ReadStreamFont(again, back);
                Check(back == font);
                break;
            }
            case 8: {
                TFont font;
                ReadStreamFontNoCharset(s, font);
                break;
            }
            case 9: ReadStreamPoint(s); break;
            case 10: {
                const QUuid guid = ReadStreamGuid(s);
                TLargeMemoryStream again;
                WriteStreamGuid(again, guid);
                Check(again.data() == QByteArray(reinterpret_cast<const char *>(data) + before + 1, 16));
                break;
            }
            case 11: {
                QList<QPoint> points{QPoint(1, 2)};
                ReadStreamPointList(s, points);
                Check(!points.isEmpty() && points.first() == QPoint(1, 2));
                break;
            }
            default: ReadStreamWord(s); break;
            }
            Check(s.position() > before && s.position() <= s.size());
        }
    } catch (const EStreamError &) {
        Check(s.position() <= s.size());
    }
    return 0;
}
