#pragma once
// Tf_sablony_export ("Export šablon a proměnných"): the choice of templates
// and user editors for a template export file, optionally as a package,
// and the writing of the file.  Opened from the template editor, without a
// package by "Export šablon" and for one by "Exportovat balíček".

#include "editors/ui/form_predek.h"
#include "generation/template_export.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomList_Sady;
class TModel;
class TPackage;
class tlist_sady;

// What the template tools need of the run: the definition lists, expert
// mode, the XML header and the script language names.
struct TTemplateToolsEnvironment
{
    tlist_sady *SystemSets = nullptr;
    TCustomList_Sady *UserSets = nullptr;
    bool Expert = false;
    QString XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
    // The user and the system definitions file in force, and whether the
    // definitions of extra files are written back with the system file.
    std::function<QString()> UserFile;
    std::function<QString()> SystemFile;
    bool SaveAlterTemplates = false;
    // The per-user folder of the files the program writes.
    QString UserDataFolder;
    // Points the system definitions setting ("filedef") at a file and
    // saves the settings.
    std::function<void(const QString &fileName)> SetSystemFile;
    // The run's: the settings and their definition store.
    static TTemplateToolsEnvironment FromSettings();
};

class Tf_sablony_export : public TForm_predek
{
    Q_OBJECT
public:
    Tf_sablony_export(QWidget *owner, TPackage *package, TModel &model,
                      TTemplateToolsEnvironment environment = TTemplateToolsEnvironment::FromSettings());

    QTabWidget *Pages = nullptr;
    QTreeWidget *ElTree1 = nullptr;
    QCheckBox *ch_packages = nullptr;
    QLineEdit *e_packagename = nullptr, *e_PackageAuthor = nullptr, *e_PackageCompany = nullptr,
              *e_PackageVersion = nullptr;
    QComboBox *cb_TemplModel = nullptr;
    QPlainTextEdit *m_poznamka = nullptr;
    QToolButton *SpeedButton1 = nullptr, *sb_select = nullptr, *sb_unselect = nullptr, *sb_invert = nullptr;

    // The save dialog (replaced by tests): the chosen file, empty for Cancel.
    std::function<QString(const QString &defaultName)> AskFileName;
    // Export: true when the file was written.
    bool ExportClick();
    void BuildTree();
    // "V", "Z", "I".
    void SelectAll(bool marked);
    void InvertSelection();

private:
    void setPackageMode(bool on);
    void itemChanged(QTreeWidgetItem *item, int column);
    TTemplateExportSources sources() const;
    template <class F> void forEachLeaf(F &&f);

    TModel &m_model;
    TPackage *m_package;
    TTemplateToolsEnvironment m_env;
    QString m_defaultFileName;
    bool m_filling = false;
};
