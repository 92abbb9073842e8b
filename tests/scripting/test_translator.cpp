// "Translator", the template variables' value conversions and the import
// file check.
#include "script_fixture.h"

#include "scripting/ScriptImport.h"
#include "scripting/ScriptTranslator.h"
#include "scripting/TemplateVariableValues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks three helpers behind scripts and templates: word lookup in a translator, conversion
// between a TVariant and what a template variable's control shows or stores, and the import object
// with its file check. The translator is driven through a script engine, in one run whose rows
// depend on their order. The template variable functions are called directly, without any script.
// The import test does both: a script reads and writes the object's properties, then the file
// check is called from C++.
TEST(TranslatorObject, WordsModesAndLanguages)
{
    ScriptRun run;
    TBRAO_Translator translator;
    // The engine gets the address of a local object, so the words a script adds can be cleared and
    // looked up from C++ once the rows are done.
    run.engine->AddNamedItem(QStringLiteral("Translator"), &translator);
    // One run: the rows build on each other.
    const ScriptCase cases[] = {
        {"return Translator.CurrentLng + '|' + Translator.DefaultLng", "csy|csy"},
        {"return Translator.Translate('abc', 0)", "Undef_Voc:'abc'"},
        {"Translator.Add('table', 'tabulka'); Translator.Add('TABLE', 'stůl'); Translator.Add('empty', '');"
         "Translator.Add('čeština', 'úvod'); return Translator.Translate('Table', 0)",
         "tabulka"},
        {"return Translator.Translate('table', 1) + '|' + Translator.Translate('table', 2) + '|' + Translator.Translate('table', 7)",
         "Tabulka|TABULKA|tabulka"},
        {"return Translator.Translate('ČEŠTINA', 1) + '|' + Translator.Translate('čeština', 2)", "Úvod|ÚVOD"},
        {"return '[' + Translator.Translate('empty', 1) + '][' + Translator.Translate('empty', 2) + ']'", "[][]"},
        {"Translator.CurrentLng = 'JPN'; return Translator.Translate('table', 1) + '|' + Translator.Translate('table', 2)",
         "tabulka|TABULKA"},
        {"Translator.CurrentLng = 'jpn'; return Translator.Translate('table', 1)", "tabulka"},
        {"Translator.CurrentLng = 'ENG'; return Translator.CurrentLng + '|' + Translator.Translate('table', 1)", "ENG|Tabulka"},
        {"Translator.CurrentLng = ''; Translator.DefaultLng = 'DEU'; return Translator.CurrentLng", "DEU"},
        {"return typeof Translator.InterfaceName + '|' + typeof Translator.Members", "undefined|undefined"},
    };
    // The lookup ignores case and the first entry for a word wins: 'table' and 'TABLE' are both
    // added, and 'Table' gives "tabulka". Mode 1 raises the first letter, mode 2 the whole word,
    // and 7 acts like 0. With the language JPN, in either case, mode 1 leaves the word as stored
    // while mode 2 still works. An empty CurrentLng reads back as DefaultLng.
    EXPECT_SCRIPT_CASES(run, cases);
    translator.Clear();
    // An emptied dictionary answers like one that never knew the word: the marker carries the text
    // that was asked for.
    EXPECT_EQ(translator.Translate(QStringLiteral("table"), 0), QStringLiteral("Undef_Voc:'table'"));
}

TEST(TemplateVariableValues, WhatAControlStartsWith)
{
    using namespace templatevars;
    EXPECT_EQ(InitialText(TVariant(12)), QStringLiteral("12"));
    EXPECT_EQ(InitialText(TVariant()), QString());
    EXPECT_EQ(InitialText(TVariant(QStringLiteral("abc"))), QStringLiteral("abc"));
    EXPECT_TRUE(InitialChecked(TVariant(true)));
    // A set flag is stored as the text "-1" (see the stored text test below), so the number -1 has
    // to count as checked just as true does.
    EXPECT_TRUE(InitialChecked(TVariant(-1)));
    EXPECT_TRUE(InitialChecked(TVariant(QStringLiteral("true"))));
    EXPECT_FALSE(InitialChecked(TVariant(QStringLiteral("0"))));
    EXPECT_FALSE(InitialChecked(TVariant()));
    // Spaces around the digits are ignored, and a variant without a value counts as 0.
    EXPECT_EQ(InitialNumber(TVariant(QStringLiteral(" 42 "))), 42);
    EXPECT_EQ(InitialNumber(TVariant()), 0);
    // A variable nobody gave a date shows an empty field, not day zero of
    // the date count.
    EXPECT_FALSE(InitialDate(TVariant()).isValid());
    EXPECT_FALSE(InitialDate(TVariant::Null()).isValid());
    // A leap day goes through both accepted forms, a date variant and year-month-day text.
    const QDate d(2024, 2, 29);
    EXPECT_EQ(InitialDate(DateValue(d)), d);
    EXPECT_EQ(InitialDate(TVariant(QStringLiteral("2024-02-29"))), d);
    // An invalid date must not turn into a date variant, or a field left empty would come back as
    // some real day.
    EXPECT_FALSE(DateValue(QDate()).Type() == BRST_DATE);
}

