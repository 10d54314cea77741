// The findings list as the user meets it: where a click on a row lands, what a row's context menu
// offers, scrolling to a finding, and that a long list stays a list of rows, not of widgets.
#include <gtest/gtest.h>

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "AppTestSettings.h"
#include "views/inspector/FindingRowDelegate.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"

namespace {

// The rule name equals the rule id here and no pixel rectangle is set, as the list's behaviour
// under test doesn't depend on either.
DetectedSensitiveItem finding(const QString &ruleId, const QString &text, bool suspected = false)
{
    DetectedSensitiveItem item;
    item.id = QUuid::createUuid();
    item.ruleId = ruleId;
    item.ruleName = ruleId;
    item.text = text;
    item.confidence = suspected ? DetectionConfidence::suspected : DetectionConfidence::confirmed;
    return item;
}

std::vector<DetectedSensitiveItem> manyFindings(int count)
{
    std::vector<DetectedSensitiveItem> items;
    // Every seventh finding, starting with index 3, is suspected. The two sections are therefore
    // mixed in the list, and a finding's index can't be turned into its row by adding a constant;
    // use rowOf() for that.
    for (int i = 0; i < count; ++i)
        items.push_back(finding("email", QStringLiteral("person%1@example.com").arg(i), i % 7 == 3));
    return items;
}

class FindingsListFixture : public testing::Test
{
protected:
    // Waits until the window is exposed, since row rectangles and scroll ranges are read right
    // afterwards. ASSERT_TRUE leaves just this helper on failure, not the calling test.
    void show(const std::vector<DetectedSensitiveItem> &items, QSize size = { 300, 400 })
    {
        view.findingsModel()->setItems(items);
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Asks the delegate for the position instead of fixing an offset, so the click keeps landing
    // on the control if the row's layout changes. The place can differ between confirmed and
    // suspected rows.
    QPoint toggleCentre(int row)
    {
        const QModelIndex index = view.findingsModel()->index(row);
        const auto g = FindingRowDelegate::rowGeometry(
            view.rowRect(row), index.data(FindingsListModel::SuspectedRole).toBool(), 1);
        return g.toggle.center().toPoint();
    }

    // A point to the right of the row's middle, meant to lie away from the toggle. The row must be
    // visible in the viewport for a click there to arrive.
    QPoint textPoint(int row) { return view.rowRect(row).center() + QPoint(20, 0); }

    // Declared before the view, so the language is in place when the view is built and stays until
    // it is gone.
    AppTestSettings settings { { { "veilmark.uiLanguage", "en" } } };
    FindingsListView view;
};

TEST_F(FindingsListFixture, ARowClickIsARowClickAndAClickOnTheControlOnlyAToggle)
{
    const auto items = std::vector { finding("email", "a@b.io"), finding("high_entropy", "x9Qz", true) };
    show(items);
    QSignalSpy rows(&view, &FindingsListView::rowClicked);
    QSignalSpy toggles(&view, &FindingsListView::toggleClicked);

    // Rows: header, a@b.io, header, x9Qz.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, toggleCentre(3));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(3));
    // Three clicks give two row signals and one toggle signal: a click on the control must not
    // also count as a click on its row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toUuid(), items[0].id);
    EXPECT_EQ(rows[1][0].toUuid(), items[1].id);
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0][0].toUuid(), items[1].id);

    // Nothing for a header, a right click, or a press on one row released on another.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.rowRect(0).center());
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, textPoint(1));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, textPoint(1));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, textPoint(3));
    // A press on the control released on the row's text is neither.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, toggleCentre(1));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, textPoint(1));
    // The counts are unchanged from above, so none of the five gestures since then has emitted a
    // signal.
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(toggles.size(), 1);
}

// The expected actions are object names in menu order, which don't depend on the language as the
// texts do.
struct MenuCase
{
    const char *ruleId;
    QStringList actions;
};

class RowContextMenu : public testing::TestWithParam<MenuCase>
{
};

