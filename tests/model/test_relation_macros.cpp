// The name macros of a relation's foreign-key constraint name and of an
// index's storage clause.

#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

TEST(NameMacros, RelationConstraintName)
{
    struct Case
    {
        const char *text;
        const char *expanded;
    } cases[] = {
        {"FK_%parenttablename%_%childtablename%", "FK_ORDERS_ITEMS"},
        {"%ParentTableName%", "ORDERS"},  // any letter case
        {"%RELNAME%%relname%", "containscontains"},
        {"no macro", "no macro"},
        {"", ""},
        // Never a format: other percent signs stay as written.
        {"FK_%d_%s_%1_%%_%relname", "FK_%d_%s_%1_%%_%relname"},
        {"%childtablename%%parenttablename%", "ITEMSORDERS"},
        {"%parenttablename", "%parenttablename"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandRelationNameTemplate(QString::fromLatin1(c.text), QStringLiteral("ORDERS"),
                                             QStringLiteral("ITEMS"), QStringLiteral("contains")),
                  QString::fromLatin1(c.expanded))
            << c.text;

    // The pairs are applied one after the other: a table name holding a
    // later macro has it replaced too; a relation name holding an earlier
    // one keeps it.
    EXPECT_EQ(ExpandRelationNameTemplate(QStringLiteral("%parenttablename%|%relname%"), QStringLiteral("P_%relname%"),
                                         QStringLiteral("C"), QStringLiteral("R_%parenttablename%")),
              QStringLiteral("P_R_%parenttablename%|R_%parenttablename%"));
}

TEST(NameMacros, IndexStorage)
{
    struct Case
    {
        const char *text;
        const char *expanded;
    } cases[] = {
        {"TABLESPACE %tablename%_%indexname%", "TABLESPACE CUSTOMER_IX_NAME"},
        {"%TableName% %IndexName%", "CUSTOMER IX_NAME"},
        {"PCTFREE 10%", "PCTFREE 10%"},
        {"%s %d %1", "%s %d %1"},
        {"%tablename%%tablename%", "CUSTOMERCUSTOMER"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandIndexNameTemplate(QString::fromLatin1(c.text), QStringLiteral("CUSTOMER"),
                                          QStringLiteral("IX_NAME")),
                  QString::fromLatin1(c.expanded))
            << c.text;
    // The table name comes first, so an index name holding its macro keeps it.
    EXPECT_EQ(ExpandIndexNameTemplate(QStringLiteral("%indexname%"), QStringLiteral("T"), QStringLiteral("%tablename%")),
              QStringLiteral("%tablename%"));
}

TEST(NameMacros, ObjectsTakeTableNamesFromTheModel)
{
    TFakeModel model;
    model.tableNames = {{1, QStringLiteral("A")}, {2, QStringLiteral("B")}};
    TRelace r(&model);
    r.SetName(QStringLiteral("rel"));
    r.PARENTENTITYID = 2;
    r.CHILDENTITYID = 9;  // no such entity: its table name is empty
    r.FKCONSTRAINT = QStringLiteral("%parenttablename%-%childtablename%-%relname%");
    EXPECT_EQ(r.ExpandedFKConstraint(), QStringLiteral("B--rel"));
    TRelace loose(nullptr);
    loose.FKCONSTRAINT = QStringLiteral("%parenttablename%_x");
    EXPECT_EQ(loose.ExpandedFKConstraint(), QStringLiteral("_x"));

    TIndex i(&model);
    i.SetName(QStringLiteral("ix"));
    i.ENTITYID = 1;
    i.STORAGE = {QStringLiteral("%tablename%"), QStringLiteral("%indexname%")};
    EXPECT_EQ(i.ExpandedStorage(), QStringLiteral("A\r\nix\r\n"));
}
