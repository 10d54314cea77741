// The inspector column on a real view model: what it shows of the findings, what each user action does
// to the view model (with its undo step), following the highlight, and the mask style panel's wiring.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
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
    // The function is dropped rather than queued, so no test has to wait for it or clear it up
    // afterwards.
    void schedule(std::chrono::milliseconds, QObject *, std::function<void()>) override { }
};

// Both ids are new on each call, so two findings with the same rule and text are still separate
// and share no match group. isEnabled keeps its default, and the tests rely on that being on: the
// first click on a finding is expected to switch it off.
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

// Each test puts findings straight into the view model, acts on the column as a user would, then
// reads the result back from the view model, the list model and the undo stack. The column is
// built hidden; only tests that need real layout, focus or mouse positions call show().
class InspectorColumnFixture : public testing::Test
{
protected:
    InspectorColumnFixture()
    {
        // Attached before any test body runs, so the undo counts in the tests include every step
        // from the first change on.
        vm.attachUndoManager(&undo);
        column.resize(300, 640);
    }

    // Waits for the window to be exposed, so that the row rectangles used for clicks come from a
    // list that has been laid out. It returns void because ASSERT_TRUE can only be used in such a
    // function.
    void show()
    {
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    }

    FindingsListView &list() { return *column.findingsList(); }
    const FindingsListModel &model() { return *list().findingsModel(); }

    // Looks the finding up in the view model on each call, because the vectors the tests keep are
    // copies that don't see a toggle or an undo. Null means the finding is gone, which the delete
    // test checks for.
    const DetectedSensitiveItem *item(const QUuid &id)
    {
        for (const DetectedSensitiveItem &item : vm.detectedItems()) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }

    // The id must be in the list, since the row is dereferenced unchecked. Row rectangles are in
    // the viewport's coordinates, so the click goes to the viewport and not to the list itself.
    void clickRowText(const QUuid &id)
    {
        const QRect rect = list().rowRect(*model().rowOf(id));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
    }

    // Takes the control's place from the delegate's own geometry, so the click follows the layout
    // if that changes. The suspected flag is read from the row because it is an input to that
    // geometry.
    void clickRowControl(const QUuid &id)
    {
        const int row = *model().rowOf(id);
        const auto g = FindingRowDelegate::rowGeometry(
            list().rowRect(row), model().index(row).data(FindingsListModel::SuspectedRole).toBool(), 1);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, g.toggle.center().toPoint());
    }

    // The badge is found by its object name; findChild returns null for an unknown name, so the
    // name here has to match the column's.
    QString countBadge() { return column.findChild<CountBadge *>("inspector.count")->text(); }

    // Members are built in this order and destroyed in reverse. The settings come first so that
    // the language is in place before the view model and the column are made, and the column goes
    // before the view model it was built from.
    AppTestSettings settings { { { "veilmark.uiLanguage", "en" } } };
    IdleScheduler scheduler;
    // Only the scheduler is supplied; the other services are null, which is why findings are set
    // by hand instead of being detected.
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
    // Four findings and two section headers: row 0 is the first header, rows 1 to 3 the confirmed
    // findings, row 4 the second header and row 5 the suspected one, although it was given second.
    EXPECT_EQ(model().rowCount(), 6);
    EXPECT_EQ(model().index(0).data(FindingsListModel::CountRole).toInt(), 3);
    EXPECT_EQ(model().index(4).data(FindingsListModel::SectionRole).toInt(),
        int(FindingsListModel::Section::suspected));
    EXPECT_EQ(model().index(4).data(FindingsListModel::CountRole).toInt(), 1);
    // Only the suspected row carries the review flag.
    for (int row : { 1, 2, 3 })
        EXPECT_FALSE(model().index(row).data(FindingsListModel::SuspectedRole).toBool());
    EXPECT_TRUE(model().index(5).data(FindingsListModel::SuspectedRole).toBool());

    // The empty state has to come back too, not just be there at the start.
    vm.setDetectedItems({});
    EXPECT_TRUE(column.showsEmptyState());
    EXPECT_FALSE(column.optionsButton()->isEnabled());
}

