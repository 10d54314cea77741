#pragma once

#include <QWidget>

class AppViewModel;
class QLabel;
class QPushButton;

// What the image column shows while it has no image: a drop zone with a tile, an invitation, a hint
// and two buttons, Paste (also on Ctrl+V while this shows) and Choose. While a drag hovers over the
// column, the zone, its border and the tile's bar turn to the accent colour.
class EmptyCanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyCanvasView(AppViewModel &model, QWidget *parent = nullptr);

    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }

    QPushButton *pasteButton() const { return m_paste; }
    QPushButton *chooseButton() const { return m_choose; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *hintLabel() const { return m_hint; }

    void retranslate();
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF dropZone() const;

    AppViewModel &m_model;
    bool m_targeted = false;
    QWidget *m_tile;
    QLabel *m_title;
    QLabel *m_hint;
    QPushButton *m_paste;
    QPushButton *m_choose;
};
