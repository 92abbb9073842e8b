#pragma once
// The state of one model build from a schema (schema_build.cpp and, for
// the relations, schema_relations.cpp): the hashes through which every
// step finds the items and model objects it needs.

#include "connections/schema.h"

#include <QHash>
#include <map>
#include <vector>

class TAlterKey;
class TAlterKeyItem;

class TSchemaBuild
{
public:
    TSchemaBuild(TSchema &schema, TModel &model) : S(schema), M(model) {}
    void Run();

    // Catalog, schema and table name as one key under the schema's rule.
    QString key3(const QString &a, const QString &b, const QString &c) const;

private:
    std::vector<TSchemaTables *> TablesOf(const QString &catalog, const QString &schema, const QString &table) const;
    TSchemaTables *FirstTable(const QString &catalog, const QString &schema, const QString &table) const;
    const std::vector<TSchemaColumns *> &ColumnsNamed(TSchemaTables *table, const QString &name) const;
    TSchemaColumns *FirstColumn(TSchemaTables *table, const QString &name) const;
    TAttribute *columnAttribute(TSchemaTables *table, TSchemaColumns *column) const;
    void BuildRelations();
    void BuildRelation(TSchemaTables *parent, TSchemaTables *child, const std::vector<class TSchemaForeignKeys *> &members);

    TSchema &S;
    TModel &M;
    std::vector<TSchemaTables *> Selected;                       // in list order
    QHash<QString, std::vector<TSchemaTables *>> Tables;          // selected, by triple
    std::map<TSchemaTables *, QHash<QString, std::vector<TSchemaColumns *>>> ColumnsByName;
    std::map<std::pair<TSchemaTables *, TSchemaColumns *>, TAttribute *> AttributeOf;
    QHash<QString, TSchemaDictTypes *> DictByName;               // first of each name
    QHash<qint32, std::vector<TAlterKey *>> AlterKeysOf;         // by entity, in model order
    QHash<qint32, std::vector<TAlterKeyItem *>> ItemsOfKey;      // in model order
    QHash<QString, std::vector<TAlterKey *>> AlterKeysNamed;     // by ALTERKEYNAME, in model order
};
