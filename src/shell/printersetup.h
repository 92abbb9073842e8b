#pragma once
// The remembered printer choice and the page metrics of the current printer.
//
// Both work on IPrinterAccess, the program's one printer object; the shell's
// windows supply it over QPrinter, tests supply a fake.  The device-mode
// fields keep the numeric codes the stored settings have always held
// (orientation 1 portrait / 2 landscape, paper codes, colour 1 mono /
// 2 colour, duplex 1 simplex / 2 long side / 3 short side), so a settings
// file stays meaningful whatever printer system wrote it.

#include <QString>
#include <QStringList>

class TSettingsKey;

struct TDevMode
{
    int orientation = 0;
    int paperSize = 0;
    int paperLength = 0; // tenths of a millimetre
    int paperWidth = 0;  // tenths of a millimetre
    int copies = 0;
    int defaultSource = 0;
    int printQuality = 0; // dots per inch
    int color = 0;
    int duplex = 0;
};

class IPrinterAccess
{
public:
    virtual ~IPrinterAccess() = default;
    // The installed printers; empty when there is none.
    virtual QStringList PrinterNames() const = 0;
    virtual QString CurrentPrinter() const = 0;
    // Makes an installed printer the current one.
    virtual bool SelectPrinter(const QString &name) = 0;
    // The current printer's device mode; false when it has none.
    virtual bool ReadDevMode(TDevMode &mode) const = 0;
    // Writes orientation, paper size, copies, source, quality, colour and
    // duplex into the current printer; false when it has no device mode.
    virtual bool WriteDevMode(const TDevMode &mode) = 0;
    // The printable area in device pixels and the resolution in pixels per
    // inch; false when there is no usable printer.
    virtual bool PageMetrics(int &width, int &height, int &resX, int &resY) const = 0;
};

class TPrinterSetup
{
public:
    // Captures the current printer (none: empty values).
    explicit TPrinterSetup(IPrinterAccess *printer);

    void ReadFromPrinter();
    // Restores the remembered printer and its fields and applies them;
    // raises EBrindleError "Chyba tiskárny" when the printer has no device mode.
    void LoadFromRegistry(const TSettingsKey &configKey);
    // Captures the current printer and remembers it; false when the settings
    // could not be written.
    bool SaveToRegistry(TSettingsKey &configKey);
    void ApplyToPrinter();

    void ReadValues(const TSettingsKey &key, const QString &section);
    void WriteValues(TSettingsKey &key, const QString &section) const;

    // The section below the config key that holds a printer's values: the
    // name is escaped so that slashes and other special characters of
    // printer names cannot split or bend the settings path.
    static QString PrinterSection(const QString &printerName);

    QString PrinterName;
    TDevMode Mode;

private:
    IPrinterAccess *m_printer;
};

class TPrinterParams
{
public:
    // Measures the page; with no usable printer (or none at all) the page is
    // 750 x 1000 hundredths of an inch.
    void ReadFromPrinter(const IPrinterAccess *printer);

    int PageWidthPx = 0;
    int PageHeightPx = 0;
    int ResolutionX = 0;
    int ResolutionY = 0;
    int PageWidth = 750;   // hundredths of an inch
    int PageHeight = 1000; // hundredths of an inch
};
