#pragma once
// tRevInterb: the InterBase and Firebird catalog in memory and the model
// built from it.  The wizard reads the whole catalog at login (eighteen
// record lists, one per system table: RevInterbRead.cpp), closes the
// connection at once, and builds any number of models from the records
// later (RevInterbBuild.cpp for the structure, RevInterbText.cpp for the
// text objects and permissions).
//
// Names are compared as the catalog's own rule has them: trimmed and
// without letter case, unless a comment says "equal" (exact).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class INativeSession;
class TEntity;
class TModel;

// One row of RDB$RELATIONS that is a table.
struct tRelations
{
    qint32 RelationId = 0;
    QString RelationName;
    TEntity *Entity = nullptr;  // set by the build; not owned
    bool Selected = true;
};

// One row of RDB$RELATIONS that is a view.
struct tViewRev
{
    qint32 RelationId = 0;
    QString RelationName;
    QString ViewSource;
};

struct tRelation_Fields
{
    QString FieldName, RelationName, FieldSource;
    qint32 UpdateFlag = 0, NullFlag = 0;
    QString DefaultSource;
    qint32 CollationId = 0;
};

// One row of RDB$FIELDS: a domain, or the system domain of a column or a
// parameter declared with a type of its own.
struct tFields2
{
    QString FieldName, ValidationSource, ComputedSource, DefaultSource;
    qint32 FieldLength = 0, FieldScale = 0, FieldType = 0, FieldSubType = 0, FieldPrecision = 0;
    qint32 SegmentLength = 0, NullFlag = 0, CharacterLength = 0, CollationId = 0, CharacterSetId = 0;
};

struct TDependenc
{
    QString DependentName, DependedOnName;
    qint32 DependentType = 0;
};

struct tRelation_Constraint
{
    QString ConstraintName, ConstraintType, RelationName, IndexName;
};

struct tRef_Constraint
{
    QString ConstraintName, ConstNameUq, UpdateRule, DeleteRule;
};

struct tIndex_Segment
{
    QString IndexName, FieldName;
    qint32 FieldPosition = 0;
};

struct tIndice
{
    QString IndexName, RelationName;
    qint32 UniqueFlag = 0, IndexType = 0, SegmentCount = 0;
};

struct tTriggerRev
{
    QString TriggerName, RelationName;
    qint32 TriggerSequence = 0, TriggerType = 0;
    QString TriggerSource;
};

struct tGeneratorRev
{
    QString GeneratorName;
    qint32 GeneratorId = 0;
};

struct tExceptionRev
{
    QString ExceptionName;
    qint32 ExceptionNumber = 0;
    QString Message;
};

struct tCollation
{
    qint32 CollationId = 0, CharacterSetId = 0;
    QString CollationName, CharacterSetName;
};

struct tCheck_Constraint
{
    QString ConstraintName, TriggerName;
};

struct tProcedureRev
{
    QString ProcedureName;
    qint32 ProcedureInputs = 0, ProcedureOutputs = 0;
    QString ProcedureSource;
};

struct tProcedure_Parameter
{
    QString ParameterName, ProcedureName;
    qint32 ParameterNumber = 0, ParameterType = 0;  // type: 0 input, 1 output
    QString FieldSource;
};

struct TRole
{
    QString RoleName, OwnerName;
};

struct TUser_Privileges
{
    QString User, Grantor, Privilege;
    qint32 GrantOption = 0;
    QString RelationName, FieldName;
    qint32 UserType = 0, ObjectType = 0;
};

// The data-type IDs of the InterBase definitions (10, 80, 130, 120).
namespace InterbaseType {
constexpr qint32 Char = 10, Varchar = 20, SmallInt = 30, Integer = 40, Float = 50, Double = 60, Date = 70,
                 Time = 73, TimeStamp = 76, Blob = 80, Decimal = 90, Numeric = 100, BigInt = 110, Boolean = 120,
                 Computed = 200;
}

// What InterbaseTypeText gives of a domain.
struct TInterbaseType
{
    qint32 Id = 0;
    qint32 Length = 0;
    qint32 Decimal = 0;
    QString Text;  // empty for QUAD, which has no text of its own
};

// The type of a domain record for a version choice (0 InterBase 4, 1
// InterBase 5, 2 InterBase 6 dialect 1, 3 InterBase 6 dialect 3).
TInterbaseType InterbaseTypeText(const tFields2 &domain, int version);
// "RDB$" at the start, in any letter case: a system domain.
bool IsSystemName(const QString &name);

class tRevInterb
{
public:
    tRevInterb() = default;
    tRevInterb(const tRevInterb &) = delete;
    tRevInterb &operator=(const tRevInterb &) = delete;

    std::function<void(tRevInterb &reader, const QString &text)> OnLog;
    quint8 Version = 0;
    TModel *Model = nullptr;  // not owned
    bool LoadCollation = false, LoadCharacterSet = false, LoadIndexes = false, LoadTriggers = false,
         LoadProcedures = false, LoadViews = false, LoadPermissions = false;

    std::vector<tRelations> Relations;
    std::vector<tViewRev> Views;
    std::vector<tRelation_Fields> RelationFields;
    std::vector<tRelation_Constraint> RelationConstraints;
    std::vector<tFields2> Fields;
    std::vector<tRef_Constraint> RefConstraints;
    std::vector<tIndex_Segment> IndexSegments;
    std::vector<tIndice> Indices;
    std::vector<tTriggerRev> Triggers;
    std::vector<tGeneratorRev> Generators;
    std::vector<tExceptionRev> Exceptions;
    std::vector<tCollation> Collations;
    std::vector<tCheck_Constraint> CheckConstraints;
    std::vector<tProcedureRev> Procedures;
    std::vector<tProcedure_Parameter> ProcedureParameters;
    std::vector<TRole> Roles;
    std::vector<TUser_Privileges> UserPrivileges;
    std::vector<TDependenc> Dependencies;

    void Clear();
    void DoLog(const QString &text);

    // Reads the catalog of the open session into the lists (cleared
    // first); the session's errors go out as they are, and what was read
    // before stays until the next Clear.
    void LoadSystemTables(INativeSession &session);

    // Builds into Model, which is new and bound to its definition.
    void Run();

private:
    struct TBuild;
    void BuildDomains(TBuild &b);
    void BuildTables(TBuild &b);
    void BuildPrimaryKeys(TBuild &b);
    void BuildIndexes(TBuild &b);
    void BuildExceptions(TBuild &b);
    void BuildConstraints(TBuild &b);
    void BuildRelations(TBuild &b);
    void BuildTriggers(TBuild &b);
    void BuildGenerators(TBuild &b);
    void BuildProcedures(TBuild &b);
    void BuildViews(TBuild &b);
    void BuildPermissions(TBuild &b);
    bool IsCheckTrigger(const TBuild &b, const tTriggerRev &trigger) const;
};

// The quoted forms of dialect 3: a name between double quotes with every
// double quote inside doubled, and a text between single quotes likewise.
QString InterbaseQuotedName(const QString &name);
QString InterbaseQuotedText(const QString &text);
