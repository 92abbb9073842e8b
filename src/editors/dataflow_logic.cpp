/*
 * Answers the questions of the data-flow dialogs from the model's lists: which object a flow ends
 * at, which entities a store can name, which processes read or write which stores, and in what
 * order a diagram's processes stand. The end search, the labels and the entity choices are free
 * functions that only read the model. The matrix is computed once in its constructor and then read
 * cell by cell, so later model changes do not show in it. The process order is a list of pointers
 * that is rearranged apart from the model until Renumber hands it over.
 */
#include "editors/dataflow_logic.h"

#include "document/model.h"
#include "editors/edit_session.h"
#include "model/structDFD.h"
#include "model/struct_entity.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

// The flow passed in only supplies the original ID. The walk covers the whole DataFlows list, so
// an earlier copy can decide the end before the passed flow is reached.
const TDfdObject *FlowEnd(const TModel &model, const TDataFlow &flow, bool fromEnd)
{
    const qint32 original = flow.GetOriginalId();
    for (const TDataFlow *f : model.DataFlows) {
        if (f->GetOriginalId() != original)
            continue;
        const quint8 kind = fromEnd ? f->FromObjType : f->ToObjType;
        const qint32 id = fromEnd ? f->FromId : f->ToId;
        switch (kind) {
        case dkTerminator: return model.Terminators.FindById(id);
        case dkDataStore: return model.DataStores.FindById(id);
        case dkProcess: {
            const TProcess *p = model.Processes.FindById(id);
            // A process the model lacks ends the search like a missing
            // terminator: the label stays empty rather than naming a later
            // copy's end.
            if (!p)
                return nullptr;
            // LowestLevel is read from the process's Source, while the object returned is the one
            // the flow is attached to.
            if (static_cast<const TProcess &>(p->Source()).LowestLevel)
                return p;
            // Goes on with the next flow of the list, not just out of the switch; nullptr follows
            // when no later copy settles the end.
            continue;
        }
        default: return nullptr;
        }
    }
    return nullptr;
}

// FlowEnd yields only terminators, data stores and processes, so whatever fails both casts is
// worded as a process. A new kind of end there needs its own branch here.
QString FlowEndLabel(const TModel &model, const TDataFlow &flow, bool fromEnd)
{
    const TDfdObject *end = FlowEnd(model, flow, fromEnd);
    if (!end)
        return QString();
    QString pattern;
    if (dynamic_cast<const TTerminator *>(end))
        pattern = fromEnd ? QStringLiteral("Z terminatoru %1") : QStringLiteral("Do terminatoru %1");
    else if (dynamic_cast<const TDataStore *>(end))
        pattern = fromEnd ? QStringLiteral("Z datastoru %1") : QStringLiteral("Do datastoru %1");
    else
        pattern = fromEnd ? QStringLiteral("Z procesu %1") : QStringLiteral("Do procesu %1");
    return pattern.arg(end->Source().Name());
}

// The empty entry has to go in first, because the sort starts at the second element to keep it at
// index 0.
std::vector<TEntityChoice> DataStoreEntityChoices(const TModel &model)
{
    std::vector<TEntityChoice> choices;
    choices.reserve(size_t(model.Entities.Count()) + 1);
    choices.push_back({});
    for (const TEntity *e : model.Entities)
        choices.push_back({e->Name(), e->ID()});
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    std::stable_sort(choices.begin() + 1, choices.end(), [&collator](const TEntityChoice &a, const TEntityChoice &b) {
        return collator.compare(a.Text, b.Text) < 0;
    });
    return choices;
}

// Index 0 stands both for no entity and for an ID that is not among the choices, so a caller
// cannot tell the two apart by the result.
int EntityChoiceIndex(const std::vector<TEntityChoice> &choices, qint32 entityId)
{
    if (entityId == 0)
        return 0;
    for (size_t i = 1; i < choices.size(); ++i)
        if (choices[i].EntityId == entityId)
            return int(i);
    return 0;
}

// ---- matrix

