/*
 * Exposes diagram export to scripts: properties set plain fields, and the render calls read them.
 * Each render measures the used area, enters a scope that puts the context in print mode, sizes
 * the picture, then either writes one page or only computes coordinates. Width and Height are
 * shared state. CalculateSize replaces Width on every render, while a Height set by the script
 * lasts only as long as percentage scaling is off.
 */
#include "diagram/export/export_graph.h"

#include "diagram/export/export_render.h"
#include "diagram/graph_lib.h"

#include <cmath>
#include <limits>

namespace {

// The position is the PixelFormat value scripts use, so reordering would change their meaning;
// both index functions assume six entries.
constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};

// The cast is unchecked and relies on these accessors being called only on a TExportGraph.
TExportGraph &self(TBRAO &o)
{
    return static_cast<TExportGraph &>(o);
}

} // namespace

TExportGraph::TExportGraph(tgraphcontext *context, bool *printColor) : m_context(context), m_printColor(printColor) {}

tgraphcontext &TExportGraph::RequireContext() const
{
    if (!m_context)
        throw BRAO_Exception(QStringLiteral("Model nemá otevřené okno s diagramem, obrázek nelze vytvořit."));
    return *m_context;
}

int TExportGraph::PixelFormatIndex() const
{
    for (int i = 0; i < 6; ++i)
        if (kDepths[i] == BitsPerPixel)
            return i;
    // A depth outside the table, possible because BitsPerPixel is public, reads as the 32-bit
    // entry.
    return 5;
}

// Index 4 gives 24 bits; -1 or 6 falls back to 32.
void TExportGraph::SetPixelFormatIndex(int index)
{
    BitsPerPixel = index >= 0 && index < 6 ? kDepths[index] : 32;
}

void TExportGraph::ComputePages()
{
    m_pages.Compute(RequireContext());
}

void TExportGraph::CalculateSize()
{
    ComputePages();
    const TGrRect &used = m_pages.Used;
    // A size past what an int holds is kept at its largest, which every
    // format then refuses, rather than wrapping round to a small picture.
    const auto side = [](double v) { return int(qBound(0.0, std::trunc(v), double(std::numeric_limits<int>::max()))); };
    // Both sides come from the used edges: right 800 and bottom 600 at 50 percent give 400 x 300.
    if (ScaleInPercentage) {
        Width = side(used.Right * double(ScalePercentage) / 100);
        Height = side(used.Bottom * double(ScalePercentage) / 100);
    } else {
        // ComputePages has already raised the script error when there is no context, so the
        // pointer is valid here.
        const tgraphcontext &c = *m_context;
        // Height is the input and Width follows from it: a 750 x 1000 page at Height 500 gives
        // Width 375.
        Width = side(AspectRatio(ImageExtent(used, Pages, c.PageWidth(), c.PageHeight())) * Height);
    }
}

void TExportGraph::Render(int n, const QString *fileName)
{
    tgraphcontext &c = RequireContext();
    ComputePages();
    TExportRenderScope scope(c, m_printColor, Color);
    const TImageExtent extent = ImageExtent(m_pages.Used, Pages, c.PageWidth(), c.PageHeight());
    CalculateSize();
    // A side of zero or less, such as a Height set by a script, becomes one pixel here; the fields
    // keep their values.
    const QSize size(qMax(Width, 1), qMax(Height, 1));
    if (!fileName) {
        // n counts from 0 and PageAt from 1, hence the added one.
        scope.CalcPageCoordinates(m_pages.PageAt(n + 1), extent, size);
        return;
    }
    TExportImageOptions options;
    options.Type = ImageType;
    options.BitsPerPixel = BitsPerPixel;
    // Only the low byte is kept, so 300 becomes 44; the JPEG writer then bounds the value to
    // 1..100.
    options.Quality = CompressionQuality & 0xFF;
    options.Grayscale = GrayScaleJpeg;
    scope.WritePage(m_pages.PageAt(n + 1), extent, size, *fileName, options);
}

void TExportGraph::RenderToFile(const QString &fileName, int n)
{
    Render(n, &fileName);
}

void TExportGraph::CalcCoordinates()
{
    Render(0, nullptr);
}

