// The relation editor's mappings: action list positions and codes both
// ways, the ten generation lists by the definition's switches, cardinality
// texts and values, the parent-key list, the key pairs and the OK checks.

#include "editors_fixture.h"

#include "editors/relation_rules.h"
#include "editors/relation_session.h"
#include "model/modelclock.h"
#include "model/struct_alterkey.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

using namespace relationrules;

// The first tests check the mapping functions against literal tables; the later ones, on
// RelationRulesModel, work on a small built model and drive TRelationEditSession. A session test
// goes one way: Load fills a TRelationForm from the relation, the test edits the form, Accept
// checks it, and Close writes an accepted form into the relation or asks about an abandoned one.
// The form holds list positions and texts while the relation holds codes and IDs, so the mappings
// checked first are what the session tests build on. The model's Changed mark shows when data was
// really touched.
TEST(RelationRules, ActionListsMapPositionsToCodesBothWays)
{
    struct Case
    {
        bool parent;
        int index;
        quint8 code;
    };
    // Position and code differ inside the parent list: Restrict at position 1 is code 2, Cascade
    // at 2 is code 3 and Set Null at 3 is code 1. Writing a position straight into the relation
    // would therefore store another action. Each row is read in both directions below.
    const Case cases[] = {
        {true, 0, 0}, {true, 1, 2}, {true, 2, 3}, {true, 3, 1}, {true, 4, 4}, {false, 0, 0}, {false, 1, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.parent ? ParentActionCode(c.index) : ChildActionCode(c.index), std::optional<quint8>(c.code))
            << c.parent << " " << c.index;
        EXPECT_EQ(c.parent ? ParentActionIndex(c.code) : ChildActionIndex(c.code), std::optional<int>(c.index));
    }
    EXPECT_EQ(ParentActionItems(), (QStringList{"None", "Restrict", "Cascade", "Set Null", "Set Default"}));
    EXPECT_EQ(ChildActionItems(), (QStringList{"None", "Restrict"}));
    // Codes outside a list show no selection; no selection keeps the code.
    for (quint8 code : {quint8(1), quint8(3), quint8(4), quint8(9)})
        EXPECT_FALSE(ChildActionIndex(code).has_value()) << int(code);
    EXPECT_FALSE(ParentActionIndex(5).has_value());
    // -1 is a list without a selection and 5 is one past the last of the five parent items; both
    // give an empty optional instead of a code.
    for (int index : {-1, 5})
        EXPECT_FALSE(ParentActionCode(index).has_value());
    // The child list has two items, so position 2, valid for a parent, is already past its end.
    EXPECT_FALSE(ChildActionCode(2).has_value());
}

TEST(RelationRules, GenerationListsFollowTheirDefinitionSwitchAndTheModelsDefault)
{
    TEditorsFixture f;
    const auto &lists = GenerationLists();
    // Both arrays run parallel to GenerationLists(): entry i names the switch and the relation's
    // field of list i. A new or moved list needs the same place in both, because the loop takes
    // its bound from the lists and indexes the arrays with it.
    const char *flags[] = {"lDriParUpdRestrictSupp",   "lDriParUpdCascadeSupp",   "lDriParUpdSetNullSupp",
                           "lDriParUpdSetDefaultSupp", "lDriParDelRestrictSupp",  "lDriParDelCascadeSupp",
                           "lDriParDelSetNullSupp",    "lDriParDelSetDefaultSupp", "lDriChildInsRestrictSupp",
                           "lDriChildUpdRestrictSupp"};
    quint8 TRelace::*fields[] = {&TRelace::LDRIPARUPDRESTRICT,   &TRelace::LDRIPARUPDCASCADE,
                                  &TRelace::LDRIPARUPDSETNULL,    &TRelace::LDRIPARUPDSETDEFAULT,
                                  &TRelace::LDRIPARDELRESTRICT,   &TRelace::LDRIPARDELCASCADE,
                                  &TRelace::LDRIPARDELSETNULL,    &TRelace::LDRIPARDELSETDEFAULT,
                                  &TRelace::LDRICHILDINSRESTRICT, &TRelace::LDRICHILDUPDRESTRICT};
    for (size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i].Field, fields[i]) << i;
        EXPECT_STREQ(lists[i].SupportFlag, flags[i]);
        // Only this list's switch on: only this list is enabled.
        for (const char *flag : flags)
            f.SetOption(QString::fromLatin1(flag), flag == flags[i]);
        // Checking the full grid, not just the list of this round, also catches a list that reads
        // a neighbour's switch.
        for (size_t j = 0; j < lists.size(); ++j)
            EXPECT_EQ(GenerationListEnabled(*f.Model, lists[j]), i == j) << i << " " << j;
        // The first item names the model's own setting of this case.
        f.Model.get()->*lists[i].ModelDefault = true;
        EXPECT_EQ(GenerationItems(*f.Model, lists[i]),
                  (QStringList{"Default (Declarative)", "Declarative", "Trigger"}));
        // Turning the default off changes the text of the first item; a relation left on the
        // default follows the model's setting.
        f.Model.get()->*lists[i].ModelDefault = false;
        EXPECT_EQ(GenerationItems(*f.Model, lists[i]).first(), QStringLiteral("Default (Trigger)"));
    }
}

