#pragma once
// The dialog "Reverse Engineering": choose an alias or a template and a
// connection kind, set the connection up, log in, choose tables, run the
// template's "Main", and stop it when it takes too long.  All database
// work is the template's; the dialog orders the steps, keeps the log and
// the aliases, and hands the built model to a new diagram window.

#include "connections/aliases.h"
#include "connections/reveng_run.h"
#include "connections/schema.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSettings;
class QTabWidget;
class QTreeWidget;
class TTemplate;
class Tf_ConSetUp;
class TTemplateVariableEditor;
class TAliasTree;

class Tf_RevEng : public QDialog, public ISchemaHost
{
    Q_OBJECT
public:
    // settings: where the aliases live (not owned); nullptr keeps them in memory.
    explicit Tf_RevEng(QWidget *owner, QSettings *settings);
    ~Tf_RevEng() override;

    // ISchemaHost: the built model goes to a new diagram window.
    TModel *AdoptModel(std::unique_ptr<TModel> model, bool autoLayout) override;
    QString AskErrorFileName() override;

    TRevEngRun Run;
    TAliasStore Aliases;
    TConnectionParams Working;

    QTabWidget *PageControl1 = nullptr;
    TAliasTree *ElAliases = nullptr;
    QComboBox *CbConType = nullptr, *CbTemplates = nullptr, *CbCatalog = nullptr, *CbSchema = nullptr;
    // The catalog and schema choosers above the table list, with their labels.
    QWidget *PaCombo1 = nullptr, *PaCombo2 = nullptr;
    QLabel *LaCombo1 = nullptr, *LaCombo2 = nullptr;
    QLineEdit *EdUser = nullptr, *EdPassword = nullptr;
    QCheckBox *CbSavePwd = nullptr, *CbSaveXML = nullptr, *CbClose = nullptr;
    QPushButton *BbSetUp = nullptr, *SbLogin = nullptr, *SbRun = nullptr, *SbLogout = nullptr, *SbStop = nullptr,
                *SbHelp = nullptr;
    QListWidget *ClTables = nullptr;
    // The template's variables, one control each, written back before
    // every call but "DefineVariables".
    QScrollArea *SbVariables = nullptr;
    TTemplateVariableEditor *VariableEditor = nullptr;
    QPlainTextEdit *MeLog = nullptr;
    QLabel *LaName = nullptr, *LaAuthor = nullptr, *LaCompany = nullptr, *LaVersion = nullptr, *LaCreated = nullptr,
           *LaModified = nullptr;
    QPlainTextEdit *MePopis = nullptr;

    bool Busy() const { return m_busy; }
    bool Connected() const { return m_connected; }
    // The setup dialog of the chosen kind, when it has one.
    Tf_ConSetUp *SetupDialog() const { return m_setup.get(); }

    void Login();
    void RunMain();
    void Logout();
    void Stop();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadTemplates();
    void applyTemplate(TTemplate *t);
    void applyKind();
    void selectAlias(int row);
    void rememberAlias();
    void fillAliasTree();
    void fillChoosers();
    void fillTables();
    void copySelection();
    void catalogChanged();
    void schemaChanged();
    void applyLoginFields();
    void refresh();
    bool call(const QString &function);
    void log(const QString &line);

    QSettings *m_settings;
    ISchemaHost *m_previousHost = nullptr;
    std::unique_ptr<Tf_ConSetUp> m_setup;
    TTemplate *m_template = nullptr;
    int m_alias = -1;
    bool m_busy = false;
    bool m_connected = false;
    bool m_closeAfterRun = false;
    bool m_loginFields = true;
    // The second chooser's values whose tables "OnCombo2Change" has loaded
    // since the login.
    QStringList m_loadedSchemas;
    QString m_keyringWhy;
};

// Opens the dialog modally over the owner, with the program's settings.
void ShowReverseEngineering(QWidget *owner, QSettings *settings);

// Where the models that scripts build go when no dialog takes them: a new
// diagram window.  The shell installs one for the program's lifetime.
class TWindowSchemaHost : public ISchemaHost
{
public:
    explicit TWindowSchemaHost(QWidget *owner) : m_owner(owner) {}
    TModel *AdoptModel(std::unique_ptr<TModel> model, bool autoLayout) override;
    QString AskErrorFileName() override;

private:
    QWidget *m_owner;
};
