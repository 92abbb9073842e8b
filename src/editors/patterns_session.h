#pragma once
// The patterns editor without its window: the three patterns from which
// new triggers, stored procedures and views start.  They belong to the
// user's override of the model's definition, so every model bound to that
// definition shares them, and they live in the user definition file.
//
// Nothing is written unless a pattern changed; the file is written whole or
// not at all, and a failed write puts the old patterns back and is
// reported, so that the dialog stays open with what was typed.

#include <QString>
#include <QStringList>
#include <array>

class TCustomModelDef;
class TModel;

class TPatternsSession
{
public:
    enum Page { Trigger = 0, Procedure = 1, View = 2 };
    using TPatterns = std::array<QStringList, 3>;

    explicit TPatternsSession(TModel &model);

    // False when the model's definition has no override to hold patterns.
    bool Available() const { return m_override != nullptr; }
    const TPatterns &Loaded() const { return m_loaded; }
    bool Changed(const TPatterns &typed) const { return typed != m_loaded; }

    // OK: a changed pattern goes into the override and the user definition
    // file is written.  False, with a message, when that fails (the
    // override keeps its old patterns then).
    bool Save(const TPatterns &typed);
    // Cancel: true when the dialog may close (asks when something changed).
    bool Cancel(const TPatterns &typed) const;

private:
    TModel &m_model;
    TCustomModelDef *m_override = nullptr;
    TPatterns m_loaded;
};
