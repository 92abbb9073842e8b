#pragma once
// A small highlighter for the languages the editor component has no lexer
// for (VBScript, the template language): keywords between separators and
// delimited spans, each span in its own style.  It works on the UTF-8 bytes
// of the text, as the editor counts positions; every delimiter is ASCII.

#include "glob.h" // TColor

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct TSpanRule
{
    QByteArray open;
    QByteArray close;        // empty: the span ends at the end of the line
    bool singleLine = false; // an unclosed span stops at the end of the line
    TColor color = 0;
};

struct THighlightScheme
{
    QByteArray separators;  // besides white space
    QList<QByteArray> keywords; // matched without letter case, whole words
    std::vector<TSpanRule> spans;

    // Styles: 0 plain text, 1 keyword, 2 + i the span rule i.
    static constexpr int PlainStyle = 0;
    static constexpr int KeywordStyle = 1;
    static constexpr int FirstSpanStyle = 2;
};

struct TStyledRun
{
    int start;
    int length;
    int style;
    bool operator==(const TStyledRun &o) const { return start == o.start && length == o.length && style == o.style; }
};

// The runs of keywords and spans, in text order; plain text has no run.
std::vector<TStyledRun> TokenizeHighlight(const THighlightScheme &scheme, const QByteArray &text);

// The schemes of the shared highlighters.
const THighlightScheme &VBScriptScheme();
const THighlightScheme &TemplateScheme();
