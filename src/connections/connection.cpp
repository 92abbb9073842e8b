/*
 * Carries a script's database access from settings to rows. The script object collects kind,
 * parameters, user and password; connecting makes the TConnection for the kind, which is given
 * that object as its owner, and DefineQuery then asks this connection for queries. While
 * connected, the setters refuse any changed value, so the settings keep describing the open
 * connection. The script object owns both the connection and the queries, and the RegisterMembers
 * functions translate script calls into calls of these methods, raising BRAO_Exception when the
 * state does not allow them.
 */
#include "connections/connection.h"

#include "connections/native.h"
#include "connections/odbc_kinds.h"
#include "connections/other_kinds.h"

namespace {

// These casts are unchecked. They hold only because each is used in handlers that its own class
// registers, so a handler must not be registered for another class.
TBRAO_Connection &dbo(TBRAO &o) { return static_cast<TBRAO_Connection &>(o); }
TBRAO_Query &query(TBRAO &o) { return static_cast<TBRAO_Query &>(o); }

// Must cover everything at which FromCommaText ends an unquoted item, or a line would come back in
// pieces. An empty line is quoted as well, since otherwise a list holding just that line would be
// written as empty text and read back as no lines.
bool needsQuotes(const QString &line)
{
    for (const QChar c : line)
        if (c == u' ' || c == u',' || c == u'"' || c.unicode() < 0x20)
            return true;
    return line.isEmpty();
}

} // namespace

// ------------------------------------------------------------------ params

