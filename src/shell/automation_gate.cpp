#include "shell/automation_gate.h"

#include "shell/automation.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>

#include <unistd.h>

namespace {

// What the gate holds at once (calls waiting for their caller's user or
// for the server): more is refused as too busy, so that received messages
// never reach the bus library's limit while the server is slow.
constexpr qsizetype kMaxHeldUnits = 8 * kMaxCallTextUnits;

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");

QString ModelsPrefix() { return QString::fromLatin1(kModelsPath) + QLatin1Char('/'); }

} // namespace

// ------------------------------------------------------------ live paths

void TLivePaths::Add(const QString &path)
{
    QMutexLocker lock(&m_lock);
    m_paths.insert(path);
}

void TLivePaths::Remove(const QString &path)
{
    QMutexLocker lock(&m_lock);
    m_paths.remove(path);
}

bool TLivePaths::Contains(const QString &path) const
{
    QMutexLocker lock(&m_lock);
    return m_paths.contains(path);
}

QStringList TLivePaths::Below(const QString &prefix) const
{
    QMutexLocker lock(&m_lock);
    QStringList names;
    for (const QString &p : m_paths)
        if (p.startsWith(prefix))
            names << p.mid(prefix.size());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toULongLong() < b.toULongLong(); });
    return names;
}

// ------------------------------------------------------------------ gate

TAutomationGate::TAutomationGate(const QDBusConnection &connection, QObject *server, TServe serve,
                                 TGateInterfaces interfaces, std::shared_ptr<TLivePaths> live)
    : m_connection(connection)
    , m_server(server)
    , m_serve(std::move(serve))
    , m_interfaces(std::move(interfaces))
    , m_live(std::move(live))
    , m_servedUser(uint(::getuid()))
{
}

TAutomationGate::~TAutomationGate()
{
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        m_connection.send(it->createErrorReply(QDBusError::Disconnected, QStringLiteral("Automatizační služba skončila")));
    for (const std::deque<THeld> &calls : std::as_const(m_waiting))
        for (const THeld &held : calls)
            m_connection.send(
                held.Message.createErrorReply(QDBusError::Disconnected, QStringLiteral("Automatizační služba skončila")));
}

bool TAutomationGate::Register(QString *error)
{
    // The connection's thread: the thread its bus interface lives in.
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus) {
        if (error)
            *error = QStringLiteral("Spojení nevede ke sběrnici");
        return false;
    }
    // Registered here, then moved: what Qt keeps beside a registered object
    // (children of it) moves along.  The service has no name on the bus
    // yet, so no call can reach the paths in between.
    const bool ok = m_connection.registerVirtualObject(QString::fromLatin1(kAutomationPath), this, QDBusConnection::SingleNode)
                    && m_connection.registerVirtualObject(QString::fromLatin1(kModelsPath), this, QDBusConnection::SubPath)
                    && m_connection.registerVirtualObject(QString::fromLatin1(kObjectsPath), this, QDBusConnection::SubPath);
    moveToThread(bus->thread());
    if (!ok && error)
        *error = m_connection.lastError().message();
    return ok;
}

void TAutomationGate::Close()
{
    // Unregistered, no call is being let in any more (Qt holds its lock
    // while one is); what was posted to the server before is dropped with
    // the server.
    m_connection.unregisterObject(QString::fromLatin1(kAutomationPath));
    m_connection.unregisterObject(QString::fromLatin1(kModelsPath), QDBusConnection::UnregisterTree);
    m_connection.unregisterObject(QString::fromLatin1(kObjectsPath), QDBusConnection::UnregisterTree);
    {
        QMutexLocker lock(&m_serverLock);
        m_server = nullptr;
    }
    // Qt learns of a registered object's end by a blocking call into the
    // connection's thread, which is where this gate ends: unregistered, it
    // has nothing to learn, and the call would wait for itself.
    disconnect(this, &QObject::destroyed, nullptr, nullptr);
    deleteLater();
}

void TAutomationGate::Finish(quint64 id, TCallOutcome outcome)
{
    QMetaObject::invokeMethod(
        this, [this, id, outcome = std::move(outcome)] { finish(id, outcome); }, Qt::QueuedConnection);
}

QString TAutomationGate::introspect(const QString &path) const
{
    if (path == QLatin1String(kAutomationPath))
        return m_interfaces.Command;
    if (path == QLatin1String(kModelsPath)) {
        QString nodes;
        for (const QString &name : m_live->Below(ModelsPrefix()))
            nodes += QStringLiteral("  <node name=\"%1\"/>\n").arg(name);
        return nodes;
    }
    if (!m_live->Contains(path))
        return {};
    return path.startsWith(ModelsPrefix()) ? m_interfaces.Model : m_interfaces.Object;
}

