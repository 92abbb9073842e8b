// The schema as scripts see it: the Add and Get members, the indexed
// readers with their range errors, the Null rules of the item properties
// and the user variables of the items.

#include "schema_fixture.h"

#include "scripting/MsScriptEngine.h"
#include "scripting/StandardObjects.h"

namespace {

// Runs short pieces of JScript against a schema and compares what they return as text.
// SchemaScript puts the caller's schema into an engine under the name "Schema", wraps a body into
// Main and turns its result or its error into a string, so that expected values can stand in a
// plain table. Scripts therefore change the very object that the test sees from C++. The last test
// does without this helper and checks the "Schema" that template runs register for themselves.
class SchemaScript
{
public:
    explicit SchemaScript(TSchema &schema) : engine(QStringLiteral("JScript"))
    {
        // Keeps only the description of a script error, which run() later returns. The lambda
        // holds this object's address, so the object must stay where it was created.
        engine.OnScriptError = [this](TScriptEngine *, const QString &, const QString &d, int, int) { error = d; };
        engine.AddNamedItem(QStringLiteral("Schema"), &schema);
    }
    // The body needs its own return statement, since it becomes the inside of Main. A failed run
    // gives "ERROR " and the description, so expected errors can be listed like ordinary results.
    QString run(const QString &body)
    {
        // Clears the text of an earlier run, so that a failure cannot be reported with an old
        // description.
        error.clear();
        TVariant r;
        if (!engine.RunMain(QStringLiteral("function Main() {\n") + body + QStringLiteral("\n}"), &r))
            return QStringLiteral("ERROR ") + error;
        // Undefined and Null get different words because the cases tell them apart. A type not
        // listed here gives "?", so bodies return a number, a boolean or a joined string.
        switch (r.Type()) {
        case BRST_EMPTY: return QStringLiteral("undefined");
        case BRST_NULL: return QStringLiteral("null");
        case BRST_BOOL: return r.AsBool() ? QStringLiteral("true") : QStringLiteral("false");
        case BRST_INT: return QString::number(r.AsInt());
        case BRST_STRING: return r.AsString();
        default: return QStringLiteral("?");
        }
    }

    TScriptEngine engine;
    QString error;
};

} // namespace

