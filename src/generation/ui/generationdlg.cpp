/*
 * Lets the user choose what to generate, runs the script generator and reports the result. The
 * constructor sets up the run and its callbacks, builds the pages and fills them from the model;
 * CurrentSettings later reads the controls back, and a_generExecute passes them with the ticked
 * entity IDs to the run. Switch controls are kept in two maps keyed by option name, which the
 * loading, reading and capability checks share. The run works inside the dialog's own call stack
 * while events are still processed, so m_busy blocks a second start and closing until it ends.
 */
#include "generationdlg.h"

#include "diagram/ui/designhost.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "generation/generation_run.h"
#include "generation/generator.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "scripting/ModelVerification.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The check boxes: control name, caption, option.  The first group lies in
// "Volby", the last three on the page "Jak generovat".
struct TSwitchControl
{
    // Names and options are plain ASCII and read as Latin-1, while the caption is UTF-16 because
    // of the Czech letters. The option is the key under which the control is kept in m_switches.
    const char *Name;
    const char16_t *Caption;
    const char *Option;
};

// The order here is the order on screen. The 24 entries fill two columns of twelve: ch_droptable
// is first in the left column, and ch_pk, the thirteenth, starts the right one.
const TSwitchControl kOptionBoxes[] = {
    {"ch_droptable", u"&Drop table", "LDROPTABLEGENER"},
    {"ch_triggers", u"&Triggery z ref. integ.", "LTRIGGERSGENER"},
    {"ch_table", u"&Tabulky", "LTABLEGENER"},
    {"ch_index", u"&Indexy", "LINDEXGENER"},
    {"ch_ref_integ", u"&Referenční integrita", "LREFINTEGGENER"},
    {"ch_dropindex", u"Drop i&ndex", "LDROPINDEXGENER"},
    {"ch_droptrigger", u"Drop trigger", "LDROPTRIGGERGENER"},
    {"ch_triggersuser", u"Uživatelské triggery", "LTRIGGERSUSERGENER"},
    {"ch_beforescript", u"Vsuvky před scriptem", "LBEFORESCRIPT"},
    {"ch_afterscript", u"Vsuvky po scriptu", "LAFTERSCRIPT"},
    {"ch_domain", u"Domény", "LDOMAINGENER"},
    {"ch_dropdomain", u"Drop domain", "LDROPDOMAINGENER"},
    {"ch_pk", u"Primární klíče", "LPKGENER"},
    {"ch_alterkeys", u"Alternativní klíče", "LALTERKEYSGENER"},
    {"ch_procedures", u"Procedury", "LPROCEDURESGENER"},
    {"ch_views", u"Pohledy", "LVIEWSGENER"},
    {"ch_dropusertrigger", u"Drop user trigger", "LDROPTRIGGERSLISTGENER"},
    {"ch_dropprocedures", u"Drop procedure", "LDROPPROCEDURESGENER"},
    {"ch_dropviews", u"Drop view", "LDROPVIEWSGENER"},
    {"ch_role", u"Role", "LROLEGENER"},
    {"ch_rolepermiss", u"Práva rolí", "LROLEPERMISSGENER"},
    {"ch_userpermiss", u"Práva uživatelů", "LUSERPERMISSGENER"},
    {"ch_UserToRole", u"Uživatelé v rolích", "LUSERTOROLEGENER"},
    {"ch_lEntityOthers", u"Ostatní", "LENTITYOTHERS"},
};

// These boxes share m_switches with the first group, so they are loaded and read the same way, but
// the select-all buttons of "Volby" do not reach them.
const TSwitchControl kHowBoxes[] = {
    {"ch_pkconstraint", u"Generovat jméno constraintu primárních klíčů", "LPKASCONSTRAINT"},
    {"ch_fkconstraint", u"Generovat jméno constraintu cizích klíčů", "LFKASCONSTRAINT"},
    {"ch_DictAsDomain", u"Uživatelské typy jako domény", "DICTASDOMAIN"},
};

