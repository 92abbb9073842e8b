// The print dialog: its page range and page buttons, printing into PDF
// files read back by poppler's tools, the range after a paper change and
// the state of the context after a failed print.

#include "export_fixture.h"

#include "diagram/ui/print_dialog.h"

#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>

namespace {

// Lays two entities out on known pages, prints them through the dialog into PDF files and reads
// the result back with pdfinfo and pdftoppm. The printer's paper has to reach the context before
// the entities are placed, because their positions are computed from the context's page size; a
// dialog is then built and its page range computed before its pages are counted or printed.
// PageFraction and InkPerPage share fractions of a page as their unit, so a shape's diagram
// coordinates can be looked up in a rendering of a different resolution.
class PrintDialogTest : public ExportTest
{
protected:
    // A PDF printer of the paper, without margins; the diagram's pages
    // take its size, as the settings do from the real printer.
    void UsePaper(QPrinter &printer, QPageSize::PageSizeId paper, const QString &file = {})
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(paper));
        // With zero margins the paint rectangle that TakePageOf reads is the whole sheet, so
        // diagram pages and PDF pages cover the same area.
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!file.isEmpty())
            printer.setOutputFileName(file);
        TakePageOf(printer);
    }
    void TakePageOf(QPrinter &printer)
    {
        const QRectF page = printer.pageLayout().paintRect(QPageLayout::Inch);
        // The settings hold hundredths of an inch: Letter, 8.5 by 11 inches, becomes 850 by 1100.
        settings.PageWidth = qRound(page.width() * 100);
        settings.PageHeight = qRound(page.height() * 100);
        // The context has to load the new size from the settings here, since PlaceOnFourPages asks
        // the context and not the settings for the page size.
        ctx.LoadPageMetrics();
    }
    // A on page [2,1], B on page [3,2] of the current page size.
    void PlaceOnFourPages()
    {
        // Pages count from 1, so A at x = pw + 50, y = 100 is in column 2 of row 1, and B at x = 2
        // * pw + 300, y = ph + 400 in column 3 of row 2. The range spans both columns and both
        // rows, four pages, although only two of them hold a shape.
        const int pw = ctx.PageWidth(), ph = ctx.PageHeight();
        a = Entity(QStringLiteral("A"), {pw + 50, 100});
        b = Entity(QStringLiteral("B"), {2 * pw + 300, ph + 400});
        Load();
        ctx.RecalcSizes();
    }
    // The shape's area relative to its page, as fractions of the page.
    QRectF PageFraction(TEntity *e) const
    {
        const TGrRect r = ShapeOf<TGrBase>(gkEntity, e->ID())->GetBounds();
        const int pw = ctx.PageWidth(), ph = ctx.PageHeight();
        // The remainder drops the whole pages before the shape: a left edge at pw + 50 becomes 50.
        // The width and height are taken as they are, so the result fits a shape that lies on a
        // single page.
        const int left = r.Left % pw, top = r.Top % ph;
        return QRectF(double(left) / pw, double(top) / ph, double(r.Width()) / pw, double(r.Height()) / ph);
    }
    // Renders every page of the PDF with pdftoppm and tells, per page,
    // whether the area (fractions of the page) has ink.
    std::vector<bool> InkPerPage(const QString &pdf, const QRectF &area)
    {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        // Forty dots per inch makes an A4 page about 331 by 468 pixels, enough to tell ink from
        // bare paper.
        const ToolRun r = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"),
                                                               QStringLiteral("-gray"), pdf, prefix});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        std::vector<bool> ink;
        // pdftoppm writes one file per page with the page number in its name, so sorting by name
        // gives the page order the returned vector relies on.
        QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
        for (const QString &name : pages) {
            const QImage image(dir.filePath(name));
            // The box is drawn in by two pixels on each side to absorb rounding at the edges: a
            // width of 66 pixels leaves 62. The lower limit of one pixel keeps a tiny area from
            // becoming an empty box that could never show ink.
            const QRect box(int(area.left() * image.width()) + 2, int(area.top() * image.height()) + 2,
                            qMax(1, int(area.width() * image.width()) - 4), qMax(1, int(area.height() * image.height()) - 4));
            bool dark = false;
            for (int y = box.top(); y <= box.bottom() && !dark; ++y)
                for (int x = box.left(); x <= box.right() && !dark; ++x)
                    dark = qGray(image.pixel(x, y)) < 128;
            ink.push_back(dark);
            // The next call uses the same prefix in the same directory, so a page left behind
            // would be counted as one of its own.
            QFile::remove(dir.filePath(name));
        }
        return ink;
    }
};

