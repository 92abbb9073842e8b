// A PostgreSQL model that needs what the server has beyond plain types: a
// full-text column and an array column typed by their user data types, each
// with a GIN index (which refuses a plain text column), fill factors on the
// table and on an index, and a view written through an INSTEAD OF trigger
// (which cannot be made before its view).  The drop-then-create script runs
// twice, the catalog holds the model, rows go in through the view and the
// full-text index finds them.
#include "qt_gtest_print.h"

#include "catalog.h"
#include "e2e_helpers.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_trigger.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

//   document (document_id INTEGER pk, title VARCHAR(200),
//             body tsvector, tags text[])  WITH (fillfactor = 70)
//   ix_document_body  USING gin (body)
//   ix_document_tags  USING gin (tags) WITH (fastupdate = off)
//   ix_document_title (title) WITH (fillfactor = 90)
//   v_document (document_id, title, body text); tr_v_document_ins INSTEAD OF INSERT
std::unique_ptr<TModel> BuildDocumentStore()
{
    auto model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    TModel &m = *model;
    m.SetDatabaseId(ExampleDefinitionId(TExampleServer::PostgreSQL));
    m.ApplyDefinitionRiDefaults();
    auto type = [&m](const char *code) {
        TDataType *t = m.DataTypes ? m.DataTypes->FindByTransformCode(QString::fromLatin1(code)) : nullptr;
        if (!t)
            throw std::runtime_error(std::string("no data type ") + code);
        return t;
    };
    TEntity *document = m.AddEntity();
    document->SetName(QStringLiteral("Document"));
    document->TABLENAME = QStringLiteral("document");
    document->STORAGE = {QStringLiteral("WITH (fillfactor = 70)")};
    auto column = [&](const char *name, const char *code, qint32 length, const char *userType) {
        auto *a = m.Attributes.AddNewItem();
        a->ENTITYID = document->ID();
        a->SetName(QString::fromLatin1(name));
        a->COLNAME = QString::fromLatin1(name);
        const TDataType *t = type(code);
        a->DATATYPEID = t->ID();
        a->LENGTH = t->LLENGTH ? length : 0;
        a->USERDATATYPE = QString::fromLatin1(userType);
        return a;
    };
    TAttribute *id = column("document_id", "INTEGER", 0, "");
    id->SetPK(true);
    id->NOTNULL = true;
    TAttribute *title = column("title", "VARCHAR", 200, "");
    TAttribute *body = column("body", "VARCHAR", 4000, "tsvector");
    TAttribute *tags = column("tags", "VARCHAR", 100, "text[]");
    auto index = [&](const char *name, TAttribute *on, const QString &storage) {
        auto *x = m.Indexes.AddNewItem();
        x->ENTITYID = document->ID();
        x->SetName(QString::fromLatin1(name));
        x->STAND = true;
        x->STORAGE = {storage};
        auto *item = m.IndexItems.AddNewItem();
        item->INDEXID = x->ID();
        item->ATTRIBUTEID = on->ID();
        item->SetName(on->COLNAME);
    };
    index("ix_document_body", body, QStringLiteral("USING gin"));
    index("ix_document_tags", tags, QStringLiteral("USING gin WITH (fastupdate = off)"));
    index("ix_document_title", title, QStringLiteral("WITH (fillfactor = 90)"));

    auto code = [&m](quint8 kind, const char *name, const QString &source) {
        auto *t = m.Triggers.AddNewItem();
        t->TYPE = kind;
        t->SetName(QString::fromLatin1(name));
        t->SOURCE = source.split(u'\n');
    };
    code(TTrigger::tTypeView, "v_document",
         QStringLiteral("CREATE VIEW \"%VIEWNAME%\" AS SELECT \"document_id\", \"title\", \"body\"::text AS \"body\"\n"
                        "FROM \"document\";"));
    code(TTrigger::tTypeTrig, "tr_v_document_ins",
         QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_v_document_ins\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                        "BEGIN\n"
                        "  INSERT INTO \"document\" (\"document_id\", \"title\", \"body\", \"tags\")\n"
                        "  VALUES (NEW.\"document_id\", NEW.\"title\", to_tsvector('simple', NEW.\"body\"), ARRAY['new']);\n"
                        "  RETURN NEW;\n"
                        "END\n$$;\n"
                        "CREATE TRIGGER \"%TRIGGERNAME%\" INSTEAD OF INSERT ON \"v_document\"\n"
                        "FOR EACH ROW EXECUTE FUNCTION \"fn_v_document_ins\"();"));
    return model;
}

class PostgreSqlDocumentStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = BuildDocumentStore();
        db = std::make_unique<TScratchDatabase>(TServerKind::PostgreSQL);
        ASSERT_TRUE(db->IsReady()) << db->Error().toStdString();
    }

    std::unique_ptr<TModel> model;
    std::unique_ptr<TScratchDatabase> db;
};

TEST_F(PostgreSqlDocumentStore, DropThenCreateRunsTwiceAndHoldsTheModel)
{
    const QString script = GenerateOrFail(*model, {.Drops = true});
    EXPECT_EQ(GenerateOrFail(*model, {.Drops = true}), script);
    for (int run = 1; run <= 2; ++run) {
        const TSqlResult r = db->Run(script);
        ASSERT_TRUE(r.Ok) << "run " << run << ": " << r.Error.toStdString() << "\n" << script.toStdString();
    }
    const TCatalogFacts catalog = ReadCatalog(*db);
    ASSERT_TRUE(catalog.Error.isEmpty()) << catalog.Error.toStdString();
    for (const char *fact : {"column document.body tsvector NULL", "column document.tags text[] NULL",
                             "column document.title character varying(200) NULL",
                             "trigger v_document.tr_v_document_ins"})
        EXPECT_TRUE(catalog.Facts.contains(QString::fromLatin1(fact)))
            << fact << "\nnot among:\n  " << catalog.Facts.join(QStringLiteral("\n  ")).toStdString();

    const TCatalogFacts detail = ReadCatalogDetails(*db, TDetails::All);
    ASSERT_TRUE(detail.Error.isEmpty()) << detail.Error.toStdString();
    const QStringList wanted{
        QStringLiteral("indexdef document.ix_document_body: CREATE INDEX ix_document_body ON public.document USING gin (body)"),
        QStringLiteral("indexdef document.ix_document_tags: CREATE INDEX ix_document_tags ON public.document USING gin (tags)"
                       " WITH (fastupdate=off)"),
        QStringLiteral("storage document: fillfactor=70"),
        QStringLiteral("storage document.ix_document_title: fillfactor=90"),
        QStringLiteral("storage document.ix_document_tags: fastupdate=off"),
    };
    for (const QString &fact : wanted)
        EXPECT_TRUE(detail.Facts.contains(fact)) << fact.toStdString() << "\nnot among:\n  "
                                                 << detail.Facts.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(std::any_of(detail.Facts.begin(), detail.Facts.end(),
                            [](const QString &f) { return f.startsWith(QLatin1String("view v_document: ")); }))
        << detail.Facts.join(QStringLiteral("\n  ")).toStdString();
}

TEST_F(PostgreSqlDocumentStore, RowsGoInThroughTheViewAndTheFullTextIndexFindsThem)
{
    const TSqlResult made = db->Run(GenerateOrFail(*model, {.Drops = false}));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    const TSqlResult inserted =
        db->Run(QStringLiteral("INSERT INTO \"v_document\" (\"document_id\", \"title\", \"body\")"
                               " VALUES (1, 'Notes', 'brindle models data'), (2, 'Other', 'nothing here');"));
    ASSERT_TRUE(inserted.Ok) << inserted.Error.toStdString();
    const TSqlResult found = db->Run(QStringLiteral(
        "SELECT \"document_id\", array_to_string(\"tags\", ',') FROM \"document\""
        " WHERE \"body\" @@ to_tsquery('simple', 'models');"));
    ASSERT_TRUE(found.Ok) << found.Error.toStdString();
    EXPECT_EQ(found.Rows, QStringList{QStringLiteral("1|new")});
}

// The entity editor's DDL page shows the table with its indexes and its own
// triggers; a trigger of no table (here the view's) is not the table's and
// would fail there without its view.
TEST_F(PostgreSqlDocumentStore, PreviewOfTheTableRunsWithoutTheViewsTrigger)
{
    const QString script =
        GenerateOrFail(*model, {.Template = QStringLiteral("PreviewTable"), .Tables = {QStringLiteral("document")}});
    EXPECT_FALSE(script.contains(QStringLiteral("tr_v_document_ins"))) << script.toStdString();
    const TSqlResult run = db->Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
}

} // namespace