struct TIntegrityControl
{
    // Group, Row and Column are only joined into the label, as in "Parent – Update – Restrict".
    // The option alone ties the combo to the settings.
    const char *Name;
    const char16_t *Group, *Row, *Column;
    const char *Option;
};

const TIntegrityControl kIntegrityCombos[] = {
    {"cb_parupdrest", u"Parent", u"Update", u"Restrict", "LPARUPDRESTDEKL"},
    {"cb_parupdcasc", u"Parent", u"Update", u"Cascade", "LPARUPDCASCDEKL"},
    {"cb_parupdsetnull", u"Parent", u"Update", u"Set NULL", "LPARUPDSETNULLDEKL"},
    {"cb_ParUpdSetDefault", u"Parent", u"Update", u"Set default", "LPARUPDSETDEFAULTDEKL"},
    {"cb_pardelrest", u"Parent", u"Delete", u"Restrict", "LPARDELRESTDEKL"},
    {"cb_pardelcasc", u"Parent", u"Delete", u"Cascade", "LPARDELCASCDEKL"},
    {"cb_pardelsetnull", u"Parent", u"Delete", u"Set NULL", "LPARDELSETNULLDEKL"},
    {"cb_ParDelSetdefault", u"Parent", u"Delete", u"Set default", "LPARDELSETDEFAULTDEKL"},
    {"cb_childinsrest", u"Child", u"Insert", u"Restrict", "LCHILDINSRESTDEKL"},
    {"cb_childupdrest", u"Child", u"Update", u"Restrict", "LCHILDUPDRESTDEKL"},
};

// Finds which capability of the target database an option depends on, looking through the plain
// switches first and the integrity switches after them. An option in neither table gives an empty
// string.
QString capabilityOf(const QString &option)
{
    for (const TGenerationSwitch &sw : GenerationSwitches())
        if (sw.Option == option)
            return sw.Capability;
    for (const TIntegritySwitch &sw : IntegritySwitches())
        if (sw.Option == option)
            return sw.Capability;
    return {};
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter in the
    // file name field would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

// ------------------------------------------------------------------ dialog

Tf_template::Tf_template(TModel &model, QWidget *owner)
    : TForm_predek(owner, QStringLiteral("generdialog"))
    , m_model(model)
{
    setObjectName(QStringLiteral("f_template"));
    setWindowTitle(QStringLiteral("Generování scriptu"));
    // While the dialog is open, scripts asking an entity whether it is
    // generated get this dialog's choice.
    m_model.GenerationDialogOpen = true;
    m_run = std::make_unique<TGenerationRun>(m_model);
    // The callbacks are set before the controls exist. That works because they are called later,
    // during a run, when m_log, m_progress and m_current have been created by buildPages.
    m_run->Verifier = [](TModel &m, QStringList &lines) { return RunVerificationScript(m, lines); };
    m_run->ShowVerificationErrors = [this](const QStringList &lines) {
        if (ShowText)
            ShowText(QStringLiteral("Kontrola modelu"), lines);
    };
    // b_viewClick resolves the file name with this same folder.
    m_run->FallbackFolder = designHost().ModelFolder();
    m_run->OnProgress = [this](int position, int total, const QString &table) {
        // The maximum is kept at 1 or more, because a progress bar with the range 0 to 0 turns
        // into an endless busy indicator.
        m_progress->setMaximum(std::max(total, 1));
        m_progress->setValue(position);
        m_current->setText(table);
    };
    TGenerator &g = m_run->Generator();
    g.OnMessage = [this](TCalc &, const QString &text) {
        m_log->appendPlainText(text);
        // Handling events here shows the new log line and lets a click on Stop arrive while the
        // generator is still working. It also lets other input in, which is why setBusy disables
        // the controls that must not be used meanwhile.
        userPrompt().processEvents();
    };
    ShowText = [this](const QString &title, const QStringList &lines) {
        // Any text shown this way becomes the model's last report. a_generExecute relies on this
        // when it leaves LastReport alone after a failed write.
        m_model.LastReport = lines;
        ShowStringsInViewer(this, title, lines);
    };
    // An empty result means that the user cancelled, and callers then keep the old name. A name
    // typed without an extension gets "sql".
    AskSaveName = [this](const QString &preset) {
        QFileDialog dialog(this, QStringLiteral("Ukládat script jako"), preset);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("SQL (*.sql *.ddl)"), QStringLiteral("All (*)")});
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (!preset.isEmpty())
            dialog.selectFile(preset);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().constFirst()
                                                                                        : QString();
    };
    // buildPages has to come first: loadFromModel fills the controls and the two maps that it
    // creates.
    buildPages();
    loadFromModel();
    resize(720, 560);
}

