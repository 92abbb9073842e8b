/*
 * Drives the OLE DB wizard through its states: Login opens a source and fills m_reader, Run builds
 * a model from those records, and Logout empties them. No connection outlives Login, so Run works
 * on the records in memory and can be repeated.
 */
#include "wizards/RevAdoSession.h"

#include "document/model.h"
#include "model/prompt.h"

TRevAdoSession::TRevAdoSession(TOpener opener) : m_open(std::move(opener))
{
    // An empty opener is replaced by one that throws, so Login's catch logs the message and ends
    // logged out.
    if (!m_open)
        m_open = [](const QString &, const QString &, const QString &) -> std::unique_ptr<IAdoSchemaSource> {
            throw EConnectionError(MissingClientMessage());
        };
    // The callback keeps this, so it works only while the session stays at its address.
    m_reader.OnLog = [this](const QString &text) { log(text); };
}

QString TRevAdoSession::MissingClientMessage()
{
    return QStringLiteral("ADO a zprostředkovatelé OLE DB nejsou v Linuxu k dispozici.");
}

bool TRevAdoSession::Login()
{
    setState(TWizardState::Busy);
    log(QStringLiteral("Připojuji se k databázi"));
    m_reader.Clear();
    bool read = false;
    {
        // The inner block destroys the source before the disconnected line is logged and the state
        // changes.
        std::unique_ptr<IAdoSchemaSource> source;
        try {
            userPrompt().processEvents();
            source = m_open(ConnectionString, UserName, Password);
            log(QStringLiteral("Připojeno se k databázi"));
            userPrompt().processEvents();
            m_reader.LoadTables(*source);
            m_reader.LoadSchemaRowsets(*source);
            read = true;
        } catch (...) {
            // A rowset that could not be read leaves the catalog incomplete:
            // no model is built from it.
            log(CurrentErrorMessage());
            m_reader.Clear();
        }
        log(QStringLiteral("Odpojuji se od databáze"));
    }
    log(QStringLiteral("Odpojeno od databáze"));
    setState(read ? TWizardState::LoggedIn : TWizardState::LoggedOut);
    return read;
}

void TRevAdoSession::Logout()
{
    setState(TWizardState::Busy);
    userPrompt().processEvents();
    m_reader.Clear();
    setState(TWizardState::LoggedOut);
}

TModel *TRevAdoSession::Run()
{
    setState(TWizardState::Busy);
    TModel *adopted = nullptr;
    try {
        std::unique_ptr<TModel> model = NewWizardModel(180, 10);
        m_reader.Model = model.get();
        m_reader.Run();
        // The reader only borrows the model, so its pointer is dropped before ownership moves on.
        m_reader.Model = nullptr;
        adopted = AdoptWizardModel(std::move(model));
    } catch (...) {
        m_reader.Model = nullptr;
        setState(TWizardState::LoggedIn);
        throw;
    }
    setState(TWizardState::LoggedIn);
    return adopted;
}
