#pragma once
// The script languages the program knows: two fixed ones, then the
// "ScriptList" section of "ScriptList.ini" (id=name lines).

#include <QString>
#include <vector>

class TListScriptLang
{
public:
    struct Language
    {
        QString name;
        int id = 0;
    };

    // A missing or unreadable file leaves the two fixed languages.
    explicit TListScriptLang(const QString &iniPath);

    QString GetLanguageName(int id) const;
    const std::vector<Language> &Languages() const { return m_languages; }
    const QString &Path() const { return m_path; }

private:
    std::vector<Language> m_languages;
    QString m_path;
};
