#pragma once

// Text of the onboarding demonstration: one line, or wrapped to a width. The height comes from the laid
// out lines, so a line whose characters fall back to another face (Chinese in a Latin system font) is
// as tall as that face needs. The demonstration draws the same few texts on every frame, so laid-out
// texts and their drawings are kept and shared, both under what they show (text, font, width; colour
// and resolution for a drawing): only a new one is laid out or drawn again.

#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

class DemoText
{
public:
    // One line, never wrapped.
    DemoText(const QString &text, const QFont &font);
    // Wrapped at word boundaries (anywhere in a word longer than the width) to `width`.
    DemoText(const QString &text, const QFont &font, qreal width);

    QSizeF size() const { return m_size; }
    void draw(QPainter &painter, QPointF topLeft, const QColor &color) const;

private:
    QString m_key; // the text, font and width, naming the layout and its drawings
    std::shared_ptr<const QTextLayout> m_layout;
    QSizeF m_size;
};
