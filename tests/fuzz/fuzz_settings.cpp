// The input as the user's settings file (the INI the user may edit by
// hand): read by the settings object as at start-up, written back, read
// and written again; the program's key must hold the same values in both
// written files.  (Keys of other programs, or garbage, are QSettings' to
// keep: it may respell a key it cannot read back, which is no value of
// ours.)  The same bytes
// are also read as a plain INI file of the program (the script language
// list) and walked whole through the case-blind key accessor.
#include "fuzz_common.h"

#include "shell/glob.h"
#include "shell/scriptlang.h"
#include "shell/settingskey.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSettings>

using fuzz::Check;

namespace {

QString UserFile() { return fuzz::PathIn(QStringLiteral("user/mallow/brindle2.ini")); }

// QSettings keeps files it has read and reads one again only when its time
// or size changed: every new content gets a later time.
void PutFile(const QString &path, const QByteArray &bytes)
{
    static qint64 moment = 1700000000;
    QFile::remove(path);
    fuzz::WriteFile(path, bytes);
    QFile file(path);
    Check(file.open(QIODevice::ReadWrite)
              && file.setFileTime(QDateTime::fromSecsSinceEpoch(++moment), QFileDevice::FileModificationTime),
          "setting the time of the settings file");
}

QByteArray LoadAndSave()
{
    TGlobal global;
    global.LoadSettings();
    Check(global.SaveSettings(false), "the user settings file is written");
    return fuzz::ReadFile(UserFile());
}

// Every value below the program's key, by section and name.
QMap<QString, QString> ConfigValues(const QString &path)
{
    const TSettingsKey key = TSettingsKey::openFile(path, QStringLiteral("config"));
    QMap<QString, QString> values;
    for (const QString &section : QStringList{QString()} + key.ReadSections())
        for (const QString &name : key.ReadSection(section))
            values.insert(section + QLatin1Char('/') + name, key.ReadString(section, name, QString()));
    return values;
}

void WalkKey(const TSettingsKey &key)
{
    for (const QString &section : key.ReadSections()) {
        for (const QString &name : key.ReadSection(section)) {
            Check(key.ValueExists(section, name), "a listed value exists");
            key.ReadString(section, name, QString());
            key.ReadInteger(section, name, 0);
            key.ReadBool(section, name, false);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    fuzz::Prompt();
    QDir().mkpath(fuzz::PathIn(QStringLiteral("user/mallow")));
    QDir().mkpath(fuzz::PathIn(QStringLiteral("system")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fuzz::PathIn(QStringLiteral("user")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, fuzz::PathIn(QStringLiteral("system")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::Bytes(data, size);
    PutFile(UserFile(), input);
    const QByteArray once = LoadAndSave();
    const QString oncePath = fuzz::PathIn(QStringLiteral("once.ini"));
    PutFile(oncePath, once);
    PutFile(UserFile(), once);
    const QByteArray twice = LoadAndSave();
    const QString twicePath = fuzz::PathIn(QStringLiteral("twice.ini"));
    PutFile(twicePath, twice);
    Check(ConfigValues(oncePath) == ConfigValues(twicePath),
          "settings written, read and written again hold the same values");

    const QString plain = fuzz::PathIn(QStringLiteral("plain.ini"));
    PutFile(plain, input);
    TListScriptLang languages(plain);
    for (const auto &language : languages.Languages())
        languages.GetLanguageName(language.id);
    WalkKey(TSettingsKey::openFile(plain));
    return 0;
}
