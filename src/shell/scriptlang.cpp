#include "scriptlang.h"

#include "settingskey.h"

#include <QFileInfo>
#include <algorithm>

TListScriptLang::TListScriptLang(const QString &iniPath) : m_path(iniPath)
{
    m_languages.push_back({QStringLiteral("JScript"), 1});
    m_languages.push_back({QStringLiteral("VBScript"), 2});
    if (!QFileInfo(iniPath).isFile())
        return;

    const TSettingsKey ini = TSettingsKey::openFile(iniPath);
    const QString section = QStringLiteral("ScriptList");
    std::vector<Language> extra;
    for (const QString &name : ini.ReadSection(section)) {
        bool ok = false;
        const int id = name.trimmed().toInt(&ok, 10);
        if (!ok || id == 0)
            continue;
        const QString value = ini.ReadString(section, name, QString());
        if (value.trimmed().isEmpty())
            continue;
        extra.push_back({value, id});
    }
    // The INI reader does not keep the file's line order; the entries follow
    // the fixed ones in the order of their numbers, which is what every
    // sensible file has anyway.
    std::stable_sort(extra.begin(), extra.end(),
                     [](const Language &a, const Language &b) { return a.id < b.id; });
    m_languages.insert(m_languages.end(), extra.begin(), extra.end());
}

QString TListScriptLang::GetLanguageName(int id) const
{
    for (const Language &l : m_languages) {
        if (l.id == id)
            return l.name;
    }
    return QString();
}
