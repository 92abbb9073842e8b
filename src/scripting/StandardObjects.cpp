/*
 * Publishes C++ objects to a script engine under the names scripts use. Register sets up the
 * common objects, RegisterReport adds a report object, and RegisterEditorRun registers the larger
 * set of a template-editor run. Objects from later libraries come through a process-wide factory
 * list: AddTemplateRunObject fills it, and RegisterTemplateRunObjects makes new instances from it.
 * The engine is handed plain pointers, so the objects must outlive it.
 */
#include "scripting/StandardObjects.h"

#include "scripting/MsScriptEngine.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptHost.h"

#include "document/model.h"
#include "model/struct_templates.h"

void TStandardScriptObjects::Register(TScriptEngine &engine, TStorageInterface *storage, const QString &storageName,
                                      TMenuManager *menuManager, TBRAO *log)
{
    engine.AddNamedItem(QStringLiteral("TextStream"), &TextStream);
    engine.AddNamedItem(QStringLiteral("Log"), log ? log : &Log);
    engine.AddNamedItem(QStringLiteral("System"), &System);
    engine.AddNamedItem(QStringLiteral("SysUtils"), &SysUtils, true);
    engine.AddNamedItem(QStringLiteral("Variables"), &Variables);
    if (storage)
        engine.AddNamedItem(storageName, storage);
    if (menuManager)
        engine.AddNamedItem(QStringLiteral("MenuManager"), menuManager);
}

void TStandardScriptObjects::Register(TScriptEngine &engine, IScriptHost &host, TBRAO *log)
{
    Register(engine, host.InterfaceStorage(), QStringLiteral("InterfaceList"), host.MenuManager(), log);
}

void TStandardScriptObjects::RegisterReport(TScriptEngine &engine, TBRAO_Rtf &report)
{
    engine.AddNamedItem(QStringLiteral("Rtf"), &report);
}

void TStandardScriptObjects::RegisterReport(TScriptEngine &engine, TBRAO_HTML &report)
{
    engine.AddNamedItem(QStringLiteral("HTML"), &report);
}

namespace {

std::vector<std::pair<QString, TScriptObjectFactory>> &templateRunFactories()
{
    // Built on first use, so a library can add its factory even during static initialization,
    // whatever the order of the translation units.
    static std::vector<std::pair<QString, TScriptObjectFactory>> factories;
    return factories;
}

} // namespace

void AddTemplateRunObject(const QString &name, TScriptObjectFactory factory)
{
    // Names match without case: adding "schema" after "Schema" swaps the factory but keeps the
    // first spelling and its place in the order.
    for (auto &entry : templateRunFactories())
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(factory);
            return;
        }
    templateRunFactories().emplace_back(name, std::move(factory));
}

std::vector<std::pair<QString, std::unique_ptr<TBRAO>>> MakeTemplateRunObjects()
{
    std::vector<std::pair<QString, std::unique_ptr<TBRAO>>> out;
    for (const auto &[name, factory] : templateRunFactories())
        out.emplace_back(name, factory());
    return out;
}

void TStandardScriptObjects::RegisterTemplateRunObjects(TScriptEngine &engine)
{
    for (const auto &[name, factory] : templateRunFactories()) {
        // Extras owns the object before the engine gets its pointer. When the vector grows it
        // moves the unique_ptr and not the object, so pointers handed out earlier stay valid.
        Extras.push_back(factory());
        engine.AddNamedItem(name, Extras.back().get());
    }
}

void TStandardScriptObjects::RegisterEditorRun(TScriptEngine &engine, IScriptHost &host, const TEditorRunItems &items)
{
    // Skipping null here lets a caller leave out what its run lacks, such as the model, without a
    // test at each line below.
    auto add = [&engine](const char *name, TBRAO *object, bool global = false) {
        if (object)
            engine.AddNamedItem(QString::fromLatin1(name), object, global);
    };
    add("Template", items.Template);
    add("Variables", items.Variables ? items.Variables : &Variables);
    add("Model", items.Model);
    add("Log", items.Log ? items.Log : &Log);
    add("Rtf", items.Rtf);
    // The engine is itself a script object, so a script can reach the engine that runs it.
    add("Scripting", &engine);
    add("SysUtils", &SysUtils, true);
    add("TextStream", &TextStream);
    add("InterfaceList", host.InterfaceStorage());
    RegisterTemplateRunObjects(engine);
    add("HTML", items.Html);
    add("Translator", items.Translator);
    add("MenuManager", host.MenuManager());
    add("System", &System);
    add("ExportImage", items.ExportImage);
    add("Verify", items.Verify);
    add("ObjectLists", items.ObjectLists);
    add("Import", items.Import);
}
