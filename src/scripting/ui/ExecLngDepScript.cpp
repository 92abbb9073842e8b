/*
 * Adds a second choice, the language, between the template list and the template that runs. An
 * entry of the template list supplies only a name: SelectTemplate leads to FillLanguages, which
 * lists the variants of that name, and Cb_JazykChange passes the chosen variant to the base class.
 * The template to run therefore comes from the language list's item data.
 */
#include "scripting/ui/ExecLngDepScript.h"

#include "scripting/ScriptHost.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

Tf_ExecLngDepScript::Tf_ExecLngDepScript(QWidget *parent)
    : Tf_ExecScript(parent), m_languages(TLanguages::CreateWithNeutral())
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Jazyk lokalizované verze skriptu"), this);
    Cb_Jazyk = new QComboBox(this);
    Cb_Jazyk->setObjectName(QStringLiteral("Cb_Jazyk"));
    label->setBuddy(Cb_Jazyk);
    row->addWidget(label);
    row->addWidget(Cb_Jazyk, 1);
    TopLayout->addLayout(row);
    // Ignored during a run, because the handler would replace the template whose script is
    // running.
    connect(Cb_Jazyk, &QComboBox::currentIndexChanged, this, [this] {
        if (!Running())
            Cb_JazykChange();
    });
}

QString Tf_ExecLngDepScript::LanguageName(const QString &code) const
{
    // Templates are tagged with the list's own codes ("csy" is "CSY").
    for (int i = 0; i < m_languages.Codes.size(); ++i)
        if (m_languages.Codes[i].compare(code, Qt::CaseInsensitive) == 0)
            return m_languages.Names[i];
    return {};
}

void Tf_ExecLngDepScript::SelectTemplate()
{
    if (Cb_Templates->currentIndex() >= 0) {
        FillLanguages();
        return;
    }
    {
        // Signals are blocked so that Cb_JazykChange runs once, by the call below, and drops the
        // old template.
        const QSignalBlocker block(Cb_Jazyk);
        Cb_Jazyk->clear();
    }
    Cb_JazykChange();
}

void Tf_ExecLngDepScript::FillLanguages()
{
    QString previous;
    // Read before the list is cleared, so that the language chosen for the last template can be
    // weighed again for the new one. Empty on the first fill.
    if (Cb_Jazyk->currentIndex() >= 0)
        previous = static_cast<TTemplate *>(Cb_Jazyk->currentData().value<void *>())->LanguageWin;
    // Adding the first item to an empty combo box selects it. Unblocked, that would already call
    // the script's DefineVariables, and the final choice could call it again.
    const QSignalBlocker block(Cb_Jazyk);
    Cb_Jazyk->clear();
    const int entry = Cb_Templates->currentIndex();
    if (entry >= 0) {
        const auto *listed = static_cast<TTemplate *>(Cb_Templates->itemData(entry).value<void *>());
        const auto variants = LanguageVariants(
            Model(), listed->Name(), [this](const TTemplate &t) { return AcceptsTemplate(t); },
            [this](const QString &code) { return LanguageName(code); });
        for (const auto &v : variants)
            Cb_Jazyk->addItem(v.Name, QVariant::fromValue(static_cast<void *>(v.Template)));
        Cb_Jazyk->setCurrentIndex(ChooseLanguageVariant(variants, scriptHost().DefaultLanguage(), previous));
    }
    Cb_JazykChange();
    UpdateControls();
}

void Tf_ExecLngDepScript::Cb_JazykChange()
{
    const int i = Cb_Jazyk->currentIndex();
    // No variant is left to run, so the old template's controls and properties go with it.
    if (i < 0) {
        m_template = nullptr;
        VariableEditor->Clear();
        ShowTemplateInfo(nullptr);
        UpdateControls();
        return;
    }
    TakeTemplate(static_cast<TTemplate *>(Cb_Jazyk->itemData(i).value<void *>()));
    UpdateControls();
}

void Tf_ExecLngDepScript::UpdateControls()
{
    Tf_ExecScript::UpdateControls();
    // The base class only ever disables the template list; enabling it is up to this override.
    // Without any language both lists stay disabled.
    const bool choice = !Running() && Cb_Jazyk && Cb_Jazyk->count() > 0;
    Cb_Templates->setEnabled(choice);
    if (Cb_Jazyk)
        Cb_Jazyk->setEnabled(choice);
    // Narrows what the base class has just decided, so the base call must come first.
    b_run->setEnabled(b_run->isEnabled() && Cb_Jazyk && Cb_Jazyk->count() > 0);
}
