/*
 * Reads a template export file, shows its templates and editors as a tree with check boxes, and
 * imports what is marked to the levels picked in the combo boxes. LoadFile fills the file held by
 * m_import; buildTree, setLoaded and RefreshClashMarks then bring the window in line with it, in
 * that order. The tree items keep raw pointers into that file, so the tree is rebuilt after a load
 * or a bulk import. readChoices copies the controls into the import core before clashes are worked
 * out or an import starts. Ticks go straight into the objects, except while m_filling is set.
 */
#include "templates_import.h"
#include "tool_row.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "scripting/ScriptHost.h"
#include "shell/glob.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

// ================================================================ confirm

Tf_sablony_import_confirm::Tf_sablony_import_confirm(QWidget *owner, const QString &fileDatabase,
                                                     const QString &modelDatabase)
    : TForm_predek(owner, QString())
{
    setObjectName(QStringLiteral("f_sablony_import_confirm"));
    setWindowTitle(QStringLiteral("Kam importovat"));
    auto *layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Šablony jsou pro %1, \r\nale aktuální model je v %2").arg(fileDatabase, modelDatabase),
                       this);
    layout->addWidget(Label);
    auto *group = new QGroupBox(QStringLiteral("Výběr"), this);
    auto *groupLayout = new QVBoxLayout(group);
    // The order of the texts is the answer code: the index of the checked button becomes m_answer,
    // so 0 is the file's database, 1 the model's and 2 no import. Reordering them changes what
    // RunImport passes on to the import.
    const QString texts[3] = {QStringLiteral("Naimportovat do %1").arg(fileDatabase),
                              QStringLiteral("Naimportovat do %1").arg(modelDatabase), QStringLiteral("Neimportovat")};
    for (int i = 0; i < 3; ++i) {
        Items[i] = new QRadioButton(texts[i], group);
        groupLayout->addWidget(Items[i]);
    }
    // With the first button preselected, OK without another click answers 0.
    Items[0]->setChecked(true);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The answer is taken over here and nowhere else, so Cancel or closing the window leaves
    // m_answer at its initial 2, whichever button is checked.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        for (int i = 0; i < 3; ++i)
            if (Items[i]->isChecked())
                m_answer = i;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ================================================================= import

namespace {

// These roles are set on the leaves alone. A heading has none of them, so its kind reads as 0 and
// its pointers as null, and the code that walks the tree passes over it.
constexpr int ImportObjectRole = Qt::UserRole + 1;
constexpr int ImportKindRole = Qt::UserRole + 2;   // 1 template, 2 editor
constexpr int ImportLevelRole = Qt::UserRole + 3;  // source level, -1 in a set
// The set a leaf was listed under, or null for a leaf from one of the plain level lists.
constexpr int ImportSetRole = Qt::UserRole + 4;

// Each entry carries its level as item data, and readChoices reads that data, not the index. The
// entries can therefore differ between expert and normal mode without shifting the meaning of a
// choice.
void fillLevelChoice(QComboBox *combo, bool expert, int selected)
{
    combo->addItem(QStringLiteral("Systémové uživatelské šablony"), int(tlUserGlobal));
    combo->addItem(QStringLiteral("Uživatelské šablony pro databázi"), int(tlUserDatabase));
    combo->addItem(QStringLiteral("Šablony pro model"), int(tlModel));
    if (expert) {
        combo->addItem(QStringLiteral("Šablony pro databázi !!"), int(tlDatabase));
        combo->addItem(QStringLiteral("Systémové šablony !!"), int(tlSystem));
    }
    // findData gives -1 for a level that is not offered. With selected = tlSystem and no expert
    // mode, max(0, -1) picks index 0, which is tlUserGlobal.
    combo->setCurrentIndex(std::max(0, combo->findData(selected)));
}

// The data values do not follow the order of the entries: selected = 0 is found at index 1, the
// editors of the model. Read the choice through currentData, as readChoices does.
void fillEditorChoice(QComboBox *combo, bool expert, int selected)
{
    combo->addItem(QStringLiteral("Editory pro databází"), 1);
    combo->addItem(QStringLiteral("Editory pro model"), 0);
    if (expert)
        combo->addItem(QStringLiteral("Systémové editory pro databázi !!"), 2);
    combo->setCurrentIndex(std::max(0, combo->findData(selected)));
}

} // namespace

