// The model build from a filled schema: placement, ordinals, keys,
// relations and their errors, and what a failed build leaves behind.

#include "schema_fixture.h"

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_users.h"

#include <functional>

// Fills a schema by hand with tables, columns, keys and other items, builds a model from it and
// checks what came out. The fixture's schema, host, prompt and log are the shared state: items go
// in first, build() or schema.Run() turns them into a model, and the checks then read the model,
// the schema's reference to it, the logged messages and the questions asked. The foreign key tests
// instead create an FkFixture for every table row, so that one test can go through many
// independent schemas. Tests that build in a loop on the fixture's own schema call ClearAll at the
// start of each pass.
TEST_F(SchemaTest, KeyColumnsSortFirstAndTheOthersKeepTheirOrderBehindThem)
{
    table(QStringLiteral("t"));
    auto *c1 = column(QStringLiteral("t"), QStringLiteral("a"), 1);
    auto *c2 = column(QStringLiteral("t"), QStringLiteral("b"), 2);
    auto *c3 = column(QStringLiteral("t"), QStringLiteral("c"), 3);
    auto *c4 = column(QStringLiteral("t"), QStringLiteral("d"), 4);
    // The key takes the second and third column, so a correct result has to move them in front of
    // "a", which was added first and has the lowest ordinal.
    primary(QStringLiteral("t"), QStringLiteral("b"), 1);
    primary(QStringLiteral("t"), QStringLiteral("c"), 2);
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    // The build rewrites the ordinals in the schema itself. A key column gets its position in the
    // key (b becomes 1, c becomes 2), while another column gets 1000 plus its old ordinal (a: 1
    // becomes 1001, d: 4 becomes 1004), which puts it behind the key columns.
    EXPECT_EQ(c1->Ordinal, 1001);
    EXPECT_EQ(c2->Ordinal, 1);
    EXPECT_EQ(c3->Ordinal, 2);
    EXPECT_EQ(c4->Ordinal, 1004);
    // The attributes use a smaller offset than the schema columns: outside the key it is 50 on top
    // of the rewritten ordinal, so a goes 1, 1001, 1051 and d goes 4, 1004, 1054. Key attributes
    // keep 1 and 2 without an offset.
    const struct { const char *col; qint32 ord; bool pk; } expected[] = {
        {"a", 1051, false}, {"b", 1, true}, {"c", 2, true}, {"d", 1054, false}};
    for (const auto &e : expected) {
        const TAttribute *a = attribute(*m, QStringLiteral("t"), QString::fromLatin1(e.col));
        ASSERT_NE(a, nullptr) << e.col;
        EXPECT_EQ(a->Ord, e.ord) << e.col;
        EXPECT_EQ(a->PK, e.pk) << e.col;
    }
    // The sorted list is what the script reads after the build.
    EXPECT_EQ(schema.List(TSchema::lkColumns).ItemAs<TSchemaColumns>(0), c2);
}

// A selected table without coordinates is placed by its running number n: x is 70 times the
// remainder of n by 10, y is 10 times n. So t3 lands at (210, 30), t10 returns to the left edge at
// (0, 100) and t11 starts the next run at (70, 110).
TEST_F(SchemaTest, TablesWithoutCoordinatesAreStaggeredAndUnselectedOnesDoNotCount)
{
    // Each unselected table is added just before its selected neighbour. If the unselected ones
    // took a number too, t1 would be second in line and land at (140, 20) instead of (70, 10).
    for (int i = 1; i <= 11; ++i) {
        table(QStringLiteral("skip%1").arg(i), false);
        table(QStringLiteral("t%1").arg(i));
    }
    // Coordinates that are set win over the staggering, so this table must appear at exactly (500,
    // 7).
    auto *placed = table(QStringLiteral("placed"));
    placed->X = 500;
    placed->Y = 7;
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    const struct { const char *name; QPoint at; } expected[] = {
        {"t1", {70, 10}}, {"t2", {140, 20}}, {"t3", {210, 30}}, {"t10", {0, 100}}, {"t11", {70, 110}}, {"placed", {500, 7}}};
    for (const auto &e : expected) {
        const TEntity *en = entity(*m, QString::fromLatin1(e.name));
        ASSERT_NE(en, nullptr) << e.name;
        EXPECT_EQ(en->POSITION, e.at) << e.name;
    }
    // An unselected table gets no entity at all. The 12 entities are t1 to t11 and "placed".
    EXPECT_EQ(entity(*m, QStringLiteral("skip1")), nullptr);
    EXPECT_EQ(m->Entities.Count(), 12);
}

