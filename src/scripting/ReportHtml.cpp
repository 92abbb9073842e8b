#include "scripting/ReportHtml.h"

#include "scripting/ReportRtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TBRAO_HTML &htmlReport(TBRAO &o) { return static_cast<TBRAO_HTML &>(o); }
THTMLDocument &page(TBRAO &o) { return static_cast<THTMLDocument &>(o); }
THTMLTable &htmlTable(TBRAO &o) { return static_cast<THTMLTable &>(o); }
THTMLReportTemplate &reportTemplate(TBRAO &o) { return static_cast<THTMLReportTemplate &>(o); }

constexpr quint8 htmS = BRST_STRING;
constexpr quint8 htmI = BRST_INT;
constexpr quint8 htmB = BRST_BOOL;

const QLatin1String kCrLf("\r\n");
const char kFrameLetters[3] = {'M', 'R', 'B'};

QString withSlash(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

} // namespace

namespace {
inline bool htmlPlain(char16_t u) { return u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'"'; }
} // namespace

QString HtmlEscape(const QString &text)
{
    // A report passes every model text here; most need nothing and are
    // handed back shared, without a copy.
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && htmlPlain(in[first]))
        ++first;
    if (first == n)
        return text;
    QString out;
    out.reserve(n + n / 8 + 16);
    out.append(QStringView(in, first));
    for (qsizetype i = first; i < n; ++i) {
        const char16_t u = in[i];
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        default: break;
        }
        // The pages are written in windows-1250: a character it cannot hold
        // goes as a character reference instead of failing the write.
        if (u < 0x80 || (!QChar::isSurrogate(u) && Cp1250Byte(u) >= 0)) {
            out += QChar(u);
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            code = QChar::surrogateToUcs4(u, in[++i]);
        out += QLatin1String("&#");
        out += QString::number(quint32(code));
        out += QLatin1Char(';');
    }
    return out;
}

QString TBRAO_HTML::MakerSiteAddress = QStringLiteral("https://brindle.example.org");
QString TBRAO_HTML::MakerName = QStringLiteral("Brindle 2 for Linux");

// --------------------------------------------------------------- bookmarks

QString THTMLBookMark::GetAnchorText(int index) const
{
    return QStringLiteral("<a name = \"") + Items[size_t(index)].Name + QStringLiteral("\"></a>");
}

QString THTMLBookMark::GetLinkText(int index) const
{
    const auto &p = static_cast<const THTMLDocument &>(*Document);
    const auto &r = static_cast<const TBRAO_HTML &>(*p.Report);
    const TBookmarkRecord &b = Items[size_t(index)];
    return QStringLiteral("<a href=\"") + r.GetFrameFileName(p, 2) + QLatin1Char('#') + b.Name + QStringLiteral("\"target=\"body\">")
        + b.Text + QStringLiteral("</a>");
}

// ------------------------------------------------------------------- table

void THTMLTable::RegisterMembers(TMemberRegistrar &reg)
{
    TReportTable::RegisterMembers(reg);
    reg.AddProcedure(QStringLiteral("DefineColumn"), [](TBRAO &o, TVariant &) { htmlTable(o).DefineColumn(0); });
    reg.AddProperty(
        QStringLiteral("Border"), htmI, [](TBRAO &o, TVariant &) { htmlTable(o).Border = ParamInteger(1); },
        [](TBRAO &o, TVariant &r) { r = htmlTable(o).Border; });
    reg.AddProperty(
        QStringLiteral("Width"), htmS, [](TBRAO &o, TVariant &) { htmlTable(o).Width = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlTable(o).Width; });
    reg.AddProperty(
        QStringLiteral("Align"), htmS, [](TBRAO &o, TVariant &) { htmlTable(o).Align = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlTable(o).Align; });
}

