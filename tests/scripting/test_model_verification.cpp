// Model verification: the built-in rules over small models with their
// exact messages, and the run of the definition's "Verification" script.
#include "model/structDFD.h"
#include "scripting/ModelVerification.h"
#include "scripting/ScriptVerify.h"
#include "template_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Shared ground for the tests of the rules: a model, short helpers that fill it, and verify, which
// runs the basic verification and returns its lines in the order they were written.
class Verification : public ::testing::Test, public TemplateFixture
{
public:
    // Base classes are constructed before members, so the template fixture is ready when NewModel
    // is called here. For the same reason the model is destroyed before the fixture it came from.
    Verification() : model(NewModel()) {}

    TEntity *entity(const QString &name, const QString &table = QString())
    {
        // Without a table name the entity's name serves as both. Tests about duplicate entity
        // names pass different tables, since equal tables would add an error of their own.
        TEntity *e = build::Entity(*model, table.isEmpty() ? name : table);
        e->SetName(name);
        return e;
    }
    TAttribute *attribute(TEntity *e, const QString &name, bool pk = false)
    {
        return build::Attribute(*model, *e, name, pk);
    }
    TRelace *relation(TEntity *parent, TEntity *child, const QString &name)
    {
        TRelace *r = build::Relation(*model, *parent, *child);
        r->SetName(name);
        return r;
    }
    // The lines the basic verification gives with the switches set.
    QStringList verify(const std::function<void(TVerify &)> &switches)
    {
        // Each call gets a new TVerify, so counts and lines never carry over from one run to the
        // next. CheckERD is set before the caller's function runs, which leaves the caller free to
        // change any switch.
        TVerify v(model.get());
        v.CheckERD = true;
        switches(v);
        const bool ok = RunBasicVerification(*model, v);
        // Checked on every call: the run succeeds exactly when it counted no error. Warnings may
        // appear in the lines and the result is still true.
        EXPECT_EQ(ok, v.ErrorCount == 0);
        return v.Lines;
    }

    std::unique_ptr<TModel> model;
};

TEST_F(Verification, EntityAndAttributeRules)
{
    TEntity *empty = entity(QStringLiteral("Empty"));
    TEntity *noKey = entity(QStringLiteral("NoKey"));
    attribute(noKey, QStringLiteral("a"));
    // Names are compared without regard to case, and this one pair breaks two rules, one for
    // columns and one for attribute names. Both messages quote the first spelling, a.
    attribute(noKey, QStringLiteral("A"));  // the same column and the same role name
    Q_UNUSED(empty);

    EXPECT_EQ(verify([](TVerify &) {}),
              (QStringList{QStringLiteral("Chyba - Entita \"Empty\" je prázdná"),
                           QStringLiteral("Chyba - Stejný název sloupce \"a\" v entitě \"NoKey\""),
                           QStringLiteral("Chyba - Stejný název atributu \"a\" v entitě \"NoKey\"")}));
    // Turning warnings on adds lines among the errors instead of after them. The missing key of
    // Empty is reported before its error, while that of NoKey comes after its duplicate names.
    EXPECT_EQ(verify([](TVerify &v) { v.ShowWarnings = true; }),
              (QStringList{QStringLiteral("Varování - V entitě \"Empty\" není primární klíč"),
                           QStringLiteral("Chyba - Entita \"Empty\" je prázdná"),
                           QStringLiteral("Chyba - Stejný název sloupce \"a\" v entitě \"NoKey\""),
                           QStringLiteral("Chyba - Stejný název atributu \"a\" v entitě \"NoKey\""),
                           QStringLiteral("Varování - V entitě \"NoKey\" není primární klíč")}));
}