// The value of a list variable is a position in Items, not the number attached to an item. The
// numbers here are 0, 10, 20 and 30, so the value 2 can only mean the third item; a search by
// number would not find it.
TEST(TemplateVariableValues, AListStartsWithTheItemOfAWholeNumberInRange)
{
    TTemplateVariable var;
    var.Type = TTemplateVariable::tvList;
    for (int i = 0; i < 4; ++i)
        var.Items.push_back({QStringLiteral("item %1").arg(i), i * 10});
    // Only a number that is whole and lies within 0 to 3 selects an item: 2.0 passes, while 2.5,
    // 7, the text "2" and the flag true all give -1, which means no selection.
    const struct
    {
        TVariant value;
        int expected;
    } cases[] = {
        {TVariant(2), 2},      {TVariant(0), 0},     {TVariant(3), 3},   {TVariant(7), -1},
        {TVariant(-1), -1},    {TVariant(-5), -1},   {TVariant(2.0), 2}, {TVariant(2.5), -1},
        {TVariant(QStringLiteral("2")), -1},         {TVariant(true), -1}, {TVariant(), -1},
    };
    for (const auto &c : cases) {
        var.Value = c.value;
        // The text serves the failure message only. The type is printed with it because rows such
        // as the number 2 and the string "2" can look the same as text.
        QString shown;
        c.value.ToText(shown);
        EXPECT_EQ(templatevars::InitialChoice(var), c.expected) << qPrintable(shown) << " type " << int(c.value.Type());
    }
    // No selection is kept as the number -1, which InitialChoice above turns into no selection
    // again.
    EXPECT_EQ(templatevars::ChoiceValue(-1).AsInt(), -1);
}

TEST(TemplateVariableValues, OnlyTheFiveKnownTypesGetAControl)
{
    // The loop runs past the last known type on purpose: 0 to 4 must be accepted and 5 to 7
    // refused.
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(templatevars::HasControl(quint8(t)), t <= 4) << t;
    EXPECT_TRUE(templatevars::CaptionInControl(TTemplateVariable::tvBoolean));
    EXPECT_FALSE(templatevars::CaptionInControl(TTemplateVariable::tvText));
}

TEST(TemplateVariableValues, AValueKeptAsTextComesBackAsTheSameValue)
{
    // Each row is checked in both directions: the value must give the text, and the text must give
    // back a value of the same type.
    struct Case
    {
        quint8 type;
        TVariant value;
        QString text;
    };
    const QDate day(2026, 12, 16);
    const Case cases[] = {
        {TTemplateVariable::tvText, TVariant(QStringLiteral(" public, sales ")), QStringLiteral(" public, sales ")},
        {TTemplateVariable::tvBoolean, TVariant(true), QStringLiteral("-1")},
        {TTemplateVariable::tvBoolean, TVariant(false), QStringLiteral("0")},
        {TTemplateVariable::tvInteger, TVariant(42), QStringLiteral("42")},
        {TTemplateVariable::tvDate, templatevars::DateValue(day), QStringLiteral("2026-12-16")},
        {TTemplateVariable::tvList, TVariant(1), QStringLiteral("1")},
        {TTemplateVariable::tvInteger, TVariant(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TTemplateVariable var;
        var.Type = c.type;
        // Every row gets the same two items, so that the value 1 of the list row is a valid
        // position.
        var.Items = {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 1}};
        var.Value = c.value;
        EXPECT_EQ(templatevars::StoredText(var), c.text);
        TTemplateVariable back = var;
        back.Value = templatevars::FromStoredText(var, c.text);
        EXPECT_EQ(templatevars::StoredText(back), c.text);
        // The type is compared as well as the text, because a 42 that came back as the string "42"
        // could still store as the same text.
        EXPECT_EQ(back.Value.Type(), c.value.Type());
    }
    // Text of another type gives no value rather than a wrong one.
    TTemplateVariable number;
    number.Type = TTemplateVariable::tvInteger;
    EXPECT_TRUE(templatevars::FromStoredText(number, QStringLiteral("many")).IsEmpty());
}

TEST(ImportObject, MembersAndTheFileCheck)
{
    ScriptRun run;
    TFileImport import;
    import.FileName = QStringLiteral("/data/a.csv");
    run.engine->AddNamedItem(QStringLiteral("Import"), &import);
    // Covers both directions of property access: FileName was set in C++ and is read by the
    // script, DefaultFileTypes is set by the script and read in C++ on the next line.
    EXPECT_EQ(run.run(QStringLiteral("Import.DefaultFileTypes = 'CSV|*.csv'; return Import.FileName + '|' + Import.InterfaceName")),
              QStringLiteral("/data/a.csv|TFileImport"));
    EXPECT_EQ(import.DefaultFileTypes, QStringLiteral("CSV|*.csv"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath(QStringLiteral("present.csv"));
    {
        // The inner block destroys the QFile, which closes it and writes its data out before the
        // check looks at the file.
        QFile f(present);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a;b\n");
    }
    // An empty result means the file can be imported; otherwise the result is the message for the
    // user.
    EXPECT_EQ(CheckImportFile(present), QString());
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_EQ(CheckImportFile(missing), QStringLiteral("Soubor %1 neexistuje.").arg(missing));
    // A folder does exist, so it must get the message about reading and not the one about a
    // missing file.
    EXPECT_EQ(CheckImportFile(dir.path()), QStringLiteral("Soubor %1 nelze číst.").arg(dir.path()));
    EXPECT_FALSE(CheckImportFile(QStringLiteral("  ")).isEmpty());
}
