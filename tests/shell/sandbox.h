#pragma once
// A private world for one test: the user and machine settings files, the
// program's data folder and the per-user data folder all live in a
// temporary folder, so no test reads or writes the real settings.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class SettingsSandbox
{
public:
    SettingsSandbox()
    {
        const QString root = m_dir.path();
        for (const char *sub : {"user", "machine", "data", "share", "runtime"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, root + QStringLiteral("/machine"));
        m_oldData = qgetenv("BRINDLE_DATA_DIR");
        m_oldShare = qgetenv("XDG_DATA_HOME");
        qputenv("BRINDLE_DATA_DIR", dataDir().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/share")).toLocal8Bit());
    }
    ~SettingsSandbox()
    {
        restore("BRINDLE_DATA_DIR", m_oldData);
        restore("XDG_DATA_HOME", m_oldShare);
    }
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

    QString root() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString userFile() const { return m_dir.path() + QStringLiteral("/user/mallow/brindle2.ini"); }
    QString machineFile() const { return m_dir.path() + QStringLiteral("/machine/mallow/brindle2.ini"); }
    QString userDataDir() const { return m_dir.path() + QStringLiteral("/share/mallow/brindle2"); }

    // Writes a settings or data file as a person or an older release would.
    static void write(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QFileInfo before(path);
        const QDateTime previous = before.exists() ? before.lastModified() : QDateTime();
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        f.flush();
        // QSettings reads a file again only when its size or its modification
        // time (to the millisecond) changed, as a person's edit always does: a
        // rewrite of the same length within the same millisecond would be
        // taken for the text read before.
        if (previous.isValid() && f.fileTime(QFileDevice::FileModificationTime) <= previous)
            f.setFileTime(previous.addMSecs(1), QFileDevice::FileModificationTime);
    }
    void writeUser(const QByteArray &text) const { write(userFile(), text); }
    void writeMachine(const QByteArray &text) const { write(machineFile(), text); }
    void writeData(const QString &name, const QByteArray &text) const { write(dataDir() + QLatin1Char('/') + name, text); }

    // A plain reader of a settings file, for checking what was written.
    static QString value(const QString &file, const QString &key)
    {
        QSettings s(file, QSettings::IniFormat);
        return s.value(key).toString();
    }
    static bool contains(const QString &file, const QString &key)
    {
        QSettings s(file, QSettings::IniFormat);
        return s.contains(key);
    }

private:
    static void restore(const char *name, const QByteArray &old)
    {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldShare;
};
