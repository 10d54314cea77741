/*
 * Checks the value types of the model: the conversion of enums to and from strings, the order of
 * their case lists, equality of findings, text lines and scenes, and the category filter. The
 * tests share no state and can run in any order. The equality tests copy one value and change a
 * single field, so a failed comparison points at that field.
 */
#include <gtest/gtest.h>

#include "model/Models.h"

namespace {

// Each call draws two new UUIDs, so two results never compare equal. Tests that need equal items
// must copy one result.
DetectedSensitiveItem sampleItem()
{
    return DetectedSensitiveItem { QUuid::createUuid(), "email", "电子邮箱", RedactCategory::generalPII,
        "a@b.io", "user****@example.com", QRectF(1, 2, 3, 4), true, 12, QUuid::createUuid(),
        DetectionConfidence::confirmed };
}

TEST(Models, RawValuesRoundTripAndRejectOtherStrings)
{
    // Walking allCases means a case added to that list is covered here without editing the test.
    for (auto c : RedactCategories::allCases)
        EXPECT_EQ(redactCategoryFromRawValue(toRawValue(c)), c);
    for (auto s : MaskStyles::allCases)
        EXPECT_EQ(maskStyleFromRawValue(toRawValue(s)), s);
    for (auto s : RedactionStrengths::allCases)
        EXPECT_EQ(redactionStrengthFromRawValue(toRawValue(s)), s);

    // The raw value of a mask style is its Chinese label, so the enumerator's own name does not
    // parse.
    EXPECT_EQ(maskStyleFromRawValue("solid"), std::nullopt);
    EXPECT_EQ(maskStyleFromRawValue("密级纯黑"), MaskStyle::solid);
    // Matching is case-sensitive: one capital letter is enough to get nullopt.
    EXPECT_EQ(redactCategoryFromRawValue("Dev_secret"), std::nullopt);
    EXPECT_EQ(decodeRedactCategory("dev_secret"), RedactCategory::devSecret);
    EXPECT_EQ(decodeRedactCategory("secret"), std::nullopt);
    EXPECT_EQ(detectionConfidenceFromRawValue("suspected"), DetectionConfidence::suspected);
    EXPECT_EQ(detectionConfidenceFromRawValue("Suspected"), std::nullopt);
    EXPECT_EQ(redactionStrengthFromRawValue("Strong"), std::nullopt);
}

TEST(Models, AllCasesKeepDeclarationOrder)
{
    // Comparing whole vectors pins the length as well as the order, so adding, removing or moving
    // a case means updating this list.
    const std::vector<QString> categories
        = { "dev_secret", "chinese_pii", "general_pii", "network", "custom" };
    std::vector<QString> seen;
    for (auto c : RedactCategories::allCases)
        seen.push_back(id(c));
    EXPECT_EQ(seen, categories);

    seen.clear();
    for (auto s : MaskStyles::allCases)
        seen.push_back(toRawValue(s));
    EXPECT_EQ(seen, (std::vector<QString> { "密级纯黑", "高斯模糊", "马赛克", "拟真假数据" }));

    seen.clear();
    for (auto s : RedactionStrengths::allCases)
        seen.push_back(id(s));
    EXPECT_EQ(seen, (std::vector<QString> { "light", "standard", "strong" }));

    EXPECT_EQ(displayName(RedactCategory::network), "网络地址");
}

TEST(Models, FindingsAreEqualOnlyWhenEveryFieldIs)
{
    const DetectedSensitiveItem item = sampleItem();
    EXPECT_EQ(item, item);

    auto otherId = item;
    otherId.id = QUuid::createUuid();
    EXPECT_NE(item, otherId);

    auto disabled = item;
    disabled.isEnabled = false;
    EXPECT_NE(item, disabled);

    auto noGroup = item;
    // An item without a group differs from one that has a group, whatever the UUID.
    noGroup.matchGroupID.reset();
    EXPECT_NE(item, noGroup);

    // Rectangles compare exactly, not within Qt's fuzzy tolerance.
    auto nudged = item;
    nudged.pixelRect = QRectF(1, 2, 3, 4.0000000001);
    EXPECT_NE(item, nudged);
}

TEST(Models, AbsentGlyphPositionsDifferFromEmptyOnes)
{
    // A disengaged optional never equals an engaged one, even when the vector it holds is empty.
    const OCRTextLine absent { "", QRectF(0, 0, 10, 10), std::nullopt };
    const OCRTextLine empty { "", QRectF(0, 0, 10, 10), std::vector<double> {} };
    EXPECT_NE(absent, empty);
    EXPECT_EQ(empty, (OCRTextLine { "", QRectF(0, 0, 10, 10), std::vector<double> {} }));

    const VisionScene a { { absent }, { DetectedBarcode { "QR", QRectF(0, 0, 30, 30), true } } };
    VisionScene b = a;
    EXPECT_EQ(a, b);
    // The scene copy owns its barcodes, so this edit leaves a untouched, and one flag inside a
    // nested element must make the scenes differ.
    b.barcodes[0].isQR = false;
    EXPECT_NE(a, b);
}

TEST(Models, CategoryFilterAbsentMeansAllEmptyMeansNone)
{
    // nullopt means no filter at all, while an engaged but empty set lets nothing through;
    // collapsing the two would reverse the result.
    EXPECT_TRUE(isAllowed(std::nullopt, RedactCategory::network));
    EXPECT_FALSE(isAllowed(CategorySet {}, RedactCategory::network));
    EXPECT_TRUE(isAllowed(CategorySet { RedactCategory::network }, RedactCategory::network));
    EXPECT_FALSE(isAllowed(CategorySet { RedactCategory::network }, RedactCategory::devSecret));
}

} // namespace
