/*
 * Runs a print dialog over a diagram context: it steps through the pages of m_range, previews the
 * current one and prints one page or the whole range. ComputePageRange fills the range and resets
 * the index, ShowPage turns the index into a page word and refreshes the preview, and the preview
 * then calls back into PaintPreview. Preview and print both end in PaintPrinterPage, under a
 * render scope that carries the colour choice. The range has to be computed before paging or
 * printing, and again after the page layout changes.
 */
#include "diagram/ui/print_dialog.h"

#include "diagram/export/export_render.h"
#include "diagram/graph_lib.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One diagram page onto the printable area of a printer's page.
void PaintPrinterPage(tgraphcontext &context, QPainter &painter, QPrinter &printer, quint16 page)
{
    // The printable area in device pixels is the target size, so the same diagram page fills a
    // coarse preview page and a fine printer page alike. Save and restore keep the transform or
    // pen of one page from carrying over to the next.
    const QSize size = printer.pageRect(QPrinter::DevicePixel).size().toSize();
    painter.save();
    PaintPageOnto(context, painter, page, {context.PageWidth(), context.PageHeight()}, size);
    painter.restore();
}

} // namespace

Tf_tisk::Tf_tisk(tgraphcontext &context, QPrinter *printer, bool *printColor, bool colorSetting, const QString &jobTitle,
                 QWidget *parent)
    : QDialog(parent), m_context(context), m_printer(printer), m_printColor(printColor), m_jobTitle(jobTitle)
{
    setWindowTitle(QStringLiteral("Tisk"));
    // The preview has its own printer object, so it works without a real one. Its page layout
    // follows m_printer where there is one and is also what a PDF print takes over.
    m_previewPrinter = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    if (m_printer)
        m_previewPrinter->setPageLayout(m_printer->pageLayout());

    b_nextpage = new QPushButton(QStringLiteral("Další strana"));
    b_prevpage = new QPushButton(QStringLiteral("Předch. strana"));
    b_printpage = new QPushButton(QStringLiteral("Tisk strany"));
    b_printall = new QPushButton(QStringLiteral("Tisk vše"));
    b_cancel = new QPushButton(QStringLiteral("Konec"));
    b_setup = new QPushButton(QStringLiteral("Nastavení tiskárny"));
    l_page = new QLabel;
    ch_color = new QCheckBox(QStringLiteral("Barevný tisk"));
    ch_color->setChecked(colorSetting);
    Preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    Preview->setZoomMode(QPrintPreviewWidget::FitInView);

    MainMenu = new QMenuBar(this);
    QMenu *menu = MainMenu->addMenu(QStringLiteral("Tisk"));
    m_prevpage = menu->addAction(QStringLiteral("Předchozí strana"));
    m_nextpage = menu->addAction(QStringLiteral("Další strana"));
    m_printpage = menu->addAction(QStringLiteral("Tisk strany"));
    m_printall = menu->addAction(QStringLiteral("Tisk vše"));
    m_setup = menu->addAction(QStringLiteral("Nastavení tiskárny"));
    menu->addSeparator();
    m_cancel = menu->addAction(QStringLiteral("Konec"));
    // The item is there; saving to disk is what printing does without a
    // printer, so the item itself does nothing and says so by being off.
    m_savetodisk = menu->addAction(QStringLiteral("Ulozit na disk"));
    m_savetodisk->setEnabled(false);

    auto *buttons = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{l_page, b_prevpage, b_nextpage, b_printpage, b_printall, b_setup,
                                                       ch_color, b_cancel})
        buttons->addWidget(w);
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(Preview, 1);
    body->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->setMenuBar(MainMenu);
    main->addLayout(body);
    resize(800, 700);

    // Button and menu item share one handler, so both routes to a command behave the same;
    // ShowPage and the setup switch below enable them in pairs.
    const auto bind = [this](QPushButton *b, QAction *a, std::function<void()> handler) {
        connect(b, &QPushButton::clicked, this, handler);
        connect(a, &QAction::triggered, this, handler);
    };
    bind(b_nextpage, m_nextpage, [this] { NextPage(); });
    bind(b_prevpage, m_prevpage, [this] { PrevPage(); });
    bind(b_printpage, m_printpage, [this] { PrintClicked(m_index); });
    bind(b_printall, m_printall, [this] { PrintClicked(-1); });
    bind(b_setup, m_setup, [this] { SetupClicked(); });
    bind(b_cancel, m_cancel, [this] { reject(); });
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { PaintPreview(p); });

    // Without a printer the pages go into a PDF file; only the setup has
    // nothing to set.
    b_setup->setEnabled(m_printer != nullptr);
    m_setup->setEnabled(m_printer != nullptr);
}

Tf_tisk::~Tf_tisk() = default;