void THTMLTable::Render()
{
    PrepareRender();
    const bool css = static_cast<const TBRAO_HTML &>(*Document->Report).CSS;
    // Nothing below raises: the rows go into the document as they are
    // made, each built in a buffer the rows share: a table of a large model
    // has thousands of rows and every cell would otherwise build its pieces
    // as temporaries.
    Document->AddLine((css ? QStringLiteral("<table class=\"tabformat\" border=\"%1\" cellpadding=\"2\" cellspacing=\"1\" width=\"%2\">")
                           : QStringLiteral("<table border=\"%1\" cellpadding=\"6\" cellspacing=\"1\" width=\"%2\">"))
                          .arg(Border)
                          .arg(Width));
    Document->AddLine(QStringLiteral(" "));
    TLineBuilder line;
    std::vector<TReportRowCell> cells;
    const QString rowStart = QStringLiteral("  <tr>");
    for (int row = 0; row < RowCount; ++row) {
        Document->AddLine(rowStart);
        RowCells(row, cells);
        line.Clear();
        if (cells.empty()) {
            line.Add(u"    <td colspan=\"");
            line.AddNumber(ColumnCount);
            line.Add(u"\"></td>");
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const TReportRowCell &c = cells[i];
            const int span = c.Last - c.First + 1;
            const quint8 weight = Columns[size_t(c.First)];
            const auto attributes = [&] {
                if (row == 0 && weight != 0) {
                    line.Add(u" width=\"");
                    line.AddNumber(weight);
                    line.Add(u"%\"");
                }
                if (span > 1) {
                    line.Add(u" colspan=\"");
                    line.AddNumber(span);
                    line.Add(u'"');
                }
            };
            if (css) {
                line.Add(c.Bold ? QStringView(u"    <td class=\"tabhead\" ") : QStringView(u"    <td class=\"tabdata\" "));
                attributes();
                line.Add(u'>');
            } else {
                line.Add(c.Bold ? QStringView(u"    <th align=\"left\" valign=\"top\" ") : QStringView(u"    <td valign=\"top\" "));
                attributes();
                line.Add(c.Bold ? QStringView(u" bgcolor=\"#FFFFCC\">") : QStringView(u" bgcolor=\"#F8F8F8\">"));
                line.Add(u"    <font face=\"verdana, tahoma, arial\" color=\"#000000\" size=\"2\">");
            }
            if (c.Cell) {
                line.Add(u' ');
                line.Add(c.Cell->Text);
            }
            if (css)
                line.Add(row == RowCount - 1 && i == cells.size() - 1 ? QStringView(u"   </td>") : QStringView(u"    </td>"));
            else
                line.Add(c.Bold ? QStringView(u"    </font></th>") : QStringView(u"    </font></td>"));
        }
        line.Add(u"  </tr>");
        Document->AddLine(line.Text());
    }
    Document->AddLine(QStringLiteral("</table>"));
    Document->AddLine(QString());
}

// -------------------------------------------------------------------- page

THTMLDocument::THTMLDocument(TBRAO_HTML *report) : TDocument(report)
{
    Bookmarks = std::make_unique<THTMLBookMark>(this);
}

TBRAO_HTML &THTMLDocument::html() const { return static_cast<TBRAO_HTML &>(*Report); }

void THTMLDocument::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddProperty(
        QStringLiteral("FileName"), htmS, [](TBRAO &o, TVariant &) { page(o).FileName = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = page(o).FileName; });
    reg.AddProperty(
        QStringLiteral("MenuItem"), htmS, [](TBRAO &o, TVariant &) { page(o).MenuItem = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = page(o).GetMenuItem(); });
    reg.AddReadOnlyProperty(QStringLiteral("CountFrames"), htmI, [](TBRAO &o, TVariant &r) { r = page(o).FrameCount; });
    reg.AddProperty(
        QStringLiteral("LeftFrameWidth"), htmS, [](TBRAO &o, TVariant &) { page(o).LeftFrameWidth = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = page(o).LeftFrameWidth; });
    reg.AddReadOnlyProperty(QStringLiteral("BodyContent"), htmS, [](TBRAO &o, TVariant &r) { r = page(o).LinesText(); });
    reg.AddFunctionTyped(QStringLiteral("ExistsFrame"), {htmI}, [](TBRAO &o, TVariant &r) { r = page(o).FrameExists(ParamInteger(1)); });
    reg.AddFunctionTyped(QStringLiteral("FrameName"), {htmI}, [](TBRAO &o, TVariant &r) { r = page(o).FrameName(ParamInteger(1)); });
    reg.AddFunctionTyped(QStringLiteral("FrameText"), {htmI}, [](TBRAO &o, TVariant &r) { r = page(o).FrameText(ParamInteger(1)); });
    TDocument::RegisterMembers(reg);
}

