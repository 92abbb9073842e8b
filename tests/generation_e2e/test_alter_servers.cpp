// The shipped "AlterScript" against the real servers.  For each pair of
// model versions (A, B), built with the model's own operations: A is
// generated and executed in one database and rows go in; the comparison of
// B with A runs the template, and its script is executed there.  B is
// generated into a fresh database.  The two catalogs must then be equal,
// fact for fact, and every column that survived must hold the rows it held.
#include "qt_gtest_print.h"

#include "e2e_helpers.h"

#include "document/ModelDefs.h"
#include "generation/compare_engine.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "scripting/AlterScriptRun.h"
#include "scripting/ScriptDialogs.h"
#include "scripting/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <span>

#include <gtest/gtest.h>

namespace {

// A name quoted as the server quotes it.
QString Q(TExampleServer server, const QString &name)
{
    return server == TExampleServer::MariaDB ? u'`' + name + u'`' : u'"' + name + u'"';
}

struct TAlterModel
{
    TModel &m;

    TDataType &Type(const char *code) const
    {
        TDataType *t = m.DataTypes ? m.DataTypes->FindByTransformCode(QString::fromLatin1(code)) : nullptr;
        if (!t)
            throw std::runtime_error(std::string("no data type ") + code);
        return *t;
    }
    TEntity *Table(const QString &name)
    {
        TEntity *e = m.AddEntity();
        e->SetName(name);
        e->TABLENAME = name;
        return e;
    }
    TAttribute *Column(TEntity &e, const QString &name, const char *code, qint32 length = 0, qint32 decimals = 0,
                       bool pk = false)
    {
        auto *a = m.Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(name);
        a->COLNAME = name;
        SetType(*a, code, length, decimals);
        a->SetPK(pk);
        a->NOTNULL = pk;
        return a;
    }
    void SetType(TAttribute &a, const char *code, qint32 length, qint32 decimals) const
    {
        const TDataType &t = Type(code);
        a.DATATYPEID = t.ID();
        a.LENGTH = t.LLENGTH ? length : 0;
        a.DECIMAL = t.LDECIMAL ? decimals : 0;
    }
    // A new column of next's table, placed before it.
    TAttribute *ColumnBefore(TAttribute &next, const QString &name, const char *code, qint32 length = 0)
    {
        auto *a = static_cast<TAttribute *>(m.Attributes.CreateItem());
        m.Attributes.Insert(m.Attributes.IndexOfId(next.ID()), a);
        a->ENTITYID = next.ENTITYID;
        a->SetName(name);
        a->COLNAME = name;
        SetType(*a, code, length, 0);
        return a;
    }
    TEntity *Entity(const QString &table) const
    {
        for (TEntity *e : m.Entities)
            if (e->TABLENAME == table)
                return e;
        throw std::runtime_error("no table " + table.toStdString());
    }
    TAttribute *Attr(const QString &table, const QString &column) const
    {
        const qint32 id = Entity(table)->ID();
        for (TAttribute *a : m.Attributes)
            if (a->ENTITYID == id && a->COLNAME == column)
                return a;
        throw std::runtime_error("no column " + column.toStdString());
    }
    TIndex *Index(TEntity &e, const QString &name, const QList<TAttribute *> &columns, bool unique = false)
    {
        auto *index = m.Indexes.AddNewItem();
        index->ENTITYID = e.ID();
        index->SetName(name);
        index->STAND = true;
        index->UNIQUE = unique;
        for (TAttribute *a : columns)
            AddIndexItem(*index, *a);
        return index;
    }
    void AddIndexItem(TIndex &index, TAttribute &a)
    {
        auto *item = m.IndexItems.AddNewItem();
        item->INDEXID = index.ID();
        item->ATTRIBUTEID = a.ID();
        item->SetName(a.COLNAME);
    }
    TIndex *IndexNamed(const QString &name) const
    {
        for (TIndex *i : m.Indexes)
            if (i->Name() == name)
                return i;
        throw std::runtime_error("no index " + name.toStdString());
    }
    TRelace *Relation(const QString &name) const
    {
        for (TRelace *r : m.Relations)
            if (r->Name() == name)
                return r;
        throw std::runtime_error("no relation " + name.toStdString());
    }
    TTrigger *Code(quint8 kind, const QString &name, const QString &source, qint32 entityId = 0)
    {
        auto *t = m.Triggers.AddNewItem();
        t->TYPE = kind;
        t->ENTITYID = entityId;
        t->SetName(name);
        t->SOURCE = source.split(u'\n');
        return t;
    }
    TTextObject *Text(qint32 type, const QString &name, const QString &source)
    {
        auto *t = m.TextObjects.AddNewItem();
        t->TYPE = type;
        t->SetName(name);
        t->SOURCE = source.split(u'\n');
        return t;
    }
    TTextObject *TextNamed(const QString &name) const
    {
        for (TTextObject *t : m.TextObjects)
            if (t->Name() == name)
                return t;
        throw std::runtime_error("no text object " + name.toStdString());
    }
};

// Version A:
//   customer (id pk, name VARCHAR(40) not null, email VARCHAR(100), note VARCHAR(20) default 'x')
//     index ix_customer_name (name)
//   orders (id pk, customer_id -> customer on delete cascade, total NUMERIC(10,2), qty INTEGER)
//   product (code VARCHAR(10) pk, title VARCHAR(50))
//   setting (k VARCHAR(10) pk, v VARCHAR(10)), view v_setting over it
std::unique_ptr<TModel> BuildVersionA(TExampleServer server)
{
    auto model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    model->SetDatabaseId(ExampleDefinitionId(server));
    model->ApplyDefinitionRiDefaults();
    model->ModelGuid = QUuid::createUuid();
    // Keys named as generation names them wherever the definition can.
    model->LPKASCONSTRAINTGENER = model->GetConstraintPkSupp();
    model->LFKASCONSTRAINTGENER = model->GetConstraintFkSupp();
    TAlterModel b{*model};
    TEntity *customer = b.Table(QStringLiteral("customer"));
    b.Column(*customer, QStringLiteral("id"), "INTEGER", 0, 0, true);
    b.Column(*customer, QStringLiteral("name"), "VARCHAR", 40)->NOTNULL = true;
    b.Column(*customer, QStringLiteral("email"), "VARCHAR", 100);
    b.Column(*customer, QStringLiteral("note"), "VARCHAR", 20)->DEFAULT = QStringLiteral("'x'");
    b.Index(*customer, QStringLiteral("ix_customer_name"), {b.Attr(QStringLiteral("customer"), QStringLiteral("name"))});
    TEntity *orders = b.Table(QStringLiteral("orders"));
    b.Column(*orders, QStringLiteral("id"), "INTEGER", 0, 0, true);
    b.Column(*orders, QStringLiteral("total"), "DECIMAL", 10, 2);
    b.Column(*orders, QStringLiteral("qty"), "INTEGER");
    TRelace *r = model->AddRelation(customer->ID(), orders->ID(), RelationCode::NonIdentifying);
    r->SetName(QStringLiteral("fk_orders_customer"));
    r->FKCONSTRAINT = QStringLiteral("fk_orders_customer");
    r->PARENTDELETEINTEGRITY = RelationCode::ActionCascade;
    const int migrated = model->FindMigratedAttribute(b.Attr(QStringLiteral("customer"), QStringLiteral("id"))->ID(), r->ID(),
                                                      orders->ID());
    if (migrated < 0)
        throw std::runtime_error("key not migrated");
    model->Attributes.Item(migrated)->SetName(QStringLiteral("customer_id"));
    model->Attributes.Item(migrated)->COLNAME = QStringLiteral("customer_id");
    TEntity *product = b.Table(QStringLiteral("product"));
    b.Column(*product, QStringLiteral("code"), "VARCHAR", 10, 0, true);
    b.Column(*product, QStringLiteral("title"), "VARCHAR", 50);
    TEntity *setting = b.Table(QStringLiteral("setting"));
    b.Column(*setting, QStringLiteral("k"), "VARCHAR", 10, 0, true);
    b.Column(*setting, QStringLiteral("v"), "VARCHAR", 10);
    b.Code(TTrigger::tTypeView, QStringLiteral("v_setting"),
           QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3;")
               .arg(Q(server, QStringLiteral("%VIEWNAME%")), Q(server, QStringLiteral("k")), Q(server, QStringLiteral("setting"))));
    model->RebuildEntityLinks();
    return model;
}

// The rows of version A, by table and column; renamed tables and columns
// take the rows of their original.
const QList<std::pair<QString, QList<std::pair<QString, QStringList>>>> &Rows()
{
    static const QList<std::pair<QString, QList<std::pair<QString, QStringList>>>> rows = {
        {QStringLiteral("customer|client"),
         {{QStringLiteral("id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("name"), {QStringLiteral("'Ann'"), QStringLiteral("'Bob'")}},
          {QStringLiteral("email|mail"), {QStringLiteral("'a@x'"), QStringLiteral("'b@x'")}},
          {QStringLiteral("note"), {QStringLiteral("'n1'"), QStringLiteral("'n2'")}}}},
        {QStringLiteral("orders"),
         {{QStringLiteral("id"), {QStringLiteral("10"), QStringLiteral("11")}},
          {QStringLiteral("customer_id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("total"), {QStringLiteral("12.5"), QStringLiteral("7")}},
          {QStringLiteral("qty"), {QStringLiteral("3"), QStringLiteral("4")}},
          {QStringLiteral("počet kusů"), {QStringLiteral("5"), QStringLiteral("6")}}}},
        {QStringLiteral("product|goods"),
         {{QStringLiteral("code"), {QStringLiteral("'p1'"), QStringLiteral("'p2'")}},
          {QStringLiteral("title"), {QStringLiteral("'Pen'"), QStringLiteral("'Ink'")}}}},
        {QStringLiteral("setting"),
         {{QStringLiteral("k"), {QStringLiteral("'a'"), QStringLiteral("'b'")}},
          {QStringLiteral("v"), {QStringLiteral("'1'"), QStringLiteral("'2'")}}}},
        {QStringLiteral("order line"),
         {{QStringLiteral("id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("sku"), {QStringLiteral("'s1'"), QStringLiteral("'s2'")}}}},
        // The tables of AppTables and SharedKeyIndex.  The numbers of
        // reading go in as text: the column's declared type decides what
        // they become.
        {QStringLiteral("account"),
         {{QStringLiteral("id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("name"), {QStringLiteral("'Ann'"), QStringLiteral("'Bob'")}},
          {QStringLiteral("hits"), {QStringLiteral("5"), QStringLiteral("7")}}}},
        {QStringLiteral("reading"),
         {{QStringLiteral("id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("n"), {QStringLiteral("'10'"), QStringLiteral("'9'")}},
          {QStringLiteral("flag"), {QStringLiteral("'1'"), QStringLiteral("'0'")}},
          {QStringLiteral("s"), {QStringLiteral("'abc'"), QStringLiteral("'Xyz'")}},
          {QStringLiteral("code"), {QStringLiteral("'q'"), QStringLiteral("'R'")}}}},
        {QStringLiteral("land"), {{QStringLiteral("code"), {QStringLiteral("'cz'"), QStringLiteral("'sk'")}}}},
        {QStringLiteral("area"),
         {{QStringLiteral("land"), {QStringLiteral("'cz'"), QStringLiteral("'sk'")}},
          {QStringLiteral("code"), {QStringLiteral("'a'"), QStringLiteral("'b'")}}}},
        {QStringLiteral("branch"),
         {{QStringLiteral("id"), {QStringLiteral("1"), QStringLiteral("2")}},
          {QStringLiteral("land"), {QStringLiteral("'cz'"), QStringLiteral("'sk'")}},
          {QStringLiteral("code"), {QStringLiteral("'a'"), QStringLiteral("'b'")}}}},
    };
    return rows;
}


// Inserts the rows into every table of the model that has some, parents
// first (the tables' order in the model).
QString InsertRows(TModel &m, TExampleServer server)
{
    QStringList out;
    for (TEntity *e : m.Entities) {
        for (const auto &[tables, columns] : Rows()) {
            if (!tables.split(u'|').contains(e->TABLENAME))
                continue;
            QStringList names;
            QList<QStringList> values;
            for (TAttribute *a : m.Attributes) {
                if (a->ENTITYID != e->ID())
                    continue;
                for (const auto &[column, data] : columns)
                    if (column.split(u'|').contains(a->COLNAME)) {
                        names << Q(server, a->COLNAME);
                        values << data;
                    }
            }
            for (int row = 0; row < 2; ++row) {
                QStringList v;
                for (const QStringList &d : values)
                    v << d[row];
                out << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(Q(server, e->TABLENAME), names.join(u','), v.join(u','));
            }
        }
    }
    return out.join(u'\n');
}

// The query of one column's values, ordered by the table's key.
QString ColumnValuesQuery(TExampleServer server, const QString &table, const QString &column, const QString &order)
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3;").arg(Q(server, column), Q(server, table), order);
}

// The values of one column as its query gave them, numbers as numbers.
QStringList ColumnValues(const TSqlResult &r)
{
    if (!r.Ok)
        return {QStringLiteral("error: ") + r.Error};
    QStringList values;
    for (const QString &v : r.Rows) {
        bool number = false;
        const double d = v.toDouble(&number);
        values << (number ? QString::number(d) : v);
    }
    return values;
}

// The values of one column, read by a client run of their own.
QStringList ColumnValues(const TScratchDatabase &db, TExampleServer server, const QString &table, const QString &column,
                         const QString &order)
{
    return ColumnValues(db.Run(ColumnValuesQuery(server, table, column, order)));
}

QString KeyOrder(TModel &m, const TEntity &e, TExampleServer server)
{
    QStringList keys;
    for (TAttribute *a : m.Attributes)
        if (a->ENTITYID == e.ID() && a->PK)
            keys << Q(server, a->COLNAME);
    return keys.join(u',');
}

using TChange = std::function<void(TAlterModel &b, TExampleServer server)>;

// What the rows do on one server, asked with the same statements of the
// migrated database: before the script runs (after the rows went in) or
// after it.  The answer is the result's rows joined by ",", the fields of
// a row by "|"; none: the statements must only run.
struct TProbe
{
    TExampleServer server;
    bool before;
    const char *sql;
    const char *answer;
};

struct TAlterCase
{
    const char *name;
    TChange change;
    bool reverse = false;  // B -> A instead of A -> B
    TChange base = nullptr;  // made in both versions before the change
    bool keepsSequence = false;  // the sequence seq_ticket goes on from where it was
    const char *filled = nullptr;  // a column whose NULL rows all take the value anon
    std::span<const TProbe> probes = {};
    // A statement the migrated database must take as a fresh one of the new
    // model does (both refuse it or both run it): what a check enforces.
    const char *probe = nullptr;
};

// The rows of a probe's statements as TProbe's answer writes them.
QString ProbeAnswer(const TScratchDatabase &db, const char *sql)
{
    const TSqlResult r = db.Run(QString::fromUtf8(sql));
    if (!r.Ok)
        return QStringLiteral("error: ") + r.Error;
    QStringList rows;
    for (const QString &row : r.Rows)
        rows << row.trimmed();
    return rows.join(u',');
}

void RunProbes(const TScratchDatabase &db, TExampleServer server, std::span<const TProbe> probes, bool before)
{
    for (const TProbe &p : probes) {
        if (p.server != server || p.before != before)
            continue;
        SCOPED_TRACE(p.sql);
        const QString answer = ProbeAnswer(db, p.sql);
        if (p.answer) {
            EXPECT_EQ(answer.toStdString(), p.answer);
        } else {
            EXPECT_FALSE(answer.startsWith(QStringLiteral("error: "))) << answer.toStdString();
        }
    }
}

void AddTable(TAlterModel &b, TExampleServer)
{
    TEntity *item = b.Table(QStringLiteral("item"));
    b.Column(*item, QStringLiteral("id"), "INTEGER", 0, 0, true);
    b.Column(*item, QStringLiteral("label"), "VARCHAR", 30);
}
void DropTable(TAlterModel &b, TExampleServer) { b.m.DeleteEntity(b.Entity(QStringLiteral("product"))->ID()); }
void RenameTable(TAlterModel &b, TExampleServer) { b.Entity(QStringLiteral("product"))->TABLENAME = QStringLiteral("goods"); }
void AddColumn(TAlterModel &b, TExampleServer)
{
    b.Column(*b.Entity(QStringLiteral("customer")), QStringLiteral("phone"), "VARCHAR", 20);
}
// A column with a Czech name: the script file must reach the server's client
// in the encoding the client reads.
void AddCzechColumn(TAlterModel &b, TExampleServer)
{
    b.Column(*b.Entity(QStringLiteral("customer")), QStringLiteral("poznámka_žluťoučká"), "VARCHAR", 20);
}
// A column no row has a value in, which then becomes NOT NULL with a default.
void AddNick(TAlterModel &b, TExampleServer) { b.Column(*b.Entity(QStringLiteral("customer")), QStringLiteral("nick"), "VARCHAR", 20); }
void NickNotNull(TAlterModel &b, TExampleServer)
{
    TAttribute *nick = b.Attr(QStringLiteral("customer"), QStringLiteral("nick"));
    nick->NOTNULL = true;
    nick->DEFAULT = QStringLiteral("'anon'");
}
void DropColumn(TAlterModel &b, TExampleServer) { b.m.DeleteAttribute(b.Attr(QStringLiteral("customer"), QStringLiteral("email"))); }
void RenameColumn(TAlterModel &b, TExampleServer)
{
    TAttribute *a = b.Attr(QStringLiteral("customer"), QStringLiteral("email"));
    a->COLNAME = QStringLiteral("mail");
}
void ChangeType(TAlterModel &b, TExampleServer) { b.SetType(*b.Attr(QStringLiteral("orders"), QStringLiteral("qty")), "BIGINT", 0, 0); }
void ChangeLength(TAlterModel &b, TExampleServer) { b.Attr(QStringLiteral("customer"), QStringLiteral("name"))->LENGTH = 80; }
void ChangeDecimals(TAlterModel &b, TExampleServer)
{
    TAttribute *a = b.Attr(QStringLiteral("orders"), QStringLiteral("total"));
    a->LENGTH = 12;
    a->DECIMAL = 3;
}
void ChangeNull(TAlterModel &b, TExampleServer) { b.Attr(QStringLiteral("customer"), QStringLiteral("email"))->NOTNULL = true; }
void ChangeDefault(TAlterModel &b, TExampleServer) { b.Attr(QStringLiteral("customer"), QStringLiteral("note"))->DEFAULT = QStringLiteral("'y'"); }
void ChangePrimaryKey(TAlterModel &b, TExampleServer)
{
    TAttribute *title = b.Attr(QStringLiteral("product"), QStringLiteral("title"));
    title->SetPK(true);
    title->NOTNULL = true;
}
void AddUnique(TAlterModel &b, TExampleServer)
{
    TAttribute *email = b.Attr(QStringLiteral("customer"), QStringLiteral("email"));
    auto *key = b.m.AlterKeys.AddNewItem();
    key->ENTITYID = email->ENTITYID;
    key->SetName(QStringLiteral("ak_customer_email"));
    key->ALTERKEYNAME = QStringLiteral("ak_customer_email");
    auto *item = b.m.AlterKeyItems.AddNewItem();
    item->ALTERKEYID = key->ID();
    item->ATTRIBUTEID = email->ID();
}
void AddIndex(TAlterModel &b, TExampleServer)
{
    b.Index(*b.Entity(QStringLiteral("orders")), QStringLiteral("ix_orders_total"), {b.Attr(QStringLiteral("orders"), QStringLiteral("total"))});
}
void DropIndex(TAlterModel &b, TExampleServer)
{
    TIndex *index = b.IndexNamed(QStringLiteral("ix_customer_name"));
    b.m.Indexes.RemoveById(index->ID());
}
void IndexColumns(TAlterModel &b, TExampleServer)
{
    b.AddIndexItem(*b.IndexNamed(QStringLiteral("ix_customer_name")), *b.Attr(QStringLiteral("customer"), QStringLiteral("email")));
}
void IndexUnique(TAlterModel &b, TExampleServer) { b.IndexNamed(QStringLiteral("ix_customer_name"))->UNIQUE = true; }
void IndexDescending(TAlterModel &b, TExampleServer) { b.m.IndexItems.Item(0)->DESCENDING = true; }
void DropForeignKey(TAlterModel &b, TExampleServer)
{
    // The key column stays, as a plain column.
    TRelace *r = b.Relation(QStringLiteral("fk_orders_customer"));
    TAttribute *fk = b.Attr(QStringLiteral("orders"), QStringLiteral("customer_id"));
    fk->ClearFkSources();
    fk->Imported = false;
    b.m.Relations.RemoveById(r->ID());
}
void ForeignKeyActions(TAlterModel &b, TExampleServer)
{
    b.Relation(QStringLiteral("fk_orders_customer"))->PARENTDELETEINTEGRITY = RelationCode::ActionRestrict;
}
void ColumnCheck(TAlterModel &b, TExampleServer server)
{
    TAttribute *a = b.Attr(QStringLiteral("orders"), QStringLiteral("qty"));
    a->CHECK = Q(server, QStringLiteral("qty")) + QStringLiteral(" >= 0");
    a->CHECKCONSTRAINT = QStringLiteral("ck_orders_qty");
}
void Comments(TAlterModel &b, TExampleServer)
{
    b.Entity(QStringLiteral("orders"))->DESCRIPTION = {QStringLiteral("What customers 'ordered'")};
    b.Attr(QStringLiteral("orders"), QStringLiteral("qty"))->DESCRIPTION = QStringLiteral("pieces");
}
void ChangeView(TAlterModel &b, TExampleServer server)
{
    for (TTrigger *t : b.m.Triggers)
        if (t->Name() == u"v_setting")
            t->SOURCE = {QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM %4;")
                             .arg(Q(server, QStringLiteral("%VIEWNAME%")), Q(server, QStringLiteral("k")),
                                  Q(server, QStringLiteral("v")), Q(server, QStringLiteral("setting")))};
}
void AddTrigger(TAlterModel &b, TExampleServer server)
{
    const qint32 setting = b.Entity(QStringLiteral("setting"))->ID();
    if (server == TExampleServer::SQLite)
        b.Code(TTrigger::tTypeTrig, QStringLiteral("tr_setting"),
               QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" AFTER INSERT ON \"%tablename%\"\n"
                              "BEGIN\n  UPDATE \"setting\" SET \"v\" = trim(\"v\") WHERE \"k\" = NEW.\"k\";\nEND;"),
               setting);
    else if (server == TExampleServer::Firebird)
        b.Code(TTrigger::tTypeProc, QStringLiteral("pr_clear_settings"),
               QStringLiteral("CREATE PROCEDURE \"%PROCEDURENAME%\" AS\nBEGIN\n  DELETE FROM \"setting\";\nEND"));
    else if (server == TExampleServer::MariaDB)
        b.Code(TTrigger::tTypeProc, QStringLiteral("pr_clear_settings"),
               QStringLiteral("CREATE PROCEDURE `%PROCEDURENAME%`()\nDELETE FROM `setting`;"));
    else
        b.Code(TTrigger::tTypeProc, QStringLiteral("pr_clear_settings"),
               QStringLiteral("CREATE OR REPLACE PROCEDURE \"%PROCEDURENAME%\"() LANGUAGE sql AS $$\n"
                              "DELETE FROM \"setting\"\n$$;"));
}

// A table whose name needs quoting, its key named by the model's rule
// (pk_%tablename%): generation makes the name a valid one, and the script
// must drop and add the key under that name, not the raw one.
void AddOrderLine(TAlterModel &b, TExampleServer)
{
    TEntity *line = b.Table(QStringLiteral("order line"));
    line->PKCONSTRAINT = QStringLiteral("pk_%tablename%");
    b.Column(*line, QStringLiteral("id"), "INTEGER", 0, 0, true);
    b.Column(*line, QStringLiteral("sku"), "VARCHAR", 10);
}
void OrderLineKeyWidens(TAlterModel &b, TExampleServer)
{
    TAttribute *sku = b.Attr(QStringLiteral("order line"), QStringLiteral("sku"));
    sku->SetPK(true);
    sku->NOTNULL = true;
}

// A column whose name needs quoting, its check written with the macro
// that stands for the column: the script restates the changed check with
// the name quoted, as generation writes it.
void AddPiecesColumn(TAlterModel &b, TExampleServer)
{
    TAttribute *pieces = b.Column(*b.Entity(QStringLiteral("orders")), QStringLiteral("počet kusů"), "INTEGER");
    pieces->CHECK = QStringLiteral("%colname% >= 0");
    pieces->CHECKCONSTRAINT = QStringLiteral("ck_orders_pieces");
}
void PiecesCheckChanges(TAlterModel &b, TExampleServer)
{
    b.Attr(QStringLiteral("orders"), QStringLiteral("počet kusů"))->CHECK = QStringLiteral("%colname% > 2");
}

// A check of the table's own over two columns: a statement of the table's
// other text, as reverse engineering writes one and generation writes it
// after the table.
QString OrdersCheck(TExampleServer server, const QString &condition)
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3);")
        .arg(Q(server, QStringLiteral("orders")), Q(server, QStringLiteral("ck_orders_qty_total")), condition);
}
void AddTableCheck(TAlterModel &b, TExampleServer server)
{
    b.Entity(QStringLiteral("orders"))->USERTRIGGER = {
        OrdersCheck(server, Q(server, QStringLiteral("qty")) + QStringLiteral(" <= ") + Q(server, QStringLiteral("total")))};
}
void ChangeTableCheck(TAlterModel &b, TExampleServer server)
{
    b.Entity(QStringLiteral("orders"))->USERTRIGGER = {OrdersCheck(
        server, Q(server, QStringLiteral("qty")) + QStringLiteral(" * 2 < ") + Q(server, QStringLiteral("total")) + QStringLiteral(" + 10"))};
}
// Constraint names that generation makes valid for the server: blanks and
// punctuation become "_", and Firebird cuts the check's name to its 31
// characters.  The script must drop, add and restate each under the name
// the server holds.
void NamesGenerationFixes(TAlterModel &b, TExampleServer)
{
    TAttribute *qty = b.Attr(QStringLiteral("orders"), QStringLiteral("qty"));
    qty->CHECK = QStringLiteral("%colname% >= 0");
    qty->CHECKCONSTRAINT = QStringLiteral("ck orders/qty: at least no pieces");
    TAttribute *name = b.Attr(QStringLiteral("customer"), QStringLiteral("name"));
    name->UNIQUE = true;
    name->UNIQUECONSTRAINT = QStringLiteral("uq customer.name");
    TAttribute *email = b.Attr(QStringLiteral("customer"), QStringLiteral("email"));
    auto *key = b.m.AlterKeys.AddNewItem();
    key->ENTITYID = email->ENTITYID;
    key->SetName(QStringLiteral("ak_email"));
    key->ALTERKEYNAME = QStringLiteral("ak customer-email");
    auto *item = b.m.AlterKeyItems.AddNewItem();
    item->ALTERKEYID = key->ID();
    item->ATTRIBUTEID = email->ID();
    b.Relation(QStringLiteral("fk_orders_customer"))->FKCONSTRAINT = QStringLiteral("fk orders->customer");
}
// Each of them changes: the check, the alternate key's columns, the
// foreign key's action; the column's unique key goes.
void NamedConstraintsChange(TAlterModel &b, TExampleServer)
{
    b.Attr(QStringLiteral("orders"), QStringLiteral("qty"))->CHECK = QStringLiteral("%colname% > -1");
    b.Attr(QStringLiteral("customer"), QStringLiteral("name"))->UNIQUE = false;
    for (TAlterKey *key : b.m.AlterKeys) {
        auto *item = b.m.AlterKeyItems.AddNewItem();
        item->ALTERKEYID = key->ID();
        item->ATTRIBUTEID = b.Attr(QStringLiteral("customer"), QStringLiteral("note"))->ID();
    }
    b.Relation(QStringLiteral("fk_orders_customer"))->PARENTDELETEINTEGRITY = RelationCode::ActionRestrict;
}
// The model leaves the primary keys, or the foreign keys, for the server
// to name, as generation then does.
void KeysUnnamed(TAlterModel &b, TExampleServer) { b.m.LPKASCONSTRAINTGENER = false; }
void ForeignKeysUnnamed(TAlterModel &b, TExampleServer) { b.m.LFKASCONSTRAINTGENER = false; }

// SQLite's catalog keeps a constraint's name only in the text of its table,
// which names it when the constraint is broken.
const TProbe kFixedNamesOnSqlite[] = {
    {TExampleServer::SQLite, false,
     "SELECT instr(sql, '\"ck_orders_qty_at_least_no_pieces\"') > 0, instr(sql, '\"fk_orders_customer\"') > 0"
     " FROM sqlite_master WHERE name = 'orders';",
     "1|1"},
    {TExampleServer::SQLite, false, "SELECT instr(sql, '\"ak_customer_email\"') > 0 FROM sqlite_master WHERE name = 'customer';", "1"},
};
const TProbe kUnnamedPrimaryKeyOnSqlite[] = {
    {TExampleServer::SQLite, false, "SELECT instr(sql, 'CONSTRAINT') FROM sqlite_master WHERE name = 'product';", "0"},
};
const TProbe kUnnamedForeignKeyOnSqlite[] = {
    {TExampleServer::SQLite, false, "SELECT instr(sql, 'fk_orders_customer') FROM sqlite_master WHERE name = 'orders';", "0"},
};
const TAlterCase kConstraintNameCases[] = {
    {"FixedConstraintNames", NamedConstraintsChange, false, NamesGenerationFixes, false, nullptr, kFixedNamesOnSqlite},
    {"FixedConstraintNamesBack", NamedConstraintsChange, true, NamesGenerationFixes, false, nullptr, kFixedNamesOnSqlite},
    {"UnnamedPrimaryKey", ChangePrimaryKey, false, KeysUnnamed, false, nullptr, kUnnamedPrimaryKeyOnSqlite},
    {"UnnamedForeignKey", ForeignKeyActions, false, ForeignKeysUnnamed, false, nullptr, kUnnamedForeignKeyOnSqlite},
};

// Refused by the first check, taken by the changed one.
constexpr const char *kOrdersProbe = "INSERT INTO %1 (%2, %3, %4, %5) VALUES (99, 1, 5, 6);";

void EverythingButRenamedEmail(TAlterModel &b, TExampleServer server)
{
    for (const TChange &c : std::initializer_list<TChange>{AddTable, RenameTable, AddColumn, ChangeType, ChangeLength,
                                                           ChangeDefault, AddIndex, ForeignKeyActions, ColumnCheck,
                                                           Comments, ChangeView, AddTrigger, DropIndex})
        c(b, server);
}

// Sequences: the text object of the sequence kind, as each server writes
// one.  PostgreSQL also takes a column's default from it, so that the
// script must create it before the default and drop it after.
constexpr qint32 kSequenceKind = 1;
void AddSequence(TAlterModel &b, TExampleServer server)
{
    const QString name = Q(server, QStringLiteral("seq_ticket"));
    switch (server) {
    case TExampleServer::PostgreSQL:
        b.Text(kSequenceKind, QStringLiteral("seq_ticket"), QStringLiteral("CREATE SEQUENCE %1 START 100 INCREMENT 2;").arg(name));
        b.Attr(QStringLiteral("orders"), QStringLiteral("qty"))->DEFAULT = QStringLiteral("nextval('seq_ticket')");
        break;
    case TExampleServer::MariaDB:
    case TExampleServer::Firebird:
        b.Text(kSequenceKind, QStringLiteral("seq_ticket"),
               QStringLiteral("CREATE SEQUENCE %1 START WITH 100 INCREMENT BY 2;").arg(name));
        break;
    case TExampleServer::SQLite: break;
    }
}
void ChangeSequence(TAlterModel &b, TExampleServer server)
{
    const QString name = Q(server, QStringLiteral("seq_ticket"));
    QString source;
    switch (server) {
    case TExampleServer::PostgreSQL:
        source = QStringLiteral("CREATE SEQUENCE %1 AS integer INCREMENT 5 MINVALUE 10 MAXVALUE 100000 START 50 CYCLE;");
        break;
    case TExampleServer::MariaDB:
        source = QStringLiteral("CREATE SEQUENCE %1 INCREMENT BY 5 MINVALUE 10 MAXVALUE 100000 START WITH 50 CYCLE;");
        break;
    case TExampleServer::Firebird: source = QStringLiteral("CREATE SEQUENCE %1 START WITH 50 INCREMENT BY 5;"); break;
    case TExampleServer::SQLite: break;
    }
    b.TextNamed(QStringLiteral("seq_ticket"))->SOURCE = {source.arg(name)};
}

// The next value of seq_ticket.
QString NextTicket(const TScratchDatabase &db, TExampleServer server)
{
    QString sql;
    switch (server) {
    case TExampleServer::PostgreSQL: sql = QStringLiteral("SELECT nextval('seq_ticket');"); break;
    case TExampleServer::MariaDB: sql = QStringLiteral("SELECT NEXTVAL(`seq_ticket`);"); break;
    case TExampleServer::Firebird: sql = QStringLiteral("SELECT NEXT VALUE FOR \"seq_ticket\" FROM RDB$DATABASE;"); break;
    case TExampleServer::SQLite: break;
    }
    const TSqlResult r = db.Run(sql);
    return r.Ok && r.Rows.size() == 1 ? r.Rows[0].trimmed() : QStringLiteral("error: ") + r.Error;
}

// Tables as applications keep them, in both versions.  MariaDB: accounts
// numbered by the server under an unsigned key.  SQLite: declared types
// outside the definition's list, which decide how a value is stored and
// compared, a column that ignores letter case and a table numbered by
// AUTOINCREMENT.
void AppTables(TAlterModel &b, TExampleServer server)
{
    if (server == TExampleServer::MariaDB) {
        TEntity *account = b.Table(QStringLiteral("account"));
        b.Column(*account, QStringLiteral("id"), "SERIAL", 0, 0, true)->USERDATATYPE = QStringLiteral("INT UNSIGNED");
        b.Column(*account, QStringLiteral("name"), "VARCHAR", 40);
        b.Column(*account, QStringLiteral("hits"), "INTEGER");
        return;
    }
    TEntity *reading = b.Table(QStringLiteral("reading"));
    b.Column(*reading, QStringLiteral("id"), "SERIAL", 0, 0, true);
    b.Column(*reading, QStringLiteral("n"), "INTEGER")->USERDATATYPE = QStringLiteral("INT");
    b.Column(*reading, QStringLiteral("flag"), "INTEGER")->USERDATATYPE = QStringLiteral("BOOL");
    b.Column(*reading, QStringLiteral("s"), "TEXT")->USERDATATYPE = QStringLiteral("TEXT COLLATE NOCASE");
    b.Column(*reading, QStringLiteral("code"), "TEXT");
}
// An upgrade as an application ships it.  MariaDB: a counter becomes
// unsigned, a name compares letter case, orders are numbered by the
// server, a new table refers to the unsigned key, another keeps its own
// character set and collation, and new columns go where the new version
// has them.  SQLite: a column becomes case-blind, another NOT NULL, orders
// are numbered by the server; both tables are made anew.
void UpgradeApp(TAlterModel &b, TExampleServer server)
{
    b.SetType(*b.Attr(QStringLiteral("orders"), QStringLiteral("id")), "SERIAL", 0, 0);
    if (server == TExampleServer::SQLite) {
        b.Attr(QStringLiteral("reading"), QStringLiteral("code"))->USERDATATYPE = QStringLiteral("TEXT COLLATE NOCASE");
        b.Attr(QStringLiteral("reading"), QStringLiteral("n"))->NOTNULL = true;
        return;
    }
    b.Attr(QStringLiteral("account"), QStringLiteral("hits"))->USERDATATYPE = QStringLiteral("INT UNSIGNED");
    b.Attr(QStringLiteral("account"), QStringLiteral("name"))->USERDATATYPE = QStringLiteral("VARCHAR(40) COLLATE utf8mb4_bin");
    b.ColumnBefore(*b.Attr(QStringLiteral("account"), QStringLiteral("name")), QStringLiteral("nick"), "VARCHAR", 20);
    b.ColumnBefore(*b.Attr(QStringLiteral("product"), QStringLiteral("code")), QStringLiteral("ean"), "VARCHAR", 13);
    TEntity *account = b.Entity(QStringLiteral("account"));
    TEntity *session = b.Table(QStringLiteral("session"));
    b.Column(*session, QStringLiteral("id"), "INTEGER", 0, 0, true);
    b.Column(*session, QStringLiteral("token"), "VARCHAR", 20);
    TRelace *r = b.m.AddRelation(account->ID(), session->ID(), RelationCode::NonIdentifying);
    r->SetName(QStringLiteral("fk_session_account"));
    r->FKCONSTRAINT = QStringLiteral("fk_session_account");
    const int migrated = b.m.FindMigratedAttribute(b.Attr(QStringLiteral("account"), QStringLiteral("id"))->ID(), r->ID(), session->ID());
    if (migrated < 0)
        throw std::runtime_error("key not migrated");
    b.m.Attributes.Item(migrated)->SetName(QStringLiteral("account_id"));
    b.m.Attributes.Item(migrated)->COLNAME = QStringLiteral("account_id");
    TEntity *tag = b.Table(QStringLiteral("tag"));
    tag->STORAGE = {QStringLiteral("DEFAULT CHARSET=latin1 COLLATE=latin1_bin")};
    b.Column(*tag, QStringLiteral("label"), "VARCHAR", 30, 0, true);
}
const TProbe kUpgradeProbes[] = {
    {TExampleServer::MariaDB, true, "SELECT COUNT(*) FROM `account` WHERE `name` = 'ANN';", "1"},
    {TExampleServer::MariaDB, false, "SELECT COUNT(*) FROM `account` WHERE `name` = 'ANN';", "0"},
    {TExampleServer::MariaDB, false,
     "SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'account'"
     " AND COLUMN_NAME = 'hits';",
     "int(10) unsigned"},
    {TExampleServer::MariaDB, false,
     "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'account';",
     "id,nick,name,hits"},
    {TExampleServer::MariaDB, false,
     "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'product';",
     "ean,code,title"},
    {TExampleServer::MariaDB, false,
     "SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tag';", "latin1_bin"},
    {TExampleServer::MariaDB, false,
     "INSERT INTO `session` (`id`, `token`, `account_id`) VALUES (1, 't', 2); SELECT COUNT(*) FROM `session`;", "1"},
    {TExampleServer::MariaDB, false, "INSERT INTO `orders` (`customer_id`, `qty`) VALUES (1, 5); SELECT `id` FROM `orders` WHERE `qty` = 5;",
     "12"},
    // The last number taken goes with its row: AUTOINCREMENT does not give it again.
    {TExampleServer::SQLite, true, "INSERT INTO \"reading\" (\"n\") VALUES (11); DELETE FROM \"reading\" WHERE \"n\" = 11;", nullptr},
    {TExampleServer::SQLite, false, "SELECT \"n\" FROM \"reading\" ORDER BY \"n\";", "9,10"},
    {TExampleServer::SQLite, false, "SELECT typeof(\"n\"), typeof(\"flag\") FROM \"reading\" ORDER BY \"id\";",
     "integer|integer,integer|integer"},
    {TExampleServer::SQLite, false, "SELECT COUNT(*) FROM \"reading\" WHERE \"s\" = 'ABC';", "1"},
    {TExampleServer::SQLite, false, "SELECT COUNT(*) FROM \"reading\" WHERE \"code\" = 'r';", "1"},
    {TExampleServer::SQLite, false, "INSERT INTO \"reading\" (\"n\") VALUES (12); SELECT \"id\" FROM \"reading\" WHERE \"n\" = 12;",
     "4"},
    {TExampleServer::SQLite, false, "INSERT INTO \"orders\" (\"customer_id\", \"qty\") VALUES (1, 5); DELETE FROM \"orders\" WHERE \"qty\" = 5;"
     " INSERT INTO \"orders\" (\"customer_id\", \"qty\") VALUES (1, 6); SELECT \"id\" FROM \"orders\" WHERE \"qty\" = 6;",
     "13"},
};
// A table keyed by its code gets a key the server numbers, as its first
// column: the rows the table holds take numbers of their own, and the code
// stays a plain column.
void NumberedKeyAdded(TAlterModel &b, TExampleServer)
{
    TAttribute *code = b.Attr(QStringLiteral("product"), QStringLiteral("code"));
    TAttribute *id = b.ColumnBefore(*code, QStringLiteral("id"), "SERIAL");
    id->SetPK(true);
    id->NOTNULL = true;
    code->SetPK(false);
}
const TProbe kNumberedKeyProbes[] = {
    {TExampleServer::MariaDB, false, "SELECT COUNT(DISTINCT `id`) FROM `product` WHERE `id` > 0;", "2"},
    {TExampleServer::MariaDB, false, "INSERT INTO `product` (`code`, `title`) VALUES ('n1', 'new'); SELECT COUNT(*) FROM `product`;", "3"},
    {TExampleServer::SQLite, false, "SELECT COUNT(DISTINCT \"id\") FROM \"product\" WHERE \"id\" > 0;", "2"},
    {TExampleServer::SQLite, false, "INSERT INTO \"product\" (\"code\", \"title\") VALUES ('n1', 'new'); SELECT COUNT(*) FROM \"product\";",
     "3"},
};
const TAlterCase kAppCases[] = {
    {"UpgradeApp", UpgradeApp, false, AppTables, false, nullptr, kUpgradeProbes},
    {"NumberedKeyAdded", NumberedKeyAdded, false, nullptr, false, nullptr, kNumberedKeyProbes},
};

// Two foreign keys the model leaves unnamed that begin with the same
// column: the server makes one index, named after the column, for both
// (over the longer key's columns), and refuses to drop it while either
// key stands.  branch (land, code) refers to area, branch (land) to land.
void SharedKeyIndex(TAlterModel &b, TExampleServer)
{
    TEntity *land = b.Table(QStringLiteral("land"));
    TAttribute *landCode = b.Column(*land, QStringLiteral("code"), "VARCHAR", 5, 0, true);
    TEntity *area = b.Table(QStringLiteral("area"));
    b.Column(*area, QStringLiteral("land"), "VARCHAR", 5, 0, true);
    b.Column(*area, QStringLiteral("code"), "VARCHAR", 5, 0, true);
    TEntity *branch = b.Table(QStringLiteral("branch"));
    b.Column(*branch, QStringLiteral("id"), "INTEGER", 0, 0, true);
    TRelace *toArea = b.m.AddRelation(area->ID(), branch->ID(), RelationCode::NonIdentifying);
    toArea->SetName(QStringLiteral("rel_branch_area"));
    toArea->FKCONSTRAINT.clear();
    TRelace *toLand = b.m.AddRelation(land->ID(), branch->ID(), RelationCode::NonIdentifying);
    toLand->SetName(QStringLiteral("rel_branch_land"));
    toLand->FKCONSTRAINT.clear();
    // The key to land takes branch's land column instead of a column of its own.
    const int own = b.m.FindMigratedAttribute(landCode->ID(), toLand->ID(), branch->ID());
    if (own < 0)
        throw std::runtime_error("key not migrated");
    b.m.Attributes.RemoveById(b.m.Attributes.Item(own)->ID());
    b.Attr(QStringLiteral("branch"), QStringLiteral("land"))->AddExtraFkSource(landCode->ID(), toLand->ID(), land->ID());
}
void DropLandKey(TAlterModel &b, TExampleServer)
{
    TRelace *r = b.Relation(QStringLiteral("rel_branch_land"));
    b.Attr(QStringLiteral("branch"), QStringLiteral("land"))
        ->RemoveFkSource(b.Attr(QStringLiteral("land"), QStringLiteral("code"))->ID(), r->ID(), r->PARENTENTITYID);
    b.m.Relations.RemoveById(r->ID());
}
void DropAreaKey(TAlterModel &b, TExampleServer)
{
    TRelace *r = b.Relation(QStringLiteral("rel_branch_area"));
    b.Attr(QStringLiteral("branch"), QStringLiteral("land"))
        ->RemoveFkSource(b.Attr(QStringLiteral("area"), QStringLiteral("land"))->ID(), r->ID(), r->PARENTENTITYID);
    TAttribute *code = b.Attr(QStringLiteral("branch"), QStringLiteral("code"));
    code->ClearFkSources();
    code->Imported = false;
    b.m.Relations.RemoveById(r->ID());
}
// The index the key that stays needs, over its columns.
constexpr const char *kBranchLandIndex = "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS"
                                         " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'branch' AND INDEX_NAME = 'land';";
const TProbe kAreaKeyStays[] = {{TExampleServer::MariaDB, false, kBranchLandIndex, "land,code"}};
const TProbe kLandKeyStays[] = {{TExampleServer::MariaDB, false, kBranchLandIndex, "land"}};
const TAlterCase kSharedKeyIndexCases[] = {
    {"DropKeySharingIndexShort", DropLandKey, false, SharedKeyIndex, false, nullptr, kAreaKeyStays},
    {"DropKeySharingIndexLong", DropAreaKey, false, SharedKeyIndex, false, nullptr, kLandKeyStays},
};

// A key column the model leaves nullable: Firebird refuses to add a
// primary key over a column without NOT NULL.
void KeyOverNullableColumn(TAlterModel &b, TExampleServer)
{
    b.Attr(QStringLiteral("product"), QStringLiteral("title"))->SetPK(true);
}
const TAlterCase kNullableKeyCases[] = {
    {"KeyOverNullableColumn", KeyOverNullableColumn},
};

const TAlterCase kSequenceCases[] = {
    {"AddSequence", AddSequence},
    {"DropSequence", AddSequence, true},
    {"ChangeSequence", ChangeSequence, false, AddSequence, true},
};

// Domains: a dictionary type becomes one on the servers that have them.
// The pairs go through the dictionary type as its editor changes it: the
// type, its default, check and description, and the columns that use it.
TDictType &AmountDomain(TAlterModel &b)
{
    if (!b.m.GetDomainSupp())
        throw std::runtime_error("the definition has no domains");
    for (TDictType *d : b.m.DictTypes)
        if (d->Name() == u"Amount")
            return *d;
    throw std::runtime_error("no dictionary type Amount");
}
void UseDomain(TAlterModel &b, TAttribute &a)
{
    const TDictType &d = AmountDomain(b);
    a.DICTTYPEID = d.ID();
    a.DATATYPEID = d.DATATYPEID;
    a.LENGTH = d.LENGTH;
    a.DECIMAL = d.DECIMAL;
}
// The dictionary type Amount and the column discount of orders, not yet of it.
std::pair<TDictType *, TAttribute *> AddAmount(TAlterModel &b)
{
    auto *d = b.m.DictTypes.AddNewItem();
    d->SetName(QStringLiteral("Amount"));
    d->DICTNAME = QStringLiteral("d_amount");
    d->DATATYPEID = b.Type("DECIMAL").ID();
    d->LENGTH = 10;
    d->DECIMAL = 2;
    d->DEFAULT = QStringLiteral("0");
    d->CHECK = QStringLiteral("%value% >= 0");
    return {d, b.Column(*b.Entity(QStringLiteral("orders")), QStringLiteral("discount"), "DECIMAL", 10, 2)};
}
void AddDomain(TAlterModel &b, TExampleServer)
{
    const auto [d, discount] = AddAmount(b);
    d->DESCRIPTION = QStringLiteral("Částka v korunách");
    UseDomain(b, *discount);
}
void ChangeDomain(TAlterModel &b, TExampleServer)
{
    TDictType &d = AmountDomain(b);
    d.DICTNAME = QStringLiteral("d_money");
    d.DEFAULT = QStringLiteral("1");
    d.CHECK = QStringLiteral("%value% > -100");
    d.DESCRIPTION = QStringLiteral("Částka");
}
// Only the name: the check the domain had must follow it.
void RenameDomain(TAlterModel &b, TExampleServer) { AmountDomain(b).DICTNAME = QStringLiteral("d_money"); }
void ChangeDomainType(TAlterModel &b, TExampleServer)
{
    TDictType &d = AmountDomain(b);
    d.LENGTH = 14;
    d.DECIMAL = 3;
    for (TAttribute *a : b.m.Attributes)
        if (a->DICTTYPEID == d.ID())
            UseDomain(b, *a);
}
void ColumnToDomain(TAlterModel &b, TExampleServer) { UseDomain(b, *b.Attr(QStringLiteral("orders"), QStringLiteral("total"))); }

// A dictionary type on a server without domains: generation writes its
// base type, default and check on each column of it, and so must a table
// made anew.  The column of orders is made anew by a check of another.
void AddAmountType(TAlterModel &b, TExampleServer)
{
    const auto [d, discount] = AddAmount(b);
    discount->DICTTYPEID = d->ID();
}
const TAlterCase kDictTypeCases[] = {
    {"DictionaryTypeInTableMadeAnew", ColumnCheck, false, AddAmountType},
};

// SQLite adds no check to a table it has made: its checks live only in
// CREATE TABLE, so a model cannot hold one as a statement after the table.
const TAlterCase kTableCheckCases[] = {
    {"AddTableCheck", AddTableCheck, false, nullptr, false, nullptr, {}, kOrdersProbe},
    {"DropTableCheck", AddTableCheck, true, nullptr, false, nullptr, {}, kOrdersProbe},
    {"ChangeTableCheck", ChangeTableCheck, false, AddTableCheck, false, nullptr, {}, kOrdersProbe},
};

const TAlterCase kDomainCases[] = {
    {"AddDomain", AddDomain},
    {"DropDomain", AddDomain, true},
    {"ChangeDomain", ChangeDomain, false, AddDomain},
    {"RenameDomain", RenameDomain, false, AddDomain},
    {"ChangeDomainType", ChangeDomainType, false, AddDomain},
    {"ColumnToDomain", ColumnToDomain, false, AddDomain},
};

const TAlterCase kAlterCases[] = {
    {"AddTable", AddTable},
    {"DropTable", DropTable},
    {"RenameTable", RenameTable},
    {"AddColumn", AddColumn},
    {"AddCzechColumn", AddCzechColumn},
    {"FillNullsBeforeNotNull", NickNotNull, false, AddNick, false, "nick"},
    {"DropColumn", DropColumn},
    {"RenameColumn", RenameColumn},
    {"ChangeType", ChangeType},
    {"ChangeLength", ChangeLength},
    {"ChangeDecimals", ChangeDecimals},
    {"ChangeNull", ChangeNull},
    {"ChangeDefault", ChangeDefault},
    {"ChangePrimaryKey", ChangePrimaryKey},
    {"AddUnique", AddUnique},
    {"AddIndex", AddIndex},
    {"DropIndex", DropIndex},
    {"IndexColumns", IndexColumns},
    {"IndexUnique", IndexUnique},
    {"IndexDescending", IndexDescending},
    {"DropForeignKey", DropForeignKey},
    {"AddForeignKey", DropForeignKey, true},
    {"ForeignKeyActions", ForeignKeyActions},
    {"ColumnCheck", ColumnCheck},
    {"Comments", Comments},
    {"ChangeView", ChangeView},
    {"AddTriggerOrProcedure", AddTrigger},
    {"QuotedTablePrimaryKey", OrderLineKeyWidens, false, AddOrderLine},
    {"QuotedColumnCheck", PiecesCheckChanges, false, AddPiecesColumn},
    {"Everything", EverythingButRenamedEmail},
    {"EverythingBack", EverythingButRenamedEmail, true},
};

void PrintTo(const TAlterCase &c, std::ostream *os) { *os << c.name; }

using TAlterParam = std::tuple<TExampleServer, TAlterCase>;

class AlterScriptOnServer : public ::testing::TestWithParam<TAlterParam>
{
};

std::string AlterParamName(const ::testing::TestParamInfo<TAlterParam> &info)
{
    return ExampleFileStem(std::get<0>(info.param)).toStdString() + "_" + std::get<1>(info.param).name;
}

// The two versions of a case: A with the case's base, B its copy with the
// change; the script migrates from the one to the other.
struct TAlterVersions
{
    std::unique_ptr<TModel> a, b;
    TModel &from() const { return *(reverse ? b : a); }
    TModel &to() const { return *(reverse ? a : b); }
    bool reverse = false;
};

TAlterVersions VersionsOf(TExampleServer server, const TAlterCase &c)
{
    TAlterVersions v;
    v.reverse = c.reverse;
    v.a = BuildVersionA(server);
    if (c.base) {
        TAlterModel base{*v.a};
        c.base(base, server);
    }
    v.b = CopyOf(*v.a);
    TAlterModel edit{*v.b};
    c.change(edit, server);
    v.b->RebuildEntityLinks();
    return v;
}

// Runs the shipped "AlterScript" over the comparison: the bytes it saved,
// or an error text.
struct TSavedAlter
{
    QByteArray bytes;
    QString error;
    QStringList log;  // what the script told the user
};

TSavedAlter RunAlterScript(TProjZmeny &changes, TModel &from, TModel &to)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alter.sql"));
    TAlterFileDialogs dialogs(file);
    TConsoleStringList log;
    TAlterScriptRun run;
    run.Changes = &changes;
    run.NewModel = &to;
    run.OldModel = &from;
    run.Log = &log;
    if (run.Run() != TAlterRunResult::Ran)
        return {{}, QStringLiteral("the script did not run: ") + run.ErrorText, {}};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("the script saved nothing: ") + log.Lines.join(u'\n'), {}};
    return {f.readAll(), {}, log.Lines};
}

// Generation as the model asks it: every switch on but the drops and the
// integrity triggers, the keys named only where the model names them.
TGenerateOptions OptionsFor(const TModel &m)
{
    TGenerateOptions options{.Drops = false, .RiTriggers = false};
    if (!m.LPKASCONSTRAINTGENER)
        options.SwitchesOff << QStringLiteral("LPKASCONSTRAINT");
    if (!m.LFKASCONSTRAINTGENER)
        options.SwitchesOff << QStringLiteral("LFKASCONSTRAINT");
    return options;
}

TEST_P(AlterScriptOnServer, MigratesTheOldDatabaseToTheNewModel)
{
    const auto &[server, c] = GetParam();
    const TAlterVersions versions = VersionsOf(server, c);
    TModel &from = versions.from();
    TModel &to = versions.to();

    TScratchDatabase db1(KindOf(server)), db2(KindOf(server));
    ASSERT_TRUE(db1.IsReady() && db2.IsReady()) << db1.Error().toStdString() << db2.Error().toStdString();
    const QString fromScript = GenerateOrFail(from, OptionsFor(from));
    const TSqlResult created = db1.Run(fromScript);
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << fromScript.toStdString();
    const TSqlResult filled = db1.Run(InsertRows(from, server));
    ASSERT_TRUE(filled.Ok) << filled.Error.toStdString();
    RunProbes(db1, server, c.probes, true);

    TProjZmeny changes;
    changes.NewModel = &to;
    changes.OldModel = &from;
    ASSERT_TRUE(changes.Compare());
    // The rows of every column that survives, read before the change.
    struct TSurvivor
    {
        QString oldTable, oldColumn, oldOrder, newTable, newColumn, newOrder;
        QStringList before;
    };
    std::vector<TSurvivor> survivors;
    for (const auto &ec : changes.Entities) {
        if (!ec->NewObject || !ec->OldObject)
            continue;
        const auto &ne = static_cast<const TEntity &>(*ec->NewObject);
        const auto &oe = static_cast<const TEntity &>(*ec->OldObject);
        for (const auto &ac : static_cast<const TProjZmenaEntita &>(*ec).Attributes) {
            if (!ac->NewObject || !ac->OldObject)
                continue;
            TSurvivor s{oe.TABLENAME, static_cast<const TAttribute &>(*ac->OldObject).COLNAME, KeyOrder(from, oe, server),
                        ne.TABLENAME, static_cast<const TAttribute &>(*ac->NewObject).COLNAME, KeyOrder(to, ne, server), {}};
            survivors.push_back(std::move(s));
        }
    }
    // Every column in one client run.
    QStringList beforeQueries;
    for (const TSurvivor &s : survivors)
        beforeQueries << ColumnValuesQuery(server, s.oldTable, s.oldColumn, s.oldOrder);
    const std::vector<TSqlResult> before = db1.RunQueries(beforeQueries);
    for (size_t i = 0; i < survivors.size(); ++i) {
        ASSERT_TRUE(before[i].Ok) << survivors[i].oldTable.toStdString() << "." << survivors[i].oldColumn.toStdString()
                                  << ": " << before[i].Error.toStdString();
        survivors[i].before = ColumnValues(before[i]);
    }

    // A sequence that has handed out a value must not hand it out again.
    const QString ticket = c.keepsSequence ? NextTicket(db1, server) : QString();

    const TSavedAlter saved = RunAlterScript(changes, from, to);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    const QString alter = QString::fromUtf8(saved.bytes);
    const TSqlResult altered = db1.RunFile(saved.bytes);
    ASSERT_TRUE(altered.Ok) << altered.Error.toStdString() << "\n" << alter.toStdString();

    const QString toScript = GenerateOrFail(to, OptionsFor(to));
    const TSqlResult fresh = db2.Run(toScript);
    ASSERT_TRUE(fresh.Ok) << fresh.Error.toStdString() << "\n" << toScript.toStdString();
    TCatalogFacts migrated = ReadCatalog(db1), generated = ReadCatalog(db2);
    // MariaDB numbers the foreign keys it names (table_ibfk_N) in the order
    // they were made: a database that dropped one keeps the numbers of the
    // others, where a database made anew counts from 1.
    static const QRegularExpression serverNumber(QStringLiteral("^(fk \\S+_ibfk_)\\d+ "));
    for (QStringList *facts : {&migrated.Facts, &generated.Facts}) {
        facts->replaceInStrings(serverNumber, QStringLiteral("\\1N "));
        facts->sort();
    }
    ASSERT_TRUE(migrated.Error.isEmpty() && generated.Error.isEmpty()) << migrated.Error.toStdString() << generated.Error.toStdString();
    EXPECT_EQ(migrated.Facts, generated.Facts) << alter.toStdString();
    // Defaults, checks, views, routines and domains, which the facts above
    // leave out.
    const TCatalogFacts migratedDetails = ReadCatalogDetails(db1), generatedDetails = ReadCatalogDetails(db2);
    ASSERT_TRUE(migratedDetails.Error.isEmpty() && generatedDetails.Error.isEmpty())
        << migratedDetails.Error.toStdString() << generatedDetails.Error.toStdString();
    EXPECT_EQ(migratedDetails.Facts, generatedDetails.Facts) << alter.toStdString();

    if (c.keepsSequence) {
        bool before = false, after = false;
        const QString next = NextTicket(db1, server);
        EXPECT_TRUE(ticket.toLongLong(&before) < next.toLongLong(&after) && before && after)
            << ticket.toStdString() << " then " << next.toStdString();
    }
    QStringList afterQueries;
    for (const TSurvivor &s : survivors)
        afterQueries << ColumnValuesQuery(server, s.newTable, s.newColumn, s.newOrder);
    const std::vector<TSqlResult> after = db1.RunQueries(afterQueries);
    for (size_t i = 0; i < survivors.size(); ++i) {
        const TSurvivor &s = survivors[i];
        // Each table holds two rows (Rows), and a client may print a NULL as
        // nothing at all.
        const QStringList expected = c.filled && s.newColumn == QLatin1String(c.filled)
                                         ? QStringList(2, QStringLiteral("anon"))
                                         : s.before;
        EXPECT_EQ(ColumnValues(after[i]), expected) << s.oldTable.toStdString() << "." << s.oldColumn.toStdString();
    }
    // After the rows are compared: the probe may add one.
    if (c.probe) {
        const QString probe = QString::fromLatin1(c.probe).arg(Q(server, QStringLiteral("orders")), Q(server, QStringLiteral("id")),
                                                               Q(server, QStringLiteral("customer_id")),
                                                               Q(server, QStringLiteral("total")), Q(server, QStringLiteral("qty")));
        const TSqlResult customers = db2.Run(InsertRows(to, server));
        ASSERT_TRUE(customers.Ok) << customers.Error.toStdString();
        const TSqlResult onMigrated = db1.Run(probe), onFresh = db2.Run(probe);
        EXPECT_EQ(onMigrated.Ok, onFresh.Ok) << probe.toStdString() << "\n"
                                             << onMigrated.Error.toStdString() << onFresh.Error.toStdString() << "\n"
                                             << alter.toStdString();
    }
    if (server == TExampleServer::SQLite) {
        const TSqlResult check = db1.Run(QStringLiteral("PRAGMA foreign_key_check;\nPRAGMA integrity_check;"));
        ASSERT_TRUE(check.Ok) << check.Error.toStdString();
        EXPECT_EQ(check.Rows, QStringList{QStringLiteral("ok")});
    }
    RunProbes(db1, server, c.probes, false);
}

INSTANTIATE_TEST_SUITE_P(ChangeKinds, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                                              TExampleServer::Firebird, TExampleServer::SQLite),
                                            ::testing::ValuesIn(kAlterCases)),
                         AlterParamName);

// How the shipped ALTER scripts read the text of a sequence, with no server:
// what a pair of texts (none: no such sequence) turns into.  A changed
// sequence is never dropped and made again, which would hand out its
// values a second time.
TEST(AlterScriptSequences, EachPairOfTextsGivesTheStatementsItAsksFor)
{
    const struct
    {
        TExampleServer server;
        const char *oldText;
        const char *newText;
        bool newEnabled;
        const char *expect;  // a line of the script
    } cases[] = {
        {TExampleServer::PostgreSQL, nullptr, "CREATE SEQUENCE \"s\" INCREMENT 3;", true, "CREATE SEQUENCE \"s\" INCREMENT 3;"},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\";", nullptr, true, "DROP SEQUENCE IF EXISTS \"s\";"},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s\";", false, "DROP SEQUENCE IF EXISTS \"s\";"},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\" START 5 MAXVALUE 90;",
         "create sequence \"s\" increment by -1 no minvalue maxvalue 9 no cycle", true,
         "ALTER SEQUENCE \"s\" AS bigint INCREMENT BY -1 NO MINVALUE MAXVALUE 9 START WITH 9 CACHE 1 NO CYCLE;"},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s\" AS smallint START WITH 4 CACHE 10 CYCLE;", true,
         "ALTER SEQUENCE \"s\" AS SMALLINT INCREMENT BY 1 NO MINVALUE NO MAXVALUE START WITH 4 CACHE 10 CYCLE;"},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s\" OWNED BY \"t\".\"c\";", true,
         "-- Text object s changed: review it by hand."},
        {TExampleServer::PostgreSQL, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s2\";", true,
         "-- Text object s changed: review it by hand."},
        {TExampleServer::MariaDB, "CREATE SEQUENCE `s` START WITH 3;", "CREATE SEQUENCE `s` NOMINVALUE NOMAXVALUE CYCLE;", true,
         "ALTER SEQUENCE `s` INCREMENT BY 1 NO MINVALUE NO MAXVALUE START WITH 1 CACHE 1000 CYCLE;"},
        {TExampleServer::MariaDB, "CREATE SEQUENCE `s`;", "CREATE SEQUENCE `s` AS int;", true,
         "-- Text object s changed: review it by hand."},
        {TExampleServer::MariaDB, "CREATE SEQUENCE `s`;", nullptr, true, "DROP SEQUENCE IF EXISTS `s`;"},
        {TExampleServer::Firebird, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s\" INCREMENT BY 4;", true,
         "ALTER SEQUENCE \"s\" INCREMENT BY 4;"},
        {TExampleServer::Firebird, "CREATE SEQUENCE \"s\" START WITH 2;", "CREATE SEQUENCE \"s\" START WITH 8;", true,
         "ALTER SEQUENCE \"s\" RESTART WITH 8;"},
        {TExampleServer::Firebird, "CREATE SEQUENCE \"s\";", "CREATE SEQUENCE \"s\" MAXVALUE 5;", true,
         "-- Text object s changed: review it by hand."},
        {TExampleServer::Firebird, "CREATE SEQUENCE \"s\";", nullptr, true, "DROP SEQUENCE \"s\";"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.oldText ? c.oldText : "-") + " -> " + (c.newText ? c.newText : "-"));
        std::unique_ptr<TModel> from = BuildVersionA(c.server);
        std::unique_ptr<TModel> to = CopyOf(*from);
        if (c.oldText)
            TAlterModel{*from}.Text(kSequenceKind, QStringLiteral("s"), QString::fromUtf8(c.oldText));
        if (c.newText)
            TAlterModel{*to}.Text(kSequenceKind, QStringLiteral("s"), QString::fromUtf8(c.newText))->ENABLED = c.newEnabled;
        if (c.oldText && c.newText)
            to->TextObjects.Item(to->TextObjects.Count() - 1)->SetGUID(from->TextObjects.Item(from->TextObjects.Count() - 1)->GUID());
        TProjZmeny changes;
        changes.NewModel = to.get();
        changes.OldModel = from.get();
        ASSERT_TRUE(changes.Compare());
        const TSavedAlter saved = RunAlterScript(changes, *from, *to);
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        const QString alter = QString::fromUtf8(saved.bytes).remove(u'\r');
        EXPECT_TRUE(alter.split(u'\n').contains(QString::fromUtf8(c.expect))) << alter.toStdString();
        if (c.oldText && c.newText && c.newEnabled) {
            EXPECT_FALSE(alter.contains(QStringLiteral("DROP SEQUENCE"))) << alter.toStdString();
        }
    }
}

