// The input as the user's settings file (the INI the user may edit by
// hand): read by the settings object as at start-up, written back, read
// and written again; the two written files must be equal.  The same bytes
// are also read as a plain INI file of the program (the script language
// list) and walked whole through the case-blind key accessor.
#include "fuzz_common.h"

#include "shell/glob.h"
#include "shell/scriptlang.h"
#include "shell/settingskey.h"

#include <QCoreApplication>
#include <QDir>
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
    PutFile(UserFile(), once);
    const QByteArray twice = LoadAndSave();
    Check(once == twice, "settings written, read and written again give the same file");

    const QString plain = fuzz::PathIn(QStringLiteral("plain.ini"));
    PutFile(plain, input);
    TListScriptLang languages(plain);
    for (const auto &language : languages.Languages())
        languages.GetLanguageName(language.id);
    WalkKey(TSettingsKey::openFile(plain));
    return 0;
}
