#pragma once
// tRevAdo: the generic OLE DB wizard's records and build.  Six schema
// rowsets (tables, columns, primary keys, foreign keys, table constraints,
// indexes) are read into records at login; each run builds a model of the
// marked tables for definition 180, whose data types are the OLE DB type
// codes.
//
// The rowsets come from a source of the program's ADO connection.  There is
// no OLE DB on Linux: the wizard's form says so, and the reading and the
// build are used with rowsets from elsewhere.

#include "connections/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TAttribute;
class TEntity;
class TModel;

struct TAdoTable
{
    QString TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, DESCRIPTION;
    bool Selected = true;
    TEntity *Entity = nullptr;
};

struct TAdoColumn
{
    QString TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME;
    qint32 ORDINAL_POSITION = 0;
    bool COLUMN_HASDEFAULT = false;
    QString COLUMN_DEFAULT;
    qint32 COLUMN_FLAGS = 0;
    bool IS_NULLABLE = true;
    qint32 DATA_TYPE = 0;
    qint32 CHARACTER_MAXIMUM_LENGTH = 0, CHARACTER_OCTET_LENGTH = 0, NUMERIC_PRECISION = 0, NUMERIC_SCALE = 0,
           DATETIME_PRECISION = 0;
    TAttribute *Attribute = nullptr;
};

struct TAdoPrimaryKey
{
    QString TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME;
    qint32 ORDINAL = 0;
    QString PK_NAME;
};

struct TAdoForeignKey
{
    QString PK_TABLE_CATALOG, PK_TABLE_SCHEMA, PK_TABLE_NAME, PK_COLUMN_NAME;
    QString FK_TABLE_CATALOG, FK_TABLE_SCHEMA, FK_TABLE_NAME, FK_COLUMN_NAME;
    qint32 ORDINAL = 0;
    QString UPDATE_RULE, DELETE_RULE, PK_NAME, FK_NAME;
};

struct TAdoTableConstraint
{
    QString CONSTRAINT_CATALOG, CONSTRAINT_SCHEMA, CONSTRAINT_NAME, TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME,
        CONSTRAINT_TYPE, DESCRIPTION;
};

struct TAdoIndex
{
    QString TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_CATALOG, INDEX_SCHEMA, INDEX_NAME;
    bool PRIMARY_KEY = false, UNIQUE = false, CLUSTERED = false;
    qint32 ORDINAL_POSITION = 0;
    QString COLUMN_NAME;
};

// A rowset the provider does not offer: logged, and the model is built
// without it.
class ERowsetNotSupported : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// Where the rowsets come from: "Tables" (tables only), "Columns",
// "PrimaryKeys", "ForeignKeys", "TableConstraints", "Indexes".
class IAdoSchemaSource
{
public:
    virtual ~IAdoSchemaSource() = default;
    virtual TQueryRows OpenSchema(const QString &schema) = 0;
};

class tRevAdo
{
public:
    std::vector<TAdoTable> Tables;
    std::vector<TAdoColumn> Columns;
    std::vector<TAdoPrimaryKey> PrimaryKeys;
    std::vector<TAdoForeignKey> ForeignKeys;
    std::vector<TAdoTableConstraint> TableConstraints;
    std::vector<TAdoIndex> Indexes;
    TModel *Model = nullptr;  // not owned
    std::function<void(const QString &line)> OnLog;

    void Clear();
    // The tables, then the other five rowsets.  A rowset the source does
    // not offer is logged and left empty; any other error ends the reading
    // and goes on to the caller.
    void LoadTables(IAdoSchemaSource &source);
    void LoadSchemaRowsets(IAdoSchemaSource &source);
    // The texts of the table list: "catalog.schema.name".
    QStringList TableItems() const;

    void Run();

private:
    void log(const QString &text);
};
