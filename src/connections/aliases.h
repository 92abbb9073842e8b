#pragma once
// Reverse-engineering aliases: saved connection settings for one template
// (template, kind, user, the kind's parameters, the template's variables,
// favourite mark, last login), kept in the program's settings under
// "config/Aliases", one group per alias by its position.
//
// Passwords never reach the settings file.  With "SavePwd" on they go to
// the desktop's secret store (ISecretStore) when one answers; a connection
// string with a password inside ("PWD=", "Password=", "...:Database
// Password=", split by ODBC's brace rules) goes there whole, as typed, and
// the file keeps it without the password.  With "SavePwd" off, or without
// a secret store, nothing of them is saved.

#include "connections/connection.h"

#include <QList>
#include <QPair>
#include <vector>

class QSettings;

// The desktop's secret store.  The default one talks to a Secret Service
// (GNOME Keyring, KWallet) over libsecret.
class ISecretStore
{
public:
    virtual ~ISecretStore() = default;
    // Whether a store answers; why not otherwise.
    virtual bool Available(QString *why) = 0;
    virtual bool Store(const QString &key, const QString &label, const QString &secret) = 0;
    // Empty when there is none.
    virtual QString Lookup(const QString &key) = 0;
    virtual void Remove(const QString &key) = 0;
};

ISecretStore &secretStore();
// Whether a keyword of a connection string carries a password: "PWD",
// "Password", "Passwd" and the providers' own "... Password" keywords.
bool IsConnectionPasswordKeyword(const QString &keyword);
// Installs a store (nullptr restores the default).  The caller keeps ownership.
void setSecretStore(ISecretStore *store);

struct TRevEngAlias
{
    TConnectionParams Params;
    QList<QPair<QString, QString>> Variables;
    bool Favorite = false;
    bool SavePwd = false;
    double LastConnect = 0;  // days since 30 Dec 1899; 0: never

    QString Name() const { return Params.Value(QStringLiteral("Name")); }
};

class TAliasStore
{
public:
    std::vector<TRevEngAlias> Aliases;

    // Reads the aliases; the six examples when none is stored.
    void Load(QSettings &settings);
    // Writes every alias.  The new set is written and flushed completely
    // before the old one goes, so a failure loses nothing.  False, with
    // the reason, when the settings could not be written.
    bool Save(QSettings &settings, QString *error = nullptr);

    static std::vector<TRevEngAlias> Examples();
    // "LastConnect" as the settings keep it: a number with "." whatever
    // the locale; the locale's form of older files is read too.
    static QString LastConnectText(double days);
    static double ParseLastConnect(const QString &text);
};
