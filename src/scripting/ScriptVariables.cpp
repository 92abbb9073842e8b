/*
 * Lets scripts use template variables as if they were properties, and add menu entries that start
 * template procedures. For a variable, name lookup turns its position in List into a dispatch id,
 * and Invoke turns that id back into the position to read or store the value. An id is therefore
 * good only while the list keeps its order. Combo variables store the position of the chosen item,
 * from which its text or number is looked up. Menu entries can be added before a parent menu is
 * attached; they are kept in m_items and get their menu items on attachment.
 */
#include "scripting/ScriptVariables.h"

#include <cmath>
#include <limits>

namespace {
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
// Variables answer from ClassFirst on; at most this many are reachable.
constexpr int kVariableLast = BraoDispId::ClassFirst + 1000;

// The cast is unchecked, so these helpers fit only handlers registered by the matching class.
TVariables &vars(TBRAO &o) { return static_cast<TVariables &>(o); }
TMenuManager &menu(TBRAO &o) { return static_cast<TMenuManager &>(o); }
} // namespace

// -------------------------------------------------------------- Variables

TTemplateVariable &TVariables::Require(const QString &name)
{
    TTemplateVariable *v = List.FindByName(name);
    if (!v)
        throw BRAO_Exception(QStringLiteral("Proměnná \"%1\" neexistuje").arg(name));
    return *v;
}

int TVariables::chosenIndex(TTemplateVariable &var)
{
    // A value never set counts as 0: the first item.
    if (var.Value.IsEmpty())
        return 0;
    int index = 0;
    if (!var.Value.ToInt(index))
        throw BRAO_Exception(QStringLiteral("Proměnná \"%1\" nemá za hodnotu číslo položky").arg(var.Name));
    // The index -1 stands for no choice and passes through. With three items, -1 to 2 are accepted
    // and 3 throws.
    if (index != -1 && (index < 0 || index >= int(var.Items.size())))
        throw BRAO_Exception(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
    return index;
}

QString TVariables::GetNameFromCombo(const QString &name)
{
    TTemplateVariable &v = Require(name);
    const int i = chosenIndex(v);
    return i < 0 ? QString() : v.Items[size_t(i)].Text;
}

// No choice gives 0, which a caller cannot tell from a chosen item whose own Value is 0.
int TVariables::GetValueFromCombo(const QString &name)
{
    TTemplateVariable &v = Require(name);
    const int i = chosenIndex(v);
    return i < 0 ? 0 : v.Items[size_t(i)].Value;
}

// Either stores the value or throws with the variable unchanged. Only a date is checked against
// the variable's declared type.
void TVariables::StoreValue(TTemplateVariable &var, const TVariant &value)
{
    switch (value.Type()) {
    case BRST_INT:
    case BRST_STRING:
    case BRST_BOOL:
        var.Value = value;
        return;
    case BRST_REAL: {
        const double d = value.AsReal();
        // A whole real is stored as an integer: 3.0 becomes 3, while 2.5, NaN and infinity are
        // refused. The range test comes before the cast because converting an out-of-range double
        // to int is undefined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max()) {
            var.Value = TVariant(int(d));
            return;
        }
        throw BRAO_Exception(QStringLiteral("Do proměnné \"%1\" nelze zapsat číslo %2: proměnná drží jen celá čísla")
                                 .arg(var.Name)
                                 .arg(d, 0, 'g', 17));
    }
    case BRST_DATE:
        if (var.Type == TTemplateVariable::tvDate) {
            var.Value = value;
            return;
        }
        throw BRAO_Exception(QStringLiteral("Do proměnné \"%1\" nelze zapsat datum: proměnná není typu datum").arg(var.Name));
    default:
        throw BRAO_Exception(QStringLiteral("Do proměnné \"%1\" nelze zapsat tuto hodnotu").arg(var.Name));
    }
}

HRESULT TVariables::GetIDsOfNames(const QString &name, int &dispId)
{
    // Registered members win, so a variable sharing a member's name cannot be reached by that
    // name.
    if (TScriptObject::GetIDsOfNames(name, dispId) == S_OK)
        return S_OK;
    const int i = List.IndexOfName(name);
    if (i < 0 || BraoDispId::ClassFirst + i > kVariableLast) {
        dispId = BraoDispId::NotFound;
        return DISP_E_MEMBERNOTFOUND;
    }
    dispId = BraoDispId::ClassFirst + i;
    return S_OK;
}