// One case of connecting a foreign key: the schema it adds to a parent
// "p" (key column "id", second column "code") and a child "c", and what
// the build must make of it.
struct TFkCase
{
    const char *name;
    // Both parameters receive the same object, once as its base and once as FkFixture. Writing
    // "class FkFixture" here also declares the type, which is defined only further down.
    std::function<void(SchemaTest &, class FkFixture &)> setup;
    // An expected error is the number that follows "Chyba číslo" in the last message. With a
    // number other than 0, keyType and identifying are not looked at.
    int error;          // 0: the build succeeds
    quint8 keyType;     // when it succeeds
    bool identifying;
};

// Makes the fixture usable as an ordinary local object. The using declarations and small accessors
// open its helpers and state to lambdas and to tests that do not derive from it.
class FkFixture : public SchemaTest
{
public:
    // GoogleTest declares TestBody as pure virtual, so without this empty override no FkFixture
    // could be created as a local variable.
    void TestBody() override {}
    using SchemaTest::add;
    using SchemaTest::build;
    using SchemaTest::column;
    using SchemaTest::foreign;
    using SchemaTest::primary;
    using SchemaTest::table;
    using SchemaTest::unique;
    TSchema &s() { return schema; }
    ScriptedPrompt &p() { return prompt; }
    QStringList &messages() { return log; }
    TModel *run() { return build(); }
    // Gives null for no relation as well as for several, so a single null check in the caller also
    // proves that the foreign key did not produce a second relation.
    TRelace *onlyRelation(TModel &m) { return m.Relations.Count() == 1 ? m.Relations.Item(0) : nullptr; }

    // Parent p(id key, code, other), child c(cid key, pid, pcode).
    void tables()
    {
        table(QStringLiteral("p"));
        table(QStringLiteral("c"));
        column(QStringLiteral("p"), QStringLiteral("id"), 1);
        column(QStringLiteral("p"), QStringLiteral("code"), 2);
        column(QStringLiteral("p"), QStringLiteral("other"), 3);
        column(QStringLiteral("c"), QStringLiteral("cid"), 1);
        column(QStringLiteral("c"), QStringLiteral("pid"), 2);
        column(QStringLiteral("c"), QStringLiteral("pcode"), 3);
        primary(QStringLiteral("p"), QStringLiteral("id"), 1, QStringLiteral("p_pk"));
        primary(QStringLiteral("c"), QStringLiteral("cid"), 1);
    }
};

