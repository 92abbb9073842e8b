#pragma once
// The program's own ODBC components over the driver manager of odbc.h: an
// environment, a connection, and a statement that runs one SQL text and
// reads its rows column by column into typed values.  Handles are the
// driver manager's pointers; each component frees what it allocated.
//
// Every return code is checked: a failure raises EOdbcError (EOdbcConnectError
// for connecting and fetching) whose message is the driver's diagnostics of
// the handle that failed, never a box.  Values are read whole, however long,
// texts as wide characters, and NULL is told from an empty value.
//
// Each component holds a load of the libraries (LoadOdbc) while it lives, so
// creating one on a machine without unixODBC raises the clear error of odbc.h.

#include "connections/odbc.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

// The ODBC behaviour asked of the driver manager.
enum class TOdbcVerze { OdbcVer2, OdbcVer3 };

// Handle types, as ODBC numbers them.
enum TOdbcHandleType : short { OdbcHandleEnv = 1, OdbcHandleDbc = 2, OdbcHandleStmt = 3 };

// One diagnostic record of a handle.
struct TOdbcDiagRecord
{
    QString State;
    int NativeError = 0;
    QString Message;
};

// Every diagnostic record the handle holds now.
std::vector<TOdbcDiagRecord> ReadOdbcDiagnostics(TOdbcHandleType type, void *handle);
// Their messages, each followed by a carriage return.
QString GetOdbcDiagnostics(TOdbcHandleType type, void *handle);

// A data source as the driver manager lists it.
struct TOdbcSource
{
    QString Name;
    QString Description;  // the driver's name
    bool System = false;  // from the system's list rather than the user's
};

class TOdbcConnect;
class TOdbcSTMT;

class TOdbcEnv
{
public:
    TOdbcEnv();
    ~TOdbcEnv();
    TOdbcEnv(const TOdbcEnv &) = delete;
    TOdbcEnv &operator=(const TOdbcEnv &) = delete;

    // On: allocates the handle, sets the version, reads the data sources.
    // Setting the current value does nothing.
    bool Active() const { return m_handle != nullptr; }
    void SetActive(bool on);
    void *Handle() const { return m_handle; }
    TOdbcVerze Verze = TOdbcVerze::OdbcVer2;

    // The data-source names read at the last activation (user sources, then
    // system ones), and the same with their drivers.
    const QStringList &DataSources() const { return m_names; }
    const std::vector<TOdbcSource> &Sources() const { return m_sources; }
    void ReadDataSources();

private:
    friend class TOdbcConnect;
    TOdbcLibraryUse m_library;
    void *m_handle = nullptr;
    QStringList m_names;
    std::vector<TOdbcSource> m_sources;
    // The connections on this environment: they lose their handles before
    // the environment's goes, and forget it when it is destroyed.
    std::vector<TOdbcConnect *> m_connections;
};

class TOdbcConnect
{
public:
    explicit TOdbcConnect(TOdbcEnv *env = nullptr);
    ~TOdbcConnect();
    TOdbcConnect(const TOdbcConnect &) = delete;
    TOdbcConnect &operator=(const TOdbcConnect &) = delete;

    // Not owned; forgotten when it is destroyed.
    TOdbcEnv *OdbcEnv() const { return m_env; }
    void SetOdbcEnv(TOdbcEnv *env);
    QString Source, User, Password;

    // On: allocates the handle (activating the environment first).
    bool Active() const { return m_handle != nullptr; }
    void SetActive(bool on);
    void *Handle() const { return m_handle; }
    bool Connected() const { return m_connected; }

    // SQLConnect with the three values, each passed as it stands.
    void Connect(const QString &source, const QString &user, const QString &password);
    // SQLDriverConnect with a whole connection string (no prompt).
    void DriverConnect(const QString &connectionString);
    void EnsureConnected();
    // Disconnects; the handle stays allocated.
    void Disconnect();

private:
    friend class TOdbcEnv;
    friend class TOdbcSTMT;
    void freeStatements();
    TOdbcLibraryUse m_library;
    TOdbcEnv *m_env = nullptr;
    void *m_handle = nullptr;
    bool m_connected = false;
    // The statements on this connection: disconnecting frees their handles
    // (the driver manager does so too), so they are told first.
    std::vector<TOdbcSTMT *> m_statements;
};

