// SQLite numbers a column by AUTOINCREMENT only when it is the table's whole
// primary key: the definition's model check names any other use before
// generation, and a script made anyway never drops a key column in silence.
// Each row is one small table; the server says what the script made.
#include "definition_check.h"

#include <functional>

namespace {

struct TNumberedModel
{
    std::unique_ptr<TModel> Model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    TEntity *Table = nullptr;
    TAttribute *Id = nullptr, *Line = nullptr;

    TNumberedModel()
    {
        Model->SetDatabaseId(600);
        Table = Model->AddEntity();
        Table->SetName(QStringLiteral("ticket"));
        Table->TABLENAME = QStringLiteral("ticket");
        Id = Column("id", "Integer autoincrement");
        Id->SetPK(true);
        Id->NOTNULL = true;
        Line = Column("line", "Integer");
    }
    TAttribute *Column(const char *name, const char *type) { return AddTypedColumn(*Model, *Table, name, type); }
};

struct TNumberedCase
{
    const char *What;
    std::function<void(TNumberedModel &)> Change;
    const char *Says;  // the start of the line the check writes; "" for none
    bool Runs;
    const char *Key;  // the table's key columns on the server, when the script runs
    bool Numbered;    // the server keeps a sequence for the table
};

const TNumberedCase NumberedCases[] = {
    {"the whole key", [](TNumberedModel &) {}, "", true, "id", true},
    {"a plain integer key", [](TNumberedModel &m) { m.Id->DATATYPEID = m.Model->DataTypes->FindByNameCI(QStringLiteral("Integer"))->ID(); },
     "", true, "id", false},
    // The script fails on the server rather than keep only one of the key's columns.
    {"part of a key of two columns",
     [](TNumberedModel &m) {
         m.Line->SetPK(true);
         m.Line->NOTNULL = true;
     },
     "Chyba - Sloupec \"id\" v tabulce \"ticket\" je typu Integer autoincrement, ale není celým primárním klíčem", false, "",
     false},
    {"a column outside the key",
     [](TNumberedModel &m) {
         m.Id->SetPK(false);
         m.Line->SetPK(true);
         m.Line->NOTNULL = true;
     },
     "Chyba - Sloupec \"id\" v tabulce \"ticket\" je typu Integer autoincrement, ale není celým primárním klíčem", true, "line",
     false},
};

class SqliteNumberedKeys : public TDefinitionCheckTest
{
};

} // namespace

TEST_F(SqliteNumberedKeys, TheCheckNamesWhatTheServerWouldNotNumber)
{
    for (const TNumberedCase &c : NumberedCases) {
        SCOPED_TRACE(c.What);
        TNumberedModel m;
        c.Change(m);
        ExpectTheCheckSays(*m.Model, c.Says);
        const QString script = GenerateOrFail(*m.Model);
        TScratchDatabase db(TServerKind::SQLite);
        ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
        const TSqlResult run = db.Run(script);
        ASSERT_EQ(run.Ok, c.Runs) << run.Error.toStdString() << "\n" << script.toStdString();
        if (!c.Runs)
            continue;
        const TSqlResult facts = db.Run(QStringLiteral(
            "SELECT (SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('ticket') WHERE pk > 0 ORDER BY pk)),"
            " (SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence');"));
        ASSERT_TRUE(facts.Ok) << facts.Error.toStdString();
        EXPECT_EQ(facts.Rows.join(u'\n'), QStringLiteral("%1|%2").arg(QString::fromLatin1(c.Key)).arg(c.Numbered ? 1 : 0))
            << script.toStdString();
    }
}
