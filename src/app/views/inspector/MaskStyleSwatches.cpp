/*
 * Builds the mask style panel and keeps its widgets in step with the values handed in by the
 * owner. User actions go out through the callbacks without touching the stored values; the new
 * state comes back through setValues, which updates the tiles and the options row and decides what
 * is animated. Two animations drive the row: one moves it in and out, the other fades its content
 * after a switch between styles. Both end in a single opacity, the product of the two progress
 * values, so each setter has to recompute it.
 */
#include "views/inspector/MaskStyleSwatches.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "kit/CheckBox.h"
#include "kit/Easing.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "kit/Retranslate.h"
#include "views/inspector/SegmentedControl.h"
#include "views/inspector/SwatchTile.h"

namespace {

using namespace Theme::Metrics;

// The enumerator's number is used directly as the segment index. This holds only while the
// enumerators count from 0 in the order of RedactionStrengths::allCases, which supplies the titles
// and maps clicks back to strengths.
int indexOf(RedactionStrength strength)
{
    return int(strength);
}

void setTextColour(QWidget *widget, Theme::Color role, Theme::Appearance appearance)
{
    // Works on a copy of the widget's palette, so that roles other than the two text roles stay as
    // they were.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Theme::color(role, appearance));
    palette.setColor(QPalette::Text, Theme::color(role, appearance));
    widget->setPalette(palette);
}

} // namespace

MaskStyleSwatches::MaskStyleSwatches(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("swatches"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("swatches.title"));
    m_title->setFont(Theme::font(Theme::TextStyle::caption, QFont::Medium));
    layout->addWidget(m_title);
    layout->addSpacing(int(swatchPanelSpacing));

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(int(swatchRowSpacing));
    for (MaskStyle style : MaskStyles::allCases) {
        auto *tile = new SwatchTile(style, this);
        connect(tile, &QAbstractButton::clicked, this, [this, style] {
            // Only reports the style; m_values keeps the old selection until the owner calls
            // setValues. An unset callback is skipped.
            if (m_callbacks.onSelect)
                m_callbacks.onSelect(style);
        });
        // The equal stretch factor gives the tiles equal claims to the spare width.
        tiles->addWidget(tile, 1);
        m_tiles.append(tile);
    }
    layout->addLayout(tiles);

    // The options row lives in a host of its own whose height grows and shrinks with the row, so that
    // the row can slide in from the bottom edge while fading in. The host's height includes the
    // panel's spacing above the row, so that no gap is left under the tiles while it is absent.
    m_optionsHost = new QWidget(this);
    m_optionsHost->setObjectName(QStringLiteral("swatches.optionsHost"));
    // No layout manages the row inside its host, so the filter is what makes the row follow the
    // host's width.
    m_optionsHost->installEventFilter(this);
    layout->addWidget(m_optionsHost);

    m_optionsRow = new QWidget(m_optionsHost);
    m_optionsRow->setObjectName(QStringLiteral("swatches.options"));
    auto *row = new QHBoxLayout(m_optionsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(swatchOptionsSpacing));
    m_optionsCaption = new QLabel(m_optionsRow);
    m_optionsCaption->setObjectName(QStringLiteral("swatches.optionsCaption"));
    m_optionsCaption->setFont(Theme::font(Theme::TextStyle::caption, QFont::Medium));
    row->addWidget(m_optionsCaption);

    m_strength = new SegmentedControl(m_optionsRow);
    m_strength->setObjectName(QStringLiteral("swatches.strength"));
    // Three empty titles create the three segments. This has to come before the object names are
    // set, since names are given only to segments that exist; the real texts follow in
    // applyValues.
    m_strength->setTitles({ QString(), QString(), QString() });
    m_strength->setSegmentObjectNames({ QStringLiteral("swatches.strength.light"),
        QStringLiteral("swatches.strength.standard"), QStringLiteral("swatches.strength.strong") });
    connect(m_strength, &SegmentedControl::segmentClicked, this, [this](int index) {
        // The index is checked before it is used to look up the strength in allCases.
        if (m_callbacks.onStrengthSelect && index >= 0 && index < int(RedactionStrengths::allCases.size()))
            m_callbacks.onStrengthSelect(RedactionStrengths::allCases[size_t(index)]);
    });
    row->addWidget(m_strength, 1);

    m_keepEdges = new CheckBox(m_optionsRow);
    m_keepEdges->setObjectName(QStringLiteral("swatches.keepEdges"));
    connect(m_keepEdges, &CheckBox::clicked, this, [this](bool checked) {
        // The box shows the owner's value until the owner passes the new one back.
        {
            // The blocker keeps this reset from emitting the box's own change signals. The wanted
            // state is still in the checked argument and is reported afterwards.
            const QSignalBlocker blocker(m_keepEdges);
            m_keepEdges->setChecked(m_values.syntheticKeepOriginalEdges);
        }
        if (m_callbacks.onSyntheticKeepChange)
            m_callbacks.onSyntheticKeepChange(checked);
    });
    row->addWidget(m_keepEdges);
    row->addStretch(0);

    m_optionsOpacity = new QGraphicsOpacityEffect(m_optionsRow);
    // The row takes ownership of the effect, and setContentFade adjusts it from then on.
    m_optionsRow->setGraphicsEffect(m_optionsOpacity);

    for (QVariantAnimation *animation : { &m_rowAnimation, &m_fadeAnimation }) {
        animation->setEasingCurve(Easing::easeInOut());
        animation->setDuration(Easing::Duration::swatchSelectionMs);
    }
    connect(&m_rowAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setRowProgress(value.toReal()); });
    connect(&m_fadeAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setContentFade(value.toReal()); });

    Retranslate::follow(this);
    // Puts the row in its final place without animation. With the default solid selection the
    // progress is 0, so the host has no height and the row is hidden.
    applyValues(false);
    refresh();
}