TEST(RelationRules, CardinalityTextsAndValues)
{
    const QString positive = QStringLiteral("V kardinalitě může být pouze kladné číslo");
    const QString letter = QStringLiteral("V kardinalitě může být pouze kladné číslo nebo písmeno \"N\"");
    struct Case
    {
        const char *text;
        qint32 value;
        QString problem;
    };
    // The value alone cannot tell good text from bad, since -1 stands for "N" as well as for
    // refused input: "z" gives -1 without a problem, "1.5" gives -1 with one. A whole number below
    // zero gets the message on positive numbers, other unusable text the one that mentions the
    // letter. Blanks around a number are ignored, so " 12 " is 12.
    const Case cases[] = {
        {"0", 0, {}},       {"7", 7, {}},          {" 12 ", 12, {}},   {"N", -1, {}},  {"n", -1, {}},
        {"z", -1, {}},      {"*", -1, {}},         {"-1", -1, positive}, {"NN", -1, letter}, {"1.5", -1, letter},
        {"#", -1, letter},  {"", -1, letter},      {"ž", -1, letter},
    };
    for (const Case &c : cases) {
        // The last row is not ASCII, so its bytes must be decoded as UTF-8 to arrive as one
        // character; it is still refused, unlike "z".
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CardinalityValue(text), c.value) << c.text;
        EXPECT_EQ(CardinalityProblem(text), c.problem) << c.text;
    }
    // The way back has one spelling: what was typed as "n", "z" or "*" has the value -1 and shows
    // as "N".
    EXPECT_EQ(CardinalityText(-1), QStringLiteral("N"));
    EXPECT_EQ(CardinalityText(0), QStringLiteral("0"));
    EXPECT_EQ(CardinalityText(25), QStringLiteral("25"));
    // The first argument gives the left side and the second the lower bound on the right;
    // Mandatory prints as 1 and Optional as 0. The text ends in a blank.
    EXPECT_EQ(CardinalityLabel(RelationCode::Mandatory, RelationCode::Optional), QStringLiteral("1 : 0 .. "));
    EXPECT_EQ(CardinalityLabel(RelationCode::Optional, RelationCode::Mandatory), QStringLiteral("0 : 1 .. "));
}

// Customer is the parent of ORDERS through the non-identifying Places, ORDERS the parent of LINE
// through the identifying Contains, and Self joins Customer to itself. This gives the validation
// test a chain it can close into a cycle.
class RelationRulesModel : public ::testing::Test
{
public:
    // Declared before f, so the clock is constructed before the fixture and destroyed after it.
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TEditorsFixture f;
    TEntity *Order = nullptr, *Line = nullptr;
    TAttribute *CustomerId = nullptr, *Email = nullptr, *Phone = nullptr, *OrderId = nullptr;
    TAlterKey *Key = nullptr;
    TRelace *Places = nullptr, *Contains = nullptr, *Self = nullptr;

