// The InterBase build over catalog records written for the tests: the type
// table, the texts of the objects the model keeps as statements, the places
// of the tables and the cases of foreign keys that the catalogs of the
// server tests do not hold.

#include "wizard_fixture.h"

#include "wizards/RevInterb.h"
#include "wizards/wizard_common.h"

#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

namespace {

// Runs the reader without a server. A test first fills the record lists of the reader through the
// helpers or directly, sets the Load switches it needs, then calls Build once and checks the model
// and the log. Records added after Build have no effect on the model.
class InterbaseBuild : public WizardTest
{
public:
    // A model of the version's definition, built from the reader's records.
    TModel &Build(quint8 version = 0)
    {
        // Versions 0, 1 and 2 stand for the definitions 10, 80 and 130; any other number takes
        // 120.
        model = NewWizardModel(
            version == 0 ? 10 : version == 1 ? 80 : version == 2 ? 130 : 120, 8);
        // The reader gets a plain pointer; the fixture keeps the model alive for the checks that
        // follow the run.
        reader.Model = model.get();
        reader.Version = version;
        reader.OnLog = [this](tRevInterb &, const QString &text) { log << text; };
        reader.Run();
        return *model;
    }

    // Adds a selected table and one record for each column. The ids count up from 128, where
    // Firebird starts those of user tables. The domain is only a name here: a test that checks
    // types adds the record of that name to reader.Fields itself.
    void Table(const QString &name, const QStringList &columns, const QString &domain = QStringLiteral("RDB$INT"))
    {
        reader.Relations.push_back({qint32(reader.Relations.size()) + 128, name, nullptr, true});
        for (const QString &c : columns)
            reader.RelationFields.push_back({c, name, domain, 0, 1, QString(), 0});
    }
    // A constraint with its index of the columns.
    void Constraint(const QString &name, const QString &type, const QString &table, const QStringList &columns)
    {
        // The index name is derived from the constraint's, which ties the segments to it: PK_P
        // gets RDB$IX_PK_P, with its columns numbered from 0.
        const QString index = QStringLiteral("RDB$IX_") + name;
        reader.RelationConstraints.push_back({name, type, table, index});
        int position = 0;
        for (const QString &c : columns)
            reader.IndexSegments.push_back({index, c, position++});
        // Only a unique constraint also gets an index record with its number of columns; primary
        // and foreign keys have just their segments.
        if (type == u"UNIQUE")
            reader.Indices.push_back({index, table, 1, 0, qint32(columns.size())});
    }
    // The last argument is the name of the parent's constraint, such as PK_Q, and not of the
    // parent table. Every key made here restricts updates and cascades deletes.
    void ForeignKey(const QString &name, const QString &child, const QStringList &columns, const QString &referenced)
    {
        Constraint(name, QStringLiteral("FOREIGN KEY"), child, columns);
        reader.RefConstraints.push_back({name, referenced, QStringLiteral("RESTRICT"), QStringLiteral("CASCADE")});
    }

    // Finds a column by COLNAME, because Name() of a foreign column can be the name of the
    // parent's key instead. Call it after Build and for a table the model holds; an unknown column
    // gives null.
    const TAttribute *Column(const QString &table, const QString &name) const
    {
        const TBase *e = model->Entities.FindByName(table);
        for (const TAttribute *a : model->Attributes.EntityAttributes(e->ID()))
            if (a->COLNAME == name)
                return a;
        return nullptr;
    }

    // Holds the catalog records, which the tests write in place of a database.
    tRevInterb reader;
    std::unique_ptr<TModel> model;
    // The reader's messages in the order they came.
    QStringList log;
};

// A domain record with a character length of 12 and a segment length of 80, so that the expected
// texts show which of the two was used: Varchar(12) but Blob(80,1). All records are named RDB$1,
// so a test that looks one up by name has to rename it.
tFields2 Domain(qint32 type, qint32 subType = 0, qint32 scale = 0, qint32 precision = 0)
{
    tFields2 f;
    f.FieldName = QStringLiteral("RDB$1");
    f.FieldType = type;
    f.FieldSubType = subType;
    f.FieldScale = scale;
    f.FieldPrecision = precision;
    f.CharacterLength = 12;
    f.SegmentLength = 80;
    return f;
}

} // namespace

