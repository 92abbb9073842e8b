// The report dialogs: page units and paper under two locales, margin
// limits, which templates each dialog lists, where the report goes, and
// that a failed or stopped run leaves no report and changes no setting.
#include "dialog_fixture.h"

#include "document/model.h"
#include "scripting/TemplateRunner.h"
#include "scripting/ui/ReportDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Model, template store, canned prompts and settings come from DialogFixture, so a test here
// creates its templates, opens a dialog and drives the widgets directly. The b_run click returns
// when the run has ended, which is why results are checked on the line after it.
class ReportDialogs : public DialogFixture, public ::testing::Test
{
public:
    // QLocale::setDefault is process-wide. Without this reset, a test that chose cs_CZ or en_US
    // would pass its units and page defaults on to the tests that run after it.
    ~ReportDialogs() override { QLocale::setDefault(QLocale::c()); }

    // An RTF report template: a title, then what `after` does.
    TTemplate *RtfTemplate(const QString &name, const QString &after = QString())
    {
        // Category 4 is the one Tf_RepRtf lists. The text is saved before `after` runs, so an
        // `after` that throws or loops forever fails at a moment when output has already been
        // saved; the clean-up tests depend on that order.
        return MainScript(System(), name, 4,
                          QStringLiteral("function Main() { Rtf.New(); Rtf.Writeln('Default', 'Report'); Rtf.Close();\n"
                                         "  TextStream.Text = Rtf.Text; TextStream.SaveToFile(TextStream.FileName);\n"
                                         "  %1 }")
                              .arg(after));
    }

