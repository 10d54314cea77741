// The inspector column on a real view model: what it shows of the findings, what each user action does
// to the view model (with its undo step), following the highlight, and the mask style panel's wiring.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVariantAnimation>

#include "AppTestSettings.h"
#include "kit/CheckBox.h"
#include "state/AppViewModel.h"
#include "state/LocalizationStore.h"
#include "state/Scheduler.h"
#include "views/inspector/FindingRowDelegate.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"
#include "views/inspector/InspectorColumn.h"
#include "views/inspector/InspectorParts.h"
#include "views/inspector/MaskStyleSwatches.h"
#include "views/inspector/SegmentedControl.h"
#include "views/inspector/SwatchTile.h"

namespace {

// Delayed work (the toast's hide) never runs in these tests.
class IdleScheduler : public Scheduler
{
public:
    void schedule(std::chrono::milliseconds, QObject *, std::function<void()>) override { }
};

DetectedSensitiveItem finding(const QString &ruleId, const QString &text, bool suspected = false)
{
    DetectedSensitiveItem item;
    item.id = QUuid::createUuid();
    item.ruleId = ruleId;
    item.ruleName = ruleId;
    item.text = text;
    item.pixelRect = QRectF(10, 10, 80, 14);
    item.matchGroupID = QUuid::createUuid();
    item.confidence = suspected ? DetectionConfidence::suspected : DetectionConfidence::confirmed;
    return item;
}

class InspectorColumnFixture : public testing::Test
{
protected:
    InspectorColumnFixture()
    {
        vm.attachUndoManager(&undo);
        column.resize(300, 640);
    }

    void show()
    {
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    }

    FindingsListView &list() { return *column.findingsList(); }
    const FindingsListModel &model() { return *list().findingsModel(); }

    const DetectedSensitiveItem *item(const QUuid &id)
    {
        for (const DetectedSensitiveItem &item : vm.detectedItems()) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }

    void clickRowText(const QUuid &id)
    {
        const QRect rect = list().rowRect(*model().rowOf(id));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
    }

    void clickRowControl(const QUuid &id)
    {
        const int row = *model().rowOf(id);
        const auto g = FindingRowDelegate::rowGeometry(
            list().rowRect(row), model().index(row).data(FindingsListModel::SuspectedRole).toBool(), 1);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, g.toggle.center().toPoint());
    }

    QString countBadge() { return column.findChild<CountBadge *>("inspector.count")->text(); }

    AppTestSettings settings { { { "veilmark.uiLanguage", "en" } } };
    IdleScheduler scheduler;
    AppViewModel vm { AppViewModel::Services { nullptr, nullptr, &scheduler, nullptr } };
    QUndoStack undo;
    InspectorColumn column { vm };
};

TEST_F(InspectorColumnFixture, SectionsCountsAndTheEmptyState)
{
    show();
    EXPECT_TRUE(column.showsEmptyState());
    EXPECT_FALSE(column.optionsButton()->isEnabled());
    EXPECT_FALSE(column.findChild<QLabel *>("inspector.hint")->isVisible());
    EXPECT_EQ(countBadge(), "0");

    vm.setDetectedItems({ finding("email", "a@b.io"), finding("high_entropy", "x9Qz", true),
        finding("cn_phone", "13812345678"), finding("manual", "Area") });
    EXPECT_FALSE(column.showsEmptyState());
    EXPECT_TRUE(column.optionsButton()->isEnabled());
    EXPECT_TRUE(column.findChild<QLabel *>("inspector.hint")->isVisible());
    EXPECT_EQ(countBadge(), "4");
    EXPECT_EQ(model().rowCount(), 6);
    EXPECT_EQ(model().index(0).data(FindingsListModel::CountRole).toInt(), 3);
    EXPECT_EQ(model().index(4).data(FindingsListModel::SectionRole).toInt(),
        int(FindingsListModel::Section::suspected));
    EXPECT_EQ(model().index(4).data(FindingsListModel::CountRole).toInt(), 1);
    // Only the suspected row carries the review flag.
    for (int row : { 1, 2, 3 })
        EXPECT_FALSE(model().index(row).data(FindingsListModel::SuspectedRole).toBool());
    EXPECT_TRUE(model().index(5).data(FindingsListModel::SuspectedRole).toBool());

    vm.setDetectedItems({});
    EXPECT_TRUE(column.showsEmptyState());
    EXPECT_FALSE(column.optionsButton()->isEnabled());
}

