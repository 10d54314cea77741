#include "views/onboarding/OnboardingStagePainter.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>

#include <algorithm>

#include "views/onboarding/StageShadows.h"
#include "kit/Materials.h"
#include "kit/Shapes.h"
#include "kit/Symbols.h"
#include "state/L10n.h"
#include "views/onboarding/ClippedLayer.h"
#include "views/onboarding/DemoText.h"
#include "views/onboarding/DemoWidgets.h"
#include "views/onboarding/OnboardingFrame.h"

namespace {

using Theme::Appearance;
using Theme::Color;

// The miniature window, in its own coordinates (origin at its top-left corner).
constexpr QSizeF kWindowSize(448, 272);
constexpr qreal kTitleBarHeight = 28;
constexpr qreal kSidebarWidth = 108;
constexpr qreal kPanePadding = 10;
constexpr QRectF kPaneContent(kPanePadding, kTitleBarHeight + kPanePadding,
    kWindowSize.width() - kSidebarWidth - 2 * kPanePadding,
    kWindowSize.height() - kTitleBarHeight - 2 * kPanePadding);
constexpr QRectF kSidebar(kWindowSize.width() - kSidebarWidth, kTitleBarHeight, kSidebarWidth,
    kWindowSize.height() - kTitleBarHeight);

QColor themed(Color role, Appearance appearance, qreal opacity = 1)
{
    return Theme::withOpacity(Theme::color(role, appearance), opacity);
}

// Runs `draw` at a further opacity; nothing is drawn at opacity 0.
template <typename Draw> void withOpacity(QPainter &painter, qreal opacity, Draw draw)
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    draw();
    painter.restore();
}