std::unique_ptr<TReportTable> THTMLDocument::CreateTable() { return std::make_unique<THTMLTable>(this); }

QString THTMLDocument::EndLine(const QString &text) const { return text + QLatin1String("<br>") + kCrLf; }

QString THTMLDocument::ConvertLineBreaks(const QString &text) const
{
    // Every line of a report passes here: see the RTF document.
    if (!text.contains(QLatin1Char('\r')) || !text.contains(kCrLf))
        return text;
    QString s = text;
    s.replace(kCrLf, QLatin1String("<br> "));
    return s;
}

bool THTMLDocument::FrameExists(int kind) const
{
    switch (kind) {
    case 0: return !Report->Title.isEmpty() || html().CountPages() > 1;
    case 1: return Bookmarks->Count() > 0;
    case 2: return true;
    default: return false;
    }
}

void THTMLDocument::CloseDocument()
{
    FrameCount = 0;
    for (int kind = 0; kind < 3; ++kind)
        FrameIndex[kind] = FrameExists(kind) ? quint8(FrameCount++) : 255;
}

int THTMLDocument::FrameKind(int index) const
{
    if (index < 0 || index >= FrameCount)
        RaiseReportIndex(index, FrameCount);
    for (int kind = 0; kind < 3; ++kind)
        if (FrameIndex[kind] == index)
            return kind;
    RaiseReportIndex(index, FrameCount);
}

QString THTMLDocument::FrameName(int index) const
{
    return html().Path + html().GetFrameFileName(*this, FrameKind(index));
}

QString THTMLDocument::FrameText(int index) const
{
    switch (FrameKind(index)) {
    case 0: return TopMenuText();
    case 1: return LeftMenuText();
    default: {
        QString text = html().GetPageHead();
        AppendLinesText(text, kCrLf.size());
        text += kCrLf;
        return text;
    }
    }
}

QString THTMLDocument::GetText() const
{
    const TBRAO_HTML &r = html();
    const bool css = r.CSS;
    QString s;
    s += QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\"  \"http://www.w3.org/TR/html4/frameset.dtd\">") + kCrLf;
    s += QLatin1String("<html>") + r.GetDocumentHeader() + kCrLf;
    s += QLatin1String("<head>") + kCrLf;
    s += QLatin1String("  <title>Brindle 2 HTML report</title>") + kCrLf;
    s += QLatin1String("</head>") + kCrLf;
    const bool top = FrameExists(0);
    if (top) {
        s += QLatin1String("  <frameset rows=\"76,*\" border=\"0\">") + kCrLf;
        s += QLatin1String("    <frame src = \"") + r.GetFrameFileName(*this, 0) + QLatin1String("\" name=\"menu\" scrolling=\"auto\" frameborder=\"")
            + QLatin1String(css ? "0" : "no") + QLatin1String("\" marginheight=\"0\" marginwidth=\"0\">") + kCrLf + kCrLf;
    }
    if (FrameExists(1)) {
        s += QLatin1String("    <frameset COLS=\"") + LeftFrameWidth + QLatin1String(",*\" border=\"0\">") + kCrLf;
        s += QLatin1String("      <frame src = \"") + r.GetFrameFileName(*this, 1)
            + QLatin1String("\" name=\"leftmenu\" scrolling=\"auto\" frameborder=\"0\" marginheight=\"0\" marginwidth=\"0\">") + kCrLf;
        s += QLatin1String("      <frame src = \"") + r.GetFrameFileName(*this, 2)
            + QLatin1String("\" name=\"body\" scrolling=\"yes\" frameborder=\"0\" marginheight=\"0\" marginwidth=\"0\">") + kCrLf;
        s += QLatin1String("    </frameset>") + kCrLf;
        s += QLatin1String("    <noframes>Frames not supported</noframes>") + kCrLf + kCrLf;
    } else {
        s += QLatin1String("    <frame src = \"") + r.GetFrameFileName(*this, 2)
            + QLatin1String("\" name=\"body\" scrolling=\"auto\" frameborder=\"0\" marginheight=\"0\" marginwidth=\"0\">") + kCrLf + kCrLf;
    }
    if (top)
        s += QLatin1String("  </frameset>") + kCrLf;
    s += QLatin1String("</html>") + kCrLf + kCrLf;
    return s;
}

