#pragma once
// The ODBC configuration of a test program: its own odbcinst.ini, naming the
// drivers Debian's packages install (odbc-postgresql, odbc-mariadb,
// libsqliteodbc), an empty system odbc.ini beside it, and a user odbc.ini
// the tests write by hand, all in a temporary folder of the process.
//
// unixODBC keeps the paths it first read for the rest of the process, so
// the variables are set once, before the first test loads the driver
// manager (TOdbcTestConfig::Get()), and every test works in the same folder.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TOdbcTestConfig
{
public:
    static TOdbcTestConfig &Get()
    {
        static TOdbcTestConfig config;
        return config;
    }

    QString Folder() const { return m_dir.path(); }
    QString UserFile() const { return m_dir.filePath(QStringLiteral("user-odbc.ini")); }

    // Replaces the user's sources by the text (sections of "key=value" lines).
    bool WriteUserSources(const QString &text) const
    {
        QFile f(UserFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return f.write(text.toUtf8()) >= 0;
    }

    // The section of a source for a driver of odbcinst.ini.
    static QString Section(const QString &name, const QString &driver, const QList<QPair<QString, QString>> &keys)
    {
        QString text = u'[' + name + QStringLiteral("]\nDriver=") + driver + u'\n';
        for (const auto &[key, value] : keys)
            text += key + u'=' + value + u'\n';
        return text + u'\n';
    }

    // Runs one of unixODBC's own tools under this configuration.
    static QProcess::ExitStatus Tool(const QString &program, const QStringList &arguments, const QString &input, QString &output,
                                     int *exitCode = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(program, arguments);
        p.waitForStarted();
        p.write(input.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(10 * 60 * 1000);
        output = QString::fromUtf8(p.readAllStandardOutput());
        if (exitCode)
            *exitCode = p.exitCode();
        return p.exitStatus();
    }

    // The sources "odbcinst -q -s" lists, in its order.
    static QStringList OdbcinstSources()
    {
        QString out;
        Tool(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s")}, QString(), out);
        QStringList names;
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(u'[') && line.trimmed().endsWith(u']'))
                names << line.trimmed().mid(1).chopped(1);
        return names;
    }

private:
    TOdbcTestConfig()
    {
        QFile drivers(m_dir.filePath(QStringLiteral("odbcinst.ini")));
        if (drivers.open(QIODevice::WriteOnly))
            drivers.write("[PostgreSQL Unicode]\nDescription=PostgreSQL (Unicode)\nDriver=psqlodbcw.so\n\n"
                          "[MariaDB Unicode]\nDescription=MariaDB Connector/ODBC\nDriver=libmaodbc.so\n\n"
                          "[SQLite3]\nDescription=SQLite 3\nDriver=libsqlite3odbc.so\n");
        drivers.close();
        QFile system(m_dir.filePath(QStringLiteral("odbc.ini")));
        if (system.open(QIODevice::WriteOnly))
            system.write("");
        system.close();
        WriteUserSources(QString());
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINI", QFile::encodeName(UserFile()));
    }

    QTemporaryDir m_dir;
};

// Set before main, so that no test can load the driver manager first.
inline const bool kOdbcTestConfigured = (TOdbcTestConfig::Get(), true);