// What the script tells the author before it is run, with no server: a line
// of the script and a line of the log (the comparison window shows it).
// A NOT NULL column without a default cannot be filled on a table with
// rows; a drop beside an add of the same type may be a lost rename; a
// server without transactional DDL cannot take a failed run back.
void AddPhoneNotNull(TAlterModel &b, TExampleServer)
{
    b.Column(*b.Entity(QStringLiteral("customer")), QStringLiteral("phone"), "VARCHAR", 20)->NOTNULL = true;
}
void MailForEmail(TAlterModel &b, TExampleServer server)
{
    DropColumn(b, server);
    b.Column(*b.Entity(QStringLiteral("customer")), QStringLiteral("mail"), "VARCHAR", 100);
}
TEST(AlterScriptWarnings, TheScriptAndTheLogSayWhatTheRunWillDoToTheData)
{
    const QString refused = QStringLiteral("the server refuses it while the table holds rows");
    const struct
    {
        TExampleServer server;
        TChange change;
        QString scriptLine;  // a line of the script that begins so (empty: none)
        QString logLine;     // a line of the log that holds it
    } cases[] = {
        {TExampleServer::PostgreSQL, AddPhoneNotNull,
         QStringLiteral("-- Warning: column \"phone\" is added to \"customer\" as NOT NULL without a default: ") + refused,
         QStringLiteral("column \"phone\" is added to \"customer\" as NOT NULL without a default: ") + refused},
        {TExampleServer::Firebird, AddPhoneNotNull, QStringLiteral("-- Warning: column \"phone\""), refused},
        {TExampleServer::MariaDB, AddPhoneNotNull, QStringLiteral("-- Warning: column `phone` is added to `customer`"),
         QStringLiteral("the server puts the type's empty value ('' or 0) into every row the table holds")},
        {TExampleServer::SQLite, AddPhoneNotNull, QStringLiteral("-- Warning: column \"phone\""),
         QStringLiteral("its rows cannot be copied into it without a value for the column")},
        {TExampleServer::PostgreSQL, MailForEmail, QStringLiteral("-- Drops column \"email\" of \"customer\" with the values it holds."),
         QStringLiteral("column \"email\" is dropped with its values and \"mail\" of the same type is added; if it was renamed")},
        {TExampleServer::SQLite, MailForEmail, QStringLiteral("-- Drops column \"email\" of \"customer\""),
         QStringLiteral("column \"email\" is dropped with its values and \"mail\"")},
        {TExampleServer::MariaDB, AddColumn, QStringLiteral("-- The server commits each statement of this script on its own"),
         QStringLiteral("a run that fails part way leaves the database half migrated")},
        {TExampleServer::MariaDB, DropTable, QStringLiteral("-- Drops table `product` with every row it holds."), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ExampleFileStem(c.server).toStdString() + ": " + c.scriptLine.toStdString());
        const TAlterVersions versions = VersionsOf(c.server, {"warning", c.change});
        TProjZmeny changes;
        changes.NewModel = &versions.to();
        changes.OldModel = &versions.from();
        ASSERT_TRUE(changes.Compare());
        const TSavedAlter saved = RunAlterScript(changes, versions.from(), versions.to());
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        const QString alter = QString::fromUtf8(saved.bytes);
        const QStringList lines = alter.split(u'\n');
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(c.scriptLine); }))
            << alter.toStdString();
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(std::any_of(saved.log.begin(), saved.log.end(), [&](const QString &l) { return l.contains(c.logLine); }))
                << saved.log.join(u'\n').toStdString();
        }
    }
}