QString MaskStyleSwatches::strengthLabelKey(RedactionStrength strength, MaskStyle selection)
{
    const bool grain = selection == MaskStyle::pixelate;
    switch (strength) {
    case RedactionStrength::light:
        return grain ? QStringLiteral("style.grain.fine") : QStringLiteral("style.strength.light");
    case RedactionStrength::standard:
        return grain ? QStringLiteral("style.grain.standard") : QStringLiteral("style.strength.standard");
    case RedactionStrength::strong:
        return grain ? QStringLiteral("style.grain.coarse") : QStringLiteral("style.strength.strong");
    }
    // Reached only by a value outside the three enumerators; the empty key is the fallback.
    return {};
}

SwatchTile *MaskStyleSwatches::tile(MaskStyle style) const
{
    for (SwatchTile *tile : m_tiles) {
        if (tile->style() == style)
            return tile;
    }
    return nullptr;
}

void MaskStyleSwatches::setValues(const Values &values)
{
    // The old values are kept because the fade below depends on both the previous and the new
    // selection.
    const Values old = m_values;
    m_values = values;
    applyValues(true);
    // The content fades only between two styles that both have options, such as blur to pixelate.
    // A change from or to solid moves the row itself, and that progress already drives the
    // opacity.
    if (old.selection != values.selection && old.selection != MaskStyle::solid
        && values.selection != MaskStyle::solid && isVisible()) {
        m_fadeAnimation.stop();
        m_fadeAnimation.setStartValue(0.0);
        m_fadeAnimation.setEndValue(1.0);
        m_fadeAnimation.start();
    }
}

void MaskStyleSwatches::retranslate()
{
    m_title->setText(L10n::tr(QStringLiteral("style.title")));
    for (SwatchTile *tile : m_tiles)
        tile->retranslate();
    m_keepEdges->setText(L10n::tr(QStringLiteral("style.synthetic.keep")));
    m_keepEdges->setAccessibleName(m_keepEdges->text());
    // The caption and segment titles depend on the selection, so they are set there rather than
    // here. Passing false also brings a running slide to its end at once.
    applyValues(false);
}