TDfdMatrix::TDfdMatrix(const TModel &model) : m_model(model)
{
    for (TProcess *p : model.Processes)
        if (p->IsOriginal())
            m_processes.push_back(p);
    for (TDataStore *s : model.DataStores)
        if (s->IsOriginal())
            m_stores.push_back(s);
    // Cells lie row by row, one row per process: with 3 stores, process 1 and store 2 share cell 1
    // * 3 + 2 = 5. At relies on the same layout and checks no range.
    m_cells.assign(m_processes.size() * m_stores.size(), None);
    if (m_cells.empty())
        return;
    // One pass over the stores and one over the flows instead of the
    // product of both per cell: the drawn stores map to their originals'
    // columns, the original processes to their rows.
    QHash<qint32, int> storeColumn, processRow;
    for (size_t i = 0; i < m_stores.size(); ++i)
        storeColumn.insert(m_stores[i]->ID(), int(i));
    QHash<qint32, int> drawnStoreColumn;
    for (const TDataStore *s : model.DataStores) {
        // A drawn store whose original is not among the columns gets no entry, and flows attached
        // to it are left out.
        const auto column = storeColumn.constFind(s->GetOriginalId());
        if (column != storeColumn.constEnd())
            drawnStoreColumn.insert(s->ID(), *column);
    }
    for (size_t i = 0; i < m_processes.size(); ++i)
        processRow.insert(m_processes[i]->ID(), int(i));
    for (const TDataFlow *f : model.DataFlows) {
        int row = -1, column = -1;
        Access access = None;
        if (f->FromObjType == dkProcess && f->ToObjType == dkDataStore) {
            // Only originals are in processRow, so a flow attached to a copy of a process gets -1
            // and is skipped below.
            row = processRow.value(f->FromId, -1);
            column = drawnStoreColumn.value(f->ToId, -1);
            access = Write;
        } else if (f->ToObjType == dkProcess && f->FromObjType == dkDataStore) {
            row = processRow.value(f->ToId, -1);
            column = drawnStoreColumn.value(f->FromId, -1);
            access = Read;
        }
        if (row >= 0 && column >= 0) {
            Access &cell = m_cells[size_t(row) * m_stores.size() + size_t(column)];
            // The access values are bits, so several flows between one pair add up: Read 1 and
            // Write 2 give ReadWrite 3, and a repeated direction changes nothing.
            cell = Access(cell | access);
        }
    }
}

QString TDfdMatrix::EntityText(int store) const
{
    const qint32 id = m_stores[size_t(store)]->EntityId;
    if (id == 0)
        return QString();
    const TEntity *e = m_model.Entities.FindById(id);
    return e ? e->Name() : QStringLiteral("Error");
}

QString TDfdMatrix::AccessText(Access access)
{
    switch (access) {
    case Read: return QStringLiteral("Read");
    case Write: return QStringLiteral("Write");
    case ReadWrite: return QStringLiteral("Read/Write");
    default: return QString();
    }
}

// Grid column 1 is store 0 and grid row 2 is process 0. Positions without a store or process, such
// as the filler row and column of an empty matrix, give an empty text, so At is reached only with
// valid indices.
QString TDfdMatrix::Cell(int column, int row) const
{
    const int store = column - 1, process = row - 2;
    const bool hasStore = store >= 0 && store < int(m_stores.size());
    const bool hasProcess = process >= 0 && process < int(m_processes.size());
    if (row == 0)
        return hasStore ? m_stores[size_t(store)]->Name() : QString();
    if (row == 1)
        return hasStore ? EntityText(store) : QString();
    if (column == 0)
        return hasProcess ? m_processes[size_t(process)]->Name() : QString();
    return hasStore && hasProcess ? AccessText(At(process, store)) : QString();
}

// ---- process order

TProcessOrder::TProcessOrder(TModel &model, qint32 processId) : m_model(model)
{
    for (TProcess *p : model.Processes)
        if (p->ProcessId == processId && p->IsOriginal())
            m_processes.push_back(p);
    std::stable_sort(m_processes.begin(), m_processes.end(),
                     [](const TProcess *a, const TProcess *b) { return a->ProcessNo < b->ProcessNo; });
}

// With A, B, C, D, moving row 1 to row 3 gives C, B, A, D. Equal valid rows change nothing and
// still return true.
bool TProcessOrder::MoveRow(int from, int to)
{
    const int count = int(m_processes.size());
    if (from < 1 || to < 1 || from > count || to > count)
        return false;
    std::swap(m_processes[size_t(from - 1)], m_processes[size_t(to - 1)]);
    return true;
}

void TProcessOrder::Renumber()
{
    m_model.CommitProcessOrder(m_processes);
}

// Column 0 shows the position in the working order, column 2 the number the model still holds, so
// after a move the two differ until Renumber.
void TProcessOrder::FillGrid(IGridRows &grid) const
{
    grid.SetRowCount(std::max<int>(2, int(m_processes.size()) + 1));
    grid.SetCell(0, 0, QString());
    grid.SetCell(1, 0, QStringLiteral("Název"));
    grid.SetCell(2, 0, QStringLiteral("Staré pořadí"));
    // Row 1 is cleared first because it stays on screen when there is no process; otherwise the
    // loop below overwrites it.
    for (int c = 0; c < 3; ++c)
        grid.SetCell(c, 1, QString());
    grid.SetRowObject(1, nullptr);
    for (size_t i = 0; i < m_processes.size(); ++i) {
        const int row = int(i) + 1;
        TProcess *p = m_processes[i];
        grid.SetCell(0, row, QString::number(row));
        grid.SetCell(1, row, p->Name());
        grid.SetCell(2, row, m_model.Processes.GetProcessNumber(p->ID()));
        grid.SetRowObject(row, p);
    }
}
