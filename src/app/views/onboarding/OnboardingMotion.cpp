/*
 * Most curves here rest on clamp01 and smoothstep: pulse joins two S-curves into a bump, and the
 * per-page functions multiply a rising curve by one minus a later one to fade something in and out
 * within a loop. A page that does not animate an amount gets a constant instead. The loop clock
 * turns elapsed milliseconds into the t that these functions take.
 */
#include "views/onboarding/OnboardingMotion.h"

#include <algorithm>
#include <cmath>

namespace OnboardingMotion {

double clamp01(double value)
{
    if (!(value > 0)) // also catches NaN
        return 0;
    return value > 1 ? 1 : value;
}

double smoothstep(double edge0, double edge1, double x)
{
    if (edge0 < edge1) {
        // Halfway between the edges gives half: with u = 0.5 the next line is 0.25 * 2 = 0.5.
        const double u = clamp01((x - edge0) / (edge1 - edge0));
        return u * u * (3 - 2 * u);
    }
    return x >= edge1 ? 1 : 0;
}

double easeOutBack(double v)
{
    if (v <= 0)
        return 0;
    if (v >= 1)
        return 1;
    const double u = v - 1;
    return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
}

double pulse(double t, double from, double peak, double to)
{
    if (!(from < t && t < to))
        return 0;
    if (t < peak)
        return smoothstep(from, peak, t);
    return 1 - smoothstep(peak, to, t);
}

double imageAmount(int page, double t)
{
    if (page == 0)
        return smoothstep(0.3, 0.4, t) * (1 - smoothstep(0.9, 0.98, t));
    return 1;
}

double nameCover(int page, double t)
{
    switch (page) {
    case 0:
        return 0;
    case 1:
        return smoothstep(0.36, 0.46, t) * (1 - smoothstep(0.88, 0.96, t));
    default:
        return 1;
    }
}

double autoCover(int page, double t, double from, double to)
{
    if (page != 0)
        return 1;
    // The covers wait for the screenshot to be mostly in, and vanish at once when it is mostly out.
    if (imageAmount(page, t) <= 0.7)
        return 0;
    // At about t = 0.93 this is still near 0.63 when the check above cuts the cover to 0.
    return smoothstep(from, to, t) * (1 - smoothstep(0.9, 0.97, t));
}

PointerPose pointerPose(int page, double t)
{
    PointerPose pose;
    if (page == 0) {
        const double a = smoothstep(0.04, 0.24, t);
        const double b = smoothstep(0.26, 0.36, t);
        // Moves from (268, -118) to (70, 8), then fades out in place.
        pose.x = 268 - 198 * a;
        pose.y = -118 + 126 * a;
        pose.opacity = a * (1 - b);
    } else if (page == 2) {
        const double a = smoothstep(0.08, 0.28, t);
        const double b = smoothstep(0.58, 0.72, t);
        pose.x = 40 + 158 * a;
        pose.y = 80 - 208 * a;
        pose.opacity = a * (1 - b);
    }
    return pose;
}

qint64 loopPeriodMs(int page)
{
    // Only pages 0 to 2 exist; anything else loops like the nearest page rather than dividing by nothing.
    static constexpr qint64 periods[] = { 6200, 5600, 4400 };
    return periods[std::clamp(page, 0, 2)];
}

double loopProgress(int page, qint64 elapsedMs)
{
    const qint64 period = loopPeriodMs(page);
    const qint64 elapsed = std::max<qint64>(elapsedMs, 0);
    // Taking the remainder first keeps the result below 1: 7000 ms on page 0 gives 800 / 6200,
    // about 0.13.
    return double(elapsed % period) / double(period);
}

} // namespace OnboardingMotion