TEST_F(Verification, DuplicateNamesFollowTheirSwitchesAndTheNameComparison)
{
    const struct
    {
        const char *what;
        // Fills the model through the fixture it is given. The loop replaces the model before each
        // case, so these functions must go through the fixture and keep no pointer from an earlier
        // case.
        std::function<void(Verification &)> build;
        std::function<void(TVerify &)> switches;
        QStringList expected;
    } cases[] = {
        {"entities differing in case and blanks, switch on",
         [](Verification &f) {
             // The tables differ, so that only the entity names can clash. " ORDER " matches
             // "Order" once blanks at the ends and case are ignored, and the message quotes the
             // first entity.
             f.attribute(f.entity(QStringLiteral("Order"), QStringLiteral("t1")), QStringLiteral("k"), true);
             f.attribute(f.entity(QStringLiteral(" ORDER "), QStringLiteral("t2")), QStringLiteral("k"), true);
         },
         [](TVerify &v) { v.DuplicateEntities = true; },
         {QStringLiteral("Chyba - Stejný název entit \"Order\"")}},
        {"the same entities, switch off",
         [](Verification &f) {
             f.attribute(f.entity(QStringLiteral("Order"), QStringLiteral("t1")), QStringLiteral("k"), true);
             f.attribute(f.entity(QStringLiteral("ORDER"), QStringLiteral("t2")), QStringLiteral("k"), true);
         },
         [](TVerify &) {}, {}},
        {"names shared by several entities: each later match once, in list order",
         [](Verification &f) {
             // Each entity is compared with those after it, the name before the table. Order meets
             // order by name, X by table, and ORDER by both; order then meets ORDER by name, and X
             // meets ORDER by table. That makes the six expected lines, in this sequence.
             const char *const rows[][2] = {{"Order", "t"}, {"order", "u"}, {"X", "T"}, {"ORDER", "t"}};
             for (const auto &r : rows)
                 f.attribute(f.entity(QString::fromLatin1(r[0]), QString::fromLatin1(r[1])), QStringLiteral("k"), true);
         },
         [](TVerify &v) { v.DuplicateEntities = true; },
         {QStringLiteral("Chyba - Stejný název entit \"Order\""),
          QStringLiteral("Chyba - Stejný název tabulek \"t\" v entitách \"Order\" a \"X\""),
          QStringLiteral("Chyba - Stejný název entit \"Order\""),
          QStringLiteral("Chyba - Stejný název tabulek \"t\" v entitách \"Order\" a \"ORDER\""),
          QStringLiteral("Chyba - Stejný název entit \"order\""),
          QStringLiteral("Chyba - Stejný název tabulek \"T\" v entitách \"X\" a \"ORDER\"")}},
        {"the same table",
         [](Verification &f) {
             // The check for equal tables needs no switch: the entity names differ and no
             // duplicate switch is set, yet tab and TAB are reported.
             f.attribute(f.entity(QStringLiteral("A"), QStringLiteral("tab")), QStringLiteral("k"), true);
             f.attribute(f.entity(QStringLiteral("B"), QStringLiteral("TAB")), QStringLiteral("k"), true);
         },
         [](TVerify &) {}, {QStringLiteral("Chyba - Stejný název tabulek \"tab\" v entitách \"A\" a \"B\"")}},
        {"dictionary types differing only in case are distinct",
         [](Verification &f) {
             // The two names differ only in case and bring no error of their own. The single line
             // comes from the physical name money_t, which both types share, and it quotes the
             // first type.
             auto *a = f.model->DictTypes.AddNewItem();
             a->SetName(QStringLiteral("Money"));
             a->DICTNAME = QStringLiteral("money_t");
             auto *b = f.model->DictTypes.AddNewItem();
             b->SetName(QStringLiteral("MONEY"));
             b->DICTNAME = QStringLiteral("money_t");
         },
         [](TVerify &) {},
         {QStringLiteral("Chyba - Stejný název fyzických názvu položek slovníku Money")}},
        {"primary-key constraint names after expansion",
         [](Verification &f) {
             for (const char *n : {"A", "B"}) {
                 TEntity *e = f.entity(QString::fromLatin1(n), QStringLiteral("t") + QString::fromLatin1(n));
                 // The same fixed constraint name goes to both entities, while their tables, tA
                 // and tB, stay different, so the constraint is the only thing that clashes.
                 e->PKCONSTRAINT = QStringLiteral("pk_key");
                 f.attribute(e, QStringLiteral("k"), true);
             }
         },
         [](TVerify &v) { v.CheckPkConstraint = true; },
         {QStringLiteral("Chyba - Stejný název constraintu primárního klíče \"pk_key\" v entitách \"A\" a \"B\"")}},
        {"primary-key constraint names that expand differently",
         [](Verification &f) {
             for (const char *n : {"A", "B"}) {
                 TEntity *e = f.entity(QString::fromLatin1(n), QStringLiteral("t") + QString::fromLatin1(n));
                 // The stored text is the same for both entities, but the names are compared after
                 // expansion: pk_tA and pk_tB differ, so nothing is reported.
                 e->PKCONSTRAINT = QStringLiteral("pk_%TableName%");
                 f.attribute(e, QStringLiteral("k"), true);
             }
         },
         [](TVerify &v) { v.CheckPkConstraint = true; }, {}},
    };
    for (const auto &c : cases) {
        // A new model for each case; assigning it destroys the one before, with its entities.
        model = NewModel();
        c.build(*this);
        EXPECT_EQ(verify(c.switches), c.expected) << c.what;
    }
}

