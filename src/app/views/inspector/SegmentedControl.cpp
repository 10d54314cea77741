/*
 * Shows a row of equally wide buttons on a rounded track, one of which can be marked as chosen. A
 * click only emits the segment's index; the thumb moves when the owner answers with setChosen. The
 * track and its separators are painted by the control, and each segment, being a child widget,
 * paints its thumb, title and focus ring above them. The chosen index is stored apart from the
 * segments, so it survives a change of titles and is applied again to whatever segments then
 * exist.
 */
#include "views/inspector/SegmentedControl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {

constexpr int kHeight = 20;
constexpr qreal kTrackRadius = 5.5;
// Gap between the track's edge and the thumb. It is also taken off the corner radius, 5.5 - 1.5 =
// 4, so that the thumb's corners run parallel to the track's.
constexpr qreal kThumbInset = 1.5;
constexpr int kTitlePadding = 8;
constexpr qreal kFontSize = 11;

QFont segmentFont(bool chosen)
{
    return Theme::systemFont(kFontSize, chosen ? QFont::Medium : QFont::Normal);
}

// One segment: its title over the thumb when it is the chosen one.
class Segment : public QAbstractButton
{
public:
    explicit Segment(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        // Checkable, so that assistive technologies read which segment is chosen; the check state is
        // only ever set by the owner.
        setCheckable(true);
    }

    void setChosen(bool chosen)
    {
        setChecked(chosen);
        // The weight changes with the choice, and paintEvent draws with this font.
        setFont(segmentFont(chosen));
        update();
    }

    QSize sizeHint() const override
    {
        // Always measured in the chosen weight, so the hint does not change when the choice moves
        // and the chosen title has room.
        const QFontMetrics metrics(segmentFont(true));
        return { metrics.horizontalAdvance(text()) + 2 * kTitlePadding, kHeight };
    }

protected:
    // A click reports the segment and changes nothing by itself.
    void nextCheckState() override { }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme::Appearance appearance = Theme::appearanceOf(this);
        const bool dark = appearance == Theme::Appearance::dark;
        const QRectF box = QRectF(rect()).adjusted(kThumbInset, kThumbInset, -kThumbInset, -kThumbInset);
        if (isChecked()) {
            const QPainterPath thumb = Shapes::continuousRoundedRect(box, kTrackRadius - kThumbInset);
            // The shadow is the thumb's own shape moved down half a pixel. It is painted first, so
            // only its lower rim shows from under the thumb.
            painter.fillPath(thumb.translated(0, 0.5),
                Theme::withOpacity(Theme::color(Theme::Color::shadow, appearance), 0.18));
            painter.fillPath(thumb, dark ? QColor(100, 100, 104) : QColor(255, 255, 255));
        } else if (isDown()) {
            painter.fillPath(Shapes::continuousRoundedRect(box, kTrackRadius - kThumbInset),
                Theme::color(Theme::Color::quaternaryLabel, appearance));
        }
        QColor text = Theme::color(Theme::Color::label, appearance);
        if (!isEnabled())
            text = Theme::color(Theme::Color::tertiaryLabel, appearance);
        painter.setPen(text);
        painter.setFont(font());
        // The title may use more width than the size hint plans for, 4 pixels of margin a side
        // instead of 8, before it is shortened with an ellipsis.
        const QRect titleBox = rect().adjusted(4, 0, -4, 0);
        painter.drawText(titleBox, Qt::AlignCenter,
            painter.fontMetrics().elidedText(this->text(), Qt::ElideRight, titleBox.width()));
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            QPen ring(Theme::withOpacity(Theme::color(Theme::Color::controlAccent, appearance), 0.5), 2);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(Shapes::innerStrokePath(rect(), kTrackRadius, 2));
        }
    }
};

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedControl::setTitles(const QStringList &titles)
{
    // Segments are removed from the end, so those that remain keep the index captured by their
    // click handlers.
    while (m_segments.size() > titles.size())
        delete m_segments.takeLast();
    while (m_segments.size() < titles.size()) {
        auto *segment = new Segment(this);
        // The size before the append is the new segment's position, and the handler captures it by
        // value.
        const int index = int(m_segments.size());
        connect(segment, &QAbstractButton::clicked, this, [this, index] { Q_EMIT segmentClicked(index); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        segment->show();
        m_segments.append(segment);
    }
    for (int i = 0; i < titles.size(); ++i) {
        m_segments[i]->setText(titles[i]);
        m_segments[i]->setAccessibleName(titles[i]);
        // The cast holds because the list is filled only with Segment objects, in the loop above.
        // New segments also pick up the stored choice here.
        static_cast<Segment *>(m_segments[i])->setChosen(i == m_chosen);
    }
    updateGeometry();
    layoutSegments();
    update();
}

QStringList SegmentedControl::titles() const
{
    QStringList result;
    for (const QAbstractButton *segment : m_segments)
        result << segment->text();
    return result;
}

void SegmentedControl::setSegmentObjectNames(const QStringList &names)
{
    // Stops at the shorter of the two lists, so the segments must have been created by setTitles
    // first.
    for (int i = 0; i < m_segments.size() && i < names.size(); ++i)
        m_segments[i]->setObjectName(names[i]);
}

void SegmentedControl::setChosen(int index)
{
    // The index is stored unchecked. One that matches no segment leaves none chosen, and a later
    // setTitles that adds the segment marks it.
    m_chosen = index;
    for (int i = 0; i < m_segments.size(); ++i) {
        auto *segment = static_cast<Segment *>(m_segments[i]);
        segment->setChosen(i == index);
    }
    update();
}

QAbstractButton *SegmentedControl::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments[index] : nullptr;
}

QSize SegmentedControl::sizeHint() const
{
    int widest = 0;
    for (const QAbstractButton *segment : m_segments)
        widest = std::max(widest, segment->sizeHint().width());
    // All segments share the width equally, so each needs room for the widest title: three
    // segments with a widest hint of 50 ask for 150.
    return { widest * int(m_segments.size()), kHeight };
}

QSize SegmentedControl::minimumSizeHint() const
{
    // Far less than the titles may need; below the size hint they are shortened when painted.
    return { 24 * int(m_segments.size()), kHeight };
}

void SegmentedControl::layoutSegments()
{
    const int n = int(m_segments.size());
    if (n == 0)
        return;
    // Equal shares of the width; the rounding is spread over the segments from the left.
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing makes neighbours share an edge and the last one end exactly
        // at the full width. A width of 100 with three segments gives edges at 0, 33, 66 and 100.
        const int left = width() * i / n;
        const int right = width() * (i + 1) / n;
        m_segments[i]->setGeometry(left, 0, right - left, height());
    }
}

void SegmentedControl::resizeEvent(QResizeEvent *)
{
    layoutSegments();
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    painter.fillPath(Shapes::continuousRoundedRect(rect(), kTrackRadius),
        Theme::color(Theme::Color::quaternaryLabel, appearance));
    // Thin separators between neighbouring segments that are not chosen.
    painter.setPen(QPen(Theme::color(Theme::Color::separator, appearance), 1));
    for (int i = 1; i < m_segments.size(); ++i) {
        // Line i lies between segments i - 1 and i, so both sides of the thumb stay free. With
        // three segments and the first chosen, only the line between the second and third is
        // drawn; with the middle one chosen, none is.
        if (i == m_chosen || i - 1 == m_chosen)
            continue;
        // The half pixel centres the one-pixel pen on a pixel column, which keeps the line sharp
        // under antialiasing.
        const qreal x = m_segments[i]->x() + 0.5;
        painter.drawLine(QPointF(x, 5), QPointF(x, height() - 5));
    }
}
