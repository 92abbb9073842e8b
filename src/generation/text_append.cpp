#include "generation/text_append.h"

#include "model/streamy.h"

#include <algorithm>

namespace {

// Below this a text grows as QString grows it.
constexpr qsizetype LargeTextChars = qsizetype(1) << 20;

} // namespace

bool GrowLargeText(QString &out, qsizetype n)
{
    const qsizetype needed = out.size() + n;
    if (n <= 0 || needed < LargeTextChars || out.data_ptr().needsDetach())
        return false;
    out.reserve(std::max(needed, 2 * out.capacity()));
    AdviseLargePages(reinterpret_cast<char *>(out.data()), qint64(out.capacity()) * qint64(sizeof(QChar)));
    return true;
}
