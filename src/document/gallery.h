#pragma once
// The gallery: reusable model fragments kept across models and runs.  Each
// item holds a clipboard content with its author, description and creation
// time; the gallery file is their XML form.

#include "document/clipboard.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class TGalerPolozka
{
public:
    qint32 ID = 0;
    QString Name;
    QUuid GUID = QUuid::createUuid();
    QString Author;
    QStringList Description;
    QDateTime Created = QDateTime::currentDateTime();
    TSchranka Content;

    bool IsSingleObject() const { return Content.IsSingleObject(); }
    void WriteXml(QStringList &lines) const;
    void ReadXml(const TXmlElement &element);
};

class TGalerie
{
public:
    std::vector<std::unique_ptr<TGalerPolozka>> Items;
    bool Changed = false;
    QString ProgramVersion;

    // A new item with the next ID, not yet added.
    std::unique_ptr<TGalerPolozka> CreateGalleryItem();
    void Add(std::unique_ptr<TGalerPolozka> item);
    void Clear();

    // Writes the whole file or nothing: false (and the reason in `error`)
    // when it could not be written; the old file then stays and the gallery
    // stays marked changed.
    bool SaveToFile(const QString &fileName, QString *error = nullptr);
    // Reads the file in place of the gallery's items.  A file that cannot be
    // read or is not a gallery throws EFileError and leaves the gallery as
    // it was.
    void LoadFromFile(const QString &fileName);

private:
    qint32 m_nextId = 0;
};
