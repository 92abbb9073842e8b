#include "connections/aliases.h"

#include "connections/conn_strings.h"

#include <QLocale>
#include <QSettings>
#include <QUuid>

namespace {

class TNoSecretStore : public ISecretStore
{
public:
    bool Available(QString *why) override
    {
        if (why)
            *why = QStringLiteral("Úložiště hesel (Secret Service) tohoto sezení neodpovídá.");
        return false;
    }
    bool Store(const QString &, const QString &, const QString &) override { return false; }
    QString Lookup(const QString &) override { return {}; }
    void Remove(const QString &) override {}
};

ISecretStore *g_secretStore = nullptr;

} // namespace

// secret_store.cpp: libsecret's store when a session bus is there.
ISecretStore &DefaultSecretStore();

namespace {

const QString kGroup = QStringLiteral("config/Aliases");
const QString kSaving = QStringLiteral("config/AliasesSaving");

// Names of the connection strings that may carry a password inside.
const char *const kStringNames[] = {"ConString", "AdoConString"};

// The string without any password pair, split and joined by ODBC's rules
// (a value in braces may hold ";"); a string with none stays as it was
// typed.  hadPassword: whether one was taken out.
QString withoutPasswords(const QString &text, bool *hadPassword = nullptr)
{
    QList<TConStringPair> kept;
    bool found = false;
    for (const TConStringPair &pair : SplitConStringPairs(text)) {
        if (pair.HasValue && IsConnectionPasswordKeyword(pair.Key))
            found = true;
        else
            kept << pair;
    }
    if (hadPassword)
        *hadPassword = found;
    return found ? JoinConStringPairs(kept) : text;
}

// The string as the settings file keeps it, with the password pairs of the
// string as it was typed put back: the typed string itself when the file
// still holds what was saved of it, else the file's string with those
// pairs after it.
QString withPasswordsOf(const QString &stored, const QString &typed)
{
    if (withoutPasswords(typed) == stored)
        return typed;
    QList<TConStringPair> pairs = SplitConStringPairs(stored);
    for (const TConStringPair &pair : SplitConStringPairs(typed))
        if (pair.HasValue && IsConnectionPasswordKeyword(pair.Key))
            pairs << pair;
    return JoinConStringPairs(pairs);
}

// Takes every line of the name (in any letter case) out of the list; the
// value of the first, which is the one the list gives for the name.
QString takeEveryLine(TConnectionParams &params, const QString &name)
{
    const QString first = params.Value(name);
    QStringList kept;
    for (const QString &line : params.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        if ((eq < 0 ? line : line.left(eq)).compare(name, Qt::CaseInsensitive) != 0)
            kept << line;
    }
    params.SetLines(kept);
    return first;
}

// Every string of the name (in any letter case) without its passwords; a
// string left empty goes.  Whether the first string had one.
bool stripEveryLine(TConnectionParams &params, const QString &name)
{
    bool firstHad = false, first = true;
    QStringList kept;
    for (const QString &line : params.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).compare(name, Qt::CaseInsensitive) != 0) {
            kept << line;
            continue;
        }
        bool had = false;
        const QString stripped = withoutPasswords(line.mid(eq + 1), &had);
        if (first)
            firstHad = had;
        first = false;
        if (!stripped.isEmpty())
            kept << line.left(eq + 1) + stripped;
    }
    params.SetLines(kept);
    return firstHad;
}

// A connection string with its passwords is kept whole in the secret store
// under its own name; the name without the suffix held the bare password
// in earlier versions.
QString typedStringName(const QString &name) { return name + QStringLiteral(".typed"); }

QString secretKey(const QString &aliasId, const QString &name) { return aliasId + u'/' + name; }

void readGroup(QSettings &s, const QString &group, std::vector<TRevEngAlias> &out)
{
    s.beginGroup(group);
    QStringList positions = s.childGroups();
    std::sort(positions.begin(), positions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (const QString &position : positions) {
        s.beginGroup(position);
        TRevEngAlias alias;
        QStringList lines;
        for (const QString &key : s.childKeys())
            lines << key + u'=' + s.value(key).toString();
        alias.Params.SetLines(lines);
        s.beginGroup(QStringLiteral("Variables"));
        for (const QString &key : s.childKeys())
            alias.Variables.append({key, s.value(key).toString()});
        s.endGroup();
        s.endGroup();
        if (alias.Name().isEmpty())
            continue;  // a group without a name is no alias
        alias.SavePwd = alias.Params.Value(QStringLiteral("SavePwd")) == QStringLiteral("-1");
        alias.Favorite = alias.Params.Value(QStringLiteral("Favorite")) == QStringLiteral("-1");
        alias.LastConnect = TAliasStore::ParseLastConnect(alias.Params.Value(QStringLiteral("LastConnect")));
        out.push_back(std::move(alias));
    }
    s.endGroup();
}

} // namespace