    // Hidden entries and subfolders count too, so a temporary file left behind by a run shows up.
    // A folder that does not exist gives an empty list, the same as an empty folder.
    static QStringList filesIn(const QString &dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QString readAll(const QString &file)
    {
        // Latin-1 turns each byte into one character, which is enough to search for RTF control
        // words. A file that cannot be opened gives a null string, so the contains() checks of the
        // caller fail instead of the helper.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// The paper list of a printer: A4 and Letter in tenths of a millimetre.
std::vector<TPaperFormat> fixturePapers()
{
    // Sizes are upright, width before height. A landscape page therefore matches an entry only
    // with its sides exchanged.
    return {{2100, 2970, QStringLiteral("A4")}, {2159, 2794, QStringLiteral("Letter")},
            {1480, 2100, QStringLiteral("A5")}, {1760, 2500, QStringLiteral("B5")}};
}

QStringList comboItems(const QComboBox *box)
{
    // Items keep their display order, so comparing the list with an expected one checks the
    // sorting as well as the contents.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TEST_F(ReportDialogs, UnitsAndPageDefaultsFollowTheLocale)
{
    // Twips tie the columns together at 1440 to the inch and 567 to the centimetre: 8.5 * 1440 =
    // 12240 and 21.0 * 567 = 11907. The default margin of 1417 twips is 0.984 inch or 2.499 cm.
    const struct
    {
        const char *locale;
        const char *unit;
        double width, height, margin;
        int widthTwips;
        const char *paper;
    } cases[] = {
        {"en_US", "inch", 8.5, 11.0, 0.984, 12240, "Letter"},
        {"cs_CZ", "cm", 21.0, 29.7, 2.499, 11907, "A4"},
    };
    for (const auto &c : cases) {
        // The locale has to be set before the dialog is constructed, because unit, page size and
        // margins are read back without any further call that could adapt them.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Tf_RepRtf dialog;
        dialog.SetPaperFormats(fixturePapers());
        const QString label = QString::fromLatin1(c.locale);
        EXPECT_EQ(dialog.LaMeasureSystem->text(), QString::fromLatin1(c.unit)) << qPrintable(label);
        EXPECT_DOUBLE_EQ(dialog.EdWidth->value(), c.width) << qPrintable(label);
        EXPECT_DOUBLE_EQ(dialog.EdHeight->value(), c.height) << qPrintable(label);
        // The margin is a rounded conversion, 1417 / 567 = 2.4991..., so it is compared with half
        // of the third decimal as tolerance.
        for (QDoubleSpinBox *m : {dialog.EdMarginTop, dialog.EdMarginBottom, dialog.EdMarginLeft, dialog.EdMarginRight})
            EXPECT_NEAR(m->value(), c.margin, 0.0005) << qPrintable(label);
        // ToTwips rounds to a whole number. That is what lets a margin shown as 2.499 return as
        // 1417, since 2.499 * 567 = 1416.93.
        EXPECT_EQ(dialog.ToTwips(dialog.EdWidth->value()), c.widthTwips) << qPrintable(label);
        // An inch is exactly 2.54 cm, so the defaults are the paper of the
        // locale to the tenth of a millimetre.
        EXPECT_EQ(dialog.CbPaperFormats->currentText(), QString::fromLatin1(c.paper)) << qPrintable(label);
        // The stored margins round-trip through the edits unchanged.
        EXPECT_EQ(dialog.ToTwips(dialog.EdMarginTop->value()), 1417) << qPrintable(label);
    }
}

TEST_F(ReportDialogs, ThePaperFormatFollowsTheSizeAndTheOrientation)
{
    QLocale::setDefault(QLocale(QStringLiteral("cs_CZ")));
    Tf_RepRtf dialog;
    dialog.SetPaperFormats(fixturePapers());
    // 17.59 x 24.99 still counts as B5 (17.6 x 25.0), so a tenth of a millimetre of difference is
    // tolerated on a side. 21.0 x 29.7 is A4 upright but "Vlastní", the entry for a custom size,
    // when landscape is chosen, because the sides are then expected the other way round.
    const struct
    {
        double width, height;
        bool landscape;
        const char *paper;
    } cases[] = {
        {21.0, 29.7, false, "A4"},     {17.59, 24.99, false, "B5"},   {14.8, 21.0, false, "A5"},
        {21.59, 27.94, false, "Letter"}, {20.0, 20.0, false, "Vlastní"}, {29.7, 21.0, true, "A4"},
        {21.0, 29.7, true, "Vlastní"},
    };
    // One dialog serves all rows, so each row sets orientation, width and height anew. The
    // orientation is set with setChecked, which emits no clicked signal; the exchange of the sides
    // is tested separately below with click().
    for (const auto &c : cases) {
        (c.landscape ? dialog.RbLandscape : dialog.RbPortrait)->setChecked(true);
        dialog.EdWidth->setValue(c.width);
        dialog.EdHeight->setValue(c.height);
        EXPECT_EQ(dialog.CbPaperFormats->currentText(), QString::fromUtf8(c.paper))
            << c.width << "x" << c.height << (c.landscape ? " landscape" : "");
    }

    // Choosing a paper fills the edits; turning the page exchanges them and
    // keeps the paper.
    dialog.RbPortrait->click();
    // Setting the index from code does not emit activated as a choice by the user does, so the
    // handler is called explicitly on the next line.
    dialog.CbPaperFormats->setCurrentIndex(dialog.CbPaperFormats->findText(QStringLiteral("A5")));
    dialog.CbPaperFormatsChange();
    EXPECT_DOUBLE_EQ(dialog.EdWidth->value(), 14.8);
    EXPECT_DOUBLE_EQ(dialog.EdHeight->value(), 21.0);
    // A real change of orientation exchanges the edits, 14.8 x 21.0 to 21.0 x 14.8. The paper is
    // then compared with its sides exchanged too, and so remains A5.
    dialog.RbLandscape->click();
    EXPECT_DOUBLE_EQ(dialog.EdWidth->value(), 21.0);
    EXPECT_DOUBLE_EQ(dialog.EdHeight->value(), 14.8);
    EXPECT_EQ(dialog.CbPaperFormats->currentText(), QStringLiteral("A5"));
    dialog.RbLandscape->click();  // clicking the chosen orientation again changes nothing
    EXPECT_DOUBLE_EQ(dialog.EdWidth->value(), 21.0);
}

TEST_F(ReportDialogs, MarginsAreLimitedToAThirdOfThePage)
{
    QLocale::setDefault(QLocale(QStringLiteral("cs_CZ")));
    Tf_RepRtf dialog;
    // Both margins start at 2.0 and the bottom one is then raised to 7.0, to have one value below
    // and one above the limit that the new height brings.
    dialog.EdMarginTop->setValue(2.0);
    dialog.EdMarginBottom->setValue(2.0);
    dialog.EdMarginBottom->setValue(7.0);
    // The limit becomes 15.0 / 3 = 5.0. The top margin of 2.0 fits and stays; the bottom margin of
    // 7.0 is pulled down to 5.0.
    dialog.EdHeight->setValue(15.0);
    EXPECT_DOUBLE_EQ(dialog.EdMarginTop->maximum(), 5.0);
    EXPECT_DOUBLE_EQ(dialog.EdMarginTop->value(), 2.0);
    EXPECT_DOUBLE_EQ(dialog.EdMarginBottom->value(), 5.0);

    // The same rule across the page: 12.0 / 3 = 4.0, so the left margin drops from 6.0 to 4.0 and
    // the right edit gets the same maximum.
    dialog.EdMarginLeft->setValue(6.0);
    dialog.EdWidth->setValue(12.0);
    dialog.EdWidthExit();
    EXPECT_DOUBLE_EQ(dialog.EdMarginLeft->value(), 4.0);
    EXPECT_DOUBLE_EQ(dialog.EdMarginRight->maximum(), 4.0);

    // A size below 1 is raised to 1 when the edit is left.
    dialog.EdHeight->setValue(0.2);
    // Leaving the edit raises 0.2 to 1.0 and the limit follows the corrected height. A third of
    // 1.0 is given as 0.3, so the limit is held to one decimal.
    dialog.EdHeightExit();
    EXPECT_DOUBLE_EQ(dialog.EdHeight->value(), 1.0);
    EXPECT_DOUBLE_EQ(dialog.EdMarginTop->maximum(), 0.3);

    // No frames, no shading.
    dialog.Cx_Frames->setChecked(false);
    EXPECT_FALSE(dialog.Cx_Shadow->isChecked());
    EXPECT_FALSE(dialog.Cx_Shadow->isEnabled());
    // Turning frames on again makes shading available; whether its check mark returns is left open
    // here.
    dialog.Cx_Frames->setChecked(true);
    EXPECT_TRUE(dialog.Cx_Shadow->isEnabled());
}

TEST_F(ReportDialogs, EachDialogListsItsOwnTemplates)
{
    const QString body = QStringLiteral("function Main() {}");
    // Categories 3 and 4 belong to the HTML and RTF reports, 8 and 9 to the HTML and RTF
    // difference reports. Every category gets four candidates: a usable script, a disabled one,
    // one that is not a main script, and a main template without a script language.
    for (qint32 category : {3, 4, 8, 9}) {
        const QString n = QString::number(category);
        MainScript(System(), QStringLiteral("Report") + n, category, body);
        MainScript(System(), QStringLiteral("Disabled") + n, category, body)->Enabled = false;
        MainScript(System(), QStringLiteral("Part") + n, category, body)->MainScript = false;
        // Being enabled and a main template, this one differs from the usable script in having no
        // script language, so its absence from a list can be put down to that.
        TTemplate *plain = AddTemplate(System(), QStringLiteral("Plain") + n, tlSystem, QString());
        plain->MainScript = true;
        plain->Category = category;
        plain->Caption = plain->Name();
    }
    // Templates must exist before this point: the lists are read right after construction, with no
    // call in between that could refill them.
    Tf_RepRtf rtf;
    Tf_RepHtml html;
    const TDifferenceReportObjects none;
    Tf_RepRtfRozd rtfDifferences(nullptr, none);
    Tf_RepHtmlRozd htmlDifferences(nullptr, none);
    // Only the HTML report runs a template without a script language (the
    // generator's plain report).
    EXPECT_EQ(comboItems(rtf.Cb_Templates), QStringList{QStringLiteral("Report4")});
    // Plain3 comes first although Report3 was created before it, so the list is sorted and not in
    // order of creation.
    EXPECT_EQ(comboItems(html.Cb_Templates), (QStringList{QStringLiteral("Plain3"), QStringLiteral("Report3")}));
    EXPECT_EQ(comboItems(rtfDifferences.Cb_Templates), QStringList{QStringLiteral("Report9")});
    EXPECT_EQ(comboItems(htmlDifferences.Cb_Templates), QStringList{QStringLiteral("Report8")});
    EXPECT_EQ(rtf.windowTitle(), QStringLiteral("Generování RTF reportů"));
    EXPECT_EQ(htmlDifferences.windowTitle(), QStringLiteral("Generování rozdílových HTML reportů"));
}

TEST_F(ReportDialogs, OnlyAWrittenReportMovesTheModelsReportFolder)
{
    QLocale::setDefault(QLocale(QStringLiteral("cs_CZ")));
    QTemporaryDir before, after;
    ASSERT_TRUE(before.isValid() && after.isValid());
    RtfTemplate(QStringLiteral("Basic"));
    RtfTemplate(QStringLiteral("Broken"), QStringLiteral("throw new Error('broken report');"));
    // The model keeps the folder with a trailing slash, and the later comparisons expect that
    // form.
    model->RtfReportFolder = before.path() + QLatin1Char('/');
    // Taken after the setup and compared once both runs are over. A successful run moves the
    // report folder, yet the count must stay equal: the new folder is not counted as a change of
    // the model.
    const quint64 changes = model->ChangeCount();

    Tf_RepRtf dialog;
    dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QStringLiteral("Broken")));
    // Choosing a template proposes a file made of the model's folder, the template's name and the
    // extension.
    EXPECT_EQ(dialog.Ed_File->text(), before.path() + QStringLiteral("/Broken.rtf"));
    const QString brokenOutput = after.filePath(QStringLiteral("Broken.rtf"));
    // The output is directed to the other folder, so a failed run that wrongly adopted the folder
    // or left a partial file there would be noticed.
    dialog.Ed_File->setText(brokenOutput);
    dialog.b_run->click();
    EXPECT_FALSE(dialog.ReportWritten());
    EXPECT_TRUE(filesIn(after.path()).isEmpty()) << filesIn(after.path()).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(model->RtfReportFolder, before.path() + QLatin1Char('/'));
    EXPECT_TRUE(logLines(dialog).contains(QStringLiteral("Report nebyl vytvořen.")));

    dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QStringLiteral("Basic")));
    const QString output = after.filePath(QStringLiteral("model.rtf"));
    // The file name has to be set after the template, because choosing a template replaces the
    // text of this edit with a new proposal.
    dialog.Ed_File->setText(output);
    // The size is entered already turned, and setChecked below does not exchange it. The header
    // then has 29.7 * 567 = 16839.9, rounded to 16840, as width and 21.0 * 567 = 11907 as height.
    dialog.EdWidth->setValue(29.7);
    dialog.EdHeight->setValue(21.0);
    dialog.RbLandscape->setChecked(true);
    dialog.b_run->click();
    ASSERT_TRUE(dialog.ReportWritten()) << logLines(dialog).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(filesIn(after.path()), QStringList{QStringLiteral("model.rtf")});
    const QString rtf = readAll(output);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\paperw16840\\paperh11907\\margl1417"))) << rtf.left(400).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\landscape")));
    EXPECT_EQ(model->RtfReportFolder, after.path() + QLatin1Char('/'));
    EXPECT_EQ(model->ChangeCount(), changes);

    // The next proposal is in the new folder.
    dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QStringLiteral("Broken")));
    EXPECT_EQ(dialog.Ed_File->text(), after.path() + QStringLiteral("/Broken.rtf"));
}

