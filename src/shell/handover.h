#pragma once
// The single-instance hand-over: a second start of the program gives its
// file to the instance that is already running and ends.
//
// The running instance listens on a local socket named per user and
// readable by that user only.  A message is the number 666 and the length of
// the path (both 32-bit, big-endian), then the whole path in UTF-8.  The
// receiver checks both numbers, answers one byte as soon as it has the path
// and opens the file afterwards, so the sender never waits on a dialog.  A
// sender that stopped waiting before the answer opens the file itself, so the
// receiver then leaves it alone.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The longest path a hand-over may carry, in bytes.
constexpr int kHandOverMaxPath = 64 * 1024;

class THandOverServer : public QObject
{
    Q_OBJECT
public:
    explicit THandOverServer(QObject *parent = nullptr);
    ~THandOverServer() override;

    // Starts listening; a socket left behind by a run that crashed is
    // removed, a live one is not.  False when another instance listens.
    bool Listen(const QString &name);
    QString FullServerName() const;

    // While held, files that arrive (answered at once as always) wait for
    // Release(): the program listens before its window exists, so that a
    // start a moment later finds it, and the window opens them when it can.
    void Hold();
    void Release();

signals:
    // A whole, well-formed hand-over arrived (delivered after the sender has
    // been answered).
    void fileReceived(const QString &path);

private:
    void accept();
    void readFrom(QLocalSocket *socket);
    void deliverWaiting();

    QLocalServer *m_server;
    QStringList m_waiting;
    bool m_held = false;
};

enum class THandOverResult {
    NoInstance,    // nobody listens
    Delivered,     // the running instance has the path
    NothingToSend, // somebody listens, but there was no path to send
    Failed,        // somebody listens but did not take the path in time
};

// The per-user name of the hand-over socket.
QString HandOverServerName();
// The message for a path.
QByteArray EncodeHandOver(const QString &path);

// What the receiver makes of the bytes it has read so far.
enum class THandOverDecode {
    Incomplete, // a well-formed start: wait for more
    Refused,    // not a message this program sends: drop the connection
    Complete,   // the whole message; path and consumed are set
};
// Decodes the message at the start of the bytes: the number, the length
// (at most kHandOverMaxPath), then a path that is not empty, holds no NUL
// and is valid UTF-8.  consumed: the bytes the message took.
THandOverDecode DecodeHandOver(const QByteArray &bytes, QString &path, qsizetype &consumed);
THandOverResult SendToRunningInstance(const QString &serverName, const QString &path, int timeoutMs = 3000);

// Run before the main window exists: true when this process has handed its
// file over (or had nothing to hand over) and must end with exit code 0.
// Only with the user setting "oneinstance" in section "desktop" on; an
// automation start and a command line that is not a single file are never
// handed over, and a running instance that does not answer does not make
// the file get lost: the start then goes on as its own instance.
bool ForwardToRunningInstance(const QStringList &args, const QString &serverName);

// The lock file that makes the start-up decision one at a time.
QString HandOverLockName(const QString &serverName);
// The start-up decision: true when this start handed its file over and must
// end (as ForwardToRunningInstance); otherwise `server` listens, unless an
// instance already does.  Hand-over and listening happen under the lock
// file, so that of two starts at one moment the later one finds the earlier
// one listening instead of taking itself for the first as well.
bool HandOverOrListen(const QStringList &args, const QString &serverName, THandOverServer &server);