// Most of the scene stays the same for most of a loop: the window's frame, the empty drop well and the
// chat screenshot once its covers have settled. These are drawn once into an image kept under a key
// that names everything they show, and later frames only copy the image. `bounds` (in the painter's
// coordinates, on whole pixels) must hold all that `draw` draws.
template <typename Draw>
void paintThroughCache(QPainter &painter, const QString &key, const QRect &bounds, Draw draw)
{
    static QCache<QString, QImage> layers(24 * 1024 * 1024); // painting happens on the main thread only
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString fullKey = key
        + QStringLiteral("|%1|%2,%3,%4,%5")
              .arg(ratio)
              .arg(bounds.x())
              .arg(bounds.y())
              .arg(bounds.width())
              .arg(bounds.height());
    const QImage *image = layers.object(fullKey);
    if (!image) {
        QImage fresh((QSizeF(bounds.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        fresh.setDevicePixelRatio(ratio);
        {
            QPainter on(&fresh);
            on.setRenderHint(QPainter::Antialiasing);
            on.setRenderHint(QPainter::SmoothPixmapTransform);
            on.translate(-bounds.topLeft());
            draw(on);
        }
        auto *kept = new QImage(fresh);
        if (!layers.insert(fullKey, kept, std::max<qsizetype>(fresh.sizeInBytes(), 1))) {
            painter.drawImage(bounds.topLeft(), fresh);
            return;
        }
        image = kept;
    }
    painter.drawImage(bounds.topLeft(), *image);
}

QString colorKey(const QColor &color)
{
    return QString::number(quint64(color.rgba64()), 16);
}

void paintTitleBar(QPainter &painter, const QPainterPath &windowShape, const OnboardingFrame &frame,
    const QColor &accent, Appearance appearance)
{
    QPainterPath bar;
    bar.addRect(QRectF(0, 0, kWindowSize.width(), kTitleBarHeight));
    painter.fillPath(bar.intersected(windowShape), themed(Color::controlBackground, appearance));

    const QColor lights[]
        = { Theme::Fixed::trafficRed(), Theme::Fixed::trafficYellow(), Theme::Fixed::trafficGreen() };
    qreal x = 10;
    for (const QColor &light : lights) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(QRectF(x, kTitleBarHeight / 2 - 4, 8, 8));
        x += 8 + 6;
    }

    const DemoText copy(L10n::tr(QStringLiteral("toolbar.copy")), Theme::systemFont(10, QFont::DemiBold));
    const QSizeF size = copy.size() + QSizeF(16, 6);
    const QRectF button(kWindowSize.width() - 10 - size.width(), (kTitleBarHeight - size.height()) / 2,
        size.width(), size.height());
    const QPainterPath shape = Shapes::continuousRoundedRect(button, 4);
    if (frame.copyHighlighted) {
        painter.fillPath(shape, accent);
        copy.draw(painter, button.topLeft() + QPointF(8, 3), Qt::white);
    } else {
        painter.fillPath(shape, themed(Color::quaternaryLabel, appearance, 0.35));
        copy.draw(painter, button.topLeft() + QPointF(8, 3), themed(Color::label, appearance));
    }
}

// The drop well, bottom to top: its background and border, the hover tint, then its symbol and text,
// so the tint never veils them. Both parts are drawn once per look and only copied on later frames.
void paintEmptyWell(
    QPainter &painter, const OnboardingFrame &frame, const QColor &accent, Appearance appearance)
{
    const QRectF well = kPaneContent;
    const QRect bounds = well.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QString look
        = QStringLiteral("%1|%2|%3").arg(int(frame.wellActive)).arg(int(appearance)).arg(colorKey(accent));
    paintThroughCache(painter, QStringLiteral("well|") + look, bounds, [&](QPainter &on) {
        on.fillPath(Shapes::continuousRoundedRect(well, 10), themed(Color::controlBackground, appearance));
        on.setBrush(Qt::NoBrush);
        if (frame.wellActive) {
            on.setPen(QPen(accent, 2));
            on.drawPath(Shapes::innerStrokePath(well, 10, 2));
        } else {
            QPen dashed(themed(Color::label, appearance, 0.14), 1.5);
            dashed.setDashPattern({ 7 / 1.5, 5 / 1.5 }); // in units of the line width
            dashed.setCapStyle(Qt::FlatCap);
            on.setPen(dashed);
            on.drawPath(Shapes::innerStrokePath(well, 10, 1.5));
        }
    });
    if (frame.wellHover > 0)
        painter.fillPath(
            Shapes::continuousRoundedRect(well, 10), Theme::withOpacity(accent, 0.08 * frame.wellHover));

    const QString label = L10n::tr(QStringLiteral("empty.drop"));
    paintThroughCache(
        painter, QStringLiteral("wellMark|") + look + QLatin1Char('|') + label, bounds, [&](QPainter &on) {
            const Symbols::Symbol symbol = Symbols::Symbol::photoOnRectangleAngled;
            const QSizeF symbolSize = Symbols::imageSize(symbol, 26);
            const DemoText text(label, Theme::systemFont(13, QFont::DemiBold));
            const qreal height = symbolSize.height() + 8 + text.size().height();
            const qreal top = well.center().y() - height / 2;
            Symbols::paint(on, QRectF(QPointF(well.center().x() - symbolSize.width() / 2, top), symbolSize),
                symbol, 26, QFont::Normal,
                frame.wellActive ? accent : themed(Color::tertiaryLabel, appearance),
                Symbols::Rendering::hierarchical);
            text.draw(on, QPointF(well.center().x() - text.size().width() / 2, top + symbolSize.height() + 8),
                themed(Color::label, appearance));
        });
}

void paintChatRows(QPainter &painter, const DemoLine &name, const ChatBubble (&bubbles)[5])
{
    QPointF at = kPaneContent.topLeft() + QPointF(12, 12);
    name.paint(painter, at);
    at.ry() += name.size().height() + 5;
    for (const ChatBubble &bubble : bubbles) {
        bubble.paint(painter, at);
        at.ry() += bubble.size().height() + 5;
    }
}

// Whether anything of the rows reaches the screenshot's rounded edge: the ring around the clicked name
// as it swells, or a text wider than the screenshot.
bool rowsReachTheEdge(const DemoLine &name, const ChatBubble (&bubbles)[5])
{
    const QRectF shot = kPaneContent;
    const QPointF origin = shot.topLeft() + QPointF(12, 12);
    QRectF extent(origin, name.size());
    if (name.ripple > 0.02) {
        // The ring's outline, 1.6 wide, grows about the line's centre.
        const qreal growth = 1 + 0.7 * name.ripple;
        const QSizeF ring = name.size() * growth + QSizeF(1.6, 1.6) * growth;
        extent = QRectF(QPointF(0, 0), ring)
                     .translated(extent.center() - QPointF(ring.width(), ring.height()) / 2);
    }
    qreal y = origin.y() + name.size().height() + 5;
    for (const ChatBubble &bubble : bubbles) {
        // A bubble's soft shadow reaches a little below and beside it.
        extent |= QRectF(QPointF(origin.x(), y), bubble.size()).adjusted(-2, -2, 2, 3);
        y += bubble.size().height() + 5;
    }
    // Inside this margin the corners' rounding cannot touch what is drawn.
    return !shot.adjusted(5, 5, -5, -5).contains(extent);
}

void paintChatShotNow(QPainter &painter, const OnboardingFrame &frame, const QString (&texts)[6])
{
    const QRectF shot = kPaneContent;
    const QPainterPath shape = Shapes::continuousRoundedRect(shot, 10);
    const DemoLine name { texts[0], DemoLine::Style::name, frame.nameCover, frame.nameHighlight,
        frame.namePress, frame.nameRipple };
    const ChatBubble bubbles[] = {
        { texts[1], false, 0 },
        { texts[2], true, frame.keyCover },
        { texts[3], true, frame.cardCover },
        { texts[4], true, frame.mailCover },
        { texts[5], false, 0 },
    };
    if (!rowsReachTheEdge(name, bubbles)) {
        painter.fillPath(shape, Theme::Fixed::chatBackground());
        paintChatRows(painter, name, bubbles);
        return;
    }
    // The screenshot is clipped to its rounded shape; a layer is only needed while something reaches it.
    ClippedLayer::paint(painter, shot.toAlignedRect(), shape, [&](QPainter &on) {
        on.fillPath(shape, Theme::Fixed::chatBackground());
        paintChatRows(on, name, bubbles);
    });
}

// The screenshot is a picture of a light chat window whatever the appearance of the stage.
void paintChatShot(QPainter &painter, const OnboardingFrame &frame)
{
    const QString texts[6] = {
        L10n::tr(QStringLiteral("onboarding.demo.name")),
        L10n::tr(QStringLiteral("onboarding.demo.msg1")),
        L10n::tr(QStringLiteral("onboarding.demo.key")),
        L10n::tr(QStringLiteral("onboarding.demo.card")),
        L10n::tr(QStringLiteral("onboarding.demo.mail")),
        L10n::tr(QStringLiteral("onboarding.demo.msg2")),
    };
    const auto settled = [](double amount) { return amount == 0 || amount == 1; };
    const bool still = settled(frame.nameCover) && settled(frame.keyCover) && settled(frame.cardCover)
        && settled(frame.mailCover) && settled(frame.nameHighlight) && frame.namePress == 0
        && frame.nameRipple <= 0.02;
    if (!still) {
        paintChatShotNow(painter, frame, texts);
        return;
    }
    // The covers and the highlight are whole: the picture is one of a few, drawn once each.
    QString key = QStringLiteral("shot|%1%2%3%4%5")
                      .arg(int(frame.nameCover))
                      .arg(int(frame.keyCover))
                      .arg(int(frame.cardCover))
                      .arg(int(frame.mailCover))
                      .arg(int(frame.nameHighlight));
    for (const QString &text : texts)
        key += QLatin1Char('|') + text;
    paintThroughCache(painter, key, kPaneContent.toAlignedRect().adjusted(-2, -2, 2, 2),
        [&](QPainter &on) { paintChatShotNow(on, frame, texts); });
}

void paintCanvasPane(
    QPainter &painter, const OnboardingFrame &frame, const QColor &accent, Appearance appearance)
{
    withOpacity(painter, frame.wellOpacity, [&] { paintEmptyWell(painter, frame, accent, appearance); });
    withOpacity(painter, frame.shotOpacity, [&] {
        const QPointF centre = kPaneContent.center();
        painter.translate(centre);
        painter.scale(frame.shotScale, frame.shotScale);
        painter.translate(-centre);
        paintChatShot(painter, frame);
    });
}

void paintSidebarNow(
    QPainter &painter, const OnboardingFrame &frame, const QStringList &titles, Appearance appearance)
{
    const qreal width = kSidebar.width() - 20;
    QPointF at = kSidebar.topLeft() + QPointF(10, 10);
    bool first = true;
    if (frame.emptyNote) {
        const DemoText note(L10n::tr(QStringLiteral("inspector.empty")), Theme::systemFont(10), width);
        note.draw(painter, at, themed(Color::secondaryLabel, appearance));
        at.ry() += note.size().height();
        first = false;
    }
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (!first)
            at.ry() += 8;
        const SideChip chip { titles[i], frame.chips[i].appear };
        chip.paint(painter, at, width, appearance);
        at.ry() += chip.size(width).height();
        first = false;
    }
}

void paintSidebar(QPainter &painter, const OnboardingFrame &frame, Appearance appearance)
{
    QStringList titles;
    bool still = true;
    for (const OnboardingFrame::Chip &chip : frame.chips) {
        titles << L10n::tr(chip.titleKey);
        still = still && chip.appear >= 1;
    }
    if (!still) {
        paintSidebarNow(painter, frame, titles, appearance);
        return;
    }
    // Every chip has slid in: the column is one of a few pictures.
    QString key = QStringLiteral("sidebar|%1|%2|").arg(int(appearance)).arg(int(frame.emptyNote));
    if (frame.emptyNote)
        key += L10n::tr(QStringLiteral("inspector.empty"));
    key += QLatin1Char('|') + titles.join(QLatin1Char('|'));
    paintThroughCache(painter, key, kSidebar.toAlignedRect(),
        [&](QPainter &on) { paintSidebarNow(on, frame, titles, appearance); });
}

void paintMiniWindow(
    QPainter &painter, const OnboardingFrame &frame, const QColor &accent, Appearance appearance)
{
    const QRectF window(QPointF(0, 0), kWindowSize);
    // The frame: shadow, background and title bar; the shadow reaches 1.5 radii beyond the window.
    const QString key = QStringLiteral("window|%1|%2|%3|")
                            .arg(int(appearance))
                            .arg(int(frame.copyHighlighted))
                            .arg(colorKey(accent))
        + L10n::tr(QStringLiteral("toolbar.copy"));
    paintThroughCache(painter, key, window.toAlignedRect().adjusted(-26, -26, 26, 36), [&](QPainter &on) {
        const QPainterPath shape = Shapes::continuousRoundedRect(window, 10);
        StageShadows::paint(on, window, 10, QColor(0, 0, 0, qRound(0.18 * 255)), 16, QPointF(0, 10));
        on.fillPath(shape, themed(Color::windowBackground, appearance));
        paintTitleBar(on, shape, frame, accent, appearance);
    });
    paintCanvasPane(painter, frame, accent, appearance);
    paintSidebar(painter, frame, appearance);
}

// A pointer whose layout box has its top-left corner at `origin`, moved, turned and scaled about its
// centre as the frame says.
void paintPointer(
    QPainter &painter, QPointF origin, const OnboardingFrame::Pointer &pointer, Appearance appearance)
{
    withOpacity(painter, pointer.opacity, [&] {
        const QSizeF size = PointerCursor::size();
        const QPointF centre = origin + QPointF(size.width() / 2, size.height() / 2);
        painter.translate(centre + pointer.move);
        painter.rotate(pointer.tilt);
        painter.scale(pointer.scale, pointer.scale);
        PointerCursor::paint(painter, QPointF(-size.width() / 2, -size.height() / 2), appearance);
    });
}

void paintDropCard(QPainter &painter, QPointF centre, const OnboardingFrame &frame)
{
    withOpacity(painter, frame.dropCardOpacity, [&] {
        painter.translate(centre + frame.dropCardMove);
        painter.scale(frame.dropCardScale, frame.dropCardScale);
        const QRectF card(-44, -32, 88, 64);
        const QPainterPath shape = Shapes::continuousRoundedRect(card, 8);
        StageShadows::paint(painter, card, 8, QColor(0, 0, 0, qRound(0.22 * 255)), 10, QPointF(0, 6));
        painter.fillPath(shape, Theme::Fixed::chatBackground());

        // A miniature screenshot: a header line over three lines of text, the stack centred
        // vertically and kept to the leading side.
        struct Bar
        {
            QSizeF size;
            QColor color;
        };
        const Bar bars[] = { { { 28, 3 }, Theme::Fixed::dropCardHeader() }, { { 52, 8 }, Qt::white },
            { { 64, 8 }, Qt::white }, { { 40, 8 }, Qt::white } };
        qreal stackHeight = 3 * 3;
        for (const Bar &bar : bars)
            stackHeight += bar.size.height();
        QPointF at(card.left() + 8, card.center().y() - stackHeight / 2);
        for (const Bar &bar : bars) {
            painter.fillPath(Shapes::capsule(QRectF(at, bar.size)), bar.color);
            at.ry() += bar.size.height() + 3;
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::withOpacity(Qt::white, 0.9), 1));
        painter.drawPath(Shapes::innerStrokePath(card, 8, 1));
    });
}

