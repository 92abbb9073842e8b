#pragma once
// "Rtf": the report of one RTF document.  The report dialog sets the page,
// margins, orientation, shading and frames before a run; the script sets
// the code page and language, writes paragraphs through styles, draws
// tables, places bookmarks and takes Text after Close.
//
// Text goes into the document as given: model texts pass through
// RtfEscape (SysUtils.TxtToRtf) first, so that "{", "}" or "\" in a name
// cannot change the document's structure.

#include "scripting/Report.h"
#include "model/codepage.h"  // Cp1250Byte
#include "scripting/ScriptText.h"

class TBRAO_Rtf;

// A text as RTF: "\", "{" and "}" escaped, line breaks as "\line", a tab
// as "\tab", and every character beyond ASCII as a "\u" escape followed by
// its windows-1250 byte (or "?") for readers without Unicode.  The result is
// plain ASCII, so the file reads the same in every code page.
QString RtfEscape(const QString &text);

class TRtfBookmarks : public TBookMarks
{
public:
    using TBookMarks::TBookMarks;
    QString GetAnchorText(int index) const override;
    QString GetLinkText(int index) const override;
};

class TRtfTable : public TReportTable
{
public:
    TRtfTable(TDocument *document, bool frames) : TReportTable(document), Frames(frames) {}

    QString ClassName() const override { return QStringLiteral("TRtfTable"); }
    QString GetInterfaceName() const override { return QStringLiteral("IRTFTable"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    bool Frames;
    bool CellKeepNext = false;

    void Render() override;

private:
    void BorderWords(TLineBuilder &s, int row, int first, int last) const;
};

class TRtfDocument : public TDocument
{
public:
    explicit TRtfDocument(TBRAO_Rtf *report);

    QString ClassName() const override { return QStringLiteral("TRtfDocument"); }

    TRtfTable *CurrentTable = nullptr;

    std::unique_ptr<TReportTable> CreateTable() override;
    QString EndLine(const QString &text) const override;
    QString ConvertLineBreaks(const QString &text) const override;
};

class TBRAO_Rtf : public TBRAO_SingleReport
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO_Rtf"); }
    QString GetInterfaceName() const override { return QStringLiteral("IRTF"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString CodePage;
    QString LanguageId;
    QString CharacterSet;
    int LeftMargin = 1417;
    int RightMargin = 1417;
    int TopMargin = 1417;
    int BottomMargin = 1417;
    int Width = 12240;
    int Height = 15840;
    bool Shading = true;
    bool Frames = true;
    bool Portrait = true;

    void NewReport(const QString &name) override;
    std::unique_ptr<TDocument> CreateDocument() override;
    QString GetDocumentHeader() const override;
    QString GetDocumentFooter() const override { return QStringLiteral("}"); }

    // The table of the report-level table members; raises when the
    // document has none yet.
    TRtfTable &CurrentTable() const;
    // Sorts the current table's cells and renders it; a table without
    // cells is an error here.
    void DrawTable();
};
