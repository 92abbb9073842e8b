/*
 * Supplies the editors' default font and settings store, and gives access to one replaceable,
 * process-wide environment.
 */
#include "editors/editor_env.h"

#include <QFontDatabase>
#include <QSettings>

QFont IEditorEnvironment::EditorFont() const
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

std::unique_ptr<QSettings> IEditorEnvironment::OpenSettings() const
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mallow"),
                                       QStringLiteral("brindle2"));
}

namespace {
IEditorEnvironment *g_environment = nullptr;
}

IEditorEnvironment &editorEnvironment()
{
    static IEditorEnvironment defaults;
    return g_environment ? *g_environment : defaults;
}

// The pointer is not owned, so the object must outlive its use here; null brings back the
// defaults.
void setEditorEnvironment(IEditorEnvironment *environment) { g_environment = environment; }
