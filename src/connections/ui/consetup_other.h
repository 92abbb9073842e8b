#pragma once
// The setup dialogs of the kinds whose engines this platform lacks: DAO
// (MS Access), ADO, Oracle through ODAC, DBISAM local and remote, and the
// DBISAM table-password prompt.  They keep and read back their parameters
// as on the other platform, so that aliases move between the two; their
// notice says that connecting is not possible here.

#include "connections/dbisam_query.h"
#include "connections/ui/consetup.h"

class QGroupBox;
class QListWidget;
class QToolButton;

// Kinds 6 and 7.
class Tf_ConSetUpDAO : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpDAO(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QLineEdit *EdDatabaseName = nullptr, *EdWorkgroup = nullptr, *EdDbPwd = nullptr;
    QToolButton *SbSelectDir = nullptr, *SpeedButton1 = nullptr;
    // The file dialogs' filters and default suffixes.
    static const QString DatabaseFilter, WorkgroupFilter;
};

// Kind 5: the OLE DB connection string, typed (the data-link dialog of the
// other platform has no counterpart).
class Tf_ConSetUpAdo : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpAdo(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QPushButton *SbProperties = nullptr;
    QLineEdit *EdConString = nullptr;
};

// Kind 2: Oracle through a client (by its home) or directly over TCP/IP.
class Tf_ConSetUpOdac : public Tf_ConSetUpNat
{
    Q_OBJECT
public:
    Tf_ConSetUpOdac(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;
    void UpdateConnectionControls();

    QGroupBox *GbConnectionType = nullptr;
    QRadioButton *RbTCPIP = nullptr, *RbClient = nullptr;
    QLabel *LbHome = nullptr, *LbHost = nullptr, *LbPort = nullptr;
    QComboBox *CbHome = nullptr;
    QLineEdit *EdHost = nullptr, *EdPort = nullptr;
    // The registry's default home on the other platform; none here.
    QString DefaultHome;
};

// Kind 8: the folders that hold the tables.
class Tf_ConSetUpDBISAM : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpDBISAM(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QPushButton *SbAdd = nullptr, *SbDelete = nullptr;
    QListWidget *LbPaths = nullptr;
    // Adds a folder unless it is listed (letter case ignored); true when added.
    bool AddFolder(const QString &folder);
    void DeleteSelected();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshDelete();
};

// Kind 9: host and database, with a test of the server.
class Tf_ConSetUpDBISAMRemote : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpDBISAMRemote(QWidget *owner, TConnectionParams &working);
    void PrepareLogin(const QString &user, const QString &password) override;
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    static constexpr int RemotePort = 12005;
    QLineEdit *EdHost = nullptr, *EdUser = nullptr, *EdPwd = nullptr;
    QComboBox *CbDatabases = nullptr;
    QPushButton *SbConnect = nullptr, *SbDisconnect = nullptr;
    QLabel *LaStav = nullptr;
    bool TestConnected() const { return m_connected; }

    // The server test: without the engine it fails with the kind's error.
    void SbConnectClick();
    void SbDisconnectClick();
    void ShowConnectionState(bool connected);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_connected = true;  // so that the first ShowConnectionState(false) draws
};

// "Heslo k DBISAM tabulce".
class Tf_DBISAM_Login : public QDialog
{
    Q_OBJECT
public:
    explicit Tf_DBISAM_Login(QWidget *owner = nullptr);
    void Prepare(const QString &table);

    QLabel *LaTableName = nullptr;
    QLineEdit *EdPwd = nullptr;
    QPushButton *BbOk = nullptr, *BbCancel = nullptr;
};

// The prompt of TDBISAMPasswords through the dialog above.
class TDBISAMLoginPrompt : public IDBISAMPasswordPrompt
{
public:
    explicit TDBISAMLoginPrompt(QWidget *owner = nullptr) : Form(owner) {}
    bool AskPassword(const QString &table, QString &typed) override;
    void ShowInvalidPassword() override;
    Tf_DBISAM_Login Form;
};