// Builds the import core first, as setLoaded at the end already reads its file, then the pages,
// the contents of the combos, the signal connections and last the default dialogs. The widgets are
// given object names by which they can be found.
Tf_sablony_import::Tf_sablony_import(QWidget *owner, TTempList *workingEditors, TModel &model,
                                     TTemplateToolsEnvironment environment)
    : TForm_predek(owner, QStringLiteral("TemplatesImport"))
    , m_model(model)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("f_sablony_import"));
    setWindowTitle(QStringLiteral("Import šablon a proměnných"));
    TTemplateImportContext context;
    context.Model = &model;
    context.SystemSets = m_env.SystemSets;
    context.UserSets = m_env.UserSets;
    context.WorkingEditors = workingEditors;
    context.Expert = m_env.Expert;
    // There may be no global settings; StartEventEnabled then keeps the default of the context.
    if (TGlobal *g = GlobalSettingsIfAny())
        context.StartEventEnabled = g->StartEventEnabled;
    // Looks the settings up again when called instead of keeping the pointer from above, and saves
    // at once so that the switch outlasts the session. Without settings it does nothing.
    context.EnableStartEvent = [] {
        if (TGlobal *g = GlobalSettingsIfAny()) {
            g->StartEventEnabled = true;
            g->SaveSettings(false);
        }
    };
    context.LanguageName = [](int id) { return scriptHost().GetScriptLanguageName(id); };
    // The context is moved from here and must not be used below this line.
    m_import = std::make_unique<TTemplateImport>(std::move(context));

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    // Stores the new button through the reference into the member, and uses the one text as both
    // caption and hint.
    auto button = [this, tools](QToolButton *&b, const char *name, const QString &text) {
        AddToolButton(this, tools, b, name, text, text);
    };
    button(sb_load, "sb_load", QStringLiteral("Načíst"));
    button(sb_run, "sb_run", QStringLiteral("Import"));
    tools->addStretch();
    layout->addLayout(tools);

    Pages = new QTabWidget(this);
    Tree = new QTreeWidget;
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(2);
    Tree->setHeaderLabels({QString(), QStringLiteral("Kategorie")});
    Pages->addTab(Tree, QStringLiteral("Import"));

    auto *settingsPage = new QWidget;
    auto *settingsLayout = new QVBoxLayout(settingsPage);
    auto *templates = new QGroupBox(QStringLiteral("Šablony"), settingsPage);
    auto *templatesForm = new QFormLayout(templates);
    // Sets the member and also returns it, so that creating a combo and adding its row fit in one
    // call.
    auto combo = [](QComboBox *&c, const char *name, QWidget *parent) {
        c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    templatesForm->addRow(QStringLiteral("Šablony pro model"), combo(cb_templmodel, "cb_templmodel", templates));
    templatesForm->addRow(QStringLiteral("Uživatelské šablony pro databázi"), combo(cb_templdbuser, "cb_templdbuser", templates));
    templatesForm->addRow(QStringLiteral("Systémové uživatelské šablony"), combo(cb_templsysuser, "cb_templsysuser", templates));
    ExpertPanel = new QWidget(templates);
    auto *expertForm = new QFormLayout(ExpertPanel);
    expertForm->setContentsMargins(0, 0, 0, 0);
    expertForm->addRow(QStringLiteral("Šablony pro databázi"), combo(cb_templdb, "cb_templdb", ExpertPanel));
    expertForm->addRow(QStringLiteral("Systémove šablony"), combo(cb_templSys, "cb_templSys", ExpertPanel));
    templatesForm->addRow(ExpertPanel);
    templatesForm->addRow(QStringLiteral("Při shodě názvů"), combo(cb_templconfirm, "cb_templconfirm", templates));
    settingsLayout->addWidget(templates);
    auto *editors = new QGroupBox(QStringLiteral("Editory proměnných"), settingsPage);
    auto *editorsForm = new QFormLayout(editors);
    editorsForm->addRow(QStringLiteral("Uživatelské editory pro databázi"), combo(cb_EditorDbUser, "cb_EditorDbUser", editors));
    editorsForm->addRow(QStringLiteral("Editory pro model"), combo(cb_EditorModel, "cb_EditorModel", editors));
    settingsLayout->addWidget(editors);
    settingsLayout->addStretch();
    Pages->addTab(settingsPage, QStringLiteral("Nastavení"));

    auto *expertPage = new QWidget;
    auto *expertLayout = new QVBoxLayout(expertPage);
    ch_system = new QCheckBox(QStringLiteral("Importovat jako systémovy"), expertPage);
    ch_system->setObjectName(QStringLiteral("ch_system"));
    expertLayout->addWidget(ch_system);
    auto *allRow = new QHBoxLayout;
    ch_AllTemplToDb = new QCheckBox(QStringLiteral("Všechny šablony a editory převést do databáze"), expertPage);
    ch_AllTemplToDb->setObjectName(QStringLiteral("ch_AllTemplToDb"));
    allRow->addWidget(ch_AllTemplToDb);
    allRow->addWidget(combo(cb_AllTemplToDb, "cb_AllTemplToDb", expertPage), 1);
    expertLayout->addLayout(allRow);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(QStringLiteral("Adresář"), expertPage));
    e_Directory = new QLineEdit(expertPage);
    e_Directory->setObjectName(QStringLiteral("e_Directory"));
    dirRow->addWidget(e_Directory, 1);
    sb_SelectDirectory = new QToolButton(expertPage);
    sb_SelectDirectory->setObjectName(QStringLiteral("sb_SelectDirectory"));
    sb_SelectDirectory->setText(QStringLiteral("..."));
    dirRow->addWidget(sb_SelectDirectory);
    expertLayout->addLayout(dirRow);
    m_FileList = new QPlainTextEdit(expertPage);
    m_FileList->setObjectName(QStringLiteral("m_FileList"));
    expertLayout->addWidget(m_FileList, 1);
    sb_HromadnyImport = new QToolButton(expertPage);
    sb_HromadnyImport->setObjectName(QStringLiteral("sb_HromadnyImport"));
    sb_HromadnyImport->setText(QStringLiteral("Hromadný import"));
    expertLayout->addWidget(sb_HromadnyImport);
    // The index is kept because the page is hidden further down when expert mode is off.
    const int expertTab = Pages->addTab(expertPage, QStringLiteral("Expertsonly"));

    auto *packagePage = new QWidget;
    auto *packageForm = new QFormLayout(packagePage);
    auto field = [packagePage, packageForm](QLineEdit *&e, const QString &label) {
        e = new QLineEdit(packagePage);
        e->setReadOnly(true);
        packageForm->addRow(label, e);
    };
    field(e_name, QStringLiteral("Název"));
    field(e_version, QStringLiteral("Verze"));
    field(e_author, QStringLiteral("Autor"));
    field(e_company, QStringLiteral("Společnost"));
    Pages->addTab(packagePage, QStringLiteral("Balíček"));
    m_poznamka = new QPlainTextEdit;
    m_poznamka->setReadOnly(true);
    Pages->addTab(m_poznamka, QStringLiteral("Poznámky"));
    layout->addWidget(Pages, 1);
    resize(600, 480);

    // FormCreate.
    ExpertPanel->setVisible(m_env.Expert);
    // The tab is hidden, not removed, so its controls exist in either mode and readChoices can
    // read ch_system without a null check.
    Pages->setTabVisible(expertTab, m_env.Expert);
    // A default-constructed set of choices supplies the preselection, so the window starts from
    // the core's own defaults and they are not repeated here.
    const TTemplateImportChoices defaults;
    fillLevelChoice(cb_templmodel, m_env.Expert, defaults.ModelTemplatesTo);
    fillLevelChoice(cb_templdbuser, m_env.Expert, defaults.UserDbTemplatesTo);
    fillLevelChoice(cb_templsysuser, m_env.Expert, defaults.SystemUserTemplatesTo);
    fillLevelChoice(cb_templdb, m_env.Expert, defaults.DbTemplatesTo);
    fillLevelChoice(cb_templSys, m_env.Expert, defaults.SystemTemplatesTo);
    fillEditorChoice(cb_EditorDbUser, m_env.Expert, defaults.UserDbEditorsTo);
    fillEditorChoice(cb_EditorModel, m_env.Expert, defaults.ModelEditorsTo);
    // readChoices takes index 1 as Replace, so the order of these two entries matters.
    cb_templconfirm->addItems({QStringLiteral("Přidat"), QStringLiteral("Nahradit")});
    if (m_env.SystemSets)
        for (const TModelDef *def : *m_env.SystemSets)
            cb_AllTemplToDb->addItem(def->Name(), def->ID());
    // Not offered: the definitions named by each set decide.
    ch_AllTemplToDb->setEnabled(false);
    cb_AllTemplToDb->setEnabled(false);

    // Where a template goes decides whether its name clashes, so a new target recomputes the
    // marks. The connections are made after the combos are filled; otherwise adding the first
    // entry to an empty combo would change its index and start a refresh while other combos are
    // still empty.
    for (QComboBox *c : {cb_templmodel, cb_templdbuser, cb_templsysuser})
        connect(c, &QComboBox::currentIndexChanged, this, &Tf_sablony_import::RefreshClashMarks);
    connect(ch_system, &QCheckBox::toggled, this, &Tf_sablony_import::RefreshClashMarks);
    connect(Tree, &QTreeWidget::itemChanged, this, &Tf_sablony_import::itemChanged);
    // The dialog function is looked up at the click, so one assigned after construction is the one
    // used. An empty name means Cancel and leaves the loaded file as it is.
    connect(sb_load, &QToolButton::clicked, this, [this] {
        const QString file = AskOpenFile ? AskOpenFile() : QString();
        if (!file.isEmpty())
            LoadFile(file);
    });
    connect(sb_run, &QToolButton::clicked, this, &Tf_sablony_import::RunImport);
    connect(sb_HromadnyImport, &QToolButton::clicked, this, &Tf_sablony_import::RunBulkImport);
    connect(sb_SelectDirectory, &QToolButton::clicked, this, [this] {
        // The typed text is used as the starting folder only if it is an existing directory;
        // otherwise the dialog gets an empty start.
        const QString start = QFileInfo(e_Directory->text()).isDir() ? e_Directory->text() : QString();
        const QString dir = AskDirectory ? AskDirectory(start) : QString();
        if (!dir.isEmpty())
            e_Directory->setText(dir);
    });
    AskOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Import šablon"), QString(),
                                            QStringLiteral("Soubory pro export šablon (*.te2);;Všechny soubory (*)"));
    };
    AskDirectory = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Adresář"), start);
    };
    // The result of exec is not needed: without OK, Answer() still returns 2.
    AskTarget = [this](const QString &fileDatabase, const QString &modelDatabase) {
        Tf_sablony_import_confirm confirm(this, fileDatabase, modelDatabase);
        confirm.exec();
        return confirm.Answer();
    };
    // Starts with the import button and the level combos disabled, as no file has been read yet.
    setLoaded(false);
}

