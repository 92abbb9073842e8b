// The arithmetic of the grid and colour widgets and the plan of the
// user-variable panel.

#include "editors_fixture.h"

#include "editors/grid_logic.h"
#include "editors/uvedit_plan.h"
#include "model/Variables.h"
#include "model/struct_templates.h"

#include <gtest/gtest.h>

namespace {

// Checks editor calculations that need no widget: spreading grid columns over a width, row height,
// caption colour, the controls planned for user variables, and comma-separated lists. The tables
// pair inputs with expected results and run one test per row, named after the row. For user
// variables the data goes round: editor definitions and stored variables become a plan of
// controls, the plan carries the shown values, and storing writes them back to a variable list.
struct TSpreadCase
{
    const char *name;
    QStringList design;
    // The width available for spreading is client minus column0. The default width stands in for a
    // design entry that is missing or not a number.
    int columns, column0, client, defaultWidth;
    std::vector<int> widths;  // empty: nothing spread
};

class SpreadTable : public ::testing::TestWithParam<TSpreadCase>
{
};

TEST_P(SpreadTable, Widths)
{
    const TSpreadCase &c = GetParam();
    EXPECT_EQ(SpreadColumnWidths(c.design, c.columns, c.column0, c.client, c.defaultWidth), c.widths);
}

// Column 0 keeps its width and the rest share what remains by their design widths, each ending one
// below its share. In the first row 420 - 20 = 400 is split 100 to 300, giving 99 and 299. In the
// second, "x" and the missing entry both count as 64, so 128 splits evenly into 63 and 63. Design
// sums of 0 and of -5 + 3 = -2 spread nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadTable,
    ::testing::Values(TSpreadCase{"Proportional", {"20", "100", "300"}, 3, 20, 420, 64, {99, 299}},
                      TSpreadCase{"MissingAndBadLinesTakeTheDefault", {"20", "x"}, 3, 20, 148, 64, {63, 63}},
                      TSpreadCase{"OneColumnNeverSpreads", {"20"}, 1, 20, 500, 64, {}},
                      TSpreadCase{"ZeroSumDoesNotDivide", {"20", "0", "0"}, 3, 20, 500, 64, {}},
                      TSpreadCase{"NegativeSumDoesNotDivide", {"20", "-5", "3"}, 3, 20, 500, 64, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridLogic, RowHeightFromTheTextHeight)
{
    // The heights agree with six fifths of the text height, cut to a whole number: 16 gives 19.2
    // and so 19, 13 gives 15.6 and so 15.
    const std::vector<std::pair<int, int>> cases{{13, 15}, {10, 12}, {16, 19}, {0, 0}};
    for (const auto &[text, row] : cases)
        EXPECT_EQ(RowHeightForTextHeight(text), row) << text;
}

TEST(GridLogic, PanelCaptionColour)
{
    constexpr qint32 black = 0, white = 0xFFFFFF;
    // Red is the lowest byte of the colour. The rows 0x7F and 0x80 sit on both sides of the limit
    // where the caption turns from white to black. The system colour has the low byte 5, which
    // would mean white if read as red, yet black is expected, so such values must be told apart
    // first.
    const std::vector<std::pair<qint32, qint32>> cases{
        {0x0000FF, black},         // pure red
        {0xFF0000, white},         // pure blue
        {0x00007F, white},         // red part 127
        {0x000080, black},         // red part 128
        {qint32(0x80000005), black},  // a system colour
    };
    for (const auto &[colour, caption] : cases)
        EXPECT_EQ(PanelCaptionColor(colour), caption) << std::hex << colour;
}

// ---- the user-variable panel's plan

class UserVariablePlan : public ::testing::Test
{
protected:
    TEditorsFixture f;

    // Adds an editor with a caption and an order. Level and enabled have defaults that put the
    // editor in the entity plan, so a test names them only to keep one out.
    TUserEdit *Add(TList_UserEdit &list, const QString &name, quint8 type, const QString &def, qint32 order,
                   quint8 level = ulEntity, bool enabled = true)
    {
        TUserEdit *e = TDocFixture::AddEditor(list, name, level, type, def, enabled);
        e->Caption = name + QStringLiteral(":");
        e->Ord = order;
        return e;
    }
};

// Editors come from the model, the override and the definition. The three that share order 1 must
// appear in that sequence, and First precedes them through its order 0 although it was added
// later. The disabled editor, the one for attributes and the one of type 7 get no control.
TEST_F(UserVariablePlan, KindsOrderAndSources)
{
    Add(f.Def->UserEdits, QStringLiteral("FromDefinition"), ueText, QStringLiteral("d"), 1);
    Add(f.Override->UserEdits, QStringLiteral("FromOverride"), ueText, QStringLiteral("o"), 1);
    Add(f.Model->UserEdits, QStringLiteral("FromModel"), ueText, QStringLiteral("m"), 1);
    Add(f.Model->UserEdits, QStringLiteral("First"), ueBoolean, QStringLiteral("1"), 0);
    Add(f.Model->UserEdits, QStringLiteral("Disabled"), ueText, QString(), 0, ulEntity, false);
    Add(f.Model->UserEdits, QStringLiteral("OtherKind"), ueText, QString(), 0, ulAttribute);
    Add(f.Model->UserEdits, QStringLiteral("UnknownType"), 7, QString(), 0);
    TListVars vars;
    const auto plan = PlanUserVariableControls(*f.Model, ulEntity, vars);
    QStringList names;
    for (const TUVControl &c : plan)
        names << c.Variable;
    EXPECT_EQ(names, (QStringList{"First", "FromModel", "FromOverride", "FromDefinition"}));
    // The boolean editor becomes the control of kind 1.
    EXPECT_EQ(plan[0].Kind, 1);
    EXPECT_EQ(plan[1].Text, QStringLiteral("m"));
}

struct TValueCase
{
    const char *name;
    quint8 type;
    QString defaultText, items;
    QString stored;  // "" with missing: no variable
    bool missing;
    QString text;
    bool checked;
    // The position in the item list, or -1 when nothing is selected, as for texts and checks.
    int selected;
    QString written;  // what storing writes back
};

class UserVariableValueTable : public ::testing::TestWithParam<TValueCase>
{
};

TEST_P(UserVariableValueTable, ValueAndStore)
{
    const TValueCase &c = GetParam();
    TEditorsFixture f;
    TUserEdit *e = TDocFixture::AddEditor(f.Model->UserEdits, QStringLiteral("V"), ulEntity, c.type, c.defaultText);
    e->Items = c.items;
    TListVars vars;
    if (!c.missing) {
        // A boolean is added as a real boolean, with "-1" in the table standing for true.
        if (c.type == ueBoolean)
            vars.AddBoolean(QStringLiteral("V"), c.stored == u"-1");
        else
            vars.AddString(QStringLiteral("V"), c.stored);
    }
    auto plan = PlanUserVariableControls(*f.Model, ulEntity, vars);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].Text, c.text);
    EXPECT_EQ(plan[0].Checked, c.checked);
    EXPECT_EQ(plan[0].Selected, c.selected);
    // A separate empty list, so the result comes from storing and not from the variable that was
    // read.
    TListVars out;
    StoreUserVariableValues(plan, out);
    QString written;
    out.TryGetString(QStringLiteral("V"), written);
    EXPECT_EQ(written, c.written);
}