// Needs no model and no fixture: InterbaseTypeText works from the domain record and the version
// alone.
TEST(InterbaseTypes, EveryCatalogCodeForEveryVersion)
{
    struct Case
    {
        tFields2 domain;
        int version;
        qint32 id, length, decimal;
        const char *text;
    };
    // A negative scale turns a whole number or a double into an exact number with that many
    // decimals: code 8 with scale -2 becomes Numeric(9,2). Where the record has no precision the
    // code decides it, 4 for code 7, 9 for code 8 and 15 for code 27. The version matters too:
    // code 35 is Date in version 1 and TimeStamp in version 2, and code 13 is Char(10) in version
    // 2 and Time in version 3.
    const Case cases[] = {
        {Domain(7), 0, 30, 0, 0, "SmallInt"},
        {Domain(7, 0, -1), 0, 100, 4, 1, "Numeric(4,1)"},
        {Domain(8), 0, 40, 0, 0, "Integer"},
        {Domain(8, 0, -2), 0, 100, 9, 2, "Numeric(9,2)"},
        // The catalog's own precision and the DECIMAL sub type.
        {Domain(8, 1, -2, 5), 3, 100, 5, 2, "Numeric(5,2)"},
        {Domain(8, 2, -3, 9), 3, 90, 9, 3, "Decimal(9,3)"},
        {Domain(9), 0, 40, 0, 0, "Integer"},
        {Domain(10), 0, 50, 0, 0, "Float"},
        {Domain(12), 3, 70, 0, 0, "Date"},
        {Domain(13), 2, 10, 10, 0, "Char(10)"},
        {Domain(13), 3, 73, 0, 0, "Time"},
        {Domain(14), 0, 10, 12, 0, "Char(12)"},
        {Domain(16, 1, -4, 18), 3, 100, 18, 4, "Numeric(18,4)"},
        {Domain(16, 2, -2, 15), 3, 90, 15, 2, "Decimal(15,2)"},
        {Domain(16), 3, 110, 0, 0, "BigInt"},
        {Domain(23), 3, 120, 0, 0, "Boolean"},
        {Domain(27), 0, 60, 0, 0, "Double precision"},
        {Domain(27, 0, -2), 1, 100, 15, 2, "Numeric(15,2)"},
        {Domain(35), 1, 70, 0, 0, "Date"},
        {Domain(35), 2, 76, 0, 0, "TimeStamp"},
        {Domain(37), 0, 20, 12, 0, "Varchar(12)"},
        {Domain(261, 1), 0, 80, 80, 1, "Blob(80,1)"},
        {Domain(45), 0, 10, 20, 0, "Char(20)"},
    };
    for (const Case &c : cases) {
        const TInterbaseType t = InterbaseTypeText(c.domain, c.version);
        // Names the failing row by its expected text; rows that share a text, such as Integer, are
        // told apart by the values printed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Id, c.id);
        EXPECT_EQ(t.Length, c.length);
        EXPECT_EQ(t.Decimal, c.decimal);
        EXPECT_EQ(t.Text, QString::fromLatin1(c.text));
    }
}

