#pragma once
// Tf_ExVerify: runs a verification template (category "Kontrola modelu")
// over the active model.  Eight switches choose the built-in checks of the
// "Verify" object and what it reports; they start from the model's own
// switches each time a template is chosen and are never written back.

#include "scripting/ScriptVerify.h"
#include "scripting/ui/ExecScript.h"

class QCheckBox;

class Tf_ExVerify : public Tf_ExecScript
{
    Q_OBJECT
public:
    explicit Tf_ExVerify(QWidget *parent = nullptr);

    QCheckBox *chBasicVerif = nullptr;
    QCheckBox *chValidERD = nullptr;
    QCheckBox *chValidDFD = nullptr;
    QCheckBox *chValidDuplRel = nullptr;
    QCheckBox *chValidDuplEnt = nullptr;
    QCheckBox *chValidERDDFD = nullptr;
    QCheckBox *chShowWarnings = nullptr;
    QCheckBox *chShowHints = nullptr;
    TVerify Verify;

    void chBasicVerifClick();
    void chValidERDClick();

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
    void RegisterScriptObjects(TScriptEngine2 &engine) override;
    void PrepareRun(bool defineOnly) override;
    // The check's log becomes the model's last report.
    void RunFinished(TScriptDialogSession::Outcome outcome) override;
};

// Opens the verification dialog over the active model.
void ShowVerificationDialog(QWidget *parent);
