// The remembered printer choice and the page metrics, on a fake printer.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/glob.h"
#include "shell/printersetup.h"
#include "shell/settingskey.h"

#include "model/errors.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Replaces the real printer with a map of devices and the name of the current one, so that tests
// can set up a device and look at its mode afterwards. TPrinterParams turns the page metrics into
// hundredths of an inch. TPrinterSetup stores the current printer's name and mode under config,
// and restores them by selecting the printer and then writing the mode. That order matters,
// because reads and writes go to whichever device is current. Two tests take the same path through
// CreateGlobalSettings, which they pair with FreeGlobalSettings.
class FakePrinter : public IPrinterAccess
{
public:
    // The tests fill this by position, as in {mode, true, w, h, rx, ry}, so the order of the
    // fields must stay.
    struct Device
    {
        TDevMode mode;
        // When false, reading and writing the mode fail, but the printer can still be selected and
        // still gives its page metrics.
        bool hasDevMode = true;
        int width = 0, height = 0, resX = 0, resY = 0;
    };
    std::map<QString, Device> devices;
    QString current;
    // Counts successful writes; a refused one returns before the increment.
    int writes = 0;

    QStringList PrinterNames() const override
    {
        QStringList out;
        for (const auto &[name, d] : devices)
            out << name;
        return out;
    }
    QString CurrentPrinter() const override { return current; }
    // The name must match exactly, and an unknown one leaves the current printer as it was.
    // Matching without letter case is therefore up to the code under test.
    bool SelectPrinter(const QString &name) override
    {
        if (!devices.count(name))
            return false;
        current = name;
        return true;
    }
    bool ReadDevMode(TDevMode &mode) const override
    {
        auto it = devices.find(current);
        if (it == devices.end() || !it->second.hasDevMode)
            return false;
        mode = it->second.mode;
        return true;
    }
    bool WriteDevMode(const TDevMode &mode) override
    {
        auto it = devices.find(current);
        if (it == devices.end() || !it->second.hasDevMode)
            return false;
        ++writes;
        TDevMode &m = it->second.mode;
        // paper length and width are not part of what is written
        const int length = m.paperLength, width = m.paperWidth;
        // The whole mode is copied and the two saved values are put back, so the device keeps its
        // own paper length and width whatever the caller passes.
        m = mode;
        m.paperLength = length;
        m.paperWidth = width;
        return true;
    }
    // Succeeds even when the sizes or resolutions are 0, so the caller has to deal with zeros
    // itself.
    bool PageMetrics(int &w, int &h, int &rx, int &ry) const override
    {
        auto it = devices.find(current);
        if (it == devices.end())
            return false;
        w = it->second.width;
        h = it->second.height;
        rx = it->second.resX;
        ry = it->second.resY;
        return true;
    }
};

// The fields without a parameter get the same values on each device, so a test can tell a device's
// own value from a stored one.
TDevMode mode(int orientation, int paper, int copies)
{
    TDevMode m;
    m.orientation = orientation;
    m.paperSize = paper;
    m.paperLength = 2970;
    m.paperWidth = 2100;
    m.copies = copies;
    m.defaultSource = 7;
    m.printQuality = 600;
    m.color = 2;
    m.duplex = 1;
    return m;
}

TSettingsKey printerConfig()
{
    return TSettingsKey(TSettingsKey::User, QStringLiteral("config"));
}

} // namespace

TEST(PrinterParams, PageInHundredthsOfAnInch)
{
    struct Case
    {
        bool printer;
        int w, h, rx, ry;
        int expectedW, expectedH;
    };
    // The result is pixels * 100 / resolution, rounded: 4961 * 100 / 600 is 826.8 and gives 827,
    // 7016 gives 1169.3 and so 1169. Without a printer, or with a zero as in the second and third
    // rows, the page is 750 by 1000.
    const Case cases[] = {
        {false, 0, 0, 0, 0, 750, 1000},          // no printer at all
        {true, 0, 6000, 600, 600, 750, 1000},    // a page 0 pixels wide
        {true, 4800, 6000, 0, 600, 750, 1000},   // no resolution
        {true, 4800, 6600, 600, 600, 800, 1100},
        {true, 4961, 7016, 600, 600, 827, 1169}, // A4 printable area
        {true, 5, 7, 200, 200, 2, 4},            // 2.5 and 3.5: ties go to the even neighbour
    };
    for (const Case &c : cases) {
        FakePrinter p;
        if (c.printer) {
            p.devices[QStringLiteral("P")] = {mode(1, 9, 1), true, c.w, c.h, c.rx, c.ry};
            p.current = QStringLiteral("P");
        }
        TPrinterParams params;
        params.ReadFromPrinter(&p);
        EXPECT_EQ(params.PageWidth, c.expectedW) << c.w;
        EXPECT_EQ(params.PageHeight, c.expectedH) << c.h;
    }
    TPrinterParams none;
    // A null printer is allowed and gives the same default page as a printer without metrics.
    none.ReadFromPrinter(nullptr);
    EXPECT_EQ(none.PageWidth, 750);
    EXPECT_EQ(none.PageHeight, 1000);
}

