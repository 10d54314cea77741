#include "shell/SingleInstance.h"

#include <chrono>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// A request is one short line; anything longer is not one of ours.
constexpr qint64 maxRequestLength = 64;
// A peer that connects and says nothing is dropped after this long.
constexpr auto requestTimeout = 5s;
// The running process may have taken the lock but not yet be listening; a later launch tries again
// for this long before it runs alone.
constexpr int connectAttempts = 20;
constexpr auto connectRetryDelay = 100ms;
constexpr int answerTimeoutMs = 5000;

// Whether the peer at the other end of a connected local socket runs as this process's user.
bool peerIsSameUser(const QLocalSocket &socket)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socket.socketDescriptor()), &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#else
    // Elsewhere the server's own access option restricts the pipe to the user.
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QString directory, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool SingleInstance::isPrivateDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::lstat(QFile::encodeName(directory).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#else
    return QFileInfo(directory).isDir();
#endif
}

QString SingleInstance::socketPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("veilmark.socket"));
}

SingleInstance::Role SingleInstance::start()
{
    // Anyone who can enter the directory could take the socket's place or answer in our stead.
    if (!isPrivateDirectory(m_directory))
        return Role::standalone;

    auto lock = std::make_unique<QLockFile>(QDir(m_directory).filePath(QStringLiteral("veilmark.lock")));
    // The lock stays ours as long as the process lives, however long that is; a lock left by a process
    // that no longer runs is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return listen() ? Role::primary : Role::standalone;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return Role::standalone;
    return handOver() ? Role::handedOver : Role::standalone;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket file still there was left by a process that ended without
    // removing it.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

bool SingleInstance::handOver() const
{
    QLocalSocket socket;
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(1000))
            break;
        socket.abort();
        std::this_thread::sleep_for(connectRetryDelay);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < maxRequestLength) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            break;
        reply += socket.readAll();
    }
    return reply == answer;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(requestTimeout, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= maxRequestLength)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(maxRequestLength + 1);
    if (line != request) {
        socket->abort();
        return;
    }
    socket->write(answer);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT reopenRequested();
}
