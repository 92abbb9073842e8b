/*
 * Plain functions without state: the widgets pass in sizes and colours and apply the results
 * themselves.
 */
#include "editors/grid_logic.h"

std::vector<int> SpreadColumnWidths(const QStringList &designWidths, int columnCount, int column0Width,
                                    int clientWidth, int defaultWidth)
{
    if (columnCount <= 1)
        return {};
    std::vector<long long> design;
    long long sum = 0;
    for (int c = 1; c < columnCount; ++c) {
        bool ok = false;
        const int d = c < designWidths.size() ? designWidths.at(c).trimmed().toInt(&ok) : 0;
        // Only a missing or unreadable line takes the default; a written 0 stays 0.
        design.push_back(ok ? d : defaultWidth);
        sum += design.back();
    }
    // Nothing to divide by: the columns keep their widths.
    if (sum <= 0)
        return {};
    std::vector<int> widths;
    widths.reserve(design.size());
    const double share = double(clientWidth - column0Width) / double(sum);
    // With client width 320, column 0 at 20 and design widths 100 and 200, the share is 1.0 and
    // the widths are 99 and 199.
    for (long long d : design)
        widths.push_back(int(share * double(d)) - 1);
    return widths;
}

int RowHeightForTextHeight(int textHeight) { return int(1.2 * textHeight); }

qint32 PanelCaptionColor(qint32 colour)
{
    if (colour < 0)
        return 0;
    // Only the lowest byte, red, decides: pure green 0x00FF00 has red 0 and gets white.
    return (colour & 0xFF) < 128 ? 0xFFFFFF : 0;
}
