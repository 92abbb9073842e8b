/*
 * Converts a model to another database platform and opens the result as a new model. The dialog
 * collects the target and the parts to convert, TransferModel produces the converted model and a
 * log, and OpenModel then shows it in a window. The three function members for opening, logging
 * and type maps get their defaults in the constructor and are tested before each call. The dialog
 * closes only after the converted model has been opened.
 */
#include "transferdlg.h"

#include "conversion_map_dialog.h"
#include "generationdlg.h"

#include "editors/ui/texteditor.h"

#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "generation/TransferModel.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tf_prevod_sady::Tf_prevod_sady(TModel &model, QWidget *windowOwner, QWidget *owner)
    : QDialog(owner)
    , m_model(model)
{
    setObjectName(QStringLiteral("f_prevod_sady"));
    setWindowTitle(QStringLiteral("Převod na jinou databázi"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Převést na"), this));
    m_targets = new QComboBox(this);
    m_targets->setObjectName(QStringLiteral("cb_platformy"));
    row->addWidget(m_targets, 1);
    layout->addLayout(row);

    auto *group = new QGroupBox(QStringLiteral("Co převést"), this);
    auto *grid = new QGridLayout(group);
    // Fills a grid of four rows column by column: at = 5 gives row 5 % 4 = 1 and column 5 / 4 = 1.
    // Each box starts checked, so the default is to convert everything offered.
    auto box = [&](const char *name, const char16_t *caption, int at) {
        auto *b = new QCheckBox(QString::fromUtf16(caption), group);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        grid->addWidget(b, at % 4, at / 4);
        return b;
    };
    m_ri = box("ch_referencni", u"Referenční integritu", 0);
    m_triggers = box("ch_triggery", u"Triggery", 1);
    m_indexes = box("ch_indexy", u"Indexy", 2);
    m_entityStorage = box("ch_storageEnt", u"Storage entit", 3);
    m_userTriggers = box("ch_triggersuser", u"Uživatelské triggry", 4);
    m_procedures = box("ch_procedures", u"Uložené procedury", 5);
    m_views = box("ch_views", u"Pohledy", 6);
    m_indexStorage = box("ch_StorageInd", u"Storage indexů", 7);
    layout->addWidget(group);
    m_report = new QCheckBox(QStringLiteral("Zobrazit report"), this);
    m_report->setObjectName(QStringLiteral("ch_showreport"));
    layout->addWidget(m_report);

    auto *buttons = new QHBoxLayout;
    m_run = new QPushButton(QStringLiteral("Převod"), this);
    m_run->setObjectName(QStringLiteral("b_run"));
    m_run->setDefault(true);
    connect(m_run, &QPushButton::clicked, this, &Tf_prevod_sady::b_runClick);
    // The user's data-type maps from the model's database to the chosen one.
    m_setup = new QPushButton(QStringLiteral("Nastavení"), this);
    m_setup->setObjectName(QStringLiteral("b_setup"));
    connect(m_setup, &QPushButton::clicked, this, &Tf_prevod_sady::b_setupClick);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("b_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_run);
    buttons->addWidget(m_setup);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The combo keeps the definition's ID, not its pointer; SelectedTarget looks the definition up
    // again when it is needed.
    for (TModelDef *def : TransferTargets(model))
        m_targets->addItem(def->Name(), def->ID());
    m_targets->setCurrentIndex(m_targets->count() > 0 ? 0 : -1);
    // Nothing to convert to: nothing to run.
    m_run->setEnabled(m_targets->count() > 0);

    // The raw pointer is taken first because ShowModelWindow gets the unique_ptr by reference and
    // may empty it. The model is made active before its window loads from it.
    OpenModel = [windowOwner](std::unique_ptr<TModel> &m) {
        TModel *raw = m.get();
        tf_design *window = ShowModelWindow(windowOwner, m);
        if (!window)
            return false;
        designHost().SetActiveModel(raw);
        window->LoadFromModel();
        return true;
    };
    ShowLog = [this](const QStringList &lines) { ShowStringsInViewer(this, QStringLiteral("Převod na jinou databázi"), lines); };
    // The target comes first and the source second, in the order b_setupClick passes them.
    OpenMapDialog = [this](qint32 target, qint32 source) { ShowConversionMapDialog(this, target, source); };
}

TTransferOptions Tf_prevod_sady::Options() const
{
    TTransferOptions o;
    o.ReferentialIntegrity = m_ri->isChecked();
    o.Triggers = m_triggers->isChecked();
    o.Indexes = m_indexes->isChecked();
    o.EntityStorage = m_entityStorage->isChecked();
    o.UserTriggers = m_userTriggers->isChecked();
    o.Procedures = m_procedures->isChecked();
    o.Views = m_views->isChecked();
    o.IndexStorage = m_indexStorage->isChecked();
    return o;
}

// Null when the model has no definitions or nothing is selected; b_runClick then returns without
// doing anything.
TModelDef *Tf_prevod_sady::SelectedTarget() const
{
    const tlist_sady *definitions = m_model.Settings().Definitions();
    if (!definitions || m_targets->currentIndex() < 0)
        return nullptr;
    return definitions->GetById(m_targets->currentData().toInt());
}

void Tf_prevod_sady::b_runClick()
{
    TModelDef *target = SelectedTarget();
    if (!target)
        return;
    QStringList log;
    std::unique_ptr<TModel> converted;
    try {
        converted = TransferModel(m_model, *target, Options(), log);
    } catch (const EBrindleError &e) {
        // The same platform, or a conversion that failed: the dialog stays.
        ShowErrorMessage(e.message());
        // Returns before either LastReport is touched, so a failed conversion leaves the previous
        // report in place.
        return;
    }
    // The conversion's log is the last report of both models.
    m_model.LastReport = log;
    // Has to come before OpenModel, which may take the model over and leave converted empty.
    converted->LastReport = log;
    // If no window could be opened, the dialog stays up for another try. A converted model still
    // held here is destroyed on return, while the source model keeps the new log.
    if (!OpenModel || !OpenModel(converted))
        return;
    // Shown before accept, while the dialog that is the viewer's parent is still open.
    if (m_report->isChecked() && ShowLog)
        ShowLog(log);
    accept();
}

// With no target selected, 0 is passed as the target. The source is the DATABASEID of the model
// being converted.
void Tf_prevod_sady::b_setupClick()
{
    const qint32 target = m_targets->currentIndex() >= 0 ? m_targets->currentData().toInt() : 0;
    if (OpenMapDialog)
        OpenMapDialog(target, m_model.DATABASEID);
}

// Runs the dialog modally and returns once it is closed; model and windowOwner must stay alive
// until then, as the dialog refers to both.
void ShowTransferDialog(TModel &model, QWidget *windowOwner, QWidget *owner)
{
    Tf_prevod_sady dialog(model, windowOwner, owner);
    dialog.exec();
}