TEST_F(InterbaseBuild, PlacesDomainsDefaultsAndChecks)
{
    tFields2 amount = Domain(8, 1, -2, 9);
    amount.FieldName = QStringLiteral("D_AMOUNT");
    // The catalog keeps the source with its keyword. The model must hold only what follows it,
    // here 0 for the default and (VALUE > 0) for the check.
    amount.DefaultSource = QStringLiteral("DEFAULT 0");
    amount.ValidationSource = QStringLiteral("CHECK (VALUE > 0)");
    amount.NullFlag = 1;
    reader.Fields = {amount, Domain(8)};
    reader.Fields.back().FieldName = QStringLiteral("RDB$INT");
    for (int i = 0; i < 8; ++i)
        Table(QStringLiteral("T%1").arg(i), {QStringLiteral("ID")});
    // A second column for T0, on the named domain and with a default of its own. The keyword is in
    // lower case here, so taking it off must not depend on case.
    reader.RelationFields.push_back({QStringLiteral("PRICE"), QStringLiteral("T0"), QStringLiteral("D_AMOUNT"), 0, 0,
                                     QStringLiteral("default 'x'"), 0});
    // Leaves out T2, which has five tables after it whose places could shift.
    reader.Relations[2].Selected = false;
    TModel &m = Build();

    // The column points at its domain by id, so this also proves that the link was made and not
    // just the domain.
    const TDictType *d = m.DictTypes.FindById(Column(QStringLiteral("T0"), QStringLiteral("PRICE"))->DICTTYPEID);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DEFAULT, QStringLiteral("0"));
    EXPECT_EQ(d->CHECK, QStringLiteral("(VALUE > 0)"));
    EXPECT_EQ(d->DEF2, QStringLiteral("Not Null"));
    const TAttribute *price = Column(QStringLiteral("T0"), QStringLiteral("PRICE"));
    // A column on a named domain has no type of its own, and its own default is marked as
    // overriding the domain's 0.
    EXPECT_EQ(price->DATATYPEID, 0);
    EXPECT_EQ(price->DEFAULT, QStringLiteral("'x'"));
    EXPECT_TRUE(price->OVERRIDEDEFAULT);
    // RDB$INT is a system domain, so the column gets the plain type 40 instead of a link to a
    // domain.
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("ID"))->DATATYPEID, 40);

    // Six to a row, 70 apart, each further one 5 lower; a table left out
    // keeps its place in the count.
    EXPECT_EQ(m.Entities.Count(), 7);
    // T4 has index 4: left 70 + 4 * 70 = 350, top 70 + 4 * 5 = 90. If T2 were not counted it would
    // sit at 280, 85. T6 opens the second row, back at left 70.
    EXPECT_EQ(static_cast<const TEntity *>(m.Entities.FindByName(QStringLiteral("T4")))->POSITION, QPoint(350, 90));
    EXPECT_EQ(static_cast<const TEntity *>(m.Entities.FindByName(QStringLiteral("T6")))->POSITION, QPoint(70, 170));
}

