#pragma once
// "Generování scriptu": the dialog over one generation run of the active
// model.  It shows every switch (those the definition cannot serve
// unchecked and disabled), the entity choice, the letter case and the output
// file; "Generuj" runs, "Stop" asks the running generator to stop, and
// only "Default" writes the dialog's values into the model.

#include "editors/ui/form_predek.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QTabWidget;
class TGenerationRun;
struct TGenerationSettings;
class TModel;
class TUVEdit;

class Tf_template : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_template(TModel &model, QWidget *owner = nullptr);
    ~Tf_template() override;

    TGenerationRun &Run() { return *m_run; }
    bool IsBusy() const { return m_busy; }

    // The text viewer (modal); replaced by tests.
    std::function<void(const QString &title, const QStringList &lines)> ShowText;
    // The save dialog: the chosen name, empty when cancelled; replaced by
    // tests.
    std::function<QString(const QString &preset)> AskSaveName;

    // The controls as settings of a run.
    TGenerationSettings CurrentSettings() const;

    // The handlers, by the names of the buttons and boxes they serve.
    void a_generExecute();
    void b_viewClick();
    void b_stopClick();
    void b_SaveAsDefaultClick();
    void sb_fileClick();
    void ApplyEntityFilter();

    // The model's user variables on the "Rozšířené" page.
    TUVEdit &UserVariables() { return *m_uv; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // The check before generating and the page last shown, per user.
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    QWidget *buildWhatPage();
    QWidget *buildHowPage();
    QWidget *buildEntityPage();
    void loadFromModel();
    void setBusy(bool busy);
    void setAllSwitches(int how); // 0 uncheck, 1 check, 2 invert (enabled boxes only)
    void tickRows(bool selectedOnly, int how);
    QSet<qint32> tickedEntities() const;
    void appendLog(const QString &text);

    TModel &m_model;
    std::unique_ptr<TGenerationRun> m_run;
    bool m_busy = false;
    QHash<QString, QCheckBox *> m_switches; // by option
    QHash<QString, QComboBox *> m_integrity; // by option
    QTabWidget *m_pages = nullptr;
    QWidget *m_options = nullptr; // GroupBox1
    QLineEdit *m_file = nullptr;
    QPushButton *m_fileButton = nullptr;
    QComboBox *m_case = nullptr;
    QCheckBox *m_verify = nullptr;
    QListWidget *m_entities = nullptr;
    QComboBox *m_submodels = nullptr;
    QCheckBox *m_selectedOnly = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_current = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_gener = nullptr, *m_view = nullptr, *m_cancel = nullptr, *m_stop = nullptr,
                *m_default = nullptr;
    QAction *m_generAction = nullptr;
    QScrollArea *m_variablesArea = nullptr;  // ScrollBox1
    std::unique_ptr<TUVEdit> m_uv;
};

// Opens the dialog modally over the model.
void ShowGenerationDialog(TModel &model, QWidget *owner);

