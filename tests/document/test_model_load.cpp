// What loading does after the records, the migrations of older files, the
// file lock and the other extensions of the binary form.

#include "docmodel_fixture.h"
#include "document/DefinitionStore.h"
#include "document/model_binary.h"
#include "document/model_savefile.h"
#include "document/model_xml.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <random>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::unique_ptr<TModel> SaveAndOpen(TDocFixture &f, TModel &m, const QString &path)
{
    m.SaveModelToFile(path);
    return OpenModelFile(path, &f.OpenModels, &f.Settings);
}

QByteArray ReadModelFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int CountPlacements(const TModel &m, qint32 submodelId, quint8 kind, qint32 objectId)
{
    int n = 0;
    for (const Tsubmod_item *p : m.SubmodelItems) {
        n += p->SubmodelId == submodelId && p->ObjectType == kind && p->ObjectId == objectId;
    }
    return n;
}

}  // namespace

TEST(ModelLoad, FilesOfOlderProgramVersionsAreMigrated)
{
    struct Case
    {
        const char *version;
        bool keysMarked;           // foreign keys imported, primary keys forced
        bool placementColourKept;  // relation placements keep their colour
    } cases[] = {{"2.8.9", true, false}, {"2.14.3", false, false}, {"2.15.0", false, true}, {"", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        TDocFixture f;
        f.Settings.Values.ProgramVersion = QString::fromLatin1(c.version);
        QTemporaryDir dir;
        auto m = f.NewModel();
        m->EnsureMainSubmodel();
        TEntity *p = build::Entity(*m, QStringLiteral("P"));
        TEntity *ch = build::Entity(*m, QStringLiteral("C"));
        TAttribute *key = build::Attribute(*m, *p, QStringLiteral("id"), true);
        TRelace *r = build::Relation(*m, *p, *ch);
        build::ForeignKey(*m, *ch, *key, *r, false);
        build::Placement(*m, 0, soRelation, r->ID())->Color = 0x123456;
        for (int i = 0; i < 2; ++i)
            m->ToDoItems.AddNew()->SetID(5 + 4 * i);

        auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("old.dm2")));
        ASSERT_NE(back, nullptr);
        const auto *fk = back->Attributes.Item(1);
        const auto *pk = back->Attributes.Item(0);
        EXPECT_EQ(fk->Imported, c.keysMarked);
        EXPECT_EQ(pk->FORCEDPK, c.keysMarked);
        EXPECT_EQ(back->ToDoItems.GetBase(0)->ID(), c.keysMarked ? 0 : 5);
        EXPECT_EQ(back->ToDoItems.GetBase(1)->ID(), c.keysMarked ? 1 : 9);
        const auto *placement = back->SubmodelItems.Item(0);
        EXPECT_EQ(placement->Color, c.placementColourKept ? 0x123456 : 0);
    }
}

