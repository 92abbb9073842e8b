/*
 * Turns the settings of the setup dialogs into connection strings, takes such strings apart again,
 * and lists the databases and servers that client configuration files name. For keyword strings
 * the work rests on SplitConStringPairs, QuoteConStringValue and JoinConStringPairs, which share
 * one brace rule: a value the quoting writes must come back unchanged from the splitting. The file
 * readers give an empty list when the file cannot be opened, so callers cannot tell that from a
 * file without entries.
 */
#include "connections/conn_strings.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>
#include <QTextStream>

QString ComposeIbConString(const TIbTarget &t)
{
    // Without a host the protocol and the port are ignored and the file is returned untrimmed.
    if (t.Host.trimmed().isEmpty())
        return t.File;
    const QString host = t.Host.trimmed().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("localhost")
                             : t.Host.trimmed();
    const QString port = t.Port.trimmed();
    switch (t.Protocol) {
    case TIbProtocol::TcpIp: return port.isEmpty() ? host + u':' + t.File : host + u'/' + port + u':' + t.File;
    case TIbProtocol::NetBeui:
        return port.isEmpty() ? QStringLiteral("\\\\") + host + u'\\' + t.File
                              : QStringLiteral("\\\\") + host + u'@' + port + u'\\' + t.File;
    // This form has no place for a port, so one set in the target is dropped.
    case TIbProtocol::SpxIpx: return host + u'@' + t.File;
    }
    return t.File;
}

// Tries the most distinctive form first: a leading "\\", then "@", then ":". For example
// "\\srv@3051\d\x.fdb" gives the host "srv", the port "3051" and the file "d\x.fdb".
TIbTarget ParseIbConString(const QString &text)
{
    TIbTarget t;
    QString server;
    // Has to be tested before the "@" form, because a server part of this form may hold "@" as
    // well, there in front of the port.
    if (text.startsWith(QStringLiteral("\\\\"))) {
        t.Protocol = TIbProtocol::NetBeui;
        const QString rest = text.mid(2);
        const qsizetype slash = rest.indexOf(u'\\');
        server = slash < 0 ? rest : rest.left(slash);
        t.File = slash < 0 ? QString() : rest.mid(slash + 1);
        const qsizetype at = server.indexOf(u'@');
        if (at >= 0) {
            t.Port = server.mid(at + 1);
            server = server.left(at);
        }
    } else if (const qsizetype at = text.indexOf(u'@'); at >= 0 && !text.left(at).contains(u':') && !text.left(at).contains(u'/')) {
        t.Protocol = TIbProtocol::SpxIpx;
        server = text.left(at);
        t.File = text.mid(at + 1);
    } else {
        t.Protocol = TIbProtocol::TcpIp;
        const qsizetype colon = text.indexOf(u':');
        // A path alone ("/var/db/x.fdb") has no server part.
        if (colon <= 0 || text.startsWith(u'/')) {
            t.File = text;
            return t;
        }
        // The first colon splits, and later ones stay in the file: "srv/3050:/db/x.fdb" gives the
        // server part "srv/3050", which the slash below divides into host and port.
        server = text.left(colon);
        t.File = text.mid(colon + 1);
        const qsizetype slash = server.indexOf(u'/');
        if (slash >= 0) {
            t.Port = server.mid(slash + 1);
            server = server.left(slash);
        }
    }
    // The loopback address is folded into "localhost" too, so composing a parsed string again may
    // give a different text for the same server.
    t.Host = server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || server == QStringLiteral("127.0.0.1")
                 ? QStringLiteral("localhost")
                 : server;
    return t;
}