Tf_sablony_import::~Tf_sablony_import() = default;

// Copies the controls into the core's Choices. RefreshClashMarks, RunImport and RunBulkImport call
// it first, so that they work with what the window shows. Disabled combos are read too, which is
// how their preselected values reach the core.
void Tf_sablony_import::readChoices()
{
    TTemplateImportChoices &c = m_import->Choices;
    c.ModelTemplatesTo = cb_templmodel->currentData().toInt();
    c.UserDbTemplatesTo = cb_templdbuser->currentData().toInt();
    c.SystemUserTemplatesTo = cb_templsysuser->currentData().toInt();
    c.DbTemplatesTo = cb_templdb->currentData().toInt();
    c.SystemTemplatesTo = cb_templSys->currentData().toInt();
    c.UserDbEditorsTo = cb_EditorDbUser->currentData().toInt();
    c.ModelEditorsTo = cb_EditorModel->currentData().toInt();
    c.Replace = cb_templconfirm->currentIndex() == 1;
    // The check box lies on the expert page; testing Expert as well keeps the flag false in normal
    // mode whatever the box holds.
    c.AsSystem = m_env.Expert && ch_system->isChecked();
}

// Brings the buttons, combos and package fields in line with m_import->File. It reads the file
// even when loaded is false, so call it after the file has changed, not before.
void Tf_sablony_import::setLoaded(bool loaded)
{
    const TTemplateExportFile &f = m_import->File;
    sb_run->setEnabled(loaded);
    // A package leaves the choice between adding and replacing locked, although readChoices still
    // passes on its current value.
    cb_templconfirm->setEnabled(loaded && !f.IsPackage);
    const bool older = loaded && !f.IsPackage && f.OldForm;
    // A combo opens only for a level the file holds. An older file with just ModelTemplates and
    // UserDbEditors enables cb_templmodel and cb_EditorDbUser and leaves the other five disabled.
    const std::pair<QComboBox *, bool> choices[] = {
        {cb_templmodel, !f.ModelTemplates.empty()},    {cb_templdbuser, !f.UserDbTemplates.empty()},
        {cb_templsysuser, !f.SystemUserTemplates.empty()}, {cb_templdb, !f.DbTemplates.empty()},
        {cb_templSys, !f.SystemTemplates.empty()},       {cb_EditorDbUser, !f.UserDbEditors.empty()},
        {cb_EditorModel, !f.ModelEditors.empty()},
    };
    // Only a file of the older form, not a package, has levels to choose
    // for; any other keeps the defaults.
    for (const auto &choice : choices)
        choice.first->setEnabled(older && choice.second);
    e_name->setText(f.IsPackage ? f.PackageName : QString());
    e_version->setText(f.IsPackage ? f.Version : QString());
    e_author->setText(f.IsPackage ? f.Author : QString());
    e_company->setText(f.IsPackage ? f.Company : QString());
    // Unlike the four fields above, the description is shown for plain files as well as for
    // packages.
    m_poznamka->setPlainText(f.Description);
}

