// The window's context menus.  Which menu opens where is decided by the
// canvas (design_canvas.cpp); the items that only some objects allow are
// switched by the Prepare... operations there.

#include "design.h"

#include "designhost.h"

#include "diagram/ui/graphcontext2.h"

#include <QMenu>

namespace {

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

QMenu *tf_design::Popup(const QString &name) const
{
    return m_popups.value(name);
}

void tf_design::BuildPopups()
{
    for (const char *name : {"PopupMenu1", "PopupMenu_dfd", "pm_entita", "pm_razitko", "pm_relace", "pm_freetext",
                             "pm_selected", "pm_selected_dfd", "pm_dataflow", "pm_proces", "pm_terminator",
                             "pm_datastore", "pm_Submodel", "pm_Process2", "pm_Model"}) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        m_popups.insert(menu->objectName(), menu);
    }
    QMenu *flow = Popup(QStringLiteral("pm_dataflow"));
    addItem(flow, "m_DisconnectSource", QStringLiteral("Odpojit od zdroje"));
    addItem(flow, "m_DisconnectTarget", QStringLiteral("Odpojit od cíle"));
    addItem(Popup(QStringLiteral("pm_datastore")), "m_RemoveDataStore",
            QStringLiteral("Odebrat datastore z tohoto procesu"));
    addItem(Popup(QStringLiteral("pm_terminator")), "m_RemoveTerminator",
            QStringLiteral("Odebrat terminátor z tohoto procesu"));
    QMenu *process = Popup(QStringLiteral("pm_proces"));
    addItem(process, "m_DeleteProcess", QStringLiteral("Zrušit proces"));
    addItem(process, "m_ResizeProcess", QStringLiteral("Přepočítat velikost"));
    addItem(process, "m_ProcessColor", QStringLiteral("Barva"));
    addItem(Popup(QStringLiteral("pm_Model")), "m_AddToVersions", QStringLiteral("Vložit model do správce verzí"));
    // Expert-only items.
    QMenu *entity = Popup(QStringLiteral("pm_entita"));
    addItem(entity, "m_Refactoring", QStringLiteral("Refactoring"))->setVisible(designHost().ExpertsOnly());
}
