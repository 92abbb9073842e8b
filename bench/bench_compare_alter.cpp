// Model comparison and the shipped "AlterScript" over the large model
// (PostgreSQL; Firebird, MariaDB and SQLite for their scripts): the old
// side is the model as built, the new side its copy with every tenth
// table changed (a table renamed, a column added, one dropped,
// one renamed, a type, a length, a default and a null changed, an index
// made unique, an alternate key dropped, a relation's action changed, a
// description changed), plus one table added and one dropped.  One
// iteration compares the two and runs the template into a file, at 500,
// 1,000, 2,000 and 4,000 tables; the time should grow in step.
//
// With BRINDLE_BENCH_KEEP_SCRIPTS naming a folder, each case leaves its
// script there (alter-<database>-<tables>.sql), so that two builds can be
// shown to write the same bytes.

#include "large_model.h"

#include "generation/compare_engine.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"
#include "scripting/AlterScriptRun.h"
#include "scripting/ScriptDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class TFileDialogs : public IScriptDialogs
{
public:
    QString Path;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return Path; }
    bool Confirm(const QString &) override { return false; }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    void ExecuteScript(const QString &, const QString &, const QString &, int, int) override {}
};

void ChangeEveryTenthTable(TModel &m)
{
    QHash<qint32, QList<TAttribute *>> columns;
    for (TAttribute *a : m.Attributes)
        columns[a->ENTITYID] << a;
    QList<TAttribute *> dropped;
    for (int i = 0; i < m.Entities.Count(); i += 10) {
        TEntity *e = m.Entities.Item(i);
        e->TABLENAME += QStringLiteral("_v2");
        e->DESCRIPTION = {QStringLiteral("changed")};
        const QList<TAttribute *> &cols = columns[e->ID()];
        QList<TAttribute *> plain;
        for (TAttribute *a : cols)
            if (!a->PK && !a->IsForeignKey() && a->DICTTYPEID == 0)
                plain << a;
        if (plain.size() >= 6) {
            plain[0]->COLNAME += QStringLiteral("_renamed");
            plain[1]->LENGTH += 10;
            plain[2]->DEFAULT = QStringLiteral("0");
            plain[3]->NOTNULL = !plain[3]->NOTNULL;
            plain[4]->DESCRIPTION = QStringLiteral("changed too");
            dropped << plain[5];
        }
        auto *added = m.Attributes.AddNewItem();
        added->ENTITYID = e->ID();
        added->SetName(QStringLiteral("added"));
        added->COLNAME = QStringLiteral("added");
        added->DATATYPEID = cols.isEmpty() ? 0 : cols.first()->DATATYPEID;
    }
    for (TAttribute *a : dropped)
        m.DeleteAttribute(a);
    for (int i = 0; i < m.Indexes.Count(); i += 10)
        m.Indexes.Item(i)->UNIQUE = !m.Indexes.Item(i)->UNIQUE;
    for (int i = 0; i < m.AlterKeys.Count(); i += 10)
        m.AlterKeys.Item(i)->ALTERKEYNAME += QStringLiteral("_v2");
    for (int i = 0; i < m.Relations.Count(); i += 10)
        m.Relations.Item(i)->PARENTDELETEINTEGRITY = RelationCode::ActionCascade;
    TEntity *fresh = m.AddEntity();
    fresh->SetName(QStringLiteral("fresh"));
    fresh->TABLENAME = QStringLiteral("fresh");
    m.DeleteEntity(m.Entities.Item(5)->ID());
}

// Copies the script of the case into the folder the environment names.
void KeepScript(const QString &path, qint64 database, qint64 tables)
{
    const QString folder = qEnvironmentVariable("BRINDLE_BENCH_KEEP_SCRIPTS");
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(QStringLiteral("alter-%1-%2.sql").arg(database).arg(tables));
    QFile::remove(target);
    QFile::copy(path, target);
}

// Arguments: the number of tables, the database definition.
void BM_CompareAndAlterScript(benchmark::State &state)
{
    auto large = MakeLargeModel(static_cast<int>(state.range(0)), static_cast<qint32>(state.range(1)));
    TModel &oldModel = *large->Model;
    TModel newModel(&large->OpenModels, &large->Settings);
    newModel.LoadFromXmlDocument(oldModel.XmlDocumentBytes());
    ChangeEveryTenthTable(newModel);
    QTemporaryDir dir;
    TFileDialogs dialogs;
    dialogs.Path = dir.filePath(QStringLiteral("alter.sql"));
    setScriptDialogs(&dialogs);
    int changed = 0;
    double compareMs = 0, scriptMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TProjZmeny changes;
        changes.NewModel = &newModel;
        changes.OldModel = &oldModel;
        if (!changes.Compare()) {
            state.SkipWithError("the comparison was refused");
            break;
        }
        compareMs = double(timer.restart());
        TAlterScriptRun run;
        run.Changes = &changes;
        run.NewModel = &newModel;
        run.OldModel = &oldModel;
        if (run.Run() != TAlterRunResult::Ran) {
            state.SkipWithError(("the script did not run: " + run.ErrorText).toStdString().c_str());
            break;
        }
        scriptMs = double(timer.elapsed());
        changed = 0;
        for (const auto &c : changes.Entities)
            changed += c->IsChanged() ? 1 : 0;
    }
    setScriptDialogs(nullptr);
    state.counters["changed_tables"] = changed;
    state.counters["compare_ms"] = compareMs;
    state.counters["script_ms"] = scriptMs;
    state.counters["script_bytes"] = double(QFileInfo(dialogs.Path).size());
    KeepScript(dialogs.Path, state.range(1), state.range(0));
}
// The comparison alone, for telling its share from the script's.
void BM_CompareOnly(benchmark::State &state)
{
    auto large = MakeLargeModel(static_cast<int>(state.range(0)));
    TModel &oldModel = *large->Model;
    TModel newModel(&large->OpenModels, &large->Settings);
    newModel.LoadFromXmlDocument(oldModel.XmlDocumentBytes());
    ChangeEveryTenthTable(newModel);
    for (auto _ : state) {
        TProjZmeny changes;
        changes.NewModel = &newModel;
        changes.OldModel = &oldModel;
        changes.Compare();
        int changed = 0;
        for (const auto &c : changes.Entities)
            changed += c->IsChanged() ? 1 : 0;
        benchmark::DoNotOptimize(changed);
    }
}
// The table counts, and 20,000 with BRINDLE_BENCH_LARGE.
std::vector<int64_t> CompareSizes()
{
    std::vector<int64_t> sizes{500, 1000, 2000, 4000};
    if (qEnvironmentVariableIsSet("BRINDLE_BENCH_LARGE"))
        sizes.push_back(20000);
    return sizes;
}

BENCHMARK(BM_CompareOnly)->ArgsProduct({CompareSizes()})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CompareAndAlterScript)
    ->ArgNames({"tables", "db"})
    ->ArgsProduct({CompareSizes(), {500, 520, 410, 600}})
    ->Unit(benchmark::kMillisecond);

} // namespace
