// The index and alternate-key editors' logic on the entity editor's working
// lists: the kind by the definition's switches, the column commands, the
// order values after OK, name following and the validation lines.

#include "editors_fixture.h"

#include "editors/alterkey_session.h"
#include "editors/entity_session.h"
#include "editors/index_session.h"
#include "model/modelclock.h"
#include "model/struct_alterkey.h"
#include "model/struct_index.h"

#include <gtest/gtest.h>

namespace {

// Drives the index and alternate-key edit sessions the way their dialogs would, but without
// windows. SetUp builds a customer with three attributes, one index and one alternate key, then
// loads an entity session whose working lists the key sessions edit. A test loads a form from a
// key session, changes columns through Columns(), fills in the form, validates it and then
// accepts. Column changes stay inside the key session until Accept writes them to the entity
// session's lists. The model itself must stay untouched throughout, which saved bytes and the
// Changed flag confirm.
class KeySessions : public ::testing::Test
{
protected:
    // A fixed clock, so that the model saves to the same bytes twice.
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TEditorsFixture f;
    TAttribute *Id = nullptr, *Code = nullptr, *Label = nullptr;
    TIndex *Existing = nullptr;
    TAlterKey *Key = nullptr;
    // Declared after the model's fixture, so it is destroyed first and does not outlive the model
    // it refers to.
    std::unique_ptr<TEntityEditSession> Entity;
    TEntityForm EntityForm;

    // The creation order matters, because later tests use positions: ID is attribute 0, CODE is 1
    // and LABEL is 2. CODE has a role name, so the grids can show whether the role name or the
    // plain name is displayed.
    void SetUp() override
    {
        Id = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
        Id->Ord = 0;
        Code = build::Attribute(*f.Model, *f.Customer, QStringLiteral("CODE"));
        Code->Ord = 1;
        Code->ROLENAME = QStringLiteral("ShortCode");
        Label = build::Attribute(*f.Model, *f.Customer, QStringLiteral("LABEL"));
        Label->Ord = 2;
        // An index on LABEL, CODE whose items are stored in the other order.
        Existing = build::Index(*f.Model, *f.Customer, {Code, Label});
        Existing->SetName(QStringLiteral("IX_CUSTOMER"));
        Existing->STAND = true;
        // Item 0 is CODE and item 1 is LABEL, as they were built. With ordinals 1 and 0 the index
        // must read LABEL,CODE, so code that ignores Ord and uses list order gives the wrong text.
        static_cast<TIndex_item *>(f.Model->IndexItems.GetBase(0))->Ord = 1;
        static_cast<TIndex_item *>(f.Model->IndexItems.GetBase(1))->Ord = 0;
        // The descending mark sits on LABEL, the first column shown, so it also reveals a mark
        // that failed to travel with its column during sorting.
        static_cast<TIndex_item *>(f.Model->IndexItems.GetBase(1))->DESCENDING = true;
        Key = build::AlterKey(*f.Model, *f.Customer, {Code});
        Key->SetName(QStringLiteral("Code key"));
        Key->ALTERKEYNAME = QStringLiteral("AK_CODE");
        f.Model->AlterKeyItems.GetBase(0)->SetName(QStringLiteral("CODE"));
        // Building the model may have marked it as modified. Clearing the flag lets later checks
        // of Changed speak for the sessions alone.
        f.Model->SetModified(false);
        // Created last, when the index, the key and their items are complete, so that its working
        // lists start from the finished model.
        Entity = std::make_unique<TEntityEditSession>(*f.Model, *f.Customer);
        Entity->Load(EntityForm);
    }

    TIndex &WorkingIndex() { return *Entity->Index(0); }
    TAlterKey &WorkingKey() { return *Entity->AlterKey(0); }

    // "NAME ordinal A|D" of the entity editor's items of one key, in list order.
    template<class Item>
    static QStringList Items(const TNewList &list, TOwnerKey Item::*owner, qint32 id)
    {
        // The owner is a member pointer, so one helper serves index items and alternate-key items.
        // The cast skips entries of another type, and the id filter skips items of other keys.
        // Nothing is sorted here: the row order is the list's own and Ord is printed beside it, so
        // both get checked.
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i)
            if (auto *item = dynamic_cast<Item *>(list.GetItem(i)); item && item->*owner == id)
                rows << QStringLiteral("%1 %2 %3").arg(item->Name()).arg(item->Ord).arg(item->DESCENDING ? "D" : "A");
        return rows;
    }
};

