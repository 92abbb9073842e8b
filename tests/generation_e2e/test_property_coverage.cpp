// No saved property is dropped on the way from the model to the database:
// each row changes one property of a small fixture model, generates the
// drop-then-create script with the shipped templates, runs it twice on the
// real server and finds the change in the server's catalog.  The same
// catalog fact must be absent for the unchanged fixture, so a row cannot
// pass on something the fixture had anyway.
//
// A property the server cannot hold is a row that says why; where the
// definition has a capability switch for it, the switch must say the same,
// and where the templates leave a text out they say so in a generation
// message.
#include "qt_gtest_print.h"

#include "catalog.h"
#include "e2e_helpers.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>

namespace {

// The fixture: a parent and a child table, a dictionary type on a parent
// column, a declared foreign key and one plain index.
//
//   d_amount  DECIMAL(10,2)
//   parent (parent_id INTEGER pk, name VARCHAR(40), amount d_amount)
//   child  (child_id INTEGER pk, note VARCHAR(40), price DECIMAL(10,2),
//           parent_id -> parent by fk_child_parent)
//   ix_child ON child (note)
struct TCoverageFixture
{
    // Picks the quoting and the SQL dialect in the helpers below. It has to name the same server
    // as the definition set in Model; BuildCoverageFixture derives both from one argument.
    TServerKind Kind;
    // Holds the objects that the raw pointers below refer to, so those pointers are good for as
    // long as this model lives. Moving the fixture hands over the unique_ptr but leaves the model
    // where it is, so the pointers stay valid after BuildCoverageFixture returns.
    std::unique_ptr<TModel> Model;
    TDictType *Amount = nullptr;
    TEntity *Parent = nullptr, *Child = nullptr;
    TAttribute *Note = nullptr, *Price = nullptr;
    TRelace *Relation = nullptr;
    TIndex *Index = nullptr;

    // An identifier as the server's hand-written SQL quotes it.
    QString Q(const char *name) const
    {
        // Q("note") gives `note` on MariaDB and "note" on the other servers. The name is not
        // escaped, so it must not hold the quote character itself. Placeholders go through as
        // well: Q("%VIEWNAME%") puts the quotes around the name that generation fills in later.
        const QChar d = Kind == TServerKind::MariaDB ? u'`' : u'"';
        return d + QString::fromLatin1(name) + d;
    }

    TDataType &Type(const char *code) const
    {
        // The type is looked up by its transform code, so rows need no type ids. An unknown code,
        // or a model without a type list, throws, which GoogleTest reports as a failed test;
        // returning a reference then spares callers a null check.
        TDataType *t = Model->DataTypes ? Model->DataTypes->FindByTransformCode(QString::fromLatin1(code)) : nullptr;
        if (!t)
            throw std::runtime_error(std::string("no data type ") + code);
        return *t;
    }

    // Adds a column whose model name and column name are the same. Columns are appended in call
    // order, and the entity passed in must already belong to this model because only its id is
    // stored.
    TAttribute *Column(TEntity &e, const char *name, const char *type, qint32 length = 0, qint32 decimals = 0,
                       bool pk = false)
    {
        auto *a = Model->Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(QString::fromLatin1(name));
        a->COLNAME = QString::fromLatin1(name);
        const TDataType &t = Type(type);
        a->DATATYPEID = t.ID();
        // Length and decimals are kept when the type takes them and are otherwise zero: DECIMAL
        // with 10 and 2 keeps both, while INTEGER stays at 0 and 0. A row that later switches the
        // type must clear the length itself, since this rule runs just once.
        a->LENGTH = t.LLENGTH ? length : 0;
        a->DECIMAL = t.LDECIMAL ? decimals : 0;
        a->SetPK(pk);
        // A column that is not a key starts out nullable. The row for NOT NULL depends on that,
        // because its fact must be missing from the unchanged fixture.
        a->NOTNULL = pk;
        return a;
    }

    // Model name and table name start out equal. The row "entity table name" changes TABLENAME
    // alone, so a catalog that shows child_renamed proves that the table name was used and not the
    // model name.
    TEntity *Entity(const char *name)
    {
        TEntity *e = Model->AddEntity();
        e->SetName(QString::fromLatin1(name));
        e->TABLENAME = QString::fromLatin1(name);
        return e;
    }

    // Stores views, triggers and procedures alike; kind tells them apart. The source is kept as a
    // list of lines, with placeholders such as %TRIGGERNAME% still in it. The default entityId of
    // 0 binds the code to no table, so such a source has to spell out the table or view it belongs
    // to.
    TTrigger *Code(quint8 kind, const char *name, const QString &source, qint32 entityId = 0)
    {
        auto *t = Model->Triggers.AddNewItem();
        t->TYPE = kind;
        t->ENTITYID = entityId;
        t->SetName(QString::fromLatin1(name));
        t->SOURCE = source.split(u'\n');
        return t;
    }

    TTrigger *View()
    {
        // The four-argument arg replaces %1 to %4 in one pass. %VIEWNAME% survives it because no
        // digit follows its percent signs, and it reaches the generator intact. The view reads
        // child_id and note, so a row that adds it must leave both columns in place.
        return Code(TTrigger::tTypeView, "v_child",
                    QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM %4;")
                        .arg(Q("%VIEWNAME%"), Q("child_id"), Q("note"), Q("child")));
    }

    // Returns null on SQLite and adds nothing there, so a caller that needs the id has to test the
    // result first. The body deletes from child, but no test calls the procedure; it is there to
    // be created, dropped and granted on.
    TTrigger *Procedure()
    {
        switch (Kind) {
        case TServerKind::PostgreSQL:
            return Code(TTrigger::tTypeProc, "p_child",
                        QStringLiteral("CREATE OR REPLACE PROCEDURE \"%PROCEDURENAME%\"() LANGUAGE sql AS $$\n"
                                       "DELETE FROM \"child\"\n$$;"));
        case TServerKind::MariaDB:
            return Code(TTrigger::tTypeProc, "p_child",
                        QStringLiteral("CREATE PROCEDURE `%PROCEDURENAME%`()\nDELETE FROM `child`;"));
        case TServerKind::Firebird:
            return Code(TTrigger::tTypeProc, "p_child",
                        QStringLiteral("CREATE PROCEDURE \"%PROCEDURENAME%\" AS\nBEGIN\n  DELETE FROM \"child\";\nEND"));
        case TServerKind::SQLite: break;
        }
        return nullptr;
    }

    TUserRole *Role()
    {
        // The account name is USERROLENAME, not the name given to SetName. Patterns look for
        // r_child followed by the suffix of the scratch database, which is in place once
        // RunTwiceAndRead has called MakeAccountsUnique.
        auto *r = Model->UserRoles.AddNewItem();
        r->SetName(QStringLiteral("Child reader"));
        r->USERROLENAME = QStringLiteral("r_child");
        r->GENERATE = true;
        return r;
    }

    TUser *User()
    {
        // Works like Role: the catalog patterns look for USERNAME plus the suffix, as in "^user
        // u_child%s$", and not for the model name "Child clerk".
        auto *u = Model->DbUsers.AddNewItem();
        u->SetName(QStringLiteral("Child clerk"));
        u->USERNAME = QStringLiteral("u_child");
        u->GENERATE = true;
        return u;
    }