QString THTMLDocument::TopMenuText() const
{
    const TBRAO_HTML &r = html();
    const QString &site = TBRAO_HTML::MakerSiteAddress;
    QStringList l;
    if (r.CSS) {
        l << QStringLiteral("<body class=\"topPage\">") << QStringLiteral("<div class=\"title\">")
          << QStringLiteral("  <div class=\"title1\">") + r.Title + QStringLiteral("</div>")
          << QStringLiteral("  <div class=\"separator1\">&nbsp;</div>")
          << QStringLiteral("  <div class=\"title2\">") + Title + QStringLiteral("</div>")
          << QStringLiteral("  <div class=\"separator2\">&nbsp;</div>") << QStringLiteral("  <div class=\"titleimage\">")
          << QStringLiteral("  <a href=\"") + site + QStringLiteral("\" target=\"_blank\">")
          << QStringLiteral("  <img src=\"Img/logo.gif\" alt=\"Made with Brindle 2 -  ") + site + QStringLiteral("/\" border=\"0\">")
          << QStringLiteral("  </a>") << QStringLiteral("  </div>") << QStringLiteral("</div>");
    } else {
        l << QStringLiteral("<body bgcolor=\"#FFCC00\" marginheight=\"0\" marginwidth=\"0\" leftmargin=\"0\" topmargin=\"0\" "
                            "link=\"#FFFFFF\" vlink=\"#FFFFFF\" alink=\"#FFFFFF\">")
          << QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" bgcolor=\"#FFCC00\">")
          << QStringLiteral("  <tr width=\"100%\" height=\"50\">") << QStringLiteral("    <td bgcolor=\"#FFCC00\">")
          << QStringLiteral("       <font face=\"verdana, tahoma, arial\" size=\"2\">&nbsp;&nbsp;</font>")
          << QStringLiteral("       <font color=\"#000000\" size=\"+2\" face=\"verdana, tahoma, arial\">")
          << QStringLiteral("         <b>") + r.Title + QStringLiteral("&nbsp;-</b>") << QStringLiteral("         ") + Title
          << QStringLiteral("       </font>") << QStringLiteral("    </td>\r\n") << QStringLiteral("    <td bgcolor=\"#FFCC00\" align=\"right\">")
          << QStringLiteral("      <a href=\"") + site + QStringLiteral("\" target=\"_blank\">")
          << QStringLiteral("        <img src=\"Img/logo.gif\" width=\"37\" height=\"38\"")
          << QStringLiteral("        alt=\"Made with Brindle 2 - ") + site + QStringLiteral("/\"")
          << QStringLiteral("        border=\"0\" align=\"absmiddle\" hspace=\"10\">") << QStringLiteral("      </a>")
          << QStringLiteral("    </td>\r\n") << QStringLiteral("  </tr>") << QStringLiteral("</table>\r\n");
    }
    QString s = r.GetPageHead();
    for (const QString &line : l)
        s += line + kCrLf;
    if (r.CountPages() > 1) {
        s += (r.CSS ? QLatin1String("<table cellpadding=\"0\" cellspacing=\"0\" class=\"topMenu\" width=\"100%\">")
                    : QLatin1String("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" bgcolor=\"#000000\">"))
            + kCrLf;
        s += QLatin1String("  <tr>") + kCrLf;
        for (int i = 0; i < r.CountPages(); ++i) {
            const auto &p = static_cast<const THTMLDocument &>(*r.Page(i));
            if (r.CSS) {
                s += QLatin1String("    <td>") + kCrLf;
            } else {
                s += QLatin1String("    <td nowrap height=\"26\">") + kCrLf;
                s += QLatin1String("      <font face=\"verdana, tahoma, arial\" size=\"2\">&nbsp;&nbsp;</font>") + kCrLf + kCrLf;
                s += QLatin1String("      <font size=\"1\" face=\"verdana\">") + kCrLf;
            }
            if (&p == this) {
                s += r.CSS ? QLatin1String("      <div class=\"selected\">") + GetMenuItem() + QLatin1String("</div>") + kCrLf
                           : QLatin1String("      <font color=\"#FFFFFF\"> ") + GetMenuItem() + QLatin1String("</font>") + kCrLf;
            } else if (r.CSS) {
                s += QLatin1String("      <a href=\"") + r.GetFramesetFileName(p) + QLatin1String("\" target=\"_top\">") + p.GetMenuItem()
                    + QLatin1String("</a>") + kCrLf;
            } else {
                s += QLatin1String("      <a href=\"") + r.GetFramesetFileName(p) + QLatin1String("\" target=\"_top\">") + kCrLf
                    + QLatin1String("      <b> ") + p.GetMenuItem() + QLatin1String("</b></a>") + kCrLf;
            }
            if (!r.CSS && i != r.CountPages() - 1)
                s += QLatin1String("      <img src=\"Img/bullet.gif\" width=\"6\" height=\"6\" alt=\"\" border=\"0\">") + kCrLf + kCrLf;
            // The cell's small font ends in the cell: left open, browsers
            // and validators read the rest of the menu as inside it.
            if (!r.CSS)
                s += QLatin1String("      </font>") + kCrLf;
            s += QLatin1String("    </td>") + kCrLf;
        }
        s += QLatin1String("    <td width=\"100%\"> </td>") + kCrLf;
        s += QLatin1String("  </tr>") + kCrLf;
        s += QLatin1String("</table>") + kCrLf + kCrLf;
    }
    s += QLatin1String("</body>") + kCrLf + QLatin1String("</html>") + kCrLf;
    return s;
}

