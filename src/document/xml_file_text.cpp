/*
 * Reads a whole file as bytes and decodes them by its XML declaration: UTF-8 when that names it,
 * windows-1250 when there is no declaration or it names another encoding.
 */
#include "document/xml_file_text.h"

#include "model/codepage.h"
#include "model/errors.h"

#include <QFile>
#include <QRegularExpression>

QString ReadXmlText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(fileName, file.errorString()));
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        // A declaration that lacks its closing "?>" counts as empty, so the file is read as
        // windows-1250. Lower case lets "UTF-8" match the pattern.
        const QByteArray declaration = bytes.left(end < 0 ? 0 : end).toLower();
        static const QRegularExpression utf8(QStringLiteral("encoding\\s*=\\s*[\"']utf-?8[\"']"));
        if (utf8.match(QString::fromLatin1(declaration)).hasMatch())
            return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    return DecodeCp1250(bytes);
}
