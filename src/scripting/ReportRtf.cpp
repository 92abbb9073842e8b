/*
 * Turns report content into RTF: it escapes text, writes bookmarks, fields and tables, and builds
 * the header that opens the document. NewReport has to come first, since it creates the document
 * whose line ending the default style needs. Scripts then add columns and cells to the document's
 * current table, and DrawTable sorts and renders it into document lines. The table, its document
 * and the report share the page width, margins, frames and shading, so these must be set before a
 * table is drawn.
 */
#include "scripting/ReportRtf.h"

#include <algorithm>

#include <QHash>

namespace {

// The casts here are unchecked: a callback may only be registered for, and called on, an object of
// the type it casts to.
TBRAO_Rtf &rtf(TBRAO &o) { return static_cast<TBRAO_Rtf &>(o); }
TRtfTable &rtfTable(TBRAO &o) { return static_cast<TRtfTable &>(o); }

constexpr quint8 rtfS = BRST_STRING;
constexpr quint8 rtfI = BRST_INT;
constexpr quint8 rtfB = BRST_BOOL;

// The sixteen colours of the colour table, as red, green, blue.
constexpr int kColours[16][3] = {
    {0, 0, 0},     {0, 0, 255},   {0, 255, 255}, {0, 255, 0},   {255, 0, 255}, {255, 0, 0},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 128}, {0, 128, 128}, {0, 128, 0},   {128, 0, 128},
    {128, 0, 0},   {128, 128, 0}, {128, 128, 128}, {192, 192, 192},
};

} // namespace

namespace {

// Whether a character goes into an RTF text as it is.
inline bool rtfPlain(char16_t u) { return u >= 0x20 && u < 0x7F && u != u'\\' && u != u'{' && u != u'}'; }

const char kHexDigits[] = "0123456789abcdef";

} // namespace

QString RtfEscape(const QString &text)
{
    // Most model texts (names, types) need nothing: they are handed back
    // shared, without a copy.
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && rtfPlain(in[first]))
        ++first;
    if (first == n)
        return text;
    QString out;
    out.reserve(n + n / 8 + 16);
    // The prefix already found to be plain is copied in one go, so the loop starts at the first
    // character that needs a decision.
    out.append(QStringView(in, first));
    for (qsizetype i = first; i < n; ++i) {
        const char16_t u = in[i];
        if (rtfPlain(u)) {
            out += QChar(u);
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += QChar(u);
        } else if (u == u'\r' || u == u'\n') {
            // A CR LF pair makes one line break, as does a CR or LF standing alone.
            if (u == u'\r' && i + 1 < n && in[i + 1] == u'\n')
                ++i;
            // The trailing space ends the control word and is swallowed by the reader. Without it
            // a following letter or digit would be read as part of the word.
            out += QLatin1String("\\line ");
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x80) {
            // Other control characters have no printed form; a reader would
            // take some of them for markup.
        } else {
            // "\u" takes a signed 16-bit number; the byte after it is what a
            // reader without Unicode shows (\uc1 in the header).
            out += QLatin1String("\\u");
            out += QString::number(qint16(u));
            // Half of a surrogate pair is no character by itself, so it is not looked up and falls
            // back to the question mark.
            const int b = QChar::isSurrogate(u) ? -1 : Cp1250Byte(u);
            if (b >= 0) {
                // The array has no terminating zero, so its length is passed along. The byte 0xE8
                // is written as e and 8.
                const char hex[4] = {'\\', '\'', kHexDigits[b >> 4], kHexDigits[b & 0xF]};
                out += QLatin1String(hex, 4);
            } else {
                out += QLatin1Char('?');
            }
        }
    }
    return out;
}

// --------------------------------------------------------------- bookmarks

QString TRtfBookmarks::GetAnchorText(int index) const
{
    // The index must lie within Items. The same name stands in the start and end marks, which is
    // how a reader pairs them.
    const TBookmarkRecord &b = Items[size_t(index)];
    return QStringLiteral("{\\*\\bkmkstart ") + b.Name + QStringLiteral("}") + b.Text + QStringLiteral("{\\*\\bkmkend ") + b.Name
        + QStringLiteral("}");
}

QString TRtfBookmarks::GetLinkText(int index) const
{
    // The name must equal the one in the anchor for the reference to resolve. The second group
    // holds the text shown until a reader updates the field.
    const TBookmarkRecord &b = Items[size_t(index)];
    return QStringLiteral("{\\field {\\*\\fldinst REF ") + b.Name + QStringLiteral("\\\\h\\\\*MERGEFORMAT }") + QStringLiteral("{\\fldrslt ")
        + b.Text + QStringLiteral("}}");
}