TEST_F(ReportDialogs, AStoppedRunLeavesNoReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RtfTemplate(QStringLiteral("Endless"), QStringLiteral("while (true) Log.Writeln('tick');"));
    Tf_RepRtf dialog;
    dialog.show();
    const QString output = dir.filePath(QStringLiteral("endless.rtf"));
    dialog.Ed_File->setText(output);
    bool lockedWhileRunning = false;
    // Declared before it is assigned, so that the lambda can capture the function by reference and
    // schedule itself again.
    std::function<void()> whenRunning;
    whenRunning = [&] {
        // Until the script has logged something, the check is put back into the event queue. This
        // works because the dialog handles events while the script runs.
        if (!logLines(dialog).contains(QStringLiteral("tick"))) {
            QTimer::singleShot(0, &dialog, whenRunning);
            return;
        }
        // The lock is recorded before the stop click, as the controls are enabled again once the
        // run is over.
        lockedWhileRunning = !dialog.Ed_File->isEnabled() && !dialog.b_view->isEnabled();
        dialog.b_stop->click();
    };
    // This must be queued before b_run is clicked: the click does not return while the endless
    // script runs, so nothing after it could stop the run.
    QTimer::singleShot(0, &dialog, whenRunning);
    dialog.b_run->click();
    // Stays false as well if the callback never got as far as seeing the run, so this also proves
    // that the stop came from inside it.
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_FALSE(dialog.ReportWritten());
    // The script had saved its text before it was stopped: nothing of it
    // is left beside the output.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(dialog.Ed_File->isEnabled());
}

