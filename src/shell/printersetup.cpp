/*
 * Keeps the chosen printer and its nine device-mode values in the settings and works out the page
 * size. Loading selects the remembered printer, reads its current values, lays the stored ones
 * over them and writes the result back. Saving captures the printer afresh and stores that.
 */
#include "printersetup.h"

#include "model/errors.h"
#include "settingskey.h"

#include <QUrl>
#include <cmath>

namespace {

const QString kPrinterSection = QStringLiteral("Printer");
const QString kCurrentPrinter = QStringLiteral("CurrentPrinter");

// Pairs a settings name with a member of TDevMode, so reading and writing run over one table and
// cannot disagree about a name.
struct ModeValue
{
    const char16_t *name;
    int TDevMode::*field;
};

// The nine values of a printer's key, in the order they are written.
const ModeValue kModeValues[] = {
    {u"Orientation", &TDevMode::orientation},     {u"PaperSize", &TDevMode::paperSize},
    {u"PaperLength", &TDevMode::paperLength},     {u"PaperWidth", &TDevMode::paperWidth},
    {u"Copies", &TDevMode::copies},               {u"DefaultSource", &TDevMode::defaultSource},
    {u"PrintQuality", &TDevMode::printQuality},   {u"Color", &TDevMode::color},
    {u"Duplex", &TDevMode::duplex},
};

} // namespace

TPrinterSetup::TPrinterSetup(IPrinterAccess *printer) : m_printer(printer)
{
    ReadFromPrinter();
}

// A printer called "Lab/2 A" gets the section "printer/printers/Lab%2F2%20A", a single path step.
QString TPrinterSetup::PrinterSection(const QString &printerName)
{
    return QStringLiteral("printer/printers/")
           + QString::fromLatin1(QUrl::toPercentEncoding(printerName));
}

// Reads into a local first, so a failure leaves PrinterName and Mode both as they were.
void TPrinterSetup::ReadFromPrinter()
{
    if (!m_printer || m_printer->PrinterNames().isEmpty())
        return;
    TDevMode mode;
    if (!m_printer->ReadDevMode(mode))
        return;
    PrinterName = m_printer->CurrentPrinter();
    Mode = mode;
}

void TPrinterSetup::LoadFromRegistry(const TSettingsKey &configKey)
{
    if (!m_printer)
        return;
    const QString wanted = configKey.ReadString(kPrinterSection, kCurrentPrinter, QString());
    if (wanted.trimmed().isEmpty())
        return;
    QString installed;
    // Letter case is ignored in the match, but the installed spelling is used from here on, also
    // for the section name.
    for (const QString &name : m_printer->PrinterNames()) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            installed = name;
            break;
        }
    }
    if (installed.isEmpty() || !m_printer->SelectPrinter(installed))
        return;
    // The defaults of missing values are those of the printer just selected,
    // not of the one that was current when the program started.
    ReadFromPrinter();
    const QString section = PrinterSection(installed);
    if (!configKey.SectionExists(section))
        return;
    ReadValues(configKey, section);
    ApplyToPrinter();
}

bool TPrinterSetup::SaveToRegistry(TSettingsKey &configKey)
{
    // Replaces Mode with the printer's values, so changes that were not applied to the printer are
    // not saved.
    ReadFromPrinter();
    configKey.WriteString(kPrinterSection, kCurrentPrinter, PrinterName);
    if (!PrinterName.isEmpty())
        WriteValues(configKey, PrinterSection(PrinterName));
    return configKey.Flush();
}

void TPrinterSetup::ApplyToPrinter()
{
    if (!m_printer || !m_printer->WriteDevMode(Mode))
        throw EBrindleError(QStringLiteral("Chyba tiskárny"));
}

void TPrinterSetup::ReadValues(const TSettingsKey &key, const QString &section)
{
    for (const ModeValue &v : kModeValues) {
        // The present value serves as the default, so a missing entry keeps what the printer
        // reported.
        Mode.*(v.field) = key.ReadInteger(section, QString::fromUtf16(v.name), Mode.*(v.field));
    }
}

void TPrinterSetup::WriteValues(TSettingsKey &key, const QString &section) const
{
    for (const ModeValue &v : kModeValues)
        key.WriteInteger(section, QString::fromUtf16(v.name), Mode.*(v.field));
}

void TPrinterParams::ReadFromPrinter(const IPrinterAccess *printer)
{
    int w = 0, h = 0, rx = 0, ry = 0;
    // The zero tests also keep the divisions below from dividing by zero.
    if (!printer || !printer->PageMetrics(w, h, rx, ry) || w == 0 || h == 0 || rx == 0 || ry == 0) {
        PageWidth = 750;
        PageHeight = 1000;
        return;
    }
    PageWidthPx = w;
    PageHeightPx = h;
    ResolutionX = rx;
    ResolutionY = ry;
    // The default rounding mode rounds a tie to the even neighbour.
    PageWidth = int(std::nearbyint(double(w) / rx * 100.0));
    PageHeight = int(std::nearbyint(double(h) / ry * 100.0));
}
