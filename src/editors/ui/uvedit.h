#pragma once
// TUVEdit: the user-variable panel of an editor dialog.  It lays out the
// controls the user-editor definitions ask for (uvedit_plan.h) in a scroll
// area, fills them from an object's variables and writes them back.  With
// Ctrl held, a double click on the area edits the variables as text lines.

#include "editors/uvedit_plan.h"

#include <QObject>
#include <QStringList>
#include <vector>

class QScrollArea;
class QWidget;
class TModel;
class TListVars;

class TUVEdit : public QObject
{
    Q_OBJECT
public:
    TUVEdit(QScrollArea &area, int objectKind, TModel &model);
    ~TUVEdit() override;

    void BuildControls(TListVars &variables);
    void LoadValues(TListVars &variables);
    void StoreValues(TListVars &variables);
    // The variable lines of base with the panel's values written over them;
    // base itself is left as it is (reading a form changes no working copy).
    QStringList StoredLines(const TListVars &base);
    // What Cancel compares: base's own lines while no control was changed.
    // The panel fills in the defaults of variables an object lacks, and that
    // alone is nothing the user typed, so Cancel must not ask for it.
    QStringList TypedLines(const TListVars &base);
    // Edits the variables as text lines; on OK they are parsed back (a
    // deleted line keeps its variable) and the panel is rebuilt.
    void EditAsText(QWidget *owner, TListVars &variables);
    void EditAsTextIfCtrl(QWidget *owner, TListVars &variables);
    void ClearControls();
    // Whether a control now shows another value than it was filled with.
    bool IsModified();

    // The value controls, in panel order (for tests).
    const std::vector<QWidget *> &Controls() const { return m_controls; }

    // The text editor the text form opens; the text window by default.
    std::function<bool(QWidget *owner, QStringList &lines)> EditLines;

private:
    void readControls();
    void writeControls();

    QScrollArea &m_area;
    int m_kind;
    TModel &m_model;
    QWidget *m_panel = nullptr;
    std::vector<TUVControl> m_plan;
    std::vector<TUVControl> m_loaded;  // the values the controls were filled with
    std::vector<QWidget *> m_controls;
};
