/*
 * Gathers templates from up to five lists in one fixed search order, and the entry list and the
 * variant list both rely on it: the template found first is the one kept. A session's Call then
 * builds a new engine for one template, lends it the session's long-lived objects by pointer,
 * parses the script and runs one procedure. The engine is a local of that call, and m_engine
 * points to it only while the script may run, which is how RequestStop finds it.
 */
#include "scripting/ScriptDialogRun.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptStorage.h"
#include "scripting/StandardObjects.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

// Lists are sorted as a Czech user reads them ("čeština" before "English").
bool collatedBefore(const QString &a, const QString &b)
{
    // Built once, on the first comparison. Captions that differ only in letter case compare equal,
    // and the stable sorts below then leave them in search order.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

// Two empty codes count as equal too, so a caller for whom an empty code means "none" has to skip
// it first.
bool sameCode(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Copies pointers only: the templates still belong to their lists, and a result must not be used
// after those lists drop them.
void appendList(std::vector<TTemplate *> &out, const TTemplateList &list)
{
    for (TTemplate *t : list)
        out.push_back(t);
}

} // namespace

std::vector<TTemplate *> ScriptDialogTemplates(TModel *model)
{
    std::vector<TTemplate *> out;
    IDocumentSettings &settings = model ? model->Settings() : documentSettings();
    if (model) {
        appendList(out, model->Templates);
        if (TCustomModelDef *custom = model->GetCustomModelDef())
            appendList(out, custom->Templates);
        if (model->Definition)
            appendList(out, model->Definition->Templates);
    }
    if (TCustomList_Sady *user = settings.CustomDefinitions())
        appendList(out, user->Templates);
    if (tlist_sady *system = settings.Definitions())
        appendList(out, system->Templates);
    return out;
}

// With "enu" as default, a first "Invoice" in "deu" and a later one in "enu" give one entry that
// shows the "enu" caption but still holds the "deu" template.
std::vector<TScriptTemplateEntry> ListScriptTemplates(TModel *model, const TScriptTemplateFilter &accepts,
                                                      const QString &defaultLanguage)
{
    std::vector<TScriptTemplateEntry> entries;
    // Grows in step with entries, so an index found here is valid there. Sorting has to wait until
    // the loop is over, or the two would no longer match.
    QStringList names;  // upper case, by entry
    for (TTemplate *t : ScriptDialogTemplates(model)) {
        if (!accepts(*t))
            continue;
        const int at = names.indexOf(t->Name().toUpper());
        if (at < 0) {
            names << t->Name().toUpper();
            entries.push_back({t->Caption, t});
            continue;
        }
        TScriptTemplateEntry &entry = entries[size_t(at)];
        // The kept template already speaks the default language, so no later one may replace its
        // caption.
        if (sameCode(entry.Template->LanguageWin, defaultLanguage))
            continue;
        if (sameCode(t->LanguageWin, defaultLanguage) || sameCode(t->LanguageWin, QStringLiteral("csy")))
            entry.Caption = t->Caption;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TScriptTemplateEntry &a, const TScriptTemplateEntry &b) {
        return collatedBefore(a.Caption, b.Caption);
    });
    return entries;
}

std::vector<TLanguageVariant> LanguageVariants(TModel *model, const QString &name, const TScriptTemplateFilter &accepts,
                                               const std::function<QString(const QString &code)> &languageName)
{
    std::vector<TLanguageVariant> variants;
    for (TTemplate *t : ScriptDialogTemplates(model)) {
        if (t->Name() != name || !accepts(*t))
            continue;
        const QString display = languageName(t->LanguageWin);
        if (display.isEmpty())
            continue;
        // Duplicates are recognised by display name, not by code: two codes that languageName
        // shows alike give one variant, the one earlier in the search order.
        if (std::none_of(variants.begin(), variants.end(), [&](const TLanguageVariant &v) { return v.Name == display; }))
            variants.push_back({display, t});
    }
    std::stable_sort(variants.begin(), variants.end(), [](const TLanguageVariant &a, const TLanguageVariant &b) {
        return collatedBefore(a.Name, b.Name);
    });
    return variants;
}

int ChooseLanguageVariant(const std::vector<TLanguageVariant> &variants, const QString &defaultLanguage,
                          const QString &previousCode)
{
    const auto indexOf = [&variants](const QString &code) {
        for (size_t i = 0; i < variants.size(); ++i)
            if (sameCode(variants[i].Template->LanguageWin, code))
                return int(i);
        return -1;
    };
    // The order of this list is the priority. With variants "csy" and "deu", default "enu" and
    // previous "deu", "enu" finds nothing and "csy" wins before "deu" is tried.
    for (const QString &code : {defaultLanguage, QStringLiteral("csy"), previousCode}) {
        // An empty code would otherwise match a template that has no language set.
        if (code.isEmpty())
            continue;
        const int i = indexOf(code);
        if (i >= 0)
            return i;
    }
    // Index 0 is the first by display name, as LanguageVariants sorts them; callers must check for
    // -1 before indexing.
    return variants.empty() ? -1 : 0;
}

