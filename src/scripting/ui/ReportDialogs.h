#pragma once
// The report dialogs: the user picks a report template (and its language
// variant and variables), the output file and the report's look, and runs
// the template over the active model with the report object "Rtf" or
// "HTML".
//
// Tf_ExecReport is their common base: the output file with its chooser and
// the "Prohlídni" button.  A run writes under a temporary name beside the
// output (TReportStaging): only a run that ended well puts the report in
// place, so a failed or stopped run never leaves a file that looks like a
// finished report, and only then does the model remember the output.
//
// Tf_RepRtfBas adds the page (paper, orientation, size, margins) and the
// table options; Tf_RepHtmlBas the report types that the HTML report's
// load scripts define and the style sheet with its preview.  Tf_RepRtf and
// Tf_RepHtml list the report templates; the difference-report dialogs of
// the model comparison list the difference reports and give the script the
// two models and the comparison.

#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"
#include "scripting/ui/ExecLngDepScript.h"

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QUrl;

class Tf_ExecReport : public Tf_ExecLngDepScript
{
    Q_OBJECT
public:
    explicit Tf_ExecReport(QWidget *parent = nullptr);
    ~Tf_ExecReport() override;

    QLabel *Label1 = nullptr;
    QLineEdit *Ed_File = nullptr;
    QToolButton *SbSelectFile = nullptr;
    QPushButton *b_view = nullptr;

    // How the written report is opened; the tests put their own here.
    std::function<bool(const QUrl &)> OpenUrl;

    void SbSelectFileClick();
    // Opens the file the edit names; a viewer that cannot be started is
    // reported.  False then.
    bool b_viewClick();
    // The last run put its report in place.
    bool ReportWritten() const { return m_written; }

protected:
    // The output proposed for the chosen template (also with none chosen).
    virtual QString GetOutputFileName() = 0;
    virtual TReportStaging::Kind StagingKind() const { return TReportStaging::Kind::File; }
    // The report is in place under `file`.
    virtual void ReportPlaced(const QString &file) { Q_UNUSED(file); }

    // The end of a descendant's constructor: the template list and the
    // first proposal.
    void InitReportDialog();
    void UpdateControls() override;
    void SelectTemplate() override;
    void PrepareRun(bool defineOnly) override;
    bool StartRun() override;
    void RunFinished(TScriptDialogSession::Outcome outcome) override;

    // Where the run in progress writes (empty between runs).
    QString StagedFile() const;
    // The output file of the run in progress, absolute.
    QString OutputFile() const { return m_output; }

    QString SaveFilter = QStringLiteral("RTF (*.rtf);;Všechny soubory (*)");
    QString DefaultSuffix = QStringLiteral("rtf");

private:
    std::unique_ptr<TReportStaging> m_staging;
    QString m_output;
    bool m_written = false;
};

struct TPaperFormat
{
    int Width = 0;   // tenths of a millimetre
    int Height = 0;
    QString Name;
};

// The default printer's paper formats; the standard page sizes when there
// is no printer or it lists none.
std::vector<TPaperFormat> GetPrinterPaperFormats();

class Tf_RepRtfBas : public Tf_ExecReport
{
    Q_OBJECT
public:
    explicit Tf_RepRtfBas(QWidget *parent = nullptr);

    TBRAO_Rtf Rtf;
    std::vector<TPaperFormat> PaperFormats;
    int MeasureSystem = 0;  // 1 inches, 0 centimetres
    bool SyncEnabled = false;

    QCheckBox *Cx_Frames = nullptr;
    QCheckBox *Cx_Shadow = nullptr;
    QComboBox *CbPaperFormats = nullptr;
    QRadioButton *RbPortrait = nullptr;
    QRadioButton *RbLandscape = nullptr;
    QDoubleSpinBox *EdWidth = nullptr;
    QDoubleSpinBox *EdHeight = nullptr;
    QDoubleSpinBox *EdMarginTop = nullptr;
    QDoubleSpinBox *EdMarginBottom = nullptr;
    QDoubleSpinBox *EdMarginLeft = nullptr;
    QDoubleSpinBox *EdMarginRight = nullptr;
    QLabel *LaMeasureSystem = nullptr;

