/*
 * Gathers verification output in one line list, whether a script or the built-in checks produce
 * it. RegisterMembers exposes the counters, three of the switches and the output procedures to
 * scripts as thin wrappers over the C++ members. Errors, warnings and hints pass through
 * addCounted, which ties each line to its counter, while WriteLine and Write add uncounted text.
 * The handlers are optional and run synchronously inside the call that caused them.
 */
#include "scripting/ScriptVerify.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/tools.h"
#include "scripting/ModelVerification.h"
#include "scripting/ScriptText.h"

#include <algorithm>

namespace {
TVerify &verify(TBRAO &o) { return static_cast<TVerify &>(o); }

// Setter and getter share one member pointer, so they can't drift apart. In the setter the
// assigned value arrives as parameter 1.
void addSwitch(TMemberRegistrar &reg, const QString &name, bool TVerify::*field)
{
    reg.AddProperty(
        name, BRST_BOOL, [field](TBRAO &o, TVariant &) { verify(o).*field = TBRAO::ParamBoolean(1); },
        [field](TBRAO &o, TVariant &r) { r = TVariant(bool(verify(o).*field)); });
}

void addCounter(TMemberRegistrar &reg, const QString &name, int TVerify::*field)
{
    reg.AddProperty(
        name, BRST_INT, [field](TBRAO &o, TVariant &) { verify(o).*field = TBRAO::ParamInteger(1); },
        [field](TBRAO &o, TVariant &r) { r = TVariant(verify(o).*field); });
}
} // namespace

void TVerify::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { verify(o).Clear(); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { verify(o).WriteLine(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { verify(o).Write(ParamString(1)); });
    reg.AddProcedure(QStringLiteral("VerifyBasic"), [](TBRAO &o, TVariant &) { verify(o).VerifyBasic(); });
    reg.AddProcedureTyped(QStringLiteral("AddError"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { verify(o).AddError(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("AddWarning"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { verify(o).AddWarning(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("AddHint"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { verify(o).AddHint(ParamString(1)); });
    addCounter(reg, QStringLiteral("CountErrors"), &TVerify::ErrorCount);
    addCounter(reg, QStringLiteral("CountWarnings"), &TVerify::WarningCount);
    addCounter(reg, QStringLiteral("CountHints"), &TVerify::HintCount);
    addSwitch(reg, QStringLiteral("BasicVerification"), &TVerify::BasicVerification);
    addSwitch(reg, QStringLiteral("CheckPkConstraint"), &TVerify::CheckPkConstraint);
    addSwitch(reg, QStringLiteral("CheckDuplFKConstraints"), &TVerify::CheckDuplFKConstraints);
}

// Stores and counts the line before OnLine runs, so a handler that reads Lines or the counter
// finds this line included. Pending events are processed after it, which keeps a window responsive
// during a long check but also lets other code run before the caller continues.
void TVerify::addCounted(const QString &line, int &counter)
{
    Lines << line;
    ++counter;
    if (OnLine)
        OnLine(this, line);
    userPrompt().processEvents();
}

void TVerify::AddError(const QString &text)
{
    addCounted(QStringLiteral("Chyba - %1").arg(text), ErrorCount);
}

void TVerify::AddWarning(const QString &text)
{
    addCounted(QStringLiteral("Varování - %1").arg(text), WarningCount);
}

void TVerify::AddHint(const QString &text)
{
    addCounted(QStringLiteral("Tip - %1").arg(text), HintCount);
}

void TVerify::WriteLine(const QString &text)
{
    // Here the handler runs before the line is stored, the reverse of addCounted, so Lines doesn't
    // hold the text yet during the call.
    if (OnLine)
        OnLine(this, text);
    Lines << text;
}

void TVerify::Write(const QString &text)
{
    if (OnWrite)
        OnWrite(this, text);
    // The output is its lines joined, so the text starts a new line and a
    // line break written before (by "Writeln") now parts its line too.
    // Only the lines added since the last call are looked at.
    if (m_splitLines > Lines.size())
        m_splitLines = 0;
    const auto breaks = [](const QString &line) { return line.contains(u'\r') || line.contains(u'\n'); };
    if (std::any_of(Lines.cbegin() + m_splitLines, Lines.cend(), breaks)) {
        // With Lines holding "a\r\nb" as one entry and m_splitLines 0, the tail becomes "a" and
        // "b"; Write("c") then ends with three entries and m_splitLines 3.
        const QStringList tail = TextToLines(LinesToText(Lines.mid(m_splitLines)));
        Lines.resize(m_splitLines);
        Lines += tail;
    }
    Lines += TextToLines(text);
    m_splitLines = Lines.size();
}

void TVerify::Clear()
{
    // The state is reset before OnClear, so the handler finds empty output and zero counters.
    ErrorCount = WarningCount = HintCount = 0;
    Lines.clear();
    m_splitLines = 0;
    if (OnClear)
        OnClear(this);
}

bool TVerify::VerifyBasic()
{
    if (!Model)
        throw BRAO_Exception(QStringLiteral("Verifikace nemá model"));
    return RunBasicVerification(*Model, *this);
}

void TVerify::LoadOptionsFromModel()
{
    if (!Model)
        return;
    // The array position decides the meaning: 1 is the DFD check and 2 the ERD check, the reverse
    // of the order in which the fields are declared. Without a model the switches keep their
    // values.
    const auto &s = Model->VerificationSwitches;
    BasicVerification = s[0];
    CheckDFD = s[1];
    CheckERD = s[2];
    CheckDFDvsERD = s[3];
    ShowWarnings = s[4];
    ShowHints = s[5];
    DuplicateRelations = s[6];
    DuplicateEntities = s[7];
}

bool TVerify::SameName(const QString &a, const QString &b)
{
    return SameTextTrimmed(a, b);
}
