/*
 * Fixed caption tables, each a function-local static built on the first call and then shared by
 * its callers through a const reference. A caption's number is its position counted from 0, so the
 * order of the lines is data. The functions check no range: a number read from a file has to be
 * compared with size() before it is used as an index.
 */
#include "konstanty.h"

const QStringList &ScriptCategoryCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Default"),
        QStringLiteral("Global"),
        QStringLiteral("Database"),
        QStringLiteral("HTML"),
        QStringLiteral("Rtf"),
        QStringLiteral("Events"),
        QStringLiteral("Reverse engineering"),
        QStringLiteral("Kontrola modelu"),
        QStringLiteral("Rozdilove HTML reporty"),
        QStringLiteral("Rozdilove RTF reporty"),
        QStringLiteral("Importy"),
    };
    return captions;
}

const QStringList &TemplateGroupCaptions()
{
    // "error" sits at index 6, so a caption appended later gets 7 and leaves it in place.
    static const QStringList captions = {
        QStringLiteral("Systémové šablony"),
        QStringLiteral("Systémové uživatelské šablony"),
        QStringLiteral("Šablony pro databázi"),
        QStringLiteral("Uživatelské šablony pro databázi"),
        QStringLiteral("Šablony pro model"),
        QStringLiteral("Šablony pro entity"),
        QStringLiteral("error"),
    };
    return captions;
}

const QStringList &EditorGroupCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Editory pro model"),
        QStringLiteral("Editory pro databází"),
        QStringLiteral("Systémové editory pro databázi"),
    };
    return captions;
}

const QStringList &ConnectionKindCaptions()
{
    // Some captions begin alike, as "ODBC" at 3 and "ODBC (MLW)" at 4, so a search by text has to
    // compare the whole string.
    static const QStringList captions = {
        QStringLiteral("Nativní připojení"),
        QStringLiteral("Nativní připojení (FIB)"),
        QStringLiteral("Nativní připojení přes ODAC"),
        QStringLiteral("ODBC"),
        QStringLiteral("ODBC (MLW)"),
        QStringLiteral("ADO"),
        QStringLiteral("DAO 3.5"),
        QStringLiteral("DAO 3.6"),
        QStringLiteral("nativní připojení (lokálně)"),
        QStringLiteral("nativní připojení (vzdáleně)"),
        QStringLiteral("ostatní typ připojení"),
    };
    return captions;
}

const QStringList &ObjectKindCaptions()
{
    // Index 0 is the unclassified kind, so a zeroed value reads as that and not as the model,
    // which is 1.
    static const QStringList captions = {
        QStringLiteral("Nezařazené"),
        QStringLiteral("Model"),
        QStringLiteral("Entita"),
        QStringLiteral("Slovník"),
        QStringLiteral("Slovníkový typ"),
        QStringLiteral("Relace"),
        QStringLiteral("Textové objekty"),
        QStringLiteral("Uživatelé"),
        QStringLiteral("Uživatelské role"),
    };
    return captions;
}
