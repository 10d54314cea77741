/*
 * Turns a page and a loop progress into one complete frame by running the curves of
 * OnboardingMotion over fixed time windows. The screenshot's visibility and the raw cover amounts
 * are computed before the fields that derive from them, such as the well's opacity, the eased
 * covers and the sidebar's chips. Nothing is carried over between calls. Layers that a page does
 * not use get opacity 0 or a false switch, while their positions may still be filled in.
 */
#include "views/onboarding/OnboardingFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace OnboardingMotion;

namespace {

// Scale and turn act about the pointer's centre after its move, so they shrink and turn the move too.
OnboardingFrame::Pointer transformedPointer(QPointF move, double scale, double tiltDegrees, double opacity)
{
    const double radians = tiltDegrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Page 1 at t = 0.36 passes move (36, 54), scale 0.78 and tilt -8: scaling gives (28.08,
    // 42.12), turning then gives about (33.7, 37.8).
    const QPointF scaled = move * scale;
    // y grows downwards, so a positive angle turns clockwise on screen.
    const QPointF turned(scaled.x() * c - scaled.y() * s, scaled.x() * s + scaled.y() * c);
    return { turned, scale, tiltDegrees, opacity };
}

} // namespace

OnboardingFrame OnboardingFrame::at(int page, double t)
{
    OnboardingFrame frame;
    frame.page = page;
    frame.t = t;

    frame.windowScale = page == 0 ? 1 + 0.03 * pulse(t, 0.2, 0.28, 0.36) : 1;
    frame.copyHighlighted = page == 2 && 0.32 < t && t < 0.78;

    const double image = imageAmount(page, t);
    frame.wellHover = page == 0 ? pulse(t, 0.16, 0.28, 0.4) : 0;
    frame.wellActive = frame.wellHover > 0.12;
    frame.wellOpacity = 1 - image;
    frame.shotOpacity = image;
    frame.shotScale = 0.96 + 0.04 * image;

    // Qualified because the member of the same name hides the function in this scope. The raw
    // amounts stay in use for the chips below; only the covers are eased.
    const double name = OnboardingMotion::nameCover(page, t);
    const double key = autoCover(page, t, 0.42, 0.52);
    const double card = autoCover(page, t, 0.48, 0.58);
    const double mail = autoCover(page, t, 0.54, 0.64);
    frame.nameCover = easeOutBack(name);
    frame.keyCover = easeOutBack(key);
    frame.cardCover = easeOutBack(card);
    frame.mailCover = easeOutBack(mail);
    if (page == 1) {
        frame.nameHighlight = smoothstep(0.16, 0.28, t) * (1 - smoothstep(0.82, 0.92, t));
        frame.namePress = pulse(t, 0.3, 0.36, 0.44);
        frame.nameRipple = pulse(t, 0.34, 0.36, 0.52);
    }

    frame.emptyNote = image < 0.4;
    const std::pair<const char *, double> chips[] = {
        { "onboarding.side.key", key },
        { "onboarding.side.card", card },
        { "onboarding.side.mail", mail },
        { "onboarding.side.click", name },
    };
    for (const auto &[titleKey, amount] : chips) {
        if (amount > 0.45)
            frame.chips.push_back({ QString::fromLatin1(titleKey), amount });
    }

    if (page == 1) {
        // Capped so that the pointer stops at (118 - 82, 96 - 42) = (36, 54) instead of
        // overshooting; it gets there at about t = 0.14.
        const double m = std::min(easeOutBack(clamp01((t - 0.06) / 0.22)), 1.0);
        // The same window as namePress, so the pointer and the line go down together.
        const double press = pulse(t, 0.3, 0.36, 0.44);
        const double fade = smoothstep(0.8, 0.92, t);
        frame.clickPointer = transformedPointer(
            QPointF(118 - 82 * m, 96 - 42 * m), 1 - 0.22 * press, -8 * press, m * (1 - fade));
    } else {
        frame.clickPointer = transformedPointer(QPointF(118, 96), 1, 0, 0);
    }

    frame.bigPointerShown = page == 0 || page == 2;
    const PointerPose pose = pointerPose(page, t);
    frame.bigPointer = transformedPointer(QPointF(pose.x, pose.y), pose.scale, pose.tilt, pose.opacity);

    const double a = smoothstep(0.06, 0.24, t);
    const double b = smoothstep(0.28, 0.38, t);
    // Slides from (196, -148) to (8, -6), then sinks 10 more to (8, 4) while shrinking to 0.65 and
    // fading out.
    frame.dropCardMove = QPointF(196 - 188 * a, -148 + 142 * a + 10 * b);
    frame.dropCardScale = 1 - 0.35 * b;
    frame.dropCardOpacity = page == 0 && t < 0.38 ? a * (1 - b) : 0;

    const double hint = page == 0 ? pulse(t, 0.48, 0.58, 0.92) : 0;
    frame.pasteHint = { hint, 8 * (1 - hint) };
    const double toast = page == 2 ? pulse(t, 0.36, 0.5, 0.88) : 0;
    frame.copyToast = { toast, 8 * (1 - toast) };
    return frame;
}
