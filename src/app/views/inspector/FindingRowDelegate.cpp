/*
 * Lays out, paints and hit-tests the rows of the findings list, which are either section headers
 * or findings. Painting, clicks and tooltips take a finding's positions from one geometry
 * calculation, so what is drawn and what reacts stay aligned, and the size hint adds up the same
 * metrics. The recognised text is broken into lines for the stored row width and cached, so that
 * width has to be set before sizes are asked for. A click is followed from press to release and
 * leaves as a signal carrying the finding's id; the model is only read here.
 */
#include "views/inspector/FindingRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "kit/Shapes.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"

namespace {

using namespace Theme::Metrics;
using Symbols::Symbol;

// The inset list: rows stand clear of the column's edges.
constexpr int kListInset = 10;
constexpr int kRowGap = 1; // above and below a row's rounded area
constexpr qreal kToggleSymbolSize = 13;
constexpr qreal kMarkerSymbolSize = 10; // the caption size
// Widens both the toggle's click area and the review flag's tooltip area, on all four sides.
constexpr qreal kHitSlop = 3;
constexpr int kTextMaxLines = 2;
constexpr int kHeaderTop = 10;
constexpr int kHeaderBottom = 4;
constexpr qreal kHeaderFontSize = 11;
constexpr qreal kFocusRingWidth = 2;
constexpr qreal kFocusRingOpacity = 0.7;

QFont titleFont()
{
    return Theme::systemFont(rowPointSize, QFont::DemiBold);
}

QFont textFont()
{
    return Theme::systemFont(rowPointSize);
}

QFont headerFont()
{
    return Theme::systemFont(kHeaderFontSize, QFont::DemiBold);
}

// Digits of equal width keep the count from changing width while its number of digits stays the
// same.
QFont headerCountFont()
{
    return Theme::monospacedDigits(Theme::font(Theme::TextStyle::caption2));
}

// The filled symbol stands for both states, so switching a finding on or off moves nothing in the
// row.
QSizeF toggleSize()
{
    return Symbols::imageSize(Symbol::checkmarkCircleFill, kToggleSymbolSize);
}

QSizeF markerSize()
{
    return Symbols::imageSize(Symbol::scope, kMarkerSymbolSize);
}

// The recognised text broken into at most two lines of `width`, the last one elided when more follows.
// Line breaks inside the text break the line there.
QStringList textLinesFor(const QString &text, qreal width)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    // QTextLayout breaks at the Unicode line separator, not at a newline character. The pair
    // "\r\n" is replaced first, since otherwise its "\r" would stay behind in the text.
    QString laidOut = text;
    laidOut.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < kTextMaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, because it decides how many
        // characters the line takes.
        line.setLineWidth(width);
        const bool last = lines.size() == kTextMaxLines - 1;
        // The last permitted line takes all the remaining text, not just what fits, so that
        // eliding can tell that more follows. With "a\nb\nc" the first line is "a" and the second
        // is "b", separator, "c", which becomes "b c" below.
        QString part
            = last ? laidOut.mid(line.textStart()) : laidOut.mid(line.textStart(), line.textLength());
        if (!last) {
            // A line's length includes the space or separator it broke at; these are cut so they
            // don't count towards the drawn text.
            while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
                part.chop(1);
        }
        lines << part;
    }
    layout.endLayout();
    if (!lines.isEmpty()) {
        lines.last().replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.last() = QFontMetricsF(textFont()).elidedText(lines.last(), Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

FindingRowDelegate::FindingRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void FindingRowDelegate::setRowWidth(int width)
{
    if (width == m_rowWidth)
        return;
    m_rowWidth = width;
    // Cache keys don't include the width, so lines broken for the old width would otherwise be
    // returned for the new one.
    m_lineCache.clear();
}

// Works inwards from both edges, then centres the title and text lines vertically as one stack. An
// item 300 wide and 40 high gets a background from x 10 to 290 and y 1 to 39. The toggle, its hit
// area, the background and the text width don't depend on `lines` or `highlighted`, which is why
// some callers pass a plain 1 for the lines.
FindingRowDelegate::RowGeometry FindingRowDelegate::rowGeometry(
    const QRect &itemRect, bool suspected, int lines, bool highlighted)
{
    RowGeometry g;
    g.background = QRectF(itemRect).adjusted(kListInset, kRowGap, -kListInset, -kRowGap);
    const QRectF content = g.background.marginsRemoved(QMarginsF(rowPadding));
    const qreal middle = content.center().y();
    const QSizeF toggle = toggleSize();
    g.toggle = QRectF(content.left(), middle - toggle.height() / 2, toggle.width(), toggle.height());
    g.toggleHit = g.toggle.adjusted(-kHitSlop, -kHitSlop, kHitSlop, kHitSlop);

    // From the right: the highlight marker, shown only on the highlighted row, and the review flag of
    // suspected findings before it. The recognised text always leaves room for both, so that
    // highlighting a row never reflows its text; the one-line title takes what is free.
    const QSizeF marker = markerSize();
    g.marker = QRectF(
        content.right() - marker.width(), middle - marker.height() / 2, marker.width(), marker.height());
    const qreal flagRight = highlighted ? g.marker.left() - rowSpacing : content.right();
    if (suspected)
        g.reviewFlag = QRectF(flagRight - dotDiameter, middle - dotDiameter / 2, dotDiameter, dotDiameter);
    const qreal textRight = g.marker.left() - rowSpacing - (suspected ? dotDiameter + rowSpacing : 0);
    // The flag's rectangle is set only for suspected findings, so it may be read only in that
    // case.
    const qreal titleRight = suspected ? g.reviewFlag.left() - rowSpacing : flagRight;

    const qreal left = g.toggle.right() + rowSpacing;
    const qreal titleHeight = QFontMetricsF(titleFont()).height();
    const qreal lineHeight = QFontMetricsF(textFont()).height();
    const qreal textHeight = lines * lineHeight;
    // Without text lines the gap below the title is dropped too, which leaves the title alone in
    // the middle of the row.
    const qreal stack = titleHeight + (lines > 0 ? rowTextSpacing + textHeight : 0);
    const qreal top = middle - stack / 2;
    // In a very narrow row the right limit can fall left of the start; the width then stays at 0,
    // and for the text that yields no lines at all.
    g.title = QRectF(left, top, std::max<qreal>(0, titleRight - left), titleHeight);
    g.text
        = QRectF(left, g.title.bottom() + rowTextSpacing, std::max<qreal>(0, textRight - left), textHeight);
    return g;
}

// Counts the lines without using the cache. The height of 100 is arbitrary, since only the text
// width is read from the geometry.
int FindingRowDelegate::textLines(const QString &text, int rowWidth, bool suspected)
{
    const RowGeometry g = rowGeometry(QRect(0, 0, rowWidth, 100), suspected, 1);
    return int(textLinesFor(text, g.text.width()).size());
}

// Returns a reference into the cache, so copy it before another call or a width change can alter
// the cache.
const QStringList &FindingRowDelegate::linesFor(const QString &text, bool suspected) const
{
    // Suspected rows have less room for text, so the same text may break differently there. The
    // prefix keeps the two apart: "abc" is stored as "sabc" or "cabc".
    const QString key = (suspected ? QLatin1Char('s') : QLatin1Char('c')) + text;
    auto found = m_lineCache.constFind(key);
    if (found == m_lineCache.constEnd()) {
        const RowGeometry g = rowGeometry(QRect(0, 0, m_rowWidth, 100), suspected, 1);
        found = m_lineCache.insert(key, textLinesFor(text, g.text.width()));
    }
    return *found;
}

// The width comes from the stored row width, not from the style option. The height has to add up
// the same parts that the row geometry later divides, or the text would run out of its background.
QSize FindingRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data(FindingsListModel::KindRole).toInt() == int(FindingsListModel::RowKind::sectionHeader)) {
        const int text = int(std::ceil(QFontMetricsF(headerFont()).height()));
        return { m_rowWidth, kHeaderTop + text + kHeaderBottom };
    }
    const int lines = int(linesFor(index.data(FindingsListModel::TextRole).toString(),
        index.data(FindingsListModel::SuspectedRole).toBool())
                              .size());
    const qreal titleHeight = QFontMetricsF(titleFont()).height();
    const qreal lineHeight = QFontMetricsF(textFont()).height();
    const qreal stack = titleHeight + (lines > 0 ? rowTextSpacing + lines * lineHeight : 0);
    // The toggle sets the minimum height when the title and text are lower than it.
    const qreal content = std::max(stack, toggleSize().height());
    // Rounded up so that no fraction is cut off: content of 31.2 with a padding of 5 above and
    // below gives 31.2 + 10 + 2 = 43.2, so 44.
    return { m_rowWidth, int(std::ceil(content + rowPadding.top() + rowPadding.bottom() + 2 * kRowGap)) };
}

void FindingRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter is shared between rows, so the pens, brushes, fonts and hints set here are
    // undone before the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (index.data(FindingsListModel::KindRole).toInt() == int(FindingsListModel::RowKind::sectionHeader))
        paintHeader(painter, option, index);
    else
        paintFinding(painter, option, index);
    painter->restore();
}

void FindingRowDelegate::paintHeader(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme::Appearance appearance = Theme::appearanceOf(option.widget);
    const bool review
        = index.data(FindingsListModel::SectionRole).toInt() == int(FindingsListModel::Section::suspected);
    const QRectF line = QRectF(option.rect)
                            .adjusted(kListInset + rowPadding.left(), kHeaderTop,
                                -kListInset - rowPadding.right(), -kHeaderBottom);
    const QColor secondary = Theme::color(Theme::Color::secondaryLabel, appearance);

    const QRectF dot(line.left(), line.center().y() - dotDiameter / 2, dotDiameter, dotDiameter);
    painter->setPen(Qt::NoPen);
    painter->setBrush(
        Theme::color(review ? Theme::Color::systemOrange : Theme::Color::controlAccent, appearance));
    painter->drawEllipse(dot);

    // The count is measured before the title, which gets only the space left between the dot and
    // the count and is elided to fit.
    const QString count = QString::number(index.data(FindingsListModel::CountRole).toInt());
    const QFont countFont = headerCountFont();
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
    painter->setPen(secondary);
    painter->setFont(countFont);
    painter->drawText(QRectF(line.right() - countWidth, line.top(), countWidth, line.height()),
        Qt::AlignRight | Qt::AlignVCenter, count);

    const QRectF title(dot.right() + sectionHeaderSpacing, line.top(),
        line.right() - countWidth - sectionHeaderSpacing - dot.right() - sectionHeaderSpacing, line.height());
    painter->setFont(headerFont());
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(headerFont())
            .elidedText(index.data(FindingsListModel::TitleRole).toString(), Qt::ElideRight, title.width()));
}

