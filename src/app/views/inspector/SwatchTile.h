#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "model/Models.h"

// One tile of the mask style panel: the style's miniature over its caption, with the selection's
// border and check badge. The tile shows what it is told: a click only reports itself.
class SwatchTile : public QAbstractButton
{
    Q_OBJECT

public:
    SwatchTile(MaskStyle style, QWidget *parent = nullptr);

    MaskStyle style() const { return m_style; }
    static QString captionKey(MaskStyle style);

    // Shows the tile as selected or not; `animated` eases the border, badge and caption colours over.
    void setSelected(bool selected, bool animated);
    bool isSelected() const { return m_selected; }
    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override { }

private:
    MaskStyle m_style;
    bool m_selected = false;
    qreal m_progress = 0; // 0 not selected, 1 selected
    QVariantAnimation m_animation;
};
