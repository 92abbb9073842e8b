/*
 * Gives a test its own database on one of four servers, runs SQL in it through that server's
 * command-line client and drops it when the object goes. Connection parameters are read once from
 * the env file and shared by the whole process. Run, RunFile and RunQueries all end in RunBytesOn,
 * which picks the client, its arguments and its environment by server kind and starts one process
 * per call, so session state such as temporary tables does not last from one call to the next.
 * Failures come back as values, not exceptions, so callers check IsReady() and Ok.
 */
#include "scratch_database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <ostream>

namespace {

// A client that hangs would stop the whole run.  Only a safety net: the
// largest script (two thousand tables on MariaDB) takes two to five minutes
// while the machine builds or runs other tests beside it.
constexpr int kClientTimeoutMs = 15 * 60 * 1000;

QString Key(const char *name) { return QString::fromLatin1(name); }

// The first call reads the env file. A missing key gives an empty text and no error, so a gap in
// the file shows only when the client fails.
QString EnvValue(const char *name) { return TServerEnvironment::Get().Value(Key(name)); }

// Names of the scratch databases: unique among the tests of a run, which
// are separate processes, and within one test.
QString NewScratchName()
{
    // The process id keeps test processes apart and the counter the databases within one: the
    // second in process 4711 is "t_4711_2". The name must stay lower case and free of special
    // characters, since the statements use it unquoted and PostgreSQL folds such names to lower
    // case.
    static QAtomicInt counter;
    return QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString QuoteFirebirdLiteral(const QString &text)
{
    // Doubling each quote keeps it inside the literal: it's becomes 'it''s'.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// isql-fb with SET LIST ON prints one "NAME  value" line per field and an
// empty line after every record; the value is what follows the name's
// blanks ("<null>" for NULL).
QStringList FirebirdListRows(const QString &output)
{
    // The lines "ID  1", "NAME  x y" and an empty one give the row "1|x y".
    QStringList rows;
    QStringList fields;
    const QStringList lines = output.split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) {
            // Several empty lines in a row add no empty records.
            if (!fields.isEmpty())
                rows << fields.join(u'|');
            fields.clear();
            continue;
        }
        // Only the first blank separates, so blanks inside the value stay. An empty value leaves
        // just the name after trimming; it still adds an empty field, which keeps the later fields
        // in their places.
        const qsizetype blank = line.indexOf(u' ');
        fields << (blank < 0 ? QString() : line.mid(blank).trimmed());
    }
    // The last record counts even when the output ends without an empty line.
    if (!fields.isEmpty())
        rows << fields.join(u'|');
    return rows;
}

QHash<QString, QString> PgEnvironment()
{
    // With the password in the environment, psql neither stops to ask for it nor shows it in its
    // argument list.
    return {{QStringLiteral("PGPASSWORD"), EnvValue("BRINDLE_PG_PASSWORD")},
            {QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8")},
            {QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30")}};
}

QStringList PgArguments(const QString &database)
{
    // -X leaves out the user's psqlrc, which could change the output. -A, -t and the "|" separator
    // give bare rows as RunSqlClient splits them by default. Without ON_ERROR_STOP psql would go
    // on after a failed statement and still end with status 0, so Ok would be true.
    return {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
            QStringLiteral("-F|"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-h"), EnvValue("BRINDLE_PG_HOST"), QStringLiteral("-p"), EnvValue("BRINDLE_PG_PORT"),
            QStringLiteral("-U"), EnvValue("BRINDLE_PG_USER"), QStringLiteral("-d"), database};
}

QHash<QString, QString> MyEnvironment() { return {{QStringLiteral("MYSQL_PWD"), EnvValue("BRINDLE_MY_PASSWORD")}}; }

QStringList MyArguments(const QString &database)
{
    // --no-defaults has to be the first option, or the client refuses it. --batch separates fields
    // by tabs, so the caller must pass a tab as separator.
    return {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
            QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-h"), EnvValue("BRINDLE_MY_HOST"),
            QStringLiteral("-P"), EnvValue("BRINDLE_MY_PORT"), QStringLiteral("-u"), EnvValue("BRINDLE_MY_USER"),
            database};
}

QHash<QString, QString> FbEnvironment()
{
    return {{QStringLiteral("FIREBIRD_LOCK"), EnvValue("BRINDLE_FB_LOCK")},
            {QStringLiteral("FIREBIRD"), EnvValue("BRINDLE_FB_ROOT")}};
}

} // namespace

// ---------------------------------------------------------------------------

QString ServerKindName(TServerKind kind)
{
    // There is no default branch, so a compiler can warn when a new kind is missing here.
    switch (kind) {
    case TServerKind::PostgreSQL: return QStringLiteral("PostgreSQL");
    case TServerKind::MariaDB: return QStringLiteral("MariaDB");
    case TServerKind::Firebird: return QStringLiteral("Firebird");
    case TServerKind::SQLite: return QStringLiteral("SQLite");
    }
    return QString();
}

void PrintTo(TServerKind kind, std::ostream *os) { *os << ServerKindName(kind).toStdString(); }

const std::vector<TServerKind> &AllServerKinds()
{
    // Built on first use, so it is ready even for the test registration that runs before main().
    static const std::vector<TServerKind> kinds{TServerKind::PostgreSQL, TServerKind::MariaDB,
                                                TServerKind::Firebird, TServerKind::SQLite};
    return kinds;
}

TServerEnvironment::TServerEnvironment()
{
    // The variable wins; the path compiled in counts only when the variable is unset or empty.
    m_path = qEnvironmentVariable("BRINDLE_SERVERS_ENV");
#ifdef BRINDLE_SERVERS_ENV
    if (m_path.isEmpty())
        m_path = QStringLiteral(BRINDLE_SERVERS_ENV);
#endif
    QFile file(m_path);
    // Setting m_error is what makes IsLoaded() false. An empty path ends here too, without trying
    // to open a file.
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("No server parameters in \"%1\": the test servers are not running "
                                 "(the CTest fixture starts them; by hand: scripts/test-servers start DIR)")
                      .arg(m_path);
        return;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only the first "=" splits, so "A=b=c" gives key A with value "b=c". The value is not
        // trimmed, lines without a key are passed over, and of two lines with the same key the
        // later one counts.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u'#'))
            m_values.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

const TServerEnvironment &TServerEnvironment::Get()
{
    // Read once per process: changes to the file or the variable after the first call are not
    // seen.
    static const TServerEnvironment environment;
    return environment;
}

TSqlResult RunSqlClient(const QString &program, const QStringList &arguments, const QString &input,
                        const QHash<QString, QString> &environment, QChar separator)
{
    return RunSqlClient(program, arguments, input.toUtf8(), environment, separator);
}

TSqlResult RunSqlClient(const QString &program, const QStringList &arguments, const QByteArray &input,
                        const QHash<QString, QString> &environment, QChar separator)
{
    TSqlResult result;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        // An empty value takes away a variable inherited from the shell, so a parameter missing
        // from the env file ends up unset in the client.
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.Error = QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        return result;
    }
    process.write(input);
    // The client reads until its input ends. With the channel left open it would wait for more
    // statements until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(kClientTimeoutMs)) {
        // The second wait lets the killed process end before the QProcess is destroyed. Output
        // read so far is not handed on.
        process.kill();
        process.waitForFinished();
        result.Error = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.ErrorOutput = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // Both parts are needed, for a crashed process has no meaningful exit code.
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.Ok)
        result.Error = QStringLiteral("%1 ended with status %2: %3").arg(program).arg(process.exitCode()).arg(result.ErrorOutput);
    // Rows are filled after a failure too; RunQueries depends on this to keep the results that
    // came before the failing query.
    const QStringList lines = result.Output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // With a tab as separator, "1", a tab and " abc " become "1|abc". A "|" within a value
        // cannot be told from a separator afterwards, and a value with a line break is spread over
        // several rows.
        QStringList fields = line.split(separator);
        for (QString &field : fields)
            field = field.trimmed();
        result.Rows << fields.join(u'|');
    }
    return result;
}

// ---------------------------------------------------------------------------
// TScratchDatabase

TScratchDatabase::TScratchDatabase(TServerKind kind) : m_kind(kind)
{
    const TServerEnvironment &env = TServerEnvironment::Get();
    if (!env.IsLoaded()) {
        // m_name is still empty here, which tells the destructor that there is nothing to drop.
        m_error = env.Error();
        return;
    }
    const QString name = NewScratchName();
    TSqlResult made;
    switch (kind) {
    case TServerKind::PostgreSQL:
        // The name is set before the statement runs, so the destructor also cleans up after a
        // creation that failed half way. The statement runs in the server's standing database,
        // since the new one cannot be connected to yet.
        m_name = name;
        made = RunOn(EnvValue("BRINDLE_PG_DATABASE"), QStringLiteral("CREATE DATABASE %1;").arg(name));
        break;
    case TServerKind::MariaDB:
        m_name = name;
        made = RunOn(EnvValue("BRINDLE_MY_DATABASE"),
                     QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;").arg(name));
        break;
    case TServerKind::Firebird:
        m_name = QDir(EnvValue("BRINDLE_FB_DIR")).filePath(name + QStringLiteral(".fdb"));
        // A copy of the run's empty database: the same as the two tool runs
        // below, without their second of CPU each.  Nobody has the template
        // open, so the copy is a closed database like any other.
        if (const QString templ = EnvValue("BRINDLE_FB_TEMPLATE"); !templ.isEmpty()) {
            // QFile::copy does not overwrite an existing file. Owner read and write are set
            // explicitly, so that a write-protected template still gives a database that can be
            // changed.
            made.Ok = QFile::copy(templ, m_name) &&
                      QFile::setPermissions(m_name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (!made.Ok)
                made.Error = QStringLiteral("the template %1 could not be copied to %2").arg(templ, m_name);
            break;
        }
        // isql-fb starts without a database, since the script itself creates it. The file path
        // goes in as a quoted literal.
        made = RunSqlClient(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail")},
                            QStringLiteral("CREATE DATABASE %1 USER %2 DEFAULT CHARACTER SET UTF8;\n")
                                .arg(QuoteFirebirdLiteral(m_name), QuoteFirebirdLiteral(EnvValue("BRINDLE_FB_USER"))),
                            FbEnvironment());
        // Throw-away data needs no forced writes: without them every
        // committed statement of a long script waits for the disk.
        if (made.Ok)
            made = RunSqlClient(QStringLiteral("gfix"),
                                {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                                 EnvValue("BRINDLE_FB_USER"), m_name},
                                QString(), FbEnvironment());
        break;
    case TServerKind::SQLite:
        m_name = QDir(EnvValue("BRINDLE_SQLITE_DIR")).filePath(name + QStringLiteral(".sqlite"));
        // SQLite has no statement for making a database; opening the path is enough. The query
        // shows that the client starts and can use it.
        made = Run(QStringLiteral("SELECT 1;"));
        break;
    }
    m_ready = made.Ok;
    if (!m_ready)
        m_error = QStringLiteral("%1: the scratch database could not be made: %2").arg(ServerKindName(kind), made.Error);
}

TScratchDatabase::~TScratchDatabase()
{
    if (m_name.isEmpty() || !TServerEnvironment::Get().IsLoaded())
        return;
    switch (m_kind) {
    case TServerKind::PostgreSQL:
        // PostgreSQL refuses to drop a database with open connections, or the one the client is
        // in; FORCE ends the former, and running from the standing database avoids the latter.
        RunOn(EnvValue("BRINDLE_PG_DATABASE"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(m_name));
        break;
    case TServerKind::MariaDB:
        RunOn(EnvValue("BRINDLE_MY_DATABASE"), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(m_name));
        break;
    case TServerKind::Firebird:
    case TServerKind::SQLite:
        // No server holds the file: the engine ran inside the client.
        QFile::remove(m_name);
        break;
    }
}

TSqlResult TScratchDatabase::Run(const QString &script) const { return RunOn(m_name, script); }

TSqlResult TScratchDatabase::RunFile(const QByteArray &bytes) const { return RunBytesOn(m_name, bytes); }

std::vector<TSqlResult> TScratchDatabase::RunQueries(const QStringList &queries) const
{
    // A row no catalog gives closes each query's rows.  Firebird selects
    // need a table, the others take a bare literal.
    if (queries.isEmpty())
        return {};
    // The number within the marker is the index of the query it closes, counted from 0.
    static const QString marker = QStringLiteral("#end of query %1#");
    const QString from = m_kind == TServerKind::Firebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
    QString script;
    for (qsizetype i = 0; i < queries.size(); ++i) {
        QString query = queries[i].trimmed();
        // Without the semicolon the marker's SELECT would become part of the query. "SELECT 1" is
        // sent as "SELECT 1;" followed by the SELECT of "#end of query 0#".
        if (!query.endsWith(u';'))
            query += u';';
        script += query + QStringLiteral("\nSELECT '%1'%2;\n").arg(marker.arg(i), from);
    }
    const TSqlResult all = Run(script);
    // There is one result per query however far the client came; they start as not Ok.
    std::vector<TSqlResult> results(static_cast<size_t>(queries.size()));
    size_t at = 0;
    for (const QString &row : all.Rows) {
        // Only the marker of the query now open closes it. The rows a, b, marker 0, marker 1 give
        // the first query a and b, the second no rows, and both are Ok.
        if (at < results.size() && row == marker.arg(at)) {
            results[at].Ok = true;
            ++at;
        } else if (at < results.size()) {
            results[at].Rows << row;
        }
    }
    // The queries whose end was not reached failed or never ran; a run that
    // failed after the last one (Firebird's closing commit) fails the last.
    if (!all.Ok && at == results.size())
        at = results.size() - 1;
    // If the second of three queries fails, at is 1: the first result stays Ok, the other two
    // carry the error. After a full success at equals the size and nothing is changed.
    for (size_t i = at; i < results.size(); ++i) {
        results[i].Ok = false;
        results[i].Error = all.Ok ? QStringLiteral("the client stopped before the end of this query") : all.Error;
        results[i].ErrorOutput = all.ErrorOutput;
    }
    return results;
}

TSqlResult TScratchDatabase::RunOn(const QString &database, const QString &script) const
{
    return RunBytesOn(database, script.toUtf8());
}

TSqlResult TScratchDatabase::RunBytesOn(const QString &database, const QByteArray &script) const
{
    switch (m_kind) {
    case TServerKind::PostgreSQL:
        return RunSqlClient(QStringLiteral("psql"), PgArguments(database), script, PgEnvironment());
    case TServerKind::MariaDB:
        return RunSqlClient(QStringLiteral("mariadb"), MyArguments(database), script, MyEnvironment(), u'\t');
    case TServerKind::Firebird: {
        // LIST output is switched on before the script, as FirebirdListRows needs it. The line
        // break before COMMIT keeps it from joining a last line that is a comment or has no line
        // end.
        TSqlResult result = RunSqlClient(
            QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
             QStringLiteral("-user"), EnvValue("BRINDLE_FB_USER"), database},
            QByteArrayLiteral("SET LIST ON;\n") + script + QByteArrayLiteral("\nCOMMIT;\n"), FbEnvironment());
        // Replaces the rows RunSqlClient split, which here are single "NAME  value" lines and not
        // records.
        result.Rows = FirebirdListRows(result.Output);
        return result;
    }
    case TServerKind::SQLite:
        return RunSqlClient(QStringLiteral("sqlite3"),
                            {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-noheader"),
                             QStringLiteral("-list"), QStringLiteral("-separator"), QStringLiteral("|"), database},
                            QByteArrayLiteral("PRAGMA foreign_keys = ON;\n") + script + '\n', {});
    }
    return {};
}
