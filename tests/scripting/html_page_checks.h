#pragma once
// Checks of written HTML report pages, shared by the report tests: the
// external validators (tidy against the page's doctype, xmllint's HTML
// parser) and a link walker over the output folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun RunPageTool(const QString &program, const QStringList &args)
{
    ToolRun r;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        r.err = program + QStringLiteral(" is not installed: run scripts/install-deps");
        return r;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = program + QStringLiteral(" did not finish");
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QString ReadPage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder d("windows-1250");
    return d.decode(f.readAll());
}

// What tidy may say of a page: the frame pages carry the attributes the
// frames were always written with, which HTML 4.01 does not know on their
// elements; nothing else is accepted.
inline const char *const kTidyAccepted[] = {
    "<frameset> proprietary attribute \"border\"",
    "<frame> attribute \"frameborder\" has invalid value \"no\"",
    "<tr> proprietary attribute \"width\"",
    "<tr> proprietary attribute \"height\"",
    "<body> proprietary attribute \"marginheight\"",
    "<body> proprietary attribute \"marginwidth\"",
    "<body> proprietary attribute \"leftmargin\"",
    "<body> proprietary attribute \"topmargin\"",
    "<td> proprietary attribute \"height\"",
    "<img> proprietary attribute value \"absmiddle\"",
    "inserting implicit <body>",
    // The table markup of the report has no summary attribute.
    "<table> lacks \"summary\" attribute",
};

inline QStringList UnacceptedTidyLines(const QString &err)
{
    QStringList left;
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        for (const char *a : kTidyAccepted)
            ok = ok || line.contains(QString::fromUtf8(a));
        if (!ok)
            left << line;
    }
    return left;
}

// Every href, src and usemap of the page names a file of the output (or an
// address on the web), and every "#anchor" an anchor of its target page.
inline QStringList BrokenLinks(const QString &folder, const QString &page)
{
    static const QRegularExpression ref(QStringLiteral("(?:href|src|usemap)\\s*=\\s*\"([^\"]*)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList broken;
    auto it = ref.globalMatch(ReadPage(folder + QLatin1Char('/') + page));
    while (it.hasNext()) {
        const QString target = it.next().captured(1);
        if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://")))
            continue;
        const QString file = target.section(QLatin1Char('#'), 0, 0);
        const QString anchor = target.section(QLatin1Char('#'), 1);
        const QString path = folder + QLatin1Char('/') + (file.isEmpty() ? page : file);
        if (!QFileInfo::exists(path)) {
            broken << page + QStringLiteral(" -> ") + target;
            continue;
        }
        if (!anchor.isEmpty()) {
            const QString text = ReadPage(path);
            if (!text.contains(QStringLiteral("name = \"%1\"").arg(anchor)) && !text.contains(QStringLiteral("name=\"%1\"").arg(anchor))
                && !text.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                broken << page + QStringLiteral(" -> ") + target + QStringLiteral(" (no anchor)");
        }
    }
    return broken;
}