TEST(ModelLoad, PlacementsAreTidiedAndLinked)
{
    TDocFixture f;
    QTemporaryDir dir;
    auto m = f.NewModel();
    m->EnsureMainSubmodel();
    TSubmodel *sales = m->AddSubmodel();
    TEntity *a = build::Entity(*m, QStringLiteral("A"));
    TEntity *b = build::Entity(*m, QStringLiteral("B"));
    TEntity *c = build::Entity(*m, QStringLiteral("C"));
    TRelace *ab = build::Relation(*m, *a, *b);
    TRelace *ac = build::Relation(*m, *a, *c);
    TRelace *self = build::Relation(*m, *a, *a);
    self->SetPoints({QPoint(1, 2)});
    build::Placement(*m, sales->ID(), soEntity, a->ID());
    build::Placement(*m, sales->ID(), soEntity, b->ID());
    build::Placement(*m, sales->ID(), soRelation, ac->ID());  // C is not in the submodel
    Tsubmod_item *selfPlacement = build::Placement(*m, sales->ID(), soRelation, self->ID());
    selfPlacement->SetPoints({QPoint(3, 4)});
    // Title items and free texts live only through their placements.
    TRazitko_item *shownItem = m->AddTitleItem();
    m->SubmodelItems.Item(m->SubmodelItems.Count() - 1)->SubmodelId = 0;
    m->TitleItems.AddNew();
    m->FreeTexts.AddNew();
    build::Placement(*m, 77, soEntity, a->ID());  // a submodel that does not exist
    // Two placements sharing an ID.
    Tsubmod_item *twin = build::Placement(*m, 0, soEntity, b->ID());
    Tsubmod_item *other = build::Placement(*m, 0, soEntity, c->ID());
    other->SetID(twin->ID());
    qint32 highestSaved = 0;
    for (Tsubmod_item *o : m->SubmodelItems)
        highestSaved = std::max(highestSaved, o->ID());

    auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("tidy.dm2")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TitleItems.Count(), 1);
    EXPECT_EQ(back->TitleItems.GetBase(0)->ID(), shownItem->ID());
    EXPECT_EQ(back->FreeTexts.Count(), 0);
    EXPECT_TRUE(back->SubmodelItems.IdsUnique());
    EXPECT_EQ(CountPlacements(*back, 77, soEntity, a->ID()), 0);
    EXPECT_EQ(CountPlacements(*back, sales->ID(), soRelation, ab->ID()), 1);
    EXPECT_EQ(CountPlacements(*back, sales->ID(), soRelation, ac->ID()), 0);
    for (Tsubmod_item *p : back->SubmodelItems) {
        if (p->ObjectType == soEntity) {
            EXPECT_EQ(p->Object, back->Entities.FindById(p->ObjectId));
        }
        if (p->ObjectType == soRelation && p->ObjectId == self->ID()) {
            EXPECT_TRUE(p->Points.isEmpty());
        }
    }
    // The later twin got an ID above every one the file held.
    EXPECT_EQ(back->SubmodelItems.FindInSubmodel(b->ID(), soEntity, 0)->ID(), twin->ID());
    EXPECT_GT(back->SubmodelItems.FindInSubmodel(c->ID(), soEntity, 0)->ID(), highestSaved);
    EXPECT_TRUE(back->Relations.FindById(self->ID())->BendPoints.isEmpty());
}

TEST(ModelLoad, TypesAUserDefinitionLostFallBackToItsDefault)
{
    for (const qint32 definitionId : {TDocFixture::DefId, 6000}) {
        TDocFixture f;
        f.Def->SetID(definitionId);
        QTemporaryDir dir;
        auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
        m->SetDatabaseId(definitionId);
        TEntity *e = build::Entity(*m, QStringLiteral("E"));
        build::Attribute(*m, *e, QStringLiteral("x"))->DATATYPEID = 99;
        m->DictTypes.AddDictType(QStringLiteral("d"), 98, 0, 0);
        auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("types.dm2")));
        ASSERT_NE(back, nullptr);
        const bool fixed = definitionId > 4999;
        EXPECT_EQ(back->Attributes.Item(0)->DATATYPEID,
                  fixed ? TDocFixture::TypeVarchar : 99);
        EXPECT_EQ(back->DictTypes.Item(0)->DATATYPEID,
                  fixed ? TDocFixture::TypeVarchar : 98);
    }
}