void paintPasteHint(QPainter &painter, QPointF centre, const OnboardingFrame &frame, Appearance appearance)
{
    withOpacity(painter, frame.pasteHint.opacity, [&] {
        const DemoText text(
            L10n::tr(QStringLiteral("onboarding.orPaste")), Theme::systemFont(11, QFont::Medium));
        const QSizeF size = text.size() + QSizeF(20, 10);
        const QRectF hint(centre.x() - size.width() / 2,
            centre.y() + 136 + frame.pasteHint.sink - size.height() / 2, size.width(), size.height());
        const QPainterPath shape = Shapes::capsule(hint);
        Materials::paint(painter, shape, Materials::Material::ultraThin, appearance);
        text.draw(painter, hint.topLeft() + QPointF(10, 5), themed(Color::label, appearance));
    });
}

void paintCopyToast(QPainter &painter, QPointF centre, const OnboardingFrame &frame, Appearance appearance)
{
    withOpacity(painter, frame.copyToast.opacity, [&] {
        const DemoText text(
            L10n::tr(QStringLiteral("onboarding.copied")), Theme::systemFont(11, QFont::DemiBold));
        const QSizeF size = text.size() + QSizeF(20, 12);
        const QRectF toast(centre.x() + 210 - size.width() / 2,
            centre.y() + 108 + frame.copyToast.sink - size.height() / 2, size.width(), size.height());
        // An inverted chip: the label colour behind text in the window's colour.
        painter.fillPath(Shapes::continuousRoundedRect(toast, 6), themed(Color::label, appearance));
        text.draw(painter, toast.topLeft() + QPointF(10, 6), themed(Color::windowBackground, appearance));
    });
}

} // namespace

