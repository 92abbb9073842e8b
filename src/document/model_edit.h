#pragma once
// TModelEdit: the one way a change reaches the model's changed flag.
//
//   TModelEdit edit(model);
//   model.DeleteRelation(id);                 // a document operation
//   edit.Set(placement->Position, newPoint);  // a field set by the caller
//   edit.Commit();
//
// Every document operation that changes what is saved, and every Set or
// Touch of an edit, notes the change on the model (TModel::NoteChange).
// While an edit is open on the model the changed flag waits: the
// outermost edit marks the model once, on Commit, and only when something
// was noted since it was opened.  A change noted with no edit open marks
// the model at once, so a caller that forgets the edit still marks.
//
// An edit left without Commit:
//   - by an ordinary scope exit (an early return) commits, so that a
//     change already made is never left unmarked;
//   - by an exception marks the model changed even when nothing was noted,
//     because the operation that threw may have changed the model before
//     it could note it.  There is no undo: the partial change stays, and
//     the model says it has something to save.
//
// Edits nest; inner ones only hand their changes on to the outermost.

#include <utility>

class TModel;

class TModelEdit
{
public:
    explicit TModelEdit(TModel &model);
    ~TModelEdit();
    TModelEdit(const TModelEdit &) = delete;
    TModelEdit &operator=(const TModelEdit &) = delete;

    // Stores the value when it differs from the field's; true then.
    template <class Field, class Value> bool Set(Field &field, Value &&value)
    {
        if (field == value)
            return false;
        field = std::forward<Value>(value);
        Touch();
        return true;
    }
    // Notes a change the caller made by itself.
    void Touch();
    // Whether anything was noted on the model since the edit was opened.
    bool HasChanges() const;
    // Ends the edit: the outermost one marks the model when anything was
    // noted.  A second call does nothing.
    void Commit();

private:
    void close(bool forceMark);

    TModel &m_model;
    unsigned long long m_startCount = 0;
    int m_exceptions = 0;
    bool m_open = true;
};