    void SetUp() override
    {
        CustomerId = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
        Email = build::Attribute(*f.Model, *f.Customer, QStringLiteral("EMAIL"));
        // Email is unique with a named constraint and Phone unique without one; the parent-key
        // list shows the two differently, as "UQ_EMAIL( EMAIL )" and plain "PHONE".
        Email->UNIQUE = true;
        Email->UNIQUECONSTRAINT = QStringLiteral("UQ_EMAIL");
        Phone = build::Attribute(*f.Model, *f.Customer, QStringLiteral("PHONE"));
        Phone->UNIQUE = true;
        // Phone is also the column of an alternate key, so it is offered twice, once as an
        // attribute and once through this key.
        Key = build::AlterKey(*f.Model, *f.Customer, {Phone});
        Key->SetName(QStringLiteral("Phone key"));
        Order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
        OrderId = build::Attribute(*f.Model, *Order, QStringLiteral("ID"), true);
        Line = build::Entity(*f.Model, QStringLiteral("LINE"));
        Places = build::Relation(*f.Model, *f.Customer, *Order);
        Places->TYPE = RelationCode::NonIdentifying;
        TAttribute *fk = build::ForeignKey(*f.Model, *Order, *CustomerId, *Places);
        // The role name shows up in the child half of the key pair, "Buyer.ID"; the foreign key of
        // Contains has none and shows as "ID".
        fk->ROLENAME = QStringLiteral("Buyer");
        Contains = build::Relation(*f.Model, *Order, *Line);
        Contains->TYPE = RelationCode::Identifying;
        build::ForeignKey(*f.Model, *Line, *OrderId, *Contains);
        Self = build::Relation(*f.Model, *f.Customer, *f.Customer);
        Self->TYPE = RelationCode::NonIdentifying;
        // Comes after the building, so that a Changed mark seen in a test stems from the session.
        f.Model->SetModified(false);
    }

    // Every field of the form changed.
    static void ChangeEveryField(TRelationForm &form)
    {
        form.Name = QStringLiteral("buys");
        form.FkConstraint = QStringLiteral("FK_BUYER");
        form.Description = QStringLiteral("who placed it");
        form.Notes = QStringLiteral("n");
        form.Kind = RelationCode::Identifying;
        // Must follow the assignment of Kind: the call reads the new kind and, for an identifying
        // relation, makes the parent mandatory and switches its partiality off in the form.
        TRelationEditSession::KindChanged(form);
        form.ChildPartiality = RelationCode::Optional;
        form.Cardinality = QStringLiteral("3");
        // These are list positions, not stored codes: 2 is stored as code 3 and 3 as code 1.
        form.ParentUpdate = 2;  // Cascade
        form.ParentDelete = 3;  // Set Null
        form.ChildInsert = 1;   // Restrict
        form.ChildUpdate = 0;   // None
        // Positions in GenerationItems: 0 is the default, 1 Declarative and 2 Trigger. Entry 0
        // belongs to the first generation list, the parent's update restrict, and is set apart so
        // that a shift between lists would show.
        form.Generation.fill(2);
        form.Generation[0] = 1;
        form.Generate = false;
        form.ParentKey = 3;  // the alternate key
    }
};

TEST_F(RelationRulesModel, ParentKeyListMapsToKeyTypeAndId)
{
    const auto entries = ParentKeyEntries(*f.Model, f.Customer->ID());
    // An assertion, because the loop below indexes four entries.
    ASSERT_EQ(entries.size(), 4u);
    struct Row
    {
        const char *text;
        quint8 keyType;
        qint32 id;
    };
    // The ID's meaning depends on the key type: 0 for the primary key, an attribute's ID with type
    // 1, an alternate key's ID with type 2. Both must be compared to find an entry. The primary
    // key comes first, then the unique attributes, then the alternate keys.
    const Row rows[] = {{"Primary key", 0, 0},
                        {"UQ_EMAIL( EMAIL )", 1, Email->ID()},
                        {"PHONE", 1, Phone->ID()},
                        {"Phone key", 2, Key->ID()}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[size_t(i)].Text, QString::fromUtf8(rows[i].text));
        EXPECT_EQ(entries[size_t(i)].KeyType, rows[i].keyType);
        EXPECT_EQ(entries[size_t(i)].Id, rows[i].id);
        EXPECT_EQ(ParentKeyIndex(entries, rows[i].keyType, rows[i].id), i);
    }
    // A stored key that is gone selects the primary key.
    EXPECT_EQ(ParentKeyIndex(entries, 2, 9999), 0);
    EXPECT_EQ(ParentKeyIndex(entries, 1, CustomerId->ID()), 0) << "not unique: not in the list";
    // The keys of another entity are not offered.
    EXPECT_EQ(ParentKeyEntries(*f.Model, Order->ID()).size(), 1u);
}

