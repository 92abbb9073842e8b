// The image-export dialog: its enable rules, the file names of a paged
// export, the type's extension on the file name and the kept choices.

#include "export_fixture.h"

#include "diagram/export/image_writer.h"
#include "diagram/ui/export_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

using ExportDialogTest = ExportTest;

// One row of the table: the three flags after the name are set on the dialog, the rest is the
// state expected of its controls afterwards.
struct EnableCase
{
    const char *name;
    bool inPercent;
    bool pages;
    bool proportional;
    // expected enabled state of ch_proporce, ch_output, e_height, e_width, e_zoom
    bool proporce, output, height, width, zoom;
    bool proporceChecked, outputChecked;
};

TEST_F(ExportDialogTest, SizeControlsFollowPercentPagingAndProportions)
{
    SpanFourPages();
    // Percent mode checks the proportions box even though the first two cases pass false, and the
    // box stays checked when paging then switches percent off. With proportions on in pixels, only
    // the height is open, since the width follows from it; the last case frees both.
    const EnableCase cases[] = {
        {"percent", true, false, false, false, true, false, false, true, true, true},
        {"paging turns percent off", true, true, false, true, false, true, false, false, true, false},
        {"pixels, proportional", false, false, true, true, true, true, false, false, true, false},
        {"pixels, free", false, false, false, true, true, true, true, false, false, false},
    };
    for (const EnableCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no control state carries over from the one before.
        Tf_ExportGraph d(ctx, &ctx.DiagramColors().PrintColor, dir.path());
        d.Prepare();
        d.SetProportional(c.proportional);
        d.SetInPercent(c.inPercent);
        // Set after percent, because the second case is about paging switching an active percent
        // mode off.
        d.SetPages(c.pages);
        EXPECT_EQ(d.ch_proporce->isEnabled(), c.proporce);
        EXPECT_EQ(d.ch_output->isEnabled(), c.output);
        EXPECT_EQ(d.e_height->isEnabled(), c.height);
        EXPECT_EQ(d.e_width->isEnabled(), c.width);
        EXPECT_EQ(d.e_zoom->isEnabled(), c.zoom);
        EXPECT_EQ(d.ch_proporce->isChecked(), c.proporceChecked);
        EXPECT_EQ(d.ch_output->isChecked(), c.outputChecked);
        // A paged export names its own files and needs only a folder, so exactly one of the two
        // fields is enabled.
        EXPECT_EQ(d.e_file->isEnabled(), !c.pages);
        EXPECT_EQ(d.e_directory->isEnabled(), c.pages);
    }
}

TEST_F(ExportDialogTest, OutputSizeInPercentAndByAspectRatio)
{
    SpanFourPages();
    const TGrRect used = ctx.GetUsedBounds();
    Tf_ExportGraph d(ctx, nullptr, dir.path());
    d.Prepare();
    d.e_zoom->setValue(50);
    EXPECT_EQ(d.OutputWidth(), used.Right / 2);
    EXPECT_EQ(d.OutputHeight(), used.Bottom / 2);
    EXPECT_EQ(d.e_width2->text(), QString::number(used.Right / 2));
    // The click leaves percent mode, so from here the height in pixels decides the size.
    d.ch_output->click();
    d.e_height->setValue(400);
    EXPECT_EQ(d.OutputHeight(), 400);
    // Both sides grow by a tenth and are cut to whole units before the ratio is taken. A used area
    // of 905 by 403 would become 995 by 443, and a height of 400 would give a width of 898.
    EXPECT_EQ(d.OutputWidth(), int(double(int(1.1 * used.Right)) / int(1.1 * used.Bottom) * 400));
    EXPECT_EQ(d.e_height2->text(), QStringLiteral("400"));
}

