#include <gtest/gtest.h>

#include <QApplication>

// The application's tests need widgets, so they start a QApplication where the core's tests start a
// QGuiApplication; both run on the offscreen platform unless told otherwise.
int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
