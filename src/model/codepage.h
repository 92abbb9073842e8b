#pragma once
// Single-byte text of the files.
//
// Inside the program text is QString.  The binary model file, the
// definition files and every XML file that declares it hold windows-1250
// bytes.  These helpers are the only place where the two meet: the
// conversion itself is Qt's (QStringEncoder/QStringDecoder), and the set of
// characters the code page can hold is taken from that same converter, so
// the test "can it be stored" and the conversion never disagree.

#include <QByteArray>
#include <QString>
#include <QStringView>

// True when windows-1250 has a byte for this UTF-16 code unit.  Surrogates
// (characters outside the Basic Multilingual Plane) never have one.
bool IsCp1250Char(char16_t unit);

// The windows-1250 byte of a UTF-16 unit (the unit itself below 0x80), or
// -1 when the code page has none.
int Cp1250Byte(char16_t unit);

// Position of the first code unit that windows-1250 cannot hold, or -1.
qsizetype FindNonCp1250Char(QStringView text);

// The windows-1250 bytes of a text.  A character the code page cannot hold
// is never dropped: EEncodingError names the character and quotes the start
// of the text (callers that know the object add its name to the message).
QByteArray EncodeCp1250(QStringView text);

// The text of windows-1250 bytes; every byte has a character.
QString DecodeCp1250(const char *data, qsizetype size);
inline QString DecodeCp1250(const QByteArray &bytes) { return DecodeCp1250(bytes.constData(), bytes.size()); }
