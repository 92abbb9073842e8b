/*
 * Generates RTF and HTML reports, and reports on the differences of two models, by running a
 * template whose result goes first to a staged file. StartRun checks the output name and creates
 * the staging, PrepareRun points the script's objects at the staged file, and RunFinished commits
 * it only when the run succeeded. The RTF dialogs add page settings that are kept in step with a
 * list of paper formats; the HTML dialogs add report types, style sheets and a preview. The
 * concrete dialogs fill their lists at the end of their own constructors, since template choice
 * and output name come from virtual methods.
 */
#include "scripting/ui/ReportDialogs.h"

#include "document/model.h"
#include "generation/generator.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "model/tools.h"
#include "scripting/MsScriptEngine.h"
#include "shell/glob.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr qint32 kHtmlReportCategory = 3;
constexpr qint32 kRtfReportCategory = 4;
constexpr qint32 kHtmlDifferenceCategory = 8;
constexpr qint32 kRtfDifferenceCategory = 9;

// The script language is not tested here: the plain HTML report also takes templates without one,
// and the other dialogs add that test themselves.
bool isReportTemplate(const TTemplate &t, qint32 category) { return t.MainScript && t.Enabled && t.Category == category; }

// A tenth, rounded: the largest margin of a page side (a third of it).
double thirdOf(double size) { return std::round(size * 10.0 / 3.0) / 10.0; }

} // namespace

// ---------------------------------------------------------------- the base

Tf_ExecReport::Tf_ExecReport(QWidget *parent) : Tf_ExecLngDepScript(parent)
{
    // The viewer is reached through a replaceable function, so b_viewClick does not depend on the
    // desktop service directly.
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    b_run->setText(QStringLiteral("&Generuj"));
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Výstupní &soubor"), this);
    Ed_File = new QLineEdit(this);
    Ed_File->setObjectName(QStringLiteral("Ed_File"));
    Label1->setBuddy(Ed_File);
    SbSelectFile = new QToolButton(this);
    SbSelectFile->setText(QStringLiteral("…"));
    SbSelectFile->setToolTip(QStringLiteral("Výběr výstupního souboru"));
    b_view = new QPushButton(QStringLiteral("&Prohlídni"), this);
    // Without this, Enter in the dialog could press the view button, as Qt makes push buttons in a
    // dialog auto-default.
    b_view->setAutoDefault(false);
    b_view->setEnabled(false);
    row->addWidget(Label1);
    row->addWidget(Ed_File, 1);
    row->addWidget(SbSelectFile);
    row->addWidget(b_view);
    TopLayout->addLayout(row);
    connect(SbSelectFile, &QToolButton::clicked, this, &Tf_ExecReport::SbSelectFileClick);
    connect(b_view, &QPushButton::clicked, this, &Tf_ExecReport::b_viewClick);
}

Tf_ExecReport::~Tf_ExecReport() = default;

// To be called from the constructor of the concrete dialog: during a base constructor
// AcceptsTemplate and GetOutputFileName would not yet resolve to the final class.
void Tf_ExecReport::InitReportDialog()
{
    FillTemplateList();
    Ed_File->setText(GetOutputFileName());
}

void Tf_ExecReport::UpdateControls()
{
    Tf_ExecLngDepScript::UpdateControls();
    // The output controls are usable only between runs and while the language list has an entry.
    const bool enabled = !Running() && Cb_Jazyk->count() > 0;
    if (Ed_File) {
        Ed_File->setEnabled(enabled);
        SbSelectFile->setEnabled(enabled);
        b_view->setEnabled(enabled);
    }
}

void Tf_ExecReport::SelectTemplate()
{
    Tf_ExecLngDepScript::SelectTemplate();
    // Another template brings its own output name and replaces what the user typed; with no
    // template the field is emptied.
    if (Ed_File)
        Ed_File->setText(Template() ? GetOutputFileName() : QString());
}

void Tf_ExecReport::SbSelectFileClick()
{
    QFileDialog dialog(this, QString(), Ed_File->text(), SaveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DefaultSuffix);
    // The constructor argument gives the starting place, this call preselects the file itself.
    if (!Ed_File->text().isEmpty())
        dialog.selectFile(Ed_File->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Ed_File->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

bool Tf_ExecReport::b_viewClick()
{
    const QString file = Ed_File->text().trimmed();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        userPrompt().showMessage(QStringLiteral("Soubor %1 neexistuje.").arg(file), IUserPrompt::Error);
        return false;
    }
    // The path is made absolute first, since a local file URL should not hang on the current
    // directory. A true result means only that the system took the file over, not that a viewer
    // has shown it.
    if (!OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()))) {
        userPrompt().showMessage(QStringLiteral("Soubor %1 se nepodařilo otevřít: systém nemá pro tento typ souboru "
                                                "žádný prohlížeč.")
                                     .arg(file),
                                 IUserPrompt::Error);
        return false;
    }
    return true;
}

