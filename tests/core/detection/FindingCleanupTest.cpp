/*
 * Checks the three steps that tidy a list of findings: dropping duplicates by overlap, joining the
 * fragments of one match, and carrying enabled states over from an earlier list to a new one. The
 * tests build their findings in memory and call the engine functions directly, so no text
 * recognition or rule matching takes part and no test depends on another. Each finding gets a
 * fresh id, so most results are compared as lists of ids, which shows both who survived and in
 * which order. The numeric limits are tested on both sides, at the limit and just beside it.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "detection/DetectionEngine.h"

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the printed type. The
// Qt types are global, so these two overloads have to stay outside the unnamed namespace below, or
// failure messages would not use them.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// The last two numbers are width and height, not the right and bottom edges.
void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

using namespace DetectionEngine;

// The default group is evaluated anew on each call, so two findings count as fragments of one
// match only when a test passes them the same group. Pass std::nullopt for a finding without any
// group.
DetectedSensitiveItem finding(const QString &ruleId, const QRectF &rect, int priority = 10,
    std::optional<QUuid> group = QUuid::createUuid(), const QString &text = "t")
{
    // The values are positional and must follow the member order of DetectedSensitiveItem.
    // Findings start out enabled and confirmed; tests that need another state change it
    // afterwards.
    return DetectedSensitiveItem { QUuid::createUuid(), ruleId, ruleId + " name", RedactCategory::devSecret,
        text, "synthetic " + text, rect, true, priority, group, DetectionConfidence::confirmed };
}

// Keeps the order of the items, so comparing the result with an expected list also checks the
// order.
std::vector<QUuid> ids(const std::vector<DetectedSensitiveItem> &items)
{
    std::vector<QUuid> result;
    for (const auto &item : items)
        result.push_back(item.id);
    return result;
}

// ---- De-duplication ------------------------------------------------------------------------------

struct OverlapCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    QString laterRule;
    // Compared with the first finding's rectangle, 100 wide and 1 high at the origin.
    QRectF laterRect;
    bool duplicate;
};

void PrintTo(const OverlapCase &c, std::ostream *os)
{
    *os << c.name;
}

class OverlapThreshold : public testing::TestWithParam<OverlapCase>
{
};

// Both rectangles are normally 100 by 1, so a shift of n px leaves an overlap of 100 - n percent:
// x = 20 gives 80 and x = 65 gives 35. Both limits are inclusive. The share is of a rectangle's
// area and not of the union, where a shift of 20 would give only 80 / 120, or 67 percent. A
// rectangle without width or height is no duplicate, even inside the other.
TEST_P(OverlapThreshold, SameRuleNeedsEightyPercentOtherRulesThirtyFive)
{
    const OverlapCase &c = GetParam();
    const auto first = finding("email", QRectF(0, 0, 100, 1));
    const auto later = finding(c.laterRule, c.laterRect);
    const auto result = deduplicateByOverlap({ first, later });
    // Equal priority and area: the earlier finding stays.
    const std::vector<QUuid> expected
        = c.duplicate ? std::vector<QUuid> { first.id } : std::vector<QUuid> { first.id, later.id };
    EXPECT_EQ(ids(result), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Overlaps, OverlapThreshold, testing::Values(
    OverlapCase{"SameRuleExactlyEighty", "email", QRectF(20, 0, 100, 1), true},
    OverlapCase{"SameRuleSeventyNine", "email", QRectF(21, 0, 100, 1), false},
    OverlapCase{"OtherRuleExactlyThirtyFive", "hostname", QRectF(65, 0, 100, 1), true},
    OverlapCase{"OtherRuleThirtyFour", "hostname", QRectF(66, 0, 100, 1), false},
    OverlapCase{"OtherRuleSeventyNine", "hostname", QRectF(21, 0, 100, 1), true},
    OverlapCase{"TouchingOnly", "email", QRectF(100, 0, 100, 1), false},
    OverlapCase{"ZeroWidthInside", "email", QRectF(50, 0, 0, 1), false},
    OverlapCase{"ZeroHeightInside", "email", QRectF(0, 0.5, 100, 0), false}
), [](const testing::TestParamInfo<OverlapCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Deduplication, HigherPriorityWinsWhateverTheOrder)
{
    // Identical rectangles overlap completely, so even two different rules are over their limit
    // and priority alone decides.
    const QRectF rect(0, 0, 10, 10);
    const auto low = finding("a", rect, 10);
    const auto high = finding("b", rect, 20);
    EXPECT_EQ(ids(deduplicateByOverlap({ low, high })), std::vector<QUuid> { high.id });
    EXPECT_EQ(ids(deduplicateByOverlap({ high, low })), std::vector<QUuid> { high.id });
}

// Areas are 100 and 120, with an overlap of 100. Size decides before list order does; only equal
// priority and equal area leave the choice to the order.
TEST(Deduplication, EqualPriorityLargerAreaWinsAndTiesKeepTheFirst)
{
    const auto small = finding("a", QRectF(0, 0, 10, 10));
    const auto large = finding("a", QRectF(0, 0, 10, 12));
    const auto sameAsSmall = finding("a", QRectF(0, 0, 10, 10));
    EXPECT_EQ(ids(deduplicateByOverlap({ small, large })), std::vector<QUuid> { large.id });
    EXPECT_EQ(ids(deduplicateByOverlap({ large, small })), std::vector<QUuid> { large.id });
    EXPECT_EQ(ids(deduplicateByOverlap({ small, sameAsSmall })), std::vector<QUuid> { small.id });
}

// The candidate spans x 0 to 30. It covers the weak finding and outranks it, 20 against 10, but
// shares 15 of its 30 px with the strong one and loses, 20 against 30. The weak finding is gone
// from the result as well, although the strong one, starting at x = 15, does not touch it.
TEST(Deduplication, CandidateMayBeatOneAndLoseToAnother)
{
    const auto unrelated = finding("z", QRectF(0, 100, 10, 10));
    const auto weak = finding("x", QRectF(0, 0, 10, 10), 10);
    // The stronger finding overlaps the candidate's end without lying inside it.
    const auto strong = finding("y", QRectF(15, 0, 30, 10), 30);
    const auto candidate = finding("c", QRectF(0, 0, 30, 10), 20);
    EXPECT_EQ(ids(deduplicateByOverlap({ unrelated, weak, strong, candidate })),
        (std::vector<QUuid> { unrelated.id, strong.id }));
}

// Each beaten finding has an area of 100 inside the candidate's 300. That is 33 percent of the
// candidate, below the limit of 35 for different rules, but all of the smaller rectangle, so the
// share has to be taken of the smaller one. The two stand next to each other in the list, which
// would expose a removal that skips an entry after erasing one.
TEST(Deduplication, SeveralBeatenFindingsAreRemovedTogether)
{
    const auto first = finding("z", QRectF(0, 100, 10, 10));
    const auto beaten1 = finding("x", QRectF(0, 0, 10, 10), 10);
    const auto beaten2 = finding("x", QRectF(20, 0, 10, 10), 10);
    const auto untouched = finding("w", QRectF(0, 200, 10, 10));
    const auto candidate = finding("c", QRectF(0, 0, 30, 10), 20);
    EXPECT_EQ(ids(deduplicateByOverlap({ first, beaten1, beaten2, untouched, candidate })),
        (std::vector<QUuid> { first.id, untouched.id, candidate.id }));
}

// A shared group exempts findings from the comparison, even with the same rule and the same
// rectangle.
TEST(Deduplication, FragmentsOfOneMatchAreNeverDuplicates)
{
    const QRectF rect(0, 0, 10, 10);
    const QUuid group = QUuid::createUuid();
    const auto a = finding("a", rect, 10, group);
    const auto b = finding("a", rect, 10, group);
    EXPECT_EQ(deduplicateByOverlap({ a, b }).size(), 2u);

    // Without a group a finding is compared normally, also with another without one.
    const auto noGroup1 = finding("a", rect, 10, std::nullopt);
    // Two empty optionals compare equal, so a plain comparison of the groups would take these two
    // for fragments of one match and keep both.
    const auto noGroup2 = finding("a", rect, 10, std::nullopt);
    EXPECT_EQ(ids(deduplicateByOverlap({ noGroup1, noGroup2 })), std::vector<QUuid> { noGroup1.id });
    EXPECT_EQ(ids(deduplicateByOverlap({ a, noGroup1 })), std::vector<QUuid> { a.id });
}

// A finding that beats a larger one lying around it would leave the rest of the larger one readable:
// "acme" on the watchlist (priority 25) inside the address alice@acme.io (priority 12). The covering
// finding stays; findings of the same value, whose rectangles differ by a pixel of padding, are still
// duplicates.
struct CoveringCase
{
    const char *name;
    QRectF outer; // priority 12
    QRectF inner; // priority 25
    // True expects both findings in the result, false only the inner one.
    bool outerStays;
};

void PrintTo(const CoveringCase &c, std::ostream *os)
{
    *os << c.name;
}

class CoveringFinding : public testing::TestWithParam<CoveringCase>
{
};

// The outer finding spans x 100 to 220. An inner one at 147 to 181 would leave 47 px on the left
// and 39 on the right uncovered, so both stay. One pixel is tolerated either way: 159 to 221 still
// counts as lying inside, while 101 to 219 leaves too little uncovered to keep the outer finding.
TEST_P(CoveringFinding, StaysWhenTheFindingThatBeatsItLiesInside)
{
    const CoveringCase &c = GetParam();
    const auto outer = finding("email", c.outer, 12);
    const auto inner = finding("watchlist", c.inner, 25);
    const std::vector<QUuid> both { outer.id, inner.id };
    const std::vector<QUuid> innerOnly { inner.id };
    // Whichever comes first.
    EXPECT_EQ(ids(deduplicateByOverlap({ outer, inner })), c.outerStays ? both : innerOnly);
    const std::vector<QUuid> bothReversed { inner.id, outer.id };
    EXPECT_EQ(ids(deduplicateByOverlap({ inner, outer })), c.outerStays ? bothReversed : innerOnly);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rectangles, CoveringFinding, testing::Values(
    CoveringCase{"InnerInTheMiddle", QRectF(100, 8, 120, 22), QRectF(147, 8, 34, 22), true},
    CoveringCase{"InnerAtTheStart", QRectF(100, 8, 120, 22), QRectF(100, 8, 60, 22), true},
    CoveringCase{"InnerAtTheEndOnePixelWider", QRectF(100, 8, 120, 22), QRectF(159, 8, 62, 22), true},
    CoveringCase{"SameValueWithPadding", QRectF(100, 8, 120, 22), QRectF(99, 8, 122, 22), false},
    CoveringCase{"SameValueOnePixelNarrower", QRectF(100, 8, 120, 22), QRectF(101, 8, 118, 22), false},
    CoveringCase{"OuterReachesOnlyAPixelFurther", QRectF(100, 8, 120, 22), QRectF(100, 8, 119, 22), false}
), [](const testing::TestParamInfo<CoveringCase> &info) { return std::string(info.param.name); });
// clang-format on

// ---- Merging -------------------------------------------------------------------------------------

TEST(Merging, ThreeLinesJoinOverTwoPasses)
{
    // Line 1 and line 3 are 40 px apart, each 10 px from line 2; listed as lines 1, 3, 2.
    const QUuid group = QUuid::createUuid();
    const auto line1 = finding("jwt_token", QRectF(0, 0, 100, 20), 10, group, "one");
    const auto line3 = finding("jwt_token", QRectF(0, 60, 100, 20), 10, group, "three");
    const auto line2 = finding("jwt_token", QRectF(0, 30, 100, 20), 10, group, "two");
    const auto merged = mergeAdjacentItems({ line1, line3, line2 }, 12.0);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].id, line1.id);
    EXPECT_EQ(merged[0].text, "one\ntwo\nthree");
    // QRectF's own == compares approximately and could let a small deviation pass.
    EXPECT_TRUE(exactlyEqual(merged[0].pixelRect, QRectF(0, 0, 100, 80)));
}

// The upper fragment ends at y = 20. One starting at 32 is exactly 12 px away and stays separate,
// one at 31.9 joins, so the gap is an exclusive limit. Separate fragments keep their group, which
// deduplication needs to recognise them as parts of one match.
TEST(Merging, FragmentsBeyondTheGapStaySeparate)
{
    const QUuid group = QUuid::createUuid();
    const auto upper = finding("email", QRectF(0, 0, 100, 20), 10, group, "a");
    const auto exactlyGapBelow = finding("email", QRectF(0, 32, 100, 20), 10, group, "b");
    const auto merged = mergeAdjacentItems({ upper, exactlyGapBelow }, 12.0);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].matchGroupID, group);
    EXPECT_EQ(merged[1].matchGroupID, group);

    const auto justInside = finding("email", QRectF(0, 31.9, 100, 20), 10, group, "b");
    EXPECT_EQ(mergeAdjacentItems({ upper, justInside }, 12.0).size(), 1u);
}

// The finding in between has the same rectangle as a2 but another group, so it neither joins a1
// nor blocks the merge. The two ungrouped findings overlap and share rule and text, yet no group
// is not a common group. Although a2 comes last, it is folded into a1's place at the front.
TEST(Merging, OnlyFragmentsOfOneGroupMergeAndOrderFollowsFirstFragments)
{
    const QUuid groupA = QUuid::createUuid();
    const auto a1 = finding("x", QRectF(0, 0, 100, 20), 10, groupA, "a1");
    const auto other = finding("x", QRectF(0, 25, 100, 20), 10, QUuid::createUuid(), "b");
    const auto ungrouped1 = finding("x", QRectF(0, 50, 100, 20), 10, std::nullopt, "c");
    const auto ungrouped2 = finding("x", QRectF(0, 55, 100, 20), 10, std::nullopt, "c");
    const auto a2 = finding("x", QRectF(0, 25, 100, 20), 10, groupA, "a2");
    const auto merged = mergeAdjacentItems({ a1, other, ungrouped1, ungrouped2, a2 }, 12.0);
    EXPECT_EQ(ids(merged), (std::vector<QUuid> { a1.id, other.id, ungrouped1.id, ungrouped2.id }));
    EXPECT_EQ(merged[0].text, "a1\na2");
    EXPECT_EQ(mergeAdjacentItems({ a2 }, 12.0), std::vector<DetectedSensitiveItem> { a2 });
}

// The lower finding is passed first, so identity and text order pull in different directions: id,
// rule, synthetic text and group come from the first argument, the text from top to bottom.
TEST(Merging, UnionTakesIdentityFromTheFirstAndTextTopDown)
{
    auto lower = finding("email", QRectF(10, 40, 50, 20), 10, QUuid::createUuid(), "lower");
    auto upper = finding("phone", QRectF(0, 0, 30, 20), 25, QUuid::createUuid(), "upper");
    // Only the second argument is disabled, suspected and of higher priority, so the checks below
    // show that the union takes these over instead of copying the first argument.
    upper.isEnabled = false;
    upper.confidence = DetectionConfidence::suspected;

    const auto merged = unionOf(lower, upper);
    EXPECT_EQ(merged.id, lower.id);
    EXPECT_EQ(merged.ruleId, "email");
    EXPECT_EQ(merged.ruleName, lower.ruleName);
    EXPECT_EQ(merged.syntheticText, lower.syntheticText);
    EXPECT_EQ(merged.matchGroupID, lower.matchGroupID);
    EXPECT_EQ(merged.text, "upper\nlower");
    EXPECT_TRUE(exactlyEqual(merged.pixelRect, QRectF(0, 0, 60, 60)));
    EXPECT_FALSE(merged.isEnabled);
    EXPECT_EQ(merged.priority, 25);
    EXPECT_EQ(merged.confidence, DetectionConfidence::suspected);

    // At equal height the argument order decides the text, not the position from left to right.
    auto sameRow = finding("email", QRectF(100, 40, 50, 20), 10, QUuid::createUuid(), "right");
    EXPECT_EQ(unionOf(lower, sameRow).text, "lower\nright");
    EXPECT_EQ(unionOf(sameRow, lower).text, "right\nlower");

    // Equal texts are written once, not joined with a line break.
    auto sameText = finding("email", QRectF(0, 0, 50, 20), 10, QUuid::createUuid(), "lower");
    EXPECT_EQ(unionOf(lower, sameText).text, "lower");
    EXPECT_TRUE(unionOf(lower, sameText).isEnabled);
    EXPECT_EQ(unionOf(lower, sameText).confidence, DetectionConfidence::confirmed);
}

// ---- Carry-over ----------------------------------------------------------------------------------

class CarryOver : public testing::Test
{
protected:
    // Centre (50, 50).
    DetectedSensitiveItem old(bool enabled, const QString &ruleId = "email", const QString &text = "t") const
    {
        auto item = finding(ruleId, QRectF(40, 40, 20, 20), 10, QUuid::createUuid(), text);
        item.isEnabled = enabled;
        return item;
    }
    // The arguments shift the centre away from that of the old finding. Rule and text match its
    // defaults and the finding is enabled, so a disabled result can only have come from the old
    // list.
    DetectedSensitiveItem fresh(double dx, double dy) const
    {
        return finding("email", QRectF(40 + dx, 40 + dy, 20, 20), 10, QUuid::createUuid(), "t");
    }
};

// The tolerance of 8 is exclusive: 7.9 carries the state over, 8 does not, in either direction.
// Being near on one axis does not make up for the other, as the last case shows.
TEST_F(CarryOver, CentresMustBeCloserThanTheTolerance)
{
    const std::vector<std::pair<QPointF, bool>> cases = {
        { { 7.9, 0 }, true },
        { { 0, -7.9 }, true },
        { { 8, 0 }, false },
        { { 0, 8 }, false },
        { { -8, 7 }, false },
    };
    for (const auto &[offset, carried] : cases) {
        const auto result = carryOverEnabledStates({ old(false) }, { fresh(offset.x(), offset.y()) }, 8.0);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].isEnabled, !carried) << offset.x() << ", " << offset.y();
    }
}

// Both old findings match equally well and differ only in their state, so the order of the old
// list matters.
TEST_F(CarryOver, FirstMatchingOldFindingDecides)
{
    const auto result = carryOverEnabledStates({ old(false), old(true) }, { fresh(0, 0) }, 8.0);
    EXPECT_FALSE(result[0].isEnabled);
}

TEST_F(CarryOver, OnlyTheStateOfSameRuleAndTextIsTaken)
{
    const auto a = fresh(0, 0);
    auto b = fresh(100, 100);
    // Disabled from the start and without an old counterpart, this finding must stay disabled and
    // not be reset to enabled.
    b.isEnabled = false;
    const std::vector<DetectedSensitiveItem> from = { old(false, "phone"), old(false, "email", "other") };
    const auto result = carryOverEnabledStates(from, { a, b }, 8.0);
    // Nothing else changes, and the new list keeps its own findings and order.
    EXPECT_EQ(result, (std::vector<DetectedSensitiveItem> { a, b }));

    // A copy of the new finding, so the comparison also fails if the id or group of the old one is
    // taken over along with its state.
    auto expectedA = a;
    expectedA.isEnabled = false;
    EXPECT_EQ(carryOverEnabledStates({ old(false) }, { a, b }, 8.0),
        (std::vector<DetectedSensitiveItem> { expectedA, b }));
}

} // namespace
