#pragma once
// Framing of the tagged records ("SST") of the binary model files.
//
// A record is a 16-bit kind code, then fields, each a 16-bit tag followed
// by its value in the primitive its owner fixes for that tag, then the tag
// 501.  Tags carry no length or type, so a reader can only read tags it
// knows; for any other tag it calls ReportUnknownSstTag, which ends the
// load.  Model objects start with ID, Name and GUID; their class tags begin
// at 1000.

#include <QtGlobal>

class TLargeMemoryStream;
class TObject;

constexpr quint16 SstTagEnd = 501;   // ends every record
constexpr quint16 SstTagId = 600;    // 32-bit integer
constexpr quint16 SstTagName = 601;  // text item
constexpr quint16 SstTagGuid = 602;  // GUID
constexpr quint16 SstFirstClassTag = 1000;
// Words below this one are kind codes that open a record; from it on they
// are field tags of the record being read.
constexpr quint16 SstFirstFieldTag = 499;

// The kind code that opens a record.
void WriteSstKind(TLargeMemoryStream &stream, quint16 kind);
// The tag of the field whose value the caller writes next.
void WriteSstTag(TLargeMemoryStream &stream, quint16 tag);
// The end of the record (tag 501).
void WriteSstEnd(TLargeMemoryStream &stream);
// The next tag or kind code.
quint16 ReadSstTag(TLargeMemoryStream &stream);

// For a tag that the object's record reader does not know: shows
// "V <class> SST je chyba u polozky cislo <tag>" in an error box and raises
// ESilentAbort, which ends the load without a further report.
[[noreturn]] void ReportUnknownSstTag(const TObject &object, quint16 tag);
