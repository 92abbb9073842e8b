/*
 * Passes kind codes, tags and the end mark through the stream's little-endian 16-bit word
 * primitives, so 501 is stored as bytes F5 01 and a cut-off word raises EStreamError.
 */
#include "sst.h"

#include "errors.h"
#include "prompt.h"
#include "streamy.h"
#include "tobject.h"

void WriteSstKind(TLargeMemoryStream &stream, quint16 kind) { WriteStreamWord(stream, kind); }
void WriteSstTag(TLargeMemoryStream &stream, quint16 tag) { WriteStreamWord(stream, tag); }
void WriteSstEnd(TLargeMemoryStream &stream) { WriteStreamWord(stream, SstTagEnd); }
quint16 ReadSstTag(TLargeMemoryStream &stream) { return ReadStreamWord(stream); }

void ReportUnknownSstTag(const TObject &object, quint16 tag)
{
    ShowErrorMessage(QStringLiteral("V %1 SST je chyba u polozky cislo %2").arg(object.ClassName()).arg(uint(tag)));
    // The throw keeps the header's [[noreturn]] promise: callers have no path for continuing after
    // an unknown tag.
    throw ESilentAbort();
}
