#pragma once

#include "kit/Materials.h"

class QPainter;
class QPainterPath;
class QWidget;

// A material over what lies behind a floating widget, blurred as the desktop's frosted panels blur
// it: without the blur a translucent panel over text shows the text through its own label. `behind` is
// the widget the panel floats over (a sibling or a sibling's descendant, never an ancestor of the panel
// itself); the part of it under the panel is drawn, blurred, under the material's tone, and the shape
// gets a hairline edge that keeps it apart from a backdrop of its own tone.
namespace Backdrop {

void paint(QPainter &painter, const QWidget *panel, QWidget *behind, const QPainterPath &shape,
    Materials::Material material);

} // namespace Backdrop
