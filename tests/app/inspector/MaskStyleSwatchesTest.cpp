// The mask style panel: which callback each control calls with what, that the panel never changes what
// it shows by itself, the options row and segment titles for each style, and the pixelation miniature.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "AppTestSettings.h"
#include "kit/CheckBox.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "views/inspector/MaskStyleSwatches.h"
#include "views/inspector/SegmentedControl.h"
#include "views/inspector/SwatchMiniatures.h"
#include "views/inspector/SwatchTile.h"

namespace {

using Values = MaskStyleSwatches::Values;

// A panel with its callbacks recorded, shown offscreen at the column's width.
class SwatchesFixture : public testing::Test
{
protected:
    // Each callback only writes down its name and value in calls and gives nothing back to the
    // panel. The panel is thus left without an owner's answer, which is what lets the tests see
    // that it changes nothing by itself.
    void SetUp() override
    {
        panel = std::make_unique<MaskStyleSwatches>(MaskStyleSwatches::Callbacks {
            [this](MaskStyle style) { calls << QStringLiteral("select:") + SwatchTile::captionKey(style); },
            [this](
                RedactionStrength strength) { calls << QStringLiteral("strength:") + toRawValue(strength); },
            [this](bool keep) { calls << QStringLiteral("keep:") + (keep ? "true" : "false"); } });
        panel->resize(268, panel->sizeHint().height());
    }

    // The values go in before the panel is shown.
    void show(const Values &values)
    {
        panel->setValues(values);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // The height is taken again because the options row is present for some styles and not for
        // others, so the size set in SetUp may no longer fit.
        panel->resize(268, panel->sizeHint().height());
    }

    // Declared before the panel, so the language is settled when SetUp builds it.
    AppTestSettings settings { { { "veilmark.uiLanguage", "en" } } };
    std::unique_ptr<MaskStyleSwatches> panel;
    QStringList calls;
};

TEST_F(SwatchesFixture, EveryTileCallsOnSelectWithItsStyleAlsoTheSelectedOne)
{
    // Blur is the selected style and is also clicked below: a click on it must still be reported,
    // giving four calls for four tiles.
    const Values values { MaskStyle::blur, RedactionStrength::strong, RedactionStrength::light, true };
    show(values);
    for (MaskStyle style : MaskStyles::allCases)
        QTest::mouseClick(panel->tile(style), Qt::LeftButton);
    EXPECT_EQ(calls,
        QStringList({ "select:style.solid", "select:style.blur", "select:style.pixelate",
            "select:style.synthetic" }));
    // The panel shows the owner's values until the owner gives it new ones.
    EXPECT_EQ(panel->values(), values);
    for (MaskStyle style : MaskStyles::allCases) {
        // The selected look and the button's checked state are separate, and both must still point
        // at blur after the last click landed on another tile.
        EXPECT_EQ(panel->tile(style)->isSelected(), style == MaskStyle::blur);
        EXPECT_EQ(panel->tile(style)->isChecked(), style == MaskStyle::blur);
    }
}

TEST_F(SwatchesFixture, AStrengthSegmentCallsOnStrengthSelectOnlyAndTheChoiceFollowsTheOwner)
{
    // The two strengths are blur's and then pixelate's. They differ here, so the chosen segment 1
    // (standard) shows that pixelate's is the one in use.
    show({ MaskStyle::pixelate, RedactionStrength::light, RedactionStrength::standard, false });
    QTest::mouseClick(panel->strengthControl()->segment(2), Qt::LeftButton);
    QTest::mouseClick(panel->strengthControl()->segment(0), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({ "strength:strong", "strength:light" }));
    // Two clicks were reported but no new values came back, so the choice is still the owner's.
    EXPECT_EQ(panel->strengthControl()->chosen(), 1);
    EXPECT_TRUE(panel->strengthControl()->segment(1)->isChecked());
    EXPECT_FALSE(panel->strengthControl()->segment(2)->isChecked());

    panel->setValues({ MaskStyle::pixelate, RedactionStrength::light, RedactionStrength::strong, false });
    EXPECT_EQ(panel->strengthControl()->chosen(), 2);
}

TEST_F(SwatchesFixture, TheKeepEdgesBoxReportsTheNewStateAndKeepsShowingTheOwnersValue)
{
    show({ MaskStyle::synthetic, RedactionStrength::standard, RedactionStrength::standard, false });
    CheckBox *box = panel->keepEdgesBox();
    ASSERT_TRUE(box->isVisibleTo(panel.get()));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(calls, QStringList({ "keep:true" }));
    // The callback got the state the click asked for, true, while the box went back to the false
    // it was given.
    EXPECT_FALSE(box->isChecked());

    panel->setValues(
        { MaskStyle::synthetic, RedactionStrength::standard, RedactionStrength::standard, true });
    EXPECT_TRUE(box->isChecked());
    box->setFocus();
    // The keyboard takes the same path as the mouse: from a ticked box Space reports false, and
    // the tick stays until the owner changes it.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(calls, QStringList({ "keep:true", "keep:false" }));
    EXPECT_TRUE(box->isChecked());
}

// One style with what the options row should show for it. Where shown is false, the fields after
// it aren't read; where segments is false, segmentKeys and chosen aren't, so such cases fill them
// with empty values and -1.
struct OptionsCase
{
    const char *name;
    Values values;
    bool shown;
    const char *caption;
    bool segments; // false: the keep-edges box
    QStringList segmentKeys;
    int chosen;
};

// GoogleTest calls this to print a parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const OptionsCase &c, std::ostream *os)
{
    *os << c.name;
}

class SwatchOptions : public testing::TestWithParam<OptionsCase>
{
};

TEST_P(SwatchOptions, CaptionControlAndSegmentTitlesFollowTheSelectedStyle)
{
    const OptionsCase &c = GetParam();
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    // No callbacks are given, which is enough because this test never clicks anything.
    MaskStyleSwatches panel({});
    panel.setValues(c.values);
    EXPECT_EQ(panel.optionsRowShown(), c.shown);
    // The panel itself is never shown, so isVisible would be false throughout; isVisibleTo tells
    // whether the row would appear along with the panel.
    EXPECT_EQ(panel.findChild<QWidget *>("swatches.options")->isVisibleTo(&panel), c.shown);
    if (!c.shown)
        return;
    EXPECT_EQ(panel.optionsCaption()->text(), L10n::tr(c.caption));
    // The segments and the check box share the row, and exactly one of them is visible.
    EXPECT_EQ(panel.strengthControl()->isVisibleTo(&panel), c.segments);
    EXPECT_EQ(panel.keepEdgesBox()->isVisibleTo(&panel), !c.segments);
    if (!c.segments) {
        EXPECT_EQ(panel.keepEdgesBox()->text(), L10n::tr("style.synthetic.keep"));
        EXPECT_EQ(panel.keepEdgesBox()->isChecked(), c.values.syntheticKeepOriginalEdges);
        return;
    }
    QStringList expected;
    for (const QString &key : c.segmentKeys)
        expected << L10n::tr(key);
    EXPECT_EQ(panel.strengthControl()->titles(), expected);
    // The group is read out under the caption's text, and each segment below under its own title.
    EXPECT_EQ(panel.strengthControl()->accessibleName(), L10n::tr(c.caption));
    EXPECT_EQ(panel.strengthControl()->chosen(), c.chosen);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel.strengthControl()->segment(i)->accessibleName(), expected[i]);
}

