/*
 * Lets the user pick checks and a template, then hands the choices to the `Verify` object that the
 * script works with. PrepareRun is called in two modes: with defineOnly it loads the model's
 * switches into the boxes, otherwise it copies the boxes into `Verify` and routes its output to
 * the dialog's log. When the run ends, RunFinished turns that log into the model's last report.
 * The click handlers grey out boxes that depend on others.
 */
#include "scripting/ui/Verification.h"

#include "document/model.h"
#include "scripting/ScriptHost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr qint32 kVerificationCategory = 7;

} // namespace

Tf_ExVerify::Tf_ExVerify(QWidget *parent) : Tf_ExecScript(parent), Verify(Model())
{
    setWindowTitle(QStringLiteral("Verifikace dat"));
    HelpContext = 1190;
    auto *group = new QGroupBox(QStringLiteral(" Základní verifikace modelu "), this);
    auto *layout = new QVBoxLayout(group);
    const auto box = [group, layout](const QString &name, const QString &caption) {
        auto *b = new QCheckBox(caption, group);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    chBasicVerif = box(QStringLiteral("chBasicVerif"), QStringLiteral("Spustit základní verifikaci modelu"));
    chValidERD = box(QStringLiteral("chValidERD"), QStringLiteral("Kontrola ERD"));
    chValidDFD = box(QStringLiteral("chValidDFD"), QStringLiteral("Kontrola DFD"));
    chValidDuplRel = box(QStringLiteral("chValidDuplRel"), QStringLiteral("Duplicita relací"));
    chValidDuplEnt = box(QStringLiteral("chValidDuplEnt"), QStringLiteral("Duplicita entit"));
    chValidERDDFD = box(QStringLiteral("chValidERDDFD"), QStringLiteral("Kontrolovat DFD vůči ERD"));
    chShowWarnings = box(QStringLiteral("chShowWarnings"), QStringLiteral("Zobrazit varování"));
    chShowHints = box(QStringLiteral("chShowHints"), QStringLiteral("Zobrazit tipy"));
    SettingsLayout->addWidget(group);
    connect(chBasicVerif, &QCheckBox::toggled, this, &Tf_ExVerify::chBasicVerifClick);
    connect(chValidERD, &QCheckBox::toggled, this, &Tf_ExVerify::chValidERDClick);
    // The boxes start unchecked and no toggled signal has fired yet, so the dependent boxes are
    // greyed out by hand here.
    chBasicVerifClick();
    // Called from this constructor, not the base one: virtual calls made during construction reach
    // this class's overrides only once the base part is complete.
    FillTemplateList();
}

bool Tf_ExVerify::AcceptsTemplate(const TTemplate &t) const
{
    // Only templates this dialog can run: one without a script language
    // would be offered and then do nothing.
    return t.MainScript && t.Enabled && t.Category == kVerificationCategory && t.Language != 0
        && TScriptEngine::IsSupportedLanguage(scriptHost().GetScriptLanguageName(t.Language));
}

void Tf_ExVerify::chBasicVerifClick()
{
    const bool basic = chBasicVerif->isChecked();
    // Greys the boxes out but leaves their check marks, so switching the basic check off and on
    // again brings the earlier choice back.
    for (QCheckBox *b : {chValidERD, chValidDFD, chValidERDDFD, chShowWarnings, chShowHints})
        b->setEnabled(basic);
    // The two duplicate boxes depend on the basic box as well, and setEnabled emits no toggled
    // signal that would update them.
    chValidERDClick();
}

void Tf_ExVerify::chValidERDClick()
{
    const bool both = chBasicVerif->isChecked() && chValidERD->isChecked();
    chValidDuplRel->setEnabled(both);
    chValidDuplEnt->setEnabled(both);
}

void Tf_ExVerify::RegisterScriptObjects(TScriptEngine2 &engine)
{
    // The script engine gets the address of the member itself, so what PrepareRun later writes
    // into `Verify` is what the script sees.
    engine.AddNamedItem(QStringLiteral("Verify"), &Verify);
}

void Tf_ExVerify::PrepareRun(bool defineOnly)
{
    Tf_ExecScript::PrepareRun(defineOnly);
    if (defineOnly) {
        if (!Model())
            return;
        const auto &s = Model()->VerificationSwitches;
        // The model's order: basic, DFD, ERD, DFD against ERD, warnings,
        // hints, duplicate relations, duplicate entities.
        chBasicVerif->setChecked(s[0]);
        chValidDFD->setChecked(s[1]);
        chValidERD->setChecked(s[2]);
        chValidERDDFD->setChecked(s[3]);
        chShowWarnings->setChecked(s[4]);
        chShowHints->setChecked(s[5]);
        chValidDuplRel->setChecked(s[6]);
        chValidDuplEnt->setChecked(s[7]);
        // setChecked emits toggled only when the state changes; this call settles the greying even
        // if the model's switches equal what the boxes showed.
        chBasicVerifClick();
        return;
    }
    // The model is taken afresh for each run, replacing the one given to the constructor.
    Verify.Model = Model();
    Verify.OnLine = [this](TVerify *, const QString &text) { LogWriteln(text); };
    Verify.OnWrite = [this](TVerify *, const QString &text) { LogWrite(text); };
    Verify.OnClear = [this](TVerify *) { LogClear(); };
    Verify.BasicVerification = chBasicVerif->isChecked();
    Verify.CheckERD = chValidERD->isChecked();
    Verify.CheckDFD = chValidDFD->isChecked();
    Verify.CheckDFDvsERD = chValidERDDFD->isChecked();
    Verify.DuplicateRelations = chValidDuplRel->isChecked();
    Verify.DuplicateEntities = chValidDuplEnt->isChecked();
    Verify.ShowWarnings = chShowWarnings->isChecked();
    Verify.ShowHints = chShowHints->isChecked();
}

void ShowVerificationDialog(QWidget *parent)
{
    Tf_ExVerify dialog(parent);
    dialog.exec();
}

void Tf_ExVerify::RunFinished(TScriptDialogSession::Outcome outcome)
{
    // The base class goes first so that what it adds to the log gets into the report. The report
    // is stored whatever the outcome; an empty log gives a list with one empty line.
    Tf_ExecScript::RunFinished(outcome);
    if (TModel *model = Model())
        model->LastReport = MeLog->toPlainText().split(u'\n');
}
