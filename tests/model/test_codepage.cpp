// The single-byte text of the files.
#include "model/codepage.h"
#include "model/errors.h"
#include "qt_gtest_print.h"

#include <gtest/gtest.h>

TEST(Codepage, WhatTheCodePageHolds)
{
    // The last entry, U+0081, counts as storable although windows-1250 assigns no character to
    // byte 81.
    for (char16_t c : {u'a', u'\0', u'\x7f', u'ě', u'Š', u'ů', u'€', u'„', u'§', u'\x81'})
        EXPECT_TRUE(IsCp1250Char(c)) << int(c);
    // ñ is in Latin-1 but not in windows-1250. U+D83D is half of a surrogate pair, since one
    // char16_t cannot hold an emoji.
    for (char16_t c : {u'Ω', u'漢', u'ñ', u'\xD83D', u'\xFFFD', u'\x2028'})
        EXPECT_FALSE(IsCp1250Char(c)) << int(c);
    EXPECT_EQ(FindNonCp1250Char(u"Žluťoučký"), -1);
    // The result is an index in UTF-16 units and points at the first half of the pair.
    EXPECT_EQ(FindNonCp1250Char(u"ab😀"), 2);
}

TEST(Codepage, EncodeAndDecode)
{
    // Byte by byte: P 50, ř f8, í ed, l 6c, i 69, š 9a, space 20, € 80.
    EXPECT_EQ(EncodeCp1250(u"Příliš €"), QByteArray::fromHex("50f8ed6c699a2080"));
    EXPECT_EQ(DecodeCp1250(QByteArray::fromHex("50f8ed6c699a2080")), QStringLiteral("Příliš €"));
    EXPECT_EQ(EncodeCp1250(u"plain ASCII"), QByteArray("plain ASCII"));
    EXPECT_EQ(DecodeCp1250(QByteArray("plain ASCII")), QStringLiteral("plain ASCII"));
}

TEST(Codepage, RefusalNamesTheCharacter)
{
    struct Case
    {
        QString text;
        const char *message;
    };
    const Case cases[] = {
        {QStringLiteral("Odpor Ω"),
         "Text \"Odpor Ω\" obsahuje znak \"Ω\" (U+03A9), který nelze uložit v kódování windows-1250."},
        {QStringLiteral("a😀"), "Text \"a😀\" obsahuje znak \"😀\" (U+1F600), který nelze uložit v kódování windows-1250."},
        {QString(45, u'x') + u'漢',
         "Text \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" obsahuje znak \"漢\" (U+6F22), který nelze uložit v "
         "kódování windows-1250."},
    };
    // The message names the full code point, so a surrogate pair is joined to U+1F600. Long text
    // is cut in the quotation, yet the character behind the cut, at index 45, is still named.
    for (const Case &c : cases) {
        try {
            EncodeCp1250(c.text);
            ADD_FAILURE() << c.message;
        } catch (const EEncodingError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}