TEST_F(ReportDialogs, TheViewerIsAskedForTheReportAndItsFailureReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RtfTemplate(QStringLiteral("Basic"));
    Tf_RepRtf dialog;
    QList<QUrl> opened;
    bool viewerWorks = true;
    // Replaces the opening of the report by a recorder, so no viewer starts. viewerWorks is
    // captured by reference and can be switched between two calls.
    dialog.OpenUrl = [&](const QUrl &url) {
        opened << url;
        return viewerWorks;
    };
    // The space in the name checks that the path reaches the viewer as a proper local file URL.
    const QString output = dir.filePath(QStringLiteral("a report.rtf"));
    dialog.Ed_File->setText(output);
    EXPECT_FALSE(dialog.b_viewClick());  // not written yet
    EXPECT_TRUE(opened.isEmpty());
    dialog.b_run->click();
    ASSERT_TRUE(dialog.ReportWritten());
    EXPECT_TRUE(dialog.b_viewClick());
    viewerWorks = false;
    EXPECT_FALSE(dialog.b_viewClick());
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(output), QUrl::fromLocalFile(output)}));
    // Three requests to view give two messages in the whole test, and the last one must name the
    // file that could not be opened.
    ASSERT_EQ(events.messages.size(), 2);
    EXPECT_TRUE(events.messages.at(1).contains(output));
}

