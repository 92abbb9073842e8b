/*
 * Shows a model's title block and settings on a tabbed dialog and writes them back on OK. The
 * constructor copies the title block, builds the pages and then calls LoadControls, so the
 * controls exist before they are filled. OkClicked has StoreControls gather them into m_copy,
 * m_settings and m_userVars, and done hands these three to the model in one call. Two things go
 * round that path: the buttons that set all relations or entities call the model at once, and the
 * shared default data type is written by StoreControls itself.
 */
#include "editors/ui/modelprops_razitko.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/modelprops_logic.h"
#include "editors/ui/colorpanel.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "model/datetime.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_razitko.h"
#include "model/struct_types.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A read-only field is disabled as well, so it is greyed and takes no focus. The widget has no
// parent yet; the layout it is added to gives it one.
QLineEdit *propsEdit(const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setEnabled(!readOnly);
    return e;
}

QCheckBox *propsCheck(const char *name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Date and time are formatted apart because the date is wanted in the locale's short form and the
// time in its long form.
QString dateTimeText(TDateTime value)
{
    const QLocale locale;
    const QDateTime at = DateTimeToQDateTime(value);
    return locale.toString(at.date(), QLocale::ShortFormat) + u' ' + locale.toString(at.time(), QLocale::LongFormat);
}

// An empty memo gives an empty list, not a list with one empty line, so a cleared memo is stored
// as nothing. Blank lines inside the text are kept: "a\n\nb" gives three lines. LoadControls does
// the reverse with join.
QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

Tf_razitko::Tf_razitko(QWidget *parent, TModel &model)
    : TForm_predek(parent, QStringLiteral("razitko")), m_model(model), m_copy(std::make_unique<TRazitko>(&model))
{
    // The title block is edited on this copy. Cancel drops it with the dialog, and the model's own
    // block stays as it was.
    m_copy->Assign(model.TitleBlock);
    setWindowTitle(QStringLiteral("Vlastnosti modelu"));
    HelpContext = 65;
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);

    // ---- "Vlastnosti"
    auto *props = new QWidget;
    auto *propsForm = new QFormLayout(props);
    e_project = propsEdit("e_project");
    e_model = propsEdit("e_model");
    e_company = propsEdit("e_company");
    e_author = propsEdit("e_author");
    e_version = propsEdit("e_version");
    e_created = propsEdit("e_created", true);
    e_modified = propsEdit("e_modified", true);
    e_database = propsEdit("e_database", true);
    propsForm->addRow(QStringLiteral("&Projekt"), e_project);
    propsForm->addRow(QStringLiteral("&Model"), e_model);
    propsForm->addRow(QStringLiteral("&Firma"), e_company);
    propsForm->addRow(QStringLiteral("&Autor"), e_author);
    propsForm->addRow(QStringLiteral("&Verze"), e_version);
    propsForm->addRow(QStringLiteral("Vytvoreno"), e_created);
    propsForm->addRow(QStringLiteral("Opraveno"), e_modified);
    propsForm->addRow(QStringLiteral("Databáze"), e_database);
    Pages->addTab(props, QStringLiteral("Vlastnosti"));

    // ---- "Poznámky"
    auto *notes = new QWidget;
    auto *notesLayout = new QVBoxLayout(notes);
    m_poznamka = new QPlainTextEdit;
    m_poznamka->setObjectName(QStringLiteral("m_poznamka"));
    m_poznamka->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A text edit receives its mouse events on the viewport, so the filter has to sit there;
    // eventFilter compares the watched object with the same viewport.
    m_poznamka->viewport()->installEventFilter(this);
    notesLayout->addWidget(m_poznamka);
    b_loadNote = new QPushButton(QStringLiteral("Načíst textový soubor"));
    notesLayout->addWidget(b_loadNote);
    auto *docRow = new QHBoxLayout;
    docRow->addWidget(new QLabel(QStringLiteral("doc file name")));
    e_docFile = new QLineEdit;
    e_docFile->setObjectName(QStringLiteral("e_docFile"));
    e_docFile->setReadOnly(true);
    // Read only, it reads like a label.
    e_docFile->setFrame(false);
    docRow->addWidget(e_docFile, 1);
    b_chooseDoc = new QPushButton(QStringLiteral("Vybrat soubor"));
    b_openDoc = new QPushButton(QStringLiteral("Otevřít soubor"));
    docRow->addWidget(b_chooseDoc);
    docRow->addWidget(b_openDoc);
    notesLayout->addLayout(docRow);
    Pages->addTab(notes, QStringLiteral("Poznámky"));

    // ---- "Synchronizace"
    auto *sync = new QWidget;
    auto *syncForm = new QFormLayout(sync);
    cb_synchronization = new QComboBox;
    cb_synchronization->setObjectName(QStringLiteral("cb_synchronization"));
    // The position in this list is the stored SYNCHRONIZATION value: 0 full, 1 partial, 2 none.
    // Inserting or reordering entries would change the meaning of models already saved, and
    // LoadControls clamps to the last index, 2.
    cb_synchronization->addItems({QStringLiteral("Plná"), QStringLiteral("Částečná"), QStringLiteral("Žádná")});
    e_ruleTable = propsEdit("e_ruleTable");
    e_ruleColumn = propsEdit("e_ruleColumn");
    e_ruleDict = propsEdit("e_ruleDict");
    ch_synchParciality = propsCheck("ch_synchParciality", QStringLiteral("Synchronizace NOT Null s parcialitou"));
    b_ruleDefault = new QPushButton(QStringLiteral("Defaultní hodnoty"));
    syncForm->addRow(QStringLiteral("Synchronizace atributů"), cb_synchronization);
    syncForm->addRow(QStringLiteral("Synchronizace názvů tabulek"), e_ruleTable);
    syncForm->addRow(QStringLiteral("Synchronizace názvů sloupců"), e_ruleColumn);
    syncForm->addRow(QStringLiteral("Synchronizace fyzických názvů\nslovníkových položek"), e_ruleDict);
    syncForm->addRow(ch_synchParciality);
    syncForm->addRow(b_ruleDefault);
    Pages->addTab(sync, QStringLiteral("Synchronizace"));

    // ---- "Defaultní hodnoty"
    auto *defaults = new QWidget;
    auto *defaultsForm = new QFormLayout(defaults);
    // Puts an edit and its small button on one row. The button comes back through the reference,
    // so the dialog's own member points to it and can be connected further down.
    auto withButton = [](QLineEdit *edit, QPushButton *&button, const char *name, const QString &hint) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        button = new QPushButton(QStringLiteral("N"));
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        row->addWidget(button);
        return row;
    };
    e_fkConstraint = propsEdit("e_fkConstraint");
    e_pkConstraint = propsEdit("e_pkConstraint");
    e_relationRule = propsEdit("e_relationRule");
    defaultsForm->addRow(QStringLiteral("Název constraint cizího klíče"),
                         withButton(e_fkConstraint, sb_SetConstraintFK, "sb_SetConstraintFK",
                                    QStringLiteral("Nastav všechny relace")));
    defaultsForm->addRow(QStringLiteral("Název constraint primárního klíče"),
                         withButton(e_pkConstraint, sb_SetconstraintPK, "sb_SetconstraintPK",
                                    QStringLiteral("Nastav všechny entity")));
    defaultsForm->addRow(QStringLiteral("Název relace"), e_relationRule);
    cb_DefaultDataType = new QComboBox;
    cb_DefaultDataType->setObjectName(QStringLiteral("cb_DefaultDataType"));
    defaultsForm->addRow(QStringLiteral("Defaultní datový typ\n(platí pro všechny modely)"), cb_DefaultDataType);
    Pages->addTab(defaults, QStringLiteral("Defaultní hodnoty"));

    // ---- "Default storage"
    auto *storage = new QWidget;
    auto *storageLayout = new QVBoxLayout(storage);
    m_storage = new QPlainTextEdit;
    m_storage->setObjectName(QStringLiteral("m_storage"));
    m_storage->viewport()->installEventFilter(this);
    storageLayout->addWidget(m_storage);
    b_setstorage = new QPushButton(QStringLiteral("Nastav všechny entity"));
    storageLayout->addWidget(b_setstorage);
    Pages->addTab(storage, QStringLiteral("Default storage"));

    // ---- "Defaultní zobrazení"
    auto *display = new QWidget;
    auto *displayLayout = new QVBoxLayout(display);
    displayLayout->addWidget(new QLabel(QStringLiteral("Volby na této záložce platí pro nové submodely")));
    auto *displayForm = new QFormLayout;
    cb_displayLevel = new QComboBox;
    cb_displayLevel->setObjectName(QStringLiteral("cb_displayLevel"));
    // As with synchronization, the position is the stored DISPLAYLEVEL, from 0 for entities to 3
    // for attributes.
    cb_displayLevel->addItems(
        {QStringLiteral("Entity"), QStringLiteral("Primární klíče"), QStringLiteral("Klíče"), QStringLiteral("Atributy")});
    se_zoom = new QSpinBox;
    se_zoom->setObjectName(QStringLiteral("se_zoom"));
    // The spin box clamps what it is given: a model with zoom 150 shows 140, and OK then stores
    // 140. The upper bound also has to stay below 256, since StoreControls narrows the value to
    // quint8.
    se_zoom->setRange(10, 140);
    se_zoom->setSingleStep(10);
    displayForm->addRow(QStringLiteral("Úroveň zobrazení"), cb_displayLevel);
    displayForm->addRow(QStringLiteral("Zvětšení"), se_zoom);
    displayLayout->addLayout(displayForm);
    ch_shadow = propsCheck("ch_shadow", QStringLiteral("Stínovat"));
    ch_fullRoleName = propsCheck("ch_fullRoleName", QStringLiteral("Plné názvy rolí"));
    ch_physical = propsCheck("ch_physical", QStringLiteral("Fyzický pohled"));
    ch_alignColumns = propsCheck("ch_alignColumns", QStringLiteral("Zarovnávat do sloupců"));
    ch_displayIndexes = propsCheck("ch_displayIndexes", QStringLiteral("Zobrazit indexy"));
    ch_relationNames = propsCheck("ch_relationNames", QStringLiteral("Zobrazit názvy relací"));
    ch_highlighting = propsCheck("ch_highlighting", QStringLiteral("Barevné rozlišení atributů"));
    ch_userTypes = propsCheck("ch_userTypes", QStringLiteral("Zobrazit uživatelské datové typy"));
    ch_straightLines = propsCheck("ch_straightLines", QStringLiteral("Příme čáry relací"));
    ch_pkIndicator = propsCheck("ch_pkIndicator", QStringLiteral("Primary Key Indicator (PK)"));
    ch_fkIndicator = propsCheck("ch_fkIndicator", QStringLiteral("Foreign Key Indicator (FK)"));
    for (QCheckBox *c : {ch_shadow, ch_fullRoleName, ch_physical, ch_alignColumns, ch_displayIndexes, ch_relationNames,
                         ch_highlighting, ch_userTypes, ch_straightLines, ch_pkIndicator, ch_fkIndicator})
        displayLayout->addWidget(c);
    auto *grid = new QGroupBox(QStringLiteral("Mřížka"));
    auto *gridForm = new QFormLayout(grid);
    ch_displayGrid = propsCheck("ch_displayGrid", QStringLiteral("Zobrazit"));
    ch_snapToGrid = propsCheck("ch_snapToGrid", QStringLiteral("Zarovnávat do mřížky"));
    se_gridX = new QSpinBox;
    se_gridX->setObjectName(QStringLiteral("se_gridX"));
    se_gridY = new QSpinBox;
    se_gridY->setObjectName(QStringLiteral("se_gridY"));
    // The lower bound of 1 keeps a grid step of zero out of the settings; a stored 0 is shown, and
    // saved on OK, as 1.
    for (QSpinBox *s : {se_gridX, se_gridY})
        s->setRange(1, 50);
    gridForm->addRow(ch_displayGrid);
    gridForm->addRow(ch_snapToGrid);
    gridForm->addRow(QStringLiteral("Horizontálně v mm"), se_gridX);
    gridForm->addRow(QStringLiteral("Vertikálně v mm"), se_gridY);
    displayLayout->addWidget(grid);
    auto *colours = new QGroupBox(QStringLiteral("Barvy"));
    auto *coloursForm = new QFormLayout(colours);
    auto panel = [this, coloursForm](const char *name, const QString &label) {
        auto *p = new TColorPanel;
        p->setObjectName(QString::fromLatin1(name));
        p->setMinimumSize(60, 20);
        coloursForm->addRow(label, p);
        // The custom colours of the colour dialog live in the settings.
        connect(p, &TColorPanel::OnBeforeExecute, this, [p] { p->CustomColors = editorEnvironment().CustomColors(); });
        // The colours are written back after the panel's dialog has run. Another panel reads them
        // before its own dialog opens, so it offers the custom colours just defined here.
        connect(p, &TColorPanel::OnAfterExecute, this, [p] { editorEnvironment().SetCustomColors(p->CustomColors); });
        return p;
    };
    p_background = panel("p_background", QStringLiteral("Pozadí"));
    p_dependent = panel("p_dependent", QStringLiteral("Závislá entita"));
    p_independent = panel("p_independent", QStringLiteral("Nezávislá entita"));
    p_identifying = panel("p_identifying", QStringLiteral("Identifikační relace"));
    p_nonIdentifying = panel("p_nonIdentifying", QStringLiteral("Neidentifikační relace"));
    displayLayout->addWidget(colours);
    // This page is the tallest, so it scrolls instead of setting the height of the whole dialog.
    // The tab's widget is therefore the scroll area, and looking up the page widget with indexOf
    // would give -1.
    auto *displayScroll = new QScrollArea;
    displayScroll->setWidget(display);
    displayScroll->setWidgetResizable(true);
    Pages->addTab(displayScroll, QStringLiteral("Defaultní zobrazení"));

    // ---- "Statistika"
    m_statistics = new QPlainTextEdit;
    m_statistics->setObjectName(QStringLiteral("m_statistics"));
    m_statistics->setReadOnly(true);
    Pages->addTab(m_statistics, QStringLiteral("Statistika"));

    // ---- "Rozšířené"
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->viewport()->installEventFilter(this);
    Pages->addTab(ScrollBox1, QStringLiteral("Rozšířené"));
    // The editor of the user variables works inside ScrollBox1, so the box is made first. It has
    // to exist before LoadControls, which asks it to build its controls.
    m_uv = std::make_unique<TUVEdit>(*ScrollBox1, 0, model);

    // ---- "Verifikace"
    auto *verify = new QWidget;
    auto *verifyLayout = new QVBoxLayout(verify);
    ch_lValidBasic = propsCheck("ch_lValidBasic", QStringLiteral("Základní kontrola"));
    ch_lValidERD = propsCheck("ch_lValidERD", QStringLiteral("Kontrolovat ERD"));
    ch_lValidDFD = propsCheck("ch_lValidDFD", QStringLiteral("Kontrolovat DFD"));
    ch_lValidErdDfd = propsCheck("ch_lValidErdDfd", QStringLiteral("Kontrolovat DFD vůči ERD"));
    ch_ValidWarning = propsCheck("ch_ValidWarning", QStringLiteral("Varování"));
    ch_ValidDuplRel = propsCheck("ch_ValidDuplRel", QStringLiteral("Duplicita relací"));
    ch_ValidDuplEnt = propsCheck("ch_ValidDuplEnt", QStringLiteral("Duplicita entit"));
    ch_ValidHint = propsCheck("ch_ValidHint", QStringLiteral("Tipy"));
    for (QCheckBox *c : {ch_lValidBasic, ch_lValidERD, ch_lValidDFD, ch_lValidErdDfd, ch_ValidWarning, ch_ValidDuplRel,
                         ch_ValidDuplEnt, ch_ValidHint})
        verifyLayout->addWidget(c);
    verifyLayout->addStretch();
    Pages->addTab(verify, QStringLiteral("Verifikace"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("b_ok"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("b_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &Tf_razitko::OkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    BindHelpButton(buttons->button(QDialogButtonBox::Help));
    layout->addWidget(buttons);

    connect(b_ruleDefault, &QPushButton::clicked, this, &Tf_razitko::RuleDefaultClicked);
    connect(sb_SetConstraintFK, &QPushButton::clicked, this, &Tf_razitko::SetAllForeignKeyNames);
    connect(sb_SetconstraintPK, &QPushButton::clicked, this, &Tf_razitko::SetAllPrimaryKeyNames);
    connect(b_setstorage, &QPushButton::clicked, this, &Tf_razitko::SetAllStorage);
    connect(b_loadNote, &QPushButton::clicked, this, &Tf_razitko::LoadNoteFromFile);
    connect(b_chooseDoc, &QPushButton::clicked, this, &Tf_razitko::ChooseDocument);
    connect(b_openDoc, &QPushButton::clicked, this, &Tf_razitko::OpenDocumentFile);
    // These two boxes are wired to clicked, which setChecked does not emit. LoadControls therefore
    // calls both handlers itself after it has set the ticks.
    connect(ch_lValidBasic, &QCheckBox::clicked, this, &Tf_razitko::BasicCheckClicked);
    connect(ch_lValidERD, &QCheckBox::clicked, this, &Tf_razitko::ErdCheckClicked);
    // currentIndexChanged also fires when the code fills the list or selects an entry. m_loading
    // tells those changes from the user's, so that merely opening the dialog does not mark the
    // default type as picked.
    connect(cb_DefaultDataType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            m_defaultTypeChanged = true;
    });

    // The two file choosers and the opener are held as function members and tested before they are
    // called. An empty chooser counts as no file chosen, and an empty opener opens nothing.
    ChooseTextFile = [](QWidget *parent, const QString &start) {
        return QFileDialog::getOpenFileName(parent, QString(), start,
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };
    ChooseDocumentFile = [](QWidget *parent, const QString &start) {
        return QFileDialog::getOpenFileName(parent, QString(), start,
                                            QStringLiteral("Doc files (*.doc);;Rtf files (*.rtf);;All files (*)"));
    };
    OpenDocument = [](const QString &fileName) { return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); };

    // Loading comes after the pages, the connections and m_uv, because it sets controls on all the
    // pages and relies on m_loading to quiet the handler connected above.
    LoadControls();
    // The dialog starts on the storage page, found by its widget and not by a number, so adding a
    // tab before it does not change the starting page.
    Pages->setCurrentIndex(Pages->indexOf(storage));
}

Tf_razitko::~Tf_razitko() = default;

// The order here is the index order of the model's VerificationSwitches, not the order on the
// page: DFD is 1 and ERD is 2, while the page shows ERD first. LoadControls and StoreControls both
// walk this array, so a changed order would give the switches of existing models to the wrong
// boxes.
std::array<QCheckBox *, 8> Tf_razitko::verificationBoxes() const
{
    return {ch_lValidBasic, ch_lValidDFD, ch_lValidERD, ch_lValidErdDfd,
            ch_ValidWarning, ch_ValidHint, ch_ValidDuplRel, ch_ValidDuplEnt};
}

// Fills the controls from two sources: the title block fields from the dialog's copy, the settings
// from the live model. m_loading stays set to the end, since refilling the type list changes its
// current index several times.
void Tf_razitko::LoadControls()
{
    m_loading = true;
    const TRazitko &t = *m_copy;
    e_project->setText(t.Project);
    e_model->setText(t.ModelName);
    e_company->setText(t.Company);
    e_author->setText(t.Author);
    e_version->setText(t.Version);
    e_created->setText(dateTimeText(t.Created));
    e_modified->setText(dateTimeText(t.Modified));
    m_poznamka->setPlainText(t.Description.join(u'\n'));
    m_storage->setPlainText(t.Storage.join(u'\n'));
    e_database->setText(m_model.Definition ? m_model.Definition->Name() : QString());

    const TModel &m = m_model;
    // A value beyond the list is shown as its last entry: 5 becomes 2, no synchronization. Passed
    // on unclamped, it would leave the box without a selection, and StoreControls would turn that
    // -1 into 0, full synchronization.
    cb_synchronization->setCurrentIndex(std::min<int>(m.SYNCHRONIZATION, 2));
    p_background->SetColor(m.COLOR);
    p_dependent->SetColor(m.DEFAULTDEPENDENTENTITYCOLOR);
    p_independent->SetColor(m.DEFAULTINDEPENDENTENTITYCOLOR);
    p_identifying->SetColor(m.DEFAULTIDENTIFYINGRELATIONCOLOR);
    p_nonIdentifying->SetColor(m.DEFAULTNONIDENTIFYINGRELATIONCOLOR);
    ch_shadow->setChecked(m.LSHADOW);
    ch_fullRoleName->setChecked(m.LFULLROLENAME);
    ch_physical->setChecked(m.DATATYPE);
    ch_alignColumns->setChecked(m.DEFAULTALIGNINCOLUMNS);
    ch_displayIndexes->setChecked(m.DEFAULTDISPLAYINDEXES);
    ch_relationNames->setChecked(m.DEFAULTDISPLAYRELATIONNAMES);
    ch_highlighting->setChecked(m.DEFAULTSYNTAXHIGHLIGHTING);
    ch_userTypes->setChecked(m.DEFAULTDISPLAYUSERTYPE);
    ch_straightLines->setChecked(m.DEFAULTSTRAIGHTRELATIONLINES);
    se_zoom->setValue(m.ZOOM);
    // The same clamp for the display level: values above 3 show as attributes, the most detailed
    // entry.
    cb_displayLevel->setCurrentIndex(std::min<int>(m.DISPLAYLEVEL, 3));
    ch_displayGrid->setChecked(m.DEFAULTDISPLAYGRID);
    ch_snapToGrid->setChecked(m.DEFAULTSNAPTOGRID);
    se_gridX->setValue(m.DEFAULTGRIDSIZEX);
    se_gridY->setValue(m.DEFAULTGRIDSIZEY);
    ch_pkIndicator->setChecked(m.DEFAULTDISPLAYPKINDICATOR);
    ch_fkIndicator->setChecked(m.DEFAULTDISPLAYFKINDICATOR);
    e_fkConstraint->setText(m.DefaultFkName);
    e_pkConstraint->setText(m.RULEPKCONSTRAINTNAME);
    e_ruleTable->setText(m.RULETABLENAME);
    e_ruleColumn->setText(m.RULECOLNAME);
    e_ruleDict->setText(m.RULEDICTNAME);
    e_relationRule->setText(m.RULERELNAME);
    const auto boxes = verificationBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(m.VerificationSwitches[i]);
    e_docFile->setText(m.DOCFILENAME);
    // The order of these two calls matters. ErdCheckClicked enables the duplicate boxes by the ERD
    // tick alone; BasicCheckClicked then corrects them by both ticks. The other way round, a model
    // with the basic check off and ERD on would open with the duplicate boxes enabled.
    ErdCheckClicked();
    BasicCheckClicked();
    ch_synchParciality->setChecked(m.SYNCHPARCIALITY);

    // The counts are taken while loading and are not refreshed while the dialog is open.
    m_statistics->setPlainText(QStringList{
        QStringLiteral("Počet uživatelských datových typů %1").arg(m.DictTypes.Count()),
        QStringLiteral("Počet entit %1").arg(m.Entities.Count()),
        QStringLiteral("Počet atributů %1").arg(m.Attributes.Count()),
        QStringLiteral("Počet relací %1").arg(m.Relations.Count()),
        QStringLiteral("Počet indexů %1").arg(m.Indexes.Count()),
        QStringLiteral("Počet alternativních klíčů %1").arg(m.AlterKeys.Count()),
    }.join(u'\n'));

    // The list is emptied first, so loading again does not double the entries. Each entry carries
    // the type's id as its data, and StoreControls reads that back instead of the name or the
    // position.
    cb_DefaultDataType->clear();
    const qint32 defaultType = m.GetDefaultDataTypeId();
    int selected = -1;
    if (m.DataTypes) {
        for (const TBase *type : *m.DataTypes) {
            if (type->ID() == defaultType)
                selected = cb_DefaultDataType->count();
            cb_DefaultDataType->addItem(type->Name(), type->ID());
        }
    }
    // A combo box selects its first entry by itself when an empty list is filled. Setting the
    // index explicitly, to -1 when the model's default type is not among the types, keeps the
    // first type from being shown as the default.
    cb_DefaultDataType->setCurrentIndex(selected);

    // The variables are loaded before they are copied, so that the copy does not start from a list
    // not yet read. From here on the page works on m_userVars, and the model's own variables wait
    // for the commit in done.
    m_model.UserVars.EnsureLoaded();
    m_userVars.Assign(m_model.UserVars);
    m_uv->BuildControls(m_userVars);
    m_loading = false;
}

// Gathers the controls for done to commit. The created and modified times and the database name
// are not read back, as they are for display. The shared default type at the end is the exception
// that takes effect here, before the commit.
void Tf_razitko::StoreControls()
{
    TRazitko &t = *m_copy;
    t.Project = e_project->text();
    t.ModelName = e_model->text();
    t.Company = e_company->text();
    t.Author = e_author->text();
    t.Version = e_version->text();
    t.Description = memoLines(m_poznamka);
    t.Storage = memoLines(m_storage);

    // The model's settings wait for OK, which hands them to the document.
    m_settings = m_model.SettingsForEdit();
    // The edit starts from the model's present settings, so a setting without a control on these
    // pages passes through as it was.
    TModel::TSettingsEdit &m = m_settings;
    // With no entry selected the index is -1, which would become 255 as a quint8; max turns it
    // into 0.
    m.SYNCHRONIZATION = quint8(std::max(0, cb_synchronization->currentIndex()));
    m.COLOR = p_background->Color();
    m.DEFAULTDEPENDENTENTITYCOLOR = p_dependent->Color();
    m.DEFAULTINDEPENDENTENTITYCOLOR = p_independent->Color();
    m.DEFAULTIDENTIFYINGRELATIONCOLOR = p_identifying->Color();
    m.DEFAULTNONIDENTIFYINGRELATIONCOLOR = p_nonIdentifying->Color();
    m.LSHADOW = ch_shadow->isChecked();
    m.LFULLROLENAME = ch_fullRoleName->isChecked();
    m.DATATYPE = ch_physical->isChecked();
    m.DEFAULTALIGNINCOLUMNS = ch_alignColumns->isChecked();
    m.DEFAULTDISPLAYINDEXES = ch_displayIndexes->isChecked();
    m.DEFAULTDISPLAYRELATIONNAMES = ch_relationNames->isChecked();
    m.DEFAULTSYNTAXHIGHLIGHTING = ch_highlighting->isChecked();
    m.DEFAULTDISPLAYUSERTYPE = ch_userTypes->isChecked();
    m.DEFAULTSTRAIGHTRELATIONLINES = ch_straightLines->isChecked();
    m.ZOOM = quint8(se_zoom->value());
    m.DISPLAYLEVEL = quint8(std::max(0, cb_displayLevel->currentIndex()));
    m.DEFAULTDISPLAYGRID = ch_displayGrid->isChecked();
    m.DEFAULTSNAPTOGRID = ch_snapToGrid->isChecked();
    m.DEFAULTGRIDSIZEX = se_gridX->value();
    m.DEFAULTGRIDSIZEY = se_gridY->value();
    m.DEFAULTDISPLAYPKINDICATOR = ch_pkIndicator->isChecked();
    m.DEFAULTDISPLAYFKINDICATOR = ch_fkIndicator->isChecked();
    m.DefaultFkName = e_fkConstraint->text();
    m.RULEPKCONSTRAINTNAME = e_pkConstraint->text();
    m.RULETABLENAME = e_ruleTable->text();
    m.RULECOLNAME = e_ruleColumn->text();
    m.RULEDICTNAME = e_ruleDict->text();
    m.RULERELNAME = e_relationRule->text();
    const auto boxes = verificationBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        m.VerificationSwitches[i] = boxes[i]->isChecked();
    m.DOCFILENAME = e_docFile->text();
    // StoreValues moves the typed values into m_userVars, and SaveToLines must follow it, or the
    // lines would be made from the values before this edit.
    m_uv->StoreValues(m_userVars);
    m_userVars.SaveToLines();
    m.SYNCHPARCIALITY = ch_synchParciality->isChecked();

    // The default type is the user's override of the definition, shared by
    // every model bound to it: only a type the user picked is written.
    const bool picked = m_defaultTypeChanged && cb_DefaultDataType->currentIndex() >= 0;
    // Neither flag set means the type was left alone and the shared override is not touched, even
    // if the list shows no selection. A pick wins over the reset: after the defaults button a type
    // chosen by hand is the one written. If the reset left the list without a selection, picked is
    // false and the definition's own type is written, or 0 without a definition.
    if (picked || m_defaultTypeReset) {
        // Without a custom definition there is nowhere to keep the override, and the choice is
        // passed over.
        if (TCustomModelDef *custom = m_model.GetCustomModelDef()) {
            custom->DefaultTypeId = picked ? cb_DefaultDataType->currentData().toInt()
                                           : (m_model.Definition ? m_model.Definition->DefaultTypeId : 0);
            const QString file = editorEnvironment().UserDefinitionFile();
            TCustomList_Sady *overrides = m_model.Settings().CustomDefinitions();
            if (file.isEmpty()) {
                ShowErrorMessage(QStringLiteral("Soubor uživatelských definic není nastaven, "
                                                "defaultní datový typ platí jen do ukončení programu."));
            } else if (overrides) {
                try {
                    // By now the override in memory holds the new type. A failed save is reported
                    // and goes no further: the type stays set, and OK continues with the rest of
                    // the settings.
                    overrides->SaveToFile(file);
                } catch (const EBrindleError &e) {
                    ShowErrorMessage(e.message());
                }
            }
        }
    }
}

// Accepted is the flag done looks at, and accept calls done, so both the flag and the gathered
// values must be ready before accept.
void Tf_razitko::OkClicked()
{
    Accepted = true;
    StoreControls();
    accept();
}

// OK and Cancel both end here, which makes it the one place that commits. The commit comes before
// the base call, because that hides the dialog and emits its signals, and whoever listens should
// find the model already changed.
void Tf_razitko::done(int result)
{
    // The bare name is the dialog's bool member, which hides QDialog's enumerator; the qualified
    // one is the result code. Both must agree, so an accept that did not come through OkClicked
    // commits nothing and leaves the flag false.
    if (Accepted && result == QDialog::Accepted) {
        m_model.CommitModelSettings(*m_copy, m_settings, m_userVars);
    } else {
        Accepted = false;
    }
    TForm_predek::done(result);
}

// Puts the program's default rules and the definition's default type into the controls. The
// constraint and relation name fields are left alone. The rules reach the model through the usual
// path on OK.
void Tf_razitko::RuleDefaultClicked()
{
    const TDocumentSettings &s = m_model.Settings().DocumentSettings();
    e_ruleTable->setText(s.RuleTableName);
    e_ruleColumn->setText(s.RuleColName);
    e_ruleDict->setText(s.RuleDictName);
    // The definition's own default type is chosen in the list; the shared
    // override takes it only on OK, so Cancel leaves every model's default.
    const qint32 own = m_model.Definition ? m_model.Definition->DefaultTypeId : 0;
    // The flag's former value is restored rather than set to false, so the method would also work
    // if it were called during loading. While it is set, the selection below does not count as the
    // user's pick.
    const bool loading = m_loading;
    m_loading = true;
    // findData gives -1 for a type that is not in the list, which clears the selection.
    cb_DefaultDataType->setCurrentIndex(cb_DefaultDataType->findData(own));
    m_loading = loading;
    // Records the reset for StoreControls, since the quieted selection above leaves
    // m_defaultTypeChanged as it was.
    m_defaultTypeReset = true;
}

// The three buttons below change the model's objects at once, as their
// questions say; Cancel does not take them back.
void Tf_razitko::SetAllForeignKeyNames() { m_model.SetAllForeignKeyConstraintNames(e_fkConstraint->text()); }

// Takes the text as it stands in the field now, whether or not it has been saved as the model's
// default.
void Tf_razitko::SetAllPrimaryKeyNames() { m_model.SetAllPrimaryKeyConstraintNames(e_pkConstraint->text()); }

void Tf_razitko::SetAllStorage() { m_model.SetAllEntityStorage(memoLines(m_storage)); }

// Replaces the whole note with a file's text. No file chosen, or one that cannot be opened, leaves
// the note as it was.
void Tf_razitko::LoadNoteFromFile()
{
    const QString fileName = ChooseTextFile ? ChooseTextFile(this, QString()) : QString();
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(fileName, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // A text file of this program's users is UTF-8 or the Central European
    // code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result is converted to QString, so the error flag below is valid
    // because of the declared type; with auto it would be asked before anything was decoded. Being
    // stateless, the decoder also reports a character cut off at the end of the file.
    QString text = utf8.decode(bytes);
    // Text in the code page rarely passes as UTF-8. For example "á" is the byte E1 there, which
    // UTF-8 reads as the start of three bytes, so an ordinary letter after it is an error and the
    // bytes are decoded again from the beginning.
    if (utf8.hasError()) {
        QStringDecoder cp1250("windows-1250");
        // Not every Qt build knows this code page. Latin-1 is the last resort because it maps each
        // byte to a character and cannot fail, though some Czech letters come out wrong.
        text = cp1250.isValid() ? cp1250.decode(bytes) : QString::fromLatin1(bytes);
    }
    // Windows line ends become single newlines, the separator memoLines splits at: "a\r\nb" is
    // stored as "a" and "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // This changes the control alone; the model receives the note on OK.
    m_poznamka->setPlainText(text);
}

void Tf_razitko::ChooseDocument()
{
    // The chooser starts from the present name, and a cancelled choice returns an empty one, which
    // keeps the field as it is.
    const QString fileName = ChooseDocumentFile ? ChooseDocumentFile(this, e_docFile->text()) : QString();
    if (!fileName.isEmpty())
        e_docFile->setText(fileName);
}

void Tf_razitko::OpenDocumentFile()
{
    // The name comes from the model file: only an existing document is
    // handed to the desktop, never a program.
    const QString fileName = e_docFile->text();
    // An empty answer means the document may be opened; otherwise the answer is the message to
    // show. The name tested is the one in the field, so a document just chosen can be opened
    // before OK.
    const QString refusal = DocumentFileRefusal(fileName);
    if (!refusal.isEmpty()) {
        ShowErrorMessage(refusal);
        return;
    }
    if (OpenDocument && !OpenDocument(fileName))
        ShowErrorMessage(QStringLiteral("Soubor \"%1\" se nepodařilo otevřít.").arg(fileName));
}

// Without the basic check the other checks are disabled but keep their ticks, and StoreControls
// saves those ticks all the same. The duplicate checks need the ERD check too: basic on with ERD
// off leaves both of them disabled.
void Tf_razitko::BasicCheckClicked()
{
    const bool basic = ch_lValidBasic->isChecked();
    for (QCheckBox *c : {ch_lValidERD, ch_lValidDFD, ch_lValidErdDfd, ch_ValidWarning, ch_ValidHint})
        c->setEnabled(basic);
    const bool duplicates = basic && ch_lValidERD->isChecked();
    ch_ValidDuplRel->setEnabled(duplicates);
    ch_ValidDuplEnt->setEnabled(duplicates);
}

// The basic tick need not be tested here: the ERD box can be clicked only while it is enabled,
// which means the basic check is on. LoadControls, which calls this without a click, runs
// BasicCheckClicked afterwards for that reason.
void Tf_razitko::ErdCheckClicked()
{
    ch_ValidDuplRel->setEnabled(ch_lValidERD->isChecked());
    ch_ValidDuplEnt->setEnabled(ch_lValidERD->isChecked());
}

// A double click with Ctrl held opens the text of a memo, or of the user variables, in a separate
// editor. Other events go on to the base class.
bool Tf_razitko::eventFilter(QObject *watched, QEvent *event)
{
    // The event's own modifiers: what was held when this click was made.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier)) {
        for (QPlainTextEdit *memo : {m_poznamka, m_storage}) {
            if (memo && watched == memo->viewport()) {
                QStringList lines = memo->toPlainText().split(u'\n');
                // The memo is rewritten only when the editor reports success, so a cancelled edit
                // keeps the text and its undo history, which setPlainText would clear.
                if (EditStringsInEditor(this, lines))
                    memo->setPlainText(lines.join(u'\n'));
                // The event is consumed even after a cancelled edit; passed on, it would also
                // select a word in the memo.
                return true;
            }
        }
        if (ScrollBox1 && watched == ScrollBox1->viewport()) {
            // The text editor is given the dialog's own copy of the variables, so what it changes
            // there still waits for OK.
            m_uv->EditAsText(this, m_userVars);
            return true;
        }
    }
    return TForm_predek::eventFilter(watched, event);
}
