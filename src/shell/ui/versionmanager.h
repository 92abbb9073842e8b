#pragma once
// The version manager's windows: Tf_verze, a project's versions as a tree
// in the main window, from which versions are checked out into model
// windows and checked in again; Tf_VerConfirm, how a changed version is
// stored; Tf_verzovani_edit, a new project made from a model window.  The
// work is TVersionManager's (shell/versionmanager.h); these windows show it
// and ask its questions.

#include "editors/ui/form_predek.h"
#include "shell/versionmanager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class tf_design;

class Tf_verze : public TForm_predek, public IVersionWindows
{
    Q_OBJECT
public:
    // openWindow: opens a model file in a new model window of the main window.
    Tf_verze(QWidget *parent, std::function<tf_design *(const QString &)> openWindow);
    ~Tf_verze() override;

    TVersionManager &Manager() { return *m_manager; }
    // Reads the project; a failure is shown and raised again (the caller
    // closes the window).
    void LoadProject(const QString &fileName);
    // The project's first version from the model window; false when it
    // could not be made (the user was told).
    bool InitProjectFromModel(const QString &projectFile, tf_design &window, int startNumber);

    void RefreshTree();
    void ShowDetails(QTreeWidgetItem *node);
    void ApplyDetails();
    // The version of a node, and the node of a version.
    TVerze *VersionOf(QTreeWidgetItem *node) const;
    QTreeWidgetItem *NodeOf(const TVerze *version) const;
    TVerze *CurrentVersion() const { return m_current; }
    void SelectVersion(TVerze *version);
    void SetSortMode(int mode);
    void CheckOut();
    void CheckIn();
    // The question before the window closes; false keeps it.
    bool CloseQuery();

    // IVersionWindows
    TModel *OpenVersionModel(const QString &fileName) override;
    void CloseModelWindow(TModel &model) override;
    void SetModelCaption(TModel &model, const QString &caption) override;
    void ActivateModelWindow(TModel &model) override;
    int AskStoreChoice(const TVerze &version, const TStoreQuestion &question) override;
    QString AskProjectFileName() override;
    void AddRecentFile(const QString &fileName) override;

    // The store question and the project file dialog; tests answer them.
    std::function<int(const TVerze &, const TStoreQuestion &)> AskChoice;
    std::function<QString()> AskProjectFile;
    // The model window of a model, when it is open.
    tf_design *WindowOf(const TModel *model) const;

    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *e_nazev = nullptr, *e_verze = nullptr, *e_created = nullptr, *e_modified = nullptr, *e_file = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *b_apply = nullptr;
    QToolButton *sb_out = nullptr, *sb_in = nullptr;
    QAction *m_openOnDoubleClick = nullptr, *m_allowCollapse = nullptr, *m_newBranch = nullptr;
    QToolButton *SortButtons[3] = {};

private:
    void saveStoredValues();
    void updateNode(QTreeWidgetItem *node);
    void versionChanged(TVerze &version);

    std::unique_ptr<TVersionManager> m_manager;
    std::function<tf_design *(const QString &)> m_openWindow;
    TVerze *m_current = nullptr;
    bool m_building = false;
    bool m_changingNode = false;
    QActionGroup *m_sortItems = nullptr;
};

// The version manager's place among the main window's children.
class Tf_verzeChild : public QMdiSubWindow
{
public:
    Tf_verzeChild(QWidget *parent, std::function<tf_design *(const QString &)> openWindow);
    Tf_verze *Form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Tf_verze *m_form = nullptr;
};

class Tf_VerConfirm : public TForm_predek
{
    Q_OBJECT
public:
    Tf_VerConfirm(QWidget *parent, const TVerze &version, const QString &projectPath, const TStoreQuestion &question);
    // The checked choice after OK, 4 when dismissed.
    int Choice() const;

    QRadioButton *Choices[4] = {};
    QPushButton *b_ok = nullptr, *b_cancel = nullptr;

private:
    QButtonGroup *m_group = nullptr;
};

class Tf_verzovani_edit : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_verzovani_edit(QWidget *parent = nullptr);
    QString FileName() const;
    // 1 for "1.0", 0 for "0.0".
    int StartNumber() const;

    QLineEdit *e_file = nullptr;
    QRadioButton *r_zero = nullptr, *r_one = nullptr;
    QPushButton *b_file = nullptr, *b_ok = nullptr;
    // The save dialog of the button; tests answer it.
    std::function<QString()> ChooseFile;

public slots:
    void b_okClick();
};
