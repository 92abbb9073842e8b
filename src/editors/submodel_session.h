#pragma once
// The submodel editor without its window: a working copy of one submodel
// and copies of its placements in a placement list (the model's, or the
// working list of the submodel list dialog), the entity check list, OK
// that hands the copies to the list and Cancel with its question.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TEntity;
class TModel;
class TSubmodel;
class Tlist_submod_items;
class Tsubmod_item;

struct TSubmodelForm
{
    QString Name;
    bool DisplayGrid = false, SnapToGrid = false;
    double GridSizeX = 10, GridSizeY = 10;
    bool StraightRelationships = false, Shadow = false, PhysicalView = false, FullRoleName = false,
         SyntaxHighlighting = false, DisplayIndexes = false, DisplayRelationNames = false, AlignInColumns = false,
         DisplayUserType = false, DisplayPkIndicator = false, DisplayFkIndicator = false;
    // One check per entry of Entities().
    std::vector<bool> Checked;
};

class TSubmodelEditSession
{
public:
    // selection: the entities selected in the diagram for a new submodel
    // made from them; they alone start checked.
    TSubmodelEditSession(TModel &model, TSubmodel &submodel, Tlist_submod_items &placements,
                         const std::vector<TEntity *> *selection = nullptr);
    ~TSubmodelEditSession();
    TSubmodelEditSession(const TSubmodelEditSession &) = delete;
    TSubmodelEditSession &operator=(const TSubmodelEditSession &) = delete;

    // The main view (ID 0): neither its name nor its entities are edited.
    bool MainView() const;
    // The entries of the check list: every entity of the model by name.
    const std::vector<TEntity *> &Entities() const { return m_entities; }
    const TSubmodel &WorkingCopy() const { return *m_copy; }
    void Load(TSubmodelForm &form) const;
    void Store(const TSubmodelForm &form);

    // OK: the blank-name check ("Název submodelu je prázdný"), then the
    // submodel and its placements take the edits.  False keeps the dialog.
    bool Accept(const TSubmodelForm &form);
    // Cancel: asks "Zrušit provedené změny ?" when a field of the submodel
    // changed or a check was ticked by hand (checks set by the buttons are
    // dropped without a question); false keeps the dialog.
    bool Cancel(const TSubmodelForm &form);

    // Set by a tick in the check list with the mouse (not by the buttons).
    bool Modified = false;
    bool Accepted = false;

private:
    void freeCopies();

    TModel &m_model;
    TSubmodel &m_submodel;
    Tlist_submod_items &m_placements;
    std::unique_ptr<TSubmodel> m_copy;
    std::vector<Tsubmod_item *> m_copies;
    std::vector<TEntity *> m_entities;
    std::vector<TEntity *> m_selection;
    bool m_hasSelection = false;
};