TEST_P(RowContextMenu, OffersTheWatchlistAlwaysAndDeleteOnlyForTheUsersOwnMasks)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    FindingsListView view;
    const DetectedSensitiveItem item = finding(GetParam().ruleId, QStringLiteral("  Alpha Corp "));
    view.findingsModel()->setItems({ item });
    // Row 1 is the finding, below its section header. The menu has no parent, so the caller owns
    // it and must delete it.
    std::unique_ptr<QMenu> menu(view.createContextMenu(1, nullptr));
    ASSERT_TRUE(menu);
    QStringList names;
    QStringList texts;
    for (QAction *action : menu->actions()) {
        names << action->objectName();
        texts << action->text();
    }
    EXPECT_EQ(names, GetParam().actions);
    EXPECT_EQ(texts.first(), L10n::tr("inspector.addWatch"));

    QSignalSpy watch(&view, &FindingsListView::addToWatchlistRequested);
    QSignalSpy remove(&view, &FindingsListView::deleteRequested);
    // Triggers the actions directly, without opening the menu, which would block the test.
    for (QAction *action : menu->actions())
        action->trigger();
    ASSERT_EQ(watch.size(), 1);
    // The text goes as it is; the view model trims it.
    EXPECT_EQ(watch[0][0].toString(), "  Alpha Corp ");
    // The watchlist entry is in every menu, so the rest are deletions: one for the user's own
    // masks, 2 - 1, and none for the other rules, 1 - 1.
    EXPECT_EQ(remove.size(), GetParam().actions.size() - 1);
    if (!remove.isEmpty()) {
        EXPECT_EQ(remove[0][0].toUuid(), item.id);
    }
}

// The rule id also serves as the test's name, so it must be unique here and contain nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RowContextMenu,
    testing::Values(MenuCase { "manual", { "inspector.addWatch", "inspector.deleteRegion" } },
        MenuCase { "ocr_click", { "inspector.addWatch", "inspector.deleteRegion" } },
        MenuCase { "email", { "inspector.addWatch" } }, MenuCase { "watchlist", { "inspector.addWatch" } },
        MenuCase { "barcode", { "inspector.addWatch" } }),
    [](const testing::TestParamInfo<MenuCase> &info) { return std::string(info.param.ruleId); });

// How many pixels of an area are lettered in red, as the settings window's Remove buttons are.
int redPixels(const QImage &image, const QRect &area)
{
    // The area is given in the image's own pixels and must lie inside the image. QRect's bottom()
    // and right() are still part of it, hence the inclusive loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel that passes the test counts as 1. The thresholds leave room for the blended
            // edges of smoothed letters.
            count += pixel.red() > 180 && pixel.green() < 120 && pixel.blue() < 120;
        }
    }
    return count;
}

// Deleting a mask throws the user's work away: the item reads as destructive, while
// adding to the watchlist reads as any other item.
TEST(FindingsListView, DeletingAMaskReadsAsDestructive)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    FindingsListView view;
    view.findingsModel()->setItems({ finding("manual", "Area") });
    std::unique_ptr<QMenu> menu(view.createContextMenu(1, nullptr));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // The menu is not shown in this test, so it is given its size here before it is painted into
    // the image.
    menu->adjustSize();
    const QImage picture = menu->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // Action rectangles are in logical coordinates, the grabbed image in device pixels. At a ratio
    // of 2, an item at y = 30 that is 30 high is found at y = 60 and is 60 high.
    const auto area = [&](QAction *action) {
        const QRect rect = menu->actionGeometry(action);
        return QRect((rect.topLeft() * ratio), rect.size() * ratio);
    };
    // A minimum rather than an exact count, because the number of red pixels depends on the font.
    EXPECT_GT(redPixels(picture, area(menu->actions()[1])), 10) << "Delete Mask";
    EXPECT_EQ(redPixels(picture, area(menu->actions()[0])), 0) << "Add to Watchlist";
}

TEST(FindingsListView, SectionHeadersAndEmptyPlacesHaveNoMenu)
{
    FindingsListView view;
    view.findingsModel()->setItems({ finding("email", "a") });
    // The one finding gives rows 0 and 1. Row 0 is the header, while 5 and -1 don't exist; all
    // three give null, which a caller must check before showing a menu.
    EXPECT_EQ(view.createContextMenu(0, nullptr), nullptr);
    EXPECT_EQ(view.createContextMenu(5, nullptr), nullptr);
    EXPECT_EQ(view.createContextMenu(-1, nullptr), nullptr);
}