// Each row starts from the same two tables, adds its own keys and foreign key, and expects either
// an error number or one relation with a given key type. The rows differ in whether PkName is set:
// with a name the named key decides, without one the referenced columns have to match a key.
TEST(SchemaForeignKeys, EachForeignKeyIsTiedToTheKeyItNamesOrMatches)
{
    using F = FkFixture;
    const TFkCase cases[] = {
        {"through the primary key by its columns",
         [](SchemaTest &, F &f) { f.foreign("fk", "c", "pid", "p", "id"); }, 0, RelationCode::PrimaryKey, false},
        {"through the primary key by its name, columns not compared",
         [](SchemaTest &, F &f) { f.foreign("fk", "c", "pid", "p", "id")->PkName = "P_PK "; }, 0, RelationCode::PrimaryKey, false},
        {"named primary key over a column outside it",
         [](SchemaTest &, F &f) { f.foreign("fk", "c", "pid", "p", "other")->PkName = "p_pk"; }, 4, 0, false},
        {"through an alternate key that matches the columns",
         [](SchemaTest &, F &f) {
             // Two rows under one constraint name form a single key over two columns, with the
             // last argument as the position in it. The two foreign key rows below name no key and
             // list the columns in the same order.
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "code", 1);
             f.foreign("fk", "c", "pcode", "p", "other", 2);
         },
         0, RelationCode::AlternateKey, false},
        {"through an alternate key named by the foreign key, columns in another order",
         [](SchemaTest &, F &f) {
             // The foreign key lists other, code while the key holds code, other. Because PkName
             // names the key, it is enough that the referenced columns belong to it; their
             // positions may differ. The name is set on both rows of the foreign key.
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "other", 1)->PkName = "uk";
             f.foreign("fk", "c", "pcode", "p", "code", 2)->PkName = "uk";
         },
         0, RelationCode::AlternateKey, false},
        {"named alternate key with another number of columns",
         [](SchemaTest &, F &f) {
             // The foreign key has one column and the key it names has two, so the build stops on
             // the count.
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "code", 1)->PkName = "uk";
         },
         9, 0, false},
        {"named alternate key without the referenced column",
         [](SchemaTest &, F &f) {
             // The counts agree at two and two, so the comparison gets as far as the columns,
             // where "id" is not part of "uk".
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "code", 1)->PkName = "uk";
             f.foreign("fk", "c", "pcode", "p", "id", 2)->PkName = "uk";
         },
         10, 0, false},
        {"through one unique column",
         [](SchemaTest &, F &f) {
             // A unique constraint over one column ends up as a property of the attribute, not as
             // an alternate key, so the relation gets its own key type.
             f.unique("p", "uq_code", "code");
             f.foreign("fk", "c", "pcode", "p", "code");
         },
         0, RelationCode::UniqueAttribute, false},
        {"through one unique column named by its constraint",
         [](SchemaTest &, F &f) {
             f.unique("p", "uq_code", "code");
             f.foreign("fk", "c", "pcode", "p", "code")->PkName = "uq_code";
         },
         0, RelationCode::UniqueAttribute, false},
        {"the primary key's columns in another order",
         [](SchemaTest &, F &f) {
             // Extends the parent's key to (id, code), while the foreign key lists code, id.
             // Without PkName the order counts, so the primary key does not match, and two columns
             // cannot go through a single unique column either, which gives error 8.
             f.primary("p", "code", 2, "p_pk");
             f.foreign("fk", "c", "pcode", "p", "code", 1);
             f.foreign("fk", "c", "pid", "p", "id", 2);
         },
         8, 0, false},
        {"one column that is neither key nor unique", [](SchemaTest &, F &f) { f.foreign("fk", "c", "pcode", "p", "other"); }, 14, 0, false},
        {"a missing child column", [](SchemaTest &, F &f) { f.foreign("fk", "c", "nothing", "p", "id"); }, 1, 0, false},
        {"a missing parent column", [](SchemaTest &, F &f) { f.foreign("fk", "c", "pid", "p", "nothing"); }, 2, 0, false},
        {"child columns all in the child's key: identifying",
         [](SchemaTest &, F &f) {
             // Extends the child's key to (cid, pid). The relation is identifying because every
             // foreign key column lies in the child's key; that the key also holds cid, which does
             // not come from the parent, does not matter.
             f.primary("c", "pid", 2);
             f.foreign("fk", "c", "pid", "p", "id");
         },
         0, RelationCode::PrimaryKey, true},
    };
    for (const TFkCase &c : cases) {
        // A fresh fixture per row keeps tables, messages and prompt questions of one case out of
        // the next. GoogleTest runs SetUp and TearDown only for the fixtures it creates itself, so
        // they are called by hand here.
        F f;
        f.SetUp();
        f.tables();
        // Must come after tables(), because the cases build on its columns and on the key name
        // "p_pk".
        c.setup(f, f);
        TModel *m = f.run();
        if (c.error != 0) {
            EXPECT_EQ(m, nullptr) << c.name;
            EXPECT_EQ(f.s().Model(), nullptr) << c.name;
            ASSERT_FALSE(f.messages().isEmpty()) << c.name;
            // The line break after the number is part of the comparison; without it an expected
            // error 1 would also accept 10 or 14.
            EXPECT_TRUE(f.messages().last().startsWith(QStringLiteral("Chyba číslo %1\r\n").arg(c.error)))
                << c.name << ": " << f.messages().last().toStdString();
            // A failed build asks the user exactly once, however many foreign key rows the schema
            // has.
            EXPECT_EQ(f.p().questions.size(), 1) << c.name;
        } else {
            ASSERT_NE(m, nullptr) << c.name << ": " << f.messages().join(u'|').toStdString();
            TRelace *r = f.onlyRelation(*m);
            ASSERT_NE(r, nullptr) << c.name;
            EXPECT_EQ(r->KEYTYPE, c.keyType) << c.name;
            EXPECT_EQ(r->TYPE, c.identifying ? RelationCode::Identifying : RelationCode::NonIdentifying) << c.name;
            // The child entity has to agree with the relation: it is dependent exactly when the
            // relation is identifying.
            EXPECT_EQ(m->Entities.FindById(r->CHILDENTITYID)->DEPENDENT, c.identifying) << c.name;
        }
        f.TearDown();
    }
}