TEST_F(InspectorColumnFixture, ARowClickHighlightsThenTogglesAndUndoKeepsTheHighlight)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("iban", "DE89370400440532013000") };
    vm.setDetectedItems(items);
    show();

    // One click does two things, highlighting and switching off, but only the switch is undoable:
    // the stack holds one step.
    clickRowText(items[1].id);
    EXPECT_EQ(vm.highlightedItemID(), items[1].id);
    EXPECT_FALSE(item(items[1].id)->isEnabled);
    // The header is row 0 and the email row 1, so the iban is row 2.
    EXPECT_TRUE(model().index(2).data(FindingsListModel::HighlightedRole).toBool());
    EXPECT_FALSE(model().index(2).data(FindingsListModel::EnabledRole).toBool());
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.toggle"));

    // The undo restores the mask only. The highlight stays on the same finding, so the user still
    // sees what the undo changed.
    undo.undo();
    EXPECT_TRUE(item(items[1].id)->isEnabled);
    EXPECT_EQ(vm.highlightedItemID(), items[1].id);
    EXPECT_TRUE(model().index(2).data(FindingsListModel::EnabledRole).toBool());
}

TEST_F(InspectorColumnFixture, TheOnOffControlTogglesWithoutHighlighting)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("iban", "DE89370400440532013000") };
    vm.setDetectedItems(items);
    // The other finding is highlighted first, so that a control click which moved the highlight
    // would show up.
    vm.setHighlightedItemID(items[0].id);
    show();
    clickRowControl(items[1].id);
    EXPECT_FALSE(item(items[1].id)->isEnabled);
    EXPECT_EQ(vm.highlightedItemID(), items[0].id);
    clickRowControl(items[1].id);
    EXPECT_TRUE(item(items[1].id)->isEnabled);
    // Switching off and on again leaves two steps; they are neither merged nor cancelled out.
    EXPECT_EQ(undo.count(), 2);
}

// A double click arrives as the platform delivers it: press, release, press, double click, release.
void doubleClick(QWidget *widget, QPoint point)
{
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
             QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        // The buttons of a mouse event are those held after it, so a release reports none, while a
        // press and a double click report the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Two quick clicks on a row, or on its on/off control, are two clicks: the finding is switched twice,
// and each switch is an undo step of its own.
TEST_F(InspectorColumnFixture, TwoQuickClicksAreTwoTogglesAndTwoUndoSteps)
{
    for (const bool onControl : { true, false }) {
        SCOPED_TRACE(onControl ? "on the on/off control" : "on the row");
        // Both rounds share the fixture's stack, so it is emptied to let the count of 2 below hold
        // in the second round as well. The findings are replaced too, with new ids.
        undo.clear();
        const auto items = std::vector { finding("email", "a@b.io"), finding("iban", "DE89370400440532013000") };
        vm.setDetectedItems(items);
        show();
        const int row = *model().rowOf(items[1].id);
        const QRect rect = list().rowRect(row);
        // The false says that the iban finding isn't suspected, as the geometry needs to know.
        const QPoint point = onControl
            ? FindingRowDelegate::rowGeometry(rect, false, 1).toggle.center().toPoint()
            : rect.center() + QPoint(20, 0);

        doubleClick(list().viewport(), point);
        EXPECT_TRUE(item(items[1].id)->isEnabled) << "switched off and on again";
        ASSERT_EQ(undo.count(), 2);
        // The steps come off one at a time: on, off, on became two steps, so the first undo gives
        // off and the second gives on.
        undo.undo();
        EXPECT_FALSE(item(items[1].id)->isEnabled);
        undo.undo();
        EXPECT_TRUE(item(items[1].id)->isEnabled);
    }
}

// The list takes the keyboard: the arrows move among the findings (passing over section headers),
// Space does what a click on the row does, and a screen reader hears each row's rule, text and whether
// it is masked.
TEST_F(InspectorColumnFixture, TheKeyboardMovesThroughTheFindingsAndSpaceSwitchesOne)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("high_entropy", "x9Qz", true) };
    vm.setDetectedItems(items);
    show();
    // Key presses and focus depend on the window being the active one, so the test waits for that
    // before it sends any.
    column.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&column));
    // Tab reaches the list like any other control of the column.
    for (int presses = 0; presses < 12 && !list().hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &column, Qt::Key_Tab);
    // The loop above gives up after 12 presses, so a list that Tab can't reach fails here and
    // doesn't hang the test.
    ASSERT_TRUE(list().hasFocus());
    // The rows are header 0, email 1, header 2, suspected finding 3, so 1 and 3 are the only rows
    // the keyboard may stop on.
    EXPECT_EQ(list().currentIndex().row(), 1) << "the first finding, not its section's header";

    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(list().currentIndex().row(), 3) << "past the second section's header";
    EXPECT_TRUE(list().showsFocusRing());
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(list().currentIndex().row(), 3) << "the last finding stays";
    QTest::keyClick(&list(), Qt::Key_Home);
    EXPECT_EQ(list().currentIndex().row(), 1);
    QTest::keyClick(&list(), Qt::Key_End);
    EXPECT_EQ(list().currentIndex().row(), 3);
    QTest::keyClick(&list(), Qt::Key_Up);
    EXPECT_EQ(list().currentIndex().row(), 1);

    // Space gives the same three results as a click on the row's text: switched, highlighted and
    // one undo step.
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_FALSE(item(items[0].id)->isEnabled);
    EXPECT_EQ(vm.highlightedItemID(), items[0].id);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.toggle"));
    EXPECT_EQ(list().currentIndex().row(), 1) << "the keyboard stays on the row it switched";
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_TRUE(item(items[0].id)->isEnabled);
    EXPECT_EQ(undo.count(), 2);

    // A click hides the outline again, as on a button.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().rowRect(3).center() + QPoint(20, 0));
    EXPECT_FALSE(list().showsFocusRing());
}

