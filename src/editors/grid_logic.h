#pragma once
// The arithmetic of the grid and colour widgets, apart from the widgets.

#include <QStringList>
#include <vector>

// The widths of columns 1.. spread over the client width in proportion to
// their design widths (ColWidth lines; a missing or non-numeric line
// counts as defaultWidth); column 0 keeps its width.  Empty when nothing
// is spread: one column only, or design widths that do not sum above 0.
std::vector<int> SpreadColumnWidths(const QStringList &designWidths, int columnCount, int column0Width,
                                    int clientWidth, int defaultWidth);

// The default row height for a font whose "HIY" is textHeight high.
int RowHeightForTextHeight(int textHeight);

// The caption colour of a colour panel: black on a
// system colour (negative) or a colour whose red part is 128 or more,
// white otherwise.  Colours as the settings keep them (0x00BBGGRR).
qint32 PanelCaptionColor(qint32 colour);