Tf_template::~Tf_template()
{
    // Ends what the constructor switched on, so scripts no longer get this dialog's choice once it
    // is gone.
    m_model.GenerationDialogOpen = false;
}

void Tf_template::buildPages()
{
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    RememberActivePage(m_pages);
    m_pages->addTab(buildWhatPage(), QStringLiteral("Co generovat"));
    m_pages->addTab(buildHowPage(), QStringLiteral("Jak generovat"));
    m_pages->addTab(buildEntityPage(), QStringLiteral("Seznam entit"));
    // The model's user variables, as the model-level editors define them.
    m_variablesArea = new QScrollArea(m_pages);
    m_variablesArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_variablesArea->setWidgetResizable(true);
    // Mouse events of a scroll area go to its viewport, so the filter for Ctrl and double click
    // has to sit there and not on the area itself.
    m_variablesArea->viewport()->installEventFilter(this);
    m_pages->addTab(m_variablesArea, QStringLiteral("Rozšířené"));
    // Only tied to the scroll area here; the variable controls are built in loadFromModel, after
    // the model's variables have been refreshed.
    m_uv = std::make_unique<TUVEdit>(*m_variablesArea, ulModel, m_model);
    layout->addWidget(m_pages, 3);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setReadOnly(true);
    layout->addWidget(m_log, 2);

    auto *status = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pb_progress"));
    m_progress->setValue(0);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("l_current"));
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("Label1"));
    status->addWidget(m_progress, 2);
    status->addWidget(m_current, 1);
    status->addWidget(m_elapsed);
    layout->addLayout(status);

    auto *buttons = new QHBoxLayout;
    m_gener = button(this, "b_gener", QStringLiteral("&Generování"));
    m_generAction = new QAction(QStringLiteral("&Generování"), this);
    m_generAction->setObjectName(QStringLiteral("a_gener"));
    m_generAction->setShortcut(QKeySequence(Qt::Key_F9));
    // The shortcut works only if the action belongs to a widget of the window, and the button does
    // not carry the action itself.
    addAction(m_generAction);
    connect(m_generAction, &QAction::triggered, this, &Tf_template::a_generExecute);
    // The button and F9 both go through the one action, so disabling it in setBusy blocks both
    // ways of starting a run.
    connect(m_gener, &QPushButton::clicked, m_generAction, &QAction::trigger);
    m_view = button(this, "b_view", QStringLiteral("&Prohlížení"));
    connect(m_view, &QPushButton::clicked, this, &Tf_template::b_viewClick);
    m_stop = button(this, "b_stop", QStringLiteral("&Stop"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &Tf_template::b_stopClick);
    m_default = button(this, "b_SaveAsDefault", QStringLiteral("Default"));
    connect(m_default, &QPushButton::clicked, this, &Tf_template::b_SaveAsDefaultClick);
    m_cancel = button(this, "b_cancel", QStringLiteral("&Konec"));
    // reject is virtual, so the override below runs and refuses while a run is in progress, even
    // though the base class is named here.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {m_gener, m_view, m_stop, m_default})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
}

