/*
 * Lists the installed ODBC drivers and data sources, and reads, writes and removes the sources in
 * the user's own file. The lists come from the driver manager through an environment object, while
 * the user's file is reached through the installer library. For that, each operation first takes a
 * library use and then the user mode; the order matters, since the mode needs loaded functions and
 * must be put back before the library may go. Passwords are kept apart on reading: they are
 * neither returned nor accepted from the caller, but a rewrite carries over those already in the
 * file.
 */
#include "connections/odbc_admin.h"

#include "connections/odbc_api.h"

#include <QDir>

namespace {

const char kUserIni[] = "odbc.ini";

// The installer's last error text.
QString installerError(const QString &otherwise)
{
    if (!OdbcApi().SQLInstallerError)
        return otherwise;
    QStringList texts;
    // The installer keeps up to eight error records, numbered from 1; the first call without
    // success marks the end.
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char message[1024] = {};
        WORD length = 0;
        const RETCODE rc = OdbcApi().SQLInstallerError(i, &code, message, WORD(sizeof message), &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        // The text is measured in the buffer, since the reported length may be that of a longer
        // message that was cut to fit.
        texts << QString::fromUtf8(message, qstrnlen(message, sizeof message));
    }
    texts.removeAll(QString());
    return texts.isEmpty() ? otherwise : otherwise + u' ' + texts.join(u' ');
}

// The installer works on the user's file while this lives.
class TUserMode
{
public:
    // The mode is a state of the installer, not an argument of its calls, so the old one is
    // remembered and put back by the destructor. Asking for the installer first gives an error
    // that names the missing library and package.
    TUserMode()
    {
        RequireOdbcInstaller();
        ODBC_CALL(SQLGetConfigMode)(&m_previous);
        ODBC_CALL(SQLSetConfigMode)(ODBC_USER_DSN);
    }
    ~TUserMode() { OdbcApi().SQLSetConfigMode(m_previous); }
    TUserMode(const TUserMode &) = delete;
    TUserMode &operator=(const TUserMode &) = delete;

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

// A value of the user's file; the whole text however long.
QString profileString(const QByteArray &section, const QByteArray &key)
{
    // A null key asks for the names of all keys in the section, separated by zero bytes. A key
    // that is missing gives the same empty text as a key without a value.
    const auto get = ODBC_CALL(SQLGetPrivateProfileString);
    QByteArray buffer(4096, '\0');
    for (;;) {
        const int n = get(section.constData(), key.isNull() ? nullptr : key.constData(), "", buffer.data(), int(buffer.size()), kUserIni);
        if (n < 0)
            return {};
        // A result that fills the buffer up to its last two bytes may have been cut, so the call
        // is repeated with four times the room: 4094 out of 4096 leads to 16384. At 4194304 bytes
        // growing stops and the text is taken as it is.
        if (n < buffer.size() - 2 || buffer.size() >= (1 << 22))
            return QString::fromUtf8(buffer.constData(), n);
        buffer.resize(buffer.size() * 4);
        buffer.fill('\0');
    }
}

// Guards the syntax of the file, where brackets enclose a section name and = ends a key.
// Characters below 0x20 include the line breaks, which would start a new entry. The label in what
// opens the message.
void validName(const QString &name, const char *what)
{
    static const QString forbidden = QStringLiteral("[]{}(),;?*=!@\\");
    bool bad = name.trimmed().isEmpty() || name.trimmed() != name;
    for (QChar c : name)
        bad = bad || forbidden.contains(c) || c.unicode() < 0x20;
    if (bad)
        throw EOdbcError(QStringLiteral("%1 \"%2\" nelze použít: nesmí být prázdný, začínat či končit mezerou "
                                        "ani obsahovat znaky %3.")
                             .arg(QString::fromUtf8(what), name, forbidden));
}

} // namespace

bool IsOdbcPasswordKeyword(const QString &keyword)
{
    // Compares the whole word without regard to case: " pwd " is a password keyword, "PWDFile" is
    // not.
    const QString k = keyword.trimmed();
    return k.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0 || k.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0;
}

QString UserDataSourceFile()
{
    // In this code the path is used to name the file in messages; reading and writing pass
    // kUserIni and leave the location to the installer.
    const QString set = qEnvironmentVariable("ODBCINI");
    return set.isEmpty() ? QDir::home().filePath(QStringLiteral(".odbc.ini")) : set;
}

QList<TOdbcDriver> OdbcDrivers()
{
    TOdbcEnv env;
    env.SetActive(true);
    // The narrow call: the names are the bytes of odbcinst.ini, in UTF-8.
    const auto drivers = ODBC_CALL(SQLDrivers);
    QList<TOdbcDriver> list;
    QByteArray name(1024, '\0'), attributes(16384, '\0');
    // The first call starts the list; after each success the direction changes to the next entry,
    // until SQL_NO_DATA.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT nameLength = 0, attributesLength = 0;
        const SQLRETURN rc = drivers(env.Handle(), direction, reinterpret_cast<SQLCHAR *>(name.data()), SQLSMALLINT(name.size()),
                                     &nameLength, reinterpret_cast<SQLCHAR *>(attributes.data()), SQLSMALLINT(attributes.size()),
                                     &attributesLength);
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcSucceeded(rc))
            throw EOdbcError(GetOdbcDiagnostics(OdbcHandleEnv, env.Handle()).trimmed());
        direction = SQL_FETCH_NEXT;
        TOdbcDriver d;
        // The driver manager reports the full length even when it had to cut the name. Limiting it
        // to 1023 of the 1024 bytes keeps the copy inside the buffer; the attributes are treated
        // the same way.
        d.Name = QString::fromUtf8(name.constData(), std::clamp<qsizetype>(nameLength, 0, name.size() - 1));
        // "key=value" pairs, each ended by a zero byte.
        const QByteArray all(attributes.constData(), std::clamp<qsizetype>(attributesLength, 0, attributes.size() - 1));
        for (const QByteArray &pair : all.split('\0'))
            if (!pair.isEmpty())
                d.Attributes << QString::fromUtf8(pair);
        list << d;
    }
    return list;
}

