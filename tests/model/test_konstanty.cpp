// Caption tables: their indexes are stored in files and templates, so each
// text must sit at its index exactly.  And the template-language error.
#include "model/errors.h"
#include "model/konstanty.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Turns UTF-16 literals into one list, so each table below is compared whole: a missing, extra or
// shifted caption fails just like a changed letter.
QStringList L(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *t : texts)
        list << QString::fromUtf16(t);
    return list;
}

} // namespace

TEST(CaptionTables, ExactTextsAtTheirIndexes)
{
    EXPECT_EQ(ScriptCategoryCaptions(),
              L({u"Default", u"Global", u"Database", u"HTML", u"Rtf", u"Events", u"Reverse engineering",
                 u"Kontrola modelu", u"Rozdilove HTML reporty", u"Rozdilove RTF reporty", u"Importy"}));
    // The last entry, "error" at index 6, is also the caption the error class falls back to for
    // groups outside the table, as the next test shows.
    EXPECT_EQ(TemplateGroupCaptions(),
              L({u"Systémové šablony", u"Systémové uživatelské šablony", u"Šablony pro databázi",
                 u"Uživatelské šablony pro databázi", u"Šablony pro model", u"Šablony pro entity", u"error"}));
    EXPECT_EQ(EditorGroupCaptions(),
              L({u"Editory pro model", u"Editory pro databází", u"Systémové editory pro databázi"}));
    EXPECT_EQ(ConnectionKindCaptions(),
              L({u"Nativní připojení", u"Nativní připojení (FIB)", u"Nativní připojení přes ODAC", u"ODBC",
                 u"ODBC (MLW)", u"ADO", u"DAO 3.5", u"DAO 3.6", u"nativní připojení (lokálně)",
                 u"nativní připojení (vzdáleně)", u"ostatní typ připojení"}));
    EXPECT_EQ(ObjectKindCaptions(),
              L({u"Nezařazené", u"Model", u"Entita", u"Slovník", u"Slovníkový typ", u"Relace",
                 u"Textové objekty", u"Uživatelé", u"Uživatelské role"}));
}

TEST(CalcError, MessageStartsWithTheGroupCaption)
{
    // The group picks the text before the dot: 2 gives "Šablony pro databázi". Groups 6, 7 and -1
    // share one expected text, because 6 is the "error" entry itself and the other two fall back
    // to it.
    const struct { int group; const char16_t *expected; } cases[] = {
        {0, u"Systémové šablony.Neznámý příkaz FOO"},
        {2, u"Šablony pro databázi.Neznámý příkaz FOO"},
        {5, u"Šablony pro entity.Neznámý příkaz FOO"},
        {6, u"error.Neznámý příkaz FOO"},
        {7, u"error.Neznámý příkaz FOO"}, // outside the table: never a read past it
        {-1, u"error.Neznámý příkaz FOO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        // The %1 is filled in before the call, so the factory receives finished text and only has
        // to put the caption and a dot in front.
        const ECalcError e = ECalcError::CreateGroupFmt(c.group, QStringLiteral("Neznámý příkaz %1").arg(u"FOO"));
        EXPECT_EQ(e.message(), QString::fromUtf16(c.expected));
    }
    // Thrown as ECalcError but caught as EBrindleError: a handler that knows only the base class
    // must still get the full text with the caption of group 4.
    try {
        throw ECalcError::CreateGroupFmt(4, QStringLiteral("x"));
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Šablony pro model.x"));
    }
}
