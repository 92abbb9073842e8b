// A small DDL template set over the order-entry model, end to end: the
// generator's line syntax and template lookup driving the context's loops
// and variables, as "generate DDL" does.

#include "context_fixture.h"
#include "generator_fixture.h"

#include "model/struct_templates.h"

namespace {

void addModelTemplate(TModel &m, const char *name, QStringList lines)
{
    TTemplate *t = m.AddTemplate();
    t->SetName(QString::fromLatin1(name));
    t->Level = 4;
    t->Value = std::move(lines);
}

TEST(GeneratedDdl, TablesKeysIndexesAndForeignKeysOfTheModel)
{
    TGenModel M;
    TModel &m = *M.Model;
    m.Definition->DelimCharactersParser = QStringLiteral("'\"");
    addModelTemplate(m, "ddl", {"-- %MODELNAME%", "@FORTABLE('', CR, TEMPLATE(table), '', '')"});
    addModelTemplate(m, "table",
                     {"create table %TABLENAME% (",
                      "  @FORCOL('', ',' + CR, '%COLNAME% %TYPSQL%' + IFF(NOTNULL, ' not null', ''), '', '')",
                      "{EXISTPK}",
                      "  , primary key (@FORPKCOL('', ', ', COLNAME, '', ''))",
                      "{1=1}",
                      ");",
                      "@FORINDEX('', '', 'create index %INDEXNAME% on %TABLENAME% (' + "
                      "FORINDEXCOL('', ', ', COLNAME + IFF(INDEXCOLDESC, ' desc', ''), '', '') + ');', CR, '')",
                      "@FORPARENT('', '', 'alter table %CHILDTABLENAME% add foreign key (' + "
                      "FORRELPK('', ', ', PKCHILDNAME, '', '') + ') references %PARENTTABLENAME%;', CR, '')"});
    TGenerator g(&m);
    for (TEntity *e : {M.Customer, M.Orders, M.Item})
        g.Context().AddSelectedEntity(e);
    g.LoadModelLists();
    QString ddl = g.Evaluate(QStringLiteral("template(ddl)"));
    ddl.replace(u'\r', u'\n');
    // Each table: its statement, then its index and foreign-key lines,
    // empty where it has none; tables are separated by an empty line.
    const QString expected = QStringLiteral(
        "-- \n"
        "create table CUSTOMER (\n"
        "  CUST_ID INTEGER,\n"
        "  NAME VARCHAR(40) not null,\n"
        "  EMAIL VARCHAR(80)\n"
        "  , primary key (CUST_ID)\n"
        ");\n"
        "\n"
        "\n"
        "\n"
        "create table ORDERS (\n"
        "  ORDER_ID INTEGER,\n"
        "  CUST_ID INTEGER,\n"
        "  AMOUNT DECIMAL(12,2)\n"
        "  , primary key (ORDER_ID)\n"
        ");\n"
        "create index IX_ORD_CUST on ORDERS (CUST_ID, AMOUNT desc);\n"
        "alter table ORDERS add foreign key (CUST_ID) references CUSTOMER;\n"
        "\n"
        "create table ITEM (\n"
        "  ORDER_ID INTEGER,\n"
        "  LINE_NO INTEGER\n"
        "  , primary key (ORDER_ID, LINE_NO)\n"
        ");\n"
        "\n"
        "alter table ITEM add foreign key (ORDER_ID) references ORDERS;\n"
        "\n");
    EXPECT_EQ(ddl, expected) << ddl.toStdString();
}

} // namespace
