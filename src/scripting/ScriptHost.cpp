#include "scripting/ScriptHost.h"

#include "document/model.h"
#include "document/template_trust.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/ScriptStorage.h"
#include "scripting/ScriptVariables.h"
#include "scripting/TemplateRunner.h"


struct TDefaultScriptHost::Shared
{
    TMenuManager Menu;
    TStorageInterface Storage;
};

TDefaultScriptHost::TDefaultScriptHost() : m_shared(new Shared)
{
    // A menu item added by a script runs its procedure without a model.
    m_shared->Menu.OnRun = [](const QString &templateName, const QString &procedureName) {
        RunTemplateScript(templateName, procedureName, nullptr);
    };
}

TDefaultScriptHost::~TDefaultScriptHost()
{
    delete m_shared;
}

QString TDefaultScriptHost::GetScriptLanguageName(int id) const
{
    switch (id) {
    case 1: return QStringLiteral("JScript");
    case 2: return QStringLiteral("VBScript");
    default: return {};
    }
}

TMenuManager *TDefaultScriptHost::MenuManager()
{
    return &m_shared->Menu;
}

TStorageInterface *TDefaultScriptHost::InterfaceStorage()
{
    return &m_shared->Storage;
}

namespace {
IScriptHost *g_host = nullptr;

IScriptHost &builtInHost()
{
    static TDefaultScriptHost host;
    return host;
}

} // namespace

IScriptHost &scriptHost()
{
    return g_host ? *g_host : builtInHost();
}

void setScriptHost(IScriptHost *host)
{
    g_host = host;
}

bool IsModelScriptTemplate(const TTemplate &scriptTemplate)
{
    return OwningModel(scriptTemplate) != nullptr;
}

bool ConfirmScriptTemplateRun(const TTemplate &scriptTemplate)
{
    // A template of a definition file is trusted unless it came with an
    // import (a package or an export file from outside).
    if (!IsModelScriptTemplate(scriptTemplate) && ImportOrigin(scriptTemplate).isEmpty())
        return true;
    if (scriptHost().TrustModelScripts())
        return true;
    return ConfirmTemplatesOf(TemplateOrigin(scriptTemplate), scriptTemplate.Name());
}