QString THTMLDocument::LeftMenuText() const
{
    const TBRAO_HTML &r = html();
    QString s = r.GetPageHead();
    if (r.CSS)
        s += QLatin1String("<body class=\"leftPage\">") + kCrLf + kCrLf;
    else
        s += QLatin1String("<body bgcolor=\"#EBEBEB\" link=\"#333333\" vlink=\"#333333\" alink=\"#FFFF00\"") + kCrLf
            + QLatin1String("topmargin=\"10\" leftmargin=\"0\" marginheight=\"10\" marginwidth=\"0\">") + kCrLf + kCrLf;
    const int n = Bookmarks->Count();
    if (n > 0) {
        if (r.CSS) {
            s += QLatin1String("<div class=\"bookmark\">") + kCrLf;
            for (int i = 0; i < n; ++i)
                s += Bookmarks->GetLinkText(i);
            s += QLatin1String("</div>") + kCrLf + kCrLf;
        } else {
            s += QLatin1String("<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" width=\"500\">") + kCrLf;
            s += QLatin1String("  <tr>") + kCrLf + QLatin1String("    <td>") + kCrLf;
            s += QLatin1String("      <font face=\"verdana\" size=\"2\">") + kCrLf;
            s += QLatin1String("      &nbsp;&nbsp;") + kCrLf + kCrLf;
            for (int i = 0; i < n; ++i) {
                s += Bookmarks->GetLinkText(i);
                if (i + 1 < n)
                    s += QLatin1String("      <br>&nbsp;&nbsp;") + kCrLf + kCrLf;
            }
            s += kCrLf + QLatin1String("      </font>") + kCrLf;
            s += QLatin1String("    </td>") + kCrLf + QLatin1String("  </tr>") + kCrLf;
            s += QLatin1String("</table>") + kCrLf + kCrLf;
        }
    }
    s += QLatin1String("</body>") + kCrLf + QLatin1String("</html>");
    return s;
}