// ------------------------------------------------------------------- table

void TRtfTable::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddProperty(
        QStringLiteral("CellKeepNext"), rtfB, [](TBRAO &o, TVariant &) { rtfTable(o).CellKeepNext = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = rtfTable(o).CellKeepNext; });
    TReportTable::RegisterMembers(reg);
}

// Each cell draws its bottom and right edges, and only the first row and column add the top and
// left, so no inner line is drawn twice. Outer edges are double. In a table of two rows and three
// columns, a cell over columns 0 and 1 of row 0 gets double top and left edges and thick bottom
// and right ones.
void TRtfTable::BorderWords(TLineBuilder &s, int row, int first, int last) const
{
    if (!Frames)
        return;
    if (row == 0)
        s.Add(u"\\clbrdrt\\brdrdb");
    if (first == 0)
        s.Add(u"\\clbrdrl\\brdrdb");
    s.Add(u"\\clbrdrb\\brdr");
    s.Add(row == RowCount - 1 ? QStringView(u"db") : QStringView(u"th"));
    s.Add(u"\\clbrdrr\\brdr");
    s.Add(last == ColumnCount - 1 ? QStringView(u"db") : QStringView(u"th"));
}

void TRtfTable::Render()
{
    PrepareRender();
    if (Cells.empty())
        return;
    const auto &r = static_cast<const TBRAO_Rtf &>(*Document->Report);
    // In twips. The subtraction runs in 64 bits, so extreme margins set by a script give a
    // negative width for the check below instead of overflowing.
    const qint64 width = qint64(r.Width) - r.LeftMargin - r.RightMargin - 72;
    if (width <= 0)
        throw BRAO_Exception(QStringLiteral("Tabulku nelze vykreslit: okraje stránky jsou širší než papír (šířka tabulky %1 twipů)")
                                 .arg(width));
    qint64 total = 0;
    for (quint8 w : Columns)
        total += w;
    if (total == 0)
        throw BRAO_Exception(QStringLiteral("Tabulku nelze vykreslit: součet vah sloupců je 0"));
    // Column numbers are relative weights, and whole-number division drops the remainder. With a
    // width of 9834 and weights 30 and 70 the unit is 98, and the edges fall at 2940 and 9800.
    const qint64 unit = width / total;
    std::vector<qint64> edge(static_cast<size_t>(ColumnCount));
    qint64 sum = 0;
    for (int k = 0; k < ColumnCount; ++k) {
        sum += Columns[size_t(k)];
        edge[size_t(k)] = unit * sum;
    }

    // Nothing below raises: the rows go into the document as they are made.
    // A row's definition depends only on whether it is the first or the
    // last row and on its cells' columns and boldness: the rows between
    // share the one text instead of building it again.
    TLineBuilder line;
    QString previousD;
    std::vector<TReportRowCell> cells, previousCells;
    // Real kinds run from 0 to 3, so -1 makes the first row build its definition.
    int previousKind = -1;
    const auto sameLayout = [](const std::vector<TReportRowCell> &a, const std::vector<TReportRowCell> &b) {
        // Passing both end iterators makes rows with different cell counts compare as unequal.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TReportRowCell &x, const TReportRowCell &y) {
            return x.First == y.First && x.Last == y.Last && x.Bold == y.Bold;
        });
    };
    for (int row = 0; row < RowCount; ++row) {
        // Rows are chained to the next one to hold the table together across a page break. The
        // last row joins the chain only with CellKeepNext, which ties the table to the paragraph
        // after it.
        const QStringView keep = CellKeepNext || row != RowCount - 1 ? QStringView(u"\\keepn") : QStringView();
        RowCells(row, cells);
        // Bit 1 marks the first row and bit 2 the last, so a table of one row has kind 3.
        const int kind = (row == 0 ? 1 : 0) | (row == RowCount - 1 ? 2 : 0);
        if (kind != previousKind || !sameLayout(cells, previousCells)) {
            line.Clear();
            line.Add(u"\\pard\\fs20\\trowd\\trql\\trgaph108\\trrh20\\trleft0");
            // A row without cells still gets one cell over the full width. The text part below
            // makes the same choice, because definitions and cell ends must match in number.
            if (cells.empty()) {
                line.Add(u"\\clvertalc");
                BorderWords(line, row, 0, ColumnCount - 1);
                line.Add(u"\\cellx");
                line.AddNumber(width);
            }
            for (const TReportRowCell &cell : cells) {
                line.Add(u"\\clvertalc");
                // Shading is in hundredths of a percent, so bold cells get 10 percent.
                if (r.Shading)
                    line.Add(cell.Bold ? QStringView(u"\\clshdng1000") : QStringView(u"\\clshdng0"));
                BorderWords(line, row, cell.First, cell.Last);
                line.Add(u"\\cellx");
                // RTF wants the right edge of a cell, not its width, so a cell spanning columns
                // ends at the edge of its last one.
                line.AddNumber(edge[size_t(cell.Last)]);
            }
            previousD = line.Text();
            previousKind = kind;
        }
        Document->AddLine(previousD);
        line.Clear();
        if (cells.empty()) {
            line.Add(u"\\pard");
            line.Add(keep);
            line.Add(u"\\intbl\\cell");
        }
        for (const TReportRowCell &cell : cells) {
            // Boldness is switched explicitly for each cell, since resetting the paragraph does
            // not end it.
            line.Add(cell.Bold ? QStringView(u"\\b") : QStringView(u"\\b0"));
            // A position without a defined cell still gets its cell end, which keeps later cells
            // in their columns.
            if (cell.Cell) {
                // Separates the bold word from the text; otherwise a text starting with a digit
                // would become its parameter.
                line.Add(u' ');
                // The text is written unchanged, so it must already be valid RTF.
                line.Add(cell.Cell->Text);
            }
            // This resets the paragraph properties, so the keep and in-table words have to follow
            // it.
            line.Add(u"\\pard");
            line.Add(keep);
            line.Add(u"\\intbl\\cell");
        }
        line.Add(u"\\row");
        Document->AddLine(line.Text());
        // Keeps this row's layout for the next comparison and reuses the older vector's storage.
        std::swap(previousCells, cells);
    }
}