// Compares whole messages, where the previous test looks only at the number. This pins the table,
// column and relation names and the counts that are filled into the texts.
TEST(SchemaForeignKeys, ErrorTextsSayWhatDoesNotFit)
{
    using F = FkFixture;
    const struct
    {
        std::function<void(F &)> setup;
        const char *text;
    } cases[] = {
        {[](F &f) { f.foreign("fk", "c", "nothing", "p", "id"); },
         "Chyba číslo 1\r\nV child tabulce \"c\" není atribut, který by patřil k položce cizího klíče"},
        {[](F &f) { f.foreign("fk", "c", "pid", "p", "nothing"); },
         "Chyba číslo 2\r\nV parent tabulce \"p\" není atribut, který by patřil k položce cizího klíče"},
        {[](F &f) { f.foreign("fk", "c", "pid", "p", "other")->PkName = "p_pk"; },
         "Chyba číslo 4\r\nAtribut other cizího klíče není v parent tabulce \"p\" primárním klíčemi když je relace \"fk\" "
         "propojena přes primární klíč"},
        {[](F &f) {
             // No unique key exists on p here, so a foreign key over two columns matches nothing,
             // and the message for more than one column appears. The same situation with one
             // column ends in error 14 in the last row.
             f.foreign("fk", "c", "pid", "p", "code", 1);
             f.foreign("fk", "c", "pcode", "p", "other", 2);
         },
         "Chyba číslo 8\r\nPokud má být cizí klíč propojen přes jednu Unique položku\r nemůže být počet položek cizího klíče jiný než 1"},
        {[](F &f) {
             // The text must give the counts in this order: first the foreign key's (1), then the
             // alternate key's (2).
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "code", 1)->PkName = "uk";
         },
         "Chyba číslo 9\r\nV relace \"fk\" Počet položek (1) v cizím klíči neodpovídá počtu položek v alternativním klíči (2), "
         "přes který je cizí klíč propojen"},
        {[](F &f) {
             f.unique("p", "uk", "code", 1);
             f.unique("p", "uk", "other", 2);
             f.foreign("fk", "c", "pid", "p", "code", 1)->PkName = "uk";
             f.foreign("fk", "c", "pcode", "p", "id", 2)->PkName = "uk";
         },
         "Chyba číslo 10\r\nŽádná z položek v alternativním klíčineodpovídá položce \"id\" v cizím klíči"},
        {[](F &f) { f.foreign("fk", "c", "pcode", "p", "other"); },
         "Chyba číslo 14\r\nNemohl zjistit způsob propojení relace \"fk\""},
    };
    for (const auto &c : cases) {
        F f;
        f.SetUp();
        f.tables();
        c.setup(f);
        EXPECT_EQ(f.run(), nullptr);
        ASSERT_FALSE(f.messages().isEmpty());
        EXPECT_EQ(f.messages().last(), QString::fromUtf8(c.text));
        // The message box shows the error and offers the schema file.
        ASSERT_EQ(f.p().questions.size(), 1);
        // The question repeats the logged text and goes on after a lone carriage return, so only
        // its beginning is compared.
        EXPECT_TRUE(f.p().questions[0].startsWith(QString::fromUtf8(c.text) + QStringLiteral("\rPři reverse engineeringu")));
        f.TearDown();
    }
}

