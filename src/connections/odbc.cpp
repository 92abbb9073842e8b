/*
 * Loads the ODBC driver manager and the installer library at run time and hands out their
 * functions through one table. A single loader object holds the libraries, the table and a count
 * of users: the first LoadOdbc fills the table, later ones only count, and the UnloadOdbc that
 * brings the count to zero empties it again. Calls to OdbcApi belong between the two, and a
 * reference it returned shows empty pointers after the last release.
 */
#include "connections/odbc_api.h"

#include <QLibrary>

#include <memory>
#include <mutex>

namespace {

struct TOdbcLoader
{
    std::mutex Lock;
    int Users = 0;
    std::unique_ptr<QLibrary> DriverManager, Installer;
    TOdbcApi Api;
};

// One loader for the whole program, created at the first call.
TOdbcLoader &Loader()
{
    static TOdbcLoader loader;
    return loader;
}

QString fileFromEnvironment(const char *variable, const char *fallback)
{
    // A variable that is set but empty counts as not set.
    const QString set = qEnvironmentVariable(variable);
    return set.isEmpty() ? QString::fromLatin1(fallback) : set;
}

// A lookup that finds nothing leaves the pointer empty: the operation that
// needs it then says so.
template <typename F>
void resolve(QLibrary &library, F &pointer, const char *name)
{
    pointer = reinterpret_cast<F>(library.resolve(name));
}

} // namespace

QString OdbcDriverManagerFile() { return fileFromEnvironment("BRINDLE_ODBC_LIBRARY", "libodbc.so.2"); }
QString OdbcInstallerFile() { return fileFromEnvironment("BRINDLE_ODBCINST_LIBRARY", "libodbcinst.so.2"); }

void LoadOdbc()
{
    TOdbcLoader &l = Loader();
    const std::lock_guard<std::mutex> guard(l.Lock);
    if (l.Users > 0) {
        ++l.Users;
        return;
    }
    // Starts from an empty table, so a function missing in the libraries loaded now cannot keep an
    // older address.
    l.Api = TOdbcApi();
    // The installer first; without it only the data-source administrator
    // is lost.
    auto installer = std::make_unique<QLibrary>(OdbcInstallerFile());
    if (installer->load()) {
// The list macro applies this to each function name, which serves both as the member of the table
// and as the symbol to look up.
#define BRINDLE_ODBC_RESOLVE(name) resolve(*installer, l.Api.name, #name);
        BRINDLE_ODBCINST_FUNCTIONS(BRINDLE_ODBC_RESOLVE)
#undef BRINDLE_ODBC_RESOLVE
        l.Installer = std::move(installer);
    }
    auto manager = std::make_unique<QLibrary>(OdbcDriverManagerFile());
    if (!manager->load()) {
        // The installer may already be loaded with its part of the table filled. Both are undone
        // and Users stays 0, so the next LoadOdbc tries again from the start.
        if (l.Installer)
            l.Installer->unload();
        l.Installer.reset();
        l.Api = TOdbcApi();
        throw EOdbcError(QStringLiteral("Nenactena %1: správce ovladačů ODBC (unixODBC) není nainstalován, "
                                        "doinstalujte balíček libodbc2.")
                             .arg(OdbcDriverManagerFile()));
    }
#define BRINDLE_ODBC_RESOLVE(name) resolve(*manager, l.Api.name, #name);
    BRINDLE_ODBC_FUNCTIONS(BRINDLE_ODBC_RESOLVE)
#undef BRINDLE_ODBC_RESOLVE
    l.DriverManager = std::move(manager);
    l.Users = 1;
}

void UnloadOdbc()
{
    TOdbcLoader &l = Loader();
    const std::lock_guard<std::mutex> guard(l.Lock);
    // A release without a load does nothing, and the count does not fall below zero. With two
    // users the count drops to 1 and the libraries stay; the next call brings it to 0 and goes on.
    if (l.Users == 0 || --l.Users > 0)
        return;
    // The addresses go before the code they point to is unmapped.
    l.Api = TOdbcApi();
    if (l.DriverManager)
        l.DriverManager->unload();
    if (l.Installer)
        l.Installer->unload();
    l.DriverManager.reset();
    l.Installer.reset();
}

bool OdbcLoaded()
{
    TOdbcLoader &l = Loader();
    const std::lock_guard<std::mutex> guard(l.Lock);
    return l.Users > 0;
}

void RequireOdbcInstaller()
{
    TOdbcLoader &l = Loader();
    const std::lock_guard<std::mutex> guard(l.Lock);
    if (!l.Installer)
        throw EOdbcError(QStringLiteral("Nenactena %1: instalační knihovna ODBC není nainstalována, "
                                        "doinstalujte balíček libodbcinst2.")
                             .arg(OdbcInstallerFile()));
}

const TOdbcApi &OdbcApi()
{
    TOdbcLoader &l = Loader();
    if (l.Users == 0)
        throw EOdbcError(QStringLiteral("Knihovna ODBC není načtena."));
    return l.Api;
}
