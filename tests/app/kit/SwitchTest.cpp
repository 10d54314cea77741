/*
 * Drives a switch by mouse, by the space key and through its setter while a spy counts clicked
 * signals: input toggles and emits, setChecked() only changes the value.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "kit/Switch.h"

// The switch reports the user's own changes only, and its knob ends where its value says.

TEST(Switch, AClickTogglesItAndReportsIt)
{
    Switch toggle;
    toggle.show();
    QSignalSpy clicked(&toggle, &Switch::clicked);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    // This must stop the test on failure, because reading clicked.at(0) below needs a recorded
    // signal.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(clicked.size(), 2);
}

TEST(Switch, ASetValueIsNoClickAndPlacesTheKnob)
{
    Switch toggle;
    QSignalSpy clicked(&toggle, &Switch::clicked);
    toggle.setChecked(true);
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1.0) << "hidden, the knob jumps";
    toggle.setChecked(false);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0.0);
    EXPECT_EQ(toggle.sizeHint(), toggle.minimumSizeHint());
}
