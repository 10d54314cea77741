#pragma once

// The onboarding demonstration is a pure function of the page shown (0, 1 or 2) and the loop progress t
// (0 inclusive to 1 exclusive). These are its leaves: the curves, the per-page timing functions and the
// loop clock. Nothing here keeps state, so every frame can be computed (and tested) on its own.

#include <QtGlobal>

namespace OnboardingMotion {

// Maps values below 0 and values that are not a number to 0, values above 1 to 1.
double clamp01(double value);

// 0 before edge0, 1 from edge1, an S-curve between; with edge0 >= edge1 a step at edge1.
double smoothstep(double edge0, double edge1, double x);

// Rises fast, overshoots to about 1.1 near v = 0.58 and settles at exactly 1.
double easeOutBack(double v);

// A smooth bump: 0 up to from, 1 at peak, 0 again from to (both bounds exclusive).
double pulse(double t, double from, double peak, double to);

// Visibility of the demo screenshot.
double imageAmount(int page, double t);

// Cover amount of the name line (before easing).
double nameCover(int page, double t);

// Cover amount of one automatically masked line whose cover grows between from and to on the first page.
double autoCover(int page, double t, double from, double to);

struct PointerPose
{
    double x = 0; // offset from the stage centre, in points
    double y = 0; // y downwards
    double opacity = 0;
    double scale = 1;
    double tilt = 0; // degrees

    friend bool operator==(const PointerPose &, const PointerPose &) = default;
};

// The big pointer of the first and last pages.
PointerPose pointerPose(int page, double t);

// Length of one loop of the page's scene, in milliseconds.
qint64 loopPeriodMs(int page);

// Loop progress of a page after elapsedMs since its loop started; time before the start counts as 0.
double loopProgress(int page, qint64 elapsedMs);

} // namespace OnboardingMotion
