#pragma once
// Script templates in the system and user template sets and in a model,
// run with a host whose menu manager records what the scripts add: a
// script reports by adding a menu item whose caption is its answer.

#include "../document/docmodel_fixture.h"

#include "document/template_trust.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptStorage.h"
#include "scripting/ScriptVariables.h"

#include "qt_print.h"
#include "scripted_prompt.h"

class TestScriptHost : public IScriptHost
{
public:
    TestScriptHost() { setScriptHost(this); }
    ~TestScriptHost() override { setScriptHost(nullptr); }
    TestScriptHost(const TestScriptHost &) = delete;
    TestScriptHost &operator=(const TestScriptHost &) = delete;

    QString GetScriptLanguageName(int id) const override
    {
        return id == 1 ? QStringLiteral("JScript") : id == 2 ? QStringLiteral("VBScript") : QString();
    }
    QString DefaultLanguage() const override { return defaultLanguage; }
    TMenuManager *MenuManager() override { return &menu; }
    TStorageInterface *InterfaceStorage() override { return &storage; }
    bool TrustModelScripts() const override { return trust; }
    bool ExpertsOnly() const override { return experts; }

    // The captions the scripts added, in order.
    QStringList captions() const
    {
        QStringList out;
        for (const auto &item : menu.Items())
            out << item.Caption;
        return out;
    }

    QString defaultLanguage = QStringLiteral("enu");
    bool trust = false;
    bool experts = false;
    TMenuManager menu;
    TStorageInterface storage;
};

class TemplateFixture : public TDocFixture
{
public:
    TemplateFixture()
    {
        setDocumentSettings(&Settings);
        ForgetTemplateConsents();
    }
    ~TemplateFixture() { setDocumentSettings(nullptr); }

    // An enabled JScript template.
    static TTemplate *Script(TTemplateList &list, const QString &name, quint8 level, const QString &text,
                             const QString &code = QStringLiteral("---"))
    {
        TTemplate *t = AddTemplate(list, name, level, QString());
        t->Language = 1;
        t->LanguageWin = code;
        t->Value = text.split(QLatin1Char('\n'));
        return t;
    }

    TTemplateList &System() { return Definitions.Templates; }
    TTemplateList &User() { return Overrides.Templates; }

    ScriptedPrompt prompt;
    TestScriptHost host;
};
