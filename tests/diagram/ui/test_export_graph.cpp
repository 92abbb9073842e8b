// Image export of a diagram: the page arithmetic, the script object's sizes
// and pages, and every written file as independent tools read it.

#include "export_fixture.h"
#include "small_disk.h"

#include "diagram/export/export_graph.h"
#include "diagram/export/export_pages.h"
#include "diagram/export/export_render.h"
#include "diagram/export/image_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

namespace {

QString PageText(quint16 word)
{
    return QStringLiteral("[%1,%2]").arg(PageColumn(word)).arg(PageRow(word));
}

TEST(PageRangeTest, PagesAreNumberedRowByRowFromTheUsedAreasTopLeftPage)
{
    struct Case
    {
        TGrRect used;
        QStringList pages;
    };
    const Case cases[] = {
        // An empty diagram is one page.
        {{0, 0, 0, 0}, {QStringLiteral("[1,1]")}},
        {{800, 100, 1700, 1200}, {"[2,1]", "[3,1]", "[2,2]", "[3,2]"}},
        {{10, 10, 2000, 200}, {"[1,1]", "[2,1]", "[3,1]"}},
        {{760, 1500, 800, 3100}, {"[2,2]", "[2,3]", "[2,4]"}},
    };
    for (const Case &c : cases) {
        TPageRange range;
        range.Compute(c.used, 750, 1000);
        EXPECT_TRUE(range.Computed);
        ASSERT_EQ(range.Count, c.pages.size()) << c.pages.join(' ').toStdString();
        for (int k = 1; k <= range.Count; ++k) {
            EXPECT_EQ(PageText(range.PageAt(k)), c.pages[k - 1]);
            EXPECT_EQ(range.PageIndexOf(range.PageAt(k)), k);
        }
    }
}

TEST(PageRangeTest, ImageExtentIsAPageOrTheUsedAreaWithATenthMore)
{
    const TGrRect used{100, 100, 1005, 503};
    const TImageExtent whole = ImageExtent(used, false, 750, 1000);
    EXPECT_EQ(whole.Width, 1105);  // trunc(1105.5)
    EXPECT_EQ(whole.Height, 553);  // trunc(553.3)
    const TImageExtent page = ImageExtent(used, true, 750, 1000);
    EXPECT_EQ(page.Width, 750);
    EXPECT_EQ(page.Height, 1000);
    const TImageExtent empty = ImageExtent({}, false, 750, 1000);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, 0);
    EXPECT_DOUBLE_EQ(AspectRatio(empty), 1.0);
    EXPECT_DOUBLE_EQ(AspectRatio({300, 150}), 2.0);
}

using ExportGraphTest = ExportTest;

TEST_F(ExportGraphTest, SaveToFileKeepsTheHeightAndFollowsTheAspectRatio)
{
    SpanFourPages();
    TExportGraph g(&ctx, &ctx.DiagramColors().PrintColor);
    g.ImageType = eitPng;
    g.Width = 800;
    g.Height = 400;
    const QString file = File(QStringLiteral("whole.png"));
    g.RenderToFile(file, 0);
    const TGrRect used = ctx.GetUsedBounds();
    const int expected = int(std::trunc(double(int(1.1 * used.Right)) / int(1.1 * used.Bottom) * 400));
    EXPECT_EQ(g.Height, 400);
    EXPECT_EQ(g.Width, expected);
    const ToolRun id = RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file});
    EXPECT_EQ(id.out.trimmed(), QStringLiteral("%1 400").arg(expected));
    EXPECT_EQ(g.Pages_().Count, 4);
}

TEST_F(ExportGraphTest, AnEmptyDiagramGivesOnePageAndAOnePixelPicture)
{
    Load();
    TExportGraph g(&ctx);
    g.ImageType = eitPng;
    g.ScaleInPercentage = true;
    g.RenderToFile(File(QStringLiteral("empty.png")), 0);
    EXPECT_EQ(g.Pages_().Count, 1);
    const ToolRun id =
        RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), File(QStringLiteral("empty.png"))});
    EXPECT_EQ(id.out.trimmed(), QStringLiteral("1 1"));
}

