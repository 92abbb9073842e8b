#pragma once
// The protocol by which a whole list of model objects is edited in one
// dialog: copies of the model's objects in a working list, item editors
// that change only those copies (marking them new, modified or deleted),
// and one fold of the working list back into the model's list on OK.

#include "editors/edit_session.h"
#include "model/lists2.h"

#include <functional>

class TEditListSession : public IEditView
{
public:
    // Copies every object of the model's list into the working list.
    TEditListSession(TListCleared &target, TModel &model);
    ~TEditListSession() override;

    TTempList WorkingList;
    TEditSession Session{*this};

    TListCleared &Target() const { return m_target; }
    TModel &Model() const { return m_model; }

    // Number of copies not deleted.
    int LiveCount() const { return WorkingList.CountLive(); }
    // After an item editor closed: an accepted one that changed something
    // makes the list changed.
    void ItemEditorClosed(bool accepted, bool modified);
    // Asks "Opravdu smazat %s ?" (Yes, No, Cancel); on Yes calls
    // beforeDelete and marks the copy deleted.  Deleting does not make the
    // list changed by itself.  True when deleted.
    bool DeleteItem(TBase &copy, const std::function<void(TBase &)> &beforeDelete = {});
    // Folds the working list into the model's list: new copies are added,
    // deleted ones removed, modified ones assigned.
    void Fold();

    void LoadControls(const TBase &) override {}
    bool StoreControls(TBase &) override { return true; }

private:
    TListCleared &m_target;
    TModel &m_model;
};
