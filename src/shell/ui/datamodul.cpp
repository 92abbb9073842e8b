/*
 * Gives an editor a new lexer of its own, coloured and attached in a single call. SQL and JScript
 * subclass the QScintilla lexers only to replace their keyword set, while VBScript and the
 * template language run through a custom lexer that styles the runs TokenizeHighlight returns.
 * Plain text colour, paper and font are read afresh at each Apply call. The three SQL highlight
 * colours come from members instead, so a changed setting reaches them only through
 * RebuildSqlHighlighter.
 */
#include "datamodul.h"

#include "shell/spanlexer.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Turns null by itself when the module is destroyed, so Instance() then returns null and not a
// dangling pointer. A module created later takes the place of an earlier one.
QPointer<TDataModule1> g_module;

// SqlKeywords() hands these out with their spelling and phrases intact; TSqlLexer lowers the case
// and splits the phrases for its own use.
const char *const kSqlKeywords[] = {
    "create", "alter", "drop", "database", "table", "index", "trigger", "Procedure", "View",
    "primary key", "foreign key", "constraint", "default", "check", "go", "like", "not", "null",
    "and", "or", "on", "for", "update", "delete", "insert", "begin", "end", "declare", "select",
    "if", "endif", "from", "where", "return", "as", "set", "before", "after", "into", "unique",
    "is", "role", "grant", "references", "to", "at", "comment", "column", "add", "cascade",
    "restrict", "function", "user",
};

QColor defaultTextColor()
{
    const TGlobal *g = GlobalSettingsIfAny();
    return ColorFromTColor(g ? g->ColorDefault : 0);
}

QColor windowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

QFont editorFont()
{
    const TGlobal *g = GlobalSettingsIfAny();
    QFont f(g ? g->EditorFontName : QStringLiteral("courier"), g ? g->EditorFontSize : 10);
    // If the named family is not installed, this hint steers Qt's font matching towards a
    // fixed-pitch face.
    f.setStyleHint(QFont::TypeWriter);
    if (g) {
        f.setBold(g->EditorFontBold);
        f.setItalic(g->EditorFontItalic);
    }
    return f;
}

// Every style of a lexer in the default text colour on the window colour,
// in the editor font; the callers then colour what the scheme highlights.
void prepareLexer(QsciLexer *lexer)
{
    const QColor text = defaultTextColor();
    lexer->setDefaultColor(text);
    lexer->setDefaultPaper(windowColor());
    lexer->setDefaultFont(editorFont());
    // Style -1 means every style the lexer describes, so this wipes colours set before. Callers
    // must set their highlight colours after prepareLexer, not ahead of it.
    lexer->setColor(text, -1);
    lexer->setPaper(windowColor(), -1);
    lexer->setFont(editorFont(), -1);
}

void attach(QsciScintilla *editor, QsciLexer *lexer)
{
    // TSchemeLexer measures its runs in UTF-8 bytes, which match the editor's positions only while
    // the editor itself holds UTF-8.
    editor->setUtf8(true);
    editor->setLexer(lexer);
    editor->setColor(defaultTextColor());
}

class TSqlLexer final : public QsciLexerSQL
{
public:
    explicit TSqlLexer(QObject *parent) : QsciLexerSQL(parent)
    {
        // Scintilla matches single lower-case words, so phrases are split and repeats dropped:
        // "primary key" adds primary and key, and "foreign key" then adds only foreign.
        QStringList words;
        for (const QString &k : TDataModule1::SqlKeywords()) {
            for (const QString &w : k.toLower().split(QLatin1Char(' '))) {
                if (!words.contains(w))
                    words << w;
            }
        }
        m_words = words.join(QLatin1Char(' ')).toLatin1();
    }
    // Set 1 is the one drawn in the Keyword style; null leaves the other sets empty. The pointer
    // leads into m_words, which therefore must not change after the constructor.
    const char *keywords(int set) const override { return set == 1 ? m_words.constData() : nullptr; }

private:
    QByteArray m_words;
};

class TJScriptLexer final : public QsciLexerJavaScript
{
public:
    using QsciLexerJavaScript::QsciLexerJavaScript;
    const char *keywords(int set) const override
    {
        // Replaces the longer built-in list, so other JavaScript words stay in the plain colour.
        return set == 1 ? "function new for if else var return" : nullptr;
    }
};

// VBScript and the template language: the program's own small scheme.
class TSchemeLexer final : public QsciLexerCustom
{
public:
    TSchemeLexer(const THighlightScheme &scheme, const char *name, QObject *parent)
        : QsciLexerCustom(parent), m_scheme(scheme), m_name(name)
    {
        // Has to run first, since it resets all styles. It calls description() to find them, which
        // already reads m_scheme; that works because the member is initialised before the
        // constructor body.
        prepareLexer(this);
        QFont bold = editorFont();
        bold.setBold(true);
        setFont(bold, THighlightScheme::KeywordStyle);
        for (size_t i = 0; i < m_scheme.spans.size(); ++i)
            setColor(ColorFromTColor(m_scheme.spans[i].color), THighlightScheme::FirstSpanStyle + int(i));
    }