QWidget *Tf_template::buildWhatPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("&Volby"), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_options = group;
    auto *grid = new QGridLayout(group);
    int i = 0;
    for (const TSwitchControl &c : kOptionBoxes) {
        auto *box = new QCheckBox(QString::fromUtf16(c.Caption), group);
        box->setObjectName(QString::fromLatin1(c.Name));
        // The map is what loadFromModel and CurrentSettings walk through, so a box added to the
        // table is loaded and read back without further code.
        m_switches.insert(QString::fromLatin1(c.Option), box);
        // Fills downwards, twelve to a column: index 11 goes to row 11 of column 0, and index 12
        // to row 0 of column 1.
        grid->addWidget(box, i % 12, i / 12);
        ++i;
    }
    auto *choice = new QHBoxLayout;
    // The number says what to do with the boxes: 1 ticks, 0 unticks, 2 inverts. tickRows uses the
    // same codes for the entities.
    const std::pair<const char *, int> choices[] = {{"sb_select", 1}, {"sb_unselect", 0}, {"sb_invert", 2}};
    const QString captions[] = {QStringLiteral("V"), QStringLiteral("Z"), QStringLiteral("I")};
    const QString hints[] = {QStringLiteral("Vybrat vše"), QStringLiteral("Zrušit výběr"), QStringLiteral("Invertovat výběr")};
    for (int k = 0; k < 3; ++k) {
        QToolButton *b = toolButton(group, choices[k].first, captions[k], hints[k]);
        const int how = choices[k].second;
        connect(b, &QToolButton::clicked, this, [this, how] { setAllSwitches(how); });
        choice->addWidget(b);
    }
    choice->addStretch();
    // Row 12 is the first one below the twelve rows of boxes, and the buttons span both columns. A
    // longer list of options that starts a third column would need a wider span.
    grid->addLayout(choice, 12, 0, 1, 2);
    layout->addWidget(group);

    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Soubor"), page));
    m_file = new QLineEdit(page);
    m_file->setObjectName(QStringLiteral("e_file"));
    file->addWidget(m_file, 1);
    m_fileButton = button(page, "sb_file", QStringLiteral("..."));
    connect(m_fileButton, &QPushButton::clicked, this, &Tf_template::sb_fileClick);
    file->addWidget(m_fileButton);
    layout->addLayout(file);

    auto *row = new QHBoxLayout;
    m_case = new QComboBox(page);
    m_case->setObjectName(QStringLiteral("cb_upper"));
    m_case->addItems({QStringLiteral("Nechat původní"), QStringLiteral("Velká písmena"), QStringLiteral("Malá písmena")});
    row->addWidget(m_case);
    m_verify = new QCheckBox(QStringLiteral("Zkontrolovat"), page);
    m_verify->setObjectName(QStringLiteral("ch_kontrola"));
    // The starting value for a user without a stored one; LoadPlacementValues may replace it.
    // loadFromModel does not set this box from the model's saved settings.
    m_verify->setChecked(true);
    row->addWidget(m_verify);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *Tf_template::buildHowPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("GroupBox4"));
    auto *boxes = new QVBoxLayout(group);
    for (const TSwitchControl &c : kHowBoxes) {
        auto *box = new QCheckBox(QString::fromUtf16(c.Caption), group);
        box->setObjectName(QString::fromLatin1(c.Name));
        m_switches.insert(QString::fromLatin1(c.Option), box);
        boxes->addWidget(box);
    }
    layout->addWidget(group);
    auto *ri = new QGroupBox(QStringLiteral("Referenční integrita"), page);
    auto *grid = new QGridLayout(ri);
    int row = 0;
    for (const TIntegrityControl &c : kIntegrityCombos) {
        grid->addWidget(new QLabel(QStringLiteral("%1 – %2 – %3")
                                       .arg(QString::fromUtf16(c.Group), QString::fromUtf16(c.Row), QString::fromUtf16(c.Column)),
                                   ri),
                        row, 0);
        auto *combo = new QComboBox(ri);
        combo->setObjectName(QString::fromLatin1(c.Name));
        // The order of the items matters: index 0, Declarative, stands for the switch being on and
        // index 1, Trigger, for off. Both loadFromModel and CurrentSettings depend on it.
        combo->addItems({QStringLiteral("Declarative"), QStringLiteral("Trigger")});
        m_integrity.insert(QString::fromLatin1(c.Option), combo);
        grid->addWidget(combo, row, 1);
        ++row;
    }
    layout->addWidget(ri);
    layout->addStretch();
    return page;
}

