// Names made from the model's rules, the set-to-default operations with
// their questions, and colour replacement over all occurrences.

#include "docmodel_fixture.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// A scripted prompt whose per-object questions (the ones offering All) are
// answered from their own queue.
class AllPrompt : public ScriptedPrompt
{
public:
    std::deque<Answer> perObject;  // empty: Cancel
    // The opening question and the per-object ones would otherwise draw on the one `answers` queue
    // of the base class. Telling them apart by their button set lets a case script the two
    // separately.
    Answer ask(const QString &text, Buttons buttons, Icon icon) override
    {
        if (buttons != YesNoCancelAll)
            return ScriptedPrompt::ask(text, buttons, icon);
        // The base is bypassed on this path, so the text has to be recorded here; the tests count
        // opening and per-object questions together in `questions`.
        questions << text;
        if (perObject.empty())
            return Cancel;
        // Copied out before the pop, because pop_front destroys the element that front refers to.
        const Answer a = perObject.front();
        perObject.pop_front();
        return a;
    }
};

// ------------------------------------------------------------ name makers

enum class Maker { Table, Column, DictType, AlterKey };

// One call of a name maker. The name is put into the rule, then the definition's settings act on
// the result: invalid characters give way to `defaultChar`, and `limit` cuts, with 0 meaning no
// cut.
struct NameCase
{
    const char *what;
    Maker maker;
    const char *rule;  // ignored for alternate keys
    const char *invalid;
    const char *defaultChar;
    quint16 limit;
    QString name;
    QString entity;  // for columns
    QString expected;
};

// In "Order - Line." the blank, the dash and the next blank form one run and give one "_", while
// the final "." leaves nothing behind, so the result is "Order_Line". Blanks count as invalid even
// when the list is empty, as "Money Amount" shows.
TEST(ModelNaming, NameMakersApplyTheRuleThenTheDefinition)
{
    // That is 45 characters more than the 255 a value may bring into a rule. The "!" after the
    // placeholder must survive, which it would not if the finished name were cut instead of the
    // value.
    const QString longName(300, QLatin1Char('x'));
    const NameCase cases[] = {
        {"placeholder in capitals", Maker::Table, "T_%ENTNAME%", "", "_", 0, "Order", "", "T_Order"},
        {"inner runs become one default char, the end is dropped", Maker::Table, "%entname%", "-.", "_", 0,
         "Order - Line.", "", "Order_Line"},
        {"table limit cuts", Maker::Table, "%entname%", "", "_", 5, "Customer", "", "Custo"},
        {"no limit keeps the name", Maker::Table, "tab_%entname%", "", "_", 0, "Customer", "", "tab_Customer"},
        {"value cut to 255 before the rule", Maker::Table, "%entname%!", "", "_", 0, longName, "",
         QString(255, QLatin1Char('x')) + QLatin1Char('!')},
        {"format characters stay text", Maker::Table, "%entname%", "", "_", 0, "%s%n%1", "", "%s%n%1"},
        {"rule without placeholder", Maker::Table, "FIXED", "", "_", 0, "Order", "", "FIXED"},
        {"both placeholders joined, column limit cuts", Maker::Column, "%entname%_%atrname%", "", "_", 10, "Name",
         "Customer", "Customer_N"},
        {"column invalid characters", Maker::Column, "%atrname%", "#", "_", 0, "a##b#", "E", "a_b"},
        {"dictionary rule and blanks", Maker::DictType, "d_%dictname%", "", "_", 0, "Money Amount", "",
         "d_Money_Amount"},
        {"dictionary name limited like a column", Maker::DictType, "%dictname%", "", "_", 3, "Money", "", "Mon"},
        {"alternate key has a fixed rule", Maker::AlterKey, "", "", "_", 0, "ak 1 ", "", "ak_1"},
    };
    // The definition is shared by the whole table, so the loop writes its four fields anew on each
    // pass; a value left from an earlier case would change the next result.
    TDocFixture f;
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        f.Def->InvalidCharacters = QString::fromUtf8(c.invalid);
        f.Def->DefaultChar = QString::fromUtf8(c.defaultChar);
        f.Def->MaxLengthTableName = c.limit;
        f.Def->MaxLengthColName = c.limit;
        auto m = f.NewModel();
        const QString rule = QString::fromUtf8(c.rule);
        // The three rules get the same text, and the switch decides which maker reads one.
        // MakeAlterKeyName needs none of them: its case has an empty rule and still turns "ak 1 "
        // into "ak_1".
        m->RULETABLENAME = m->RULECOLNAME = m->RULEDICTNAME = rule;
        QString made;
        switch (c.maker) {
        case Maker::Table: made = m->MakeTableName(c.name); break;
        case Maker::Column: made = m->MakeColumnName(c.name, c.entity); break;
        case Maker::DictType: made = m->MakeDictTypeName(c.name); break;
        case Maker::AlterKey: made = m->MakeAlterKeyName(c.name); break;
        }
        EXPECT_EQ(made, c.expected);
    }
}

