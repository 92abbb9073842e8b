/*
 * Splits text into styled runs in one pass from left to right. At each position a span opening is
 * tried first, then a separator is skipped, and what remains is read as a word and looked up among
 * the keywords. A keyword inside a string or a comment therefore gets no run of its own. Both
 * schemes at the end are plain data for this loop.
 */
#include "spanlexer.h"

namespace {

bool isSeparator(const THighlightScheme &scheme, char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || scheme.separators.contains(c);
}

int spanStartingAt(const THighlightScheme &scheme, const QByteArray &text, int pos)
{
    // The first rule that fits wins, so the order of the rules decides between openings that begin
    // alike. An empty opening is skipped: it would match everywhere.
    for (size_t i = 0; i < scheme.spans.size(); ++i) {
        const QByteArray &open = scheme.spans[i].open;
        if (!open.isEmpty() && text.mid(pos, open.size()) == open)
            return int(i);
    }
    return -1;
}

// The newline itself stays outside the span and is skipped later as a separator.
int lineEnd(const QByteArray &text, int from)
{
    const int nl = text.indexOf('\n', from);
    return nl < 0 ? int(text.size()) : nl;
}

} // namespace

std::vector<TStyledRun> TokenizeHighlight(const THighlightScheme &scheme, const QByteArray &text)
{
    std::vector<TStyledRun> runs;
    const int n = int(text.size());
    int pos = 0;
    while (pos < n) {
        const int span = spanStartingAt(scheme, text, pos);
        if (span >= 0) {
            const TSpanRule &rule = scheme.spans[size_t(span)];
            const int from = pos + int(rule.open.size());
            int end;
            if (rule.close.isEmpty()) {
                end = lineEnd(text, from);
            } else {
                const int limit = rule.singleLine ? lineEnd(text, from) : n;
                const int close = text.indexOf(rule.close, from);
                // A closing mark counts only if it ends within the limit. For a quote, "a", a
                // newline and another quote, the limit is 2 and the close is found at 3, so the
                // run ends at 2.
                end = (close < 0 || close + int(rule.close.size()) > limit) ? limit : close + int(rule.close.size());
            }
            runs.push_back({pos, end - pos, THighlightScheme::FirstSpanStyle + span});
            pos = end;
            continue;
        }
        if (isSeparator(scheme, text[pos])) {
            ++pos;
            continue;
        }
        int end = pos;
        // A word also ends where a span opens, so in x"ab" the string is still recognised. The
        // test is spared for the first character, where no span was found above.
        while (end < n && !isSeparator(scheme, text[end]) && (end == pos || spanStartingAt(scheme, text, end) < 0))
            ++end;
        const QByteArray word = text.mid(pos, end - pos).toLower();
        for (const QByteArray &k : scheme.keywords) {
            if (k.toLower() == word) {
                runs.push_back({pos, end - pos, THighlightScheme::KeywordStyle});
                break;
            }
        }
        pos = end;
    }
    return runs;
}

const THighlightScheme &VBScriptScheme()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const THighlightScheme scheme = [] {
        THighlightScheme s;
        s.separators = " ,.;";
        for (const char *k : {"dim", "sub", "end", "function", "const", "for", "to", "next", "step", "do",
                              "loop", "until", "while", "and", "or", "not", "if", "then", "else", "select",
                              "case", "option", "explicit"})
            s.keywords << QByteArray(k);
        s.spans.push_back({"\"", "\"", true, 0x808000});
        s.spans.push_back({"'", QByteArray(), true, 0xFF0000});
        return s;
    }();
    return scheme;
}

const THighlightScheme &TemplateScheme()
{
    static const THighlightScheme scheme = [] {
        THighlightScheme s;
        s.separators = " ,.;";
        s.spans.push_back({"%", "%", true, 0xFF0000});
        s.spans.push_back({"\"", "\"", true, 255});
        // The one rule here that may cross lines: an unclosed brace colours the text to its end.
        s.spans.push_back({"{", "}", false, 0xFF0000});
        return s;
    }();
    return scheme;
}
