// Model files found to break a reader once, each kept as it was found: a
// file either opens as a model whose saves are stable (saved, reopened and
// saved again it gives the same bytes) or is refused with the program's
// message, never silently and never with a crash.  They are read over the
// shipped definitions, which they name.

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/model_binary.h"
#include "model/modelclock.h"
#include "scripted_prompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ShippedDefinitions
{
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    TListModels OpenModels;

    ShippedDefinitions()
    {
        Definitions.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        Definitions.RefreshVariables();
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        Settings.Values.Backup = false;
    }
};

QByteArray ReadInputFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool CopyInput(const QString &name, const QString &to)
{
    return QFile::copy(QStringLiteral(BRINDLE_TEST_DATA "/inputs/") + name, to);
}

// Saves in the form of the name's suffix and opens the file again.
std::unique_ptr<TModel> SaveAndOpen(ShippedDefinitions &d, TModel &m, const QString &path, QByteArray &bytes)
{
    EXPECT_TRUE(m.SaveModelToFile(path));
    bytes = ReadInputFile(path);
    return OpenModelFile(path, &d.OpenModels, &d.Settings);
}

}  // namespace

TEST(ModelInputs, EachFileOpensWithStableSavesOrIsRefusedWithAMessage)
{
    struct Case
    {
        const char *file;
        const char *refusal;  // part of the message; nullptr: the file opens
    } cases[] = {
        // A foreign key's source list holds text that is not a number: the
        // step after the records that reads it refused it without a word.
        {"bad-key-source-list.dm2", "poškozený"},
    };
    ShippedDefinitions d;
    TFixedModelClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(CopyInput(QString::fromLatin1(c.file), path));
        ScriptedPrompt prompt;
        auto model = OpenModelFile(path, &d.OpenModels, &d.Settings);
        if (c.refusal) {
            EXPECT_EQ(model, nullptr);
            ASSERT_FALSE(prompt.messages.isEmpty());
            EXPECT_TRUE(prompt.messages.last().contains(QString::fromUtf8(c.refusal)))
                << prompt.messages.last().toStdString();
            continue;
        }
        ASSERT_NE(model, nullptr) << prompt.messages.join(QLatin1Char('\n')).toStdString();
        for (const char *suffix : {".dm2", ".dmx"}) {
            SCOPED_TRACE(suffix);
            QByteArray first, once, twice;
            auto reopened = SaveAndOpen(d, *model, dir.filePath(QStringLiteral("a") + QLatin1String(suffix)), first);
            ASSERT_NE(reopened, nullptr);
            auto again = SaveAndOpen(d, *reopened, dir.filePath(QStringLiteral("b") + QLatin1String(suffix)), once);
            ASSERT_NE(again, nullptr);
            SaveAndOpen(d, *again, dir.filePath(QStringLiteral("c") + QLatin1String(suffix)), twice);
            EXPECT_EQ(once, twice);
        }
    }
}
