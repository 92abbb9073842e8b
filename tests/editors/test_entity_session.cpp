// The entity editor's logic: working lists, grid rows, delete rules, quick
// add, table-name following, validation lines, OK and Cancel.

#include "editors_fixture.h"

#include "editors/entity_session.h"
#include "model/struct_alterkey.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Exercises the entity editor's session without a window. Load fills a form and working copies of
// the entity's attributes and indexes; edits then touch those copies, and the model stays as it
// was until Accept hands the lists over, or Cancel drops them after a question if something
// changed. The fixture gives Customer two attributes and clears the model's changed flag, so a
// later change can be traced to the session. The table-driven suites build a fixture of their own
// for each case instead of using this one.
class EntitySession : public ::testing::Test
{
protected:
    TEditorsFixture f;
    TAttribute *Id = nullptr, *Name = nullptr;

    void SetUp() override
    {
        Id = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
        Id->Ord = 1;
        Name = build::Attribute(*f.Model, *f.Customer, QStringLiteral("NAME"));
        Name->DATATYPEID = TDocFixture::TypeVarchar;
        Name->LENGTH = 40;
        // ID is created first but gets order 1, and NAME gets 0. Creation order and sort order
        // thus disagree, and a load that ignored Ord would be caught.
        Name->Ord = 0;
        f.Model->SetModified(false);
    }

    // Names come in working-list order, so the result checks positions as well as content.
    QStringList AttributeNames(const TEntityEditSession &s) const
    {
        QStringList names;
        for (int i = 0; i < s.Attributes.Count(); ++i)
            names << s.Attribute(i)->Name();
        return names;
    }
};

