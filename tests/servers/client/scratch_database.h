#pragma once
// Throw-away databases on the private test servers.
//
// scripts/test-servers starts the servers for a test run and writes their
// connection parameters to an env file; the CTest fixture "brindle_servers"
// runs it.  A test makes a TScratchDatabase of its own on one server, runs
// SQL in it through the server's command-line client and leaves it to the
// destructor to drop it.  Every test gets a database of its own, so tests
// that run side by side never see each other's tables (and the embedded
// Firebird engine, which opens a database for one process only, never finds
// one in use).

#include <QHash>
#include <QString>
#include <QStringList>

#include <iosfwd>
#include <vector>

enum class TServerKind { PostgreSQL, MariaDB, Firebird, SQLite };

// "PostgreSQL", "MariaDB", "Firebird", "SQLite": for test names and messages.
QString ServerKindName(TServerKind kind);
const std::vector<TServerKind> &AllServerKinds();
// The name, for GoogleTest's output of parameterised tests.
void PrintTo(TServerKind kind, std::ostream *os);

// The connection parameters of this test run's servers.  The file is the
// one named by the environment variable BRINDLE_SERVERS_ENV, else the one
// the build folder's fixture writes.
class TServerEnvironment
{
public:
    static const TServerEnvironment &Get();

    bool IsLoaded() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }
    QString FilePath() const { return m_path; }
    // The value of a key such as "BRINDLE_PG_PORT"; empty when missing.
    QString Value(const QString &key) const { return m_values.value(key); }

private:
    TServerEnvironment();
    QString m_path;
    QString m_error;
    QHash<QString, QString> m_values;
};

// What one client run gave.  Rows are the lines of the result sets, fields
// joined by "|", with blanks around each field removed.
struct TSqlResult
{
    bool Ok = false;
    QStringList Rows;
    QString Output; // the client's standard output as it stands
    QString ErrorOutput; // the client's error output, also when Ok
    QString Error; // the client's error output and exit status when not Ok
};

// Runs a command-line client with the input on its standard input; the
// environment is this process's with the given variables added (an empty
// value removes a variable).  Rows as in TSqlResult, split at separator.
TSqlResult RunSqlClient(const QString &program, const QStringList &arguments, const QString &input,
                        const QHash<QString, QString> &environment, QChar separator = u'|');
// The same with the input's bytes as they are.
TSqlResult RunSqlClient(const QString &program, const QStringList &arguments, const QByteArray &input,
                        const QHash<QString, QString> &environment, QChar separator = u'|');

class TScratchDatabase
{
public:
    explicit TScratchDatabase(TServerKind kind);
    ~TScratchDatabase();
    TScratchDatabase(const TScratchDatabase &) = delete;
    TScratchDatabase &operator=(const TScratchDatabase &) = delete;

    TServerKind Kind() const { return m_kind; }
    // False when the database could not be made; Error() says why.
    bool IsReady() const { return m_ready; }
    QString Error() const { return m_error; }
    // The database name (PostgreSQL, MariaDB) or file (Firebird, SQLite).
    QString Name() const { return m_name; }

    // Runs a script of statements separated by ";" and stops at the first
    // statement that fails.  Firebird work is committed at the end; SQLite
    // runs with foreign keys enforced.
    TSqlResult Run(const QString &script) const;
    // The same with a script file's bytes, handed to the client unchanged,
    // as a user runs a saved script: the client reads them in its own
    // encoding (UTF-8 here), whatever the file holds.
    TSqlResult RunFile(const QByteArray &bytes) const;

    // Runs several queries in one client start (a start costs more than
    // most catalog queries: isql-fb's most) and gives each query's rows
    // apart, in the order given.  The run stops at the first query that
    // fails: that query's result and those after it are not Ok and carry
    // the error.
    std::vector<TSqlResult> RunQueries(const QStringList &queries) const;

private:
    TServerKind m_kind;
    bool m_ready = false;
    QString m_error;
    QString m_name;

    TSqlResult RunOn(const QString &database, const QString &script) const;
    TSqlResult RunBytesOn(const QString &database, const QByteArray &script) const;
};
