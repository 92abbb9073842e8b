#pragma once
// A small file system of the test's own (tmpfs in a temporary folder) on
// which a writer meets a full disk as it would on any: mounting needs
// root, elsewhere Mounted stays false and Reason says why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class TSmallDisk
{
public:
    explicit TSmallDisk(const char *size)
    {
        if (!Dir.isValid()) {
            Reason = "no temporary folder";
        } else if (::geteuid() != 0) {
            Reason = "mounting a small file system needs root";
        } else if (::mount("tmpfs", QFile::encodeName(Dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                           (QByteArray("size=") + size).constData())
                   != 0) {
            Reason = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
        } else {
            Mounted = true;
        }
    }
    ~TSmallDisk()
    {
        if (Mounted)
            ::umount2(QFile::encodeName(Dir.path()).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    QTemporaryDir Dir;
    bool Mounted = false;
    std::string Reason;
};

// What the message of a write that met the full disk lacks: the file's
// name, the system's reason, and the bytes needed against those free.
// Empty when it has all of them.
inline std::string FullDiskFault(const QString &message, const QString &fileName)
{
    std::string fault;
    if (!message.contains(fileName))
        fault += "no file name; ";
    if (!message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        fault += "no reason; ";
    if (!message.contains(QRegularExpression(QStringLiteral("potřebuje [0-9]+ bajtů, volných je [0-9]+"))))
        fault += "no bytes needed and free; ";
    return fault.empty() ? fault : fault + "in \"" + message.toStdString() + "\"";
}

// The bytes of the file, or "<missing>".
inline QByteArray SmallDiskFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Puts the old file in place; whether it could.
inline bool SmallDiskOldFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The names in the disk's folder: after a failed write, only the old file.
inline QStringList SmallDiskNames(const TSmallDisk &disk)
{
    return QDir(disk.Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