// ----------------------------------------------------------- report template

void THTMLReportTemplate::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    reg.AddProperty(
        QStringLiteral("CSS"), htmB, [](TBRAO &o, TVariant &) { reportTemplate(o).CSS = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = reportTemplate(o).CSS; });
    reg.AddProperty(
        QStringLiteral("Caption"), htmS, [](TBRAO &o, TVariant &) { reportTemplate(o).Caption = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = reportTemplate(o).Caption; });
    reg.AddReadOnlyProperty(QStringLiteral("Name"), htmS, [](TBRAO &o, TVariant &r) { r = reportTemplate(o).Name; });
    reg.AddProperty(
        QStringLiteral("PreviewId"), htmS, [](TBRAO &o, TVariant &) { reportTemplate(o).PreviewId = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = reportTemplate(o).PreviewId; });
}

// ------------------------------------------------------------------ report

TBRAO_HTML::TBRAO_HTML()
{
    DefineStyle(QStringLiteral("Default"), QString(), QStringLiteral("<br>\r\n"));
}

TBRAO_HTML::~TBRAO_HTML() = default;

void TBRAO_HTML::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddFunctionTyped(QStringLiteral("AddImage"), {htmS}, [](TBRAO &o, TVariant &r) {
        r = htmlReport(o).MakeImageTag(ParamString(1), QString(), QString());
    });
    reg.AddFunctionTyped(QStringLiteral("AddImage"), {htmS, htmS}, [](TBRAO &o, TVariant &r) {
        r = htmlReport(o).MakeImageTag(ParamString(1), ParamString(2), QString());
    });
    reg.AddFunctionTyped(QStringLiteral("AddImage"), {htmS, htmS, htmS}, [](TBRAO &o, TVariant &r) {
        r = htmlReport(o).MakeImageTag(ParamString(1), ParamString(2), ParamString(3));
    });
    reg.AddFunctionTyped(QStringLiteral("DefineReportTemplate"), {htmS}, [](TBRAO &o, TVariant &r) {
        r = GetDispatch(htmlReport(o).DefineReportTemplate(ParamString(1)));
    });
    reg.AddProperty(
        QStringLiteral("DocumentType"), htmI, [](TBRAO &o, TVariant &) { htmlReport(o).DocumentType = ParamInteger(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).DocumentType; });
    reg.AddProperty(
        QStringLiteral("CharacterSet"), htmS, [](TBRAO &o, TVariant &) { htmlReport(o).CharacterSet = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).CharacterSet; });
    reg.AddProperty(
        QStringLiteral("FileName"), htmS, [](TBRAO &o, TVariant &) { htmlReport(o).SetFileName(ParamString(1)); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).FileName; });
    reg.AddProperty(
        QStringLiteral("Path"), htmS, [](TBRAO &o, TVariant &) { htmlReport(o).Path = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).Path; });
    reg.AddProperty(
        QStringLiteral("FileExtension"), htmS, [](TBRAO &o, TVariant &) { htmlReport(o).FileExtension = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).FileExtension; });
    reg.AddProperty(
        QStringLiteral("CSSName"), htmS, [](TBRAO &o, TVariant &) { htmlReport(o).CSSName = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).CSSName; });
    reg.AddProperty(
        QStringLiteral("CSS"), htmB, [](TBRAO &o, TVariant &) { htmlReport(o).CSS = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = htmlReport(o).CSS; });
    reg.AddReadOnlyProperty(QStringLiteral("CurrentReportTemplate"), BRST_DISP, [](TBRAO &o, TVariant &r) {
        THTMLReportTemplate *t = htmlReport(o).CurrentReportTemplate;
        r = t ? GetDispatch(t) : TVariant::Null();
    });
    TBRAO_MultiReport::RegisterMembers(reg);
}