void FindingRowDelegate::paintFinding(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme::Appearance appearance = Theme::appearanceOf(option.widget);
    const QColor accent = Theme::color(Theme::Color::controlAccent, appearance);
    const bool suspected = index.data(FindingsListModel::SuspectedRole).toBool();
    const bool highlighted = index.data(FindingsListModel::HighlightedRole).toBool();
    const bool enabled = index.data(FindingsListModel::EnabledRole).toBool();
    const QString text = index.data(FindingsListModel::TextRole).toString();

    // Rows are as wide as the width the lines were broken for, which the view keeps in step.
    const QStringList lines = option.rect.width() == m_rowWidth
        ? linesFor(text, suspected)
        : textLinesFor(text, rowGeometry(option.rect, suspected, 1).text.width());
    // Here the real line count matters, as it decides where the centred stack begins. The
    // highlight state moves the flag and the title's right end.
    const RowGeometry g = rowGeometry(option.rect, suspected, int(lines.size()), highlighted);

    if (highlighted) {
        painter->fillPath(Shapes::continuousRoundedRect(g.background, rowCornerRadius),
            Theme::withOpacity(accent, Theme::Opacity::highlightedRow));
    }
    // The row the keyboard is on, outlined as the desktop outlines a focused control.
    const auto *list = qobject_cast<const FindingsListView *>(option.widget);
    if ((option.state & QStyle::State_HasFocus) && list && list->showsFocusRing()) {
        // A stroke is centred on its path, so moving the path in by half the pen width, 1 of 2,
        // keeps the whole ring inside the background. The radius shrinks by the same amount so the
        // curves stay parallel.
        const qreal inset = kFocusRingWidth / 2;
        painter->strokePath(Shapes::continuousRoundedRect(g.background.adjusted(inset, inset, -inset, -inset),
                                rowCornerRadius - inset),
            QPen(Theme::withOpacity(accent, kFocusRingOpacity), kFocusRingWidth));
    }

    if (enabled) {
        Symbols::paint(
            *painter, g.toggle, Symbol::checkmarkCircleFill, kToggleSymbolSize, QFont::Normal, accent);
    } else {
        Symbols::paint(*painter, g.toggle, Symbol::circle, kToggleSymbolSize, QFont::Normal,
            Theme::color(Theme::Color::tertiaryLabel, appearance));
    }

    painter->setFont(titleFont());
    painter->setPen(Theme::color(Theme::Color::label, appearance));
    const QString title = index.data(FindingsListModel::TitleRole).toString();
    painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, g.title.width()));

    painter->setFont(textFont());
    painter->setPen(Theme::color(Theme::Color::secondaryLabel, appearance));
    const qreal lineHeight = QFontMetricsF(textFont()).height();
    // Lines are drawn one by one as they were broken, without wrapping again, so the painted text
    // matches the measured height.
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lineBox(g.text.left(), g.text.top() + i * lineHeight, g.text.width(), lineHeight);
        painter->drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    }

    if (suspected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(Theme::Color::systemOrange, appearance));
        painter->drawEllipse(g.reviewFlag);
    }
    if (highlighted)
        Symbols::paint(*painter, g.marker, Symbol::scope, kMarkerSymbolSize, QFont::Normal, accent);
}

