#pragma once
// "HTML": a report of HTML 4.01 pages.  Every page is a frameset of up to
// three frames: a top menu with the titles and the other pages, a left menu
// with the page's bookmarks and the body with the page's text.  With a
// style sheet the pages carry classes and link the sheet, which Close
// copies into the output folder with its pictures; without one they carry
// fixed colours and use the pictures of the "None" style folder.
//
// The object builds the texts; the script writes every frameset page
// (Text of the page) and every frame page (FrameName, FrameText) itself.
// Model texts pass through SysUtils.TxtToHtml in the templates.

#include "scripting/Report.h"

#include <QStringList>

class TBRAO_HTML;
class THTMLDocument;

// A text as HTML (SysUtils.TxtToHtml): "&", "<", ">" and '"' as entities,
// and every character windows-1250 cannot hold, the pages' code page, as a
// character reference (a surrogate pair as one).
QString HtmlEscape(const QString &text);

class THTMLBookMark : public TBookMarks
{
public:
    using TBookMarks::TBookMarks;
    QString GetAnchorText(int index) const override;
    QString GetLinkText(int index) const override;
};

class THTMLTable : public TReportTable
{
public:
    using TReportTable::TReportTable;

    QString ClassName() const override { return QStringLiteral("THTMLTable"); }
    QString GetInterfaceName() const override { return QStringLiteral("IHTMLTable"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    int Border = 0;
    QString Width = QStringLiteral("100%");
    QString Align = QStringLiteral("left");

    void Render() override;
};

class THTMLDocument : public TDocument
{
public:
    explicit THTMLDocument(TBRAO_HTML *report);

    QString ClassName() const override { return QStringLiteral("THTMLDocument"); }
    QString GetInterfaceName() const override { return QStringLiteral("IHTMLDocument"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString MenuItem;
    QString LeftFrameWidth = QStringLiteral("15%");
    quint8 FrameIndex[3] = {255, 255, 255};
    int FrameCount = 0;

    std::unique_ptr<TReportTable> CreateTable() override;
    QString EndLine(const QString &text) const override;
    QString ConvertLineBreaks(const QString &text) const override;
    void CloseDocument() override;
    QString GetText() const override;

    QString GetMenuItem() const { return MenuItem.isEmpty() ? Title : MenuItem; }
    // Kind 0 top menu, 1 left menu, 2 body.
    bool FrameExists(int kind) const;
    QString FrameName(int index) const;
    QString FrameText(int index) const;

private:
    TBRAO_HTML &html() const;
    int FrameKind(int index) const;
    QString TopMenuText() const;
    QString LeftMenuText() const;
};

class THTMLReportTemplate : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("THTMLReportTemplate"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString Caption;
    QString Name;
    QString PreviewId;
    bool CSS = false;
};

struct THTMLStyleSheet
{
    QString Name;
    QString Folder;  // with a trailing "/"
};

class TBRAO_HTML : public TBRAO_MultiReport
{
public:
    TBRAO_HTML();
    ~TBRAO_HTML() override;

    QString ClassName() const override { return QStringLiteral("TBRAO_HTML"); }
    QString GetInterfaceName() const override { return QStringLiteral("IHTML"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // The address the top menu's logo links to.
    static QString MakerSiteAddress;
    static QString MakerName;

    int DocumentType = 1;
    QString CharacterSet;
    QString FileName;
    QString FileExtension = QStringLiteral(".htm");
    QString Path;
    bool CSS = false;
    QString CSSName;
    std::vector<THTMLStyleSheet> StyleSheets;
    std::vector<std::unique_ptr<THTMLReportTemplate>> ReportTemplates;
    THTMLReportTemplate *CurrentReportTemplate = nullptr;

    // Where the owner (the dialog, from the settings "pathstyles" and
    // "filehtml") says the style folders and the default output are.
    QString StylesDirectory;
    QString DefaultHtmlFile;

    void NewReport(const QString &name) override;
    void CloseReport() override;
    std::unique_ptr<TDocument> CreateDocument() override;
    virtual QString GetPageHead() const;
    virtual QString GetPageFoot() const { return {}; }

    // Fills StyleSheets from the style directory: every "*.css" of its
    // folders (deeper ones first) but the "_print" companions.  A folder
    // reached twice (a symbolic-link loop) is scanned once.
    void ScanStyleFolders();
    // The folder of the named sheet with a trailing "/", empty when there is
    // none; for an empty name the "None" folder.
    QString GetStyleFolder(const QString &name) const;
    void SetFileName(const QString &value);
    QString GetFrameFileName(const THTMLDocument &page, int kind) const;
    QString GetFramesetFileName(const THTMLDocument &page) const;
    QString MakeImageTag(QString name, const QString &alt, const QString &extra) const;
    THTMLReportTemplate *DefineReportTemplate(const QString &name);
    THTMLReportTemplate *FindReportTemplate(const QString &name) const;

    // What Close could not copy, one line each; empty after a clean Close.
    QStringList CopyFailures;

private:
    void ScanFolder(const QString &dir, QStringList &seen);
    void CopyFile(const QString &from, const QString &to);
    void CopyStylePictures(const QString &folder);
};
