#include "handover.h"

#include "settingskey.h"
#include "cmdline.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr quint32 kMagic = 666;
constexpr char kAnswer = 0x06;
// A connection that does not complete its message in this time is dropped.
constexpr int kServerReadTimeoutMs = 5000;
// How long a start waits for another start to finish its decision; past it,
// it decides without the lock (the other one may hang in a dialog).
constexpr int kLockWaitMs = 10000;

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

QString HandOverServerName()
{
    // The runtime folder is the user's own (mode 0700); the socket itself is
    // created readable by the user only as well.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        return QStringLiteral("brindle2-handover");
    return dir + QStringLiteral("/brindle2-handover");
}

QByteArray EncodeHandOver(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    QByteArray msg(8, '\0');
    qToBigEndian<quint32>(kMagic, msg.data());
    qToBigEndian<quint32>(quint32(bytes.size()), msg.data() + 4);
    return msg + bytes;
}

THandOverServer::THandOverServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &THandOverServer::accept);
}

THandOverServer::~THandOverServer() = default;

bool THandOverServer::Listen(const QString &name)
{
    // Listening with access options replaces whatever file has the name, a
    // live instance's socket included: ask first whether anybody answers.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name); // left behind by a run that crashed
    return m_server->listen(name);
}

QString THandOverServer::FullServerName() const
{
    return m_server->fullServerName();
}

void THandOverServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kServerReadTimeoutMs, socket, [socket] { drop(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

THandOverDecode DecodeHandOver(const QByteArray &bytes, QString &path, qsizetype &consumed)
{
    if (bytes.size() < 8)
        return THandOverDecode::Incomplete;
    const quint32 magic = qFromBigEndian<quint32>(bytes.constData());
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 4);
    if (magic != kMagic || length > quint32(kHandOverMaxPath))
        return THandOverDecode::Refused;
    if (bytes.size() < qsizetype(8 + length))
        return THandOverDecode::Incomplete;
    const QByteArray text = bytes.mid(8, length);
    const QString decoded = QString::fromUtf8(text);
    if (length == 0 || text.contains('\0') || decoded.toUtf8() != text)
        return THandOverDecode::Refused; // not a path this program sent
    path = decoded;
    consumed = 8 + qsizetype(length);
    return THandOverDecode::Complete;
}

void THandOverServer::readFrom(QLocalSocket *socket)
{
    QString path;
    qsizetype consumed = 0;
    const qint64 available = qMin<qint64>(socket->bytesAvailable(), 8 + kHandOverMaxPath);
    switch (DecodeHandOver(socket->peek(available), path, consumed)) {
    case THandOverDecode::Incomplete: return;
    case THandOverDecode::Refused: drop(socket); return;
    case THandOverDecode::Complete: socket->read(consumed); break;
    }
    socket->write(&kAnswer, 1);
    socket->flush();
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesToWrite() > 0) {
        // The sender has given up waiting (a busy or loaded machine) and opens
        // the file in a window of its own: opening it here as well would only
        // find it locked by that window.
        drop(socket);
        return;
    }
    socket->disconnectFromServer();
    // Opening may show dialogs: it runs after the sender has its answer.
    m_waiting << path;
    if (!m_held)
        QTimer::singleShot(0, this, &THandOverServer::deliverWaiting);
}

void THandOverServer::Hold()
{
    m_held = true;
}

void THandOverServer::Release()
{
    m_held = false;
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, &THandOverServer::deliverWaiting);
}

void THandOverServer::deliverWaiting()
{
    // An opening may run a dialog, and with it the delivery of later
    // arrivals: each path is taken off the list before it is handed on.
    while (!m_held && !m_waiting.isEmpty()) {
        QPointer<THandOverServer> self(this);
        emit fileReceived(m_waiting.takeFirst());
        if (!self)
            return;
    }
}

THandOverResult SendToRunningInstance(const QString &serverName, const QString &path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return THandOverResult::NoInstance;
    if (path.trimmed().isEmpty()) {
        socket.abort();
        return THandOverResult::NothingToSend;
    }
    socket.write(EncodeHandOver(path));
    if (!socket.waitForBytesWritten(timeoutMs))
        return THandOverResult::Failed;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return THandOverResult::Failed;
    }
    char answer = 0;
    socket.read(&answer, 1);
    return answer == kAnswer ? THandOverResult::Delivered : THandOverResult::Failed;
}

bool ForwardToRunningInstance(const QStringList &args, const QString &serverName)
{
    const TSettingsKey user(TSettingsKey::User, QStringLiteral("config"));
    if (!user.ReadBool(QStringLiteral("desktop"), QStringLiteral("oneinstance"), false))
        return false;
    if (IsAutomationStart(args))
        return false;
    QString path;
    if (args.size() == 1 && !args[0].trimmed().isEmpty())
        path = QFileInfo(args[0].trimmed()).absoluteFilePath();
    else if (!args.isEmpty())
        return false; // the print form and wrong command lines are this start's own business
    switch (SendToRunningInstance(serverName, path)) {
    case THandOverResult::Delivered:
    case THandOverResult::NothingToSend:
        return true;
    case THandOverResult::NoInstance:
    case THandOverResult::Failed:
        break;
    }
    return false;
}

QString HandOverLockName(const QString &serverName)
{
    // A bare name is one QLocalServer puts in the temporary folder.
    const QString path = QFileInfo(serverName).isAbsolute() ? serverName : QDir::temp().filePath(serverName);
    return path + QStringLiteral(".lock");
}

bool HandOverOrListen(const QStringList &args, const QString &serverName, THandOverServer &server)
{
    QLockFile lock(HandOverLockName(serverName));
    if (!lock.tryLock(kLockWaitMs))
        qWarning("The start-up lock %s is held too long; deciding without it",
                 qPrintable(HandOverLockName(serverName)));
    if (ForwardToRunningInstance(args, serverName))
        return true;
    if (!server.Listen(serverName))
        qWarning("Another copy of the program already takes the files of later starts");
    return false;
}
