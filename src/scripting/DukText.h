#pragma once
// Text between QString and duktape.  duktape keeps strings as CESU-8 (UTF-16
// code units encoded one by one, surrogates included), which is what the
// language's string semantics need ("\u{1F600}".length is 2).  These helpers
// encode and decode that form exactly, so no character is lost either way.

#include <QByteArray>
#include <QString>

struct duk_hthread;

namespace dukt {

QByteArray toCesu8(const QString &text);
QString fromCesu8(const char *data, size_t length);

// Pushes the text as a string value.
void pushString(duk_hthread *ctx, const QString &text);
// The string at idx without any coercion; an empty text for a non-string.
QString getString(duk_hthread *ctx, int idx);

} // namespace dukt
