/*
 * Gathers the settings that the template tools need and runs the dialog that exports chosen
 * templates and user editors to a file. The choice lives in the ExportMark of the objects
 * themselves: the constructor marks the members of a given package, BuildTree turns marks into
 * check boxes, and itemChanged writes later clicks back. Marks must therefore be set before the
 * tree is built. ExportClick passes the writer the sources and the package fields but no list of
 * chosen items. Tree leaves keep raw pointers to the objects, so these must outlive the dialog's
 * use of them.
 */
#include "templates_export.h"
#include "tool_row.h"

#include "document/DefinitionStore.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "shell/glob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplateToolsEnvironment TTemplateToolsEnvironment::FromSettings()
{
    TTemplateToolsEnvironment env;
    // Without global settings the environment is returned with its default members.
    if (TGlobal *g = GlobalSettingsIfAny()) {
        // If the definitions are held by another kind of object, both sets keep their defaults,
        // yet the remaining settings are still read.
        if (auto *store = dynamic_cast<TDefinitionStore *>(g->Definitions())) {
            env.SystemSets = &store->Definitions;
            env.UserSets = &store->Overrides;
        }
        env.Expert = g->ExpertsOnly;
        env.XmlHeader = g->XmlHeader;
        env.SaveAlterTemplates = g->SaveAlterTemplates;
        // The settings are looked up again on every call instead of capturing g. A file name
        // changed later is thus seen, and if the settings are gone the result is an empty string.
        // UserDataFolder below is different: it is fixed when the environment is made.
        env.UserFile = [] {
            TGlobal *settings = GlobalSettingsIfAny();
            return settings ? settings->UserDefinitionFile() : QString();
        };
        env.SystemFile = [] {
            TGlobal *settings = GlobalSettingsIfAny();
            return settings ? settings->SystemDefinitionFile() : QString();
        };
        env.UserDataFolder = UserDataDirectory();
        // The new name is stored and saved at once. Without settings the call does nothing.
        env.SetSystemFile = [](const QString &fileName) {
            if (TGlobal *settings = GlobalSettingsIfAny()) {
                settings->DefinitionFile = fileName;
                settings->SaveSettings(false);
            }
        };
    }
    return env;
}

namespace {

constexpr int ExportObjectRole = Qt::UserRole + 1;
// Branch nodes never set this role, and a missing value reads as 0, so 0 means that the node
// stands for no object.
constexpr int ExportKindRole = Qt::UserRole + 2;  // 1 template, 2 editor

QTreeWidgetItem *exportNode(QTreeWidgetItem *parent, const QString &text)
{
    return new QTreeWidgetItem(parent, {text});
}

QIcon exportLanguageIcon(const QWidget *w, qint32 language)
{
    return w->style()->standardIcon(language == 0 ? QStyle::SP_FileIcon : QStyle::SP_FileDialogContentsView);
}

} // namespace