QWidget *Tf_template::buildEntityPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    m_submodels = new QComboBox(page);
    m_submodels->setObjectName(QStringLiteral("cmb_submodels"));
    top->addWidget(m_submodels, 1);
    m_selectedOnly = new QCheckBox(QStringLiteral("Pouze vybrané entity"), page);
    m_selectedOnly->setObjectName(QStringLiteral("ch_SelectedOnly"));
    top->addWidget(m_selectedOnly);
    QToolButton *none = toolButton(page, "sb_deleteselect", QStringLiteral("Z"), QStringLiteral("Zrušit výběr"));
    QToolButton *invert = toolButton(page, "sb_invertselect", QStringLiteral("I"), QStringLiteral("Invertovat výběr"));
    // The buttons act on all rows whether highlighted or not; the context menu also offers the
    // same for the highlighted rows only.
    connect(none, &QToolButton::clicked, this, [this] { tickRows(false, 0); });
    connect(invert, &QToolButton::clicked, this, [this] { tickRows(false, 2); });
    top->addWidget(none);
    top->addWidget(invert);
    layout->addLayout(top);

    m_entities = new QListWidget(page);
    m_entities->setObjectName(QStringLiteral("clb_ent"));
    m_entities->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With this policy the list shows its own actions as the context menu, in the order in which
    // they are added below.
    m_entities->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The flag limits the action to highlighted rows, and the last number is the code for
    // tickRows: 1 ticks, 0 unticks, 2 inverts.
    const std::tuple<const char *, const char16_t *, bool, int> items[] = {
        {"miCheckSelected", u"Vyber označené tabulky", true, 1},
        {"miInvertSelected", u"Invertuj výběr u označených tabulek", true, 2},
        {"miUncheckSelected", u"Zruš výběr u označných tabulek", true, 0},
        {"miCheckAll", u"Vyber všechny tabulky", false, 1},
        {"miInvertAll", u"Invertuj výběr všech tabulek", false, 2},
        {"MenuItem3", u"Zruš výběr u všech tabulek", false, 0},
    };
    for (const auto &[name, caption, selected, how] : items) {
        auto *a = new QAction(QString::fromUtf16(caption), m_entities);
        a->setObjectName(QString::fromLatin1(name));
        // Plain copies for the lambda, since a structured binding cannot be captured portably.
        const bool onlySelected = selected;
        const int what = how;
        connect(a, &QAction::triggered, this, [this, onlySelected, what] { tickRows(onlySelected, what); });
        m_entities->addAction(a);
    }
    layout->addWidget(m_entities);
    return page;
}

