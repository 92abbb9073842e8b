#include "streamy.h"

#include "codepage.h"
#include "errors.h"
#include "filetools.h"
#include "fontdata.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#endif
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// ---------------------------------------------------------------------------
// TLargeMemoryStream

void TLargeMemoryStream::setPosition(qint64 position) { m_pos = qBound<qint64>(0, position, m_size); }

void TLargeMemoryStream::setCapacity(qint64 bytes)
{
    if (bytes > m_data.capacity()) {
        m_data.reserve(bytes);
        AdviseLargePages(m_data.data(), m_data.capacity());
    }
}

void TLargeMemoryStream::clear()
{
    m_size = 0;
    m_pos = 0;
}

const QByteArray &TLargeMemoryStream::data() const
{
    if (m_data.size() != m_size)
        m_data.resize(m_size);  // shrinking keeps the capacity
    return m_data;
}

qint64 TLargeMemoryStream::read(void *target, qint64 n)
{
    const qint64 count = qBound<qint64>(0, n, bytesLeft());
    if (count > 0)
        std::memcpy(target, m_data.constData() + m_pos, size_t(count));
    m_pos += count;
    return count;
}

void TLargeMemoryStream::grow(qint64 end)
{
    // Geometrically, and into the reserved capacity first.
    qint64 room = qMax<qint64>(m_data.capacity(), 4096);
    while (room < end)
        room *= 2;
    m_data.resize(room);
}

void AdviseLargePages(char *data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr largePage = quintptr(2) * 1024 * 1024;
    const quintptr begin = (quintptr(data) + largePage - 1) & ~(largePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

void TLargeMemoryStream::loadFromDevice(QIODevice &device)
{
    auto failed = [&device] {
        const auto *file = qobject_cast<const QFileDevice *>(&device);
        return EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2")
                              .arg(file ? file->fileName() : QString(), device.errorString()));
    };
    m_pos = 0;
    m_size = 0;
    if (device.isSequential()) {
        m_data = device.readAll();
    } else {
        // A file is read in one piece into a buffer of its size.
        const qint64 size = device.size() - device.pos();
        m_data.resize(0);
        setCapacity(size);
        m_data.resize(size);
        if (device.read(m_data.data(), size) != size) {
            m_data.resize(0);
            throw failed();
        }
    }
    if (const auto *file = qobject_cast<const QFileDevice *>(&device); file && file->error() != QFileDevice::NoError) {
        m_data.resize(0);
        throw failed();
    }
    m_size = m_data.size();
}

void TLargeMemoryStream::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(path, file.errorString()));
    loadFromDevice(file);
}

void TLargeMemoryStream::saveToDevice(QIODevice &device) const
{
    if (device.write(data()) != m_size)
        throw EFileError(QStringLiteral("Data nelze zapsat: %1").arg(device.errorString()));
}

void TLargeMemoryStream::saveToFile(const QString &path) const
{
    QString cause;
    if (!SaveWholeFile(path, data(), &cause))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(path, cause));
}

int UsableProcessors()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return qMax(1, CPU_COUNT(&set));
#endif
    return int(qMax(1u, std::thread::hardware_concurrency()));
}

void GrowHeapInLargeSteps()
{
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

namespace {

constexpr char HeapTunable[] = "glibc.malloc.hugetlb";
// Set only between the restart and the environment being put back.
constexpr char RestartedMark[] = "BRINDLE_LARGE_HEAP_PAGES";
constexpr char TunablesBefore[] = "BRINDLE_TUNABLES_BEFORE";

// True when the system gives large pages to memory that asks for them
// ("always" or "madvise" chosen, not "never").
bool LargePagesOnRequest()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = mode.readAll();
    return text.contains("[always]") || text.contains("[madvise]");
}

} // namespace

QByteArray TunablesWithLargeHeapPages(const QByteArray &current)
{
    // name=value pairs separated by colons.
    for (const QByteArray &item : current.split(':'))
        if (item.split('=').constFirst().trimmed() == HeapTunable)
            return {};
    QByteArray next = current;
    if (!next.isEmpty() && !next.endsWith(':'))
        next += ':';
    return next + HeapTunable + "=1";
}

