// Reading the InterBase catalog: seventeen fixed queries, run one after the
// other over an open session, each row one record.  Every text is read
// trimmed (the catalog pads its CHAR names).
//
// Where the old query texts lost data they are corrected here: the column
// and domain queries also take rows whose system flag is null, as every
// other query does; the trigger query also takes the triggers that hold
// the check constraints, which Firebird marks as system triggers (flag 3)
// and which the build needs for the constraint's text; the role query runs
// whenever the database has RDB$ROLES, whatever version was chosen.

#include "wizards/RevInterb.h"

#include "wizards/wizard_common.h"

namespace {

// The text is built at the first call and shared from then on. The order by name decides the order
// of the table list, and with it where BuildTables places each entity.
const QString &RelationsSql()
{
    static const QString s = JoinLines({"select * ", "from rdb$relations", "where rdb$system_flag = 0 or",
                                    "rdb$system_flag is null", "order by rdb$relation_name"});
    return s;
}
// Within a table the rows come by field position, which is the order in which BuildTables adds the
// attributes.
const QString &RelationFieldsSql()
{
    static const QString s = JoinLines({"select * from rdb$relation_fields",
                                    "where rdb$system_flag = 0 or rdb$system_flag is null",
                                    "order by rdb$relation_name,rdb$field_position"});
    return s;
}
// No order is needed for the columns, which find their domain by name; the domains enter the model
// in the order the server returns them.
const QString &FieldsSql()
{
    static const QString s = JoinLines({"select * from rdb$fields", "where rdb$system_flag = 0 or rdb$system_flag is null"});
    return s;
}
// Without a condition on the system flag: each constraint of the database is read, and the build
// later picks by type and table.
const QString &RelationConstraintsSql()
{
    static const QString s = JoinLines({"Select * from Rdb$Relation_Constraints", "order by Rdb$Constraint_Name"});
    return s;
}
const QString &RefConstraintsSql()
{
    static const QString s = JoinLines({"select * from rdb$Ref_Constraints"});
    return s;
}
// The position has to be part of the order: the build takes the columns of keys and indexes in the
// order of these rows and does not sort them again.
const QString &IndexSegmentsSql()
{
    static const QString s = JoinLines({"select *", "from rdb$index_segments", "order by rdb$index_name,rdb$field_position"});
    return s;
}
const QString &IndicesSql()
{
    static const QString s = JoinLines({"select * from rdb$indices", "where rdb$system_flag = 0 or rdb$system_flag is null"});
    return s;
}
const QString &TriggersSql()
{
    static const QString s =
        JoinLines({"select * ", "from rdb$triggers", "where (rdb$system_flag = 0) or (rdb$system_flag is null)",
               "or rdb$trigger_name in (select rdb$trigger_name from rdb$check_constraints)"});
    return s;
}
const QString &GeneratorsSql()
{
    static const QString s = JoinLines({"select * from rdb$generators", "where rdb$system_flag = 0 or", "rdb$system_flag is null"});
    return s;
}
const QString &ExceptionsSql()
{
    static const QString s = JoinLines({"select * from rdb$exceptions", "where rdb$system_flag = 0 or", "rdb$system_flag is null"});
    return s;
}
// The join puts the names of collation and character set into one record. Its columns have aliases
// without the RDB$ prefix, and the reader below must ask for them by those names.
const QString &CollationsSql()
{
    static const QString s = JoinLines({"select c.rdb$collation_name as Collation_Name,",
                                    "     ch.rdb$character_set_name as Character_set_name,",
                                    "     ch.rdb$character_set_id as Character_set_id,",
                                    "     c.rdb$collation_id as Collation_id", "from rdb$collations c,rdb$character_sets ch",
                                    "where c.rdb$character_set_id = ch.rdb$character_set_id"});
    return s;
}
const QString &CheckConstraintsSql()
{
    static const QString s = JoinLines({"Select * from rdb$check_Constraints"});
    return s;
}
const QString &ProceduresSql()
{
    static const QString s = JoinLines({"select * from rdb$procedures", "where rdb$system_flag = 0 or rdb$system_flag is null"});
    return s;
}
// The parameters of a procedure come with inputs (type 0) before outputs (type 1), each group in
// the order of its numbers.
const QString &ProcedureParametersSql()
{
    static const QString s = JoinLines({"select * from rdb$procedure_parameters",
                                    "where rdb$system_flag = 0 or rdb$system_flag is null",
                                    "order by rdb$procedure_name,rdb$parameter_type,rdb$parameter_number"});
    return s;
}
const QString &RolesSql()
{
    static const QString s = JoinLines({"select * from rdb$roles"});
    return s;
}
// A count gives one row even when nothing matches, so N can be read on any version. The table name
// is in capitals, as the catalog stores it.
const QString &RolesPresentSql()
{
    static const QString s = JoinLines({"select count(*) as N from rdb$relations", "where rdb$relation_name = 'RDB$ROLES'"});
    return s;
}
const QString &UserPrivilegesSql()
{
    static const QString s = JoinLines({"select * from rdb$user_privileges"});
    return s;
}
// Only rows of dependent type 3 are read, so Dependencies is not a full picture of what depends on
// what.
const QString &DependenciesSql()
{
    static const QString s = JoinLines({"select * from rdb$dependencies", "where rdb$dependent_type = 3"});
    return s;
}

} // namespace

