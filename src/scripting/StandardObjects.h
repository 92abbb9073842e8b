#pragma once
// The script objects every run registers, created before the engine gets
// them and freed after the engine (the order every runner keeps).  The
// interface storage and the menu manager are not the run's: the settings
// object owns the one instance of each, and the run only registers them.
// Every runner (templates, verification, generator macros) and the tests
// register through this one struct, so what a test sees is what a user's
// script sees.

#include "scripting/ScriptStorage.h"
#include "scripting/ScriptSysUtils.h"
#include "scripting/ScriptText.h"
#include "scripting/ScriptVariables.h"

#include <functional>
#include <memory>
#include <vector>

class IScriptHost;
class TBRAO_HTML;
class TBRAO_Rtf;
class TModel;
class TScriptEngine;
class TTemplate;

// Script objects of later libraries that every script-template run also
// offers ("Schema" of reverse engineering): one new object per run, made
// by the factory registered under its name.
using TScriptObjectFactory = std::function<std::unique_ptr<TBRAO>()>;
void AddTemplateRunObject(const QString &name, TScriptObjectFactory factory);
// One new object of each registered factory, with its name, in the order
// they were registered: for hosts that keep them longer than one run.
std::vector<std::pair<QString, std::unique_ptr<TBRAO>>> MakeTemplateRunObjects();

struct TStandardScriptObjects
{
    TTextStream TextStream;
    TConsole Log;  // the runner sets its handlers (or uses a TConsoleStringList of its own)
    TSystemInterface System;
    TSysUtils SysUtils;
    TVariables Variables;

    // Registers the run's objects and the shared ones: "TextStream", "Log"
    // (log, when given, in place of the run's own), "System", "SysUtils"
    // with global members, "Variables", the storage under storageName
    // ("InterfaceList" or "Storage") and "MenuManager".  A shared object
    // that is null is left out.
    void Register(TScriptEngine &engine, TStorageInterface *storage, const QString &storageName,
                  TMenuManager *menuManager, TBRAO *log = nullptr);
    // The production form: the shared objects are the script host's, the
    // storage is "InterfaceList".
    void Register(TScriptEngine &engine, IScriptHost &host, TBRAO *log = nullptr);

    // A report run adds its report object, which its dialog owns, under
    // the name report templates use: "Rtf" or "HTML".
    static void RegisterReport(TScriptEngine &engine, TBRAO_Rtf &report);
    static void RegisterReport(TScriptEngine &engine, TBRAO_HTML &report);

    // Makes and registers the objects of AddTemplateRunObject; they live
    // as long as this struct, so after the engine.
    void RegisterTemplateRunObjects(TScriptEngine &engine);
    std::vector<std::unique_ptr<TBRAO>> Extras;

    // The objects of a run from the template editor that are not this
    // struct's own: the editor keeps its variables and log, the run makes
    // the rest.  A null entry is left out.
    struct TEditorRunItems
    {
        TTemplate *Template = nullptr;
        TBRAO *Variables = nullptr;
        TModel *Model = nullptr;
        TBRAO *Log = nullptr;
        TBRAO_Rtf *Rtf = nullptr;
        TBRAO_HTML *Html = nullptr;
        TBRAO *Translator = nullptr;
        TBRAO *ExportImage = nullptr;
        TBRAO *Verify = nullptr;
        TBRAO *ObjectLists = nullptr;
        TBRAO *Import = nullptr;
    };
    // Every named item of a template-editor run, in the editor's order:
    // "Template", "Variables", "Model", "Log", "Rtf", "Scripting",
    // "SysUtils" (global members), "TextStream", "InterfaceList", "Schema"
    // (and the other objects of AddTemplateRunObject), "HTML",
    // "Translator", "MenuManager", "System", "ExportImage", "Verify",
    // "ObjectLists", "Import".
    void RegisterEditorRun(TScriptEngine &engine, IScriptHost &host, const TEditorRunItems &items);
};