// Fills the controls from the model and its saved settings. It is meant to run once, from the
// constructor: it appends entities and submodels without clearing the lists, and it makes
// connections at the end.
void Tf_template::loadFromModel()
{
    // The variables are refreshed first because BuildControls makes its controls from them.
    m_model.RefreshUserVariables();
    m_uv->BuildControls(m_model.UserVars);

    // One row per entity, ticked, shown in name order.
    for (const TEntity *e : m_model.Entities) {
        auto *item = new QListWidgetItem(e->Name());
        // The ID goes with the row, so sorting cannot separate an entity from its tick, and the
        // code never has to search by name.
        item->setData(Qt::UserRole, e->ID());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        m_entities->addItem(item);
    }
    m_entities->sortItems();

    // The main view (ID 0) is always there to choose, also in a model that
    // has not been shown in a window yet.
    if (!m_model.Submodels.FindById(0))
        m_submodels->addItem(QStringLiteral("Hlavni model"), 0);
    for (const TSubmodel *s : m_model.Submodels)
        m_submodels->addItem(s->Name(), s->ID());
    // findData gives -1 when the remembered submodel no longer exists, and the first item is taken
    // instead.
    const int current = m_submodels->findData(m_model.GenerationSubmodelId);
    m_submodels->setCurrentIndex(current >= 0 ? current : 0);

    const TGenerationSettings saved = TGenerationSettings::ForNewRun(m_model);
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        // A switch that the target database does not support is both unticked and disabled.
        // CurrentSettings therefore reads it as off even if it was saved as on, and setAllSwitches
        // leaves it alone.
        const bool capable = HasCapability(m_model, capabilityOf(it.key()));
        it.value()->setChecked(saved.Switch(it.key()) && capable);
        it.value()->setEnabled(capable);
    }
    for (auto it = m_integrity.cbegin(); it != m_integrity.cend(); ++it) {
        // The reverse of what CurrentSettings does: a switch that is on selects item 0. An
        // unsupported combo is only disabled and keeps showing the saved choice.
        it.value()->setCurrentIndex(saved.Switch(it.key()) ? 0 : 1);
        it.value()->setEnabled(HasCapability(m_model, capabilityOf(it.key())));
    }
    // A model without a saved output file starts with the script file of its document settings.
    m_file->setText(saved.OutputFile.isEmpty() ? m_model.Settings().DocumentSettings().ScriptFile : saved.OutputFile);
    // Only 0 to 2 are valid items here; any other saved number, say 5, falls back to 0, which
    // leaves the letter case as it is.
    m_case->setCurrentIndex(saved.LetterCase >= 0 && saved.LetterCase <= 2 ? saved.LetterCase : 0);
    m_selectedOnly->setChecked(m_model.GenSelectedOnly);
    if (m_model.GenSelectedOnly)
        ApplyEntityFilter();
    // Connected last, so that filling the combo and setting the box above do not change the ticks
    // on the way. For that reason the filter is called directly when the box starts out ticked.
    connect(m_submodels, &QComboBox::currentIndexChanged, this, &Tf_template::ApplyEntityFilter);
    connect(m_selectedOnly, &QCheckBox::toggled, this, &Tf_template::ApplyEntityFilter);
}

// Reads the controls into a fresh settings object without changing the model. It serves both the
// run and the saving of defaults, so the two see the same values.
TGenerationSettings Tf_template::CurrentSettings() const
{
    TGenerationSettings s;
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        s.Switches.insert(it.key(), it.value()->isChecked());
    // Item 0, Declarative, means that the switch is on, as in loadFromModel.
    for (auto it = m_integrity.cbegin(); it != m_integrity.cend(); ++it)
        s.Switches.insert(it.key(), it.value()->currentIndex() == 0);
    s.LetterCase = m_case->currentIndex();
    s.OutputFile = m_file->text();
    s.Verify = m_verify->isChecked();
    return s;
}

