// The transfer to another database: every example model goes to every
// other shipped definition under several choices of what to leave behind.
// The source model is byte for byte what it was, the copy is bound to the
// target, holds nothing of what was left behind, and its script runs on
// the target's server, whose catalog then holds the copy.
#include "qt_gtest_print.h"

#include "e2e_helpers.h"

#include "document/ModelDefs.h"
#include "generation/TransferModel.h"
#include "model/modelclock.h"
#include "model/streamy.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"

#include <QDateTime>

#include <ostream>
#include <vector>

namespace {

// One named choice of options. Name becomes the tail of the generated test name, so it may hold
// only letters, digits and underscores and must differ between the choices.
struct TStripChoice
{
    const char *Name;
    // An option that an entry of kStripChoices doesn't name keeps the default that
    // TTransferOptions gives it.
    TTransferOptions Options;
};

// The author's procedures, views and triggers are in the source server's
// dialect, so every choice leaves them behind; the choices differ in what
// else goes.
const TStripChoice kStripChoices[] = {
    {"keep_structure", {.UserTriggers = false, .Procedures = false, .Views = false}},
    {"no_indexes", {.Indexes = false, .UserTriggers = false, .Procedures = false, .Views = false, .IndexStorage = false}},
    {"bare_tables",
     {.ReferentialIntegrity = false, .Triggers = false, .Indexes = false, .EntityStorage = false, .UserTriggers = false,
      .Procedures = false, .Views = false, .IndexStorage = false}},
};

struct TTransferCase
{
    TExampleServer From, To;
    // Points into kStripChoices, whose static lifetime covers every test run; the case owns
    // nothing.
    const TStripChoice *Strip;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TTransferCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TTransferCase &c, std::ostream *os)
{
    *os << ExampleFileStem(c.From).toStdString() << " -> " << ExampleFileStem(c.To).toStdString() << " "
        << c.Strip->Name;
}

// Four servers, each to the three others, under three choices: 4 * 3 * 3 = 36 cases. A new entry
// in either array multiplies the number of scripts run on the servers.
std::vector<TTransferCase> EveryTransfer()
{
    const TExampleServer all[] = {TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                  TExampleServer::SQLite};
    std::vector<TTransferCase> cases;
    // The innermost loop binds strip by reference, so the stored pointer is that of the array's
    // element; a copy would leave it dangling.
    for (TExampleServer from : all)
        for (TExampleServer to : all)
            if (from != to)
                for (const TStripChoice &strip : kStripChoices)
                    cases.push_back({from, to, &strip});
    return cases;
}

QByteArray Snapshot(TModel &m)
{
    TLargeMemoryStream stream;
    m.SaveToStream(stream);
    return stream.data();
}

// Procedures, views and triggers share the Triggers list and differ by TYPE; each comparison adds
// 1 or 0.
int CountKind(const TModel &m, quint8 kind)
{
    int n = 0;
    for (const TTrigger *t : m.Triggers)
        n += t->TYPE == kind;
    return n;
}

class Transfer : public ::testing::TestWithParam<TTransferCase>
{
};

TEST_P(Transfer, CopyRunsOnTheTargetAndTheSourceStays)
{
    const TTransferCase c = GetParam();
    const TTransferOptions &o = c.Strip->Options;
    // Set up before the source is built and alive until the test ends, so the two snapshots can't
    // differ by the time of day.
    TFixedModelClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    auto source = BuildErExample(c.From, &Env().Models, &Env().Settings);
    // Cleared so that a true Changed after the transfer can only come from the transfer. The
    // snapshot follows this call, so whatever it alters is already in the bytes compared.
    source->SetModified(false);
    const QByteArray before = Snapshot(*source);

    TModelDef *target = Env().Store.Definitions.GetById(ExampleDefinitionId(c.To));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(TransferTargets(*source).contains(target));
    QStringList log;
    std::unique_ptr<TModel> copy;
    // FAIL returns from the test, so past this block the transfer has returned a copy. The message
    // of the exception goes into the report, as gtest alone wouldn't show it.
    try {
        copy = TransferModel(*source, *target, o, log);
    } catch (const EBrindleError &e) {
        FAIL() << "transfer failed: " << e.message().toStdString();
    }

    EXPECT_EQ(Snapshot(*source), before);
    EXPECT_FALSE(source->Changed);
    EXPECT_EQ(source->DATABASEID, ExampleDefinitionId(c.From));
    // The test holds the copy by unique_ptr, yet the transfer must also have entered it in the
    // model list that the source was built with.
    EXPECT_TRUE(Env().Models.Contains(copy.get()));

    TModel &m = *copy;
    EXPECT_EQ(m.DATABASEID, target->ID());
    EXPECT_TRUE(m.Changed);
    EXPECT_TRUE(m.FileName.isEmpty());
    EXPECT_NE(m.ModelGuid, source->ModelGuid);
    EXPECT_EQ(m.Entities.Count(), source->Entities.Count());
    // Checked without a condition because all three choices turn these kinds off; a choice that
    // kept one would need an if, as the options below have.
    EXPECT_EQ(CountKind(m, TTrigger::tTypeProc), 0);
    EXPECT_EQ(CountKind(m, TTrigger::tTypeView), 0);
    EXPECT_EQ(CountKind(m, TTrigger::tTypeTrig), 0);
    // QStringList::contains compares whole entries, so this line must stand in the log exactly as
    // written.
    EXPECT_TRUE(log.contains(QStringLiteral("Převod dokončen")));
    if (!o.Indexes) {
        EXPECT_EQ(m.Indexes.Count() + m.IndexItems.Count(), 0);
    }
    if (!o.IndexStorage) {
        for (const TIndex *index : m.Indexes)
            EXPECT_TRUE(index->STORAGE.isEmpty()) << index->Name().toStdString();
    }
    for (const TEntity *e : m.Entities) {
        if (!o.EntityStorage) {
            EXPECT_TRUE(e->STORAGE.isEmpty()) << e->TABLENAME.toStdString();
        }
        if (!o.Triggers) {
            EXPECT_TRUE(e->USERTRIGGER.isEmpty()) << e->TABLENAME.toStdString();
        }
    }
    if (!o.ReferentialIntegrity) {
        for (const TRelace *r : m.Relations)
            EXPECT_EQ(r->PARENTUPDATEINTEGRITY + r->PARENTDELETEINTEGRITY, 0) << r->Name().toStdString();
    }

    // Text objects and index expressions are the source server's SQL too.
    m.TextObjects.Clear();
    // Runs backwards because DeleteItem moves the later items down: with items 0, 1, 2, deleting 1
    // puts the old 2 in its place, and that one has been visited already. An index with only a
    // filter stays, without the filter; one with an expression goes entirely.
    for (int i = m.Indexes.Count() - 1; i >= 0; --i) {
        auto *index = m.Indexes.Item(i);
        index->FILTER.clear();
        if (!index->EXPRESSION.isEmpty())
            m.Indexes.DeleteItem(i);
    }
    TScratchDatabase db(KindOf(c.To));
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // Has to precede GenerateOrFail, since the script is made from the model as this call leaves
    // it.
    MakeAccountsUnique(m, db);
    const QString script = GenerateOrFail(m, {.Drops = false});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult run = db.Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
    // Compares with the model as trimmed above, so the text objects, filters and expression
    // indexes taken out are not expected in the catalog.
    ExpectCatalogMatches(m, db);
}

// Gives names of the form source_to_target_choice, for example one ending in _bare_tables. The
// pair and the choice together make each name unique, which gtest demands.
INSTANTIATE_TEST_SUITE_P(EveryPair, Transfer, ::testing::ValuesIn(EveryTransfer()), [](const auto &info) {
    return (ExampleFileStem(info.param.From) + QStringLiteral("_to_") + ExampleFileStem(info.param.To) + u'_' +
            QString::fromLatin1(info.param.Strip->Name))
        .toStdString();
});

// Nothing to convert to when every other definition is hidden, and the
// model's own definition is never offered.
TEST(TransferTargetsList, OnlyEnabledOtherDefinitionsInNameOrder)
{
    auto source = BuildErExample(TExampleServer::PostgreSQL, &Env().Models, &Env().Settings);
    const QList<TModelDef *> targets = TransferTargets(*source);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(targets.isEmpty());
    for (qsizetype i = 0; i < targets.size(); ++i) {
        EXPECT_NE(targets[i]->ID(), source->DATABASEID);
        if (i > 0) {
            // Less or equal, so two definitions of the same name may stand next to each other.
            EXPECT_LE(QString::localeAwareCompare(targets[i - 1]->Name(), targets[i]->Name()), 0);
        }
    }
    TModelDef *own = Env().Store.Definitions.GetById(source->DATABASEID);
    ASSERT_NE(own, nullptr);
    QStringList log;
    // The refusal must come as an exception. ADD_FAILURE records the failure when the call returns
    // normally, and the catch accepts only this exact message.
    try {
        TransferModel(*source, *own, {}, log);
        ADD_FAILURE() << "a transfer to the same database went through";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nemohu převádět na stejnou platformu"));
    }
}

} // namespace
