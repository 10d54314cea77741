#pragma once

#include <QToolButton>
#include <QWidget>

#include "kit/Symbols.h"

// Small drawn parts of the inspector column.

// The number of findings on a faint capsule.
class CountBadge : public QWidget
{
    Q_OBJECT

public:
    explicit CountBadge(QWidget *parent = nullptr);
    void setCount(int count);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A thin horizontal line in the separator colour.
class Divider : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 1, 1 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A system symbol drawn at a point size in a colour role.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(Symbols::Symbol symbol, qreal pointSize, Theme::Color role, Symbols::Rendering rendering,
        QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbols::Symbol m_symbol;
    qreal m_pointSize;
    Theme::Color m_role;
    Symbols::Rendering m_rendering;
};

// A borderless button that shows a symbol and opens its menu on a click.
class SymbolMenuButton : public QToolButton
{
    Q_OBJECT

public:
    SymbolMenuButton(Symbols::Symbol symbol, qreal pointSize, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbols::Symbol m_symbol;
    qreal m_pointSize;
};
