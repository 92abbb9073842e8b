// MariaDB keys a TEXT, BLOB or JSON column only by its first characters:
// the definition's model check names such a column in a key before
// generation, and what it lets pass runs on the server.  Each row is one
// small table; the server says whether the row's script runs.
#include "definition_check.h"

#include "model/struct_alterkey.h"
#include "model/struct_index.h"

#include <functional>

namespace {

// Starting point for each row: table article with a Varchar(80) primary key slug and a Text column
// body that is in no key. A row's Change then alters this model, so a row states just what differs
// from a table that passes.
struct TLongKeyModel
{
    std::unique_ptr<TModel> Model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    TEntity *Table = nullptr;
    TAttribute *Key = nullptr, *Body = nullptr;

    TLongKeyModel()
    {
        Model->SetDatabaseId(410);
        Table = Model->AddEntity();
        Table->SetName(QStringLiteral("article"));
        Table->TABLENAME = QStringLiteral("article");
        Key = Column("slug", "Varchar", 80);
        Key->SetPK(true);
        Key->NOTNULL = true;
        Body = Column("body", "Text");
    }
    // LENGTH is set after the typed column is made. The default 0 serves types given without a
    // length, such as Text.
    TAttribute *Column(const char *name, const char *type, qint32 length = 0)
    {
        TAttribute *a = AddTypedColumn(*Model, *Table, name, type);
        a->LENGTH = length;
        return a;
    }
    // An index and its single key column are two separate items, tied together by INDEXID, and to
    // the table and column by ENTITYID and ATTRIBUTEID. STAND is true here; the row that writes
    // its key parts as an expression turns it off again.
    TIndex *Index(const char *name, TAttribute *over, const char *storage = "")
    {
        auto *x = Model->Indexes.AddNewItem();
        x->ENTITYID = Table->ID();
        x->SetName(QString::fromLatin1(name));
        x->STAND = true;
        if (*storage)
            x->STORAGE = {QString::fromLatin1(storage)};
        auto *item = Model->IndexItems.AddNewItem();
        item->INDEXID = x->ID();
        item->ATTRIBUTEID = over->ID();
        item->SetName(over->COLNAME);
        return x;
    }
};

// What becomes of the generated script.
enum class TScript { Runs, Refused, NotGenerated };

// Says and Script are judged apart, since the check may complain about a script that the server
// accepts: the plain index over a whole text expects a "Chyba" line and still TScript::Runs.
struct TLongKeyCase
{
    const char *What;
    std::function<void(TLongKeyModel &)> Change;
    const char *Says;  // the start of the line the check writes; "" for none
    TScript Script;
};

const TLongKeyCase LongKeyCases[] = {
    {"a varchar key needs no prefix", [](TLongKeyModel &) {}, "", TScript::Runs},
    {"a text primary key without a prefix",
     [](TLongKeyModel &m) {
         // The key moves from slug to body. Left on, slug would make this a key of two columns.
         m.Key->SetPK(false);
         m.Body->SetPK(true);
         m.Body->NOTNULL = true;
     },
     "Chyba - Sloupec \"body\" v tabulce \"article\" typu TEXT je v primárním klíči", TScript::Refused},
    {"a text primary key with its prefix length",
     [](TLongKeyModel &m) {
         m.Key->SetPK(false);
         m.Body->SetPK(true);
         m.Body->NOTNULL = true;
         // The same key as in the row before, now with a length of 32 characters, which silences
         // the check and lets the server accept the table.
         m.Body->UserVars.SetString(QStringLiteral("PrefixLength"), QStringLiteral("32"));
     },
     "", TScript::Runs},
    {"a prefix length that is no number",
     [](TLongKeyModel &m) {
         m.Key->SetPK(false);
         m.Body->SetPK(true);
         m.Body->NOTNULL = true;
         // The value starts with a usable number, so reading just the leading digits would let it
         // pass as 32. The row demands that the whole value is a number.
         m.Body->UserVars.SetString(QStringLiteral("PrefixLength"), QStringLiteral("32) --"));
     },
     // Generation stops at it: no other text than a number reaches the script.
     "Chyba - Sloupec \"body\" v tabulce \"article\" má v proměnné PrefixLength", TScript::NotGenerated},
    // MariaDB cuts such an index to a length of its own, MySQL refuses it.
    {"a plain index over a whole text", [](TLongKeyModel &m) { m.Index("article_body", m.Body); },
     "Chyba - Index \"article_body\": sloupec \"body\"", TScript::Runs},
    {"an index written as its key parts with a prefix",
     [](TLongKeyModel &m) {
         TIndex *x = m.Index("article_body", m.Body);
         // The index item for body stays in place, yet the check is silent because the expression
         // brings its own prefix of 100.
         x->STAND = false;
         x->EXPRESSION = QStringLiteral("`body`(100)");
     },
     "", TScript::Runs},
    {"a full-text index over a whole text", [](TLongKeyModel &m) { m.Index("article_words", m.Body, "FULLTEXT"); }, "", TScript::Runs},
    {"a unique text column", [](TLongKeyModel &m) { m.Body->UNIQUE = true; },
     "Varování - Unikátní sloupec nad sloupcem \"body\"", TScript::Runs},
    {"a unique text column with its prefix length",
     [](TLongKeyModel &m) {
         m.Body->UNIQUE = true;
         m.Body->UserVars.SetString(QStringLiteral("PrefixLength"), QStringLiteral("64"));
     },
     "", TScript::Runs},
    {"an alternate key over a blob",
     [](TLongKeyModel &m) {
         // Body was made as Text, so its type is exchanged by ID. The lookup's result is used at
         // once: the model must already know a type named Blob.
         m.Body->DATATYPEID = m.Model->DataTypes->FindByNameCI(QStringLiteral("Blob"))->ID();
         auto *k = m.Model->AlterKeys.AddNewItem();
         k->ENTITYID = m.Table->ID();
         k->SetName(QStringLiteral("article_body_once"));
         k->ALTERKEYNAME = k->Name();
         auto *item = m.Model->AlterKeyItems.AddNewItem();
         item->ALTERKEYID = k->ID();
         item->ATTRIBUTEID = m.Body->ID();
         item->SetName(QStringLiteral("body"));
     },
     "Varování - Alternativní klíč \"article_body_once\" nad sloupcem \"body\"", TScript::Runs},
    {"a user data type that is a text",
     [](TLongKeyModel &m) {
         // The column keeps its Varchar type and length 80. The expected message names tinytext,
         // so the user's type outranks the assigned one.
         m.Key->USERDATATYPE = QStringLiteral("tinytext");
     },
     "Chyba - Sloupec \"slug\" v tabulce \"article\" typu tinytext je v primárním klíči", TScript::Refused},
};

class MariaDbLongKeys : public TDefinitionCheckTest
{
};

} // namespace

TEST_F(MariaDbLongKeys, TheCheckNamesWhatTheServerRefuses)
{
    for (const TLongKeyCase &c : LongKeyCases) {
        SCOPED_TRACE(c.What);
        // A new model for each row, so that no change carries over into the next.
        TLongKeyModel m;
        c.Change(m);
        ExpectTheCheckSays(*m.Model, c.Says);
        QString script;
        try {
            script = GenerateScript(*m.Model);
        } catch (const EBrindleError &e) {
            // Generation may fail just in rows that expect it. There is no script to run then, so
            // the loop goes on with the next row.
            EXPECT_EQ(c.Script, TScript::NotGenerated) << e.message().toStdString();
            continue;
        }
        EXPECT_NE(c.Script, TScript::NotGenerated);
        // Each script creates a table article, so each needs an empty database of its own.
        TScratchDatabase db(TServerKind::MariaDB);
        ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
        const TSqlResult run = db.Run(script);
        // For a Refused row the right side is false, so a server that accepts the script fails the
        // test too.
        EXPECT_EQ(run.Ok, c.Script == TScript::Runs) << run.Error.toStdString() << "\n" << script.toStdString();
    }
}
