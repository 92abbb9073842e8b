/*
 * Keeps one process-wide settings pointer and falls back to built-in defaults, created on first
 * use, while none is installed.
 */
#include "document/docsettings.h"

QString TDocumentSettings::EntityNamePattern() const
{
    return EntityNameRule.contains(QLatin1String("%d")) ? EntityNameRule : EntityNameRule + QLatin1String("%d");
}

namespace {
IDocumentSettings *g_installed = nullptr;

IDocumentSettings &builtIn()
{
    static TDefaultDocumentSettings defaults;
    return defaults;
}
} // namespace

IDocumentSettings &documentSettings() { return g_installed ? *g_installed : builtIn(); }

// Reset this before the installed object is destroyed, since only its pointer is kept.
void setDocumentSettings(IDocumentSettings *settings) { g_installed = settings; }
