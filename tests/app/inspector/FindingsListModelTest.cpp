// How the inspector arranges the findings: sections, their order and counts, and which changes reach
// the list as row updates rather than a new list.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "AppTestSettings.h"
#include "views/inspector/FindingsListModel.h"

namespace {

using Kind = FindingsListModel::RowKind;
using Section = FindingsListModel::Section;

// The id is new on every call, so two findings with the same text are still different rows. The
// rule name gets a suffix to tell it apart from both the rule id and a translated title.
DetectedSensitiveItem finding(const QString &ruleId, const QString &text, bool suspected = false)
{
    DetectedSensitiveItem item;
    item.id = QUuid::createUuid();
    item.ruleId = ruleId;
    item.ruleName = ruleId + QStringLiteral(" name");
    item.text = text;
    item.pixelRect = QRectF(10, 10, 40, 12);
    item.confidence = suspected ? DetectionConfidence::suspected : DetectionConfidence::confirmed;
    return item;
}

// The rows as "H:<section>:<count>" and "F:<text>", to compare whole layouts at once.
QStringList layout(const FindingsListModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex index = model.index(r);
        // Headers are rows of the model too, so row numbers in these tests count them.
        if (model.kind(r) == Kind::sectionHeader) {
            rows << QStringLiteral("H:%1:%2")
                        .arg(index.data(FindingsListModel::SectionRole).toInt() == int(Section::confirmed)
                                ? "confirmed"
                                : "suspected")
                        .arg(index.data(FindingsListModel::CountRole).toInt());
        } else {
            rows << QStringLiteral("F:") + index.data(FindingsListModel::TextRole).toString();
        }
    }
    return rows;
}

// The findings are in the order the model receives them, and expected is written in the format of
// layout().
struct SectionCase
{
    const char *name;
    std::vector<std::pair<QString, bool>> findings; // text, suspected
    QStringList expected;
};

