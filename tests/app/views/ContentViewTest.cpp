/*
 * Shows a real ContentView and checks it by changing the view model, clicking its widgets or
 * posting notifications, then reading back what the widgets display. The derived fixtures differ
 * from the base one only in the settings they seed before the window exists. Image tests go
 * through two steps, bringImage and finishRecognition, so that both the busy and the finished
 * state can be observed. The onboarding delay runs on the harness scheduler, while layout, popups
 * and deferred deletion need the tests to run Qt events themselves. The language and the pending
 * onboarding request live in process-wide stores, so each test has to leave them as it found them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AppViewModelHarness.h"
#include "FakeAlerts.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "shell/CommandActions.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"
#include "views/ContentView.h"
#include "views/StatusFooter.h"
#include "views/ToastView.h"
#include "views/ToolbarCustomizeSheet.h"
#include "kit/CheckBox.h"
#include "kit/PushButton.h"
#include "views/canvas/CanvasHost.h"
#include "views/canvas/ZoomableCanvas.h"

// The main window: its toolbar, title, status text, toast and onboarding decision, on a view model
// with fake services.

namespace {

using namespace std::chrono_literals;

// Base fixture for all tests here that need a window. The window is already shown when a test body
// starts, so everything that depends on its appearance, such as the onboarding delay, has begun by
// then.
class ContentViewTest : public ::testing::Test
{
protected:
    // The default settings fix the language to English, because the tests compare literal texts,
    // and mark the onboarding as seen, so that no overlay covers the window unless a test asks for
    // one. A derived fixture passes its own map, which replaces the defaults completely and has to
    // repeat the entries it still wants.
    explicit ContentViewTest(
        QVariantMap settings = { { "veilmark.uiLanguage", "en" }, { "veilmark.onboarding.v4", true } })
        : harness(std::move(settings))
        , commands(*harness.model, CommandActions::Hooks { {}, {}, &alerts })
    {
        // The window gets the same action objects that commands owns, so a toolbar click runs the
        // real command code against the harness's fake services.
        window = std::make_unique<ContentView>(*harness.model,
            MainWindowActions { commands.open(), commands.pasteImage(), commands.compare(), commands.draw(),
                commands.saveAs(), commands.overwrite(), commands.copyImage() },
            &harness.scheduler);
        window->show();
    }
    ~ContentViewTest() override
    {
        // The window goes first, so that the language change below has no window left to
        // re-render.
        window.reset();
        OnboardingPrefs::setPendingShow(false);
        LocalizationStore::shared().setLanguage(AppLanguage::english);
    }

    AppViewModel &model() { return *harness.model; }

    // Lists the items really on the toolbar, from left to right, without their common prefix. The
    // prefix is 12 characters long, so "toolbarItem.open" gives "open". The flexible space has an
    // object name without this prefix and is therefore left out.
    QStringList toolbarIds() const
    {
        QStringList ids;
        for (QAction *entry : window->toolbar()->actions()) {
            if (QWidget *item = window->toolbar()->widgetForAction(entry);
                item && item->objectName().startsWith(QStringLiteral("toolbarItem.")))
                ids << item->objectName().mid(12);
        }
        return ids;
    }

    // Enabled states of the six items, in toolbar order.
    std::vector<bool> enabled() const
    {
        std::vector<bool> states;
        // Going through toolbarIds means that a hidden item has no entry, so the result is shorter
        // than six when something is hidden.
        for (const QString &id : toolbarIds())
            states.push_back(window->toolbarItem(id)->isEnabled());
        return states;
    }

    // Starts processing the harness's sample screen and returns while recognition is still
    // pending. Without a file name the image counts as pasted; with one it carries a source URL,
    // on which the title and the overwrite action depend.
    void bringImage(const QString &file = {})
    {
        if (file.isEmpty())
            model().processImage(SourceImage(AppViewModelHarness::screen()), false, true);
        else
            model().processImage(
                SourceImage(AppViewModelHarness::screen()), false, true, {}, QUrl::fromLocalFile(file));
    }
    // Completes the most recent recognition with an empty scene, so the image ends up processed
    // with nothing found.
    void finishRecognition() { harness.recognizer.finishLatest(VisionScene {}); }

    // The order of these members matters: commands takes the model and the address of alerts, and
    // the window takes its actions from commands. Members are destroyed in reverse order, so each
    // one outlives those that refer to it.
    AppViewModelHarness harness;
    FakeAlerts alerts;
    CommandActions commands;
    std::unique_ptr<ContentView> window;
};

// ---- Toolbar -------------------------------------------------------------------------------------

TEST_F(ContentViewTest, ToolbarHoldsItsSixItemsInOrder)
{
    EXPECT_EQ(toolbarIds(), QStringList({ "open", "paste", "compare", "draw", "save", "copy" }));
    EXPECT_EQ(window->toolbar()->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->toolbarItem("copy")->text(), QStringLiteral("Copy Image"));
    EXPECT_EQ(window->toolbarItem("copy")->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // Copy is missing from this list because it is the one item shown as text only.
    for (const char *iconOnly : { "open", "paste", "compare", "draw", "save" })
        EXPECT_FALSE(window->toolbarItem(iconOnly)->icon().isNull()) << iconOnly;
}

TEST_F(ContentViewTest, ToolbarEnabledStatesFollowTheImages)
{
    using States = std::vector<bool>;
    // The entries stand for open, paste, compare, draw, save and copy. The first two need no
    // image, the middle two need one on screen, and the last two need a finished mask.
    EXPECT_EQ(enabled(), States({ true, true, false, false, false, false })) << "no image";
    bringImage();
    EXPECT_EQ(enabled(), States({ true, true, true, true, false, false })) << "recognising";
    finishRecognition();
    EXPECT_EQ(enabled(), States({ true, true, true, true, true, true })) << "masked";
    bringImage();
    EXPECT_EQ(enabled(), States({ true, true, true, true, false, false }))
        << "the previous masked image stays on screen while the next one is recognised";
    finishRecognition();
    EXPECT_EQ(enabled(), States({ true, true, true, true, true, true })) << "the next one masked";
}

TEST_F(ContentViewTest, SaveMenuOffersOverwriteOnlyForAnImageFromAFile)
{
    // The menu is fetched once and checked again after each image, so its actions have to be
    // updated in place rather than replaced.
    QMenu *menu = window->toolbarItem("save")->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Save As…"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Overwrite Original"));

    bringImage();
    finishRecognition();
    EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "pasted";
    bringImage(QStringLiteral("/tmp/Shot 1.png"));
    // Recognition is still pending for this second image. The overwrite action depends on the
    // source file, while the toolbar item that holds the menu follows the mask.
    EXPECT_TRUE(menu->actions()[1]->isEnabled()) << "opened from a file";
}

TEST_F(ContentViewTest, CompareShowsAFilledEyeWhileComparing)
{
    // QIcon has no comparison of its own, so both icons are rendered at 17 by 17 and the images
    // compared pixel by pixel.
    const auto shows = [this](Symbols::Symbol symbol) {
        const QImage shown = window->toolbarItem("compare")->icon().pixmap(QSize(17, 17)).toImage();
        const QImage expected = Symbols::icon(symbol, 17).pixmap(QSize(17, 17)).toImage();
        return shown == expected;
    };
    // Without an image the compare item is disabled and the click below would do nothing.
    bringImage();
    EXPECT_TRUE(shows(Symbols::Symbol::eye));
    window->toolbarItem("compare")->click();
    EXPECT_TRUE(model().previewOriginal());
    EXPECT_TRUE(shows(Symbols::Symbol::eyeFill));
    window->toolbarItem("draw")->click();
    EXPECT_TRUE(model().isDrawMode());
    EXPECT_TRUE(shows(Symbols::Symbol::eyeFill)) << "drawing does not change the compare symbol";
}

// ---- Toolbar customization ------------------------------------------------------------------------

const QString space = ToolbarLayout::flexibleSpace;

TEST_F(ContentViewTest, TheToolbarsContextMenuOpensTheCustomizeSheet)
{
    // On an item that is disabled (no image yet) as on one that is not, and on the empty stretch.
    for (const char *place : { "copy", "open", "space" }) {
        // The flexible space is no toolbar item, so it has to be looked up by its own object name.
        QWidget *target = QString::fromLatin1(place) == "space"
            ? window->toolbar()->findChild<QWidget *>("toolbarFlexibleSpace")
            : window->toolbarItem(QString::fromLatin1(place));
        ASSERT_TRUE(target) << place;
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        // The click goes to the native window at window coordinates, so Qt itself decides which
        // widget receives it. That matters over the disabled copy item, where the menu has to open
        // all the same.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << place;
        ASSERT_EQ(menu->actions().size(), 1) << place;
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Customize Toolbar…"));
        // The popup must be closed and its events handled before the next round, or
        // activePopupWidget could still return the old menu.
        menu->close();
        QApplication::processEvents();
    }

    // QMainWindow leaves a menu from createPopupMenu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(window->createPopupMenu());
    menu->actions()[0]->trigger();
    QApplication::processEvents();
    ToolbarCustomizeSheet *sheet = window->customizeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->rowIds(), QStringList({ "open", "paste", space, "compare", "draw", "save", "copy" }));
    // Asking again while the sheet is open returns the same object instead of stacking a second
    // one.
    EXPECT_EQ(window->customizeToolbar(), sheet) << "one sheet at a time";
    // Nothing is picked yet, not even the row the list's focus rests on (the focus makes a row current
    // without selecting it).
    sheet->list()->selectionModel()->setCurrentIndex(
        sheet->list()->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    // Row 3 is compare, in the middle of the seven rows, where a selected row could move both
    // ways. Both buttons being off can therefore only come from the missing selection.
    EXPECT_FALSE(sheet->moveUpButton()->isEnabled());
    EXPECT_FALSE(sheet->moveDownButton()->isEnabled());

    // A closed sheet is gone; the next request opens a new one that stays open.
    sheet->selectRow(QStringLiteral("draw"));
    // The sheet is closed with a row selected, so that the last check can tell a new sheet from
    // one that kept its selection.
    sheet->close();
    ToolbarCustomizeSheet *next = window->customizeToolbar();
    // Handles what closing the first sheet left in the event queue; none of it may close or
    // replace the second one.
    QApplication::processEvents();
    ASSERT_EQ(window->customizeSheet(), next);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(next->moveUpButton()->isEnabled()) << "a fresh sheet";
}

TEST_F(ContentViewTest, TheSheetHidesShowsMovesAndRestoresTheItemsAtOnce)
{
    ToolbarCustomizeSheet *sheet = window->customizeToolbar();
    // Reads the setting anew on each call, so every check sees what the last click wrote.
    const auto stored = [this] { return harness.store().stringArray("veilmark.toolbar.main"); };

    sheet->checkBox("draw")->click();
    EXPECT_EQ(toolbarIds(), QStringList({ "open", "paste", "compare", "save", "copy" }));
    // The stored list holds what is shown, in order. It includes the flexible space, which
    // toolbarIds skips, and drops the hidden draw item.
    EXPECT_EQ(stored(), QStringList({ "open", "paste", space, "compare", "save", "copy" }));
    EXPECT_TRUE(sheet->restoreButton()->isEnabled());

    sheet->selectRow("copy");
    EXPECT_FALSE(sheet->moveDownButton()->isEnabled()) << "the last row";
    // Six steps, not five: the hidden draw item keeps its row in the sheet, so copy starts at
    // index 6 of 0 to 6.
    for (int step = 0; step < 6; ++step)
        sheet->moveUpButton()->click();
    EXPECT_FALSE(sheet->moveUpButton()->isEnabled()) << "the first row";
    EXPECT_EQ(sheet->rowIds().first(), QStringLiteral("copy"));
    EXPECT_EQ(toolbarIds(), QStringList({ "copy", "open", "paste", "compare", "save" }));
    // The new order is known at once, but the x positions compared below are only right after the
    // toolbar has been laid out again.
    QApplication::processEvents();
    // Copy now leads: left of the flexible space, at the window's leading edge.
    EXPECT_LT(window->toolbarItem("copy")->x(), window->toolbarItem("open")->x());
    // Being left of open is not enough: if the flexible space had ended up in front, both would
    // sit far to the right. The quarter of the width rules that out.
    EXPECT_LT(window->toolbarItem("copy")->x(), window->width() / 4);

    sheet->checkBox("draw")->click();
    // The rows are now copy, open, paste, space, compare, draw, save, so draw returns between
    // compare and save rather than at the end.
    EXPECT_EQ(toolbarIds(), QStringList({ "copy", "open", "paste", "compare", "draw", "save" }))
        << "shown again where its row stands";

    sheet->restoreButton()->click();
    EXPECT_EQ(toolbarIds(), QStringList({ "open", "paste", "compare", "draw", "save", "copy" }));
    // Restoring brings back order and visibility together, and the setting reads back as the full
    // default list.
    EXPECT_EQ(stored(), QStringList({ "open", "paste", space, "compare", "draw", "save", "copy" }));
    EXPECT_FALSE(sheet->restoreButton()->isEnabled());
    QApplication::processEvents();
    EXPECT_GT(window->toolbarItem("copy")->x(), window->width() / 2) << "copy back at the trailing end";

    sheet->doneButton()->click();
    QApplication::processEvents();
    // The sheet may be hidden or already gone after Done, and either satisfies this check.
    EXPECT_FALSE(window->customizeSheet() && window->customizeSheet()->isVisible());
}

TEST_F(ContentViewTest, TheLastItemOnTheToolbarCannotBeHidden)
{
    ToolbarCustomizeSheet *sheet = window->customizeToolbar();
    // Hides five of the six items, which leaves copy as the last one.
    for (const char *id : { "open", "paste", "compare", "draw", "save" })
        sheet->checkBox(id)->click();
    EXPECT_EQ(toolbarIds(), QStringList({ "copy" }));
    EXPECT_FALSE(sheet->checkBox("copy")->isEnabled());
    // A click on the disabled box must change nothing, so the toolbar can never be emptied from
    // the sheet.
    sheet->checkBox("copy")->click();
    EXPECT_EQ(toolbarIds(), QStringList({ "copy" }));
    // With a second item back, copy is no longer the last one and can be hidden again.
    sheet->checkBox("open")->click();
    EXPECT_TRUE(sheet->checkBox("copy")->isEnabled());
}

TEST_F(ContentViewTest, HiddenItemsStillFollowTheModelAndTheLanguage)
{
    ToolbarCustomizeSheet *sheet = window->customizeToolbar();
    // Both items are hidden before the image and the language change, so the updates have to reach
    // them while they are off the toolbar. If only visible items were kept up to date, they would
    // come back disabled and with English tips.
    sheet->checkBox("save")->click();
    sheet->checkBox("compare")->click();
    bringImage();
    finishRecognition();
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    sheet->checkBox("save")->click();
    sheet->checkBox("compare")->click();
    EXPECT_TRUE(window->toolbarItem("save")->isEnabled());
    EXPECT_TRUE(window->toolbarItem("compare")->isEnabled());
    EXPECT_EQ(window->toolbarItem("save")->toolTip(), QStringLiteral("保存"));
    EXPECT_EQ(window->toolbarItem("compare")->toolTip(), QStringLiteral("与原图对比"));
}

// A window made anew over the same settings (the next launch) shows the stored layout.
TEST_F(ContentViewTest, TheLayoutComesBackInTheNextWindow)
{
    ToolbarCustomizeSheet *sheet = window->customizeToolbar();
    sheet->checkBox("paste")->click();
    sheet->selectRow("save");
    // Save starts at row 5 and passes draw, compare and the flexible space to reach row 2. The
    // hidden paste still occupies row 1, so the visible order becomes open, save, compare, draw,
    // copy.
    for (int step = 0; step < 3; ++step)
        sheet->moveUpButton()->click();
    const QStringList shown = toolbarIds();
    EXPECT_EQ(shown, QStringList({ "open", "save", "compare", "draw", "copy" }));
    // The old window is destroyed before the new one is built, so the layout can only come from
    // the stored settings.
    window.reset();

    window = std::make_unique<ContentView>(*harness.model,
        MainWindowActions { commands.open(), commands.pasteImage(), commands.compare(), commands.draw(),
            commands.saveAs(), commands.overwrite(), commands.copyImage() },
        &harness.scheduler);
    window->show();
    EXPECT_EQ(toolbarIds(), shown);
    EXPECT_FALSE(window->toolbarLayout().isShown("paste"));
    // In the new sheet paste stands last: the setting lists only shown entries, so a hidden item's
    // former place is not remembered across windows.
    EXPECT_EQ(window->customizeToolbar()->rowIds(),
        QStringList({ "open", "save", space, "compare", "draw", "copy", "paste" }));
}

// Seeds a layout value that is no plain list of strings, since a number stands among the ids.
class StoredToolbarTest : public ContentViewTest
{
protected:
    StoredToolbarTest()
        : ContentViewTest({ { "veilmark.uiLanguage", "en" }, { "veilmark.onboarding.v4", true },
            { "veilmark.toolbar.main", QVariantList { "copy", "zoom", "copy", 4, "open" } } })
    { }
};

TEST_F(StoredToolbarTest, AStoredLayoutThatIsNotAListOfIdsGivesTheDefaultSet)
{
    // The whole value is refused, not just the wrong entry. Picking out the usable ids would have
    // given copy and open.
    EXPECT_EQ(toolbarIds(), QStringList({ "open", "paste", "compare", "draw", "save", "copy" }));
}

// The same ids as in the fixture above but as a proper string list, so here the entries are judged
// one by one.
class StoredOddToolbarTest : public ContentViewTest
{
protected:
    StoredOddToolbarTest()
        : ContentViewTest({ { "veilmark.uiLanguage", "en" }, { "veilmark.onboarding.v4", true },
            { "veilmark.toolbar.main", QStringList { "copy", "zoom", "copy", "open" } } })
    { }
};

TEST_F(StoredOddToolbarTest, UnknownAndRepeatedIdsAreLeftOut)
{
    // The unknown id and the second copy are dropped and the first occurrence sets the place.
    // Items the list does not mention stay hidden instead of being added back.
    EXPECT_EQ(toolbarIds(), QStringList({ "copy", "open" }));
}

struct TipCase
{
    const char *identifier;
    const char *tip; // nullptr: none
};

// Needs no window, because the lookup is a static function. Only the settings are set up, so that
// the tips come out in English.
class ToolTipMatchTest : public ::testing::TestWithParam<TipCase>
{
protected:
    AppTestSettings settings { { { "veilmark.uiLanguage", "en" } } };
};

TEST_P(ToolTipMatchTest, FindsTheFirstKeyTheIdentifierContainsIgnoringCase)
{
    // The tip is optional so that an identifier without a match differs from one with an empty
    // text.
    const std::optional<QString> tip
        = ContentView::toolTipFor(QString::fromLatin1(GetParam().identifier), ContentView::toolbarTips());
    if (GetParam().tip)
        EXPECT_EQ(tip, std::optional<QString>(QString::fromUtf8(GetParam().tip)));
    else
        EXPECT_EQ(tip, std::nullopt);
}

// The rows put the key at the end, in the middle and alone, and in different letter cases:
// "main.item.PASTE" matches through paste, and "xCOMPAREx" through compare. The last two contain
// no key and must give no tip.
INSTANTIATE_TEST_SUITE_P(Table, ToolTipMatchTest,
    ::testing::Values(TipCase { "toolbarItem.open", "Open Image…" },
        TipCase { "main.item.PASTE", "Paste Image" }, TipCase { "Save", "Save" },
        TipCase { "xCOMPAREx", "Compare with Original" }, TipCase { "draw", "Draw Masks" },
        TipCase { "copy", "Copy Image" }, TipCase { "zoom", nullptr }, TipCase { "", nullptr }));

TEST_F(ContentViewTest, ToolTipsAndAccessibleNamesFollowTheLanguageAtOnce)
{
    const std::pair<const char *, const char *> english[]
        = { { "open", "Open Image…" }, { "paste", "Paste Image" }, { "compare", "Compare with Original" },
              { "draw", "Draw Masks" }, { "save", "Save" }, { "copy", "Copy Image" } };
    // The tip doubles as the accessible name. The icon-only items have no other text that a screen
    // reader could announce.
    for (const auto &[id, tip] : english) {
        EXPECT_EQ(window->toolbarItem(id)->toolTip(), QString::fromUtf8(tip)) << id;
        EXPECT_EQ(window->toolbarItem(id)->accessibleName(), QString::fromUtf8(tip)) << id;
    }
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    // No events are processed after the language change, so the items have to be updated within
    // the setLanguage call itself.
    EXPECT_EQ(window->toolbarItem("open")->toolTip(), QStringLiteral("打开图片…"));
    EXPECT_EQ(window->toolbarItem("save")->accessibleName(), QStringLiteral("保存"));
    EXPECT_EQ(window->toolbarItem("copy")->text(), QStringLiteral("复制图片"));
}

// ---- Title ---------------------------------------------------------------------------------------

TEST_F(ContentViewTest, TitleNamesTheFileTheClipboardOrOnlyTheApplication)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Veilmark"));
    bringImage(QStringLiteral("/home/lena/Shot 1.png"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Shot 1.png \u2014 Veilmark"));
    bringImage();
    // Clears the source explicitly, so the title has an image but no file to name.
    model().setSourceFileURL(QUrl());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled Image \u2014 Veilmark"));
    // A source whose last path component is empty reads as an image without a file.
    model().setSourceFileURL(QUrl::fromLocalFile(QStringLiteral("/home/lena/")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled Image \u2014 Veilmark"));
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    // The source is still the one with the empty last component. The check does not spell out the
    // Chinese wording; it only requires that the English word is gone and the application name
    // stays at the end.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" \u2014 Veilmark")));
    EXPECT_FALSE(window->windowTitle().startsWith(QStringLiteral("Untitled")));
}

// ---- Status bar ----------------------------------------------------------------------------------

TEST_F(ContentViewTest, StatusBarShowsReadyWithoutAnImageButStillReportsFailures)
{
    EXPECT_EQ(window->footer()->status(), QStringLiteral("Ready"));
    model().processPasteboardImage(); // the fake clipboard is empty
    // Ready replaces only the idle message. A failure has to come through even though there is
    // still no image.
    EXPECT_EQ(window->footer()->status(), QStringLiteral("There’s no image on the clipboard."));
    bringImage();
    EXPECT_EQ(window->footer()->status(), QStringLiteral("Scanning for sensitive information…"));
    finishRecognition();
    // The count is zero because finishRecognition delivers an empty scene.
    EXPECT_EQ(window->footer()->status(), QStringLiteral("Scan complete: 0 found"));
    EXPECT_EQ(window->footer()->engineLabel()->text(), QStringLiteral("On-device OCR: Tesseract"));
}

TEST_F(ContentViewTest, ALanguageChangePutsTheIdleStatusBackInTheNewLanguage)
{
    // Switching back and forth means the idle text must also be recognised and replaced when an
    // earlier language change had put it there, not just when it is the initial one.
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    // The model and the footer use different texts for the idle state: the model keeps its idle
    // message, and the footer shows its own word for it.
    EXPECT_EQ(model().statusMessage(), L10n::tr(QStringLiteral("status.idle")));
    EXPECT_EQ(window->footer()->status(), L10n::tr(QStringLiteral("status.ready")));
    // Guards the comparison above, which would also hold if the language had not changed and both
    // sides were still English.
    EXPECT_NE(window->footer()->status(), QStringLiteral("Ready"));
}

// ---- Toast ---------------------------------------------------------------------------------------

TEST_F(ContentViewTest, ToastSitsAtTheBottomCentreWhileShown)
{
    ToastView *toast = window->toast();
    EXPECT_FALSE(toast->isShown());
    model().setToastMessage(QStringLiteral("Masked image copied"));
    model().setShowToast(true);
    EXPECT_TRUE(toast->isShown());
    EXPECT_EQ(toast->message(), QStringLiteral("Masked image copied"));
    // Jumps to the end of the fade, so the checks do not depend on real time.
    toast->finishAnimation();
    EXPECT_DOUBLE_EQ(toast->presence(), 1.0);
    EXPECT_TRUE(toast->isVisible());
    const QRect box = toast->boxRect();
    const QWidget *content = window->centralWidget();
    // QRect::bottom() is the last row inside the box, hence the extra 1: with a content height of
    // 600 and a bottom of 575, the gap is 24.
    EXPECT_EQ(content->height() - box.bottom() - 1, 24);
    // Centring with whole pixels can be off by one when the widths differ in parity.
    EXPECT_LE(std::abs(box.center().x() - content->width() / 2), 1);
    // The toast lies over the canvas, so mouse events have to pass through to what is beneath it.
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));

    model().setShowToast(false);
    toast->finishAnimation();
    EXPECT_DOUBLE_EQ(toast->presence(), 0.0);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ContentViewTest, AToastShowsItsWholeTextWheneverItFitsUnderItsCap)
{
    ToastView *toast = window->toast();
    const QWidget *content = window->centralWidget();
    const QStringList fitting = {
        QStringLiteral("Saved as report.png"),
        QStringLiteral("Added \u201Corchid\u201D to the watchlist"),
        QStringLiteral("Masked image copied"),
        QStringLiteral("\u5DF2\u4FDD\u5B58\u4E3A report.png"),
        QStringLiteral("\u5DF2\u5C06\u201Corchid\u201D\u52A0\u5165\u5173\u6CE8\u5217\u8868"),
        QStringLiteral("Saved as Screenshot 2024-05-17 at 09.41.07 (2)-masked.png"),
    };
    // Each message is tried at a roomy width and at the smallest the window allows, where the cap
    // is tightest.
    for (const int width : { 1100, Theme::Metrics::minWindowWidth }) {
        window->resize(width, 720);
        QApplication::processEvents();
        for (const QString &message : fitting) {
            model().setToastMessage(message);
            model().setShowToast(true);
            toast->finishAnimation();
            // Compared as std::string, so that a failure prints readable text.
            EXPECT_EQ(toast->shownText().toStdString(), message.toStdString()) << width;
            // The cap leaves 24 pixels on either side: a content 1100 wide allows a box of at most
            // 1052.
            EXPECT_LE(toast->boxRect().width(), content->width() - 48) << message.toStdString();
            model().setShowToast(false);
        }
    }

    // Only a text wider than the cap is cut, in the middle, to the cap.
    const QString longName
        = QStringLiteral("Saved as ") + QString(120, QLatin1Char('x')) + QStringLiteral(".png");
    // The window is still at its minimum width from the loop. The text has 9 + 120 + 4 = 133
    // characters, far more than fits.
    model().setToastMessage(longName);
    model().setShowToast(true);
    toast->finishAnimation();
    const QString shown = toast->shownText();
    EXPECT_NE(shown, longName);
    // Cutting in the middle keeps both the wording at the start and the file extension at the end,
    // with an ellipsis between them.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Saved as"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".png"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(toast->boxRect().width(), content->width() - 48);
    EXPECT_GE(toast->boxRect().left(), 24);
}

// ---- Layers --------------------------------------------------------------------------------------

// Whether `upper` is drawn over `lower`: the children of their nearest common ancestor that hold each,
// in that ancestor's stacking order.
bool drawnOver(const QWidget *upper, const QWidget *lower)
{
    // Climbs from the upper widget until it meets an ancestor that also contains the lower one.
    // The first such ancestor is the nearest, and there their branches separate.
    for (const QWidget *ancestor = upper->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (!ancestor->isAncestorOf(lower))
            continue;
        // Finds the direct child of the ancestor that leads to the widget. The widget must lie
        // below that ancestor, or the climb would run past the top-level window to a null parent.
        const auto holder = [ancestor](const QWidget *widget) {
            while (widget->parentWidget() != ancestor)
                widget = widget->parentWidget();
            return widget;
        };
        const QObjectList &stack = ancestor->children();
        // Qt keeps sibling widgets in stacking order, with the topmost last, so a higher index is
        // drawn later. If one widget contains the other, both have the same holder and the answer
        // is false.
        return stack.indexOf(holder(upper)) > stack.indexOf(holder(lower));
    }
    return false;
}

// Accepts a null widget, since childAt returns null where it finds no child. The equality test is
// needed because isAncestorOf does not count a widget as its own ancestor.
bool isWithin(const QWidget *widget, const QWidget *container)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

TEST_F(ContentViewTest, TheIntroductionLiesOverTheToastAndTheToolbar)
{
    // The settings mark the onboarding as seen, so only this request brings the overlay up.
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    OnboardingOverlay *overlay = window->onboarding();
    ASSERT_TRUE(overlay);
    QApplication::processEvents();

    // A toast that comes while the introduction is up stays under it.
    model().setToastMessage(QStringLiteral("Masked image copied"));
    model().setShowToast(true);
    ToastView *toast = window->toast();
    toast->finishAnimation();
    ASSERT_TRUE(toast->isVisible());
    EXPECT_TRUE(drawnOver(overlay, toast));
    // Only the size of the box is used, because mapTo starts from the toast's own top left corner.
    const QPoint inToast = toast->mapTo(window.get(), QRect(QPoint(0, 0), toast->boxRect().size()).center());
    EXPECT_TRUE(isWithin(window->childAt(inToast), overlay));

    // The backdrop reaches over the toolbar, which takes no click while it is up.
    const QRect toolbar(window->toolbar()->mapTo(window.get(), QPoint(0, 0)), window->toolbar()->size());
    EXPECT_TRUE(overlay->geometry().contains(toolbar));
    EXPECT_TRUE(drawnOver(overlay, window->toolbar()));
    QToolButton *open = window->toolbarItem(QStringLiteral("open"));
    const QPoint onOpen = open->mapTo(window.get(), open->rect().center());
    EXPECT_TRUE(isWithin(window->childAt(onOpen), overlay));
    // Sent to the native window, not to the button, because a click aimed straight at the button
    // would bypass the overlay.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onOpen);
    QApplication::processEvents();
    EXPECT_EQ(harness.dialogs.openCount, 0);

    // The dimmed toolbar: darker than without the backdrop.
    const QPoint inToolbar = toolbar.topLeft() + QPoint(toolbar.width() / 2, toolbar.height() / 2);
    // Taken while the overlay is up; the same pixel is read again after it has gone.
    const int dimmed = window->grab().toImage().pixelColor(inToolbar).lightness();
    overlay->skip();
    QApplication::processEvents();
    // Lightness runs from 0 to 255, and the margin of 40 keeps small rendering differences from
    // passing as dimming: a dimmed value of 150 needs at least 191 afterwards.
    EXPECT_LT(dimmed + 40, window->grab().toImage().pixelColor(inToolbar).lightness());
    // The same click at the same point now opens the dialog, which shows that the overlay alone
    // had stopped the first one.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onOpen);
    QApplication::processEvents();
    EXPECT_EQ(harness.dialogs.openCount, 1) << "once the introduction is finished, the toolbar works";
}

TEST_F(ContentViewTest, TheMenusStayWithinReachOverTheIntroduction)
{
    // The bare ContentView is given a menu bar by the test, before the overlay is requested, so
    // the overlay has to find its place below it.
    auto *menus = new QMenuBar(window.get());
    menus->addMenu(QStringLiteral("File"));
    window->setMenuBar(menus);
    QApplication::processEvents();
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    OnboardingOverlay *overlay = window->onboarding();
    ASSERT_TRUE(overlay);
    QApplication::processEvents();
    // The overlay starts on the row after the menu bar's last one: if the bar ends at row 21, the
    // overlay begins at row 22.
    EXPECT_EQ(overlay->geometry().top(), menus->geometry().bottom() + 1);
    EXPECT_EQ(overlay->geometry().bottom(), window->rect().bottom());
    EXPECT_EQ(window->childAt(menus->geometry().center()), menus);

    // The overlay has to follow a resize while it is shown. With a window 630 high and a menu bar
    // ending at row 21, its height must be 630 - 21 - 1 = 608.
    window->resize(window->width() + 40, window->height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(overlay->geometry(),
        QRect(0, menus->geometry().bottom() + 1, window->width(),
            window->height() - menus->geometry().bottom() - 1));
}

// ---- A new image ---------------------------------------------------------------------------------

TEST_F(ContentViewTest, ANewImageOpensFittedOrAtActualSizeAsTheSettingSays)
{
    // Sets the preference before the image arrives, since it applies to the opening of a new
    // image. At 3000 by 2000 the sample does not fit the canvas, so fitted and actual size give
    // clearly different scales.
    const auto shownScale = [this](bool actual) {
        model().setDefaultZoomIsActual(actual);
        model().processImage(SourceImage(AppViewModelHarness::screen(3000, 2000)), false, true);
        finishRecognition();
        QCoreApplication::processEvents();
        return window->canvasHost()->canvas()->currentLayout();
    };
    const CanvasGeometry::CanvasLayout fitted = shownScale(false);
    EXPECT_LT(fitted.scale, 1.0);
    EXPECT_DOUBLE_EQ(fitted.scale, fitted.fitScale);
    EXPECT_DOUBLE_EQ(shownScale(true).scale, 1.0);
    // Going back to fitting must give the earlier scale, so nothing of the actual-size view may
    // carry over to the next image.
    EXPECT_DOUBLE_EQ(shownScale(false).scale, fitted.fitScale);
}

// ---- Undo and onboarding ------------------------------------------------------------------------

TEST_F(ContentViewTest, ShowingTheWindowHandsItsUndoHistoryToTheModel)
{
    // The fixture's constructor has already shown the window, so nothing needs to be done here
    // first.
    EXPECT_EQ(model().undoManager(), window->undoStack());
}

// Leaves out the entry that marks the onboarding as seen, which makes the window behave as on a
// first launch.
class OnboardingDecisionTest : public ContentViewTest
{
protected:
    OnboardingDecisionTest()
        : ContentViewTest({ { "veilmark.uiLanguage", "en" } })
    { }
};

TEST_F(OnboardingDecisionTest, AFirstLaunchShowsTheOverlay450MillisecondsAfterTheWindow)
{
    EXPECT_FALSE(window->showOnboarding());
    // 449 and then 1 millisecond, so the overlay is proved absent just before the limit of 450 and
    // present exactly on it.
    harness.scheduler.advance(449ms);
    EXPECT_FALSE(window->showOnboarding());
    harness.scheduler.advance(1ms);
    ASSERT_TRUE(window->showOnboarding());
    EXPECT_EQ(window->onboarding()->page(), 0);

    window->onboarding()->skip();
    EXPECT_FALSE(window->showOnboarding());
    // Skipping counts as having seen the introduction: it is stored for later launches, and no
    // request stays pending.
    EXPECT_TRUE(harness.store().boolean(QStringLiteral("veilmark.onboarding.v4")));
    EXPECT_FALSE(OnboardingPrefs::pendingShow());

    // The next appearance shows nothing.
    window->hide();
    window->show();
    harness.scheduler.advance(1s);
    EXPECT_FALSE(window->showOnboarding());
}

TEST_F(OnboardingDecisionTest, FinishingBeforeTheDelayKeepsItFromReappearing)
{
    // The delayed decision from the window's appearance is still waiting when this request shows
    // the overlay early.
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    ASSERT_TRUE(window->showOnboarding()) << "a request shows it at once";
    window->onboarding()->skip();
    // The delay now runs out. The decision has to look at the state of this moment, or the
    // introduction just skipped would come up a second time.
    harness.scheduler.advance(450ms);
    EXPECT_FALSE(window->showOnboarding());
}

TEST_F(ContentViewTest, AReplayRequestShowsTheOverlayAtOnceAndAPendingOneOnTheNextAppearance)
{
    harness.scheduler.advance(1s);
    EXPECT_FALSE(window->showOnboarding()) << "dismissed once before";
    OnboardingPrefs::setPendingShow(true);
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    EXPECT_TRUE(window->showOnboarding());
    // Another request while it is shown changes nothing.
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    EXPECT_TRUE(window->showOnboarding());
    window->onboarding()->skip();
    // The pending flag is cleared on finishing, otherwise the next appearance would show the
    // introduction again.
    EXPECT_FALSE(OnboardingPrefs::pendingShow());

    // This time the flag is set without a notification. Nothing happens until the window appears
    // again, and then the usual 450 milliseconds apply.
    OnboardingPrefs::setPendingShow(true);
    window->hide();
    window->show();
    EXPECT_FALSE(window->showOnboarding());
    harness.scheduler.advance(450ms);
    EXPECT_TRUE(window->showOnboarding());
}

TEST_F(ContentViewTest, EachShowingIsANewOverlayOnItsFirstPageAndAFinishedOneIsGone)
{
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    // QPointer turns null when the overlay is deleted, which lets the test tell a hidden overlay
    // from a destroyed one.
    QPointer<OnboardingOverlay> first = window->onboarding();
    ASSERT_TRUE(first);
    first->next();
    ASSERT_EQ(first->page(), 1);
    // A request while it is shown keeps the overlay where the user is.
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    EXPECT_EQ(window->onboarding(), first.data());
    EXPECT_EQ(first->page(), 1);

    first->skip();
    EXPECT_FALSE(window->showOnboarding());
    ASSERT_TRUE(first) << "removed only once its own click has returned";
    EXPECT_FALSE(first->isVisible());
    // Delivers the pending deferred deletions explicitly, as no event loop is running here to
    // carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    ASSERT_TRUE(window->showOnboarding());
    // The first overlay was left on page 1, so page 0 shows that a new one was made rather than
    // the old one reused.
    EXPECT_EQ(window->onboarding()->page(), 0);
    EXPECT_TRUE(window->onboarding()->isVisible());
}

} // namespace
