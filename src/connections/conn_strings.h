#pragma once
// The connection strings the native setup dialogs compose and read back:
// the InterBase and Firebird server-and-file forms, the Informix and DB2
// keyword lists, and the database aliases Firebird's own configuration
// registers.  Plain functions, so that the dialogs stay thin.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

enum class TIbProtocol { TcpIp, NetBeui, SpxIpx };

struct TIbTarget
{
    TIbProtocol Protocol = TIbProtocol::TcpIp;
    QString Host;  // empty: the file alone (the embedded engine)
    QString Port;  // empty: the default
    QString File;
};

// "host:file", "host/port:file", "\\host\file", "\\host@port\file",
// "host@file"; a host of "localhost" (any case) is written as such.
QString ComposeIbConString(const TIbTarget &target);
// The reverse of ComposeIbConString; a string without a server part is a
// file for the embedded engine.
TIbTarget ParseIbConString(const QString &text);

// The aliases of a Firebird 3 "databases.conf" (or an older "aliases.conf"):
// "alias = file" lines; comments ("#") and the "{ ... }" blocks of
// per-database settings are skipped.  Pairs of alias and file, in order.
QList<QPair<QString, QString>> ReadFirebirdAliases(const QString &path);

// The Informix keyword list "SERVER=..;HOST=..;SERVICE=..;PROTOCOL=..;DATABASE=..;"
// (pairs with empty values left out).
QString ComposeInformixConString(const QString &server, const QString &host, const QString &service,
                                 const QString &protocol, const QString &database);
// Name=value lines of such a string, split by the rules of
// SplitConStringPairs, so that values with blanks, ";" or "}" survive.
QStringList ParseKeywordConString(const QString &text);

// One "keyword=value" pair of a keyword connection string.  A part without
// "=" (a bare database name, say) keeps its text as the keyword and has no
// value, so that joining the pairs again gives it back as it was.
struct TConStringPair
{
    QString Key;
    QString Value;
    bool HasValue = true;
    friend bool operator==(const TConStringPair &, const TConStringPair &) = default;
};

// Splits a keyword connection string by ODBC's rules: pairs separated by
// ";", the keyword up to the first "=", and a value that starts with "{"
// runs to the matching "}", a "}}" inside standing for one "}", so that
// "PWD={a;b}" is one pair with the value "a;b".  Blanks around keywords are
// dropped; empty parts are skipped.  An unclosed brace takes the rest of the
// text as its value.
QList<TConStringPair> SplitConStringPairs(const QString &text);
// The value as it is written into a connection string: in braces, with
// every "}" doubled, when it holds ";", "{", "}" or a blank at either end;
// as it stands otherwise.
QString QuoteConStringValue(const QString &value);
// The pairs joined again with ";" (no trailing ";"), each value quoted by
// QuoteConStringValue.
QString JoinConStringPairs(const QList<TConStringPair> &pairs);

// An Informix server of the client's "sqlhosts" file: the line
// "server protocol host service" (comments "#" skipped).
struct TInformixServer
{
    QString Server, Protocol, Host, Service;
};
QList<TInformixServer> ReadInformixSqlHosts(const QString &path);
// The file the Informix client reads: $INFORMIXSQLHOSTS, else
// $INFORMIXDIR/etc/sqlhosts; empty when neither is set.
QString InformixSqlHostsPath();

// The DB2 string: the database name alone for a catalogued database (no
// host); otherwise "DATABASE=..;HOSTNAME=..;" then "PORT=..;" or
// "SERVICENAME=..;", then "PROTOCOL=..;", pairs with blank values left out.
QString ComposeDb2ConString(const QString &database, const QString &host, const QString &port, bool useServiceName,
                            const QString &service, const QString &protocol);
