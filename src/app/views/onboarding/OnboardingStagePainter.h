#pragma once

#include <QColor>
#include <QRectF>

#include "kit/Theme.h"

class QPainter;
struct OnboardingFrame;

// Draws one frame of the onboarding demonstration centred in `area`: the miniature main window with its
// drop well, chat screenshot and sidebar, the drop card, the pointers, the paste hint and the copy toast.
// The stage's own background is the caller's. Texts are translated as they are drawn.
namespace OnboardingStagePainter {

void paint(QPainter &painter, const QRectF &area, const OnboardingFrame &frame, const QColor &accent,
    Theme::Appearance appearance);

} // namespace OnboardingStagePainter
