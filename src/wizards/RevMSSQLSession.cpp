/*
 * Takes an MS SQL import from login to finished model. Login opens a connection through the stored
 * opener, lends it to the data module as a plain pointer and has the module fill the reader's
 * records; the owner and table lists are then derived from these records. The table list holds
 * pointers into the records, so the two are cleared and rebuilt together. Run builds a model over
 * the same connection and therefore needs a successful Login first.
 */
#include "wizards/RevMSSQLSession.h"

#include "connections/odbc_kinds.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QSet>

namespace {

std::shared_ptr<INativeSession> OpenOdbc(const TMssqlLogin &login)
{
    const QString source = login.Source.trimmed();
    if (source.isEmpty())
        throw EConnectionError(QStringLiteral("Není vybrán zdroj dat ODBC (DSN). Nelze se připojit k databázi."));
    // Raises the loader's message naming the library and its package when
    // unixODBC is not installed.
    auto session = std::make_shared<TOdbcRowsSession>();
    // Any login value other than 3 means ODBC 2. The version goes in before the environment is
    // activated, because ODBC wants it declared before a connection handle is allocated.
    session->Env.Verze = login.OdbcVersion == 3 ? TOdbcVerze::OdbcVer3 : TOdbcVerze::OdbcVer2;
    session->Env.SetActive(true);
    session->Connect.SetActive(true);
    session->Connect.Source = source;
    session->Connect.User = login.UserName;
    session->Connect.Password = login.Password;
    session->Connect.EnsureConnected();
    return session;
}

} // namespace

QStringList TRevMSSQLSession::OdbcDataSources()
{
    // A separate environment, so the sources can be listed before any login and without touching
    // an open connection.
    TOdbcEnv env;
    env.SetActive(true);
    QStringList names = env.DataSources();
    env.SetActive(false);
    return names;
}

TRevMSSQLSession::TRevMSSQLSession(TMssqlKind kind, TOpener opener) : m_open(std::move(opener)), m_module(kind)
{
    if (!m_open && kind == TMssqlKind::Odbc)
        m_open = OpenOdbc;
    // With this last fallback m_open is never empty and Login can call it unchecked. The missing
    // client is thus reported at login, through the same failure path as a refused connection, and
    // not when the session is created.
    if (!m_open)
        m_open = [kind](const TMssqlLogin &) -> std::shared_ptr<INativeSession> {
            throw EConnectionError(MissingClientMessage(kind));
        };
    VersionIndex = DefaultVersionIndex(kind);
    // The handler captures this, so the session must stay at its address for as long as its reader
    // may log.
    m_reader.OnLog = [this](TRevBdeMSSQL &, const QString &text) { log(text); };
}

QStringList TRevMSSQLSession::VersionItems(TMssqlKind kind)
{
    switch (kind) {
    case TMssqlKind::Native: return {QStringLiteral("6.5"), QStringLiteral("7")};
    case TMssqlKind::Odbc: return {QStringLiteral("6.5"), QStringLiteral("7"), QStringLiteral("2000 (zastaralé)")};
    case TMssqlKind::Ado: return {QStringLiteral("7"), QStringLiteral("2000 (zastaralé)")};
    }
    return {};
}

quint8 TRevMSSQLSession::GetVersion() const
{
    const int count = int(VersionItems(Kind()).size());
    // An index outside the list, such as -1 for no choice, gives version 0.
    if (VersionIndex < 0 || VersionIndex >= count)
        return 0;
    // The ADO list has no 6.5 item, so its positions are one behind the version codes: item 0,
    // "7", becomes 1 and item 1 becomes 2.
    return quint8(Kind() == TMssqlKind::Ado ? VersionIndex + 1 : VersionIndex);
}

qint32 TRevMSSQLSession::DatabaseIdOf(quint8 version)
{
    switch (version) {
    case 0: return 170;
    case 1: return 60;
    default: return 160;
    }
}

QString TRevMSSQLSession::MissingClientMessage(TMssqlKind kind)
{
    switch (kind) {
    case TMssqlKind::Native:
        return QStringLiteral("Nativní klient MS SQL Serveru (SQLDirect) není v Linuxu k dispozici; použijte připojení přes ODBC.");
    case TMssqlKind::Odbc: return QString();  // the ODBC layer says what is missing
    case TMssqlKind::Ado:
        return QStringLiteral("ADO a zprostředkovatelé OLE DB nejsou v Linuxu k dispozici; použijte připojení přes ODBC.");
    }
    return {};
}

void TRevMSSQLSession::disconnect()
{
    // The module does not own the connection, so its pointer is cleared before the owner lets go.
    // With no connection open both steps do nothing.
    m_module.Session = nullptr;
    m_session.reset();
}

