// Named notifications within the process.
#include <gtest/gtest.h>

#include <memory>

#include <QObject>

#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"

namespace {

// post() calls the observers before it returns: the counts are checked at once, with no event loop
// running. Two posts give two calls, and the other name stays at 0.
TEST(NotificationCenter, DeliversANameToItsObserversOnly)
{
    NotificationCenter center;
    QObject context;
    int shown = 0;
    int other = 0;
    center.addObserver("veilmark.showOnboarding", &context, [&] { ++shown; });
    center.addObserver("veilmark.menuBarExtraDidChange", &context, [&] { ++other; });
    center.post("veilmark.showOnboarding");
    center.post("veilmark.showOnboarding");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(other, 0);
}

TEST(NotificationCenter, ObservationEndsWithItsContextOrItsToken)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver("n", context.get(), [&] { ++calls; });
    QObject keeper;
    const NotificationCenter::Token token = center.addObserver("n", &keeper, [&] { ++calls; });
    // Destroying the context must remove the observer itself and not just silence it, so the count
    // falls from 2 to 1 before anything is posted. Only the observer held by keeper then answers.
    context.reset();
    EXPECT_EQ(center.observerCount(), 1u);
    center.post("n");
    EXPECT_EQ(calls, 1);
    center.removeObserver(token);
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, AnObserverMayRemoveAnotherWhileANotificationIsDelivered)
{
    NotificationCenter center;
    QObject context;
    int second = 0;
    // Declared ahead of both observers because the first lambda refers to it. It gets its real
    // value from the second addObserver(), before post() runs the lambda.
    NotificationCenter::Token secondToken = 0;
    center.addObserver("n", &context, [&] { center.removeObserver(secondToken); });
    secondToken = center.addObserver("n", &context, [&] { ++second; });
    center.post("n");
    // Observers are called in the order they were added, so the first removes the second before
    // its turn. The removal must count within the same delivery, and must not upset the loop that
    // is calling them.
    EXPECT_EQ(second, 0);
}

TEST(OnboardingPrefs, PendingShowIsAProcessWideFlag)
{
    EXPECT_FALSE(OnboardingPrefs::pendingShow());
    OnboardingPrefs::setPendingShow(true);
    EXPECT_TRUE(OnboardingPrefs::pendingShow());
    // The flag outlives this test, and the first line expects it to be unset, so it has to be put
    // back here.
    OnboardingPrefs::setPendingShow(false);
    EXPECT_EQ(OnboardingPrefs::showRequested, "veilmark.showOnboarding");
    EXPECT_EQ(OnboardingPrefs::storageKey, "veilmark.onboarding.v4");
}

} // namespace
