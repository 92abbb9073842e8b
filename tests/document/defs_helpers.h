/*
 * These helpers write and read test files as windows-1250 bytes and compare two definitions or two
 * overrides through Google Test checks. ExpectSameDefinition and ExpectSameOverride both start
 * with ExpectSameAbs for the common part and then add the fields of their own type. Differences
 * are reported as test failures and not returned, so a caller learns of them only through the
 * test's state.
 */
#pragma once
// Shared pieces of the definition tests: temporary files in windows-1250 and
// a field-by-field comparison of definitions and overrides.

#include "document/ModelDefs.h"
#include "model/codepage.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_types.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The macro must expand to a string literal, because it is joined with the file name at compile
// time.
inline QString FixturePath() { return QStringLiteral(BRINDLE_TEST_DATA "/Brindle.TS2"); }

// An existing file is replaced. The assertion leaves only this helper, so a test goes on after a
// failed open unless it checks for the failure itself.
inline void WriteCp1250(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(EncodeCp1250(text));
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart has to check for the file first.
inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString ReadCp1250(const QString &path) { return DecodeCp1250(ReadBytes(path)); }

// Every stored field of the common part, the templates and user editors
// through their own comparison.
inline void ExpectSameAbs(TModelDefAbs &a, TModelDefAbs &b)
{
    SCOPED_TRACE(a.Name().toStdString());
    EXPECT_EQ(a.ID(), b.ID());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.GUID(), b.GUID());
    EXPECT_EQ(a.Variables.GetLines(), b.Variables.GetLines());
    // The counts must agree before the loop, which uses a's count to index both lists. Elements
    // are paired by position, so equal templates in a different order fail.
    ASSERT_EQ(a.Templates.Count(), b.Templates.Count());
    for (int i = 0; i < a.Templates.Count(); ++i) {
        TTemplate *ta = a.Templates.GetTemplate(i), *tb = b.Templates.GetTemplate(i);
        EXPECT_TRUE(ta->IsEqualTo(*tb)) << ta->Name().toStdString();
        // Compared on their own, so the verdict on these fields does not depend on what IsEqualTo
        // looks at.
        EXPECT_EQ(ta->Level, tb->Level);
        EXPECT_EQ(ta->Value, tb->Value);
        EXPECT_EQ(ta->LanguageWin, tb->LanguageWin);
        EXPECT_EQ(ta->Category, tb->Category);
    }
    ASSERT_EQ(a.UserEdits.Count(), b.UserEdits.Count());
    for (int i = 0; i < a.UserEdits.Count(); ++i)
        EXPECT_TRUE(a.UserEdits.GetBase(i)->IsEqualTo(*b.UserEdits.GetBase(i)));
}

inline void ExpectSameDefinition(TModelDef &a, TModelDef &b)
{
    // A count mismatch in there ends only that call; the fields below are still compared and
    // reported.
    ExpectSameAbs(a, b);
    EXPECT_EQ(a.MaxLengthTableName, b.MaxLengthTableName);
    EXPECT_EQ(a.MaxLengthColName, b.MaxLengthColName);
    EXPECT_EQ(a.MaxLengthIndexName, b.MaxLengthIndexName);
    EXPECT_EQ(a.DefaultChar, b.DefaultChar);
    EXPECT_EQ(a.InvalidCharacters, b.InvalidCharacters);
    EXPECT_EQ(a.DefaultTypeId, b.DefaultTypeId);
    EXPECT_EQ(a.DelimCharactersParser, b.DelimCharactersParser);
    EXPECT_EQ(a.DelimCharactersScript, b.DelimCharactersScript);
    EXPECT_EQ(a.DefaultForeignKeyName, b.DefaultForeignKeyName);
    EXPECT_EQ(a.Disabled, b.Disabled);
    EXPECT_EQ(a.Keywords, b.Keywords);
    EXPECT_EQ(a.Description, b.Description);
    // From here a mismatch ends the function, so differing data type counts leave the text object
    // types unchecked.
    ASSERT_EQ(a.DataTypes.Count(), b.DataTypes.Count());
    for (int i = 0; i < a.DataTypes.Count(); ++i) {
        auto *ta = a.DataTypes.Item(i);
        auto *tb = b.DataTypes.Item(i);
        EXPECT_TRUE(ta->IsEqualTo(*tb)) << ta->Name().toStdString();
        EXPECT_EQ(ta->PHNAME, tb->PHNAME);
        EXPECT_EQ(ta->TRANSFORMCODE, tb->TRANSFORMCODE);
        EXPECT_EQ(ta->TRANSFORMTO, tb->TRANSFORMTO);
        EXPECT_EQ(ta->MAXLENGTH, tb->MAXLENGTH);
        EXPECT_EQ(ta->DEFAULTDECIMAL, tb->DEFAULTDECIMAL);
    }
    ASSERT_EQ(a.TextObjectTypes.Count(), b.TextObjectTypes.Count());
    for (int i = 0; i < a.TextObjectTypes.Count(); ++i)
        EXPECT_TRUE(a.TextObjectTypes.GetBase(i)->IsEqualTo(*b.TextObjectTypes.GetBase(i)));
}

inline void ExpectSameOverride(TCustomModelDef &a, TCustomModelDef &b)
{
    ExpectSameAbs(a, b);
    // DefaultTypeId and Disabled are not covered by ExpectSameAbs, so they are checked here as
    // well as in ExpectSameDefinition.
    EXPECT_EQ(a.DefaultTypeId, b.DefaultTypeId);
    EXPECT_EQ(a.Disabled, b.Disabled);
    EXPECT_EQ(a.DefaultTrigger, b.DefaultTrigger);
    EXPECT_EQ(a.DefaultStoredProcedure, b.DefaultStoredProcedure);
    EXPECT_EQ(a.DefaultView, b.DefaultView);
}
