#pragma once
// Writing whole files so that a failure says why: every file the program
// writes goes through QSaveFile (the old file stays until the new one is
// complete on the disk), and a failed write names the system's reason and,
// on a full disk, the bytes the file needs against the bytes free, instead
// of Qt's "Unknown error" of a write buffered past its failure.

#include <QByteArray>
#include <QString>

class QSaveFile;

// The file written whole: through a QSaveFile, the bytes forced to the disk
// before the new file takes the old one's name.  False, with the cause in
// cause (the system's text of the error, and on a full disk the bytes
// needed and free), when it could not be; the old file is then as it was.
bool SaveWholeFile(const QString &fileName, const QByteArray &bytes, QString *cause);

// Writes the bytes into the open save file and forces them to the disk.
// Raises EFileError naming the file, the system's text of the error and,
// when the disk is full, how many bytes the file needs and how many are
// free.  The caller cancels the save file.
void WriteWholeSaveFile(QSaveFile &out, const QByteArray &bytes, const QString &fileName);

// The message of a save that failed with the error number.
QString SaveFailureMessage(const QString &fileName, int error, qint64 needed = -1);

// The system's text of the error and, when the disk is full (needed >= 0),
// the bytes needed against those free in the folder of path.
QString FileFailureCause(const QString &path, int error, qint64 needed);

// The error number of writing the bytes to the descriptor and forcing them
// to the disk; 0 when all went well.
int WriteAndSync(int fd, const QByteArray &bytes);
