// One Veilmark per user: a later launch hands its request to the running process and ends; the socket
// they meet on lies in a directory of the user's own, and a leftover of a process that ended is taken
// over. Each test meets in a directory of its own, never where a real Veilmark listens.
#include <gtest/gtest.h>

#include <future>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include "shell/SingleInstance.h"

namespace {

using Role = SingleInstance::Role;

class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Runs the blocking work of a later launch on a thread of its own while this thread's event loop
    // lets the running process answer.
    template<typename Result>
    static Result whileAnswering(std::function<Result()> work)
    {
        std::future<Result> result = std::async(std::launch::async, std::move(work));
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        return result.get();
    }

    static Role launchAgain(const QString &directory)
    {
        return whileAnswering<Role>([directory] { return SingleInstance(directory).start(); });
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsOverToTheRunningOneWhichShowsItsWindow)
{
    SingleInstance running(dir.path());
    ASSERT_EQ(running.start(), Role::primary);
    QSignalSpy reopen(&running, &SingleInstance::reopenRequested);

    EXPECT_EQ(launchAgain(dir.path()), Role::handedOver);
    EXPECT_EQ(reopen.size(), 1);
    EXPECT_EQ(launchAgain(dir.path()), Role::handedOver);
    EXPECT_EQ(reopen.size(), 2);
}

TEST_F(SingleInstanceTest, OnlyTheUserCanReachTheSocket)
{
    SingleInstance running(dir.path());
    ASSERT_EQ(running.start(), Role::primary);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(running.socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << std::oct << info.st_mode;
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << std::oct << info.st_mode;
}

// Where others can enter the directory, they could put a socket of their own in its place and take
// the request: no socket is made there and the process runs alone.
TEST_F(SingleInstanceTest, ADirectoryOthersCanEnterIsNotUsed)
{
    ASSERT_TRUE(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    SingleInstance running(dir.path());
    EXPECT_EQ(running.start(), Role::standalone);
    EXPECT_FALSE(QFile::exists(running.socketPath()));
    EXPECT_EQ(SingleInstance(dir.path() + QStringLiteral("/missing")).start(), Role::standalone);
    EXPECT_EQ(SingleInstance(QString()).start(), Role::standalone);
}

// A process that crashed leaves its socket file and its lock behind; the next launch is the running one.
TEST_F(SingleInstanceTest, WhatAnEndedProcessLeftBehindIsTakenOver)
{
    QFile leftSocket(QDir(dir.path()).filePath(QStringLiteral("veilmark.socket")));
    ASSERT_TRUE(leftSocket.open(QIODevice::WriteOnly));
    leftSocket.close();
    QFile leftLock(QDir(dir.path()).filePath(QStringLiteral("veilmark.lock")));
    ASSERT_TRUE(leftLock.open(QIODevice::WriteOnly));
    // A process id no process has: the kernel's ids stay below 2^22.
    leftLock.write("99999999\nveilmark\n\n");
    leftLock.close();

    SingleInstance running(dir.path());
    ASSERT_EQ(running.start(), Role::primary);
    QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
    EXPECT_EQ(launchAgain(dir.path()), Role::handedOver);
    EXPECT_EQ(reopen.size(), 1);
}

// Only the one request line asks for the window; anything else is dropped unanswered.
TEST_F(SingleInstanceTest, OtherMessagesAreDroppedUnanswered)
{
    SingleInstance running(dir.path());
    ASSERT_EQ(running.start(), Role::primary);
    QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
    const QString path = running.socketPath();
    for (const QByteArray &message : { QByteArray("quit\n"), QByteArray("reopen now\n"), QByteArray(200, 'x') }) {
        const QByteArray reply = whileAnswering<QByteArray>([path, message] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(2000))
                return QByteArray("no connection");
            socket.write(message);
            socket.waitForBytesWritten(2000);
            QByteArray read;
            while (socket.waitForReadyRead(1000))
                read += socket.readAll();
            return read;
        });
        EXPECT_EQ(reply, QByteArray()) << message.constData();
    }
    EXPECT_EQ(reopen.size(), 0);
}

// With the running process gone, a later launch finds nobody to hand over to and runs alone rather than
// waiting for ever.
TEST_F(SingleInstanceTest, ALaunchThatFindsNobodyAnsweringRunsAlone)
{
    SingleInstance running(dir.path());
    ASSERT_EQ(running.start(), Role::primary);
    QFile::remove(running.socketPath());
    EXPECT_EQ(launchAgain(dir.path()), Role::standalone);
}

} // namespace