// Returns false, with the reason in the log, when the name is empty, names a folder, or the
// staging cannot be created. In these cases m_staging stays null, which RunFinished takes as
// nothing to commit.
bool Tf_ExecReport::StartRun()
{
    m_written = false;
    m_staging.reset();
    const QString file = Ed_File->text().trimmed();
    if (file.isEmpty()) {
        LogWriteln(QStringLiteral("Není zadán výstupní soubor reportu."));
        return false;
    }
    if (QFileInfo(file).isDir()) {
        LogWriteln(QStringLiteral("Výstupní soubor %1 je složka.").arg(file));
        return false;
    }
    // The absolute path is fixed for the whole run; the commit and the messages use it and do not
    // read the field again.
    m_output = QFileInfo(file).absoluteFilePath();
    try {
        m_staging = std::make_unique<TReportStaging>(m_output, StagingKind());
    } catch (const EBrindleError &e) {
        LogWriteln(e.message());
        return false;
    }
    return true;
}

QString Tf_ExecReport::StagedFile() const { return m_staging ? m_staging->StagedFile() : QString(); }

void Tf_ExecReport::PrepareRun(bool defineOnly)
{
    // A define-only pass leaves the stream's file name alone; a real run sends the script's text
    // to the staged file, so an earlier report at the output path is not written to while the
    // script works.
    Tf_ExecLngDepScript::PrepareRun(defineOnly);
    if (!defineOnly)
        Session().TextStream.FileName = StagedFile();
}

void Tf_ExecReport::RunFinished(TScriptDialogSession::Outcome outcome)
{
    // Taking the staging into a local ends its life when this method returns, on every path. From
    // here on StagedFile() gives an empty string.
    std::unique_ptr<TReportStaging> staging = std::move(m_staging);
    // The stream names the real output again even when there was no staging, so no path into the
    // staging remains in it.
    Session().TextStream.FileName = m_output;
    if (!staging)
        return;
    if (outcome == TScriptDialogSession::Outcome::Ran) {
        try {
            staging->Commit(Template() ? Template()->Name() : QString());
            // Set only after Commit has returned. If it throws, the flag stays false and the log
            // says that no report was made, although the script itself ran.
            m_written = true;
        } catch (const EBrindleError &e) {
            LogWriteln(e.message());
        }
    }
    if (m_written) {
        LogWriteln(QStringLiteral("Report byl zapsán do souboru %1.").arg(QDir::toNativeSeparators(m_output)));
        ReportPlaced(m_output);
    } else {
        LogWriteln(QStringLiteral("Report nebyl vytvořen."));
    }
}

// ---------------------------------------------------------------- paper

std::vector<TPaperFormat> GetPrinterPaperFormats()
{
    std::vector<TPaperFormat> out;
    const auto add = [&out](const QPageSize &size) {
        // Sizes are kept as whole tenths of a millimetre so that they can be compared as integers:
        // A4, 210 by 297 mm, becomes 2100 by 2970.
        const QSizeF mm = size.size(QPageSize::Millimeter);
        out.push_back({int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)), size.name().left(64)});
    };
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull())
        for (const QPageSize &size : printer.supportedPageSizes())
            add(size);
    // With no default printer, or one that reports no sizes, Qt's standard sizes are offered.
    // Custom is left out as it has no size of its own.
    if (out.empty())
        for (int id = 0; id < int(QPageSize::LastPageSize); ++id)
            if (id != QPageSize::Custom)
                add(QPageSize(QPageSize::PageSizeId(id)));
    return out;
}

// ---------------------------------------------------------------- RTF