// Goes through combinations of the two definition switches and the stored kind. The stored kind
// counts when both switches are on, a single switch forces its own kind, and with neither the
// stored kind is inverted.
TEST_F(KeySessions, IndexKindFollowsTheDefinitionSwitches)
{
    struct Case
    {
        // The first three are inputs: the two switches and the stored STAND. The last two are the
        // expected kind and whether the user is offered a choice between kinds.
        bool stand, expr, storedColumns, wantColumns, switchVisible;
    };
    const Case cases[] = {
        {true, true, true, true, true},    {true, true, false, false, true},
        {false, true, true, false, false}, {true, false, false, true, false},
        // Without either switch each kind turns into the other one.
        {false, false, true, false, false}, {false, false, false, true, false},
    };
    for (const Case &c : cases) {
        f.SetOption(QStringLiteral("lIndexStandSupp"), c.stand);
        f.SetOption(QStringLiteral("lIndexExprSupp"), c.expr);
        // Set before the session is created and loaded, since Load has to work out the kind from
        // this value and the switches together.
        WorkingIndex().STAND = c.storedColumns;
        TIndexEditSession s(*f.Model, WorkingIndex(), Entity->IndexItems, Entity->Attributes);
        TIndexForm form;
        s.Load(form);
        EXPECT_EQ(s.ColumnIndexMode(), c.wantColumns) << c.stand << c.expr << c.storedColumns;
        EXPECT_EQ(s.KindSwitchVisible(), c.switchVisible);
        // Switching to the other kind lands on what the definition has.
        s.SetIndexKind(!c.wantColumns);
        // The request takes effect only when both switches are on. With stand on and expr off, for
        // example, the index shows columns, and asking for the expression kind leaves it at
        // columns.
        EXPECT_EQ(s.ColumnIndexMode(), (c.stand && c.expr) ? !c.wantColumns : c.wantColumns)
            << c.stand << c.expr << c.storedColumns;
    }
}

// Follows one edit from the loaded columns to the stored items, checking at each stage which list
// has changed and which has not.
TEST_F(KeySessions, IndexColumnsLoadInOrderAndOkNumbersThemAndReplacesTheItems)
{
    f.SetOption(QStringLiteral("lIndexStandSupp"), true);
    // Taken before the session exists and compared after Accept. The fixed clock keeps the time of
    // saving from making the two differ.
    const QByteArray before = SaveBinary(*f.Model);
    TIndexEditSession s(*f.Model, WorkingIndex(), Entity->IndexItems, Entity->Attributes);
    TIndexForm form;
    s.Load(form);
    EXPECT_EQ(s.ColumnListText(), QStringLiteral("LABEL,CODE"));
    TGridRows columns(2), attributes(2);
    s.FillColumnGrid(columns);
    // Cell takes the column first, then the row, and row 0 is the header. This is the first index
    // column, LABEL, which SetUp marked as descending.
    EXPECT_EQ(columns.Cell(1, 1), QStringLiteral("Desc"));
    s.FillAttributeGrid(attributes);
    // One header row plus the three attributes of the customer.
    EXPECT_EQ(attributes.RowCount(), 4);
    // Row 1 is ID, the one primary key attribute, which the grid marks with K.
    EXPECT_EQ(attributes.Cell(0, 1), QStringLiteral("K"));
    EXPECT_EQ(attributes.Cell(1, 2), QStringLiteral("ShortCode")) << "the role name before the name";

    EXPECT_FALSE(s.Columns().Add(2)) << "LABEL is a column already";
    // The argument of Add is a position in the attribute list, here ID. The new column goes to the
    // end: LABEL,CODE,ID.
    EXPECT_TRUE(s.Columns().Add(0));
    // There are just three attributes, so position 7 is refused and the columns stay as they were.
    EXPECT_FALSE(s.Columns().Add(7));
    // Move takes a column position and a step. ID goes up one place, giving LABEL,ID,CODE; the
    // next two calls would leave the list at its top and bottom, so they return false.
    EXPECT_TRUE(s.Columns().Move(2, -1));
    EXPECT_FALSE(s.Columns().Move(0, -1));
    EXPECT_FALSE(s.Columns().Move(2, 1));
    // LABEL was loaded as descending, so this turns it ascending, which is why the stored item
    // later reads "LABEL 0 A".
    EXPECT_TRUE(s.Columns().ToggleDescending(0));
    // Position 2 is CODE after the move, so LABEL,ID remains.
    EXPECT_TRUE(s.Columns().Remove(2));
    EXPECT_EQ(s.ColumnListText(), QStringLiteral("LABEL,ID"));
    EXPECT_EQ(Entity->IndexItems.Count(), 2) << "the entity editor's list waits for OK";

    form.Name = QStringLiteral("IX_LABEL");
    form.Unique = true;
    ASSERT_TRUE(s.Validate(form));
    s.Accept(form);
    // The old items of this index are gone and the new ones are numbered from 0 in the order
    // shown. ID gets 1 although it is the first attribute of the entity.
    EXPECT_EQ(Items<TIndex_item>(Entity->IndexItems, &TIndex_item::INDEXID, WorkingIndex().ID()),
              (QStringList{"LABEL 0 A", "ID 1 A"}));
    EXPECT_EQ(WorkingIndex().Name(), QStringLiteral("IX_LABEL"));
    EXPECT_TRUE(WorkingIndex().UNIQUE);
    EXPECT_EQ(SaveBinary(*f.Model), before) << "the model changes with the entity editor's OK only";
    EXPECT_FALSE(f.Model->Changed);
}

