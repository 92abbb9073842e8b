/*
 * Holds what a script writes into a report until the text is asked for: a report owns documents, a
 * document owns its lines, tables and bookmarks. Scripts call the registered members, which
 * forward to the methods here. NewReport has to come first; writing lines, adding tables, drawing
 * them and defining pages then pass through CheckWritable, which refuses them before New and after
 * CloseReport. A table collects cells in any order, and Draw sorts them before Render is called.
 * Closing puts the header and footer around the lines of each document.
 */
#include "scripting/Report.h"

#include <algorithm>
#include <iterator>

namespace {

// These casts are unchecked; each one is right only for members registered by the class it names
// or by a class derived from it.
TDocument &doc(TBRAO &o) { return static_cast<TDocument &>(o); }
TReportTable &table(TBRAO &o) { return static_cast<TReportTable &>(o); }
TBRAO_Report &report(TBRAO &o) { return static_cast<TBRAO_Report &>(o); }
TBRAO_SingleReport &single(TBRAO &o) { return static_cast<TBRAO_SingleReport &>(o); }
TBRAO_MultiReport &multi(TBRAO &o) { return static_cast<TBRAO_MultiReport &>(o); }

constexpr quint8 repS = BRST_STRING;
constexpr quint8 repI = BRST_INT;
constexpr quint8 repB = BRST_BOOL;

// A cell position must fit the table's 16-bit rows and columns.
quint16 cellIndex(int value, const char *what)
{
    // Without the check the cast would wrap: row 65536 would become row 0 and the text would land
    // in another cell.
    if (value < 0 || value > 0xFFFF)
        throw BRAO_Exception(QStringLiteral("%1 buňky %2 mimo rozsah 0..65535").arg(QString::fromUtf8(what)).arg(value));
    return quint16(value);
}

} // namespace

void RaiseReportIndex(int index, int count)
{
    // The bounds are shown from 0: with 3 pages, index 3 gives the range 0..2. It throws, so
    // callers go on to use the index without an else.
    throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
}

// ------------------------------------------------------------------ styles

int TStyle::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Name == name)
            return int(i);
    return -1;
}

void TStyle::Define(const QString &name, const QString &before, const QString &after)
{
    // Names are compared exactly, letter case included, and stay taken until NewReport clears the
    // styles.
    if (IndexOf(name) >= 0)
        throw BRAO_Exception(QStringLiteral("Styl %1 je již definován !").arg(name));
    Items.push_back({name, before, after});
}

int TBookMarks::IndexOf(const QString &name) const
{
    // m_indexed tells how many items are already in m_byName. Fewer items than that means the list
    // was cut or emptied, so the index is built anew. Nothing else is noticed: the name of an item
    // already indexed must not be changed in place.
    if (m_indexed > Items.size()) {
        m_byName.clear();
        m_indexed = 0;
    }
    // Only items added since the last call are entered: with 3 indexed and 5 present, just items 3
    // and 4 are visited. Of equal names the first keeps its place, as a search from the front
    // would give.
    for (; m_indexed < Items.size(); ++m_indexed)
        if (!m_byName.contains(Items[m_indexed].Name))
            m_byName.insert(Items[m_indexed].Name, int(m_indexed));
    return m_byName.value(name, -1);
}

// ------------------------------------------------------------------- table

void TReportTable::RegisterMembers(TMemberRegistrar &reg)
{
    // Close empties the table but leaves the object usable, so the script can define new columns
    // and cells and draw again.
    reg.AddProcedure(QStringLiteral("Close"), [](TBRAO &o, TVariant &) { table(o).ClearCells(); });
    reg.AddProcedureTyped(QStringLiteral("DefineColumn"), {repI}, [](TBRAO &o, TVariant &) { table(o).DefineColumn(ParamInteger(1)); });
    reg.AddProcedureTyped(QStringLiteral("DefineCell"), {repI, repI, repS}, [](TBRAO &o, TVariant &) {
        table(o).DefineCell(ParamInteger(1), ParamInteger(2), ParamString(3), false);
    });
    reg.AddProcedure(QStringLiteral("Draw"), [](TBRAO &o, TVariant &) { table(o).Draw(); });
    reg.AddProcedureTyped(QStringLiteral("DefineHeadCell"), {repI, repI, repS}, [](TBRAO &o, TVariant &) {
        table(o).DefineCell(ParamInteger(1), ParamInteger(2), ParamString(3), true);
    });
}