TEST(ModelNaming, WithoutDefinitionTheExpandedRuleIsReturned)
{
    TDocFixture f;
    // With a null definition there are no invalid characters, no default character and no limit to
    // apply, so the blanks in "t A B" stay. The fixture only lends its settings.
    TModel m(nullptr, &f.Settings);
    m.RULETABLENAME = QStringLiteral("t %entname%");
    EXPECT_EQ(m.MakeTableName(QStringLiteral("A B")), QLatin1String("t A B"));
}

// ------------------------------------------------------------ bulk renames

using Answer = IUserPrompt::Answer;

// `questions` counts the opening question as well as the per-object ones. Two Yes and a Cancel
// make 1 + 3 = 4; No and then All make 1 + 2 = 3, since the third relation is renamed without
// being asked about.
struct RenameCase
{
    const char *what;
    IUserPrompt::Answer overall;
    std::vector<Answer> perObject;
    const char *rule;
    QStringList expectedNames;
    // Expected value of the model's Changed flag: true when at least one name really differs
    // afterwards, even if the run ended in Cancel.
    bool marked;
    int questions;
};

// "%RelName%" expands to the name a relation already has, so answering All must leave Changed
// false. Together with the "fk_%relname%" case it also shows that placeholders are matched without
// regard to case.
TEST(ModelNaming, SetAllRelationNamesMarksOnlyRealChanges)
{
    const RenameCase cases[] = {
        {"declined as a whole", IUserPrompt::No, {}, "%parententityname%_%childentityname%", {"R1", "R2", "R3"},
         false, 1},
        {"cancelled as a whole", IUserPrompt::Cancel, {}, "%parententityname%_%childentityname%",
         {"R1", "R2", "R3"}, false, 1},
        {"cancel after two yes keeps the two", IUserPrompt::Yes, {Answer::Yes, Answer::Yes, Answer::Cancel},
         "%parententityname%_%childentityname%", {"P_C1", "P_C2", "R3"}, true, 4},
        {"cancel after a no changes nothing", IUserPrompt::Yes, {Answer::No, Answer::Cancel},
         "%parententityname%_%childentityname%", {"R1", "R2", "R3"}, false, 3},
        {"all renames this and every later one", IUserPrompt::Yes, {Answer::No, Answer::All},
         "%parententityname%_%childentityname%", {"R1", "P_C2", "P_C3"}, true, 3},
        {"a rule giving the same names", IUserPrompt::Yes, {Answer::All}, "%RelName%", {"R1", "R2", "R3"}, false, 2},
        {"relation name in the rule", IUserPrompt::Yes, {Answer::All}, "fk_%relname%", {"fk_R1", "fk_R2", "fk_R3"}, true,
         2},
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each case, since the names left by one case would be the starting
        // names of the next.
        TDocFixture f;
        auto m = f.NewModel();
        TEntity *parent = build::Entity(*m, QStringLiteral("P"));
        parent->SetName(QStringLiteral("P"));
        for (int i = 1; i <= 3; ++i) {
            TEntity *child = build::Entity(*m, QString());
            child->SetName(QStringLiteral("C%1").arg(i));
            // R1 to R3 join P to C1, C2 and C3, so the entity rule gives P_C1, P_C2 and P_C3, and
            // a wrong name shows which relation was touched.
            build::Relation(*m, *parent, *child)->SetName(QStringLiteral("R%1").arg(i));
        }
        // Cleared after the set-up, so that Changed can be put down to the rename alone.
        m->SetModified(false);
        AllPrompt prompt;
        // A No or Cancel here ends the operation after one question, and `perObject` is not
        // reached.
        prompt.answers = {c.overall};
        prompt.perObject.assign(c.perObject.begin(), c.perObject.end());
        m->SetAllRelationNames(QString::fromUtf8(c.rule));
        QStringList names;
        for (int i = 0; i < m->Relations.Count(); ++i)
            names << m->Relations.GetBase(i)->Name();
        EXPECT_EQ(names, c.expectedNames);
        EXPECT_EQ(m->Changed, c.marked);
        EXPECT_EQ(prompt.questions.size(), c.questions);
    }
}

