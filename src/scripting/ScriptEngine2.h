#pragma once
// TScriptEngine2: the script engine bound to one template.
//
// As the named item "Scripting" it resolves, at a script's first use, every
// name its registered members do not know into one of three kinds:
//   - a procedure of its own script text  (Scripting.Proc(a, b));
//   - another script template, run in an engine of its own that is made at
//     first use and cached               (Scripting.Other.Proc(a));
//   - "inherited": the same template one level lower
//                                          (Scripting.inherited.Proc()).
// Each resolved name gets a dispatch ID from 4006 on and keeps it for the
// life of the engine; an engine resolves at most 1001 names.
//
// Errors name the template: "Template <name>" is appended to the source.
// An error inside a call that came from a script (a procedure of this
// engine or of another template's engine) is not shown by this engine:
// it reaches the calling script as a catchable error with that source, so
// it is reported once, naming the template where it happened.
//
// Every runner of script templates uses this class.

#include "scripting/DukBinding.h"
#include "scripting/MsScriptEngine.h"

#include <memory>
#include <utility>
#include <vector>

class TModel;
class TTemplate;

struct TNestedMethod
{
    enum Kinds : quint8 { OwnProcedure = 0, OtherTemplate = 1, Inherited = 2 };
    QString Name;
    qint32 Value = 0;  // kind 0: index of the procedure's name
    quint8 Kind = OwnProcedure;
    TTemplate *Template = nullptr;  // kinds 1 and 2
};

class TScriptEngine2 : public TScriptEngine, public IDynamicMethods
{
public:
    static constexpr int ResolvedFirst = 4006;
    static constexpr int ResolvedLast = 5006;

    TScriptEngine2(const QString &language, TTemplate *boundTemplate);
    ~TScriptEngine2() override;

    QString ClassName() const override { return QStringLiteral("TScriptEngine2"); }

    // The engine's own text, parsed at its first name lookup (other
    // templates' engines get their template's text; runners that parse the
    // text themselves leave it empty).
    QString ScriptText;
    TModel *Model = nullptr;
    TTemplate *Template() const { return m_template; }

    // Gives this engine the named items of the source, in order: the source
    // engine itself becomes this engine, the source's template this
    // engine's template, every other object stays the same.
    void CopyNamedItems(const TScriptEngine &source);

    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;
    bool IsDynamicMethod(int dispId) const override;

    void HandleScriptError(const QString &source, const QString &description, int line, int column) override;

    // The language code of the named item "Translator" (exactly that
    // name): its CurrentLng, else its DefaultLng; empty without one.
    QString GetTranslatorLanguage() const;
    // The script template of the name for the language code: through the
    // model's search when there is a model, else the user's and the system
    // template sets, with the code and then with "---".
    TTemplate *FindScriptTemplate(const QString &name, const QString &languageCode) const;

    // Inspection (tests): the resolved names and the cached engines.
    const std::vector<TNestedMethod> &ResolvedNames() const { return m_resolved; }
    int SubEngineCount() const { return int(m_subEngines.size()); }

private:
    int findResolved(const QString &name, quint8 kind, int level) const;
    int appendResolved(TNestedMethod method);
    TTemplate *findInherited() const;
    TScriptEngine2 *findCachedEngine(const QString &name, int level) const;
    TScriptEngine2 *subEngineFor(const TNestedMethod &method);
    void callOwnProcedure(const QString &name, const TVariantList &args, TVariant *result);
    // Runs work with this engine's errors kept back; a failure is raised as
    // a BRAO_Exception with the error's source and description.
    template <class F>
    bool runNested(F &&work);

    TTemplate *m_template;
    std::vector<TNestedMethod> m_resolved;
    QStringList m_procedures;  // kind-0 names, by TNestedMethod::Value
    std::vector<std::pair<QString, std::unique_ptr<TScriptEngine2>>> m_subEngines;
    int m_nested = 0;
    ScriptErrorEvent m_realHandler;  // the handler while runNested keeps errors back
};