void RestartWithLargeHeapPages(char **argv)
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    if (qEnvironmentVariableIsSet(RestartedMark)) {
        // The restarted program: the loader has read the tunables.
        if (qEnvironmentVariableIsSet(TunablesBefore))
            qputenv("GLIBC_TUNABLES", qgetenv(TunablesBefore));
        else
            qunsetenv("GLIBC_TUNABLES");
        qunsetenv(TunablesBefore);
        qunsetenv(RestartedMark);
        return;
    }
    // A program preloaded into this one (a memory checker, a profiler, a
    // sanitizer's runtime) started this process to watch it: a restart
    // would leave it watching nothing.
    if (argv == nullptr || argv[0] == nullptr || qEnvironmentVariableIsSet("LD_PRELOAD") || !LargePagesOnRequest())
        return;
    const bool hadTunables = qEnvironmentVariableIsSet("GLIBC_TUNABLES");
    const QByteArray before = qgetenv("GLIBC_TUNABLES");
    const QByteArray next = TunablesWithLargeHeapPages(before);
    if (next.isEmpty())
        return;
    if (hadTunables)
        qputenv(TunablesBefore, before);
    qputenv("GLIBC_TUNABLES", next);
    qputenv(RestartedMark, "1");
    ::execv("/proc/self/exe", argv);
    // Not restarted (the program's file replaced or gone): it runs on as it
    // is, with the environment it was given.
    qunsetenv(RestartedMark);
    qunsetenv(TunablesBefore);
    if (hadTunables)
        qputenv("GLIBC_TUNABLES", before);
    else
        qunsetenv("GLIBC_TUNABLES");
#else
    Q_UNUSED(argv);
#endif
}

bool ReadWholeFile(QFile &file, QByteArray &bytes, QString &error)
{
    bytes.clear();
    const qint64 size = file.size();
    if (size <= 0) {
        bytes = file.readAll();
    } else {
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        AdviseLargePages(bytes.data(), bytes.size());
        constexpr qint64 MinPiece = qint64(8) << 20;
        const int pieces = int(qBound<qint64>(1, size / MinPiece, qint64(qBound(1, UsableProcessors(), 4))));
        // What each piece read, and the error that stopped it (0: none).
        std::vector<qint64> got(size_t(pieces), 0);
        std::vector<int> failed(size_t(pieces), 0);
        const int fd = file.handle();
        char *const buffer = bytes.data();  // taken once: data() may detach
        const auto readPiece = [&](int i) {
            const qint64 from = size * i / pieces, to = size * (i + 1) / pieces;
            qint64 at = from;
            while (at < to) {
                const ssize_t n = ::pread(fd, buffer + at, size_t(to - at), off_t(at));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    failed[size_t(i)] = errno;
                    break;
                }
                if (n == 0)
                    break;  // the file ends sooner than it did
                at += n;
            }
            got[size_t(i)] = at - from;
        };
        std::vector<std::thread> helpers;
        for (int i = 1; i < pieces; ++i) {
            try {
                helpers.emplace_back(readPiece, i);
            } catch (const std::system_error &) {
                readPiece(i);  // no more threads: read here
            }
        }
        readPiece(0);
        for (std::thread &helper : helpers)
            helper.join();
        // The bytes read up to the first piece that came short: a file cut
        // shorter meanwhile ends there.
        qint64 read = 0;
        for (int i = 0; i < pieces; ++i) {
            if (failed[size_t(i)]) {
                error = QString::fromLocal8Bit(std::strerror(failed[size_t(i)]));
                bytes.clear();
                return false;
            }
            read = size * i / pieces + got[size_t(i)];
            if (read < size * (i + 1) / pieces)
                break;
        }
        bytes.truncate(qsizetype(read));
        if (read == size && file.seek(size))
            bytes += file.readAll();  // what the file grew by meanwhile
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        bytes.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Checks of what the readers are given

namespace {

[[noreturn]] void Damaged(const QString &detail) { throw EStreamError(QStringLiteral("Soubor je poškozený: %1.").arg(detail)); }

} // namespace

void StreamDetail::ItemCutOff(const TLargeMemoryStream &stream, qint64 n, const char *what)
{
    Damaged(QStringLiteral("%1 na pozici %2 přesahuje konec dat (chybí %3 B)")
                .arg(QString::fromUtf8(what))
                .arg(stream.position())
                .arg(n - stream.bytesLeft()));
}

namespace {

// Copies exactly n bytes of an item, or reports the item as cut off.
void Take(TLargeMemoryStream &stream, void *target, qint64 n, const char *what)
{
    const char *at = stream.take(n);
    if (!at)
        StreamDetail::ItemCutOff(stream, n, what);
    std::memcpy(target, at, size_t(n));
}

using StreamDetail::ReadLE;
using StreamDetail::WriteLE;

[[noreturn]] void CountOutOfRange(const TLargeMemoryStream &stream, qint32 count, qint64 itemSize, const char *what)
{
    Damaged(QStringLiteral("%1 %2 na pozici %3 je mimo rozsah 0..%4")
                .arg(QString::fromUtf8(what))
                .arg(count)
                .arg(stream.position() - 4)
                .arg(stream.bytesLeft() / itemSize));
}

// Reads a count of items of at least itemSize bytes each and checks that so
// many can follow: a damaged count must not make the reader reserve memory
// or loop for items that are not there.  Every text of a file comes through
// here, so the check multiplies instead of dividing.
inline qint32 TakeCount(TLargeMemoryStream &stream, qint64 itemSize, const char *what)
{
    const qint32 count = ReadLE<qint32>(stream, what);
    if (count < 0 || qint64(count) * itemSize > stream.bytesLeft())
        CountOutOfRange(stream, count, itemSize, what);
    return count;
}

} // namespace

// ---------------------------------------------------------------------------
// Primitives


void WriteStreamString(TLargeMemoryStream &stream, const QString &text)
{
    // Most texts are plain ASCII, whose windows-1250 bytes are the
    // characters themselves: they are narrowed straight into the stream in
    // one pass, count and NUL around them.
    const qsizetype length = text.size();
    // constData: utf16() would copy a text held as static data for its NUL.
    const QChar *chars = text.constData();
    char *out = stream.room(length + 5);
    qsizetype i = 0;
    while (i < length && chars[i].unicode() != 0 && chars[i].unicode() < 0x80) {
        out[4 + i] = char(chars[i].unicode());
        ++i;
    }
    if (i == length || chars[i].unicode() == 0) {
        // A NUL ends a text in the file, so nothing after it is stored.
        qToLittleEndian(qint32(i + 1), out);
        out[4 + i] = 0;
        stream.wrote(i + 5);
        return;
    }
    const qsizetype nul = text.indexOf(QChar(u'\0'), i);
    const QByteArray bytes = EncodeCp1250(nul < 0 ? QStringView(text) : QStringView(text).left(nul));
    // Every length keeps its terminating NUL: older files cut texts at 10000
    // characters, which lost data without a word.
    WriteStreamInteger(stream, qint32(bytes.size() + 1));
    stream.write(bytes.constData(), bytes.size() + 1); // QByteArray keeps a NUL behind its data
}

QString ReadStreamString(TLargeMemoryStream &stream)
{
    const qint32 n = TakeCount(stream, 1, "délka textu");
    const char *bytes = stream.take(n);  // there, as TakeCount checked
    // Most texts of a file are empty: one shared empty text, made once
    // (empty, not null, as the text read from the bytes would be).
    static const QString empty = QString::fromLatin1("", 0);
    if (n == 0 || bytes[0] == 0)
        return empty;
    // ASCII up to the NUL that ends the item (the common case) is read as
    // it stands: widened as it is scanned, into a text of the length it
    // has unless a NUL comes earlier.  Anything else goes through the code
    // page.
    const qsizetype whole = bytes[n - 1] == 0 ? n - 1 : n;
    QString text(whole, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype i = 0;
    // Eight bytes at a time while none of them is a NUL or above ASCII; the
    // bytes where that ends are looked at one by one below.
    constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; i + 8 <= whole; i += 8) {
        quint64 w;
        std::memcpy(&w, bytes + i, sizeof w);
        if (((w | ((w - ones) & ~w)) & highs) != 0)
            break;
        for (int k = 0; k < 8; ++k)
            out[i + k] = static_cast<unsigned char>(bytes[i + k]);
    }
    for (; i < whole; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0 || c >= 0x80)
            break;
        out[i] = c;
    }
    if (i == whole)
        return text;
    if (bytes[i] == 0) {
        text.truncate(i);
        return text;
    }
    const void *nul = std::memchr(bytes + i, 0, size_t(n - i));
    const qsizetype length = nul ? static_cast<const char *>(nul) - bytes : n;
    return DecodeCp1250(bytes, length);
}

