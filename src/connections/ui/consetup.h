#pragma once
// The connection setup dialogs: a frame with OK, Cancel and "Použít" whose
// client area each kind fills.  Changes reach the working parameter list
// only through "Použít" or OK.

#include "connections/conn_strings.h"
#include "connections/connection.h"
#include "connections/reveng_run.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class Tf_ConSetUp : public QDialog
{
    Q_OBJECT
public:
    Tf_ConSetUp(QWidget *owner, TConnectionParams &working);

    virtual void Prepare(qint32 databaseId) { Q_UNUSED(databaseId); }
    // The user name and password typed in the reverse-engineering dialog,
    // for a dialog that tests a login of its own.
    virtual void PrepareLogin(const QString &user, const QString &password)
    {
        Q_UNUSED(user);
        Q_UNUSED(password);
    }
    virtual void SaveParams(TConnectionParams &list) { Q_UNUSED(list); }
    virtual void LoadParams(const TConnectionParams &list) { Q_UNUSED(list); }
    // Loads the working list, shows the dialog; true when closed with OK.
    bool Edit(qint32 databaseId, const QString &user = QString(), const QString &password = QString());

    // A line above the controls saying what the user must know before a
    // login (a kind or a client library this platform lacks); empty hides it.
    void SetNotice(const QString &text);
    QLabel *LaNotice = nullptr;

    QPushButton *BbOk = nullptr, *BbCancel = nullptr, *BbApply = nullptr;

    // Marks a change of a control: "Použít" becomes available.
    void Changed();

protected:
    QVBoxLayout *Panel1 = nullptr;

private:
    void apply();
    TConnectionParams &m_working;
};

// The plain connection string, and with a port for the servers that take one.
class Tf_ConSetUpNat : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpNat(QWidget *owner, TConnectionParams &working, bool withPort = false, bool withFile = false);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QLabel *Label1 = nullptr;
    QLineEdit *EdConString = nullptr;
    QCheckBox *ChDefPort = nullptr;
    QSpinBox *EdPort = nullptr;
};

// The native dialog of the servers reached by host and port: the port box
// with its "default port" switch.
class Tf_ConSetUpNatPort : public Tf_ConSetUpNat
{
    Q_OBJECT
public:
    Tf_ConSetUpNatPort(QWidget *owner, TConnectionParams &working) : Tf_ConSetUpNat(owner, working, true) {}
};

// Firebird: alias from databases.conf, server, file, protocol, and the
// composed string.
class Tf_ConSetUpFB : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpFB(QWidget *owner, TConnectionParams &working, const QString &aliasFile);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbAlias = nullptr;
    QLineEdit *EdServer = nullptr, *EdFileName = nullptr, *EdConString = nullptr;
    QRadioButton *RbTcp = nullptr, *RbNetBeui = nullptr;

private:
    void compose();
    QList<QPair<QString, QString>> m_aliases;
    bool m_composing = true;
};

// InterBase: server, protocol, port (InterBase 7 only), file and the
// composed string.  The console's server and alias lists of the other
// platform have no counterpart here: the server is typed, the alias list
// stays empty.
class Tf_ConSetUpIB : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpIB(QWidget *owner, TConnectionParams &working);
    void Prepare(qint32 databaseId) override;
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbServer = nullptr, *CbAlias = nullptr;
    QCheckBox *CbPort = nullptr;
    QLineEdit *EdPort = nullptr, *EdFileName = nullptr, *EdConString = nullptr;
    QRadioButton *RbTcp = nullptr, *RbNetBeui = nullptr, *RbSpx = nullptr;
    // The name local servers are known by (the host name).
    QString ComputerName;

private:
    void compose();
    void refreshPort();
    bool m_portsSupported = true;
    bool m_composing = true;
};

// Informix: server (from the client's sqlhosts file, or typed), host,
// service, protocol, database, and the composed keyword string.
class Tf_ConSetUpInformix : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpInformix(QWidget *owner, TConnectionParams &working, const QString &sqlHostsFile);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbServerName = nullptr, *CbProtocol = nullptr;
    QLineEdit *EdHostName = nullptr, *EdServiceName = nullptr, *EdDatabaseName = nullptr, *EdConString = nullptr;

private:
    void serverChanged();
    void compose();
    QList<TInformixServer> m_servers;
    QString m_server;
    bool m_composing = true;
};

// DB2: a catalogued database by name, or database, host, port or service,
// protocol, and the composed keyword string.
class Tf_ConSetUpDB2 : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpDB2(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QLineEdit *EdDatabaseName = nullptr, *EdHostName = nullptr, *EdServiceName = nullptr, *EdProtocol = nullptr,
              *EdConnectionString = nullptr;
    QSpinBox *SePortNo = nullptr;
    QCheckBox *CbUseServiceName = nullptr;

private:
    void compose();
    void serviceSwitched();
    QLabel *m_portLabel = nullptr, *m_serviceLabel = nullptr;
};

// The setup dialog of a kind; nullptr for none.  The kinds this platform
// lacks, and kind 0 for a database without a client library here, get a
// dialog whose notice says so.
Tf_ConSetUp *CreateSetupDialog(TSetupForm form, QWidget *owner, TConnectionParams &working);
Tf_ConSetUp *CreateSetupDialog(int kind, qint32 databaseId, QWidget *owner, TConnectionParams &working);