HRESULT TVariables::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    if (dispId < BraoDispId::ClassFirst || dispId > kVariableLast)
        return TScriptObject::Invoke(dispId, flags, args, result);
    const int i = dispId - BraoDispId::ClassFirst;
    if (i >= List.Count())
        return DISP_E_MEMBERNOTFOUND;
    TTemplateVariable &var = *List.Item(i);
    // Reading comes before writing, so a call carrying both flags returns the old value.
    if ((flags & DISPATCH_PROPERTYGET) && result)
        *result = var.Value;
    if (flags & DISPATCH_PROPERTYPUT) {
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        try {
            StoreValue(var, args[0]);
        } catch (BRAO_Exception &e) {
            // The exception is caught by reference and rethrown with a bare throw, so the caller
            // receives the same object with the variable's name as its source.
            e.Source = BraoUpperName(var.Name.trimmed());
            throw;
        }
    }
    return S_OK;
}

void TVariables::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedureTyped(QStringLiteral("DefineVariable"), {BRST_STRING, BRST_STRING, BRST_INT}, [](TBRAO &o, TVariant &) {
        vars(o).List.AddVariable(ParamString(1), ParamString(2), quint8(ParamInteger(3)));
    });
    reg.AddProcedureTyped(QStringLiteral("AddItemToCombo"), {BRST_STRING, BRST_STRING, BRST_INT}, [](TBRAO &o, TVariant &) {
        TTemplateVariable &v = vars(o).Require(ParamString(1));
        // The new item's position, not the number given here, is what the variable stores when it
        // is chosen.
        v.Items.push_back({ParamString(2), ParamInteger(3)});
    });
    reg.AddFunctionTyped(QStringLiteral("GetNameFromCombo"), {BRST_STRING},
                         [](TBRAO &o, TVariant &v) { v = vars(o).GetNameFromCombo(ParamString(1)); });
    reg.AddFunctionTyped(QStringLiteral("GetValueFromCombo"), {BRST_STRING},
                         [](TBRAO &o, TVariant &v) { v = vars(o).GetValueFromCombo(ParamString(1)); });
}

// ------------------------------------------------------------ MenuManager

void TMenuManager::SetParentItem(IAddInMenu *parentMenu)
{
    // The items belonged to the menu that goes; a later menu gets its own.
    for (TMMItem &item : m_items)
        item.MenuItem = -1;
    // The previous menu is not asked to remove anything; its item ids are simply forgotten.
    m_parent = parentMenu;
    if (!m_parent)
        return;
    // Entries added before the menu existed get their items now.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].MenuItem < 0)
            m_items[i].MenuItem = m_parent->AddItem(m_items[i].Caption, [this, i] { RunItem(i); });
    // With no entries the menu is hidden until AddMenuItem adds the first one.
    m_parent->SetVisible(!m_items.empty());
}

void TMenuManager::AddMenuItem(const QString &caption, const QString &templateName, const QString &procedureName)
{
    TMMItem item{caption, templateName, procedureName, -1};
    if (m_parent) {
        if (m_items.empty())
            m_parent->SetVisible(true);
        // This is the position push_back will give the entry below. The callback keeps the
        // position rather than a reference, which growth of the list could invalidate.
        const size_t index = m_items.size();
        item.MenuItem = m_parent->AddItem(caption, [this, index] { RunItem(index); });
    }
    m_items.push_back(item);
}

void TMenuManager::Clear()
{
    // Menu items are removed first, since their ids are lost once m_items is cleared.
    if (m_parent) {
        for (const TMMItem &item : m_items)
            if (item.MenuItem >= 0)
                m_parent->RemoveItem(item.MenuItem);
        m_parent->SetVisible(false);
    }
    m_items.clear();
}

void TMenuManager::RunItem(size_t index) const
{
    // A position past the end, or no OnRun handler, makes the click do nothing.
    if (index < m_items.size() && OnRun)
        OnRun(m_items[index].TemplateName, m_items[index].ProcedureName);
}

void TMenuManager::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedureTyped(QStringLiteral("AddMenuItem"), {BRST_STRING, BRST_STRING, BRST_STRING},
                          [](TBRAO &o, TVariant &) { menu(o).AddMenuItem(ParamString(1), ParamString(2), ParamString(3)); });
    // Without a procedure name the entry runs the template's "Main".
    reg.AddProcedureTyped(QStringLiteral("AddMenuItem"), {BRST_STRING, BRST_STRING}, [](TBRAO &o, TVariant &) {
        menu(o).AddMenuItem(ParamString(1), ParamString(2), QStringLiteral("Main"));
    });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { menu(o).Clear(); });
}
