#include "tools.h"

#include "errors.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QVarLengthArray>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }

// Trims control characters and spaces at both ends (QString::trimmed would
// keep control characters and drop non-breaking spaces).
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// QChar::toUpper, with ASCII done here: a replacement tests every position
// of the text, and nearly all of them are ASCII.
inline QChar upperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(char16_t(u >= u'a' && u <= u'z' ? u - 32 : u));
    return c.toUpper();
}

// Compares one character at a time in upper case, so that positions in the
// text and in the pattern stay aligned (a whole-string upper case may change
// the length of some texts).
bool matchesAt(const QString &text, qsizetype pos, const QString &pattern)
{
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        if (upperChar(text.at(pos + k)) != upperChar(pattern.at(k)))
            return false;
    }
    return true;
}

// What the classic Val conversion reads at the start of a text.
struct LeadingInt
{
    int value = 0;
    bool whole = false; // the entire text was a valid integer in range
};

LeadingInt parseLeadingInt(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }

    const qint64 cap = 0xFFFFFFFFLL; // beyond 32 bits nothing fits any more
    qint64 value = 0;
    bool overflow = false;
    int digits = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        ++digits;
        if (!overflow) {
            value = value * (hex ? 16 : 10) + d;
            if (value > cap)
                overflow = true;
        }
    }

    LeadingInt r;
    if (hex && !overflow) {
        // Hexadecimal texts cover the full 32 bits: "$FFFFFFFF" is -1.
        const qint32 bits = static_cast<qint32>(static_cast<quint32>(value));
        r.value = negative ? static_cast<qint32>(0u - static_cast<quint32>(bits)) : bits;
    } else {
        const qint64 limit = negative ? -static_cast<qint64>(INT_MIN) : INT_MAX;
        if (overflow || value > limit) {
            overflow = true;
            value = limit;
        }
        r.value = static_cast<int>(negative ? -value : value);
    }
    r.whole = digits > 0 && !overflow && i == n;
    return r;
}

bool defaultShellOpen(const QString &operation, const QString &file, const QString &parameters,
                      const QString &directory)
{
    Q_UNUSED(operation);
    const QFileInfo info(file);
    if (!parameters.isEmpty() && info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters), directory);
    // xdg-open takes a leading "-" as an option: hand it a URL as it is and
    // anything else as an absolute path, so no file name can become a switch.
    static const QRegularExpression urlScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QString target = file;
    if (!urlScheme.match(file).hasMatch())
        target = QFileInfo(QDir(directory.isEmpty() ? QDir::currentPath() : directory), file).absoluteFilePath();
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target}, directory);
}

ShellOpenHandler &shellOpenHandler()
{
    static ShellOpenHandler handler = defaultShellOpen;
    return handler;
}

} // namespace

// ---------------------------------------------------------------- texts

bool IsBlank(const QString &text)
{
    for (QChar c : text) {
        if (!isTrimmable(c))
            return false;
    }
    return true;
}

bool SameTextTrimmed(const QString &a, const QString &b)
{
    // Name lookups compare thousands of times per generation: ASCII texts
    // are compared in place; any other letter goes the full upper-case way,
    // whose special cases (one letter becoming two) a per-character
    // comparison would miss.
    auto trimmed = [](const QString &text) {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isTrimmable(text.at(begin)))
            ++begin;
        while (end > begin && isTrimmable(text.at(end - 1)))
            --end;
        return QStringView(text).mid(begin, end - begin);
    };
    const QStringView x = trimmed(a);
    const QStringView y = trimmed(b);
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t cx = x[i].unicode();
        const char16_t cy = y[i].unicode();
        if (cx >= 0x80 || cy >= 0x80)
            return x.toString().toUpper() == y.toString().toUpper();
        if (upper(cx) != upper(cy))
            return false;
    }
    if (x.size() == y.size())
        return true;
    // The longer one's rest may hold a letter whose upper case is longer.
    for (QStringView rest : {x.mid(common), y.mid(common)})
        for (QChar c : rest)
            if (c.unicode() >= 0x80)
                return x.toString().toUpper() == y.toString().toUpper();
    return false;
}

bool SameStringLists(const QStringList &a, const QStringList &b) { return a == b; }

QString RepeatString(const QString &text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString MakeSpaces(int count) { return count > 0 ? QString(count, u' ') : QString(); }

QString TrimTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const char16_t c = text.at(end - 1).unicode();
        if (c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r' && c != u' ')
            break;
        --end;
    }
    return text.left(end);
}

