/*
 * Turns the enabled user-editor definitions of a model into a flat list of control descriptions
 * and moves values between that list and a variable store. Planning collects, sorts and filters
 * the definitions, then fills each control with the routine a later reload also uses, so both
 * treat a missing variable alike. Storing goes by control kind and relies on the items fixed at
 * planning time.
 */
#include "editors/uvedit_plan.h"

#include "document/model.h"
#include "model/Variables.h"
#include "model/struct_templates.h"
#include "model/tools.h"

#include <algorithm>

namespace {

// An unmatched value falls back to item 0: with items A, B, C the value X selects A. An empty list
// gives -1.
int itemIndex(const QStringList &items, const QString &value)
{
    for (int i = 0; i < items.size(); ++i)
        if (SameTextTrimmed(items.at(i), value))
            return i;
    return items.isEmpty() ? -1 : 0;
}

void valueInto(TUVControl &c, TListVars &vars)
{
    QString text;
    bool flag = false;
    switch (c.Kind) {
    case 0: c.Text = vars.TryGetString(c.Variable, text) ? text : c.DefaultText; break;
    case 1: {
        const QString d = c.DefaultText.trimmed();
        // A missing variable takes the default text: blank or "0" means unchecked, other text such
        // as "-1" checked.
        c.Checked = vars.TryGetBoolean(c.Variable, flag) ? flag : !(d.isEmpty() || d == u"0");
        break;
    }
    case 2: c.Selected = itemIndex(c.Items, vars.TryGetString(c.Variable, text) ? text : c.DefaultText); break;
    default: break;
    }
}

} // namespace

std::vector<TUVControl> PlanUserVariableControls(const TModel &model, int objectKind, TListVars &variables)
{
    std::vector<const TUserEdit *> defs;
    auto collect = [&defs](const TList_UserEdit &list) {
        for (const TUserEdit *e : list)
            if (e->Enabled)
                defs.push_back(e);
    };
    collect(model.UserEdits);
    if (const TCustomModelDef *custom = model.GetCustomModelDef())
        collect(custom->UserEdits);
    if (model.Definition)
        collect(model.Definition->UserEdits);
    // Stable, so of two definitions with Ord 5 the model's own stays ahead of the ones collected
    // after it.
    std::stable_sort(defs.begin(), defs.end(), [](const TUserEdit *a, const TUserEdit *b) { return a->Ord < b->Ord; });
    std::vector<TUVControl> plan;
    for (const TUserEdit *def : defs) {
        if (def->Level != objectKind || def->Type > 2)
            continue;
        TUVControl c;
        c.Kind = def->Type;
        c.Variable = def->Name();
        c.Caption = def->Caption;
        c.Width = def->Length > 0 ? def->Length : 0;
        if (c.Kind == 2)
            c.Items = SplitCommaText(def->Items);
        c.DefaultText = def->Default;
        valueInto(c, variables);
        plan.push_back(c);
    }
    return plan;
}

void LoadUserVariableValues(std::vector<TUVControl> &plan, TListVars &variables)
{
    for (TUVControl &c : plan)
        valueInto(c, variables);
}

void StoreUserVariableValues(const std::vector<TUVControl> &plan, TListVars &variables)
{
    for (const TUVControl &c : plan) {
        switch (c.Kind) {
        case 0: variables.SetString(c.Variable, c.Text); break;
        case 1: variables.SetBoolean(c.Variable, c.Checked); break;
        case 2:
            // Without a valid choice the variable keeps what it held.
            if (c.Selected >= 0 && c.Selected < c.Items.size())
                variables.SetString(c.Variable, c.Items.at(c.Selected));
            break;
        default: break;
        }
    }
}

// Quotes toggle a state and are dropped wherever they stand, so a, "b,c" gives the items a and
// b,c.
QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (ch == u',' && !quoted) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    // A trailing comma leaves an empty last item ("a," gives two items), while blank text gives an
    // empty list.
    if (!current.trimmed().isEmpty() || !items.isEmpty())
        items << current.trimmed();
    return items;
}
