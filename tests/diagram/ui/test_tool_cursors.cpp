// Each tool shows its own cursor on the canvas: the placement tools their
// drawn pictures, the pointer the arrow, the zoom tools leave it alone.

#include "design_fixture.h"

#include "diagram/ui/toolcursors.h"

namespace {

// Drawn cursors are told apart by their pixels, which cursorPicture takes out of the cursor as an
// image. The first test checks the numbered cursors 1 to 11 by themselves; the second selects
// tools in a window and compares the canvas cursor with the one of the expected number.
QImage cursorPicture(const QCursor &c)
{
    return c.pixmap().toImage();
}

} // namespace

TEST(ToolCursors, EveryDrawingCursorIsAPictureOfItsOwn)
{
    QList<QImage> seen;
    for (int number = 1; number <= 11; ++number) {
        SCOPED_TRACE(number);
        const QCursor c = DrawingCursor(number);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor);
        const QImage picture = cursorPicture(c);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.rect().contains(c.hotSpot()));
        // The list holds the pictures of all lower numbers, so by the end every pair has been
        // compared.
        EXPECT_FALSE(seen.contains(picture)) << "the same picture as another cursor";
        seen << picture;
    }
    EXPECT_EQ(DrawingCursor(0).shape(), Qt::ArrowCursor);
}

using ToolCursorWindow = DesignFixture;

TEST_F(ToolCursorWindow, TheCanvasShowsTheCursorOfTheChosenTool)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // A cursor of 0 stands for the plain arrow; the four relation tools share picture 2.
    const struct
    {
        int tool;
        int cursor;
    } cases[] = {
        {dtEntity, 1},      {dtIdentifying, 2},   {dtNonIdentifying, 2}, {dtInformational, 2},
        {dtManyToMany, 2},  {dtTitle, 3},         {dtNote, 4},           {dtSelfRelation, 11},
        {dtPointer, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        w->SelectTool(c.tool, false);
        const QCursor shown = w->Panel()->cursor();
        // A standard shape carries no pixmap, so the arrow can be checked only by its shape.
        if (c.cursor == 0) {
            EXPECT_EQ(shown.shape(), Qt::ArrowCursor);
        } else {
            ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
            EXPECT_EQ(cursorPicture(shown), cursorPicture(DrawingCursor(c.cursor)));
        }
    }
    // The process tools are tried in mode 1, the data-flow diagram.
    w->SwitchDiagramMode(1);
    for (const auto &[tool, cursor] : {std::pair{dtProcess, 7}, std::pair{dtDataFlow, 8}, std::pair{dtDataStore, 9},
                                       std::pair{dtTerminator, 10}}) {
        SCOPED_TRACE(tool);
        w->SelectTool(tool, false);
        EXPECT_EQ(cursorPicture(w->Panel()->cursor()), cursorPicture(DrawingCursor(cursor)));
    }
    w->Model()->SetModified(false);
}