TEST_F(SchemaTest, ScriptsFillAndReadTheSchemaThroughItsMembers)
{
    // In range errors the upper bound is the item count minus one, so an empty list reads "0..-1"
    // and a list of one reads "0..0". Several bodies join two results with a comma to check both
    // at once, for example "0,1" for no tables but one remaining column after ClearTables.
    const struct
    {
        const char *body;
        const char *expected;
    } cases[] = {
        // Get finds the first item of an ID exactly, and follows a changed ID.
        {"var a = Schema.AddTable(); a.ID = 'T'; var b = Schema.AddTable(); b.ID = 'T'; b.TableName = 'second';"
         "a.TableName = 'first'; return Schema.GetTable('T').TableName;", "first"},
        {"var a = Schema.AddTable(); a.ID = 'x'; a.ID = 'y'; return (Schema.GetTable('x') === undefined) + ',' + Schema.GetTable('y').ID;",
         "true,y"},
        {"Schema.AddTable().ID = 'T'; return Schema.GetTable('t') === undefined;", "true"},
        {"Schema.CaseSensitive = false; Schema.AddTable().ID = 'T'; return Schema.GetTable(' T') === undefined;", "true"},
        {"Schema.AddTable(); return Schema.GetTable('').InterfaceName;", "ISchemaTable"},
        {"return Schema.Tables(0);", "ERROR Index 0 mimo rozsah 0..-1"},
        {"Schema.AddColumn(); return Schema.Columns(1);", "ERROR Index 1 mimo rozsah 0..0"},
        {"Schema.AddTable(); Schema.AddColumn(); Schema.ClearTables(); return Schema.CountTables + ',' + Schema.CountColumns;", "0,1"},
        // Null rules of the properties.
        {"var c = Schema.AddColumn(); c.LENGTH = null; return c.LENGTH;", "0"},
        {"var c = Schema.AddColumn(); c.DATATYPE = null; return 'set';", "ERROR Interní chyba: špatný typ parametru"},
        {"var t = Schema.AddTable(); t.Description = null; return '[' + t.Description + ']';", "[]"},
        {"return Schema.AddTable().Selected;", "false"},
        {"return Schema.AddSubModelItem().Color + ',' + Schema.AddSubModel().Color;", "0,16777215"},
        {"return Schema.AddUser().Generate;", "true"},
        // User variables of the items.
        {"var t = Schema.AddTable(); t.SetUserVariable('flag', true); t.SetUserVariable('flag', 'text');"
         "return t.UserVariableType(0) + ',' + t.CountUserVariables;", "1,1"},
        {"return '[' + Schema.AddTable().GetUserVariable('none') + ']';", "[]"},
        {"return Schema.AddTable().UserVariableName(0);", "ERROR Index 0 mimo rozsah 0..-1"},
        // Data types of the target database by name.
        {"Schema.DatabaseId = 500; return Schema.GetDataTypeIdByName('  INTEGER ') > 0;", "true"},
        {"Schema.DatabaseId = 500; return Schema.GetDataTypeIdByName('no such type');", "-1"},
        {"Schema.DatabaseId = 999999; return Schema.GetDataTypeIdByName('integer');",
         "ERROR Šablony pro databázi s ID 999999 neexistují"},
        {"return Schema.Model === undefined;", "true"},
        {"return Schema.Terminator + Schema.AutoLayout;", ";true"},
    };
    for (const auto &c : cases) {
        schema.ClearAll();
        // Set again for every case because some bodies change these values; one leaves the unknown
        // database 999999 behind.
        schema.CaseSensitive = false;
        schema.DatabaseId = 500;
        // A new engine per case keeps script variables such as a and t from carrying over.
        SchemaScript script(schema);
        EXPECT_EQ(script.run(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST_F(SchemaTest, AScriptBuildsAModelAndReadsItBackThroughModel)
{
    SchemaScript script(schema);
    // Selected has to be set in the script, because AddTable creates tables unselected and the
    // build skips those. The column belongs to its table through the same name in TABLENAME.
    EXPECT_EQ(script.run(QStringLiteral(
                  "Schema.DatabaseId = 500; var t = Schema.AddTable(); t.TableName = 'orders'; t.Selected = true;"
                  "var c = Schema.AddColumn(); c.TABLENAME = 'orders'; c.COLUMNNAME = 'id';"
                  "c.DATATYPE = Schema.GetDataTypeIdByName('Integer');"
                  "Schema.Run(); return Schema.Model.CountEntities;")),
              QStringLiteral("1"));
    // The model built from the script is held by the host, just as after a run started from C++.
    ASSERT_EQ(host.Models.size(), 1u);
}

// Script-template runs offer their own "Schema" once reverse engineering
// is registered with them.
TEST_F(SchemaTest, TemplateRunsOfferASchemaOfTheirOwn)
{
    // Has to come before RegisterTemplateRunObjects, which is the call that puts "Schema" into the
    // engine.
    RegisterSchemaForTemplateRuns();
    TStandardScriptObjects objects;
    TScriptEngine engine(QStringLiteral("JScript"));
    objects.RegisterTemplateRunObjects(engine);
    TBRAO *s = engine.FindNamedItem(QStringLiteral("Schema"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInterfaceName(), QStringLiteral("ISchema"));
    TVariant r;
    // The fixture's own schema is not given to this engine. A count of 1 after one AddTable shows
    // that the template run's schema started empty.
    ASSERT_TRUE(engine.RunMain(QStringLiteral("function Main() { Schema.AddTable(); return Schema.CountTables; }"), &r));
    EXPECT_EQ(r.AsInt(), 1);
}
