#pragma once
// The user's data-type maps on screen: the tree of one pair's entries with
// its in-place editors, the two lists that choose the pair, and the dialog
// "Nastavení převodu mezi databázemi" (Tf_prevod_sady_map) that the
// transfer dialog and the main window open.  The settings dialog's page of
// the same maps uses the same panel (database_pages.h).
//
// The rules of what may be edited and how a typed value is taken are the
// core's (document/conversionmap_session.h); these widgets only show them.

#include "editors/ui/form_predek.h"

#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TConversionMapEditor;
class TCustomList_Sady;
class TDefinitionStore;
class TPrevodSadyMapDataType;
class tlist_sady;

// Where the definitions and the user file are: the run's settings unless
// a test gives its own.
struct TDefinitionAccess
{
    TDefinitionStore *Store = nullptr;
    std::function<QString()> UserFile;
    // The run's: the settings' store and user definitions file.
    static TDefinitionAccess FromSettings();
    // Writes the user overrides to the user file; false with the reason.
    bool SaveUserFile(QString *error) const;
};

// The tree "Změnit", "Z", "Na", "Délka", "Dec." of one map.
class TConversionMapTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TConversionMapTree(QWidget *parent = nullptr);

    // Shows the entries of the pair (empty for one definition twice).
    void ShowMap(TConversionMapEditor *editor, qint32 fromId, qint32 toId);
    TPrevodSadyMapDataType *EntryOf(int row) const;
    // Starts the in-place editor of a cell when the rules allow it.
    bool EditCell(int row, int column);
    // What an accepted in-place edit does (the delegate calls it).
    bool AcceptCell(int row, int column, const QString &text, qint32 typeId);
    void RefreshRow(int row);
    // Something was changed by the user (a tick or an edit).
    std::function<void()> OnChanged;

private:
    friend class TMapCellDelegate;
    void itemChangedSlot(QTreeWidgetItem *item, int column);
    TConversionMapEditor *m_editor = nullptr;
    qint32 m_toId = 0;
    bool m_filling = false;
};

// The two lists and the tree.
class TConversionMapPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TConversionMapPanel(QWidget *parent = nullptr);

    // Fills the lists ("Převod na": the enabled definitions only) and the
    // tree of the preset pair, or of the first items.
    void Fill(TConversionMapEditor *editor, const TCustomList_Sady *overrides, qint32 presetFrom, qint32 presetTo);
    void RefreshTree();
    qint32 FromId() const;
    qint32 ToId() const;

    QLabel *lFrom = nullptr;
    QLabel *lTo = nullptr;
    QComboBox *cb_from = nullptr;
    QComboBox *cb_to = nullptr;
    TConversionMapTree *Tree = nullptr;

private:
    TConversionMapEditor *m_editor = nullptr;
};

class Tf_prevod_sady_map : public TForm_predek
{
    Q_OBJECT
public:
    // target and source: the preset pair (0: none, the first items).
    Tf_prevod_sady_map(QWidget *owner, qint32 targetId, qint32 sourceId,
                       TDefinitionAccess access = TDefinitionAccess::FromSettings());
    ~Tf_prevod_sady_map() override;

    TConversionMapPanel *Panel() const { return m_panel; }
    TConversionMapEditor *Editor() const { return m_editor.get(); }
    // OK: the working maps into the user's maps and the user file; a file
    // that cannot be written is reported, the maps stay as they were and
    // the dialog stays open.
    bool b_okClick();

private:
    TDefinitionAccess m_access;
    std::unique_ptr<TConversionMapEditor> m_editor;
    TConversionMapPanel *m_panel = nullptr;
};

// The dialog, modally.
void ShowConversionMapDialog(QWidget *owner, qint32 targetId = 0, qint32 sourceId = 0);