void Tf_tisk::ComputePageRange()
{
    // The index counts from 1 within the range, so a recomputed range starts at its first page
    // instead of keeping an index that may now mean another page.
    m_range.Compute(m_context);
    m_index = 1;
    ShowPage();
}

void Tf_tisk::ShowPage()
{
    m_page = PageAt(m_index);
    l_page->setText(QStringLiteral("[%1,%2]").arg(PageColumn(m_page)).arg(PageRow(m_page)));
    const bool hasPrev = m_index != 1;
    // With a count of 3, index 1 turns off the previous-page pair and index 3 the next-page pair.
    const bool hasNext = m_index != m_range.Count;
    b_prevpage->setEnabled(hasPrev);
    m_prevpage->setEnabled(hasPrev);
    b_nextpage->setEnabled(hasNext);
    m_nextpage->setEnabled(hasNext);
    // This makes the preview widget emit paintRequested, which reaches PaintPreview; m_page must
    // therefore be set before it.
    Preview->updatePreview();
}

void Tf_tisk::NextPage()
{
    if (m_index < m_range.Count) {
        ++m_index;
        ShowPage();
    }
}

void Tf_tisk::PrevPage()
{
    if (m_index > 1) {
        --m_index;
        ShowPage();
    }
}

void Tf_tisk::PaintPreview(QPrinter *printer)
{
    // A print running from this dialog has the context; the preview waits.
    if (m_context.PrintMode())
        return;
    QPainter painter(printer);
    // The checkbox is read at each paint, so a new colour choice takes effect the next time the
    // preview is drawn.
    TExportRenderScope scope(m_context, m_printColor, ch_color->isChecked());
    PaintPrinterPage(m_context, painter, *printer, m_page);
}

int Tf_tisk::PrintPages(QPrinter &printer, int index)
{
    // Declared before the painter, so on a throw the painter is destroyed first and the context is
    // restored after it.
    TExportRenderScope scope(m_context, m_printColor, ch_color->isChecked());
    // The job name has to be set before painter.begin, which starts the print job.
    printer.setDocName(m_jobTitle);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EBrindleError(QStringLiteral("Tisk nelze zahájit: %1").arg(printer.outputFileName().isEmpty()
                                                                              ? printer.printerName()
                                                                              : printer.outputFileName()));
    int printed = 0;
    if (index >= 1) {
        PaintPrinterPage(m_context, painter, printer, PageAt(index));
        printed = 1;
    } else {
        for (int k = 1; k <= m_range.Count; ++k) {
            // begin has already opened the first page, so a break comes before each later one:
            // three pages take two newPage calls, and no blank page trails.
            if (k > 1 && !printer.newPage())
                throw EBrindleError(QStringLiteral("Tisk strany %1 se nezdařil.").arg(k));
            PaintPrinterPage(m_context, painter, printer, PageAt(k));
            ++printed;
        }
    }
    // Ended explicitly because the painter's destructor would finish the job without reporting a
    // failure.
    if (!painter.end())
        throw EBrindleError(QStringLiteral("Tisk se nezdařil."));
    return printed;
}

void Tf_tisk::PrintClicked(int index)
{
    try {
        // With a printer, the system dialog may still change its settings before printing;
        // declining it prints nothing. The return keeps this branch away from the PDF path below.
        if (m_printer) {
            QPrintDialog dialog(m_printer, this);
            if (dialog.exec() == QDialog::Accepted)
                PrintPages(*m_printer, index);
            return;
        }
        // A preset PdfFileName skips the question. A cancelled file dialog returns an empty name,
        // which ends the command quietly.
        QString file = PdfFileName;
        if (file.isEmpty())
            file = QFileDialog::getSaveFileName(this, QStringLiteral("Tisk do souboru PDF"), QString(),
                                                QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // The PDF takes the preview's page layout, so its paper size and margins match what was
        // shown.
        pdf.setPageLayout(m_previewPrinter->pageLayout());
        pdf.setOutputFileName(file);
        PrintPages(pdf, index);
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
    }
}

void Tf_tisk::SetupClicked()
{
    if (!m_printer)
        return;
    QPageSetupDialog dialog(m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyPrinterSetup();
}

void Tf_tisk::ApplyPrinterSetup()
{
    if (m_printer) {
        // The order matters: the preview printer takes the new layout, then OnPrinterSetup passes
        // the page to the settings, and only then does the context reload its metrics. Reloading
        // earlier would bring back the old page size.
        m_previewPrinter->setPageLayout(m_printer->pageLayout());
        if (OnPrinterSetup)
            OnPrinterSetup(*m_printer);
    }
    m_context.LoadPageMetrics();
    // A new paper size moves every page boundary: the range is computed
    // again, or pages would be skipped or repeated.
    ComputePageRange();
}