namespace OnboardingStagePainter {

void paint(QPainter &painter, const QRectF &area, const OnboardingFrame &frame, const QColor &accent,
    Appearance appearance)
{
    const QPointF centre = area.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QPointF windowOrigin = centre - QPointF(kWindowSize.width() / 2, kWindowSize.height() / 2);
    painter.save();
    painter.translate(centre);
    painter.scale(frame.windowScale, frame.windowScale);
    painter.translate(-kWindowSize.width() / 2, -kWindowSize.height() / 2);
    paintMiniWindow(painter, frame, accent, appearance);
    painter.restore();
    // The click pointer lies over the window from its top-left corner, outside the window's bump. All
    // its way lies on the chat screenshot, which is always light, so it takes the light look too: in the
    // dark label colour it would be a white arrow on a white picture.
    paintPointer(painter, windowOrigin, frame.clickPointer, Appearance::light);

    paintDropCard(painter, centre, frame);
    if (frame.bigPointerShown) {
        const QSizeF size = PointerCursor::size();
        paintPointer(
            painter, centre - QPointF(size.width() / 2, size.height() / 2), frame.bigPointer, appearance);
    }
    paintPasteHint(painter, centre, frame, appearance);
    paintCopyToast(painter, centre, frame, appearance);
    painter.restore();
}

} // namespace OnboardingStagePainter
