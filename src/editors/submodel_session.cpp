/*
 * Edits a submodel's display settings and its set of entities on copies, then hands both to the
 * model in one commit. The constructor copies the submodel and its placements and sorts the
 * entities into the order of the check list. From then on the form's checks and the entity list
 * are tied by index alone. Accept turns the checks into added or removed placement copies, while
 * Cancel compares the settings with the original before dropping the copies.
 */
#include "editors/submodel_session.h"

#include "document/model.h"
#include "editors/edit_session.h"
#include "editors/editor_env.h"
#include "model/lists_typed.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <QCollator>
#include <algorithm>
#include <cmath>

TSubmodelEditSession::TSubmodelEditSession(TModel &model, TSubmodel &submodel, Tlist_submod_items &placements,
                                           const std::vector<TEntity *> *selection)
    : m_model(model), m_submodel(submodel), m_placements(placements), m_copy(std::make_unique<TSubmodel>(&model))
{
    m_copy->Assign(submodel);
    for (Tsubmod_item *p : placements) {
        // The placement list serves several submodels; only the items of this one are copied.
        if (p->SubmodelId != submodel.ID())
            continue;
        auto *copy = static_cast<Tsubmod_item *>(placements.NewItem(&model));
        copy->Assign(*p);
        // The session holds these as raw pointers and frees them itself, through freeCopies.
        m_copies.push_back(copy);
    }
    for (TEntity *e : model.Entities)
        m_entities.push_back(e);
    QCollator collator;
    // Names are compared by the rules of the locale, and the stable sort leaves entities with
    // equal names in model order.
    std::stable_sort(m_entities.begin(), m_entities.end(),
                     [&](const TEntity *a, const TEntity *b) { return collator.compare(a->Name(), b->Name()) < 0; });
    if (selection) {
        // The flag tells an empty selection from none at all: an empty one starts with nothing
        // checked, while a null pointer makes Load read the checks from the placements.
        m_hasSelection = true;
        m_selection = *selection;
    }
}

TSubmodelEditSession::~TSubmodelEditSession()
{
    freeCopies();
}

void TSubmodelEditSession::freeCopies()
{
    for (Tsubmod_item *copy : m_copies)
        delete copy;
    // Emptying the list after the deletes keeps the destructor from freeing the same copies again
    // after a Cancel.
    m_copies.clear();
}

bool TSubmodelEditSession::MainView() const
{
    return m_submodel.ID() == 0;
}

void TSubmodelEditSession::Load(TSubmodelForm &form) const
{
    const TSubmodel &s = *m_copy;
    form.Name = s.Name();
    form.DisplayGrid = s.DisplayGrid;
    form.SnapToGrid = s.SnapToGrid;
    form.GridSizeX = s.GridSizeX;
    form.GridSizeY = s.GridSizeY;
    form.StraightRelationships = s.StraightRelationships;
    form.Shadow = s.Shadow;
    form.PhysicalView = s.PhysicalView;
    form.FullRoleName = s.FullRoleName;
    form.SyntaxHighlighting = s.SyntaxHighlighting;
    form.DisplayIndexes = s.DisplayIndexes;
    form.DisplayRelationNames = s.DisplayRelationNames;
    form.AlignInColumns = s.AlignInColumns;
    form.DisplayUserType = s.DisplayUserType;
    form.DisplayPkIndicator = s.DisplayPkIndicator;
    form.DisplayFkIndicator = s.DisplayFkIndicator;
    form.Checked.assign(m_entities.size(), false);
    for (size_t i = 0; i < m_entities.size(); ++i) {
        const TEntity *e = m_entities[i];
        if (m_hasSelection)
            form.Checked[i] = std::find(m_selection.begin(), m_selection.end(), e) != m_selection.end();
        else
            form.Checked[i] = std::any_of(m_copies.begin(), m_copies.end(), [e](const Tsubmod_item *p) {
                // The type is compared as well as the id, so a placement of another kind of object
                // with the same number does not tick the entity.
                return p->ObjectType == soEntity && p->ObjectId == e->ID();
            });
    }
}

void TSubmodelEditSession::Store(const TSubmodelForm &form)
{
    TSubmodel &s = *m_copy;
    // The main view keeps its name whatever the (disabled) box says.
    if (!MainView())
        s.SetName(form.Name);
    s.DisplayGrid = form.DisplayGrid;
    s.SnapToGrid = form.SnapToGrid;
    // The form holds the grid as a double and the submodel as an integer; lround takes 10.4 to 10
    // and 10.5 to 11.
    s.GridSizeX = qint32(std::lround(form.GridSizeX));
    s.GridSizeY = qint32(std::lround(form.GridSizeY));
    s.StraightRelationships = form.StraightRelationships;
    s.Shadow = form.Shadow;
    s.PhysicalView = form.PhysicalView;
    s.FullRoleName = form.FullRoleName;
    s.SyntaxHighlighting = form.SyntaxHighlighting;
    s.DisplayIndexes = form.DisplayIndexes;
    s.DisplayRelationNames = form.DisplayRelationNames;
    s.AlignInColumns = form.AlignInColumns;
    s.DisplayUserType = form.DisplayUserType;
    s.DisplayPkIndicator = form.DisplayPkIndicator;
    s.DisplayFkIndicator = form.DisplayFkIndicator;
}

bool TSubmodelEditSession::Accept(const TSubmodelForm &form)
{
    Store(form);
    // The name is checked on the copy, not on the form, so for the main view the test sees the
    // kept name. A refusal leaves the other edits in the copy, and the submodel itself unchanged.
    if (m_copy->Name().trimmed().isEmpty()) {
        ShowErrorMessage(QStringLiteral("Název submodelu je prázdný"));
        return false;
    }
    Accepted = true;
    // The main view shows every entity without placements; its entity set
    // is not edited here.
    if (!MainView()) {
        for (size_t i = 0; i < m_entities.size() && i < form.Checked.size(); ++i) {
            TEntity *e = m_entities[i];
            // Only differences between check and placement lead to action. An entity that stays
            // checked keeps its existing copy, with the position and color it has in this
            // submodel.
            const auto it = std::find_if(m_copies.begin(), m_copies.end(), [e](const Tsubmod_item *p) {
                return p->ObjectType == soEntity && p->ObjectId == e->ID();
            });
            if (!form.Checked[i] && it != m_copies.end()) {
                // The copy is deleted while the iterator still reaches it; erase then invalidates
                // the iterator, which is looked up afresh for the next entity.
                delete *it;
                m_copies.erase(it);
            } else if (form.Checked[i] && it == m_copies.end()) {
                auto *p = static_cast<Tsubmod_item *>(m_placements.CreateItem());
                p->Object = e;
                p->ObjectId = e->ID();
                p->SubmodelId = m_copy->ID();
                // A newly checked entity starts with the position and color of the entity itself.
                p->Position = e->POSITION;
                p->Color = e->COLOR;
                p->ObjectType = soEntity;
                m_copies.push_back(p);
            }
        }
    }
    Modified = true;
    m_model.CommitSubmodelEdit(m_submodel, *m_copy, m_placements, m_copies);
    return true;
}

bool TSubmodelEditSession::Cancel(const TSubmodelForm &form)
{
    // Storing first lets the comparison see what the controls hold. The copy therefore keeps the
    // typed values even when the user chooses to stay in the dialog.
    Store(form);
    if (editorEnvironment().ConfirmDiscard() && (!m_submodel.IsEqualTo(*m_copy) || Modified) &&
        !AskDiscardChanges())
        return false;
    Accepted = false;
    freeCopies();
    return true;
}