TEST_F(InspectorColumnFixture, ARowClickHighlightsThenTogglesAndUndoKeepsTheHighlight)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("iban", "DE89370400440532013000") };
    vm.setDetectedItems(items);
    show();

    clickRowText(items[1].id);
    EXPECT_EQ(vm.highlightedItemID(), items[1].id);
    EXPECT_FALSE(item(items[1].id)->isEnabled);
    EXPECT_TRUE(model().index(2).data(FindingsListModel::HighlightedRole).toBool());
    EXPECT_FALSE(model().index(2).data(FindingsListModel::EnabledRole).toBool());
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.toggle"));

    undo.undo();
    EXPECT_TRUE(item(items[1].id)->isEnabled);
    EXPECT_EQ(vm.highlightedItemID(), items[1].id);
    EXPECT_TRUE(model().index(2).data(FindingsListModel::EnabledRole).toBool());
}

TEST_F(InspectorColumnFixture, TheOnOffControlTogglesWithoutHighlighting)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("iban", "DE89370400440532013000") };
    vm.setDetectedItems(items);
    vm.setHighlightedItemID(items[0].id);
    show();
    clickRowControl(items[1].id);
    EXPECT_FALSE(item(items[1].id)->isEnabled);
    EXPECT_EQ(vm.highlightedItemID(), items[0].id);
    clickRowControl(items[1].id);
    EXPECT_TRUE(item(items[1].id)->isEnabled);
    EXPECT_EQ(undo.count(), 2);
}

TEST_F(InspectorColumnFixture, ContextMenuAddsTheTextToTheWatchlistAndDeletesTheUsersOwnMask)
{
    const auto items
        = std::vector { finding("email", "a@b.io"), finding("manual", "  Area of 120 × 40 px ") };
    vm.setDetectedItems(items);
    vm.setHighlightedItemID(items[1].id);

    std::unique_ptr<QMenu> ruleMenu(list().createContextMenu(*model().rowOf(items[0].id), nullptr));
    ASSERT_EQ(ruleMenu->actions().size(), 1);
    std::unique_ptr<QMenu> maskMenu(list().createContextMenu(*model().rowOf(items[1].id), nullptr));
    ASSERT_EQ(maskMenu->actions().size(), 2);
    EXPECT_EQ(maskMenu->actions()[0]->text(), L10n::tr("inspector.addWatch"));
    EXPECT_EQ(maskMenu->actions()[1]->text(), L10n::tr("inspector.deleteRegion"));

    maskMenu->actions()[0]->trigger();
    EXPECT_EQ(vm.watchlist(), QStringList({ "Area of 120 × 40 px" }));

    maskMenu->actions()[1]->trigger();
    EXPECT_EQ(item(items[1].id), nullptr);
    EXPECT_EQ(vm.highlightedItemID(), std::nullopt);
    EXPECT_EQ(model().rowCount(), 2);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.delete"));
}

TEST_F(InspectorColumnFixture, TheOptionsMenuMasksAndUnmasksAll)
{
    auto items = std::vector { finding("email", "a"), finding("email", "b", true) };
    vm.setDetectedItems(items);
    QMenu *menu = column.optionsMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), L10n::tr("inspector.maskAll"));
    EXPECT_EQ(menu->actions()[1]->text(), L10n::tr("inspector.showAll"));

    // Everything is masked already: nothing changes and no step is recorded.
    menu->actions()[0]->trigger();
    EXPECT_EQ(undo.count(), 0);

    menu->actions()[1]->trigger();
    for (const DetectedSensitiveItem &item : vm.detectedItems())
        EXPECT_FALSE(item.isEnabled);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.showAll"));
    menu->actions()[0]->trigger();
    for (const DetectedSensitiveItem &item : vm.detectedItems())
        EXPECT_TRUE(item.isEnabled);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.maskAll"));
}