TEST_F(Verification, KeywordWarningsNeedKeywordsAndTheWarningSwitch)
{
    TEntity *e = entity(QStringLiteral("Orders"), QStringLiteral("order"));
    // Being part of the primary key, this attribute keeps the missing-key warning out of the
    // results, so that only the keyword lines are expected.
    attribute(e, QStringLiteral("select"), true)->NOTNULL = true;
    auto warnOn = [](TVerify &v) { v.ShowWarnings = true; };
    EXPECT_EQ(verify(warnOn), QStringList{});
    // Keywords match without regard to case or to blanks around them: ORDER meets the table order,
    // and " Select " meets the column select. The run before this line, with the same model and
    // switches, must give nothing.
    Def->Keywords = QStringList{QStringLiteral("ORDER"), QStringLiteral(" Select ")};
    EXPECT_EQ(verify(warnOn),
              (QStringList{QStringLiteral("Varování - Název tabulky \"order\"  je klíčovým slovem."),
                           QStringLiteral("Varování - Název sloupce \"select\" v entitě \"Orders\" je klíčovým slovem")}));
    EXPECT_EQ(verify([](TVerify &) {}), QStringList{});
}

TEST_F(Verification, RelationRulesRunOnlyWithReferentialIntegritySupport)
{
    TEntity *parent = entity(QStringLiteral("P"));
    TEntity *child = entity(QStringLiteral("C"));
    attribute(parent, QStringLiteral("id"), true)->NOTNULL = true;
    attribute(child, QStringLiteral("cid"), true)->NOTNULL = true;
    TRelace *r1 = relation(parent, child, QStringLiteral("rel"));
    // An identifying relation whose parent side is optional contradicts itself, which is what the
    // partiality warning reports. The second relation, REL, is there to repeat the name rel in
    // another case.
    r1->TYPE = RelationCode::Identifying;
    r1->PARCIALITYPARENT = RelationCode::Optional;
    r1->FKCONSTRAINT = QStringLiteral("fk_%relname%");
    TRelace *r2 = relation(parent, child, QStringLiteral("REL"));
    r2->FKCONSTRAINT = QStringLiteral("fk_other");

    auto all = [](TVerify &v) {
        v.ShowWarnings = true;
        v.DuplicateRelations = true;
    };
    // With both switches on there is still nothing to report, because the definition does not yet
    // say that it supports referential integrity. The same call is repeated after the variable is
    // set, so the variable alone accounts for the difference.
    EXPECT_EQ(verify(all), QStringList{});

    Def->Variables.SetBoolean(QStringLiteral("lDRISupp"), true);
    EXPECT_EQ(verify(all),
              (QStringList{QStringLiteral("Varování - V relaci \"rel\" je nesprávná parcialita vůči entitě \"P\""),
                           QStringLiteral("Chyba - Duplicitni relace \"rel\"")}));
    // The duplicate relation names are checked only with the duplicate
    // FK-constraint switch, which also compares the expanded names.
    EXPECT_EQ(verify([](TVerify &v) {
                  v.DuplicateRelations = true;
                  // It has to be switched off by hand here, as it is on in a new TVerify: the last
                  // check of this test gets its constraint error without setting it.
                  v.CheckDuplFKConstraints = false;
              }),
              QStringList{});
    // Now the constraints clash once expanded: fk_%relname% on the relation rel becomes fk_rel,
    // which equals FK_REL when case is ignored. The message quotes the later relation's
    // constraint.
    r2->FKCONSTRAINT = QStringLiteral("FK_REL");
    EXPECT_EQ(verify([](TVerify &) {}), QStringList{QStringLiteral("Chyba - duplicitni constraint relace \"FK_REL\"")});
}

