#pragma once
// What the script runners need of the application: the names of the
// script languages, the default language code of templates, the one menu
// manager and interface storage, and whether scripts that came with a model
// file may run.  The shell installs its settings object here; a run without
// a window and the tests keep (or replace) the built-in defaults.
//
// Scripts of a model file (the model's own templates) run only with the
// user's consent, asked once per file and session through the prompt
// interface, the same answer the generator gets (document/template_trust.h).
// The installed and the user's definition files are trusted.

#include <QString>

#include <memory>

class TBRAO;
class TMenuManager;
class TModel;
class TStorageInterface;
class TTemplate;

class IScriptHost
{
public:
    virtual ~IScriptHost() = default;
    // The language name of a template's script language number; empty
    // when the number is unknown.
    virtual QString GetScriptLanguageName(int id) const = 0;
    // The settings' "defaultlanguage" of section "scripting".
    virtual QString DefaultLanguage() const = 0;
    virtual TMenuManager *MenuManager() = 0;
    virtual TStorageInterface *InterfaceStorage() = 0;
    // Whether scripts from model files run without asking (a run without a
    // window that the user configured so).
    virtual bool TrustModelScripts() const = 0;
    // The settings' "ExpertsOnly" of section "desktop": the model
    // verification then adds its diagnostic listing.
    virtual bool ExpertsOnly() const { return false; }
    // The "ExportImage" object of one script run on the model: a fresh
    // object bound to the drawing context of the model's window, or none
    // when the model has no window (then the run has no such object).  The
    // runner owns it and frees it after the engine.
    virtual std::unique_ptr<TBRAO> CreateExportImage(TModel *) { return nullptr; }
};

// The built-in host: JScript (1) and VBScript (2), language "csy", its own
// menu manager and storage, model scripts only with consent.
class TDefaultScriptHost : public IScriptHost
{
public:
    TDefaultScriptHost();
    ~TDefaultScriptHost() override;
    QString GetScriptLanguageName(int id) const override;
    QString DefaultLanguage() const override { return m_defaultLanguage; }
    TMenuManager *MenuManager() override;
    TStorageInterface *InterfaceStorage() override;
    bool TrustModelScripts() const override { return m_trust; }

    QString m_defaultLanguage = QStringLiteral("csy");
    bool m_trust = false;

private:
    struct Shared;
    Shared *m_shared;
};

// The host in force; never null.
IScriptHost &scriptHost();
// Installs a host (nullptr restores the built-in one).  The caller keeps
// ownership.
void setScriptHost(IScriptHost *host);

// Whether the template is a model's own (it sits in a model's template list,
// whatever level its record claims).
bool IsModelScriptTemplate(const TTemplate &scriptTemplate);
// Whether the script template may run: templates of definition files and
// those the user typed in this run always; a model's own template from a
// file, and a template imported with a package or from an export file,
// after the user agreed for that file or package (asked once per origin
// and session), or when the host trusts model scripts.
bool ConfirmScriptTemplateRun(const TTemplate &scriptTemplate);