// ---------------------------------------------------------------- document

TRtfDocument::TRtfDocument(TBRAO_Rtf *report) : TDocument(report)
{
    Bookmarks = std::make_unique<TRtfBookmarks>(this);
}

std::unique_ptr<TReportTable> TRtfDocument::CreateTable()
{
    auto t = std::make_unique<TRtfTable>(this, static_cast<TBRAO_Rtf *>(Report)->Frames);
    // A pointer without ownership: the caller owns the table and must keep it alive while it is
    // the current one.
    CurrentTable = t.get();
    return t;
}

// No space follows the word, so whatever is written next must end it.
QString TRtfDocument::EndLine(const QString &text) const { return text + QLatin1String("\\par"); }

QString TRtfDocument::ConvertLineBreaks(const QString &text) const
{
    // Every line of a report passes here; a search for one character is
    // much cheaper than one for a pair, and most lines have neither.
    if (!text.contains(QLatin1Char('\r')) || !text.contains(QLatin1String("\r\n")))
        return text;
    QString s = text;
    // Only whole pairs are replaced; a lone CR or LF stays as it is.
    s.replace(QLatin1String("\r\n"), QLatin1String("\\par "));
    return s;
}

// ------------------------------------------------------------------ report

void TBRAO_Rtf::RegisterMembers(TMemberRegistrar &reg)
{
    auto text = [&reg](const char *name, QString TBRAO_Rtf::*field) {
        // The callbacks run after this method has returned, so they capture the member pointer by
        // value.
        reg.AddProperty(
            QString::fromLatin1(name), rtfS, [field](TBRAO &o, TVariant &) { rtf(o).*field = ParamString(1); },
            [field](TBRAO &o, TVariant &r) { r = rtf(o).*field; });
    };
    auto number = [&reg](const char *name, int TBRAO_Rtf::*field) {
        reg.AddProperty(
            QString::fromLatin1(name), rtfI, [field](TBRAO &o, TVariant &) { rtf(o).*field = ParamInteger(1); },
            [field](TBRAO &o, TVariant &r) { r = rtf(o).*field; });
    };
    text("LanguageId", &TBRAO_Rtf::LanguageId);
    text("CodePage", &TBRAO_Rtf::CodePage);
    text("CharacterSet", &TBRAO_Rtf::CharacterSet);
    number("Width", &TBRAO_Rtf::Width);
    number("Height", &TBRAO_Rtf::Height);
    number("RightMargin", &TBRAO_Rtf::RightMargin);
    number("LeftMargin", &TBRAO_Rtf::LeftMargin);
    number("TopMargin", &TBRAO_Rtf::TopMargin);
    number("BottomMargin", &TBRAO_Rtf::BottomMargin);
    reg.AddFunctionTyped(QStringLiteral("DefineTable"), {rtfB, rtfB}, [](TBRAO &o, TVariant &r) {
        r = GetDispatch(rtf(o).Document().AddTable(ParamBoolean(1), ParamBoolean(2)));
    });
    reg.AddProcedureTyped(QStringLiteral("DefineColumn"), {rtfI}, [](TBRAO &o, TVariant &) { rtf(o).CurrentTable().DefineColumn(ParamInteger(1)); });
    reg.AddProcedureTyped(QStringLiteral("DefineCell"), {rtfI, rtfI, rtfS}, [](TBRAO &o, TVariant &) {
        rtf(o).CurrentTable().DefineCell(ParamInteger(1), ParamInteger(2), ParamString(3), false);
    });
    reg.AddProcedure(QStringLiteral("DrawTable"), [](TBRAO &o, TVariant &) { rtf(o).DrawTable(); });
    reg.AddProperty(
        QStringLiteral("CellKeepNext"), rtfB, [](TBRAO &o, TVariant &) { rtf(o).CurrentTable().CellKeepNext = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = rtf(o).CurrentTable().CellKeepNext; });
    TBRAO_SingleReport::RegisterMembers(reg);
}

