/*
 * Edits a relation through a private copy, so that the model's own object stays untouched until an
 * accepted close. Load fills the form from the copy, Store writes the form back to it, and Accept
 * validates the result against the model. Close then either commits the copy or, for a cancelled
 * dialog, works out whether anything would be lost. Load has to come before any store, because it
 * also builds the parent-key list that gives the form's key position its meaning.
 */
#include "editors/relation_session.h"

#include "document/model.h"
#include "editors/edit_session.h"
#include "editors/editor_env.h"
#include "model/prompt.h"
#include "model/struct_relation.h"

using namespace relationrules;

TRelationEditSession::TRelationEditSession(TModel &model, TRelace &relation)
    : m_model(model), m_relation(relation), m_copy(std::make_unique<TRelace>(&model))
{
    m_copy->Assign(relation);
}

// Defined here, where TRelace is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete the copy.
TRelationEditSession::~TRelationEditSession() = default;

void TRelationEditSession::Load(TRelationForm &form)
{
    const TRelace &r = *m_copy;
    form.Name = r.Name();
    form.FkConstraint = r.FKCONSTRAINT;
    form.Description = r.DESCRIPTION;
    form.Notes = r.NOTES;
    form.Generate = r.GENERATE;
    form.Kind = r.TYPE;
    form.ParentPartiality = r.PARCIALITYPARENT;
    form.ChildPartiality = r.PARCIALITYCHILD;
    // Must follow the lines that set the kind and the parent partiality, since it may overwrite
    // the latter with Mandatory.
    KindChanged(form);
    form.Cardinality = CardinalityText(r.CARDINALITYNVALUE);
    const auto &lists = GenerationLists();
    for (size_t i = 0; i < lists.size(); ++i)
        form.Generation[i] = r.*lists[i].Field;
    // A code missing from the list shows as -1. StoreInto gets nullopt for -1 and skips the field,
    // so an unlisted code survives an edit.
    form.ParentUpdate = ParentActionIndex(r.PARENTUPDATEINTEGRITY).value_or(-1);
    form.ParentDelete = ParentActionIndex(r.PARENTDELETEINTEGRITY).value_or(-1);
    form.ChildInsert = ChildActionIndex(r.CHILDINSERTINTEGRITY).value_or(-1);
    form.ChildUpdate = ChildActionIndex(r.CHILDUPDATEINTEGRITY).value_or(-1);
    m_parentKeys = ParentKeyEntries(m_model, r.PARENTENTITYID);
    form.ParentKey = ParentKeyIndex(m_parentKeys, r.KEYTYPE, r.ATTRIBUTEKEYID);
    m_copy->UserVars.LoadFromLines();
    form.UserVariables = m_copy->UserVars.GetLines();
}

void TRelationEditSession::KindChanged(TRelationForm &form)
{
    form.ParentPartialityEnabled = form.Kind != RelationCode::Identifying;
    // Leaving the identifying kind enables the box again but does not bring back the earlier
    // partiality.
    if (form.Kind == RelationCode::Identifying)
        form.ParentPartiality = RelationCode::Mandatory;
}

void TRelationEditSession::StoreInto(const TRelationForm &form, TRelace &r) const
{
    r.SetName(form.Name);
    r.FKCONSTRAINT = form.FkConstraint;
    r.DESCRIPTION = form.Description;
    r.NOTES = form.Notes;
    r.TYPE = form.Kind;
    r.PARCIALITYPARENT = form.ParentPartiality;
    r.PARCIALITYCHILD = form.ChildPartiality;
    r.CARDINALITYNVALUE = CardinalityValue(form.Cardinality);
    const auto &lists = GenerationLists();
    for (size_t i = 0; i < lists.size(); ++i)
        if (form.Generation[i] >= 0 && form.Generation[i] <= 2)
            r.*lists[i].Field = quint8(form.Generation[i]);
    r.GENERATE = form.Generate;
    if (const auto code = ParentActionCode(form.ParentUpdate))
        r.PARENTUPDATEINTEGRITY = *code;
    if (const auto code = ParentActionCode(form.ParentDelete))
        r.PARENTDELETEINTEGRITY = *code;
    if (const auto code = ChildActionCode(form.ChildInsert))
        r.CHILDINSERTINTEGRITY = *code;
    if (const auto code = ChildActionCode(form.ChildUpdate))
        r.CHILDUPDATEINTEGRITY = *code;
    // With an empty key list, as before Load, KEYTYPE and ATTRIBUTEKEYID keep their values.
    if (form.ParentKey >= 0 && form.ParentKey < int(m_parentKeys.size())) {
        r.KEYTYPE = m_parentKeys[size_t(form.ParentKey)].KeyType;
        r.ATTRIBUTEKEYID = m_parentKeys[size_t(form.ParentKey)].Id;
    }
    if (r.UserVars.GetLines() != form.UserVariables)
        r.UserVars.SetLines(form.UserVariables);
}

bool TRelationEditSession::Accept(const TRelationForm &form)
{
    // The copy takes the form even if validation then fails, because the checks read the
    // relation's type and entities from the copy.
    Store(form);
    const QStringList lines = ValidationLines(m_model, *m_copy, form.Cardinality);
    if (!lines.isEmpty()) {
        ShowErrorMessage(lines.join(u'\n'));
        return false;
    }
    Accepted = true;
    return true;
}

bool TRelationEditSession::Close(const TRelationForm &form)
{
    if (Accepted) {
        // The form is stored once more so that the commit carries what the controls hold at the
        // close.
        Store(form);
        m_model.CommitRelationEdit(m_relation, *m_copy);
        Modified = true;
        return true;
    }
    // The comparison reads the controls into a scratch copy, so a No keeps
    // the working copy as it was.
    TRelace typed(&m_model);
    // Starting from the working copy gives fields without a control their present values, so only
    // what the form holds can add a difference.
    typed.Assign(*m_copy);
    StoreInto(form, typed);
    if (editorEnvironment().ConfirmDiscard() && !m_relation.IsEqualTo(typed) && !AskDiscardChanges())
        return false;
    Modified = false;
    return true;
}