// Turns a left press and release on the same finding into one signal. Pressing on the toggle and
// releasing on the rest of the row, or the reverse, emits neither. Other events, other buttons and
// section headers return false.
bool FindingRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.data(FindingsListModel::KindRole).toInt() != int(FindingsListModel::RowKind::finding))
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const RowGeometry g = rowGeometry(option.rect, index.data(FindingsListModel::SuspectedRole).toBool(), 1);
    const QPointF point = mouse->position();
    const bool onToggle = g.toggleHit.contains(point);

    // A double click counts as a press, because Qt sends it in place of the second press. Two
    // quick clicks therefore emit twice.
    if (type != QEvent::MouseButtonRelease) {
        // A click counts where it ends on the row it began on, like a button's.
        m_pressed = g.background.contains(point) || onToggle ? QPersistentModelIndex(index)
                                                             : QPersistentModelIndex();
        m_pressedOnToggle = onToggle;
        return m_pressed.isValid();
    }

    const bool sameRow = m_pressed.isValid() && m_pressed == index;
    const bool wasOnToggle = m_pressedOnToggle;
    // Cleared before any signal goes out, so each press is used at most once, even if a receiver
    // changes the model.
    m_pressed = QPersistentModelIndex();
    if (!sameRow)
        return false;
    const QUuid id = index.data(FindingsListModel::ItemIdRole).toUuid();
    if (wasOnToggle && onToggle)
        Q_EMIT toggleClicked(id);
    else if (!wasOnToggle && g.background.contains(point) && !onToggle)
        Q_EMIT rowClicked(id);
    return true;
}

// Only the review flag has a tooltip. The base class is not called, so a tooltip supplied by the
// model would not appear.
bool FindingRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.data(FindingsListModel::SuspectedRole).toBool()) {
        // The highlight state is needed here, since the marker pushes the flag to the left on a
        // highlighted row.
        const RowGeometry g
            = rowGeometry(option.rect, true, 1, index.data(FindingsListModel::HighlightedRole).toBool());
        const QRectF flag = g.reviewFlag.adjusted(-kHitSlop, -kHitSlop, kHitSlop, kHitSlop);
        if (flag.contains(event->pos())) {
            // The rectangle ties the tooltip to the flag: Qt hides it once the pointer leaves that
            // area.
            QToolTip::showText(event->globalPos(), L10n::tr(QStringLiteral("inspector.maybe")),
                view->viewport(), flag.toAlignedRect());
            return true;
        }
    }
    // Reached anywhere off the flag, so a tooltip still showing from a flag goes away.
    QToolTip::hideText();
    event->ignore();
    return true;
}
