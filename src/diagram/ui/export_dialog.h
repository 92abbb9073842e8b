#pragma once
// Tf_ExportGraph, "Export do grafických souborů": writes the diagram of a
// window to BMP, JPEG or PNG files, one picture of the used area or one
// file per printer page, at a size in pixels or in percent.  The window's
// image-export command opens it on the window's drawing context.

#include "diagram/export/export_pages.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class QTabWidget;
class QToolButton;
class tgraphcontext;

class Tf_ExportGraph : public QDialog
{
    Q_OBJECT
public:
    // printColor: the switch the shapes read in print mode.  bitmapDir: the
    // "bitmaps" folder of the settings.  openSettings: where the dialog's
    // choices are kept under "GrExport" (none: they are not kept).
    Tf_ExportGraph(tgraphcontext &context, bool *printColor, const QString &bitmapDir,
                   std::function<std::unique_ptr<QSettings>()> openSettings = {}, QWidget *parent = nullptr);
    ~Tf_ExportGraph() override;

    // Run by the opener before the dialog shows.
    void Prepare();

    void SetProportional(bool v);
    void SetPages(bool v);
    void SetInPercent(bool v);
    void SetZoom(int v);
    void SetBusy(bool v);
    void UpdateEnabled();
    void UpdateSize();

    // The files one export writes, in order.
    QStringList ExportFileNames() const;
    // Writes them; raises EBrindleError when one cannot be written (the
    // context is restored first).  Returns the files written.
    QStringList RunExport();

    int OutputWidth() const { return m_outWidth; }
    int OutputHeight() const { return m_outHeight; }
    const TPageRange &Pages() const { return m_range; }

    // The controls, by the names the settings and tests know.
    QLineEdit *e_directory;
    QToolButton *sb_dir;
    QLineEdit *e_file;
    QToolButton *sb_file;
    QButtonGroup *r_grtype;
    QCheckBox *ch_color;
    QCheckBox *ch_proporce;
    QCheckBox *ch_pages;
    QCheckBox *ch_output;
    QSpinBox *e_height;
    QSpinBox *e_width;
    QSpinBox *e_zoom;
    QLineEdit *e_height2;
    QLineEdit *e_width2;
    QButtonGroup *r_pixelformatbmp;
    QSpinBox *e_komprese;
    QButtonGroup *r_pixelformatjpg;
    QCheckBox *ch_grayscale;
    QButtonGroup *r_PixelFormatPNG;
    QPushButton *b_run;
    QPushButton *b_cancel;
    QTabWidget *Tabs;

protected:
    void done(int result) override;

private:
    void TypeClicked(int type);
    void RunClicked();
    void LoadPlacement();
    void SavePlacement();
    void SetOutputSize(int width, int height);
    int BitsPerPixel() const;
    void SetGroupEnabled(QButtonGroup *group, bool on);

    tgraphcontext &m_context;
    bool *m_printColor;
    std::function<std::unique_ptr<QSettings>()> m_openSettings;
    QString m_filter;
    int m_filterIndex = 1;
    bool m_proportional = true;
    bool m_busy = false;
    bool m_pages = false;
    bool m_inPercent = true;
    int m_outWidth = 500;
    int m_outHeight = 500;
    int m_zoom = 100;
    TPageRange m_range;
};
