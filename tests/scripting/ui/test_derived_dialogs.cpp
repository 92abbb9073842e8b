// The dialogs built on the script-run base: language variants, the
// verification switches and run, the import of a fixture file, and the
// script-call dialog opened from a running script.
#include "dialog_fixture.h"

#include "scripting/ui/ExecLngDepScript.h"
#include "scripting/ui/ExecuteScriptDialog.h"
#include "scripting/ui/ImportModel.h"
#include "scripting/ui/Verification.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture object, so the model, the placement file and the recorded prompts
// start new. DialogFixture installs its prompt and design host before a test body builds a dialog,
// and takes them back in its destructor.
class DerivedDialogs : public DialogFixture, public ::testing::Test
{
};

// A language-variant dialog over every enabled main script.
class VariantDialog : public Tf_ExecLngDepScript
{
public:
    // The list is filled here and not left to a base constructor: a virtual call made while a base
    // is being built would not reach the AcceptsTemplate below.
    VariantDialog() { FillTemplateList(); }

protected:
    // Category and level play no part, so the scripts of a test are told apart only by name and
    // language. A template whose Language is 0 is left out.
    bool AcceptsTemplate(const TTemplate &t) const override { return t.MainScript && t.Enabled && t.Language != 0; }
};

// The word serves both as the name of the script's one variable and as the first word that Main
// logs, so a test can tell which variant was loaded and which one ran. It lands inside
// single-quoted script strings and must hold no quote itself.
QString variantScript(const QString &word)
{
    // One arg() call replaces each %1, so the same word fills all three places.
    return QStringLiteral("function DefineVariables() { Variables.DefineVariable('%1', '%1', 0); }\n"
                          "function Main() { Log.Writeln('%1 ' + Translator.CurrentLng); }")
        .arg(word);
}

// Used only for the failure message, to show which languages were offered when the count is wrong.
QStringList comboTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// Templates of one name are offered as one entry with a language choice. The default language
// picks the variant where it can; otherwise another usable one is taken.
TEST_F(DerivedDialogs, TheLanguageVariantChosenAndRun)
{
    // Three scripts share the name "Rep" and differ in language code. "QQQ" is expected never to
    // be offered, so "Rep" has two variants, "Solo" one and "Lost" none.
    MainScript(System(), QStringLiteral("Rep"), 0, variantScript(QStringLiteral("cz")), QStringLiteral("csy"));
    MainScript(System(), QStringLiteral("Rep"), 0, variantScript(QStringLiteral("en")), QStringLiteral("ENU"));
    MainScript(System(), QStringLiteral("Rep"), 0, variantScript(QStringLiteral("xx")), QStringLiteral("QQQ"));
    MainScript(System(), QStringLiteral("Solo"), 0, variantScript(QStringLiteral("de")), QStringLiteral("deu"));
    MainScript(System(), QStringLiteral("Lost"), 0, variantScript(QStringLiteral("lost")), QStringLiteral("QQQ"));

    // "enu" and "ENU" must both find the variant stored as "ENU", so case does not count. With
    // "deu" there is no such "Rep", and the Czech variant is chosen. "Solo" under "csy" falls back
    // to its single German one.
    const struct
    {
        const char *defaultLanguage;
        const char *entry;
        int variants;
        const char *variable;  // the chosen variant's only variable
    } cases[] = {
        {"enu", "Rep", 2, "en"},  {"ENU", "Rep", 2, "en"}, {"deu", "Rep", 2, "cz"},
        {"csy", "Solo", 1, "de"}, {"csy", "Lost", 0, ""},
    };
    for (const auto &c : cases) {
        // Set before the dialog is built, because the constructor already fills the list. Each
        // case therefore needs a dialog of its own.
        host.defaultLanguage = QString::fromLatin1(c.defaultLanguage);
        VariantDialog dialog;
        dialog.Cb_Templates->setCurrentIndex(dialog.Cb_Templates->findText(QString::fromLatin1(c.entry)));
        const QString label = QStringLiteral("%1/%2").arg(QString::fromLatin1(c.defaultLanguage), QString::fromLatin1(c.entry));
        EXPECT_EQ(dialog.Cb_Jazyk->count(), c.variants) << qPrintable(label) << comboTexts(dialog.Cb_Jazyk).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(dialog.b_run->isEnabled(), c.variants > 0) << qPrintable(label);
        EXPECT_EQ(dialog.Cb_Jazyk->isEnabled(), c.variants > 0) << qPrintable(label);
        // With no variant there is no variable control to look at and nothing to run, so the case
        // ends after checking that the name label is empty.
        if (c.variants == 0) {
            EXPECT_TRUE(dialog.LaName->text().isEmpty());
            continue;
        }
        // An assertion that ends the test, since Control(0) is read right after it.
        ASSERT_EQ(dialog.VariableEditor->Count(), 1) << qPrintable(label);
        EXPECT_EQ(dialog.VariableEditor->Control(0)->objectName(), QString::fromLatin1(c.variable)) << qPrintable(label);
        dialog.b_run->click();
        // Only the word before the first space is compared, so the value of Translator.CurrentLng
        // is left open. value(0) gives an empty string for an empty log, which fails the
        // comparison and does not read past the list.
        EXPECT_EQ(logLines(dialog).value(0).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(c.variable));
    }
}

