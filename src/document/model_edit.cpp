// The scoped edit: see model_edit.h for when it marks the model.

#include "document/model_edit.h"

#include "document/model.h"

#include <exception>

TModelEdit::TModelEdit(TModel &model)
    : m_model(model), m_startCount(model.ChangeCount()), m_exceptions(std::uncaught_exceptions())
{
    ++m_model.m_openEdits;
}

TModelEdit::~TModelEdit()
{
    // A new exception in flight means the change stopped halfway.
    close(std::uncaught_exceptions() > m_exceptions);
}

void TModelEdit::Touch()
{
    m_model.NoteChange();
}

bool TModelEdit::HasChanges() const { return m_model.ChangeCount() != m_startCount; }

void TModelEdit::Commit() { close(false); }

void TModelEdit::close(bool forceMark)
{
    if (!m_open)
        return;
    m_open = false;
    --m_model.m_openEdits;
    if (forceMark && !HasChanges())
        ++m_model.m_changeCount;
    // An inner edit leaves the marking to the outermost one, which sees the
    // same count.
    if (m_model.m_openEdits == 0 && (forceMark || HasChanges()))
        m_model.markChanged();
}