// The words are recognised regardless of letter case and surrounding blanks, as "  CASCADE "
// shows. An empty rule and "no action" both give 0.
TEST_F(SchemaTest, ReferentialActionsAreReadFromTheirWords)
{
    const struct { const char *rule; quint8 action; } cases[] = {
        {"cascade", 3}, {"  CASCADE ", 3}, {"set null", 1}, {"Set Default", 4}, {"restrict", 2}, {"", 0}, {"no action", 0}};
    table(QStringLiteral("p"));
    column(QStringLiteral("p"), QStringLiteral("id"), 1);
    primary(QStringLiteral("p"), QStringLiteral("id"), 1);
    int n = 0;
    for (const auto &c : cases) {
        // Each rule gets its own child table and foreign key, numbered from 1, all pointing to the
        // same parent. After the loop n equals the number of cases and serves as the expected
        // number of relations.
        const QString child = QStringLiteral("c%1").arg(++n);
        table(child);
        column(child, QStringLiteral("pid"), 1);
        auto *f = foreign(QStringLiteral("fk%1").arg(n), child, QStringLiteral("pid"), QStringLiteral("p"), QStringLiteral("id"));
        // The update and delete rules get the same word, so both must be read by the same mapping.
        f->UpdateRule = QString::fromLatin1(c.rule);
        f->DeleteRule = QString::fromLatin1(c.rule);
    }
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Relations.Count(), n);
    for (int i = 0; i < n; ++i) {
        // Relies on the relations coming out in the order in which the foreign keys were added:
        // relation i belongs to cases[i].
        EXPECT_EQ(m->Relations.Item(i)->PARENTUPDATEINTEGRITY, cases[i].action) << cases[i].rule;
        EXPECT_EQ(m->Relations.Item(i)->PARENTDELETEINTEGRITY, cases[i].action) << cases[i].rule;
    }
}

TEST_F(SchemaTest, AChildColumnNamedOtherwiseTakesTheParentsNameAndKeepsItsOwnAsRoleName)
{
    table(QStringLiteral("p"));
    table(QStringLiteral("c"));
    column(QStringLiteral("p"), QStringLiteral("id"), 1);
    column(QStringLiteral("c"), QStringLiteral("owner_id"), 1);
    // The child also has a column of its own called "id", the very name that the foreign key
    // column takes over. The two must remain separate attributes.
    column(QStringLiteral("c"), QStringLiteral("id"), 2);
    primary(QStringLiteral("p"), QStringLiteral("id"), 1);
    foreign(QStringLiteral("fk"), QStringLiteral("c"), QStringLiteral("owner_id"), QStringLiteral("p"), QStringLiteral("id"));
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    // The attribute is still found under owner_id although its Name() is now "id"; the role name
    // is what tells it apart from the child's own "id".
    const TAttribute *a = attribute(*m, QStringLiteral("c"), QStringLiteral("owner_id"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), QStringLiteral("id"));
    EXPECT_EQ(a->ROLENAME, QStringLiteral("owner_id"));
    EXPECT_TRUE(a->IsForeignKey());
}

TEST_F(SchemaTest, AnIdentifyingChildKeepsItsKeyAttributesForced)
{
    table(QStringLiteral("p"));
    table(QStringLiteral("c"));
    column(QStringLiteral("p"), QStringLiteral("id"), 1);
    column(QStringLiteral("c"), QStringLiteral("id"), 1);
    primary(QStringLiteral("p"), QStringLiteral("id"), 1);
    primary(QStringLiteral("c"), QStringLiteral("id"), 1);
    // The child's only key column is also its foreign key column, which makes the relation
    // identifying. The flag is expected on the child's attribute and not on the parent's, whose
    // key depends on no relation.
    foreign(QStringLiteral("fk"), QStringLiteral("c"), QStringLiteral("id"), QStringLiteral("p"), QStringLiteral("id"));
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(attribute(*m, QStringLiteral("c"), QStringLiteral("id"))->FORCEDPK);
    EXPECT_FALSE(attribute(*m, QStringLiteral("p"), QStringLiteral("id"))->FORCEDPK);
}

