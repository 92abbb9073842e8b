// Text measured with a real font: the widths the shapes size themselves
// from are the font's, also after the font changes and for texts measured
// before the change.

#include "diagram_fixture.h"

#include "diagram/text_metrics.h"

namespace {

TEST(FontTextMetrics, WidthsFollowTheCurrentFont)
{
    const QStringList texts{QStringLiteral("ID"), QStringLiteral("WWWWWWWW"), QStringLiteral("customer_name"),
                            QString(), QStringLiteral("Žluťoučký kůň")};
    const QFont small = DiagramFont(QStringLiteral("Sans"), 8);
    const QFont large = DiagramFont(QStringLiteral("Sans"), 24);
    TFontTextMetrics metrics(small);
    for (int round = 0; round < 2; ++round)  // the second round answers from memory
        for (const QString &t : texts)
            EXPECT_EQ(metrics.TextWidth(t), QFontMetrics(small).horizontalAdvance(t)) << t.toStdString();
    metrics.SetFont(large);
    for (const QString &t : texts)
        EXPECT_EQ(metrics.TextWidth(t), QFontMetrics(large).horizontalAdvance(t)) << t.toStdString();
    // A wider font must give a wider text, not the width remembered from before.
    EXPECT_GT(metrics.TextWidth(QStringLiteral("WWWWWWWW")), QFontMetrics(small).horizontalAdvance(QStringLiteral("WWWWWWWW")));
}

} // namespace
