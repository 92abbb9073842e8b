#pragma once
// The user-variable editor definitions as the template editor lists and
// edits them: one working copy of every definition (the model's, the user
// override's and the definition's of the model's database), the rows of the
// grid, the check of one definition and the folding of the copies back
// into the real lists.
//
// Owners: 0 the model, 1 the user override of the model's database, 2 the
// database definition (read-only here).  The copies carry their change
// state (new, modified, deleted); only applying them changes the real
// lists, and applying twice changes nothing the second time.

#include <QString>
#include <QStringList>

#include <vector>

class TList_UserEdit;
class TModel;
class TTempList;
class TUserEdit;

// Fills the working list: the model's definitions (owner 0), then the user
// override's (1), then the definition's (2), each a copy.
void FillWorkingEditors(TTempList &working, TModel &model);
// Frees the copies and empties the list.
void FreeWorkingEditors(TTempList &working);

// The real list of an owner, or nullptr when the model has none for it.
TList_UserEdit *OwnerEditorList(TModel &model, int owner);

QString UserEditLevelCaption(int level);
QString UserEditTypeCaption(int type);
QString UserEditOwnerCaption(int owner);

// One row of the grid (row 1 is the first under the header).
struct TEditorGridRow
{
    QStringList Cells;  // "Č", "Proměnná", "Popis", "Pořadí", "Platnost", "Typ", "Majitel"
    TUserEdit *Copy = nullptr;
};
// The copies that are not deleted, by owner, then level, then order.
std::vector<TEditorGridRow> EditorGridRows(const TTempList &working);
// The grid's row count: the header and a row per copy, at least two.
int EditorGridRowCount(const TTempList &working);

// The first fault of a definition, in the dialog's order, or none.
struct TUserEditFault
{
    enum Field { None, Default, Name, Caption, Items };
    Field Focus = None;
    QString Message;
    bool Ok() const { return Focus == None; }
};
TUserEditFault ValidateUserEdit(const TUserEdit &e);

// Folds every copy, in list order, into its owner's list by its change
// state, then sets each copy's state so that applying again does nothing.
// Returns true when the model's own list changed (the model is then marked
// through its edit bracket).
bool ApplyEditorCopies(TTempList &working, TModel &model);
