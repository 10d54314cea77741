/*
 * Checks the curves and timing functions of OnboardingMotion as plain numbers, without building a
 * frame. The curve tests come first, since the timing values are made of those curves: imageAmount
 * and nameCover are smoothstep windows, and autoCover is such a window held at 0 until imageAmount
 * has passed 0.7. The functions are called with a page from 0 to 2 and a t, and the loop test
 * covers the step from elapsed milliseconds to that t. No state is kept between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "views/onboarding/OnboardingMotion.h"

using namespace OnboardingMotion;

namespace {

constexpr double kTolerance = 1e-9;

// One row of a table; the name tells in a failure message which row it was.
struct CurveCase
{
    const char *name;
    double actual;
    double expected;
};

// A row that misses does not stop the rest, so one run reports all failing rows.
void expectCases(std::initializer_list<CurveCase> cases, double tolerance = kTolerance)
{
    for (const CurveCase &c : cases)
        EXPECT_NEAR(c.actual, c.expected, tolerance) << c.name;
}

} // namespace

TEST(OnboardingCurves, ClampTakesNotANumberToZero)
{
    // A not-a-number result would fail here, as it compares unequal to everything, itself
    // included.
    EXPECT_EQ(clamp01(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(clamp01(-0.5), 0);
    EXPECT_EQ(clamp01(1.5), 1);
    EXPECT_EQ(clamp01(0.25), 0.25);
}

TEST(OnboardingCurves, SmoothstepIsAnSCurveAndAStepOnDegenerateEdges)
{
    // With equal or reversed edges the curve becomes a step at edge1: for edges 0.6 and 0.4, 0.5
    // gives 1 and 0.3 gives 0. In the ordinary case 0.2 gives 0.04 * 2.6 = 0.104, a number many
    // later expectations build on.
    expectCases({
        { "before", smoothstep(0.3, 0.4, 0.1), 0 },
        { "at edge0", smoothstep(0.3, 0.4, 0.3), 0 },
        { "middle", smoothstep(0.3, 0.4, 0.35), 0.5 },
        { "a fifth in", smoothstep(0.0, 1.0, 0.2), 0.104 },
        { "at edge1", smoothstep(0.3, 0.4, 0.4), 1 },
        { "after", smoothstep(0.3, 0.4, 0.9), 1 },
        { "equal edges below", smoothstep(0.5, 0.5, 0.49), 0 },
        { "equal edges at", smoothstep(0.5, 0.5, 0.5), 1 },
        { "reversed edges below edge1", smoothstep(0.6, 0.4, 0.5), 1 },
        { "reversed edges under edge1", smoothstep(0.6, 0.4, 0.3), 0 },
        { "not a number", smoothstep(0.0, 1.0, std::numeric_limits<double>::quiet_NaN()), 0 },
    });
}

TEST(OnboardingCurves, EaseOutBackOvershootsAndSettles)
{
    EXPECT_EQ(easeOutBack(0), 0);
    EXPECT_EQ(easeOutBack(-3), 0);
    EXPECT_EQ(easeOutBack(1), 1);
    EXPECT_EQ(easeOutBack(4), 1);
    // The curve crosses 1 at about 0.37, between these two probes, and comes back to 1 only at the
    // end.
    EXPECT_LT(easeOutBack(0.36), 1);
    EXPECT_GT(easeOutBack(0.38), 1);
    EXPECT_NEAR(easeOutBack(0.58), 1.0999, 5e-4);

    double peak = 0;
    double peakAt = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double v = i / 1000.0;
        const double eased = easeOutBack(v);
        EXPECT_GE(eased, 0) << v;
        // Both ends are left out: below 0.38 the curve may still be under 1, and at 1 it is
        // exactly 1.
        if (v > 0.38 && v < 1) {
            EXPECT_GT(eased, 1) << v;
        }
        if (eased > peak) {
            peak = eased;
            peakAt = v;
        }
    }
    EXPECT_NEAR(peak, 1.0999, 5e-4);
    EXPECT_NEAR(peakAt, 0.58, 0.01);
}

TEST(OnboardingCurves, PulseIsABumpWithExclusiveBounds)
{
    // Each side is a smoothstep of its own, so the sides may differ in length: 0.33 is midway
    // through the rise of 0.06, 0.40 midway through the fall of 0.08, and both give 0.5.
    expectCases({
        { "at from", pulse(0.3, 0.3, 0.36, 0.44), 0 },
        { "rising half", pulse(0.33, 0.3, 0.36, 0.44), 0.5 },
        { "at peak", pulse(0.36, 0.3, 0.36, 0.44), 1 },
        { "falling half", pulse(0.40, 0.3, 0.36, 0.44), 0.5 },
        { "at to", pulse(0.44, 0.3, 0.36, 0.44), 0 },
        { "before", pulse(0.1, 0.3, 0.36, 0.44), 0 },
        { "after", pulse(0.9, 0.3, 0.36, 0.44), 0 },
    });
}

TEST(OnboardingTiming, ImageAmountFadesInAndOutOnTheFirstPageOnly)
{
    // In from 0.3 to 0.4 and out from 0.9 to 0.98 on page 0; pages 1 and 2 stay at 1 even at the
    // ends of their loops.
    expectCases({
        { "p0 0.2", imageAmount(0, 0.2), 0 },
        { "p0 0.3", imageAmount(0, 0.3), 0 },
        { "p0 0.35", imageAmount(0, 0.35), 0.5 },
        { "p0 0.4", imageAmount(0, 0.4), 1 },
        { "p0 0.9", imageAmount(0, 0.9), 1 },
        { "p0 0.94", imageAmount(0, 0.94), 0.5 },
        { "p0 0.98", imageAmount(0, 0.98), 0 },
        { "p1 0", imageAmount(1, 0), 1 },
        { "p1 0.99", imageAmount(1, 0.99), 1 },
        { "p2 0.5", imageAmount(2, 0.5), 1 },
    });
}

TEST(OnboardingTiming, NameCoverIsOffOnTheFirstPageOnOnTheLastAndPlaysOnTheMiddle)
{
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(nameCover(0, i / 100.0), 0);
        EXPECT_EQ(nameCover(2, i / 100.0), 1);
    }
    // These are values before easing and stay within 0 and 1; the overshoot shows only in the
    // frame's own nameCover.
    expectCases({
        { "p1 0.36", nameCover(1, 0.36), 0 },
        { "p1 0.41", nameCover(1, 0.41), 0.5 },
        { "p1 0.46", nameCover(1, 0.46), 1 },
        { "p1 0.88", nameCover(1, 0.88), 1 },
        { "p1 0.92", nameCover(1, 0.92), 0.5 },
        { "p1 0.96", nameCover(1, 0.96), 0 },
    });
}

TEST(OnboardingTiming, AutoCoverWaitsForTheScreenshotOnTheFirstPage)
{
    // An early window is held back until the screenshot is mostly in, then shows at once.
    EXPECT_EQ(autoCover(0, 0.36, 0.2, 0.3), 0); // imageAmount 0.648
    // At 0.363 the amount is 0.691, just short of 0.7, and at 0.365 it is 0.718. The cover's own
    // window ended at 0.3, so it jumps straight to 1.
    EXPECT_EQ(autoCover(0, 0.363, 0.2, 0.3), 0);
    EXPECT_EQ(autoCover(0, 0.365, 0.2, 0.3), 1);
    for (int i = 0; i < 100; ++i) {
        const double t = i / 100.0;
        // An amount of exactly 0.7 still counts as held back.
        if (imageAmount(0, t) <= 0.7) {
            EXPECT_EQ(autoCover(0, t, 0.42, 0.52), 0) << t;
        }
        EXPECT_EQ(autoCover(1, t, 0.42, 0.52), 1) << t;
        EXPECT_EQ(autoCover(2, t, 0.42, 0.52), 1) << t;
    }
    // The windows overlap, so the covers start one after another: at 0.5 the key is 0.8 through
    // its window, the card 0.2 and the mail not yet begun. At 0.935 the retraction alone would
    // leave 0.5, but the screenshot is down to 0.593 and the result is 0.
    expectCases({
        { "key 0.47", autoCover(0, 0.47, 0.42, 0.52), 0.5 },
        { "key 0.5", autoCover(0, 0.5, 0.42, 0.52), 0.896 },
        { "card 0.5", autoCover(0, 0.5, 0.48, 0.58), 0.104 },
        { "mail 0.5", autoCover(0, 0.5, 0.54, 0.64), 0 },
        { "retracting 0.935", autoCover(0, 0.935, 0.42, 0.52), 0 },
    });
    // At about t = 0.93 the screenshot falls to 0.7 and what is left of the covers vanishes at once.
    EXPECT_NEAR(autoCover(0, 0.925, 0.42, 0.52), 1 - smoothstep(0.9, 0.97, 0.925), kTolerance);
    // The screenshot is at 0.718 here, so the cover still has its 0.648; at 0.93 it is at 0.684
    // and the cover drops to 0 in one go.
    EXPECT_GT(autoCover(0, 0.928, 0.42, 0.52), 0.6);
    EXPECT_EQ(autoCover(0, 0.93, 0.42, 0.52), 0);
}

TEST(OnboardingTiming, PointerPoseGlidesOnTheFirstAndLastPages)
{
    struct Case
    {
        int page;
        double t;
        PointerPose pose;
    };
    // Place and opacity run on separate windows: on page 0 the pointer rests at (70, 8) from 0.24
    // and fades only from 0.26 to 0.36, without moving back. Halfway through the glide, at 0.14, x
    // = (268 + 70) / 2 = 169. Page 1 keeps an invisible pose throughout.
    const Case cases[] = {
        { 0, 0.0, { 268, -118, 0, 1, 0 } },
        { 0, 0.04, { 268, -118, 0, 1, 0 } },
        { 0, 0.14, { 169, -55, 0.5, 1, 0 } },
        { 0, 0.24, { 70, 8, 1, 1, 0 } },
        { 0, 0.26, { 70, 8, 1, 1, 0 } },
        { 0, 0.31, { 70, 8, 0.5, 1, 0 } },
        { 0, 0.36, { 70, 8, 0, 1, 0 } },
        { 1, 0.0, { 0, 0, 0, 1, 0 } },
        { 1, 0.5, { 0, 0, 0, 1, 0 } },
        { 2, 0.08, { 40, 80, 0, 1, 0 } },
        { 2, 0.18, { 119, -24, 0.5, 1, 0 } },
        { 2, 0.28, { 198, -128, 1, 1, 0 } },
        { 2, 0.58, { 198, -128, 1, 1, 0 } },
        { 2, 0.65, { 198, -128, 0.5, 1, 0 } },
        { 2, 0.72, { 198, -128, 0, 1, 0 } },
    };
    for (const Case &c : cases) {
        const PointerPose pose = pointerPose(c.page, c.t);
        EXPECT_NEAR(pose.x, c.pose.x, kTolerance) << c.page << " " << c.t;
        EXPECT_NEAR(pose.y, c.pose.y, kTolerance) << c.page << " " << c.t;
        EXPECT_NEAR(pose.opacity, c.pose.opacity, kTolerance) << c.page << " " << c.t;
        EXPECT_EQ(pose.scale, 1);
        EXPECT_EQ(pose.tilt, 0);
    }
}

TEST(OnboardingLoop, ProgressRestartsEveryPeriodAndWaitsForALateStart)
{
    struct Case
    {
        int page;
        qint64 elapsedMs;
        double t;
    };
    // Whole periods drop out: on page 2, 11000 ms is two loops of 4400 and 2200 more, so t = 0.5.
    // One millisecond before the end t is still below 1, and a negative time gives 0 instead of
    // wrapping round to the end of a loop.
    const Case cases[] = {
        { 0, 0, 0 },
        { 0, 3100, 0.5 },
        { 0, 6200, 0 },
        { 0, 12400, 0 },
        { 0, 6200 * 7, 0 },
        { 0, 6199, 6199.0 / 6200 },
        { 0, 9300, 0.5 },
        { 1, 2800, 0.5 },
        { 1, 5600, 0 },
        { 2, 1100, 0.25 },
        { 2, 4400, 0 },
        { 2, 8800 + 2200, 0.5 },
        { 0, -500, 0 },
        { 1, -1, 0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(loopProgress(c.page, c.elapsedMs), c.t) << c.page << " " << c.elapsedMs;
    EXPECT_EQ(loopPeriodMs(0), 6200);
    EXPECT_EQ(loopPeriodMs(1), 5600);
    EXPECT_EQ(loopPeriodMs(2), 4400);
}