TEST_F(RelationRulesModel, KeyPairsOfTheRelationUnlessInformational)
{
    using Pairs = std::vector<std::pair<QString, QString>>;
    // The parent's column stands on the left, the child's on the right.
    EXPECT_EQ(KeyPairs(*f.Model, *Places, Places->TYPE), (Pairs{{"ID", "Buyer.ID"}}));
    // The kind is an argument of its own and wins over the stored one: Places is still
    // non-identifying and has a foreign key, yet no pair is returned.
    EXPECT_EQ(KeyPairs(*f.Model, *Places, RelationCode::Informational), Pairs{});
    EXPECT_EQ(KeyPairs(*f.Model, *Contains, Contains->TYPE), (Pairs{{"ID", "ID"}}));
}

TEST_F(RelationRulesModel, ValidationLines)
{
    const QString positive = QStringLiteral("V kardinalitě může být pouze kladné číslo");
    struct Case
    {
        TRelace *RelationRulesModel::*relation;
        quint8 kind;
        bool reverse;  // the relation made LINE -> ORDERS
        const char *cardinality;
        QStringList lines;
    };
    // The identifying self relation yields just the self line, not the recursion line as well. The
    // reversed Places closes a cycle only while identifying; as non-identifying the same ends
    // pass, and the row reports nothing but its cardinality "-3".
    const Case cases[] = {
        {&RelationRulesModel::Places, RelationCode::Identifying, false, "N", {}},
        {&RelationRulesModel::Self, RelationCode::NonIdentifying, false, "1", {}},
        {&RelationRulesModel::Self, RelationCode::Identifying, false, "N", {"Self relace nemůže být identifikační"}},
        {&RelationRulesModel::Places, RelationCode::Identifying, true, "N", {"Rekurzivní relace"}},
        {&RelationRulesModel::Places, RelationCode::NonIdentifying, true, "-3", {positive}},
        {&RelationRulesModel::Contains, RelationCode::Identifying, false, "0", {}},
    };
    for (const Case &c : cases) {
        // The case works on a scratch copy, so the model's relation keeps its ends and kind for
        // the rows after it.
        TRelace copy(f.Model.get());
        copy.Assign(*(this->*c.relation));
        copy.TYPE = c.kind;
        if (c.reverse) {
            // LINE as the parent of ORDERS closes a cycle through the
            // identifying ORDERS -> LINE.
            copy.PARENTENTITYID = Line->ID();
            copy.CHILDENTITYID = Order->ID();
        }
        // The cardinality goes in as typed text, since a refused text such as "-3" would be lost
        // once turned into a value.
        EXPECT_EQ(ValidationLines(*f.Model, copy, QString::fromUtf8(c.cardinality)), c.lines)
            << copy.Name().toStdString() << " " << int(c.kind);
    }
}

