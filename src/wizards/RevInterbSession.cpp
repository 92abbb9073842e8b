/*
 * Reads an InterBase catalog into memory once and builds models from it afterwards. Login fills
 * the reader's records over a connection it then lets go, Run turns them into a new model without
 * a connection, and Logout drops them. The reader is shared by all three, so Run needs a Login
 * before it.
 */
#include "wizards/RevInterbSession.h"

#include "document/model.h"

#include <QElapsedTimer>
#include <QTime>

TRevNatInterbSession::TRevNatInterbSession(TOpener opener) : m_open(std::move(opener))
{
    if (!m_open)
        m_open = [](const TNativeLogin &login) { return OpenFirebird(login); };
    // The callback captures this, so it is valid only while the session stays at the same address.
    m_reader.OnLog = [this](tRevInterb &, const QString &text) { log(text); };
}

QStringList TRevNatInterbSession::VersionItems()
{
    return {QStringLiteral("Interbase 4"), QStringLiteral("Interbase 5"), QStringLiteral("Interbase 6 SQL 1"),
            QStringLiteral("Interbase 6 SQL 3 (zastaralé)")};
}

qint32 TRevNatInterbSession::DatabaseIdOf(quint8 version)
{
    switch (version) {
    case 0: return 10;
    case 1: return 80;
    case 2: return 130;
    default: return 120;
    }
}

quint8 TRevNatInterbSession::GetVersion() const
{
    // Index 1 and an index outside 0 to 3, such as -1 for no choice, give version 1 and so
    // database id 80.
    switch (VersionIndex) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return 1;
    }
}

void TRevNatInterbSession::Login()
{
    setState(TWizardState::Busy);
    m_reader.Clear();
    // Declared outside the try so the handler can tell a failed open (still null) from a failed
    // read, and logs a disconnect only for the latter.
    std::shared_ptr<INativeSession> session;
    try {
        log(QStringLiteral("Připojuji se k databázi"));
        session = m_open(TNativeLogin{DatabasePath, QString(), UserName, Password});
        log(QStringLiteral("Připojeno k databázi"));
        m_reader.Version = GetVersion();
        m_reader.LoadSystemTables(*session);
    } catch (...) {
        // What was read stays out of sight: the next login starts afresh.
        m_reader.Clear();
        setState(TWizardState::LoggedOut);
        if (session) {
            log(QStringLiteral("Odpojuji se od databáze"));
            session.reset();
            log(QStringLiteral("Odpojeno od databáze"));
        }
        throw;
    }
    setState(TWizardState::LoggedIn);
    log(QStringLiteral("Odpojuji se od databáze"));
    session.reset();
    log(QStringLiteral("Odpojeno od databáze"));
}

void TRevNatInterbSession::Logout()
{
    m_reader.Clear();
    setState(TWizardState::LoggedOut);
}

TModel *TRevNatInterbSession::Run()
{
    setState(TWizardState::Busy);
    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("Začínám"));
    TModel *adopted = nullptr;
    try {
        std::unique_ptr<TModel> model = NewWizardModel(DatabaseIdOf(GetVersion()), 8);
        m_reader.Model = model.get();
        m_reader.LoadCollation = LoadCollation;
        m_reader.LoadCharacterSet = LoadCharacterSet;
        m_reader.LoadIndexes = LoadIndexes;
        m_reader.LoadTriggers = LoadTriggers;
        m_reader.LoadProcedures = LoadProcedures;
        m_reader.LoadViews = LoadViews;
        m_reader.LoadPermissions = LoadPermissions;
        // Taken again from VersionIndex, so a choice changed since the login applies here and
        // agrees with the database id above.
        m_reader.Version = GetVersion();
        m_reader.Run();
        m_reader.Model = nullptr;
        adopted = AdoptWizardModel(std::move(model));
    } catch (...) {
        // The model of a failed run goes with the unique pointer: no model
        // stays behind without a window.
        m_reader.Model = nullptr;
        // Unwinding has already freed the model, so these pointers dangle; they are overwritten
        // without being followed.
        for (tRelations &t : m_reader.Relations)
            t.Entity = nullptr;
        setState(TWizardState::LoggedIn);
        throw;
    }
    // The entities now belong to the adopted model, whose lifetime the session does not control.
    for (tRelations &t : m_reader.Relations)
        t.Entity = nullptr;
    log(QTime::fromMSecsSinceStartOfDay(int(clock.elapsed())).toString(QStringLiteral("HH:mm:ss.zzz")));
    setState(TWizardState::LoggedIn);
    return adopted;
}
