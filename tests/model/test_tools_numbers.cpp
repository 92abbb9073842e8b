// Numbers, points and colours.
#include "model/tools.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <climits>

// Checks the small integer, point and colour helpers with tables of inputs and expected results,
// concentrating on edges such as swapped bounds, negative halves and int limits. The tests share
// no state and can run in any order. Only the random point test depends on chance, so it checks a
// range and a spread instead of exact values.
TEST(ToolsNumbers, IsBetweenTakesTheBoundsInEitherOrder)
{
    const struct { int value, a, b; bool between; } cases[] = {
        {5, 7, 3, true}, {5, 3, 7, true}, {3, 7, 3, true}, {7, 7, 3, true},
        {8, 7, 3, false}, {2, 3, 7, false}, {-1, -1, -1, true}, {0, -1, -3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.a << ".." << c.b);
        EXPECT_EQ(IsBetween(c.value, c.a, c.b), c.between);
    }
}

TEST(ToolsNumbers, LargerAndSmallerOf)
{
    EXPECT_EQ(LargerOf(-2, 3), 3);
    EXPECT_EQ(SmallerOf(-2, 3), -2);
    EXPECT_EQ(BoolToInt(true), 1);
}

TEST(ToolsNumbers, GetMidPointTruncatesTowardZero)
{
    // Halves are cut toward zero: -3 / 2 gives -1, where rounding down would give -2. In the last
    // row the plain sum of the x values, INT_MAX + INT_MAX - 2, would not fit an int.
    const struct { QPoint p, q, mid; } cases[] = {
        {{-3, 0}, {0, 0}, {-1, 0}},
        {{3, 5}, {0, 0}, {1, 2}},
        {{-3, -5}, {0, 0}, {-1, -2}},
        {{10, 20}, {30, 40}, {20, 30}},
        {{INT_MAX, INT_MIN}, {INT_MAX - 2, INT_MIN + 2}, {INT_MAX - 1, INT_MIN + 1}}, // no overflow
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        EXPECT_EQ(GetMidPoint(c.p, c.q), c.mid);
    }
}

// Sharing an axis means an equal x or an equal y; swapped coordinates such as (1, 2) and (2, 1)
// match in neither.
TEST(ToolsNumbers, PointTests)
{
    EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
    EXPECT_TRUE(PointsShareAxis({1, 2}, {1, 9}));
    EXPECT_TRUE(PointsShareAxis({1, 2}, {9, 2}));
    EXPECT_FALSE(PointsShareAxis({1, 2}, {2, 1}));
    EXPECT_TRUE(IsZeroPoint({0, 0}));
    EXPECT_FALSE(IsZeroPoint({0, 1}));
    EXPECT_FALSE(IsZeroPoint({1, 0}));
}

TEST(ToolsNumbers, RandomDiagramPointStaysInItsSquare)
{
    // The square holds 200 values per axis, 20 to 219. An even spread puts about a fifth of the
    // 2000 draws below 60, so missing that end by chance is practically impossible.
    bool xLow = false, xHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const QPoint p = RandomDiagramPoint();
        ASSERT_GE(p.x(), 20);
        ASSERT_LE(p.x(), 219);
        ASSERT_GE(p.y(), 20);
        ASSERT_LE(p.y(), 219);
        xLow = xLow || p.x() < 60;
        xHigh = xHigh || p.x() > 180;
    }
    EXPECT_TRUE(xLow && xHigh); // spread over the square, not a constant
}

TEST(ToolsNumbers, ConvertCmToInchUsesTheDiagramDivisor)
{
    EXPECT_DOUBLE_EQ(ConvertCmToInch(2.53974359), 1.0);
    // 254 / 2.53974359 is about 100.01, while a divisor of 2.54 would give 100 and fail the strict
    // comparison.
    EXPECT_GT(ConvertCmToInch(254.0), 100.0); // not 2.54: 254 cm is a little over 100
    EXPECT_DOUBLE_EQ(ConvertCmToInch(0.0), 0.0);
}

TEST(ToolsNumbers, ContrastColorLooksAtTheRedByte)
{
    const qint32 black = 0, white = 0xFFFFFF;
    // Red is the lowest byte, and the contrast turns from white to black between 127 and 128.
    // Negative values give white whatever that byte holds: -1 has a red byte of 255, yet expects
    // white.
    const struct { qint32 colour, contrast; } cases[] = {
        {0x0000FF, black},          // pure red
        {0x000080, black},          // red 128
        {0x00007F, white},          // red 127
        {0xFFFF7F, white},          // bright cyan-ish, but red is low
        {0x00FF00, white},
        {0xFFFFFF, black},
        {0, white},
        {qint32(0x80000005u), white}, // a system colour
        {-1, white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        EXPECT_EQ(ContrastColor(c.colour), c.contrast);
        EXPECT_EQ(ContrastTextColor(c.colour), c.contrast);
    }
}