    const char *language() const override { return m_name; }

    QString description(int style) const override
    {
        if (style == THighlightScheme::PlainStyle)
            return QStringLiteral("Default");
        if (style == THighlightScheme::KeywordStyle)
            return QStringLiteral("Keyword");
        // Reverses the numbering used in the constructor: style FirstSpanStyle + 2 belongs to
        // spans[2] and is called "Span 3".
        const int span = style - THighlightScheme::FirstSpanStyle;
        if (span >= 0 && size_t(span) < m_scheme.spans.size())
            return QStringLiteral("Span %1").arg(span + 1);
        // An empty description marks a number as unused, and QScintilla's calls for all styles
        // skip it.
        return QString();
    }

    // Spans may cross lines, so the whole text is styled each time; the
    // texts these editors hold are small.
    void styleText(int, int) override
    {
        QsciScintilla *ed = editor();
        if (!ed)
            return;
        // Converted to bytes because setStyling counts bytes: a letter such as "á" takes two.
        const QByteArray text = ed->text().toUtf8();
        startStyling(0);
        int pos = 0;
        // setStyling only moves forward, so the runs must come in ascending order without overlap.
        // Gaps are filled as plain text: with 10 bytes and one run at 3 of length 4, the calls
        // cover 3 plain, 4 styled and 3 plain bytes.
        for (const TStyledRun &run : TokenizeHighlight(m_scheme, text)) {
            if (run.start > pos)
                setStyling(run.start - pos, THighlightScheme::PlainStyle);
            setStyling(run.length, run.style);
            pos = run.start + run.length;
        }
        if (pos < text.size())
            setStyling(int(text.size()) - pos, THighlightScheme::PlainStyle);
    }

private:
    // Held by reference, so the scheme has to outlive the lexer. The name below is likewise a bare
    // pointer; the callers pass string literals.
    const THighlightScheme &m_scheme;
    const char *m_name;
};

} // namespace

QColor ColorFromTColor(TColor color)
{
    // Red sits in the lowest byte: 0xFF0000 gives red 0, green 0, blue 255, and 0x8000 gives green
    // 128. The top byte is ignored.
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TDataModule1::TDataModule1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    g_module = this;
    RebuildSqlHighlighter();
}

TDataModule1::~TDataModule1() = default;

TDataModule1 *TDataModule1::Instance()
{
    return g_module.data();
}

QStringList TDataModule1::SqlKeywords()
{
    QStringList out;
    for (const char *k : kSqlKeywords)
        out << QString::fromLatin1(k);
    return out;
}

void TDataModule1::RebuildSqlHighlighter()
{
    // Without settings (a test, a tool) the settings' own defaults.
    const TGlobal *g = GlobalSettingsIfAny();
    // The fallbacks come out as black keywords, blue strings and green comments.
    m_keyword = ColorFromTColor(g ? g->ColorKeyword : 0);
    m_string = ColorFromTColor(g ? g->ColorString : 0xFF0000);
    m_comment = ColorFromTColor(g ? g->ColorComment : 0x8000);
}

void TDataModule1::ApplySqlHighlighter(QsciScintilla *editor) const
{
    // The editor is the lexer's parent and deletes it along with itself.
    auto *lexer = new TSqlLexer(editor);
    prepareLexer(lexer);
    lexer->setColor(m_keyword, QsciLexerSQL::Keyword);
    for (int style : {QsciLexerSQL::DoubleQuotedString, QsciLexerSQL::SingleQuotedString})
        lexer->setColor(m_string, style);
    for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                      QsciLexerSQL::CommentLineHash})
        lexer->setColor(m_comment, style);
    attach(editor, lexer);
}

void TDataModule1::ApplyJScriptHighlighter(QsciScintilla *editor) const
{
    auto *lexer = new TJScriptLexer(editor);
    prepareLexer(lexer);
    QFont bold = editorFont();
    bold.setBold(true);
    lexer->setFont(bold, QsciLexerJavaScript::Keyword);
    for (int style : {QsciLexerJavaScript::Comment, QsciLexerJavaScript::CommentLine,
                      QsciLexerJavaScript::CommentDoc, QsciLexerJavaScript::CommentLineDoc})
        lexer->setColor(ColorFromTColor(0xFF0000), style);
    // 0x808000 reads as red 0, green 128, blue 128, a teal; the comments above are blue.
    for (int style : {QsciLexerJavaScript::DoubleQuotedString, QsciLexerJavaScript::SingleQuotedString})
        lexer->setColor(ColorFromTColor(0x808000), style);
    attach(editor, lexer);
}

void TDataModule1::ApplyVBScriptHighlighter(QsciScintilla *editor) const
{
    // No prepareLexer call here, because TSchemeLexer does that in its own constructor.
    attach(editor, new TSchemeLexer(VBScriptScheme(), "VBScript", editor));
}

void TDataModule1::ApplyTemplateHighlighter(QsciScintilla *editor) const
{
    attach(editor, new TSchemeLexer(TemplateScheme(), "Template", editor));
}
