#pragma once
// What the script-run dialogs do apart from their widgets: which templates
// they offer (one entry per name, the model's own first, the system set's
// last), which language variant of a name they choose, and one call into
// the chosen template's script over the dialog's own script objects.
//
// A dialog keeps one TScriptDialogSession for its whole life, so what a
// script leaves in the objects (variables, translator words, text-stream
// lines, object lists) is there for the next call; every call gets an
// engine of its own that is freed when the call ends.

#include "scripting/ObjectLists.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptText.h"
#include "scripting/ScriptSysUtils.h"
#include "scripting/ScriptTranslator.h"
#include "scripting/ScriptVariables.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TModel;
class TTemplate;

using TScriptTemplateFilter = std::function<bool(const TTemplate &)>;

// The template lists in the order the dialogs search them: the model's own,
// its definition's user override, its definition (these three only with a
// model), the user's shared templates, the system's shared templates.
std::vector<TTemplate *> ScriptDialogTemplates(TModel *model);

struct TScriptTemplateEntry
{
    QString Caption;
    TTemplate *Template = nullptr;
};

// One entry per template name (letter case ignored) among the accepted
// templates, holding the template found first; its caption is taken from a
// later same-named template in the default language (or "csy") when the
// first one is in another language.  Sorted by caption.
std::vector<TScriptTemplateEntry> ListScriptTemplates(TModel *model, const TScriptTemplateFilter &accepts,
                                                      const QString &defaultLanguage);

struct TLanguageVariant
{
    QString Name;  // the language's display name
    TTemplate *Template = nullptr;
};

// The accepted templates named exactly `name`, one per language the
// program knows (languageName answers the display name of a code, empty
// for an unknown one), the first found for each; sorted by display name.
std::vector<TLanguageVariant> LanguageVariants(TModel *model, const QString &name, const TScriptTemplateFilter &accepts,
                                               const std::function<QString(const QString &code)> &languageName);

// The variant to choose: the default language's, else "csy"'s, else the
// one of the code chosen before; else the first.  -1 when there is none.
// Codes are compared without letter case.
int ChooseLanguageVariant(const std::vector<TLanguageVariant> &variants, const QString &defaultLanguage,
                          const QString &previousCode);

class TScriptDialogSession
{
public:
    enum class Outcome { Ran, Failed, Declined, NoEngine };

    TScriptDialogSession();
    ~TScriptDialogSession();

    TTextStream TextStream;
    TSysUtils SysUtils;
    TVariables Variables;
    TBRAO_Translator Translator;
    TCustomListFactory ObjectLists;
    TConsole Log;  // the dialog connects its handlers before the first real run
    // The objects of later libraries ("Schema" of reverse engineering, which
    // import templates build their model with), one each for the dialog's
    // life, registered first.
    std::vector<std::pair<QString, std::unique_ptr<TBRAO>>> RunObjects;

    QString ProcedureName = QStringLiteral("Main");
    // The dialog's own items, registered after the common ones.
    std::function<void(TScriptEngine2 &engine)> RegisterExtra;
    // A message of the run for the log page: script errors, a missing
    // procedure, a declined or unknown-language template.
    std::function<void(const QString &text)> OnMessage;

    // One call into the template's script: defineOnly empties the variables
    // and runs "DefineVariables", otherwise `procedure` runs.  A template of
    // a model file runs only once the user agreed.
    Outcome Call(TTemplate &scriptTemplate, TModel *model, bool defineOnly, const QString &procedure);

    // The engine of the call in progress (null between calls).
    TScriptEngine2 *Engine() const { return m_engine; }
    // Stops the call in progress, if any.
    void RequestStop();

private:
    void message(const QString &text);
    TScriptEngine2 *m_engine = nullptr;
};
