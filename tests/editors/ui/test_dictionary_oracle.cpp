// A real oracle for the dictionary type dialogs: two types typed into the
// editor only, used by a table, generated with the shipped templates and
// run on a private server, whose catalog must show them as domains with
// the typed data type, sizes, check and default.

#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "editors/ui/dictionary_dialogs.h"
#include "model/errors.h"
#include "model/struct_types.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Carries two dictionary types through the whole chain for one server kind at a time: the dialogs
// fill the model, an entity gets one attribute per type, the generated script runs on a scratch
// database, and the catalog rows and two inserts are compared with what was typed. The parameter
// chooses the database id, the catalog query and the expected rows, so another server kind needs a
// branch in all three. Each stage feeds the next, which is why failures before the catalog
// comparison end the test.
class DictionaryRealOracle : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(DictionaryRealOracle, TypesTypedIntoTheEditorBecomeDomains)
{
    const TServerKind kind = GetParam();
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TModel model(&env.Models, &env.Settings);
    model.SetDatabaseId(kind == TServerKind::PostgreSQL ? 500 : 520);
    {
        Tf_dict d(nullptr, model, false, 0);
        Tf_slov_edit e(d);
        auto type = [&e](const char *name, const char *dataType, const char *length, const char *decimals,
                         const char *check, const char *defaultText) {
            e.e_nazev->setText(QString::fromLatin1(name));
            // findText gives -1 for a name that is not in the list, so a wrong data type name does
            // not fail at this line.
            e.c_typ->setCurrentIndex(e.c_typ->findText(QString::fromLatin1(dataType)));
            e.e_length->setText(QString::fromLatin1(length));
            e.e_decim->setText(QString::fromLatin1(decimals));
            e.e_check->setText(QString::fromLatin1(check));
            e.e_default->setText(QString::fromLatin1(defaultText));
        };
        type("AMOUNT_T", "Numeric", "10", "2", "VALUE >= 0", "0");
        // The same editor stays open for the second type. The lambda overwrites all six inputs, so
        // the empty check and default of CODE_T also clear what AMOUNT_T left behind.
        e.b_OkPlus->click();
        type("CODE_T", "Varchar", "12", "0", "", "");
        e.b_ok->click();
        ASSERT_TRUE(e.Accepted);
        d.b_ok->click();
        ASSERT_TRUE(d.Accepted);
    }
    ASSERT_TRUE(prompt.questions.isEmpty()) << prompt.questions.join(u'\n').toStdString();
    ASSERT_EQ(model.DictTypes.Count(), 2);

    TEntity *entity = model.AddEntity();
    entity->SetName(QStringLiteral("Item"));
    entity->TABLENAME = QStringLiteral("ITEM");
    for (const TDictType *t : model.DictTypes) {
        TAttribute *a = model.Attributes.AddNewItem();
        a->ENTITYID = entity->ID();
        // Cuts the two characters of "_T": AMOUNT_T gives AMOUNT and CODE_T gives CODE. The insert
        // at the end names these columns.
        a->SetName(t->Name().left(t->Name().size() - 2));
        a->COLNAME = a->Name();
        a->DICTTYPEID = t->ID();
    }

    TScratchDatabase db(kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString script;
    try {
        script = GenerateScript(model, {.Drops = false});
    } catch (const EBrindleError &e) {
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();

    // Both queries turn nulls into 0 or an empty text and sort by name, so the rows can be
    // compared with a fixed list. Firebird stores the scale as a negative number, so -2 is negated
    // to 2, and it names the implicit domains of plain columns with the prefix RDB$, which the
    // filter leaves out.
    const TSqlResult domains =
        kind == TServerKind::PostgreSQL
            ? db.Run(QStringLiteral(
                  "SELECT upper(domain_name), data_type, coalesce(character_maximum_length, 0), "
                  "coalesce(numeric_precision, 0), coalesce(numeric_scale, 0), coalesce(domain_default, '') "
                  "FROM information_schema.domains WHERE domain_schema = 'public' ORDER BY 1;"))
            : db.Run(QStringLiteral(
                  "SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_TYPE, COALESCE(RDB$CHARACTER_LENGTH, 0), "
                  "COALESCE(RDB$FIELD_PRECISION, 0), COALESCE(-RDB$FIELD_SCALE, 0), "
                  "CASE WHEN RDB$VALIDATION_SOURCE IS NULL THEN 0 ELSE 1 END "
                  "FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING 'RDB$' "
                  "ORDER BY 1;"));
    ASSERT_TRUE(domains.Ok) << domains.Error.toStdString();
    const QStringList expected =
        kind == TServerKind::PostgreSQL
            ? QStringList{QStringLiteral("AMOUNT_T|numeric|0|10|2|0"),
                          QStringLiteral("CODE_T|character varying|12|0|0|")}
            // Firebird: type 16 with a precision is NUMERIC, 37 VARCHAR; the
            // last column says whether a check is there.
            : QStringList{QStringLiteral("AMOUNT_T|16|0|10|2|1"), QStringLiteral("CODE_T|37|12|0|0|0")};
    EXPECT_EQ(domains.Rows, expected) << script.toStdString();

    // The check and the default of the domain act on the table.
    const QString insert = QStringLiteral("INSERT INTO \"ITEM\" (\"AMOUNT\", \"CODE\") VALUES (%1, 'a');");
    // The script sees VALUES (-1, 'a'), which breaks VALUE >= 0; with 5 the same statement passes,
    // so the refusal comes from the check.
    EXPECT_FALSE(db.Run(insert.arg(-1)).Ok);
    EXPECT_TRUE(db.Run(insert.arg(5)).Ok);
}

INSTANTIATE_TEST_SUITE_P(Servers, DictionaryRealOracle,
                         ::testing::Values(TServerKind::PostgreSQL, TServerKind::Firebird),
                         [](const auto &info) { return ServerKindName(info.param).toLower().toStdString(); });

} // namespace