TEST_F(InterbaseBuild, TextsOfExceptionsGeneratorsTriggersProceduresAndViews)
{
    reader.Fields = {Domain(8)};
    reader.Fields.back().FieldName = QStringLiteral("RDB$INT");
    Table(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    // The second message has an apostrophe, which must come out doubled in the statement.
    reader.Exceptions = {{QStringLiteral("E1"), 1, QStringLiteral("first")}, {QStringLiteral("E2"), 2, QStringLiteral("it's")}};
    reader.Generators = {{QStringLiteral("G"), 1}};
    // Each record is name, table, position, type code and source. The five cover a trigger at
    // position 0, one at another position, one for three events, one of the database without a
    // table and one on a view.
    reader.Triggers = {{QStringLiteral("T_BI"), QStringLiteral("T"), 0, 1, QStringLiteral("AS BEGIN END")},
                       {QStringLiteral("T_AU"), QStringLiteral("T"), 5, 4, QStringLiteral("AS BEGIN END")},
                       {QStringLiteral("T_BIUD"), QStringLiteral("T"), 0, 113, QStringLiteral("AS BEGIN END")},
                       {QStringLiteral("DB_CONNECT"), QString(), 0, 8192, QStringLiteral("AS BEGIN END")},
                       {QStringLiteral("ON_VIEW"), QStringLiteral("V"), 0, 1, QStringLiteral("AS BEGIN END")}};
    reader.Procedures = {{QStringLiteral("P"), 2, 1, QStringLiteral("BEGIN END")},
                         {QStringLiteral("Q"), 0, 0, QStringLiteral("BEGIN END")}};
    // The fourth value tells the direction, 0 for an input and 1 for an output, and the third is
    // the place within that direction. A and C are therefore both number 0.
    reader.ProcedureParameters = {{QStringLiteral("A"), QStringLiteral("P"), 0, 0, QStringLiteral("RDB$INT")},
                                  {QStringLiteral("B"), QStringLiteral("P"), 1, 0, QStringLiteral("RDB$INT")},
                                  {QStringLiteral("C"), QStringLiteral("P"), 0, 1, QStringLiteral("RDB$INT")}};
    reader.Views = {{200, QStringLiteral("V"), QStringLiteral("select A, B from T")}};
    // The columns of a view are recorded like those of a table, under the view's name.
    reader.RelationFields.push_back({QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("RDB$INT"), 0, 0, QString(), 0});
    reader.RelationFields.push_back({QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("RDB$INT"), 0, 0, QString(), 0});
    reader.LoadTriggers = reader.LoadProcedures = reader.LoadViews = true;
    TModel &m = Build(0);

    // The exceptions come before the generators, each group in the order of its records. Version 0
    // writes the names without quotes.
    EXPECT_EQ(m.SCRIPTBEFORE, (QStringList{QStringLiteral("create exception E1 'first' ;"),
                                           QStringLiteral("create exception E2 'it''s' ;"),
                                           QStringLiteral("create generator G ;")}));
    auto source = [&m](const char *name, int kind) {
        const TTrigger *t = m.Triggers.FindByName(QString::fromLatin1(name), kind);
        return t ? t->SOURCE : QStringList{QStringLiteral("<none>")};
    };
    // Position 0 is not written, and the body then starts with two spaces. T_AU below has a
    // position line and a body with one space; the texts are compared to the last blank.
    EXPECT_EQ(source("T_BI", 0), (QStringList{QStringLiteral("create trigger T_BI "), QStringLiteral(" for T"),
                                              QStringLiteral("Before Insert"), QStringLiteral("  AS BEGIN END"),
                                              QStringLiteral("^")}));
    EXPECT_EQ(source("T_AU", 0), (QStringList{QStringLiteral("create trigger T_AU "), QStringLiteral(" for T"),
                                              QStringLiteral("After Update"), QStringLiteral(" Position 5"),
                                              QStringLiteral(" AS BEGIN END"), QStringLiteral("^")}));
    // One type code can hold several events: 113 gives all three, joined by Or in a single line.
    EXPECT_EQ(source("T_BIUD", 0).value(2), QStringLiteral("Before Insert Or Update Or Delete"));
    // A trigger of the database has no table, so the "for" line is missing and its ENTITYID is 0.
    EXPECT_EQ(source("DB_CONNECT", 0), (QStringList{QStringLiteral("create trigger DB_CONNECT "),
                                                    QStringLiteral("On Connect"), QStringLiteral("  AS BEGIN END"),
                                                    QStringLiteral("^")}));
    EXPECT_EQ(m.Triggers.FindByName(QStringLiteral("DB_CONNECT"), 0)->ENTITYID, 0);
    // V is loaded as a view and is no table of the model, so the trigger on it is dropped.
    EXPECT_EQ(m.Triggers.FindByName(QStringLiteral("ON_VIEW"), 0), nullptr);
    // Each input has its own line, the last one closing the bracket, and the outputs follow in
    // Returns. The types are written out from the parameters' domain.
    EXPECT_EQ(source("P", 1), (QStringList{QStringLiteral("create procedure P   ( A Integer ,"),
                                           QStringLiteral("  B Integer ) "), QStringLiteral("   Returns ( C Integer  ) "),
                                           QStringLiteral(" as "), QStringLiteral("BEGIN END"), QStringLiteral("^")}));
    // Without parameters there are no brackets, and "as" stays on the first line.
    EXPECT_EQ(source("Q", 1).value(0), QStringLiteral("create procedure Q  as "));
    EXPECT_EQ(source("V", 2).value(0), QStringLiteral("Create view V  (A, B ) as "));
}

TEST_F(InterbaseBuild, RolesUsersMembershipsAndMergedRights)
{
    Table(QStringLiteral("T"), {QStringLiteral("A")});
    // RDB$ADMIN is a role of the system itself and must not reach the model, which is why one role
    // is expected.
    reader.Roles = {{QStringLiteral("R"), QStringLiteral("SYSDBA")}, {QStringLiteral("RDB$ADMIN"), QStringLiteral("SYSDBA")}};
    // Every grant is made by SYSDBA on a whole object, with an empty column name. Type 8 is a user
    // and 13 a role, on either side; object type 0 is a table.
    auto grant = [this](const char *user, const char *privilege, const char *object, qint32 userType, qint32 objectType) {
        reader.UserPrivileges.push_back({QString::fromLatin1(user), QStringLiteral("SYSDBA"), QString::fromLatin1(privilege), 0,
                                         QString::fromLatin1(object), QString(), userType, objectType});
    };
    grant("U", "S", "T", 8, 0);
    grant("U", "U", "T", 8, 0);
    grant("R", "I", "T", 13, 0);
    // Membership is recorded as a privilege too, M on a role. It must become a link between user
    // and role and not a permission.
    grant("U", "M", "R", 8, 13);
    grant("SYSDBA", "S", "T", 8, 0);          // the owner's own
    grant("PUBLIC", "S", "RDB$ROLES", 8, 0);  // on what the model does not hold
    reader.LoadPermissions = true;
    TModel &m = Build(1);

    EXPECT_EQ(m.UserRoles.Count(), 1);
    // U is the only user: SYSDBA and PUBLIC appear just in the two grants that are skipped.
    ASSERT_EQ(m.DbUsers.Count(), 1);
    EXPECT_EQ(m.DbUsers.Item(0)->USERNAME, QStringLiteral("U"));
    ASSERT_EQ(m.UserRoleUsers.Count(), 1);
    // Six records leave two permissions: SELECT and UPDATE of U on T merged into one, and INSERT
    // of the role R. One more became the membership, and two are skipped.
    ASSERT_EQ(m.UserPermissions.Count(), 2);
    const TUserPermiss *user = m.UserPermissions.Item(0);
    EXPECT_EQ(user->OWNERTYPE, TUserPermiss::owUser);
    EXPECT_TRUE(user->SELECT && user->UPDATE && !user->INSERT);
    EXPECT_TRUE(m.UserPermissions.Item(1)->INSERT);
}

// A foreign key that cannot be a relation of the model takes back every
// link made for it; a column already in another key takes a further one.
TEST_F(InterbaseBuild, ForeignKeysThatCannotOrCanShareColumns)
{
    reader.Fields = {Domain(8)};
    reader.Fields.back().FieldName = QStringLiteral("RDB$INT");
    Table(QStringLiteral("P"), {QStringLiteral("ID"), QStringLiteral("U")});
    Table(QStringLiteral("Q"), {QStringLiteral("ID")});
    Table(QStringLiteral("C"), {QStringLiteral("PID"), QStringLiteral("PU")});
    Constraint(QStringLiteral("PK_P"), QStringLiteral("PRIMARY KEY"), QStringLiteral("P"), {QStringLiteral("ID")});
    Constraint(QStringLiteral("PK_Q"), QStringLiteral("PRIMARY KEY"), QStringLiteral("Q"), {QStringLiteral("ID")});
    // A key of P's primary column and its plain column U, which is no key.
    Constraint(QStringLiteral("UQ_P"), QStringLiteral("UNIQUE"), QStringLiteral("P"), {QStringLiteral("ID"), QStringLiteral("U")});
    // Three foreign keys start from PID. This one refers to the unique constraint over ID and U
    // and cannot be a relation; the next two refer to primary keys and can.
    ForeignKey(QStringLiteral("FK_C_P"), QStringLiteral("C"), {QStringLiteral("PID"), QStringLiteral("PU")}, QStringLiteral("UQ_P"));
    ForeignKey(QStringLiteral("FK_C_Q"), QStringLiteral("C"), {QStringLiteral("PID")}, QStringLiteral("PK_Q"));
    ForeignKey(QStringLiteral("FK_C_P2"), QStringLiteral("C"), {QStringLiteral("PID")}, QStringLiteral("PK_P"));
    TModel &m = Build(0);

    // The message is Czech for removing a relation. Exactly one means that only FK_C_P was taken
    // back.
    EXPECT_EQ(log.count(QStringLiteral("Mažu relaci")), 1);
    ASSERT_EQ(m.Relations.Count(), 2);
    const TAttribute *pid = Column(QStringLiteral("C"), QStringLiteral("PID"));
    // Linked to Q and to P, not to the removed relation.
    EXPECT_EQ(pid->CountExtraFkSources() + 1, 2);
    for (const TRelace *r : m.Relations)
        EXPECT_TRUE(pid->IsFkOfRelation(r->ID())) << r->Name().toStdString();
    // The column's own name moves to ROLENAME while Name() gives that of the parent's key, ID.
    EXPECT_EQ(pid->ROLENAME, QStringLiteral("PID"));
    EXPECT_EQ(pid->Name(), QStringLiteral("ID"));
    // PU was only in the removed key, so no link may be left on it.
    EXPECT_FALSE(Column(QStringLiteral("C"), QStringLiteral("PU"))->IsForeignKey());
    // The key is not lost: it stays with the child table as a statement of both columns. Only the
    // delete action is written, as the update rule is RESTRICT.
    EXPECT_EQ(static_cast<const TEntity *>(m.Entities.FindByName(QStringLiteral("C")))->USERTRIGGER,
              (QStringList{QStringLiteral("alter table C add constraint FK_C_P foreign key (PID, PU) references P(ID, U) "
                                          "on delete cascade"),
                           QStringLiteral("^")}));
}