Tf_RepRtfBas::Tf_RepRtfBas(QWidget *parent) : Tf_ExecReport(parent)
{
    HelpContext = 1230;
    setWindowTitle(QStringLiteral("Generování RTF reportů"));
    RunningQuestion = QStringLiteral("Právě generuji RTF report !!!\r\nMám přesto ukončit dialog ?");

    Cx_Frames = new QCheckBox(QStringLiteral("Vy&kreslení rámečku"), this);
    Cx_Shadow = new QCheckBox(QStringLiteral("&Zvýraznění buněk šedou barvou"), this);
    Cx_Frames->setChecked(true);
    Cx_Shadow->setChecked(true);
    SettingsLayout->addWidget(Cx_Frames);
    SettingsLayout->addWidget(Cx_Shadow);

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const auto spin = [page](const char *name) {
        auto *e = new QDoubleSpinBox(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimals(3);
        e->setSingleStep(0.1);
        e->setRange(0, 1000);
        return e;
    };
    EdWidth = spin("EdWidth");
    EdHeight = spin("EdHeight");
    EdMarginTop = spin("EdMarginTop");
    EdMarginBottom = spin("EdMarginBottom");
    EdMarginLeft = spin("EdMarginLeft");
    EdMarginRight = spin("EdMarginRight");
    CbPaperFormats = new QComboBox(page);
    auto *orientation = new QGroupBox(QStringLiteral(" Orientace : "), page);
    auto *orientationLayout = new QVBoxLayout(orientation);
    RbPortrait = new QRadioButton(QStringLiteral("na výšku"), orientation);
    RbLandscape = new QRadioButton(QStringLiteral("na šířku"), orientation);
    RbPortrait->setChecked(true);
    orientationLayout->addWidget(RbPortrait);
    orientationLayout->addWidget(RbLandscape);

    // Only the US system gives inches; a British locale, which Qt reports as a different imperial
    // system, gets centimetres.
    MeasureSystem = QLocale().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0;
    const QString unit = MeasureSystem == 1 ? QStringLiteral("inch") : QStringLiteral("cm");
    LaMeasureSystem = new QLabel(unit, page);
    grid->addWidget(new QLabel(QStringLiteral(" Velikost papíru : "), page), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("&Formát:"), page), 1, 0);
    grid->addWidget(CbPaperFormats, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Šíř&ka:"), page), 2, 0);
    grid->addWidget(EdWidth, 2, 1);
    grid->addWidget(LaMeasureSystem, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("&Výška:"), page), 3, 0);
    grid->addWidget(EdHeight, 3, 1);
    grid->addWidget(new QLabel(unit, page), 3, 2);
    grid->addWidget(orientation, 1, 3, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Okraje : ") + QStringLiteral("(") + unit + QStringLiteral(")"), page), 4, 0, 1, 3);
    const std::pair<const char16_t *, QDoubleSpinBox *> margins[] = {
        {u"Horní:", EdMarginTop}, {u"Dolní:", EdMarginBottom}, {u"Levý:", EdMarginLeft}, {u"Pravý:", EdMarginRight}};
    int r = 5;
    for (const auto &[text, edit] : margins) {
        grid->addWidget(new QLabel(QString::fromUtf16(text), page), r, 0);
        grid->addWidget(edit, r++, 1);
    }
    grid->setRowStretch(r, 1);
    PageControl1->insertTab(1, page, QStringLiteral("&Dokument"));

    // The size edits are still 0 at this point, so the synchronisation inside this call returns at
    // once. The real match follows below, when margins and size are filled in.
    SetPaperFormats(GetPrinterPaperFormats());
    EdMarginTop->setValue(FromTwips(Rtf.TopMargin));
    EdMarginBottom->setValue(FromTwips(Rtf.BottomMargin));
    EdMarginLeft->setValue(FromTwips(Rtf.LeftMargin));
    EdMarginRight->setValue(FromTwips(Rtf.RightMargin));
    EdWidth->setValue(MeasureSystem == 1 ? 8.5 : 21.0);
    EdHeight->setValue(MeasureSystem == 1 ? 11.0 : 29.7);
    // Switched on after all the edits have values, so that the first match sees a complete page.
    SyncEnabled = true;
    SyncPaperFormat();

    connect(Cx_Frames, &QCheckBox::toggled, this, &Tf_RepRtfBas::Cx_FramesClick);
    // The activated signal comes from the user's choice alone. Selecting an entry from code does
    // not raise it and so does not write the size back into the edits.
    connect(CbPaperFormats, &QComboBox::activated, this, &Tf_RepRtfBas::CbPaperFormatsChange);
    connect(RbPortrait, &QRadioButton::clicked, this, &Tf_RepRtfBas::RgOrientationClick);
    connect(RbLandscape, &QRadioButton::clicked, this, &Tf_RepRtfBas::RgOrientationClick);
    for (QDoubleSpinBox *e : {EdWidth, EdHeight})
        connect(e, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            // A value below 1 may be half typed and is passed over; the exit handlers raise it to
            // 1 when editing ends.
            if (v >= 1)
                SyncPaperFormat();
        });
    connect(EdWidth, &QDoubleSpinBox::editingFinished, this, &Tf_RepRtfBas::EdWidthExit);
    connect(EdHeight, &QDoubleSpinBox::editingFinished, this, &Tf_RepRtfBas::EdHeightExit);
}

// 2.5 cm is 1417.5 twips and rounds to 1418. Back through FromTwips that is 2.50088, shown as
// 2.501, which gives 1418 again. In inches the three decimals are coarser than a twip, so a round
// trip may shift the value by one.
int Tf_RepRtfBas::ToTwips(double value) const { return int(std::lround(value * (MeasureSystem == 1 ? 1440.0 : 567.0))); }

double Tf_RepRtfBas::FromTwips(int twips) const { return twips / (MeasureSystem == 1 ? 1440.0 : 567.0); }

void Tf_RepRtfBas::SetPaperFormats(std::vector<TPaperFormat> formats)
{
    PaperFormats = std::move(formats);
    const QSignalBlocker block(CbPaperFormats);
    CbPaperFormats->clear();
    // The custom entry takes index 0, so entry i of the combo box belongs to PaperFormats[i - 1].
    // The other methods count on this shift.
    CbPaperFormats->addItem(QStringLiteral("Vlastní"));
    for (const TPaperFormat &f : PaperFormats)
        CbPaperFormats->addItem(f.Name);
    CbPaperFormats->setCurrentIndex(0);
    SyncPaperFormat();
}

