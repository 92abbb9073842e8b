#pragma once
// The comparison window ("Porovnání verzí") and the ALTER script dialog
// ("Altrovací skripty").
//
// The window compares the model of a diagram window (the new side) with a
// model file the user opens (the old side): a tree of the changed objects
// and, for the chosen node, a grid of property, old value and new value,
// coloured where the two differ.  The old model is the window's own: it is
// never one of the application's open models, and after a file that cannot
// be read the window refers to no old model and compares nothing until one
// is read.  The difference reports run over the two models and the
// comparison once an old model is loaded.  The template editor is not part
// of this program yet: its button is present and disabled.
//
// When the diagram window shows a version of a version-manager project,
// the window offers the project's other versions in its version combo,
// compares by GUID and names the two versions; a version chosen there is
// read from its file in the project's folder.
//
// The ALTER script dialog lists the changed tables with check boxes (the
// script covers the ticked ones, all when none is ticked) and runs the
// template "AlterScript" (scripting/AlterScriptRun.h); what the script
// writes to "Log" appears on its second page.  The lines the script marks
// as warnings ("Warning: " first: a NOT NULL column the rows cannot fill,
// a drop that takes data with it, a script the server cannot take back)
// are listed on a page of their own, which comes to the front as the
// first one arrives: before the script is saved, and so before anyone
// runs it.

#include "generation/compare_engine.h"
#include "scripting/ScriptText.h"

#include <QColor>
#include <QDialog>
#include <memory>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TListVerze;
class TModel;
class TVerze;

// Cell colours of the grid.
namespace CompareColors {
inline const QColor Added{255, 255, 0};     // added, or a value only on the new side
inline const QColor Removed{0, 255, 255};   // removed, or a value only on the old side
inline const QColor Modified{0, 255, 0};    // modified, or two different values
} // namespace CompareColors

// One grid row of the comparison in full: the old side above, the new
// side below.
class Tf_ProjCompareDetail : public QDialog
{
    Q_OBJECT
public:
    Tf_ProjCompareDetail(QWidget *parent, const QString &caption, const QString &oldText, const QString &newText);
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
};

class Tf_proj_compare : public QDialog
{
public:
    // expert: the setting "ExpertsOnly"; only then is the ALTER script
    // button shown.
    Tf_proj_compare(QWidget *parent, TModel &newModel, bool expert);
    ~Tf_proj_compare() override;

    // Reads the old model from the file (".dmx" as XML, any other as a
    // binary model) and compares.  False when it could not be read: the
    // error has been shown, and no old model is left.
    bool OpenOldModel(const QString &fileName);
    // Mode 0 by GUID, 1 by name, 2 by physical name; compares again when
    // an old model is loaded.
    void SetMode(int mode);
    int Mode() const { return m_changes.Mode; }
    bool HasOldModel() const { return m_old != nullptr; }
    TProjZmeny &Changes() { return m_changes; }
    // The version combo's entry (0..) is read and compared (what choosing
    // it does); false when it could not be read.
    bool OpenVersion(int index);
    // The two versions' captions (old, new); empty outside a version manager.
    QString OldVersionCaption() const { return m_oldCaption; }
    QString NewVersionCaption() const { return m_newCaption; }

    // Shows the grid of the tree node (what a click on it does).
    void SelectNode(QTreeWidgetItem *item);
    // Opens the ALTER script dialog (the run button).
    void OpenAlterScripts();
    // The difference-report dialog (HTML or RTF) over the two models and
    // the comparison, not shown; null while no old model is loaded.
    std::unique_ptr<QDialog> DifferenceReport(bool html);
    // The detail of one grid row (what a double click opens): the caption,
    // the old value above and the new value below.  Not shown.
    std::unique_ptr<Tf_ProjCompareDetail> RowDetail(int row) const;

    QTreeWidget *Tree = nullptr;
    QTableWidget *Grid = nullptr;
    QToolButton *OpenButton = nullptr;
    QToolButton *HtmlReportButton = nullptr;
    QToolButton *RtfReportButton = nullptr;
    QToolButton *RunButton = nullptr;
    QToolButton *TemplatesButton = nullptr;
    QToolButton *GuidButton = nullptr;
    QToolButton *NameButton = nullptr;
    QToolButton *PhysicalNameButton = nullptr;
    QComboBox *Versions = nullptr;
    QToolButton *HelpButton = nullptr;

private:
    void compare();
    void rebuildTree();
    void updateModeControls();
    void showList(const std::vector<const TProjZmenaPredek *> &changes);
    void showChange(const TProjZmenaPredek &change);

    void fillVersions();
    void showVersionCaptions();

    TModel &m_new;
    std::unique_ptr<TModel> m_old;
    TVerze *m_version = nullptr;        // the new model's version, in a version manager
    TListVerze *m_versions = nullptr;   // its project's list
    QString m_oldCaption, m_newCaption;
    TProjZmeny m_changes;
    bool m_building = false;
};

class Tf_proj_compare_script : public QDialog
{
public:
    Tf_proj_compare_script(QWidget *parent, TProjZmeny &changes, TModel &oldModel, TModel &newModel);

    // Runs "AlterScript" over the comparison (the run button).
    void Run();

    QTabWidget *Pages = nullptr;
    QTreeWidget *Tree = nullptr;
    QPlainTextEdit *Console = nullptr;
    QListWidget *Warnings = nullptr;
    QToolButton *TemplatesButton = nullptr;
    QToolButton *RunButton = nullptr;

private:
    TProjZmeny &m_changes;
    TModel &m_old;
    TModel &m_new;
    TConsole m_log;
    QString m_line;  // what the script has written of the log's last line
};
