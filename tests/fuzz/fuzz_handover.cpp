// The input as the bytes a running instance reads from a hand-over
// connection.  A complete message must be exactly what the sender would
// have written for its path; any prefix of the bytes must get the same
// answer or ask for more, never a different path.
#include "fuzz_common.h"

#include "shell/handover.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    QString path;
    qsizetype consumed = -1;
    const THandOverDecode whole = DecodeHandOver(bytes, path, consumed);
    if (whole == THandOverDecode::Complete) {
        Check(!path.isEmpty() && !path.contains(QChar(0)), "a delivered path is not empty and holds no NUL");
        Check(consumed > 8 && consumed <= bytes.size(), "the message lies within the bytes read");
        Check(EncodeHandOver(path) == bytes.left(consumed), "the message is what the sender writes for the path");
    }
    // The bytes arrive in pieces: a prefix either waits or gives the same answer.
    for (qsizetype n = 0; n < bytes.size(); n += 1 + n / 4) {
        QString partPath;
        qsizetype partConsumed = -1;
        const THandOverDecode part = DecodeHandOver(bytes.left(n), partPath, partConsumed);
        if (part == THandOverDecode::Incomplete)
            continue;
        Check(part == whole, "a prefix gives the answer of the whole");
        if (part == THandOverDecode::Complete)
            Check(partPath == path && partConsumed == consumed, "a prefix delivers the same path");
    }
    return 0;
}