void WriteStreamStrings(TLargeMemoryStream &stream, const QStringList &lines)
{
    WriteStreamInteger(stream, qint32(lines.size()));
    for (const QString &line : lines)
        WriteStreamString(stream, line);
}

void ReadStreamStrings(TLargeMemoryStream &stream, QStringList &lines)
{
    lines.clear();
    const qint32 count = TakeCount(stream, 4, "počet řádků");
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        lines.append(ReadStreamString(stream));
}

void WriteStreamFont(TLargeMemoryStream &stream, const TFont &font)
{
    WriteStreamString(stream, font.Name);
    WriteStreamInteger(stream, font.Size);
    WriteStreamByte(stream, font.Style);
    WriteStreamByte(stream, font.Charset);
}

void ReadStreamFontNoCharset(TLargeMemoryStream &stream, TFont &font)
{
    font.Name = ReadStreamString(stream);
    font.Size = ReadStreamInteger(stream);
    font.Style = ReadLE<quint8>(stream, "styl písma") & TFont::fsAll;
}

void ReadStreamFont(TLargeMemoryStream &stream, TFont &font)
{
    ReadStreamFontNoCharset(stream, font);
    font.Charset = ReadLE<quint8>(stream, "znaková sada písma");
}

void WriteStreamPoint(TLargeMemoryStream &stream, QPoint point)
{
    WriteStreamInteger(stream, point.x());
    WriteStreamInteger(stream, point.y());
}