int Tf_RepRtfBas::tenthsOfMm(const QDoubleSpinBox *edit) const
{
    const double cm = MeasureSystem == 1 ? edit->value() * CmPerInch : edit->value();
    // One centimetre is 100 tenths of a millimetre: 21.0 cm gives 2100, the unit of TPaperFormat.
    return int(std::lround(cm * 100.0));
}

void Tf_RepRtfBas::SyncPaperFormat()
{
    // SyncEnabled is off while code changes width and height together; matching between the two
    // steps would see a page that nobody asked for. A zero side is no page either.
    if (!SyncEnabled || EdWidth->value() == 0 || EdHeight->value() == 0)
        return;
    selectPaperFormat(tenthsOfMm(EdHeight), tenthsOfMm(EdWidth));
    // Only the top and bottom margins are limited here; the left and right ones are limited when
    // the width edit is left.
    limitMargins(EdHeight, EdMarginTop, EdMarginBottom);
}

void Tf_RepRtfBas::selectPaperFormat(int height, int width)
{
    // The edits describe the page as it lies, the formats are compared upright. A landscape page
    // 29.7 wide and 21.0 high is turned to 2100 by 2970 and so matches A4.
    if (RbLandscape->isChecked())
        std::swap(height, width);
    int choice = 0;
    for (size_t i = 0; i < PaperFormats.size(); ++i) {
        const TPaperFormat &f = PaperFormats[i];
        // A format may be one tenth larger than the edits, but not smaller: width 2099 still
        // matches 2100, width 2101 does not. The first match wins, and without one the choice
        // stays 0, the custom entry.
        if ((f.Width == width || f.Width == width + 1) && (f.Height == height || f.Height == height + 1)) {
            choice = int(i) + 1;
            break;
        }
    }
    if (CbPaperFormats->currentIndex() != choice) {
        const QSignalBlocker block(CbPaperFormats);
        CbPaperFormats->setCurrentIndex(choice);
    }
}

void Tf_RepRtfBas::limitMargins(QDoubleSpinBox *size, QDoubleSpinBox *first, QDoubleSpinBox *second)
{
    // A height of 29.7 allows margins up to 9.9, a width of 21.0 up to 7.0. A size so small that
    // its third rounds to 0 leaves the old limits. A later, larger size raises the limit, but does
    // not bring back a margin that was cut.
    const double max = thirdOf(size->value());
    if (max <= 0)
        return;
    for (QDoubleSpinBox *e : {first, second})
        e->setMaximum(max);  // a larger value drops to the maximum
}

void Tf_RepRtfBas::CbPaperFormatsChange()
{
    const int i = CbPaperFormats->currentIndex();
    // The custom entry carries no size and leaves the edits as they are.
    if (i <= 0 || i > int(PaperFormats.size()))
        return;
    // Setting the width alone would raise a match against the old height and could throw the
    // user's choice back to custom; the flag holds that off until both values are in.
    SyncEnabled = false;
    const TPaperFormat &f = PaperFormats[size_t(i - 1)];
    double w = f.Width / 100.0, h = f.Height / 100.0;
    if (MeasureSystem == 1) {
        w /= CmPerInch;
        h /= CmPerInch;
    }
    // Formats are stored upright, so a landscape choice of A4 enters 29.7 as width and 21.0 as
    // height.
    if (RbLandscape->isChecked())
        std::swap(w, h);
    EdWidth->setValue(w);
    EdHeight->setValue(h);
    SyncEnabled = true;
}

void Tf_RepRtfBas::RgOrientationClick()
{
    SyncEnabled = false;
    const double w = EdWidth->value();
    const double h = EdHeight->value();
    // The edits say how the page lies: exchange them when the choice
    // changed the lie.
    if ((RbLandscape->isChecked() && w < h) || (RbPortrait->isChecked() && w > h)) {
        // 21.0 by 29.7 becomes 29.7 by 21.0 on a change to landscape. A click on the orientation
        // already in force changes nothing, nor does a square page. Both values are read
        // beforehand, as the first assignment would overwrite one of them.
        EdWidth->setValue(h);
        EdHeight->setValue(w);
    }
    SyncEnabled = true;
    // The change signals found synchronisation off, so the match is made once here for the
    // finished page.
    SyncPaperFormat();
}

void Tf_RepRtfBas::EdWidthExit()
{
    if (EdWidth->value() < 1) {
        SyncEnabled = false;
        // With synchronisation off, the signal of this assignment does no work; the single match
        // follows after the flag is back.
        EdWidth->setValue(1);
        SyncEnabled = true;
        SyncPaperFormat();
    }
    // The side margins are held to a third of the width here, on leaving the field, and not at
    // each change of its value.
    limitMargins(EdWidth, EdMarginLeft, EdMarginRight);
}

