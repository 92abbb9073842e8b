#pragma once
// The drawing cursors of the diagram tools, drawn by the program: each
// placement tool shows what it places beside a small cross whose centre is
// the point that counts.  Numbers: 1 new entity, 2 relation, 3 title block,
// 4 note, 5 hand, 6 finger, 7 new process, 8 data flow, 9 new data store,
// 10 new terminator, 11 self relation; 0 is the plain arrow.

#include <QCursor>

QCursor DrawingCursor(int number);
// The cursor number a tool shows; -1 for the tools that leave the cursor
// as it is (the zoom tools).
int ToolCursorNumber(int tool);