TEST_F(InspectorColumnFixture, AScreenReaderHearsEachRowsRuleTextAndState)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("high_entropy", "x9Qz", true) };
    vm.setDetectedItems(items);
    show();
    QAccessibleInterface *listInterface = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(listInterface, nullptr);
    // Finds a row by a part of its accessible name, not by its index, so the test doesn't depend
    // on how headers are counted among the children. A null child is passed over.
    const auto rowInterface = [&](const QString &text) -> QAccessibleInterface * {
        for (int i = 0; i < listInterface->childCount(); ++i) {
            QAccessibleInterface *child = listInterface->child(i);
            if (child && child->text(QAccessible::Name).contains(text))
                return child;
        }
        return nullptr;
    };

    QAccessibleInterface *email = rowInterface(QStringLiteral("a@b.io"));
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->text(QAccessible::Name),
        L10n::tr("rule.email") + QStringLiteral(": a@b.io, ") + L10n::tr("status.masked"));
    EXPECT_TRUE(email->state().checkable);
    EXPECT_TRUE(email->state().checked);

    // Focus arriving by Tab makes the first finding the current one, so Space acts on the email
    // row.
    list().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&list(), Qt::Key_Space);
    // The row is fetched again after the change, so the checks don't rest on the earlier interface
    // still being valid.
    email = rowInterface(QStringLiteral("a@b.io"));
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->text(QAccessible::Name),
        L10n::tr("rule.email") + QStringLiteral(": a@b.io, ") + L10n::tr("status.revealed"));
    EXPECT_FALSE(email->state().checked);

    // The review flag is a dot; its meaning is read out with the suspected row.
    QAccessibleInterface *suspected = rowInterface(QStringLiteral("x9Qz"));
    ASSERT_NE(suspected, nullptr);
    EXPECT_EQ(suspected->text(QAccessible::Description), L10n::tr("inspector.maybe"));
    // A confirmed row has no description, so the review text is heard for the suspected one alone.
    EXPECT_EQ(email->text(QAccessible::Description), QString());
}

TEST_F(InspectorColumnFixture, TheMenuKeyOpensTheFocusedRowsMenu)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("manual", "Area") };
    vm.setDetectedItems(items);
    show();
    list().setFocus(Qt::TabFocusReason);
    // Focus starts on the email in row 1, so one press moves to the drawn mask in row 2.
    QTest::keyClick(&list(), Qt::Key_Down);
    // The position is the list's corner, not the focused row. The menu must therefore be chosen
    // and placed by the current row and not by where the event says it happened.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), list().mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&list(), &event);
    auto *menu = list().findChild<QMenu *>("inspector.rowMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2) << "the drawn mask's menu, with Delete";
    const QRect row = list().rowRect(*model().rowOf(items[1].id));
    // The menu opens just under the row, at its bottom edge give or take 2 pixels.
    EXPECT_NEAR(menu->pos().y(), list().viewport()->mapToGlobal(row.bottomLeft()).y(), 2);
    menu->close();
}

