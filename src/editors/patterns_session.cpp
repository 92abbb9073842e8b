/*
 * Holds the loaded patterns beside the override they came from, so that a save can tell whether
 * anything changed and can undo itself. Without an override the loaded patterns stay empty and
 * Save succeeds without writing.
 */
#include "editors/patterns_session.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "editors/edit_session.h"
#include "editors/editor_env.h"
#include "model/errors.h"
#include "model/prompt.h"

TPatternsSession::TPatternsSession(TModel &model) : m_model(model), m_override(model.GetCustomModelDef())
{
    // The order must match the Page values, since Save and its rollback index the array by them.
    if (m_override)
        m_loaded = {m_override->DefaultTrigger, m_override->DefaultStoredProcedure, m_override->DefaultView};
}

bool TPatternsSession::Save(const TPatterns &typed)
{
    if (!m_override || !Changed(typed))
        return true;
    const QString fileName = editorEnvironment().UserDefinitionFile();
    TCustomList_Sady *list = m_model.Settings().CustomDefinitions();
    if (fileName.isEmpty() || !list) {
        ShowErrorMessage(QStringLiteral("Vzory nelze uložit: není určen soubor uživatelských definic."));
        return false;
    }
    m_override->DefaultTrigger = typed[Trigger];
    m_override->DefaultStoredProcedure = typed[Procedure];
    m_override->DefaultView = typed[View];
    m_override->Changed = true;
    try {
        list->SaveToFile(fileName);
    } catch (const EBrindleError &e) {
        // The override was changed before the write, so the last loaded or saved patterns are put
        // back.
        m_override->DefaultTrigger = m_loaded[Trigger];
        m_override->DefaultStoredProcedure = m_loaded[Procedure];
        m_override->DefaultView = m_loaded[View];
        ShowErrorMessage(e.message());
        return false;
    }
    m_override->Changed = false;
    m_loaded = typed;
    return true;
}

bool TPatternsSession::Cancel(const TPatterns &typed) const
{
    // Evaluated left to right: the question appears only for changed patterns and when the
    // environment wants confirmation.
    return !Changed(typed) || !editorEnvironment().ConfirmDiscard() || AskDiscardChanges();
}