TEST_F(DerivedDialogs, VerificationSwitchesFollowTheModelAndTheirEnabling)
{
    // The script runs the built-in checks first and then adds an error of its own, so the log must
    // show the built-in findings ahead of "vlastní".
    MainScript(System(), QStringLiteral("Verification"), 7,
               QStringLiteral("function Main() { Verify.VerifyBasic(); Verify.AddError('vlastní'); }"), QStringLiteral("csy"));
    // MainScript gives every template a language code, so the language is cleared afterwards to
    // get one that the dialog has to leave out.
    TTemplate *noLanguage = MainScript(System(), QStringLiteral("Plain"), 7, QStringLiteral("x"));
    noLanguage->Language = 0;
    // An entity without attributes yields two findings from the basic checks: a warning for the
    // missing primary key and an error for being empty.
    TEntity *empty = build::Entity(*model, QStringLiteral("Empty"));
    empty->SetName(QStringLiteral("Empty"));

    // Basic verification off: the seven others are disabled, showing the
    // model's marks.
    model->VerificationSwitches = {false, true, true, false, true, false, true, true};
    {
        // This dialog lives in its own block, so it is gone before the model's marks change. The
        // second dialog is built after the change and shows the new marks.
        Tf_ExVerify dialog;
        EXPECT_EQ(dialog.Cb_Templates->count(), 1);  // the template without a language cannot run
        EXPECT_FALSE(dialog.chBasicVerif->isChecked());
        for (QCheckBox *b : {dialog.chValidERD, dialog.chValidDFD, dialog.chValidDuplRel, dialog.chValidDuplEnt,
                             dialog.chValidERDDFD, dialog.chShowWarnings, dialog.chShowHints})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(dialog.chValidERD->isChecked());
        EXPECT_TRUE(dialog.chValidDuplRel->isChecked());
    }
    model->VerificationSwitches = {true, false, true, false, true, false, true, true};
    Tf_ExVerify dialog;
    EXPECT_TRUE(dialog.chValidERD->isEnabled());
    EXPECT_TRUE(dialog.chValidDuplEnt->isEnabled());
    // Switching this box off disables the two duplicate checks but must not clear them:
    // chValidDuplEnt keeps its mark while it cannot be clicked.
    dialog.chValidERD->setChecked(false);
    EXPECT_FALSE(dialog.chValidDuplRel->isEnabled());
    EXPECT_FALSE(dialog.chValidDuplEnt->isEnabled());
    EXPECT_TRUE(dialog.chValidDuplEnt->isChecked());
    // The box is now on while the model's mark at index 1 is still false. The check after the run
    // shows that the difference is not written back to the model.
    dialog.chValidERD->setChecked(true);
    dialog.b_run->click();
    EXPECT_EQ(logLines(dialog), (QStringList{QStringLiteral("Varování - V entitě \"Empty\" není primární klíč"),
                                             QStringLiteral("Chyba - Entita \"Empty\" je prázdná"),
                                             QStringLiteral("Chyba - vlastní")}));
    // The user's switches were for this run only.
    EXPECT_FALSE(model->VerificationSwitches[1]);
    // Without warnings the missing primary key drops out, so the three lines of the first run
    // become two. Both errors stay.
    dialog.chShowWarnings->setChecked(false);
    // The log box and the dialog's Verify object both outlive a run. They are emptied so that the
    // lines compared below belong to the second run alone.
    dialog.MeLog->clear();
    dialog.Verify.Clear();
    dialog.b_run->click();
    EXPECT_EQ(logLines(dialog), (QStringList{QStringLiteral("Chyba - Entita \"Empty\" je prázdná"), QStringLiteral("Chyba - vlastní")}));
}