    // Records one permission that joins an object to an owner. An id means something only together
    // with its type, so objectType must fit objectId and ownerType must fit ownerId. Both must
    // already be in the model, as their ids are needed here.
    void Grant(quint8 objectType, qint32 objectId, quint8 ownerType, qint32 ownerId, quint8 rights)
    {
        auto *p = Model->UserPermissions.AddNewItem();
        p->OBJECTTYPE = objectType;
        p->OBJECTID = objectId;
        p->OWNERTYPE = ownerType;
        p->OWNERID = ownerId;
        // The mask is unpacked into one flag per right, and a bit that is not set clears its flag.
        // With rInsert | rDelete, insert and delete are switched on and the other four off.
        p->SetSelect(rights & TUserPermiss::rSelect);
        p->SetInsert(rights & TUserPermiss::rInsert);
        p->SetUpdate(rights & TUserPermiss::rUpdate);
        p->SetDelete(rights & TUserPermiss::rDelete);
        p->SetExecute(rights & TUserPermiss::rExecute);
        p->SetDri(rights & TUserPermiss::rDri);
    }
};

TExampleServer ExampleOf(TServerKind kind)
{
    // There is no default label, so a compiler can warn when a new server kind is missing here.
    // The return after the switch covers a value outside the enumerators.
    switch (kind) {
    case TServerKind::PostgreSQL: return TExampleServer::PostgreSQL;
    case TServerKind::MariaDB: return TExampleServer::MariaDB;
    case TServerKind::Firebird: return TExampleServer::Firebird;
    case TServerKind::SQLite: return TExampleServer::SQLite;
    }
    return TExampleServer::SQLite;
}

TCoverageFixture BuildCoverageFixture(TServerKind kind)
{
    // Sets the first two members; the pointers stay null until the matching object is made below.
    // Each call builds a new model, so a row can change its fixture freely without touching that
    // of another test.
    TCoverageFixture f{kind, std::make_unique<TModel>(&Env().Models, &Env().Settings)};
    TModel &m = *f.Model;
    // The definition is chosen before the first call of Type, which searches the model's data
    // types.
    m.SetDatabaseId(ExampleDefinitionId(ExampleOf(kind)));
    m.ApplyDefinitionRiDefaults();

    // The dictionary type is made before the parent table because the column amount needs its id.
    f.Amount = m.DictTypes.AddNewItem();
    f.Amount->SetName(QStringLiteral("Amount"));
    f.Amount->DICTNAME = QStringLiteral("d_amount");
    f.Amount->DATATYPEID = f.Type("DECIMAL").ID();
    f.Amount->LENGTH = 10;
    f.Amount->DECIMAL = 2;

    f.Parent = f.Entity("parent");
    f.Column(*f.Parent, "parent_id", "INTEGER", 0, 0, true);
    f.Column(*f.Parent, "name", "VARCHAR", 40);
    // The column's own size of 10 and 2 equals that of the dictionary type it points to. When a
    // row sets the dictionary length to 14, MariaDB and SQLite are expected to show decimal(14,2)
    // on this column, so the dictionary type's size has to win over the column's own 10.
    f.Column(*f.Parent, "amount", "DECIMAL", 10, 2)->DICTTYPEID = f.Amount->ID();

    f.Child = f.Entity("child");
    f.Column(*f.Child, "child_id", "INTEGER", 0, 0, true);
    f.Note = f.Column(*f.Child, "note", "VARCHAR", 40);
    f.Price = f.Column(*f.Child, "price", "DECIMAL", 10, 2);

    // The parent's key exists by now. No line here adds parent_id to the child by hand: the
    // foreign key column comes with the relation, and the fk patterns expect it under the name
    // parent_id.
    f.Relation = m.AddRelation(f.Parent->ID(), f.Child->ID(), RelationCode::NonIdentifying);
    if (!f.Relation)
        throw std::runtime_error("relation refused");
    f.Relation->SetName(QStringLiteral("fk_child_parent"));
    f.Relation->FKCONSTRAINT = QStringLiteral("fk_child_parent");
    // All four actions are set by hand after the definition's defaults were applied, so the
    // unchanged fixture has neither an update cascade nor a delete that sets null. The two action
    // rows need that to prove their change.
    f.Relation->PARENTUPDATEINTEGRITY = f.Relation->PARENTDELETEINTEGRITY = RelationCode::ActionNone;
    f.Relation->CHILDINSERTINTEGRITY = f.Relation->CHILDUPDATEINTEGRITY = RelationCode::ActionNone;

    f.Index = m.Indexes.AddNewItem();
    f.Index->ENTITYID = f.Child->ID();
    f.Index->SetName(QStringLiteral("ix_child"));
    // With STAND on, the index is described by its items, here just note. The row "index
    // expression" turns it off and supplies EXPRESSION instead.
    f.Index->STAND = true;
    auto *item = m.IndexItems.AddNewItem();
    item->INDEXID = f.Index->ID();
    // The item refers to the column by id; the name set on the next line is a label in the model.
    item->ATTRIBUTEID = f.Note->ID();
    item->SetName(QStringLiteral("note"));
    return f;
}

// What one server makes of a changed property.  Fact: a pattern (letter
// case ignored; "%s" stands for the suffix of this test's account names)
// that some catalog fact matches after the change and none before it.
// CannotHold: why the server has no place for it.  Flag: the definition's
// capability switch, on where the server holds the property and off where
// it cannot.  Message: a generation message that names what was left out.
struct TExpect
{
    // Decides which way ChangeReachesTheCatalog goes. If set, the catalog must show the fact; if
    // null, the test expects the property to be left out and is content when the script still
    // runs.
    const char *Fact = nullptr;
    // The test demands a reason whenever Fact is null, so an expectation left empty by mistake
    // fails. The text itself is for the reader of the table and is not compared with anything.
    const char *CannotHold = nullptr;
    // Null means that no switch is checked. Otherwise the expected state follows from Fact: on for
    // Holds, off for Cannot.
    const char *Flag = nullptr;
    // Unlike Fact, this pattern is matched with letter case and without an account suffix, and it
    // is read only when Fact is null.
    const char *Message = nullptr;
};

// The members are filled by position and all four are const char pointers. Reordering TExpect
// would therefore still compile here and in Cannot, but would quietly turn a fact into a reason or
// a switch into a message.
constexpr TExpect Holds(const char *fact, const char *flag = nullptr) { return {fact, nullptr, flag, nullptr}; }
constexpr TExpect Cannot(const char *why, const char *flag = nullptr, const char *message = nullptr)
{
    // Fact stays null, which makes the test expect the switch to be off and skip the catalog
    // search.
    return {nullptr, why, flag, message};
}

// One property with the change that sets it and what each of the four servers should make of it.
// AllCoverageCases turns each row into one test per server, so a new row needs no other
// registration.
struct TPropertyRow
{
    // Becomes part of the test name, with each character that is not a letter or digit turned into
    // an underscore. Two rows must therefore differ in more than punctuation, since GoogleTest
    // wants unique names.
    const char *Property;
    // Runs once on a fresh fixture, before the script is generated. It may edit objects or add new
    // ones, and it reads Kind where the servers need different text.
    std::function<void(TCoverageFixture &)> Change;
    TExpect PostgreSQL, MariaDB, Firebird, SQLite;