TEST_F(ReportDialogs, TheHtmlDialogWritesWhereTheModelSaysAndRemembersIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script builds its target from the HTML object, so the file appears at the chosen path
    // only if the dialog has split Ed_File into path, name and extension correctly.
    MainScript(System(), QStringLiteral("Pages"), 3,
               QStringLiteral("function Main() { TextStream.Text = '<p>Pages</p>';\n"
                              "  TextStream.SaveToFile(HTML.Path + HTML.FileName + HTML.FileExtension); }"));
    MainScript(System(), QStringLiteral("Fails"), 3, QStringLiteral("function Main() { throw new Error('no'); }"));
    // Unlike the RTF dialog, which remembers a folder, this one remembers the whole file, and
    // proposes it unchanged when it opens.
    model->HtmlReportFile = dir.filePath(QStringLiteral("old/index.htm"));
    Tf_RepHtml dialog;
    EXPECT_EQ(dialog.Ed_File->text(), model->HtmlReportFile);
    // Without load scripts there are no report types and no preview.
    EXPECT_EQ(dialog.CbReportTypes->count(), 0);
    EXPECT_FALSE(dialog.PreviewShown());

    // The folder "new" does not exist yet; the successful run below has to bring it into being.
    const QString output = dir.filePath(QStringLiteral("new/index.html"));
    dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QStringLiteral("Fails")));
    dialog.Ed_File->setText(output);
    dialog.b_run->click();
    EXPECT_FALSE(dialog.ReportWritten());
    // Holds both when the folder was never created and when it was created but left empty.
    EXPECT_TRUE(filesIn(dir.filePath(QStringLiteral("new"))).isEmpty());
    EXPECT_EQ(model->HtmlReportFile, dir.filePath(QStringLiteral("old/index.htm")));

    dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QStringLiteral("Pages")));
    dialog.Ed_File->setText(output);
    dialog.b_run->click();
    ASSERT_TRUE(dialog.ReportWritten()) << logLines(dialog).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_EQ(model->HtmlReportFile, output);
    EXPECT_EQ(dialog.Html.FileName, QStringLiteral("index"));
}