// Where the server's DDL is transactional the script is one transaction: a
// run that fails part way (a NOT NULL column the rows cannot fill, after a
// column was dropped) leaves the database, its rows too, as it was.
TEST(AlterScriptTransaction, AFailedRunLeavesTheDatabaseAsItWas)
{
    for (TExampleServer server : {TExampleServer::PostgreSQL, TExampleServer::SQLite}) {
        SCOPED_TRACE(ExampleFileStem(server).toStdString());
        const TAlterVersions versions = VersionsOf(server, {"failing", [](TAlterModel &b, TExampleServer s) {
                                                                DropColumn(b, s);
                                                                AddPhoneNotNull(b, s);
                                                            }});
        TScratchDatabase db(KindOf(server));
        ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
        const TSqlResult created =
            db.Run(GenerateOrFail(versions.from(), OptionsFor(versions.from())) + u'\n' + InsertRows(versions.from(), server));
        ASSERT_TRUE(created.Ok) << created.Error.toStdString();
        const TCatalogFacts before = ReadCatalog(db);
        const QStringList emails = ColumnValues(db, server, QStringLiteral("customer"), QStringLiteral("email"), Q(server, QStringLiteral("id")));

        TProjZmeny changes;
        changes.NewModel = &versions.to();
        changes.OldModel = &versions.from();
        ASSERT_TRUE(changes.Compare());
        const TSavedAlter saved = RunAlterScript(changes, versions.from(), versions.to());
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        EXPECT_FALSE(db.RunFile(saved.bytes).Ok) << saved.bytes.toStdString();

        const TCatalogFacts after = ReadCatalog(db);
        ASSERT_TRUE(before.Error.isEmpty() && after.Error.isEmpty()) << before.Error.toStdString() << after.Error.toStdString();
        EXPECT_EQ(after.Facts, before.Facts);
        EXPECT_EQ(ColumnValues(db, server, QStringLiteral("customer"), QStringLiteral("email"), Q(server, QStringLiteral("id"))), emails);
    }
}

