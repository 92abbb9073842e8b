#pragma once
// What the model explorer shows of a model, without a window: the tree of
// the model's objects, the six sortable lists, the details of one object
// and the deletions with their questions.  The explorer window (ui/
// modelexplorer.h) only puts these into its controls and opens the
// editors; after every edit or deletion it asks for everything again, so
// no row outlives the object it shows.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TBase;
class TModel;

// The six lists, in the order of their pages.
enum TExplorerList { elEntities, elAttributes, elRelations, elDictTypes, elIndexes, elAlterKeys, elCount };

// What a tree node stands for: its icon, and whether it carries an object.
enum TExplorerNodeKind {
    enGroup,              // a group node ("Slovník", "Atributy", ...)
    enProperty,           // a line of the title block
    enDictType,
    enEntity,
    enDependentEntity,
    enAttribute,
    enKeyAttribute,       // a primary-key member
    enForeignAttribute,   // a foreign key
    enKeyForeignAttribute,
    enIndex,
    enRelation,
    enIdentifyingRelation,
};

struct TExplorerNode
{
    QString Text;
    TExplorerNodeKind Kind = enGroup;
    TBase *Object = nullptr;  // the model object; none for groups and properties
    std::vector<TExplorerNode> Children;
};

struct TExplorerRow
{
    TBase *Object = nullptr;
    QStringList Cells;  // the columns after the row number
};

class TModelExplorer
{
public:
    explicit TModelExplorer(TModel &model);

    TModel &Model() const { return m_model; }

    // The root "Projekt" with its groups.
    TExplorerNode BuildTree() const;

    // The list's column headers after the row number's empty one.
    static QStringList Headers(TExplorerList list);
    // Whether a click on the column's header (1 the first after the row
    // number) sorts the list.
    static bool IsSortable(TExplorerList list, int column);
    int SortColumn(TExplorerList list) const { return m_sortColumns[list]; }
    // Makes a sortable column the list's sort column; false for another.
    bool SetSortColumn(TExplorerList list, int column);
    // Every object of the list with its cells, sorted ascending by the sort
    // column's text in Czech order, letter case ignored.
    std::vector<TExplorerRow> Rows(TExplorerList list) const;

    // The details of an object as caption and value; empty for none.
    QList<QPair<QString, QString>> Details(const TBase *object) const;

    // The question before a deletion ("Opravdu smazat index %s ?" ...).
    static QString DeleteQuestion(TExplorerList list, const TBase &object);
    // Deletes the object of the list after the refusals and the question
    // (through the prompt); true when it was deleted.  The model is then
    // marked changed.
    bool Delete(TExplorerList list, TBase &object);


private:
    TModel &m_model;
    std::array<int, elCount> m_sortColumns{1, 1, 1, 1, 1, 1};
};

// Sorts texts as the lists sort them: Czech order, letter case ignored.
// Returns the positions of the texts in sorted order (stable).
std::vector<int> SortedOrder(const QStringList &texts);