// A stored value wins over the default. For checks, a blank default or a zero with blanks around
// it is false and "yes" is true, written back as 0 and -1. Choices ignore case and outer blanks,
// so " beta " selects Beta and writes the item's own spelling. An unknown value falls back to item
// 0. The quoted comma does not split its item, which leaves gamma at position 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserVariableValueTable,
    ::testing::Values(
        TValueCase{"TextFromVariable", ueText, "def", "", "mine", false, "mine", false, -1, "mine"},
        TValueCase{"TextDefault", ueText, "def", "", "", true, "def", false, -1, "def"},
        TValueCase{"CheckStoredMinusOne", ueBoolean, "0", "", "-1", false, "", true, -1, "-1"},
        TValueCase{"CheckDefaultZeroWithBlanks", ueBoolean, " 0 ", "", "", true, "", false, -1, "0"},
        TValueCase{"CheckDefaultBlank", ueBoolean, "  ", "", "", true, "", false, -1, "0"},
        TValueCase{"CheckDefaultOther", ueBoolean, "yes", "", "", true, "", true, -1, "-1"},
        TValueCase{"ChoiceMatchesWithoutCase", ueEnum, "", "alpha,Beta,gamma", " beta ", false, "", false, 1, "Beta"},
        TValueCase{"ChoiceFallsBackToTheFirst", ueEnum, "", "alpha,Beta", "delta", false, "", false, 0, "alpha"},
        TValueCase{"ChoiceDefault", ueEnum, "gamma", "alpha,\"Beta, quoted\",gamma", "", true, "", false, 2, "gamma"},
        TValueCase{"ChoiceWithoutItemsWritesNothing", ueEnum, "x", "", "", true, "", false, -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Two editors may name the same variable. Both get a control, and storing goes through the plan in
// order, so the second overwrites the first and a single variable remains.
TEST_F(UserVariablePlan, TwoControlsOfOneVariableLeaveTheLaterValue)
{
    Add(f.Model->UserEdits, QStringLiteral("V"), ueText, QStringLiteral("a"), 0);
    Add(f.Model->UserEdits, QStringLiteral("V"), ueText, QStringLiteral("b"), 1);
    TListVars vars;
    auto plan = PlanUserVariableControls(*f.Model, ulEntity, vars);
    ASSERT_EQ(plan.size(), 2u);
    plan[0].Text = QStringLiteral("first");
    plan[1].Text = QStringLiteral("second");
    StoreUserVariableValues(plan, vars);
    EXPECT_EQ(vars.GetString(QStringLiteral("V")), QStringLiteral("second"));
    EXPECT_EQ(vars.CountVariables(), 1);
}

// Blanks around a part are dropped, a comma inside quotes belongs to its part, and an empty text
// gives no parts instead of one empty part.
TEST(CommaText, Split)
{
    EXPECT_EQ(SplitCommaText(QStringLiteral("a, b ,c")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(SplitCommaText(QStringLiteral("\"x, y\",z")), (QStringList{"x, y", "z"}));
    EXPECT_EQ(SplitCommaText(QString()), QStringList());
}

} // namespace
