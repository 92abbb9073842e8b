#pragma once
// Tf_triggery_edit ("Textové objekty"): the tree of the model's code texts
// beside a QScintilla editor.  A change of the shown text is pending until
// it is confirmed (OK, written into the model at once) or dropped (Cancel);
// additions, deletions, renames and moves act on the model at once.  The
// logic is TTextObjectsSession's.
//
// Tf_Vzory_edit ("Vzory"): the three patterns of new triggers, procedures
// and views, saved to the user definition file on OK.

#include "editors/patterns_session.h"
#include "editors/textobjects_session.h"
#include "editors/ui/form_predek.h"

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

class Tf_triggery_edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_triggery_edit(QWidget *parent, TModel &model);
    ~Tf_triggery_edit() override;

    TTextObjectsSession &Session() { return m_session; }
    bool Pending() const { return m_pending; }
    bool Editable() const { return m_editable; }

    // The node of the kind and ID (a group: its TGroup as the ID).
    QTreeWidgetItem *FindNode(TTextNode::Kind kind, qint32 id) const;
    static TTextNode::Kind NodeKind(const QTreeWidgetItem *item);
    static qint32 NodeId(const QTreeWidgetItem *item);

    // The commands of the toolbar, the menus and the context menu, on the
    // selected node.
    void Confirm();
    void Drop();
    void Add();
    void Delete();
    void Rename();
    void MoveUp();
    void MoveDown();
    // Searches the editor from the caret; false when not found.
    bool Find(const QString &text, bool forward, bool wholeWord, bool matchCase);

    // Asks for a name (title, current name); false when cancelled.  An
    // input box by default; tests set their own.
    std::function<bool(const QString &title, const QString &initial, QString &answer)> AskName;
    // The file of "open" (false) or "save" (true); empty when cancelled.
    std::function<QString(bool save, const QString &suggested)> ChooseFile;

    QTreeWidget *tv_tree = nullptr;
    QsciScintilla *Editor = nullptr;
    QCheckBox *ch_enabled = nullptr;
    QAction *a_open = nullptr, *a_save = nullptr, *a_print = nullptr, *a_help = nullptr, *a_ok = nullptr,
            *a_cancel = nullptr, *a_up = nullptr, *a_down = nullptr, *a_undo = nullptr, *a_redo = nullptr,
            *a_todo = nullptr, *a_close = nullptr, *m_ok = nullptr, *m_cancel = nullptr, *m_find = nullptr,
            *m_quick = nullptr, *m_askName = nullptr, *m_patterns = nullptr;

public slots:
    void reject() override;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    void buildTree();
    void addNode(QTreeWidgetItem *parent, const TTextNode &node);
    void loadNode(QTreeWidgetItem *item);
    void setPending(bool on);
    void setEditable(bool on);
    void updateLook(QTreeWidgetItem *item);
    void selectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void confirmNode(QTreeWidgetItem *item);
    bool askName(const QString &title, QString &name);
    void storeTreeState();
    void moveNode(int step);

    TModel &m_model;
    TTextObjectsSession m_session;
    bool m_pending = false;
    bool m_editable = false;
    bool m_loading = false;
};

class Tf_Vzory_edit : public TForm_predek
{
    Q_OBJECT
public:
    Tf_Vzory_edit(QWidget *parent, TModel &model);
    ~Tf_Vzory_edit() override;

    TPatternsSession &Session() { return m_session; }
    TPatternsSession::TPatterns Typed() const;

    QTabWidget *Pages = nullptr;
    std::array<QsciScintilla *, 3> Editors{};
    class QPushButton *b_ok = nullptr, *b_cancel = nullptr;

public slots:
    void OkClicked();
    void reject() override;

private:
    TPatternsSession m_session;
};

// Opens the text object editor modally on the model.
void EditTextObjects(QWidget *parent, TModel &model);
