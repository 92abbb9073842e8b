#pragma once
// The script object "ExportImage": writes a model window's diagram to BMP,
// JPEG or PNG files, as one picture of the used area or one file per
// printer page.  Script hosts make one per run, bound to the window's
// drawing context, and free it after the engine.  It does not own the
// context; without one (a model without a window) every member that
// renders or computes pages raises a script error.

#include "diagram/export/export_pages.h"
#include "diagram/export/image_writer.h"
#include "model/BRAO.h"

#include <QImage>

class tgraphcontext;

class TExportGraph : public TBRAO2
{
public:
    // printColor: the switch the shapes read in print mode, set to Color
    // while rendering (may be none).
    explicit TExportGraph(tgraphcontext *context = nullptr, bool *printColor = nullptr);

    QString ClassName() const override { return QStringLiteral("TExportGraph"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    tgraphcontext *Context() const { return m_context; }

    // Page computation over the context's used bounds.
    void ComputePages();
    void CalculateSize();
    // Renders page index n + 1 (the whole picture when Pages is off) and
    // writes it.  A write failure raises EBrindleError after the context
    // was restored.
    void RenderToFile(const QString &fileName, int n);
    // Renders page index 1 without writing a file: the entities' image
    // coordinates are left computed.
    void CalcCoordinates();
    QString Extension() const { return ExportExtension(ImageType); }

    // 0..5 as the script sees it (1, 4, 8, 16, 24, 32 bits).
    int PixelFormatIndex() const;
    void SetPixelFormatIndex(int index);

    const TPageRange &Pages_() const { return m_pages; }

    QString FileName;
    QString Directory;
    quint8 ImageType = eitBmp;
    int BitsPerPixel = 32;
    int CompressionQuality = 100;
    bool GrayScaleJpeg = false;
    bool Color = true;
    bool Pages = false;
    bool Proportional = false;
    int Width = 500;
    int Height = 500;
    int ScalePercentage = 100;
    bool ScaleInPercentage = false;

private:
    tgraphcontext &RequireContext() const;
    // Renders page index n + 1 band by band into the file, or only computes
    // the shapes' image coordinates when there is no file.
    void Render(int n, const QString *fileName);

    tgraphcontext *m_context;
    bool *m_printColor;
    TPageRange m_pages;
};
