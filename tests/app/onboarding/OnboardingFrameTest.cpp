/*
 * Checks the scenes that OnboardingFrame::at(page, t) builds for pages 0 to 2 at chosen moments t
 * of a loop. Every test asks for its own frames, so nothing is shared and the tests may run in any
 * order. Several walk a table of moments whose numbers come from smoothstep windows, x * x * (3 -
 * 2 * x) with x the share of the window passed. Flags, chip lists and resting values are compared
 * exactly, values in motion within a tolerance. The last test puts OnboardingMotion::loopProgress
 * in front, from elapsed milliseconds to t, and compares whole frames.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "views/onboarding/OnboardingFrame.h"

namespace {

// Room for rounding errors only; the tables with shortened decimals use 1e-3 or 1e-6 instead.
constexpr double kTolerance = 1e-9;

// Keeps the order of the frame's chips, so comparing with a list checks their order as well as
// their presence.
QStringList chipKeys(const OnboardingFrame &frame)
{
    QStringList keys;
    for (const OnboardingFrame::Chip &chip : frame.chips)
        keys << chip.titleKey;
    return keys;
}

// Every t of a loop, at a step fine enough to meet each window of the scenes.
template <typename Check> void forEveryT(Check check)
{
    // Dividing an integer adds up no error from step to step: i = 320 gives exactly the literal
    // 0.32. The last t is 0.999, since a full loop is t = 0 again.
    for (int i = 0; i < 1000; ++i)
        check(i / 1000.0);
}

} // namespace

// The opacities and covers are held to 0 without a tolerance: a layer even faintly there would
// show on a page it does not belong to.
TEST(OnboardingFrame, LayersOfOtherPagesStayInvisible)
{
    forEveryT([](double t) {
        const OnboardingFrame middle = OnboardingFrame::at(1, t);
        EXPECT_FALSE(middle.bigPointerShown) << t;
        EXPECT_EQ(middle.dropCardOpacity, 0) << t;
        EXPECT_EQ(middle.pasteHint.opacity, 0) << t;
        EXPECT_EQ(middle.copyToast.opacity, 0) << t;
        EXPECT_FALSE(middle.copyHighlighted) << t;
        EXPECT_EQ(middle.wellOpacity, 0) << t;

        const OnboardingFrame last = OnboardingFrame::at(2, t);
        // Depends on the page alone: it holds at every t, also at t = 0, where this pointer's
        // opacity is still 0.
        EXPECT_TRUE(last.bigPointerShown);
        EXPECT_EQ(last.dropCardOpacity, 0) << t;
        EXPECT_EQ(last.wellOpacity, 0) << t;
        EXPECT_EQ(last.pasteHint.opacity, 0) << t;
        EXPECT_EQ(last.clickPointer.opacity, 0) << t;
        EXPECT_EQ(last.copyHighlighted, 0.32 < t && t < 0.78) << t;

        const OnboardingFrame first = OnboardingFrame::at(0, t);
        EXPECT_TRUE(first.bigPointerShown);
        EXPECT_FALSE(first.copyHighlighted) << t;
        EXPECT_EQ(first.copyToast.opacity, 0) << t;
        EXPECT_EQ(first.clickPointer.opacity, 0) << t;
        EXPECT_EQ(first.nameCover, 0) << t;
    });
    // Both bounds are exclusive. The loop's steps of 0.001 skip what lies between them, so the
    // switch is probed again 0.0001 inside each bound.
    EXPECT_FALSE(OnboardingFrame::at(2, 0.32).copyHighlighted);
    EXPECT_TRUE(OnboardingFrame::at(2, 0.3201).copyHighlighted);
    EXPECT_TRUE(OnboardingFrame::at(2, 0.7799).copyHighlighted);
    EXPECT_FALSE(OnboardingFrame::at(2, 0.78).copyHighlighted);
}

TEST(OnboardingFrame, SidebarFollowsTheCoversOfTheFirstPage)
{
    struct Case
    {
        double t;
        bool emptyNote;
        QStringList chips;
    };
    const Case cases[] = {
        { 0.0, true, {} },
        { 0.2, true, {} },
        { 0.35, false, {} }, // screenshot at 0.5: the note has left, no cover yet
        { 0.5, false, { "onboarding.side.key" } },
        { 0.7, false, { "onboarding.side.key", "onboarding.side.card", "onboarding.side.mail" } },
        { 0.9, false, { "onboarding.side.key", "onboarding.side.card", "onboarding.side.mail" } },
        { 0.93, false, {} }, // the covers have vanished with the screenshot at 0.7
        { 0.95, true, {} },
        { 0.99, true, {} },
    };
    for (const Case &c : cases) {
        const OnboardingFrame frame = OnboardingFrame::at(0, c.t);
        EXPECT_EQ(frame.emptyNote, c.emptyNote) << c.t;
        EXPECT_EQ(chipKeys(frame), c.chips) << c.t;
    }
}

TEST(OnboardingFrame, KeyBubbleHalfwayThroughTheFirstPage)
{
    const OnboardingFrame frame = OnboardingFrame::at(0, 0.5);
    // 0.896 before easing; the overshooting curve takes it a little past the bubble.
    EXPECT_NEAR(frame.keyCover, 1.015365, 1e-6);
    // The card's cover is 0.104 along, which the overshooting curve lifts to about 0.423; the
    // mail's window has not begun.
    EXPECT_GT(frame.cardCover, 0);
    EXPECT_LT(frame.cardCover, 0.45);
    EXPECT_EQ(frame.mailCover, 0);
    // An assertion that ends the test, because the next line indexes the first chip.
    ASSERT_EQ(frame.chips.size(), 1u);
    // The chip takes the cover's progress before easing, so it stays at 0.896 while the bar itself
    // is already past 1.
    EXPECT_NEAR(frame.chips[0].appear, 0.896, kTolerance);
    EXPECT_NEAR(frame.pasteHint.opacity, 0.104, kTolerance); // rising between 0.48 and 0.58
    EXPECT_NEAR(frame.pasteHint.sink, 8 * (1 - 0.104), kTolerance);
}

TEST(OnboardingFrame, FirstPageDropsTheCardIntoTheWell)
{
    struct Case
    {
        double t;
        QPointF dropMove;
        double dropScale;
        double dropOpacity;
        double windowScale;
        bool wellActive;
        double wellOpacity;
        double shotScale;
    };
    // The card glides in from 0.06 to 0.24: at 0.15 it is halfway, (196 + 8) / 2 = 102 and (-148 -
    // 6) / 2 = -77. It then sinks from 0.28 to 0.38. At 0.35 that is 0.7 of the way, eased to
    // 0.784, so y = -6 + 10 * 0.784 = 1.84, scale = 1 - 0.35 * 0.784 = 0.7256 and opacity = 0.216.
    const Case cases[] = {
        { 0.0, { 196, -148 }, 1, 0, 1, false, 1, 0.96 },
        { 0.06, { 196, -148 }, 1, 0, 1, false, 1, 0.96 },
        { 0.15, { 102, -77 }, 1, 0.5, 1, false, 1, 0.96 },
        { 0.24, { 8, -6 }, 1, 1, 1.015, true, 1, 0.96 },
        { 0.28, { 8, -6 }, 1, 1, 1.03, true, 1, 0.96 },
        { 0.33, { 8, -1 }, 0.825, 0.5, 1.0094922, true, 0.784, 0.96864 },
        { 0.35, { 8, 1.84 }, 0.7256, 0.216, 1.0012891, true, 0.5, 0.98 },
        { 0.38, { 8, 4 }, 0.65, 0, 1, false, 0.104, 0.99584 },
        { 0.45, { 8, 4 }, 0.65, 0, 1, false, 0, 1 },
    };
    for (const Case &c : cases) {
        const OnboardingFrame frame = OnboardingFrame::at(0, c.t);
        EXPECT_NEAR(frame.dropCardMove.x(), c.dropMove.x(), 1e-3) << c.t;
        EXPECT_NEAR(frame.dropCardMove.y(), c.dropMove.y(), 1e-3) << c.t;
        EXPECT_NEAR(frame.dropCardScale, c.dropScale, 1e-3) << c.t;
        EXPECT_NEAR(frame.dropCardOpacity, c.dropOpacity, 1e-3) << c.t;
        EXPECT_NEAR(frame.windowScale, c.windowScale, 1e-3) << c.t;
        EXPECT_EQ(frame.wellActive, c.wellActive) << c.t;
        EXPECT_NEAR(frame.wellOpacity, c.wellOpacity, 1e-3) << c.t;
        // Well and screenshot cross-fade, their opacities adding up to 1: at 0.33 they are 0.784
        // and 0.216.
        EXPECT_NEAR(frame.shotOpacity, 1 - c.wellOpacity, 1e-3) << c.t;
        EXPECT_NEAR(frame.shotScale, c.shotScale, 1e-3) << c.t;
    }
    // The well lights up from about 0.19 to 0.37.
    EXPECT_FALSE(OnboardingFrame::at(0, 0.185).wellActive);
    // Each switch is bracketed by 0.005 on either side, so its exact moment is left open.
    EXPECT_TRUE(OnboardingFrame::at(0, 0.195).wellActive);
    EXPECT_TRUE(OnboardingFrame::at(0, 0.365).wellActive);
    EXPECT_FALSE(OnboardingFrame::at(0, 0.375).wellActive);
}

TEST(OnboardingFrame, MiddlePageClicksTheName)
{
    struct Case
    {
        double t;
        QPointF pointerMove;
        double pointerScale;
        double pointerTilt;
        double pointerOpacity;
        double highlight;
        double press;
        double ripple;
    };
    // Press drives scale and tilt together, 1 - 0.22 * press and -8 * press degrees, and both act
    // on the move as well. At 0.36 the press is 1: (36, 54) turned by -8 degrees is about (43.165,
    // 48.464), and times 0.78 that gives (33.669, 37.802). A change to the press therefore shifts
    // the expected moves too.
    const Case cases[] = {
        { 0.0, { 118, 96 }, 1, 0, 0, 0, 0, 0 },
        { 0.06, { 118, 96 }, 1, 0, 0, 0, 0, 0 },
        { 0.2, { 36, 54 }, 1, 0, 1, 0.2592593, 0, 0 },
        { 0.28, { 36, 54 }, 1, 0, 1, 1, 0, 0 },
        { 0.33, { 35.3144, 45.7079 }, 0.89, -4, 1, 1, 0.5, 0 },
        { 0.35, { 33.9712, 38.9453 }, 0.7962963, -7.4074074, 1, 1, 0.9259259, 0.5 },
        // The height of the press: the move of (36, 54) shrunk and turned.
        { 0.36, { 33.6687, 37.8021 }, 0.78, -8, 1, 1, 1, 1 },
        { 0.44, { 36, 54 }, 1, 0, 1, 1, 0, 0.5 },
        { 0.86, { 36, 54 }, 1, 0, 0.5, 0.648, 0, 0 },
        { 0.95, { 36, 54 }, 1, 0, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const OnboardingFrame frame = OnboardingFrame::at(1, c.t);
        EXPECT_NEAR(frame.clickPointer.move.x(), c.pointerMove.x(), 1e-3) << c.t;
        EXPECT_NEAR(frame.clickPointer.move.y(), c.pointerMove.y(), 1e-3) << c.t;
        EXPECT_NEAR(frame.clickPointer.scale, c.pointerScale, 1e-3) << c.t;
        EXPECT_NEAR(frame.clickPointer.tilt, c.pointerTilt, 1e-3) << c.t;
        EXPECT_NEAR(frame.clickPointer.opacity, c.pointerOpacity, 1e-3) << c.t;
        EXPECT_NEAR(frame.nameHighlight, c.highlight, 1e-3) << c.t;
        EXPECT_NEAR(frame.namePress, c.press, 1e-3) << c.t;
        EXPECT_NEAR(frame.nameRipple, c.ripple, 1e-3) << c.t;
    }
    // The pointer arrives where the overshooting curve first reaches 1, and stays.
    EXPECT_LT(OnboardingFrame::at(1, 0.14).clickPointer.move.x(), 37);
    EXPECT_NEAR(OnboardingFrame::at(1, 0.15).clickPointer.move.x(), 36, kTolerance);
}

TEST(OnboardingFrame, MiddlePageCoversTheNameAndShowsItsChip)
{
    struct Case
    {
        double t;
        QStringList chips;
    };
    const QStringList automatic = { "onboarding.side.key", "onboarding.side.card", "onboarding.side.mail" };
    // The fourth chip follows the name's cover: at 0.4 that is 0.352 along and the chip is absent,
    // at 0.42 it is 0.648 along and the chip is there. On the way back it is gone at 0.93, with
    // 0.316 left.
    const Case cases[] = {
        { 0.1, automatic },
        { 0.4, automatic },
        { 0.42, automatic + QStringList { "onboarding.side.click" } },
        { 0.9, automatic + QStringList { "onboarding.side.click" } },
        { 0.93, automatic },
    };
    for (const Case &c : cases) {
        const OnboardingFrame frame = OnboardingFrame::at(1, c.t);
        EXPECT_FALSE(frame.emptyNote);
        EXPECT_EQ(chipKeys(frame), c.chips) << c.t;
        EXPECT_EQ(frame.keyCover, 1);
        EXPECT_EQ(frame.cardCover, 1);
        EXPECT_EQ(frame.mailCover, 1);
    }
    EXPECT_EQ(OnboardingFrame::at(1, 0.36).nameCover, 0);
    EXPECT_GT(OnboardingFrame::at(1, 0.43).nameCover, 1); // overshooting bar
    EXPECT_EQ(OnboardingFrame::at(1, 0.5).nameCover, 1);
    EXPECT_EQ(OnboardingFrame::at(1, 0.97).nameCover, 0);
}

TEST(OnboardingFrame, LastPageCopiesAndToasts)
{
    struct Case
    {
        double t;
        QPointF pointerMove;
        double pointerOpacity;
        double toastOpacity;
    };
    // The toast fades from 0.5 to 0.88, much more slowly than it comes. At 0.65 the share passed
    // is 0.15 / 0.38 = 0.3947, eased to 0.344438, which leaves 0.655562.
    const Case cases[] = {
        { 0.0, { 40, 80 }, 0, 0 },
        { 0.18, { 119, -24 }, 0.5, 0 },
        { 0.28, { 198, -128 }, 1, 0 },
        { 0.43, { 198, -128 }, 1, 0.5 },
        { 0.5, { 198, -128 }, 1, 1 },
        { 0.65, { 198, -128 }, 0.5, 0.655562 },
        { 0.72, { 198, -128 }, 0, 0.382563 },
        { 0.88, { 198, -128 }, 0, 0 },
    };
    for (const Case &c : cases) {
        const OnboardingFrame frame = OnboardingFrame::at(2, c.t);
        EXPECT_NEAR(frame.bigPointer.move.x(), c.pointerMove.x(), 1e-3) << c.t;
        EXPECT_NEAR(frame.bigPointer.move.y(), c.pointerMove.y(), 1e-3) << c.t;
        EXPECT_NEAR(frame.bigPointer.opacity, c.pointerOpacity, 1e-3) << c.t;
        EXPECT_NEAR(frame.copyToast.opacity, c.toastOpacity, 1e-6) << c.t;
        // Opacity and sink are tied: at half opacity the toast lies 4 below its place, at full
        // opacity 0.
        EXPECT_NEAR(frame.copyToast.sink, 8 * (1 - frame.copyToast.opacity), kTolerance);
        EXPECT_EQ(frame.nameCover, 1);
        // The parentheses around the list are needed: the preprocessor would split the macro's
        // arguments at the commas between the braces.
        EXPECT_EQ(chipKeys(frame),
            (QStringList { "onboarding.side.key", "onboarding.side.card", "onboarding.side.mail",
                "onboarding.side.click" }));
    }
}

TEST(OnboardingFrame, WholeLoopsGiveTheSceneOfTheStartAndOtherMomentsDiffer)
{
    // Written out rather than asked of loopPeriodMs, so a changed period makes this test fail.
    const qint64 periods[3] = { 6200, 5600, 4400 };
    for (int page = 0; page < 3; ++page) {
        const OnboardingFrame start = OnboardingFrame::at(page, 0);
        for (const qint64 loops : { 1, 2, 7 })
            EXPECT_EQ(
                OnboardingFrame::at(page, OnboardingMotion::loopProgress(page, loops * periods[page])), start)
                << page << " " << loops;
        // Halfway through the loop the scene is another one: the comparison sees the difference.
        const OnboardingFrame half
            = OnboardingFrame::at(page, OnboardingMotion::loopProgress(page, periods[page] / 2));
        EXPECT_NE(half, start) << page;
    }
}