void Tf_RepRtfBas::EdHeightExit()
{
    if (EdHeight->value() < 1) {
        SyncEnabled = false;
        EdHeight->setValue(1);
        SyncEnabled = true;
        SyncPaperFormat();
    }
    limitMargins(EdHeight, EdMarginTop, EdMarginBottom);
}

void Tf_RepRtfBas::Cx_FramesClick()
{
    if (!Cx_Frames->isChecked())
        Cx_Shadow->setChecked(false);
    Cx_Shadow->setEnabled(Cx_Frames->isChecked());
}

void Tf_RepRtfBas::RegisterScriptObjects(TScriptEngine2 &engine)
{
    Tf_ExecReport::RegisterScriptObjects(engine);
    engine.AddNamedItem(QStringLiteral("Rtf"), &Rtf);
}

QString Tf_RepRtfBas::GetOutputFileName()
{
    if (!Template())
        return {};
    const QString folder = Model() ? Model()->RtfReportFolder : QString();
    // The model's setting may hold a whole file name instead of a folder; text with ".rtf"
    // anywhere in it, in either case, is taken as such and used for every template. Otherwise a
    // template named Tabulky gives Tabulky.rtf in that folder.
    if (folder.contains(QStringLiteral(".rtf"), Qt::CaseInsensitive))
        return folder;
    return JoinPath(folder, Template()->Name() + QStringLiteral(".rtf"));
}

bool Tf_RepRtfBas::StartRun()
{
    // The page as the edits give it, in twips.
    Rtf.LeftMargin = ToTwips(EdMarginLeft->value());
    Rtf.RightMargin = ToTwips(EdMarginRight->value());
    Rtf.TopMargin = ToTwips(EdMarginTop->value());
    Rtf.BottomMargin = ToTwips(EdMarginBottom->value());
    Rtf.Width = ToTwips(EdWidth->value());
    Rtf.Height = ToTwips(EdHeight->value());
    // Width and height go over as the edits show them, already exchanged for landscape; this flag
    // tells the script the orientation and does not turn the page again.
    Rtf.Portrait = RbPortrait->isChecked();
    return Tf_ExecReport::StartRun();
}

void Tf_RepRtfBas::PrepareRun(bool defineOnly)
{
    Tf_ExecReport::PrepareRun(defineOnly);
    // The check boxes count for a real run only; a define-only pass leaves these two properties as
    // they stand.
    if (!defineOnly) {
        Rtf.Shading = Cx_Shadow->isChecked();
        Rtf.Frames = Cx_Frames->isChecked();
    }
}

void Tf_RepRtfBas::ReportPlaced(const QString &file)
{
    // The folder is remembered only for a report that was written; the
    // model is not marked changed by it.
    if (Model())
        Model()->RtfReportFolder = QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator();
}

Tf_RepRtf::Tf_RepRtf(QWidget *parent) : Tf_RepRtfBas(parent)
{
    setWindowTitle(QStringLiteral("Generování RTF reportů"));
    LastTemplateKey = QStringLiteral("RtfTemplate");
    InitReportDialog();
}

bool Tf_RepRtf::AcceptsTemplate(const TTemplate &t) const
{
    return t.Language != 0 && isReportTemplate(t, kRtfReportCategory);
}

// ---------------------------------------------------------------- HTML