void TReportTable::DefineCell(int row, int column, const QString &text, bool head)
{
    TReportCell c;
    // Both positions are checked before the cell is stored, so a refused cell leaves the table
    // unchanged.
    c.Row = cellIndex(row, "Řádek");
    c.Column = cellIndex(column, "Sloupec");
    c.Text = text;
    c.Head = head;
    Cells.push_back(std::move(c));
}

void TReportTable::ClearCells()
{
    Columns.clear();
    Cells.clear();
}

void TReportTable::SortCells(bool unique)
{
    // A template defines its cells row by row, column by column: such a
    // table is left as it is.
    const auto strictlyBefore = [](const TReportCell &a, const TReportCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    };
    // Looks for a neighbouring pair that is not strictly ascending. Two cells at one position
    // count as such a pair, so a table with repeated positions never takes this early return and
    // still reaches the unique step below.
    if (std::adjacent_find(Cells.begin(), Cells.end(),
                           [&](const TReportCell &a, const TReportCell &b) { return !strictlyBefore(a, b); })
        == Cells.end())
        return;
    // The sort must be stable: cells of one position have to stay in the order they were defined,
    // or the last one would not be the newest.
    std::stable_sort(Cells.begin(), Cells.end(), [](const TReportCell &a, const TReportCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    if (unique) {
        // The last definition of a position wins: a script that corrects a
        // cell sees its correction.
        std::vector<TReportCell> kept;
        kept.reserve(Cells.size());
        // Repeated positions are neighbours after the sort, so comparing with the last kept cell
        // is enough. Cells (0,1) "a", (0,0) "b", (0,1) "c" sort to b, a, c; c then replaces a,
        // which leaves b, c.
        for (TReportCell &c : Cells) {
            if (!kept.empty() && kept.back().Row == c.Row && kept.back().Column == c.Column)
                kept.back() = std::move(c);
            else
                kept.push_back(std::move(c));
        }
        Cells = std::move(kept);
    }
}

void TReportTable::Draw()
{
    // A table without cells draws nothing and raises no error, even when it has no columns either.
    if (Cells.empty())
        return;
    SortCells(true);
    Render();
}

void TReportTable::PrepareRender()
{
    // Drawing needs an open report too, since a table obtained earlier can still be held by the
    // script after the report was closed.
    Document->Report->CheckWritable();
    if (Columns.empty())
        throw BRAO_Exception(QStringLiteral("Tabulka nemá definován žádný sloupec"));
    if (Columns.size() > 255)
        throw BRAO_Exception(QStringLiteral("Tabulka má víc než 255 sloupců"));
    ColumnCount = int(Columns.size());
    // Relies on the cells being sorted by row: the last one then has the highest row. Rows count
    // from 0, so a last cell in row 4 gives 5 rows, including rows that have no cell of their own.
    RowCount = Cells.empty() ? 0 : Cells.back().Row + 1;
    // RowCells computes spans up to ColumnCount - 1, so a cell beyond the defined columns would
    // give a span that ends before it starts.
    for (const TReportCell &c : Cells)
        if (c.Column >= ColumnCount)
            throw BRAO_Exception(QStringLiteral("Buňka na řádku %1 leží ve sloupci %2, tabulka má jen %3 sloupců")
                                     .arg(c.Row)
                                     .arg(c.Column)
                                     .arg(ColumnCount));
}

namespace {
struct TRowOrder
{
    // std::equal_range compares a cell with a row number in both directions, which is why both
    // overloads are needed.
    bool operator()(const TReportCell &c, int row) const { return c.Row < row; }
    bool operator()(int row, const TReportCell &c) const { return row < c.Row; }
};
} // namespace

void TReportTable::RowCells(int row, std::vector<TReportRowCell> &out) const
{
    // The cells are sorted by row when a table is rendered: the row's run
    // is found by halving, not by a walk over the whole table per row.
    out.clear();
    // A row without cells gives an empty run and leaves the output empty. The entries written
    // below point into Cells, so they are good only until the cells are changed.
    const auto run = std::equal_range(Cells.begin(), Cells.end(), row, TRowOrder{});
    if (run.first == run.second)
        return;
    // A cell is bold when it was defined as a head cell, when it lies in row 0 of a table with a
    // head row, or when its span starts at column 0 of a table with a head column.
    auto bold = [&](bool head, int first) { return head || (HeadRow && row == 0) || (HeadColumn && first == 0); };
    // Columns before the first defined cell become one filler entry with a null cell, which takes
    // over the head flag of the cell after it.
    if (run.first->Column > 0)
        out.push_back({0, run.first->Column - 1, nullptr, bold(run.first->Head, 0)});
    // Each cell stretches to the column before the next one, the last to the edge of the table.
    // With 5 columns and cells in columns 1 and 3 the entries are 0..0 (filler), 1..2 and 3..4.
    for (auto it = run.first; it != run.second; ++it) {
        const int first = it->Column;
        const auto next = it + 1;
        // Repeated positions (possible through the report-level DrawTable)
        // span their one column.
        const int last = next != run.second ? std::max(first, int(next->Column) - 1) : ColumnCount - 1;
        out.push_back({first, last, &*it, bold(it->Head, first)});
    }
}

void TLineBuilder::AddNumber(qint64 value)
{
    // Digits are written from the back of the buffer. A 64-bit number needs at most 19 digits and
    // a sign, so 24 places are enough.
    char16_t digits[24];
    char16_t *end = digits + std::size(digits);
    char16_t *at = end;
    // The magnitude as unsigned: the most negative number has no positive twin.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // The loop body runs at least once, so 0 gives "0". For -120 it writes 0, 2 and 1 from right
    // to left, then the sign goes in front.
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = u'-';
    // The view points into the local buffer and is valid only during this call.
    Add(QStringView(at, end - at));
}

// ---------------------------------------------------------------- document

TDocument::~TDocument() = default;

void TDocument::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddProcedureTyped(QStringLiteral("Write"), {repS}, [](TBRAO &o, TVariant &) { doc(o).Write(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {repS, repS}, [](TBRAO &o, TVariant &) { doc(o).Write(ParamString(1), ParamString(2)); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {repS}, [](TBRAO &o, TVariant &) { doc(o).Writeln(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {repS, repS}, [](TBRAO &o, TVariant &) { doc(o).Writeln(ParamString(1), ParamString(2)); });
    reg.AddFunctionTyped(QStringLiteral("DefineTable"), {repB, repB}, [](TBRAO &o, TVariant &r) {
        r = GetDispatch(doc(o).AddTable(ParamBoolean(1), ParamBoolean(2)));
    });
    reg.AddReadOnlyProperty(QStringLiteral("Text"), repS, [](TBRAO &o, TVariant &r) { r = doc(o).GetText(); });
    reg.AddReadOnlyProperty(QStringLiteral("Title"), repS, [](TBRAO &o, TVariant &r) { r = doc(o).Title; });
    reg.AddProcedureTyped(QStringLiteral("DefineBookmark"), {repS, repS}, [](TBRAO &o, TVariant &) {
        doc(o).DefineBookmark(ParamString(1), ParamString(2));
    });
    reg.AddFunctionTyped(QStringLiteral("SetBookmark"), {repS}, [](TBRAO &o, TVariant &r) { r = doc(o).SetBookmark(ParamString(1)); });
    // CallBookmark exists for a name and for an index counted from 0; the type of the argument
    // picks the entry.
    reg.AddFunctionTyped(QStringLiteral("CallBookmark"), {repS}, [](TBRAO &o, TVariant &r) { r = doc(o).CallBookmark(ParamString(1)); });
    reg.AddFunctionTyped(QStringLiteral("CallBookmark"), {repI}, [](TBRAO &o, TVariant &r) { r = doc(o).CallBookmark(ParamInteger(1)); });
    reg.AddReadOnlyProperty(QStringLiteral("CountBookmarks"), repI, [](TBRAO &o, TVariant &r) { r = doc(o).Bookmarks->Count(); });
}

void TDocument::AddLine(const QString &text)
{
    // The check comes before the text is touched, so a refused line leaves the document as it was.
    Report->CheckWritable();
    Lines << ConvertLineBreaks(text);
}

QString TDocument::ApplyStyle(const QString &styleName, const QString &text) const
{
    // Styles belong to the report, not to the document, so one definition serves all its pages. An
    // unknown name is an error and does not fall back to plain text.
    const int i = Report->Styles.IndexOf(styleName);
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Styl %1 není definován !").arg(styleName));
    const TStyleRecord &s = Report->Styles.Items[size_t(i)];
    return s.Before + text + s.After;
}

TReportTable *TDocument::AddTable(bool headRow, bool headColumn)
{
    Report->CheckWritable();
    std::unique_ptr<TReportTable> t = CreateTable();
    t->HeadRow = headRow;
    t->HeadColumn = headColumn;
    // The document owns the table. The returned pointer survives further tables, because only the
    // unique_ptrs move when the vector grows, and it ends with the document.
    Tables.push_back(std::move(t));
    return Tables.back().get();
}

void TDocument::DefineBookmark(const QString &name, const QString &text)
{
    if (Bookmarks->IndexOf(name) >= 0)
        throw BRAO_Exception(QStringLiteral("Záložka %1 je již definovaná !").arg(name));
    Bookmarks->Items.push_back({name, text});
}

QString TDocument::SetBookmark(const QString &name) const
{
    const int i = Bookmarks->IndexOf(name);
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Záložka %1 není definovaná !").arg(name));
    // The anchor is returned, not written: the script has to put the text into the document
    // itself. Both this and CallBookmark need the bookmark to be defined beforehand.
    return Bookmarks->GetAnchorText(i);
}

QString TDocument::CallBookmark(const QString &name) const
{
    const int i = Bookmarks->IndexOf(name);
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Záložka %1 není definována !").arg(name));
    return Bookmarks->GetLinkText(i);
}

QString TDocument::CallBookmark(int index) const
{
    if (index < 0 || index >= Bookmarks->Count())
        RaiseReportIndex(index, Bookmarks->Count());
    return Bookmarks->GetLinkText(index);
}

void TDocument::CloseDocument()
{
    // The header and footer are asked for only now, after everything has been written. A second
    // call would add them again; the m_closed test in CloseReport prevents that.
    Lines.prepend(Report->GetDocumentHeader());
    Lines.append(Report->GetDocumentFooter());
}

QString TDocument::LinesText() const
{
    QString s;
    AppendLinesText(s);
    return s;
}

void TDocument::AppendLinesText(QString &out, qsizetype room) const
{
    // Counts the final length first so that the text is built with one allocation; each line takes
    // 2 more for its line end. Lines "ab" and "c" appended to an empty text with no room asked for
    // give 4 + 3 = 7. The room is space for what the caller means to append afterwards.
    qsizetype size = out.size() + room;
    for (const QString &l : Lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : Lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
}

// Before the report is closed the text has no header or footer yet.
QString TDocument::GetText() const { return LinesText(); }

// ------------------------------------------------------------------ report

TBRAO_Report::~TBRAO_Report() = default;

void TBRAO_Report::RegisterMembers(TMemberRegistrar &reg)
{
    // Only the report's own members: no InterfaceName and Members.
    reg.AddProcedure(QStringLiteral("New"), [](TBRAO &o, TVariant &) { report(o).NewReport(QString()); });
    reg.AddProcedureTyped(QStringLiteral("New"), {repS}, [](TBRAO &o, TVariant &) { report(o).NewReport(ParamString(1)); });
    reg.AddProcedure(QStringLiteral("Close"), [](TBRAO &o, TVariant &) { report(o).CloseReport(); });
    reg.AddProperty(
        QStringLiteral("Title"), repS, [](TBRAO &o, TVariant &) { report(o).Title = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = report(o).Title; });
    reg.AddProcedureTyped(QStringLiteral("DefineStyle"), {repS, repS, repS}, [](TBRAO &o, TVariant &) {
        report(o).DefineStyle(ParamString(1), ParamString(2), ParamString(3));
    });
}

void TBRAO_Report::NewReport(const QString &)
{
    // Styles go together with the documents, so a script has to define them again after each New.
    // The title is not touched here.
    Styles.Clear();
    // Freeing the documents tells every script that still holds one of
    // them (or a table of theirs) that it is gone.
    Documents.clear();
    // Clearing m_closed lets a report that was already closed be started again.
    m_started = true;
    m_closed = false;
}

void TBRAO_Report::CloseReport()
{
    if (!m_started)
        throw BRAO_Exception(QStringLiteral("Report nebyl založen: chybí volání New"));
    if (m_closed)
        throw BRAO_Exception(QStringLiteral("Report je již uzavřen"));
    // The documents are finished while the report still counts as open; m_closed is set last, and
    // from then on CheckWritable refuses further writing.
    for (const auto &d : Documents)
        d->CloseDocument();
    m_closed = true;
}

void TBRAO_Report::DefineStyle(const QString &name, const QString &before, const QString &after)
{
    Styles.Define(name, before, after);
}

void TBRAO_Report::CheckWritable() const
{
    if (!m_started)
        throw BRAO_Exception(QStringLiteral("Report nebyl založen: chybí volání New"));
    if (m_closed)
        throw BRAO_Exception(QStringLiteral("Report je již uzavřen: do uzavřeného reportu nelze zapisovat"));
}

// ------------------------------------------------------------ single report

TDocument &TBRAO_SingleReport::Document() const
{
    // Only the presence of a document is tested, not whether the report is closed, so the text can
    // still be read after Close.
    if (Documents.empty())
        throw BRAO_Exception(QStringLiteral("Report nebyl založen: chybí volání New"));
    return *Documents.front();
}

void TBRAO_SingleReport::RegisterMembers(TMemberRegistrar &reg)
{
    // The document is looked up at each call and not kept, since New throws the old one away. The
    // members shared by all reports are added at the end by the base class.
    reg.AddProcedureTyped(QStringLiteral("Write"), {repS}, [](TBRAO &o, TVariant &) { single(o).Document().Write(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {repS, repS}, [](TBRAO &o, TVariant &) {
        single(o).Document().Write(ParamString(1), ParamString(2));
    });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {repS}, [](TBRAO &o, TVariant &) { single(o).Document().Writeln(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {repS, repS}, [](TBRAO &o, TVariant &) {
        single(o).Document().Writeln(ParamString(1), ParamString(2));
    });
    reg.AddReadOnlyProperty(QStringLiteral("Text"), repS, [](TBRAO &o, TVariant &r) { r = single(o).Document().GetText(); });
    reg.AddProcedureTyped(QStringLiteral("DefineBookmark"), {repS, repS}, [](TBRAO &o, TVariant &) {
        single(o).Document().DefineBookmark(ParamString(1), ParamString(2));
    });
    reg.AddFunctionTyped(QStringLiteral("SetBookmark"), {repS}, [](TBRAO &o, TVariant &r) {
        r = single(o).Document().SetBookmark(ParamString(1));
    });
    reg.AddFunctionTyped(QStringLiteral("CallBookmark"), {repS}, [](TBRAO &o, TVariant &r) {
        r = single(o).Document().CallBookmark(ParamString(1));
    });
    TBRAO_Report::RegisterMembers(reg);
}

// ------------------------------------------------------------- multi report

void TBRAO_MultiReport::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddFunctionTyped(QStringLiteral("DefinePage"), {repS}, [](TBRAO &o, TVariant &r) { r = GetDispatch(multi(o).DefinePage(ParamString(1))); });
    reg.AddFunctionTyped(QStringLiteral("Pages"), {repI}, [](TBRAO &o, TVariant &r) { r = GetDispatch(multi(o).Page(ParamInteger(1))); });
    reg.AddReadOnlyProperty(QStringLiteral("CountPages"), repI, [](TBRAO &o, TVariant &r) { r = multi(o).CountPages(); });
    TBRAO_Report::RegisterMembers(reg);
}

TDocument *TBRAO_MultiReport::DefinePage(const QString &name)
{
    // Comes first, so that a page asked for before New or after Close gives the error about the
    // report's state and not one about the name.
    CheckWritable();
    // Pages are told apart by the name they are defined with.
    for (const auto &d : Documents)
        if (d->Title == name)
            throw BRAO_Exception(QStringLiteral("Stránka %1 je již definován !").arg(name));
    std::unique_ptr<TDocument> page = CreateDocument();
    // The title doubles as the key for the duplicate test above; scripts can only read it on a
    // document, so they cannot make two pages collide later.
    page->Title = name;
    Documents.push_back(std::move(page));
    return Documents.back().get();
}

TDocument *TBRAO_MultiReport::Page(int index) const
{
    if (index < 0 || index >= CountPages())
        RaiseReportIndex(index, CountPages());
    // Pages are numbered from 0 in the order they were defined. The pointer is good until
    // NewReport frees the documents.
    return Documents[size_t(index)].get();
}
