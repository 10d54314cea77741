#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One Veilmark per user: launching it again while it runs is a request to the running process to
// show its main window, after which the new process ends. The running process listens on a local
// socket in a directory that only the user can enter, with a lock beside it that says which process
// owns the socket, and answers only peers of its own user.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        primary, // this process is the running one and listens for later launches
        handedOver, // another process runs and took the request: this one ends
        standalone, // no safe place to meet, or the running process does not answer: run alone
    };

    // `directory` holds the socket and its lock. It must belong to the user and be closed to everyone
    // else; a directory that is not is not used, and the process runs alone.
    explicit SingleInstance(QString directory = defaultDirectory(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Decides the process's role, once: becomes the running process, or hands the request to the one
    // that runs. Blocks for at most a few seconds while the running process answers.
    Role start();

    QString socketPath() const;

    // The user's runtime directory (XDG_RUNTIME_DIR on Linux desktops).
    static QString defaultDirectory();
    // Whether the directory exists, belongs to the user and is closed to group and others.
    static bool isPrivateDirectory(const QString &directory);

    // The line a later launch sends, and the running process's answer.
    static constexpr char request[] = "reopen\n";
    static constexpr char answer[] = "ok\n";

Q_SIGNALS:
    // A later launch asked for the main window.
    void reopenRequested();

private:
    bool listen();
    bool handOver() const;
    void acceptConnection();
    void readRequest(QLocalSocket *socket);

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