Tf_RepHtmlBas::Tf_RepHtmlBas(QWidget *parent) : Tf_ExecReport(parent)
{
    HelpContext = 1240;
    setWindowTitle(QStringLiteral("Generování HTML reportu"));
    RunningQuestion = QStringLiteral("Právě generuji HTML report !!!\r\nMám přesto ukončit dialog ?");
    SaveFilter = QStringLiteral("HTML (*.htm *.html);;Všechny soubory (*)");
    DefaultSuffix = QStringLiteral("html");
    // The dialog also works without global settings; the styles folder and default file then keep
    // the report object's own values.
    if (const TGlobal *global = GlobalSettingsIfAny()) {
        Html.StylesDirectory = global->HtmlStylesFolder();
        Html.DefaultHtmlFile = global->HtmlFile;
    }

    auto *look = new QGroupBox(QStringLiteral("  Vzhled reportu  "), this);
    auto *lookLayout = new QGridLayout(look);
    auto *typeLabel = new QLabel(QStringLiteral("&Typ reportu:"), look);
    CbReportTypes = new QComboBox(look);
    typeLabel->setBuddy(CbReportTypes);
    auto *css = new QGroupBox(QStringLiteral("  Použitý CSS  "), look);
    auto *cssLayout = new QGridLayout(css);
    RbImplicite = new QRadioButton(QStringLiteral("implicitní (nastavený šablonou)"), css);
    RbOther = new QRadioButton(QStringLiteral("jiný:"), css);
    RbImplicite->setChecked(true);
    CbStyle = new QComboBox(css);
    CbStyle->setEnabled(false);
    cssLayout->addWidget(RbImplicite, 0, 0, 1, 2);
    cssLayout->addWidget(RbOther, 1, 0);
    cssLayout->addWidget(CbStyle, 1, 1);
    auto *preview = new QWidget(look);
    auto *stack = new QStackedLayout(preview);
    // Picture and text lie on top of each other, and their visibility decides which one is seen,
    // not the current index of the stack.
    stack->setStackingMode(QStackedLayout::StackAll);
    ImPreview = new QLabel(preview);
    ImPreview->setAlignment(Qt::AlignCenter);
    ImPreview->setVisible(false);
    Label11 = new QLabel(QStringLiteral("Náhled není\nk dispozici"), preview);
    Label11->setAlignment(Qt::AlignCenter);
    stack->addWidget(Label11);
    stack->addWidget(ImPreview);
    preview->setMinimumSize(160, 120);
    lookLayout->addWidget(typeLabel, 0, 0);
    lookLayout->addWidget(CbReportTypes, 0, 1);
    lookLayout->addWidget(css, 1, 0, 1, 2);
    lookLayout->addWidget(preview, 0, 2, 2, 1);
    SettingsLayout->addWidget(look);

    // This signal also comes when code changes the index, which is why the filling methods block
    // it.
    connect(CbReportTypes, &QComboBox::currentIndexChanged, this, &Tf_RepHtmlBas::CbReportTypesChange);
    connect(RbImplicite, &QRadioButton::clicked, this, [this] {
        CbStyle->setEnabled(false);
        UpdateStyle();
    });
    connect(RbOther, &QRadioButton::clicked, this, [this] {
        CbStyle->setEnabled(CssEnabled);
        UpdateStyle();
    });
    connect(CbStyle, &QComboBox::currentIndexChanged, this, &Tf_RepHtmlBas::UpdateStyle);
}

// The order matters: styles must be scanned before the report types load, because types that need
// a style sheet are left out when there are none. The template's own style is read last, once the
// first template is in place.
void Tf_RepHtmlBas::InitHtmlDialog()
{
    InitReportDialog();
    // A define-only pass during the list filling may have scanned the styles already; a second
    // scan would add the names twice.
    if (CbStyle->count() == 0)
        scanStyles();
    LoadReportTypes();
    CbStyle->setCurrentIndex(CbStyle->count() > 0 ? 0 : -1);
    TemplateCssName = Html.CSSName;
    UpdateStyle();
}

void Tf_RepHtmlBas::scanStyles()
{
    Html.ScanStyleFolders();
    QStringList names;
    for (const THTMLStyleSheet &s : Html.StyleSheets)
        names << s.Name;
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    // Filling an empty combo box selects its first entry, and that signal would run UpdateStyle in
    // the middle of the setup.
    const QSignalBlocker block(CbStyle);
    CbStyle->addItems(names);
    if (names.isEmpty())
        SetCssEnabled(false);
}

void Tf_RepHtmlBas::LoadReportTypes()
{
    const QStringList errors = LoadHtmlReportTypes(Html, Model());
    for (const QString &e : errors)
        LogWriteln(e);
    // Errors bring the last tab to the front.
    if (!errors.isEmpty())
        PageControl1->setCurrentIndex(PageControl1->count() - 1);
    // Without report types the combo box and the current type stay as they were; the code below
    // relies on at least one entry.
    if (Html.ReportTemplates.empty())
        return;
    const QSignalBlocker block(CbReportTypes);
    CbReportTypes->clear();
    for (const auto &t : Html.ReportTemplates) {
        if (t->CSS && Html.StyleSheets.empty())
            continue;
        // The item holds a bare pointer to an object that Html.ReportTemplates owns. It is good
        // only while that list keeps the object, so a reload of the list must refill the combo box
        // too.
        CbReportTypes->addItem(t->Caption, QVariant::fromValue(static_cast<void *>(t.get())));
    }
    CbReportTypes->setCurrentIndex(CbReportTypes->count() > 0 ? 0 : -1);
    // When every type was left out for want of style sheets, the first of the whole list still
    // becomes current, so the lines below have a type to read.
    Html.CurrentReportTemplate = CbReportTypes->count() > 0
                                     ? static_cast<THTMLReportTemplate *>(CbReportTypes->itemData(0).value<void *>())
                                     : Html.ReportTemplates.front().get();
    // The flag is first set to the opposite, because SetCssEnabled returns at once on an equal
    // value. This way the controls and the style are brought into line even if nothing has
    // changed.
    CssEnabled = !Html.CurrentReportTemplate->CSS;
    SetCssEnabled(Html.CurrentReportTemplate->CSS);
}

void Tf_RepHtmlBas::SetCssEnabled(bool flag)
{
    if (flag == CssEnabled)
        return;
    CssEnabled = flag;
    RbOther->setEnabled(flag);
    RbImplicite->setEnabled(flag);
    // The list of styles needs both: a type that uses CSS and the choice of another style than the
    // template's.
    CbStyle->setEnabled(flag && RbOther->isChecked());
    UpdateStyle();
}