void TBRAO_Rtf::NewReport(const QString &name)
{
    TBRAO_SingleReport::NewReport(name);
    Documents.push_back(CreateDocument());
    // The style's closing text comes from the document's EndLine, so the document must be created
    // before this call. Font size counts half points: 24 is 12 points.
    DefineStyle(QStringLiteral("Default"), QStringLiteral("\\pard\\fs24 "), Documents.front()->EndLine(QString()));
}

std::unique_ptr<TDocument> TBRAO_Rtf::CreateDocument() { return std::make_unique<TRtfDocument>(this); }

// The column, cell and drawing calls go through here, so using them before a table exists raises a
// script error instead of following a null pointer.
TRtfTable &TBRAO_Rtf::CurrentTable() const
{
    TRtfTable *t = static_cast<TRtfDocument &>(Document()).CurrentTable;
    if (!t)
        throw BRAO_Exception(QStringLiteral("Report nemá žádnou tabulku: chybí volání DefineTable"));
    return *t;
}

void TBRAO_Rtf::DrawTable()
{
    TRtfTable &t = CurrentTable();
    if (t.Cells.empty())
        return;
    // Rendering walks the table row by row, so the cells are put in order first.
    t.SortCells(false);
    t.Render();
}

QString TBRAO_Rtf::GetDocumentHeader() const
{
    QString h;
    h.reserve(1200);
    h += QLatin1String("{\\rtf1\\ansi\\ansicpg") + CodePage + QLatin1String("\\uc1\\deff0\\deflang") + LanguageId
        + QLatin1String("\\deflangfe1024");
    h += QLatin1String("{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset") + CharacterSet + QLatin1String(" Arial;}");
    h += QLatin1String("{\\f1\\froman\\fprq2\\fcharset") + CharacterSet + QLatin1String(" Times New Roman;}");
    h += QLatin1String("{\\f2\\fmodern\\fprq2\\fcharset") + CharacterSet + QLatin1String(" Courier New;}}");
    // The empty first entry is the automatic colour 0, so kColours starts at colour 1 and red, at
    // index 5, is colour 6. Reordering the array would recolour existing texts.
    h += QLatin1String("{\\colortbl;");
    for (const auto &c : kColours)
        h += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c[0]).arg(c[1]).arg(c[2]);
    h += QLatin1Char('}');
    h += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6")
             .arg(Width)
             .arg(Height)
             .arg(LeftMargin)
             .arg(RightMargin)
             .arg(TopMargin)
             .arg(BottomMargin);
    h += QLatin1String("\\deftab708\\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\formshade\\viewkind1\\viewscale117\\viewzk2"
                       "\\pgbrdrhead\\pgbrdrfoot\\fet0\\sectd\\linex0\\headery709\\footery709\\colsx709\\endnhere"
                       "\\sectdefaultcl");
    // Only the flag is added; Width and Height are written as set and are not swapped here.
    if (!Portrait)
        h += QLatin1String("\\landscape");
    return h;
}
