#include "codepage.h"

#include "errors.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

const char *const kCodePage = "windows-1250";

// The byte of every UTF-16 unit the code page holds, 0 for the units it
// does not hold (only U+0000 itself is byte 0): the table is read from the
// decoder of the 256 bytes.
const std::array<uchar, 65536> &Cp1250Bytes()
{
    static const std::array<uchar, 65536> bytes = [] {
        std::array<uchar, 65536> table{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder decoder(kCodePage);
        const QString text = decoder.decode(all);
        Q_ASSERT_X(decoder.isValid() && text.size() == 256, "Cp1250Bytes", "windows-1250 converter missing");
        for (int i = 0; i < text.size(); ++i)
            table[text[i].unicode()] = uchar(i);
        return table;
    }();
    return bytes;
}

bool IsAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool IsAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The character at a position as the message shows it: the whole character
// for a surrogate pair, its code point in U+ form.
QString DescribeChar(QStringView text, qsizetype at)
{
    char32_t code = text[at].unicode();
    qsizetype len = 1;
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[at], text[at + 1]);
        len = 2;
    }
    const QString shown = QChar::isSurrogate(code) ? QString() : text.mid(at, len).toString();
    return QStringLiteral("\"%1\" (U+%2)").arg(shown, QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace

bool IsCp1250Char(char16_t unit) { return unit == 0 || Cp1250Bytes()[unit] != 0; }

int Cp1250Byte(char16_t unit)
{
    if (unit < 0x80)
        return unit;
    const uchar byte = Cp1250Bytes()[unit];
    return byte ? int(byte) : -1;
}

qsizetype FindNonCp1250Char(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!IsCp1250Char(text[i].unicode()))
            return i;
    return -1;
}

QByteArray EncodeCp1250(QStringView text)
{
    if (IsAscii(text)) // by far the common case, and the same bytes
        return text.toLatin1();
    const qsizetype bad = FindNonCp1250Char(text);
    if (bad >= 0) {
        constexpr qsizetype kQuoted = 40;
        QString start = text.left(kQuoted).toString();
        if (text.size() > kQuoted)
            start += QStringLiteral("...");
        throw EEncodingError(QStringLiteral("Text \"%1\" obsahuje znak %2, který nelze uložit v kódování windows-1250.")
                                 .arg(start, DescribeChar(text, bad)));
    }
    // Converters are costly to create; each thread keeps its own, and the
    // text was checked above, so the converter never carries an error over.
    thread_local QStringEncoder encoder(kCodePage);
    encoder.resetState();
    return encoder.encode(text);
}

QString DecodeCp1250(const char *data, qsizetype size)
{
    if (IsAscii(data, size))
        return QString::fromLatin1(data, size);
    thread_local QStringDecoder decoder(kCodePage);
    decoder.resetState();
    return decoder.decode(QByteArrayView(data, size));
}