void Tf_RepHtmlBas::CbReportTypesChange()
{
    const int i = CbReportTypes->currentIndex();
    auto *t = i < 0 ? nullptr : static_cast<THTMLReportTemplate *>(CbReportTypes->itemData(i).value<void *>());
    if (!t || t == Html.CurrentReportTemplate)
        return;
    Html.CurrentReportTemplate = t;
    if (t->CSS != CssEnabled)
        SetCssEnabled(t->CSS);
    // Needed when both types agree about CSS, as SetCssEnabled is then skipped. After a real
    // switch the preview is already current and this call finds the same path.
    UpdatePreview();
}

void Tf_RepHtmlBas::UpdateStyle()
{
    // The cases go by rank: no CSS gives an empty name, then the user's own choice, then the
    // template's style. The template's name is also taken, even if empty, when there is no style
    // to fall back on.
    if (!CssEnabled)
        selectStyle(QString());
    else if (RbOther->isChecked())
        selectStyle(CbStyle->currentText());
    else if (!TemplateCssName.isEmpty() || CbStyle->count() == 0)
        selectStyle(TemplateCssName);
    else
        // A template that names no style of its own takes the first one
        // there is: a style sheet of no name cannot be copied.
        selectStyle(CbStyle->itemText(0));
    UpdatePreview();
}

void Tf_RepHtmlBas::selectStyle(const QString &name)
{
    // The folder is looked up again for the same name only if the last lookup gave an empty one.
    if (name == CurrentStyle && !StyleFolder.isEmpty())
        return;
    CurrentStyle = name;
    StyleFolder = Html.GetStyleFolder(name);
}

void Tf_RepHtmlBas::UpdatePreview()
{
    if (!Html.CurrentReportTemplate) {
        // With the path forgotten, the next report type loads its picture anew even if it leads to
        // the same file.
        PreviewPath.clear();
        m_previewShown = false;
        ImPreview->setVisible(false);
        Label11->setVisible(true);
        return;
    }
    // Style Modra and preview id P1 give Modra_P1, to which showPreview adds ".png". The folder is
    // put in front as it is, with no separator added.
    showPreview(StyleFolder + CurrentStyle + QLatin1Char('_') + Html.CurrentReportTemplate->PreviewId);
}

void Tf_RepHtmlBas::showPreview(const QString &base)
{
    // The same path is not loaded twice, so a picture replaced on disk meanwhile is not noticed.
    if (base == PreviewPath)
        return;
    PreviewPath = base;
    QPixmap picture;
    // A missing file and one that cannot be decoded end alike: the picture is cleared and the text
    // takes its place.
    m_previewShown = QFileInfo::exists(base + QStringLiteral(".png")) && picture.load(base + QStringLiteral(".png"));
    ImPreview->setPixmap(m_previewShown ? picture : QPixmap());
    ImPreview->setVisible(m_previewShown);
    Label11->setVisible(!m_previewShown);
}

bool Tf_RepHtmlBas::PreviewShown() const { return m_previewShown; }

void Tf_RepHtmlBas::SelectTemplate()
{
    Tf_ExecReport::SelectTemplate();
    if (CbReportTypes) {
        // Read after the base class has switched the template, then passed on to the style and the
        // preview.
        TemplateCssName = Html.CSSName;
        UpdateStyle();
    }
}

void Tf_RepHtmlBas::RegisterScriptObjects(TScriptEngine2 &engine)
{
    Tf_ExecReport::RegisterScriptObjects(engine);
    engine.AddNamedItem(QStringLiteral("HTML"), &Html);
}

// Unlike RTF, the model keeps a whole file name here, so the proposal is the same for every
// template and empty without a model.
QString Tf_RepHtmlBas::GetOutputFileName() { return Model() ? Model()->HtmlReportFile : QString(); }

void Tf_RepHtmlBas::PrepareRun(bool defineOnly)
{
    Tf_ExecReport::PrepareRun(defineOnly);
    if (defineOnly) {
        // A template's definitions may refer to the style sheets, so they are scanned even before
        // InitHtmlDialog gets to it. The output name and the CSS settings wait for a real run.
        if (CbStyle && CbStyle->count() == 0)
            scanStyles();
        return;
    }
    Html.SetFileName(StagedFile());
    Html.CSS = CssEnabled;
    // For the implicit choice CurrentStyle is used and not TemplateCssName, as UpdateStyle may
    // have put the first available style in place of an empty name.
    Html.CSSName = !CssEnabled ? QString() : RbOther->isChecked() ? CbStyle->currentText() : CurrentStyle;
}