TEST(ModelLoad, AnOpenModelHoldsItsFileAgainstOthers)
{
    ScriptedPrompt prompt;
    TDocFixture f;
    f.Settings.Values.LockFiles = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.dm2"));
    auto first = f.NewModel();
    ASSERT_TRUE(first->SaveModelToFile(path));
    EXPECT_TRUE(first->LockHeld);
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(path));

    EXPECT_EQ(OpenModelFile(path, &f.OpenModels, &f.Settings), nullptr);
    ASSERT_FALSE(prompt.messages.isEmpty());
    EXPECT_TRUE(prompt.messages.last().contains(QStringLiteral("je otevřen jinde")));
    const QByteArray bytes = ReadModelFile(path);
    auto second = f.NewModel();
    build::Entity(*second, QStringLiteral("X"));
    EXPECT_THROW(second->SaveModelToFile(path), EFileError);
    EXPECT_EQ(ReadModelFile(path), bytes);

    // The holder itself saves again and keeps holding the file.
    build::Entity(*first, QStringLiteral("Y"));
    ASSERT_TRUE(first->SaveModelToFile(path));
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(path));
    first.reset();
    EXPECT_FALSE(TModel::IsFileLockedElsewhere(path));
    auto reopened = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->LockHeld);
    EXPECT_EQ(reopened->Entities.Count(), 1);

    // Without the setting nothing is held.
    reopened.reset();
    f.Settings.Values.LockFiles = false;
    auto free = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->LockHeld);
    EXPECT_FALSE(TModel::IsFileLockedElsewhere(path));
}

TEST(ModelLoad, ADeclinedSaveKeepsTheLockOnTheOldFile)
{
    ScriptedPrompt prompt;
    TDocFixture f;
    f.Settings.Values.LockFiles = true;
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.dm2"));
    const QString readOnly = dir.filePath(QStringLiteral("ro.dm2"));
    QFile ro(readOnly);
    ASSERT_TRUE(ro.open(QIODevice::WriteOnly));
    ro.close();
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    auto m = f.NewModel();
    int afterSave = 0;
    m->OnAfterSave = [&](TModel &) { ++afterSave; };
    ASSERT_TRUE(m->SaveModelToFile(own));
    EXPECT_EQ(afterSave, 1);
    prompt.answers.push_back(IUserPrompt::No);
    EXPECT_FALSE(m->SaveModelToFile(readOnly));
    EXPECT_EQ(afterSave, 1);
    EXPECT_EQ(m->FileName, own);
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(own));
}

TEST(ModelLoad, VersionAndOlderModelFilesUseTheBinaryForm)
{
    struct Case
    {
        const char *name, *backup;
    } cases[] = {{"12345678.DV2", "12345678.~V2"}, {"old.dmr", "old.~mr"}, {"model.dm2", "model.~m2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDocFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        auto m = f.NewModel();
        build::Entity(*m, QStringLiteral("E"));
        ASSERT_TRUE(m->SaveModelToFile(path));
        const QByteArray first = ReadModelFile(path);
        build::Entity(*m, QStringLiteral("F"));
        ASSERT_TRUE(m->SaveModelToFile(path));
        EXPECT_EQ(ReadModelFile(dir.filePath(QString::fromLatin1(c.backup))), first);
        auto back = OpenModelFile(path, &f.OpenModels, &f.Settings);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Entities.Count(), 2);
    }
}

// ----------------------------------------------- temporaries of a save
//
// A save killed part-way leaves the previous file on its way to the backup
// name ("<backup>.new") and, on a file system without unnamed files or in
// the moment before the rename, QSaveFile's content under the file's name
// with six letters after it.

