#pragma once
// The small classes around the model document: the list of open models,
// the model's handle on its diagram window, the trigger editor's memory of
// expanded nodes and the list of the retired note objects.

#include "model/lists.h"
#include "model/lists2.h"

#include <QList>

class TModel;
enum class TViewOption : quint8;

// The models open in the program, in the order they were created.  Owns
// nothing: every model adds itself at creation and removes itself at
// destruction.
class TListModels : public TNewList
{
public:
    TModel *Model(int index) const;
    bool Contains(const TModel *model) const;
};

// The model's handle on its diagram window.  The diagram editor implements
// it; every operation does nothing while the model has no window.
class TProxyDesign : public TObject
{
public:
    QString ClassName() const override { return QStringLiteral("TProxyDesign"); }
    // Saves the model as the window's Save command does; false when it was
    // not saved (declined, failed, or no window).
    virtual bool Save() = 0;
    // Closes the window without the question about saving.
    virtual void Close() = 0;
    // Rebuilds the diagram from the model.
    virtual void Redraw() = 0;
    // Whether a window is attached.
    virtual bool HasWindow() const { return false; }
    // Brings the window in line with a view option a script changed in the
    // submodel it shows.
    virtual void ApplyViewOption(TViewOption, qint32) {}
    // What a script asks of the diagram it cannot see.  Each answers false
    // when no window is attached (and then changes nothing).
    // Entity-relationship mode, showing the submodel of the ID with its tree
    // node selected (an ID no submodel has switches the mode only).
    virtual bool ShowSubmodel(qint32) { return false; }
    // Data-flow mode, showing the level of the process (0: the root level).
    virtual bool ShowProcessLevel(qint32) { return false; }
    // The process whose level the window shows in data-flow mode.
    virtual bool ShownProcessLevel(qint32 &) const { return false; }
    // Entity rows rebuilt, sizes recomputed, repainted.
    virtual bool RefreshDiagram() { return false; }
};

// What the text object editor had expanded when it last closed: the
// groups, the entities under "User triggers" (by ID) and the text-object
// types (by code).  Run-time only: it lives as long as the model.
class TTriggerEditorTree
{
public:
    bool Stored = false;  // false until the editor first closed
    bool UserTriggers = false, Triggers = false, Procedures = false, Views = false, Others = false;
    QList<qint32> ExpandedEntities;
    QList<qint32> ExpandedTypes;

    void Clear() { *this = TTriggerEditorTree(); }
};

// The notes of the oldest files.  Their item class never had an instance:
// the list stays empty, its records are read as a list kind and never
// written.
class TList_poznamky : public TListCleared
{
public:
    using TListCleared::TListCleared;
    QString ClassName() const override { return QStringLiteral("TList_poznamky"); }
    // Raises: there is no item class to make.
    TBase *NewItem(IModelOwner *model) const override;
};
