#pragma once

// Shared by the tests that write pictures of views for checking by eye: the four looks (English and
// Chinese, light and dark), a fixture that applies one look to a fresh view model and puts English
// and light back afterwards, and the grab into VEILMARK_SCREENSHOT_DIR. Without that variable the
// tests skip themselves, so they never write into the source tree or compare pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "AppViewModelHarness.h"
#include "state/LocalizationStore.h"

struct ScreenshotLook
{
    const char *name;
    AppLanguage language;
    AppAppearance appearance;
};

inline void PrintTo(const ScreenshotLook &value, std::ostream *out)
{
    *out << value.name;
}

inline auto screenshotLooks()
{
    return testing::Values(ScreenshotLook { "en-light", AppLanguage::english, AppAppearance::light },
        ScreenshotLook { "en-dark", AppLanguage::english, AppAppearance::dark },
        ScreenshotLook { "zh-light", AppLanguage::chinese, AppAppearance::light },
        ScreenshotLook { "zh-dark", AppLanguage::chinese, AppAppearance::dark });
}

// Test names may not hold '-'.
inline std::string screenshotLookName(const testing::TestParamInfo<ScreenshotLook> &info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class ScreenshotLooks : public testing::TestWithParam<ScreenshotLook>
{
protected:
    // Pictures are named "<prefix>-<what>-<look>.png".
    explicit ScreenshotLooks(QString prefix)
        : m_prefix(std::move(prefix))
    { }

    void SetUp() override
    {
        m_folder = qEnvironmentVariable("VEILMARK_SCREENSHOT_DIR");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "set VEILMARK_SCREENSHOT_DIR to write the pictures";
        QDir().mkpath(m_folder);
        // The view model and its in-memory settings first: the language and appearance are stored there.
        m_harness = std::make_unique<AppViewModelHarness>();
        LocalizationStore::shared().setLanguage(GetParam().language);
        LocalizationStore::shared().setAppearance(GetParam().appearance);
        LocalizationStore::apply(GetParam().appearance);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (!m_harness)
            return;
        LocalizationStore::shared().setLanguage(AppLanguage::english);
        LocalizationStore::shared().setAppearance(AppAppearance::light);
        LocalizationStore::apply(AppAppearance::light);
        QApplication::processEvents();
        m_harness.reset();
    }

    void save(QWidget &widget, const QString &what)
    {
        QApplication::processEvents();
        const QString path
            = m_folder + QStringLiteral("/%1-%2-%3.png").arg(m_prefix, what, QLatin1String(GetParam().name));
        EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    }

    QString m_prefix;
    QString m_folder;
    std::unique_ptr<AppViewModelHarness> m_harness;
};
