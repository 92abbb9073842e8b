/*
 * Writes bytes to a file through its descriptor and turns a failing errno into a Czech message.
 * SaveWholeFile runs the whole sequence of open, write, sync and commit and reports by its result;
 * WriteWholeSaveFile does only the write and sync on a file already open and throws, leaving the
 * commit to its caller.
 */
#include "filetools.h"

#include "errors.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

QString FileFailureCause(const QString &path, int error, qint64 needed)
{
    QString cause = QString::fromLocal8Bit(std::strerror(error));
    struct statvfs disk {};
    // The folder is asked, since the file itself may not exist yet. Free space is counted in
    // blocks of f_frsize bytes: 10 blocks of 4096 show as 40960.
    if ((error == ENOSPC || error == EDQUOT) && needed >= 0
        && ::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &disk) == 0)
        cause += QStringLiteral(" (soubor potřebuje %1 bajtů, volných je %2)")
                     .arg(needed)
                     .arg(qint64(disk.f_bavail) * qint64(disk.f_frsize));
    return cause;
}

QString SaveFailureMessage(const QString &fileName, int error, qint64 needed)
{
    return QStringLiteral("Soubor \"%1\" nelze uložit: %2.").arg(fileName, FileFailureCause(fileName, error, needed));
}

int WriteAndSync(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is normal: 4096 taken of 10000 leaves 5904 for the next round. A result of
        // 0 sets no errno, so ENOSPC stands in for it.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        left -= n;
    }
    // EINVAL and EROFS mean the descriptor does not support syncing, which does not fail the save.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

void WriteWholeSaveFile(QSaveFile &out, const QByteArray &bytes, const QString &fileName)
{
    // Written past the device's buffer: its write error would be reported
    // later as an unknown one, and its flush to the disk not at all.
    if (const int error = WriteAndSync(out.handle(), bytes))
        throw EFileError(SaveFailureMessage(fileName, error, bytes.size()));
}

bool SaveWholeFile(const QString &fileName, const QByteArray &bytes, QString *cause)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (cause)
            *cause = file.errorString();
        return false;
    }
    if (const int error = WriteAndSync(file.handle(), bytes)) {
        file.cancelWriting();
        if (cause)
            *cause = FileFailureCause(fileName, error, bytes.size());
        return false;
    }
    if (!file.commit()) {
        if (cause)
            *cause = file.errorString();
        return false;
    }
    return true;
}