// A parent with a two-column key and a child holding its copies of the key
// in the other order, joined by a foreign key the model leaves unnamed, so
// that the server names it after the key's columns.
void ServerNamedCompositeKey(TAlterModel &b, TExampleServer)
{
    TEntity *region = b.Table(QStringLiteral("region"));
    TAttribute *country = b.Column(*region, QStringLiteral("country"), "VARCHAR", 5, 0, true);
    TAttribute *code = b.Column(*region, QStringLiteral("code"), "VARCHAR", 5, 0, true);
    TEntity *office = b.Table(QStringLiteral("office"));
    b.Column(*office, QStringLiteral("id"), "INTEGER", 0, 0, true);
    TRelace *r = b.m.AddRelation(region->ID(), office->ID(), RelationCode::NonIdentifying);
    r->SetName(QStringLiteral("rel_office_region"));
    r->FKCONSTRAINT.clear();
    const int first = b.m.FindMigratedAttribute(country->ID(), r->ID(), office->ID());
    const int second = b.m.FindMigratedAttribute(code->ID(), r->ID(), office->ID());
    if (first < 0 || second < 0)
        throw std::runtime_error("key not migrated");
    // The earlier child column takes the later key column.
    TAttribute *earlier = b.m.Attributes.Item(std::min(first, second));
    TAttribute *later = b.m.Attributes.Item(std::max(first, second));
    const std::pair<TAttribute *, TAttribute *> takes[] = {{earlier, code}, {later, country}};
    for (const auto &[child, parent] : takes) {
        child->ATTRFKID = parent->ID();
        child->SetName(parent->COLNAME);
        child->COLNAME = parent->COLNAME;
    }
}
void CompositeKeyActions(TAlterModel &b, TExampleServer)
{
    b.Relation(QStringLiteral("rel_office_region"))->PARENTDELETEINTEGRITY = RelationCode::ActionCascade;
}
void DropCompositeKey(TAlterModel &b, TExampleServer)
{
    TRelace *r = b.Relation(QStringLiteral("rel_office_region"));
    for (const char *column : {"country", "code"}) {
        TAttribute *fk = b.Attr(QStringLiteral("office"), QString::fromLatin1(column));
        fk->ClearFkSources();
        fk->Imported = false;
    }
    b.m.Relations.RemoveById(r->ID());
}