TEST(ModelLoad, LeftoversOfAKilledSaveGoWhenTheModelIsOpenedOrSaved)
{
    struct Leftover
    {
        const char *name;
        const char *content;  // "dm2", "dmx": a model file of the form; "held": one a running save holds
        bool removed;
    };
    const Leftover leftovers[] = {
        {"sales.~m2.new", "dm2", true},      {"sales.dm2.onsnFZ", "dm2", true},
        {"sklad.~mx.new", "dmx", true},      {"sklad.dmx.QwErTy", "dmx", true},
        {"sales.dm2.backup", "dm2", false},  // a user's own name: one case only
        {"sales.dm2.BACKUP", "dm2", false},  {"sales.dm2.Kopie1", "dm2", false},
        {"sales.dm2.Zaloha", "dm2", false},  // a capitalised word
        {"other.dm2.onsnFZ", "dm2", false},  // another model's
        {"sales.dm2.AbCdEf", "notes", false},  // not a model file
        {"sales.dm2.HeLdXx", "held", false},
    };
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "saved" : "opened");
        TDocFixture f;
        QTemporaryDir dir;
        auto m = f.NewModel();
        build::Entity(*m, QStringLiteral("E"));
        ASSERT_TRUE(m->SaveModelToFile(dir.filePath(QStringLiteral("sales.dm2"))));
        ASSERT_TRUE(m->SaveModelToFile(dir.filePath(QStringLiteral("sklad.dmx"))));
        const QByteArray binary = ReadModelFile(dir.filePath(QStringLiteral("sales.dm2")));
        const QByteArray xml = ReadModelFile(dir.filePath(QStringLiteral("sklad.dmx")));
        int held = -1;
        for (const Leftover &l : leftovers) {
            const QString path = dir.filePath(QString::fromLatin1(l.name));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QByteArray content(l.content);
            file.write(content == "dmx" ? xml : content == "notes" ? content : binary);
            file.close();
            if (content == "held") {
                held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
                HoldSaveTemporary(held);
            }
        }
        std::unique_ptr<TModel> sales, sklad;
        if (bySave) {
            ASSERT_TRUE(m->SaveModelToFile(dir.filePath(QStringLiteral("sales.dm2"))));
            ASSERT_TRUE(m->SaveModelToFile(dir.filePath(QStringLiteral("sklad.dmx"))));
        } else {
            sales = OpenModelFile(dir.filePath(QStringLiteral("sales.dm2")), &f.OpenModels, &f.Settings);
            sklad = OpenModelFile(dir.filePath(QStringLiteral("sklad.dmx")), &f.OpenModels, &f.Settings);
            ASSERT_NE(sales, nullptr);
            ASSERT_NE(sklad, nullptr);
        }
        for (const Leftover &l : leftovers)
            EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(l.name))), !l.removed) << l.name;
        ::close(held);
    }
}

TEST(ModelLoad, ASavesTemporaryIsNeverOpenedAsAModel)
{
    struct Case
    {
        const char *name;
        bool temporary;
    } cases[] = {{"sales.~m2.new", true},  {"sales.dm2.onsnFZ", true},  {"sklad.~mx.new", true},
                 {"OLD.DMR.xYzWvU", true}, {"12345678.~V2.new", true},  {"sales.dm2", false},
                 {"sales.dm2.backup", false}, {"notes.new", false},     {"sales.~m2", false},
                 {"sales.txt.onsnFZ", false}, {"sales.dm2.Zaloha", false}};
    TDocFixture f;
    QTemporaryDir dir;
    auto m = f.NewModel();
    const QString model = dir.filePath(QStringLiteral("model.dm2"));
    ASSERT_TRUE(m->SaveModelToFile(model));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsModelSaveTemporaryName(QStringLiteral("/some/folder/") + QLatin1String(c.name)), c.temporary);
        if (!c.temporary)
            continue;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::copy(model, path));
        ScriptedPrompt prompt;
        EXPECT_EQ(OpenModelFile(path, &f.OpenModels, &f.Settings), nullptr);
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("dočasný soubor"))) << prompt.messages[0].toStdString();
        EXPECT_TRUE(QFile::exists(path));  // refused, not removed
    }
}

// ------------------------------------------------------ damaged examples
//
// Every shipped example in both forms with single bits flipped: the file
// either opens as a model that saves and reopens to the same bytes, or the
// user is told why it does not open and nothing of it stays behind. An
// exception nobody reported, a crash or a hang fails the sweep.

namespace {

// The shipped definitions the examples are made for, and fresh settings.
struct TShippedEnvironment
{
    TDefinitionStore Store;
    TDefaultDocumentSettings Settings;
    TListModels Models;

