#pragma once
// What a model object needs of the model that owns it.  The model document
// implements it; the object layer knows nothing else of the model, so it
// builds and tests without one.

#include <QString>
#include <QtGlobal>

class TBase;
class TDictType;
class TList_ToDo;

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

    // ---- dictionary types and to-do items
    // The dictionary type's full type text ("NUMERIC(10,2)"): its data type's
    // physical form, through the data type's export type when asked.
    virtual QString GetDictTypeFullText(const TDictType &dictType, bool throughExport) const = 0;
    // The model's to-do items (objects count and list theirs by kind and ID).
    virtual TList_ToDo *ToDoList() const = 0;

protected:
    ~IModelOwner() = default;
};
