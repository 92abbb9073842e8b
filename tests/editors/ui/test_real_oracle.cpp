// A real oracle for the entity and attribute editors: a table typed into
// the dialogs only, generated with the shipped templates and run on a
// private server, where the catalog and the table's behaviour show what was
// typed: types with length and decimals, NOT NULL, UNIQUE, the default, the
// check and the primary-key constraint's name.

#include "catalog.h"
#include "editors_fixture.h"
#include "example_env.h"
#include "generate.h"
#include "scratch_database.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/f_atribut_edit.h"
#include "editors/ui/f_entita_view.h"
#include "model/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Types a table of three attributes into the entity and attribute dialogs, generates its script
// and runs it in a scratch database of the server under test. TTypedAttribute holds what goes into
// the controls and TypeAttribute puts it there; each attribute is accepted into the open entity
// dialog, and the entity dialog's OK comes before generation. The catalog is then compared with
// the facts derived from the model and searched for the typed values. Last come rows that the
// constraints must take or refuse, and the name of the primary key.
struct TTypedAttribute
{
    const char *name;
    const char *type;
    // An empty string leaves the control untouched. The pointers may not be null, because their
    // first character is read.
    const char *length, *decimals;
    bool key, notNull, unique;
    const char *defaultText, *check;
};

// Returns nothing because the ASSERT macros need a void function; a failed one leaves this helper
// and not its caller.
void TypeAttribute(Tf_atribut_edit &a, const TTypedAttribute &t)
{
    a.e_nazev->setText(QString::fromLatin1(t.name));
    // The column name is the upper-case form, Amount becoming AMOUNT, which is the spelling the
    // check text and the SQL further down put in quotes.
    a.e_colname->setText(QString::fromLatin1(t.name).toUpper());
    // findText gives -1 for a type the list doesn't offer, and the test reports that type instead
    // of going on without a selection.
    const int type = a.c_typ->findText(QString::fromLatin1(t.type));
    ASSERT_GE(type, 0) << t.type;
    a.c_typ->setCurrentIndex(type);
    // Looks at the first character: "10" is typed, "" is skipped.
    if (*t.length)
        a.e_length->setText(QString::fromLatin1(t.length));
    if (*t.decimals)
        a.e_decim->setText(QString::fromLatin1(t.decimals));
    if (t.key)
        a.ch_key->click();
    // A false leaves the box as the dialog has it. Id, for example, has key set and notNull false,
    // and whatever the key click did to this box stays.
    if (t.notNull)
        a.ch_notnull->setChecked(true);
    // Written both ways, as one attribute dialog is filled three times in a row.
    a.ch_unique->setChecked(t.unique);
    a.e_default->setText(QString::fromLatin1(t.defaultText));
    a.e_check->setText(QString::fromLatin1(t.check));
}

// The parameter is the server, so the same steps run once for each value listed at the end.
class RealOracle : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(RealOracle, TableTypedIntoTheEditorsRunsAsTyped)
{
    const TServerKind kind = GetParam();
    TExampleEnvironment &env = ShippedEnvironment();
    // No answers are prepared, since typing a valid table should raise no question; that is
    // checked once the dialogs are done.
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnvironment;
    TModel model(&env.Models, &env.Settings);
    // The model's database and the scratch database have to be of the same kind, or the script
    // would be written for another server than the one it runs on.
    model.SetDatabaseId(kind == TServerKind::PostgreSQL ? 500 : 600);
    model.LPKASCONSTRAINTGENER = true;
    TEntity *entity = model.AddEntity();
    {
        Tf_entita_view d(nullptr, model, *entity);
        d.e_entita->setText(QStringLiteral("Payment"));
        d.e_tabulka->setText(QStringLiteral("PAYMENT"));
        d.e_PkConstraintName->setText(QStringLiteral("PK_PAYMENT"));
        {
            // Opened on top of the entity dialog, which it gets both as parent window and as the
            // editor to work on, so the inner block closes it first.
            Tf_atribut_edit a(&d, model, d);
            const std::vector<TTypedAttribute> attributes{
                {"Id", "Integer", "", "", true, false, false, "", ""},
                {"Amount", "Numeric", "10", "2", false, true, false, "0", "\"AMOUNT\" >= 0"},
            };
            for (const TTypedAttribute &t : attributes) {
                TypeAttribute(a, t);
                // Takes the attribute and leaves the dialog ready for the next one; the third
                // attribute below uses the plain OK, which ends it.
                a.b_OkPlus->click();
            }
            TypeAttribute(a, {"Code", "Varchar", "20", "", false, true, true, "", ""});
            a.b_ok->click();
            ASSERT_TRUE(a.Accepted);
        }
        // Row 2 is the second attribute typed. The grid joins its type with length 10 and decimals
        // 2 before the entity is accepted.
        ASSERT_EQ(d.g_atrib->Cell(TEntityEditSession::acType, 2), QStringLiteral("Numeric(10,2)"));
        d.b_ok->click();
        ASSERT_TRUE(d.Accepted);
    }
    ASSERT_TRUE(prompt.questions.isEmpty()) << prompt.questions.join(u'\n').toStdString();

