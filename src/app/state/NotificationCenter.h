#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

// Named notifications within the process ("veilmark.menuBarExtraDidChange", "veilmark.showOnboarding"),
// posted without a payload and delivered at once, on the posting thread, to every observer of the name.
class NotificationCenter
{
public:
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    // Calls `handler` on every post of `name` while `context` lives; the observation ends by itself when
    // `context` is destroyed, or earlier with removeObserver(token).
    Token addObserver(const QString &name, QObject *context, std::function<void()> handler);
    void removeObserver(Token token);

    void post(const QString &name);

    // How many observations are registered (for tests).
    std::size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer
    {
        Token token;
        QString name;
        QPointer<QObject> context;
        std::function<void()> handler;
        QMetaObject::Connection contextDestroyed;
    };

    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};