Tf_sablony_export::Tf_sablony_export(QWidget *owner, TPackage *package, TModel &model, TTemplateToolsEnvironment environment)
    : TForm_predek(owner, QStringLiteral("TemplatesExport"))
    , m_model(model)
    , m_package(package)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("f_sablony_export"));
    setWindowTitle(QStringLiteral("Export šablon a proměnných"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    auto button = [this, tools](QToolButton *&b, const char *name, const QString &text, const QString &hint) {
        AddToolButton(this, tools, b, name, text, hint);
    };
    button(SpeedButton1, "SpeedButton1", QStringLiteral("Export"), QStringLiteral("Export"));
    button(sb_select, "sb_select", QStringLiteral("V"), QStringLiteral("Vybrat vše"));
    button(sb_unselect, "sb_unselect", QStringLiteral("Z"), QStringLiteral("Zrušit výběr"));
    button(sb_invert, "sb_invert", QStringLiteral("I"), QStringLiteral("Invertovat výběr"));
    tools->addStretch();
    layout->addLayout(tools);

    Pages = new QTabWidget(this);
    ElTree1 = new QTreeWidget;
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setColumnCount(2);
    ElTree1->setHeaderLabels({QStringLiteral("Šablony"), QStringLiteral("Kategorie")});
    Pages->addTab(ElTree1, QStringLiteral("Export"));

    auto *packagePage = new QWidget;
    auto *form = new QFormLayout(packagePage);
    ch_packages = new QCheckBox(QStringLiteral("Exportovat jako balíček"), packagePage);
    ch_packages->setObjectName(QStringLiteral("ch_packages"));
    form->addRow(ch_packages);
    auto edit = [packagePage, form](QLineEdit *&e, const char *name, const QString &label) {
        e = new QLineEdit(packagePage);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
    };
    edit(e_packagename, "e_packagename", QStringLiteral("Název balíčku"));
    edit(e_PackageAuthor, "e_PackageAuthor", QStringLiteral("Autor"));
    edit(e_PackageCompany, "e_PackageCompany", QStringLiteral("Společnost"));
    edit(e_PackageVersion, "e_PackageVersion", QStringLiteral("Verze"));
    cb_TemplModel = new QComboBox(packagePage);
    cb_TemplModel->setObjectName(QStringLiteral("cb_TemplModel"));
    cb_TemplModel->addItems({QStringLiteral("Systémové uživatelské šablony"), QStringLiteral("Uživatelské šablony pro databázi")});
    // The expert's choices are appended after the common ones, so indexes 0 and 1 mean the same
    // for everybody. ExportClick passes on the bare index, so inserting or reordering entries
    // would change what is exported.
    if (m_env.Expert)
        cb_TemplModel->addItems({QStringLiteral("Šablony pro databázi"), QStringLiteral("Systémové šablony")});
    form->addRow(QStringLiteral("Šablony pro model uložit jako"), cb_TemplModel);
    Pages->addTab(packagePage, QStringLiteral("Balíček"));
    m_poznamka = new QPlainTextEdit;
    m_poznamka->setObjectName(QStringLiteral("m_poznamka"));
    Pages->addTab(m_poznamka, QStringLiteral("Poznámky"));
    layout->addWidget(Pages, 1);
    resize(560, 460);

    // The signals are connected before the fields are filled, because checking ch_packages below
    // relies on toggled to enable the package fields.
    connect(ch_packages, &QCheckBox::toggled, this, &Tf_sablony_export::setPackageMode);
    connect(ElTree1, &QTreeWidget::itemChanged, this, &Tf_sablony_export::itemChanged);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tf_sablony_export::ExportClick);
    connect(sb_select, &QToolButton::clicked, this, [this] { SelectAll(true); });
    connect(sb_unselect, &QToolButton::clicked, this, [this] { SelectAll(false); });
    connect(sb_invert, &QToolButton::clicked, this, &Tf_sablony_export::InvertSelection);
    // The file question is a replaceable function, with the usual save dialog as its default. An
    // empty result means that the user cancelled.
    AskFileName = [this](const QString &defaultName) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export šablon"), defaultName,
                                            QStringLiteral("Soubory pro export  šablon (*.te2);;Všechny soubory (*)"));
    };

    // A new check box is already unchecked and emits no toggled signal, so the disabled start
    // state has to be set by hand.
    setPackageMode(false);
    // For a given package, its members are marked here, ahead of BuildTree, which reads the marks.
    // Without a package no mark is touched, and the tree shows whatever marks the objects already
    // carry.
    if (m_package) {
        MarkPackageMembers(m_package->GUID(), sources(), m_env.Expert);
        ch_packages->setChecked(true);
        e_packagename->setText(m_package->Name());
        e_PackageVersion->setText(m_package->Version);
        e_PackageAuthor->setText(m_package->Author);
        e_PackageCompany->setText(m_package->Company);
        m_poznamka->setPlainText(m_package->Description);
        m_defaultFileName = m_package->FileName;
    }
    BuildTree();
    cb_TemplModel->setCurrentIndex(0);
}

TTemplateExportSources Tf_sablony_export::sources() const
{
    return {&m_model, m_env.SystemSets, m_env.UserSets};
}

void Tf_sablony_export::setPackageMode(bool on)
{
    // The note is left out of this list because it is exported with or without a package.
    for (QWidget *w : std::initializer_list<QWidget *>{e_packagename, e_PackageAuthor, e_PackageCompany,
                                                       e_PackageVersion, cb_TemplModel})
        w->setEnabled(on);
}