// Rebuilds the whole tree from m_import->File. Setting check states and texts emits itemChanged,
// so m_filling stays set until the tree is complete and the marks are only read here, not written
// back.
void Tf_sablony_import::buildTree()
{
    m_filling = true;
    Tree->clear();
    const TTemplateExportFile &f = m_import->File;
    const QStringList &categories = ScriptCategoryCaptions();
    // Adds one checkable leaf. Kind and object pointer belong together: itemChanged and
    // RefreshClashMarks pick the type to cast the pointer to by the kind, so a wrong kind would
    // make them write into the wrong type of object.
    auto leaf = [&categories](QTreeWidgetItem *parent, TBase *object, int kind, int level, const TTmpSada *set) {
        auto *item = new QTreeWidgetItem(parent, {object->Name()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(0, ImportObjectRole, QVariant::fromValue(static_cast<void *>(object)));
        item->setData(0, ImportKindRole, kind);
        item->setData(0, ImportLevelRole, level);
        // QVariant carries a plain void pointer, hence the const_cast; the set is read back as
        // const in RefreshClashMarks.
        item->setData(0, ImportSetRole, QVariant::fromValue(const_cast<void *>(static_cast<const void *>(set))));
        if (kind == 1) {
            auto *t = static_cast<TTemplate *>(object);
            item->setCheckState(0, t->ExportMark ? Qt::Checked : Qt::Unchecked);
            // A category outside the caption list leaves the second column blank instead of
            // reading past its end.
            if (t->Category >= 0 && t->Category < categories.size())
                item->setText(1, categories.at(t->Category));
        } else {
            item->setCheckState(0, static_cast<TUserEdit *>(object)->ExportMark ? Qt::Checked : Qt::Unchecked);
        }
    };
    // Lists the sets of one kind under a heading for each database. The same file list is passed
    // once for templates and once for editors, and the kind test splits it.
    auto sets = [&](QTreeWidgetItem *parent, const TListTmpSady &list, int kind, tlist_sady_predek *definitions) {
        for (const auto &set : list) {
            if (set->Kind != (kind == 1 ? TTmpSada::kTemplates : TTmpSada::kEditors))
                continue;
            // A set is shown only if its DatabaseId is known to the given definitions. With an
            // unknown id, or no definitions list, it gets neither a heading nor leaves.
            TModelDefAbs *def = definitions ? definitions->FindById(set->DatabaseId) : nullptr;
            if (!def)
                continue;
            auto *defNode = new QTreeWidgetItem(parent, {def->Name()});
            if (kind == 1)
                for (const auto &t : set->Templates)
                    leaf(defNode, t.get(), 1, -1, set.get());
            else
                for (const auto &e : set->Editors)
                    leaf(defNode, e.get(), 2, -1, set.get());
        }
    };
    auto *templatesRoot = new QTreeWidgetItem(Tree, {QStringLiteral("Šablony")});
    // The system branches appear in expert mode only, so ItemOf finds no item for their objects in
    // normal mode.
    if (m_env.Expert)
        sets(new QTreeWidgetItem(templatesRoot, {QStringLiteral("Šablony pro databázi")}), f.SystemSets, 1, m_env.SystemSets);
    sets(new QTreeWidgetItem(templatesRoot, {QStringLiteral("Uživatelské šablony pro databázi")}), f.UserSets, 1,
         m_env.UserSets);
    if (m_env.Expert) {
        auto *system = new QTreeWidgetItem(templatesRoot, {QStringLiteral("Systémové šablony")});
        for (const auto &t : f.SystemTemplates)
            leaf(system, t.get(), 1, tlSystem, nullptr);
    }
    auto *systemUser = new QTreeWidgetItem(templatesRoot, {QStringLiteral("Systémové uživatelské šablony")});
    for (const auto &t : f.SystemUserTemplates)
        leaf(systemUser, t.get(), 1, tlUserGlobal, nullptr);
    auto *editorsRoot = new QTreeWidgetItem(Tree, {QStringLiteral("Editory")});
    if (m_env.Expert)
        sets(new QTreeWidgetItem(editorsRoot, {QStringLiteral("Systémové editory pro databázi")}), f.SystemSets, 2,
             m_env.SystemSets);
    sets(new QTreeWidgetItem(editorsRoot, {QStringLiteral("Editory pro databází")}), f.UserSets, 2, m_env.UserSets);
    Tree->expandAll();
    m_filling = false;
}

// Writes the tick into the object's ExportMark, which is also where buildTree takes it from, so
// ticks survive a rebuild as long as the objects do. Headings have kind 0 and fall through both
// tests.
void Tf_sablony_import::itemChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != 0)
        return;
    const bool marked = item->checkState(0) == Qt::Checked;
    void *object = item->data(0, ImportObjectRole).value<void *>();
    if (item->data(0, ImportKindRole).toInt() == 1)
        static_cast<TTemplate *>(object)->ExportMark = marked;
    else if (item->data(0, ImportKindRole).toInt() == 2)
        static_cast<TUserEdit *>(object)->ExportMark = marked;
}

