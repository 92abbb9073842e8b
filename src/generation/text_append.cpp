#include "generation/text_append.h"

#include "model/streamy.h"

#include <algorithm>

namespace {

// Below this a text grows as QString grows it.
constexpr qsizetype LargeTextChars = qsizetype(1) << 20;

} // namespace

bool AppendGrowingLarge(QString &out, QStringView text)
{
    const qsizetype n = text.size();
    const qsizetype needed = out.size() + n;
    if (n <= 0 || needed < LargeTextChars || out.data_ptr().needsDetach())
        return false;
    // The larger buffer is taken and marked for large pages before a single
    // character goes into it: growing in place (QString::reserve, realloc)
    // would copy the text into fresh 4 KiB pages first, one page fault each,
    // and on a virtual machine those faults cost many times the copy.
    QString grown;
    grown.reserve(std::max(needed, 2 * out.capacity()));
    AdviseLargePages(reinterpret_cast<char *>(grown.data_ptr().data()),
                     qint64(grown.capacity()) * qint64(sizeof(QChar)));
    // The old buffer lives until both are copied: text may be a piece of it.
    if ((!out.isEmpty() && !AppendWithinRoom(grown, out)) || !AppendWithinRoom(grown, text))
        return false;
    out.swap(grown);
    return true;
}

void ReserveLarge(QString &out, qsizetype chars)
{
    if (chars < LargeTextChars || out.capacity() >= chars)
        return;
    out.reserve(chars);
    AdviseLargePages(reinterpret_cast<char *>(out.data_ptr().data()), qint64(out.capacity()) * qint64(sizeof(QChar)));
}
