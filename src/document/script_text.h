#pragma once
// The model's multi-line texts (scripts before and after generation, notes)
// as scripts and automation clients see them: one text with each line
// followed by CR LF; a text they give is split back at any line break.

#include <QString>
#include <QStringList>

namespace scripttext {

inline QString LinesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

inline QStringList TextLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

} // namespace scripttext