TEST_F(InspectorColumnFixture, TheListFollowsAHighlightSetElsewhere)
{
    std::vector<DetectedSensitiveItem> items;
    for (int i = 0; i < 500; ++i)
        items.push_back(finding("email", QStringLiteral("user%1@example.com").arg(i)));
    vm.setDetectedItems(items);
    show();
    QScrollBar *bar = list().verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    // As a click on the canvas would: the list scrolls, eased, until the row is centred.
    vm.setHighlightedItemID(items[300].id);
    auto *scrolling = list().findChild<QVariantAnimation *>("inspector.scrollAnimation");
    ASSERT_EQ(scrolling->state(), QAbstractAnimation::Running);
    EXPECT_EQ(scrolling->duration(), 200);
    scrolling->setCurrentTime(scrolling->duration());
    EXPECT_NEAR(list().rowRect(301).center().y(), list().viewport()->height() / 2, 1);

    // Clearing the highlight leaves the list where it is.
    const int place = bar->value();
    vm.setHighlightedItemID(std::nullopt);
    EXPECT_EQ(bar->value(), place);
}

TEST_F(InspectorColumnFixture, TheSwatchPanelShowsAndChangesTheViewModelsMaskSettings)
{
    vm.setDetectedItems({ finding("email", "a") });
    show();
    MaskStyleSwatches &swatches = *column.swatches();
    EXPECT_EQ(swatches.values().selection, vm.selectedStyle());

    QTest::mouseClick(swatches.tile(MaskStyle::pixelate), Qt::LeftButton);
    EXPECT_EQ(vm.selectedStyle(), MaskStyle::pixelate);
    EXPECT_EQ(swatches.values().selection, MaskStyle::pixelate);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.style"));

    QTest::mouseClick(swatches.strengthControl()->segment(2), Qt::LeftButton);
    EXPECT_EQ(vm.pixelateStrength(), RedactionStrength::strong);
    EXPECT_EQ(vm.blurStrength(), RedactionStrength::standard);
    EXPECT_EQ(swatches.strengthControl()->chosen(), 2);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.strength"));

    // Undo goes back through the view model, and the panel follows.
    undo.undo();
    EXPECT_EQ(swatches.strengthControl()->chosen(), 1);

    QTest::mouseClick(swatches.tile(MaskStyle::synthetic), Qt::LeftButton);
    CheckBox *keep = swatches.keepEdgesBox();
    QTest::mouseClick(keep, Qt::LeftButton, {}, keep->rect().center());
    EXPECT_TRUE(vm.syntheticKeepOriginalEdges());
    EXPECT_TRUE(keep->isChecked());
    EXPECT_EQ(settings.store().value("veilmark.syntheticKeepOriginalEdges"), QVariant(true));
}

TEST_F(InspectorColumnFixture, ALanguageChangeTranslatesTheColumn)
{
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    vm.setDetectedItems({ finding("email", "a") });
    auto *title = column.findChild<QLabel *>("inspector.title");
    const QString english = title->text();
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(title->text(), L10n::tr("inspector.title"));
    EXPECT_NE(title->text(), english);
    EXPECT_EQ(column.findChild<QLabel *>("inspector.hint")->text(), L10n::tr("inspector.hint"));
    EXPECT_EQ(column.optionsMenu()->actions()[0]->text(), L10n::tr("inspector.maskAll"));
    EXPECT_EQ(model().index(1).data(FindingsListModel::TitleRole).toString(), L10n::tr("rule.email"));
    EXPECT_EQ(column.swatches()->tile(MaskStyle::solid)->text(), L10n::tr("style.solid"));
    LocalizationStore::shared().setLanguage(AppLanguage::english);
}

} // namespace