const TAlterCase kServerNamedKeyCases[] = {
    {"ServerNamedKeyActions", CompositeKeyActions, false, ServerNamedCompositeKey},
    {"DropServerNamedKey", DropCompositeKey, false, ServerNamedCompositeKey},
};

// The types, collations, numbering and column places that application
// schemas rely on, on the servers whose columns carry them.
INSTANTIATE_TEST_SUITE_P(AppSchemas, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::MariaDB, TExampleServer::SQLite),
                                            ::testing::ValuesIn(kAppCases)),
                         AlterParamName);

// MariaDB makes one index for foreign keys that begin with the same column.
INSTANTIATE_TEST_SUITE_P(SharedKeyIndexes, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::MariaDB), ::testing::ValuesIn(kSharedKeyIndexCases)),
                         AlterParamName);

// Firebird refuses a key over a nullable column; PostgreSQL makes the
// column NOT NULL itself.
INSTANTIATE_TEST_SUITE_P(NullableKeys, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::Firebird),
                                            ::testing::ValuesIn(kNullableKeyCases)),
                         AlterParamName);

// Keys the server named: the scripts find them by the name the server
// gives or, where it numbers them, in its catalog.
INSTANTIATE_TEST_SUITE_P(ServerNamedKeys, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                                              TExampleServer::Firebird, TExampleServer::SQLite),
                                            ::testing::ValuesIn(kServerNamedKeyCases)),
                         AlterParamName);

