#pragma once
// Script templates run without a dialog: the templates bound to an event
// (application start), the "Add in" menu items that scripts add, and the
// start templates a template import brings in.
//
// A run gets the standard script objects ("Template", "Scripting",
// "TextStream", "Log" that writes nowhere, "SysUtils" with global members,
// the shared "MenuManager" and "InterfaceList", "System", "Variables", and
// "Model" when a model is given), runs one procedure and frees the engine,
// then its objects.  A script error is raised after the run as
// EScriptingError with the error's text (naming the template), so the
// caller shows it once; a template of a model file runs only with the
// user's consent (ScriptHost.h).

#include <QList>
#include <QString>
#include <QStringList>

class TModel;
class TTemplate;
class TTemplateList;

// Event numbers of script templates.
enum TScriptEvent : quint8 { seNone = 0, seAppStart = 1, seHtmlTemplateLoad = 2 };

// The script template to run: the model's search (code, then "---"),
// then the system and the user template sets with the code only.
TTemplate *FindRunTemplate(const QString &name, const QString &languageCode, TModel *model);

// Runs the procedure of the template.  False when nothing ran (the
// language has no engine, or the user declined a model file's script);
// EScriptingError when the script failed or has no such procedure.
bool RunScriptTemplate(TTemplate &scriptTemplate, const QString &procedure, TModel *model);

// Finds the template by name for the default language code of the
// settings, then "csy", then "---", and runs the procedure.  False when no
// template was found or nothing ran; errors as RunScriptTemplate.
bool RunTemplateScript(const QString &templateName, const QString &procedure, TModel *model);

// Adds, in list order, every enabled script template bound to the event
// and marked as a main script whose name (upper-cased) is not yet in names.
void CollectEventTemplates(const TTemplateList &list, int event, QStringList &names, QList<TTemplate *> &templates);

// Runs "Main" of every template bound to the event: the model's own, its
// definition override's, the system set's and the user set's, one per
// name, each template as it was collected.  A failing template is shown
// and the others still run; false when any failed or did not run.
bool RunEventTemplates(int event, TModel *model);