TEST(ModelNaming, QuestionsNameTheObjectLiterally)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *e = build::Entity(*m, QStringLiteral("T"));
    e->SetName(QStringLiteral("%s %d"));
    AllPrompt prompt;
    prompt.answers = {IUserPrompt::Yes};
    prompt.perObject = {Answer::Cancel};
    // The entity name and the new value both hold printf-style sequences. The question must show
    // them untouched, so neither may be used as a format string.
    m->SetAllPrimaryKeyConstraintNames(QStringLiteral("pk_%n"));
    // Question 0 is the opening one and question 1 is about the entity. The size is asserted first
    // because reading past the end of the list is not allowed.
    ASSERT_EQ(prompt.questions.size(), 2);
    EXPECT_EQ(prompt.questions[1],
              QString::fromUtf8("Opravdu nastavit constraint primary key v entitě \"%s %d\"\r\nna defaultní hodnotu "
                                "\"pk_%n\"?"));
}

// Each operation over two objects: the first answered Yes, the second
// Cancel, and then again with a value the objects already hold.
TEST(ModelNaming, EverySetToDefaultMarksWhenCancelledAfterAChange)
{
    // Describes one operation so that the same steps can run on relations and on entities.
    // `holdsNew` looks at the object at a list position, and `giveNewToAll` writes the field
    // directly, without questions.
    struct Op
    {
        const char *what;
        std::function<void(TModel &)> run;
        std::function<bool(TModel &, int)> holdsNew;
        std::function<void(TModel &)> giveNewToAll;
    };
    auto entity = [](TModel &m, int i) { return m.Entities.Item(i); };
    auto relation = [](TModel &m, int i) { return m.Relations.Item(i); };
    // Declared before the table because the storage entries capture it by reference and read it
    // whenever they run.
    const QStringList storage{QStringLiteral("TABLESPACE x")};
    const Op ops[] = {
        {"foreign-key constraint names", [](TModel &m) { m.SetAllForeignKeyConstraintNames(QStringLiteral("fk")); },
         [&](TModel &m, int i) { return relation(m, i)->FKCONSTRAINT == QLatin1String("fk"); },
         [&](TModel &m) {
             for (int i = 0; i < m.Relations.Count(); ++i)
                 relation(m, i)->FKCONSTRAINT = QStringLiteral("fk");
         }},
        {"primary-key constraint names", [](TModel &m) { m.SetAllPrimaryKeyConstraintNames(QStringLiteral("pk")); },
         [&](TModel &m, int i) { return entity(m, i)->PKCONSTRAINT == QLatin1String("pk"); },
         [&](TModel &m) {
             for (int i = 0; i < m.Entities.Count(); ++i)
                 entity(m, i)->PKCONSTRAINT = QStringLiteral("pk");
         }},
        {"entity storage", [&](TModel &m) { m.SetAllEntityStorage(storage); },
         [&](TModel &m, int i) { return entity(m, i)->STORAGE == storage; },
         [&](TModel &m) {
             for (int i = 0; i < m.Entities.Count(); ++i)
                 entity(m, i)->STORAGE = storage;
         }},
    };
    for (const Op &op : ops) {
        SCOPED_TRACE(op.what);
        TDocFixture f;
        auto m = f.NewModel();
        TEntity *a = build::Entity(*m, QStringLiteral("A"));
        TEntity *b = build::Entity(*m, QStringLiteral("B"));
        // Two relations beside the two entities, so that an operation has exactly two objects to
        // ask about whichever list it goes through.
        build::Relation(*m, *a, *b);
        build::Relation(*m, *b, *a);
        m->SetModified(false);
        {
            ScriptedPrompt plain;  // answers Yes, Yes, Cancel without ever choosing All
            // Here the per-object questions use the same queue: the first Yes opens the operation,
            // the second changes object 0, and Cancel stops at object 1. The change already made
            // stays, so the model must be marked.
            plain.answers = {IUserPrompt::Yes, IUserPrompt::Yes, IUserPrompt::Cancel};
            op.run(*m);
            EXPECT_TRUE(op.holdsNew(*m, 0));
            EXPECT_FALSE(op.holdsNew(*m, 1));
            EXPECT_TRUE(m->Changed);
        }
        // Object 0 holds the value from the first run; now object 1 gets it too, and the second
        // run finds nothing left to change.
        op.giveNewToAll(*m);
        m->SetModified(false);
        AllPrompt prompt;
        prompt.answers = {IUserPrompt::Yes};
        // All reaches both objects, yet the values are equal already. Changed must therefore
        // follow from a comparison, not from the answer.
        prompt.perObject = {Answer::All};
        op.run(*m);
        EXPECT_FALSE(m->Changed) << "a change of nothing marks the model";
    }
}

// ------------------------------------------------------ colour replacement