// Constraint names as generation writes them, on every server.
INSTANTIATE_TEST_SUITE_P(ConstraintNames, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                                              TExampleServer::Firebird, TExampleServer::SQLite),
                                            ::testing::ValuesIn(kConstraintNameCases)),
                         AlterParamName);

INSTANTIATE_TEST_SUITE_P(TableChecks, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                                              TExampleServer::Firebird),
                                            ::testing::ValuesIn(kTableCheckCases)),
                         AlterParamName);

// SQLite makes a table anew where the others alter its columns.
INSTANTIATE_TEST_SUITE_P(DictTypesWithoutDomains, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::SQLite), ::testing::ValuesIn(kDictTypeCases)),
                         AlterParamName);

// SQLite has no sequences.
INSTANTIATE_TEST_SUITE_P(Sequences, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                                              TExampleServer::Firebird),
                                            ::testing::ValuesIn(kSequenceCases)),
                         AlterParamName);

// MariaDB and SQLite have no domains: their definitions lack the
// capability, and a dictionary type is written out on its columns.
INSTANTIATE_TEST_SUITE_P(Domains, AlterScriptOnServer,
                         ::testing::Combine(::testing::Values(TExampleServer::PostgreSQL, TExampleServer::Firebird),
                                            ::testing::ValuesIn(kDomainCases)),
                         AlterParamName);

