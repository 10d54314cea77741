/*
 * Keeps one process-wide flag that starts false and is lost at exit.
 */
#include "state/OnboardingPrefs.h"

namespace OnboardingPrefs {

namespace {
bool g_pendingShow = false;
}

bool pendingShow()
{
    return g_pendingShow;
}

void setPendingShow(bool pending)
{
    g_pendingShow = pending;
}

} // namespace OnboardingPrefs