TEST_F(SchemaTest, ATableWithAForeignKeyToItselfGetsOneRelationOnItself)
{
    table(QStringLiteral("node"));
    column(QStringLiteral("node"), QStringLiteral("id"), 1);
    column(QStringLiteral("node"), QStringLiteral("parent"), 2);
    primary(QStringLiteral("node"), QStringLiteral("id"), 1);
    // The same table appears as child and as parent. The column "parent" is outside the key, so
    // the relation is non-identifying and both of its ends carry the same entity ID.
    foreign(QStringLiteral("fk"), QStringLiteral("node"), QStringLiteral("parent"), QStringLiteral("node"), QStringLiteral("id"));
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Relations.Count(), 1);
    EXPECT_EQ(m->Relations.Item(0)->PARENTENTITYID, m->Relations.Item(0)->CHILDENTITYID);
    EXPECT_EQ(m->Relations.Item(0)->TYPE, RelationCode::NonIdentifying);
}

// Names that differ only in letter case: one object while names are
// compared without case, two objects (none lost) when they are compared
// exactly.
TEST_F(SchemaTest, NamesDifferingInCaseAreOneObjectOrTwoByTheCaseRule)
{
    for (const bool caseSensitive : {false, true}) {
        // Both passes use the same schema object, so the items of the first pass have to go before
        // the tables are added again under the same names.
        schema.ClearAll();
        schema.CaseSensitive = caseSensitive;
        table(QStringLiteral("p"));
        table(QStringLiteral("c"));
        for (const char *col : {"a", "b", "x", "y"})
            column(QStringLiteral("p"), QString::fromLatin1(col), 1);
        for (const char *col : {"a", "b", "x", "y"})
            column(QStringLiteral("c"), QString::fromLatin1(col), 1);
        // Positions 1 and 2 are used twice, once per spelling. Compared without case, the four
        // rows fall into one key with two rows for each position, and none of them may be lost.
        unique(QStringLiteral("p"), QStringLiteral("uk_one"), QStringLiteral("a"), 1);
        unique(QStringLiteral("p"), QStringLiteral("uk_one"), QStringLiteral("b"), 2);
        unique(QStringLiteral("p"), QStringLiteral("UK_ONE"), QStringLiteral("x"), 1);
        unique(QStringLiteral("p"), QStringLiteral("UK_ONE"), QStringLiteral("y"), 2);
        // Foreign keys whose names differ in case, each naming its key.
        if (caseSensitive) {
            // Foreign keys are added only in the exact pass. Each has two rows and names the key
            // in its own spelling, so a mix-up between uk_one and UK_ONE would look for columns in
            // the wrong key.
            foreign(QStringLiteral("fk_ab"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("a"), 1)->PkName = QStringLiteral("uk_one");
            foreign(QStringLiteral("fk_ab"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("p"), QStringLiteral("b"), 2)->PkName = QStringLiteral("uk_one");
            foreign(QStringLiteral("FK_AB"), QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("x"), 1)->PkName = QStringLiteral("UK_ONE");
            foreign(QStringLiteral("FK_AB"), QStringLiteral("c"), QStringLiteral("y"), QStringLiteral("p"), QStringLiteral("y"), 2)->PkName = QStringLiteral("UK_ONE");
        }
        TModel *m = build();
        ASSERT_NE(m, nullptr) << caseSensitive << log.join(u'|').toStdString();
        const int keys = m->AlterKeys.Count();
        const int items = m->AlterKeyItems.Count();
        // Four items are expected in both passes: 1 key with 4 items without case, 2 keys with 2
        // items each when compared exactly.
        EXPECT_EQ(items, 4) << "case sensitive " << caseSensitive;
        EXPECT_EQ(keys, caseSensitive ? 2 : 1);
        EXPECT_EQ(m->Relations.Count(), caseSensitive ? 2 : 0);
        if (caseSensitive) {
            for (TRelace *r : m->Relations) {
                EXPECT_EQ(r->KEYTYPE, RelationCode::AlternateKey);
            }
        }
    }
}

// Goes through several runs on one schema and follows two things separately: the models the host
// holds and the schema's reference to the last one built.
TEST_F(SchemaTest, AFailedBuildLeavesNoModelAndAnEmptyModelReference)
{
    table(QStringLiteral("t"));
    column(QStringLiteral("t"), QStringLiteral("a"), 1);
    TModel *first = build();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(schema.Model(), first);

    // A column without a type stops the next build.
    auto *bad = column(QStringLiteral("t"), QStringLiteral("b"), 2);
    bad->DataType = 0;
    // A dictionary type name made only of blanks counts as no name, so the error says that the
    // type is missing and not that a dictionary type was not found.
    bad->DictTypeName = QStringLiteral("   ");
    EXPECT_FALSE(schema.Run());
    // The host still holds the model of the first build, and the failed one added nothing. The
    // schema's reference is emptied all the same and does not go back to the earlier model.
    EXPECT_EQ(host.Models.size(), 1u);
    EXPECT_EQ(schema.Model(), nullptr);
    EXPECT_EQ(log.last(), QStringLiteral("Chyba číslo 0\r\nAtribut b v entitě t nemá zadán datový typ"));

    // A definition nobody has is no build either.
    bad->DataType = integerType();
    schema.DatabaseId = 999999;
    EXPECT_THROW(schema.Run(), EBrindleError);
    EXPECT_EQ(host.Models.size(), 1u);
    EXPECT_EQ(schema.Model(), nullptr);

    // The model a window later frees is forgotten, never left dangling.
    schema.DatabaseId = 500;
    ASSERT_TRUE(schema.Run());
    EXPECT_EQ(schema.Model(), host.Models.back().get());
    // Removing the entry destroys the model, because the host's list owns it. The reference must
    // then read null, even though the first model is still in the list.
    host.Models.pop_back();
    EXPECT_EQ(schema.Model(), nullptr);
}

TEST_F(SchemaTest, AFatalErrorOffersTheSchemaFileAndWritesItOnYes)
{
    QTemporaryDir dir;
    // The file goes into a temporary directory, which QTemporaryDir deletes together with its
    // contents when the test ends.
    host.ErrorFile = dir.filePath(QStringLiteral("error.xml"));
    table(QStringLiteral("t"));
    column(QStringLiteral("t"), QStringLiteral("a"), 1)->DataType = 0;
    // With no type number the build falls back on the dictionary name. A name that is set but
    // unknown gives a different text from the blank name in the previous test.
    schema.List(TSchema::lkColumns).ItemAs<TSchemaColumns>(0)->DictTypeName = QStringLiteral("nosuch");
    // The answer has to be queued before Run, since the question is asked during the run.
    prompt.answers.push_back(IUserPrompt::Yes);
    // Run still returns false after the file is written: answering Yes saves the schema but does
    // not rescue the build.
    EXPECT_FALSE(schema.Run());
    EXPECT_TRUE(QFileInfo::exists(host.ErrorFile));
    EXPECT_EQ(log.first(), QStringLiteral("Chyba číslo 0\r\nNenašel jsem slovníkový typ nosuch"));
}

TEST_F(SchemaTest, UnknownTypesFallBackToTheDefaultWithTwoLogLines)
{
    table(QStringLiteral("t"));
    // The last argument is the data type number. A number that is unknown is only logged and
    // replaced, whereas 0 without a dictionary name stops the build.
    column(QStringLiteral("t"), QStringLiteral("a"), 1, 987654);
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(attribute(*m, QStringLiteral("t"), QStringLiteral("a"))->DATATYPEID, m->GetDefaultDataTypeId());
    // The whole log is compared, so a third line would fail the test as well.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Atribut a v entitě t má neznámý datový typ 987654."), QStringLiteral("Nahrazuji ho defaultním")}));
}

TEST_F(SchemaTest, SingleUniqueColumnsBecomeUniqueAttributesOrKeysByTheSwitch)
{
    for (const bool asKey : {false, true}) {
        schema.ClearAll();
        // The switch decides where a unique constraint over one column goes. When off, the
        // attribute is marked unique and keeps the constraint name; when on, an alternate key is
        // created and the attribute stays unmarked with an empty name.
        schema.UniqueAsAlterKey = asKey;
        table(QStringLiteral("t"));
        column(QStringLiteral("t"), QStringLiteral("a"), 1);
        unique(QStringLiteral("t"), QStringLiteral("uq_a"), QStringLiteral("a"));
        TModel *m = build();
        ASSERT_NE(m, nullptr);
        const TAttribute *a = attribute(*m, QStringLiteral("t"), QStringLiteral("a"));
        EXPECT_EQ(a->UNIQUE, !asKey);
        EXPECT_EQ(a->UNIQUECONSTRAINT, asKey ? QString() : QStringLiteral("uq_a"));
        EXPECT_EQ(m->AlterKeys.Count(), asKey ? 1 : 0);
    }
}

// The statements are collected in the entity's USERTRIGGER list in the order in which the checks
// were added.
TEST_F(SchemaTest, TableChecksBecomeStatementsWithQuotedNamesAndTheTerminator)
{
    // A quotation mark inside a name is doubled when the name is quoted, so odd"name is written as
    // "odd""name".
    auto *t = table(QStringLiteral("odd\"name"));
    for (const char *name : {"ck_one", "ck_two", ""}) {
        auto *k = static_cast<TSchemaCheckConstraints *>(add(TSchema::lkTableChecks, std::make_unique<TSchemaCheckConstraints>()));
        // The check belongs to its table by name only, so it takes the raw name; quoting happens
        // when the statement is written.
        k->TableName = t->TableName;
        k->ConstraintName = QString::fromLatin1(name);
        k->Text = QStringLiteral("a > 0");
    }
    // The terminator is appended exactly as given, including its leading blank. The unnamed third
    // check leaves out the whole "constraint" part instead of writing an empty quoted name.
    schema.Terminator = QStringLiteral(" ;;");
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Entities.Item(0)->USERTRIGGER,
              (QStringList{QStringLiteral("alter table \"odd\"\"name\" add constraint \"ck_one\" check (a > 0) ;;"),
                           QStringLiteral("alter table \"odd\"\"name\" add constraint \"ck_two\" check (a > 0) ;;"),
                           QStringLiteral("alter table \"odd\"\"name\" add check (a > 0) ;;")}));
}

TEST_F(SchemaTest, DuplicateMembershipsAndPermissionsAreLoggedOnceAndSkipped)
{
    auto *u = static_cast<TSchemaUsers *>(add(TSchema::lkUsers, std::make_unique<TSchemaUsers>()));
    u->UserName = QStringLiteral("ann");
    auto *r = static_cast<TSchemaRoles *>(add(TSchema::lkRoles, std::make_unique<TSchemaRoles>()));
    r->RoleName = QStringLiteral("clerk");
    auto *v = static_cast<TSchemaViews *>(add(TSchema::lkViews, std::make_unique<TSchemaViews>()));
    v->ViewName = QStringLiteral("v1");
    // The second pass adds an identical membership and an identical permission. Both are reported
    // with an error number, yet the build goes on and returns a model.
    for (int i = 0; i < 2; ++i) {
        auto *m = static_cast<TSchemaRoleToUser *>(add(TSchema::lkRoleToUsers, std::make_unique<TSchemaRoleToUser>()));
        m->UserName = QStringLiteral("ann");
        m->RoleName = QStringLiteral("clerk");
        auto *p = static_cast<TSchemaRolePermiss *>(add(TSchema::lkRolePermissions, std::make_unique<TSchemaRolePermiss>()));
        p->OwnerName = QStringLiteral("clerk");
        p->ObjectName = QStringLiteral("v1");
        p->ObjectType = 3;
        p->Select = true;
        // Execute is requested on a view and must not reach the model, while Select does.
        p->Execute = true;
    }
    auto *ignored = static_cast<TSchemaRolePermiss *>(add(TSchema::lkRolePermissions, std::make_unique<TSchemaRolePermiss>()));
    ignored->OwnerName = QStringLiteral("clerk");
    ignored->ObjectName = QStringLiteral("v1");
    // Has the same owner and object name but another object type. It must leave neither a
    // permission nor a log line, which the count of 1 and the two-line log below confirm.
    ignored->ObjectType = 2;
    TModel *m = build();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->UserRoleUsers.Count(), 1);
    ASSERT_EQ(m->UserPermissions.Count(), 1);
    EXPECT_TRUE(m->UserPermissions.Item(0)->SELECT);
    EXPECT_FALSE(m->UserPermissions.Item(0)->EXECUTE);
    // Each duplicate gives one line, with the membership reported before the permission.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Chyba číslo 11\r\nDuplicitní spojení mezi rolemi a uživateli"),
                                QStringLiteral("Chyba číslo 12\r\nPráva pro pohled už existují")}));
}