TEST(ModelNaming, PlacementColoursChangeOnlyWhereTheOldColourIs)
{
    struct Case
    {
        const char *what;
        qint32 oldColor, newColor;
        std::vector<qint32> expected;  // the entity's three placements, then the other entity's
        bool marked;
    };
    const Case cases[] = {
        {"old colour replaced in every placement of the entity", 1, 9, {9, 2, 9, 1}, true},
        {"no placement has the old colour", 5, 9, {1, 2, 1, 1}, false},
        {"old and new equal", 1, 1, {1, 2, 1, 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The table serves both methods, since entities and relations must follow the same rules.
        for (int kind : {int(soEntity), int(soRelation)}) {
            TDocFixture f;
            auto m = f.NewModel();
            TEntity *e = build::Entity(*m, QStringLiteral("E"));
            // The other object's placement starts with colour 1 as well and must keep it: the
            // replacement goes by object ID, not by colour alone.
            TEntity *other = build::Entity(*m, QStringLiteral("O"));
            TRelace *r = build::Relation(*m, *e, *other);
            TRelace *r2 = build::Relation(*m, *other, *e);
            // The cast gives the conditional operator a common type, which it would not find for
            // pointers to two sibling classes.
            TBase *target = kind == soEntity ? static_cast<TBase *>(e) : r;
            TBase *rest = kind == soEntity ? static_cast<TBase *>(other) : r2;
            std::vector<Tsubmod_item *> items;
            // The target starts with 1, 2, 1 and the other object with 1, so replacing 1 by 9
            // gives 9, 2, 9, 1.
            for (auto [obj, color] : {std::pair<TBase *, qint32>{target, 1}, {target, 2}, {target, 1}, {rest, 1}}) {
                Tsubmod_item *p = m->AddSubmodelItem(obj);
                p->Color = color;
                items.push_back(p);
            }
            m->SetModified(false);
            if (kind == soEntity)
                m->ReplaceEntityColor(e->ID(), c.oldColor, c.newColor);
            else
                m->ReplaceRelationColor(r->ID(), c.oldColor, c.newColor);
            std::vector<qint32> colors;
            for (Tsubmod_item *p : items)
                colors.push_back(p->Color);
            EXPECT_EQ(colors, c.expected) << "kind " << kind;
            EXPECT_EQ(m->Changed, c.marked) << "kind " << kind;
        }
    }
}

TEST(ModelNaming, DfdColoursChangeInTheCopiesOfAnOriginal)
{
    TDocFixture f;
    auto m = f.NewModel();
    // A `parentId` of 0 makes an original; a copy carries the ID of its original there. This link
    // decides which items a replacement reaches.
    auto addTerminator = [&](qint32 parentId, qint32 color) {
        auto *t = m->Terminators.AddNewItem();
        t->ParentId = parentId;
        t->Color = color;
        return t;
    };
    TTerminator *original = addTerminator(0, 1);
    TTerminator *copyOld = addTerminator(original->ID(), 1);
    TTerminator *copyOther = addTerminator(original->ID(), 2);
    // Has the old colour but no link to the original, so it must stay as it is.
    TTerminator *stranger = addTerminator(0, 1);
    m->SetModified(false);

    m->ReplaceTerminatorColor(*copyOld, 1, 9);  // a copy given changes nothing
    EXPECT_EQ(copyOld->Color, 1);
    EXPECT_FALSE(m->Changed);

    m->ReplaceTerminatorColor(*original, 1, 9);
    EXPECT_EQ(original->Color, 1);  // the caller recoloured it already
    EXPECT_EQ(copyOld->Color, 9);
    EXPECT_EQ(copyOther->Color, 2);
    EXPECT_EQ(stranger->Color, 1);
    EXPECT_TRUE(m->Changed);

    auto *store = m->DataStores.AddNewItem();
    auto *storeCopy = m->DataStores.AddNewItem();
    storeCopy->ParentId = store->ID();
    storeCopy->Color = 3;
    auto *flow = m->DataFlows.AddNewItem();
    auto *flowCopy = m->DataFlows.AddNewItem();
    flowCopy->ParentId = flow->ID();
    flowCopy->Color = 3;
    m->SetModified(false);
    // No copy has colour 4, so neither call may mark the model; one check of the flag covers both.
    m->ReplaceDataStoreColor(*store, 4, 5);
    m->ReplaceDataFlowColor(*flow, 4, 5);
    EXPECT_FALSE(m->Changed);
    // The new colours differ, 5 for the store and 6 for the flow, so a mix-up of the two lists
    // would show.
    m->ReplaceDataStoreColor(*store, 3, 5);
    m->ReplaceDataFlowColor(*flow, 3, 6);
    EXPECT_EQ(storeCopy->Color, 5);
    EXPECT_EQ(flowCopy->Color, 6);
    EXPECT_TRUE(m->Changed);
}

}  // namespace
