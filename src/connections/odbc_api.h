#pragma once
// The entry points of the driver manager and the installer, one pointer per
// name, typed after the declarations of unixODBC's headers.  Internal to the
// ODBC units: the rest of the program sees the components of odbc_comp.h.

#include "connections/odbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <odbcinst.h>

// The installer's entry points: the three the components have always looked
// up, and those with which the data-source administrator writes a user's
// sources.
#define BRINDLE_ODBCINST_FUNCTIONS(X) \
    X(SQLCreateDataSource)            \
    X(SQLManageDataSources)           \
    X(SQLConfigDataSource)            \
    X(SQLWriteDSNToIni)               \
    X(SQLRemoveDSNFromIni)            \
    X(SQLWritePrivateProfileString)   \
    X(SQLGetPrivateProfileString)     \
    X(SQLSetConfigMode)               \
    X(SQLGetConfigMode)               \
    X(SQLInstallerError)

// The driver manager's: the 23 of the components, then the wide-character
// forms through which texts travel (Czech letters survive whatever the
// driver's own character set) and the few calls the reading needs besides.
#define BRINDLE_ODBC_FUNCTIONS(X) \
    X(SQLAllocHandle)             \
    X(SQLSetEnvAttr)              \
    X(SQLFreeHandle)              \
    X(SQLDriverConnect)           \
    X(SQLDataSources)             \
    X(SQLGetDiagRec)              \
    X(SQLTables)                  \
    X(SQLForeignKeys)             \
    X(SQLColumns)                 \
    X(SQLPrimaryKeys)             \
    X(SQLConnect)                 \
    X(SQLDisconnect)              \
    X(SQLNumResultCols)           \
    X(SQLRowCount)                \
    X(SQLFetch)                   \
    X(SQLGetData)                 \
    X(SQLPrepare)                 \
    X(SQLExecute)                 \
    X(SQLExecDirect)              \
    X(SQLBindCol)                 \
    X(SQLGetFunctions)            \
    X(SQLStatistics)              \
    X(SQLDescribeCol)             \
    X(SQLDriverConnectW)          \
    X(SQLDrivers)                 \
    X(SQLGetDiagRecW)             \
    X(SQLConnectW)                \
    X(SQLExecDirectW)             \
    X(SQLDescribeColW)            \
    X(SQLColAttributeW)           \
    X(SQLFreeStmt)                \
    X(SQLSetConnectAttr)

struct TOdbcApi
{
#define BRINDLE_ODBC_POINTER(name) decltype(&::name) name = nullptr;
    BRINDLE_ODBCINST_FUNCTIONS(BRINDLE_ODBC_POINTER)
    BRINDLE_ODBC_FUNCTIONS(BRINDLE_ODBC_POINTER)
#undef BRINDLE_ODBC_POINTER
};

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16 here");

// The entry point, or EOdbcError naming it when the library has none.
template <typename F>
F OdbcRequire(F pointer, const char *name)
{
    if (!pointer)
        throw EOdbcError(QStringLiteral("Knihovna ODBC neposkytuje funkci %1.").arg(QString::fromLatin1(name)));
    return pointer;
}
#define ODBC_CALL(name) OdbcRequire(OdbcApi().name, #name)

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Whether a text passes the driver manager's wide calls whole.  unixODBC
// turns the names of its wide calls (data sources, drivers) into bytes one
// character at a time, so a name beyond ASCII goes through the narrow call
// in UTF-8 instead, as unixODBC's own tools and files keep it.
inline bool OdbcAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Texts to and from the driver manager's wide characters.
// Input texts only: the driver manager never writes into them.
inline SQLWCHAR *OdbcWide(const QString &text)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16()));
}
inline SQLWCHAR *OdbcWideBuffer(std::u16string &buffer) { return reinterpret_cast<SQLWCHAR *>(buffer.data()); }
inline QString OdbcText(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}
