#include "scripting/ScriptHost.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_templates.h"
#include "scripting/ScriptStorage.h"
#include "scripting/ScriptVariables.h"
#include "scripting/TemplateRunner.h"

#include <QFileInfo>
#include <QHash>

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

// Answers of this session, by the model file's absolute path.
QHash<QString, bool> &consents()
{
    static QHash<QString, bool> answers;
    return answers;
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
    return scriptTemplate.Level == tlModel || scriptTemplate.Level == tlEntity;
}

bool ConfirmScriptTemplateRun(const TTemplate &scriptTemplate, const TModel *model)
{
    if (!IsModelScriptTemplate(scriptTemplate) || scriptHost().TrustModelScripts())
        return true;
    const QString file = model ? model->FileName.trimmed() : QString();
    if (file.isEmpty())
        return true;
    const QString key = QFileInfo(file).absoluteFilePath();
    const auto it = consents().constFind(key);
    if (it != consents().constEnd())
        return *it;
    const QString question =
        QStringLiteral("Model \"%1\" obsahuje vlastní skripty (šablona \"%2\").\r\n"
                       "Skripty z cizího souboru mohou pracovat s vašimi soubory a spouštět programy.\r\n"
                       "Povolit spouštění skriptů tohoto modelu?")
            .arg(file, scriptTemplate.Name());
    const bool agreed = userPrompt().ask(question, IUserPrompt::YesNo, IUserPrompt::Warning) == IUserPrompt::Yes;
    consents().insert(key, agreed);
    return agreed;
}

void ForgetScriptConsents()
{
    consents().clear();
}