TEST_F(ReportDialogs, ReportTypesComeFromTheLoadScriptsAndPickThePreview)
{
    QTemporaryDir styles;
    ASSERT_TRUE(styles.isValid());
    ASSERT_TRUE(QDir(styles.path()).mkpath(QStringLiteral("Blue")));
    ASSERT_TRUE(QDir(styles.path()).mkpath(QStringLiteral("None")));
    const auto touch = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        // An ASSERT inside a lambda leaves the lambda and not the test, so after a failure here
        // the test goes on and fails again further down.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    touch(styles.filePath(QStringLiteral("Blue/Blue.css")), "body {}");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The picture's name is made of the style, an underscore and the PreviewId of the report type,
    // here "Blue" and "Std". No picture exists for "Plain".
    ASSERT_TRUE(picture.save(styles.filePath(QStringLiteral("Blue/Blue_Std.png"))));

    TTemplate *load = Script(System(), QStringLiteral("Types"), tlSystem,
                             QStringLiteral("function Main() {\n"
                                            "  var t = HTML.DefineReportTemplate('std'); t.Caption = 'Se stylem'; t.CSS = true; t.PreviewId = 'Std';\n"
                                            "  t = HTML.DefineReportTemplate('plain'); t.Caption = 'Bez stylu'; t.CSS = false; t.PreviewId = 'Plain';\n"
                                            "}"));
    // Category and event type together mark this as a load script, which LoadReportTypes runs to
    // collect the report types.
    load->Category = 5;
    load->EventScriptType = seHtmlTemplateLoad;
    MainScript(System(), QStringLiteral("Pages"), 3, QStringLiteral("function Main() {}"));

    const struct
    {
        const char *styles;  // the style directory, empty: none
        QStringList types;
    } cases[] = {
        {"dir", {QStringLiteral("Se stylem"), QStringLiteral("Bez stylu")}},
        {"", {QStringLiteral("Bez stylu")}},  // a type that needs a style sheet needs one to exist
    };
    for (const auto &c : cases) {
        Tf_RepHtml dialog;
        // The constructor has already loaded its own styles and types. They are replaced here, and
        // CurrentReportTemplate is reset along with the list so that it cannot refer to a removed
        // entry.
        dialog.Html.StylesDirectory = *c.styles ? styles.path() : QString();
        dialog.CbStyle->clear();
        dialog.Html.ReportTemplates.clear();
        dialog.Html.CurrentReportTemplate = nullptr;
        dialog.Html.StyleSheets.clear();
        if (*c.styles) {
            // Style sheets have to be scanned before LoadReportTypes is called, because a type
            // with CSS = true is offered only when there is a style sheet.
            dialog.Html.ScanStyleFolders();
            for (const auto &s : dialog.Html.StyleSheets)
                dialog.CbStyle->addItem(s.Name);
        }
        dialog.LoadReportTypes();
        EXPECT_EQ(comboItems(dialog.CbReportTypes), c.types) << c.styles;
        if (!*c.styles) {
            EXPECT_FALSE(dialog.RbOther->isEnabled());
            EXPECT_FALSE(dialog.RbImplicite->isEnabled());
            continue;
        }
        // "jiný:" with Blue shows Blue's picture of the chosen type.
        dialog.RbOther->click();
        dialog.CbStyle->setCurrentIndex(dialog.CbStyle->findText(QStringLiteral("Blue")));
        dialog.UpdateStyle();
        EXPECT_TRUE(dialog.PreviewShown()) << dialog.PreviewPath.toStdString();
        // PreviewPath carries no file extension, although the picture on disk is a PNG.
        EXPECT_EQ(dialog.PreviewPath, styles.filePath(QStringLiteral("Blue/Blue_Std")));
        // A type without a style switches the style controls off and has
        // no picture here.
        dialog.CbReportTypes->setCurrentIndex(1);
        // Index 1 is "Bez stylu", defined with CSS = false. Changing the index is enough here; no
        // explicit UpdateStyle call is needed.
        EXPECT_FALSE(dialog.CssEnabled);
        EXPECT_FALSE(dialog.CbStyle->isEnabled());
        EXPECT_FALSE(dialog.PreviewShown());
    }
}

