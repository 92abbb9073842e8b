// The generator's loop commands over a fixture model: what each visits, in
// which order, and how the first, next, body, separator and last arguments
// combine; the other commands of the context and their errors.

#include "context_fixture.h"

#include "generation/generator_lists.h"

#include "qt_gtest_print.h"

namespace {

struct TCase
{
    const char *expression;
    const char *expected;
};

void PrintTo(const TCase &c, std::ostream *os) { *os << c.expression; }

class Loops : public GeneratorContextTest, public ::testing::WithParamInterface<TCase>
{
};

TEST_P(Loops, ProduceTheirText)
{
    EXPECT_EQ(Run(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

// Each argument is an expression evaluated for every item; string literals
// expand their %...% parts like template lines.
const TCase LoopCases[] = {
    // selected entities, in both directions
    {"FORTABLE('[', ',', TABLENAME, ';', ']')", "[CUSTOMER;,ORDERS;,ITEM]"},
    {"FORTABLER('[', ',', '%TABLENAME%', '', ']')", "[ITEM,ORDERS,CUSTOMER]"},
    // columns: all, key, key or foreign key
    {"FORTABLE('', '', TABLENAME + FORCOL('(', '', COLNAME, ', ', ')'), ' ', '')",
     "CUSTOMER(CUST_ID, NAME, EMAIL) ORDERS(ORDER_ID, CUST_ID, AMOUNT) ITEM(ORDER_ID, LINE_NO)"},
    {"FORTABLE('', '', TABLENAME + FORPKCOL('(', '', COLNAME, ',', ')'), ' ', '')",
     "CUSTOMER(CUST_ID) ORDERS(ORDER_ID) ITEM(ORDER_ID,LINE_NO)"},
    {"FORTABLE('', '', TABLENAME + FORPFKCOL('(', '', COLNAME, ',', ')'), ' ', '')",
     "CUSTOMER(CUST_ID) ORDERS(ORDER_ID,CUST_ID) ITEM(ORDER_ID,LINE_NO)"},
    // a single item gets the first, body and last arguments once
    {"FORTABLE('', '', FORPKCOL('<', '!', COLNAME, '|', '>'), ' ', '')", "<CUST_ID> <ORDER_ID> <ORDER_ID|!LINE_NO>"},
    // relations: informational and non-generated ones take no part
    {"FORTABLE('', '', TABLENAME + ':' + FORCHILD('', ',', RELNAME, '', ''), ' ', '')",
     "CUSTOMER:R_CUST_ORD ORDERS:R_ORD_ITEM ITEM:"},
    {"FORTABLE('', '', FORPARENT('', ',', PARENTTABLENAME + '>' + CHILDTABLENAME, '', ''), ';', '')",
     ";CUSTOMER>ORDERS;ORDERS>ITEM"},
    {"FORTABLE('', '', FORPARENT('', '', FRELNAME + '(' + CHILDKEYS + ')->' + PARENTKEYS, '', ''), '', '')",
     "fk_CUSTOMER_ORDERS(CUST_ID)->CUST_ID(ORDER_ID)->ORDER_ID"},
    {"FORTABLE('', '', FORCHILD('', '', FORRELPK('', ' AND ', 'p.' + PKPARENTNAME + '=c.' + PKCHILDNAME, '', ''), "
     "'', ''), ';', '')",
     "p.CUST_ID=c.CUST_ID;p.ORDER_ID=c.ORDER_ID;"},
    {"FORTABLE('', '', IF(ISPARENT, 'P', '') + IF(ISCHILD, 'C', '') + FORPARENT('', '', '', '', ''), '', '')"
     " + FORTABLE('', '', FORCHILD('', '', '', '', '') + IF(ISCHILD, 'C', 'P'), '', '')",
     "PPCCC"},
    // indexes and alternate keys with their items
    {"FORTABLE('', '', FORINDEX('', '', INDEXNAME + FORINDEXCOL('(', '', COLNAME + IF(INDEXCOLDESC, ' DESC', ''), "
     "',', ')'), '', ''), '', '')",
     "IX_ORD_CUST(CUST_ID,AMOUNT DESC)"},
    {"FORTABLE('', '', FORALTERKEY('', '', ALTERKEYCONSTRAINTNAME + ' UNIQUE (' + ALTERKEYKEYS + ')' + "
     "FORALTERKEYCOL(' [', '', COLNAME, '', ']'), '', ''), '', '')",
     "ak_customer_email UNIQUE (EMAIL) [EMAIL]"},
    // triggers, procedures, views: enabled ones only, and the last item
    // gets the last argument even when a disabled one comes after it
    {"FORTRIGGER('', '', TRIGGERNAME, ',', '.')", "trg_audit,trg_log."},
    {"FORTRIGGERR('', '', TRIGGERNAME, ',', '.')", "trg_log,trg_audit."},
    {"FORTABLE('', '', FORTABLETRIGGER('', '', TRIGGERNAME + ' ' + TRIGGER, '', ''), '', '')",
     "trg_orders on ORDERS for update\r\n"},
    {"FORPROCEDURE('', '', PROCEDURENAME + '=' + IPROCEDURE.NAME, ',', '.')", "p_total=p_total."},
    {"FORVIEW('', '', IVIEW.NAME, ',', '.') + FORVIEWR('', '', IVIEW.NAME, ',', '.')", "v_a,v_b.v_b,v_a."},
    // text objects of one type, or of every type for 0 or a text that is no number
    {"FORTEXTOBJECT(1, '', '', TEXTOBJECTNAME, ',', '.')", "seq_orders."},
    {"FORTEXTOBJECT(0, '', '', TEXTOBJECTNAME, ',', '.')", "seq_orders,misc."},
    {"FORTEXTOBJECT(x, '', '', TEXTOBJECT, '', '')", "text of seq_orders\r\ntext of misc\r\n"},
    // dictionary types
    {"FORDICT('', '', DICTNAME + ' ' + TYPSQL + ' DEFAULT ' + DEFAULTVALUE, '', '')", "d_money DECIMAL(12,2) DEFAULT 0"},
    // roles, users, permissions and memberships
    {"FORROLE('', ',', ROLENAME, '', '') + '/' + FORUSER('', ',', USERNAME, '', '')", "r_read,r_write/alice,bob"},
    {"FORTABLE('', '', FORROLE('', '', PERMISSTABLEROLE('GRANT ' + IF(LPERMISSSELECT, 'SELECT', '?') + ' ON ' + "
     "TABLENAME + ' TO ' + ROLENAME + ';'), '', ''), '', '')",
     "GRANT SELECT ON CUSTOMER TO r_read;"},
    {"FORPROCEDURE('', '', FORUSER('', '', PERMISSPROCEDUREUSER(USERNAME + IF(LPERMISSEXEC, ':x', '')) + "
     "PERMISSPROCEDUREROLE('role?'), '', ''), '', '')",
     "alice:x"},
    {"FORROLE('', '', FORUSER('', '', USERROLEUSER(USERNAME + ' in ' + ROLENAME + ';'), '', ''), '', '')",
     "alice in r_read;"},
    // a loop without a current object produces nothing and evaluates nothing
    {"FORCOL(NOSUCH1, NOSUCH2, NOSUCH3, NOSUCH4, NOSUCH5) + FORRELPK(A, B, C, D, E)", ""},
    {"FORINDEXCOL(A, B, C, D, E) + FORALTERKEYCOL(A, B, C, D, E) + FORTABLETRIGGER(too, few)", ""},
    // IFF evaluates only the chosen branch
    {"IFF(1=1, 'a', NOSUCHVARIABLE) + IFF(1=2, NOSUCHVARIABLE, 'b')", "ab"},
};

INSTANTIATE_TEST_SUITE_P(Generator, Loops, ::testing::ValuesIn(LoopCases));

TEST_F(GeneratorContextTest, LoopsClearTheObjectTheySetAndKeepTheirValues)
{
    // After FORTABLE no entity is current; after FORTABLER the last visited
    // (the first selected) stays.
    EXPECT_EQ(Failure(QStringLiteral("FORTABLE('', '', '', '', '') + TABLE.NAME")),
              QStringLiteral("Volání neinicializovaného COM objektu TABLE"));
    EXPECT_EQ(Run(QStringLiteral("FORTABLER('', '', '', '', '') + TABLE.NAME")), QStringLiteral("customer"));
    EXPECT_EQ(Context.CurrentEntityId(), M.Customer->ID());
    // Values stay readable: COLNAME after FORINDEXCOL is the last item's column.
    EXPECT_EQ(Run(QStringLiteral("FORTABLE('', '', FORINDEX('', '', FORINDEXCOL('', '', '', '', ''), '', ''), '', '')"
                                 " + COLNAME")),
              QStringLiteral("AMOUNT"));
    // FORRELPK leaves the last parent column current.
    EXPECT_EQ(Run(QStringLiteral("FORTABLER('', '', '', '', '') + FORCHILD('', '', FORRELPK('', '', '', '', ''), '', '')"
                                 " + COLUMN.NAME")),
              QStringLiteral("CUST_ID"));
}

TEST_F(GeneratorContextTest, AValueALaterLoopWritesWinsOverTheColumnsOwn)
{
    // Inside the column NAME a dictionary loop writes some of the values a
    // column has: those are the dictionary type's afterwards, the others
    // stay the column's, whether or not they were read before.
    QString typeText;
    M.Model->GetDictTypeFullText(*M.Money, false, typeText);
    const QString inName = QStringLiteral("FORTABLER('', '', '', '', '') + FORCOL('', '', IFF(COLNAME = 'NAME', %1, ''), "
                                          "'', '')");
    const QString typeName = Run(inName.arg(QStringLiteral("TYPE")));
    ASSERT_FALSE(typeText.isEmpty());
    ASSERT_FALSE(typeName.isEmpty());
    ASSERT_NE(Run(inName.arg(QStringLiteral("TYPSQL"))), typeText);
    const QString expected = typeText + QStringLiteral("|d_money|") + typeName + QStringLiteral("|0|NAME");
    for (const char *before : {"", "COPY(TYPSQL + TYPE + DEFAULTVALUE + DICTNAME, 1, 0) + "}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(Run(inName.arg(QString::fromLatin1(before)
                                 + QStringLiteral("FORDICT('', '', '', '', '') + TYPSQL + '|' + DICTNAME + '|' + TYPE "
                                                  "+ '|' + DEFAULTVALUE + '|' + COLNAME"))),
                  expected);
    }
}

TEST_F(GeneratorContextTest, ArgumentCountErrorsNameTheLevelAndTheCommand)
{
    Host.Caption = QStringLiteral("Šablony modelu");
    const struct
    {
        const char *expression;
        const char *name;
        int given, expected;
    } cases[] = {
        {"FORCOL('', '', '', '')", "FORCOL", 4, 5},
        {"FORTABLE('', '', '', '', '', '')", "FORTABLE", 6, 5},
        {"FORTEXTOBJECT(1, '', '', '', '')", "FORTEXTOBJECT", 5, 6},
        {"IFF(1=1, 'a')", "IFF", 2, 3},
        {"SETFLAG(1)", "SETFLAG", 1, 2},
        {"EVALCHECK2('a', 'b')", "EVALCHECK2", 2, 1},
        {"PERMISSVIEWUSER()", "PERMISSVIEWUSER", 0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Failure(QString::fromLatin1(c.expression)),
                  QStringLiteral("Šablony modelu.V makru %1 je %2 parametru, ma byt %3")
                      .arg(QLatin1String(c.name))
                      .arg(c.given)
                      .arg(c.expected))
            << c.expression;
}

TEST_F(GeneratorContextTest, SetFlagChecksItsNumberAndKeepsTheValue)
{
    EXPECT_EQ(Run(QStringLiteral("SETFLAG(2, 1=1) + IF(FLAG2, 'on', 'off') + IF(FLAG1, 'on', 'off')")),
              QStringLiteral("onoff"));
    EXPECT_EQ(Run(QStringLiteral("IF(FLAG2, 'still', 'lost')")), QStringLiteral("still"));
    EXPECT_EQ(Run(QStringLiteral("SETFLAG(2, 1=2) + IF(FLAG2, 'on', 'off')")), QStringLiteral("off"));
    EXPECT_EQ(Failure(QStringLiteral("SETFLAG(11, TRUE)")), QStringLiteral("Flags index 11 out of bounds"));
    EXPECT_EQ(Failure(QStringLiteral("SETFLAG(0, TRUE)")), QStringLiteral("Flags index 0 out of bounds"));
    EXPECT_EQ(Failure(QStringLiteral("SETFLAG(x, TRUE)")), QStringLiteral("Poradi \"flagu\" musi byt numerickeho typu\""));
    // The value is evaluated before the number is looked at.
    EXPECT_EQ(Failure(QStringLiteral("SETFLAG(x, NOSUCH)")), QStringLiteral("Proměnná \"NOSUCH\" není nalezena"));
}

TEST_F(GeneratorContextTest, EvalCheck2PutsItsArgumentIntoTheCheck)
{
    // Both macros stand for the column: EVALCHECK2 names it as its argument
    // does (where the templates quote it), EVALCHECK by its plain name.
    for (const char *macro : {"%value%", "%colname%"}) {
        M.Money->CHECK = QString::fromLatin1(macro) + QStringLiteral(" >= 0");
        EXPECT_EQ(Run(QStringLiteral("FORTABLE('', '', FORCOL('', '', IF(CHECKEXIST, EVALCHECK2('new.' + COLNAME) + '|' + "
                                     "EVALCHECK, ''), '', ''), '', '')")),
                  QStringLiteral("new.AMOUNT >= 0|AMOUNT >= 0"))
            << macro;
    }
}

TEST_F(GeneratorContextTest, CommandsAreRecognisedByTheirWholeNames)
{
    QString result;
    for (const char *name : {"FORCOLUMNS", "PERMISSPROCEDURE", "PERMISSPROCEDUREX", "TEMPLATE", "IF"})
        EXPECT_FALSE(Context.ExecuteCommand(Host, QString::fromLatin1(name), {}, result)) << name;
    EXPECT_TRUE(result.isEmpty());
    EXPECT_TRUE(Context.ExecuteCommand(Host, QStringLiteral("FORUSER"),
                                       {QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("USERNAME"),
                                        QStringLiteral("''"), QStringLiteral("''")},
                                       result));
    EXPECT_EQ(result, QStringLiteral("alicebob"));
}

// A column counts once for each relation it is a foreign key of, however
// often its sources name that relation, the primary one among them.
TEST(GeneratorLists, AColumnCountsOnceForEachRelationOfItsKeySources)
{
    const struct
    {
        qint32 primary;
        QList<qint32> extra;
        int first, second;  // the counts of relations 901 and 902
    } cases[] = {
        {0, {}, 0, 0},
        {901, {}, 1, 0},
        {901, {901, 902, 902}, 1, 1},
        {0, {902, 901, 902}, 1, 1},
        {902, {901, 902, 901}, 1, 1},
    };
    for (const auto &c : cases) {
        TGenModel m;
        m.Name->RELATIONFKID = c.primary;
        m.Name->RELATIONFKIDS = c.extra;
        TGeneratorLists lists;
        lists.Load(*m.Model);
        SCOPED_TRACE(testing::Message() << "primary " << c.primary << ", " << c.extra.size() << " more");
        EXPECT_EQ(lists.CountForeignKeysOfRelation(901), c.first);
        EXPECT_EQ(lists.CountForeignKeysOfRelation(902), c.second);
        // The fixture's own key columns count as before.
        EXPECT_EQ(lists.CountForeignKeysOfRelation(m.CustOrd->ID()), 1);
    }
}

} // namespace