// Walks the tree from the top and compares the stored addresses. The result is null for an object
// that is not shown, and an item is valid only until the next buildTree clears the tree.
QTreeWidgetItem *Tf_sablony_import::ItemOf(const void *object) const
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->data(0, ImportObjectRole).value<void *>() == object)
            return *it;
    return nullptr;
}

// Reads the flag left by the last RefreshClashMarks and does not check again. An object without an
// item counts as not clashing.
bool Tf_sablony_import::ShowsClash(const void *object) const
{
    const QTreeWidgetItem *item = ItemOf(object);
    return item && item->data(0, Qt::UserRole + 10).toBool();
}

// Recomputes the warning icon and the clash flag of each item. The choices are read first because
// the core judges a clash by the target levels in them.
void Tf_sablony_import::RefreshClashMarks()
{
    readChoices();
    const QIcon clash = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Setting an icon or item data emits itemChanged as well; the flag keeps those signals from
    // being taken for ticks by the user.
    m_filling = true;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const int kind = item->data(0, ImportKindRole).toInt();
        bool clashes = false;
        // Null for a leaf of a plain level list; the core then has the level alone to go by.
        const auto *set = static_cast<const TTmpSada *>(item->data(0, ImportSetRole).value<void *>());
        if (kind == 1)
            clashes = m_import->TemplateClashes(*static_cast<TTemplate *>(item->data(0, ImportObjectRole).value<void *>()),
                                                item->data(0, ImportLevelRole).toInt(), set);
        else if (kind == 2)
            clashes = m_import->EditorClashes(*static_cast<TUserEdit *>(item->data(0, ImportObjectRole).value<void *>()), 1,
                                              set);
        // Headings come through here too, with clashes false. The empty icon also clears a warning
        // left from earlier choices.
        item->setIcon(0, clashes ? clash : QIcon());
        item->setData(0, Qt::UserRole + 10, clashes);
    }
    m_filling = false;
}

