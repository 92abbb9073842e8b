// The context under the real generator: template lines whose loops, flags
// and variables come from the context, over the fixture model.

#include "context_fixture.h"

#include "generation/generator.h"
#include "model/struct_templates.h"

namespace {

// Runs templates through a real generator built on the fixture model, so that the loops,
// conditions and variables in their lines are answered by the generator's own context. The
// constructor selects the tables and only then loads the model lists. Each test adds its templates
// by name and evaluates a template(...) expression, comparing the text or the error that comes
// back.
class ContextInGenerator : public ::testing::Test
{
protected:
    ContextInGenerator()
    {
        M.Model->Definition->DelimCharactersParser = QStringLiteral("'");
        Generator = std::make_unique<TGenerator>(M.Model.get());
        // The order of selection is the order in which FORTABLE writes the tables: CUSTOMER,
        // ORDERS, ITEM.
        for (TEntity *e : {M.Customer, M.Orders, M.Item})
            Generator->Context().AddSelectedEntity(e);
        Generator->LoadModelLists();
    }

    void AddTemplate(const QString &name, const QStringList &lines)
    {
        TDocFixture::AddTemplate(M.Model->Templates, name, 4, QString())->Value = lines;
    }

    // Declared before the generator, which is built on a raw pointer to this model, so the
    // generator is destroyed first.
    TGenModel M;
    std::unique_ptr<TGenerator> Generator;
};

TEST_F(ContextInGenerator, TemplatesWriteTablesThroughTheContextLoops)
{
    // The separator ends every column line but the last with a comma and a break. The {1=1}
    // condition holds for any table, so the closing bracket does not depend on EXISTPK.
    AddTemplate(QStringLiteral("table"),
                {QStringLiteral("CREATE TABLE %TABLENAME% ("),
                 QStringLiteral("  @FORCOL('', '', '%COLNAME% %TYPSQL%' + IF(NOTNULL, ' NOT NULL', ''), ',' + CR, '')"),
                 QStringLiteral("{EXISTPK}"),
                 QStringLiteral("  , PRIMARY KEY (%FORPKCOL('', '', COLNAME, ', ', '')%)"),
                 QStringLiteral("{1=1}"),
                 QStringLiteral(");")});
    AddTemplate(QStringLiteral("script"),
                {QStringLiteral("@FORTABLE('', '', TEMPLATE(table), '', '')"), QStringLiteral("-- end")});

    const QString text = Generator->Evaluate(QStringLiteral("template(script)"));
    EXPECT_EQ(text.split(u'\r', Qt::SkipEmptyParts),
              QStringList({"CREATE TABLE CUSTOMER (", "  CUST_ID INTEGER,", "  NAME VARCHAR(40) NOT NULL,",
                           "  EMAIL VARCHAR(80)", "  , PRIMARY KEY (CUST_ID)", ");", "CREATE TABLE ORDERS (",
                           "  ORDER_ID INTEGER,", "  CUST_ID INTEGER,", "  AMOUNT DECIMAL(12,2)",
                           "  , PRIMARY KEY (ORDER_ID)", ");", "CREATE TABLE ITEM (", "  ORDER_ID INTEGER,",
                           "  LINE_NO INTEGER", "  , PRIMARY KEY (ORDER_ID, LINE_NO)", ");", "-- end"}));
}

TEST_F(ContextInGenerator, InlineFlagsAndArgumentErrorsGoThroughTheGenerator)
{
    // SETFLAG returns empty text, so the comparison holds and only "x" is written. The flag set
    // there then lets the line under {FLAG3} through.
    AddTemplate(QStringLiteral("flags"), {QStringLiteral("x{SETFLAG(3, TRUE) = ''}"), QStringLiteral("{FLAG3}"),
                                          QStringLiteral("flag three")});
    EXPECT_EQ(Generator->Evaluate(QStringLiteral("template(flags)")), QStringLiteral("x\rflag three\r"));

    // FORCOL gets four arguments here with no table current, and the wrong count is still reported
    // instead of an empty loop.
    AddTemplate(QStringLiteral("broken"), {QStringLiteral("%FORCOL('', '', '', '')%")});
    try {
        Generator->Evaluate(QStringLiteral("template(broken)"));
        ADD_FAILURE() << "no error";
    } catch (const ECalcError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral(".V makru FORCOL je 4 parametru, ma byt 5")))
            << e.message().toStdString();
    }
}

} // namespace