void TExportGraph::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    // The member pointer is captured by value, so the accessors do not depend on this call's stack
    // frame.
    const auto text = [&reg](const char *name, QString TExportGraph::*field) {
        reg.AddProperty(
            QString::fromLatin1(name), BRST_STRING, [field](TBRAO &o, TVariant &) { self(o).*field = ParamString(1); },
            [field](TBRAO &o, TVariant &v) { v = self(o).*field; });
    };
    const auto flag = [&reg](const char *name, bool TExportGraph::*field) {
        reg.AddProperty(
            QString::fromLatin1(name), BRST_BOOL, [field](TBRAO &o, TVariant &) { self(o).*field = ParamBoolean(1); },
            [field](TBRAO &o, TVariant &v) { v = self(o).*field; });
    };
    text("FileName", &TExportGraph::FileName);
    text("Directory", &TExportGraph::Directory);
    // The value is cut to its low byte, so 257 is stored as 1.
    reg.AddProperty(
        QStringLiteral("ImageType"), BRST_INT, [](TBRAO &o, TVariant &) { self(o).ImageType = quint8(ParamInteger(1) & 0xFF); },
        [](TBRAO &o, TVariant &v) { v = int(self(o).ImageType); });
    reg.AddProperty(
        QStringLiteral("PixelFormat"), BRST_INT, [](TBRAO &o, TVariant &) { self(o).SetPixelFormatIndex(ParamInteger(1)); },
        [](TBRAO &o, TVariant &v) { v = self(o).PixelFormatIndex(); });
    reg.AddProperty(
        QStringLiteral("CompressionQuality"), BRST_INT,
        [](TBRAO &o, TVariant &) { self(o).CompressionQuality = ParamInteger(1); },
        [](TBRAO &o, TVariant &v) { v = self(o).CompressionQuality; });
    flag("GrayScaleJpeg", &TExportGraph::GrayScaleJpeg);
    flag("Color", &TExportGraph::Color);
    flag("Pages", &TExportGraph::Pages);
    flag("Proportional", &TExportGraph::Proportional);
    reg.AddProcedure(QStringLiteral("CalculateSize"), [](TBRAO &o, TVariant &) { self(o).CalculateSize(); });
    reg.AddProperty(
        QStringLiteral("Width"), BRST_INT, [](TBRAO &o, TVariant &) { self(o).Width = ParamInteger(1); },
        [](TBRAO &o, TVariant &v) { v = self(o).Width; });
    reg.AddProperty(
        QStringLiteral("Height"), BRST_INT, [](TBRAO &o, TVariant &) { self(o).Height = ParamInteger(1); },
        [](TBRAO &o, TVariant &v) { v = self(o).Height; });
    reg.AddProcedureTyped(QStringLiteral("SaveToFile"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { self(o).RenderToFile(ParamString(1), 0); });
    // The page argument counts from 0, and nothing here checks it against CountPages.
    reg.AddProcedureTyped(QStringLiteral("SavePageToFile"), {BRST_STRING, BRST_INT},
                          [](TBRAO &o, TVariant &) { self(o).RenderToFile(ParamString(1), ParamInteger(2)); });
    reg.AddProperty(
        QStringLiteral("ScaleInPercentage"), BRST_BOOL,
        [](TBRAO &o, TVariant &) {
            self(o).ScaleInPercentage = ParamBoolean(1);
            // Switching on resizes at once; switching off leaves the last Width and Height in
            // place.
            if (self(o).ScaleInPercentage)
                self(o).CalculateSize();
        },
        [](TBRAO &o, TVariant &v) { v = self(o).ScaleInPercentage; });
    // Reads the last computed range without measuring again, so it is 0 until some call has run
    // ComputePages.
    reg.AddReadOnlyProperty(QStringLiteral("CountPages"), BRST_INT, [](TBRAO &o, TVariant &v) { v = self(o).Pages_().Count; });
    reg.AddProperty(
        QStringLiteral("ScalePercentage"), BRST_INT,
        [](TBRAO &o, TVariant &) {
            self(o).ScalePercentage = ParamInteger(1);
            // Runs even with ScaleInPercentage off, where it only derives Width again from Height.
            self(o).CalculateSize();
        },
        [](TBRAO &o, TVariant &v) { v = self(o).ScalePercentage; });
    reg.AddReadOnlyProperty(QStringLiteral("Extension"), BRST_STRING, [](TBRAO &o, TVariant &v) { v = self(o).Extension(); });
    reg.AddProcedure(QStringLiteral("CalcCoordinates"), [](TBRAO &o, TVariant &) { self(o).CalcCoordinates(); });
}
