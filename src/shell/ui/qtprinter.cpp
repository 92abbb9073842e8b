/*
 * Carries a printer's settings between a QPrinter and the plain numbers of a TDevMode record. One
 * QPrinter is made with the object and lives as long as it does, so a printer chosen with
 * SelectPrinter is the one the later calls read and write. ReadDevMode, WriteDevMode and
 * PageMetrics first ask usable(); when it says no they return false and leave their arguments and
 * the printer as they were.
 */
#include "qtprinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Paper sources by the numbers the stored settings use.
struct SourceCode
{
    QPrinter::PaperSource source;
    int code;
};
// Both lookups search this one table, so a source written as a number comes back as the same
// source. Numbers without a row, such as 12, are read as Auto.
const SourceCode kSources[] = {
    {QPrinter::OnlyOne, 1},        {QPrinter::Lower, 2},          {QPrinter::Middle, 3},
    {QPrinter::Manual, 4},         {QPrinter::Envelope, 5},       {QPrinter::EnvelopeManual, 6},
    {QPrinter::Auto, 7},           {QPrinter::Tractor, 8},        {QPrinter::SmallFormat, 9},
    {QPrinter::LargeFormat, 10},   {QPrinter::LargeCapacity, 11}, {QPrinter::Cassette, 14},
    {QPrinter::FormSource, 15},
};

int sourceCode(QPrinter::PaperSource s)
{
    for (const SourceCode &c : kSources) {
        if (c.source == s)
            return c.code;
    }
    // The number of Auto in the table, so a source without a row reads back as Auto.
    return 7; // automatic
}

QPrinter::PaperSource sourceOf(int code)
{
    for (const SourceCode &c : kSources) {
        if (c.code == code)
            return c.source;
    }
    return QPrinter::Auto;
}

} // namespace

TQtPrinterAccess::TQtPrinterAccess() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because deleting the QPrinter needs its full type, which the header only declares.
TQtPrinterAccess::~TQtPrinterAccess() = default;

bool TQtPrinterAccess::usable() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty() && !m_printer->printerName().isEmpty()
           && m_printer->isValid();
}

QStringList TQtPrinterAccess::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString TQtPrinterAccess::CurrentPrinter() const
{
    return m_printer->printerName();
}

bool TQtPrinterAccess::SelectPrinter(const QString &name)
{
    // An unknown name leaves the current printer selected.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return false;
    m_printer->setPrinterName(name);
    // QPrinter may not take the name, so success is judged by reading it back.
    return m_printer->printerName() == name;
}

bool TQtPrinterAccess::ReadDevMode(TDevMode &mode) const
{
    if (!usable())
        return false;
    const QPageLayout layout = m_printer->pageLayout();
    mode.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    mode.paperSize = layout.pageSize().windowsId();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    // Tenths of a millimetre: A4, 210 x 297 mm, gives 2100 and 2970. The size is that of the sheet
    // itself and is not swapped for landscape.
    mode.paperWidth = qRound(mm.width() * 10);
    mode.paperLength = qRound(mm.height() * 10);
    mode.copies = m_printer->copyCount();
    mode.defaultSource = sourceCode(m_printer->paperSource());
    mode.printQuality = m_printer->resolution();
    mode.color = m_printer->colorMode() == QPrinter::Color ? 2 : 1;
    switch (m_printer->duplex()) {
    case QPrinter::DuplexLongSide: mode.duplex = 2; break;
    case QPrinter::DuplexShortSide: mode.duplex = 3; break;
    // Every other duplex mode, DuplexAuto included, is reported as 1, one-sided.
    default: mode.duplex = 1; break;
    }
    return true;
}

bool TQtPrinterAccess::WriteDevMode(const TDevMode &mode)
{
    if (!usable())
        return false;
    // Orientation has no "leave it" value: any number but 2 sets portrait.
    m_printer->setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // From here on a number that is zero, negative or unknown leaves the printer's own setting in
    // place.
    if (mode.paperSize > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(mode.paperSize);
        // An unknown number gives Custom, which names no dimensions to set.
        if (id != QPageSize::Custom)
            m_printer->setPageSize(QPageSize(id));
    }
    if (mode.copies > 0)
        m_printer->setCopyCount(mode.copies);
    if (mode.defaultSource > 0)
        m_printer->setPaperSource(sourceOf(mode.defaultSource));
    if (mode.printQuality > 0)
        m_printer->setResolution(mode.printQuality);
    if (mode.color == 1 || mode.color == 2)
        m_printer->setColorMode(mode.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    switch (mode.duplex) {
    case 1: m_printer->setDuplex(QPrinter::DuplexNone); break;
    case 2: m_printer->setDuplex(QPrinter::DuplexLongSide); break;
    case 3: m_printer->setDuplex(QPrinter::DuplexShortSide); break;
    default: break;
    }
    return true;
}

bool TQtPrinterAccess::PageMetrics(int &width, int &height, int &resX, int &resY) const
{
    if (!usable())
        return false;
    // The printable area inside the margins, in dots: 8 inches at 600 dpi make a width of 4800.
    const QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    width = page.width();
    height = page.height();
    resX = resY = m_printer->resolution();
    return true;
}