TScriptDialogSession::Outcome Tf_RepHtmlBas::RunPlainTemplate()
{
    // A template without a script language: the generator writes the
    // plain report "HtmlReport".
    QStringList lines;
    try {
        // The generator is told the final output name, though the text is saved to the staged file
        // below; its messages go to the dialog's log.
        GenerateTemplateText(QStringLiteral("HtmlReport"), Model(), lines,
                             [this](TCalc &, const QString &text) { LogWriteln(text); }, OutputFile());
    } catch (const EBrindleError &e) {
        LogWriteln(e.message());
        return TScriptDialogSession::Outcome::Failed;
    }
    QString cause;
    // Lines are joined with a bare line feed and the last one is closed too, all in UTF-8. A
    // failed write returns Failed, for which RunFinished commits nothing.
    if (!SaveWholeFile(StagedFile(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &cause)) {
        LogWriteln(QStringLiteral("Report %1 nelze zapsat: %2").arg(OutputFile(), cause));
        return TScriptDialogSession::Outcome::Failed;
    }
    return TScriptDialogSession::Outcome::Ran;
}

void Tf_RepHtmlBas::RunFinished(TScriptDialogSession::Outcome outcome)
{
    Tf_ExecReport::RunFinished(outcome);
    // The report object names the output again, not the staging folder.
    Html.SetFileName(OutputFile());
}

void Tf_RepHtmlBas::ReportPlaced(const QString &file)
{
    if (Model())
        Model()->HtmlReportFile = QDir::toNativeSeparators(file);
}

Tf_RepHtml::Tf_RepHtml(QWidget *parent) : Tf_RepHtmlBas(parent)
{
    setWindowTitle(QStringLiteral("Generování HTML reportů"));
    LastTemplateKey = QStringLiteral("HtmlReport");
    InitHtmlDialog();
}

// A template without a script language is accepted here, as RunPlainTemplate can produce its
// report.
bool Tf_RepHtml::AcceptsTemplate(const TTemplate &t) const { return isReportTemplate(t, kHtmlReportCategory); }

// ---------------------------------------------------------------- differences

namespace {
// The two models and their changes, as both difference reports give them.
void registerDifferenceObjects(TScriptEngine2 &engine, const TDifferenceReportObjects &objects)
{
    // An object that is null is not registered, so a script finds only those names for which the
    // caller gave something.
    if (objects.OldModel)
        engine.AddNamedItem(QStringLiteral("OldModel"), objects.OldModel);
    if (objects.NewModel)
        engine.AddNamedItem(QStringLiteral("NewModel"), objects.NewModel);
    if (objects.Changes)
        engine.AddNamedItem(QStringLiteral("Changes"), objects.Changes);
}
} // namespace

Tf_RepHtmlRozd::Tf_RepHtmlRozd(QWidget *parent, const TDifferenceReportObjects &objects)
    : Tf_RepHtmlBas(parent), m_objects(objects)
{
    setWindowTitle(QStringLiteral("Generování rozdílových HTML reportů"));
    LastTemplateKey = QStringLiteral("HtmlAlterRep");
    // The model is set before the dialog is initialised, because the output name and the report
    // types are taken from it. Without a new model the dialog keeps the one it has.
    if (objects.NewModel)
        SetModel(objects.NewModel);
    InitHtmlDialog();
}

bool Tf_RepHtmlRozd::AcceptsTemplate(const TTemplate &t) const
{
    return t.Language != 0 && isReportTemplate(t, kHtmlDifferenceCategory);
}

void Tf_RepHtmlRozd::RegisterScriptObjects(TScriptEngine2 &engine)
{
    // The base class adds the HTML object first, then the two models and their changes join it in
    // the same engine.
    Tf_RepHtmlBas::RegisterScriptObjects(engine);
    registerDifferenceObjects(engine, m_objects);
}

Tf_RepRtfRozd::Tf_RepRtfRozd(QWidget *parent, const TDifferenceReportObjects &objects)
    : Tf_RepRtfBas(parent), m_objects(objects)
{
    setWindowTitle(QStringLiteral("Generování rozdílových RTF reportů"));
    LastTemplateKey = QStringLiteral("RtfAlterRep");
    if (objects.NewModel)
        SetModel(objects.NewModel);
    // Comes after SetModel for the same reason as in the HTML twin: the proposed file starts from
    // the new model's report folder.
    InitReportDialog();
}

bool Tf_RepRtfRozd::AcceptsTemplate(const TTemplate &t) const
{
    return t.Language != 0 && isReportTemplate(t, kRtfDifferenceCategory);
}

void Tf_RepRtfRozd::RegisterScriptObjects(TScriptEngine2 &engine)
{
    Tf_RepRtfBas::RegisterScriptObjects(engine);
    registerDifferenceObjects(engine, m_objects);
}

void ShowRtfReportDialog(QWidget *parent)
{
    Tf_RepRtf dialog(parent);
    // The dialog is modal and lives on the stack, so its settings end with this call; the output
    // folder lives on in the model, where ReportPlaced put it.
    dialog.exec();
}

void ShowHtmlReportDialog(QWidget *parent)
{
    Tf_RepHtml dialog(parent);
    dialog.exec();
}