TEST_F(InspectorColumnFixture, ContextMenuAddsTheTextToTheWatchlistAndDeletesTheUsersOwnMask)
{
    const auto items
        = std::vector { finding("email", "a@b.io"), finding("manual", "  Area of 120 × 40 px ") };
    vm.setDetectedItems(items);
    vm.setHighlightedItemID(items[1].id);

    // With a null parent nothing else owns the menu, so the unique_ptr may delete it.
    std::unique_ptr<QMenu> ruleMenu(list().createContextMenu(*model().rowOf(items[0].id), nullptr));
    ASSERT_EQ(ruleMenu->actions().size(), 1);
    std::unique_ptr<QMenu> maskMenu(list().createContextMenu(*model().rowOf(items[1].id), nullptr));
    ASSERT_EQ(maskMenu->actions().size(), 2);
    EXPECT_EQ(maskMenu->actions()[0]->text(), L10n::tr("inspector.addWatch"));
    EXPECT_EQ(maskMenu->actions()[1]->text(), L10n::tr("inspector.deleteRegion"));

    maskMenu->actions()[0]->trigger();
    // The spaces around the finding's text are trimmed before it goes into the watchlist; those
    // inside it stay.
    EXPECT_EQ(vm.watchlist(), QStringList({ "Area of 120 × 40 px" }));

    maskMenu->actions()[1]->trigger();
    // The deleted mask was the highlighted one, so the highlight is cleared with it and doesn't
    // point at a missing finding. The header and the email are the 2 rows left.
    EXPECT_EQ(item(items[1].id), nullptr);
    EXPECT_EQ(vm.highlightedItemID(), std::nullopt);
    EXPECT_EQ(model().rowCount(), 2);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.delete"));
}

TEST_F(InspectorColumnFixture, TheOptionsMenuMasksAndUnmasksAll)
{
    // One finding of each confidence, so that the two commands are seen to reach both sections.
    auto items = std::vector { finding("email", "a"), finding("email", "b", true) };
    vm.setDetectedItems(items);
    QMenu *menu = column.optionsMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), L10n::tr("inspector.maskAll"));
    EXPECT_EQ(menu->actions()[1]->text(), L10n::tr("inspector.showAll"));

    // Everything is masked already: nothing changes and no step is recorded.
    menu->actions()[0]->trigger();
    EXPECT_EQ(undo.count(), 0);

    // However many findings it switches, the command is named on the stack as one of its own, not
    // as a toggle.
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
    // Enough rows that number 300 lies far outside the first page and the list has to scroll.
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
    // Jumps to the end of the animation instead of waiting out its 200 ms, which keeps the check
    // independent of timing.
    scrolling->setCurrentTime(scrolling->duration());
    // Finding 300 is row 301, because the section header takes row 0. Its centre must be within a
    // pixel of the viewport's middle.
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
    // Blur and pixelate each keep a strength of their own, so changing one leaves the other at
    // standard.
    EXPECT_EQ(vm.blurStrength(), RedactionStrength::standard);
    EXPECT_EQ(swatches.strengthControl()->chosen(), 2);
    EXPECT_EQ(undo.undoText(), L10n::tr("undo.strength"));

    // Undo goes back through the view model, and the panel follows.
    undo.undo();
    // Undo takes back the last step only, the strength, which returns from strong (segment 2) to
    // standard (segment 1); pixelate stays selected.
    EXPECT_EQ(swatches.strengthControl()->chosen(), 1);

    // The check box belongs to the synthetic style's options, so that style is selected before the
    // box is clicked.
    QTest::mouseClick(swatches.tile(MaskStyle::synthetic), Qt::LeftButton);
    CheckBox *keep = swatches.keepEdgesBox();
    QTest::mouseClick(keep, Qt::LeftButton, {}, keep->rect().center());
    EXPECT_TRUE(vm.syntheticKeepOriginalEdges());
    EXPECT_TRUE(keep->isChecked());
    // The choice reaches the stored settings as well as the view model.
    EXPECT_EQ(settings.store().value("veilmark.syntheticKeepOriginalEdges"), QVariant(true));
}

TEST_F(InspectorColumnFixture, ALanguageChangeTranslatesTheColumn)
{
    // The store is shared by the whole process, so the test sets the language it starts from and
    // puts English back at the end for the tests after it.
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    vm.setDetectedItems({ finding("email", "a") });
    auto *title = column.findChild<QLabel *>("inspector.title");
    const QString english = title->text();
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(title->text(), L10n::tr("inspector.title"));
    // Without this the test would also pass if both languages gave the same text.
    EXPECT_NE(title->text(), english);
    EXPECT_EQ(column.findChild<QLabel *>("inspector.hint")->text(), L10n::tr("inspector.hint"));
    EXPECT_EQ(column.optionsMenu()->actions()[0]->text(), L10n::tr("inspector.maskAll"));
    EXPECT_EQ(model().index(1).data(FindingsListModel::TitleRole).toString(), L10n::tr("rule.email"));
    EXPECT_EQ(column.swatches()->tile(MaskStyle::solid)->text(), L10n::tr("style.solid"));
    LocalizationStore::shared().setLanguage(AppLanguage::english);
}

} // namespace
