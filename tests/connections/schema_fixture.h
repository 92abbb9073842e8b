/*
 * Fills a TSchema by hand with the rows a catalog would give, runs it and hands the test the model
 * it built. The row helpers append to the schema's lists through add(), build() runs the schema,
 * and the finished model arrives through the registered host, which owns it from then on. The
 * loaded definitions and the host are registered process-wide, so both have to be in place before
 * a build. They are unregistered when the test ends, while the shipped definitions stay loaded for
 * the whole program.
 */
#pragma once
// What the schema tests share: the shipped definitions as the loaded ones,
// a host that keeps the built models, a prompt that answers from a list,
// and short helpers that fill a schema the way a catalog script does.

#include "connections/schema.h"

#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_types.h"

#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

// Registers itself for as long as it lives and owns the models it is given, so pointers to them
// end with it. Only one should exist at a time, as destroying any of them leaves no host
// registered.
class TKeepingSchemaHost : public ISchemaHost
{
public:
    TKeepingSchemaHost() { setSchemaHost(this); }
    ~TKeepingSchemaHost() override { setSchemaHost(nullptr); }
    TKeepingSchemaHost(const TKeepingSchemaHost &) = delete;
    TKeepingSchemaHost &operator=(const TKeepingSchemaHost &) = delete;

    // Both vectors grow in step, so LayoutAsked[i] belongs to Models[i]. The returned pointer
    // stays good when Models grows, because only the unique_ptr moves, not the model.
    TModel *AdoptModel(std::unique_ptr<TModel> model, bool autoLayout) override
    {
        LayoutAsked.push_back(autoLayout);
        Models.push_back(std::move(model));
        return Models.back().get();
    }
    QString AskErrorFileName() override { return ErrorFile; }
    QString ProgramVersion() const override { return QStringLiteral("2.15.0"); }

    std::vector<std::unique_ptr<TModel>> Models;
    std::vector<bool> LayoutAsked;
    QString ErrorFile;
};

// The shipped definitions, loaded once for the test program.
inline TDefaultDocumentSettings &ShippedSettings()
{
    // The settings point into the store, so the store is declared first and destroyed last.
    static TDefinitionStore store;
    static TDefaultDocumentSettings settings;
    static bool loaded = false;
    if (!loaded) {
        store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        store.LoadUserDefinitions(QString());
        settings.DefinitionList = &store.Definitions;
        settings.CustomList = &store.Overrides;
        loaded = true;
    }
    return settings;
}

// GoogleTest makes a new fixture for each test, so rows, models and log start empty; only the
// shipped settings are shared.
class SchemaTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        setDocumentSettings(&ShippedSettings());
        // Set before any row is added, because column() asks integerType() for a type of this
        // definition.
        schema.DatabaseId = 500;
        schema.OnMessage = [this](TSchema *, const QString &text) { log << text; };
    }
    void TearDown() override { setDocumentSettings(nullptr); }

    TSchemaTables *table(const QString &name, bool selected = true)
    {
        auto *t = static_cast<TSchemaTables *>(add(TSchema::lkTables, std::make_unique<TSchemaTables>()));
        t->TableName = name;
        t->Selected = selected;
        return t;
    }
    TSchemaColumns *column(const QString &tableName, const QString &name, qint32 ordinal, qint32 type = 0)
    {
        auto *c = static_cast<TSchemaColumns *>(add(TSchema::lkColumns, std::make_unique<TSchemaColumns>()));
        c->TableName = tableName;
        c->ColumnName = name;
        c->Ordinal = ordinal;
        // Zero stands for "some integer type", so a type whose ID is 0 cannot be asked for here.
        c->DataType = type ? type : integerType();
        return c;
    }
    TSchemaPrimaryKeys *primary(const QString &tableName, const QString &columnName, qint32 ordinal,
                                const QString &name = QString())
    {
        // One row is one column of the key: a key over two columns takes two calls with the same
        // table and ordinals 1 and 2.
        auto *k = static_cast<TSchemaPrimaryKeys *>(add(TSchema::lkPrimaryKeys, std::make_unique<TSchemaPrimaryKeys>()));
        k->TableName = tableName;
        k->ColumnName = columnName;
        k->Ordinal = ordinal;
        k->PkName = name;
        return k;
    }
    TSchemaForeignKeys *foreign(const QString &name, const QString &child, const QString &childColumn,
                                const QString &parent, const QString &parentColumn, qint32 ordinal = 1)
    {
        // A key over several columns takes one call for each pair, with the same name and rising
        // ordinals.
        auto *f = static_cast<TSchemaForeignKeys *>(add(TSchema::lkForeignKeys, std::make_unique<TSchemaForeignKeys>()));
        f->FkName = name;
        f->FkTableName = child;
        f->FkColumnName = childColumn;
        f->PkTableName = parent;
        f->PkColumnName = parentColumn;
        f->Ordinal = ordinal;
        return f;
    }
    TSchemaUniqueConstraints *unique(const QString &tableName, const QString &name, const QString &columnName,
                                     qint32 ordinal = 1)
    {
        auto *u = static_cast<TSchemaUniqueConstraints *>(
            add(TSchema::lkUniqueConstraints, std::make_unique<TSchemaUniqueConstraints>()));
        u->TableName = tableName;
        u->ConstraintName = name;
        u->ColumnName = columnName;
        u->Ordinal = ordinal;
        return u;
    }
    TReObj *add(TSchema::ListKind kind, std::unique_ptr<TReObj> item)
    {
        // The pointer is taken before the move empties the unique_ptr. Callers may cast it back
        // because they have just made the object of that very type.
        TReObj *raw = item.get();
        schema.List(kind).Add(std::move(item));
        return raw;
    }

    // The ID of the definition's first integer type.
    qint32 integerType() const
    {
        // Whole names are compared, in any case: "INTEGER" and "Int" match, "int unsigned" does
        // not. Without a match the definition's first type serves.
        for (const TDataType *t : ShippedSettings().DefinitionList->GetById(schema.DatabaseId)->DataTypes)
            if (t->Name().compare(QStringLiteral("integer"), Qt::CaseInsensitive) == 0 ||
                t->Name().compare(QStringLiteral("int"), Qt::CaseInsensitive) == 0)
                return t->ID();
        return ShippedSettings().DefinitionList->GetById(schema.DatabaseId)->DataTypes.Item(0)->ID();
    }

    // Runs the build and gives the one new model, or nullptr.
    TModel *build()
    {
        // The count tells a new model from one of an earlier build, so a run that hands over
        // nothing gives nullptr and not the old model.
        const size_t before = host.Models.size();
        schema.Run();
        return host.Models.size() > before ? host.Models.back().get() : nullptr;
    }

    TEntity *entity(TModel &m, const QString &name)
    {
        for (TEntity *e : m.Entities)
            if (e->TABLENAME == name)
                return e;
        return nullptr;
    }
    TAttribute *attribute(TModel &m, const QString &tableName, const QString &colName)
    {
        // Attributes of all tables lie in one list, so the table's ID decides whose column it is;
        // an unknown table gives nullptr.
        const TEntity *e = entity(m, tableName);
        for (TAttribute *a : m.Attributes)
            if (e && a->ENTITYID == e->ID() && a->COLNAME == colName)
                return a;
        return nullptr;
    }

    ScriptedPrompt prompt;
    // Declared before the schema, so the host outlives it.
    TKeepingSchemaHost host;
    TSchema schema;
    QStringList log;
};
