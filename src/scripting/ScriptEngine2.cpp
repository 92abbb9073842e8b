/*
 * Turns a name used on the engine into a dispatch ID and then a dispatch ID into a procedure call
 * or another engine. GetIDsOfNames asks the base class first and otherwise appends a record to
 * m_resolved, and Invoke finds that record again from the ID. Own procedures run in this engine
 * through runNested, while template and inherited records yield a sub-engine, which then resolves
 * names in the same way. Records are only appended while the engine lives, because the IDs handed
 * out are positions in that list. The nesting count is shared by all engines.
 */
#include "scripting/ScriptEngine2.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_templates.h"
#include "model/tools.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptSite.h"

namespace {

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001u);

// Engines calling engines recurse on the native stack (a template may call
// itself through "Scripting"); past this depth the call is refused with an
// error instead of running the process out of stack.
constexpr int kMaxEngineNesting = 48;
// Procedure calls now running, over all engines. A recursion can pass through several engines, so
// a count per engine would not see its full depth.
int g_engineNesting = 0;

// The language code tried after the wanted one when no model does the search.
const QString kAnyLanguage = QStringLiteral("---");

QString templateName(const TTemplate *t)
{
    return t ? t->Name() : QString();
}

} // namespace

// The template is only pointed to, never freed here, so it must outlive the engine. It may be
// null; error texts then carry no name and "inherited" finds nothing.
TScriptEngine2::TScriptEngine2(const QString &language, TTemplate *boundTemplate)
    : TScriptEngine(language), m_template(boundTemplate)
{
}

TScriptEngine2::~TScriptEngine2()
{
    // The engine first, so that no script can reach a sub-engine any more,
    // then the sub-engines (each freeing its own), then the records.
    ShutdownEngine();
    m_subEngines.clear();
    m_resolved.clear();
}

void TScriptEngine2::CopyNamedItems(const TScriptEngine &source)
{
    const TInterfacesList *items = source.NamedItems();
    if (!items)
        return;
    const auto *source2 = dynamic_cast<const TScriptEngine2 *>(&source);
    // Copied first: adding items may not change the source's list, but the
    // list drops entries of freed objects, so iterate over a snapshot.
    std::vector<TInterfaceItem> snapshot;
    for (int i = 0; i < items->Count(); ++i)
        snapshot.push_back(items->Item(i));
    for (const TInterfaceItem &item : snapshot) {
        TBRAO *object = item.Intf;
        // Objects are matched by pointer, not by item name. If the source's "Scripting" were
        // copied unchanged, Scripting.Proc in the new engine would look among the caller's
        // procedures. Without a template of its own the engine keeps the source's.
        if (object == &source)
            object = this;
        else if (source2 && m_template && object == source2->Template())
            object = m_template;
        AddNamedItem(item.Name, object, item.Global);
    }
}

// Swaps OnScriptError for a recorder while work runs, then puts it back and turns a false result
// into an exception. The handler is restored before anything is thrown, since the recorder refers
// to a local variable of this call.
template <class F>
bool TScriptEngine2::runNested(F &&work)
{
    bool reported = false;
    ScriptErrorEvent saved = std::move(OnScriptError);
    // Only the outermost call sees the real handler; in a nested one OnScriptError is already the
    // outer call's recorder. subEngineFor needs the real one for the engines it makes.
    if (m_nested == 0)
        m_realHandler = saved;
    OnScriptError = [&reported](TScriptEngine *, const QString &, const QString &, int, int) { reported = true; };
    ++m_nested;
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        --m_nested;
        OnScriptError = std::move(saved);
        throw;
    }
    --m_nested;
    OnScriptError = std::move(saved);
    if (ok)
        return true;
    // Work failed without reporting an error, so there is no description to pass on and a general
    // message names the template.
    if (!reported) {
        BRAO_Exception e(QStringLiteral("Skript šablony %1 nelze spustit").arg(templateName(m_template)));
        throw e;
    }
    BRAO_Exception e(ErrorDescription());
    e.Source = ErrorSource();
    throw e;
}

