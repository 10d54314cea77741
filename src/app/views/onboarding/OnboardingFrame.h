#pragma once

// What the onboarding stage shows at one instant: every amount, offset and switch of the scene for a page
// and a loop progress t. The painter only lays the scene out from it and draws; texts are named by their
// localization keys and translated at drawing time.

#include <QPointF>
#include <QString>

#include <vector>

#include "views/onboarding/OnboardingMotion.h"

struct OnboardingFrame
{
    // A pointer drawn from its layout position, moved by `move`, turned by `tilt` degrees and scaled
    // by `scale` about its own centre.
    struct Pointer
    {
        QPointF move;
        double scale = 1;
        double tilt = 0;
        double opacity = 0;

        friend bool operator==(const Pointer &, const Pointer &) = default;
    };

    struct Chip
    {
        QString titleKey;
        double appear = 0;

        friend bool operator==(const Chip &, const Chip &) = default;
    };

    // A layer that fades in while rising onto its place: drawn `sink` points below it at `opacity`.
    struct Rising
    {
        double opacity = 0;
        double sink = 8;

        friend bool operator==(const Rising &, const Rising &) = default;
    };

    int page = 0;
    double t = 0;

    // The mini window, scaled about its centre.
    double windowScale = 1;
    bool copyHighlighted = false;

    // Canvas pane: the drop well under the chat screenshot.
    double wellOpacity = 1;
    double wellHover = 0;
    bool wellActive = false;
    double shotOpacity = 0;
    double shotScale = 0.96;

    // The name line of the screenshot and the covers of the bubbles (covers already eased).
    double nameCover = 0;
    double nameHighlight = 0;
    double namePress = 0;
    double nameRipple = 0;
    double keyCover = 0;
    double cardCover = 0;
    double mailCover = 0;

    // Sidebar, top to bottom.
    bool emptyNote = true;
    std::vector<Chip> chips;

    // The click pointer, moved from the mini window's top-left corner.
    Pointer clickPointer;

    // The big pointer, moved from the stage centre; drawn on the first and last pages only.
    bool bigPointerShown = false;
    Pointer bigPointer;

    // The drop card, its centre moved from the stage centre and scaled about it.
    QPointF dropCardMove;
    double dropCardScale = 1;
    double dropCardOpacity = 0;

    Rising pasteHint;
    Rising copyToast;

    static OnboardingFrame at(int page, double t);

    friend bool operator==(const OnboardingFrame &, const OnboardingFrame &) = default;
};