// Calls f for each node that stands for a template or an editor. A leaf is recognised by its kind,
// not by having no children, so an empty group node is passed over. The explicit stack takes the
// last node first, so callers must not depend on the visiting order, and f must not delete nodes.
template <class F> void Tf_sablony_export::forEachLeaf(F &&f)
{
    std::vector<QTreeWidgetItem *> stack;
    for (int i = 0; i < ElTree1->topLevelItemCount(); ++i)
        stack.push_back(ElTree1->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem *item = stack.back();
        stack.pop_back();
        if (item->data(0, ExportKindRole).toInt() != 0)
            f(item);
        for (int i = 0; i < item->childCount(); ++i)
            stack.push_back(item->child(i));
    }
}

void Tf_sablony_export::BuildTree()
{
    // Building items raises itemChanged. While this flag is set the handler returns at once, so
    // filling the tree reads the marks and never writes them.
    m_filling = true;
    ElTree1->clear();
    const QStringList &categories = ScriptCategoryCaptions();
    auto templateLeaf = [this, &categories](QTreeWidgetItem *parent, TTemplate *t, bool withCategory) {
        auto *leaf = exportNode(parent, t->Name());
        leaf->setFlags(leaf->flags() | Qt::ItemIsUserCheckable);
        leaf->setCheckState(0, t->ExportMark ? Qt::Checked : Qt::Unchecked);
        leaf->setIcon(0, exportLanguageIcon(ElTree1, t->Language));
        leaf->setData(0, ExportObjectRole, QVariant::fromValue(static_cast<void *>(t)));
        leaf->setData(0, ExportKindRole, 1);
        if (withCategory && t->Category >= 0 && t->Category < categories.size())
            leaf->setText(1, categories.at(t->Category));
    };
    auto definitionNodes = [&](QTreeWidgetItem *parent, tlist_sady_predek *sets, int category, bool withCategory) {
        if (!sets)
            return;
        for (TModelDefAbs *def : *sets) {
            // The definition's node is made only when its first template of this category turns
            // up. A definition with templates in categories 0 and 2 thus appears under those two
            // and leaves no empty node under category 1.
            QTreeWidgetItem *defNode = nullptr;
            for (TTemplate *t : def->Templates) {
                if (t->Category != category)
                    continue;
                if (!defNode)
                    defNode = exportNode(parent, def->Name());
                templateLeaf(defNode, t, withCategory);
            }
        }
    };
    auto *templatesRoot = new QTreeWidgetItem(ElTree1, {QStringLiteral("Šablony")});
    // The category is the outer level, so each set is walked once per category. A template whose
    // Category lies outside the caption list matches no pass and gets no leaf.
    for (int c = 0; c < categories.size(); ++c) {
        auto *cat = exportNode(templatesRoot, categories.at(c));
        if (m_env.Expert) {
            auto *system = exportNode(cat, QStringLiteral("Systémové šablony"));
            if (m_env.SystemSets)
                for (TTemplate *t : m_env.SystemSets->Templates)
                    if (t->Category == c)
                        templateLeaf(system, t, true);
            definitionNodes(exportNode(cat, QStringLiteral("Šablony pro databázi")), m_env.SystemSets, c, true);
        }
        if (m_env.UserSets) {
            // This group is created on demand too, so a category without shared user templates
            // does not show it.
            QTreeWidgetItem *userShared = nullptr;
            for (TTemplate *t : m_env.UserSets->Templates) {
                if (t->Category != c)
                    continue;
                if (!userShared)
                    userShared = exportNode(cat, QStringLiteral("Systémové uživatelské šablony"));
                templateLeaf(userShared, t, false);
            }
        }
        definitionNodes(exportNode(cat, QStringLiteral("Uživatelské šablony pro databázi")), m_env.UserSets, c, false);
        exportNode(cat, QStringLiteral("Šablony pro model"));
    }
    // Editors have no category level and are grouped by definition alone. The caption appears even
    // when the set is null, and definitions without editors are skipped.
    auto editorRoot = [this](const QString &caption, tlist_sady_predek *sets) {
        auto *root = new QTreeWidgetItem(ElTree1, {caption});
        if (!sets)
            return;
        for (TModelDefAbs *def : *sets) {
            if (def->UserEdits.Count() == 0)
                continue;
            auto *defNode = exportNode(root, def->Name());
            for (TUserEdit *e : def->UserEdits) {
                auto *leaf = exportNode(defNode, e->Name());
                leaf->setFlags(leaf->flags() | Qt::ItemIsUserCheckable);
                leaf->setCheckState(0, e->ExportMark ? Qt::Checked : Qt::Unchecked);
                leaf->setData(0, ExportObjectRole, QVariant::fromValue(static_cast<void *>(e)));
                // The void pointer carries no type, so this number is all that tells itemChanged
                // which class to cast back to. Kind and pointer must be set as a matching pair.
                leaf->setData(0, ExportKindRole, 2);
            }
        }
    };
    if (m_env.Expert)
        editorRoot(QStringLiteral("Systémové editory pro databázi"), m_env.SystemSets);
    editorRoot(QStringLiteral("Editory pro databází"), m_env.UserSets);
    // The parents of every checked leaf are opened.
    forEachLeaf([](QTreeWidgetItem *leaf) {
        if (leaf->checkState(0) != Qt::Checked)
            return;
        for (QTreeWidgetItem *p = leaf->parent(); p; p = p->parent())
            p->setExpanded(true);
    });
    // From here on a change of a check box is written to its object.
    m_filling = false;
}