QPoint ReadStreamPoint(TLargeMemoryStream &stream)
{
    unsigned char bytes[8];
    Take(stream, bytes, 8, "bod");
    return QPoint(qFromLittleEndian<qint32>(bytes), qFromLittleEndian<qint32>(bytes + 4));
}

void WriteStreamGuid(TLargeMemoryStream &stream, const QUuid &guid)
{
    unsigned char bytes[16];
    qToLittleEndian(guid.data1, bytes);
    qToLittleEndian(guid.data2, bytes + 4);
    qToLittleEndian(guid.data3, bytes + 6);
    std::memcpy(bytes + 8, guid.data4, 8);
    stream.write(bytes, 16);
}

QUuid ReadStreamGuid(TLargeMemoryStream &stream)
{
    unsigned char bytes[16];
    Take(stream, bytes, 16, "GUID");
    return QUuid(qFromLittleEndian<quint32>(bytes), qFromLittleEndian<quint16>(bytes + 4),
                 qFromLittleEndian<quint16>(bytes + 6), bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                 bytes[13], bytes[14], bytes[15]);
}

void WriteStreamPointList(TLargeMemoryStream &stream, const QList<QPoint> &points)
{
    WriteStreamInteger(stream, qint32(points.size()));
    for (const QPoint &p : points)
        WriteStreamPoint(stream, p);
}

void ReadStreamPointList(TLargeMemoryStream &stream, QList<QPoint> &points)
{
    const qint32 count = TakeCount(stream, 8, "počet bodů");
    points.reserve(points.size() + count);
    for (qint32 i = 0; i < count; ++i)
        points.append(ReadStreamPoint(stream));
}

// ---------------------------------------------------------------------------
// TMappedFile

#ifdef Q_OS_LINUX
namespace {

// One mapped file is read at a time; its range is what the handler of bus
// errors looks at, and whether a page of it went missing.
std::mutex g_mappedFileInUse;
std::atomic<const char *> g_mappedBegin{nullptr};
std::atomic<const char *> g_mappedEnd{nullptr};
std::atomic<bool> g_mappedCut{false};
struct sigaction g_previousBusAction;

// A read of a page the file no longer has raises SIGBUS.  Inside the mapped
// file the page is replaced by one of zeros and the read goes on; any other
// bus error goes where it went before.
void OnBusError(int signal, siginfo_t *info, void *context)
{
    const char *at = static_cast<const char *>(info->si_addr);
    const char *begin = g_mappedBegin.load();
    if (begin && at >= begin && at < g_mappedEnd.load()) {
        const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
        void *start = reinterpret_cast<void *>(quintptr(at) & ~(page - 1));
        if (::mmap(start, size_t(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            g_mappedCut.store(true);
            return;
        }
    }
    if (g_previousBusAction.sa_flags & SA_SIGINFO) {
        g_previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousBusAction.sa_handler != SIG_DFL && g_previousBusAction.sa_handler != SIG_IGN) {
        g_previousBusAction.sa_handler(signal);
        return;
    }
    // The read is tried again and ends the program as it would have.
    ::sigaction(SIGBUS, &g_previousBusAction, nullptr);
}

} // namespace
#endif

TMappedFile::TMappedFile(const QFile &file)
{
#ifdef Q_OS_LINUX
    struct stat info{};
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        qint64(info.st_size) > qint64(std::numeric_limits<qsizetype>::max()))
        return;
    if (!g_mappedFileInUse.try_lock())
        return;
    // All of it at once: the readers of a large file start far into it.
    void *at = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (at == MAP_FAILED) {
        g_mappedFileInUse.unlock();
        return;
    }
    m_bytes = static_cast<const char *>(at);
    m_size = qsizetype(info.st_size);
    g_mappedCut.store(false);
    g_mappedEnd.store(m_bytes + m_size);
    g_mappedBegin.store(m_bytes);
    struct sigaction action{};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previousBusAction);
#else
    Q_UNUSED(file);
#endif
}

TMappedFile::~TMappedFile()
{
#ifdef Q_OS_LINUX
    if (!m_bytes)
        return;
    ::sigaction(SIGBUS, &g_previousBusAction, nullptr);
    g_mappedBegin.store(nullptr);
    g_mappedEnd.store(nullptr);
    ::munmap(const_cast<char *>(m_bytes), size_t(m_size));
    g_mappedFileInUse.unlock();
#endif
}

bool TMappedFile::Cut() const
{
#ifdef Q_OS_LINUX
    return m_bytes && g_mappedCut.load();
#else
    return false;
#endif
}
