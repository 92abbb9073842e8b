/*
 * Picks a database client library from the numeric database id and opens a session with it. The
 * constructor of TConNative maps the id to a server type and refuses unknown ids; Connect gathers
 * the login, then either raises an error for a family without a client or stores the opened
 * session in m_session. CreateQuery hands that session to new queries, so Connect has to come
 * first.
 */
#include "connections/native.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"

TServerType NativeServerType(qint32 databaseId)
{
    struct Row
    {
        std::initializer_list<qint32> ids;
        TServerType type;
    };
    // Each id stands in one row, so the order of rows is free; 430, for example, gives PostgreSQL.
    // An id added here for a family without a client also needs that family in both
    // NativeClientMissing and Connect.
    static const Row table[] = {
        {{30, 200, 390}, TServerType::Oracle},
        {{40, 210, 380, 490}, TServerType::Sybase},
        {{50, 280, 350, 430, 500}, TServerType::PostgreSQL},
        {{60, 160, 480}, TServerType::SQLServer},
        {{90, 310, 450}, TServerType::Informix},
        {{120, 130, 270}, TServerType::InterBase},
        {{140, 240, 400, 410}, TServerType::MySQL},
        {{190, 290}, TServerType::DB2},
        {{330, 520}, TServerType::Firebird},
        {{600}, TServerType::SQLite},
    };
    for (const Row &row : table)
        for (qint32 id : row.ids)
            if (id == databaseId)
                return row.type;
    return TServerType::None;
}

QString NativeClientMissing(qint32 databaseId)
{
    QString family;
    switch (NativeServerType(databaseId)) {
    case TServerType::Oracle: family = QStringLiteral("Oracle"); break;
    case TServerType::Sybase: family = QStringLiteral("Sybase"); break;
    case TServerType::SQLServer: family = QStringLiteral("MS SQL Server"); break;
    case TServerType::Informix: family = QStringLiteral("Informix"); break;
    case TServerType::DB2: family = QStringLiteral("DB2"); break;
    // An empty result tells the caller there is nothing to report, either because the family has a
    // client or because the id is unknown.
    default: return {};
    }
    // The definition's own name when it is loaded, the server family otherwise.
    QString name = family;
    // The family name stays in use when no definitions are loaded, the id is not among them, or
    // its name is blank.
    if (tlist_sady *definitions = documentSettings().Definitions())
        if (const TModelDef *definition = definitions->FindDefinition(databaseId))
            if (!definition->Name().trimmed().isEmpty())
                name = definition->Name().trimmed();
    // The two-argument arg fills both places in one pass, so a "%2" inside a definition's name is
    // not replaced.
    return QStringLiteral("Pro databázi %1 nemá program na této platformě nativního klienta (%2); "
                          "připojte se přes \"ODBC\" nebo \"ODBC (MLW)\" s ovladačem ODBC této databáze.")
        .arg(name, family);
}

void SplitHostDatabase(const QString &conString, QString &host, QString &database)
{
    // Splitting at the last colon leaves earlier ones in the host: "srv:5433:sales" gives host
    // "srv:5433" and database "sales".
    const qsizetype colon = conString.lastIndexOf(u':');
    if (colon < 0) {
        host.clear();
        database = conString.trimmed();
    } else {
        host = conString.left(colon).trimmed();
        database = conString.mid(colon + 1).trimmed();
    }
}

TConNative::TConNative(TBRAO_Connection &owner) : TConnection(owner), m_type(NativeServerType(owner.DatabaseId()))
{
    // Throwing here means Connect never meets the type None.
    if (m_type == TServerType::None)
        throw EConnectionError(
            QStringLiteral("Nativní připojení k databázi s id %1 nelze přes tyto komponenty uskutečnit").arg(owner.DatabaseId()));
}

void TConNative::Connect()
{
    TNativeLogin login;
    login.ConString = Owner.GetParam(QStringLiteral("ConString"));
    login.UserName = Owner.UserName();
    login.Password = Owner.Password();
    // For the other families Port stays empty, which stands for the server's default.
    if (m_type == TServerType::MySQL || m_type == TServerType::PostgreSQL)
        login.Port = Owner.GetParam(QStringLiteral("Port")).trimmed();
    // Families without a client library here say which one they would load,
    // for which database, and what serves instead.
    QString library;
    switch (m_type) {
    case TServerType::Oracle: library = QStringLiteral("Chyba při načtení knihovny!"); break;
    case TServerType::Sybase: library = QStringLiteral("Chyba při načtení knihovny 'libsybdb.so'!"); break;
    case TServerType::SQLServer: library = QStringLiteral("Chyba při načtení knihovny 'libtdsodbc.so'!"); break;
    case TServerType::Informix: library = QStringLiteral("Chyba při načtení knihovny 'libifcli.so'!"); break;
    case TServerType::DB2: library = QStringLiteral("Chyba při načtení knihovny 'libdb2.so'!"); break;
    default: break;
    }
    // This comes before the check for an empty connection string, so a user of such a family
    // learns that the client is missing before being asked to fill anything in.
    if (!library.isEmpty())
        throw EConnectionError(library + u' ' + NativeClientMissing(Owner.DatabaseId()));
    // Blanks alone count as empty, but the string itself is passed on untrimmed.
    if (login.ConString.trimmed().isEmpty())
        throw EConnectionError(QStringLiteral("Připojovací řetězec je prázdný. Nelze se připojit k databázi."));
    // The families without a client have already thrown, so the default branch is not reached by
    // them. If an opener raises, the assignment does not happen and m_session keeps its former
    // value.
    switch (m_type) {
    case TServerType::PostgreSQL: m_session = OpenPostgreSQL(login); break;
    case TServerType::MySQL: m_session = OpenMariaDB(login); break;
    case TServerType::InterBase:
    case TServerType::Firebird: m_session = OpenFirebird(login); break;
    case TServerType::SQLite: m_session = OpenSQLite(login); break;
    default: break;
    }
}

// Before Connect and after Disconnect m_session is null, and the query would be given that null
// session.
std::unique_ptr<TBRAO_Query> TConNative::CreateQuery() { return std::make_unique<TBRAO_QueryNat>(m_session); }