// The text each case's script has, byte for byte, as recorded under
// data/alter: the templates share code between the servers, and a change
// made there for one server must not move another's script unnoticed.
// BRINDLE_RECORD_ALTER_SCRIPTS=1 writes the files anew (read the diff before
// committing it).  No server is needed.
TEST(AlterScriptText, EachCaseWritesTheScriptRecordedForIt)
{
    const std::vector<TExampleServer> all = {TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                             TExampleServer::SQLite};
    const struct
    {
        std::vector<TExampleServer> servers;
        std::span<const TAlterCase> cases;
    } tables[] = {
        {all, kAlterCases},
        {all, kServerNamedKeyCases},
        {all, kConstraintNameCases},
        {{TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird}, kTableCheckCases},
        {{TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird}, kSequenceCases},
        {{TExampleServer::PostgreSQL, TExampleServer::Firebird}, kDomainCases},
        {{TExampleServer::MariaDB, TExampleServer::SQLite}, kAppCases},
        {{TExampleServer::MariaDB}, kSharedKeyIndexCases},
        {{TExampleServer::PostgreSQL, TExampleServer::Firebird}, kNullableKeyCases},
        {{TExampleServer::SQLite}, kDictTypeCases},
    };
    const bool record = qEnvironmentVariableIntValue("BRINDLE_RECORD_ALTER_SCRIPTS") == 1;
    const QDir folder(QStringLiteral(BRINDLE_TEST_DATA "/alter"));
    int compared = 0;
    for (const auto &table : tables)
        for (TExampleServer server : table.servers)
            for (const TAlterCase &c : table.cases) {
                const QString name = ExampleFileStem(server) + u'_' + QString::fromLatin1(c.name) + QStringLiteral(".sql");
                SCOPED_TRACE(name.toStdString());
                const TAlterVersions versions = VersionsOf(server, c);
                TProjZmeny changes;
                changes.NewModel = &versions.to();
                changes.OldModel = &versions.from();
                ASSERT_TRUE(changes.Compare());
                const TSavedAlter saved = RunAlterScript(changes, versions.from(), versions.to());
                ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
                if (record) {
                    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
                    QSaveFile out(folder.filePath(name));
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(saved.bytes) == saved.bytes.size() && out.commit())
                        << out.errorString().toStdString();
                    continue;
                }
                QFile f(folder.filePath(name));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no recorded script: run with BRINDLE_RECORD_ALTER_SCRIPTS=1";
                // As std::string: byte for byte, and GoogleTest shows a diff.
                EXPECT_EQ(saved.bytes.toStdString(), f.readAll().toStdString());
                ++compared;
            }
    // Every recorded file belongs to a case: a renamed case leaves none behind.
    if (!record) {
        EXPECT_EQ(folder.entryList({QStringLiteral("*.sql")}, QDir::Files).size(), compared);
    }
}

} // namespace
