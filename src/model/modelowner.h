#pragma once
// What a model object needs of the model that owns it.  The model document
// implements it; the object layer knows nothing else of the model, so it
// builds and tests without one.

#include <QString>
#include <QtGlobal>

class TBase;
class TListCleared;
struct TViewDefaults;
enum class TViewOption : quint8;

class IModelOwner
{
public:
    // True while scripts and automation clients may not change identity and
    // reference fields ("Property je readonly").
    virtual bool IsReadOnly() const = 0;
    // Marks the model changed (fires the change event once).
    virtual void SetModified() = 0;
    // The settings' name pattern for new entities ("%d" stands for the ID).
    virtual QString GetEntityNameRule() const = 0;
    // The enabled user editors whose LEVEL lies in the set (bit 2^LEVEL per
    // level): how many there are, and the one at an index among them.
    virtual int CountUserEdits(quint32 levelSet) const = 0;
    virtual TBase *FindUserEdit(quint32 levelSet, int index) const = 0;

    // ---- what submodels and data-flow objects reach of the model
    // The model's lists (never null for a model): a submodel's members walk
    // the entities, relations and placements; data-flow copies find their
    // originals and processes list what lies in their diagrams.
    virtual TListCleared *EntityList() const = 0;
    virtual TListCleared *RelationList() const = 0;
    virtual TListCleared *SubmodelItemList() const = 0;
    virtual TListCleared *ProcessList() const = 0;
    virtual TListCleared *DataStoreList() const = 0;
    virtual TListCleared *TerminatorList() const = 0;
    virtual TListCleared *DataFlowList() const = 0;
    // The settings' view of a new submodel ("DefaultValues", "defaultcolor").
    virtual void GetDefaultView(TViewDefaults &view) const = 0;
    // The settings' "DFDDefaultMinispec": a new process is a mini-specification.
    virtual bool DefaultProcessMinispec() const = 0;
    // The diagram window: whether there is one, the submodel it shows, and
    // bringing it in line with a view option that a script changed.
    virtual bool HasDiagramWindow() const = 0;
    virtual qint32 CurrentSubmodelId() const = 0;
    virtual void ApplyViewOption(TViewOption option, qint32 value) = 0;

protected:
    ~IModelOwner() = default;
};
