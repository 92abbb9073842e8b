#pragma once
// Tf_ExecLngDepScript: a script-run dialog for templates that exist in
// several language variants (the same name, another language code).  The
// template list shows one entry per name; the language list offers the
// languages in which the chosen name exists, and the variant of the chosen
// language is the one defined, shown and run.

#include "scripting/ui/ExecScript.h"

#include "shell/langlist.h"

class Tf_ExecLngDepScript : public Tf_ExecScript
{
    Q_OBJECT
public:
    explicit Tf_ExecLngDepScript(QWidget *parent = nullptr);

    QComboBox *Cb_Jazyk = nullptr;

    void FillLanguages();
    void Cb_JazykChange();
    // The display name of a language code, empty when the program does not
    // know it.  Accepts the three-letter ISO codes of the language list and
    // the codes templates carry ("csy", "enu": the two-letter language code
    // and a variant letter), letter case ignored.
    QString LanguageName(const QString &code) const;

protected:
    void UpdateControls() override;
    void SelectTemplate() override;

private:
    TLanguages m_languages;
};