TEST_F(ReportDialogs, ATemplateWithoutAScriptRunsTheGeneratorsPlainReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The chosen template's own text does not matter: the generator's
    // "HtmlReport" of the model's definition is what is written.
    TTemplate *plain = AddTemplate(System(), QStringLiteral("Plain"), tlSystem, QString());
    plain->MainScript = true;
    plain->Category = 3;
    plain->Caption = QStringLiteral("Plain");
    plain->Value = {QStringLiteral("not this")};
    // Found by its name in the definition's own templates, not among the system templates the
    // dialog lists. SetDatabaseId below ties the model to that definition.
    TTemplate *generator = AddTemplate(Def->Templates, QStringLiteral("HtmlReport"), tlDatabase, QString());
    // The first line tests the escaping of markup, the second that the file name is the final
    // output path.
    generator->Value = {QStringLiteral("<p>%HTMLSTR('<Kůň>')%</p>"), QStringLiteral("<p>%HTMLFILENAME%</p>")};
    model->SetDatabaseId(Def->ID());
    Tf_RepHtml dialog;
    ASSERT_EQ(dialog.Cb_Templates->currentText(), QStringLiteral("Plain"));
    const QString output = dir.filePath(QStringLiteral("plain.html"));
    dialog.Ed_File->setText(output);
    dialog.b_run->click();
    ASSERT_TRUE(dialog.ReportWritten()) << logLines(dialog).join(QLatin1Char('\n')).toStdString();
    // Read as UTF-8 here, since readAll would split the Czech letters into single bytes.
    QFile f(output);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Angle brackets are escaped, Czech letters are not, and every template line ends with a line
    // feed, the last one included.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<p>&lt;Kůň&gt;</p>\n<p>%1</p>\n").arg(output));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("plain.html")});
}

