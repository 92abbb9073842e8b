/*
 * Cuts one template line into its parts in a single pass from left to right, with condition lines
 * recognised by a separate test on the first character. No state is kept between calls. Each part
 * is handed out as soon as its end is found, so for "a@B" the caller has already received the text
 * "a" when the missing parenthesis is reported.
 */
#include "generation/template_line.h"

namespace {

bool isMacroNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

bool ConditionLineExpression(const QString &line, QString &expression, bool &closed)
{
    if (!line.startsWith(u'{'))
        return false;
    // The first "}" ends the expression, even one inside quotes, and whatever follows it is
    // dropped: "{A}rest" gives "A".
    const qsizetype close = line.indexOf(u'}', 1);
    closed = close >= 0;
    expression = closed ? line.mid(1, close - 1) : QString();
    return true;
}

void ScanTemplateLine(const QString &line,
                      const std::function<void(TLinePart part, const QString &text, qsizetype column)> &onPart,
                      const std::function<void(TLineFault fault)> &onFault)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == u'%') {
            const qsizetype close = line.indexOf(u'%', i + 1);
            if (close < 0) {
                onPart(TLinePart::UnclosedInsert, line.mid(i + 1), i);
                return;
            }
            onPart(TLinePart::Insert, line.mid(i + 1, close - i - 1), i);
            i = close + 1;
        } else if (c == u'@') {
            qsizetype j = i + 1;
            while (j < n && isMacroNameChar(line.at(j)))
                ++j;
            // The parenthesis must follow the name directly, so a lone "@" in plain text is a
            // fault too.
            if (j >= n || line.at(j) != u'(') {
                onFault(TLineFault::MacroWithoutParen);
                return;
            }
            // Only double quotes protect parentheses here: the template's
            // own terminator plays no part.
            int depth = 0;
            bool quoted = false;
            qsizetype k = j;
            for (; k < n; ++k) {
                const QChar d = line.at(k);
                if (d == u'"')
                    quoted = !quoted;
                else if (!quoted && d == u'(')
                    ++depth;
                else if (!quoted && d == u')' && --depth == 0)
                    break;
            }
            if (k >= n) {
                onFault(TLineFault::UnclosedMacro);
                return;
            }
            // For "@A(b)" i is 0 and k is 4: four characters from index 1 give "A(b)", closing
            // parenthesis included.
            onPart(TLinePart::Macro, line.mid(i + 1, k - i), i);
            i = k + 1;
        } else if (c == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            if (close < 0) {
                onFault(TLineFault::UnclosedCondition);
                return;
            }
            onPart(TLinePart::InlineCondition, line.mid(i + 1, close - i - 1), i);
            i = close + 1;
        } else {
            // Starting one past i guarantees progress, so the outer loop ends.
            qsizetype next = i + 1;
            while (next < n && line.at(next) != u'%' && line.at(next) != u'@' && line.at(next) != u'{')
                ++next;
            onPart(TLinePart::Text, line.mid(i, next - i), i);
            i = next;
        }
    }
}
