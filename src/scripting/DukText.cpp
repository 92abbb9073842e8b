#include "scripting/DukText.h"

#include <QStringView>

#include <duktape.h>

namespace dukt {

namespace {

// Short texts (names, cell values, most member results) are encoded into
// a buffer on the stack: three bytes per UTF-16 unit at most, so no count
// pass and no allocation.
constexpr qsizetype kStackUnits = 256;

// Writes the CESU-8 form of n UTF-16 units to out; returns the bytes written.
size_t encodeCesu8(const char16_t *in, qsizetype n, char *out)
{
    char *o = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return size_t(o - out);
}

} // namespace

QByteArray toCesu8(const QString &text)
{
    // Plain ASCII, as most model texts are, is its own encoding.
    if (QtPrivate::isAscii(QStringView(text)))
        return text.toLatin1();
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    // Without surrogates the form is that of UTF-8, whose encoder copies
    // the ASCII runs of long texts (whole pages with a few accented
    // letters) in blocks.
    bool surrogates = false;
    for (qsizetype i = 0; i < n && !surrogates; ++i)
        surrogates = (in[i] & 0xF800) == 0xD800;
    if (!surrogates)
        return QStringView(text).toUtf8();
    // Sized once and written in place: texts of whole reports pass here.
    qsizetype bytes = n;
    for (qsizetype i = 0; i < n; ++i)
        bytes += in[i] < 0x80 ? 0 : in[i] < 0x800 ? 1 : 2;
    QByteArray out(bytes, Qt::Uninitialized);
    encodeCesu8(in, n, out.data());
    return out;
}

QString fromCesu8(const char *data, size_t length)
{
    if (QtPrivate::isAscii(QLatin1StringView(data, qsizetype(length))))
        return QString::fromLatin1(data, qsizetype(length));
    // Never more UTF-16 units than bytes: written in place, cut to size.
    QString out(qsizetype(length), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = p + length;
    // A sequence cut short or malformed gives U+FFFD for its lead byte and
    // goes on with the next byte: duktape never produces one, but a text
    // that came in as raw bytes could.
    auto cont = [&](const unsigned char *q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = char16_t(b);
            ++p;
        } else if ((b & 0xE0) == 0xC0 && cont(p + 1)) {
            *o++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(p + 1) && cont(p + 2)) {
            *o++ = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if ((b & 0xF8) == 0xF0 && cont(p + 1) && cont(p + 2) && cont(p + 3)) {
            const char32_t cp = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (cp > 0xFFFF && cp <= 0x10FFFF) {
                *o++ = QChar::highSurrogate(cp);
                *o++ = QChar::lowSurrogate(cp);
            } else {
                *o++ = char16_t(QChar::ReplacementCharacter);
            }
            p += 4;
        } else {
            *o++ = char16_t(QChar::ReplacementCharacter);
            ++p;
        }
    }
    out.resize(qsizetype(o - reinterpret_cast<char16_t *>(out.data())));
    return out;
}

void pushString(duk_hthread *ctx, const QString &text)
{
    if (text.size() <= kStackUnits) {
        char buffer[3 * kStackUnits];
        const size_t bytes = encodeCesu8(reinterpret_cast<const char16_t *>(text.constData()), text.size(), buffer);
        duk_push_lstring(ctx, buffer, duk_size_t(bytes));
        return;
    }
    const QByteArray bytes = toCesu8(text);
    duk_push_lstring(ctx, bytes.constData(), duk_size_t(bytes.size()));
}

QString getString(duk_hthread *ctx, int idx)
{
    duk_size_t len = 0;
    const char *s = duk_get_lstring(ctx, idx, &len);
    return s ? fromCesu8(s, len) : QString();
}

} // namespace dukt