    TShippedEnvironment()
    {
        Store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        Store.LoadUserDefinitions(QString());
        Settings.DefinitionList = &Store.Definitions;
        Settings.CustomList = &Store.Overrides;
        Settings.Values.LockFiles = true;
    }
};

void WriteDamagedFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A seed that stays the same across runs and machines (Qt's own string
// hash may use the processor's instructions).
quint32 Fnv1a(const QString &text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 16777619u;
    return h;
}

// What became of one damaged file; empty when it behaved.  With
// otherForm, what opened must also go through the other form and come back
// to the same bytes.
std::string OpenDamaged(TShippedEnvironment &env, const QDir &dir, const QString &suffix, const QByteArray &bytes,
                        bool otherForm = false)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.") + suffix);
    WriteDamagedFile(damaged, bytes);
    ScriptedPrompt prompt;
    std::unique_ptr<TModel> model;
    try {
        model = OpenModelFile(damaged, &env.Models, &env.Settings);
    } catch (const std::exception &e) {
        return std::string("escaped the reader: ") + e.what();
    }
    if (!model) {
        if (prompt.messages.isEmpty())
            return "failed without a message";
        if (env.Models.Count() != 0)
            return "a model that failed stays registered";
        if (TModel::IsFileLockedElsewhere(damaged))
            return "a model that failed holds its file";
        return {};
    }
    // A model may open with a warning (a record begun inside another is
    // dropped, and the user told); what opened must then save whole.
    prompt.messages.clear();
    if (otherForm) {
        // What opened comes back from either form as it opened, as the XML
        // form shows it (but for the time of the save, which only the
        // binary form stamps).  Read back without locks: the model holds
        // the files it saves.
        const auto shown = [](TModel &m) {
            QByteArray x = m.XmlDocumentBytes();
            const qsizetype from = x.indexOf("<MODIFIED>"), to = x.indexOf("</MODIFIED>");
            if (from >= 0 && to > from)
                x.remove(from, to - from);
            return x;
        };
        const QByteArray opened = shown(*model);
        for (const char *form : {"dm2", "dmx"}) {
            const QString path = dir.filePath(QStringLiteral("form.") + QLatin1String(form));
            QFile::remove(path);
            try {
                if (!model->SaveModelToFile(path))
                    return std::string("does not save as ") + form;
                model->SetFileLock(false);
                TModel back(&env.Models, &env.Settings);
                if (!back.LoadFromFile(path))
                    return std::string("what it saved as ") + form + " does not open";
                if (shown(back) != opened)
                    return std::string("what it saved as ") + form + " reads back otherwise";
            } catch (const EBrindleError &e) {
                return std::string("saved as ") + form + ": " + e.message().toStdString();
            }
        }
    }
    const QString first = dir.filePath(QStringLiteral("first.") + suffix);
    const QString second = dir.filePath(QStringLiteral("second.") + suffix);
    QFile::remove(first);
    QFile::remove(second);
    try {
        model->SaveModelToFile(first);
        model.reset();
        auto again = OpenModelFile(first, &env.Models, &env.Settings);
        if (!again)
            return "what it saved does not open: " + prompt.messages.join(QLatin1Char('|')).toStdString();
        again->SaveModelToFile(second);
    } catch (const EBrindleError &e) {
        return "the opened model does not save: " + e.message().toStdString();
    }
    QFile a(first), b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        return "the second save differs from the first";
    return {};
}

}  // namespace