// Failures show the case's name instead of a dump of its lists.
void PrintTo(const SectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class FindingsSections : public testing::TestWithParam<SectionCase>
{
};

TEST_P(FindingsSections, ConfirmedSectionFirstEachInListOrderAndOnlyWhenItHoldsAFinding)
{
    const SectionCase &c = GetParam();
    std::vector<DetectedSensitiveItem> items;
    for (const auto &[text, suspected] : c.findings)
        items.push_back(finding(QStringLiteral("email"), text, suspected));
    FindingsListModel model;
    model.setItems(items);
    EXPECT_EQ(layout(model), c.expected);
}

// Interleaved shows that grouping keeps the order within a section: s1, c1, s2, c2 becomes c1, c2
// under the first header and s1, s2 under the second. An empty list gives no rows at all, not two
// headers with a count of 0.
INSTANTIATE_TEST_SUITE_P(Cases, FindingsSections,
    testing::Values(SectionCase { "Empty", {}, {} },
        SectionCase { "ThreeConfirmedOneSuspected",
            { { "a", false }, { "s", true }, { "b", false }, { "c", false } },
            { "H:confirmed:3", "F:a", "F:b", "F:c", "H:suspected:1", "F:s" } },
        SectionCase { "OnlySuspected", { { "x", true }, { "y", true } }, { "H:suspected:2", "F:x", "F:y" } },
        SectionCase { "OnlyConfirmed", { { "x", false } }, { "H:confirmed:1", "F:x" } },
        SectionCase { "Interleaved", { { "s1", true }, { "c1", false }, { "s2", true }, { "c2", false } },
            { "H:confirmed:2", "F:c1", "F:c2", "H:suspected:2", "F:s1", "F:s2" } }),
    [](const testing::TestParamInfo<SectionCase> &info) { return std::string(info.param.name); });

TEST(FindingsListModel, RowsCarryTheFindingsStateAndOnlyTheUsersOwnMasksCanBeDeleted)
{
    AppTestSettings settings;
    std::vector<DetectedSensitiveItem> items
        = { finding("email", "a@b.io"), finding("manual", "Region 120 × 40"), finding("ocr_click", "secret"),
              finding("watchlist", "Alpha"), finding("high_entropy", "x9Q2", true) };
    items[0].isEnabled = false;
    FindingsListModel model;
    model.setItems(items);
    model.setHighlightedItemID(items[2].id);

    // Five findings and two headers. The confirmed header is row 0 with its four findings in rows
    // 1 to 4; the suspected header is row 5 and its one finding row 6.
    ASSERT_EQ(model.rowCount(), 7);
    // The header rows 0 and 5 are left out and checked below. Deletable follows the rule id:
    // manual and ocr_click can be deleted, while email, watchlist and high_entropy can't.
    const std::vector<std::tuple<int, bool, bool, bool, bool>> expected = {
        // row, enabled, suspected, highlighted, deletable
        { 1, false, false, false, false },
        { 2, true, false, false, true },
        { 3, true, false, true, true },
        { 4, true, false, false, false },
        { 6, true, true, false, false },
    };
    for (const auto &[row, enabled, suspected, highlighted, deletable] : expected) {
        const QModelIndex index = model.index(row);
        // Names the finding in the failure message, since the loop's checks share the same lines.
        SCOPED_TRACE(index.data(FindingsListModel::TextRole).toString().toStdString());
        EXPECT_EQ(index.data(FindingsListModel::EnabledRole).toBool(), enabled);
        EXPECT_EQ(index.data(FindingsListModel::SuspectedRole).toBool(), suspected);
        EXPECT_EQ(index.data(FindingsListModel::HighlightedRole).toBool(), highlighted);
        EXPECT_EQ(index.data(FindingsListModel::DeletableRole).toBool(), deletable);
        EXPECT_EQ(index.data(FindingsListModel::ItemIdRole).toUuid(), model.itemAt(row)->id);
    }
    // A header has no finding behind it, so callers must expect null for rows that do exist.
    EXPECT_EQ(model.itemAt(0), nullptr);
    EXPECT_EQ(model.itemAt(5), nullptr);
    EXPECT_EQ(model.rowOf(items[4].id), 6);
    // An unknown id gives an empty optional, not row -1 or 0.
    EXPECT_EQ(model.rowOf(QUuid::createUuid()), std::nullopt);
}

TEST(FindingsListModel, TitlesAreTheTranslatedRuleNameOrTheBuiltInNameAndSectionTitles)
{
    // A language other than English, so that a translated title differs from the finding's
    // built-in name.
    AppTestSettings settings({ { "veilmark.uiLanguage", "zh-Hans" } });
    DetectedSensitiveItem known = finding("email", "a@b.io");
    DetectedSensitiveItem unknown = finding("no_such_rule", "zzz");
    FindingsListModel model;
    model.setItems({ known, unknown });
    EXPECT_EQ(model.index(0).data(FindingsListModel::TitleRole).toString(), L10n::tr("inspector.confirmed"));
    // Guards the comparison above, which would also hold if both sides were merely the
    // untranslated key.
    EXPECT_NE(model.index(0).data(FindingsListModel::TitleRole).toString(), "inspector.confirmed");
    EXPECT_EQ(model.index(1).data(FindingsListModel::TitleRole).toString(), L10n::tr("rule.email"));
    EXPECT_NE(L10n::tr("rule.email"), "rule.email");
    // There is no translation for this rule, so the title falls back to the ruleName stored in the
    // finding.
    EXPECT_EQ(model.index(2).data(FindingsListModel::TitleRole).toString(), "no_such_rule name");

    // A change of language reaches every row as a change of its title.
    QSignalSpy changed(&model, &FindingsListModel::dataChanged);
    model.retranslate();
    // One signal spans rows 0 to 2, so the section header is refreshed together with both
    // findings.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
}

TEST(FindingsListModel, AToggleUpdatesOnlyItsRowWhileANewListReplacesTheRows)
{
    std::vector<DetectedSensitiveItem> items
        = { finding("email", "a"), finding("email", "b"), finding("email", "c", true) };
    FindingsListModel model;
    model.setItems(items);
    // The spies are attached after the first setItems(), so the initial filling isn't counted.
    QSignalSpy reset(&model, &FindingsListModel::modelReset);
    QSignalSpy changed(&model, &FindingsListModel::dataChanged);

    items[1].isEnabled = false;
    model.setItems(items);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    // items[1] is in row 2 because the header takes row 0. The suspected finding, items[2], is in
    // row 4, behind the second header.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
    EXPECT_FALSE(model.index(2).data(FindingsListModel::EnabledRole).toBool());

    // The same list again changes nothing.
    model.setItems(items);
    // The model compares the new list with the one it holds, so a repeated setItems() costs the
    // view no repaint.
    EXPECT_EQ(changed.size(), 1);

    // Masking all: one update over the rows that changed.
    items[0].isEnabled = false;
    items[2].isEnabled = false;
    model.setItems(items);
    // The signal covers the span from the first changed row to the last. Rows 1 and 4 changed, so
    // the unchanged rows 2 and 3 are reported along with them.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[1][1].value<QModelIndex>().row(), 4);

    // A drawn mask appended, a finding deleted: new rows.
    items.push_back(finding("manual", "Region"));
    model.setItems(items);
    // A different set of findings moves rows, which a data change can't express, so the model is
    // reset.
    EXPECT_EQ(reset.size(), 1);
    // The new mask is confirmed, so it goes to the end of the first section, ahead of the
    // suspected finding that stands before it in the list.
    EXPECT_EQ(
        layout(model), QStringList({ "H:confirmed:3", "F:a", "F:b", "F:Region", "H:suspected:1", "F:c" }));
    // Removes "c", the last suspected finding, and its section header disappears with it.
    items.erase(items.begin() + 2);
    model.setItems(items);
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(layout(model), QStringList({ "H:confirmed:3", "F:a", "F:b", "F:Region" }));
}

TEST(FindingsListModel, HighlightChangesTouchTheOldAndTheNewRowAndAnUnknownIdMarksNothing)
{
    std::vector<DetectedSensitiveItem> items = { finding("email", "a"), finding("email", "b") };
    FindingsListModel model;
    model.setItems(items);
    QSignalSpy changed(&model, &FindingsListModel::dataChanged);

    model.setHighlightedItemID(items[0].id);
    model.setHighlightedItemID(items[1].id);
    // The first highlight has no old row and gives one signal; the second gives two, for row 1
    // losing the mark and row 2 gaining it.
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[2][0].value<QModelIndex>().row(), 2);

    // The id has no row, yet the old highlight in row 2 still has to be cleared.
    model.setHighlightedItemID(QUuid::createUuid());
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_FALSE(model.index(r).data(FindingsListModel::HighlightedRole).toBool());
    model.setHighlightedItemID(std::nullopt);
    EXPECT_EQ(model.highlightedItemID(), std::nullopt);
}

} // namespace