bool TAutomationGate::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Introspection and ping are Qt's to answer.
    if (message.interface() == kIntrospectable || message.interface() == kPeer)
        return false;
    // Before any work: the arguments are looked at once, into plain values,
    // and refused when they hold more than any member takes.
    THeld held;
    TCallFailure failure;
    if (!DecodeCallArguments(message.arguments(), held.Call.Arguments, failure, &held.Units)) {
        refuse(message, failure.Type, failure.Text);
        return true;
    }
    if (m_heldUnits + held.Units > kMaxHeldUnits) {
        refuse(message, QDBusError::LimitsExceeded, QStringLiteral("Automatizační služba je zaneprázdněna, zkuste volání znovu"));
        return true;
    }
    held.Message = message;
    held.Call.Path = message.path();
    held.Call.Interface = message.interface();
    held.Call.Member = message.member();
    held.Call.Signature = message.signature();
    m_heldUnits += held.Units;
    admit(std::move(held));
    return true;
}

void TAutomationGate::admit(THeld held)
{
    // Only callers of our own user are served: the session bus is the
    // user's, but its socket may be open to others (shared, forwarded).
    const QString sender = held.Message.service();
    if (sender.isEmpty()) {
        release(held.Units);
        refuse(held.Message, QDBusError::AccessDenied, QStringLiteral("Přístup odepřen: volající není znám"));
        return;
    }
    const auto known = m_users.constFind(sender);
    if (known != m_users.cend()) {
        if (*known == m_servedUser) {
            forward(std::move(held));
        } else {
            release(held.Units);
            refuse(held.Message, QDBusError::AccessDenied, QStringLiteral("Přístup odepřen: volající běží pod jiným uživatelem"));
        }
        return;
    }
    // Its later calls wait behind the first, in order.
    std::deque<THeld> &queue = m_waiting[sender];
    queue.push_back(std::move(held));
    if (queue.size() == 1)
        askUser(sender);
}

void TAutomationGate::askUser(const QString &sender)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionUnixUser"));
    ask.setArguments({sender});
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, sender, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        userKnown(sender, reply.isValid(), reply.isValid() ? reply.value() : 0, reply.error().message());
    });
}

void TAutomationGate::userKnown(const QString &sender, bool known, uint uid, const QString &why)
{
    std::deque<THeld> calls = m_waiting.take(sender);
    if (known) {
        // Names of callers are never given again on a bus: the answer holds
        // for as long as the caller is connected.  The table is only
        // emptied when it has grown large.
        if (m_users.size() > 4096)
            m_users.clear();
        m_users.insert(sender, uid);
    }
    for (THeld &held : calls) {
        if (known) {
            admit(std::move(held));
            continue;
        }
        // No answer is no "other user": the caller hears why.
        release(held.Units);
        refuse(held.Message, QDBusError::Failed,
               QStringLiteral("Nelze zjistit, pod kterým uživatelem volající běží: %1").arg(why));
    }
}

void TAutomationGate::forward(THeld held)
{
    QMutexLocker lock(&m_serverLock);
    if (!m_server) {
        release(held.Units);
        refuse(held.Message, QDBusError::Disconnected, QStringLiteral("Automatizační služba skončila"));
        return;
    }
    const quint64 id = m_nextId++;
    m_inFlight.insert(id, held.Message);
    m_inFlightUnits.insert(id, held.Units);
    QMetaObject::invokeMethod(
        m_server, [serve = m_serve, id, call = std::move(held.Call)] { serve(id, call); }, Qt::QueuedConnection);
}

void TAutomationGate::finish(quint64 id, const TCallOutcome &outcome)
{
    const QDBusMessage message = m_inFlight.take(id);
    release(m_inFlightUnits.take(id));
    if (message.type() != QDBusMessage::MethodCallMessage)
        return;
    if (!outcome.Ok)
        m_connection.send(message.createErrorReply(outcome.Failure.Type, outcome.Failure.Text));
    else
        m_connection.send(outcome.Value.isValid() ? message.createReply(outcome.Value) : message.createReply());
    if (!outcome.AfterReply)
        return;
    QMutexLocker lock(&m_serverLock);
    if (m_server)
        QMetaObject::invokeMethod(m_server, outcome.AfterReply, Qt::QueuedConnection);
}

void TAutomationGate::refuse(const QDBusMessage &message, QDBusError::ErrorType type, const QString &text)
{
    m_connection.send(message.createErrorReply(type, text));
}
