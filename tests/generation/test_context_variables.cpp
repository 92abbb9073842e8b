// Generator variables over the fixture model: the values loops set, the
// referential-integrity flags, switches and escapes, member access and the
// order in which a name is looked up.

#include "context_fixture.h"

#include "model/datetime.h"
#include "model/modelclock.h"
#include "qt_gtest_print.h"

namespace {

// Evaluates small expressions against the fixture model and compares the text, or the error, with
// what the variables should give. The helpers wrap an expression in loops, so that a chosen table,
// column or relation is current while it is evaluated. Tests edit the model, the context's
// switches or the user variables first and evaluate afterwards, sometimes several times on the one
// context to show what follows a change. Edits to attribute IDs, keys or the attribute list are
// followed by LoadModelLists before the next evaluation.
class Variables : public GeneratorContextTest
{
protected:
    // The expression evaluated with the named column of any selected table current.
    QString AtColumn(const char *column, const char *expression)
    {
        // Results are joined without a separator, so a column name found in two selected tables
        // gives its text twice, as CUST_ID does for CUSTOMER and ORDERS. Both markers are filled
        // by one arg call, so a percent sign inside the expression is not taken for a marker.
        return Run(QStringLiteral("FORTABLE('', '', FORCOL('', '', IF(COLNAME = '%1', %2, ''), '', ''), '', '')")
                       .arg(QLatin1String(column), QLatin1String(expression)));
    }
    // The expression evaluated in the relation in which the table is the parent.
    QString AtChildRelation(const char *table, const char *expression)
    {
        // The body runs once for each relation the loop visits. A table that is the parent in none
        // of them gives empty text, just like a table name that does not match.
        return Run(QStringLiteral("FORTABLE('', '', IF(TABLENAME = '%1', FORCHILD('', '', %2, '', ''), ''), '', '')")
                       .arg(QLatin1String(table), QLatin1String(expression)));
    }
    // The expression evaluated with the named table current. The other tables add empty text, and
    // the name is compared with TABLENAME, so it is given in upper case.
    QString AtTable(const char *table, const char *expression)
    {
        return Run(QStringLiteral("FORTABLE('', '', IF(TABLENAME = '%1', %2, ''), '', '')")
                       .arg(QLatin1String(table), QLatin1String(expression)));
    }
};

TEST_F(Variables, AttributeValuesFollowTheTypeRule)
{
    // The macros in these texts are replaced whatever their case: %colname% and %ColName% both
    // become NAME.
    M.Name->CHECK = QStringLiteral("%colname% <> ''");
    M.Name->CHECKCONSTRAINT = QStringLiteral("ck_%tablename%_%colname%");
    // Expands to df_CUSTOMER_NAME_xyz, which has 20 characters. The limit of 18 cuts it to
    // df_CUSTOMER_NAME_x, so the cut comes after the macros are replaced.
    M.Name->DEFAULTCONSTRAINT = QStringLiteral("df_%TableName%_%ColName%_xyz");
    M.Name->DEF = QStringLiteral("collate cz");
    M.Amount->DEFAULT = QStringLiteral("1");  // the dictionary type's default applies
    // CHECK gives the condition with its macro replaced, while CHECKVALUE gives it as stored, with
    // %value% still in it. The UNIQUEATR and UNIQUEATTR spellings are both read.
    const struct
    {
        const char *column, *expression, *expected;
    } cases[] = {
        {"NAME", "TYPE + ' ' + TYPSQL + ' ' + LENGTH + ',' + DECIMAL", "Varchar VARCHAR(40) 40,0"},
        {"NAME", "IF(NOTNULL, 'nn', '') + IF(UNIQUEATR, 'u', '') + IF(CHECKEXIST, 'c', '') + IF(DEFEXIST, 'd', '')",
         "nncd"},
        {"NAME", "CHECK + '|' + EVALCHECK + '|' + CONSTRAINT + '|' + IF(CONSTRAINTEXIST, 'y', 'n')",
         "NAME <> ''|NAME <> ''|ck_CUSTOMER_NAME|y"},
        // the definition limits constraint names to 18 characters
        {"NAME", "CONSTRAINTDEFAULT + '|' + CONSTRAINTATRUNIQUE + '|' + DEF", "df_CUSTOMER_NAME_x|"
                                                                           "|collate cz"},
        {"EMAIL", "IF(UNIQUEATTR, ATTRNAME, '') + IF(CONSTRAINTEXIST, 'c', '') + IF(DEFAULTEXIST, 'd', '')", "EMAIL"},
        {"AMOUNT", "TYPSQL + ' ' + DICTNAME + ' DEFAULT ' + DEFAULT + ' CHECK ' + CHECKVALUE",
         "DECIMAL(12,2) d_money DEFAULT 0 CHECK %value% >= 0"},
        {"AMOUNT", "IF(ATRISDICT, 'domain', 'type')", "type"},
        {"CUST_ID", "TYPSQL + IF(DICTNAME = '', ' plain', '')", "INTEGER plainINTEGER plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtColumn(c.column, c.expression), QString::fromUtf8(c.expected)) << c.column << ": " << c.expression;
}

TEST_F(Variables, DictionaryTypesBecomeDomainsOnlyWhenSwitchedOn)
{
    // The switch has to be on before the column is evaluated: without it the same AMOUNT column
    // reports "type", as the attribute test above expects.
    ASSERT_TRUE(Context.SetSwitch(QStringLiteral("DictAsDomain"), true));
    EXPECT_EQ(AtColumn("AMOUNT", "IF(ATRISDICT, 'domain', 'type') + IF(ATTRISDICT, '!', '')"), QStringLiteral("domain!"));
    // The switch does not turn every column into a domain: NAME still reports its plain type.
    EXPECT_EQ(AtColumn("NAME", "IF(ATRISDICT, 'domain', 'type')"), QStringLiteral("type"));
    // The switch has no variable of its own.
    EXPECT_EQ(Failure(QStringLiteral("DICTASDOMAIN")), QStringLiteral("Proměnná \"DICTASDOMAIN\" není nalezena"));
}

TEST_F(Variables, ForeignKeyOfADictionaryTypeShowsTheExportType)
{
    auto *date = M.Model->DataTypes->FindById(4);
    date->EXPORTTO = 1;  // a date key travels as an integer
    // Both ends of the customer relation get this one dictionary type. CUST_ID therefore prints
    // DATE in CUSTOMER, where it is the primary key, but INTEGER in ORDERS, where it is a foreign
    // key and the export type applies.
    TDictType *stamp = M.Model->DictTypes.AddDictType(QStringLiteral("STAMP"), 4, 0, 0);
    M.CustId->DICTTYPEID = stamp->ID();
    M.OrderCust->DICTTYPEID = stamp->ID();
    EXPECT_EQ(Run(QStringLiteral("FORTABLE('', '', FORPFKCOL('', ',', TABLENAME + '.' + COLNAME + ' ' + TYPSQL, '', ''),"
                                 " ';', '')")),
              QStringLiteral("CUSTOMER.CUST_ID DATE;ORDERS.ORDER_ID INTEGER,ORDERS.CUST_ID INTEGER;"
                             "ITEM.ORDER_ID INTEGER,ITEM.LINE_NO INTEGER"));
}

// A column's type values are those the model gives for its attribute's
// ID: where a damaged model lists two attributes of one ID, the first one
// decides them for both columns.
TEST_F(Variables, TypeValuesAreThoseOfTheAttributeTheIdFinds)
{
    const char *expression = "TYPSQL + ' ' + LENGTH";
    // Shows EMAIL with its own size first, so that the 40 expected below can only come from the
    // changed ID.
    EXPECT_EQ(AtColumn("EMAIL", expression), QStringLiteral("VARCHAR(80) 80"));
    // NAME and EMAIL now share an ID and NAME is the one found for it. EMAIL prints VARCHAR(40)
    // although its own LENGTH is still 80.
    M.Email->SetID(M.Name->ID());
    // The ID was changed after the lists had been loaded, so they are loaded again before the next
    // evaluation.
    Context.LoadModelLists();
    EXPECT_EQ(AtColumn("EMAIL", expression), QStringLiteral("VARCHAR(40) 40"));
    EXPECT_EQ(AtColumn("NAME", expression), QStringLiteral("VARCHAR(40) 40"));
}

// Columns of one data type share its SQL text only at the same size, and
// the text follows the data type from one evaluation to the next: an edit
// of the type between two runs on one context shows in the second.
TEST_F(Variables, TypeTextsFollowSizesAndTheDataType)
{
    const QString columns = QStringLiteral("FORTABLE('', '', IF(TABLENAME = 'CUSTOMER', "
                                           "FORCOL('', ',', COLNAME + ' ' + TYPSQL, '', ''), ''), '', '')");
    // The first run gives NAME and EMAIL different texts although they have the same data type,
    // because their sizes are 40 and 80.
    EXPECT_EQ(Run(columns), QStringLiteral("CUST_ID INTEGER,NAME VARCHAR(40),EMAIL VARCHAR(80)"));
    // With both lengths at 40 the two columns may share one text. The second run must show the new
    // size and the new type name, and the test does not reload the lists in between.
    M.Email->LENGTH = 40;
    M.Model->DataTypes->FindById(2)->PHNAME = QStringLiteral("NVARCHAR");
    EXPECT_EQ(Run(columns), QStringLiteral("CUST_ID INTEGER,NAME NVARCHAR(40),EMAIL NVARCHAR(40)"));
}

TEST_F(Variables, EntityValues)
{
    // The # comes out as an underscore, so this gives pk_CUSTOMER_1.
    M.Customer->PKCONSTRAINT = QStringLiteral("pk_%tablename%#1");
    M.Customer->USERTRIGGER = QStringList{QStringLiteral("-- %entname%")};
    M.Customer->STORAGE = QStringList{QStringLiteral("in %TABLENAME%_space")};
    // The empty last line leaves no trace: ENTDESCRIPTION gives "Buyers" without a line break,
    // whereas TABLESTORAGE ends its single line with one.
    M.Customer->DESCRIPTION = QStringList{QStringLiteral("Buyers"), QString()};
    EXPECT_EQ(AtTable("CUSTOMER", "CONSTRAINTPKNAME + '|' + ENTNAME + '|' + ENTDESCRIPTION + '|' + TABLESTORAGE"),
              QStringLiteral("pk_CUSTOMER_1|customer|Buyers|in CUSTOMER_space\r\n"));
    // Two names for one text. The expression returns the text itself if they agree, so a single
    // check covers both the equality and the content.
    EXPECT_EQ(AtTable("CUSTOMER", "IF(USERTRIGGER = ENTITYOTHERS, USERTRIGGER, 'differ')"),
              QStringLiteral("-- customer\r\n"));
    // The key of ITEM is ORDER_ID and LINE_NO. One column is removed and the other taken out of
    // the key, since either of them alone would still leave the table with a primary key.
    M.Model->Attributes.RemoveById(M.LineNo->ID());
    M.ItemOrder->SetPK(false);
    Context.LoadModelLists();
    // EXISTPK and LEXISTSPK must agree: a table with a key gives "pk" and nothing more, one
    // without gives "none" and then "?".
    EXPECT_EQ(Run(QStringLiteral("FORTABLE('', ',', IF(EXISTPK, 'pk', 'none') + IF(LEXISTSPK, '', '?'), '', '')")),
              QStringLiteral("pk,pk,none?"));
}

TEST_F(Variables, IndexAndKeyValues)
{
    M.OrdIndex->UNIQUE = true;
    M.OrdIndex->FILTER = QStringLiteral("AMOUNT > 0");
    M.OrdIndex->STORAGE = QStringList{QStringLiteral("%indexname% on %tablename%")};
    // Only the U appears before the filter, so the index is unique but neither clustered nor
    // descending. The storage text has its index and table macros replaced and ends with a line
    // break.
    EXPECT_EQ(AtTable("ORDERS", "FORINDEX('', '', IF(UNIQUE, 'U', '') + IF(CLUSTERED, 'C', '') + IF(DESC, 'D', '') + "
                                "IF(INDEXFILTEREXIST, ' where ' + INDEXFILTER, '') + ' ' + INDEXSTORAGE, '', '')"),
              QStringLiteral("U where AMOUNT > 0 IX_ORD_CUST on ORDERS\r\n"));
    // Read outside any loop, so it needs no current table or index.
    EXPECT_EQ(Run(QStringLiteral("IF(LINDEXEXIST, 'some', 'none')")), QStringLiteral("some"));
}

TEST_F(Variables, ReferentialIntegrityOfRelationsAndEntities)
{
    // Defaults: parent-delete restrict and cascade declarative, the rest by trigger.
    ASSERT_TRUE(Context.SetSwitch(QStringLiteral("LPARDELRESTDEKL"), true));
    ASSERT_TRUE(Context.SetSwitch(QStringLiteral("LPARDELCASCDEKL"), true));
    // Flags expected to be set add a letter in order, those expected to be clear would add an x. A
    // wrong result therefore shows which kind of flag failed.
    const struct
    {
        const char *table, *expression, *expected;
    } cases[] = {
        // R_CUST_ORD: update cascade (by trigger), delete restrict (declarative)
        {"CUSTOMER", "IF(PARUPDCASCADE, 'a', '') + IF(PARDELRESTRICT, 'b', '') + IF(PARUPDNONE, 'x', '') + "
                     "IF(CHILDINSNONE, 'c', '') + IF(LRELPARNONE, 'x', '')",
         "abc"},
        {"CUSTOMER", "IF(LRELPARDELRESTDEKL, 'a', '') + IF(LRELPARUPDCASCDEKL, 'x', '') + IF(LRELUPDTRIG, 'b', '') + "
                     "IF(LRELDELTRIG, 'x', '') + IF(LRELANYDEKL, 'c', '') + IF(LDELDEKL = LRELDELDEKL, 'd', '') + "
                     "IF(LRELPARDELDEKL, 'e', '') + IF(LRELUPDDEKL, 'x', '')",
         "abcde"},
        // R_ORD_ITEM: delete cascade, by trigger whatever the default says
        {"ORDERS", "IF(PARDELCASCADE, 'a', '') + IF(LRELPARDELCASCDEKL, 'x', '') + IF(LRELDELTRIG, 'b', '') + "
                   "IF(LRELANYDEKL, 'x', '') + IF(LRELPARNONE, 'x', '') + IF(PARUPDNONE, 'c', '')",
         "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtChildRelation(c.table, c.expression), QString::fromUtf8(c.expected)) << c.expression;

    // An entity's flags gather those of the relations in which it is the parent. CUSTOMER has
    // update cascade by trigger and delete restrict done declaratively, so the update trigger flag
    // is set and the delete trigger flag is not.
    EXPECT_EQ(AtTable("CUSTOMER", "IF(LENTPARUPDCASC, 'a', '') + IF(LENTPARDELREST, 'b', '') + IF(LENTPARUPDTRIG, 'c', '')"
                                  " + IF(LENTPARDELTRIG, 'x', '') + IF(LENTPARUPD, 'd', '') + IF(LENTCHILDINS, 'x', '')"),
              QStringLiteral("abcd"));
    // The delete cascade of R_ORD_ITEM stays a trigger at entity level too, although the switch
    // for declarative cascade is on.
    EXPECT_EQ(AtTable("ORDERS", "IF(LENTPARDELTRIG, 'a', '') + IF(LENTPARDELCASC, 'b', '') + IF(LENTPARUPD, 'x', '')"),
              QStringLiteral("ab"));
    // ITEM is the parent in no relation, so it has no parent-delete flag at all.
    EXPECT_EQ(AtTable("ITEM", "IF(LENTPARDEL, 'x', 'none')"), QStringLiteral("none"));
}

TEST_F(Variables, GeneratorDefaultsGiveTheDerivedFlags)
{
    // Capital letters stand for set flags and small ones for clear flags, in the order declarative
    // update, update trigger, delete trigger, insert trigger.
    const char *expression = "IF(LUPDDEKL, 'D', 'd') + IF(LUPDTRIG, 'T', 't') + IF(LDELTRIG, 'T', 't') + "
                             "IF(LINSTRIG, 'T', 't')";
    EXPECT_EQ(Run(QString::fromLatin1(expression)), QStringLiteral("dTTT"));
    // These four switches make LUPDDEKL true, but LUPDTRIG stays set because the child side of an
    // update is still done by trigger.
    for (const char *name : {"LPARUPDRESTDEKL", "LPARUPDCASCDEKL", "LPARUPDSETNULLDEKL", "LPARUPDSETDEFAULTDEKL"})
        ASSERT_TRUE(Context.SetSwitch(QString::fromLatin1(name), true));
    EXPECT_EQ(Run(QString::fromLatin1(expression)), QStringLiteral("DTTT"));
    // With the child side of update and insert declarative as well, both trigger flags go off. No
    // delete switch was touched, so the result is DtTt with the delete flag still set.
    ASSERT_TRUE(Context.SetSwitch(QStringLiteral("LCHILDUPDRESTDEKL"), true));
    ASSERT_TRUE(Context.SetSwitch(QStringLiteral("LCHILDINSRESTDEKL"), true));
    EXPECT_EQ(Run(QString::fromLatin1(expression)), QStringLiteral("DtTt"));
    // An unknown switch name is refused by the return value, not by an exception.
    EXPECT_FALSE(Context.SetSwitch(QStringLiteral("LNOSUCHGENER"), true));
    EXPECT_TRUE(Context.SetSwitch(QStringLiteral("LTABLEGENER"), true));
    EXPECT_EQ(Run(QStringLiteral("IF(LTABLEGENER, 'on', 'off') + IF(LINDEXGENER, 'on', 'off')")), QStringLiteral("onoff"));
}

TEST_F(Variables, FixedTextsModelValuesAndFiles)
{
    // With the clock fixed, the ModelClock() calls at the end give the same moment that DATE and
    // NOW were evaluated at. A running clock could move on between the two.
    TFixedModelClock clock(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
    M.Model->TitleBlock.Project = QStringLiteral("Shop");
    M.Model->SCRIPTBEFORE = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    Context.SetHtmlFile(QStringLiteral("/tmp/out/report.html"));
    // The result holds the @, %, braces and quote marks that have a meaning of their own in
    // templates and expressions, so these names let a template write them as plain text.
    EXPECT_EQ(Run(QStringLiteral("C1 + C2 + C3 + C4 + C5 + C6 + TR")), QStringLiteral("@%{}\"''"));
    // The directory is taken from the file name and keeps its final slash. The images directory is
    // empty, as the test sets only the file.
    EXPECT_EQ(Run(QStringLiteral("HTMLFILENAME + '|' + HTMLDIRECTORY + '|' + HTMLIMAGESDIRECTORY")),
              QStringLiteral("/tmp/out/report.html|/tmp/out/|"));
    // Model values are read afresh by every command.
    EXPECT_EQ(Run(QStringLiteral("FORUSER('', '', '', '', '') + PROJECTNAME + '|' + DATABASETYPE")),
              QStringLiteral("Shop|Fixture SQL A"));
    // The title block's dates follow the title block from one command to the next.
    for (const QDate day : {QDate(2020, 1, 2), QDate(2021, 12, 31)}) {
        // The second pass changes the dates after they have been read once. The FORUSER with empty
        // arguments writes nothing, but it is a command, and so it makes the values be read again.
        M.Model->TitleBlock.Created = EncodeDateTime(day, QTime());
        M.Model->TitleBlock.Modified = EncodeDateTime(day.addDays(1), QTime());
        EXPECT_EQ(Run(QStringLiteral("FORUSER('', '', '', '', '') + CREATEDDATE + '|' + MODIFIEDDATE")),
                  ShortDateText(QDateTime(day, QTime())) + u'|' + ShortDateText(QDateTime(day.addDays(1), QTime())));
    }
    // The lines are joined by line breaks with none after the last, unlike TABLESTORAGE, which
    // ends with one.
    EXPECT_EQ(Run(QStringLiteral("BEFORESCRIPT")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(Run(QStringLiteral("DATE")), ShortDateText(ModelClock()));
    EXPECT_EQ(Run(QStringLiteral("NOW")), DateTimeText(ModelClock()));
}

TEST_F(Variables, UserVariablesAreLookedUpFromTheAttributeToTheDefinition)
{
    // The same name is set at eight levels with a different text in each, so the result of an
    // expression tells which level answered.
    const QString x = QStringLiteral("X");
    M.Model->Definition->Variables.SetString(x, QStringLiteral("definition"));
    M.Model->GetCustomModelDef()->Variables.SetString(x, QStringLiteral("override"));
    M.Model->UserVars.SetString(x, QStringLiteral("model"));
    M.Orders->UserVars.SetString(x, QStringLiteral("entity"));
    M.Amount->UserVars.SetString(x, QStringLiteral("attribute"));
    M.OrdIndex->UserVars.SetString(x, QStringLiteral("index"));
    M.CustOrd->UserVars.SetString(x, QStringLiteral("relation"));
    M.Money->UserVars.SetString(x, QStringLiteral("dictionary"));

    // With no object current the search begins at the model, which wins over the override and the
    // definition.
    EXPECT_EQ(Run(x), QStringLiteral("model"));
    EXPECT_EQ(AtTable("ORDERS", "X"), QStringLiteral("entity"));
    EXPECT_EQ(AtTable("CUSTOMER", "X"), QStringLiteral("model"));
    EXPECT_EQ(AtColumn("AMOUNT", "X"), QStringLiteral("attribute"));
    // ORDER_ID is a column of two tables and has no value of its own in either. In ORDERS the
    // entity answers, in ITEM the search goes on to the model, hence the two words joined.
    EXPECT_EQ(AtColumn("ORDER_ID", "X"), QStringLiteral("entitymodel"));
    // The index comes before its entity, the relation before the entity
    // visited; inside the index the attribute loop of the items is not current.
    EXPECT_EQ(AtTable("ORDERS", "FORINDEX('', '', X, '', '')"), QStringLiteral("index"));
    EXPECT_EQ(AtChildRelation("CUSTOMER", "X"), QStringLiteral("relation"));
    EXPECT_EQ(Run(QStringLiteral("FORDICT('', '', X, '', '')")), QStringLiteral("dictionary"));

    // Removing the levels from the top down shows the rest of the order: the custom definition's
    // override, then the definition itself.
    M.Model->UserVars.Clear();
    EXPECT_EQ(Run(x), QStringLiteral("override"));
    M.Model->GetCustomModelDef()->Variables.Clear();
    EXPECT_EQ(Run(x), QStringLiteral("definition"));
}

TEST_F(Variables, FixedNamesComeBeforeUserVariablesAndMembersBeforeBoth)
{
    M.Customer->UserVars.SetString(QStringLiteral("TABLENAME"), QStringLiteral("shadow"));
    // TABLE is a known object, so this dotted name is read as a member access. With no table
    // current that fails, and the user variable of the same name is not tried.
    M.Model->UserVars.SetString(QStringLiteral("TABLE.SHADOW"), QStringLiteral("user"));
    // A is not a known object, so the whole dotted name is looked up as a user variable. A.B.C has
    // no such variable and is reported as not found under its full name.
    M.Model->UserVars.SetString(QStringLiteral("A.B"), QStringLiteral("not a member"));
    EXPECT_EQ(AtTable("CUSTOMER", "TABLENAME"), QStringLiteral("CUSTOMER"));
    EXPECT_EQ(Run(QStringLiteral("A.B")), QStringLiteral("not a member"));
    EXPECT_EQ(Failure(QStringLiteral("TABLE.SHADOW")), QStringLiteral("Volání neinicializovaného COM objektu TABLE"));
    EXPECT_EQ(Failure(QStringLiteral("A.B.C")), QStringLiteral("Proměnná \"A.B.C\" není nalezena"));
}

TEST_F(Variables, UserVariablesKeepTheirTypes)
{
    // As conditions these choose a branch, and joined to text they read as 1 and 0. The four parts
    // give a, b, 1 and 0.
    M.Model->UserVars.SetBoolean(QStringLiteral("YES"), true);
    M.Model->UserVars.SetBoolean(QStringLiteral("NO"), false);
    // Kept as a number, so adding 1 gives 42 and not the joined text 411.
    M.Model->UserVars.SetInteger(QStringLiteral("N"), 41);
    EXPECT_EQ(Run(QStringLiteral("IF(YES, 'a', 'b') + IF(NO, 'a', 'b') + (YES + '') + (NO + '')")), QStringLiteral("ab10"));
    EXPECT_EQ(Run(QStringLiteral("N + 1")), QStringLiteral("42"));
    // Text values read as conditions too: the definition's "1" flags.
    EXPECT_EQ(Run(QStringLiteral("IF(LDRISUPP, 'dri', 'none')")), QStringLiteral("dri"));
    EXPECT_EQ(Failure(QStringLiteral("NOSUCH")), QStringLiteral("Proměnná \"NOSUCH\" není nalezena"));
}

TEST_F(Variables, MemberAccessReadsTheCurrentObjects)
{
    EXPECT_EQ(Run(QStringLiteral("FORTABLE('', ',', TABLE.TABLENAME + '=' + ITABLE.NAME, '', '')")),
              QStringLiteral("CUSTOMER=customer,ORDERS=orders,ITEM=item"));
    EXPECT_EQ(AtChildRelation("CUSTOMER", "PARENTTABLE.TABLENAME + '>' + CHILDTABLE.TABLENAME + ' ' + RELATION.NAME"),
              QStringLiteral("CUSTOMER>ORDERS R_CUST_ORD"));
    // A boolean member works directly as a condition, and in the same expression a text member is
    // joined to the result.
    EXPECT_EQ(AtColumn("EMAIL", "IF(COLUMN.UNIQUE, 'u', 'n') + COLUMN.COLNAME"), QStringLiteral("uEMAIL"));
    // Integers arrive as reals, objects as objects.
    EXPECT_EQ(AtColumn("NAME", "COLUMN.LENGTH + 1"), QStringLiteral("41"));
    // ITEM is the child in its only parent relation, so TABLE and CHILDTABLE are the same object
    // and PARENTTABLE is another one. Comparing them gives "same" without the exclamation mark.
    EXPECT_EQ(AtTable("ITEM", "FORPARENT('', '', IF(TABLE = CHILDTABLE, 'same', 'other') + IF(TABLE = PARENTTABLE, '!', ''), '', '')"), QStringLiteral("same"));
    EXPECT_EQ(Failure(QStringLiteral("COLUMN.NAME")), QStringLiteral("Volání neinicializovaného COM objektu COLUMN"));
}

TEST_F(Variables, MemberErrorsNameTheObjectAndTheMember)
{
    // A table is current but no column is. The missing object is reported before the unknown
    // member XYZ is looked at.
    EXPECT_EQ(Failure(QStringLiteral("FORTABLE('', '', COLUMN.XYZ, '', '')")),
              QStringLiteral("Volání neinicializovaného COM objektu COLUMN"));
    // Now FORCOL makes a column current, so the unknown member is what fails. The message names
    // the object as the expression wrote it, ICOLUMN.
    EXPECT_EQ(Failure(QStringLiteral("FORTABLE('', '', FORCOL('', '', ICOLUMN.XYZ, '', ''), '', '')")),
              QStringLiteral("COM objekt ICOLUMN nezná metodu XYZ"));
    // A member that fails reports its own reason.
    M.Customer->UserVars.SetInteger(QStringLiteral("COUNT"), 1);
    // The variable was created as an integer and now holds text that is no number, so reading it
    // through TABLE.COUNT must fail.
    M.Customer->UserVars.FindVariable(QStringLiteral("COUNT"))->Value = QStringLiteral("many");
    const QString failure = Failure(QStringLiteral("FORTABLE('', '', TABLE.COUNT, '', '')"));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("TABLE.COUNT: "))) << failure.toStdString();
    // The member exists and its type is supported, so the message must give the real reason and
    // not the one about an unsupported type.
    EXPECT_FALSE(failure.contains(QStringLiteral("nepodporovaný typ"))) << failure.toStdString();
}

} // namespace
