#pragma once
// The text of an XML file the program keeps beside its models (database
// definitions, version-manager projects): windows-1250 as the program
// writes them, or UTF-8 when the declaration names it.  A file that cannot
// be opened or read raises EFileError.

#include <QString>

QString ReadXmlText(const QString &fileName);
