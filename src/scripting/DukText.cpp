#include "scripting/DukText.h"

#include <duktape.h>

namespace dukt {

QByteArray toCesu8(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QString fromCesu8(const char *data, size_t length)
{
    QString out;
    out.reserve(qsizetype(length));
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = p + length;
    // A sequence cut short or malformed gives U+FFFD for its lead byte and
    // goes on with the next byte: duktape never produces one, but a text
    // that came in as raw bytes could.
    auto cont = [&](const unsigned char *q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out.append(QChar(b));
            ++p;
        } else if ((b & 0xE0) == 0xC0 && cont(p + 1)) {
            out.append(QChar(char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F))));
            p += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(p + 1) && cont(p + 2)) {
            out.append(QChar(char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F))));
            p += 3;
        } else if ((b & 0xF8) == 0xF0 && cont(p + 1) && cont(p + 2) && cont(p + 3)) {
            const char32_t cp = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (cp > 0xFFFF && cp <= 0x10FFFF) {
                out.append(QChar::highSurrogate(cp));
                out.append(QChar::lowSurrogate(cp));
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
            p += 4;
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
            ++p;
        }
    }
    return out;
}

void pushString(duk_hthread *ctx, const QString &text)
{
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
