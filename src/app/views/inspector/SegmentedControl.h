#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// A row of segments of which one is shown as chosen, at the small control size. It never changes its
// own choice: a click only reports the segment, and the owner shows the new choice by calling
// setChosen() when its state has changed.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // One segment per title, in order.
    void setTitles(const QStringList &titles);
    QStringList titles() const;
    void setSegmentObjectNames(const QStringList &names);
    void setChosen(int index);
    int chosen() const { return m_chosen; }
    QAbstractButton *segment(int index) const;
    int count() const { return int(m_segments.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void segmentClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSegments();

    QList<QAbstractButton *> m_segments;
    int m_chosen = -1;
};