bool IsConnectionPasswordKeyword(const QString &keyword)
{
    const QString n = keyword.trimmed();
    for (const char *word : {"PWD", "Password", "Passwd"})
        if (n.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return n.endsWith(QStringLiteral(" Password"), Qt::CaseInsensitive) || n.endsWith(QStringLiteral(":Password"), Qt::CaseInsensitive);
}

ISecretStore &secretStore()
{
    if (g_secretStore)
        return *g_secretStore;
    return DefaultSecretStore();
}

void setSecretStore(ISecretStore *store) { g_secretStore = store; }

ISecretStore &NoSecretStore()
{
    static TNoSecretStore none;
    return none;
}

QString TAliasStore::LastConnectText(double days) { return QString::number(days, 'f', 8); }

double TAliasStore::ParseLastConnect(const QString &text)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    if (!ok)
        v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) {
        QString t = text.trimmed();
        t.replace(u',', u'.');
        v = t.toDouble(&ok);
    }
    return ok ? v : 0;
}

std::vector<TRevEngAlias> TAliasStore::Examples()
{
    const std::vector<QStringList> rows = {
        {QStringLiteral("Name=DB2 UDB verze 8.1 - příklad"), QStringLiteral("ConType=0"),
         QStringLiteral("Template={9C8C545F-C06D-4957-B127-79DBCEE2EE86}"), QStringLiteral("User=db2admin"),
         QStringLiteral("ConString=sample")},
        {QStringLiteral("Name=mySQL 4.0"), QStringLiteral("ConType=4"), QStringLiteral("Template={BDE12844-A2BB-4056-B1A3-DF5169C24C5E}"),
         QStringLiteral("Version=3")},
        {QStringLiteral("Name=Oracle 9i - oracle"), QStringLiteral("ConType=2"),
         QStringLiteral("Template={747BD642-116B-4193-9841-148E56D83C46}"), QStringLiteral("User=system"),
         QStringLiteral("ConString=oracle"), QStringLiteral("Host=localhost"), QStringLiteral("Port=1521"), QStringLiteral("Net=-1"),
         QStringLiteral("Home=OraHome90"), QStringLiteral("HomeId=Default")},
        {QStringLiteral("Name=MS SQL 2000 - Northwind"), QStringLiteral("ConType=5"),
         QStringLiteral("Template={0B93F3B7-B10A-40F3-ACE0-8737651D7693}"), QStringLiteral("User=sa"),
         QStringLiteral("AdoConString=Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Northwind;Data Source=localhost")},
        {QStringLiteral("Name=IB 6/3 - Employee"), QStringLiteral("ConType=0"),
         QStringLiteral("Template={6980B68C-A818-4F96-AA9E-EE5F217EDCDA}"), QStringLiteral("User=sysdba"),
         QStringLiteral("ConString=localhost:C:\\\\Program Files\\\\IB65\\\\examples\\\\Database\\\\EMPLOYEE.GDB")},
        {QStringLiteral("Name=Pervasive V8 - Demodata"), QStringLiteral("ConType=5"),
         QStringLiteral("Template={CC410B16-6829-43D5-938E-A1B28A9DDC1B}"), QStringLiteral("User=sysdba"),
         QStringLiteral("AdoConString=Provider=PervasiveOLEDB.8.10;Data Source=DEMODATA;Location=localhost;Persist Security Info=False")},
    };
    std::vector<TRevEngAlias> result;
    for (const QStringList &lines : rows) {
        TRevEngAlias alias;
        alias.Params.SetLines(lines);
        result.push_back(std::move(alias));
    }
    return result;
}