    TScratchDatabase db(kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString script;
    // A generator error is turned into a test failure carrying its text.
    try {
        // The scratch database is new, so there is nothing to drop first.
        script = GenerateScript(model, {.Drops = false});
    } catch (const EBrindleError &e) {
        FAIL() << e.message().toStdString();
    }
    const TSqlResult created = db.Run(script);
    // The script is printed along with the server's error, as the error alone seldom shows which
    // statement caused it.
    ASSERT_TRUE(created.Ok) << created.Error.toStdString() << "\n" << script.toStdString();

    const TCatalogFacts actual = ReadCatalog(db);
    ASSERT_TRUE(actual.Error.isEmpty()) << actual.Error.toStdString();
    // Derived from the model, so equal lists show that the server built what the model says.
    const TCatalogFacts expected = ExpectedCatalog(model, db);
    ASSERT_TRUE(expected.Error.isEmpty()) << expected.Error.toStdString();
    EXPECT_EQ(actual.Facts, expected.Facts);
    // A value lost in a dialog would be absent from both lists and leave them equal, so the typed
    // values are also looked for directly, in lower case because the columns are in capitals.
    const QString facts = actual.Facts.join(u'\n').toLower();
    EXPECT_TRUE(facts.contains(QStringLiteral("primary payment (id)"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("unique payment (code)"))) << facts.toStdString();
    // The type may be written with or without a blank after the comma.
    EXPECT_TRUE(facts.contains(QStringLiteral("column payment.amount numeric(10,2) not null")) ||
                facts.contains(QStringLiteral("column payment.amount numeric(10, 2) not null")))
        << facts.toStdString();

    // The default fills a row that leaves the column out; the check refuses a
    // negative amount; NOT NULL and UNIQUE refuse their rows.
    const TSqlResult inserted =
        db.Run(QStringLiteral("INSERT INTO \"PAYMENT\" (\"ID\", \"CODE\") VALUES (1, 'a');"
                              "SELECT \"AMOUNT\" FROM \"PAYMENT\" WHERE \"ID\" = 1;"));
    ASSERT_TRUE(inserted.Ok) << inserted.Error.toStdString();
    ASSERT_EQ(inserted.Rows.size(), 1);
    // Compared as a number, so that both "0" and "0.00" count as the typed default.
    EXPECT_EQ(inserted.Rows.at(0).toDouble(), 0.0);
    const QString insert = QStringLiteral("INSERT INTO \"PAYMENT\" (%1) VALUES (%2);");
    // The identifier and the code are new, so the negative amount is the one thing wrong with this
    // row.
    EXPECT_FALSE(db.Run(insert.arg(QStringLiteral("\"ID\", \"CODE\", \"AMOUNT\""), QStringLiteral("2, 'b', -5"))).Ok);
    // CODE is missing and has no default, so NOT NULL has to refuse the row.
    EXPECT_FALSE(db.Run(insert.arg(QStringLiteral("\"ID\", \"AMOUNT\""), QStringLiteral("3, 1"))).Ok);
    // Repeats the code 'a' of the first row under a new identifier, so UNIQUE is what refuses it
    // and not the primary key.
    EXPECT_FALSE(db.Run(insert.arg(QStringLiteral("\"ID\", \"CODE\", \"AMOUNT\""), QStringLiteral("4, 'a', 1"))).Ok);
    // The same statement with acceptable values goes through, which shows that the refusals above
    // came from the values and not from the statement's form.
    EXPECT_TRUE(db.Run(insert.arg(QStringLiteral("\"ID\", \"CODE\", \"AMOUNT\""), QStringLiteral("5, 'e', 1"))).Ok);

    // PostgreSQL lists constraints in pg_constraint, where type 'p' is a primary key. SQLite keeps
    // the text of the CREATE TABLE statement, so the name is looked for in that.
    const TSqlResult pk =
        kind == TServerKind::PostgreSQL
            ? db.Run(QStringLiteral("SELECT conname FROM pg_constraint WHERE contype = 'p';"))
            : db.Run(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'PAYMENT';"));
    ASSERT_TRUE(pk.Ok) << pk.Error.toStdString();
    EXPECT_TRUE(pk.Rows.join(u'\n').contains(QStringLiteral("pk_payment"), Qt::CaseInsensitive))
        << pk.Rows.join(u'\n').toStdString();
}

// The lower-case server name becomes the suffix of the test's name, so a run can be filtered by
// server.
INSTANTIATE_TEST_SUITE_P(Servers, RealOracle, ::testing::Values(TServerKind::SQLite, TServerKind::PostgreSQL),
                         [](const auto &info) { return ServerKindName(info.param).toLower().toStdString(); });

} // namespace
