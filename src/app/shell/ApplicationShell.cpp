#include "shell/ApplicationShell.h"

#include <algorithm>

#include <QApplication>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

WindowFacts ApplicationShell::factsOf(const QWidget *window)
{
    WindowFacts facts;
    const Qt::WindowType type = window->windowType();
    const bool normalType
        = type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer;
    // Panels float one level up, menus and tool tips far above; windows kept on top float too.
    if (!normalType)
        facts.level = type == Qt::Tool ? 3 : 101;
    else if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        facts.level = 3;
    facts.className = QString::fromLatin1(window->metaObject()->className());
    const bool takesFocus = !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    facts.canBecomeKey = takesFocus;
    // A dialog or the settings window can take the keyboard but is never the application's main window;
    // only a main window (with its toolbar and menus) is.
    facts.canBecomeMain = takesFocus && type == Qt::Window && qobject_cast<const QMainWindow *>(window);
    facts.minimized = window->isMinimized();
    facts.visible = window->isVisible() && !facts.minimized;
    return facts;
}

void QtApplicationShell::setActivationPolicy(ActivationPolicy policy)
{
    m_policy = policy;
}

void QtApplicationShell::activateIgnoringOtherApps()
{
    // The window brought forward asks for the focus itself; the application as a whole has nothing to
    // raise here.
}

std::vector<QWidget *> QtApplicationShell::windows() const
{
    // topLevelWidgets() has no order of its own: keep the order of the native windows, which is the
    // order they were made in, and put windows never shown after them.
    const QWindowList order = QGuiApplication::topLevelWindows();
    std::vector<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() != Qt::Desktop)
            windows.push_back(widget);
    }
    const auto rank = [&order](const QWidget *widget) {
        const QWindow *handle = widget->windowHandle();
        const qsizetype index = handle ? order.indexOf(handle) : -1;
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(windows.begin(), windows.end(),
        [&rank](const QWidget *a, const QWidget *b) { return rank(a) < rank(b); });
    return windows;
}

void QtApplicationShell::terminate()
{
    QCoreApplication::quit();
}
