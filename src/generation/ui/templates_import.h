#pragma once
// Tf_sablony_import ("Import šablon a proměnných"): reads a template export
// file, shows what it holds, lets the user choose where each level goes and
// what a name clash does, and imports; or imports a list of files in bulk.
// The rules are the core's (generation/template_import.h).
//
// Tf_sablony_import_confirm ("Kam importovat"): the question where the
// templates of a file meant for another database go.

#include "editors/ui/form_predek.h"
#include "generation/template_import.h"
#include "templates_export.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TModel;
class TTempList;

class Tf_sablony_import_confirm : public TForm_predek
{
    Q_OBJECT
public:
    Tf_sablony_import_confirm(QWidget *owner, const QString &fileDatabase, const QString &modelDatabase);
    // 0 the file's database, 1 the model's, 2 do not import (also without OK).
    int Answer() const { return m_answer; }
    QLabel *Label = nullptr;
    QRadioButton *Items[3] = {};

private:
    int m_answer = 2;
};

class Tf_sablony_import : public TForm_predek
{
    Q_OBJECT
public:
    Tf_sablony_import(QWidget *owner, TTempList *workingEditors, TModel &model,
                      TTemplateToolsEnvironment environment = TTemplateToolsEnvironment::FromSettings());
    ~Tf_sablony_import() override;

    TTemplateImport &Import() { return *m_import; }

    QTabWidget *Pages = nullptr;
    QTreeWidget *Tree = nullptr;
    QComboBox *cb_templmodel = nullptr, *cb_templdbuser = nullptr, *cb_templsysuser = nullptr, *cb_templdb = nullptr,
              *cb_templSys = nullptr, *cb_EditorDbUser = nullptr, *cb_EditorModel = nullptr,
              *cb_templconfirm = nullptr, *cb_AllTemplToDb = nullptr;
    QCheckBox *ch_system = nullptr, *ch_AllTemplToDb = nullptr;
    QWidget *ExpertPanel = nullptr;
    QLineEdit *e_Directory = nullptr;
    QPlainTextEdit *m_FileList = nullptr, *m_poznamka = nullptr;
    QLineEdit *e_name = nullptr, *e_version = nullptr, *e_author = nullptr, *e_company = nullptr;
    QToolButton *sb_load = nullptr, *sb_run = nullptr, *sb_HromadnyImport = nullptr, *sb_SelectDirectory = nullptr;

    // The file dialogs and the question (replaced by tests).
    std::function<QString()> AskOpenFile;
    std::function<QString(const QString &start)> AskDirectory;
    std::function<int(const QString &fileDatabase, const QString &modelDatabase)> AskTarget;

    // Reads one file; false (and the reader's message) when it could not.
    bool LoadFile(const QString &fileName);
    // "Run": imports what is marked; true when something was imported.
    bool RunImport();
    // The bulk import of the file list.
    bool RunBulkImport();
    void RefreshClashMarks();
    // The tree item of a template or editor (tests).
    QTreeWidgetItem *ItemOf(const void *object) const;
    bool ShowsClash(const void *object) const;

private:
    void readChoices();
    void setLoaded(bool loaded);
    void buildTree();
    void itemChanged(QTreeWidgetItem *item, int column);

    TModel &m_model;
    TTemplateToolsEnvironment m_env;
    std::unique_ptr<TTemplateImport> m_import;
    bool m_filling = false;
};