TEST_F(FindingsListFixture, ScrollingToAFindingCentresItsRowAsFarAsTheListAllows)
{
    const auto items = manyFindings(500);
    show(items);
    QScrollBar *bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    const QUuid middle = items[250].id;
    view.scrollToFinding(middle, false);
    // With 71 of the 500 findings suspected and sorted to the end, items[250] isn't in row 251, so
    // its row is looked up.
    const int row = *view.findingsModel()->rowOf(middle);
    // Whole-pixel scroll positions and row heights can leave the centre one pixel off.
    EXPECT_NEAR(view.rowRect(row).center().y(), view.viewport()->height() / 2, 1);

    view.scrollToFinding(items[0].id, false);
    // The first finding is in row 1 and can't be centred, so the list stops at its top.
    EXPECT_EQ(bar->value(), 0);
    const FindingsListModel &model = *view.findingsModel();
    // The last row is taken from the model, because items.back() is confirmed and so isn't at the
    // end of the displayed list.
    view.scrollToFinding(model.itemAt(model.rowCount() - 1)->id, false);
    EXPECT_EQ(bar->value(), bar->maximum());

    // An id with no row leaves the list where it is.
    view.scrollToFinding(QUuid::createUuid(), false);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(FindingsListFixture, ALongListIsPaintedRowsNotWidgetsAndANewListKeepsTheScrollPlace)
{
    auto items = manyFindings(500);
    // Counted before the list is filled: the view's own parts, such as scroll bars, are widgets
    // too, so the check is that 500 findings add none.
    const int widgetsBefore = int(view.findChildren<QWidget *>().size());
    show(items);
    EXPECT_EQ(int(view.findChildren<QWidget *>().size()), widgetsBefore);

    view.scrollToFinding(items[200].id, false);
    const int place = view.verticalScrollBar()->value();
    ASSERT_GT(place, 0);
    // The new mask is confirmed and goes to row 430, behind the 429 confirmed findings. That is
    // far below the finding scrolled to in row 172, so the rows above it don't shift and the same
    // scroll value shows the same rows.
    items.push_back(finding("manual", "Region"));
    view.findingsModel()->setItems(items);
    EXPECT_EQ(view.verticalScrollBar()->value(), place);
    // This list differs in one flag alone, so it reaches the view as a row update rather than a
    // reset. Both ways must keep the scroll position.
    items[10].isEnabled = false;
    view.findingsModel()->setItems(items);
    EXPECT_EQ(view.verticalScrollBar()->value(), place);
}

TEST_F(FindingsListFixture, LongTextsTakeTwoLinesAtMostAndRowsGrowWithThem)
{
    // There is no space to break at, so the text has to wrap inside the word.
    const QString longText = QString(200, QLatin1Char('k'));
    const auto items = std::vector { finding("email", "short"), finding("private_key", longText) };
    show(items);
    EXPECT_EQ(FindingRowDelegate::textLines("short", view.viewport()->width(), false), 1);
    EXPECT_EQ(FindingRowDelegate::textLines(longText, view.viewport()->width(), false), 2);
    // Line breaks in the text count as well, and the third line is cut off by the limit of two.
    EXPECT_EQ(FindingRowDelegate::textLines("line one\nline two\nline three", 300, false), 2);
    EXPECT_GT(view.rowRect(2).height(), view.rowRect(1).height());
}

TEST_F(FindingsListFixture, ANarrowerListLaysItsRowsOutAgainSoThatWrappedTextsDoNotOverlap)
{
    // One line at the first width, two once the list is narrower.
    const QString iban = QStringLiteral("DE71 8361 0604 8812 8887 32");
    const auto items = std::vector { finding("iban", iban), finding("email", "a@b.io") };
    show(items, { 420, 400 });
    // Confirms the starting point; if the text already wrapped at this width, growing the row
    // later would prove nothing.
    ASSERT_EQ(FindingRowDelegate::textLines(iban, view.viewport()->width(), false), 1);
    const int oneLine = view.rowRect(1).height();

    int narrow = view.viewport()->width();
    // The width at which the text wraps depends on the font, so it is searched for pixel by pixel.
    // The floor of 100 ends the loop if it doesn't wrap, and the assertion below then stops the
    // test.
    while (narrow > 100 && FindingRowDelegate::textLines(iban, narrow, false) == 1)
        --narrow;
    ASSERT_EQ(FindingRowDelegate::textLines(iban, narrow, false), 2);
    // The viewport can be narrower than the view, by its frame or scroll bar, so the view is
    // reduced by the difference and not set to the width found.
    view.resize(view.width() - (view.viewport()->width() - narrow), view.height());
    QCoreApplication::processEvents();
    EXPECT_GT(view.rowRect(1).height(), oneLine);
    // QRect::bottom() is the last row of pixels inside, so the next row may start one pixel below
    // it at the earliest.
    EXPECT_LE(view.rowRect(1).bottom(), view.rowRect(2).top() - 1);
}

} // namespace