namespace {

// Membership in a set of characters: a bitmap for the ASCII ones, which
// nearly every set and text are, and the set's own search for any other.
class TCharSet
{
public:
    explicit TCharSet(const QString &set) : m_set(set)
    {
        for (const QChar c : set) {
            const char16_t u = c.unicode();
            if (u < 128)
                m_ascii[u >> 6] |= quint64(1) << (u & 63);
            else
                m_other = true;
        }
    }
    bool contains(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u < 128)
            return (m_ascii[u >> 6] >> (u & 63)) & 1;
        return m_other && m_set.contains(c);
    }

private:
    const QString &m_set;
    quint64 m_ascii[2] = {0, 0};
    bool m_other = false;
};

} // namespace

QString CollapseCharRuns(const QString &text, const QString &setText, const QString &replacement)
{
    // Generation makes every constraint name valid this way, and nearly all
    // of them are valid already.  A search of the set for every character
    // cost more than the rest of the name's making.
    const TCharSet set(setText);
    if (std::none_of(text.cbegin(), text.cend(), [&set](QChar c) { return set.contains(c); }))
        return text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && set.contains(text.at(i)))
        ++i;
    QString result;
    result.reserve(n - i);
    while (i < n) {
        if (!set.contains(text.at(i))) {
            result += text.at(i++);
            continue;
        }
        result += replacement;
        while (i < n && set.contains(text.at(i)))
            ++i;
    }
    qsizetype end = result.size();
    while (end > 0 && set.contains(result.at(end - 1)))
        --end;
    result.truncate(end);
    return result;
}

QString IndentLines(const QString &text, int count)
{
    if (count <= 0)
        return text;
    // A generator indents every line of a macro's output: copied a line at
    // a time, not a character at a time.
    const QStringView source(text);
    const qsizetype n = source.size();
    qsizetype breaks = 0;
    for (QChar c : source)
        breaks += c == u'\n' || c == u'\r';
    if (breaks == 0)
        return text;
    const QString spaces = MakeSpaces(count);
    QString result;
    result.reserve(n + breaks * spaces.size());
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= n || source[i + 1] != u'\n'))) {
            result += source.mid(copied, i + 1 - copied);
            result += spaces;
            copied = i + 1;
        }
    }
    result += source.mid(copied);
    return result;
}

void IndentLinesFrom(QString &text, qsizetype from, int count)
{
    const qsizetype n = text.size();
    if (count <= 0 || from >= n)
        return;
    // A break is "\n", or "\r" not followed by "\n"; the spaces go after it.
    // Each of the two is found by the library's vectorised search, which
    // leaps over the line between two breaks instead of looking at every
    // character (the text is most of the generator's output).
    QVarLengthArray<qsizetype, 64> lineStarts;
    {
        const QStringView s(text);
        qsizetype cr = s.indexOf(u'\r', from);
        qsizetype lf = s.indexOf(u'\n', from);
        while (cr >= 0 || lf >= 0) {
            if (cr < 0 || (lf >= 0 && lf < cr)) {
                lineStarts.push_back(lf + 1);
                lf = s.indexOf(u'\n', lf + 1);
            } else {
                if (cr + 1 >= n || s[cr + 1] != u'\n')
                    lineStarts.push_back(cr + 1);
                cr = s.indexOf(u'\r', cr + 1);
            }
        }
    }
    if (lineStarts.empty())
        return;
    text.resize(n + qsizetype(lineStarts.size()) * count);
    // The lines move toward the end, the last one first, so that none is
    // overwritten before it has moved: line k moves by the spaces of the
    // k + 1 breaks before it.
    QChar *d = text.data();
    qsizetype end = n;
    for (size_t k = size_t(lineStarts.size()); k-- > 0;) {
        const qsizetype start = lineStarts[k];
        const qsizetype shift = qsizetype(k + 1) * count;
        std::memmove(static_cast<void *>(d + start + shift), d + start, size_t(end - start) * sizeof(QChar));
        std::fill(d + start + shift - count, d + start + shift, QChar(u' '));
        end = start;
    }
}

void SplitUpperList(const QString &text, QStringList &list)
{
    list.clear();
    const QStringList pieces = trimBlanks(text).split(u';');
    for (const QString &piece : pieces) {
        const QString item = trimBlanks(piece).toUpper();
        if (!item.isEmpty())
            list << item;
    }
}

