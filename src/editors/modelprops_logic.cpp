/*
 * Checks a linked document's file name from the cheapest test to the most specific and returns the
 * message for the first one that fails.
 */
#include "editors/modelprops_logic.h"

#include <QFileInfo>

QString DocumentFileRefusal(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return QStringLiteral("Soubor dokumentu není zadán.");
    // QFileInfo follows symbolic links, so a link is judged by its target.
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("Soubor \"%1\" neexistuje.").arg(fileName);
    if (!info.isFile())
        return QStringLiteral("\"%1\" není soubor.").arg(fileName);
    if (info.isExecutable())
        return QStringLiteral("Soubor \"%1\" je spustitelný program, nebude otevřen.").arg(fileName);
    return QString();
}