// Where the entity lies in a picture of the top-left page: page [2,1]
// starts at x = 750, so A at (800, 100) lands near the page's left edge.
TEST_F(ExportGraphTest, SavePageToFileZeroRendersTheTopLeftPageOfTheUsedArea)
{
    SpanFourPages();
    Fill(a, 0x0000FF);
    Fill(b, 0xFF0000);
    TExportGraph g(&ctx, &ctx.DiagramColors().PrintColor);
    g.ImageType = eitBmp;
    g.BitsPerPixel = 24;
    g.Pages = true;
    g.Height = 1000; // one pixel per logical unit
    const QString file = File(QStringLiteral("page0.bmp"));
    g.RenderToFile(file, 0);
    EXPECT_EQ(g.Width, 750);
    const QRect entity(50 + 10, 100 + 30, 20, 10); // inside A, below its name
    const ToolRun px = RunTool(QStringLiteral("convert"),
                               {file, QStringLiteral("-format"),
                                QStringLiteral("%[pixel:p{%1,%2}]").arg(entity.x()).arg(entity.y()), QStringLiteral("info:")});
    // Stored colour 0x0000FF is red (low byte red), whatever the file's byte order.
    EXPECT_TRUE(px.out.contains(QStringLiteral("(255,0,0)")) || px.out.trimmed() == QStringLiteral("red")) << px.out.toStdString();
    // B is on page [3,2], not on this one: the picture has no blue.
    const ToolRun blue = RunTool(QStringLiteral("convert"),
                                 {file, QStringLiteral("-fill"), QStringLiteral("black"), QStringLiteral("+opaque"),
                                  QStringLiteral("rgb(0,0,255)"), QStringLiteral("-format"), QStringLiteral("%[fx:maxima]"),
                                  QStringLiteral("info:")});
    EXPECT_EQ(blue.out.trimmed(), QStringLiteral("0")) << blue.out.toStdString();
}

struct FormatCase
{
    int type;
    int pixelFormat; // the script's 0..5
    bool grayscale;
    const char *tool;  // pngcheck, jpeginfo or identify -verbose
    // parts of the tool's report; for BMP ImageMagick's class and palette
    const char *expects1;
    const char *expects2;
};

TEST_F(ExportGraphTest, EveryFormatAndDepthIsAFileIndependentToolsAccept)
{
    SpanFourPages();
    Fill(a, 0x0000FF);
    const FormatCase cases[] = {
        {eitPng, 0, false, "pngcheck", "1-bit palette", ""},
        {eitPng, 1, false, "pngcheck", "4-bit palette", ""},
        {eitPng, 2, false, "pngcheck", "8-bit palette", ""},
        // PNG has no 16-bit colour: the nearest is 24-bit RGB.
        {eitPng, 3, false, "pngcheck", "24-bit RGB", ""},
        {eitPng, 4, false, "pngcheck", "24-bit RGB", ""},
        {eitPng, 5, false, "pngcheck", "32-bit RGB+alpha", ""},
        {eitJpeg, 4, false, "jpeginfo", "24bit", ""},
        {eitJpeg, 2, true, "jpeginfo", "8bit", ""},
        {eitBmp, 0, false, "identify", "Class: PseudoClass", "Colormap entries: 2\n"},
        {eitBmp, 1, false, "identify", "Class: PseudoClass", "Colormap entries: 16\n"},
        {eitBmp, 2, false, "identify", "Class: PseudoClass", "Colormap entries: "},
        {eitBmp, 3, false, "identify", "Class: DirectClass", ""},
        {eitBmp, 4, false, "identify", "Class: DirectClass", ""},
        {eitBmp, 5, false, "identify", "Class: DirectClass", ""},
    };
    const int bmpBits[] = {1, 4, 8, 16, 24, 32};
    int n = 0;
    for (const FormatCase &c : cases) {
        TExportGraph g(&ctx, &ctx.DiagramColors().PrintColor);
        g.ImageType = quint8(c.type);
        g.SetPixelFormatIndex(c.pixelFormat);
        g.GrayScaleJpeg = c.grayscale;
        g.CompressionQuality = 90;
        g.Height = 300;
        const QString file = File(QStringLiteral("f%1.%2").arg(n++).arg(g.Extension()));
        SCOPED_TRACE(file.toStdString());
        g.RenderToFile(file, 0);
        const QString tool = QString::fromLatin1(c.tool);
        const QStringList args = tool == u"pngcheck"   ? QStringList{QStringLiteral("-v"), file}
                                 : tool == u"jpeginfo" ? QStringList{QStringLiteral("-c"), file}
                                                       : QStringList{QStringLiteral("-verbose"), file};
        const ToolRun check = RunTool(tool, args);
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        for (const char *part : {c.expects1, c.expects2}) {
            const QString text = QString::fromLatin1(part);
            EXPECT_TRUE(check.out.contains(text)) << part << "\n" << check.out.toStdString();
        }
        const ToolRun id = RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %[type]"), file});
        EXPECT_TRUE(id.out.startsWith(QStringLiteral("%1 300").arg(g.Width))) << id.out.toStdString();
        if (c.grayscale) {
            EXPECT_TRUE(id.out.contains(QStringLiteral("Grayscale"))) << id.out.toStdString();
        }
        if (c.type == eitBmp) {
            // Bits per pixel of the file's header, as written.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(30);
            EXPECT_EQ(quint8(head[28]) | quint8(head[29]) << 8, bmpBits[c.pixelFormat]);
        }
    }
}