void Tf_sablony_export::itemChanged(QTreeWidgetItem *item, int column)
{
    // Only column 0 has a check box; column 1 is just the category text.
    if (m_filling || column != 0)
        return;
    const bool marked = item->checkState(0) == Qt::Checked;
    void *object = item->data(0, ExportObjectRole).value<void *>();
    switch (item->data(0, ExportKindRole).toInt()) {
    case 1: static_cast<TTemplate *>(object)->ExportMark = marked; break;
    case 2: static_cast<TUserEdit *>(object)->ExportMark = marked; break;
    // Group nodes have kind 0 and a null object, and end up here untouched.
    default: break;
    }
}

void Tf_sablony_export::SelectAll(bool marked)
{
    // The marks are not set directly: changing a box emits itemChanged, which stores the mark.
    // Only objects with a leaf are reached, so for a non-expert the marks of system templates stay
    // as they are.
    forEachLeaf([marked](QTreeWidgetItem *leaf) { leaf->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked); });
}

void Tf_sablony_export::InvertSelection()
{
    // The walk visits each leaf once, so each box is flipped exactly once, and its mark follows
    // through itemChanged.
    forEachLeaf([](QTreeWidgetItem *leaf) {
        leaf->setCheckState(0, leaf->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

bool Tf_sablony_export::ExportClick()
{
    const bool package = ch_packages->isChecked();
    // The name is needed only for a package. It is trimmed for this test, so a name of blanks
    // alone is refused too.
    if (package && e_packagename->text().trimmed().isEmpty()) {
        ShowErrorMessage(QStringLiteral("Název balíčku je prázdný."));
        // Page 1 is the package tab. It is brought forward so that the user sees the field that
        // gets the focus.
        Pages->setCurrentIndex(1);
        e_packagename->setFocus();
        return false;
    }
    const QString fileName = AskFileName ? AskFileName(m_defaultFileName) : QString();
    // Cancelling the file question ends the export without a message.
    if (fileName.isEmpty())
        return false;
    TTemplateExportOptions options;
    options.Expert = m_env.Expert;
    options.Package = package;
    // A package that exists keeps its GUID; a new one gets a new GUID on
    // every export.
    if (package && m_package)
        options.PackageGuid = m_package->GUID();
    // These fields are copied even when no package is wanted, because disabled fields keep their
    // text. The writer has to go by options.Package.
    options.PackageName = e_packagename->text();
    options.Author = e_PackageAuthor->text();
    options.Company = e_PackageCompany->text();
    options.Version = e_PackageVersion->text();
    options.Note = m_poznamka->toPlainText();
    options.ModelTemplatesAs = cb_TemplModel->currentIndex();
    options.XmlHeader = m_env.XmlHeader;
    // A failed write that throws EBrindleError is shown to the user and reported as false.
    // Exceptions of other types pass on to the caller.
    try {
        WriteTemplateExportFile(fileName, sources(), options);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return false;
    }
    return true;
}