int TConnectionParams::indexOf(const QString &name) const
{
    // The first matching line wins, so a later duplicate of a name is not seen by Value, SetValue
    // or Has. A line without "=" counts as a name with no value.
    for (int i = 0; i < m_lines.size(); ++i) {
        const qsizetype eq = m_lines[i].indexOf(u'=');
        const QString lineName = eq < 0 ? m_lines[i] : m_lines[i].left(eq);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A missing name, a line without "=" and an empty value all give an empty text; Has tells the
// first from the others. Only the first "=" divides, so "Opt=a=b" gives "a=b".
QString TConnectionParams::Value(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const qsizetype eq = m_lines[i].indexOf(u'=');
    return eq < 0 ? QString() : m_lines[i].mid(eq + 1);
}

// A changed line keeps its position but takes the letter case of the name given here; a new one
// goes to the end.
void TConnectionParams::SetValue(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    const QString line = name + u'=' + value;
    if (i >= 0)
        m_lines[i] = line;
    else
        m_lines << line;
}

bool TConnectionParams::IsSecretName(const QString &name)
{
    return name.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("DbPwd"), Qt::CaseInsensitive) == 0;
}

QString TConnectionParams::ToCommaText(const QStringList &lines)
{
    QStringList items;
    for (const QString &line : lines) {
        if (needsQuotes(line)) {
            QString q = line;
            q.replace(u'"', QStringLiteral("\"\""));
            items << u'"' + q + u'"';
        } else {
            items << line;
        }
    }
    return items.join(u',');
}

// The reverse of ToCommaText, and more lenient: items may also be separated by blanks alone. For
// example the text a "b ""c""",d gives the three items a, b "c" and d. A comma at the very end
// adds no empty item, and an unclosed quote runs to the end of the text.
QStringList TConnectionParams::FromCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i).unicode() <= 0x20)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row stand for one in the item; a single one ends the item.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            // A quote that does not begin the item is taken as an ordinary character.
            while (i < n && text.at(i) != u',' && text.at(i).unicode() > 0x20)
                item += text.at(i++);
        }
        items << item;
        skipBlanks();
        // Steps over one comma at most, so "a,,b" still yields an empty item between the two
        // commas.
        if (i < n && text.at(i) == u',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// ------------------------------------------------------------------- query

void TBRAO_QueryNat::SetActive(bool on)
{
    // Closing frees the rows but keeps the SQL text, so the query can be opened again.
    if (!on) {
        m_active = false;
        m_rows = {};
        m_row = 0;
        return;
    }
    // The query holds the session weakly, so it does not keep a closed database open. The lock
    // keeps the session alive while the statement runs.
    const std::shared_ptr<INativeSession> session = m_session.lock();
    if (!session)
        throw BRAO_Exception(QStringLiteral("Spojení s databází bylo uzavřeno."));
    // The row position and the active mark are set only after Run has returned. If it raises, the
    // query stays in the state it had before.
    m_rows = session->Run(m_sql);
    m_row = 0;
    m_active = true;
}

// Looks the column up by name on each call, ignoring letter case and blanks around the given name;
// of columns with equal names the first is read. An unknown column is reported before a missing
// row, so a wrong name shows even on an empty result.
TVariant TBRAO_QueryNat::GetFieldValue(const QString &name)
{
    qsizetype column = -1;
    for (qsizetype i = 0; i < m_rows.Columns.size() && column < 0; ++i)
        if (m_rows.Columns[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            column = i;
    if (column < 0)
        throw BRAO_Exception(QStringLiteral("Pole %1 neexistuje").arg(name));
    if (m_row >= m_rows.Rows.size())
        throw BRAO_Exception(QStringLiteral("Žádný další záznam"));
    // Relies on the session giving every row as many values as there are columns.
    return m_rows.Rows[m_row][size_t(column)];
}

void TBRAO_QueryNat::Next()
{
    // Stops one past the last row, which is the position GetEof reports as the end, so further
    // calls there change nothing.
    if (m_row < m_rows.Rows.size())
        ++m_row;
}

// The state checks sit in these handlers and not in the query classes, so C++ callers of SetActive
// or Next do not get them.
void TBRAO_Query::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    // The messages are captured by value, so that the handlers do not depend on this function's
    // locals.
    const QString notOpen = QStringLiteral("Query není otevřeno.");
    const QString cannotClosed = QStringLiteral("Nelze. Query není otevřeno.");
    reg.AddFunction(QStringLiteral("Open"), [](TBRAO &o, TVariant &v) {
        if (query(o).GetActive())
            throw BRAO_Exception(QStringLiteral("Nelze otevřít query. Query je již otevřené."));
        query(o).SetActive(true);
        v = query(o).GetActive();
    });
    reg.AddProcedure(QStringLiteral("Close"), [](TBRAO &o, TVariant &) {
        // Closing a closed query does nothing, whereas opening an open one raises.
        if (query(o).GetActive())
            query(o).SetActive(false);
    });
    reg.AddProcedure(QStringLiteral("Next"), [notOpen](TBRAO &o, TVariant &) {
        if (!query(o).GetActive())
            throw BRAO_Exception(notOpen);
        query(o).Next();
    });
    // Writing this property goes straight to SetActive without the check that Open makes. For a
    // TBRAO_QueryNat, writing true while it is open runs the statement again and returns to the
    // first row.
    reg.AddProperty(
        QStringLiteral("Active"), BRST_BOOL, [](TBRAO &o, TVariant &) { query(o).SetActive(ParamBoolean(1)); },
        [](TBRAO &o, TVariant &v) { v = query(o).GetActive(); });
    reg.AddProperty(
        QStringLiteral("SQL"), BRST_STRING,
        [](TBRAO &o, TVariant &) {
            // The text cannot change while the query is open, so what a script reads here belongs
            // to the rows it is reading.
            if (query(o).GetActive())
                throw BRAO_Exception(QStringLiteral("Nelze. Query je otevřeno."));
            query(o).SetSQL(ParamString(1));
        },
        [](TBRAO &o, TVariant &v) { v = query(o).GetSQL(); });
    reg.AddReadOnlyProperty(QStringLiteral("Eof"), BRST_BOOL, [notOpen](TBRAO &o, TVariant &v) {
        if (!query(o).GetActive())
            throw BRAO_Exception(notOpen);
        v = query(o).GetEof();
    });
    reg.AddFunctionTyped(QStringLiteral("GetFieldValue"), {BRST_STRING}, [cannotClosed](TBRAO &o, TVariant &v) {
        if (!query(o).GetActive())
            throw BRAO_Exception(cannotClosed);
        v = query(o).GetFieldValue(ParamString(1));
    });
    reg.AddFunctionTyped(QStringLiteral("GetFieldValue2"), {BRST_STRING}, [cannotClosed](TBRAO &o, TVariant &v) {
        if (!query(o).GetActive())
            throw BRAO_Exception(cannotClosed);
        v = query(o).GetFieldValue2(ParamString(1));
    });
    reg.AddProperty(
        QStringLiteral("UniDirectional"), BRST_BOOL, [](TBRAO &o, TVariant &) { query(o).SetUniDirectional(ParamBoolean(1)); },
        [](TBRAO &o, TVariant &v) { v = query(o).GetUniDirectional(); });
}

// ------------------------------------------------------------- connection

std::unique_ptr<TConnection> CreateConnection(TBRAO_Connection &owner)
{
    // The kind numbers must agree with the range that SetConnectionType accepts, 0 to
    // ConnectionKindCount - 1. A new kind needs a case here as well as a higher count, or
    // SetConnected will refuse it as invalid.
    switch (owner.ConnectionType()) {
    case ConnectionKindNative: return std::make_unique<TConNative>(owner);
    case 2: return std::make_unique<TConODAC>(owner);
    case 3: return std::make_unique<TConSdOdbc>(owner);
    case 4: return std::make_unique<TConMwOdbc>(owner);
    case 5: return std::make_unique<TConAdo>(owner);
    case 6: return std::make_unique<TConDAO35>(owner);
    case 7: return std::make_unique<TConDAO36>(owner);
    case 8: return std::make_unique<TConDBISAM>(owner);
    case 9: return std::make_unique<TConDBISAMR>(owner);
    case ConnectionKindNone: return std::make_unique<TConNone>(owner);
    default: return nullptr;
    }
}

TBRAO_Connection::TBRAO_Connection() = default;

TBRAO_Connection::~TBRAO_Connection()
{
    // Queries go before the connection that made them, so that none outlives it during
    // destruction.
    m_queries.clear();
    m_connection.reset();
}

void TBRAO_Connection::SetDatabaseId(qint32 id)
{
    // Writing the present value again is allowed while connected, here and in the setters below;
    // only a real change raises.
    if (m_connected && id != m_databaseId)
        throw BRAO_Exception(QStringLiteral("Nelze změnit typ databáze.\r\nDatabáze je připojena"));
    m_databaseId = id;
}

void TBRAO_Connection::SetConnectionType(int kind)
{
    if (m_connected && kind != m_kind)
        throw BRAO_Exception(QStringLiteral("Nelze změnit typ připojení.\r\nDatabáze je připojena"));
    if (kind < 0 || kind >= ConnectionKindCount)
        throw BRAO_Exception(QStringLiteral("Neplatný typ připojení."));
    m_kind = kind;
}

void TBRAO_Connection::SetParams(const QStringList &lines)
{
    // Compares the lists line by line, order and letter case included, so the same parameters in
    // another order count as a change.
    if (m_connected && lines != m_params.Lines())
        throw BRAO_Exception(QStringLiteral("Nelze změnit parametry připojení. Databáze je připojena"));
    m_params.SetLines(lines);
}

void TBRAO_Connection::SetUserName(const QString &name)
{
    if (m_connected && name != m_userName)
        throw BRAO_Exception(QStringLiteral("Nelze změnit uživatele. Databáze je připojena"));
    m_userName = name;
}

void TBRAO_Connection::SetPassword(const QString &password)
{
    if (m_connected && password != m_password)
        throw BRAO_Exception(QStringLiteral("Nelze změnit heslo. Databáze je připojena"));
    m_password = password;
}

// Replaces the password set on this object and the one in the "Password" parameter, since a
// connection may have been given either. Empty ones are skipped, because replacing an empty text
// would insert the mask between the characters.
QString TBRAO_Connection::Masked(const QString &text) const
{
    QString r = text;
    if (!m_password.isEmpty())
        r.replace(m_password, QStringLiteral("*****"));
    const QString stored = m_params.Value(QStringLiteral("Password"));
    if (!stored.isEmpty())
        r.replace(stored, QStringLiteral("*****"));
    return r;
}

void TBRAO_Connection::SetConnected(bool on)
{
    if (!on) {
        // The connection is told to disconnect while it still exists and is destroyed afterwards.
        // The queries stay in m_queries, so pointers given out by DefineQuery remain valid, though
        // the queries may no longer be able to read.
        if (m_connection) {
            m_connection->Disconnect();
            m_connected = false;
            m_connection.reset();
        }
        m_connected = false;
        return;
    }
    // Connecting again starts from a closed connection.
    if (m_connection)
        SetConnected(false);
    try {
        // The connection gets this object as its owner, so all settings must be in place before
        // this call.
        m_connection = CreateConnection(*this);
        if (!m_connection)
            throw BRAO_Exception(QStringLiteral("Neplatný typ připojení"));
        m_connection->Connect();
        // Set only once Connect has returned: the handlers that use the connection take this mark
        // as proof that m_connection is not null.
        m_connected = true;
    } catch (const EBrindleError &e) {
        // A failed attempt leaves the object disconnected, so the script can correct the settings
        // and try again.
        m_connection.reset();
        m_connected = false;
        // What a client library says may quote what it was given.
        throw EConnectionError(Masked(e.message()));
    }
}

// The returned query belongs to this object and lives until the object is destroyed, so the caller
// must not delete it. A null text leaves the SQL as the new query has it, to be set later.
TBRAO_Query *TBRAO_Connection::DefineQuery(const QString *text)
{
    if (!m_connected || !m_connection)
        throw BRAO_Exception(QStringLiteral("Nelze vytvořit query. Nejste připojení k databázi"));
    std::unique_ptr<TBRAO_Query> q = m_connection->CreateQuery();
    if (!q)
        throw BRAO_Exception(QStringLiteral("Tento typ připojení nečte z databáze: query nelze vytvořit."));
    if (text)
        q->SetSQL(*text);
    m_queries.push_back(std::move(q));
    return m_queries.back().get();
}

void TBRAO_Connection::ClearCombos()
{
    Combo1Values.clear();
    Combo2Values.clear();
    // With -1 the selected value reads as Null.
    Combo1Selected = Combo2Selected = -1;
}

void TBRAO_Connection::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO2::RegisterMembers(reg);
    reg.AddProperty(
        QStringLiteral("EnableOnComboChange"), BRST_BOOL, [](TBRAO &o, TVariant &) { dbo(o).EnableOnComboChange = ParamBoolean(1); },
        [](TBRAO &o, TVariant &v) { v = dbo(o).EnableOnComboChange; });
    reg.AddWriteOnlyProperty(QStringLiteral("Combo1Name"), BRST_STRING, [](TBRAO &o, TVariant &) { dbo(o).Combo1Name = ParamString(1); });
    reg.AddWriteOnlyProperty(QStringLiteral("Combo2Name"), BRST_STRING, [](TBRAO &o, TVariant &) { dbo(o).Combo2Name = ParamString(1); });
    auto selected = [](const QStringList &values, int index) {
        // The index is checked on each read, so a selection that does not fit the list gives Null
        // instead of reading outside it.
        return index >= 0 && index < values.size() ? TVariant(values[index]) : TVariant::Null();
    };
    reg.AddReadOnlyProperty(QStringLiteral("Combo1SelectedValue"), BRST_STRING,
                            [selected](TBRAO &o, TVariant &v) { v = selected(dbo(o).Combo1Values, dbo(o).Combo1Selected); });
    reg.AddReadOnlyProperty(QStringLiteral("Combo2SelectedValue"), BRST_STRING,
                            [selected](TBRAO &o, TVariant &v) { v = selected(dbo(o).Combo2Values, dbo(o).Combo2Selected); });
    // Picks the first equal value without regard to letter case. If none matches, the selection
    // stays as it was, so a script has to add the values before it names the default.
    auto pick = [](const QStringList &values, int &index, const QString &value) {
        for (int i = 0; i < values.size(); ++i)
            if (values[i].compare(value, Qt::CaseInsensitive) == 0) {
                index = i;
                return;
            }
    };
    reg.AddWriteOnlyProperty(QStringLiteral("Combo1DefaultValue"), BRST_STRING,
                             [pick](TBRAO &o, TVariant &) { pick(dbo(o).Combo1Values, dbo(o).Combo1Selected, ParamString(1)); });
    reg.AddWriteOnlyProperty(QStringLiteral("Combo2DefaultValue"), BRST_STRING,
                             [pick](TBRAO &o, TVariant &) { pick(dbo(o).Combo2Values, dbo(o).Combo2Selected, ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Combo1AddValue"), {BRST_STRING}, [](TBRAO &o, TVariant &) { dbo(o).Combo1Values << ParamString(1); });
    reg.AddProcedureTyped(QStringLiteral("Combo2AddValue"), {BRST_STRING}, [](TBRAO &o, TVariant &) { dbo(o).Combo2Values << ParamString(1); });
    for (int twice = 0; twice < 2; ++twice)
        reg.AddProperty(
            QStringLiteral("DatabaseId"), BRST_INT, [](TBRAO &o, TVariant &) { dbo(o).SetDatabaseId(ParamInteger(1)); },
            [](TBRAO &o, TVariant &v) { v = int(dbo(o).DatabaseId()); });
    reg.AddProperty(
        QStringLiteral("ConnectionType"), BRST_INT, [](TBRAO &o, TVariant &) { dbo(o).SetConnectionType(ParamInteger(1)); },
        [](TBRAO &o, TVariant &v) { v = dbo(o).ConnectionType(); });
    reg.AddProperty(
        QStringLiteral("Connected"), BRST_BOOL, [](TBRAO &o, TVariant &) { dbo(o).SetConnected(ParamBoolean(1)); },
        [](TBRAO &o, TVariant &v) { v = dbo(o).Connected(); });
    // Scripts read the parameters without their secrets; what they write
    // keeps the secrets the list already holds.
    reg.AddProperty(
        QStringLiteral("Params"), BRST_STRING,
        [](TBRAO &o, TVariant &) {
            QStringList lines = TConnectionParams::FromCommaText(ParamString(1));
            // A temporary list serves to look names up by the rules of TConnectionParams, without
            // letter case.
            TConnectionParams written;
            written.SetLines(lines);
            for (const QString &line : dbo(o).Params().Lines()) {
                const QString name = line.section(u'=', 0, 0);
                // A secret the script did not mention is carried over, because the script could
                // not have seen it when reading. One it did write wins: with "Password=old"
                // stored, writing "Password=" replaces that line, while leaving the name out keeps
                // "old".
                if (TConnectionParams::IsSecretName(name) && !written.Has(name))
                    lines << line;
            }
            // Goes through SetParams, so a change is still refused while connected.
            dbo(o).SetParams(lines);
        },
        [](TBRAO &o, TVariant &v) {
            QStringList shown;
            // The lines are filtered before they are joined, so a secret holding commas or quotes
            // is left out as a whole.
            for (const QString &line : dbo(o).Params().Lines())
                if (!TConnectionParams::IsSecretName(line.section(u'=', 0, 0)))
                    shown << line;
            v = TConnectionParams::ToCommaText(shown);
        });
    reg.AddProperty(
        QStringLiteral("UserName"), BRST_STRING, [](TBRAO &o, TVariant &) { dbo(o).SetUserName(ParamString(1)); },
        [](TBRAO &o, TVariant &v) { v = dbo(o).UserName(); });
    reg.AddWriteOnlyProperty(QStringLiteral("Password"), BRST_STRING, [](TBRAO &o, TVariant &) { dbo(o).SetPassword(ParamString(1)); });
    // Returns the state after the attempt; a failure arrives as an exception from SetConnected and
    // not as false.
    reg.AddFunction(QStringLiteral("Connect"), [](TBRAO &o, TVariant &v) {
        dbo(o).SetConnected(true);
        v = dbo(o).Connected();
    });
    reg.AddProcedure(QStringLiteral("Disconnect"), [](TBRAO &o, TVariant &) { dbo(o).SetConnected(false); });
    reg.AddFunctionTyped(QStringLiteral("DefineQuery"), std::vector<quint8>{},
                         [](TBRAO &o, TVariant &v) { v = GetDispatch(dbo(o).DefineQuery(nullptr)); });
    // Registered beside the form without arguments, so a script may give the SQL at once or set it
    // later.
    reg.AddFunctionTyped(QStringLiteral("DefineQuery"), {BRST_STRING}, [](TBRAO &o, TVariant &v) {
        const QString text = ParamString(1);
        v = GetDispatch(dbo(o).DefineQuery(&text));
    });
    // Reads Connected alone, since SetConnected marks the object connected only with a connection
    // in place.
    auto needConnection = [](TBRAO_Connection &c) -> TConnection & {
        if (!c.Connected())
            throw BRAO_Exception(QStringLiteral("Databáze není připojena"));
        return *c.m_connection;
    };
    reg.AddFunctionTyped(QStringLiteral("Property"), {BRST_STRING}, [needConnection](TBRAO &o, TVariant &v) {
        const QString name = ParamString(1);
        // Names are passed in upper case, so each kind compares against one spelling, while the
        // message quotes the name as the script wrote it.
        v = needConnection(dbo(o)).GetProperty(name.toUpper());
        // Empty means that the kind does not know the name. A property that exists but has no
        // value must answer Null, or it would be reported as unknown here.
        if (v.IsEmpty())
            throw BRAO_Exception(u'\'' + name + QStringLiteral("' je neplatný název property."));
    });
    auto execute = [needConnection](TBRAO &o, TVariant &v, const QString &argument) {
        const QString command = ParamString(1);
        // The same convention applies to commands: one without a result still has to return
        // something other than Empty. Only the command is put in upper case; the argument is
        // passed as written.
        v = needConnection(dbo(o)).Execute(command.toUpper(), argument);
        if (v.IsEmpty())
            throw BRAO_Exception(u'\'' + command + QStringLiteral("' je neplatný název příkazu."));
    };
    // Without a second argument the command gets an empty text, so a kind cannot tell this from an
    // empty argument given by the script.
    reg.AddFunctionTyped(QStringLiteral("Execute"), {BRST_STRING}, [execute](TBRAO &o, TVariant &v) { execute(o, v, QString()); });
    reg.AddFunctionTyped(QStringLiteral("Execute"), {BRST_STRING, BRST_STRING},
                         [execute](TBRAO &o, TVariant &v) { execute(o, v, ParamString(2)); });
}