bool Tf_sablony_import::LoadFile(const QString &fileName)
{
    try {
        m_import->Load(fileName);
    } catch (const EBrindleError &e) {
        // Even after a failed read the tree is rebuilt from what the file object now holds, since
        // the old items point into its former contents.
        buildTree();
        setLoaded(false);
        ShowErrorMessage(e.message());
        return false;
    }
    buildTree();
    setLoaded(true);
    // A failure while working out the database warning is reported but does not undo the load: the
    // marks are still refreshed and the result is true.
    try {
        const QString warning = m_import->DatabaseWarning();
        if (!warning.isEmpty())
            userPrompt().showMessage(warning, IUserPrompt::Warning);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
    // Runs after buildTree, as the marks are set on the items it has just created.
    RefreshClashMarks();
    return true;
}

// Runs the import with the current choices. The result is true only if the core reports Imported;
// a refusal, a failure or an exception gives false.
bool Tf_sablony_import::RunImport()
{
    readChoices();
    TTemplateImport::TResult result;
    try {
        // The question is handed over as a function, so it comes up only if Run calls it. With no
        // AskTarget set the answer is 2, do not import.
        result = m_import->Run([this] {
            return AskTarget ? AskTarget(m_import->FileDatabaseName(), m_import->ModelDatabaseName()) : 2;
        });
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
    // When the core no longer counts a file as loaded, the tree and the buttons are reset before
    // the message, so that no item outlives its object.
    if (!m_import->Loaded()) {
        buildTree();
        setLoaded(false);
    }
    if (!result.Imported) {
        // An import that ends without a message is left silent.
        if (!result.Message.isEmpty())
            userPrompt().showMessage(result.Message, IUserPrompt::Warning);
        return false;
    }
    QString text = QStringLiteral("Šablony naimportovány");
    // Nothing imported ran; its scripts wait for the user's consent.
    if (!result.ScriptTemplates.isEmpty())
        text += QStringLiteral("\r\n\r\nSkriptové šablony (spustí se až po vašem souhlasu):\r\n")
                + result.ScriptTemplates.join(QStringLiteral("\r\n"));
    userPrompt().showMessage(text, IUserPrompt::Information);
    return true;
}

// Imports the listed files from the chosen directory using the present choices, and returns true
// only if the core calls the run complete.
bool Tf_sablony_import::RunBulkImport()
{
    readChoices();
    // Importing as system goes ahead without a question. Otherwise only Yes continues; No and
    // Cancel both stop before any file is touched.
    if (!m_import->Choices.AsSystem
        && userPrompt().ask(QStringLiteral("Šablony se neimportují jako systémové, \r\nopravdu importovat ?"),
                            IUserPrompt::YesNoCancel, IUserPrompt::Warning)
               != IUserPrompt::Yes)
        return false;
    // Each line of the list becomes one entry, blank ones included: "a", an empty line and "b"
    // give three entries, the second of them empty.
    const TTemplateImport::TBulkResult bulk =
        m_import->RunBulk(e_Directory->text(), m_FileList->toPlainText().split(QLatin1Char('\n')));
    // The bulk run works on the same m_import, so the tree is rebuilt and the single import stays
    // disabled until LoadFile succeeds again.
    buildTree();
    setLoaded(false);
    // The report is shown whether or not the run was complete; only the kind of message differs.
    userPrompt().showMessage(QStringLiteral("Naimportováno %1").arg(bulk.Report),
                             bulk.Complete ? IUserPrompt::Information : IUserPrompt::Error);
    return bulk.Complete;
}
