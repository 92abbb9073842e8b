#pragma once
// The report objects scripts build RTF and HTML reports with.
//
// A report template (a script) writes text pieces through styles into the
// documents of a report object ("Rtf" or "HTML"), defines tables and
// bookmarks, closes the report and takes the finished text of each
// document.  The objects here know nothing of a format: line ends, breaks,
// header and footer, table and bookmark markup are virtual and filled in by
// the RTF and HTML writers.  The objects write no files of their own.
//
// Everything here belongs to its owner, never to the script: documents and
// tables go with the next New, and a script that still holds one of them
// gets the freed-object error (TBraoLifetime).  Text is written as given;
// a template escapes model texts itself (SysUtils.TxtToRtf, TxtToHtml), so
// the report's structure is the template's alone.
//
// A report is closed once: a second Close and any write after it raise, so
// a finished document never grows behind its footer.

#include "model/BRAO.h"
#include "model/ObjectLifetime.h"

#include <QHash>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <vector>

class TBRAO_Report;
class TDocument;

// Builds one line of a report from many short pieces in a buffer kept
// from line to line: the rows of a large model's tables are hundreds of
// thousands of pieces, and QString's own append checks sharing and
// converts Latin-1 on every call.
class TLineBuilder
{
public:
    TLineBuilder() { m_buffer.resize(256); }

    void Clear() { m_size = 0; }
    template <size_t N>
    void Add(const char16_t (&piece)[N])
    {
        Add(QStringView(piece, qsizetype(N - 1)));
    }
    void Add(QStringView piece)
    {
        char16_t *at = Room(piece.size());
        std::copy_n(piece.utf16(), piece.size(), at);
        m_size += piece.size();
    }
    void Add(char16_t c)
    {
        *Room(1) = c;
        ++m_size;
    }
    // The decimal form, as QString::number writes it.
    void AddNumber(qint64 value);
    // The line so far, as a string of its own size.
    QString Text() const { return QString(reinterpret_cast<const QChar *>(m_buffer.constData()), m_size); }

private:
    char16_t *Room(qsizetype n)
    {
        if (m_size + n > m_buffer.size())
            m_buffer.resize(std::max(m_buffer.size() * 2, m_size + n));
        return reinterpret_cast<char16_t *>(m_buffer.data()) + m_size;
    }

    QString m_buffer;
    qsizetype m_size = 0;
};

struct TStyleRecord
{
    QString Name;
    QString Before;
    QString After;
};

// The style records of a report, in definition order; names compare exactly.
class TStyle
{
public:
    std::vector<TStyleRecord> Items;

    int IndexOf(const QString &name) const;
    void Define(const QString &name, const QString &before, const QString &after);
    void Clear() { Items.clear(); }
};

struct TBookmarkRecord
{
    QString Name;
    QString Text;
};

// The bookmarks of one document; the format gives their anchor and link.
class TBookMarks
{
public:
    explicit TBookMarks(TDocument *document) : Document(document) {}
    virtual ~TBookMarks() = default;

    TDocument *Document;
    std::vector<TBookmarkRecord> Items;  // only ever appended to

    // The first bookmark of the name, or -1.  Found through an index of
    // the names, extended as Items grows: a report defines and links one
    // bookmark per entity, and a walk per lookup would make it quadratic.
    int IndexOf(const QString &name) const;
    int Count() const { return int(Items.size()); }
    virtual QString GetAnchorText(int index) const = 0;
    virtual QString GetLinkText(int index) const = 0;

private:
    mutable QHash<QString, int> m_byName;
    mutable size_t m_indexed = 0;
};

struct TReportCell
{
    quint16 Row = 0;
    quint16 Column = 0;
    QString Text;
    bool Head = false;
};

// One cell of a rendered row: columns First..Last; Cell is null for the
// empty cell that fills the row up to its first real cell.
struct TReportRowCell
{
    int First = 0;
    int Last = 0;
    const TReportCell *Cell = nullptr;
    bool Bold = false;
};

class TReportTable : public TBRAO2
{
public:
    explicit TReportTable(TDocument *document) : Document(document) {}