// Sets every row from the chosen submodel and the "only selected" box. Ticks made by hand are
// overwritten, so changing either control starts the choice of entities over.
void Tf_template::ApplyEntityFilter()
{
    const qint32 submodel = m_submodels->currentData().toInt();
    const QSet<qint32> ticked = TGenerationRun::FilteredEntities(m_model, submodel, m_selectedOnly->isChecked());
    for (int i = 0; i < m_entities->count(); ++i) {
        QListWidgetItem *item = m_entities->item(i);
        // Rows outside the filter are unticked explicitly; otherwise ticks from the previous
        // submodel would remain.
        item->setCheckState(ticked.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Ticks (1), unticks (0) or inverts (2) the rows, all of them or only the highlighted ones. With 2
// a ticked row becomes unticked, whatever its neighbours are.
void Tf_template::tickRows(bool selectedOnly, int how)
{
    for (int i = 0; i < m_entities->count(); ++i) {
        QListWidgetItem *item = m_entities->item(i);
        if (selectedOnly && !item->isSelected())
            continue;
        const bool on = how == 2 ? item->checkState() != Qt::Checked : how == 1;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void Tf_template::setAllSwitches(int how)
{
    // Goes through the table and not through m_switches, which also holds the three boxes of the
    // other page. Disabled boxes are skipped, so an unsupported option cannot be switched on by
    // "select all".
    for (const TSwitchControl &c : kOptionBoxes) {
        QCheckBox *box = m_switches.value(QString::fromLatin1(c.Option));
        if (!box || !box->isEnabled())
            continue;
        box->setChecked(how == 2 ? !box->isChecked() : how == 1);
    }
}

// Collects IDs and not row numbers, as the order of the list is by name and has nothing to do with
// the model's.
QSet<qint32> Tf_template::tickedEntities() const
{
    QSet<qint32> ids;
    for (int i = 0; i < m_entities->count(); ++i) {
        const QListWidgetItem *item = m_entities->item(i);
        if (item->checkState() == Qt::Checked)
            ids.insert(item->data(Qt::UserRole).toInt());
    }
    return ids;
}

void Tf_template::appendLog(const QString &text)
{
    m_log->appendPlainText(text);
}

void Tf_template::setBusy(bool busy)
{
    // Repeating the present state does nothing, so the progress bar is not set to zero a second
    // time within one run.
    if (m_busy == busy)
        return;
    m_busy = busy;
    // The entity list and the option pages not named here stay usable. Changing them has no effect
    // on the run in progress, because a_generExecute read the settings and IDs beforehand.
    for (QWidget *w : std::initializer_list<QWidget *>{m_gener, m_view, m_cancel, m_options, m_file, m_fileButton, m_verify})
        w->setEnabled(!busy);
    // Disabling the button alone would leave F9 working.
    m_generAction->setEnabled(!busy);
    m_stop->setEnabled(busy);
    // The bar starts empty with a run and stays where the run left it, so
    // that a finished run reads 100 %.
    if (busy)
        m_progress->setValue(0);
    else
        m_current->clear();
}

// Runs one generation from the present choices and reports how it ended: aborted, failed, refused,
// not written or written. Only the last two go on to show the elapsed time and fill the bar.
void Tf_template::a_generExecute()
{
    if (m_busy)
        return;
    // The settings and the ticked IDs are fixed before the run starts, as the user can still reach
    // some controls during it.
    const TGenerationSettings settings = CurrentSettings();
    const QSet<qint32> chosen = tickedEntities();
    // The values of the "Rozšířené" page are what the templates read; they
    // are not a change of the model.
    m_model.UserVars.EnsureLoaded();
    m_uv->StoreValues(m_model.UserVars);
    m_log->clear();
    // From here on every way out has to call setBusy(false). While the dialog is busy, closeEvent
    // and reject both refuse, so a forgotten call would leave a window that cannot be closed.
    setBusy(true);
    TGenerationOutcome out;
    try {
        out = m_run->Run(settings, chosen);
    } catch (const ESilentAbort &) {
        // An abort gets just a log line, with no message box, unlike the errors handled below.
        appendLog(QStringLiteral("Generování přerušeno."));
        setBusy(false);
        return;
    } catch (const EBrindleError &e) {
        appendLog(e.message());
        setBusy(false);
        ShowErrorMessage(e.message());
        return;
    }
    // A refused run ends here: no time is shown, the bar is not filled and the model's last report
    // is not replaced by the log.
    if (out.State == TGenerationOutcome::Refused) {
        setBusy(false);
        return;
    }
    // The script exists but could not be written. The user may give one other name; if that is
    // cancelled or fails too, the text is shown instead. The state stays WriteFailed even when the
    // second file succeeds, so the steps for a written script below are skipped.
    if (out.State == TGenerationOutcome::WriteFailed) {
        ShowErrorMessage(out.WriteError);
        const QString name = AskSaveName ? AskSaveName(QString()) : QString();
        bool written = false;
        if (!name.isEmpty()) {
            try {
                WriteScriptFile(out.Lines, name);
                // Done only after the write succeeded, so the field keeps the old name when the
                // new one did not work either.
                m_file->setText(name);
                written = true;
            } catch (const EBrindleError &e) {
                ShowErrorMessage(e.message());
            }
        }
        // The script is not lost: what could not be written is shown.
        if (!written && ShowText)
            ShowText(QStringLiteral("Generování scriptu"), out.Lines);
    }
    // The milliseconds are added to midnight to use the time format: 3725250 ms reads as
    // 1:02:05.250. A run of 24 hours or more would start again from zero.
    const QString elapsedText = QTime(0, 0).addMSecs(int(out.ElapsedMs)).toString(QStringLiteral("H:mm:ss.zzz"));
    m_elapsed->setText(elapsedText);
    // The last progress call need not have reached the total, so the bar is filled here. The
    // maximum is kept at 1 or more for the same reason as in OnProgress.
    m_progress->setMaximum(std::max(m_progress->maximum(), 1));
    m_progress->setValue(m_progress->maximum());
    if (out.State == TGenerationOutcome::Written) {
        appendLog(QStringLiteral("Zapsáno do %1: entit %2, %3 B, čas %4")
                      .arg(out.FilePath)
                      .arg(out.Objects)
                      .arg(out.Bytes)
                      .arg(elapsedText));
        // An empty script is still a written one, so the line with its path and size stands in the
        // log and the warning follows it, there and in a message.
        if (out.Empty) {
            // A script of nothing is no success to report quietly.
            const QString warning = QStringLiteral("Vygenerovaný script je prázdný: zkontrolujte volby na stránce "
                                                   "\"Co generovat\" a výběr entit.");
            appendLog(warning);
            userPrompt().showMessage(warning, IUserPrompt::Warning);
        }
    }
    // The generation's log is the model's last report (unless a text shown
    // above took its place).
    if (out.State != TGenerationOutcome::WriteFailed && !m_log->toPlainText().isEmpty())
        m_model.LastReport = m_log->toPlainText().split(u'\n');
    // Comes last, so that the controls open again only when the result has been reported. It
    // clears the table name but leaves the bar full.
    setBusy(false);
}

// Shows the file now on disk under the name in the field, not the result kept from a run. It may
// thus be an older script, or one changed by another program.
void Tf_template::b_viewClick()
{
    const QString path = ResolveOutputPath(m_model, m_file->text(), m_run->FallbackFolder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(QStringLiteral("Soubor %1 neexistuje.").arg(path));
        return;
    }
    QString text = QString::fromUtf8(file.readAll());
    // Without this a final line break would give an extra empty line: "a\nb\n" would split into
    // three parts and not two.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (ShowText)
        ShowText(path, text.split(u'\n'));
}

void Tf_template::b_stopClick()
{
    // Only asks the run to stop. The controls change back in a_generExecute, once Run has returned
    // or thrown.
    m_run->Stop();
}

// Saves the switches together with the chosen submodel and the "only selected" box. The ticks of
// single entities are not passed on, so they are not part of the default.
void Tf_template::b_SaveAsDefaultClick()
{
    CurrentSettings().SaveToModel(m_model, m_submodels->currentData().toInt(), m_selectedOnly->isChecked());
}

void Tf_template::sb_fileClick()
{
    // The dialog opens with the name from the field, and cancelling leaves the field as it was.
    const QString name = AskSaveName ? AskSaveName(m_file->text()) : QString();
    if (!name.isEmpty())
        m_file->setText(name);
}

void Tf_template::closeEvent(QCloseEvent *event)
{
    // The generator runs inside this dialog's call stack: the dialog stays
    // until the run has stopped.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the "Konec" button come this way and not through closeEvent, so the same guard is
// needed in both places.
void Tf_template::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

// Returns when the dialog is closed. The dialog is then destroyed, which also takes back the flag
// it set in the model.
void ShowGenerationDialog(TModel &model, QWidget *owner)
{
    Tf_template dialog(model, owner);
    dialog.exec();
}

void Tf_template::LoadPlacementValues(QSettings &settings)
{
    // The present state is the default value, so the box stays as buildWhatPage left it when
    // nothing has been stored yet.
    m_verify->setChecked(settings.value(QStringLiteral("ch_kontrola"), m_verify->isChecked()).toBool());
}

void Tf_template::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("ch_kontrola"), m_verify->isChecked());
}

bool Tf_template::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, as only a mouse event may be read as QMouseEvent. A
    // double click without Ctrl goes on to the base class.
    if (m_variablesArea && watched == m_variablesArea->viewport() && event->type() == QEvent::MouseButtonDblClick
        && (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier)) {
        m_uv->EditAsText(this, m_model.UserVars);
        // True marks the event as handled, so the viewport does not get the double click as well.
        return true;
    }
    return TForm_predek::eventFilter(watched, event);
}
