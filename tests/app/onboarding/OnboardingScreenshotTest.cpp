/*
 * Renders the onboarding overlay off a hand-set clock and checks single pixels of the result, once
 * for each language and appearance. frameAt shows a page, moves the clock to a fraction of that
 * page's loop and grabs the window, so a frame depends on page and fraction, not on real time.
 * miniWindowOrigin and rowPoint work out where a part of the demonstration lies, measuring the
 * rows with the widgets' own size code so the points follow font and language. The tests then
 * compare the colours there with the accent, cover and background colours.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <memory>

#include "AppTestSettings.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "views/onboarding/DemoWidgets.h"
#include "views/onboarding/OnboardingMotion.h"
#include "views/onboarding/OnboardingOverlay.h"

// Renders the overlay in a window at chosen pages and loop times, in both languages and both
// appearances, and checks what reaches the screen at a few places. With VEILMARK_SCREENSHOT_DIR set,
// every frame is also written there as a PNG to be looked at.
namespace {

// One combination of language and appearance. The name goes into the test's name and into the
// PNG's file name.
struct Look
{
    AppLanguage language;
    AppAppearance appearance;
    const char *name;
};

const Look kLooks[] = {
    { AppLanguage::english, AppAppearance::light, "en-light" },
    { AppLanguage::english, AppAppearance::dark, "en-dark" },
    { AppLanguage::chinese, AppAppearance::light, "zh-light" },
    { AppLanguage::chinese, AppAppearance::dark, "zh-dark" },
};

// Compares channel by channel and ignores alpha. With the default tolerance a red of 100 matches
// 112 but not 113; one channel out of range is enough to fail.
bool near(QColor actual, QColor expected, int tolerance = 12)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

std::string describe(QColor color)
{
    return color.name().toStdString();
}

class OnboardingScreenshotTest : public ::testing::TestWithParam<Look>
{
protected:
    void SetUp() override
    {
        // Language and appearance are set before the overlay is built, so it starts out in the
        // look under test.
        LocalizationStore::shared().setLanguage(GetParam().language);
        LocalizationStore::apply(GetParam().appearance);
        QApplication::processEvents(); // the appearance is applied on the next turn of the event loop
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 640);
        // The finishing action is empty because nothing here presses skip or done.
        m_overlay = new OnboardingOverlay([] {}, m_window.get(), [this] { return m_now; });
        m_window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        m_window.reset();
        // Both settings are shared by the whole process, so they go back to English and light for
        // the tests that follow.
        LocalizationStore::shared().setLanguage(AppLanguage::english);
        LocalizationStore::apply(AppAppearance::light);
        QApplication::processEvents();
    }

    // Renders one page at fraction t of its loop, with t from 0 up to but not including 1. The
    // loop start is read after showPage, which sets it; with a 6200 ms loop, t = 0.5 puts the
    // clock 3100 ms past it.
    QImage frameAt(int page, double t)
    {
        m_overlay->showPage(page);
        QApplication::processEvents(); // layouts follow the new page's dots and texts
        m_now = m_overlay->loopStart() + qint64(t * double(OnboardingMotion::loopPeriodMs(page)));
        // grab() paints the window and its children at once, so the frame shows the clock just set
        // without waiting for the animation timer.
        QImage image = m_window->grab().toImage();
        const QString dir = qEnvironmentVariable("VEILMARK_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // The page is the zero-based index and t becomes two digits of percent: page 1 at 0.5
            // in the first look gives onboarding-en-light-p1-t50.png, and 0.0 gives t00.
            image.save(QStringLiteral("%1/onboarding-%2-p%3-t%4.png")
                           .arg(dir, QString::fromLatin1(GetParam().name))
                           .arg(page)
                           .arg(int(t * 100), 2, 10, QLatin1Char('0')));
        }
        return image;
    }

    // The top-left corner of the demonstration's miniature window, in window coordinates.
    QPointF miniWindowOrigin() const
    {
        const QRect stage(
            m_overlay->stage()->mapTo(m_window.get(), QPoint(0, 0)), m_overlay->stage()->size());
        // The miniature is centred in the stage, so its corner lies half its size, 448 by 272, up
        // and left of the centre. QRectF keeps half pixels that QRect::center() would drop.
        return QRectF(stage).center() - QPointF(224, 136);
    }

    // A point inside the chat screenshot's rows: row 0 is the name line, rows 1 to 5 the bubbles.
    QPoint rowPoint(int row, qreal x) const
    {
        qreal y = 38 + 12;
        const DemoLine name { L10n::tr("onboarding.demo.name"), DemoLine::Style::name, 0, 0, 0, 0 };
        // These must match the rows the demonstration draws, in text, order and kind, because
        // their heights are added up below. Entry 0 is row 1.
        const ChatBubble bubbles[] = { { L10n::tr("onboarding.demo.msg1"), false, 0 },
            { L10n::tr("onboarding.demo.key"), true, 0 }, { L10n::tr("onboarding.demo.card"), true, 0 },
            { L10n::tr("onboarding.demo.mail"), true, 0 }, { L10n::tr("onboarding.demo.msg2"), false, 0 } };
        if (row == 0)
            return (miniWindowOrigin() + QPointF(10 + 12 + x, y + name.size().height() / 2)).toPoint();
        y += name.size().height() + 5;
        // Skips the bubbles above the one wanted, each with its gap of 5. For row 2 this adds the
        // height of the first bubble plus 5, and half of the second is added below.
        for (int i = 1; i < row; ++i)
            y += bubbles[i - 1].size().height() + 5;
        return (miniWindowOrigin() + QPointF(10 + 12 + x, y + bubbles[row - 1].size().height() / 2))
            .toPoint();
    }

    AppTestSettings m_settings;
    qint64 m_now = 1000000;
    std::unique_ptr<QWidget> m_window;
    OnboardingOverlay *m_overlay = nullptr;
};

TEST_P(OnboardingScreenshotTest, CopyButtonLightsUpOnTheLastPage)
{
    // Just inside the copy button's trailing edge, in the middle of the title bar.
    const QPoint inButton = (miniWindowOrigin() + QPointF(448 - 10 - 5, 14)).toPoint();
    const QColor accent = OnboardingOverlay::accentColor();
    // The button is lit halfway through the last page's loop, still idle a tenth into it, and idle
    // on the first page at the same halfway point, so both page and time matter.
    const QColor lit = frameAt(2, 0.5).pixelColor(inButton);
    EXPECT_TRUE(near(lit, accent)) << describe(lit);
    const QColor idle = frameAt(2, 0.1).pixelColor(inButton);
    EXPECT_FALSE(near(idle, accent)) << describe(idle);
    const QColor firstPage = frameAt(0, 0.5).pixelColor(inButton);
    EXPECT_FALSE(near(firstPage, accent)) << describe(firstPage);
}

TEST_P(OnboardingScreenshotTest, BubblesAreCoveredAfterTheScreenshotArrives)
{
    const QColor bar = Theme::Fixed::coverBar();
    const QImage before = frameAt(0, 0.3);
    const QImage after = frameAt(0, 0.7);
    // Rows 2 to 4 are the key, card and mail bubbles. They are plain at 0.3 of the loop and
    // covered at 0.7.
    for (int row = 2; row <= 4; ++row) {
        EXPECT_FALSE(near(before.pixelColor(rowPoint(row, 20)), bar)) << row;
        EXPECT_TRUE(near(after.pixelColor(rowPoint(row, 20)), bar))
            << row << describe(after.pixelColor(rowPoint(row, 20)));
    }
    // The plain messages are never covered.
    EXPECT_FALSE(near(after.pixelColor(rowPoint(1, 20)), bar));
    EXPECT_FALSE(near(after.pixelColor(rowPoint(5, 20)), bar));
}

TEST_P(OnboardingScreenshotTest, TheClickCoversTheName)
{
    const QColor bar = Theme::Fixed::coverBar();
    EXPECT_FALSE(near(frameAt(1, 0.2).pixelColor(rowPoint(0, 12)), bar));
    EXPECT_TRUE(near(frameAt(1, 0.7).pixelColor(rowPoint(0, 12)), bar));
    // The last page carries on from the second: the name is covered from early in its loop, with
    // no click shown again.
    EXPECT_TRUE(near(frameAt(2, 0.1).pixelColor(rowPoint(0, 12)), bar));
}

TEST_P(OnboardingScreenshotTest, EveryPageAtItsMoments)
{
    // Fractions of the loop, one list for each page. They make 7 + 6 + 3 = 16 frames for a look
    // and 64 for all four.
    const std::vector<double> moments[3] = {
        { 0.0, 0.15, 0.28, 0.35, 0.5, 0.7, 0.95 },
        { 0.1, 0.3, 0.36, 0.45, 0.7, 0.9 },
        { 0.2, 0.5, 0.7 },
    };
    for (int page = 0; page < 3; ++page) {
        for (double t : moments[page]) {
            const QImage image = frameAt(page, t);
            ASSERT_FALSE(image.isNull());
            // The backdrop dims the window around the card; the card shows the window's colour.
            const QColor corner = image.pixelColor(2, 2);
            // The limit holds in the light look as well, where an undimmed window would be close
            // to 255.
            EXPECT_LT(corner.lightness(), 200) << page << " " << t;
            const QRect card(
                m_overlay->card()->mapTo(m_window.get(), QPoint(0, 0)), m_overlay->card()->size());
            const QColor inCard = image.pixelColor(card.left() + 12, card.bottom() - 6);
            const QColor window
                = Theme::color(Theme::Color::windowBackground, Theme::appearanceOf(m_overlay));
            // A plain fill is expected here, hence a tolerance of 3 instead of 12. The expected
            // colour follows the overlay's appearance, so one check serves light and dark.
            EXPECT_TRUE(near(inCard, window, 3)) << describe(inCard);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, OnboardingScreenshotTest, ::testing::ValuesIn(kLooks),
    [](const ::testing::TestParamInfo<Look> &info) {
        std::string name = info.param.name;
        // GoogleTest accepts just letters, digits and underscores in these names, so "en-light"
        // becomes "en_light".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