void TBRAO_HTML::NewReport(const QString &name)
{
    TBRAO_MultiReport::NewReport(name);
    CopyFailures.clear();
    if (StyleSheets.empty())
        ScanStyleFolders();
}

std::unique_ptr<TDocument> TBRAO_HTML::CreateDocument() { return std::make_unique<THTMLDocument>(this); }

void TBRAO_HTML::ScanStyleFolders()
{
    StyleSheets.clear();
    if (StylesDirectory.isEmpty())
        return;
    QStringList seen{QFileInfo(StylesDirectory).canonicalFilePath()};
    ScanFolder(withSlash(StylesDirectory), seen);
}

void TBRAO_HTML::ScanFolder(const QString &dir, QStringList &seen)
{
    const QDir d(dir);
    const QStringList folders = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        const QString sub = dir + name + QLatin1Char('/');
        // A symbolic link back up the tree would make the scan endless.
        const QString real = QFileInfo(sub).canonicalFilePath();
        if (real.isEmpty() || seen.contains(real))
            continue;
        seen << real;
        ScanFolder(sub, seen);
        const QStringList sheets = QDir(sub).entryList({QStringLiteral("*.css")}, QDir::Files, QDir::Name);
        for (const QString &file : sheets) {
            if (file.contains(QLatin1String("_print")))
                continue;
            const QString sheet = file.left(file.size() - 4);
            bool known = false;
            for (const THTMLStyleSheet &s : StyleSheets)
                known = known || s.Name.compare(sheet, Qt::CaseInsensitive) == 0;
            if (!known)
                StyleSheets.push_back({sheet, sub});
        }
    }
}

QString TBRAO_HTML::GetStyleFolder(const QString &name) const
{
    if (name.isEmpty())
        return withSlash(StylesDirectory) + QStringLiteral("None/");
    for (const THTMLStyleSheet &s : StyleSheets)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return withSlash(s.Folder);
    return {};
}

void TBRAO_HTML::SetFileName(const QString &value)
{
    const int slash = int(value.lastIndexOf(QLatin1Char('/')));
    const QString file = value.mid(slash + 1);
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0) {
        FileExtension = file.mid(dot);
        FileName = file.left(dot);
    } else {
        FileName = file;
    }
    Path = value.left(slash + 1);
    if (Path.isEmpty() && !DefaultHtmlFile.isEmpty())
        Path = withSlash(QFileInfo(DefaultHtmlFile).path());
}

QString TBRAO_HTML::GetFrameFileName(const THTMLDocument &page, int kind) const
{
    return page.FileName + QLatin1Char(kFrameLetters[kind]) + FileExtension;
}

QString TBRAO_HTML::GetFramesetFileName(const THTMLDocument &page) const
{
    if (!Documents.empty() && Documents.front().get() == &page)
        return FileName + FileExtension;
    return page.FileName + FileExtension;
}

QString TBRAO_HTML::MakeImageTag(QString name, const QString &alt, const QString &extra) const
{
    if (!name.contains(QLatin1Char('.')))
        name += QLatin1String(".gif");
    QString s = QStringLiteral("<img src=\"Img/") + name + QLatin1Char('"');
    if (!alt.isEmpty())
        s += QStringLiteral(" alt=\"") + alt + QLatin1Char('"');
    if (!extra.isEmpty())
        s += QLatin1Char(' ') + extra;
    return s + QLatin1Char('>');
}

