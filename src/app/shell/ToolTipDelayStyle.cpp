/*
 * Overrides one style hint, the tool tip wake-up delay, and passes the others to the wrapped
 * style.
 */
#include "shell/ToolTipDelayStyle.h"

#include <QApplication>
#include <QStyleFactory>

int ToolTipDelayStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return initialDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ToolTipDelayStyle::install()
{
    if (!qApp || qobject_cast<ToolTipDelayStyle *>(QApplication::style()))
        return;
    // A fresh instance, because the proxy owns its base and setStyle disposes of the application's
    // previous style.
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new ToolTipDelayStyle(base));
}