TEST_F(ReportDialogs, EachDialogChoosesTheTemplateOfItsLastRunAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TDifferenceReportObjects none;
    // The factories return the common base class, so one loop can open a fresh dialog of each kind
    // twice. The keys differ because the four dialogs share one settings group and would otherwise
    // overwrite each other's choice.
    const struct
    {
        qint32 category;
        const char *key;
        std::function<std::unique_ptr<Tf_ExecReport>()> open;
    } cases[] = {
        {4, "RtfTemplate", [] { return std::make_unique<Tf_RepRtf>(); }},
        {3, "HtmlReport", [] { return std::make_unique<Tf_RepHtml>(); }},
        {9, "RtfAlterRep", [&none] { return std::make_unique<Tf_RepRtfRozd>(nullptr, none); }},
        {8, "HtmlAlterRep", [&none] { return std::make_unique<Tf_RepHtmlRozd>(nullptr, none); }},
    };
    for (const auto &c : cases) {
        const QString n = QString::number(c.category);
        for (const char *name : {"Alpha", "Beta"})
            MainScript(System(), QString::fromLatin1(name) + n, c.category, QStringLiteral("function Main() {}"));
        {
            // The inner block destroys the first dialog before the settings are read and the
            // second one is opened, so the choice can survive only through the stored value.
            auto dialog = c.open();
            dialog->show();
            // With nothing stored yet the first template in the list is chosen, so finding Beta
            // later cannot be a default.
            ASSERT_EQ(dialog->Cb_Templates->currentText(), QStringLiteral("Alpha") + n);
            dialog->Cb_Templates->setCurrentIndex(dialog->Cb_Templates->findText(QStringLiteral("Beta") + n));
            dialog->Ed_File->setText(dir.filePath(QStringLiteral("r") + n));
            dialog->b_run->click();
            dialog->reject();
        }
        auto settings = placements.OpenSettings();
        EXPECT_EQ(settings->value(QStringLiteral("Desktop/Forms/report1/") + QString::fromLatin1(c.key)).toString(),
                  QStringLiteral("Beta") + n)
            << c.key;
        auto again = c.open();
        again->show();
        EXPECT_EQ(again->Cb_Templates->currentText(), QStringLiteral("Beta") + n) << c.key;
        // Asserted because the next line dereferences the pointer.
        ASSERT_NE(again->Template(), nullptr);
        EXPECT_EQ(again->Template()->Name(), QStringLiteral("Beta") + n) << c.key;
        again->reject();
    }
}

TEST_F(ReportDialogs, ClosingDuringARunAsksOneQuestion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString loop = QStringLiteral("function Main() { while (true) Log.Writeln('tick'); }");
    MainScript(System(), QStringLiteral("LoopRtf"), 4, loop);
    MainScript(System(), QStringLiteral("LoopHtml"), 3, loop);
    const struct
    {
        std::function<std::unique_ptr<Tf_ExecReport>()> open;
        const char *question;
    } cases[] = {
        {[] { return std::make_unique<Tf_RepRtf>(); }, "Právě generuji RTF report !!!\r\nMám přesto ukončit dialog ?"},
        {[] { return std::make_unique<Tf_RepHtml>(); }, "Právě generuji HTML report !!!\r\nMám přesto ukončit dialog ?"},
    };
    for (const auto &c : cases) {
        auto dialog = c.open();
        dialog->show();
        dialog->Ed_File->setText(dir.filePath(QStringLiteral("loop")));
        std::function<void()> whenRunning;
        whenRunning = [&] {
            if (!logLines(*dialog).contains(QStringLiteral("tick"))) {
                QTimer::singleShot(0, dialog.get(), whenRunning);
                return;
            }
            // The answer must be waiting before reject() is called, because the question is asked
            // from within that call while the script is still running.
            events.answers = {IUserPrompt::Yes};
            dialog->reject();
        };
        QTimer::singleShot(0, dialog.get(), whenRunning);
        // Questions pile up over both cases; remembering the count lets mid(asked) return those of
        // the current case alone.
        const qsizetype asked = events.questions.size();
        dialog->b_run->click();
        // Lets anything the closing has queued be delivered before visibility is checked.
        QCoreApplication::processEvents();
        // Comparing the whole list shows that the question came exactly once, and with the text of
        // this kind of report.
        EXPECT_EQ(events.questions.mid(asked), QStringList{QString::fromUtf8(c.question)});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->ReportWritten());
    }
}
