#pragma once
// The MS SQL Server catalog in memory (SQL Server 6.5, 7 and 2000): one
// record per row of a system table or a catalog procedure, the reader
// TRevBdeMSSQL that keeps them with the build switches, and its build
// (RevMSSQLBuild.cpp).  The catalog data module Tdma (RevMSSQLQueries.h)
// fills the records.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TAttribute;
class TDictType;
class TEntity;
class TModel;
class Tdma;

// One row of sysobjects (every kind of object, not only tables).
struct tSpTable
{
    qint32 Id = 0, Uid = 0;
    QString TableQualifier, TableOwner, TableName;
    qint32 ParentObj = 0;
    QString ObjType;  // "U" table, "V" view, "P" procedure, "TR" trigger, "D" default, "R" rule ...
    bool Selected = false;
    TEntity *Entity = nullptr;  // set by a build; not owned
};

// One row of syscolumns.
struct tSpColumn
{
    QString Name;
    qint32 Id = 0, ColId = 0, Type = 0, UserType = 0, XType = 0, XUserType = 0;
    qint32 Status = 0;  // 0x08 nullable, 0x80 identity
    qint32 Length = 0, Prec = 0, Scale = 0, CDefault = 0, Domain = 0;
    TAttribute *Attribute = nullptr;
};

// One row of systypes.
struct tSysType
{
    qint32 UserType = 0, Type = 0, XType = 0, XUserType = 0, Length = 0, Prec = 0, Scale = 0;
    bool AllowNulls = false;
    QString Name, TypeOwner;
    qint32 TDefault = 0, Domain = 0;
    TDictType *DictType = nullptr;
};

struct tSysIndex
{
    QString Name;
    qint32 Id = 0, IndId = 0, Status = 0;
    bool IsRealIndex() const { return IndId != 0 && IndId != 255; }
    bool IsUnique() const { return Status & 0x2; }
    bool IsClustered() const { return Status & 0x10; }
    bool IsStatistics() const { return Status & 0x40; }
    bool IsPrimaryKey() const { return Status & 0x800; }
    bool IsUniqueKey() const { return Status & 0x1000; }
};

struct tSysConstraint
{
    qint32 ConstId = 0, Id = 0, ColId = 0, Status = 0;
    // 2 unique, 4 check, 5 default.
    qint32 Kind() const { return Status & 0xF; }
    bool IsColumnLevel() const { return Status & 0x10; }
    bool IsTableLevel() const { return Status & 0x20; }
};

struct tSysComment
{
    qint32 Id = 0, Number = 0, ColId = 0, TextType = 0;
    QString Text;
};

struct tSysUser
{
    qint32 Uid = 0;
    QString Name;
    qint32 IsSqlUser = 0, IsSqlRole = 0;
    bool IsUser() const { return IsSqlUser == 1; }
    bool IsRole() const { return IsSqlRole == 1; }
};

struct tSysMember
{
    QString MemberName, GroupName;
};

// One row of sysprotects: a right (action 26 references, 193 select, 195
// insert, 196 delete, 197 update, 224 execute) granted (protect type 204
// or 205) or denied (206) on an object, to all its columns or to some.
struct tSysProtect
{
    QString ObjectName, UserName;
    qint32 Action = 0;
    qint32 ProtectType = 205;
    bool AllColumns = true;
};

struct TSysProperty
{
    qint32 Id = 0, SmallId = 0, PropType = 0;  // type 3 table, 4 column
    QString Name, Value;
};

struct tSpPKey
{
    QString TableQualifier, TableOwner, TableName, ColumnName;
    qint32 KeySeq = 0;
    QString PkName;
};

struct tSpStatistic
{
    QString TableQualifier, TableOwner, TableName;
    qint32 NonUnique = 0;
    QString IndexQualifier, IndexName;
    qint32 StatType = 0, SeqInIndex = 0;
    QString ColumnName, Collation;
    qint32 Cardinality = 0;
};

struct tSpFKey
{
    QString PkTableQualifier, PkTableOwner, PkTableName, PkColumnName;
    QString FkTableQualifier, FkTableOwner, FkTableName, FkColumnName;
    qint32 KeySeq = 0, UpdateRule = 0, DeleteRule = 0;  // rules: 0 cascade, 1 no action, 2 set null
    QString FkName, PkName;
};

// The data-type IDs of the MS SQL definitions (170, 60, 160).
qint32 XTypeMap(qint32 xtype);
qint32 TypeMap65(qint32 userType, qint32 type);

class TRevBdeMSSQL
{
public:
    TRevBdeMSSQL() = default;
    TRevBdeMSSQL(const TRevBdeMSSQL &) = delete;
    TRevBdeMSSQL &operator=(const TRevBdeMSSQL &) = delete;

    std::function<void(TRevBdeMSSQL &sender, const QString &text)> OnLog;
    TModel *Model = nullptr;     // not owned
    Tdma *DataModule = nullptr;  // not owned
    bool LoadTriggers = false, LoadProcedures = false, LoadIndexes = false, LoadViews = false, LoadPermissions = false;
    bool OwnerFilter = false;
    QString OwnerName;

    std::vector<tSpTable> TableRecords;
    std::vector<tSpColumn> ColumnRecords;
    std::vector<tSpFKey> ForeignKeyRecords;
    std::vector<tSysType> TypeRecords;
    std::vector<tSysIndex> IndexRecords;
    std::vector<tSysConstraint> ConstraintRecords;
    std::vector<tSysComment> CommentRecords;
    std::vector<tSysUser> UserRecords;
    std::vector<tSysMember> MemberRecords;
    std::vector<tSysProtect> ProtectRecords;
    std::vector<TSysProperty> PropertyRecords;

    void ClearRecords();
    void ClearForeignKeyRecords() { ForeignKeyRecords.clear(); }
    void Log(const QString &text);

    // Builds into Model with the help of DataModule.
    void Run();

private:
    struct TBuild;
    void BuildDefaultsAndRules(TBuild &b);
    void BuildUserTypes(TBuild &b);
    void BuildTables(TBuild &b);
    void BuildColumns(TBuild &b, tSpTable &table);
    void MapColumnType(TBuild &b, const tSpColumn &column, TAttribute &a);
    void BuildPrimaryKey(TBuild &b, tSpTable &table);
    void BuildIndexes(TBuild &b, tSpTable &table);
    void BuildConstraints(TBuild &b);
    void BuildRelations(TBuild &b);
    void BuildRelation(TBuild &b, const tSpTable &parent, const tSpTable &child, const std::vector<const tSpFKey *> &rows);
    void BuildTextObjects(TBuild &b);
    void AddTextObject(TBuild &b, const tSpTable &object, int kind);
    void BuildDescriptions(TBuild &b);
    void BuildPermissions(TBuild &b);
};

// A name in brackets, every "]" in it doubled: how T-SQL quotes a name.
QString MssqlQuotedName(const QString &name);
