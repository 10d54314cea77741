#pragma once

#include <functional>

#include <QVariantAnimation>
#include <QWidget>

#include "model/Models.h"

class CheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class SegmentedControl;
class SwatchTile;

// The mask style panel at the foot of the inspector: a title, one tile per mask style and, for every
// style but solid, a strength (blur), grain (pixelate) or keep-edges (synthetic) option. The panel has
// no state of its own: it shows the values its owner gives it and reports every choice through the
// callbacks; the owner changes its state and gives the panel the new values.
class MaskStyleSwatches : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        MaskStyle selection = MaskStyle::solid;
        RedactionStrength blurStrength = RedactionStrength::standard;
        RedactionStrength pixelateStrength = RedactionStrength::standard;
        bool syntheticKeepOriginalEdges = false;
        bool operator==(const Values &) const = default;
    };

    struct Callbacks
    {
        // A tile was clicked (also the selected one).
        std::function<void(MaskStyle)> onSelect;
        // A strength or grain segment was chosen; the owner applies it to the selected style.
        std::function<void(RedactionStrength)> onStrengthSelect;
        // The keep-edges checkbox was toggled to the given state.
        std::function<void(bool)> onSyntheticKeepChange;
    };

    explicit MaskStyleSwatches(Callbacks callbacks, QWidget *parent = nullptr);

    void setValues(const Values &values);
    const Values &values() const { return m_values; }

    // Sets every text again in the current interface language, and takes the colours of the appearance
    // in force; the panel does both by itself when the language or the appearance changes.
    void retranslate();
    void refresh();

    // The text key of a strength segment: grain words while pixelate is selected, strength words
    // otherwise.
    static QString strengthLabelKey(RedactionStrength strength, MaskStyle selection);

    // Whether the options row is shown (or on its way in): every selection but solid.
    bool optionsRowShown() const { return m_values.selection != MaskStyle::solid; }
    SwatchTile *tile(MaskStyle style) const;
    QLabel *optionsCaption() const { return m_optionsCaption; }
    SegmentedControl *strengthControl() const { return m_strength; }
    CheckBox *keepEdgesBox() const { return m_keepEdges; }

private:
    void applyValues(bool animated);
    void setRowProgress(qreal progress);
    void setContentFade(qreal fade);
    void layoutOptionsRow();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Callbacks m_callbacks;
    Values m_values;
    QLabel *m_title = nullptr;
    QList<SwatchTile *> m_tiles;
    QWidget *m_optionsHost = nullptr; // clips the options row while it slides in or out
    QWidget *m_optionsRow = nullptr;
    QGraphicsOpacityEffect *m_optionsOpacity = nullptr;
    QLabel *m_optionsCaption = nullptr;
    SegmentedControl *m_strength = nullptr;
    CheckBox *m_keepEdges = nullptr;
    qreal m_rowProgress = 0; // 0 absent, 1 fully in
    qreal m_contentFade = 1; // the row's content fading in after it changed
    QVariantAnimation m_rowAnimation;
    QVariantAnimation m_fadeAnimation;
};
