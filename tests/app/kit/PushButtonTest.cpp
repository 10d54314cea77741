/*
 * Grabs a prominent push button as an image and samples one pixel of its face, which must show the
 * accent by default, the tint while one is set, and the accent again afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "kit/PushButton.h"
#include "kit/Theme.h"

namespace {

// The colour of the prominent button's face just inside its leading edge, away from its text.
QColor faceColor(PushButton &button)
{
    button.setText(QStringLiteral("Next"));
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    return image.pixelColor(8, image.height() / 2);
}

} // namespace

TEST(PushButton, ProminentIsFilledWithTheAccentOrItsTint)
{
    PushButton button(PushButton::Look::prominent);
    const QColor accent = Theme::color(Theme::Color::controlAccent, Theme::appearanceOf(&button));
    EXPECT_EQ(faceColor(button).rgb(), accent.rgb());

    const QColor tint = Theme::rgb(10 / 255.0, 132 / 255.0, 1.0);
    button.setTint(tint);
    EXPECT_EQ(button.tint(), tint);
    EXPECT_EQ(faceColor(button).rgb(), tint.rgb());

    // A default-constructed QColor is invalid, and passing it clears the tint.
    button.setTint(QColor());
    EXPECT_EQ(faceColor(button).rgb(), accent.rgb());
}
