#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

#include "kit/Symbols.h"

class QAction;
class QMenu;

// A borderless button of the zoom bar: a symbol, or the zoom label with its chevron, on no panel of its
// own; it dims while pressed and shows a faint fill under the pointer.
class ZoomBarButton : public QToolButton
{
    Q_OBJECT

public:
    using QToolButton::QToolButton;

    void setSymbol(Symbols::Symbol symbol);
    // Shows the percentage and the up-and-down chevron instead of an icon (the zoom menu's label).
    void setPercentLabel(const QString &text);
    const QString &percentLabel() const { return m_percentLabel; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Symbols::Symbol> m_symbol;
    QString m_percentLabel;
};

// The floating bar over the bottom-left corner of the canvas: zoom out, the zoom menu (fit, actual
// size and the presets) under the current percentage, and zoom in. It only reports what was chosen;
// the canvas owns the zoom.
class ZoomBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomBar(QWidget *parent = nullptr);

    // The percentage shown in the menu's label.
    void setPercent(int percent);
    void retranslate();
    // The widget the bar floats over, seen blurred through it.
    void setBackdrop(QWidget *behind);

    ZoomBarButton *zoomOutButton() const { return m_zoomOut; }
    ZoomBarButton *zoomMenuButton() const { return m_zoomMenuButton; }
    ZoomBarButton *zoomInButton() const { return m_zoomIn; }
    QMenu *zoomMenu() const { return m_menu; }
    QAction *fitAction() const { return m_fit; }
    QAction *actualSizeAction() const { return m_actual; }
    // The presets' actions, in the order of the menu.
    const QList<QAction *> &presetActions() const { return m_presets; }

    // The rounded outline the bar is drawn in, in its own coordinates (its shadow follows it).
    QPainterPath outline() const;

Q_SIGNALS:
    void zoomOutRequested();
    void zoomInRequested();
    void fitRequested();
    void actualSizeRequested();
    // A preset, in percent of actual size.
    void presetRequested(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_backdrop;
    ZoomBarButton *m_zoomOut;
    ZoomBarButton *m_zoomMenuButton;
    ZoomBarButton *m_zoomIn;
    QMenu *m_menu;
    QAction *m_fit;
    QAction *m_actual;
    QList<QAction *> m_presets;
};