TEST_F(RelationRulesModel, SessionEveryFieldAndOk)
{
    // Starts as optional so that the change to mandatory, which no line of the test puts into the
    // form, is visible. It has to precede both the Assign and the session.
    Places->PARCIALITYPARENT = RelationCode::Optional;
    TRelace expected(f.Model.get());
    expected.Assign(*Places);
    expected.SetName(QStringLiteral("buys"));
    expected.FKCONSTRAINT = QStringLiteral("FK_BUYER");
    expected.DESCRIPTION = QStringLiteral("who placed it");
    expected.NOTES = QStringLiteral("n");
    expected.TYPE = RelationCode::Identifying;
    expected.PARCIALITYPARENT = RelationCode::Mandatory;
    expected.PARCIALITYCHILD = RelationCode::Optional;
    expected.CARDINALITYNVALUE = 3;
    expected.PARENTUPDATEINTEGRITY = RelationCode::ActionCascade;
    expected.PARENTDELETEINTEGRITY = RelationCode::ActionSetNull;
    expected.CHILDINSERTINTEGRITY = RelationCode::ActionRestrict;
    expected.CHILDUPDATEINTEGRITY = RelationCode::ActionNone;
    // Mirrors the form: position 2 in each list is Trigger, and the first list is then set back to
    // Declarative for its position 1.
    for (const auto &list : GenerationLists())
        expected.*list.Field = RelationCode::GenerateTrigger;
    expected.LDRIPARUPDRESTRICT = RelationCode::GenerateDeclarative;
    expected.GENERATE = false;
    expected.KEYTYPE = RelationCode::AlternateKey;
    expected.ATTRIBUTEKEYID = Key->ID();

    TRelationEditSession s(*f.Model, *Places);
    TRelationForm form;
    s.Load(form);
    EXPECT_TRUE(form.ParentPartialityEnabled);
    ChangeEveryField(form);
    EXPECT_FALSE(form.ParentPartialityEnabled) << "identifying: the parent is mandatory";
    ASSERT_TRUE(s.Accept(form));
    // Accept only checks the form and records the consent; writing waits for Close.
    EXPECT_FALSE(f.Model->Changed) << "the relation changes at the close";
    ASSERT_TRUE(s.Close(form));
    EXPECT_TRUE(s.Modified);
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_TRUE(Places->IsEqualTo(expected));
    // Read one by one, so these fields are proved whichever ones IsEqualTo compares.
    EXPECT_EQ(Places->KEYTYPE, RelationCode::AlternateKey);
    EXPECT_EQ(Places->ATTRIBUTEKEYID, Key->ID());
    EXPECT_EQ(Places->CARDINALITYNVALUE, 3);
    EXPECT_EQ(Places->PARENTDELETEINTEGRITY, RelationCode::ActionSetNull);
    // An accepted form closes without the question that an abandoned one raises.
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
}

TEST_F(RelationRulesModel, SessionCancelAsksWhenChangedAndYesLeavesTheSameBytes)
{
    const QByteArray before = SaveBinary(*f.Model);
    {
        TRelationEditSession s(*f.Model, *Places);
        TRelationForm form;
        s.Load(form);
        EXPECT_TRUE(s.Close(form)) << "untouched: no question";
        EXPECT_TRUE(f.Prompt.questions.isEmpty());
    }
    TRelationEditSession s(*f.Model, *Places);
    TRelationForm form;
    s.Load(form);
    ChangeEveryField(form);
    // One answer is used up per question: the first Close gets No and stays open, the second gets
    // Yes and discards the form.
    f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
    EXPECT_FALSE(s.Close(form)) << "No keeps the dialog";
    EXPECT_TRUE(s.Close(form));
    EXPECT_EQ(f.Prompt.questions, (QStringList{"Zrušit provedené změny ?", "Zrušit provedené změny ?"}));
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(f.Model->Changed);
    // Comparing the saved bytes covers the whole model, not just the relation.
    EXPECT_EQ(SaveBinary(*f.Model), before);
}

TEST_F(RelationRulesModel, SessionKeepsCodesItsListsDoNotHaveAndRefusesBadInput)
{
    // Code 3 has no position in the child list, so it loads as -1. Close takes -1 as "leave the
    // stored code alone" and must not turn it into None.
    Places->CHILDUPDATEINTEGRITY = RelationCode::ActionCascade;  // not in the child list
    Places->CARDINALITYNVALUE = RelationCode::Many;
    TRelationEditSession s(*f.Model, *Places);
    TRelationForm form;
    s.Load(form);
    EXPECT_EQ(form.ChildUpdate, -1);
    EXPECT_EQ(form.Cardinality, QStringLiteral("N"));
    form.Cardinality = QStringLiteral("NN");
    // A refused Accept leaves the session usable: the same form is corrected below and accepted.
    EXPECT_FALSE(s.Accept(form));
    EXPECT_EQ(f.Prompt.messages, QStringList{"V kardinalitě může být pouze kladné číslo nebo písmeno \"N\""});
    EXPECT_FALSE(s.Accepted);
    // A single letter counts as "N", so the stored value stays Many.
    form.Cardinality = QStringLiteral("x");
    ASSERT_TRUE(s.Accept(form));
    ASSERT_TRUE(s.Close(form));
    EXPECT_EQ(Places->CHILDUPDATEINTEGRITY, RelationCode::ActionCascade);
    EXPECT_EQ(Places->CARDINALITYNVALUE, RelationCode::Many);
}

} // namespace
