#pragma once
// "Variables" and "MenuManager".
//
// A script template's DefineVariables procedure defines named variables
// (caption, type, the choices of a list variable) through "Variables"; the
// script-run dialog asks the user for their values and Main reads each as
// a property named after its variable.
//
// "MenuManager" lets scripts (usually application-start templates) add
// items to the main window's "Add in" menu that run a procedure of a script
// template.  The menu itself is the shell's: it implements IAddInMenu and
// hands it over; without one (no window) the entries are still kept.

#include "model/struct_templates.h"
#include "scripting/ScriptObject.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TVariables : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TVariables"); }
    QString GetInterfaceName() const override { return QStringLiteral("IInterfaceName"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // Registered members first, then the variables (ClassFirst + index).
    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;

    TTemplateVariableList List;

    // The variable's value, or BRAO_Exception "Proměnná "%s" neexistuje".
    TTemplateVariable &Require(const QString &name);
    QString GetNameFromCombo(const QString &name);
    int GetValueFromCombo(const QString &name);
    // A value written by a script: kept when its type is one a variable
    // holds, converted where that is exact, refused (BRAO_Exception)
    // otherwise; nothing is dropped without a word.
    static void StoreValue(TTemplateVariable &var, const TVariant &value);

private:
    int chosenIndex(TTemplateVariable &var);
};

// The "Add in" menu of the main window, as the shell provides it.
class IAddInMenu
{
public:
    virtual ~IAddInMenu() = default;
    // Adds an item at the end; click runs when the user chooses it.  The
    // handle identifies the item for RemoveItem.
    virtual int AddItem(const QString &caption, std::function<void()> click) = 0;
    virtual void RemoveItem(int handle) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class TMenuManager : public TScriptObject
{
public:
    struct TMMItem
    {
        QString Caption;
        QString TemplateName;
        QString ProcedureName;
        int MenuItem = -1;  // handle in the menu; -1 without a menu
    };
    // Runs a procedure of a script template; set by whoever runs templates.
    using RunHandler = std::function<void(const QString &templateName, const QString &procedureName)>;

    QString ClassName() const override { return QStringLiteral("TMenuManager"); }
    QString GetInterfaceName() const override { return QStringLiteral("IMenuManager"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // The main window's menu; hidden until it has items.
    void SetParentItem(IAddInMenu *menu);
    RunHandler OnRun;

    void AddMenuItem(const QString &caption, const QString &templateName, const QString &procedureName);
    void Clear();
    const std::vector<TMMItem> &Items() const { return m_items; }
    // What a click on the entry does.
    void RunItem(size_t index) const;

private:
    IAddInMenu *m_parent = nullptr;
    std::vector<TMMItem> m_items;
};