    // An inch is exactly 2.54 cm; the values the report keeps are twips.
    static constexpr double CmPerInch = 2.54;
    int ToTwips(double value) const;
    double FromTwips(int twips) const;

    // Replaces the paper list (the printer's, or the tests' own).
    void SetPaperFormats(std::vector<TPaperFormat> formats);
    void SyncPaperFormat();
    void CbPaperFormatsChange();
    void RgOrientationClick();
    void EdWidthExit();
    void EdHeightExit();
    void Cx_FramesClick();

protected:
    void RegisterScriptObjects(TScriptEngine2 &engine) override;
    QString GetOutputFileName() override;
    void PrepareRun(bool defineOnly) override;
    bool StartRun() override;
    void ReportPlaced(const QString &file) override;

private:
    void selectPaperFormat(int height, int width);
    void limitMargins(QDoubleSpinBox *size, QDoubleSpinBox *first, QDoubleSpinBox *second);
    // The edit's value in tenths of a millimetre.
    int tenthsOfMm(const QDoubleSpinBox *edit) const;
};

class Tf_RepRtf : public Tf_RepRtfBas
{
    Q_OBJECT
public:
    explicit Tf_RepRtf(QWidget *parent = nullptr);

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
};

class Tf_RepHtmlBas : public Tf_ExecReport
{
    Q_OBJECT
public:
    explicit Tf_RepHtmlBas(QWidget *parent = nullptr);

    TBRAO_HTML Html;
    bool CssEnabled = false;
    QString CurrentStyle;
    QString StyleFolder;
    QString PreviewPath;
    QString TemplateCssName;

    QComboBox *CbReportTypes = nullptr;
    QRadioButton *RbImplicite = nullptr;
    QRadioButton *RbOther = nullptr;
    QComboBox *CbStyle = nullptr;
    QLabel *ImPreview = nullptr;
    QLabel *Label11 = nullptr;

    // Runs the load scripts of the HTML report and lists the report types
    // they define; their errors go to the log.
    void LoadReportTypes();
    void SetCssEnabled(bool flag);
    void CbReportTypesChange();
    void UpdateStyle();
    void UpdatePreview();
    // The preview is showing a picture.
    bool PreviewShown() const;

protected:
    void RegisterScriptObjects(TScriptEngine2 &engine) override;
    QString GetOutputFileName() override;
    TReportStaging::Kind StagingKind() const override { return TReportStaging::Kind::Folder; }
    void PrepareRun(bool defineOnly) override;
    void SelectTemplate() override;
    TScriptDialogSession::Outcome RunPlainTemplate() override;
    void RunFinished(TScriptDialogSession::Outcome outcome) override;
    void ReportPlaced(const QString &file) override;
    // The end of a descendant's constructor.
    void InitHtmlDialog();

private:
    void selectStyle(const QString &name);
    void showPreview(const QString &base);
    void scanStyles();
    bool m_previewShown = false;
};

class Tf_RepHtml : public Tf_RepHtmlBas
{
    Q_OBJECT
public:
    explicit Tf_RepHtml(QWidget *parent = nullptr);

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
};

// What the difference reports get besides the report object: the two
// models and the comparison ("OldModel", "NewModel", "Changes").
struct TDifferenceReportObjects
{
    TModel *OldModel = nullptr;
    TModel *NewModel = nullptr;
    TBRAO *Changes = nullptr;
};

class Tf_RepHtmlRozd : public Tf_RepHtmlBas
{
    Q_OBJECT
public:
    Tf_RepHtmlRozd(QWidget *parent, const TDifferenceReportObjects &objects);

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
    void RegisterScriptObjects(TScriptEngine2 &engine) override;

private:
    TDifferenceReportObjects m_objects;
};

class Tf_RepRtfRozd : public Tf_RepRtfBas
{
    Q_OBJECT
public:
    Tf_RepRtfRozd(QWidget *parent, const TDifferenceReportObjects &objects);

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
    void RegisterScriptObjects(TScriptEngine2 &engine) override;

private:
    TDifferenceReportObjects m_objects;
};

// Open the report dialogs over the active model.
void ShowRtfReportDialog(QWidget *parent);
void ShowHtmlReportDialog(QWidget *parent);