TEST(PrinterSetup, TheChoiceIsRememberedPerPrinterAndRestored)
{
    SettingsSandbox box;
    FakePrinter p;
    const QString office = QStringLiteral("Office/Kancelář 2");
    p.devices[QStringLiteral("Default")] = {mode(1, 9, 1)};
    p.devices[office] = {mode(1, 9, 1)};
    p.current = office;
    {
        TPrinterSetup setup(&p);
        // The mode changes after setup was constructed, so the save has to read the device again;
        // values taken at construction would store 1, 9, 1.
        p.devices[office].mode = mode(2, 8, 3); // the user changed it in the printer dialog
        TSettingsKey key = printerConfig();
        ASSERT_TRUE(setup.SaveToRegistry(key));
        EXPECT_EQ(setup.PrinterName, office);
    }
    // The slash in the name does not become a settings path.
    const TSettingsKey key = printerConfig();
    EXPECT_TRUE(key.SectionExists(TPrinterSetup::PrinterSection(office)));
    EXPECT_FALSE(key.SectionExists(QStringLiteral("printer/printers/Office")));

    // Both the current printer and the office mode are set back, so the 2, 8, 3 expected below can
    // come from the settings alone.
    p.current = QStringLiteral("Default");
    p.devices[office].mode = mode(1, 9, 1);
    TPrinterSetup next(&p);
    next.LoadFromRegistry(printerConfig());
    EXPECT_EQ(p.current, office);
    EXPECT_EQ(p.devices[office].mode.orientation, 2);
    EXPECT_EQ(p.devices[office].mode.paperSize, 8);
    EXPECT_EQ(p.devices[office].mode.copies, 3);
}

TEST(PrinterSetup, MissingValuesKeepThePrintersOwnAndPaperDimensionsAreNotApplied)
{
    SettingsSandbox box;
    box.writeUser("[config]\nprinter\\CurrentPrinter=laser\n"
                  "printer\\printers\\Laser\\Copies=4\n"
                  "printer\\printers\\Laser\\PaperLength=1234\n"
                  "printer\\printers\\Laser\\PaperWidth=567\n");
    FakePrinter p;
    // Its mode differs from Laser's in all three values, so reading the mode before switching
    // printers would show up as orientation 2 or paper size 1.
    p.devices[QStringLiteral("Other")] = {mode(2, 1, 9)};
    p.devices[QStringLiteral("Laser")] = {mode(1, 9, 1)};
    p.current = QStringLiteral("Other");
    TPrinterSetup setup(&p);
    setup.LoadFromRegistry(printerConfig());
    EXPECT_EQ(p.current, QStringLiteral("Laser")); // found without letter case
    const TDevMode &applied = p.devices[QStringLiteral("Laser")].mode;
    EXPECT_EQ(applied.copies, 4);
    // not stored: the selected printer's own values, not those of the
    // printer that was current before
    EXPECT_EQ(applied.orientation, 1);
    EXPECT_EQ(applied.paperSize, 9);
    // Loading does bring the stored lengths into setup.Mode; they stop there, and the device stays
    // at 2970 by 2100.
    EXPECT_EQ(setup.Mode.paperLength, 1234);
    EXPECT_EQ(setup.Mode.paperWidth, 567);
    EXPECT_EQ(applied.paperLength, 2970);
    EXPECT_EQ(applied.paperWidth, 2100);
}

