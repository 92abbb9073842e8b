// The desktop's secret store through libsecret: one item per alias and
// password name, found again by the attributes "application" and "key".

#include "connections/aliases.h"

// GLib's headers use "signals" as a name, which Qt keeps as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

ISecretStore &NoSecretStore();

namespace {

// Libsecret compares the schema name as well as the attributes, so changing either makes passwords
// already stored unfindable.
const SecretSchema *Schema()
{
    // Static, because the returned pointer is used after this function ends. The entry with the
    // null name closes the attribute list.
    static const SecretSchema schema = {
        "org.brindle2.ReverseEngineeringAlias",
        SECRET_SCHEMA_NONE,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class TLibSecretStore : public ISecretStore
{
public:
    bool Available(QString *why) override
    {
        GError *error = nullptr;
        // A probe: it connects to the service and opens a session, and gives null with error set
        // when that fails.
        SecretService *service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (!service) {
            if (why)
                *why = QStringLiteral("Úložiště hesel neodpovídá: %1").arg(error ? QString::fromUtf8(error->message) : QString());
            if (error)
                g_error_free(error);
            return false;
        }
        g_object_unref(service);
        return true;
    }
    bool Store(const QString &key, const QString &label, const QString &secret) override
    {
        GError *error = nullptr;
        const QByteArray k = key.toUtf8(), l = label.toUtf8(), v = secret.toUtf8();
        // The attribute pairs end with a null. An item with the same two attributes is
        // overwritten, so storing a key twice keeps one password.
        const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, l.constData(), v.constData(), nullptr,
                                                       &error, "application", "brindle2", "key", k.constData(), nullptr);
        if (error)
            g_error_free(error);
        return ok;
    }
    QString Lookup(const QString &key) override
    {
        GError *error = nullptr;
        const QByteArray k = key.toUtf8();
        // Null means either no such item or an error; both come back as a null QString, so callers
        // cannot tell them apart.
        gchar *v = secret_password_lookup_sync(Schema(), nullptr, &error, "application", "brindle2", "key", k.constData(), nullptr);
        if (error)
            g_error_free(error);
        const QString result = v ? QString::fromUtf8(v) : QString();
        // The copy in result is taken already; secret_password_free wipes the buffer before
        // releasing it, which g_free would not do.
        if (v)
            secret_password_free(v);
        return result;
    }
    void Remove(const QString &key) override
    {
        GError *error = nullptr;
        const QByteArray k = key.toUtf8();
        // For libsecret a key without an item is not an error. Remove tells its caller neither
        // that nor a failure.
        secret_password_clear_sync(Schema(), nullptr, &error, "application", "brindle2", "key", k.constData(), nullptr);
        if (error)
            g_error_free(error);
    }
};

} // namespace

ISecretStore &DefaultSecretStore()
{
    // Without a session bus libsecret would only wait for one.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return NoSecretStore();
    static TLibSecretStore store;
    return store;
}
