#pragma once

#include <QString>

namespace OnboardingPrefs {
// Posted to ask for the onboarding overlay.
inline const QString showRequested = QStringLiteral("veilmark.showOnboarding");
// Set once the overlay has been dismissed.
inline const QString storageKey = QStringLiteral("veilmark.onboarding.v4");

// Forces the overlay the next time the main window decides whether to show it (kept in memory only).
bool pendingShow();
void setPendingShow(bool pending);
} // namespace OnboardingPrefs