TEST_F(ExportGraphTest, WithoutColourThePictureHasOnlyGreys)
{
    SpanFourPages();
    Fill(a, 0x0000FF);
    Fill(b, 0x00FF00);
    ctx.DiagramColors().PrintColor = true;
    TExportGraph g(&ctx, &ctx.DiagramColors().PrintColor);
    g.ImageType = eitPng;
    g.SetPixelFormatIndex(4);
    g.Color = false;
    const QString file = File(QStringLiteral("grey.png"));
    g.RenderToFile(file, 0);
    const ToolRun sat = RunTool(QStringLiteral("convert"), {file, QStringLiteral("-colorspace"), QStringLiteral("HSL"),
                                                            QStringLiteral("-channel"), QStringLiteral("G"),
                                                            QStringLiteral("-separate"), QStringLiteral("-format"),
                                                            QStringLiteral("%[fx:maxima]"), QStringLiteral("info:")});
    EXPECT_EQ(sat.out.trimmed(), QStringLiteral("0")) << sat.out.toStdString();
    // The switch the shapes read is back to what it was.
    EXPECT_TRUE(ctx.DiagramColors().PrintColor);
}

TEST_F(ExportGraphTest, AFailedWriteRaisesAfterTheContextIsRestored)
{
    SpanFourPages();
    ctx.SetZoom(75);
    ctx.SetFirstPage(1, 1);
    ctx.DiagramColors().PrintColor = false;
    const auto before = ctx.Extents();
    // A folder that cannot be made: its parent is a plain file (which no
    // permission, not even root's, turns into a folder).
    QFile plain(File(QStringLiteral("ro")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    TExportGraph g(&ctx, &ctx.DiagramColors().PrintColor);
    g.ImageType = eitPng;
    g.Color = true;
    g.Pages = true;
    EXPECT_THROW(g.RenderToFile(File(QStringLiteral("ro/x.png")), 3), EBrindleError);
    const auto after = ctx.Extents();
    EXPECT_EQ(after.WindowX, before.WindowX);
    EXPECT_EQ(after.WindowY, before.WindowY);
    EXPECT_EQ(after.ViewportX, before.ViewportX);
    EXPECT_EQ(after.ViewportY, before.ViewportY);
    EXPECT_EQ(ctx.FirstPageColumn(), 1);
    EXPECT_EQ(ctx.FirstPageRow(), 1);
    EXPECT_FALSE(ctx.PrintMode());
    EXPECT_FALSE(ctx.DiagramColors().PrintColor);
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("ro/x.png"))));
}

// A picture onto a disk too small for it: the old file stays, nothing else
// is left, and the failure says why and how many bytes were needed.
TEST(ExportImageFile, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = disk.Dir.filePath(QStringLiteral("old.bmp"));
    ASSERT_TRUE(SmallDiskOldFile(path, "old"));
    TExportImageOptions options;
    options.Type = eitBmp;
    options.BitsPerPixel = 24;
    try {
        WriteExportImage(image, path, options);
        ADD_FAILURE() << "written on a full disk";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(FullDiskFault(e.message(), path), "");
    }
    EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
    EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.bmp")});
}

TEST(ExportGraphScriptTest, MembersWithoutADiagramRaiseAScriptError)
{
    TExportGraph g(nullptr);
    EXPECT_THROW(g.RenderToFile(QStringLiteral("x.png"), 0), BRAO_Exception);
    EXPECT_THROW(g.CalculateSize(), BRAO_Exception);
    EXPECT_THROW(g.CalcCoordinates(), BRAO_Exception);
    // Stored values need no diagram.
    struct Case
    {
        int pixelFormat;
        int stored;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{-1, 5}}) {
        g.SetPixelFormatIndex(c.pixelFormat);
        EXPECT_EQ(g.PixelFormatIndex(), c.stored) << c.pixelFormat;
    }
    const QString extensions[] = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QString()};
    for (int t = 0; t < 4; ++t) {
        g.ImageType = quint8(t);
        EXPECT_EQ(g.Extension(), extensions[t]);
    }
}

} // namespace