THTMLReportTemplate *TBRAO_HTML::FindReportTemplate(const QString &name) const
{
    for (const auto &t : ReportTemplates)
        if (t->Name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

THTMLReportTemplate *TBRAO_HTML::DefineReportTemplate(const QString &name)
{
    if (FindReportTemplate(name))
        throw BRAO_Exception(QStringLiteral("Šablona stylu HTML reportu %1 je již definován !").arg(name));
    auto t = std::make_unique<THTMLReportTemplate>();
    t->Name = name;
    ReportTemplates.push_back(std::move(t));
    return ReportTemplates.back().get();
}

void TBRAO_HTML::CopyFile(const QString &from, const QString &to)
{
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return;
    QFile::remove(to);
    QFile source(from);
    if (!source.copy(to))
        CopyFailures << QStringLiteral("%1 → %2: %3").arg(from, to, source.errorString());
}

void TBRAO_HTML::CopyStylePictures(const QString &folder)
{
    const QString img = withSlash(Path) + QStringLiteral("Img/");
    if (!QDir().mkpath(img)) {
        CopyFailures << QStringLiteral("složku %1 nelze vytvořit").arg(img);
        return;
    }
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &f : files)
        if (!f.endsWith(QLatin1String(".css")))
            CopyFile(folder + f, img + f);
}

void TBRAO_HTML::CloseReport()
{
    CheckWritable();
    CopyFailures.clear();
    const QString out = withSlash(Path.isEmpty() ? QStringLiteral(".") : Path);
    if (CSS) {
        const QString folder = GetStyleFolder(CSSName);
        if (folder.isEmpty()) {
            CopyFailures << QStringLiteral("styl %1 nebyl nalezen ve složce stylů %2").arg(CSSName, StylesDirectory);
        } else {
            QDir().mkpath(out);
            CopyFile(folder + CSSName + QStringLiteral(".css"), out + CSSName + QStringLiteral(".css"));
            // The pages link the print sheet too; without it a printout
            // would fall back to the screen look.
            const QString print = folder + CSSName + QStringLiteral("_print.css");
            if (QFileInfo::exists(print))
                CopyFile(print, out + CSSName + QStringLiteral("_print.css"));
            if (CopyFailures.isEmpty())
                CopyStylePictures(folder);
        }
    } else {
        const QString none = GetStyleFolder(QString());
        if (QFileInfo(none).isDir())
            CopyStylePictures(none);
        else
            CopyFailures << QStringLiteral("složka obrázků %1 neexistuje").arg(none);
    }
    if (!CopyFailures.isEmpty())
        throw BRAO_Exception(QStringLiteral("Styl reportu nelze zkopírovat do %1: %2").arg(out, CopyFailures.join(QStringLiteral("; "))));
    TBRAO_MultiReport::CloseReport();
}

QString TBRAO_HTML::GetPageHead() const
{
    QString s;
    s += QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"  \"http://www.w3.org/TR/html4/loose.dtd\">") + kCrLf;
    s += QLatin1String("<head>") + kCrLf;
    s += QLatin1String("  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + CharacterSet + QLatin1String("\">") + kCrLf;
    s += QLatin1String("  <meta name=\"keywords\" content=\"BR2REP\">") + kCrLf;
    s += QLatin1String("  <meta name=\"author\" content=\"") + MakerName + QLatin1String(" - ") + MakerSiteAddress + QLatin1String("\">") + kCrLf;
    s += QLatin1String("  <title>Brindle 2 - HTML Report</title>") + kCrLf;
    if (CSS) {
        s += QLatin1String("  <link rel=\"stylesheet\" type=\"text/css\" media=\"screen\" href=\"") + CSSName
            + QLatin1String(".css\" title=\"report\">") + kCrLf;
        s += QLatin1String("  <link rel=\"stylesheet\" type=\"text/css\" media=\"print\" href=\"") + CSSName
            + QLatin1String("_print.css\" title=\"report\">") + kCrLf;
    }
    s += QLatin1String("</head>") + kCrLf + kCrLf;
    return s;
}
