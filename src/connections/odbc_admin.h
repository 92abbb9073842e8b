#pragma once
// What the ODBC data-source administrator does, without a window: the
// installed drivers, the data sources, and the user's own sources added,
// changed and removed in the user's "odbc.ini" (the file $ODBCINI names,
// else ~/.odbc.ini) through unixODBC's installer library.  The system's
// sources are only listed: changing them is the administrator's work.

#include "connections/odbc_comp.h"

#include <QList>
#include <QPair>

struct TOdbcDriver
{
    QString Name;
    QStringList Attributes;  // "key=value"
};

// The drivers unixODBC knows (its odbcinst.ini).
QList<TOdbcDriver> OdbcDrivers();
// The data sources, user ones then system ones.
std::vector<TOdbcSource> OdbcDataSources();

struct TOdbcUserSource
{
    QString Name;
    QString Driver;
    QString Description;
    QList<QPair<QString, QString>> Keywords;  // everything but Driver and Description, in file order
};

// One of the user's sources as the file holds it, without its password
// keywords (they are never shown).
TOdbcUserSource ReadUserDataSource(const QString &name);
// Writes the source (replacing one of the same name); with a previous name
// that differs, the source under that name goes.  A password keyword is
// refused: the file is plain text.  Password keywords that the source under
// the previous name holds (written by another program) are kept.
void WriteUserDataSource(const TOdbcUserSource &source, const QString &previousName = QString());
void RemoveUserDataSource(const QString &name);
// The file the user's sources live in, for messages.
QString UserDataSourceFile();
// Keywords that hold a password.
bool IsOdbcPasswordKeyword(const QString &keyword);