    QString ClassName() const override { return QStringLiteral("TReportTable"); }
    QString GetInterfaceName() const override { return QStringLiteral("IReportTable"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TDocument *Document;
    bool HeadRow = false;
    bool HeadColumn = false;
    std::vector<quint8> Columns;
    std::vector<TReportCell> Cells;
    int RowCount = 0;
    int ColumnCount = 0;

    void DefineColumn(int weight) { Columns.push_back(quint8(weight & 0xFF)); }
    void DefineCell(int row, int column, const QString &text, bool head);
    virtual void ClearCells();
    // Writes the table into its document; a table without cells writes
    // nothing, cells sharing a position draw once.
    void Draw();
    // Sorts the cells by row, then column; unique drops repeated positions.
    void SortCells(bool unique);
    // Writes the table; the cells are sorted.  Raises before writing
    // anything when the table cannot be laid out.
    virtual void Render() = 0;

protected:
    // Sets RowCount and ColumnCount and refuses a table without columns or
    // with a cell beyond the last column.
    void PrepareRender();
    // The cells of row r in column order, with the leading empty cell
    // (the cells sorted by row, as Draw and DrawTable leave them), into
    // out, whose storage a table's rows share.
    void RowCells(int row, std::vector<TReportRowCell> &out) const;
};

class TDocument : public TBRAO2
{
public:
    explicit TDocument(TBRAO_Report *report) : Report(report) {}
    ~TDocument() override;

    QString ClassName() const override { return QStringLiteral("TDocument"); }
    QString GetInterfaceName() const override { return QStringLiteral("IDocument"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString Title;
    QString FileName;
    TBRAO_Report *Report;
    std::vector<std::unique_ptr<TReportTable>> Tables;
    std::unique_ptr<TBookMarks> Bookmarks;  // made by the format's constructor
    QStringList Lines;

    virtual std::unique_ptr<TReportTable> CreateTable() = 0;
    virtual QString EndLine(const QString &text) const = 0;
    virtual QString ConvertLineBreaks(const QString &text) const = 0;
    virtual void CloseDocument();
    virtual QString GetText() const;

    void AddLine(const QString &text);
    QString ApplyStyle(const QString &styleName, const QString &text) const;
    void Write(const QString &text) { AddLine(text); }
    void Write(const QString &styleName, const QString &text) { AddLine(ApplyStyle(styleName, text)); }
    void Writeln(const QString &text) { AddLine(EndLine(text)); }
    void Writeln(const QString &styleName, const QString &text) { AddLine(EndLine(ApplyStyle(styleName, text))); }
    TReportTable *AddTable(bool headRow, bool headColumn);
    void DefineBookmark(const QString &name, const QString &text);
    QString SetBookmark(const QString &name) const;
    QString CallBookmark(const QString &name) const;
    QString CallBookmark(int index) const;
    // The lines, each followed by CR LF.
    QString LinesText() const;
    // The same, appended to out in one sized step with room for as many
    // characters more: a page of a large report is tens of megabytes.
    void AppendLinesText(QString &out, qsizetype room = 0) const;
};

class TBRAO_Report : public TBRAO2
{
public:
    TBRAO_Report() = default;
    ~TBRAO_Report() override;

    QString ClassName() const override { return QStringLiteral("TBRAO_Report"); }
    QString GetInterfaceName() const override { return QStringLiteral("IReport"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString Title;
    TStyle Styles;
    std::vector<std::unique_ptr<TDocument>> Documents;

    virtual void NewReport(const QString &name);
    virtual void CloseReport();
    virtual std::unique_ptr<TDocument> CreateDocument() = 0;
    virtual QString GetDocumentHeader() const { return {}; }
    virtual QString GetDocumentFooter() const { return {}; }

    void DefineStyle(const QString &name, const QString &before, const QString &after);
    bool IsStarted() const { return m_started; }
    bool IsClosed() const { return m_closed; }
    // Raises unless the report is started and not yet closed.
    void CheckWritable() const;

private:
    bool m_started = false;
    bool m_closed = false;
};

// A report of one document; its members act on that document.
class TBRAO_SingleReport : public TBRAO_Report
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO_SingleReport"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISinglePageReport"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // The one document; raises before the first New.
    TDocument &Document() const;
};

// A report of several pages, one document each.
class TBRAO_MultiReport : public TBRAO_Report
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO_MultiReport"); }
    QString GetInterfaceName() const override { return QStringLiteral("IMultiPageReport"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TDocument *DefinePage(const QString &name);
    TDocument *Page(int index) const;
    int CountPages() const { return int(Documents.size()); }
};

// The range error of page, frame and bookmark indexes.
[[noreturn]] void RaiseReportIndex(int index, int count);