// The order decides which meaning wins: registered members, "inherited", own procedures, names
// resolved earlier, then a search for another template. A procedure therefore hides a template of
// the same name.
HRESULT TScriptEngine2::GetIDsOfNames(const QString &name, int &dispId)
{
    if (TScriptEngine::GetIDsOfNames(name, dispId) == S_OK)
        return S_OK;
    dispId = BraoDispId::NotFound;
    if (!Created())
        return DISP_E_MEMBERNOTFOUND;
    // Own procedures can be found only once the text is parsed. A text that does not parse raises
    // an exception here instead of answering "not found".
    if (!Parsed())
        runNested([this] { return ParseScript(ScriptText); });

    if (name.trimmed().compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0) {
        TTemplate *lower = findInherited();
        if (!lower)
            return DISP_E_MEMBERNOTFOUND;
        // The level is compared along with the name, because templates of one name can exist on
        // several levels.
        int index = -1;
        for (size_t i = 0; i < m_resolved.size(); ++i) {
            const TNestedMethod &r = m_resolved[i];
            if (r.Kind == TNestedMethod::Inherited && r.Template && SameTextTrimmed(r.Name, lower->Name())
                && r.Template->Level == lower->Level) {
                index = int(i);
                break;
            }
        }
        if (index < 0)
            index = appendResolved({lower->Name(), 0, TNestedMethod::Inherited, lower});
        // The ID is the position plus 4006: the third name resolved, at index 2, gets 4008.
        dispId = ResolvedFirst + index;
        return S_OK;
    }

    if (HasProcedure(name)) {
        int index = -1;
        for (size_t i = 0; i < m_resolved.size(); ++i) {
            const TNestedMethod &r = m_resolved[i];
            if (r.Kind == TNestedMethod::OwnProcedure && m_procedures.value(r.Value) == name) {
                index = int(i);
                break;
            }
        }
        if (index < 0) {
            m_procedures << name;
            // Value is the position in m_procedures, not in m_resolved. If two templates were
            // resolved before the first procedure, its Value is 0 while its index is 2.
            index = appendResolved({name, qint32(m_procedures.size() - 1), TNestedMethod::OwnProcedure, nullptr});
        }
        dispId = ResolvedFirst + index;
        return S_OK;
    }

    // 0xFF and tlAll switch off the kind and level filters.
    int index = findResolved(name, 0xFF, tlAll);
    if (index < 0) {
        TTemplate *other = FindScriptTemplate(name, GetTranslatorLanguage());
        if (!other)
            return DISP_E_MEMBERNOTFOUND;
        index = appendResolved({other->Name(), 0, TNestedMethod::OtherTemplate, other});
    }
    dispId = ResolvedFirst + index;
    return S_OK;
}

// Only own procedures count as methods; the other kinds give back an engine object, on which the
// script then names a member.
bool TScriptEngine2::IsDynamicMethod(int dispId) const
{
    const int index = dispId - ResolvedFirst;
    return index >= 0 && index < int(m_resolved.size())
           && m_resolved[size_t(index)].Kind == TNestedMethod::OwnProcedure;
}

HRESULT TScriptEngine2::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    // IDs outside 4006 to 5006 belong to the registered members of the base class.
    if (dispId < ResolvedFirst || dispId > ResolvedLast)
        return TScriptEngine::Invoke(dispId, flags, args, result);
    const int index = dispId - ResolvedFirst;
    if (index >= int(m_resolved.size()))
        return DISP_E_MEMBERNOTFOUND;
    // Copied, not referenced: the procedure called below may resolve new names, and growing
    // m_resolved would leave a reference dangling.
    const TNestedMethod method = m_resolved[size_t(index)];
    switch (method.Kind) {
    case TNestedMethod::OwnProcedure:
        callOwnProcedure(m_procedures.value(method.Value), args, result);
        return S_OK;
    case TNestedMethod::OtherTemplate:
    case TNestedMethod::Inherited: {
        // With nobody taking the result, no engine is made and the user is not asked for consent.
        if (!result)
            return S_OK;
        TScriptEngine2 *engine = subEngineFor(method);
        if (!engine)
            return DISP_E_UNKNOWNINTERFACE;
        *result = TVariant(static_cast<TBRAO *>(engine));
        return S_OK;
    }
    default:
        return S_OK;
    }
}

void TScriptEngine2::callOwnProcedure(const QString &name, const TVariantList &args, TVariant *result)
{
    // With 48 calls running the next one is refused. The check comes before the count is raised,
    // so a refusal leaves it unchanged.
    if (g_engineNesting >= kMaxEngineNesting)
        throw BRAO_Exception(QStringLiteral("Příliš hluboké vnoření volání skriptů (šablona %1)")
                                 .arg(templateName(m_template)));
    ++g_engineNesting;
    // Lowers the count on every way out, including the exception runNested raises for a failed
    // call.
    struct Leave
    {
        ~Leave() { --g_engineNesting; }
    } leave;
    TVariant local;
    runNested([&] { return CallFunction(name, args, &local); });
    if (result)
        *result = local;
}

// Returns the cached engine for the template or makes one. Consent is asked before an engine
// exists, and a refusal raises an error. The cache belongs to this engine alone, so if A calls B
// and B calls A, B's engine makes a further engine for A.
TScriptEngine2 *TScriptEngine2::subEngineFor(const TNestedMethod &method)
{
    TTemplate *t = method.Template;
    if (!t)
        return nullptr;
    if (TScriptEngine2 *cached = findCachedEngine(method.Name, t->Level))
        return cached;
    if (!ConfirmScriptTemplateRun(*t))
        throw BRAO_Exception(QStringLiteral("Spuštění skriptu šablony %1 nebylo povoleno").arg(t->Name()));
    const QString language = scriptHost().GetScriptLanguageName(t->Language);
    auto engine = std::make_unique<TScriptEngine2>(language, t);
    // A failed engine is not cached, so the next use tries again.
    if (!engine->Created())
        return nullptr;
    engine->ScriptText = t->Value.join(QStringLiteral("\r\n"));
    engine->Model = Model;
    engine->CopyNamedItems(*this);
    // While runNested is active OnScriptError refers to a local variable of that call. The cached
    // engine outlives the call, so it must get the real handler.
    engine->OnScriptError = m_nested > 0 ? m_realHandler : OnScriptError;
    engine->SetTimeLimit(TimeLimit());
    engine->FollowStopOf(*this);
    TScriptEngine2 *raw = engine.get();
    // m_subEngines owns the engine; the pointer returned stays valid until this engine is
    // destroyed.
    m_subEngines.emplace_back(method.Name, std::move(engine));
    return raw;
}

