#pragma once

#include <QEasingCurve>

// The interface's standard motion: the ease-in-out curve (slow start, slow end) and the durations the
// views animate with.
namespace Easing {

// The ease-in-out timing curve: a cubic Bézier through (0, 0), (0.42, 0), (0.58, 1), (1, 1).
QEasingCurve easeInOut();
// The same curve as a function from time progress to animation progress, both from 0 to 1 (inputs
// outside are clamped).
qreal easeInOut(qreal progress);

namespace Duration {
// An animation the interface starts without naming a duration.
constexpr int standardMs = 350;
// The selection of a mask style tile and its options row.
constexpr int swatchSelectionMs = 160;
// Scrolling the findings list to the highlighted finding.
constexpr int inspectorScrollMs = 200;
// Scrolling the canvas to the highlighted finding.
constexpr int canvasScrollMs = 250;
} // namespace Duration

} // namespace Easing