TEST_F(EntitySession, LoadCopiesTheEntityAndSortsAttributesByOrder)
{
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    EXPECT_EQ(form.Name, QStringLiteral("Customer"));
    EXPECT_EQ(form.TableName, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(AttributeNames(s), (QStringList{"NAME", "ID"}));
    // Copies, not the model's objects.
    EXPECT_NE(s.Attribute(0), Name);
    // The copy keeps the ID of its source, so index and key items that refer to an attribute by
    // ATTRIBUTEID still match it.
    EXPECT_EQ(s.Attribute(0)->ID(), Name->ID());
}

TEST_F(EntitySession, AttributeGridRows)
{
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    s.Attribute(1)->NOTNULL = true;
    s.Attribute(0)->DESCRIPTION = QStringLiteral("the name");
    s.Attribute(0)->ROLENAME = QStringLiteral("Label");
    TGridRows grid(TEntityEditSession::acCount);
    s.FillAttributeGrid(grid);
    // Row 0 is the header, so two attributes make three rows and attribute i stands in row i + 1.
    ASSERT_EQ(grid.RowCount(), 3);
    // The role name "Label" replaces the attribute's name in the grid, while the column name stays
    // NAME. ID has no role name and shows its own name.
    const QStringList row1{"1", "", "Label", "NAME", "String(40)", "", "", "the name"};
    const QStringList row2{"2", "", "ID", "ID", "Integer", "Not Null", "", ""};
    for (int c = 0; c < TEntityEditSession::acCount; ++c) {
        EXPECT_EQ(grid.Cell(c, 1), row1.at(c)) << c;
        EXPECT_EQ(grid.Cell(c, 2), row2.at(c)) << c;
    }
    // The key is reported as a picture, which is why the second text of the row stays empty even
    // for the primary key.
    EXPECT_EQ(s.KeyPicture(*s.Attribute(1)), TKeyPicture::Key);
    EXPECT_EQ(s.KeyPicture(*s.Attribute(0)), TKeyPicture::None);
}

TEST_F(EntitySession, EntityWithoutAttributesShowsOneEmptyRowAndIgnoresKeyClicks)
{
    TEntity *empty = build::Entity(*f.Model, QStringLiteral("EMPTY"));
    TEntityEditSession s(*f.Model, *empty);
    TEntityForm form;
    s.Load(form);
    TGridRows grid(TEntityEditSession::acCount);
    s.FillAttributeGrid(grid);
    // A header and one blank row remain even with no attributes. The blank row carries no object,
    // so a click on it has nothing to toggle and must not mark the session modified.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.RowObject(1), nullptr);
    EXPECT_FALSE(s.ToggleAttributeCell(0, TEntityEditSession::acKey));
    EXPECT_FALSE(s.Modified);
}

// One double click: the model options and the kind of attribute, the column clicked, then the
// expected outcome. The expected pk value is checked against both PK and FORCEDPK, which have to
// move together.
struct TToggleCase
{
    const char *name;
    bool notNullSupp, uniqueSupp, pkNotNull, foreignKey;
    int column;
    bool changed, pk, notNull, unique;
};

class EntityToggleTable : public ::testing::TestWithParam<TToggleCase>
{
};

TEST_P(EntityToggleTable, DoubleClickOnACell)
{
    const TToggleCase &c = GetParam();
    TEditorsFixture f;
    // Options are set before the session exists, so the case's values hold from its construction
    // on.
    f.SetOption(QStringLiteral("lAtrNotNullSupp"), c.notNullSupp);
    f.SetOption(QStringLiteral("lAtrUniqueSupp"), c.uniqueSupp);
    f.SetOption(QStringLiteral("lPkNotNull"), c.pkNotNull);
    TAttribute *a = build::Attribute(*f.Model, *f.Customer, QStringLiteral("A"));
    if (c.foreignKey)
        a->SetFkSource(99, 98, 97);
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    // The return value and Modified must agree: a refused click leaves the session unmodified, so
    // a later Cancel has nothing to ask about.
    EXPECT_EQ(s.ToggleAttributeCell(0, c.column), c.changed);
    EXPECT_EQ(s.Modified, c.changed);
    EXPECT_EQ(s.Attribute(0)->PK, c.pk);
    EXPECT_EQ(s.Attribute(0)->FORCEDPK, c.pk);
    EXPECT_EQ(s.Attribute(0)->NOTNULL, c.notNull);
    EXPECT_EQ(s.Attribute(0)->UNIQUE, c.unique);
    // The click works on the session's copy; the pointer here is the model's own attribute, which
    // must keep its values without an Accept.
    EXPECT_FALSE(a->PK || a->NOTNULL || a->UNIQUE) << "the model's attribute changed";
}

using EC = TEntityEditSession;
// Compare the first two cases: the same click on the key column gives a key without not-null when
// lPkNotNull is off, and a key with not-null when it is on. A foreign key refuses the key click
// even with both support options on, and a column that is no switch changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityToggleTable,
    ::testing::Values(TToggleCase{"KeyOn", true, true, false, false, EC::acKey, true, true, false, false},
                      TToggleCase{"KeyOnForcesNotNull", true, true, true, false, EC::acKey, true, true, true, false},
                      TToggleCase{"KeyOfForeignKeyRefused", true, true, true, true, EC::acKey, false, false, false, false},
                      TToggleCase{"NotNull", true, true, false, false, EC::acNotNull, true, false, true, false},
                      TToggleCase{"NotNullUnsupported", false, true, false, false, EC::acNotNull, false, false, false, false},
                      TToggleCase{"Unique", true, true, false, false, EC::acUnique, true, false, false, true},
                      TToggleCase{"UniqueUnsupported", true, false, false, false, EC::acUnique, false, false, false, false},
                      TToggleCase{"OtherColumn", true, true, true, false, EC::acName, false, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EntitySession, DeleteRefusals)
{
    struct TCase
    {
        const char *name;
        // Receives the working copy at position 0, which is NAME because of its order 0.
        std::function<void(TEntityEditSession &, TAttribute &)> prepare;
        QString message;  // empty: deleted
    };
    const std::vector<TCase> cases{
        {"ForeignKey", [](TEntityEditSession &, TAttribute &a) { a.SetFkSource(5, 6, 7); },
         QStringLiteral("Cizi klic nemohu mazat")},
        {"InIndex",
         [this](TEntityEditSession &s, TAttribute &a) {
             // The item is made by the model's list but added to the session's, so the refusal has
             // to come from the working lists. An index added in the editor and not yet saved
             // therefore already protects its attributes.
             auto *item = static_cast<TIndex_item *>(f.Model->IndexItems.CreateItem());
             item->ATTRIBUTEID = a.ID();
             s.IndexItems.Add(item);
         },
         QStringLiteral("Atribut NAME je pouzivan v indexu\nNemohu ho smazat")},
        {"InAlternateKey",
         [this](TEntityEditSession &s, TAttribute &a) {
             auto *item = static_cast<TAlterKeyItem *>(f.Model->AlterKeyItems.CreateItem());
             item->ATTRIBUTEID = a.ID();
             s.AlterKeyItems.Add(item);
         },
         QStringLiteral(" Atribut NAME je používán v indexu.\nNemohu ho smazat")},
        {"Plain", [](TEntityEditSession &, TAttribute &) {}, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages collect in the shared prompt, so they are emptied before each case. The session
        // is new as well, which keeps one case's foreign key or index item out of the next.
        f.Prompt.messages.clear();
        TEntityEditSession s(*f.Model, *f.Customer);
        TEntityForm form;
        s.Load(form);
        c.prepare(s, *s.Attribute(0));
        const bool deleted = s.DeleteAttribute(0);
        EXPECT_EQ(deleted, c.message.isEmpty());
        EXPECT_EQ(s.Modified, deleted);
        EXPECT_EQ(AttributeNames(s), deleted ? QStringList{"ID"} : QStringList({"NAME", "ID"}));
        // A refusal gives exactly one message, a deletion gives none.
        EXPECT_EQ(f.Prompt.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // Even the successful deletion took away just a working copy, since no case calls Accept.
    EXPECT_EQ(f.Model->Attributes.Count(), 2);
}

TEST_F(EntitySession, QuickAddUsesTheTypedTableNameAndTheDefaultType)
{
    // With the entity name in the column rule, the new column reveals which table name was used:
    // the typed "CLIENT" or the stored "CUSTOMER".
    f.Model->RULECOLNAME = QStringLiteral("%entname%_%attname%");
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    // A name of blanks is empty after trimming, so nothing is created and null comes back. Callers
    // have to check for that.
    EXPECT_EQ(s.QuickAddAttribute(QStringLiteral("   "), QStringLiteral("T")), nullptr);
    TAttribute *a = s.QuickAddAttribute(QStringLiteral("  Email "), QStringLiteral("CLIENT"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), QStringLiteral("Email"));
    EXPECT_EQ(a->ENTITYID, f.Customer->ID());
    EXPECT_EQ(a->DATATYPEID, TDocFixture::TypeVarchar);
    EXPECT_EQ(a->LENGTH, 20);
    // A new attribute starts with its old column name equal to the current one.
    EXPECT_EQ(a->OldColName, a->COLNAME);
    EXPECT_TRUE(a->COLNAME.startsWith(QStringLiteral("CLIENT"))) << a->COLNAME.toStdString();
    // The new attribute goes to the end, at index 2 after NAME and ID.
    EXPECT_EQ(s.Attribute(2), a);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(f.Model->Attributes.Count(), 2) << "the model changes only at OK";
}

TEST_F(EntitySession, TableNameFollowsOnlyWhileDerived)
{
    struct TCase
    {
        const char *name;
        bool disabled;
        QString table;
        QString expected;
    };
    f.Model->RULETABLENAME = QStringLiteral("T_%entname%");
    // The table name counts as derived when it equals what the rule makes of the old entity name.
    // "MINE" does not match that, so it is taken as typed by hand and survives the rename.
    const QString derived = f.Model->MakeTableName(QStringLiteral("Old"));
    const std::vector<TCase> cases{
        {"Derived", false, derived, f.Model->MakeTableName(QStringLiteral("New"))},
        {"TypedByHand", false, QStringLiteral("MINE"), QStringLiteral("MINE")},
        {"SwitchedOff", true, derived, derived},
    };
    TEntityEditSession s(*f.Model, *f.Customer);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One session serves the three cases, so the switch has to be read at the time of the call
        // and not remembered from construction.
        f.Environment.EntityFollowingOff = c.disabled;
        EXPECT_EQ(s.FollowTableName(QStringLiteral("Old"), QStringLiteral("New"), c.table), c.expected);
    }
}

// The attributes to add, the names as typed in the form, and the expected lines in their exact
// order. An empty list means the input is valid.
struct TValidationCase
{
    const char *name;
    std::vector<std::pair<QString, QString>> attributes;  // name or role name, column
    QString entityName, tableName;
    QStringList lines;
};

class EntityValidationTable : public ::testing::TestWithParam<TValidationCase>
{
};

TEST_P(EntityValidationTable, Lines)
{
    const TValidationCase &c = GetParam();
    TEditorsFixture f;
    // A second entity gives the duplicate rules something to collide with. Customer's own names
    // are not reported against itself, as the "Clean" case shows.
    TEntity *other = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    other->SetName(QStringLiteral("Orders"));
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    for (const auto &[name, column] : c.attributes) {
        auto *a = static_cast<TAttribute *>(f.Model->Attributes.CreateItem());
        a->SetName(name);
        a->COLNAME = column;
        s.AddWorkingAttribute(a);
    }
    EXPECT_EQ(s.ValidationLines(c.entityName, c.tableName), c.lines);
}

// Comparison ignores case and surrounding blanks: "A" and " a " clash, as do "COL" and "col", and
// "Orders " clashes with the table ORDERS. A clashing pair gives one line, worded with the
// spelling of the first attribute. Blank names count as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityValidationTable,
    ::testing::Values(
        TValidationCase{"Clean", {{"A", "A"}, {"B", "B"}}, "Customer", "CUSTOMER", {}},
        TValidationCase{"DuplicateName", {{"A", "A1"}, {" a ", "A2"}}, "Customer", "CUSTOMER",
                        {"Duplicitní název atributu \"A\""}},
        TValidationCase{"DuplicateColumn", {{"A", "COL"}, {"B", "col"}}, "Customer", "CUSTOMER",
                        {"Duplicitní název sloupce \"COL\" v atributu \"A\""}},
        TValidationCase{"BlankNames", {}, "  ", " ", {"Název entity je prázdný", "Název tabulky je prázdný"}},
        TValidationCase{"OtherEntitysNames", {}, "orders", "Orders ",
                        {"Duplicitní název entity", "Duplicitni název tabulky"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EntitySession, DuplicateLinesStopAtTwentyButTheOtherRulesFollow)
{
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    for (int i = 0; i < 30; ++i)
        for (int k = 0; k < 2; ++k) {
            auto *a = static_cast<TAttribute *>(f.Model->Attributes.CreateItem());
            a->SetName(QStringLiteral("D%1").arg(i));
            // Names repeat in pairs but columns differ, such as C0_0 and C0_1, so the
            // duplicate-name rule is the one that fires for the attributes.
            a->COLNAME = QStringLiteral("C%1_%2").arg(i).arg(k);
            s.AddWorkingAttribute(a);
        }
    const QStringList lines = s.ValidationLines(QString(), QStringLiteral("CUSTOMER"));
    ASSERT_EQ(lines.size(), 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("Duplicitní název atributu \"D%1\"").arg(i));
    EXPECT_EQ(lines.at(20), QStringLiteral("Název entity je prázdný"));

    for (auto answer : {IUserPrompt::No, IUserPrompt::Cancel, IUserPrompt::Yes}) {
        f.Prompt.questions.clear();
        f.Prompt.answers = {answer};
        // Problems do not block saving outright: Yes lets it through, while No and Cancel both
        // stop it.
        EXPECT_EQ(s.Validate(QString(), QStringLiteral("CUSTOMER")), answer == IUserPrompt::Yes);
        // The lines are gathered into a single question, with the request to save at its end, so
        // the user answers once.
        ASSERT_EQ(f.Prompt.questions.size(), 1);
        EXPECT_TRUE(f.Prompt.questions.at(0).endsWith(QStringLiteral("\nOpravdu uložit ?")));
        EXPECT_TRUE(f.Prompt.questions.at(0).startsWith(lines.join(u'\n')));
    }
}

TEST_F(EntitySession, OkHandsTheWorkingListsToTheModelInGridOrder)
{
    TIndex *index = build::Index(*f.Model, *f.Customer, {Id});
    index->SetName(QStringLiteral("IX_ID"));
    index->STAND = true;
    // The ID is noted before OK, so the check at the end does not read the attribute through a
    // pointer from before the handover.
    const qint32 idOfId = Id->ID();
    f.Model->SetModified(false);
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    s.QuickAddAttribute(QStringLiteral("Email"), form.TableName);
    // Adding gives NAME, ID, Email; moving index 2 up by one gives NAME, Email, ID.
    s.MoveAttribute(2, -1);  // Email before ID
    form.Name = QStringLiteral("Client");
    form.Description = QStringList{QStringLiteral("who buys")};
    EXPECT_EQ(f.Model->Attributes.Count(), 2);
    s.Accept(form);
    EXPECT_TRUE(s.Accepted);
    EXPECT_TRUE(s.Modified);
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_EQ(f.Customer->Name(), QStringLiteral("Client"));
    EXPECT_EQ(f.Customer->DESCRIPTION, QStringList{QStringLiteral("who buys")});
    QStringList order;
    // Walks the model's own list, so both the stored sequence and the Ord values are checked. Ord
    // is numbered from 0 here, in grid order.
    for (const TAttribute *a : f.Model->Attributes)
        if (a->ENTITYID == f.Customer->ID())
            order << QStringLiteral("%1:%2").arg(a->Name()).arg(a->Ord);
    EXPECT_EQ(order, (QStringList{"NAME:0", "Email:1", "ID:2"}));
    ASSERT_EQ(f.Model->Indexes.Count(), 1);
    ASSERT_EQ(f.Model->IndexItems.Count(), 1);
    // The index item still points at ID after the handover, although that attribute changed its
    // position.
    EXPECT_EQ(f.Model->IndexItems.Item(0)->ATTRIBUTEID, idOfId);
    // Accept empties the working list because ownership passes to the model. Code that runs after
    // OK must take attributes from the model, not from the session.
    EXPECT_EQ(s.Attributes.Count(), 0) << "the model owns the objects now";
}

// OK is one operation of the document with the rules that follow it, so
// the edit ends the same from every place that opens the editor: a key
// added to the parent reaches the child, and the not-null of the child's
// foreign key sets the parent end of the relation.
TEST_F(EntitySession, OkCarriesTheRulesThatFollowTheEdit)
{
    TEntity *orders = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    orders->SetName(QStringLiteral("Orders"));
    f.Model->SYNCHPARCIALITY = true;
    TRelace *r = f.Model->AddRelation(f.Customer->ID(), orders->ID(), RelationCode::NonIdentifying);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->PARCIALITYPARENT, RelationCode::Mandatory);
    // One complete edit from Load to Accept. Each call opens a new session, because the previous
    // one gave its objects away at Accept.
    auto edit = [&](TEntity &e, const std::function<void(TEntityEditSession &, TEntityForm &)> &change) {
        TEntityEditSession s(*f.Model, e);
        TEntityForm form;
        s.Load(form);
        change(s, form);
        s.Accept(form);
    };
    // Counts instead of searching, so a key that reached the child twice would fail the test too.
    auto named = [&](const TEntity &e, const QString &name) {
        int n = 0;
        for (const TAttribute *a : f.Model->Attributes)
            n += a->ENTITYID == e.ID() && a->Name() == name;
        return n;
    };
    // The relation starts as mandatory, so false comes first to force a real change to optional.
    // True then has to bring it back.
    for (const bool notNull : {false, true}) {
        edit(*orders, [notNull](TEntityEditSession &s, TEntityForm &) {
            for (int i = 0; i < s.Attributes.Count(); ++i)
                if (s.Attribute(i)->IsForeignKey())
                    s.Attribute(i)->NOTNULL = notNull;
        });
        EXPECT_EQ(r->PARCIALITYPARENT, notNull ? RelationCode::Mandatory : RelationCode::Optional) << notNull;
    }
    // The edits above already marked the model, so the flag is cleared to tie the last check to
    // the parent's edit alone.
    f.Model->SetModified(false);
    // The attribute is added as a plain one and made a key on the working copy. The relation
    // passes it on to the child during Accept, where exactly one BRANCH is expected.
    edit(*f.Customer, [](TEntityEditSession &s, TEntityForm &form) {
        s.QuickAddAttribute(QStringLiteral("BRANCH"), form.TableName);
        for (int i = 0; i < s.Attributes.Count(); ++i)
            if (s.Attribute(i)->Name() == QStringLiteral("BRANCH"))
                s.Attribute(i)->PK = true;
    });
    EXPECT_EQ(named(*orders, QStringLiteral("BRANCH")), 1);
    EXPECT_TRUE(f.Model->Changed);
}

TEST_F(EntitySession, CancelAfterAddingAnIndexAsksAndYesKeepsTheModel)
{
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    s.AddIndex(s.NewIndex());
    f.Prompt.answers = {IUserPrompt::No};
    // False means the editor should stay open: the answer No keeps the session and its new index.
    EXPECT_FALSE(s.Cancel(form));
    EXPECT_EQ(s.Indexes.Count(), 1);
    f.Prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(s.Cancel(form));
    EXPECT_EQ(f.Prompt.questions.size(), 2);
    // A confirmed Cancel also resets Modified. The index was held by the session alone, so the
    // model has neither a new index nor a changed flag.
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(f.Model->Indexes.Count(), 0);
    EXPECT_FALSE(f.Model->Changed);
}

TEST_F(EntitySession, CancelWithoutChangesAsksNothing)
{
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    EXPECT_TRUE(s.Cancel(form));
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    const QString before = f.Customer->PKCONSTRAINT;
    TEntityEditSession s2(*f.Model, *f.Customer);
    TEntityForm form2;
    s2.Load(form2);
    // Nothing in the working lists changes here, just a field of the form. Cancel therefore has to
    // compare the form with the entity as well as look at the lists.
    form2.PkConstraint = QStringLiteral("PK_X");
    f.Prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(s2.Cancel(form2));
    // The first Cancel asked nothing, so this is the one question of the test.
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
    EXPECT_EQ(f.Customer->PKCONSTRAINT, before);
}

TEST_F(EntitySession, DeletingAnIndexTakesItsItems)
{
    TIndex *index = build::Index(*f.Model, *f.Customer, {Id, Name});
    index->STAND = true;
    index->SetName(QStringLiteral("IX"));
    TEntityEditSession s(*f.Model, *f.Customer);
    TEntityForm form;
    s.Load(form);
    TGridRows grid(TEntityEditSession::icCount);
    s.FillIndexGrid(grid);
    // The column text is put together from the index items, in the order in which the attributes
    // were given to the index.
    EXPECT_EQ(grid.Cell(TEntityEditSession::icColumns, 1), QStringLiteral("ID,NAME"));
    EXPECT_EQ(grid.Cell(TEntityEditSession::icDescend, 1), QStringLiteral("Asc"));
    s.DeleteIndex(0);
    // Items go with their index. Left behind, they would be handed to the model at OK and refer to
    // an index that no longer exists.
    EXPECT_EQ(s.IndexItems.Count(), 0);
    s.Accept(form);
    EXPECT_EQ(f.Model->Indexes.Count(), 0);
    EXPECT_EQ(f.Model->IndexItems.Count(), 0);
}

// The index list's direction column follows the fields' own directions,
// which is where a catalog read keeps them.
TEST_F(EntitySession, TheIndexListShowsTheDirectionOfItsFields)
{
    struct Case
    {
        const char *what;
        bool indexDescending;
        std::vector<bool> fields; // ID, NAME
        const char *shown;
    };
    const Case cases[] = {
        {"ascending", false, {false, false}, "Asc"},
        {"the only field descending", false, {true}, "Desc"},
        {"every field descending", false, {true, true}, "Desc"},
        {"the index descending", true, {false, false}, "Desc"},
        {"mixed", false, {false, true}, "Asc,Desc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const TAttribute *> attributes{Id, Name};
        // Cuts the list to the number of directions given: {true} leaves ID alone, so that case
        // has an index of one field.
        attributes.resize(c.fields.size());
        TIndex *index = build::Index(*f.Model, *f.Customer, attributes);
        index->STAND = true;
        index->DESCENDING = c.indexDescending;
        int n = 0;
        for (int i = 0; i < f.Model->IndexItems.Count(); ++i) {
            TIndex_item *item = f.Model->IndexItems.Item(i);
            // The model's items are set before the session loads them. Those of this index take
            // the directions in turn, and the count is checked afterwards so that no direction
            // goes unused.
            if (item->INDEXID == index->ID())
                item->DESCENDING = c.fields[n++];
        }
        ASSERT_EQ(n, int(c.fields.size()));
        TEntityEditSession s(*f.Model, *f.Customer);
        TEntityForm form;
        s.Load(form);
        TGridRows grid(TEntityEditSession::icCount);
        s.FillIndexGrid(grid);
        // Fields that agree are shown as one word; {false, true} gives "Asc,Desc", one word per
        // field. A descending index shows "Desc" even though its fields are not marked so.
        EXPECT_EQ(grid.Cell(TEntityEditSession::icDescend, 1), QString::fromLatin1(c.shown));
        s.Cancel(form);
        // The index is removed so that the next case again finds its own index in row 1.
        f.Model->ClearIndexes();
    }
}

TEST_F(EntitySession, RelationTreeListsParentsAndChildren)
{
    TEntity *order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    order->SetName(QStringLiteral("Order"));
    order->DEPENDENT = true;
    build::Relation(*f.Model, *f.Customer, *order);
    // A relation of Customer to itself counts on both sides. It is the single parent, and together
    // with ORDERS it makes two children, listed in the order the relations were built.
    build::Relation(*f.Model, *f.Customer, *f.Customer);
    TEntityEditSession s(*f.Model, *f.Customer);
    // The tree is available without a Load, so it does not depend on the form or the working
    // copies being filled.
    const TRelationTree tree = s.RelationTree();
    ASSERT_EQ(tree.Parents.size(), 1u);
    EXPECT_EQ(tree.Parents[0].Name, QStringLiteral("Customer"));
    ASSERT_EQ(tree.Children.size(), 2u);
    EXPECT_EQ(tree.Children[0].Name, QStringLiteral("Order"));
    EXPECT_TRUE(tree.Children[0].Dependent);
}

} // namespace