TEST(ModelLoad, DamagedExamplesAreReportedOrOpenWhole)
{
    TFixedModelClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    TShippedEnvironment env;
    const QDir examples(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.dm2")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two flips found once, kept as fixed cases that go through both forms:
    // a blank of the XML form turned NUL (XML holds none: the file is
    // refused), and an "M" in a line of the binary form turned CR (the line
    // parts there, as the XML form parts it, and stays parted in both).
    {
        const QString copy = dir.filePath(QStringLiteral("example.dm2"));
        ASSERT_TRUE(QFile::copy(examples.filePath(files.first()), copy));
        ScriptedPrompt quiet;
        auto example = OpenModelFile(copy, &env.Models, &env.Settings);
        ASSERT_NE(example, nullptr);
        example->SCRIPTBEFORE << QStringLiteral("Mezi QZX radky");
        const QString binary = dir.filePath(QStringLiteral("lines.dm2"));
        ASSERT_TRUE(example->SaveModelToFile(binary));
        QByteArray xml = example->XmlDocumentBytes();
        QByteArray dm2 = ReadModelFile(binary);
        example.reset();
        QFile::remove(copy);
        const qsizetype blank = xml.indexOf("Mezi QZX") + 4, letter = dm2.indexOf("Mezi QZX");
        ASSERT_GT(blank, 3);
        ASSERT_GE(letter, 0);
        xml[blank] = char(xml[blank] ^ 0x20);
        dm2[letter] = char(dm2[letter] ^ 0x40);
        EXPECT_EQ(OpenDamaged(env, QDir(dir.path()), QStringLiteral("dmx"), xml, true), "");
        EXPECT_EQ(OpenDamaged(env, QDir(dir.path()), QStringLiteral("dm2"), dm2, true), "");

        ScriptedPrompt told;
        EXPECT_EQ(OpenModelFile(dir.filePath(QStringLiteral("damaged.dmx")), &env.Models, &env.Settings), nullptr);
        ASSERT_EQ(told.messages.size(), 1);
        EXPECT_TRUE(told.messages[0].contains(QStringLiteral("NUL"))) << told.messages[0].toStdString();
        WriteDamagedFile(dir.filePath(QStringLiteral("damaged.dm2")), dm2);
        auto parted = OpenModelFile(dir.filePath(QStringLiteral("damaged.dm2")), &env.Models, &env.Settings);
        ASSERT_NE(parted, nullptr);
        EXPECT_EQ(parted->SCRIPTBEFORE.mid(parted->SCRIPTBEFORE.size() - 2),
                  (QStringList{QString(), QStringLiteral("ezi QZX radky")}));
    }
    // 150 flips of each of the ten files: single faults of this kind
    // showed up a few in a thousand.
    constexpr int FlipsPerFile = 150;
    for (const QString &name : files) {
        // The XML form is the example as this program writes it.
        QByteArray xml;
        {
            // Opened from a copy: a model holds its file locked, and other
            // test programs read the shipped examples at the same time.
            const QString copy = dir.filePath(QStringLiteral("example.dm2"));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(examples.filePath(name), copy)) << name.toStdString();
            ScriptedPrompt quiet;
            auto example = OpenModelFile(copy, &env.Models, &env.Settings);
            ASSERT_NE(example, nullptr) << name.toStdString();
            xml = example->XmlDocumentBytes();
        }
        const std::pair<QString, QByteArray> forms[] = {{QStringLiteral("dm2"), ReadModelFile(examples.filePath(name))},
                                                        {QStringLiteral("dmx"), xml}};
        for (const auto &[suffix, original] : forms) {
            // A fixed seed per file and form: the same flips on every run.
            std::mt19937 random(Fnv1a(name + suffix));
            for (int i = 0; i < FlipsPerFile; ++i) {
                const quint32 draw = random();
                const qsizetype at = qsizetype(draw % quint32(original.size()));
                const int bit = int((draw >> 24) % 8);
                QByteArray bytes = original;
                bytes[at] = char(bytes[at] ^ (1 << bit));
                const std::string fault = OpenDamaged(env, QDir(dir.path()), suffix, bytes);
                EXPECT_TRUE(fault.empty()) << name.toStdString() << " as " << suffix.toStdString() << ", byte " << at
                                           << " bit " << bit << ": " << fault;
            }
        }
    }
}