TScriptDialogSession::TScriptDialogSession() : RunObjects(MakeTemplateRunObjects()) {}
TScriptDialogSession::~TScriptDialogSession() = default;

void TScriptDialogSession::message(const QString &text)
{
    if (OnMessage)
        OnMessage(text);
}

// Between calls m_engine is null and the request is dropped; it is not remembered for the next
// call.
void TScriptDialogSession::RequestStop()
{
    if (m_engine)
        m_engine->RequestStop();
}

TScriptDialogSession::Outcome TScriptDialogSession::Call(TTemplate &scriptTemplate, TModel *model, bool defineOnly,
                                                         const QString &procedure)
{
    // Only the defining call empties the variables, so a later run finds the values set since.
    // This happens before consent is asked, so a declined template does not leave the previous
    // one's variables behind.
    if (defineOnly)
        Variables.List.Clear();
    Translator.CurrentLng = scriptTemplate.LanguageWin;
    // A template that came with a model file runs nothing, not even its
    // variable definitions, until the user agreed to that file's scripts.
    if (!ConfirmScriptTemplateRun(scriptTemplate)) {
        message(QStringLiteral("Skript šablony %1 nebyl spuštěn: skripty ze souboru modelu nejsou povoleny.")
                    .arg(scriptTemplate.Name()));
        return Outcome::Declined;
    }
    IScriptHost &host = scriptHost();
    const QString language = host.GetScriptLanguageName(scriptTemplate.Language);
    // The pictures of the model's window (reports draw their diagrams with
    // it); a model without a window gives the script no such object.
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;
    // Declared after exportImage and so destroyed before it: the engine never outlives the picture
    // object registered with it.
    TScriptEngine2 engine(language, &scriptTemplate);
    engine.Model = model;
    if (!engine.Created()) {
        message(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));
        return Outcome::NoEngine;
    }
    // Kept apart from the return values below, because an error reported through the handler must
    // make the outcome Failed even when the call itself returns true.
    bool failed = false;
    engine.OnScriptError = [this, &failed](TScriptEngine *sender, const QString &, const QString &, int, int) {
        failed = true;
        message(sender->ErrorText());
    };
    // Registration order is what a script sees when it walks the items.
    for (const auto &[name, object] : RunObjects)
        engine.AddNamedItem(name, object.get());
    engine.AddNamedItem(QStringLiteral("Template"), &scriptTemplate);
    if (model)
        engine.AddNamedItem(QStringLiteral("Model"), model);
    engine.AddNamedItem(QStringLiteral("Log"), &Log);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    engine.AddNamedItem(QStringLiteral("TextStream"), &TextStream);
    engine.AddNamedItem(QStringLiteral("Variables"), &Variables);
    engine.AddNamedItem(QStringLiteral("Translator"), &Translator);
    if (TStorageInterface *storage = host.InterfaceStorage())
        engine.AddNamedItem(QStringLiteral("Storage"), storage);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &SysUtils, true);
    if (exportImage)
        engine.AddNamedItem(QStringLiteral("ExportImage"), exportImage.get());
    engine.AddNamedItem(QStringLiteral("ObjectLists"), &ObjectLists);
    if (RegisterExtra)
        RegisterExtra(engine);

    m_engine = &engine;
    // Clears m_engine on every way out, exceptions included. Being declared after the engine, it
    // runs before the engine is destroyed, so RequestStop cannot reach a dead one. Its member is a
    // reference to m_engine itself; a copy of the pointer would leave m_engine dangling.
    struct Reset
    {
        TScriptEngine2 *&engine;
        ~Reset() { engine = nullptr; }
    } reset{m_engine};
    try {
        if (!engine.ParseScript(scriptTemplate.Value.join(QStringLiteral("\r\n"))))
            return Outcome::Failed;
        // A template that asks nothing of the user has no DefineVariables;
        // that is no error to show each time it is chosen.
        if (defineOnly && !engine.HasProcedure(procedure))
            return failed ? Outcome::Failed : Outcome::Ran;
        // Only a defining call may lack its procedure; a missing "Main" still gets here and is
        // left to CallProcedure.
        const bool ok = engine.CallProcedure(procedure);
        return ok && !failed ? Outcome::Ran : Outcome::Failed;
    } catch (const EScriptingError &e) {
        message(e.message());
        return Outcome::Failed;
    } catch (const BRAO_Exception &e) {
        // An automation error that escaped the script is a failed run too,
        // and the user sees what it was.
        message(e.Source.isEmpty() ? e.message() : QStringLiteral("%1: %2").arg(e.Source, e.message()));
        return Outcome::Failed;
    }
}
