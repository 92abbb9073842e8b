#include "generation/text_append.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace {

// Below this a text grows as QString grows it.
constexpr qsizetype LargeTextChars = qsizetype(1) << 20;

void adviseLargePages([[maybe_unused]] const void *data, [[maybe_unused]] size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Only the whole pages inside the buffer: the advice is a hint, and a
    // refused one changes nothing.
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace

bool GrowLargeText(QString &out, qsizetype n)
{
    const qsizetype needed = out.size() + n;
    if (n <= 0 || needed < LargeTextChars || out.data_ptr().needsDetach())
        return false;
    out.reserve(std::max(needed, 2 * out.capacity()));
    adviseLargePages(out.constData(), size_t(out.capacity()) * sizeof(QChar));
    return true;
}
