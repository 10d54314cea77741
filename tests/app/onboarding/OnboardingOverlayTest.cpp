/*
 * Drives the onboarding overlay with simulated clicks, key presses and a hand-set clock, and
 * checks what a user would see. The fixture hands the overlay two callbacks, one that counts
 * finishes and one that returns m_now, so a test advances time by adding milliseconds to m_now
 * instead of waiting. Choosing a page restarts the demonstration loop at the current m_now, and
 * expectPage takes the page and the loop start worked out by hand. The overlay and its stage both
 * report these two values, and they must agree. The language store is shared by the whole process,
 * so the fixture puts it back to English after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "AppTestSettings.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "views/onboarding/OnboardingButtons.h"
#include "views/onboarding/OnboardingMotion.h"
#include "views/onboarding/OnboardingOverlay.h"

namespace {

// A window with some content under the overlay, a steady clock the test moves by hand, and a count of
// the finishing action's runs.
class OnboardingOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalizationStore::shared().setLanguage(AppLanguage::english);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 620);
        m_content = new QLineEdit(m_window.get());
        m_content->setObjectName(QStringLiteral("content.field"));
        m_content->setGeometry(10, 10, 200, 24);
        m_contentButton = new QPushButton(QStringLiteral("Under"), m_window.get());
        m_contentButton->setGeometry(10, 580, 80, 24);
        m_window->show();
        // The field has the focus before the overlay is shown, so there is a focus to take over
        // and to give back when the overlay is hidden.
        m_content->setFocus();
        // The window owns the overlay as its child. The clock callback reads m_now at each call,
        // so a change to m_now takes effect without telling the overlay.
        m_overlay = new OnboardingOverlay([this] { ++m_finished; }, m_window.get(), [this] { return m_now; });
        m_overlay->show();
        // QApplication::focusWidget() returns null unless one of the application's windows is
        // active, and several tests send keys to whatever it returns.
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // Deletes the overlay and the content with the window, while the counter and the clock its
        // callbacks refer to still exist.
        m_window.reset();
        LocalizationStore::shared().setLanguage(AppLanguage::english);
    }

    // Finds a part of the overlay by object name. The check is non-fatal because the ASSERT macros
    // need a function returning void; a miss is reported with the name looked for.
    template <typename T> T *child(const QString &name) const
    {
        T *found = m_overlay->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAbstractButton *next() const { return child<QAbstractButton>(QStringLiteral("onboarding.next")); }
    QAbstractButton *skip() const { return child<QAbstractButton>(QStringLiteral("onboarding.skip")); }
    OnboardingPageDot *dot(int i) const
    {
        return child<OnboardingPageDot>(QStringLiteral("onboarding.dot.%1").arg(i));
    }
    QString title() const { return child<QLabel>(QStringLiteral("onboarding.title"))->text(); }
    QString body() const { return child<QLabel>(QStringLiteral("onboarding.body"))->text(); }

    // Checks the whole visible state for one page. The page must be 0, 1 or 2, as it indexes the
    // key table below; loopStart is a reading of the test's clock.
    void expectPage(int page, qint64 loopStart) const
    {
        QApplication::processEvents(); // the layouts' turn
        EXPECT_EQ(m_overlay->page(), page);
        EXPECT_EQ(m_overlay->loopStart(), loopStart);
        EXPECT_EQ(m_overlay->stage()->page(), page);
        EXPECT_EQ(m_overlay->stage()->loopStart(), loopStart);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dot(i)->isCurrent(), i == page) << i;
            // The current page's dot is drawn as an 18 by 7 capsule, the others as 7 by 7 circles.
            // The widget must be at least as wide as its capsule, or the capsule would be cut off.
            EXPECT_EQ(dot(i)->capsuleRect().width(), i == page ? 18 : 7) << i;
            EXPECT_EQ(dot(i)->capsuleRect().height(), 7) << i;
            EXPECT_GE(dot(i)->width(), dot(i)->capsuleRect().width()) << i;
        }
        const QString keys[3][2] = { { "onboarding.p1.title", "onboarding.p1.body" },
            { "onboarding.p2.title", "onboarding.p2.body" },
            { "onboarding.p3.title", "onboarding.p3.body" } };
        // The expected texts are looked up at the time of the check, so the helper works in
        // whichever language is set.
        EXPECT_EQ(title(), L10n::tr(keys[page][0]));
        EXPECT_EQ(body(), L10n::tr(keys[page][1]));
        // The same button serves all pages: on page 2 its text changes from next to done.
        EXPECT_EQ(next()->text(), L10n::tr(page == 2 ? "onboarding.done" : "onboarding.next"));
    }

    AppTestSettings m_settings;
    // Milliseconds. The loop starts written out in the tests are this value plus the steps taken,
    // such as 500000 + 1200 = 501200.
    qint64 m_now = 500000;
    int m_finished = 0;
    std::unique_ptr<QWidget> m_window;
    // These three point to children of m_window and are valid until TearDown resets it.
    QLineEdit *m_content = nullptr;
    QPushButton *m_contentButton = nullptr;
    OnboardingOverlay *m_overlay = nullptr;
};

TEST_F(OnboardingOverlayTest, OpensOnTheFirstPageWithAFreshLoop)
{
    expectPage(0, 500000);
    EXPECT_EQ(skip()->text(), L10n::tr("onboarding.skip"));
    EXPECT_NE(title(), QStringLiteral("onboarding.p1.title")); // the tables are found
    EXPECT_EQ(m_overlay->geometry(), m_window->rect());
    EXPECT_EQ(m_overlay->card()->width(), 640);
    EXPECT_EQ(m_overlay->stage()->height(), 348);
    EXPECT_EQ(m_overlay->stage()->width(), 640);
    // QRect::center() rounds to whole pixels, but both sides agree: (0 + 899) / 2 = 449 for the
    // 900 wide overlay, and (130 + 769) / 2 = 449 for the 640 wide card.
    EXPECT_EQ(m_overlay->card()->geometry().center(), m_overlay->rect().center());
}

TEST_F(OnboardingOverlayTest, NextWalksThePagesAndDoneFinishes)
{
    m_now += 1200;
    QTest::mouseClick(next(), Qt::LeftButton);
    expectPage(1, 501200);
    EXPECT_EQ(m_finished, 0);

    m_now += 800;
    QTest::mouseClick(next(), Qt::LeftButton);
    expectPage(2, 502000);
    EXPECT_EQ(m_finished, 0);

    // The clock now reads 502800, yet the loop start expected below stays 502000, so finishing
    // must not restart the loop.
    m_now += 800;
    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(m_finished, 1);
    expectPage(2, 502000); // finishing is the owner's: the overlay stays as it was
}

TEST_F(OnboardingOverlayTest, SkipFinishesOnEveryPage)
{
    for (int page = 0; page < 3; ++page) {
        // Skipping leaves the overlay open, so one overlay serves all three passes and just the
        // count has to be cleared.
        m_finished = 0;
        QTest::mouseClick(dot(page), Qt::LeftButton);
        const qint64 start = m_overlay->loopStart();
        QTest::mouseClick(skip(), Qt::LeftButton);
        EXPECT_EQ(m_finished, 1) << page;
        expectPage(page, start);
    }
}

TEST_F(OnboardingOverlayTest, DotsChooseThePageAndRestartTheLoop)
{
    m_now += 2000;
    QTest::mouseClick(dot(2), Qt::LeftButton);
    expectPage(2, 502000);

    m_now += 700;
    QTest::mouseClick(dot(2), Qt::LeftButton); // the page shown: only the loop starts again
    expectPage(2, 502700);

    m_now += 300;
    QTest::mouseClick(dot(0), Qt::LeftButton);
    expectPage(0, 503000);
    EXPECT_EQ(m_finished, 0);
}

TEST_F(OnboardingOverlayTest, DotsHaveTheirPageNumbersForAccessibility)
{
    // Pages are counted from 0 in the code but from 1 for the user, so dot(0) is announced as "1".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dot(i)->accessibleName(), QString::number(i + 1));
    EXPECT_EQ(m_overlay->card()->accessibleName(), title());
    EXPECT_EQ(next()->accessibleName(), next()->text());
    EXPECT_EQ(skip()->accessibleName(), skip()->text());
    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(m_overlay->card()->accessibleName(), L10n::tr("onboarding.p2.title"));
}

TEST_F(OnboardingOverlayTest, ReturnRunsNextWhereverTheFocusIs)
{
    m_now += 100;
    QTest::keyClick(m_overlay, Qt::Key_Return);
    expectPage(1, 500100);

    // With the focus on skip, Enter must still run next: page 1 becomes page 2. Had skip been
    // pressed, the finish count would be 1. The clock has not moved, so the loop start is 500100
    // again.
    skip()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(skip(), Qt::Key_Enter); // the default button, not the focused one
    expectPage(2, 500100);
    EXPECT_EQ(m_finished, 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_finished, 1);
}

TEST_F(OnboardingOverlayTest, NothingButSkipAndDoneCloses)
{
    QTest::keyClick(m_overlay, Qt::Key_Escape);
    // The card is 640 wide in a 900 wide window and starts 130 pixels in, so (5, 5) is outside it.
    // So is the centre of the covered button, clicked next.
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, QPoint(5, 5)); // the backdrop
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, m_contentButton->geometry().center());
    EXPECT_EQ(m_finished, 0);
    EXPECT_TRUE(m_overlay->isVisible());
    expectPage(0, 500000);
}

TEST_F(OnboardingOverlayTest, TheBackdropKeepsClicksAndFocusFromTheContent)
{
    int contentClicks = 0;
    QObject::connect(m_contentButton, &QPushButton::clicked, [&] { ++contentClicks; });
    // childAt gives the widget that a real click at this point would reach. Sending the click to
    // the button itself would bypass the overlay and prove nothing.
    QWidget *under = m_window->childAt(m_contentButton->geometry().center());
    EXPECT_TRUE(under == m_overlay || m_overlay->isAncestorOf(under));
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(contentClicks, 0);

    // Shown over a focused field, the overlay takes the focus; Tab goes round the card only.
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == m_overlay || m_overlay->isAncestorOf(focused));
    QList<QWidget *> visited;
    // Six presses are one more than the five controls the helpers look up (next, skip and three
    // dots), so a chain of just those wraps round.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    // isAncestorOf is false for the overlay itself, so each stop must be a widget inside it.
    for (QWidget *w : visited)
        EXPECT_TRUE(m_overlay->isAncestorOf(w)) << w->objectName().toStdString();
    EXPECT_TRUE(visited.contains(next()));
    EXPECT_TRUE(visited.contains(skip()));
    EXPECT_TRUE(visited.contains(dot(0)));

    // Hidden again, it gives the focus back.
    m_overlay->hide();
    EXPECT_EQ(QApplication::focusWidget(), m_content);
}

TEST_F(OnboardingOverlayTest, LanguageChangeKeepsThePageAndTheLoop)
{
    m_now += 400;
    QTest::mouseClick(next(), Qt::LeftButton);
    m_now += 2500; // well into the loop
    // Taken 2500 ms into page 1. The clock stands still from here to the comparison, so an
    // untouched loop start gives exactly the same number and no tolerance is needed.
    const double progress = m_overlay->stage()->progress();

    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_TRUE(L10n::translatesToChinese());
    expectPage(1, 500400);
    EXPECT_EQ(m_overlay->stage()->progress(), progress);
    // Literal texts, because a comparison through L10n::tr would hold for whatever it returned,
    // even an untranslated key.
    EXPECT_EQ(title(), QStringLiteral("点一下，补上遗漏"));
    EXPECT_EQ(skip()->text(), QStringLiteral("跳过"));
    EXPECT_EQ(next()->text(), QStringLiteral("下一步"));
    EXPECT_EQ(skip()->accessibleName(), skip()->text());

    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(next()->text(), QStringLiteral("开始使用"));
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    // The click on next came after the clock had moved by 400 and 2500, so page 2 starts at
    // 502900. Going back to English must keep that too.
    expectPage(2, m_now);
}

TEST_F(OnboardingOverlayTest, CardStaysCentredWhenTheWindowResizes)
{
    m_window->resize(1200, 800);
    EXPECT_EQ(m_overlay->geometry(), m_window->rect());
    EXPECT_EQ(m_overlay->card()->geometry().center(), m_overlay->rect().center());
    // Texts and buttons fit inside the card.
    const QRect card = m_overlay->card()->rect();
    // Each rectangle is mapped to the card's coordinates first, because a widget's own position is
    // relative to its direct parent, which need not be the card.
    for (QWidget *w : { static_cast<QWidget *>(next()), static_cast<QWidget *>(skip()),
             static_cast<QWidget *>(dot(0)), static_cast<QWidget *>(child<QLabel>("onboarding.body")) }) {
        const QRect inCard(w->mapTo(m_overlay->card(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(card.contains(inCard)) << w->objectName().toStdString();
    }
}

TEST_F(OnboardingOverlayTest, StageFollowsTheClockAndRunsOnlyWhileShown)
{
    OnboardingStage *stage = m_overlay->stage();
    EXPECT_TRUE(stage->isAnimating());
    EXPECT_EQ(stage->progress(), 0);
    // Half of the first page's 6200 ms loop: 3100 / 6200 = 0.5. Another 3100 completes the loop,
    // and progress wraps to 0 instead of reaching 1.
    m_now += 3100;
    EXPECT_DOUBLE_EQ(stage->progress(), 0.5);
    m_now += 3100;
    EXPECT_EQ(stage->progress(), 0);

    // A loop start still ahead holds the first frame.
    stage->setLoopStart(m_now + 1000);
    // Elapsed time is -1000 ms here, and progress must stay at 0 rather than turn negative.
    EXPECT_EQ(stage->progress(), 0);

    m_overlay->hide();
    EXPECT_FALSE(stage->isAnimating());
    m_overlay->show();
    EXPECT_TRUE(stage->isAnimating());

    // A minimised window still counts as visible to QWidget::isVisible(), so this case is checked
    // apart from hiding the overlay and hiding the window.
    m_window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(stage->isAnimating());
    m_window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(stage->isAnimating());

    m_window->hide();
    EXPECT_FALSE(stage->isAnimating());
}

TEST(OnboardingStage, RedrawsAboutEverySixteenMilliseconds)
{
    AppTestSettings settings;
    QWidget window;
    // The window owns the stage. As a child it is shown and hidden with its parent, so it needs no
    // show() of its own and must stay still until the window appears.
    auto *stage = new OnboardingStage(&window);
    stage->resize(640, 348);
    EXPECT_FALSE(stage->isAnimating());
    window.show();
    EXPECT_TRUE(stage->isAnimating());
    EXPECT_EQ(stage->frameInterval(), 16);
    window.hide();
    EXPECT_FALSE(stage->isAnimating());
}

} // namespace