TEST_F(DerivedDialogs, AnImportTemplateReadsTheChosenFileAndAMissingFileIsRefused)
{
    // DefineVariables sets the file types, so the filter is known before any run. Main reads the
    // file through the name that the dialog puts into Import.FileName.
    MainScript(System(), QStringLiteral("CsvImport"), 10,
               QStringLiteral("function DefineVariables() { Import.DefaultFileTypes = 'CSV|*.csv;*.txt'; }\n"
                              "function Main() { TextStream.LoadFromFile(Import.FileName);"
                              " Log.Writeln(TextStream.Text.replace(/\\s+$/, '')); }"));
    // Category 7 is the one the verification tests use. The import dialog must list only the
    // category 10 template, hence the count of 1.
    TTemplate *other = MainScript(System(), QStringLiteral("NotImport"), 7, QStringLiteral("function Main() {}"));
    Q_UNUSED(other);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("people.csv"));
    {
        // The file is closed when this block ends, which writes out its buffer before the script
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name;age");
    }
    Tf_ImportModel dialog;
    EXPECT_EQ(dialog.Cb_Templates->count(), 1);
    EXPECT_TRUE(dialog.Cb_Templates->isEnabled());
    // "CSV|*.csv;*.txt" is turned into Qt's form: the part before the bar becomes the label, the
    // semicolon a space, and an entry for all files is added at the end.
    EXPECT_EQ(dialog.FileFilter(), QStringLiteral("CSV (*.csv *.txt);;Všechny soubory (*)"));

    // The path lies in the valid temporary directory but is never created. The run must stop with
    // a message naming it, and the empty log shows that Main did not start.
    const QString missing = dir.filePath(QStringLiteral("gone.csv"));
    dialog.EdImportedFile->setText(missing);
    dialog.b_run->click();
    EXPECT_EQ(events.messages.value(0), QStringLiteral("Soubor %1 neexistuje.").arg(missing));
    EXPECT_TRUE(logLines(dialog).isEmpty());

    // The same dialog is used again, so a refused file must not keep a later run from working.
    dialog.EdImportedFile->setText(path);
    dialog.b_run->click();
    EXPECT_EQ(logLines(dialog), QStringList{QStringLiteral("name;age")});
    EXPECT_EQ(dialog.Import.FileName, path);
}