namespace {

// ---- pictures written band by band ---------------------------------------------

// A diagram of 2,000 entities on a grid, every seventh filled, each child
// of an earlier one by an identifying, non-identifying or informational
// relation: enough shapes, lines of every style and text that bands of a
// few dozen rows cut through all of them.
class BandedExportTest : public ExportTest
{
protected:
    void LargeDiagram()
    {
        std::vector<TEntity *> entities;
        for (int i = 0; i < 2000; ++i) {
            entities.push_back(Entity(QStringLiteral("E%1").arg(i), {20 + (i % 40) * 260, 20 + (i / 40) * 210}));
            build::Attribute(*model, *entities.back(), QStringLiteral("note"));
        }
        // Solid, dashed and dash-dotted lines, running down and up.
        for (int i = 1; i < 2000; ++i)
            build::Relation(*model, *entities[size_t((i - 1) / 2)], *entities[size_t(i)])->TYPE = quint8(i % 3);
        // Parents far below their children: long lines running up.
        for (int i = 1200; i < 2000; i += 37)
            build::Relation(*model, *entities[size_t(i)], *entities[size_t(i - 1000)])->TYPE = quint8(1 + i % 2);
        model->RebuildEntityLinks();
        model->PropagateAllForeignKeys();
        Load();
        for (int i = 0; i < 2000; i += 7)
            Fill(entities[size_t(i)], i % 14 ? 0x80C0FF : 0x40FF40);
        ctx.RecalcSizes();
    }

    // The picture as the whole-picture path makes it, and the pixels a
    // reader sees in a file of that type and depth written from it.
    static QImage Expected(const QImage &whole, const TExportImageOptions &o)
    {
        const int bits = o.Type == eitPng && o.BitsPerPixel == 16 ? 24 : o.BitsPerPixel;
        QImage reduced = ReduceToDepth(whole, bits);
        if (o.Type == eitBmp && bits == 16) {
            // A reader takes a 5-bit channel c as c << 3, where the image
            // conversion repeats its high bits below.
            QImage expanded = reduced.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < expanded.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(expanded.scanLine(y));
                for (int x = 0; x < expanded.width(); ++x)
                    line[x] = (line[x] & 0xFFF8F8F8u) | 0xFF000000u;
            }
            return expanded;
        }
        if (o.Type != eitJpeg)
            return reduced.convertToFormat(QImage::Format_RGB32);
        reduced = o.Grayscale ? reduced.convertToFormat(QImage::Format_Grayscale8)
                              : reduced.convertToFormat(QImage::Format_RGB888);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(o.Quality);
        EXPECT_TRUE(writer.write(reduced));
        return QImage::fromData(bytes, "jpeg").convertToFormat(QImage::Format_RGB32);
    }

    // Where two pictures first differ, or "" when they are the same.
    static std::string FirstDifference(const QImage &got, const QImage &want)
    {
        if (got.size() != want.size())
            return QStringLiteral("size %1x%2 instead of %3x%4")
                .arg(got.width())
                .arg(got.height())
                .arg(want.width())
                .arg(want.height())
                .toStdString();
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (got.pixel(x, y) != want.pixel(x, y))
                    return QStringLiteral("pixel %1,%2 is %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(got.pixel(x, y), 8, 16)
                        .arg(want.pixel(x, y), 8, 16)
                        .toStdString();
        return {};
    }
};

// Every type and depth the export dialog offers, written in bands of 37
// rows, reads back as the picture painted whole and packed at once; so do
// bands of the height the writer chooses itself (whose memory moves from
// band to band in whole blocks), top-down, bottom-up and painted twice.
TEST_F(BandedExportTest, BandsGiveThePicturePaintedWholeInEveryTypeAndDepth)
{
    LargeDiagram();
    TPageRange range;
    range.Compute(ctx);
    const TImageExtent extent = ImageExtent(range.Used, false, ctx.PageWidth(), ctx.PageHeight());
    const QSize size(int(AspectRatio(extent) * 1200), 1200);
    // A picture the writer's own bands cut more than once.
    const QSize tall(int(AspectRatio(extent) * 2600), 2600);
    ASSERT_LT(ExportBandRows(tall.width()), tall.height());
    struct Case
    {
        int type;
        int bits;
        bool grayscale;
        int bandRows = 37;
    };
    std::vector<Case> cases;
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        cases.push_back({eitBmp, bits, false});
        cases.push_back({eitPng, bits, false});
    }
    for (const int bits : {4, 8, 16, 24, 32})
        for (const bool grey : {false, true})
            cases.push_back({eitJpeg, bits, grey});
    cases.push_back({eitPng, 24, false, 0});
    cases.push_back({eitBmp, 8, false, 0});

