#pragma once
// The door of the automation service on the bus.  It runs on the D-Bus
// connection's own thread, where Qt reads the socket, and does there
// everything that touches a message: it refuses arguments over the limit,
// asks the bus (without waiting) which user a caller runs as and keeps the
// answer per caller, takes the arguments apart into plain values, hands the
// call to the server on its thread and sends the server's answer.
//
// Why there: the bus library stops reading the socket while received
// messages hold more than its limit (63 MiB), and starts again when one is
// freed, from the thread that frees it.  Qt can start it only from the
// connection's thread; a large message freed anywhere else left the
// service deaf for good.  So no message is kept, answered or freed on the
// server's thread, and the server never waits for the bus.

#include "shell/automation_calls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// A call as the server gets it: plain values, no message.
struct TBusCall
{
    QString Path, Interface, Member, Signature;
    QVariantList Arguments;
};

// What the server answers.
struct TCallOutcome
{
    bool Ok = true;
    TCallFailure Failure;
    QVariant Value;  // invalid: the member gives nothing
    // Runs on the server's thread once the answer has gone out.
    std::function<void()> AfterReply;
};

// The object paths that exist now, read by the gate's introspection on
// its own thread while the server changes them on its own.
class TLivePaths
{
public:
    void Add(const QString &path);
    void Remove(const QString &path);
    bool Contains(const QString &path) const;
    // The last parts of the paths below prefix ("/Models/" gives "1", "2").
    QStringList Below(const QString &prefix) const;

private:
    mutable QMutex m_lock;
    QSet<QString> m_paths;
};

// The introspection texts of the served paths, made once by the server.
struct TGateInterfaces
{
    QString Command;  // at /Command2
    QString Model;    // at each /Models/N
    QString Object;   // at each /Objects/N
};

class TAutomationGate : public QDBusVirtualObject
{
public:
    // Serves the calls it lets in on the server object's thread.
    using TServe = std::function<void(quint64 id, const TBusCall &call)>;
    TAutomationGate(const QDBusConnection &connection, QObject *server, TServe serve, TGateInterfaces interfaces,
                    std::shared_ptr<TLivePaths> live);
    ~TAutomationGate() override;

    // The paths it answers: /Command2, and everything below /Models and
    // /Objects.  Moves the gate onto the connection's thread.
    bool Register(QString *error);
    // From the server's thread, before the server goes: nothing is handed
    // to it any more, and the gate is released on its own thread.
    void Close();

    // From the server's thread: the outcome of the call given the id.
    void Finish(quint64 id, TCallOutcome outcome);
    // The user whose calls are served (the program's own by default).
    void SetServedUser(uint uid) { m_servedUser = uid; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    struct THeld
    {
        QDBusMessage Message;
        TBusCall Call;
        qsizetype Units = 0;
    };
    void admit(THeld held);
    void askUser(const QString &sender);
    void userKnown(const QString &sender, bool known, uint uid, const QString &why);
    void forward(THeld held);
    void finish(quint64 id, const TCallOutcome &outcome);
    void refuse(const QDBusMessage &message, QDBusError::ErrorType type, const QString &text);
    void release(qsizetype units) { m_heldUnits -= units; }

    QDBusConnection m_connection;
    QMutex m_serverLock;  // guards m_server against Close()
    QObject *m_server;
    TServe m_serve;
    TGateInterfaces m_interfaces;
    std::shared_ptr<TLivePaths> m_live;
    std::atomic<uint> m_servedUser;

    // On the gate's thread only.
    QHash<QString, uint> m_users;                         // caller -> its user
    QHash<QString, std::deque<THeld>> m_waiting;          // callers asked about
    QHash<quint64, QDBusMessage> m_inFlight;              // with the server
    QHash<quint64, qsizetype> m_inFlightUnits;
    qsizetype m_heldUnits = 0;
    quint64 m_nextId = 1;
};
