#pragma once
// Caption tables shown in trees, lists and messages.  Their indexes are
// stored in model files, definition files and templates, so entries are
// never reordered, only appended.

#include <QStringList>

// Categories of scripts and script templates (11).
const QStringList &ScriptCategoryCaptions();
// Levels of templates (7); also the prefix of template-language errors.
const QStringList &TemplateGroupCaptions();
// Groups of user editors (3).
const QStringList &EditorGroupCaptions();
// Database connection kinds (11).
const QStringList &ConnectionKindCaptions();
// Kinds of objects that user editors, templates and to-do items attach to (9).
const QStringList &ObjectKindCaptions();