    const TExpect &On(TServerKind kind) const
    {
        // The same reference is used for the switch, the message and the catalog pattern, so a
        // test cannot mix the expectations of two servers.
        switch (kind) {
        case TServerKind::PostgreSQL: return PostgreSQL;
        case TServerKind::MariaDB: return MariaDB;
        case TServerKind::Firebird: return Firebird;
        case TServerKind::SQLite: return SQLite;
        }
        return SQLite;
    }
};

using F = TCoverageFixture;
namespace RC = RelationCode;

const char *const NoComments = "SQLite has no COMMENT statement and no catalog of descriptions";
const char *const NoAccounts = "SQLite has no accounts, roles or permissions";

const std::vector<TPropertyRow> &PropertyRows()
{
    // Built at the first call and unchanged afterwards, so the row numbers held in TCoverageCase
    // and the references handed out stay valid for the whole run.
    static const std::vector<TPropertyRow> rows{
        // ---- attribute
        {"attribute data type", [](F &f) {
             f.Note->DATATYPEID = f.Type("DATE").ID();
             // The length of 40 is cleared by hand because DATE takes none; the rule in Column
             // does not run again when the type is swapped.
             f.Note->LENGTH = 0;
         },
         Holds("^column child\\.note date NULL$"), Holds("^column child\\.note date NULL$"),
         Holds("^column child\\.note 12/"), Holds("^column child\\.note date NULL$")},
        {"attribute user data type",
         [](F &f) {
             // Each server gets a type that differs from the fixture's VARCHAR(40). Firebird takes
             // the last branch as well, although text[] is no type there: its script can run only
             // if this text does not reach the column definition.
             f.Note->USERDATATYPE = f.Kind == TServerKind::MariaDB  ? QStringLiteral("ENUM('low','high')")
                                    : f.Kind == TServerKind::SQLite ? QStringLiteral("INT2")
                                                                    : QStringLiteral("text[]");
         },
         Holds("^column child\\.note text\\[\\] NULL$", "lUserTypeAttrSupp"),
         Holds("^column child\\.note enum\\('low','high'\\) NULL$", "lUserTypeAttrSupp"),
         Cannot("the definition declares no user data types", "lUserTypeAttrSupp"),
         Holds("^column child\\.note int2 NULL$", "lUserTypeAttrSupp")},
        {"attribute length", [](F &f) { f.Note->LENGTH = 77; }, Holds("^column child\\.note character varying\\(77\\)"),
         Holds("^column child\\.note varchar\\(77\\)"), Holds("^column child\\.note 37/0/77/"),
         Holds("^column child\\.note varchar\\(77\\)")},
        {"attribute decimals", [](F &f) { f.Price->DECIMAL = 4; }, Holds("^column child\\.price numeric\\(10,4\\)"),
         Holds("^column child\\.price decimal\\(10,4\\)"), Holds("^column child\\.price \\d+/\\d+/\\d+/10/-4 "),
         Holds("^column child\\.price (decimal|numeric)\\(10,4\\)")},
        {"attribute not null", [](F &f) { f.Note->NOTNULL = true; }, Holds("^column child\\.note .* NOT NULL$"),
         Holds("^column child\\.note .* NOT NULL$"), Holds("^column child\\.note .* NOT NULL$"),
         Holds("^column child\\.note .* NOT NULL$")},
        {"attribute default", [](F &f) { f.Note->DEFAULT = QStringLiteral("'n/a'"); },
         Holds("^default child\\.note: .*n/a", "lAtrDefaultSupp"), Holds("^default child\\.note: .*n/a", "lAtrDefaultSupp"),
         Holds("^default child\\.note: .*n/a", "lAtrDefaultSupp"), Holds("^default child\\.note: .*n/a", "lAtrDefaultSupp")},
        {"attribute check", [](F &f) { f.Price->CHECK = QStringLiteral("%value% >= 0"); },
         Holds("^check child\\.\\S+: .*price.*>=", "lAtrCheckSupp"), Holds("^check child\\.\\S+: .*price.*>=", "lAtrCheckSupp"),
         Holds("^check child\\.\\S+: .*price.*>=", "lAtrCheckSupp"),
         Holds("^sql child: .*CHECK \\(\"price\" >= 0\\)", "lAtrCheckSupp")},
        {"attribute check name",
         [](F &f) {
             // %value% stands for whatever the check is on. For this column it becomes the column
             // name, so SQLite shows CHECK ("price" >= 0); in the check of a dictionary type,
             // where the server has domains, it becomes VALUE.
             f.Price->CHECK = QStringLiteral("%value% >= 0");
             // The name needs a check to carry it, so both are set. The pattern then looks for
             // ck_child_price itself, where the row before accepts a check under whatever name.
             f.Price->CHECKCONSTRAINT = QStringLiteral("ck_child_price");
         },
         Holds("^check child\\.ck_child_price: ", "lAtrCheckConstraintSupp"),
         Holds("^check child\\.ck_child_price: ", "lAtrCheckConstraintSupp"),
         Holds("^check child\\.ck_child_price: ", "lAtrCheckConstraintSupp"),
         Holds("^sql child: .*CONSTRAINT \"ck_child_price\" CHECK", "lAtrCheckConstraintSupp")},
        {"attribute default constraint name",
         [](F &f) {
             // The default is set along with its name because a name alone would have nothing to
             // attach to. As no server here can hold the name, the row requires that the switch is
             // off and that the script still runs twice with the name set.
             f.Note->DEFAULT = QStringLiteral("'n/a'");
             f.Note->DEFAULTCONSTRAINT = QStringLiteral("df_child_note");
         },
         Cannot("PostgreSQL gives a default no name", "lAtrDefaultConstraintSupp"),
         Cannot("MariaDB gives a default no name", "lAtrDefaultConstraintSupp"),
         Cannot("Firebird gives a default no name", "lAtrDefaultConstraintSupp"),
         Cannot("SQLite gives a default no name", "lAtrDefaultConstraintSupp")},
        {"attribute unique", [](F &f) { f.Note->UNIQUE = true; }, Holds("^unique child \\(note\\)$", "lAtrUniqueSupp"),
         Holds("^unique child \\(note\\)$", "lAtrUniqueSupp"), Holds("^unique child \\(note\\)$", "lAtrUniqueSupp"),
         Holds("^unique child \\(note\\)$", "lAtrUniqueSupp")},
        {"attribute unique constraint name",
         [](F &f) {
             // UNIQUE has to be on for the constraint name to be used. The row before covers the
             // constraint without a name of its own.
             f.Note->UNIQUE = true;
             f.Note->UNIQUECONSTRAINT = QStringLiteral("uq_child_note");
         },
         Holds("^constraint child\\.uq_child_note: u$", "lAtrUniqueConstraintSupp"),
         Holds("^constraint child\\.uq_child_note: u$", "lAtrUniqueConstraintSupp"),
         Holds("^constraint child\\.uq_child_note: u$", "lAtrUniqueConstraintSupp"),
         Holds("^sql child: .*CONSTRAINT \"uq_child_note\" UNIQUE", "lAtrUniqueConstraintSupp")},
        {"attribute description", [](F &f) { f.Note->DESCRIPTION = QStringLiteral("Poznámka k řádku"); },
         Holds("^comment child\\.note: Poznámka k řádku$"), Holds("^comment child\\.note: Poznámka k řádku$"),
         Holds("^comment child\\.note: Poznámka k řádku$"), Cannot(NoComments)},

        // ---- entity
        {"entity table name", [](F &f) { f.Child->TABLENAME = QStringLiteral("child_renamed"); },
         Holds("^table child_renamed$"), Holds("^table child_renamed$"), Holds("^table child_renamed$"),
         Holds("^table child_renamed$")},
        {"entity storage",
         [](F &f) {
             // MariaDB gets a table option in its own syntax and the other three the PostgreSQL
             // clause. Firebird and SQLite would reject that clause, so their scripts run only
             // when it is left out, and a message starting "Table child: its storage text" has to
             // say so.
             f.Child->STORAGE = {f.Kind == TServerKind::MariaDB ? QStringLiteral("STATS_PERSISTENT = 0")
                                                                : QStringLiteral("WITH (fillfactor = 70)")};
         },
         Holds("^storage child: fillfactor=70$"), Holds("^storage child: .*stats_persistent=0"),
         Cannot("Firebird 3 has no storage clause for a table", nullptr, "^Table child: its storage text is left out"),
         Cannot("SQLite has no storage clause for a table", nullptr, "^Table child: its storage text is left out")},
        {"entity description", [](F &f) { f.Child->DESCRIPTION = {QStringLiteral("Řádky s poznámkou")}; },
         Holds("^comment child: Řádky s poznámkou$"), Holds("^comment child: Řádky s poznámkou$"),
         Holds("^comment child: Řádky s poznámkou$"), Cannot(NoComments)},
        {"entity text after the table (a table check)",
         [](F &f) {
             // SQLite gets an index where the others get a named check added by ALTER TABLE. The
             // placeholder %tablename% is not touched by arg, having no digit after its percent
             // sign, and must turn into child for the statement to run.
             f.Child->USERTRIGGER = {f.Kind == TServerKind::SQLite
                                         ? QStringLiteral("CREATE INDEX \"ix_after\" ON \"%tablename%\" (\"price\");")
                                         : QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3 > 0);")
                                               .arg(f.Q("%tablename%"), f.Q("ck_child_id"), f.Q("child_id"))};
         },
         Holds("^check child\\.ck_child_id: "), Holds("^check child\\.ck_child_id: "), Holds("^check child\\.ck_child_id: "),
         Holds("^index child\\.ix_after PLAIN$")},
        {"entity primary key constraint name", [](F &f) { f.Child->PKCONSTRAINT = QStringLiteral("child_key"); },
         Holds("^constraint child\\.child_key: p$", "lConstraintPkSupp"),
         Cannot("MariaDB names every primary key PRIMARY"),
         Holds("^constraint child\\.child_key: p$", "lConstraintPkSupp"),
         Holds("^sql child: .*CONSTRAINT \"child_key\" PRIMARY KEY", "lConstraintPkSupp")},

        // ---- index
        {"index unique", [](F &f) { f.Index->UNIQUE = true; },
         Holds("^indexdef child\\.ix_child: .*UNIQUE", "lIndexUniqueSupp"),
         Holds("^indexdef child\\.ix_child: .*UNIQUE", "lIndexUniqueSupp"),
         Holds("^indexdef child\\.ix_child: .*UNIQUE", "lIndexUniqueSupp"),
         Holds("^indexdef child\\.ix_child: .*UNIQUE", "lIndexUniqueSupp")},
        {"index columns",
         [](F &f) {
             // The item is added after the fixture's own, so the index reads note, then price. The
             // patterns ask for that order, not just for both names.
             auto *item = f.Model->IndexItems.AddNewItem();
             item->INDEXID = f.Index->ID();
             item->ATTRIBUTEID = f.Price->ID();
             item->SetName(QStringLiteral("price"));
         },
         Holds("^indexdef child\\.ix_child: .*note.*price"), Holds("^indexdef child\\.ix_child: .*note.*price"),
         Holds("^indexdef child\\.ix_child: .*note.*price"), Holds("^indexdef child\\.ix_child: .*note.*price")},
        {"index descending", [](F &f) { f.Index->DESCENDING = true; },
         Holds("^indexdef child\\.ix_child: .*\\(note DESC\\)", "lIndexDescendSupp"),
         Holds("^indexdef child\\.ix_child: note D$", "lIndexDescendSupp"),
         Holds("^indexdef child\\.ix_child: DESCENDING note$", "lIndexDescendSupp"),
         Holds("^indexdef child\\.ix_child: .*\"note\" DESC\\)", "lIndexDescendSupp")},
        {"index item descending",
         [](F &f) {
             // Sets the direction on the items and leaves the index's own DESCENDING off, so the
             // two can be told apart. The fixture has a single item, which is why the expected
             // text equals that of the row before on the servers that hold it.
             for (TIndex_item *item : f.Model->IndexItems)
                 item->DESCENDING = true;
         },
         Holds("^indexdef child\\.ix_child: .*\\(note DESC\\)", "lIndexItDescendSupp"),
         Holds("^indexdef child\\.ix_child: note D$", "lIndexItDescendSupp"),
         Cannot("a Firebird index is ascending or descending as a whole", "lIndexItDescendSupp"),
         Holds("^indexdef child\\.ix_child: .*\"note\" DESC\\)", "lIndexItDescendSupp")},
        {"index storage",
         [](F &f) {
             // On MariaDB the change shows up within the index definition, without the quotes, as
             // "comment hot rows". Elsewhere the fill factor is sent, and the two servers without
             // such a clause must report that they left it out.
             f.Index->STORAGE = {f.Kind == TServerKind::MariaDB ? QStringLiteral("COMMENT 'hot rows'")
                                                                : QStringLiteral("WITH (fillfactor = 90)")};
         },
         Holds("^storage child\\.ix_child: fillfactor=90$"), Holds("^indexdef child\\.ix_child: .* comment hot rows$"),
         Cannot("Firebird has no storage clause for an index", nullptr,
                "^Index ix_child of child: its storage text is left out"),
         Cannot("SQLite has no storage clause for an index", nullptr,
                "^Index ix_child of child: its storage text is left out")},
        {"index filter", [](F &f) { f.Index->FILTER = f.Q("price") + QStringLiteral(" > 0"); },
         Holds("^indexdef child\\.ix_child: .* WHERE \\(price > ", "lIndexFilterSupp"),
         Cannot("MariaDB has no filtered indexes", "lIndexFilterSupp",
                "^Index ix_child of child: MariaDB has no filtered indexes"),
         Cannot("Firebird 3 has no filtered indexes", "lIndexFilterSupp",
                "^Index ix_child of child: Firebird 3 has no filtered indexes"),
         Holds("^indexdef child\\.ix_child: .* WHERE \"price\" > 0", "lIndexFilterSupp")},
        {"index expression",
         [](F &f) {
             // With STAND off the expression takes the place of the item list, although the item
             // for note is still in the model. MariaDB is expected to show note(10) and nothing
             // else.
             f.Index->STAND = false;
             // MariaDB has no functions in an index: its expression is the
             // list of key parts, such as a prefix of a column.
             f.Index->EXPRESSION = f.Kind == TServerKind::MariaDB ? f.Q("note") + QStringLiteral("(10)")
                                                                  : QStringLiteral("lower(%1)").arg(f.Q("note"));
         },
         Holds("^indexdef child\\.ix_child: .*\\(lower\\(", "lIndexExprSupp"),
         Holds("^indexdef child\\.ix_child: note\\(10\\) A$", "lIndexExprSupp"),
         Holds("^indexdef child\\.ix_child: COMPUTED .*lower\\(", "lIndexExprSupp"),
         Holds("^indexdef child\\.ix_child: .*\\(lower\\(", "lIndexExprSupp")},
        {"index clustered", [](F &f) { f.Index->CLUSTERED = true; },
         Cannot("PostgreSQL clusters a table by a command, not by an index's definition", "lIndexClusterSupp"),
         Cannot("InnoDB clusters every table by its primary key", "lIndexClusterSupp"),
         Cannot("Firebird has no clustered indexes", "lIndexClusterSupp"),
         Cannot("SQLite has no clustered indexes", "lIndexClusterSupp")},

        // ---- alternate key
        {"alternate key columns",
         [](F &f) {
             // The key gets no ALTERKEYNAME, so this row looks at the columns alone and leaves the
             // constraint's name open.
             auto *key = f.Model->AlterKeys.AddNewItem();
             key->ENTITYID = f.Child->ID();
             key->SetName(QStringLiteral("Note and price"));
             // The items are added in the order note, price, and the expected fact "unique child
             // (note,price)" holds them in that order.
             for (TAttribute *a : {f.Note, f.Price}) {
                 auto *item = f.Model->AlterKeyItems.AddNewItem();
                 item->ALTERKEYID = key->ID();
                 item->ATTRIBUTEID = a->ID();
             }
         },
         Holds("^unique child \\(note,price\\)$", "lAlterKeySupp"), Holds("^unique child \\(note,price\\)$", "lAlterKeySupp"),
         Holds("^unique child \\(note,price\\)$", "lAlterKeySupp"), Holds("^unique child \\(note,price\\)$", "lAlterKeySupp")},
        {"alternate key constraint name",
         [](F &f) {
             auto *key = f.Model->AlterKeys.AddNewItem();
             key->ENTITYID = f.Child->ID();
             key->SetName(QStringLiteral("Note"));
             // This is the name the catalog must show. The model name "Note" set just above must
             // not end up as the constraint's name.
             key->ALTERKEYNAME = QStringLiteral("ak_child");
             auto *item = f.Model->AlterKeyItems.AddNewItem();
             item->ALTERKEYID = key->ID();
             item->ATTRIBUTEID = f.Note->ID();
         },
         Holds("^constraint child\\.ak_child: u$"), Holds("^constraint child\\.ak_child: u$"),
         Holds("^constraint child\\.ak_child: u$"), Holds("^sql child: .*CONSTRAINT \"ak_child\" UNIQUE")},

        {"alternate key item descending",
         [](F &f) {
             auto *key = f.Model->AlterKeys.AddNewItem();
             key->ENTITYID = f.Child->ID();
             key->SetName(QStringLiteral("Newest price"));
             key->ALTERKEYNAME = QStringLiteral("ak_child_price");
             auto *item = f.Model->AlterKeyItems.AddNewItem();
             item->ALTERKEYID = key->ID();
             item->ATTRIBUTEID = f.Price->ID();
             // PostgreSQL and Firebird accept no DESC inside a unique constraint, so there the
             // script runs only if the direction is left out. The key has a name so that the
             // MariaDB and SQLite patterns can find it among the other keys.
             item->DESCENDING = true;
         },
         Cannot("a PostgreSQL unique constraint has no order of its own", "lAlterKeyItDescendSupp"),
         Holds("^indexdef child\\.ak_child_price: UNIQUE price D$", "lAlterKeyItDescendSupp"),
         Cannot("a Firebird unique constraint has no order of its own", "lAlterKeyItDescendSupp"),
         Holds("^sql child: .*CONSTRAINT \"ak_child_price\" UNIQUE \\(\"price\" DESC\\)", "lAlterKeyItDescendSupp")},

        // ---- relation
        {"relation update action", [](F &f) { f.Relation->PARENTUPDATEINTEGRITY = RC::ActionCascade; },
         Holds("^fk .*child \\(parent_id\\) -> parent \\(parent_id\\) update CASCADE", "lDriParUpdCascadeSupp"),
         Holds("^fk .*child \\(parent_id\\) -> parent \\(parent_id\\) update CASCADE", "lDriParUpdCascadeSupp"),
         Holds("^fk .*child \\(parent_id\\) -> parent \\(parent_id\\) update CASCADE", "lDriParUpdCascadeSupp"),
         Holds("^fk .*child \\(parent_id\\) -> parent \\(parent_id\\) update CASCADE", "lDriParUpdCascadeSupp")},
        {"relation delete action",
         [](F &f) {
             // Set null needs a foreign key that may be null.
             f.Relation->PARENTDELETEINTEGRITY = RC::ActionSetNull;
             // The fixture keeps no pointer to the foreign key column, since the relation made it,
             // so it is searched for. The test on the entity keeps the change to the child table;
             // what it finds is child.parent_id.
             for (TAttribute *a : f.Model->Attributes)
                 if (a->ENTITYID == f.Child->ID() && a->IsForeignKey())
                     a->NOTNULL = false;
         },
         Holds("^fk .*child \\(parent_id\\) .* delete SET NULL$", "lDriParDelSetNullSupp"),
         Holds("^fk .*child \\(parent_id\\) .* delete SET NULL$", "lDriParDelSetNullSupp"),
         Holds("^fk .*child \\(parent_id\\) .* delete SET NULL$", "lDriParDelSetNullSupp"),
         Holds("^fk .*child \\(parent_id\\) .* delete SET NULL$", "lDriParDelSetNullSupp")},
        {"relation constraint name", [](F &f) { f.Relation->FKCONSTRAINT = QStringLiteral("fk_renamed"); },
         Holds("^constraint child\\.fk_renamed: f$", "lConstraintFkSupp"),
         Holds("^constraint child\\.fk_renamed: f$", "lConstraintFkSupp"),
         Holds("^constraint child\\.fk_renamed: f$", "lConstraintFkSupp"),
         Holds("^sql child: .*CONSTRAINT \"fk_renamed\" FOREIGN KEY", "lConstraintFkSupp")},

        // ---- dictionary type (a domain where the server has them, else on its columns)
        {"dictionary type data type", [](F &f) { f.Amount->LENGTH = 14; },
         Holds("^domain d_amount: numeric\\(14,2\\)", "lDomainSupp"), Holds("^column parent\\.amount decimal\\(14,2\\)"),
         Holds("^domain d_amount: \\d+/\\d+/14/-2\\b", "lDomainSupp"),
         Holds("^column parent\\.amount (decimal|numeric)\\(14,2\\)")},
        {"dictionary type default", [](F &f) { f.Amount->DEFAULT = QStringLiteral("7"); },
         Holds("^domain d_amount: .* default 7\\b", "lDomainSupp"), Holds("^default parent\\.amount: 7"),
         Holds("^domain d_amount: .* DEFAULT 7\\b", "lDomainSupp"), Holds("^default parent\\.amount: 7")},
        {"dictionary type check", [](F &f) { f.Amount->CHECK = QStringLiteral("%value% >= 0"); },
         Holds("^domain d_amount: .*CHECK \\(\\(?VALUE >= ", "lDomainSupp"), Holds("^check parent\\.\\S+: .*amount.*>="),
         Holds("^domain d_amount: .*CHECK \\(VALUE >= 0\\)", "lDomainSupp"),
         Holds("^sql parent: .*CHECK \\(\"amount\" >= 0\\)")},
        {"dictionary type description", [](F &f) { f.Amount->DESCRIPTION = QStringLiteral("Částka v korunách"); },
         Holds("^comment domain d_amount: Částka v korunách$", "lDomainSupp"),
         Cannot("MariaDB has no domains, so a dictionary type's description has no place", "lDomainSupp"),
         Holds("^comment domain d_amount: Částka v korunách$", "lDomainSupp"),
         Cannot("SQLite has no domains, so a dictionary type's description has no place", "lDomainSupp")},
        {"dictionary type user data type", [](F &f) { f.Amount->USERDATATYPE = QStringLiteral("money"); },
         Holds("^domain d_amount: money ", "lUserTypeDomainSupp"),
         Cannot("the definition declares no user data types for dictionary types", "lUserTypeDomainSupp"),
         Cannot("the definition declares no user data types for dictionary types", "lUserTypeDomainSupp"),
         Cannot("the definition declares no user data types for dictionary types", "lUserTypeDomainSupp")},

        // ---- code
        {"view", [](F &f) { f.View(); }, Holds("^view v_child: ", "lViewsSupp"), Holds("^view v_child: ", "lViewsSupp"),
         Holds("^view v_child: ", "lViewsSupp"), Holds("^view v_child: ", "lViewsSupp")},
        {"trigger of a table",
         [](F &f) {
             // Each branch trims note on insert in the dialect of its server. The rows are about
             // the trigger existing in the catalog; no data is inserted to fire it.
             QString source;
             switch (f.Kind) {
             case TServerKind::PostgreSQL:
                 // The function is an object of its own in PostgreSQL and outlives a dropped table
                 // or trigger. OR REPLACE lets the second run succeed even when the first run's
                 // function is still there.
                 source = QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_tr_child\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                                         "BEGIN\n  NEW.\"note\" := trim(NEW.\"note\");\n  RETURN NEW;\nEND\n$$;\n"
                                         "CREATE TRIGGER \"%TRIGGERNAME%\" BEFORE INSERT ON \"%tablename%\"\n"
                                         "FOR EACH ROW EXECUTE FUNCTION \"fn_tr_child\"();");
                 break;
             case TServerKind::MariaDB:
                 source = QStringLiteral("CREATE TRIGGER `%TRIGGERNAME%` BEFORE INSERT ON `%tablename%`\n"
                                         "FOR EACH ROW SET NEW.`note` = TRIM(NEW.`note`);");
                 break;
             case TServerKind::Firebird:
                 source = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" FOR \"%tablename%\" BEFORE INSERT AS\n"
                                         "BEGIN\n  NEW.\"note\" = TRIM(NEW.\"note\");\nEND");
                 break;
             case TServerKind::SQLite:
                 // A SQLite trigger cannot assign to NEW, so it updates the stored row afterwards
                 // and finds it by its key.
                 source = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" AFTER INSERT ON \"%tablename%\"\n"
                                         "BEGIN\n  UPDATE \"child\" SET \"note\" = trim(\"note\") WHERE \"child_id\" = NEW.\"child_id\";\nEND;");
                 break;
             }
             // Passing the child's id binds the trigger to that table, which is what gives
             // %tablename% its value.
             f.Code(TTrigger::tTypeTrig, "tr_child", source, f.Child->ID());
         },
         Holds("^trigger child\\.tr_child$", "lTriggerSupp"), Holds("^trigger child\\.tr_child$", "lTriggerSupp"),
         Holds("^trigger child\\.tr_child$", "lTriggerSupp"), Holds("^trigger child\\.tr_child$", "lTriggerSupp")},
        // Bound to no table: on a view where the server has triggers on views.
        {"trigger of no table",
         [](F &f) {
             // These sources name their table or view outright instead of using %tablename%,
             // because a trigger bound to no table has none to fill in.
             QString source;
             switch (f.Kind) {
             case TServerKind::PostgreSQL:
                 source = QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_v_child_ins\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                                         "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"note\");\n"
                                         "  RETURN NEW;\nEND\n$$;\n"
                                         "CREATE TRIGGER \"%TRIGGERNAME%\" INSTEAD OF INSERT ON \"v_child\"\n"
                                         "FOR EACH ROW EXECUTE FUNCTION \"fn_v_child_ins\"();");
                 break;
             case TServerKind::MariaDB:
                 // MariaDB has no triggers on views, so this one sits on child, and its expected
                 // fact reads child.tr_v_child where the others read v_child.tr_v_child.
                 source = QStringLiteral("CREATE TRIGGER `%TRIGGERNAME%` BEFORE UPDATE ON `child`\n"
                                         "FOR EACH ROW SET NEW.`note` = TRIM(NEW.`note`);");
                 break;
             case TServerKind::Firebird:
                 source = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" FOR \"v_child\" BEFORE INSERT AS\n"
                                         "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"note\");\nEND");
                 break;
             case TServerKind::SQLite:
                 source = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" INSTEAD OF INSERT ON \"v_child\"\n"
                                         "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"note\");\nEND;");
                 break;
             }
             // The view is needed by the trigger on three of the servers and must be created
             // before it. It is added on MariaDB too, where the trigger does not use it.
             f.View();
             // No entity id is passed, so the default of 0 leaves the trigger without a table.
             f.Code(TTrigger::tTypeTrig, "tr_v_child", source);
         },
         Holds("^trigger v_child\\.tr_v_child$", "lTriggerSupp"), Holds("^trigger child\\.tr_v_child$", "lTriggerSupp"),
         Holds("^trigger v_child\\.tr_v_child$", "lTriggerSupp"), Holds("^trigger v_child\\.tr_v_child$", "lTriggerSupp")},
        {"procedure", [](F &f) { f.Procedure(); }, Holds("^routine p_child: ", "lProceduresSupp"),
         Holds("^routine p_child: ", "lProceduresSupp"), Holds("^routine p_child: ", "lProceduresSupp"),
         Cannot("SQLite has no stored procedures", "lProceduresSupp")},
        {"sequence",
         [](F &f) {
             auto *t = f.Model->TextObjects.AddNewItem();
             // The same number goes with CREATE SEQUENCE in AddDependentObjects. SQLite gets the
             // object as well; it has no such statement, so its script runs only when the text is
             // left out.
             t->TYPE = 1;
             t->SetName(QStringLiteral("s_child"));
             t->SOURCE = {QStringLiteral("CREATE SEQUENCE %1;").arg(f.Q("s_child"))};
         },
         Holds("^sequence s_child: "), Holds("^sequence s_child: "), Holds("^sequence s_child: "),
         Cannot("SQLite has no sequences (its definition has no such kind of text object)")},

        // ---- accounts
        {"role", [](F &f) { f.Role(); }, Holds("^role r_child%s$", "lRoleSupp"), Holds("^role r_child%s$", "lRoleSupp"),
         Holds("^role r_child%s$", "lRoleSupp"), Cannot(NoAccounts, "lRoleSupp")},
        {"user", [](F &f) { f.User(); }, Holds("^user u_child%s$", "lRoleSupp"), Holds("^user u_child%s$", "lRoleSupp"),
         Holds("^user u_child%s$", "lRoleSupp"), Cannot(NoAccounts, "lRoleSupp")},
        {"user in a role",
         [](F &f) {
             // The user and the role are made while the membership is filled in, because it needs
             // their ids. Both names in the expected fact carry the suffix, and FactPattern
             // replaces each %s in a pattern.
             auto *m = f.Model->UserRoleUsers.AddNewItem();
             m->USERID = f.User()->ID();
             m->ROLEID = f.Role()->ID();
         },
         Holds("^member u_child%s of r_child%s$", "lPermissUserToRoleSupp"),
         Holds("^member u_child%s of r_child%s$", "lPermissUserToRoleSupp"),
         Holds("^member u_child%s of r_child%s$", "lPermissUserToRoleSupp"), Cannot(NoAccounts, "lPermissUserToRoleSupp")},
        {"permission of a role on a table",
         [](F &f) { f.Grant(TUserPermiss::otEntity, f.Child->ID(), TUserPermiss::owRole, f.Role()->ID(), TUserPermiss::rSelect); },
         Holds("^grant SELECT on child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant SELECT on child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant SELECT on child to r_child%s$", "lPermissRoleToObjectSupp"),
         Cannot(NoAccounts, "lPermissRoleToObjectSupp")},
        {"permission of a user on a table",
         [](F &f) {
             // Two rights go into one mask and are stored in one permission. The expected fact is
             // the one for DELETE, which tests a right other than the SELECT of the neighbouring
             // rows.
             f.Grant(TUserPermiss::otEntity, f.Child->ID(), TUserPermiss::owUser, f.User()->ID(),
                     TUserPermiss::rInsert | TUserPermiss::rDelete);
         },
         Holds("^grant DELETE on child to u_child%s$", "lPermissUserToObjectSupp"),
         Holds("^grant DELETE on child to u_child%s$", "lPermissUserToObjectSupp"),
         Holds("^grant DELETE on child to u_child%s$", "lPermissUserToObjectSupp"),
         Cannot(NoAccounts, "lPermissUserToObjectSupp")},
        {"permission on a view",
         [](F &f) { f.Grant(TUserPermiss::otView, f.View()->ID(), TUserPermiss::owRole, f.Role()->ID(), TUserPermiss::rSelect); },
         Holds("^grant SELECT on v_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant SELECT on v_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant SELECT on v_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Cannot(NoAccounts, "lPermissRoleToObjectSupp")},
        {"permission to run a procedure",
         [](F &f) {
             // On SQLite there is no procedure, so neither the permission nor the role is made and
             // the model stays as the fixture built it. On the other servers the id comes from the
             // procedure just added.
             if (TTrigger *p = f.Procedure())
                 f.Grant(TUserPermiss::otProcedure, p->ID(), TUserPermiss::owRole, f.Role()->ID(), TUserPermiss::rExecute);
         },
         Holds("^grant EXECUTE on p_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant EXECUTE on p_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Holds("^grant EXECUTE on p_child to r_child%s$", "lPermissRoleToObjectSupp"),
         Cannot(NoAccounts, "lPermissRoleToObjectSupp")},
    };
    return rows;
}

// Every fact the tests look at: the comparison facts and the further ones.
QStringList AllFacts(const TScratchDatabase &db, QString &error)
{
    // Runs both catalog readers and joins their facts into one list, the basic ones first, so a
    // pattern can match either kind.
    const TCatalogFacts basic = ReadCatalog(db);
    const TCatalogFacts detail = ReadCatalogDetails(db, TDetails::All);
    // If both readers fail, the first error is the one passed on. The facts are returned
    // regardless, so the caller has to look at error before it relies on them.
    error = basic.Error.isEmpty() ? detail.Error : basic.Error;
    return basic.Facts + detail.Facts;
}

QString AccountSuffix(const TScratchDatabase &db)
{
    // Takes the last 12 characters of the database's base name: a name such as
    // scratch_0123456789ab.db gives _0123456789ab, and a shorter one is used whole. PostgreSQL and
    // MariaDB share accounts across the whole server, so names must differ between databases. The
    // result has to equal what MakeAccountsUnique adds, or the account patterns find nothing.
    return u'_' + QFileInfo(db.Name()).baseName().right(12);
}

QRegularExpression FactPattern(const char *fact, const QString &suffix)
{
    // With the suffix _0123456789ab, "^role r_child%s$" becomes "^role r_child_0123456789ab$". The
    // suffix is escaped so that it is matched as plain text. The pattern is read as UTF-8 because
    // the description rows hold Czech letters.
    return QRegularExpression(QString::fromUtf8(fact).replace(QStringLiteral("%s"), QRegularExpression::escape(suffix)),
                              QRegularExpression::CaseInsensitiveOption);
}

QStringList Matching(const QStringList &facts, const QRegularExpression &pattern)
{
    // The search is not anchored, so a pattern without ^ may match in the middle of a fact; the
    // rows bring their own ^ and, where the end matters, $. An empty result means that no fact
    // matched.
    QStringList hits;
    for (const QString &fact : facts)
        if (pattern.match(fact).hasMatch())
            hits << fact;
    return hits;
}

struct TCoverageCase
{
    TServerKind Server;
    // An index into PropertyRows, so it must be below the number of rows. Keeping the index
    // instead of the row makes the parameter cheap to copy.
    size_t Row;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failing case then prints its server and property instead of raw bytes.
void PrintTo(const TCoverageCase &c, std::ostream *os)
{
    PrintTo(c.Server, os);
    *os << ": " << PropertyRows()[c.Row].Property;
}

// GetParam gives the server and the row number; the two helpers below turn them into what the test
// body reads.
class NoSavedPropertyIsDropped : public ::testing::TestWithParam<TCoverageCase>
{
protected:
    const TPropertyRow &Row() const { return PropertyRows()[GetParam().Row]; }
    TServerKind Server() const { return GetParam().Server; }
};

// The drop-then-create script of the model, run twice on a fresh database;
// the catalog's facts afterwards.
QStringList RunTwiceAndRead(TModel &m, TScratchDatabase &db, QStringList *messages = nullptr)
{
    // Accounts are renamed in the model before generation, because the script and the catalog
    // facts both carry the names. The caller's model keeps the new names afterwards.
    MakeAccountsUnique(m, db);
    const QString script = GenerateOrFail(m, {.Drops = true, .Messages = messages});
    // The first run meets an empty database, so the drops must bear missing objects. The second
    // meets everything the first one made, so the drops must also come in an order that the
    // dependencies allow and leave nothing behind that blocks the create part.
    for (int run = 1; run <= 2; ++run) {
        const TSqlResult r = db.Run(script);
        EXPECT_TRUE(r.Ok) << "run " << run << ": " << r.Error.toStdString() << "\n" << script.toStdString();
        // The function returns a value, so it cannot use ASSERT, which returns nothing. It records
        // the failure and hands back an empty list instead; callers must check HasFailure or an
        // empty result before they draw conclusions from the facts.
        if (!r.Ok)
            return {};
    }
    QString error;
    const QStringList facts = AllFacts(db, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return facts;
}

// The catalog of the unchanged fixture, once per server and test program.
struct TPlainCatalog
{
    // Stays false when the database or the script failed, so that an empty list of facts is not
    // mistaken for a fixture that lacks the property.
    bool Ready = false;
    // Belongs to this catalog's own scratch database and differs from the suffix of the database a
    // changed fixture runs in.
    QString Suffix;  // of its account names
    QStringList Facts;
};

const TPlainCatalog &PlainCatalog(TServerKind server)
{
    // Keeps the result so that the rows of one server share a single run of the unchanged fixture.
    // References into a std::map stay valid when more entries are added, so the returned one can
    // be held.
    static std::map<TServerKind, TPlainCatalog> done;
    auto it = done.find(server);
    if (it != done.end())
        return it->second;
    // The entry is made before the work starts. A failed attempt is therefore remembered too:
    // later tests find Ready false at once and do not try the server again.
    TPlainCatalog &plain = done[server];
    TCoverageFixture fixture = BuildCoverageFixture(server);
    TScratchDatabase db(server);
    EXPECT_TRUE(db.IsReady()) << db.Error().toStdString();
    if (!db.IsReady())
        return plain;
    plain.Facts = RunTwiceAndRead(*fixture.Model, db);
    plain.Suffix = AccountSuffix(db);
    // A script that ran leaves at least the two tables in the catalog, so no facts at all means
    // that the run failed.
    plain.Ready = !plain.Facts.isEmpty();
    return plain;
}

TEST_P(NoSavedPropertyIsDropped, ChangeReachesTheCatalog)
{
    // The steps are to change a fresh fixture, check the switch, run the script, look for the
    // fact, and then make sure that the unchanged fixture lacks it. The order puts the check that
    // needs no server first.
    const TExpect &expect = Row().On(Server());
    TCoverageFixture changed = BuildCoverageFixture(Server());
    Row().Change(changed);
    if (expect.Flag) {
        // For example, "index filter" has a fact on PostgreSQL, so lIndexFilterSupp must be on
        // there, and none on MariaDB, so it must be off. As an EXPECT it lets the test go on and
        // show what the server does as well.
        EXPECT_EQ(changed.Model->GetOptionFlag(QString::fromLatin1(expect.Flag)), expect.Fact != nullptr)
            << "the definition's switch " << expect.Flag << " says otherwise";
    }

    TScratchDatabase db(Server());
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QStringList messages;
    const QStringList facts = RunTwiceAndRead(*changed.Model, db, &messages);
    // True after a failed run, but also after a switch that disagreed above. In both cases the
    // test stops here, so no catalog message hides the first cause.
    if (HasFailure())
        return;

    if (!expect.Fact) {
        // The script runs without the property; a text left out is named.
        ASSERT_NE(expect.CannotHold, nullptr);
        // The pattern is used as it stands, without FactPattern, because messages name tables and
        // indexes and not accounts.
        if (expect.Message) {
            const QRegularExpression said(QString::fromUtf8(expect.Message));
            EXPECT_FALSE(Matching(messages, said).isEmpty())
                << "no message says so; messages:\n  " << messages.join(QStringLiteral("\n  ")).toStdString();
        }
        // Where the server has no place for the property there is no fact to look for, so the
        // plain catalog is not needed either.
        return;
    }
    // The suffix comes from the database this test used, whose accounts RunTwiceAndRead has just
    // renamed.
    const QRegularExpression pattern = FactPattern(expect.Fact, AccountSuffix(db));
    EXPECT_FALSE(Matching(facts, pattern).isEmpty())
        << "no catalog fact matches " << expect.Fact << "; the catalog holds:\n  "
        << facts.join(QStringLiteral("\n  ")).toStdString();

    // The unchanged fixture does not show it.
    const TPlainCatalog &plain = PlainCatalog(Server());
    // Must stop the test: with an empty list of facts the check for absence below would pass
    // without proving anything.
    ASSERT_TRUE(plain.Ready);
    // The pattern is built anew with the plain catalog's suffix. With the suffix of the changed
    // database an account pattern would fail to match merely because the names differ, even if the
    // fixture had that account.
    const QRegularExpression samePattern = FactPattern(expect.Fact, plain.Suffix);
    EXPECT_TRUE(Matching(plain.Facts, samePattern).isEmpty())
        << "the unchanged fixture already shows " << Matching(plain.Facts, samePattern).join(u' ').toStdString();
}

// Every data type of the definition, with its default length and
// decimals, makes a column the server accepts and reports as the type text
// says.  The columns are NOT NULL: a serial one is so whatever the model
// says.
class EveryDataType : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(EveryDataType, MakesAColumnOfThatType)
{
    TCoverageFixture f = BuildCoverageFixture(GetParam());
    // The loop below dereferences the list, so the test has to end here if there is none.
    ASSERT_NE(f.Model->DataTypes, nullptr);
    TEntity *all = f.Entity("every_type");
    // The table has a key of its own, so the columns added for the types can stay ordinary ones.
    f.Column(*all, "every_type_id", "INTEGER", 0, 0, true);
    for (TDataType *type : *f.Model->DataTypes) {
        // A type the server numbers is the key of a table of its own: MariaDB
        // numbers one column a table, and only a key; SQLite only the key.
        const bool numbered = type->TRANSFORMCODE == u"SERIAL" || type->TRANSFORMCODE == u"BIGSERIAL";
        TEntity *table = all;
        if (numbered) {
            table = f.Model->AddEntity();
            // The type's id keeps the names apart: a numbered type with id 7 gets the table
            // numbered_7 and in it the key column c_7, while an ordinary type with id 8 becomes
            // every_type.c_8.
            table->TABLENAME = QStringLiteral("numbered_%1").arg(type->ID());
            table->SetName(table->TABLENAME);
        }
        auto *a = f.Model->Attributes.AddNewItem();
        a->ENTITYID = table->ID();
        a->SetPK(numbered);
        a->COLNAME = QStringLiteral("c_%1").arg(type->ID());
        a->SetName(a->COLNAME);
        a->DATATYPEID = type->ID();
        // The definition's default size is used where the type takes one and zero elsewhere, the
        // same rule as in Column.
        a->LENGTH = type->LLENGTH ? type->DEFAULTLENGTH : 0;
        a->DECIMAL = type->LDECIMAL ? type->DEFAULTDECIMAL : 0;
        a->NOTNULL = true;
    }
    TScratchDatabase db(GetParam());
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // The database is new and the script runs once, so no drops are needed.
    const QString script = GenerateOrFail(*f.Model, {.Drops = false});
    const TSqlResult run = db.Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
    // A script that runs shows that the server accepts the types; this step then compares what it
    // made with the model.
    ExpectCatalogMatches(*f.Model, db);
}

// One test per server, named after it. GoogleTest allows only letters, digits and underscores in
// such names, so ServerKindName has to keep to them.
INSTANTIATE_TEST_SUITE_P(Servers, EveryDataType, ::testing::ValuesIn(AllServerKinds()),
                         [](const auto &info) { return ServerKindName(info.param).toStdString(); });

// Objects that depend on others: a view calling the author's function or
// selectable procedure, a trigger of that view (INSTEAD OF where the server
// has it), and on PostgreSQL a domain over an enum type of a text object
// and a key numbered by a sequence.  The drop-then-create script runs twice
// and every object is there.
struct TDependentObjects
{
    TServerKind Server;
    // An entry may leave out the text after the colon: "view v_child" accepts a fact that starts
    // with "view v_child: " but not one for a view called v_child_old. An entry written out in
    // full, such as the one for d_mood, has to match as it stands.
    QStringList Facts;  // that the catalog then holds
};

// Adds to the plain fixture a chain in which each object needs an earlier one. Whether the script
// gets the order right shows when the server runs it, since creating an object before the one it
// uses fails.
void AddDependentObjects(TCoverageFixture &f)
{
    auto textObject = [&f](qint32 type, const char *name, const QString &source) {
        auto *t = f.Model->TextObjects.AddNewItem();
        // The number has to fit the statement in the source: here 1 goes with CREATE SEQUENCE, 2
        // with CREATE FUNCTION and 6 with CREATE TYPE.
        t->TYPE = type;
        t->SetName(QString::fromLatin1(name));
        t->SOURCE = source.split(u'\n');
    };
    QString view, trigger;
    switch (f.Kind) {
    case TServerKind::PostgreSQL: {
        // Three chains start here: the enum type carries the domain d_mood, which carries the
        // column parent.feeling; the sequence feeds the default of parent_id; and the function is
        // called by the view, on which the trigger sits.
        textObject(6, "mood", QStringLiteral("CREATE TYPE \"mood\" AS ENUM ('low', 'high');"));
        textObject(1, "s_parent", QStringLiteral("CREATE SEQUENCE \"s_parent\";"));
        textObject(2, "fn_label", QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_label\"(x text) RETURNS text\n"
                                                 "LANGUAGE sql IMMUTABLE AS $$ SELECT upper(x) $$;"));
        auto *mood = f.Model->DictTypes.AddNewItem();
        mood->SetName(QStringLiteral("Mood"));
        mood->DICTNAME = QStringLiteral("d_mood");
        mood->DATATYPEID = f.Type("VARCHAR").ID();
        mood->LENGTH = 10;
        // The user data type takes the place of VARCHAR(10), and the expected fact shows the
        // domain over mood. The inner quotes are part of the SQL text, so the name is used exactly
        // as the enum was created.
        mood->USERDATATYPE = QStringLiteral("\"mood\"");
        f.Column(*f.Parent, "feeling", "VARCHAR", 10)->DICTTYPEID = mood->ID();
        // The child has a column parent_id too, so the name alone is not enough. Without the test
        // on the entity the foreign key would also take its values from the sequence. The default
        // is a string literal that holds a quoted name, hence the two kinds of quotes.
        for (TAttribute *a : f.Model->Attributes)
            if (a->COLNAME == u"parent_id" && a->ENTITYID == f.Parent->ID())
                a->DEFAULT = QStringLiteral("nextval('\"s_parent\"')");
        view = QStringLiteral("CREATE VIEW \"%VIEWNAME%\" AS SELECT \"child_id\", \"fn_label\"(\"note\") AS \"label\" FROM \"child\";");
        // The trigger writes the view's label back into note, so it depends on the view's column
        // names as well as on the table.
        trigger = QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_v_child_ins\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                                 "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"label\");\n"
                                 "  RETURN NEW;\nEND\n$$;\n"
                                 "CREATE TRIGGER \"%TRIGGERNAME%\" INSTEAD OF INSERT ON \"v_child\"\n"
                                 "FOR EACH ROW EXECUTE FUNCTION \"fn_v_child_ins\"();");
        break;
    }
    case TServerKind::MariaDB:
        // Here the function is needed twice, by the view and by the trigger on child.
        textObject(2, "fn_label", QStringLiteral("CREATE FUNCTION `fn_label`(x VARCHAR(40)) RETURNS VARCHAR(40)\n"
                                                 "DETERMINISTIC RETURN UPPER(x);"));
        view = QStringLiteral("CREATE VIEW `%VIEWNAME%` AS SELECT `child_id`, `fn_label`(`note`) AS `label` FROM `child`;");
        // MariaDB has no triggers on views: one of no table in the model, on a table.
        trigger = QStringLiteral("CREATE TRIGGER `%TRIGGERNAME%` BEFORE INSERT ON `child`\n"
                                 "FOR EACH ROW SET NEW.`note` = `fn_label`(NEW.`note`);");
        break;
    case TServerKind::Firebird:
        // Firebird uses a procedure that can be selected from. SUSPEND is what sends the row with
        // y to the caller; without it a SELECT from p_label would return no rows.
        f.Code(TTrigger::tTypeProc, "p_label",
               QStringLiteral("CREATE PROCEDURE \"%PROCEDURENAME%\" (x VARCHAR(40)) RETURNS (y VARCHAR(40)) AS\n"
                              "BEGIN\n  y = UPPER(x);\n  SUSPEND;\nEND"));
        // The view lists its column names in front, and the inner SELECT calls the procedure once
        // for each row of child. The procedure must exist before this statement is run.
        view = QStringLiteral("CREATE VIEW \"%VIEWNAME%\" (\"child_id\", \"label\") AS SELECT c.\"child_id\",\n"
                              "(SELECT p.y FROM \"p_label\"(c.\"note\") p) FROM \"child\" c;");
        trigger = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" FOR \"v_child\" BEFORE INSERT AS\n"
                                 "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"label\");\nEND");
        break;
    case TServerKind::SQLite:
        // SQLite has no stored functions, so the view calls the built-in upper, and the dependency
        // left to test is that of the trigger on the view.
        view = QStringLiteral("CREATE VIEW \"%VIEWNAME%\" AS SELECT \"child_id\", upper(\"note\") AS \"label\" FROM \"child\";");
        trigger = QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" INSTEAD OF INSERT ON \"v_child\"\n"
                                 "BEGIN\n  INSERT INTO \"child\" (\"child_id\", \"note\") VALUES (NEW.\"child_id\", NEW.\"label\");\nEND;");
        break;
    }
    // The common end for all servers: each branch above has set both texts. The trigger gets no
    // entity id, so it counts as bound to no table.
    f.Code(TTrigger::tTypeView, "v_child", view);
    f.Code(TTrigger::tTypeTrig, "tr_v_child", trigger);
}

