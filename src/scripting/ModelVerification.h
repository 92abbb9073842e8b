#pragma once
// Model verification: the built-in checks (ERD rules, DFD rules, data
// stores against entities) and the run of the database definition's
// "Verification" script template.

#include <QString>
#include <QStringList>

class TModel;
class TTemplate;
class TVerify;

// Runs the built-in checks the verification object's switches choose and
// reports into it.  True when its error count is 0 afterwards (its
// counters are not reset, so errors it already held count too).
bool RunBasicVerification(TModel &model, TVerify &verify);

// The diagnostic pass over the ID references between the model's lists:
// one plain line (no error, no warning) per reference that names no object.
// Part of the expert listing of the basic verification.
void CheckModelReferences(const TModel &model, TVerify &verify);

// The verification template: the model's search for the language code
// (then "---"), then the system and the user file's shared templates;
// category 7 only.
TTemplate *FindVerificationTemplate(const QString &name, const QString &languageCode, TModel *model);

// Runs "DefineVariables" (when the script has it) and "Main" of the
// definition's "Verification" template and appends the output to lines.
// True when there is no such template, or when the script ran and counted
// no error.  A script error, a template whose language has no engine and a
// model script the user did not allow are failures, with their message in
// the output.
bool RunVerificationScript(TModel &model, QStringList &lines);
