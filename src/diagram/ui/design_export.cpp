// The window's image export and printing commands.

#include "design.h"

#include "diagram/ui/export_dialog.h"
#include "diagram/ui/print_dialog.h"

#include <QSettings>

// Opens the image export and the print dialog over the window's diagram context. The two Create...
// operations build a dialog, prepare it and hand its ownership to the caller; ExportImages and
// ShowPrintDialog build on them, run the dialog with exec() and destroy it on return.
std::unique_ptr<Tf_ExportGraph> tf_design::CreateExportDialog(const QString &bitmapDir,
                                                              std::function<std::unique_ptr<QSettings>()> openSettings)
{
    auto dialog = std::make_unique<Tf_ExportGraph>(*m_context, &m_context->DiagramColors().PrintColor, bitmapDir,
                                                   std::move(openSettings), this);
    dialog->Prepare();
    return dialog;
}

void tf_design::ExportImages(const QString &bitmapDir, std::function<std::unique_ptr<QSettings>()> openSettings)
{
    const std::unique_ptr<Tf_ExportGraph> dialog = CreateExportDialog(bitmapDir, std::move(openSettings));
    dialog->exec();
}

std::unique_ptr<Tf_tisk> tf_design::CreatePrintDialog(QPrinter *printer, bool colorSetting)
{
    auto dialog = std::make_unique<Tf_tisk>(*m_context, printer, &m_context->DiagramColors().PrintColor, colorSetting,
                                            GetModelFileName(), this);
    dialog->ComputePageRange();
    return dialog;
}

void tf_design::ShowPrintDialog(QPrinter *printer, bool colorSetting, std::function<void(QPrinter &)> onPrinterSetup)
{
    const std::unique_ptr<Tf_tisk> dialog = CreatePrintDialog(printer, colorSetting);
    // The callback has to be in place before exec(), which returns only once the dialog is closed;
    // set after it, the callback would come too late.
    dialog->OnPrinterSetup = std::move(onPrinterSetup);
    dialog->exec();
}
