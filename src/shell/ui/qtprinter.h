#pragma once
// The program's one printer object: IPrinterAccess over QPrinter and the
// printers the print system (CUPS) lists.

#include "shell/printersetup.h"

#include <memory>

class QPrinter;

class TQtPrinterAccess final : public IPrinterAccess
{
public:
    TQtPrinterAccess();
    ~TQtPrinterAccess() override;

    QStringList PrinterNames() const override;
    QString CurrentPrinter() const override;
    bool SelectPrinter(const QString &name) override;
    bool ReadDevMode(TDevMode &mode) const override;
    bool WriteDevMode(const TDevMode &mode) override;
    bool PageMetrics(int &width, int &height, int &resX, int &resY) const override;

    // For the printer-setup dialog and printing.
    QPrinter *Printer() const { return m_printer.get(); }

private:
    bool usable() const;
    std::unique_ptr<QPrinter> m_printer;
};
