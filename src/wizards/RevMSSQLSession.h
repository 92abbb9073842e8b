#pragma once
// The MS SQL wizards without their windows: one session per connection kind
// (native client, ODBC, ADO).  Login opens the connection and reads the
// catalog; the connection stays open while logged in, because the build
// asks the server for the keys and indexes of single tables.  The owner
// list and the table list, the switches and the runs follow the forms.

#include "wizards/RevMSSQL.h"
#include "wizards/RevMSSQLQueries.h"
#include "wizards/wizard_common.h"

#include <functional>
#include <memory>

// What a connection of the MS SQL wizards is opened with.
struct TMssqlLogin
{
    QString Source;    // the server, the ODBC data source or the connection string
    QString UserName;
    QString Password;  // for the connection only: never stored
    int OdbcVersion = 2;
};

class TRevMSSQLSession : public TWizardSession
{
public:
    using TOpener = std::function<std::shared_ptr<INativeSession>(const TMssqlLogin &login)>;

    // Without an opener the kind's own connection is used: the ODBC kind
    // connects through the program's ODBC layer to a data source; the native
    // client and ADO have none on Linux, and a login says so.
    explicit TRevMSSQLSession(TMssqlKind kind, TOpener opener = {});

    // ---- what the form's controls hold
    QString Source;
    QString UserName;
    QString Password;
    int VersionIndex = 0;      // an item of VersionItems()
    int OdbcVersionIndex = 0;  // ODBC: "Verze 2", "Verze 3"
    bool LoadTriggers = true, LoadProcedures = true, LoadIndexes = true, LoadViews = true, LoadPermissions = false;

    // The lists changed (after a login, a logout, a choice of owner).
    std::function<void()> OnListsChanged;

    TMssqlKind Kind() const { return m_module.Kind; }
    static QStringList VersionItems(TMssqlKind kind);
    static int DefaultVersionIndex(TMssqlKind kind) { return kind == TMssqlKind::Ado ? 1 : 0; }
    quint8 GetVersion() const;
    // 170 for SQL Server 6.5, 60 for 7, 160 for 2000.
    static qint32 DatabaseIdOf(quint8 version);
    // What a login without a client of the kind says (empty for ODBC, whose
    // layer names what is missing).
    static QString MissingClientMessage(TMssqlKind kind);
    // The data-source names of the ODBC environment (user sources, then
    // system ones); raises the ODBC layer's error when unixODBC is missing.
    static QStringList OdbcDataSources();

    void Login();
    void Logout();
    TModel *Run();

    // ---- the owner list: "All users" first, then one entry per owner id
    struct TOwner
    {
        QString Name;
        qint32 Uid = 0;  // 0: every owner
    };
    const std::vector<TOwner> &Owners() const { return m_owners; }
    int ChosenOwner() const { return m_owner; }
    void ChooseOwner(int index);

    // ---- the table list: the user tables of the chosen owner, sorted
    int TableCount() const { return int(m_listed.size()); }
    QString TableItem(int index) const;
    bool IsSelected(int index) const { return m_listed[size_t(index)]->Selected; }
    void SetSelected(int index, bool selected) { m_listed[size_t(index)]->Selected = selected; }

    TRevBdeMSSQL &Reader() { return m_reader; }
    Tdma &DataModule() { return m_module; }

private:
    void fillOwnerList();
    void fillTableList(qint32 ownerUid);
    void disconnect();

    TOpener m_open;
    Tdma m_module;
    TRevBdeMSSQL m_reader;
    std::shared_ptr<INativeSession> m_session;
    std::vector<TOwner> m_owners;
    int m_owner = 0;
    std::vector<tSpTable *> m_listed;
};
