#pragma once
// The settings dialog's translations between stored codes and list
// positions.
//
// Referential integrity: the parent lists show "None", "Restrict",
// "Cascade", "Set Null", "Set Default" for the codes 0, 2, 3, 1, 4; the
// child lists "None", "Restrict" for 0 and 2.  A code a list cannot show
// shows "None".

int ParentIntegrityPosition(int code);
int ParentIntegrityCode(int position);
int ChildIntegrityPosition(int code);
int ChildIntegrityCode(int position);

// The version manager's "Před uložením se zeptat" while the save type is
// "Uložit do stávající revize" (0): checked and not to be cleared.
struct TAskSaveTypeState
{
    bool Checked = true;
    bool Enabled = true;
};
TAskSaveTypeState AskSaveTypeState(int saveType, bool asked);
