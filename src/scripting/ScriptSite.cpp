/*
 * Keeps named object references for one script engine and passes the engine's errors on. The
 * constructor registers a callback for freed objects, so their entries leave the list without any
 * call from outside. That callback holds this, which is why the destructor must remove it.
 */
#include "scripting/ScriptSite.h"

#include "model/prompt.h"
#include "model/ObjectLifetime.h"

#include <algorithm>

TInterfacesList::TInterfacesList()
{
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) {
        // The freed pointer is only compared, never followed. An object stored under several names
        // loses every entry here.
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                     [freed](const TInterfaceItem &i) { return i.Intf == freed; }),
                      m_items.end());
    });
}

TInterfacesList::~TInterfacesList()
{
    TBraoLifetime::RemoveListener(m_listener);
}

void TInterfacesList::Add(const QString &name, TBRAO *intf, bool global)
{
    m_items.push_back({name, intf, global});
}

int TInterfacesList::IndexOfName(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

TBRAO *TInterfacesList::FindInterface(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? nullptr : m_items[size_t(i)].Intf;
}

void TInterfacesList::Delete(int index)
{
    // IndexOfName gives -1 for an unknown name, so its result can be passed straight in and
    // nothing is deleted.
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void TInterfacesList::Clear()
{
    m_items.clear();
}

void TActiveScriptSite::OnScriptError(const QString &source, const QString &description, int line, int column)
{
    if (ErrorHook) {
        ErrorHook(source, description, line, column);
        return;
    }
    ShowErrorMessage(QStringLiteral("%1 %2 Line %3. Column %4").arg(source, description).arg(line).arg(column));
}