QList<QPair<QString, QString>> ReadFirebirdAliases(const QString &path)
{
    QList<QPair<QString, QString>> aliases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return aliases;
    QTextStream in(&file);
    int depth = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        // The comment is cut before braces are counted, so a brace inside a comment cannot open or
        // close a block.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        // Per-database settings sit in braces after an alias line.
        const int opens = int(line.count(u'{')), closes = int(line.count(u'}'));
        // Taken before the depth changes: in "emp = /db/emp.fdb {" the alias still lies outside
        // the block that its own line opens, and is kept.
        const bool inBlock = depth > 0;
        // A stray "}" must not push the depth below zero, or the next block would not be
        // recognised as one.
        depth = qMax(0, depth + opens - closes);
        if (inBlock || line.isEmpty() || line.startsWith(u'{') || line.startsWith(u'}'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString file = line.mid(eq + 1);
        if (const qsizetype brace = file.indexOf(u'{'); brace >= 0)
            file.truncate(brace);
        aliases.append({line.left(eq).trimmed(), file.trimmed()});
    }
    return aliases;
}

QString ComposeInformixConString(const QString &server, const QString &host, const QString &service,
                                 const QString &protocol, const QString &database)
{
    QString text;
    const std::pair<const char *, const QString *> pairs[] = {
        {"SERVER", &server}, {"HOST", &host}, {"SERVICE", &service}, {"PROTOCOL", &protocol}, {"DATABASE", &database}};
    for (const auto &[name, value] : pairs)
        if (!value->isEmpty())
            text += QString::fromLatin1(name) + u'=' + *value + u';';
    return text;
}

// The values come out without their braces: "PWD={a;b}" gives the line "PWD=a;b". Such a line must
// therefore not be split at ";" again.
QStringList ParseKeywordConString(const QString &text)
{
    QStringList lines;
    for (const TConStringPair &pair : SplitConStringPairs(text))
        if (pair.HasValue && !pair.Key.isEmpty())
            lines << pair.Key + u'=' + pair.Value;
    return lines;
}

// Each round of the loop reads one part and leaves i just behind its separator. Nothing is
// rejected: malformed text still yields whatever pairs can be read.
QList<TConStringPair> SplitConStringPairs(const QString &text)
{
    QList<TConStringPair> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != u';' && text[i] != u'=')
            ++i;
        TConStringPair pair;
        pair.Key = text.mid(start, i - start).trimmed();
        if (i >= n || text[i] == u';') {
            pair.HasValue = false;
            if (!pair.Key.isEmpty())
                pairs.append(pair);
            ++i;
            continue;
        }
        ++i;  // the "="
        // Looks ahead for a brace only. A value without one is taken from i, not from v, so its
        // leading blanks are kept.
        qsizetype v = i;
        while (v < n && text[v] == u' ')
            ++v;
        if (v < n && text[v] == u'{') {
            QString value;
            qsizetype j = v + 1;
            while (j < n) {
                if (text[j] == u'}') {
                    // A doubled brace is tested before the closing one, so "{a}}b}" reads as "a}b"
                    // instead of ending after "a".
                    if (j + 1 < n && text[j + 1] == u'}') {
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            pair.Value = value;
            // Past the closing brace, up to the next separator.
            i = j < n ? j + 1 : n;
            // Text between the closing brace and the next ";" belongs to no pair and is dropped.
            while (i < n && text[i] != u';')
                ++i;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            pair.Value = text.mid(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end;
        }
        ++i;
        if (!pair.Key.isEmpty())
            pairs.append(pair);
    }
    return pairs;
}

// A "=" in the value needs no braces, since the keyword ends at the first one. "p}q" becomes
// "{p}}q}", which SplitConStringPairs turns back into "p}q".
QString QuoteConStringValue(const QString &value)
{
    const bool needs = value.contains(u';') || value.contains(u'{') || value.contains(u'}') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + quoted + u'}';
}

QString JoinConStringPairs(const QList<TConStringPair> &pairs)
{
    QStringList parts;
    for (const TConStringPair &pair : pairs)
        parts << (pair.HasValue ? pair.Key + u'=' + QuoteConStringValue(pair.Value) : pair.Key);
    return parts.join(u';');
}

QList<TInformixServer> ReadInformixSqlHosts(const QString &path)
{
    QList<TInformixServer> servers;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return servers;
    QTextStream in(&file);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        // Fields after the fourth are ignored, and a line with fewer is skipped, which also covers
        // blank and comment lines.
        if (fields.size() < 4)
            continue;
        servers.append({fields[0], fields[1], fields[2], fields[3]});
    }
    return servers;
}

// Only builds the path; whether the file exists shows when ReadInformixSqlHosts opens it.
QString InformixSqlHostsPath()
{
    const QString explicitFile = qEnvironmentVariable("INFORMIXSQLHOSTS");
    if (!explicitFile.isEmpty())
        return explicitFile;
    const QString dir = qEnvironmentVariable("INFORMIXDIR");
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/etc/sqlhosts");
}

// The flag alone chooses between service name and port: if the chosen one is blank, the other is
// not used in its place.
QString ComposeDb2ConString(const QString &database, const QString &host, const QString &port, bool useServiceName,
                            const QString &service, const QString &protocol)
{
    if (host.trimmed().isEmpty())
        return database;
    QString text;
    const auto add = [&text](const char *name, const QString &value) {
        if (!value.trimmed().isEmpty())
            text += QString::fromLatin1(name) + u'=' + value + u';';
    };
    add("DATABASE", database);
    add("HOSTNAME", host);
    if (useServiceName)
        add("SERVICENAME", service);
    else
        add("PORT", port);
    add("PROTOCOL", protocol);
    return text;
}
