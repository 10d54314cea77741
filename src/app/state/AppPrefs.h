#pragma once

#include <QString>

namespace AppPrefs {
// Posted when the menu-bar switch changes, so that the status item follows it.
inline const QString menuBarExtraDidChange = QStringLiteral("veilmark.menuBarExtraDidChange");
} // namespace AppPrefs