// Checks the list of complaints and what the user is shown. Validate must agree with
// ValidationLines, returning true exactly when there are no lines.
TEST_F(KeySessions, IndexValidationLines)
{
    f.SetOption(QStringLiteral("lIndexStandSupp"), true);
    f.SetOption(QStringLiteral("lIndexExprSupp"), true);
    // Makes the blank and the hyphen invalid in names, which the "IX-A" row depends on.
    f.Def->InvalidCharacters = QStringLiteral(" -");
    struct Case
    {
        const char *name;
        bool columns;
        bool dropColumns;
        const char *expression;
        QStringList lines;
    };
    // A column index needs at least one column and an expression index needs a nonblank
    // expression. The fourth row still has its two columns, yet they do not count for an
    // expression index; the fifth has none and passes on its expression. An empty name yields the
    // line for emptiness without a second one about characters, and several complaints keep the
    // order name, then content.
    const Case cases[] = {
        {"IX_A", true, false, "", {}},
        {"  ", true, false, "", {"Název indexu je prázdný"}},
        {"IX_A", true, true, "", {"Index je prázdný"}},
        {"IX_A", false, false, "  ", {"Index je prázdný"}},
        {"IX_A", false, true, "upper(CODE)", {}},
        {"IX-A", true, false, "", {"Spatny nazev indexu \"IX-A\""}},
        {"", false, false, "", {"Název indexu je prázdný", "Index je prázdný"}},
    };
    for (const Case &c : cases) {
        TIndexEditSession s(*f.Model, WorkingIndex(), Entity->IndexItems, Entity->Attributes);
        TIndexForm form;
        s.Load(form);
        // Must follow Load, which sets the kind from the stored index. Both switches are on, so
        // either kind can be chosen.
        s.SetIndexKind(c.columns);
        // Removing position 0 shifts the rest down, so the loop empties the list and stops when
        // Remove returns false.
        if (c.dropColumns)
            while (s.Columns().Remove(0)) {
            }
        form.Name = QString::fromUtf8(c.name);
        form.Expression = QString::fromUtf8(c.expression);
        EXPECT_EQ(s.ValidationLines(form), c.lines) << c.name;
        // The prompt is shared by the cases, so messages left from an earlier case would spoil the
        // comparison below.
        f.Prompt.messages.clear();
        EXPECT_EQ(s.Validate(form), c.lines.isEmpty());
        if (!c.lines.isEmpty()) {
            // The complaints arrive as one message with a line break between them, not as one
            // message per complaint.
            EXPECT_EQ(f.Prompt.messages, QStringList{c.lines.join(u'\n')});
        }
        EXPECT_EQ(WorkingIndex().Name(), QStringLiteral("IX_CUSTOMER")) << "validation changes nothing";
        EXPECT_EQ(Entity->IndexItems.Count(), 2);
    }
}

