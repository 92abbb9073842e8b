#pragma once
// The data-flow editors' reckoning, apart from their windows: where a flow
// really starts and ends, the entity choices of a data store, the matrix
// of which processes read and write which stores, and the renumbering of
// the processes of one diagram.

#include <QString>
#include <vector>

class IGridRows;
class TDataFlow;
class TDataStore;
class TDfdObject;
class TModel;
class TProcess;

// The object at one end of a flow, looked for among the flow and its copies
// (list order): a terminator or a data store ends the search, and so does a
// process at the lowest level; a decomposed process hands over to the next
// copy.  An unconnected end, or one that names an object the model lacks,
// gives nullptr at once.
const TDfdObject *FlowEnd(const TModel &model, const TDataFlow &flow, bool fromEnd);
// "Z terminatoru %s" … "Do procesu %s" for that end; empty without one.
QString FlowEndLabel(const TModel &model, const TDataFlow &flow, bool fromEnd);

// The entity list of the data-store editor: an empty entry first (ID 0),
// then every entity by its name in Czech order.
struct TEntityChoice
{
    QString Text;
    qint32 EntityId = 0;
};
std::vector<TEntityChoice> DataStoreEntityChoices(const TModel &model);
// The entry of the entity; 0 (the empty entry) when no entry has it.
int EntityChoiceIndex(const std::vector<TEntityChoice> &choices, qint32 entityId);

// Which original process reads and writes which original data store.
// Flows attached to copies of a store count for the store; flows attached
// to copies of a process do not count.
class TDfdMatrix
{
public:
    enum Access : quint8 { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

    explicit TDfdMatrix(const TModel &model);

    const std::vector<TProcess *> &Processes() const { return m_processes; }
    const std::vector<TDataStore *> &Stores() const { return m_stores; }
    Access At(int process, int store) const { return m_cells[size_t(process) * m_stores.size() + size_t(store)]; }
    // The store's entity name, "Error" when its entity is gone, empty without.
    QString EntityText(int store) const;

    static QString AccessText(Access access);

    // The grid as the dialog shows it: two header rows (store names, their
    // entities), one header column (process names); at least one body row
    // and column.
    int ColumnCount() const { return std::max<int>(int(m_stores.size()) + 1, 2); }
    int RowCount() const { return std::max<int>(int(m_processes.size()) + 2, 3); }
    QString Cell(int column, int row) const;

private:
    const TModel &m_model;
    std::vector<TProcess *> m_processes;
    std::vector<TDataStore *> m_stores;
    std::vector<Access> m_cells;
};

// The processes drawn in one process diagram as originals, in the order
// the renumbering gives them.  Moves change only this order; Renumber
// writes it into the model.
class TProcessOrder
{
public:
    // The originals whose PROCESSID is processId, by number (equal numbers
    // keep their list order).
    TProcessOrder(TModel &model, qint32 processId);

    const std::vector<TProcess *> &Processes() const { return m_processes; }
    // A row dragged from row `from` to row `to` (rows count from 1): the two
    // processes swap places, the ones between stay.  False when either row
    // holds no process.
    bool MoveRow(int from, int to);
    // Each process gets its position (from 1) as its number, the number
    // texts follow and the model is marked changed.
    void Renumber();
    // Row 0 the header; row i: i, the name, the number text.  At least two rows.
    void FillGrid(IGridRows &grid) const;

private:
    TModel &m_model;
    std::vector<TProcess *> m_processes;
};
