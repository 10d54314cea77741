#pragma once

#include <QIcon>
#include <QImage>

// The menu-bar item's icons: template images, black shapes on transparency that the status area tints
// to suit its own colours.
namespace LarkpinMenuBarIcon {

// The normal icon: a horizontal pill centred in an 18 by 18 square, drawn at twice the resolution.
QImage templateImage();
// The success mark: the check mark in a filled circle, in the same square.
QImage successImage();

// The image as an icon marked as a template.
QIcon templateIcon(const QImage &image);

} // namespace LarkpinMenuBarIcon