QString ReplaceTextAll(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty() || text.size() < oldText.size())
        return text;
    QString result;
    const qsizetype last = text.size() - oldText.size();
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos <= last) {
        if (matchesAt(text, pos, oldText)) {
            result += QStringView(text).mid(copied, pos - copied);
            result += newText;
            pos += oldText.size();
            copied = pos;
        } else {
            ++pos;
        }
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString ReplaceTextPairs(const QString &text, const QList<std::pair<QString, QString>> &table)
{
    // Most texts a generation run passes (defaults, checks, constraint
    // names) are empty.
    if (text.isEmpty())
        return text;
    QString result = text;
    for (const auto &[oldText, newText] : table)
        result = ReplaceTextAll(result, oldText, newText);
    return result;
}

QString LeftChars(const QString &text, int count) { return count > 0 ? text.left(count) : QString(); }

QString RightChars(const QString &text, int count) { return count > 0 ? text.right(count) : QString(); }

QString IntToStrZeroPad(int number, int width)
{
    if (number < 0) {
        const QString digits = QString::number(-static_cast<qint64>(number));
        return u'-' + digits.rightJustified(width - 1, u'0');
    }
    return QString::number(number).rightJustified(width, u'0');
}

QString BoolToYesNoText(bool flag) { return flag ? QStringLiteral("Ano") : QStringLiteral("Ne"); }

int StrToIntOrZero(const QString &text)
{
    const LeadingInt r = parseLeadingInt(text);
    return r.whole ? r.value : 0;
}

int ParseLeadingInt(const QString &text) { return parseLeadingInt(text).value; }

QString FormatEntityNameRule(const QString &rule, int id)
{
    const QString marker = QStringLiteral("%d");
    const QString pattern = rule.contains(marker) ? rule : rule + marker;
    QString result = pattern;
    // A plain text replacement: the rule is the user's text, not a format.
    result.replace(marker, QString::number(id));
    return result;
}

// ------------------------------------------------ numbers, points, colours

int LargerOf(int a, int b) { return a > b ? a : b; }

int SmallerOf(int a, int b) { return a < b ? a : b; }

int BoolToInt(bool flag) { return flag ? 1 : 0; }

bool IsBetween(int value, int a, int b)
{
    return a <= b ? (value >= a && value <= b) : (value >= b && value <= a);
}

QPoint GetMidPoint(const QPoint &p, const QPoint &q)
{
    // 64-bit sums: points far out on the canvas must not overflow.
    return QPoint(static_cast<int>((static_cast<qint64>(p.x()) + q.x()) / 2),
                  static_cast<int>((static_cast<qint64>(p.y()) + q.y()) / 2));
}

bool PointsEqual(const QPoint &p, const QPoint &q) { return p == q; }

bool PointsShareAxis(const QPoint &p, const QPoint &q) { return p.x() == q.x() || p.y() == q.y(); }

bool IsZeroPoint(const QPoint &p) { return p.x() == 0 && p.y() == 0; }

QPoint RandomDiagramPoint()
{
    QRandomGenerator *rng = QRandomGenerator::global();
    const int x = rng->bounded(20, 220);
    const int y = rng->bounded(20, 220);
    return QPoint(x, y);
}

double ConvertCmToInch(double value) { return value / 2.53974359; }

qint32 ContrastColor(qint32 colour)
{
    if (colour < 0)
        return 0xFFFFFF;
    return (colour & 0xFF) >= 128 ? 0 : 0xFFFFFF;
}

qint32 ContrastTextColor(qint32 colour) { return ContrastColor(colour); }

// ------------------------------------------------ GUIDs, files, documents

QUuid GenerateGuid()
{
    // A random (version 4) GUID as QUuid::createUuid makes it, from the
    // system's random source, fetched for many at a time: every object of a
    // model read from a file is made with one, and asking the system for 16
    // bytes each time was a tenth of the read.
    constexpr int kPerFetch = 64;
    struct TPool
    {
        quint32 Words[4 * kPerFetch];
        int Next = kPerFetch;
    };
    thread_local TPool pool;
    if (pool.Next == kPerFetch) {
        QRandomGenerator::system()->fillRange(pool.Words);
        pool.Next = 0;
    }
    uchar bytes[16];
    std::memcpy(bytes, pool.Words + 4 * pool.Next++, sizeof bytes);
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);  // the variant of RFC 4122
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes), sizeof bytes));
}

bool SameGuid(const QUuid &a, const QUuid &b) { return a == b; }

