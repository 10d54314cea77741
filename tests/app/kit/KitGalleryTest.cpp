// Renders every symbol and text style of the kit into one sheet per appearance, the way a person checks
// them by eye. The sheets are written only when VEILMARK_GALLERY_DIR names a folder; the test itself
// checks that every cell received ink.
#include "kit/Materials.h"
#include "kit/Shapes.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

using Symbols::Symbol;

// The point sizes of the sheet's first four columns. Their order must match the first four
// headings in symbolSheet, because both are placed by index.
constexpr qreal sizes[] = { 13, 16, 18, 32 };

// What symbolSheet hands back: the finished picture and the number of cells that stayed blank. The
// count is per cell, not per symbol, so a symbol that draws nothing in any column adds 10.
struct Sheet
{
    QImage image;
    int inkless = 0;
};

// Counts the pixels inside `rect` whose full ARGB value differs from `background`, so a faint
// antialiased edge counts as much as a solid stroke. The rectangle must lie within the image,
// since pixel() needs valid coordinates. Both loops include bottom() and right(), which QRect
// defines as the last row and column inside it, and an empty rectangle gives 0.
int inkIn(const QImage &image, const QRect &rect, QRgb background)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) != background)
                ++ink;
        }
    }
    return ink;
}

// Builds a table with one row per symbol below a heading row. The first 190 pixels of a row hold
// the symbol's name, then come cells of 56 x 48, each drawn and checked for ink straight away by
// the `place` lambda.
Sheet symbolSheet(Theme::Appearance appearance)
{
    const int rowHeight = 48;
    const int nameWidth = 190;
    const int cell = 56;
    const QList<Symbol> &symbols = Symbols::allSymbols();
    const int columns = 4 + 2 + 3; // four sizes at 1x, two at 2x, three weights at 16
    const QColor background = Theme::color(Theme::Color::windowBackground, appearance);
    const QColor ink = Theme::color(Theme::Color::label, appearance);
    Sheet sheet;
    // Nine columns plus two spare cells give 190 + 11 * 56 = 806 pixels. The tenth column, the
    // hierarchical one, takes the first spare cell, from 694 to 750, and the second is margin. The
    // extra row in the height is for the headings.
    sheet.image = QImage(nameWidth + columns * cell + 2 * cell, (symbols.size() + 1) * rowHeight,
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content. The fill gives it the known background value that the
    // ink count compares with.
    sheet.image.fill(background);
    QPainter painter(&sheet.image);
    painter.setPen(ink);
    painter.setFont(Theme::font(Theme::TextStyle::caption));
    const QStringList headings
        = { "13", "16", "18", "32", "13@2x", "16@2x", "16 light", "16 semibold", "16 bold", "hier. 26" };
    for (int i = 0; i < headings.size(); ++i)
        painter.drawText(QRect(nameWidth + i * cell, 0, cell, rowHeight), Qt::AlignCenter, headings[i]);
    for (int row = 0; row < symbols.size(); ++row) {
        const Symbol symbol = symbols[row];
        const int top = (row + 1) * rowHeight;
        painter.setPen(ink);
        painter.drawText(QRect(8, top, nameWidth - 8, rowHeight), Qt::AlignVCenter, Symbols::name(symbol));
        // Draws the current symbol in the given column and adds to `inkless` if its area shows
        // nothing but background. The captures are by reference, so it uses the `symbol` and `top`
        // of this pass through the loop.
        auto place = [&](int column, qreal pointSize, QFont::Weight weight, qreal dpr,
                         Symbols::Rendering rendering = Symbols::Rendering::monochrome) {
            const QColor tint = rendering == Symbols::Rendering::hierarchical
                ? Theme::color(Theme::Color::controlAccent, appearance)
                : ink;
            const QImage drawn = Symbols::image(symbol, pointSize, weight, tint, dpr, rendering);
            // 2x renderings are shown pixel for pixel, as a 2x screen shows them.
            const QPoint at(nameWidth + column * cell + (cell - drawn.width()) / 2,
                top + (rowHeight - drawn.height()) / 2);
            // The copy has its ratio reset to 1, since drawImage divides an image's size by its
            // ratio. A 2x image 32 pixels wide would otherwise cover only 16 here and sit off
            // centre, as `at` was worked out from the full 32.
            QImage plain = drawn;
            plain.setDevicePixelRatio(1.0);
            painter.drawImage(at, plain);
            // Reading the sheet instead of `drawn` tests what landed on it, so a tint equal to the
            // background counts as blank too. The intersection keeps the scan in bounds if a
            // symbol outgrows the sheet. A null image gives an empty rectangle, so no ink and one
            // more blank cell.
            if (inkIn(sheet.image, QRect(at, plain.size()).intersected(sheet.image.rect()), background.rgb())
                == 0)
                ++sheet.inkless;
        };
        for (int i = 0; i < 4; ++i)
            place(i, sizes[i], QFont::Normal, 1.0);
        place(4, 13, QFont::Normal, 2.0);
        place(5, 16, QFont::Normal, 2.0);
        place(6, 16, QFont::Light, 1.0);
        place(7, 16, QFont::DemiBold, 1.0);
        place(8, 16, QFont::Bold, 1.0);
        place(9, 26, QFont::Normal, 1.0, Symbols::Rendering::hierarchical);
    }
    return sheet;
}

// The small sizes enlarged four times, pixel for pixel, in two halves of the symbol list.
QList<QImage> zoomSheets(Theme::Appearance appearance)
{
    const QColor background = Theme::color(Theme::Color::windowBackground, appearance);
    const QColor ink = Theme::color(Theme::Color::label, appearance);
    const QList<Symbol> &symbols = Symbols::allSymbols();
    const int cell = 30;
    // Rounded up, so an odd count leaves the extra symbol on the first sheet: 5 symbols split into
    // 3 and 2. Both images are `half` rows high, and the second then ends with a blank row.
    const int half = int((symbols.size() + 1) / 2);
    QList<QImage> sheets;
    for (int part = 0; part < 2; ++part) {
        QImage small(cell * 5, cell * half, QImage::Format_ARGB32_Premultiplied);
        small.fill(background);
        QPainter painter(&small);
        // The second condition stops the second sheet at the end of an odd list: with 5 symbols,
        // part 1 and i = 2 would ask for index 5.
        for (int i = 0; i < half && part * half + i < symbols.size(); ++i) {
            const Symbol symbol = symbols[part * half + i];
            const qreal points[] = { 13, 16, 18 };
            for (int c = 0; c < 3; ++c) {
                const QImage drawn = Symbols::image(symbol, points[c], QFont::Normal, ink, 1.0);
                painter.drawImage(
                    QPoint(c * cell + (cell - drawn.width()) / 2, i * cell + (cell - drawn.height()) / 2),
                    drawn);
            }
            // Columns 0 to 2 hold the normal weight; columns 3 and 4 hold semibold at 16 and at
            // 10, which fills the five cells of the image's width.
            const QImage bold = Symbols::image(symbol, 16, QFont::DemiBold, ink, 1.0);
            painter.drawImage(
                QPoint(3 * cell + (cell - bold.width()) / 2, i * cell + (cell - bold.height()) / 2), bold);
            const QImage tiny = Symbols::image(symbol, 10, QFont::DemiBold, ink, 1.0);
            painter.drawImage(
                QPoint(4 * cell + (cell - tiny.width()) / 2, i * cell + (cell - tiny.height()) / 2), tiny);
        }
        // Painting ends before the picture is scaled. By default scaled() repeats pixels instead
        // of smoothing them, so each pixel becomes a 4 x 4 block and a cell grows from 30 to 120.
        painter.end();
        sheets.append(small.scaled(small.size() * 4));
    }
    return sheets;
}

// Draws one row per text style in three label colours side by side. The first column gives the
// style's name and pixel size; the other two repeat a sample that mixes Latin letters, digits,
// punctuation and Chinese characters.
QImage textSheet(Theme::Appearance appearance)
{
    using Theme::TextStyle;
    const QList<QPair<TextStyle, QString>> styles = {
        { TextStyle::largeTitle, "largeTitle" },
        { TextStyle::title, "title" },
        { TextStyle::title2, "title2" },
        { TextStyle::title3, "title3" },
        { TextStyle::headline, "headline" },
        { TextStyle::body, "body" },
        { TextStyle::callout, "callout" },
        { TextStyle::subheadline, "subheadline" },
        { TextStyle::footnote, "footnote" },
        { TextStyle::caption, "caption" },
        { TextStyle::caption2, "caption2" },
    };
    // The height follows the list: 11 styles give 40 * 11 + 20 = 460, and the rows run from y = 10
    // to 450, so a style added to the list needs no other change here.
    QImage image(720, 40 * styles.size() + 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::color(Theme::Color::windowBackground, appearance));
    QPainter painter(&image);
    int y = 10;
    const Theme::Color roles[]
        = { Theme::Color::label, Theme::Color::secondaryLabel, Theme::Color::tertiaryLabel };
    for (const auto &[style, label] : styles) {
        const Theme::TextStyleMetrics metrics = Theme::textStyleMetrics(style);
        painter.setFont(Theme::font(style));
        for (int i = 0; i < 3; ++i) {
            painter.setPen(Theme::color(roles[i], appearance));
            painter.drawText(QRectF(10 + i * 240, y, 236, 40), Qt::AlignLeft | Qt::AlignVCenter,
                i == 0 ? QStringLiteral("%1 %2px").arg(label).arg(metrics.pixelSize)
                       : QStringLiteral("Shot 1.png — 截图 12%"));
        }
        y += 40;
    }
    return image;
}

// Pieces of the interface built from the kit alone: the toast, the zoom bar on its material, the
// progress box, the drop zone with its tile, swatch tiles, the paste hint and a card with its shadow.
QImage materialSheet(Theme::Appearance appearance)
{
    using Theme::Color;
    auto color = [&](Color role) { return Theme::color(role, appearance); };
    QImage image(760, 420, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole rectangle is painted first because a new QImage has undefined pixels and much of
    // what follows is translucent and lets this layer through.
    painter.fillRect(image.rect(), color(Color::underPageBackground));
    // Something with detail behind the materials, so their translucency shows.
    for (int i = 0; i < 30; ++i) {
        // Stripes 13 wide repeat every 26, so gaps and stripes are equal. The thirtieth starts at
        // 29 * 26 = 754, which carries them across the width of 760.
        painter.fillRect(QRectF(i * 26, 0, 13, 420), Theme::withOpacity(color(Color::systemOrange), 0.35));
    }
    painter.setFont(Theme::font(Theme::TextStyle::body));
    painter.setPen(color(Color::label));
    painter.drawText(
        QRectF(20, 20, 700, 30), Qt::AlignLeft, QStringLiteral("Content behind the materials: 138123 截图"));

    // Zoom bar: material, radius 10, shadow 0.2 / 6 / y 2.
    const QRectF bar(20, 360, 132, 34);
    // One path serves both the shadow and the material, so their outlines agree. The shadow is
    // painted first because the material goes on top of it.
    const QPainterPath barShape = Shapes::continuousRoundedRect(bar, 10);
    Shadows::paint(painter, barShape, Shadows::zoomBar());
    Materials::paint(painter, barShape, Materials::Material::regular, appearance);
    const QColor ink = color(Color::label);
    Symbols::paint(painter, QRectF(bar.left() + 14, bar.top() + 8, 18, 18),
        Symbols::Symbol::minusMagnifyingglass, 13, QFont::Normal, ink);
    painter.setFont(Theme::monospacedDigits(Theme::font(Theme::TextStyle::caption)));
    painter.setPen(ink);
    painter.drawText(QRectF(bar.left() + 38, bar.top(), 40, bar.height()), Qt::AlignVCenter | Qt::AlignRight,
        QStringLiteral("100%"));
    Symbols::paint(painter, QRectF(bar.left() + 80, bar.top(), 8, bar.height()),
        Symbols::Symbol::chevronUpChevronDown, 7, QFont::Bold, color(Color::secondaryLabel));
    Symbols::paint(painter, QRectF(bar.right() - 32, bar.top() + 8, 18, 18),
        Symbols::Symbol::plusMagnifyingglass, 13, QFont::Normal, ink);

    // Toast: black at 85 %, radius 8, white subheadline semibold.
    painter.setFont(Theme::font(Theme::TextStyle::subheadline, QFont::DemiBold));
    const QString toast = QStringLiteral("Copied masked image");
    // The width is measured with the painter's current font, so the font has to be set before this
    // line. The added 32 leaves 16 on either side of the centred text.
    const QRectF toastBox(200, 360, painter.fontMetrics().horizontalAdvance(toast) + 32, 34);
    painter.fillPath(Shapes::continuousRoundedRect(toastBox, 8), Theme::Fixed::toastBackground());
    painter.setPen(Theme::Fixed::toastText());
    painter.drawText(toastBox, Qt::AlignCenter, toast);

    // Progress box: material, radius 12.
    const QRectF progress(420, 330, 150, 64);
    Materials::paint(
        painter, Shapes::continuousRoundedRect(progress, 12), Materials::Material::regular, appearance);
    painter.setFont(Theme::font(Theme::TextStyle::body));
    painter.setPen(ink);
    painter.drawText(progress, Qt::AlignCenter, QStringLiteral("Recognising text…"));

    // Paste hint: ultra-thin material capsule.
    painter.setFont(Theme::systemFont(11, QFont::Medium));
    const QRectF hint(600, 345, 140, 26);
    Materials::paint(painter, Shapes::capsule(hint), Materials::Material::ultraThin, appearance);
    // The pen is still the label colour set for the progress box; only the font was changed for
    // the hint.
    painter.drawText(hint, Qt::AlignCenter, QStringLiteral("or press ⌘V"));

    // Drop zone, idle: control background at 52 %, dashed separator border drawn inside, radius 14.
    const QRectF zone(20, 60, 300, 260);
    painter.fillPath(
        Shapes::continuousRoundedRect(zone, 14), Theme::withOpacity(color(Color::controlBackground), 0.52));
    QPen dashed(color(Color::separator), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are in units of the pen's width, so at width 1 they are 6 drawn and 5 clear.
    // The flat cap keeps them so: a square cap adds half a width at each end, which would give 7
    // and 4.
    dashed.setDashPattern({ 6, 5 });
    painter.strokePath(Shapes::innerStrokePath(zone, 14, 1), dashed);
    // The tile: 58 x 58, radius 13, shadow 12 % / 8 / y 3, with its 31 x 9 capsule.
    const QRectF tile(zone.center().x() - 29, zone.top() + 50, 58, 58);
    const QPainterPath tileShape = Shapes::continuousRoundedRect(tile, 13);
    Shadows::paint(painter, tileShape, Shadows::emptyTile(appearance));
    painter.fillPath(tileShape, color(Color::controlBackground));
    painter.fillPath(Shapes::capsule(QRectF(tile.center().x() - 15.5, tile.center().y() - 4.5, 31, 9)),
        color(Color::label));
    painter.setFont(Theme::font(Theme::TextStyle::title3, QFont::DemiBold));
    painter.drawText(QRectF(zone.left(), tile.bottom() + 18, zone.width(), 22), Qt::AlignCenter,
        QStringLiteral("Drop a screenshot here"));
    painter.setFont(Theme::font(Theme::TextStyle::callout));
    painter.setPen(color(Color::secondaryLabel));
    painter.drawText(QRectF(zone.center().x() - 125, tile.bottom() + 45, 250, 40),
        Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Paste, drop or choose an image; nothing leaves this Mac."));

    // Drop zone, targeted: accent 8 %, solid accent border 2 inside.
    const QRectF target(340, 60, 120, 120);
    painter.fillPath(
        Shapes::continuousRoundedRect(target, 14), Theme::withOpacity(color(Color::controlAccent), 0.08));
    // The width handed to innerStrokePath and the pen's width are the same 2; change them
    // together, or the border no longer fits the path made for it.
    painter.strokePath(Shapes::innerStrokePath(target, 14, 2), QPen(color(Color::controlAccent), 2));

    // Swatch tiles: radius 7, preview 28 on text background, caption 21 on control background.
    const QStringList captions = { "Solid", "Blur", "Pixelate", "Fake" };
    for (int i = 0; i < 4; ++i) {
        // Tiles 62 wide at steps of 68 leave gaps of 6, and the last ends at 480 + 204 + 62 = 746,
        // inside the image. The height of 49 is the preview's 28 plus the caption's 21.
        const QRectF t(480 + i * 68, 60, 62, 49);
        const QPainterPath shape = Shapes::continuousRoundedRect(t, 7);
        // The clip rounds the corners of the two plain rectangles. Save and restore confine it to
        // them; left in place, it would also cut into the border and whatever is drawn later.
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(QRectF(t.left(), t.top(), t.width(), 28), color(Color::textBackground));
        painter.fillRect(QRectF(t.left(), t.top() + 28, t.width(), 21), color(Color::controlBackground));
        painter.restore();
        const bool selected = i == 1;
        painter.setFont(Theme::systemFont(10, selected ? QFont::DemiBold : QFont::Medium));
        painter.setPen(selected ? color(Color::controlAccent) : color(Color::label));
        painter.drawText(QRectF(t.left(), t.top() + 28, t.width(), 21), Qt::AlignCenter, captions[i]);
        painter.strokePath(Shapes::innerStrokePath(t, 7, selected ? 1.5 : 1.0),
            QPen(selected ? color(Color::controlAccent) : Theme::withOpacity(color(Color::label), 0.12),
                selected ? 1.5 : 1.0));
        if (selected) {
            // The size is needed first because the badge is placed from its right edge, which ends
            // 4 short of the tile's right side.
            const QSizeF badge = Symbols::imageSize(Symbols::Symbol::checkmarkCircleFill, 10);
            Symbols::paint(painter,
                QRectF(t.right() - 4 - badge.width(), t.top() + 4, badge.width(), badge.height()),
                Symbols::Symbol::checkmarkCircleFill, 10, QFont::DemiBold, color(Color::controlAccent));
        }
        // Centred in the preview: (28 - 9) / 2 = 9.5 from the top, and 19 to each side of the
        // middle.
        painter.fillPath(Shapes::capsule(QRectF(t.center().x() - 19, t.top() + 9.5, 38, 9)),
            i == 0 ? Theme::Fixed::solidMaskBar() : Theme::withOpacity(color(Color::label), 0.09));
    }

    // A card: window background, radius 16, shadow 22 % / 28 / y 16.
    const QRectF card(500, 140, 220, 150);
    const QPainterPath cardShape = Shapes::continuousRoundedRect(card, 16);
    Shadows::paint(painter, cardShape, Shadows::onboardingCard());
    painter.fillPath(cardShape, color(Color::windowBackground));
    painter.setFont(Theme::systemFont(20, QFont::DemiBold));
    painter.setPen(color(Color::label));
    painter.drawText(card.adjusted(20, 16, -20, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Welcome"));
    // Inspector row marks: on/off symbols, the review dot and the scope marker.
    Symbols::paint(painter, QRectF(card.left() + 20, card.top() + 60, 18, 18),
        Symbols::Symbol::checkmarkCircleFill, 13, QFont::Normal, color(Color::controlAccent));
    Symbols::paint(painter, QRectF(card.left() + 44, card.top() + 60, 18, 18), Symbols::Symbol::circle, 13,
        QFont::Normal, color(Color::tertiaryLabel));
    // The dot's box is 6 high and starts at 66, so its middle is at 69, level with the 18 high
    // marks that start at 60. The painter keeps this brush and the missing pen afterwards, so text
    // added below would have to set a pen again.
    painter.setBrush(color(Color::systemOrange));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(card.left() + 70, card.top() + 66, 6, 6));
    Symbols::paint(painter, QRectF(card.left() + 84, card.top() + 60, 18, 18), Symbols::Symbol::scope, 10,
        QFont::Normal, color(Color::controlAccent));
    Symbols::paint(painter, QRectF(card.left() + 20, card.top() + 90, 40, 40),
        Symbols::Symbol::checkmarkShield, 25, QFont::Normal, color(Color::tertiaryLabel),
        Symbols::Rendering::hierarchical);
    Symbols::paint(painter, QRectF(card.left() + 70, card.top() + 90, 44, 40),
        Symbols::Symbol::photoOnRectangleAngled, 26, QFont::Normal, color(Color::controlAccent),
        Symbols::Rendering::hierarchical);
    Symbols::paint(painter, QRectF(card.left() + 130, card.top() + 90, 30, 30), Symbols::Symbol::cursorarrow,
        16, QFont::Bold, color(Color::label));
    return image;
}

// A toolbar of symbol icons as the main window carries one, at one and two device pixels per pixel,
// with the items that need an image shown disabled beside them.
QImage toolbarSheet(qreal dpr)
{
    // The toolbar lives on the stack and is never shown; render() paints it into the pixmap. It
    // takes its colours from the application's palette, so the caller has to install that before
    // calling. Actions made by addAction belong to the bar and go with it.
    QToolBar bar;
    bar.setIconSize(QSize(24, 20));
    bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    const Symbol symbols[] = { Symbol::folder, Symbol::docOnClipboard, Symbol::eye, Symbol::rectangleDashed,
        Symbol::squareAndArrowDown };
    // The same five symbols are added twice, enabled and then disabled, so the two states can be
    // compared in one picture.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Symbol symbol : symbols) {
            QAction *action = bar.addAction(Symbols::icon(symbol, 15), Symbols::name(symbol));
            action->setEnabled(pass == 0);
        }
        bar.addSeparator();
    }
    QAction *compare = bar.addAction(Symbols::toggleIcon(Symbol::eye, Symbol::eyeFill, 15), "compare");
    compare->setCheckable(true);
    compare->setChecked(true);
    bar.addAction(Symbols::icon(Symbol::gearshape, 15), "gear");
    // A toolbar that is never shown has to be given its size explicitly, and the pixmap below is
    // measured from it.
    bar.adjustSize();
    // The pixmap has `dpr` times as many pixels each way, while its ratio keeps the drawing in
    // logical units: a bar 300 wide gets 600 pixels at 2 and is still laid out as 300.
    QPixmap pixmap(bar.size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(bar.palette().color(QPalette::Window));
    bar.render(&pixmap);
    return pixmap.toImage();
}

} // namespace

TEST(KitGallery, EverySymbolLeavesInkAtEverySizeInBothAppearances)
{
    // Empty when the variable is unset. The symbol and text sheets are rendered even then; the
    // material, toolbar and zoom sheets are built only for saving.
    const QString folder = qEnvironmentVariable("VEILMARK_GALLERY_DIR");
    for (const Theme::Appearance appearance : { Theme::Appearance::light, Theme::Appearance::dark }) {
        const Sheet sheet = symbolSheet(appearance);
        // EXPECT lets the test go on after a blank cell, so the sheet that shows it can still be
        // saved and the other appearance is still checked.
        EXPECT_EQ(sheet.inkless, 0);
        const QImage texts = textSheet(appearance);
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString suffix = appearance == Theme::Appearance::dark ? "dark" : "light";
            sheet.image.save(folder + "/symbols-" + suffix + ".png");
            texts.save(folder + "/text-styles-" + suffix + ".png");
            materialSheet(appearance).save(folder + "/materials-" + suffix + ".png");
            QPalette palette = QApplication::palette();
            // The palette belongs to the whole application, so a copy is kept and put back after
            // the two toolbar sheets. Without that, the next appearance and later tests in the
            // same process would start from these colours.
            const QPalette saved = palette;
            palette.setColor(QPalette::Window, Theme::color(Theme::Color::windowBackground, appearance));
            palette.setColor(QPalette::Button, Theme::color(Theme::Color::windowBackground, appearance));
            QApplication::setPalette(palette);
            toolbarSheet(1.0).save(folder + "/toolbar-" + suffix + ".png");
            toolbarSheet(2.0).save(folder + "/toolbar-" + suffix + "@2x.png");
            QApplication::setPalette(saved);
            const QList<QImage> zooms = zoomSheets(appearance);
            // Numbering starts at 1, giving names such as zoom-dark-2.png. arg() works on the
            // literal alone, before the folder is joined on, so a percent sign in the folder's
            // name is left as it is.
            for (int i = 0; i < zooms.size(); ++i)
                zooms[i].save(folder + QStringLiteral("/zoom-%1-%2.png").arg(suffix).arg(i + 1));
        }
    }
}
