#pragma once
// The model check of a model's definition, as the key tests run it on small
// models: the basic checks off, so what it says is what the definition's own
// check found.

#include "reverse_fixture.h"

#include "scripting/ModelVerification.h"

// The shipped definitions and settings loaded, prompts answered.
class TDefinitionCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { setDocumentSettings(&Env().Settings); }
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
};

// A column of the table, by the name of the definition's data type.
inline TAttribute *AddTypedColumn(TModel &model, const TEntity &table, const char *name, const char *type)
{
    auto *a = model.Attributes.AddNewItem();
    a->ENTITYID = table.ID();
    a->COLNAME = QString::fromLatin1(name);
    a->SetName(a->COLNAME);
    a->DATATYPEID = model.DataTypes->FindByNameCI(QString::fromLatin1(type))->ID();
    return a;
}

// Runs the check and expects it to say one error or warning that begins
// with `says`, or nothing where `says` is empty; the model passes the check
// unless it says an error.
inline void ExpectTheCheckSays(TModel &model, const char *says)
{
    model.VerificationSwitches = {};
    QStringList lines;
    const bool clean = RunVerificationScript(model, lines);
    QStringList said;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("Chyba - ")) || line.startsWith(QStringLiteral("Varování - ")))
            said << line;
    if (*says) {
        ASSERT_EQ(said.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(says))) << said[0].toStdString();
        EXPECT_EQ(clean, said[0].startsWith(QStringLiteral("Varování"))) << lines.join(u'\n').toStdString();
    } else {
        EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
        EXPECT_TRUE(clean) << lines.join(u'\n').toStdString();
    }
}