void PrintTo(const TDependentObjects &objects, std::ostream *os) { PrintTo(objects.Server, os); }

class DependentObjects : public ::testing::TestWithParam<TDependentObjects>
{
};

// The check of the order lies mostly in RunTwiceAndRead, which fails when a create or drop comes
// too early. The list of facts then makes sure that no object was silently left out of the script.
TEST_P(DependentObjects, ComeAfterWhatTheyDependOn)
{
    TCoverageFixture f = BuildCoverageFixture(GetParam().Server);
    AddDependentObjects(f);
    TScratchDatabase db(GetParam().Server);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QStringList facts = RunTwiceAndRead(*f.Model, db);
    if (HasFailure())
        return;
    // An object is there when a fact names it, alone or with its text.
    for (const QString &fact : GetParam().Facts)
        EXPECT_TRUE(std::any_of(facts.begin(), facts.end(),
                                [&](const QString &f) { return f == fact || f.startsWith(fact + QStringLiteral(": ")); }))
            << fact.toStdString() << "\nnot among:\n  " << facts.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DependentObjects,
    ::testing::Values(
        TDependentObjects{TServerKind::PostgreSQL,
                          {QStringLiteral("domain d_mood: mood default check"), QStringLiteral("column parent.feeling d_mood NULL"),
                           QStringLiteral("sequence s_parent"), QStringLiteral("routine fn_label"),
                           QStringLiteral("view v_child"), QStringLiteral("trigger v_child.tr_v_child")}},
        TDependentObjects{TServerKind::MariaDB,
                          {QStringLiteral("routine fn_label"), QStringLiteral("view v_child"),
                           QStringLiteral("trigger child.tr_v_child")}},
        TDependentObjects{TServerKind::Firebird,
                          {QStringLiteral("routine p_label"), QStringLiteral("view v_child"),
                           QStringLiteral("trigger v_child.tr_v_child")}},
        TDependentObjects{TServerKind::SQLite, {QStringLiteral("view v_child"), QStringLiteral("trigger v_child.tr_v_child")}}),
    [](const auto &info) { return ServerKindName(info.param.Server).toStdString(); });

std::vector<TCoverageCase> AllCoverageCases()
{
    // Each row is paired with each server, grouped by server. A server that cannot hold a property
    // still gets a test, which checks the switch and that the script runs.
    std::vector<TCoverageCase> cases;
    for (TServerKind server : AllServerKinds())
        for (size_t i = 0; i < PropertyRows().size(); ++i)
            cases.push_back({server, i});
    return cases;
}

std::string CoverageCaseName(const ::testing::TestParamInfo<TCoverageCase> &info)
{
    // Server name, underscore, property: "entity text after the table (a table check)" ends up as
    // entity_text_after_the_table__a_table_check_, with two underscores for the blank and the
    // bracket. The server in front keeps the same row apart between servers.
    std::string name = ServerKindName(info.param.Server).toStdString() + '_' + PropertyRows()[info.param.Row].Property;
    // The cast to unsigned char matters because isalnum is undefined for negative values, which a
    // plain char can hold for a byte outside ASCII.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, NoSavedPropertyIsDropped, ::testing::ValuesIn(AllCoverageCases()), CoverageCaseName);

} // namespace
