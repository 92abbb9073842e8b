#pragma once
// An INI-style accessor on one key of the program's settings.
//
// The settings live in QSettings INI files: the user part in the user's
// configuration folder, the machine part in the system one (/etc/xdg).  A key
// is a group path such as "config" or "Desktop/tb"; a section is a group below
// it, a value a string in a section.  Section and value names are compared
// without letter case, which QSettings INI files do not do by themselves:
// "VcsSaveType" written by one release is found again as "VCSSAVETYPE".
// Every value is text: integers as decimal text, booleans "1" or "0".

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

class TSettingsKey
{
public:
    enum Part { Machine, User };

    // The key below the program's root in the machine or the user part.
    TSettingsKey(Part part, const QString &keyPath);
    // A key (or, with an empty path, the whole file) of a plain INI file that
    // the program only reads: "Config.ini", "ScriptList.ini".
    static TSettingsKey openFile(const QString &iniFile, const QString &keyPath = QString());
    ~TSettingsKey();
    TSettingsKey(TSettingsKey &&) noexcept;
    TSettingsKey &operator=(TSettingsKey &&) noexcept;

    // Whether the key holds anything at all (a missing key is never created
    // by reading).
    bool KeyExists() const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &name) const;

    // An empty section means the values held directly by the key.
    QString ReadString(const QString &section, const QString &name, const QString &def) const;
    // Decimal text; anything that is not a number gives the default.
    int ReadInteger(const QString &section, const QString &name, int def) const;
    // Any nonzero integer is on; text that is not a number gives the default.
    bool ReadBool(const QString &section, const QString &name, bool def) const;

    // Writes under the given spelling; a value whose name differs only in
    // letter case is replaced, not doubled.
    void WriteString(const QString &section, const QString &name, const QString &value);
    void WriteInteger(const QString &section, const QString &name, int value);
    void WriteBool(const QString &section, const QString &name, bool value);
    void DeleteValue(const QString &section, const QString &name);

    // The value names of a section (every spelling variant of it), each once.
    QStringList ReadSection(const QString &section) const;
    // The names of the sections (subkeys) of the key.
    QStringList ReadSections() const;
    // Removes a section with its values and subkeys.
    void EraseSection(const QString &section);
    // Removes the whole key with everything below it.
    void EraseKey();

    // Whether the file behind the key can be written at all.
    bool IsWritable() const;
    // Writes pending changes to disk; false when that failed.
    bool Flush();

private:
    TSettingsKey(std::unique_ptr<QSettings> settings, const QString &keyPath);
    // Every existing group path (actual spelling) that matches the section
    // below the key, the exactly spelled one first.
    QStringList matchingGroups(const QString &section) const;
    // The full key of the value as stored, or empty when it is missing.
    QString findValue(const QString &section, const QString &name) const;
    // The group path to write to: existing spellings are reused, missing
    // levels take the given spelling.
    QString groupForWriting(const QString &section) const;

    std::unique_ptr<QSettings> m_settings;
    QString m_key; // group path of the key, no trailing slash
};