TEST(PrinterSetup, NothingIsRestoredForAPrinterThatIsGoneOrWithoutValues)
{
    SettingsSandbox box;
    FakePrinter p;
    p.devices[QStringLiteral("A")] = {mode(1, 9, 1)};
    p.devices[QStringLiteral("B")] = {mode(1, 9, 1)};
    p.current = QStringLiteral("A");
    struct Case
    {
        const char *ini;
        const char *expectedCurrent;
    };
    const Case cases[] = {
        {"[config]\nPrinter\\CurrentPrinter=Gone\n", "A"},
        {"[config]\nPrinter\\CurrentPrinter=\n", "A"},
        {"[config]\nPrinter\\CurrentPrinter=b\n", "B"}, // selected, no key: nothing applied
    };
    for (const Case &c : cases) {
        box.writeUser(c.ini);
        // All rows share one printer, so the current name and the write count start afresh each
        // time.
        p.current = QStringLiteral("A");
        p.writes = 0;
        TPrinterSetup setup(&p);
        setup.LoadFromRegistry(printerConfig());
        EXPECT_EQ(p.current, QString::fromLatin1(c.expectedCurrent)) << c.ini;
        EXPECT_EQ(p.writes, 0) << c.ini;
    }
}

TEST(PrinterSetup, APrinterWithoutDeviceModeCannotTakeTheSetup)
{
    SettingsSandbox box;
    box.writeUser("[config]\nPrinter\\CurrentPrinter=Broken\nprinter\\printers\\Broken\\Copies=2\n");
    FakePrinter p;
    // The false is hasDevMode: the stored name can be selected, but Copies=2 has no mode to go
    // into, and that raises the error.
    p.devices[QStringLiteral("Broken")] = {mode(1, 9, 1), false};
    TPrinterSetup setup(&p);
    try {
        setup.LoadFromRegistry(printerConfig());
        // Without this, a load that raised nothing would pass the test.
        FAIL() << "no error";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chyba tiskárny"));
    }
}

TEST(PrinterSetup, AtStartAPrinterErrorIsShownAndTheStartGoesOn)
{
    SettingsSandbox box;
    box.writeUser("[config]\nPrinter\\CurrentPrinter=Broken\nprinter\\printers\\Broken\\Copies=2\n");
    auto p = std::make_unique<FakePrinter>();
    p->devices[QStringLiteral("Broken")] = {mode(1, 9, 1), false, 4800, 6000, 600, 600};
    p->current = QStringLiteral("Broken");
    // Must exist before CreateGlobalSettings, since the error is shown during that call.
    ScriptedPrompt prompt;
    TGlobalServices services;
    services.printer = std::move(p);
    TGlobal &g = CreateGlobalSettings(std::move(services));
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Chyba tiskárny")});
    // 4800 * 100 / 600 is 800, not the default 750, so the page was still read from the printer
    // although its setup failed.
    EXPECT_EQ(g.PrinterParams->PageWidth, 800);
    EXPECT_FALSE(g.DefinitionsFailed);
    FreeGlobalSettings();
}

TEST(PrinterSetup, TheChoiceIsNotTouchedWhileRememberingIsOff)
{
    SettingsSandbox box;
    box.writeUser("[config]\nprinter\\save=0\nPrinter\\CurrentPrinter=B\nprinter\\printers\\B\\Copies=2\n");
    auto p = std::make_unique<FakePrinter>();
    p->devices[QStringLiteral("A")] = {mode(1, 9, 1)};
    p->devices[QStringLiteral("B")] = {mode(1, 9, 1)};
    p->current = QStringLiteral("A");
    // The services take over the printer below; this pointer borrows it and is used before
    // FreeGlobalSettings.
    FakePrinter *raw = p.get();
    TGlobalServices services;
    services.printer = std::move(p);
    TGlobal &g = CreateGlobalSettings(std::move(services));
    EXPECT_EQ(raw->current, QStringLiteral("A"));
    // With remembering off the call still reports success but writes nothing: A is current, so a
    // real save would have replaced the stored B.
    EXPECT_TRUE(g.SavePrinterSetup());
    EXPECT_EQ(TSettingsKey(TSettingsKey::User, QStringLiteral("config"))
                  .ReadString(QStringLiteral("Printer"), QStringLiteral("CurrentPrinter"), QString()),
              QStringLiteral("B"));
    FreeGlobalSettings();
}
