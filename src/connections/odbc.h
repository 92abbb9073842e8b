#pragma once
// The ODBC driver manager and its installer library, loaded when a user of
// the ODBC components asks for them and released when the last user is
// done.  Nothing links against unixODBC: a machine without it still runs
// the program, and every ODBC kind and dialog says which library and which
// package are missing.
//
// Users pair LoadOdbc and UnloadOdbc (TOdbcLibraryUse does it for a
// scope); the entry points are valid between the two.

#include "model/errors.h"

#include <QString>

// What the driver manager or a driver reported, or a library or entry
// point that is missing.  The message is fit for the user.
class EOdbcError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// A failed connect or fetch: the driver's diagnostics.
class EOdbcConnectError : public EOdbcError
{
public:
    using EOdbcError::EOdbcError;
};

struct TOdbcApi;

// The file names looked for.  The environment variables
// BRINDLE_ODBC_LIBRARY and BRINDLE_ODBCINST_LIBRARY replace them (a test
// points them at a missing file to see what a machine without unixODBC
// shows).
QString OdbcDriverManagerFile();
QString OdbcInstallerFile();

// Loads the driver manager and the installer (counted).  Raises EOdbcError
// naming the file and the Debian package when the driver manager cannot be
// loaded; a missing installer only makes its own operations fail.
void LoadOdbc();
// Releases one load; the libraries go when the last user releases them.
void UnloadOdbc();
// Whether the driver manager is loaded now.
bool OdbcLoaded();
// Raises EOdbcError naming the installer's file and package when it could
// not be loaded with the driver manager.
void RequireOdbcInstaller();

// The entry points; valid while loaded.  An operation whose entry point was
// not found raises EOdbcError instead of calling it (OdbcRequire).
const TOdbcApi &OdbcApi();

// Loads for the lifetime of the object.
class TOdbcLibraryUse
{
public:
    TOdbcLibraryUse() { LoadOdbc(); }
    ~TOdbcLibraryUse() { UnloadOdbc(); }
    TOdbcLibraryUse(const TOdbcLibraryUse &) = delete;
    TOdbcLibraryUse &operator=(const TOdbcLibraryUse &) = delete;
};