// A name that is too long is not a validation error. The 11 characters of IX_LONGNAME pass, and
// the index ends up with the first six, IX_LON.
TEST_F(KeySessions, IndexNameIsCutToTheDefinitionsLengthWhenSaved)
{
    f.SetOption(QStringLiteral("lIndexStandSupp"), true);
    f.Def->MaxLengthIndexName = 6;
    TIndexEditSession s(*f.Model, WorkingIndex(), Entity->IndexItems, Entity->Attributes);
    TIndexForm form;
    s.Load(form);
    form.Name = QStringLiteral("IX_LONGNAME");
    ASSERT_TRUE(s.Validate(form));
    s.Accept(form);
    EXPECT_EQ(WorkingIndex().Name(), QStringLiteral("IX_LON"));
}

// The physical name follows the name as long as it still equals what the previous name gives. A
// physical name typed by the user is left alone.
TEST_F(KeySessions, AlterKeyPhysicalNameFollowing)
{
    struct Case
    {
        bool off;
        const char *previous, *name, *physical, *expected;
    };
    // CodeKey equals its previous name, so it becomes Other, and "Other key" becomes Other_key
    // through the default character. AK_CODE does not match CodeKey, so it stays. The fourth row
    // matches but following is switched off. In the last row both old values are empty, which
    // counts as a match.
    const Case cases[] = {
        {false, "CodeKey", "Other", "CodeKey", "Other"},
        {false, "CodeKey", "Other key", "CodeKey", "Other_key"},
        {false, "CodeKey", "Other", "AK_CODE", "AK_CODE"},
        {true, "CodeKey", "Other", "CodeKey", "CodeKey"},
        {false, "", "Other", "", "Other"},
    };
    f.Def->DefaultChar = QStringLiteral("_");
    TAlterKeyEditSession s(*f.Model, WorkingKey(), Entity->AlterKeyItems, Entity->Attributes);
    for (const Case &c : cases) {
        // Changed while the same session stays open, so the session has to look at the setting
        // when it is called.
        f.Environment.AlterKeyFollowingOff = c.off;
        EXPECT_EQ(s.FollowPhysicalName(QString::fromUtf8(c.previous), QString::fromUtf8(c.name),
                                       QString::fromUtf8(c.physical)),
                  QString::fromUtf8(c.expected))
            << c.previous << " -> " << c.name;
    }
    // A physical name made of blanks counts as empty and is filled from the name; the nonblank AK
    // below is kept.
    EXPECT_EQ(s.FillEmptyPhysicalName(QStringLiteral("Other"), QStringLiteral(" ")), QStringLiteral("Other"));
    EXPECT_EQ(s.FillEmptyPhysicalName(QStringLiteral("Other"), QStringLiteral("AK")), QStringLiteral("AK"));
}

TEST_F(KeySessions, NewAlterKeyGetsThePhysicalNameOfItsName)
{
    // The test takes ownership of the new key and frees it at the end. It must outlive the
    // session, which works on it by reference.
    std::unique_ptr<TAlterKey> key(Entity->NewAlterKey());
    key->SetName(QStringLiteral("Label key"));
    TAlterKeyEditSession s(*f.Model, *key, Entity->AlterKeyItems, Entity->Attributes);
    TAlterKeyForm form;
    s.Load(form);
    EXPECT_EQ(form.PhysicalName, f.Model->MakeAlterKeyName(QStringLiteral("Label key")));
    // Without this the comparison above would also pass if both sides were empty.
    EXPECT_FALSE(form.PhysicalName.isEmpty());
}