TEST_F(ExportDialogTest, PagedExportWritesOneFilePerPageRowByRow)
{
    SpanFourPages();
    Tf_ExportGraph d(ctx, &ctx.DiagramColors().PrintColor, dir.path());
    d.Prepare();
    d.r_grtype->button(eitPng)->click();
    d.ch_pages->click();
    d.e_height->setValue(100);
    const QStringList written = d.RunExport();
    QStringList expected;
    // The name holds the column, then the row, and the column runs faster. The used area starts in
    // column 2, so no file is numbered for column 1.
    for (const char *name : {"pict_2_1.png", "pict_3_1.png", "pict_2_2.png", "pict_3_2.png"})
        expected << QDir(dir.path()).filePath(QString::fromLatin1(name));
    EXPECT_EQ(written, expected);
    for (const QString &f : expected) {
        const ToolRun check = RunTool(QStringLiteral("pngcheck"), {f});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    }
}

TEST_F(ExportDialogTest, TheTypeSetsTheFileExtensionOnlyWithoutPaging)
{
    Load();
    Tf_ExportGraph d(ctx, nullptr, dir.path());
    d.Prepare();
    EXPECT_EQ(d.e_file->text(), QDir(dir.path()).filePath(QStringLiteral("export.bmp")));
    d.r_grtype->button(eitJpeg)->click();
    EXPECT_EQ(d.e_file->text(), QDir(dir.path()).filePath(QStringLiteral("export.jpg")));
    d.ch_pages->click();
    d.r_grtype->button(eitPng)->click();
    // With paging on, the file name is not in use, so choosing PNG leaves the earlier .jpg
    // untouched.
    EXPECT_EQ(d.e_file->text(), QDir(dir.path()).filePath(QStringLiteral("export.jpg")));
}

TEST_F(ExportDialogTest, AFailedExportLeavesTheDialogAndTheContextUsable)
{
    SpanFourPages();
    // The zoom and the colour switch are given known values before the export, so that the checks
    // at the end can tell whether the failed run put them back.
    ctx.SetZoom(80);
    const auto before = ctx.Extents();
    ctx.DiagramColors().PrintColor = false;
    Tf_ExportGraph d(ctx, &ctx.DiagramColors().PrintColor, dir.path());
    d.Prepare();
    d.e_file->setText(QDir(dir.path()).filePath(QStringLiteral("missing/folder/x.bmp")));
    d.b_run->click();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("x.bmp")));
    // The buttons and the file field must be enabled again after the failure, so that the user can
    // correct the name and retry.
    EXPECT_TRUE(d.b_run->isEnabled());
    EXPECT_TRUE(d.b_cancel->isEnabled());
    EXPECT_TRUE(d.e_file->isEnabled());
    EXPECT_EQ(ctx.Extents().ViewportX, before.ViewportX);
    EXPECT_EQ(ctx.Extents().WindowX, before.WindowX);
    EXPECT_FALSE(ctx.PrintMode());
    EXPECT_FALSE(ctx.DiagramColors().PrintColor);
}

TEST_F(ExportDialogTest, TheChoicesAreKeptUnderGrExport)
{
    Load();
    const QString ini = dir.filePath(QStringLiteral("placements.ini"));
    // The dialog receives a function that opens the settings, not an open object; every call gives
    // a new QSettings on the same file.
    const auto open = [ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); };
    {
        Tf_ExportGraph d(ctx, nullptr, dir.path(), open);
        d.Prepare();
        d.r_grtype->button(eitPng)->click();
        d.r_PixelFormatPNG->button(1)->click();
        d.ch_color->setChecked(false);
        d.ch_output->click();
        d.e_height->setValue(321);
        // The dialog is dismissed without an export, and the choices must be kept all the same.
        d.reject();
    }
    // The first dialog is already destroyed, so what this one shows can have come only through the
    // file.
    Tf_ExportGraph d(ctx, nullptr, dir.path(), open);
    d.Prepare();
    EXPECT_EQ(d.r_grtype->checkedId(), int(eitPng));
    EXPECT_EQ(d.r_PixelFormatPNG->checkedId(), 1);
    EXPECT_FALSE(d.ch_color->isChecked());
    EXPECT_FALSE(d.ch_output->isChecked());
    EXPECT_EQ(d.e_height->value(), 321);
    // The file name is not restored as such here: its extension has to follow from the restored
    // type.
    EXPECT_TRUE(d.e_file->text().endsWith(QStringLiteral("export.png")));
}

} // namespace