TScriptEngine2 *TScriptEngine2::findCachedEngine(const QString &name, int level) const
{
    for (const auto &[entry, engine] : m_subEngines)
        if (engine->Template() && engine->Template()->Level == level && SameTextTrimmed(entry, name))
            return engine.get();
    return nullptr;
}

// Returns the first match or -1. A level other than tlAll also rules out own procedures, as their
// records have no template.
int TScriptEngine2::findResolved(const QString &name, quint8 kind, int level) const
{
    for (size_t i = 0; i < m_resolved.size(); ++i) {
        const TNestedMethod &r = m_resolved[i];
        if (kind != 0xFF && r.Kind != kind)
            continue;
        if (level != tlAll && (!r.Template || r.Template->Level != level))
            continue;
        if (SameTextTrimmed(r.Name, name))
            return int(i);
    }
    return -1;
}

int TScriptEngine2::appendResolved(TNestedMethod method)
{
    m_resolved.push_back(std::move(method));
    return int(m_resolved.size()) - 1;
}

// The level below is the template's level minus one, so the system level has none, and levels
// above tlEntity are excluded.
TTemplate *TScriptEngine2::findInherited() const
{
    if (!m_template || m_template->Level == tlSystem || m_template->Level > tlEntity)
        return nullptr;
    const quint8 lower = quint8(m_template->Level - 1);
    const QString name = m_template->Name();
    if (Model) {
        quint8 level = lower;
        return Model->FindTemplate(name, 0, level);
    }
    // Without a model only the two global sets can be reached.
    IDocumentSettings &settings = documentSettings();
    if (lower == tlSystem && settings.Definitions())
        return settings.Definitions()->Templates.FindEnabledByName(name);
    if (lower == tlUserGlobal && settings.CustomDefinitions())
        return settings.CustomDefinitions()->Templates.FindEnabledByName(name);
    return nullptr;
}

TTemplate *TScriptEngine2::FindScriptTemplate(const QString &name, const QString &languageCode) const
{
    if (Model)
        return Model->FindTemplateForLanguage(name, languageCode, 0, 0);
    IDocumentSettings &settings = documentSettings();
    const TTemplateList *user = settings.CustomDefinitions() ? &settings.CustomDefinitions()->Templates : nullptr;
    const TTemplateList *system = settings.Definitions() ? &settings.Definitions()->Templates : nullptr;
    // The language outranks the set. For "csy" the order is user "csy", system "csy", user "---",
    // system "---", so a system template in the right language beats a user's general one.
    for (const QString &code : {languageCode, kAnyLanguage}) {
        for (const TTemplateList *list : {user, system}) {
            if (!list)
                continue;
            if (TTemplate *t = list->FindTemplate(name, code, 0, 0))
                return t;
        }
    }
    return nullptr;
}

QString TScriptEngine2::GetTranslatorLanguage() const
{
    const TInterfacesList *items = NamedItems();
    if (!items)
        return {};
    TBRAO *translator = nullptr;
    for (int i = 0; i < items->Count() && !translator; ++i)
        if (items->Item(i).Name == QLatin1String("Translator"))
            translator = items->Item(i).Intf;
    if (!translator)
        return {};
    // A missing member, a failed read, a value without text or an exception all give an empty
    // text, so the template search goes on without a language.
    auto read = [translator](const QString &member) -> QString {
        try {
            int id = -1;
            if (translator->GetIDsOfNames(member, id) != S_OK)
                return {};
            TVariant value;
            if (translator->Invoke(id, DISPATCH_PROPERTYGET, {}, &value) != S_OK)
                return {};
            QString text;
            return value.ToText(text) ? text : QString();
        } catch (const std::exception &) {
            return {};
        }
    };
    const QString current = read(QStringLiteral("CurrentLng"));
    return current.isEmpty() ? read(QStringLiteral("DefaultLng")) : current;
}

void TScriptEngine2::HandleScriptError(const QString &source, const QString &description, int line, int column)
{
    // An error that came up from another template's engine already names
    // that template: the one where it happened.
    QString extended = source;
    // An error from source "X" in template "Main" becomes "X", a line break and "Template Main".
    // An outer engine finds that marker and adds nothing.
    if (!extended.contains(QLatin1String("\r\nTemplate ")))
        extended += QStringLiteral("\r\n") + QStringLiteral("Template %1").arg(templateName(m_template));
    TScriptEngine::HandleScriptError(extended, description, line, column);
}