TEST_F(KeySessions, AlterKeyValidationLines)
{
    f.Def->InvalidCharacters = QStringLiteral(" -");
    struct Case
    {
        const char *name, *physical;
        bool dropColumns;
        QStringList lines;
    };
    // The complaints come in a fixed order: name, physical name, columns. The last row breaks all
    // three rules and expects all three lines, while AK-CODE is refused for its hyphen alone.
    const Case cases[] = {
        {"Code key", "AK_CODE", false, {}},
        {" ", "AK_CODE", false, {"Název alternativního klíče je prázdný"}},
        {"Code key", "", false, {"Fyzický název alternativního klíče je prázdný"}},
        {"Code key", "AK_CODE", true, {"Alternativní klíč je prázdný"}},
        {"Code key", "AK-CODE", false, {"Špatný název Unique"}},
        {"", "", true,
         {"Název alternativního klíče je prázdný", "Fyzický název alternativního klíče je prázdný",
          "Alternativní klíč je prázdný"}},
    };
    for (const Case &c : cases) {
        // A new session per case, so a column dropped in one case is back in the next; nothing was
        // accepted in between.
        TAlterKeyEditSession s(*f.Model, WorkingKey(), Entity->AlterKeyItems, Entity->Attributes);
        TAlterKeyForm form;
        s.Load(form);
        // One call is enough, because the key has CODE as its single column.
        if (c.dropColumns)
            s.Columns().Remove(0);
        form.Name = QString::fromUtf8(c.name);
        form.PhysicalName = QString::fromUtf8(c.physical);
        EXPECT_EQ(s.ValidationLines(form), c.lines) << c.name << "/" << c.physical;
        EXPECT_EQ(s.Validate(form), c.lines.isEmpty());
        EXPECT_EQ(WorkingKey().ALTERKEYNAME, QStringLiteral("AK_CODE")) << "validation changes nothing";
        EXPECT_EQ(Entity->AlterKeyItems.Count(), 1);
    }
}

TEST_F(KeySessions, AlterKeyOkReplacesItsItemsInShownOrder)
{
    // Turns on descending items for alternate keys, which the toggle further down relies on.
    f.SetOption(QStringLiteral("lAlterKeyItDescendSupp"), true);
    TAlterKeyEditSession s(*f.Model, WorkingKey(), Entity->AlterKeyItems, Entity->Attributes);
    TAlterKeyForm form;
    s.Load(form);
    EXPECT_EQ(s.ColumnListText(), QStringLiteral("CODE"));
    TGridRows columns(2);
    s.FillColumnGrid(columns);
    EXPECT_EQ(columns.Cell(0, 1), QStringLiteral("ShortCode"));
    // Position 1 is CODE, which is the key's column already, so it cannot be added twice.
    EXPECT_FALSE(s.Columns().Add(1));
    // LABEL and then ID are appended, giving CODE,LABEL,ID. Moving position 0 down by one gives
    // LABEL,CODE,ID, and the toggle at position 2 marks ID as descending.
    ASSERT_TRUE(s.Columns().Add(2));
    ASSERT_TRUE(s.Columns().Add(0));
    ASSERT_TRUE(s.Columns().Move(0, 1));
    ASSERT_TRUE(s.Columns().ToggleDescending(2));
    EXPECT_EQ(s.ColumnListText(), QStringLiteral("LABEL,CODE,ID"));
    form.Name = QStringLiteral("Natural key");
    form.PhysicalName = QStringLiteral("AK_NATURAL");
    form.Description = QStringLiteral("what users type");
    form.Notes = QStringLiteral("checked");
    ASSERT_TRUE(s.Validate(form));
    s.Accept(form);
    // Position, ordinal and direction must agree with the columns shown just before OK, with the
    // old single CODE item replaced by its new one at 1.
    EXPECT_EQ(Items<TAlterKeyItem>(Entity->AlterKeyItems, &TAlterKeyItem::ALTERKEYID, WorkingKey().ID()),
              (QStringList{"LABEL 0 A", "CODE 1 A", "ID 2 D"}));
    EXPECT_EQ(WorkingKey().Name(), QStringLiteral("Natural key"));
    EXPECT_EQ(WorkingKey().ALTERKEYNAME, QStringLiteral("AK_NATURAL"));
    EXPECT_EQ(WorkingKey().DESCRIPTION, QStringLiteral("what users type"));
    EXPECT_EQ(WorkingKey().NOTES, QStringLiteral("checked"));
    EXPECT_FALSE(f.Model->Changed);
}

} // namespace