TEST_F(DerivedDialogs, AScriptOpensTheScriptCallDialogAndItsRunNests)
{
    // This object is local, so the global pointer to it is reset once the outer run has returned.
    TScriptDialogsUi ui;
    setScriptDialogs(&ui);
    // The call passes the title, the template's name, the function to run and the width, which the
    // checks below compare with the nested dialog. Naming "Second" shows that a function other
    // than Main can be started.
    MainScript(System(), QStringLiteral("Outer"), 0,
               QStringLiteral("function DefineVariables() {}\n"
                              "function Main() { Log.Writeln('before'); ExecuteScript('Vnořený', 'Inner', 'Second', 300, 0);"
                              " Log.Writeln('after ' + Variables.Count); }"));
    MainScript(System(), QStringLiteral("Inner"), 0,
               QStringLiteral("function DefineVariables() { Variables.DefineVariable('Name', 'Jméno', 0); }\n"
                              "function Main() { Log.Writeln('inner main'); }\n"
                              "function Second() { Log.Writeln('inner second ' + Variables.Name); }"));
    // The model's "Inner" has no Main and logs a different text than the shared one, so the log
    // tells which template was used and which function ran.
    MainScript(model->Templates, QStringLiteral("Inner"), 0,
               QStringLiteral("function DefineVariables() { Variables.DefineVariable('Name', 'Jméno z modelu', 0); }\n"
                              "function Second() { Log.Writeln('model second ' + Variables.Name); }"),
               QStringLiteral("---"), tlModel);
    Tf_ExecuteScript outer;
    outer.TemplateNameFilter = QStringLiteral("Outer");
    outer.FillTemplateList();
    QString innerTitle, innerLog, innerLabel;
    int innerWidth = 0;
    bool outerBusy = false;
    // Acts once the nested dialog is up, inside the outer script's run.
    std::function<void()> whenShown;
    // Until the active modal widget is a second Tf_ExecuteScript, the function queues itself again
    // and returns. The outer dialog is the timer's context, so a pending call is dropped if that
    // dialog goes away.
    whenShown = [&] {
        auto *inner = qobject_cast<Tf_ExecuteScript *>(QApplication::activeModalWidget());
        if (!inner || inner == &outer) {
            QTimer::singleShot(0, &outer, whenShown);
            return;
        }
        innerTitle = inner->windowTitle();
        innerWidth = inner->width();
        outerBusy = outer.Running();
        innerLabel = inner->VariableEditor->Count() == 1 ? inner->LaName->text() : QString();
        // The text is typed before the click, so the script must see "Ola" and not an empty name.
        qobject_cast<QLineEdit *>(inner->VariableEditor->Control(0))->setText(QStringLiteral("Ola"));
        inner->b_run->click();
        // Everything wanted from the nested dialog is copied out before it is closed. Closing it
        // lets ExecuteScript return, and the outer script goes on to its last line.
        innerLog = inner->MeLog->toPlainText();
        inner->b_end->click();
    };
    // Queued before the click because click() returns only when the outer script has ended, nested
    // dialog included.
    QTimer::singleShot(0, &outer, whenShown);
    outer.b_run->click();
    setScriptDialogs(nullptr);
    EXPECT_EQ(innerTitle, QStringLiteral("Vnořený"));
    EXPECT_EQ(innerWidth, 300);
    EXPECT_TRUE(outerBusy);
    EXPECT_EQ(innerLabel, QStringLiteral("Inner"));
    // The model's template hides the shared one of the same name.
    EXPECT_EQ(innerLog, QStringLiteral("model second Ola"));
    // The outer script defines no variable named Count, so reading it gives undefined. The line
    // also shows that the script went on after the nested dialog closed.
    EXPECT_EQ(logLines(outer), (QStringList{QStringLiteral("before"), QStringLiteral("after undefined")}));
}

TEST_F(DerivedDialogs, TheShippedNameCheckReportsLengthsAndNamesThatNeedQuotes)
{
    // The macro is a string literal that the compiler joins with the rest of the path, so the test
    // runs the template from the source tree and not a copy.
    QFile source(QStringLiteral(BRINDLE_SHIPPED_DATA "/../templates/520-firebird/Verification.js"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    TTemplate *t = MainScript(System(), QStringLiteral("Verification"), 7, QString::fromUtf8(source.readAll()), QStringLiteral("csy"));
    t->Caption = QStringLiteral("Kontrola názvů (Firebird)");
    const QString longName = QStringLiteral("OBJEDNAVKY_ZAKAZNIKU_ZA_POSLEDNI_ROK");  // 36 characters
    TEntity *orders = build::Entity(*model, longName);
    // The accented name brings no finding: the expected messages quote the long table name, 36
    // characters against a limit of 31.
    orders->SetName(QStringLiteral("Objednávky"));
    // The spaces in this column name are what forces quotes. "ID" below is short and plain and
    // must not be reported.
    TAttribute *price = build::Attribute(*model, *orders, QStringLiteral("Cena s DPH"), true);
    build::Attribute(*model, *orders, QStringLiteral("ID"));
    Q_UNUSED(price);
    // All eight marks are off, so neither expected line needs a built-in check to be switched on.
    model->VerificationSwitches = {false, false, false, false, false, false, false, false};

    Tf_ExVerify dialog;
    ASSERT_EQ(dialog.Cb_Templates->count(), 1);
    dialog.b_run->click();
    EXPECT_EQ(logLines(dialog),
              (QStringList{QStringLiteral("Chyba - Tabulka \"%1\" má 36 znaků, server jich dovolí nejvýše 31").arg(longName),
                           QStringLiteral("Varování - Sloupec \"Cena s DPH\" v tabulce \"%1\" obsahuje znaky, kvůli kterým se musí "
                                          "vždy psát v uvozovkách")
                               .arg(longName)}));
}