QString BackupFileName(const QString &path)
{
    // The extension starts at the last dot of the file name part.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    QString backup;
    if (dot < nameStart || dot == path.size() - 1) {
        backup = (dot < nameStart ? path : path.left(dot)) + QStringLiteral(".bak");
    } else {
        backup = path;
        backup[dot + 1] = u'~';
    }
    // A file that already has a backup's extension must not be backed up
    // onto itself: deleting the "older backup" would delete the file.
    if (backup == path)
        backup = path + QStringLiteral(".bak");
    return backup;
}

void BackupFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    const QString backup = BackupFileName(path);
    const QFileInfo old(backup);
    if (old.exists() || old.isSymLink()) {
        QFile oldFile(backup);
        // A read-only older backup is made writable first, so that it can go.
        if (old.isFile() && !old.isSymLink() && !(oldFile.permissions() & QFileDevice::WriteOwner))
            oldFile.setPermissions(oldFile.permissions() | QFileDevice::WriteOwner);
        if (!oldFile.remove()) {
            throw EFileError(QStringLiteral("Nelze vytvořit zálohu souboru %1: starší zálohu %2 nelze smazat: %3")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup),
                                      oldFile.errorString()));
        }
    }
    QFile file(path);
    if (!file.rename(backup)) {
        throw EFileError(QStringLiteral("Nelze vytvořit zálohu souboru %1 jako %2: %3")
                             .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup),
                                  file.errorString()));
    }
}

QString JoinPath(const QString &directory, const QString &name)
{
    if (IsBlank(directory) || directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
}

QString NormalizeDirPath(const QString &directory)
{
    const QString dir = trimBlanks(directory);
    if (dir.isEmpty() || dir.endsWith(u'/'))
        return dir;
    return dir + u'/';
}

QString GetTempDirectory() { return NormalizeDirPath(QDir::tempPath()); }

QString GetSpecialFolderPath(int folder)
{
    QStandardPaths::StandardLocation location;
    switch (folder) {
    case 0:  // desktop
    case 16: // desktop folder
        location = QStandardPaths::DesktopLocation;
        break;
    case 5: // documents
        location = QStandardPaths::DocumentsLocation;
        break;
    case 13:
        location = QStandardPaths::MusicLocation;
        break;
    case 14:
        location = QStandardPaths::MoviesLocation;
        break;
    case 26: // roaming application data
    case 28: // local application data
        location = QStandardPaths::GenericDataLocation;
        break;
    case 38: // installed programs: their shared, read-only data
        return QStringLiteral("/usr/share");
    case 39:
        location = QStandardPaths::PicturesLocation;
        break;
    case 40: // the user's profile
        location = QStandardPaths::HomeLocation;
        break;
    default:
        return QString();
    }
    return QStandardPaths::writableLocation(location);
}

void SetShellOpenHandler(ShellOpenHandler handler)
{
    shellOpenHandler() = handler ? std::move(handler) : ShellOpenHandler(defaultShellOpen);
}

bool ShellExecuteText(const QString &operation, const QString &file, const QString &parameters,
                      const QString &directory)
{
    return shellOpenHandler()(operation, file, parameters, directory);
}

// ------------------------------------------------ user interface and lists

QString DateToDisplayText(const QDateTime &value, const QDate &today)
{
    const QDate day = value.date();
    if (!day.isValid())
        return QString();
    if (day == today)
        return QStringLiteral("Dnes");
    if (day == today.addDays(-1))
        return QStringLiteral("Včera");
    return QLocale().toString(day, QLocale::ShortFormat);
}

void LimitBlankLines(QStringList &lines, int max)
{
    if (max < 0)
        max = 0;
    QStringList kept;
    kept.reserve(lines.size());
    int blankRun = 0; // blank lines directly before this one, as given
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool blank = IsBlank(lines.at(i));
        if (!(i > max && blank && blankRun >= max))
            kept << lines.at(i);
        blankRun = blank ? blankRun + 1 : 0;
    }
    lines = kept;
}

void DebugTrace(const QString &text) { Q_UNUSED(text); }

int ParseVersionNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const QStringList words = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    qint64 parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < words.size(); ++i) {
        const QString w = words.at(i).trimmed();
        if (w.isEmpty())
            continue;
        bool ok = false;
        parts[i] = w.toInt(&ok, 10);
        if (!ok)
            return 0;
    }
    const qint64 number = parts[0] * 1000000 + parts[1] * 1000 + parts[2];
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return 0;
    return int(number);
}