TEST_F(Verification, DataFlowRules)
{
    // The test makes its own TVerify because the verify helper would turn on the entity rules as
    // well and return only the lines, while the error count is needed here too.
    TVerify v(model.get());
    v.CheckDFD = true;
    v.CheckDFDvsERD = true;
    auto *process = model->Processes.AddNewItem();
    process->SetName(QStringLiteral("Orders"));
    process->ProcessNoText = QStringLiteral("1");
    process->LowestLevel = true;  // described by its steps, which are missing
    auto *source = model->Terminators.AddNewItem();
    source->SetName(QStringLiteral("Customer"));
    // The copy stands for the same terminator inside the process: ParentId leads to the original
    // and ProcessId to the process. It has no name of its own, so the message about it has to take
    // Customer from the original.
    auto *copy = model->Terminators.AddNewItem();
    copy->ParentId = source->ID();
    copy->ProcessId = process->ID();
    auto *store = model->DataStores.AddNewItem();
    store->SetName(QStringLiteral("Archive"));
    // The only flow runs from the store into the process. The process thus has an input but no
    // output, and neither the terminator nor its copy is touched, which gives three of the five
    // errors. The other two are the empty specification and the store without an entity.
    auto *in = model->DataFlows.AddNewItem();
    in->SetName(QStringLiteral("request"));
    in->FromObjType = dkDataStore;
    in->FromId = store->ID();
    in->ToObjType = dkProcess;
    in->ToId = process->ID();

    EXPECT_FALSE(RunBasicVerification(*model, v));
    EXPECT_EQ(v.Lines,
              (QStringList{QStringLiteral("Chyba - V procesu \"1 - Orders\" je text specifikace prázdný"),
                           QStringLiteral("Chyba - Z procesu \"1 - Orders\" nevede žádný datový tok"),
                           QStringLiteral("Chyba - V hlavním procesu nevedou do nebo z terminátoru \"Customer\" žádné datové toky"),
                           QStringLiteral("Chyba - V procesu \"1 - Orders\" nevedou z nebo do terminátoru \"Customer\" žádné datové toky"),
                           QStringLiteral("Chyba - Datastoru \"Archive\" není přiřazena entita")}));
    EXPECT_EQ(v.ErrorCount, 5);
}

TEST_F(Verification, TheExpertListingFollowsTheRulesWithoutChangingTheResult)
{
    TEntity *e = entity(QStringLiteral("E"));
    attribute(e, QStringLiteral("k"), true);
    // A second entity under the first one's ID: a damaged older file.
    auto *twin = model->Entities.CreateNewItem();
    twin->SetID(e->ID());
    twin->SetName(QStringLiteral("Twin"));
    twin->TABLENAME = QStringLiteral("twin");
    model->Entities.Add(twin);
    model->FILEVERSION = QStringLiteral("2.15.0");

    // A run without the expert setting comes first and serves as the measure: the expert run must
    // give the same result and the same counts, and its lines must begin with the same ones.
    TVerify plain(model.get());
    plain.CheckERD = true;
    const bool plainResult = RunBasicVerification(*model, plain);

    host.experts = true;
    TVerify v(model.get());
    v.CheckERD = true;
    EXPECT_EQ(RunBasicVerification(*model, v), plainResult);
    EXPECT_EQ(v.ErrorCount, plain.ErrorCount);
    EXPECT_EQ(v.WarningCount, plain.WarningCount);
    EXPECT_EQ(v.Lines.mid(0, plain.Lines.size()), plain.Lines);
    // What follows the shared lines is the expert listing. Its length is asserted first, because
    // the next checks read four entries by index.
    const QStringList listing = v.Lines.mid(plain.Lines.size());
    ASSERT_GE(listing.size(), 4);
    EXPECT_EQ(listing[0], QStringLiteral("Tady se objevi pripadne chyby zpusobene chybnou funkci verzi 0.98 a 0.981"));
    EXPECT_EQ(listing[1], QStringLiteral("Duplicitni ID v Entitach"));
    EXPECT_EQ(listing[2], QStringLiteral("Konci vypis problemu z verzi 0.98 a 0.981"));
    EXPECT_EQ(listing[3], QString(50, QLatin1Char('=')));
    EXPECT_TRUE(listing.contains(QStringLiteral("Entity   2 ")));
    EXPECT_TRUE(listing.contains(QStringLiteral("Naposledy uloženo ve verzi 2.15.0")));
    // The heading of the listing must be missing from the plain run, or the comparison above would
    // prove nothing about the expert setting.
    EXPECT_FALSE(plain.Lines.contains(listing[0]));
}

