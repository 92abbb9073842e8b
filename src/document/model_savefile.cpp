// The backup copy of a model file, and the temporaries a killed save leaves
// behind.

#include "document/model_savefile.h"

#include "model/errors.h"
#include "model/filetools.h"
#include "model/tools.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The extensions of the files a model is saved in.
bool IsModelExtension(const QString &suffix)
{
    for (const char *e : {"dm2", "dmr", "dmx", "dv2"})
        if (suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// QSaveFile gives its content a name only to rename it onto the file: the
// file's name, a dot and six random letters of both cases.  A name of six
// letters in one case, or a capitalised word, is more likely a user's own
// copy ("sales.dm2.backup", "sales.dm2.Zaloha"): such a file is deleted
// never, at the price of leaving one in 64 real leftovers in place.
bool IsSaveFileSuffix(QStringView suffix)
{
    if (suffix.size() != 6)
        return false;
    bool laterUpper = false, lower = false;
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        const QChar c = suffix[i];
        const bool isUpper = c >= u'A' && c <= u'Z', isLower = c >= u'a' && c <= u'z';
        if (!isUpper && !isLower)
            return false;
        laterUpper |= isUpper && i > 0;
        lower |= isLower;
    }
    return laterUpper && lower;
}

// The start of a file this program writes: the binary header record or an
// XML document.
bool StartsLikeAModel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(8);
    return start.startsWith(QByteArray("\x02\x00\xE9\x03", 4)) || start.startsWith("<?xml")
           || start.startsWith("\xEF\xBB\xBF<?xml");
}

bool IsHeldByRunningSave(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;  // not one to judge: left alone
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace

int CopyForBackup(const QString &fileName, const QString &pendingBackup)
{
    auto failed = [&](int error, qint64 needed) {
        return EFileError(QStringLiteral("Zálohu souboru \"%1\" nelze vytvořit: %2.")
                              .arg(fileName, FileFailureCause(pendingBackup, error, needed)));
    };
    QFile previous(fileName);
    if (!previous.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Zálohu souboru \"%1\" nelze vytvořit: %2").arg(fileName, previous.errorString()));
    const QByteArray bytes = previous.readAll();
    // The backup keeps the file's own permission bits.
    struct stat source {};
    const mode_t mode = ::stat(QFile::encodeName(fileName).constData(), &source) == 0 ? source.st_mode & 0777 : 0644;
    const QByteArray target = QFile::encodeName(pendingBackup);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        throw failed(errno, -1);
    HoldSaveTemporary(fd);
    if (const int error = WriteAndSync(fd, bytes)) {
        ::close(fd);
        ::unlink(target.constData());
        throw failed(error, bytes.size());
    }
    return fd;
}

void HoldSaveTemporary(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &lock);  // without the mark the file is only less safe from a parallel save
}

void RemoveStaleSaveTemporaries(const QString &fileName)
{
    const QFileInfo model(fileName);
    const QDir folder = model.absoluteDir();
    QStringList candidates{QFileInfo(BackupFileName(model.absoluteFilePath())).fileName() + QStringLiteral(".new")};
    const QString prefix = model.fileName() + QLatin1Char('.');
    // Compared by hand: the model's own name may hold a wildcard character.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix)
            && IsSaveFileSuffix(QStringView(name).mid(prefix.size())))
            candidates << name;
    for (const QString &name : candidates) {
        const QString path = folder.filePath(name);
        const QFileInfo info(path);
        if (!info.exists() || info.isSymLink() || !info.isFile() || !StartsLikeAModel(path)
            || IsHeldByRunningSave(path))
            continue;
        QFile::remove(path);
    }
}

bool IsModelSaveTemporaryName(const QString &fileName)
{
    const QFileInfo info(fileName.trimmed());
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const QString stem = name.left(dot);
    const QString suffix = name.mid(dot + 1);
    const QString stemSuffix = QFileInfo(stem).suffix();
    // "<model>.~m2.new": the previous file on its way to the backup name.
    if (suffix == u"new" && stemSuffix.size() == 3 && stemSuffix.startsWith(QLatin1Char('~')))
        return IsModelExtension(QLatin1Char('d') + stemSuffix.mid(1));
    // "<model>.dm2.a1B2c3": QSaveFile's content on its way to the file.
    return IsSaveFileSuffix(suffix) && IsModelExtension(stemSuffix);
}
