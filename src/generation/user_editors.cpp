/*
 * Keeps the working copies of the user-variable editors and carries them to and from the real
 * lists. FillWorkingEditors copies the lists that OwnerEditorList finds, the dialogs change the
 * copies and their ChangeState, and ApplyEditorCopies folds the changes back by the owner number
 * stored in the copy. The grid functions read the same working list through liveSorted, so rows
 * and row count agree. FreeWorkingEditors ends the cycle, after which pointers held in grid rows
 * are dead.
 */
#include "generation/user_editors.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_templates.h"
#include "model/tools.h"

#include <algorithm>

TList_UserEdit *OwnerEditorList(TModel &model, int owner)
{
    switch (owner) {
    case 0: return &model.UserEdits;
    case 1: {
        TCustomModelDef *custom = model.GetCustomModelDef();
        return custom ? &custom->UserEdits : nullptr;
    }
    case 2: return model.Definition ? &model.Definition->UserEdits : nullptr;
    default: return nullptr;
    }
}

void FillWorkingEditors(TTempList &working, TModel &model)
{
    // Appends to whatever the working list holds, so a refill has to follow FreeWorkingEditors or
    // the definitions would appear twice.
    for (int owner = 0; owner <= 2; ++owner) {
        const TList_UserEdit *list = OwnerEditorList(model, owner);
        if (!list)
            continue;
        for (const TUserEdit *e : *list) {
            auto *copy = new TUserEdit(&model);
            copy->Assign(*e);
            // Owner and ChangeState are set after Assign so that they win over copied values: the
            // owner is the list the definition was found in, and a fresh copy counts as unchanged.
            copy->Owner = quint8(owner);
            copy->ChangeState = TBase::csUnchanged;
            working.Add(copy);
        }
    }
}

void FreeWorkingEditors(TTempList &working)
{
    working.FreeItems();
    working.Clear();
}

QString UserEditLevelCaption(int level)
{
    // The position is the level number, so 3 gives "Atribut"; a number outside the list gives an
    // empty string.
    static const QStringList captions = {
        QStringLiteral("Model"),   QStringLiteral("Generátor"), QStringLiteral("Entita"),
        QStringLiteral("Atribut"), QStringLiteral("Index"),     QStringLiteral("Relace"),
        QStringLiteral("Slovník"), QStringLiteral("Alternativní klíč"), QStringLiteral("To-Do"),
    };
    return level >= 0 && level < captions.size() ? captions.at(level) : QString();
}

QString UserEditTypeCaption(int type)
{
    static const QStringList captions = {QStringLiteral("Text"), QStringLiteral("Logický"), QStringLiteral("Výčtový")};
    return type >= 0 && type < captions.size() ? captions.at(type) : QString();
}

QString UserEditOwnerCaption(int owner)
{
    static const QStringList captions = {QStringLiteral("Model"), QStringLiteral("Uživ.šabl."),
                                         QStringLiteral("Syst.šabl")};
    return owner >= 0 && owner < captions.size() ? captions.at(owner) : QString();
}

namespace {

std::vector<TUserEdit *> liveSorted(const TTempList &working)
{
    std::vector<TUserEdit *> copies;
    for (TObject *o : working) {
        auto *e = static_cast<TUserEdit *>(o);
        if (!e->IsDeleted())
            copies.push_back(e);
    }
    // Copies that agree in owner, level and order keep their order in the working list, because
    // the sort is stable. The owner weighs most: owner 0, level 4 comes before owner 1, level 0.
    std::stable_sort(copies.begin(), copies.end(), [](const TUserEdit *a, const TUserEdit *b) {
        if (a->Owner != b->Owner)
            return a->Owner < b->Owner;
        if (a->Level != b->Level)
            return a->Level < b->Level;
        return a->Ord < b->Ord;
    });
    return copies;
}

} // namespace

std::vector<TEditorGridRow> EditorGridRows(const TTempList &working)
{
    std::vector<TEditorGridRow> rows;
    int r = 0;
    for (TUserEdit *e : liveSorted(working)) {
        ++r;
        rows.push_back({{QString::number(r), e->Name(), e->Caption, QString::number(e->Ord),
                         UserEditLevelCaption(e->Level), UserEditTypeCaption(e->Type), UserEditOwnerCaption(e->Owner)},
                        e});
    }
    return rows;
}

int EditorGridRowCount(const TTempList &working)
{
    // With no copies the result is 2, the header and one empty row; one copy also gives 2, and
    // three give 4.
    return std::max(2, int(liveSorted(working).size()) + 1);
}

TUserEditFault ValidateUserEdit(const TUserEdit &e)
{
    // Blanks around the default are ignored, so " 1 " passes for a logical variable and "true"
    // does not. This check comes before the name check, so a definition with both faults reports
    // the default first.
    const QString def = e.Default.trimmed();
    if (e.Type == ueBoolean && !def.isEmpty() && def != QStringLiteral("0") && def != QStringLiteral("1"))
        return {TUserEditFault::Default,
                QStringLiteral("Pokud definujete editor logické proměnné,\r\nv \"Default\" musí být hodnoty 0,1 "
                               "nebo prázdná.")};
    if (IsBlank(e.Name()))
        return {TUserEditFault::Name, QStringLiteral("Chybí název proměnné")};
    if (IsBlank(e.Caption))
        return {TUserEditFault::Caption, QStringLiteral("Chybí popis")};
    if (e.Type == ueEnum && IsBlank(e.Items))
        return {TUserEditFault::Items, QStringLiteral("Chybí položky")};
    return {};
}

bool ApplyEditorCopies(TTempList &working, TModel &model)
{
    bool modelChanged = false;
    TModelEdit edit(model);
    for (TObject *o : working) {
        auto *copy = static_cast<TUserEdit *>(o);
        TList_UserEdit *list = OwnerEditorList(model, copy->Owner);
        const quint8 state = copy->ChangeState;
        // A csNewDeleted copy was created and deleted without reaching a real list, or its
        // deletion has already been applied, so there is nothing to fold in.
        if (list && state != TBase::csUnchanged && state != TBase::csNewDeleted) {
            list->ApplyChange(copy);
            // The edit bracket covers the model's own list. Changes to the other owners' lists are
            // applied too, but they neither touch the bracket nor make the result true.
            if (list == &model.UserEdits) {
                modelChanged = true;
                edit.Touch();
            }
        }
        // A deleted copy is parked as csNewDeleted rather than csUnchanged, so the next run skips
        // it and does not delete a second time.
        copy->ChangeState = copy->IsDeleted() ? TBase::csNewDeleted : TBase::csUnchanged;
    }
    edit.Commit();
    return modelChanged;
}
