/*
 * Keeps observers in registration order and runs the matching handlers synchronously inside post.
 * The registry has no lock, so registration, removal and posting must not overlap across threads.
 */
#include "state/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const QString &name, QObject *context, std::function<void()> handler)
{
    const Token token = m_nextToken++;
    Observer observer { token, name, context, std::move(handler), {} };
    if (context) {
        // Keeping the connection lets a manual removal undo this hook, so a long-lived context
        // does not collect stale ones.
        observer.contextDestroyed
            = QObject::connect(context, &QObject::destroyed, [this, token] { removeObserver(token); });
    }
    m_observers.push_back(std::move(observer));
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    const auto found = std::find_if(
        m_observers.begin(), m_observers.end(), [token](const Observer &o) { return o.token == token; });
    if (found == m_observers.end())
        return;
    QObject::disconnect(found->contextDestroyed);
    m_observers.erase(found);
}

void NotificationCenter::post(const QString &name)
{
    // Handlers may add or remove observers while the notification is delivered: walk a list of tokens
    // and look each one up again before calling it.
    std::vector<Token> tokens;
    for (const Observer &observer : m_observers) {
        if (observer.name == name)
            tokens.push_back(observer.token);
    }
    // If the handler of token 1 removes token 2, the lookup of 2 fails and it is skipped; an
    // observer added meanwhile waits for the next post.
    for (Token token : tokens) {
        const auto found = std::find_if(
            m_observers.begin(), m_observers.end(), [token](const Observer &o) { return o.token == token; });
        if (found == m_observers.end() || !found->context)
            continue;
        // The copy keeps the callable alive when the handler removes its own entry or an addition
        // reallocates the vector.
        const std::function<void()> handler = found->handler;
        handler();
    }
}
