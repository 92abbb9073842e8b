#pragma once
// The relation editor without its window: a working copy of one relation,
// the form its controls hold, the kind and partiality rules between them,
// and OK and Cancel.  The model changes only at an accepted close; the
// openers propagate the foreign keys afterwards.

#include "editors/relation_rules.h"

#include <array>
#include <memory>

class TModel;
class TRelace;

struct TRelationForm
{
    QString Name, FkConstraint, Description, Notes, Cardinality;
    quint8 Kind = 0, ParentPartiality = 0, ChildPartiality = 0;
    bool ParentPartialityEnabled = true;
    // Positions in the action lists; -1 is no selection.
    int ParentUpdate = -1, ParentDelete = -1, ChildInsert = -1, ChildUpdate = -1;
    // Positions in the ten generation lists.
    std::array<int, 10> Generation{};
    bool Generate = true;
    int ParentKey = 0;  // into ParentKeys()
    QStringList UserVariables;
};

class TRelationEditSession
{
public:
    TRelationEditSession(TModel &model, TRelace &relation);
    ~TRelationEditSession();
    TRelationEditSession(const TRelationEditSession &) = delete;
    TRelationEditSession &operator=(const TRelationEditSession &) = delete;

    TModel &Model() const { return m_model; }
    TRelace &EditedObject() const { return m_relation; }
    TRelace &WorkingCopy() const { return *m_copy; }
    const std::vector<relationrules::TParentKeyEntry> &ParentKeys() const { return m_parentKeys; }

    void Load(TRelationForm &form);
    // A click on the kind: an identifying relation has a mandatory parent,
    // which cannot be changed then.
    static void KindChanged(TRelationForm &form);
    // The form into a relation (a stored code outside a list stays).
    void StoreInto(const TRelationForm &form, TRelace &relation) const;
    void Store(const TRelationForm &form) { StoreInto(form, *m_copy); }

    // Stores the form and checks it; the lines in one error box.  True when
    // the dialog may close as accepted.
    bool Accept(const TRelationForm &form);
    // The close of the dialog: an accepted one assigns the copy to the
    // relation and marks the model; a cancelled one asks "Zrušit provedené
    // změny ?" when something was changed (and the confirmation is on).
    // False keeps the dialog open.
    bool Close(const TRelationForm &form);

    bool Accepted = false;
    bool Modified = false;

private:
    TModel &m_model;
    TRelace &m_relation;
    std::unique_ptr<TRelace> m_copy;
    std::vector<relationrules::TParentKeyEntry> m_parentKeys;
};