TEST_F(PrintDialogTest, PagesGoRowByRowAndThePageButtonsStopAtTheEnds)
{
    PlaceOnFourPages();
    Tf_tisk d(ctx, nullptr, &ctx.DiagramColors().PrintColor, false, QStringLiteral("m.bm2"));
    d.ComputePageRange();
    ASSERT_EQ(d.PageCount(), 4);
    // The label reads [column,row]. The first one is taken before any click, so the list covers
    // all four pages with three clicks.
    QStringList labels{d.l_page->text()};
    EXPECT_FALSE(d.b_prevpage->isEnabled());
    for (int k = 2; k <= 4; ++k) {
        d.b_nextpage->click();
        labels << d.l_page->text();
    }
    EXPECT_EQ(labels, (QStringList{"[2,1]", "[3,1]", "[2,2]", "[3,2]"}));
    EXPECT_FALSE(d.b_nextpage->isEnabled());
    EXPECT_TRUE(d.b_prevpage->isEnabled());
    d.b_prevpage->click();
    EXPECT_EQ(d.l_page->text(), QStringLiteral("[2,2]"));
    // The index of a page counts from 1 in printing order, which makes [3,2], the last of the
    // four, number 4.
    EXPECT_EQ(d.PageIndexOf(PageWord(3, 2)), 4);
}

TEST_F(PrintDialogTest, AnEmptyDiagramIsOnePageWithBothPageButtonsOff)
{
    Load();
    Tf_tisk d(ctx, nullptr, nullptr, false, QString());
    d.ComputePageRange();
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_EQ(d.l_page->text(), QStringLiteral("[1,1]"));
    EXPECT_FALSE(d.b_prevpage->isEnabled());
    EXPECT_FALSE(d.b_nextpage->isEnabled());
    // Without a printer the pages go into a PDF file; setup has nothing to set.
    EXPECT_TRUE(d.b_printpage->isEnabled());
    EXPECT_TRUE(d.b_printall->isEnabled());
    EXPECT_FALSE(d.b_setup->isEnabled());
}

TEST_F(PrintDialogTest, PrintingAllPagesGivesOnePdfPagePerDiagramPageInOrder)
{
    struct Case
    {
        QPageSize::PageSizeId paper;
        const char *pdfinfoSize;
    };
    // Letter is 612 by 792 points at 72 points an inch. A4 comes to about 595.3 by 841.9 points,
    // so only the name pdfinfo gives it is compared.
    for (const Case c : {Case{QPageSize::A4, "pts (A4)"}, Case{QPageSize::Letter, "612 x 792 pts (letter)"}}) {
        SCOPED_TRACE(c.pdfinfoSize);
        Reset();
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
        UsePaper(printer, c.paper, pdf);
        PlaceOnFourPages();
        Tf_tisk d(ctx, &printer, &ctx.DiagramColors().PrintColor, true, QStringLiteral("/models/printed.bm2"));
        d.ComputePageRange();
        // An index of -1 prints the whole range, and the result is the number of pages printed.
        EXPECT_EQ(d.PrintPages(printer, -1), 4);
        const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QString::fromLatin1(c.pdfinfoSize))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QStringLiteral("/models/printed.bm2"))) << info.out.toStdString();
        // A lies on the first page ([2,1]), B on the last ([3,2]).
        EXPECT_EQ(InkPerPage(pdf, PageFraction(a)), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(InkPerPage(pdf, PageFraction(b)), (std::vector<bool>{false, false, false, true}));
        EXPECT_FALSE(ctx.PrintMode());
    }
}

// A non-identifying relation keeps its dashes on paper as on the screen:
// the printed PDF, rendered, has gaps along the line between the two
// boxes, and an identifying relation's line has none.
TEST_F(PrintDialogTest, PrintedNonIdentifyingRelationsAreDashed)
{
    struct Case
    {
        const char *what;
        quint8 type;
        bool dashed;
    };
    for (const Case c : {Case{"non-identifying", RelationCode::NonIdentifying, true},
                         Case{"identifying", RelationCode::Identifying, false}}) {
        SCOPED_TRACE(c.what);
        Reset();
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = dir.filePath(QStringLiteral("dashes.pdf"));
        UsePaper(printer, QPageSize::A4, pdf);
        // Both boxes start at the same height, so the relation between them can run as a
        // horizontal line, and both start within the first A4 page, about 827 units wide; a single
        // printed page is expected below.
        a = Entity(QStringLiteral("A"), {60, 150});
        b = Entity(QStringLiteral("B"), {560, 150});
        ASSERT_NE(model->AddRelation(a->ID(), b->ID(), c.type), nullptr);
        Load();
        ctx.RecalcSizes();
        Tf_tisk d(ctx, &printer, &ctx.DiagramColors().PrintColor, true, QStringLiteral("dashes.bm2"));
        d.ComputePageRange();
        ASSERT_EQ(d.PrintPages(printer, -1), 1);

        const QString prefix = dir.filePath(QStringLiteral("dash"));
        // The gaps between dashes have to survive the rendering, hence 150 dots per inch, about
        // 1240 pixels across an A4 page.
        const ToolRun r = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"),
                                                               QStringLiteral("-gray"), pdf, prefix});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
        const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("dash*.pgm")}, QDir::Files);
        ASSERT_EQ(pages.size(), 1);
        const QImage image(dir.filePath(pages.front()));
        // The second case renders under the same prefix and also expects to find exactly one file.
        QFile::remove(dir.filePath(pages.front()));
        // Between the boxes, over their height: the row with the most ink
        // is the relation's line; count its separate strokes.
        const QRectF left = PageFraction(a), right = PageFraction(b);
        // Four pixels are left out beside each box so that its frame is not taken for a stroke of
        // the line.
        const int x0 = int(left.right() * image.width()) + 4, x1 = int(right.left() * image.width()) - 4;
        const int y0 = int(left.top() * image.height()), y1 = int(left.bottom() * image.height());
        ASSERT_LT(x0 + 40, x1);
        int bestInk = 0, bestStrokes = 0;
        for (int y = y0; y <= y1; ++y) {
            int ink = 0, strokes = 0;
            bool inStroke = false;
            for (int x = x0; x <= x1; ++x) {
                const bool dark = qGray(image.pixel(x, y)) < 160;
                ink += dark ? 1 : 0;
                // A stroke is counted where a dark pixel follows a light one: dark, dark, light,
                // dark gives an ink of 3 and 2 strokes.
                strokes += dark && !inStroke ? 1 : 0;
                inStroke = dark;
            }
            if (ink > bestInk) {
                bestInk = ink;
                bestStrokes = strokes;
            }
        }
        // A dashed line leaves part of its row blank, so a third of the distance is enough: over
        // 300 pixels, more than 100 must be dark.
        ASSERT_GT(bestInk, (x1 - x0) / 3) << "no line between the boxes";
        // The two limits keep the outcomes apart: a solid line may be interrupted once, a dashed
        // one must be interrupted at least four times.
        if (c.dashed) {
            EXPECT_GE(bestStrokes, 5);
        } else {
            EXPECT_LE(bestStrokes, 2);
        }
    }
}

