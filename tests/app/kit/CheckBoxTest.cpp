// The kit's check box: a click anywhere on it, or Space, toggles it and reports the user's change.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "kit/CheckBox.h"

namespace {

TEST(CheckBox, AClickOnTheBoxOrTheTitleAndSpaceToggleItAndReportTheNewState)
{
    CheckBox box;
    box.setText(QStringLiteral("Keep a few real characters"));
    box.resize(box.sizeHint());
    QSignalSpy clicked(&box, &CheckBox::clicked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.boxRect().center().toPoint());
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 3, box.height() / 2));
    EXPECT_FALSE(box.isChecked());
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(clicked.size(), 3);
    EXPECT_EQ(clicked[0][0].toBool(), true);
    EXPECT_EQ(clicked[1][0].toBool(), false);
    EXPECT_EQ(clicked[2][0].toBool(), true);

    // Set by its owner: no click is reported.
    box.setChecked(false);
    EXPECT_EQ(clicked.size(), 3);
}

TEST(CheckBox, ItsSizeMakesRoomForTheTitle)
{
    CheckBox box;
    const QSize bare = box.sizeHint();
    box.setText(QStringLiteral("Options"));
    EXPECT_GT(box.sizeHint().width(), bare.width() + 20);
    EXPECT_GE(box.sizeHint().height(), 12);
}

} // namespace