std::vector<TOdbcSource> OdbcDataSources()
{
    TOdbcEnv env;
    env.SetActive(true);
    return env.Sources();
}

namespace {

// The source as the file holds it, password keywords apart.  Works inside
// the caller's library use and user mode.
TOdbcUserSource readSource(const QString &name, QList<QPair<QString, QString>> &passwords)
{
    const QByteArray section = name.toUtf8();
    TOdbcUserSource s;
    s.Name = name;
    // The keys of the section: names separated by zero bytes.
    const QStringList keys = profileString(section, QByteArray()).split(QChar(0), Qt::SkipEmptyParts);
    // A section without keys cannot be told from one that does not exist, so both are reported as
    // missing.
    if (keys.isEmpty())
        throw EOdbcError(QStringLiteral("Zdroj dat %1 v souboru %2 není.").arg(name, UserDataSourceFile()));
    for (const QString &key : keys) {
        const QString value = profileString(section, key.toUtf8());
        // Case does not matter in the key names. What is no driver, description or password goes
        // to Keywords in the order and spelling of the file.
        if (key.compare(QStringLiteral("Driver"), Qt::CaseInsensitive) == 0)
            s.Driver = value;
        else if (key.compare(QStringLiteral("Description"), Qt::CaseInsensitive) == 0)
            s.Description = value;
        else if (IsOdbcPasswordKeyword(key))
            passwords.append({key, value});
        else
            s.Keywords.append({key, value});
    }
    return s;
}

} // namespace

TOdbcUserSource ReadUserDataSource(const QString &name)
{
    TOdbcLibraryUse library;
    TUserMode mode;
    // Filled by readSource and dropped here, so the caller does not learn that a password is
    // stored.
    QList<QPair<QString, QString>> passwords;
    return readSource(name, passwords);
}