// Ordered by the value of RedactionStrength, light, standard, strong, because a test below indexes
// both lists with int(strength).
const QStringList kStrengthKeys
    = { "style.strength.light", "style.strength.standard", "style.strength.strong" };
const QStringList kGrainKeys = { "style.grain.fine", "style.grain.standard", "style.grain.coarse" };

// Blur is light and pixelate strong in both segment cases, so a chosen index of 0 or 2 tells which
// strength the panel read. The names become part of the test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SwatchOptions,
    testing::Values(OptionsCase { "Solid",
                        { MaskStyle::solid, RedactionStrength::strong, RedactionStrength::strong, true },
                        false, "", false, {}, -1 },
        OptionsCase { "BlurShowsTheBlurStrength",
            { MaskStyle::blur, RedactionStrength::light, RedactionStrength::strong, false }, true,
            "style.strength", true, kStrengthKeys, 0 },
        OptionsCase { "PixelateShowsGrainWordsAndItsOwnStrength",
            { MaskStyle::pixelate, RedactionStrength::light, RedactionStrength::strong, false }, true,
            "style.grain", true, kGrainKeys, 2 },
        OptionsCase { "SyntheticShowsTheKeepEdgesBox",
            { MaskStyle::synthetic, RedactionStrength::light, RedactionStrength::strong, true }, true,
            "style.options", false, {}, -1 }),
    [](const testing::TestParamInfo<OptionsCase> &info) { return std::string(info.param.name); });

