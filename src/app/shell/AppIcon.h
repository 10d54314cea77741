#pragma once

#include <QIcon>
#include <QImage>

// The application's icon: a white screenshot card with lines of text, one of them covered by a black
// mask pill, on a blue tile. Drawn from paths at any size, for the windows and for the icon files that
// are installed with the application.
namespace AppIcon {

QImage image(int pixelSize);
// The icon at the sizes desktops ask for.
QIcon icon();

} // namespace AppIcon
