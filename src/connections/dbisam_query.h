#pragma once
// The query of the DBISAM kinds.  It sends no SQL: it recognises four
// catalog commands in the text a script gives it ("SHOW TABLES", "SHOW TABLE
// INFO FROM t", "SHOW COLUMNS FROM t", "SHOW INDEX FROM t"), reads the
// named table's metadata through the engine, and answers with an in-memory
// table of named columns (TQueryResults).
//
// The DBISAM engine itself does not exist on this platform, so the engine is
// an interface (IDBISAMEngine): the kinds' connections cannot open, and the
// tests hand the query an engine of their own.  The password prompt of
// encrypted tables and its three tries are here too (TDBISAMPasswords).

#include "connections/connection.h"

#include <QStringList>
#include <vector>

// An engine error; 10498 means the session lacks the table's password.
class EDBISAMError : public EBrindleError
{
public:
    EDBISAMError(int code, const QString &message) : EBrindleError(message), Code(code) {}
    int Code;
};
constexpr int DBISAMErrorNoPassword = 10498;

struct TDBISAMField
{
    int Number = 0;
    QString Name;
    int DataType = 0;  // the engine's field type code
    quint16 Size = 0;
    bool Required = false;
    QString Default, MinValue, MaxValue;
    int CharCase = 0;  // the engine's character-case code
    QString Description;
};

struct TDBISAMIndex
{
    QString Name;
    QString Fields;  // separated by ";"
    bool Primary = false, Unique = false, Descending = false, CaseInsensitive = false;
    int Compression = 0;
};

// What the engine reports of one open table.
struct TDBISAMTableInfo
{
    quint16 BlobBlockSize = 0;
    QString Description;
    quint16 UserMinorVersion = 0, UserMajorVersion = 0;
    QString Password;
    std::vector<TDBISAMField> Fields;
    std::vector<TDBISAMIndex> Indexes;
    QString FullTextFields;  // separated by ";"; empty: no full-text index
    QStringList StopWords;
    QString SpaceChars, IncludeChars;
};

class IDBISAMEngine
{
public:
    virtual ~IDBISAMEngine() = default;
    // The table names the server lists for the connection's database (the
    // remote kind).
    virtual QStringList ServerTables() = 0;
    // Reads whether the table (folder + name, or a server table's name) is
    // encrypted; raises EDBISAMError, code 10498 when the session lacks its
    // password.  Never prompts.
    virtual bool ReadEncrypted(const QString &table) = 0;
    // Opens the table (the password prompt has run before) and reports it;
    // raises EDBISAMError.
    virtual TDBISAMTableInfo OpenTable(const QString &table) = 0;
    virtual void CloseTable() = 0;
    virtual bool TableOpen() const = 0;
    // The session's passwords of encrypted tables.
    virtual void AddPassword(const QString &password) = 0;
    virtual void RemovePassword(const QString &password) = 0;
};

// The prompt "Heslo k DBISAM tabulce" and the message of a wrong password.
class IDBISAMPasswordPrompt
{
public:
    virtual ~IDBISAMPasswordPrompt() = default;
    // Shows the prompt for the table with an empty password field; true on
    // OK, with what was typed.
    virtual bool AskPassword(const QString &table, QString &typed) = 0;
    // "Neplatné heslo !"
    virtual void ShowInvalidPassword() = 0;
};

// The passwords of one connection: asked for before a table opens, at most
// three prompts, and remembered when they opened an encrypted table.
class TDBISAMPasswords
{
public:
    // Off for SHOW TABLES, on for every other text (set by the query).
    bool AskPasswords = false;
    QStringList GoodPasswords;

    void AskTablePassword(const QString &table, IDBISAMEngine &engine, IDBISAMPasswordPrompt &prompt);

private:
    QString m_typed;  // the text of the prompt's field, kept between prompts
};

// Named columns of values, one value per row in each column.
class TQueryResults
{
public:
    void AddColumn(const QString &name);
    void AddValue(const QString &column, const TVariant &value);
    // Raises "Neznámý název sloupce '<name>'." and, past the last row, a
    // list-index error.
    TVariant GetValue(const QString &column, int row) const;
    int RowCount() const;
    const QStringList &Columns() const { return m_names; }
    void Clear();

private:
    int indexOf(const QString &name) const;
    QStringList m_names;
    std::vector<std::vector<TVariant>> m_values;
};

// The recognised commands.
enum class TDBISAMCommand { None, ShowTables, ShowTableInfo, ShowColumns, ShowIndex };

// Recognition of a text: the command and the table name after its last
// keyword (quotes keep blanks; outside them blanks and tabs are dropped).
// An unknown text gives None and an empty name.
struct TDBISAMCommandText
{
    TDBISAMCommand Command = TDBISAMCommand::None;
    QString TableName;
};
TDBISAMCommandText RecogniseDBISAMCommand(const QString &text);

// A character set as a text expression: #<code> for characters below "!"
// and the double quote, other runs between double quotes, joined by "+".
QString EncodeCharSet(const QString &chars);

class TBRAO_QueryDBISAM : public TBRAO_Query
{
public:
    // local: the folders of "Paths" hold the tables; otherwise the server's.
    TBRAO_QueryDBISAM(IDBISAMEngine &engine, IDBISAMPasswordPrompt &prompt, TDBISAMPasswords &passwords, bool local,
                      QStringList folders);
    QString ClassName() const override { return QStringLiteral("TBRAO_QueryDBISAM"); }

    void SetActive(bool on) override;
    bool GetActive() const override;
    void SetSQL(const QString &text) override;
    QString GetSQL() const override { return m_sql; }
    TVariant GetFieldValue(const QString &name) override;
    void Next() override { ++m_row; }
    bool GetEof() const override { return m_row >= m_results.RowCount(); }

    TDBISAMCommand Command() const { return m_command.Command; }
    QString TableName() const { return m_command.TableName; }
    const TQueryResults &Results() const { return m_results; }

private:
    void showTables();
    void showTableInfo(const TDBISAMTableInfo &t);
    void showColumns(const TDBISAMTableInfo &t);
    void showIndex(const TDBISAMTableInfo &t);

    IDBISAMEngine &m_engine;
    IDBISAMPasswordPrompt &m_prompt;
    TDBISAMPasswords &m_passwords;
    bool m_local;
    QStringList m_folders;
    QString m_sql;
    TDBISAMCommandText m_command;
    bool m_tablesOpen = false;
    int m_row = 0;
    TQueryResults m_results;
};
