// Pictures of the inspector for checking by eye, in English and Chinese, light and dark. The column: the
// empty state; a masked corpus screenshot's findings in both sections with a drawn mask, an unmasked
// and highlighted row; each mask style selected once; the narrowest column; a row's context menu and
// the options menu. The whole main window with that screenshot masked in each style. Written only when
// VEILMARK_SCREENSHOT_DIR names a folder (elsewhere the test skips itself); run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see them as a real window draws them. Nothing is compared with stored pixels, so
// fonts and rendering may differ between machines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include "AppCorpusScene.h"
#include "AppScreenshotLooks.h"
#include "AppViewModelHarness.h"
#include "FakeAlerts.h"
#include "shell/CommandActions.h"
#include "state/LocalizationStore.h"
#include "views/ContentView.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"
#include "views/inspector/InspectorColumn.h"

namespace {

class InspectorScreenshots : public ScreenshotLooks
{
protected:
    InspectorScreenshots()
        : ScreenshotLooks(QStringLiteral("inspector"))
    { }

    // Changes made while the column is hidden take effect at once, without their easing, so that
    // the picture shows where they end.
    void whileHidden(QWidget &column, const std::function<void()> &change)
    {
        column.hide();
        change();
        column.show();
        QApplication::processEvents();
    }
};

TEST_P(InspectorScreenshots, EmptyFindingsStylesAndMenus)
{
    AppViewModel &model = *m_harness->model;
    InspectorColumn column(model);
    column.resize(300, 720);
    column.show();
    save(column, QStringLiteral("empty"));

    // A form with confirmed and suspected findings; one switched off and highlighted as a click on its
    // row leaves it, and a mask drawn by hand.
    const QString scene = QStringLiteral("form-customer");
    m_harness->load(AppCorpusScene::truthScene(scene), QImage(AppCorpusScene::imagePath(scene)));
    ASSERT_FALSE(model.detectedItems().empty());
    const FindingsListModel &rows = *column.findingsList()->findingsModel();
    EXPECT_GT(rows.count(FindingsListModel::Section::confirmed), 0);
    EXPECT_GT(rows.count(FindingsListModel::Section::suspected), 0);
    const QUuid picked = model.detectedItems().at(std::min<size_t>(2, model.detectedItems().size() - 1)).id;
    model.addManualMask(QRectF(40, 40, 180, 30));
    const QUuid drawn = model.detectedItems().back().id;
    whileHidden(column, [&] {
        model.setHighlightedItemID(picked);
        model.toggleItem(picked);
    });
    save(column, QStringLiteral("findings"));

    // The keyboard on the second finding, outlined. The window is made the active one directly: a
    // window manager may keep the focus where it was.
    FindingsListView &focusedList = *column.findingsList();
    QApplication::setActiveWindow(&column);
    focusedList.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&focusedList, Qt::Key_Down);
    EXPECT_TRUE(focusedList.showsFocusRing());
    save(column, QStringLiteral("keyboard"));
    focusedList.clearFocus();

    for (MaskStyle style : MaskStyles::allCases) {
        whileHidden(column, [&] { model.selectStyle(style); });
        save(column, QStringLiteral("style%1").arg(int(style)));
    }

    FindingsListView &list = *column.findingsList();
    ASSERT_TRUE(rows.rowOf(drawn) && rows.rowOf(picked));
    std::unique_ptr<QMenu> drawnMenu(list.createContextMenu(*rows.rowOf(drawn), &list));
    drawnMenu->adjustSize();
    save(*drawnMenu, QStringLiteral("menu-drawn"));
    std::unique_ptr<QMenu> ruleMenu(list.createContextMenu(*rows.rowOf(picked), &list));
    ruleMenu->adjustSize();
    save(*ruleMenu, QStringLiteral("menu-rule"));
    column.optionsMenu()->adjustSize();
    save(*column.optionsMenu(), QStringLiteral("menu-options"));

    // The narrowest column the window allows, with the synthetic style's check box ticked.
    // Detection runs again on that change, and its findings are new ones.
    whileHidden(column, [&] {
        model.setSyntheticKeepOriginalEdges(true);
        model.setHighlightedItemID(model.detectedItems().at(1).id);
    });
    column.resize(column.minimumWidth(), 720);
    save(column, QStringLiteral("narrow"));
}

TEST_P(InspectorScreenshots, MainWindowWithAMaskedScreenshotInEachStyle)
{
    AppViewModel &model = *m_harness->model;
    m_harness->store().setValue(QStringLiteral("veilmark.onboarding.v4"), true);
    FakeAlerts alerts;
    CommandActions commands(model, CommandActions::Hooks { {}, {}, &alerts });
    ContentView window(model,
        MainWindowActions { commands.open(), commands.pasteImage(), commands.compare(), commands.draw(),
            commands.saveAs(), commands.overwrite(), commands.copyImage() },
        &m_harness->scheduler);
    window.resize(1100, 720);
    window.show();

    const QString scene = QStringLiteral("form-customer");
    m_harness->load(AppCorpusScene::truthScene(scene), QImage(AppCorpusScene::imagePath(scene)));
    InspectorColumn &column = *window.inspector();
    const FindingsListModel &rows = *column.findingsList()->findingsModel();
    EXPECT_GT(rows.count(FindingsListModel::Section::confirmed), 0);
    EXPECT_GT(rows.count(FindingsListModel::Section::suspected), 0);
    const QUuid picked = model.detectedItems().at(std::min<size_t>(2, model.detectedItems().size() - 1)).id;
    for (MaskStyle style : MaskStyles::allCases) {
        whileHidden(column, [&] {
            model.setHighlightedItemID(picked);
            model.selectStyle(style);
        });
        save(window, QStringLiteral("window-style%1").arg(int(style)));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, InspectorScreenshots, screenshotLooks(), screenshotLookName);

} // namespace
