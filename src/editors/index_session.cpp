/*
 * Edits one index through a private copy of its fields, while m_columns handles the chosen columns
 * over the lists the caller passes in. Load comes first, since it fills the copy and settles
 * whether the index consists of columns or of an expression; validation and Accept both go by that
 * mode. The index itself is written only in Accept, which expects a form that has passed Validate.
 */
#include "editors/index_session.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "editors/edit_session.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"

TIndexEditSession::TIndexEditSession(TModel &model, TIndex &index, TNewList &indexItems, TNewList &attributes)
    : m_model(model), m_index(index), m_copy(std::make_unique<TIndex>(&model)),
      m_columns(&TIndex_item::INDEXID, model.IndexItems, indexItems, attributes)
{
}

TIndexEditSession::~TIndexEditSession() = default;

void TIndexEditSession::Load(TIndexForm &form)
{
    m_copy->Assign(m_index);
    // Forced, because the mode may already equal STAND, and the early return would then skip the
    // check against what the definition supports.
    SetIndexKind(m_copy->STAND, true);
    form.Name = m_copy->Name();
    form.Unique = m_copy->UNIQUE;
    form.Descending = m_copy->DESCENDING;
    form.Clustered = m_copy->CLUSTERED;
    form.Expression = m_copy->EXPRESSION;
    form.Filter = m_copy->FILTER;
    form.CaseSensitive = m_copy->CASESENSITIVE;
    form.Storage = m_copy->STORAGE;
    form.Description = m_copy->DESCRIPTION;
    form.Notes = m_copy->NOTES;
    m_columns.Load(m_index.ID());
    m_copy->UserVars.LoadFromLines();
    form.UserVariables = m_copy->UserVars.GetLines();
}

void TIndexEditSession::SetIndexKind(bool columns, bool force)
{
    if (columns == m_columnMode && !force)
        return;
    // A kind the definition does not support is replaced by the other: columns asked for where
    // only expressions are supported gives the expression mode. The else keeps a replaced request
    // from being turned back.
    if (columns && !m_model.GetIndexStandSupp())
        columns = false;
    else if (!columns && !m_model.GetIndexExprSupp())
        columns = true;
    m_columnMode = columns;
}

// With only one kind supported there is nothing to choose, as SetIndexKind settles on that kind by
// itself.
bool TIndexEditSession::KindSwitchVisible() const { return m_model.GetIndexStandSupp() && m_model.GetIndexExprSupp(); }
bool TIndexEditSession::FilterEnabled() const { return m_model.GetIndexFilterSupp(); }
bool TIndexEditSession::DescendEnabled() const { return m_model.GetIndexDescendSupp(); }
bool TIndexEditSession::CaseSensitiveEnabled() const { return m_model.GetIndexCaseSensitiveSupp(); }
bool TIndexEditSession::UniqueEnabled() const { return m_model.GetIndexUniqueSupp(); }
bool TIndexEditSession::ClusteredEnabled() const { return m_model.GetIndexClusterSupp(); }
bool TIndexEditSession::ColumnDirectionShown() const { return m_model.GetIndexItDescendSupp(); }

void TIndexEditSession::FillAttributeGrid(IGridRows &grid) const
{
    const int count = m_columns.AttributeCount();
    // The header and at least one row, so an empty list still shows a blank line.
    grid.SetRowCount(std::max(2, count + 1));
    grid.SetCell(0, 0, QStringLiteral("Key"));
    // The second column is written only if the grid has one; the same guard is on its data cells.
    if (grid.ColumnCount() > 1)
        grid.SetCell(1, 0, QStringLiteral("Name"));
    if (count == 0) {
        grid.SetCell(0, 1, QString());
        if (grid.ColumnCount() > 1)
            grid.SetCell(1, 1, QString());
        grid.SetRowObject(1, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        TAttribute *a = m_columns.Attribute(i);
        grid.SetCell(0, i + 1, a->PK ? QStringLiteral("K") : QString());
        if (grid.ColumnCount() > 1)
            grid.SetCell(1, i + 1, TKeyColumns<TIndex_item>::Caption(*a));
        grid.SetRowObject(i + 1, a);
    }
}

void TIndexEditSession::FillColumnGrid(IGridRows &grid) const
{
    const int count = m_columns.Count();
    grid.SetRowCount(std::max(2, count + 1));
    grid.SetCell(0, 0, QStringLiteral("Index field"));
    if (grid.ColumnCount() > 1)
        grid.SetCell(1, 0, QStringLiteral("A/D"));
    if (count == 0) {
        grid.SetCell(0, 1, QString());
        if (grid.ColumnCount() > 1)
            grid.SetCell(1, 1, QString());
        // The blank row must not keep the item it stood for before the last column was removed.
        grid.SetRowObject(1, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        TIndex_item &item = m_columns.At(i);
        grid.SetCell(0, i + 1, item.Name());
        if (grid.ColumnCount() > 1)
            grid.SetCell(1, i + 1, item.DESCENDING ? QStringLiteral("Desc") : QStringLiteral("Asc"));
        // Row i + 1 stands for position i, and the row's object is the item itself, so the grid
        // has to be filled again after the columns change.
        grid.SetRowObject(i + 1, &item);
    }
}

QStringList TIndexEditSession::ValidationLines(const TIndexForm &form) const
{
    QStringList lines;
    if (form.Name.trimmed().isEmpty())
        lines << QStringLiteral("Název indexu je prázdný");
    // Only the current kind counts: in column mode an index without columns is empty even if an
    // expression is still typed in.
    if (m_columnMode ? m_columns.Count() == 0 : form.Expression.trimmed().isEmpty())
        lines << QStringLiteral("Index je prázdný");
    QString message;
    if (m_model.Definition && !m_model.Definition->CheckIndexName(form.Name, message))
        lines << message;
    return lines;
}

// Unlike the entity's validation this one asks nothing: a single problem refuses the OK.
bool TIndexEditSession::Validate(const TIndexForm &form) const
{
    const QStringList lines = ValidationLines(form);
    if (lines.isEmpty())
        return true;
    ShowErrorMessage(lines.join(u'\n'));
    return false;
}

void TIndexEditSession::Accept(const TIndexForm &form)
{
    // The stored name can differ from the typed one, as the definition may adapt it; without a
    // definition it is only trimmed.
    m_copy->SetName(m_model.Definition ? m_model.Definition->MakeValidIndexName(form.Name) : form.Name.trimmed());
    m_copy->UNIQUE = form.Unique;
    m_copy->DESCENDING = form.Descending;
    m_copy->EXPRESSION = form.Expression;
    m_copy->FILTER = form.Filter;
    m_copy->CASESENSITIVE = form.CaseSensitive;
    m_copy->CLUSTERED = form.Clustered;
    m_copy->STORAGE = form.Storage;
    // The kind comes from the session and not from the form. The expression is stored in either
    // mode, so STAND alone tells which of the two is in force.
    m_copy->STAND = m_columnMode;
    m_copy->DESCRIPTION = form.Description;
    m_copy->NOTES = form.Notes;
    m_copy->UserVars.SetLines(form.UserVariables);
    // The caller's index changes in one step, after the copy is complete, and the columns follow
    // it.
    m_index.Assign(*m_copy);
    m_columns.Apply();
    Accepted = true;
}
