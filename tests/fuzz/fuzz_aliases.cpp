// The input as the user's settings file with its section of connection
// aliases (which the user may edit by hand): read as at start-up, saved
// and read again, with a secret store that answers and one that does not.
// No password may be in the saved file, under its own name or inside a
// connection string, and what was read is what is read again, its
// passwords as the store kept them.
#include "fuzz_common.h"

#include "connections/aliases.h"
#include "connections/conn_strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QSettings>

#include <map>

using fuzz::Check;

namespace {

class TMemoryStore : public ISecretStore
{
public:
    bool Answers = true;
    std::map<QString, QString> Secrets;
    bool Available(QString *) override { return Answers; }
    bool Store(const QString &key, const QString &, const QString &secret) override
    {
        if (Answers)
            Secrets[key] = secret;
        return Answers;
    }
    QString Lookup(const QString &key) override
    {
        const auto it = Secrets.find(key);
        return it == Secrets.end() ? QString() : it->second;
    }
    void Remove(const QString &key) override { Secrets.erase(key); }
};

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

const char *const kStrings[] = {"ConString", "AdoConString"};

// The string with no password pair, as the file keeps it.
QString Stripped(const QString &text)
{
    QList<TConStringPair> kept;
    bool found = false;
    for (const TConStringPair &pair : SplitConStringPairs(text)) {
        if (pair.HasValue && IsConnectionPasswordKeyword(pair.Key))
            found = true;
        else
            kept << pair;
    }
    return found ? JoinConStringPairs(kept) : text;
}

// An alias as it must come back: the first line of each name (the one the
// program reads), the secret ones and the strings' passwords only when
// they are kept.
QStringList Expected(const TRevEngAlias &alias, bool kept)
{
    QStringList lines;
    QSet<QString> seen;
    for (const QString &line : alias.Params.Lines()) {
        const QString name = line.section(u'=', 0, 0);
        QString value = line.mid(name.size() + 1);
        if (seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        bool bookkeeping = false;
        for (const char *own : {"SecretId", "Favorite", "SavePwd", "LastConnect"})
            bookkeeping = bookkeeping || name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0;
        if (bookkeeping)
            continue;
        if (TConnectionParams::IsSecretName(name) && !(kept && (alias.SavePwd || name.compare(QLatin1String("DbPwd"), Qt::CaseInsensitive) == 0)))
            continue;
        for (const char *s : kStrings)
            if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0 && !(kept && alias.SavePwd))
                value = Stripped(value);
        if (!value.isEmpty())
            lines << name.toLower() + u'=' + value;
    }
    lines.sort();
    return lines;
}

void CheckNoPasswordIn(const QString &path)
{
    QSettings saved(path, QSettings::IniFormat);
    saved.beginGroup(QStringLiteral("config/Aliases"));
    for (const QString &group : saved.childGroups()) {
        saved.beginGroup(group);
        for (const QString &key : saved.childKeys()) {
            const QString value = saved.value(key).toString();
            Check(!TConnectionParams::IsSecretName(key) || value.isEmpty(), "no password under its own name");
            for (const char *s : kStrings)
                if (key.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
                    for (const TConStringPair &pair : SplitConStringPairs(value))
                        Check(!pair.HasValue || !IsConnectionPasswordKeyword(pair.Key), "no password inside a string");
        }
        saved.endGroup();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    fuzz::Prompt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TMemoryStore store;
    setSecretStore(&store);
    const QByteArray input = fuzz::Bytes(data, size);
    for (const bool answers : {true, false}) {
        store.Answers = answers;
        store.Secrets.clear();
        const QString path = fuzz::PathIn(QStringLiteral("aliases.ini"));
        PutFile(path, input);
        TAliasStore first;
        {
            QSettings s(path, QSettings::IniFormat);
            first.Load(s);
        }
        const QString savedPath = fuzz::PathIn(QStringLiteral("saved.ini"));
        PutFile(savedPath, QByteArray());
        {
            QSettings s(savedPath, QSettings::IniFormat);
            Check(first.Save(s), "the aliases are saved");
        }
        CheckNoPasswordIn(savedPath);

        TAliasStore second;
        {
            QSettings s(savedPath, QSettings::IniFormat);
            second.Load(s);
        }
        Check(second.Aliases.size() == first.Aliases.size(), "every alias comes back");
        for (size_t i = 0; i < first.Aliases.size(); ++i) {
            Check(second.Aliases[i].Name() == first.Aliases[i].Name(), "an alias keeps its name");
            Check(second.Aliases[i].SavePwd == first.Aliases[i].SavePwd, "an alias keeps its password switch");
            Check(Expected(second.Aliases[i], true) == Expected(first.Aliases[i], answers),
                  "an alias comes back as it was read, its passwords as kept");
        }
    }
    setSecretStore(nullptr);
    return 0;
}