TEST_F(PrintDialogTest, WithoutAPrinterPrintingWritesTheNamedPdf)
{
    // This printer only lends its paper size to the diagram; the dialog below gets none.
    QPrinter paper;
    UsePaper(paper, QPageSize::A4);
    PlaceOnFourPages();
    Tf_tisk d(ctx, nullptr, &ctx.DiagramColors().PrintColor, false, QString());
    d.ComputePageRange();
    // Moving on first makes the printed page one from the middle of the range, and the PDF must
    // still hold that page alone.
    d.b_nextpage->click();
    d.PdfFileName = dir.filePath(QStringLiteral("one.pdf"));
    d.b_printpage->click();
    const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {d.PdfFileName});
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.out.toStdString();
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

TEST_F(PrintDialogTest, AfterAPaperChangeTheRangeFollowsTheNewPages)
{
    QPrinter printer(QPrinter::HighResolution);
    UsePaper(printer, QPageSize::A4, dir.filePath(QStringLiteral("p.pdf")));
    PlaceOnFourPages();
    Tf_tisk d(ctx, &printer, nullptr, false, QString());
    // The new paper reaches the diagram through this callback, which loads the page size into the
    // context again.
    d.OnPrinterSetup = [this](QPrinter &p) { TakePageOf(p); };
    d.ComputePageRange();
    ASSERT_EQ(d.PageCount(), 4);
    // Leaving the first page makes the return to index 1 after the paper change visible.
    d.b_nextpage->click();
    // On A4 pages of about 827 by 1169, A starts at 877, 100 and B at 1954, 1569. On A3 pages of
    // about 1169 by 1654 the first point falls in column 1 and the second in column 2, both in row
    // 1.
    printer.setPageSize(QPageSize(QPageSize::A3));
    d.ApplyPrinterSetup();
    // On A3 both entities lie on the first row: [1,1] and [2,1].
    EXPECT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.PageIndex(), 1);
    EXPECT_EQ(d.l_page->text(), QStringLiteral("[1,1]"));
}

TEST_F(PrintDialogTest, AFailedPrintRestoresTheContextAndTheColourSwitch)
{
    QPrinter printer(QPrinter::HighResolution);
    // The folder does not exist, so the PDF cannot be opened for writing and the print fails.
    UsePaper(printer, QPageSize::A4, dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    PlaceOnFourPages();
    ctx.SetZoom(60);
    // The extents are copied, not referenced, so they keep the values from before the print.
    const auto before = ctx.Extents();
    // The dialog receives the address of this switch and can change it for the print; it has to be
    // false again after the exception.
    ctx.DiagramColors().PrintColor = false;
    Tf_tisk d(ctx, &printer, &ctx.DiagramColors().PrintColor, true, QString());
    d.ComputePageRange();
    EXPECT_THROW(d.PrintPages(printer, -1), EBrindleError);
    EXPECT_FALSE(ctx.DiagramColors().PrintColor);
    EXPECT_FALSE(ctx.PrintMode());
    EXPECT_EQ(ctx.Extents().ViewportX, before.ViewportX);
    EXPECT_EQ(ctx.Extents().WindowY, before.WindowY);
    EXPECT_EQ(ctx.FirstPageColumn(), 1);
}

} // namespace
