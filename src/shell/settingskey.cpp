/*
 * Finds, writes and removes INI values by names that may be spelled in another letter case than
 * the stored ones. Reads and deletions go through matchingGroups, which walks the group tree level
 * by level and returns the stored spellings, because QSettings has to be asked with those. Writing
 * picks one target path with groupForWriting, clears the other spellings and then stores the text.
 * The integer and boolean methods are layers over ReadString and WriteString, so the matching
 * rules are the same for them.
 */
#include "settingskey.h"

#include <QSettings>

namespace {

const QString kOrganisation = QStringLiteral("mallow");
const QString kApplication = QStringLiteral("brindle2");

// Registry-style paths ("Desktop\tb") and group paths ("Desktop/tb") alike.
QStringList splitPath(const QString &path)
{
    // Empty parts are dropped, so "\Desktop\\tb\" and "Desktop/tb" both give the levels "Desktop"
    // and "tb".
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString joinPath(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('/') + b;
}

// The names of `names` equal to `wanted` without letter case, the exactly
// spelled one first.
QStringList matchesOf(const QStringList &names, const QString &wanted)
{
    // For the names "vcs" and "VCS" and the wanted "VCS" the result is "VCS", "vcs". The loop
    // skips the exact spelling, which is in the list by then.
    QStringList out;
    if (names.contains(wanted))
        out << wanted;
    for (const QString &n : names) {
        if (n != wanted && n.compare(wanted, Qt::CaseInsensitive) == 0)
            out << n;
    }
    return out;
}

QStringList childGroupsOf(QSettings &s, const QString &group)
{
    if (group.isEmpty())
        return s.childGroups();
    // The open group is state of the shared QSettings object. Without the matching endGroup, the
    // full paths used elsewhere would be taken as relative to this group.
    s.beginGroup(group);
    QStringList out = s.childGroups();
    s.endGroup();
    return out;
}

QStringList childKeysOf(QSettings &s, const QString &group)
{
    if (group.isEmpty())
        return s.childKeys();
    s.beginGroup(group);
    QStringList out = s.childKeys();
    s.endGroup();
    return out;
}

// The spelling met first stays. Since the list grows inside the loop, variants within `more` are
// caught as well.
void appendUnique(QStringList &list, const QStringList &more)
{
    for (const QString &n : more) {
        bool seen = false;
        for (const QString &have : list) {
            if (have.compare(n, Qt::CaseInsensitive) == 0) {
                seen = true;
                break;
            }
        }
        if (!seen)
            list << n;
    }
}

} // namespace

TSettingsKey::TSettingsKey(Part part, const QString &keyPath)
    : m_key(splitPath(keyPath).join(QLatin1Char('/')))
{
    m_settings = std::make_unique<QSettings>(QSettings::IniFormat,
                                             part == Machine ? QSettings::SystemScope : QSettings::UserScope,
                                             kOrganisation, kApplication);
    // The two parts are read one after the other on purpose; QSettings'
    // own fall-back from user to system file would mix them.
    m_settings->setFallbacksEnabled(false);
}

TSettingsKey::TSettingsKey(std::unique_ptr<QSettings> settings, const QString &keyPath)
    : m_settings(std::move(settings)), m_key(splitPath(keyPath).join(QLatin1Char('/')))
{
}

TSettingsKey TSettingsKey::openFile(const QString &iniFile, const QString &keyPath)
{
    return TSettingsKey(std::make_unique<QSettings>(iniFile, QSettings::IniFormat), keyPath);
}

// The destructor and the moves are defined here because the header only declares QSettings, and
// unique_ptr needs the complete type to delete it. A moved-from key has no QSettings left: it may
// only be destroyed or assigned to.
TSettingsKey::~TSettingsKey() = default;
TSettingsKey::TSettingsKey(TSettingsKey &&) noexcept = default;
TSettingsKey &TSettingsKey::operator=(TSettingsKey &&) noexcept = default;

QStringList TSettingsKey::matchingGroups(const QString &section) const
{
    QStringList levels = splitPath(m_key);
    levels += splitPath(section);
    // The empty path stands for the root of the file. Each level replaces the candidates by their
    // matching children: with "Desktop/tb" and "desktop/TB" stored, the levels "Desktop", "tb"
    // give first "Desktop", "desktop" and then both full paths. Without levels the root itself is
    // returned, so the result is not empty even for an empty file.
    QStringList candidates{QString()};
    for (const QString &level : levels) {
        QStringList next;
        for (const QString &c : candidates) {
            for (const QString &m : matchesOf(childGroupsOf(*m_settings, c), level))
                next << joinPath(c, m);
        }
        if (next.isEmpty())
            return {};
        candidates = next;
    }
    return candidates;
}

// The first group that holds a match decides. A differently spelled name there wins over an exact
// one in a later group.
QString TSettingsKey::findValue(const QString &section, const QString &name) const
{
    for (const QString &g : matchingGroups(section)) {
        const QStringList found = matchesOf(childKeysOf(*m_settings, g), name);
        if (!found.isEmpty())
            return joinPath(g, found.first());
    }
    return QString();
}

QString TSettingsKey::groupForWriting(const QString &section) const
{
    QStringList levels = splitPath(m_key);
    levels += splitPath(section);
    QString path;
    for (const QString &level : levels) {
        // Unlike matchingGroups this follows a single path, the best match at each level. Below a
        // level that does not exist yet nothing is found, so the rest keeps the given spelling.
        const QStringList found = matchesOf(childGroupsOf(*m_settings, path), level);
        path = joinPath(path, found.isEmpty() ? level : found.first());
    }
    return path;
}

bool TSettingsKey::KeyExists() const
{
    // matchingGroups returns the root for an empty path whether or not the file holds anything, so
    // the values are counted instead.
    if (m_key.isEmpty())
        return !m_settings->allKeys().isEmpty();
    return !matchingGroups(QString()).isEmpty();
}

bool TSettingsKey::SectionExists(const QString &section) const
{
    return !matchingGroups(section).isEmpty();
}

bool TSettingsKey::ValueExists(const QString &section, const QString &name) const
{
    return !findValue(section, name).isEmpty();
}

QString TSettingsKey::ReadString(const QString &section, const QString &name, const QString &def) const
{
    const QString key = findValue(section, name);
    // The default stands in for a missing value only; a value stored as empty text is returned as
    // empty.
    if (key.isEmpty())
        return def;
    const QVariant v = m_settings->value(key);
    // An unquoted comma in a hand-edited file makes QSettings split the text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int TSettingsKey::ReadInteger(const QString &section, const QString &name, int def) const
{
    const QString text = ReadString(section, name, QString()).trimmed();
    bool ok = false;
    // Base 10 is fixed: "010" is 10, while "0x10", "12 px", empty text and numbers beyond the
    // range of int give the default.
    const int value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool TSettingsKey::ReadBool(const QString &section, const QString &name, bool def) const
{
    // The program writes 1 and 0; a hand-edited file says true or false.
    const QString text = ReadString(section, name, QString()).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // The default travels as 1 or 0, so text that is neither a word above nor a number ends as
    // `def`; "2" gives true.
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void TSettingsKey::WriteString(const QString &section, const QString &name, const QString &value)
{
    // The target is chosen before the old spellings go: removing the last
    // value of a section removes the section's spelling as well.
    const QString group = groupForWriting(section);
    // All spellings in all matching groups go, not just those in the target group, or findValue
    // could still meet an old one first. Deleting after setValue would take the new value too.
    DeleteValue(section, name);
    m_settings->setValue(joinPath(group, name), value);
}

void TSettingsKey::WriteInteger(const QString &section, const QString &name, int value)
{
    WriteString(section, name, QString::number(value));
}

void TSettingsKey::WriteBool(const QString &section, const QString &name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSettingsKey::DeleteValue(const QString &section, const QString &name)
{
    // Both loops run over lists of names made beforehand, so removing values does not disturb
    // them.
    for (const QString &g : matchingGroups(section)) {
        for (const QString &k : matchesOf(childKeysOf(*m_settings, g), name))
            m_settings->remove(joinPath(g, k));
    }
}

QStringList TSettingsKey::ReadSection(const QString &section) const
{
    QStringList names;
    for (const QString &g : matchingGroups(section))
        appendUnique(names, childKeysOf(*m_settings, g));
    return names;
}

QStringList TSettingsKey::ReadSections() const
{
    QStringList names;
    for (const QString &g : matchingGroups(QString()))
        appendUnique(names, childGroupsOf(*m_settings, g));
    return names;
}

void TSettingsKey::EraseSection(const QString &section)
{
    // An empty section would match the key itself and erase all of it. The test is on the split
    // path, so a lone "/" is refused too.
    if (splitPath(section).isEmpty())
        return;
    for (const QString &g : matchingGroups(section))
        m_settings->remove(g);
}

void TSettingsKey::EraseKey()
{
    if (m_key.isEmpty()) {
        m_settings->clear();
        return;
    }
    for (const QString &g : matchingGroups(QString()))
        m_settings->remove(g);
}

bool TSettingsKey::IsWritable() const
{
    return m_settings->isWritable();
}

bool TSettingsKey::Flush()
{
    m_settings->sync();
    // sync returns nothing; its outcome can only be read from the status afterwards.
    return m_settings->status() == QSettings::NoError;
}
