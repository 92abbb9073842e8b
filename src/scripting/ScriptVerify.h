#pragma once
// "Verify": the one object both halves of a model verification report
// into, the model's built-in checks and the definition's "Verification"
// script.  It collects the output lines, counts errors, warnings and hints,
// carries the switches that choose the built-in checks and passes every
// line to whoever shows the results.

#include "scripting/ScriptObject.h"

#include <QStringList>
#include <functional>

class TModel;

class TVerify : public TScriptObject
{
public:
    using LineHandler = std::function<void(TVerify *sender, const QString &text)>;
    using ClearHandler = std::function<void(TVerify *sender)>;

    explicit TVerify(TModel *model = nullptr) : Model(model) {}

    QString ClassName() const override { return QStringLiteral("TVerify"); }
    QString GetInterfaceName() const override { return QStringLiteral("IVerification"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TModel *Model;
    int ErrorCount = 0;
    int WarningCount = 0;
    int HintCount = 0;
    QStringList Lines;
    LineHandler OnLine;   // every whole line
    LineHandler OnWrite;  // text written with "Write"
    ClearHandler OnClear;

    // The switches of the built-in checks.
    bool BasicVerification = true;
    bool CheckPkConstraint = false;
    bool CheckERD = false;
    bool CheckDFD = false;
    bool CheckDFDvsERD = false;
    bool DuplicateRelations = false;
    bool DuplicateEntities = false;
    bool CheckDuplFKConstraints = true;
    bool ShowWarnings = false;
    bool ShowHints = false;

    void AddError(const QString &text);
    void AddWarning(const QString &text);
    void AddHint(const QString &text);
    void WriteLine(const QString &text);
    // The text continues the output on a new line; an empty text adds none.
    void Write(const QString &text);
    // Counters to 0 and the output emptied; the switches stay.
    void Clear();
    // The model's built-in checks; BRAO_Exception without a model.
    bool VerifyBasic();
    // The model's eight switches (all but the two constraint checks).
    void LoadOptionsFromModel();
    // The name comparison of the duplicate checks: trimmed, without case.
    static bool SameName(const QString &a, const QString &b);

private:
    void addCounted(const QString &line, int &counter);

private:
    // Lines before this index hold no line break: "Write" splits only the
    // lines added since, so a long verification stays linear.
    qsizetype m_splitLines = 0;
};