// How a column's value was read.
enum class TOdbcValueKind : quint8 {
    Text,     // characters, binary data as the driver writes it, and every type not listed below
    Integer,  // the integer types, read as 64-bit values
    Decimal,  // NUMERIC and DECIMAL: exact text; Integer set when the text is a whole number that fits
    Real,     // REAL, FLOAT, DOUBLE
    Date,     // DATE: Date
    Time,     // TIME: Time (and the text with its fraction)
    DateTime, // TIMESTAMP: Date and Time
    Bit       // BIT: Bit and Integer 0 or 1
};

// One result column and its value in the current row.
struct TMyField
{
    QString Name;
    quint16 Column = 0;  // from 1
    short SqlType = 0;   // the ODBC SQL type as described
    quint64 Size = 0;
    short Decimals = 0;
    bool Unsigned = false;
    TOdbcValueKind Kind = TOdbcValueKind::Text;
    // The driver refused wide characters for the column: its bytes are read
    // as UTF-8 instead.
    bool Narrow = false;
    // A boolean the driver describes as characters ("1"/"0", "t"/"f"), as
    // the PostgreSQL driver does unless told otherwise: read as text, given
    // as a bit.
    bool BoolText = false;

    // The current row.
    bool IsNull = true;
    QString Text;         // every value's text (digits of numbers, ISO form of dates)
    qint64 Integer = 0;
    bool IntegerValid = false;  // Integer holds the value (integer types, whole decimals, bits)
    double Real = 0;
    bool Bit = false;
    QDate Date;
    QTime Time;
};

class TOdbcSTMT
{
public:
    explicit TOdbcSTMT(TOdbcConnect *connect = nullptr);
    ~TOdbcSTMT();
    TOdbcSTMT(const TOdbcSTMT &) = delete;
    TOdbcSTMT &operator=(const TOdbcSTMT &) = delete;

    // Not owned; forgotten when it is destroyed.
    TOdbcConnect *Odbcconnect() const { return m_connect; }
    void SetOdbcconnect(TOdbcConnect *connect);
    QStringList SQL;

    // On: allocates the handle (connecting first when needed); off frees it.
    bool Active() const { return m_handle != nullptr; }
    void SetActive(bool on);
    void *Handle() const { return m_handle; }

    // Runs the text; a failure raises EOdbcError with the driver's
    // diagnostics.  With a result, the columns are described and the first
    // row is read.  Returns the ODBC return code.
    short ExecDirect();
    // Warnings the driver gave for the last ExecDirect.
    const std::vector<TOdbcDiagRecord> &Warnings() const { return m_warnings; }
    int ColumnCount();
    void DescribeColumns();
    short Fetch();
    // Fetches and reads the next row; raises EOdbcConnectError on a failure.
    short Next();
    bool GetEof() const { return m_eof; }

    int FieldCount() const { return int(m_fields.size()); }
    // Raises "ODBC - %s not found" for a name that matches no column
    // (names compared upper-cased and trimmed).
    int FieldIndex(const QString &name) const;
    // -1 when no column has the name.
    int FindField(const QString &name) const;
    const TMyField &GetField(int index) const { return m_fields[size_t(index)]; }
    QString GetFieldRawText(const QString &name) const { return GetField(FieldIndex(name)).Text; }
    QString GetFieldText(const QString &name) const { return GetFieldRawText(name).trimmed(); }
    qint64 GetFieldInteger(const QString &name) const { return GetField(FieldIndex(name)).Integer; }
    bool GetFieldBoolean(const QString &name) const { return GetField(FieldIndex(name)).Bit; }

private:
    friend class TOdbcConnect;
    void readRow();
    void readColumn(TMyField &f);
    bool readText(TMyField &f, QString &out);
    void clearResult();

    TOdbcLibraryUse m_library;
    TOdbcConnect *m_connect = nullptr;
    void *m_handle = nullptr;
    bool m_eof = true;
    std::vector<TMyField> m_fields;
    QHash<QString, int> m_byName;
    std::vector<TOdbcDiagRecord> m_warnings;
    std::u16string m_buffer;
    QByteArray m_bytes;
};
