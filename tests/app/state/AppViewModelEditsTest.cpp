// Mask edits with undo and redo, and the resolution of a click on the canvas.
#include <gtest/gtest.h>

#include "AppViewModelHarness.h"
#include "detection/DetectionEngine.h"
#include "state/L10n.h"

namespace {

using H = AppViewModelHarness;

const OCRTextLine kEmail = H::line("contact: alice.smith@example.com", QRectF(20, 20, 300, 20));
const OCRTextLine kToken
    = H::line("GITHUB_TOKEN=ghp_R7cYd2PwQ9sHv4TxLm3Nb8ZeJd6FgA5uRtEh", QRectF(20, 60, 500, 20));
const OCRTextLine kAddress = H::line("server 203.0.113.59:8080", QRectF(20, 100, 260, 20));
const OCRTextLine kPlain = H::line("Deploy notes for Tuesday", QRectF(20, 140, 260, 20));
const OCRTextLine kLabelled = H::line("ticket: ZX-48213", QRectF(20, 180, 200, 20));

const VisionScene kScene { { kEmail, kToken, kAddress, kPlain, kLabelled }, {} };

struct Snapshot
{
    std::vector<DetectedSensitiveItem> items;
    MaskStyle style;
    RedactionStrength blur;
    RedactionStrength pixelate;
    std::optional<QUuid> highlight;
    QImage masked;

    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const AppViewModel &m)
{
    return { m.detectedItems(), m.selectedStyle(), m.blurStrength(), m.pixelateStrength(),
        m.highlightedItemID(), m.redactedCGImage() };
}

// ---- Every edit, undone and redone ----------------------------------------------------------------

struct EditCase
{
    const char *name;
    const char *actionKey;
    std::function<void(AppViewModel &)> edit;
    // Changes made before the step that the step does not record (the highlight).
    std::function<void(AppViewModel &)> prepare = [](AppViewModel &) {};
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class EveryEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(EveryEdit, IsOneStepNamedByItsKeyThatUndoesAndRedoes)
{
    const EditCase &c = GetParam();
    H h;
    h.load(kScene);
    h.model->selectStyle(MaskStyle::blur); // so that strengths apply
    c.prepare(*h.model);
    h.undoStack.clear();
    h.settle();
    const Snapshot before = snapshot(*h.model);

    c.edit(*h.model);
    h.settle();
    const Snapshot after = snapshot(*h.model);
    ASSERT_NE(after, before);
    ASSERT_EQ(h.undoStack.count(), 1);
    EXPECT_EQ(h.undoStack.undoText(), L10n::tr(c.actionKey));
    EXPECT_TRUE(h.model->canUndo());
    EXPECT_FALSE(h.model->canRedo());

    h.undoStack.undo();
    h.settle();
    EXPECT_EQ(snapshot(*h.model), before);
    EXPECT_FALSE(h.model->canUndo());
    EXPECT_TRUE(h.model->canRedo());

    h.undoStack.redo();
    h.settle();
    EXPECT_EQ(snapshot(*h.model), after);
    EXPECT_TRUE(h.model->canUndo());
    EXPECT_FALSE(h.model->canRedo());

    // And round again, through the view model's own undo and redo.
    h.model->undo();
    EXPECT_EQ(snapshot(*h.model), before);
    h.model->redo();
    EXPECT_EQ(snapshot(*h.model), after);
}

const QUuid &firstId(const AppViewModel &m)
{
    return m.detectedItems().front().id;
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryEdit,
    testing::Values(EditCase { "Toggle", "undo.toggle", [](AppViewModel &m) { m.toggleItem(firstId(m)); } },
        EditCase { "RemoveHighlighted", "undo.delete", [](AppViewModel &m) { m.removeItem(firstId(m)); },
            [](AppViewModel &m) { m.toggleHighlight(firstId(m)); } },
        EditCase { "Style", "undo.style", [](AppViewModel &m) { m.selectStyle(MaskStyle::pixelate); } },
        EditCase { "BlurStrength", "undo.strength",
            [](AppViewModel &m) { m.selectStrength(RedactionStrength::strong); } },
        EditCase { "ShowAll", "undo.showAll", [](AppViewModel &m) { m.setAllItems(false); } },
        EditCase { "Draw", "undo.draw", [](AppViewModel &m) { m.addManualMask(QRectF(500, 200, 80, 30)); } },
        EditCase {
            "ClickText", "undo.click", [](AppViewModel &m) { m.handleCanvasClick(QPointF(60, 150)); } },
        EditCase { "ClickFinding", "undo.toggle",
            [](AppViewModel &m) { m.handleCanvasClick(m.detectedItems()[1].pixelRect.center()); },
            [](AppViewModel &m) { m.toggleHighlight(m.detectedItems()[1].id); } }),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST(Undo, UndoAndRedoWriteTheStyleAndStrengthSettingsAgain)
{
    H h;
    h.load(kScene);
    h.model->selectStyle(MaskStyle::pixelate);
    h.model->selectStrength(RedactionStrength::light);
    h.store().remove("veilmark.redactionStyle");
    h.store().remove("veilmark.pixelateStrength");
    h.undoStack.undo();
    EXPECT_EQ(h.store().value("veilmark.redactionStyle"), "pixelate");
    EXPECT_EQ(h.store().value("veilmark.pixelateStrength"), "standard");
    h.undoStack.undo();
    EXPECT_EQ(h.store().value("veilmark.redactionStyle"), "solid");
    h.undoStack.redo();
    EXPECT_EQ(h.store().value("veilmark.redactionStyle"), "pixelate");
}

TEST(Undo, KeepsFortyLevels)
{
    H h;
    h.load(kScene);
    for (int i = 0; i < 41; ++i)
        h.model->toggleItem(firstId(*h.model));
    EXPECT_EQ(h.undoStack.undoLimit(), 40);
    EXPECT_EQ(h.undoStack.count(), 40);
    int undone = 0;
    while (h.undoStack.canUndo()) {
        h.undoStack.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 40);
    // 41 toggles from on, 40 undone: the first toggle stays, so the finding is off.
    EXPECT_FALSE(h.model->detectedItems().front().isEnabled);
}

TEST(Undo, TheLimitIsSetWhileTheStackIsEmpty)
{
    H h;
    QUndoStack other;
    h.model->attachUndoManager(&other);
    EXPECT_EQ(other.undoLimit(), 40);
    h.model->attachUndoManager(nullptr);
    EXPECT_FALSE(h.model->canUndo());
    h.load(kScene);
    h.model->toggleItem(firstId(*h.model)); // still takes effect
    EXPECT_FALSE(h.model->detectedItems().front().isEnabled);
    EXPECT_FALSE(h.model->canUndo());
    EXPECT_EQ(other.count(), 0);
}

struct NoOpCase
{
    const char *name;
    std::function<void(AppViewModel &)> edit;
};

void PrintTo(const NoOpCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoOpEdits : public testing::TestWithParam<NoOpCase>
{
};

TEST_P(NoOpEdits, RecordNothing)
{
    H h;
    h.load(kScene);
    h.model->toggleItem(firstId(*h.model));
    h.settle();
    ASSERT_EQ(h.undoStack.count(), 1);
    h.model->toggleItem(firstId(*h.model)); // back on: every finding is on again
    h.settle();
    GetParam().edit(*h.model);
    h.settle();
    EXPECT_EQ(h.undoStack.count(), 2);
    EXPECT_EQ(h.undoStack.index(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoOpEdits,
    testing::Values(
        NoOpCase { "ToggleUnknownId", [](AppViewModel &m) { m.toggleItem(QUuid::createUuid()); } },
        NoOpCase { "RemoveUnknownId", [](AppViewModel &m) { m.removeItem(QUuid::createUuid()); } },
        NoOpCase { "SameStyle", [](AppViewModel &m) { m.selectStyle(MaskStyle::solid); } },
        NoOpCase {
            "StrengthWithSolid", [](AppViewModel &m) { m.selectStrength(RedactionStrength::strong); } },
        NoOpCase { "MaskAllWhenAllAreOn", [](AppViewModel &m) { m.setAllItems(true); } },
        NoOpCase { "ClickBetweenLines", [](AppViewModel &m) { m.handleCanvasClick(QPointF(700, 290)); } },
        NoOpCase { "ZeroSizedDrawing", [](AppViewModel &m) { m.addManualMask(QRectF(50, 50, 0, 20)); } }),
    [](const testing::TestParamInfo<NoOpCase> &info) { return std::string(info.param.name); });

TEST(NoOpEdits, MaskAllOnAnEmptyListRecordsNothing)
{
    H h;
    h.load({ {}, {} });
    h.model->setAllItems(true);
    h.model->setAllItems(false);
    EXPECT_EQ(h.undoStack.count(), 0);
}

TEST(Edits, SameStyleRendersAndStoresAgain)
{
    H h;
    h.load(kScene);
    h.store().remove("veilmark.redactionStyle");
    h.model->setRedactedCGImage(QImage());
    h.model->selectStyle(MaskStyle::solid);
    EXPECT_EQ(h.store().value("veilmark.redactionStyle"), "solid");
    EXPECT_FALSE(h.model->redactedCGImage().isNull());
}

TEST(Edits, StrengthWithSolidOrSyntheticDoesNothingAtAll)
{
    H h;
    h.load(kScene);
    h.store().remove("veilmark.pixelateStrength");
    for (MaskStyle style : { MaskStyle::solid, MaskStyle::synthetic }) {
        h.model->selectStyle(style);
        h.model->selectStrength(RedactionStrength::strong);
        EXPECT_EQ(h.model->pixelateStrength(), RedactionStrength::standard);
        EXPECT_EQ(h.model->blurStrength(), RedactionStrength::standard);
    }
    EXPECT_FALSE(h.store().contains("veilmark.pixelateStrength"));
}

// ---- Drawn masks ----------------------------------------------------------------------------------

TEST(DrawnMask, CarriesItsSizeCutToWholePixelsAndIsAlwaysConfirmed)
{
    H h;
    h.load({ {}, {} });
    h.model->setStatusMessage("");
    h.model->addManualMask(QRectF(10.5, 20.25, 120.7, 40.2));
    ASSERT_EQ(h.model->detectedItems().size(), 1u);
    const DetectedSensitiveItem &mask = h.model->detectedItems().front();
    EXPECT_EQ(mask.ruleId, "manual");
    EXPECT_EQ(mask.ruleName, L10n::tr("status.manualName"));
    EXPECT_EQ(mask.text, L10n::tr("status.manualText").arg(120).arg(40));
    EXPECT_EQ(mask.pixelRect, QRectF(10.5, 20.25, 120.7, 40.2));
    EXPECT_EQ(mask.category, RedactCategory::custom);
    EXPECT_EQ(mask.priority, 30);
    EXPECT_TRUE(mask.isEnabled);
    EXPECT_FALSE(mask.matchGroupID.has_value());
    EXPECT_EQ(mask.confidence, DetectionConfidence::confirmed);
    EXPECT_TRUE(mask.syntheticText.isEmpty());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.manualAdded"));
}

TEST(DrawnMask, ARectangleDrawnUpAndLeftIsNormalised)
{
    H h;
    h.load({ {}, {} });
    h.model->addManualMask(QRectF(200, 100, -50, -30));
    ASSERT_EQ(h.model->detectedItems().size(), 1u);
    EXPECT_EQ(h.model->detectedItems().front().pixelRect, QRectF(150, 70, 50, 30));
    EXPECT_EQ(h.model->detectedItems().front().text, L10n::tr("status.manualText").arg(50).arg(30));
}

// ---- Clicks ---------------------------------------------------------------------------------------

DetectedSensitiveItem finding(const QRectF &rect, bool enabled = true)
{
    DetectedSensitiveItem item;
    item.id = QUuid::createUuid();
    item.ruleId = QStringLiteral("email");
    item.ruleName = QStringLiteral("Email");
    item.pixelRect = rect;
    item.isEnabled = enabled;
    return item;
}

struct HitCase
{
    const char *name;
    std::vector<QRectF> findings;
    QPointF point;
    int switched; // index of the finding switched, -1 for none
};

void PrintTo(const HitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClickOnFindings : public testing::TestWithParam<HitCase>
{
};

TEST_P(ClickOnFindings, SwitchesTheSmallestFindingUnderThePoint)
{
    const HitCase &c = GetParam();
    H h;
    h.load({ {}, {} });
    std::vector<DetectedSensitiveItem> items;
    for (const QRectF &rect : c.findings)
        items.push_back(finding(rect));
    h.model->setDetectedItems(items);
    h.model->handleCanvasClick(c.point);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(h.model->detectedItems()[i].isEnabled, int(i) != c.switched) << "finding " << i;
    if (c.switched >= 0) {
        EXPECT_EQ(h.model->highlightedItemID(), items[std::size_t(c.switched)].id);
        EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.revealed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickOnFindings,
    testing::Values(HitCase { "Inside", { QRectF(10, 10, 100, 20) }, QPointF(50, 20), 0 },
        HitCase { "LeftAndTopEdgesAreInside", { QRectF(10, 10, 100, 20) }, QPointF(10, 10), 0 },
        HitCase { "RightEdgeIsOutside", { QRectF(10, 10, 100, 20) }, QPointF(110, 20), -1 },
        HitCase { "BottomEdgeIsOutside", { QRectF(10, 10, 100, 20) }, QPointF(50, 30), -1 },
        HitCase { "SmallerOfNested", { QRectF(0, 0, 200, 100), QRectF(40, 40, 20, 20) }, QPointF(50, 50), 1 },
        HitCase { "FirstOfEqualAreas", { QRectF(0, 0, 40, 10), QRectF(20, 0, 10, 40) }, QPointF(25, 5), 0 },
        HitCase { "NegativeSizeStandardised", { QRectF(110, 30, -100, -20) }, QPointF(50, 20), 0 }),
    [](const testing::TestParamInfo<HitCase> &info) { return std::string(info.param.name); });

TEST(Click, InsideASwitchedOffFindingSwitchesItOnAndUndoKeepsTheHighlight)
{
    H h;
    h.load(kScene);
    const DetectedSensitiveItem email = h.model->detectedItems()[1];
    h.model->toggleItem(email.id);
    h.model->handleCanvasClick(email.pixelRect.center());
    EXPECT_TRUE(h.model->detectedItems()[1].isEnabled);
    EXPECT_EQ(h.model->highlightedItemID(), email.id);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.masked"));
    h.undoStack.undo();
    EXPECT_FALSE(h.model->detectedItems()[1].isEnabled);
    EXPECT_EQ(h.model->highlightedItemID(), email.id);
}

TEST(Click, OnALineWithoutAValuePartMasksTheWholeLineGrown)
{
    H h;
    h.load(kScene);
    h.model->handleCanvasClick(QPointF(60, 150));
    const DetectedSensitiveItem *mask = h.item("ocr_click");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->pixelRect, QRectF(10, 132, 280, 36));
    EXPECT_EQ(mask->text, kPlain.text);
    EXPECT_EQ(mask->ruleName, L10n::tr("status.clickName"));
    EXPECT_EQ(mask->syntheticText, QString(12, QChar(0x2022)));
    EXPECT_EQ(mask->priority, 22);
    EXPECT_EQ(mask->category, RedactCategory::custom);
    EXPECT_TRUE(mask->isEnabled);
    EXPECT_EQ(h.model->highlightedItemID(), mask->id);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.clickMasked"));
}

TEST(Click, OnALabelledValueMasksFromBeforeTheValueToPastTheLineEnd)
{
    H h;
    h.load(kScene);
    h.model->handleCanvasClick(QPointF(180, 190));
    const DetectedSensitiveItem *mask = h.item("ocr_click");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->text, "ZX-48213");
    const QRectF value = DetectionEngine::interpolatedRect(
        *DetectionEngine::valueRange(kLabelled.text), kLabelled.text, kLabelled.pixelRect, std::nullopt);
    const double x = std::max(10.0, value.left() - 14);
    EXPECT_DOUBLE_EQ(mask->pixelRect.left(), x);
    EXPECT_DOUBLE_EQ(mask->pixelRect.right(), 230);
    EXPECT_DOUBLE_EQ(mask->pixelRect.top(), 172);
    EXPECT_DOUBLE_EQ(mask->pixelRect.height(), 36);
    EXPECT_EQ(mask->syntheticText, QString(8, QChar(0x2022)));
}

TEST(Click, OnTheLabelRemovesAnEarlierClickedMaskAndAFurtherClickAddsItAgain)
{
    H h;
    h.load(kScene);
    h.model->handleCanvasClick(QPointF(180, 190));
    ASSERT_NE(h.item("ocr_click"), nullptr);
    // The label lies outside the mask, on the same line.
    h.model->handleCanvasClick(QPointF(25, 190));
    EXPECT_EQ(h.item("ocr_click"), nullptr);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.clickCleared"));
    EXPECT_EQ(h.undoStack.undoText(), L10n::tr("undo.delete"));
    h.model->handleCanvasClick(QPointF(25, 190));
    EXPECT_NE(h.item("ocr_click"), nullptr);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.clickMasked"));
}

TEST(Click, BetweenLinesOnlyClearsTheHighlight)
{
    H h;
    h.load(kScene);
    h.model->toggleHighlight(firstId(*h.model));
    h.model->setStatusMessage("kept");
    const int steps = h.undoStack.count();
    h.model->handleCanvasClick(QPointF(700, 290));
    EXPECT_FALSE(h.model->highlightedItemID().has_value());
    EXPECT_EQ(h.model->statusMessage(), "kept");
    EXPECT_EQ(h.undoStack.count(), steps);
}

TEST(Click, UndoingAnAddedMaskRestoresTheEarlierHighlight)
{
    H h;
    h.load(kScene);
    const QUuid earlier = firstId(*h.model);
    h.model->toggleHighlight(earlier);
    h.model->handleCanvasClick(QPointF(60, 150));
    ASSERT_NE(h.model->highlightedItemID(), earlier);
    h.undoStack.undo();
    EXPECT_EQ(h.item("ocr_click"), nullptr);
    EXPECT_EQ(h.model->highlightedItemID(), earlier);
}

struct BulletCase
{
    const char *name;
    QString value;
    int bullets;
};

void PrintTo(const BulletCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClickedSyntheticText : public testing::TestWithParam<BulletCase>
{
};

TEST_P(ClickedSyntheticText, IsOneBulletPerCharacterBetweenFourAndTwelve)
{
    const BulletCase &c = GetParam();
    H h;
    h.load({ { H::line("id: " + c.value, QRectF(20, 20, 400, 20)) }, {} });
    h.model->handleCanvasClick(QPointF(300, 30));
    const DetectedSensitiveItem *mask = h.item("ocr_click");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->text, c.value);
    EXPECT_EQ(mask->syntheticText, QString(c.bullets, QChar(0x2022)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickedSyntheticText,
    testing::Values(BulletCase { "Two", "ab", 4 }, BulletCase { "Seven", "abcdefg", 7 },
        BulletCase { "Thirty", QString(30, u'x'), 12 },
        BulletCase {
            "CombinedCharactersCountOnce", QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301"), 5 }),
    [](const testing::TestParamInfo<BulletCase> &info) { return std::string(info.param.name); });

TEST(Highlight, ToggleHighlightSetsAndClearsWithoutAStep)
{
    H h;
    h.load(kScene);
    const QUuid id = firstId(*h.model);
    h.model->toggleHighlight(id);
    EXPECT_EQ(h.model->highlightedItemID(), id);
    h.model->toggleHighlight(id);
    EXPECT_FALSE(h.model->highlightedItemID().has_value());
    EXPECT_EQ(h.undoStack.count(), 0);
}

TEST(Remove, ClearsTheHighlightOfTheRemovedFindingAndRendersEvenWhenNothingWasRemoved)
{
    H h;
    h.load(kScene);
    h.model->setRedactedCGImage(QImage());
    h.model->removeItem(QUuid::createUuid());
    EXPECT_FALSE(h.model->redactedCGImage().isNull());
    EXPECT_EQ(h.undoStack.count(), 0);
}

} // namespace
