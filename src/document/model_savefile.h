#pragma once
// The file side of saving a model: the copy of the previous file for its
// backup, and the temporary files a save leaves beside the model while it
// runs (QSaveFile's "<name>.XXXXXX" and the pending backup "<backup
// name>.new").  Writing the new content itself is model/filetools.h.

#include "model/filetools.h"

#include <QByteArray>
#include <QString>

// Copies the previous file to the pending backup name and returns the
// open, marked copy (see HoldSaveTemporary); its descriptor is to be closed
// once the copy has its final name.  Raises EFileError naming the file and
// the cause; a part-way copy is removed.
int CopyForBackup(const QString &fileName, const QString &pendingBackup);

// Marks an open temporary of a running save as in use: a model file that is
// opened or saved by another model or copy of the program at the same time
// leaves it alone.  The mark goes with the descriptor.
void HoldSaveTemporary(int fd);

// Removes what a save of the file that was killed part-way left behind:
// its pending backup and QSaveFile's temporaries of that very name (six
// letters of both cases after it), when they hold a model file and no
// running save holds them.
void RemoveStaleSaveTemporaries(const QString &fileName);

// True for a name that only a save of a model file gives: the pending
// backup of a model file, or a QSaveFile temporary of one.
bool IsModelSaveTemporaryName(const QString &fileName);
