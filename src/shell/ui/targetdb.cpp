/*
 * Asks for the target database of a new model and hands back its definition ID. The constructor
 * does most of the work: it builds the controls, collects the enabled definitions, sorts them and
 * preselects the default. After that m_result changes only through ComboBox1Change.
 * SelectTargetDatabase supplies the lists from the global settings and turns a cancelled dialog
 * into 0.
 */
#include "targetdb.h"

#include "helpwindow.h"

#include "shell/glob.h"

#include "document/DefinitionStore.h"
#include "document/ModelDefs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tf_vyber_cil_datab::Tf_vyber_cil_datab(const tlist_sady *definitions, const TCustomList_Sady *overrides,
                                       qint32 defaultId, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("f_vyber_cil_datab"));
    setWindowTitle(QStringLiteral("Výběr cílové databáze"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Cílová databáze"), this));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboBox1"));
    m_combo->setMaxVisibleItems(15);
    layout->addWidget(m_combo);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("b_ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("b_cancel"));
    // Help by the dialog's help context (115), also for F1.
    setProperty("HelpContext", 115);
    QPushButton *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("b_help"));
    help->setEnabled(HelpAvailable());
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(115); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // FormCreate: the enabled definitions, sorted by name.
    struct Entry
    {
        QString name;
        qint32 id;
    };
    QList<Entry> entries;
    // Without definitions the combo stays empty; without overrides each definition is judged with
    // a null override.
    if (definitions) {
        for (int i = 0; i < definitions->Count(); ++i) {
            const TModelDef *def = definitions->GetDefinition(i);
            if (!def)
                continue;
            const TCustomModelDef *custom = overrides ? overrides->FindById(def->ID()) : nullptr;
            if (IsDefinitionEnabled(*def, custom))
                entries.append({def->Name(), def->ID()});
        }
    }
    // Names compare by the user's locale, so accented letters sort where a reader expects them;
    // equal names keep the order of the list.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    m_combo->blockSignals(true);
    for (const Entry &e : entries)
        m_combo->addItem(e.name, e.id);
    // Adding the first item to an empty combo selects it. This undoes that, so the first name is
    // not taken for a choice.
    m_combo->setCurrentIndex(-1);
    m_result = 0;
    if (defaultId > 0) {
        // The ID is looked up in the item data, not by position. A default that is disabled or
        // gone is not found, and the result stays 0.
        const int index = m_combo->findData(defaultId);
        if (index >= 0) {
            m_combo->setCurrentIndex(index);
            m_result = defaultId;
        }
    }
    m_combo->blockSignals(false);
    // Connected only now, which is why the preselection above sets m_result itself.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &Tf_vyber_cil_datab::ComboBox1Change);
}

void Tf_vyber_cil_datab::ComboBox1Change(int index)
{
    if (index >= 0)
        m_result = m_combo->itemData(index).toInt();
}

qint32 SelectTargetDatabase(QWidget *owner)
{
    TGlobal &g = GlobalSettings();
    // The cast gives null for another kind of definitions object; the dialog then opens with an
    // empty combo.
    auto *store = dynamic_cast<TDefinitionStore *>(g.Definitions());
    Tf_vyber_cil_datab dialog(store ? &store->Definitions : nullptr, store ? &store->Overrides : nullptr,
                              g.DefaultDatabaseId, owner);
    // OK with nothing chosen gives 0 as well, so callers cannot tell it from Cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : 0;
}
