#pragma once
// The relation key map without its window: which child attribute receives
// each migrated parent-key attribute of one relation.  The pairings are
// read once; OK checks them (no two pairings on one attribute, no attribute
// derived from itself) and moves the chosen foreign-key sources, then the
// keys of both entities are propagated again.  Cancel changes nothing.

#include <QString>
#include <QStringList>
#include <vector>

class TAttribute;
class TModel;
class TRelace;

class TRelationMapSession
{
public:
    struct TPairing
    {
        TAttribute *Parent = nullptr;      // the parent-key attribute
        TAttribute *Present = nullptr;     // the child attribute that receives it now
        TAttribute *New = nullptr;         // the child attribute chosen in the dialog
    };

    TRelationMapSession(TModel &model, TRelace &relation);

    TRelace &Relation() const { return m_relation; }
    // "Relace %s" with the relation's name.
    QString Caption() const;
    static QStringList Headers();
    const std::vector<TPairing> &Pairings() const { return m_pairings; }
    // The choices of the drop-down list: every attribute of the child.
    const std::vector<TAttribute *> &ChildAttributes() const { return m_childAttributes; }
    QStringList ChoiceTexts() const;
    // The row of the choices that a pairing's new foreign key is (-1: none).
    int ChoiceIndex(int pairing) const;
    // The three cells of a pairing's row.
    QStringList RowTexts(int pairing) const;
    void Choose(int pairing, int choice);

    // The refusal OK shows, empty when the mapping may be applied.
    QString Problem() const;
    static QString DuplicateTargetText();
    // OK: the check with its box; when it passes, the apply.  True when the
    // dialog may close.
    bool Accept();
    void Apply();

private:
    TModel &m_model;
    TRelace &m_relation;
    std::vector<TPairing> m_pairings;
    std::vector<TAttribute *> m_childAttributes;
};
