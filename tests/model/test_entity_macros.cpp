// The name macros of entity and attribute texts, as the script members
// give them to scripts and generation.

#include "entity_fixture.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

TEST(EntityMacros, EntityTexts)
{
    struct Case
    {
        const char *tableName;
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"T_OBJ", "Objednávka", "PK_%tablename%", "PK_T_OBJ"},
        {"T_OBJ", "Objednávka", "%TableName%/%ENTNAME%", "T_OBJ/Objednávka"},
        {"T_OBJ", "Objednávka", "no macros here % at all", "no macros here % at all"},
        {"T_OBJ", "Objednávka", "%tablename%%tablename%", "T_OBJT_OBJ"},
        // The table name's own "%entname%" is replaced in the second step.
        {"T_%entname%", "Obj", "%tablename%", "T_Obj"},
        {"T", "N", "", ""},
        {"T", "N", "%tablename", "%tablename"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TEntity e(&model);
        e.TABLENAME = QString::fromUtf8(c.tableName);
        e.SetName(QString::fromUtf8(c.name));
        EXPECT_EQ(e.ExpandNameMacros(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    }
    // A value is taken as a short string: at most 255 characters.
    TEntity e(&model);
    e.TABLENAME = QString(300, QLatin1Char('x'));
    EXPECT_EQ(e.ExpandNameMacros(QStringLiteral("%tablename%")).size(), 255);

    // The script members that expand, and those that do not.
    std::unique_ptr<TEntity> f = FilledEntity(&model);
    const struct
    {
        const char *member;
        const char *expected;
    } members[] = {
        {"UserTrigger", "-- T_ZAKAZNIK <&>\r\nbegin end;\r\n"},
        {"Others", "-- T_ZAKAZNIK <&>\r\nbegin end;\r\n"},
        {"Storage", "TABLESPACE Zákazník_TS\r\n"},
        {"PKConstraint", "PK_T_ZAKAZNIK <&>"},
        {"Notes", "poznámka ]]> uvnitř\r\n"},
        // Trailing blanks and line ends dropped, inner ones kept.
        {"Description", "Kdo nakupuje\r\n\r\n  odsazeno"},
    };
    for (const auto &m : members)
        EXPECT_EQ(CallByName(*f, QString::fromLatin1(m.member), DISPATCH_PROPERTYGET),
                  TVariant(QString::fromUtf8(m.expected)))
            << m.member;
}

TEST(EntityMacros, AttributeTexts)
{
    struct Case
    {
        qint32 entityId;
        const char *colName;
        const char *text;
        const char *expected;
    } cases[] = {
        {1, "ID", "DF_%tablename%_%colname%", "DF_ORDERS_ID"},
        {1, "ID", "%TABLENAME%.%ColName%", "ORDERS.ID"},
        {1, "ID", "plain", "plain"},
        // A column name holding the later placeholder is not expanded again,
        // a table name holding it is.
        {2, "C", "%tablename%", "T_C"},
        {1, "%tablename%", "%colname%", "%tablename%"},
        // No such entity: its placeholder stays as written.
        {99, "ID", "%tablename%_%colname%", "%tablename%_ID"},
    };
    TFakeModel model;
    model.tableNames.insert(1, QStringLiteral("ORDERS"));
    model.tableNames.insert(2, QStringLiteral("T_%colname%"));
    for (const Case &c : cases) {
        TAttribute a(&model);
        a.ENTITYID = c.entityId;
        a.COLNAME = QString::fromLatin1(c.colName);
        EXPECT_EQ(a.ExpandNameTemplate(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
    }

    // Default and Check come from the dictionary type unless overridden;
    // the constraint names through the template; UserDataType from the
    // dictionary type whenever there is one.
    model.dictTypes.insert(7, {QStringLiteral("%colname%_D"), QStringLiteral("%colname% > 0"), QStringLiteral("UDT")});
    struct Member
    {
        qint32 dictTypeId;
        bool overrides;
        const char *member;
        const char *expected;
    } members[] = {
        {0, false, "Default", "own ORDERS"},
        {-1, false, "Default", "own ORDERS"},
        {7, false, "Default", "QTY_D"},
        {7, true, "Default", "own ORDERS"},
        {8, false, "Default", ""},
        // The column a check speaks of is quoted as generation quotes it.
        {0, false, "Check", "\"QTY\" < 10"},
        {7, false, "Check", "\"QTY\" > 0"},
        {7, true, "Check", "\"QTY\" < 10"},
        {8, false, "Check", ""},
        {0, false, "UserDataType", "own type"},
        {7, true, "UserDataType", "UDT"},
        {8, false, "UserDataType", ""},
        {-1, false, "UserDataType", ""},
        {0, false, "UniqueConstraint", "UQ_ORDERS"},
        {0, false, "DefaultConstraint", "DF_QTY"},
        {0, false, "CheckConstraint", "CK_ORDERS_QTY"},
        {0, false, "SQLDataType", "VARCHAR(10)"},
    };
    for (const Member &m : members) {
        TAttribute a(&model);
        a.ENTITYID = 1;
        a.COLNAME = QStringLiteral("QTY");
        a.DICTTYPEID = m.dictTypeId;
        a.OVERRIDEDEFAULT = a.OVERRIDECHECK = m.overrides;
        a.DEFAULT = QStringLiteral("own %tablename%");
        a.CHECK = QStringLiteral("%colname% < 10");
        a.USERDATATYPE = QStringLiteral("own type");
        a.UNIQUECONSTRAINT = QStringLiteral("UQ_%tablename%");
        a.DEFAULTCONSTRAINT = QStringLiteral("DF_%colname%");
        a.CHECKCONSTRAINT = QStringLiteral("CK_%tablename%_%colname%");
        EXPECT_EQ(CallByName(a, QString::fromLatin1(m.member), DISPATCH_PROPERTYGET),
                  TVariant(QString::fromLatin1(m.expected)))
            << m.member << " " << m.dictTypeId;
    }
    // Setting stores the text as given.
    TAttribute a(&model);
    a.DICTTYPEID = 7;
    CallByName(a, QStringLiteral("Default"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("%colname%"))}, false);
    EXPECT_EQ(a.DEFAULT, QStringLiteral("%colname%"));
}