// Runs the queries one by one and fills one list from each, except the first, which feeds both
// tables and views. Version must be set before the call, as it decides whether the precision is
// read.
void tRevInterb::LoadSystemTables(INativeSession &session)
{
    // Without this a second login would add its rows to those of the first.
    Clear();
    TBreather breather;
    // Runs one query and hands each row to the reader; breathes after each
    // row when asked.
    auto read = [&](const QString &sql, const char *name, bool breathe, auto &&each) {
        TRowReader rows(session.Run(sql), true, QString::fromLatin1(name));
        while (rows.Next()) {
            each(rows);
            if (breathe)
                breather.Breathe();
        }
    };

    // Tables and views share one system table, and the view source tells them apart: a row with a
    // source is a view. BuildTables walks Relations only, so a view does not become an entity.
    read(RelationsSql(), "RdbRelations", true, [this](const TRowReader &r) {
        const QString source = r.Text("RDB$VIEW_SOURCE");
        if (!source.isEmpty()) {
            Views.push_back({r.Int("RDB$RELATION_ID"), r.Text("RDB$RELATION_NAME"), source});
            return;
        }
        // Selected and Entity keep their defaults: a table counts as chosen, and has no entity
        // until a build makes one.
        tRelations t;
        t.RelationId = r.Int("RDB$RELATION_ID");
        t.RelationName = r.Text("RDB$RELATION_NAME");
        Relations.push_back(t);
    });
    read(RelationFieldsSql(), "RdbRelation_Fields", true, [this](const TRowReader &r) {
        // The values are matched to the members of the record by position. When the record
        // changes, this order must follow, since two swapped texts would still compile.
        RelationFields.push_back({r.Text("RDB$FIELD_NAME"), r.Text("RDB$RELATION_NAME"), r.Text("RDB$FIELD_SOURCE"),
                                  r.Int("RDB$UPDATE_FLAG"), r.Int("RDB$NULL_FLAG"), r.Text("RDB$DEFAULT_SOURCE"),
                                  r.Int("RDB$COLLATION_ID")});
    });
    // Versions 0 and 1 have no precision column.
    const bool precision = Version >= 2;
    // The query is the same for both cases; only the name handed to the reader and the use of the
    // precision column differ.
    read(FieldsSql(), precision ? "RdbFields62" : "RdbFields", true, [this, precision](const TRowReader &r) {
        tFields2 f;
        f.FieldName = r.Text("RDB$FIELD_NAME");
        f.ValidationSource = r.Text("RDB$VALIDATION_SOURCE");
        f.ComputedSource = r.Text("RDB$COMPUTED_SOURCE");
        f.DefaultSource = r.Text("RDB$DEFAULT_SOURCE");
        // This length counts bytes, while CharacterLength below counts characters: a VARCHAR(10)
        // in a set of three bytes a character has 30 here and 10 there.
        f.FieldLength = r.Int("RDB$FIELD_LENGTH");
        // The catalog stores the scale as zero or a negative number: NUMERIC(9,2) has -2.
        f.FieldScale = r.Int("RDB$FIELD_SCALE");
        f.FieldType = r.Int("RDB$FIELD_TYPE");
        f.FieldSubType = r.Int("RDB$FIELD_SUB_TYPE");
        // The column is not even asked for when the version lacks it; the precision is then 0.
        f.FieldPrecision = precision ? r.Int("RDB$FIELD_PRECISION") : 0;
        f.SegmentLength = r.Int("RDB$SEGMENT_LENGTH");
        f.NullFlag = r.Int("RDB$NULL_FLAG");
        f.CharacterLength = r.Int("RDB$CHARACTER_LENGTH");
        // The collation of the domain. A column's own collation is in its RelationFields record,
        // and BuildTables uses that one for columns.
        f.CollationId = r.Int("RDB$COLLATION_ID");
        f.CharacterSetId = r.Int("RDB$CHARACTER_SET_ID");
        Fields.push_back(f);
    });
    // The index name ties a key to its columns through IndexSegments. It is empty for constraints
    // that have no index, such as checks.
    read(RelationConstraintsSql(), "RdbRelation_Constraints", true, [this](const TRowReader &r) {
        RelationConstraints.push_back({r.Text("RDB$CONSTRAINT_NAME"), r.Text("RDB$CONSTRAINT_TYPE"),
                                       r.Text("RDB$RELATION_NAME"), r.Text("RDB$INDEX_NAME")});
    });
    // A foreign key is held here as two constraint names, its own and that of the key it refers
    // to. The tables and indexes of both come from RelationConstraints.
    read(RefConstraintsSql(), "RdbRef_Constraints", true, [this](const TRowReader &r) {
        RefConstraints.push_back({r.Text("RDB$CONSTRAINT_NAME"), r.Text("RDB$CONST_NAME_UQ"), r.Text("RDB$UPDATE_RULE"),
                                  r.Text("RDB$DELETE_RULE")});
    });
    read(IndexSegmentsSql(), "RdbIndex_Segments", true, [this](const TRowReader &r) {
        IndexSegments.push_back({r.Text("RDB$INDEX_NAME"), r.Text("RDB$FIELD_NAME"), r.Int("RDB$FIELD_POSITION")});
    });
    // BuildConstraints relies on the segment count to tell a unique column from an alternate key
    // of several columns.
    read(IndicesSql(), "rdbIndices", true, [this](const TRowReader &r) {
        Indices.push_back({r.Text("RDB$INDEX_NAME"), r.Text("RDB$RELATION_NAME"), r.Int("RDB$UNIQUE_FLAG"),
                           r.Int("RDB$INDEX_TYPE"), r.Int("RDB$SEGMENT_COUNT")});
    });
    // The source of a check constraint's trigger is the text of the check itself, which
    // BuildConstraints puts into its statement.
    read(TriggersSql(), "RdbTriggers", true, [this](const TRowReader &r) {
        Triggers.push_back({r.Text("RDB$TRIGGER_NAME"), r.Text("RDB$RELATION_NAME"), r.Int("RDB$TRIGGER_SEQUENCE"),
                            r.Int("RDB$TRIGGER_TYPE"), r.Text("RDB$TRIGGER_SOURCE")});
    });
    read(GeneratorsSql(), "RdbGenerators", true, [this](const TRowReader &r) {
        Generators.push_back({r.Text("RDB$GENERATOR_NAME"), r.Int("RDB$GENERATOR_ID")});
    });
    read(ExceptionsSql(), "RdbExceptions", true, [this](const TRowReader &r) {
        Exceptions.push_back({r.Text("RDB$EXCEPTION_NAME"), r.Int("RDB$EXCEPTION_NUMBER"), r.Text("RDB$MESSAGE")});
    });
    // The two IDs together identify a collation; the build compares both before it uses the names.
    read(CollationsSql(), "qCollations", true, [this](const TRowReader &r) {
        Collations.push_back({r.Int("COLLATION_ID"), r.Int("CHARACTER_SET_ID"), r.Text("COLLATION_NAME"),
                              r.Text("CHARACTER_SET_NAME")});
    });
    // A constraint can occur in several rows, one for each trigger that enforces it.
    read(CheckConstraintsSql(), "RdbCheck_Constraints", true, [this](const TRowReader &r) {
        CheckConstraints.push_back({r.Text("RDB$CONSTRAINT_NAME"), r.Text("RDB$TRIGGER_NAME")});
    });
    read(ProceduresSql(), "RdbProcedures", true, [this](const TRowReader &r) {
        Procedures.push_back({r.Text("RDB$PROCEDURE_NAME"), r.Int("RDB$PROCEDURE_INPUTS"), r.Int("RDB$PROCEDURE_OUTPUTS"),
                              r.Text("RDB$PROCEDURE_SOURCE")});
    });
    read(ProcedureParametersSql(), "RdbProcedure_Parameters", true, [this](const TRowReader &r) {
        ProcedureParameters.push_back({r.Text("RDB$PARAMETER_NAME"), r.Text("RDB$PROCEDURE_NAME"),
                                       r.Int("RDB$PARAMETER_NUMBER"), r.Int("RDB$PARAMETER_TYPE"),
                                       r.Text("RDB$FIELD_SOURCE")});
    });
    // InterBase 4 has no roles: asking for them there would fail the login.
    bool hasRoles = false;
    // The flag stays false unless the count is above zero, and then the role query is not run and
    // Roles stays empty.
    read(RolesPresentSql(), "RdbRoles", false, [&hasRoles](const TRowReader &r) { hasRoles = r.Int("N") > 0; });
    if (hasRoles)
        read(RolesSql(), "RdbRoles", false,
             [this](const TRowReader &r) { Roles.push_back({r.Text("RDB$ROLE_NAME"), r.Text("RDB$OWNER_NAME")}); });
    // Grants on a whole table have no field name; one on a single column names it. The privilege
    // is a padded code in the catalog and is read without the blanks.
    read(UserPrivilegesSql(), "rdbUser_Privileges", false, [this](const TRowReader &r) {
        TUser_Privileges p;
        p.User = r.Text("RDB$USER");
        p.Grantor = r.Text("RDB$GRANTOR");
        p.Privilege = r.Text("RDB$PRIVILEGE");
        p.GrantOption = r.Int("RDB$GRANT_OPTION");
        p.RelationName = r.Text("RDB$RELATION_NAME");
        p.FieldName = r.Text("RDB$FIELD_NAME");
        p.UserType = r.Int("RDB$USER_TYPE");
        p.ObjectType = r.Int("RDB$OBJECT_TYPE");
        UserPrivileges.push_back(p);
    });
    read(DependenciesSql(), "rdbDependencies", false, [this](const TRowReader &r) {
        Dependencies.push_back({r.Text("RDB$DEPENDENT_NAME"), r.Text("RDB$DEPENDED_ON_NAME"), r.Int("RDB$DEPENDENT_TYPE")});
    });
    // The queries from the roles on do not breathe between rows, so one breath follows here when
    // all is read.
    breather.BreatheNow();
}
