#pragma once
// The user-variable panel without its controls: which controls the
// user-editor definitions ask for an object kind, in which order, with
// which values, and how the values go back into the variables.  The
// panel widget (ui/) lays the plan out.

#include <QString>
#include <QStringList>
#include <vector>

class TListVars;
class TModel;
class TUserEdit;

struct TUVControl
{
    quint8 Kind = 0;  // 0 edit box, 1 check box, 2 choice list
    QString Variable, Caption;
    int Width = 0;    // 0: the standard width
    QString Text;     // edit box
    bool Checked = false;
    QStringList Items;
    int Selected = -1;  // choice list; -1 without items
    QString DefaultText;  // the definition's default, for variables that are missing
};

// A comma text as a list: items split at commas, each trimmed, a pair of
// double quotes around an item removed (so an item may hold a comma).
QStringList SplitCommaText(const QString &text);

// The enabled definitions of the model, its definition's override and the
// definition, in that order, sorted by order value (stable), of the object
// kind; values from the variables, else the defaults.  Kinds other than
// 0, 1 and 2 give no control.
std::vector<TUVControl> PlanUserVariableControls(const TModel &model, int objectKind, TListVars &variables);
// The values of other variables into the existing plan.
void LoadUserVariableValues(std::vector<TUVControl> &plan, TListVars &variables);
// Every control's value into the variables, in plan order: text, "-1"/"0",
// the chosen item (nothing for a choice list without items).
void StoreUserVariableValues(const std::vector<TUVControl> &plan, TListVars &variables);
