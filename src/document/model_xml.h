#pragma once
// The model's XML file (".dmx"): which names select it, and the text of
// such a file in the encoding its declaration names.
//
// The document itself is written and read by TModel (model_xml.cpp:
// WriteXml, ReadXml and their parts; model_xml_properties.cpp: the
// model's own settings).

#include <QByteArray>
#include <QString>

// True for a name whose extension is ".dmx" in any letter case (blanks
// around the name are ignored).
bool IsXmlModelFileName(const QString &fileName);

// The bytes of a document in the encoding its XML declaration names
// (UTF-8, as XML has it, when it names none).  The writers escape every character
// windows-1250 cannot hold, so that encoding never fails; another encoding
// that cannot hold a character raises EEncodingError, and one this program
// does not know raises EFileError: nothing is dropped or replaced.
QByteArray EncodeXmlDocument(const QString &text);

// The text of a document read by the encoding its declaration names.  A
// file without a declared encoding is read as UTF-8 when it is valid UTF-8,
// otherwise as windows-1250; so is a file that declares UTF-8 but holds
// other bytes (older programs wrote windows-1250 whatever the header said).
// An encoding this program does not know raises EFileError.
QString DecodeXmlDocument(const QByteArray &bytes);

// The message of a damaged document: the file (or "the model file" when
// there is no name), the line when known (0: none), and what is wrong.
QString DamagedXmlModelFile(const QString &fileName, int line, const QString &why);