void TRevMSSQLSession::Login()
{
    setState(TWizardState::Busy);
    // The version is fixed here for the whole login; Run takes it from the module, so a later
    // change of VersionIndex has no effect until the next Login.
    m_module.Version = GetVersion();
    m_reader.ClearRecords();
    m_listed.clear();
    m_owners.clear();
    if (OnListsChanged)
        OnListsChanged();
    try {
        log(QStringLiteral("Připojuji se k databázi"));
        m_session = m_open(TMssqlLogin{Source, UserName, Password, OdbcVersionIndex == 1 ? 3 : 2});
        m_module.Session = m_session.get();
        log(QStringLiteral("Připojeno k databázi"));
        m_module.LoadSystemTables(m_reader);
        userPrompt().processEvents();
        // Both lists come after the catalog is loaded, since they are built from its records.
        // Owner 0 matches the "All users" entry that fillOwnerList has just chosen.
        fillOwnerList();
        fillTableList(0);
    } catch (...) {
        // No connection outlives a failed login: the next one must not read
        // the database of this one.
        disconnect();
        // The failure may have come halfway through the catalog, so records already read are
        // dropped along with the lists pointing at them.
        m_reader.ClearRecords();
        m_listed.clear();
        m_owners.clear();
        setState(TWizardState::LoggedOut);
        log(CurrentErrorMessage());
        if (OnListsChanged)
            OnListsChanged();
        throw;
    }
    setState(TWizardState::LoggedIn);
    if (OnListsChanged)
        OnListsChanged();
}

void TRevMSSQLSession::Logout()
{
    log(QStringLiteral("Odpojuji se od databáze"));
    disconnect();
    log(QStringLiteral("Odpojeno od databáze"));
    m_reader.ClearRecords();
    m_listed.clear();
    m_owners.clear();
    setState(TWizardState::LoggedOut);
    if (OnListsChanged)
        OnListsChanged();
}

void TRevMSSQLSession::fillOwnerList()
{
    m_owners = {{QStringLiteral("All users"), 0}};
    // Starting with 0 in the set keeps a record with Uid 0 from adding a second entry for "every
    // owner". Uids 5, 1, 5 give "All users", 5, 1: the order of first appearance. Records of every
    // object type count, so an owner without user tables is listed too.
    QSet<qint32> seen{0};
    for (const tSpTable &t : m_reader.TableRecords)
        if (!seen.contains(t.Uid)) {
            seen.insert(t.Uid);
            m_owners.push_back({t.TableOwner, t.Uid});
        }
    m_owner = 0;
}

void TRevMSSQLSession::fillTableList(qint32 ownerUid)
{
    m_listed.clear();
    for (tSpTable &t : m_reader.TableRecords) {
        // Every record is reset, not just the listed ones, so choosing an owner discards earlier
        // manual marks and leaves other owners' tables unselected.
        t.Selected = false;
        if (t.ObjType == u"U" && (ownerUid == 0 || t.Uid == ownerUid)) {
            t.Selected = true;
            m_listed.push_back(&t);
        }
    }
    std::stable_sort(m_listed.begin(), m_listed.end(), [](const tSpTable *a, const tSpTable *b) {
        return QStringLiteral("%1.%2.%3").arg(a->TableQualifier, a->TableOwner, a->TableName).compare(
                   QStringLiteral("%1.%2.%3").arg(b->TableQualifier, b->TableOwner, b->TableName), Qt::CaseInsensitive)
               < 0;
    });
}

void TRevMSSQLSession::ChooseOwner(int index)
{
    if (index < 0 || index >= int(m_owners.size()))
        return;
    m_owner = index;
    fillTableList(m_owners[size_t(index)].Uid);
    if (OnListsChanged)
        OnListsChanged();
}

QString TRevMSSQLSession::TableItem(int index) const
{
    // There is no range check: the index must lie between 0 and TableCount() - 1.
    const tSpTable *t = m_listed[size_t(index)];
    return QStringLiteral("%1.%2.%3").arg(t->TableQualifier, t->TableOwner, t->TableName);
}

TModel *TRevMSSQLSession::Run()
{
    setState(TWizardState::Busy);
    // The switches are copied at each run, so they can be changed between runs without a new
    // login.
    m_reader.LoadTriggers = LoadTriggers;
    m_reader.LoadProcedures = LoadProcedures;
    m_reader.LoadViews = LoadViews;
    m_reader.LoadIndexes = LoadIndexes;
    m_reader.LoadPermissions = LoadPermissions;
    TModel *adopted = nullptr;
    try {
        std::unique_ptr<TModel> model = NewWizardModel(DatabaseIdOf(m_module.Version), 10);
        m_reader.DataModule = &m_module;
        m_reader.Model = model.get();
        m_reader.OwnerFilter = m_owner > 0;
        m_reader.OwnerName = m_owner > 0 ? m_owners[size_t(m_owner)].Name : m_owners.empty() ? QString() : m_owners.front().Name;
        m_reader.Run();
        // The reader only borrows the model; its pointer is cleared before ownership moves on.
        m_reader.Model = nullptr;
        adopted = AdoptWizardModel(std::move(model));
    } catch (...) {
        // The model of a failed build goes with the unique pointer.
        m_reader.Model = nullptr;
        log(CurrentErrorMessage());
        // A failed build returns to the logged-in state: connection, lists and marks remain, and
        // Run can be called again.
        setState(TWizardState::LoggedIn);
        throw;
    }
    log(QStringLiteral("Zpracování ukončeno"));
    setState(TWizardState::LoggedIn);
    return adopted;
}
