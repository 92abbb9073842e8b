#pragma once
// What the fuzz targets share: the abort on a broken rule, a prompt that
// answers nothing and keeps what it was told, a private folder for the
// files a reader needs on disk, and the shipped definitions with the
// document settings that bind a model to them.

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/model_binary.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/prompt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

inline void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken rule: %s\n", what);
        std::abort();
    }
}

// Every question gets its safe answer (No, Cancel, Ok): no reader may need a
// Yes to stay sound, and file and script commands of a model's templates
// are refused this way.
class SilentPrompt : public IUserPrompt
{
public:
    QStringList messages;
    void showMessage(const QString &text, Icon) override { messages << text; }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        messages << text;
        return buttons == YesNoCancel || buttons == YesNoCancelAll ? Cancel : buttons == YesNo ? No : Ok;
    }
    void processEvents() override {}
};

inline SilentPrompt &Prompt()
{
    static SilentPrompt prompt;
    static const bool installed = (setUserPrompt(&prompt), true);
    (void)installed;
    return prompt;
}

// One folder per process, gone when it ends; in memory where the system has
// such a folder, because the savers sync every file they write, and a sync
// to disk would cost more than the whole run of the reader.
inline const QTemporaryDir &Dir()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/brindle-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/brindle-fuzz-XXXXXX"));
    Check(dir.isValid(), "temporary folder");
    return dir;
}

inline QString PathIn(const QString &name) { return Dir().filePath(name); }

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "writing the input file");
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly), "reading a written file");
    return file.readAll();
}

inline QString ShippedFile(const char *name)
{
    return QStringLiteral(BRINDLE_SHIPPED_DATA "/") + QString::fromLatin1(name);
}

// The shipped definitions, read once, and settings that bind models to them
// with no backup and no file lock.  The clock is fixed, so that a save
// stamps the same moment every time.
struct Shipped
{
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    TListModels OpenModels;
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};

    Shipped()
    {
        Definitions.LoadFromFile(ShippedFile("Brindle.TS2"));
        Definitions.RefreshVariables();
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        Settings.Values.Backup = false;
        Settings.Values.LockFiles = false;
        setDocumentSettings(&Settings);
        Prompt();
    }

    static Shipped &Get()
    {
        static Shipped shipped;
        return shipped;
    }

    std::unique_ptr<TModel> NewModel() { return std::make_unique<TModel>(&OpenModels, &Settings); }

    // A model read from a file that must load.
    std::unique_ptr<TModel> Open(const QString &path)
    {
        auto model = OpenModelFile(path, &OpenModels, &Settings);
        Check(model != nullptr, "a fixture model loads");
        return model;
    }
};

inline QString Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz
