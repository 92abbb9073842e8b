/*
 * Edits a whole list through copies in WorkingList, while the embedded session, which has no copy
 * of its own, calls Fold from its apply hook to write them back.
 */
#include "editors/edit_list.h"

#include "document/model.h"
#include "model/lists.h"
#include "model/prompt.h"

TEditListSession::TEditListSession(TListCleared &target, TModel &model) : m_target(target), m_model(model)
{
    target.CopyTo(WorkingList);
    Session.InitWithoutCopy(target, target, model);
    Session.ApplyHook = [this] { Fold(); };
}

TEditListSession::~TEditListSession()
{
    // The items are freed while the list still holds their pointers.
    WorkingList.FreeItems();
    WorkingList.Clear();
}

void TEditListSession::ItemEditorClosed(bool accepted, bool modified)
{
    // A cancelled item editor leaves the flag alone, and an earlier change is never cleared.
    if (accepted)
        Session.Modified = Session.Modified || modified;
}

bool TEditListSession::DeleteItem(TBase &copy, const std::function<void(TBase &)> &beforeDelete)
{
    const auto answer = userPrompt().ask(QStringLiteral("Opravdu smazat %1 ?").arg(copy.Name()),
                                         IUserPrompt::YesNoCancel, IUserPrompt::Warning);
    if (answer != IUserPrompt::Yes)
        return false;
    if (beforeDelete)
        beforeDelete(copy);
    copy.MarkDeleted();
    return true;
}

void TEditListSession::Fold() { m_target.ApplyChanges(WorkingList); }
