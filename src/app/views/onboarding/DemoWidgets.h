#pragma once

// The four small pieces the onboarding demonstration is drawn from. Each is a plain value built with
// every amount already computed for the frame and its text already translated; it has a layout size
// and paints itself with its top-left corner at a given point. None keeps state or reacts to input.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "kit/Theme.h"

class QPainter;

// One line of the demo chat screenshot (the name line).
struct DemoLine
{
    enum class Style { name, mono };

    QString text;
    Style style = Style::name;
    double cover = 0; // 0 none, 1 full width; overshoots to about 1.1
    double highlight = 0;
    double press = 0;
    double ripple = 0;

    // The padded line.
    QSizeF size() const;
    void paint(QPainter &painter, QPointF topLeft) const;
};

// One message of the demo chat screenshot.
struct ChatBubble
{
    QString text;
    bool mono = false;
    double cover = 0; // 0 none, 1 inside the bubble's margin; overshoots to about 1.1

    QSizeF size() const;
    void paint(QPainter &painter, QPointF topLeft) const;
};

// One finding of the demo inspector, stretched to the width it is given.
struct SideChip
{
    QString title;
    double appear = 0; // values above 1 act as 1

    QSizeF size(qreal width) const;
    void paint(QPainter &painter, QPointF topLeft, qreal width, Theme::Appearance appearance) const;
};

// The arrow pointer of the demonstration.
struct PointerCursor
{
    static QSizeF size();
    static void paint(QPainter &painter, QPointF topLeft, Theme::Appearance appearance);
};

namespace DemoWidgets {
// The demonstration's highlight blue.
QColor demoBlue();
} // namespace DemoWidgets