    TExportRenderScope scope(ctx, &ctx.DiagramColors().PrintColor, true);
    const QImage whole = scope.RenderPage(range.PageAt(1), extent, size);
    const QImage wholeTall = scope.RenderPage(range.PageAt(1), extent, tall);
    int n = 0;
    for (const Case &c : cases) {
        TExportImageOptions o;
        o.Type = c.type;
        o.BitsPerPixel = c.bits;
        o.Grayscale = c.grayscale;
        o.Quality = 85;
        const QString file = File(QStringLiteral("band%1.%2").arg(n++).arg(ExportExtension(c.type)));
        SCOPED_TRACE(file.toStdString() + " bits " + std::to_string(c.bits) + (c.grayscale ? " grey" : "") +
                     " rows " + std::to_string(c.bandRows));
        scope.WritePage(range.PageAt(1), extent, c.bandRows ? size : tall, file, o, c.bandRows);
        const QImage got(file);
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(FirstDifference(got.convertToFormat(QImage::Format_RGB32), Expected(c.bandRows ? whole : wholeTall, o)),
                  "");
    }
}

// An 8-bit picture of few colours keeps them exactly; one of more colours
// than a palette holds goes to the colour cube, pixel by pixel, as a
// conversion of the whole picture does.
TEST(BandedExportImage, EightBitPalettesFollowThePicturesColours)
{
    QTemporaryDir dir;
    QImage few(300, 200, QImage::Format_RGB32);
    few.fill(Qt::white);
    QImage many = few;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            if ((x / 30 + y / 40) % 3 == 0)
                few.setPixel(x, y, qRgb(10 * (x / 30), 200, 40 * (y / 40)));
            many.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
        }
    for (const int type : {eitBmp, eitPng}) {
        for (const QImage *image : {&few, &many}) {
            TExportImageOptions o;
            o.Type = type;
            o.BitsPerPixel = 8;
            const QString file = dir.filePath(QStringLiteral("p%1.%2").arg(image == &few).arg(ExportExtension(type)));
            SCOPED_TRACE(file.toStdString());
            WriteExportImage(*image, file, o);
            const QImage got(file);
            EXPECT_EQ(got.format(), QImage::Format_Indexed8);
            EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32),
                      ReduceToDepth(*image, 8).convertToFormat(QImage::Format_RGB32));
        }
    }
}

// A picture larger than its format stores, or too wide to be made in
// bounded memory, is refused with a message before a band is painted, and
// no file is left.
TEST(BandedExportImage, OversizedPicturesAreRefusedBeforeAnythingIsDrawn)
{
    struct Case
    {
        int type;
        int bits;
        QSize size;
        const char *says;
    } const cases[] = {
        {eitJpeg, 24, {65501, 10}, "JPEG"},
        {eitJpeg, 8, {10, 65501}, "JPEG"},
        {eitBmp, 32, {30000, 20000}, "BMP"},
        {eitBmp, 1, {200000, 100000}, "BMP"},
        {eitPng, 24, {5000000, 2}, "široký"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        TExportImageOptions o;
        o.Type = c.type;
        o.BitsPerPixel = c.bits;
        const QString file = dir.filePath(QStringLiteral("big.") + ExportExtension(c.type));
        SCOPED_TRACE(file.toStdString());
        int painted = 0;
        try {
            WriteExportImageBanded(file, c.size, o, [&painted](QImage &, const QRect &) { ++painted; });
            ADD_FAILURE() << "written";
        } catch (const EBrindleError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
        EXPECT_EQ(painted, 0);
        EXPECT_FALSE(QFile::exists(file));
    }
    // The largest side JPEG stores is still written.
    TExportImageOptions o;
    o.Type = eitJpeg;
    o.BitsPerPixel = 24;
    const QString edge = dir.filePath(QStringLiteral("edge.jpg"));
    WriteExportImageBanded(edge, {65500, 8}, o, [](QImage &, const QRect &) {});
    EXPECT_EQ(QImage(edge).size(), QSize(65500, 8));
}

} // namespace
