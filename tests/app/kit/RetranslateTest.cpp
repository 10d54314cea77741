// How views follow the interface language and the appearance.
#include "kit/Retranslate.h"

#include "kit/Theme.h"

#include "AppTestSettings.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A view written the way every view is: fixed texts in retranslate(), model and colours in refresh().
class SampleView : public QWidget
{
public:
    explicit SampleView(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_title(new QLabel(this))
    {
        Retranslate::follow(this);
    }

    void retranslate()
    {
        ++retranslations;
        m_title->setText(L10n::tr(QStringLiteral("inspector.title")));
    }

    void refresh()
    {
        ++refreshes;
        appearanceSeen = Theme::currentAppearance();
        // A view may give itself a palette while refreshing; that must not call it again.
        QPalette own = palette();
        own.setColor(QPalette::WindowText, Theme::color(Theme::Color::label));
        setPalette(own);
    }

    QString title() const { return m_title->text(); }

    int retranslations = 0;
    int refreshes = 0;
    Theme::Appearance appearanceSeen = Theme::Appearance::light;

private:
    QLabel *m_title;
};

// Lets the store apply the appearance (on the next turn of the event loop) and the application deliver
// the palette change it posts to every widget.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Puts the language, the appearance and the application palette back after a test.
class StoreGuard
{
public:
    StoreGuard()
        : m_palette(QGuiApplication::palette())
    { }
    ~StoreGuard()
    {
        LocalizationStore::shared().setLanguage(AppLanguage::system);
        LocalizationStore::shared().setAppearance(AppAppearance::system);
        settle();
        QGuiApplication::setPalette(m_palette);
        settle();
    }

private:
    AppTestSettings m_settings;
    QPalette m_palette;
};

} // namespace

TEST(Retranslate, SetsTheTextsAtOnceAndAgainOnEveryLanguageChange)
{
    StoreGuard guard;
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    SampleView view;
    EXPECT_EQ(view.retranslations, 1);
    const QString english = view.title();
    EXPECT_FALSE(english.isEmpty());

    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(view.retranslations, 2);
    EXPECT_NE(view.title(), english);

    // Setting the same language again still re-translates: every assignment notifies.
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(view.retranslations, 3);
    EXPECT_EQ(view.refreshes, 0);
}

TEST(Retranslate, RefreshesOnceTheNewAppearanceIsInForce)
{
    StoreGuard guard;
    LocalizationStore::shared().setAppearance(AppAppearance::light);
    settle();
    QWidget window;
    auto *view = new SampleView(&window);
    const int before = view->refreshes;

    LocalizationStore::shared().setAppearance(AppAppearance::dark);
    settle();
    EXPECT_EQ(view->refreshes, before + 1);
    EXPECT_EQ(view->appearanceSeen, Theme::Appearance::dark);

    LocalizationStore::shared().setAppearance(AppAppearance::light);
    settle();
    EXPECT_EQ(view->refreshes, before + 2);
    EXPECT_EQ(view->appearanceSeen, Theme::Appearance::light);

    // Choosing the appearance already in force changes no colour and needs no redraw.
    LocalizationStore::shared().setAppearance(AppAppearance::light);
    settle();
    EXPECT_EQ(view->refreshes, before + 2);
}

TEST(Retranslate, StopsWithTheView)
{
    StoreGuard guard;
    int calls = 0;
    {
        QWidget view;
        Retranslate::follow(
            &view, [&] { ++calls; }, [&] { ++calls; });
        EXPECT_EQ(calls, 1);
    }
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    LocalizationStore::shared().setAppearance(AppAppearance::dark);
    settle();
    EXPECT_EQ(calls, 1);
}