void WriteUserDataSource(const TOdbcUserSource &source, const QString &previousName)
{
    // All checks come before the library is used, so a refused source leaves the file as it was.
    validName(source.Name, "Název zdroje dat");
    if (source.Driver.trimmed().isEmpty())
        throw EOdbcError(QStringLiteral("Zdroj dat %1 nemá ovladač.").arg(source.Name));
    for (const auto &[key, value] : source.Keywords) {
        validName(key, "Klíč");
        if (IsOdbcPasswordKeyword(key))
            throw EOdbcError(QStringLiteral("Heslo se do souboru %1 neukládá, protože by v něm bylo čitelné: "
                                            "zadejte je při připojení.")
                                 .arg(UserDataSourceFile()));
        // A line break would end the entry, and the rest of the value would be read as another
        // line of the file.
        if (value.contains(u'\n') || value.contains(u'\r'))
            throw EOdbcError(QStringLiteral("Hodnota klíče %1 nesmí mít více řádků.").arg(key));
    }
    TOdbcLibraryUse library;
    TUserMode mode;
    // A password another program wrote into the source being changed is
    // neither shown nor dropped: it goes back as it was.
    QList<QPair<QString, QString>> passwords;
    // Must happen before the section is written: when the name stays the same, writing replaces
    // the section and the password would be gone. For a new source previousName is empty and
    // nothing is read.
    if (!previousName.isEmpty()) {
        try {
            readSource(previousName, passwords);
        } catch (const EOdbcError &) {
            // Not in the file (any more): nothing to keep.
        }
    }
    const QByteArray name = source.Name.toUtf8(), driver = source.Driver.toUtf8();
    // SQLWriteDSNToIni replaces a section of that name and writes its driver.
    if (!ODBC_CALL(SQLWriteDSNToIni)(name.constData(), driver.constData()))
        throw EOdbcError(installerError(QStringLiteral("Zdroj dat %1 nelze zapsat do %2.").arg(source.Name, UserDataSourceFile())));
    auto write = [&name, &source](const QString &key, const QString &value) {
        const QByteArray k = key.toUtf8(), v = value.toUtf8();
        if (!ODBC_CALL(SQLWritePrivateProfileString)(name.constData(), k.constData(), v.constData(), kUserIni))
            throw EOdbcError(installerError(QStringLiteral("Klíč %1 zdroje dat %2 nelze zapsat do %3.").arg(key, source.Name, UserDataSourceFile())));
    };
    if (!source.Description.isEmpty())
        write(QStringLiteral("Description"), source.Description);
    for (const auto &[key, value] : source.Keywords)
        write(key, value);
    // These go straight to the file; the check that refuses password keywords covers what the
    // caller passed in.
    for (const auto &[key, value] : passwords)
        write(key, value);
    // After a rename the old section goes last, so a write that fails before this point leaves the
    // old source in place. A change from "Sales" to "SALES" counts as the same source, because
    // removing the old name could take away the section just written.
    if (!previousName.isEmpty() && previousName.compare(source.Name, Qt::CaseInsensitive) != 0) {
        const QByteArray previous = previousName.toUtf8();
        if (!ODBC_CALL(SQLRemoveDSNFromIni)(previous.constData()))
            throw EOdbcError(installerError(QStringLiteral("Zdroj dat %1 nelze odebrat z %2.").arg(previousName, UserDataSourceFile())));
    }
}

void RemoveUserDataSource(const QString &name)
{
    TOdbcLibraryUse library;
    TUserMode mode;
    const QByteArray n = name.toUtf8();
    if (!ODBC_CALL(SQLRemoveDSNFromIni)(n.constData()))
        throw EOdbcError(installerError(QStringLiteral("Zdroj dat %1 nelze odebrat z %2.").arg(name, UserDataSourceFile())));
}