TEST(MaskStyleSwatches, StrengthLabelKeysAreGrainWordsOnlyForPixelate)
{
    for (MaskStyle style : MaskStyles::allCases) {
        // Solid and synthetic show no segments, yet the function still answers for them, with the
        // ordinary strength words.
        const QStringList &keys = style == MaskStyle::pixelate ? kGrainKeys : kStrengthKeys;
        for (RedactionStrength strength : RedactionStrengths::allCases)
            EXPECT_EQ(MaskStyleSwatches::strengthLabelKey(strength, style), keys[int(strength)]);
    }
}

TEST(MaskStyleSwatches, ALanguageChangeTranslatesEveryTextButTheSamples)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    MaskStyleSwatches panel({});
    panel.setValues({ MaskStyle::pixelate, RedactionStrength::standard, RedactionStrength::standard, false });
    // The English texts are kept before the switch, to prove below that the same panel's texts
    // really changed.
    const QString englishTitle = panel.findChild<QLabel *>("swatches.title")->text();
    const QStringList englishSegments = panel.strengthControl()->titles();

    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(panel.findChild<QLabel *>("swatches.title")->text(), L10n::tr("style.title"));
    EXPECT_NE(panel.findChild<QLabel *>("swatches.title")->text(), englishTitle);
    EXPECT_EQ(panel.tile(MaskStyle::synthetic)->text(), L10n::tr("style.synthetic"));
    EXPECT_EQ(panel.tile(MaskStyle::synthetic)->accessibleName(), L10n::tr("style.synthetic"));
    EXPECT_EQ(panel.optionsCaption()->text(), L10n::tr("style.grain"));
    EXPECT_EQ(panel.strengthControl()->titles(),
        QStringList({ L10n::tr("style.grain.fine"), L10n::tr("style.grain.standard"),
            L10n::tr("style.grain.coarse") }));
    EXPECT_NE(panel.strengthControl()->titles(), englishSegments);
    // The check box is hidden while pixelate is selected, but it must be translated all the same,
    // so that it is right when it next appears.
    EXPECT_EQ(panel.keepEdgesBox()->text(), L10n::tr("style.synthetic.keep"));
    EXPECT_EQ(SwatchMiniatures::syntheticSample, QString::fromUtf8("13••78"));
    // The language is shared by the whole process, so it is put back for later tests.
    LocalizationStore::shared().setLanguage(AppLanguage::english);
}

TEST(SwatchMiniatures, PixelateCellsOfAWideTileAreSevenColumnsOfTheGivenGreys)
{
    const auto cells = SwatchMiniatures::pixelateCells(80, 28);
    // Seven columns by two rows, listed row by row: cells 0 to 6 are the upper row and 7 to 13 the
    // lower.
    ASSERT_EQ(cells.size(), 14u);
    const std::vector<qreal> first = { 0.18, 0.45, 0.27, 0.54, 0.36, 0.18, 0.45 };
    // Five greys repeat along a row, and the lower row is the upper one moved a column to the
    // right, so no cell has its own grey directly below it.
    const std::vector<qreal> second = { 0.36, 0.18, 0.45, 0.27, 0.54, 0.36, 0.18 };
    for (size_t c = 0; c < 7; ++c) {
        EXPECT_NEAR(cells[c].white, first[c], 1e-9) << c;
        EXPECT_NEAR(cells[7 + c].white, second[c], 1e-9) << c;
        // x0 = (80 - 42) / 2, y0 = (28 - 12) / 2; cells overlap by 0.35.
        EXPECT_EQ(cells[c].rect, QRectF(19 + 6.0 * c, 8, 6.35, 6.35));
        EXPECT_EQ(cells[7 + c].rect, QRectF(19 + 6.0 * c, 14, 6.35, 6.35));
    }
}

TEST(SwatchMiniatures, PixelateCellsOfNarrowTiles)
{
    // 20 wide: a grid of 8, two columns, the second reaching past the grid.
    const auto cells = SwatchMiniatures::pixelateCells(20, 28);
    ASSERT_EQ(cells.size(), 4u);
    // The grid is centred: (20 - 8) / 2 = 6, and the second column starts one step of 6 further
    // on, at 12.
    EXPECT_EQ(cells[0].rect.left(), 6);
    EXPECT_EQ(cells[1].rect.left(), 12);
    EXPECT_TRUE(SwatchMiniatures::pixelateCells(12, 28).empty());
    EXPECT_TRUE(SwatchMiniatures::pixelateCells(5, 28).empty());
    // The cases fit a grid as wide as the tile less 12. At 13 that leaves 1, still enough to start
    // one column of two cells; at 12 nothing is left, and at 5 it would be negative, so both give
    // no cells.
    EXPECT_EQ(SwatchMiniatures::pixelateCells(13, 28).size(), 2u);
}

} // namespace