// ----------------------------------------------------- the verification run

class VerificationScript : public Verification
{
protected:
    // Adds the template the run looks for by its name. The returned pointer lets a test change the
    // text or the language in place and run again, without adding a second template.
    TTemplate *script(const QString &text)
    {
        TTemplate *t = Script(Def->Templates, QStringLiteral("Verification"), tlDatabase, text, QStringLiteral("csy"));
        t->Category = 7;
        return t;
    }
    bool run()
    {
        // The list is a member reused by each run, and the tests look at its first and last entry,
        // so the lines of an earlier run must go first.
        lines.clear();
        return RunVerificationScript(*model, lines);
    }
    QStringList lines;
};

TEST_F(VerificationScript, OutcomesOfTheRun)
{
    // A definition without the script is a pass with no output. This has to be checked before the
    // template is added below.
    EXPECT_TRUE(run()) << "no template passes";
    EXPECT_TRUE(lines.isEmpty());

    TTemplate *t = script(QStringLiteral("function Main() { Verify.Writeln('checked ' + Model.InterfaceName); }"));
    // The result follows the error count at the end and not the lines: a script that sets
    // CountErrors back to 0 passes, though its error line stays. An exception fails the run but
    // keeps the lines written before it. A script without Main fails too, and its null firstLine
    // leaves the first line unchecked.
    const struct
    {
        const char *text;
        bool ok;
        const char *firstLine;
    } cases[] = {
        {"function Main() { Verify.Writeln('fine'); }", true, "fine"},
        {"function Main() { Verify.AddError('Missing key'); }", false, "Chyba - Missing key"},
        {"function Main() { Verify.AddError('x'); Verify.CountErrors = 0; }", true, "Chyba - x"},
        {"function Main() { Verify.Writeln('before'); throw new Error('broken'); }", false, "before"},
        {"function DefineVariables() { Variables.DefineVariable('v', 'V', 0); }\n"
         "function Main() { Verify.Writeln(ObjectLists.Count + ':' + (Verify.CountErrors)); }",
         true, "0:0"},
        // An error in DefineVariables does not stop Main, but fails the run.
        {"function DefineVariables() { nope(); }\nfunction Main() { Verify.Writeln('main ran'); }", false,
         "main ran"},
        {"function Other() {}", false, nullptr},
    };
    for (const auto &c : cases) {
        // A template holds its text as a list of lines, so the two-line scripts are split at the
        // line break.
        t->Value = QString::fromUtf8(c.text).split(QLatin1Char('\n'));
        EXPECT_EQ(run(), c.ok) << c.text;
        if (c.firstLine) {
            ASSERT_FALSE(lines.isEmpty()) << c.text;
            EXPECT_EQ(lines[0], QString::fromUtf8(c.firstLine)) << c.text;
        }
        if (!c.ok) {
            // Whatever the cause, a failed run must end with an error line, so that the reader of
            // the output can see why it failed.
            EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Chyba - "))) << c.text;
        }
    }
    // Script errors have to go into the lines alone. None of the runs above may have put up a
    // message for the user.
    EXPECT_TRUE(prompt.messages.isEmpty()) << qPrintable(prompt.messages.join('\n'));
}

TEST_F(VerificationScript, TheModelsSwitchesReachTheScriptAndABrokenEngineFails)
{
    // The script sets no switch itself. The warning about the missing key appears only when
    // warnings are on, so its presence below shows that the values stored with the model were
    // applied before VerifyBasic ran.
    model->VerificationSwitches = {true, false, true, false, true, false, false, false};
    TTemplate *t = script(QStringLiteral("function Main() { Verify.VerifyBasic(); }"));
    entity(QStringLiteral("Empty"));
    EXPECT_FALSE(run());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Varování - V entitě \"Empty\" není primární klíč"),
                                  QStringLiteral("Chyba - Entita \"Empty\" je prázdná")}));

    // With this language the run stops before the script starts: the only line left is the one
    // saying that VBScript is not supported, and the errors of the empty entity are not listed.
    t->Language = 2;
    EXPECT_FALSE(run());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Chyba - Skriptovací jazyk VBScript není podporován")});
}

} // namespace