void TAliasStore::Load(QSettings &s)
{
    Aliases.clear();
    // A save that died after writing the new set left it here: it is whole.
    s.beginGroup(QStringLiteral("config"));
    const bool pending = s.childGroups().contains(QStringLiteral("AliasesSaving"));
    s.endGroup();
    readGroup(s, pending ? kSaving : kGroup, Aliases);
    if (Aliases.empty()) {
        Aliases = Examples();
        return;
    }
    ISecretStore &store = secretStore();
    const bool canRead = store.Available(nullptr);
    for (TRevEngAlias &alias : Aliases) {
        const QString id = alias.Params.Value(QStringLiteral("SecretId"));
        if (!canRead || id.isEmpty())
            continue;  // an old clear-text password stays as it was read
        for (const char *name : {"Password", "DbPwd"}) {
            const QString n = QString::fromLatin1(name);
            if (alias.Params.Has(n))
                continue;
            const QString secret = store.Lookup(secretKey(id, n));
            if (!secret.isEmpty() && (alias.SavePwd || n == QStringLiteral("DbPwd")))
                alias.Params.SetValue(n, secret);
        }
        if (!alias.SavePwd)
            continue;  // a password inside a string is kept only when asked to be
        for (const char *name : kStringNames) {
            const QString n = QString::fromLatin1(name);
            const QString stored = alias.Params.Value(n);
            if (const QString typed = store.Lookup(secretKey(id, typedStringName(n))); !typed.isEmpty()) {
                alias.Params.SetValue(n, withPasswordsOf(stored, typed));
                continue;
            }
            // The bare password an earlier version kept.
            const QString password = store.Lookup(secretKey(id, n));
            if (!password.isEmpty() && !stored.isEmpty())
                alias.Params.SetValue(n, stored + QStringLiteral(";PWD=") + QuoteConStringValue(password));
        }
    }
}

bool TAliasStore::Save(QSettings &s, QString *error)
{
    ISecretStore &store = secretStore();
    const bool canStore = store.Available(nullptr);
    auto write = [&](const QString &group) {
        s.remove(group);
        s.beginGroup(group);
        for (size_t n = 0; n < Aliases.size(); ++n) {
            TRevEngAlias &alias = Aliases[n];
            TConnectionParams params = alias.Params;
            params.SetValue(QStringLiteral("Favorite"), alias.Favorite ? QStringLiteral("-1") : QStringLiteral("0"));
            params.SetValue(QStringLiteral("SavePwd"), alias.SavePwd ? QStringLiteral("-1") : QStringLiteral("0"));
            params.SetValue(QStringLiteral("LastConnect"), LastConnectText(alias.LastConnect));
            QString id = params.Value(QStringLiteral("SecretId"));
            if (id.isEmpty()) {
                id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                params.SetValue(QStringLiteral("SecretId"), id);
                alias.Params.SetValue(QStringLiteral("SecretId"), id);
            }
            // The secrets leave the list before anything is written, each
            // line of their names (a file edited by hand may hold one twice).
            for (const char *name : {"Password", "DbPwd"}) {
                const QString key = QString::fromLatin1(name);
                const QString secret = takeEveryLine(params, key);
                const bool keep = !secret.isEmpty() && (alias.SavePwd || key == QStringLiteral("DbPwd"));
                if (canStore && keep)
                    store.Store(secretKey(id, key), QStringLiteral("Brindle 2: %1 (%2)").arg(alias.Name(), key), secret);
                else if (canStore)
                    store.Remove(secretKey(id, key));
            }
            // A string with passwords inside: the file keeps it without
            // them; the store keeps it as typed, and only when asked to.
            for (const char *name : kStringNames) {
                const QString key = QString::fromLatin1(name);
                const QString typed = params.Value(key);
                const bool hadPassword = stripEveryLine(params, key);
                if (!canStore)
                    continue;
                store.Remove(secretKey(id, key));
                if (hadPassword && alias.SavePwd)
                    store.Store(secretKey(id, typedStringName(key)), QStringLiteral("Brindle 2: %1 (%2)").arg(alias.Name(), key),
                                typed);
                else
                    store.Remove(secretKey(id, typedStringName(key)));
            }
            s.beginGroup(QString::number(n));
            for (const QString &line : params.Lines()) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq > 0)
                    s.setValue(line.left(eq), line.mid(eq + 1));
            }
            s.beginGroup(QStringLiteral("Variables"));
            for (const auto &[name, value] : alias.Variables)
                s.setValue(name, value);
            s.endGroup();
            s.endGroup();
        }
        s.endGroup();
        s.sync();
        return s.status() == QSettings::NoError;
    };
    if (!write(kSaving)) {
        if (error)
            *error = QStringLiteral("Aliasy nelze uložit do %1").arg(s.fileName());
        return false;
    }
    const bool ok = write(kGroup);
    if (ok) {
        s.remove(kSaving);
        s.sync();
    } else if (error) {
        *error = QStringLiteral("Aliasy nelze uložit do %1").arg(s.fileName());
    }
    return ok && s.status() == QSettings::NoError;
}