void MaskStyleSwatches::applyValues(bool animated)
{
    const MaskStyle selection = m_values.selection;
    for (SwatchTile *tile : m_tiles)
        tile->setSelected(tile->style() == selection, animated);

    // For solid the row's content is left alone, so it keeps its last caption and controls while
    // it slides out.
    if (selection != MaskStyle::solid) {
        const bool synthetic = selection == MaskStyle::synthetic;
        const QString captionKey = synthetic   ? QStringLiteral("style.options")
            : selection == MaskStyle::pixelate ? QStringLiteral("style.grain")
                                               : QStringLiteral("style.strength");
        m_optionsCaption->setText(L10n::tr(captionKey));
        m_strength->setVisible(!synthetic);
        m_keepEdges->setVisible(synthetic);
        if (synthetic) {
            // Showing the owner's value must not look like a user's change, so the box's signals
            // are held back.
            const QSignalBlocker blocker(m_keepEdges);
            m_keepEdges->setChecked(m_values.syntheticKeepOriginalEdges);
        } else {
            QStringList titles;
            for (RedactionStrength strength : RedactionStrengths::allCases)
                titles << L10n::tr(strengthLabelKey(strength, selection));
            m_strength->setTitles(titles);
            m_strength->setAccessibleName(m_optionsCaption->text());
            // Blur and pixelate each keep their own strength, so switching between them moves the
            // thumb to the value stored for the new style.
            m_strength->setChosen(
                indexOf(selection == MaskStyle::blur ? m_values.blurStrength : m_values.pixelateStrength));
        }
    }

    const qreal target = selection != MaskStyle::solid ? 1.0 : 0.0;
    if (animated && isVisible()) {
        // A slide already heading for the same target is left to run; restarting it on every
        // setValues call would stretch it out. A slide heading the other way is replaced.
        if (m_rowProgress != target
            && !(m_rowAnimation.state() == QAbstractAnimation::Running
                && m_rowAnimation.endValue() == target)) {
            m_rowAnimation.stop();
            // Starting from the current progress avoids a jump: a slide reversed at 0.4 goes back
            // from 0.4.
            m_rowAnimation.setStartValue(m_rowProgress);
            m_rowAnimation.setEndValue(target);
            m_rowAnimation.start();
        }
    } else {
        // The animation is stopped first, because its next value would otherwise overwrite the
        // progress set here.
        m_rowAnimation.stop();
        setRowProgress(target);
    }
}

void MaskStyleSwatches::setRowProgress(qreal progress)
{
    // The progress is stored before the calls below, as both the row's position and its opacity
    // are computed from it.
    m_rowProgress = progress;
    m_optionsRow->setVisible(progress > 0);
    const int rowHeight = m_optionsRow->sizeHint().height();
    // Example with a spacing of 8 and a row height of 20: at progress 0.75 the host is 21 high and
    // the row's top is at 13, so the upper 8 pixels of the row show. At 1 the host is 28 high and
    // the row sits at 8, fully visible.
    m_optionsHost->setFixedHeight(qRound((swatchPanelSpacing + rowHeight) * progress));
    layoutOptionsRow();
    setContentFade(m_contentFade);
}

void MaskStyleSwatches::setContentFade(qreal fade)
{
    m_contentFade = fade;
    // The slide and the fade multiply, so half of each gives 0.25, and the row is opaque only when
    // both have reached 1.
    const qreal opacity = m_rowProgress * fade;
    m_optionsOpacity->setOpacity(opacity);
    // Drawing through the effect costs an offscreen pass; it is only needed while fading.
    m_optionsOpacity->setEnabled(opacity < 1.0);
}

void MaskStyleSwatches::layoutOptionsRow()
{
    const int rowHeight = m_optionsRow->sizeHint().height();
    const int top = qRound(swatchPanelSpacing + (1.0 - m_rowProgress) * rowHeight);
    m_optionsRow->setGeometry(0, top, m_optionsHost->width(), rowHeight);
}

bool MaskStyleSwatches::eventFilter(QObject *watched, QEvent *event)
{
    // The row is only repositioned here; the event is not consumed, so the host still handles its
    // own resize.
    if (watched == m_optionsHost && event->type() == QEvent::Resize)
        layoutOptionsRow();
    return QWidget::eventFilter(watched, event);
}

void MaskStyleSwatches::refresh()
{
    // The colours are copied into the palettes, so unlike painted colours they stay fixed until
    // this runs again.
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    setTextColour(m_title, Theme::Color::secondaryLabel, appearance);
    setTextColour(m_optionsCaption, Theme::Color::secondaryLabel, appearance);
}
