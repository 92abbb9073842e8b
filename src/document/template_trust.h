#pragma once
// Whether a template may touch files, start programs and run scripts.
//
// A model's own templates come with the file the model was read from, and a
// user who opens somebody else's file has not agreed to run its scripts.
// Trust therefore follows where a template came from: the absolute path of
// the file it was read from (kept on the model and on each template even
// when the model keeps no file name, as an XML model does, and carried
// along when a template is copied into another model).  Templates the user
// typed in this run have no origin and are the user's own work; templates
// of the installed and the user's definition files are not model templates
// and are trusted.
//
// Templates imported from a template export file came from outside as
// well: those of a package that was imported have the package as their
// origin, the others the file they were imported from (the user file keeps
// both: the package's mark and each template's source).
//
// One answer per origin and session covers everything that asks: the
// generator's file commands and script macros and the script host's
// template runs, so the user is asked once, and a No refuses them all.

#include <QString>

class TModel;
class TTemplate;

// The model whose own template this is (it sits in the model's template
// list); nullptr for a template of a definition file.
const TModel *OwningModel(const TTemplate &t);

// Where a model's own template came from: its own origin, else the import
// it came with, else the model's.  Empty: the user's own work, trusted.
QString TemplateOrigin(const TModel &model, const TTemplate &t);
// The same for any template: for one of a definition file the import it
// came with, else empty.
QString TemplateOrigin(const TTemplate &t);
// The origin of a template that came with an import: its imported package
// ("package:" and the GUID) when it is a member of one, else the file it
// was imported from ("file:" and the name); empty for any other template.
// The packages are those of the installed document settings.
QString ImportOrigin(const TTemplate &t);

// Whether templates of the origin may go on; an empty origin always may.
// The user is asked once per origin and session (a run without a window
// answers No); the question names the file, the template and, when given,
// what the template is about to do.
bool ConfirmTemplatesOf(const QString &origin, const QString &templateName, const QString &action = QString());

// The question ConfirmTemplatesOf asks, for a caller that must ask about
// content without an origin (data of a model made in this run).
QString TemplateConsentQuestion(const QString &origin, const QString &templateName, const QString &action);

// Forgets every answer of this session (tests, and the shell when the user
// asks for it).
void ForgetTemplateConsents();
