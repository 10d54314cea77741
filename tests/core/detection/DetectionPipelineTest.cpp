/*
 * Runs the whole detection engine on small synthetic screens and checks the findings it returns.
 * Most tests turn strings into stacked lines, call DetectionEngine::detect directly or through
 * detectAll, and pick out one rule's findings with withRule. They cover values wrapped over
 * several lines, which are matched on glued text as well as line by line, then masking defaults,
 * category switches, the watchlist, barcodes and synthetic texts. The last tests call the engine's
 * helpers for code-like lines, confidence and semantic suggestions on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeSecrets.h"
#include "detection/DetectionEngine.h"
#include "rules/SensitiveRuleEngine.h"

namespace {

// Recognised lines stacked 20 px apart, 8 px per UTF-16 unit, without glyph positions.
std::vector<OCRTextLine> stacked(const std::vector<QString> &texts)
{
    // Geometry assertions further down rely on these numbers: the first line spans y 10 to 28 and
    // the second 30 to 48, so the 2 px gap lets fragments on neighbouring lines merge.
    std::vector<OCRTextLine> lines;
    for (size_t i = 0; i < texts.size(); ++i)
        lines.push_back(OCRTextLine {
            texts[i], QRectF(10, 10 + 20.0 * double(i), 8.0 * double(texts[i].size()), 18), std::nullopt });
    return lines;
}

std::vector<DetectedSensitiveItem> detectAll(const std::vector<QString> &texts,
    const AllowedCategories &categories = std::nullopt, const std::vector<QString> &watchlist = {})
{
    // No barcodes are passed, and the final false turns off keeping the edges of a value in its
    // synthetic text.
    return DetectionEngine::detect(stacked(texts), categories, watchlist, {}, false);
}

std::vector<DetectedSensitiveItem> withRule(
    const std::vector<DetectedSensitiveItem> &items, const QString &ruleId)
{
    std::vector<DetectedSensitiveItem> found;
    // Copying keeps the engine's order, which matters because tests index the result to tell the
    // upper fragment from the lower one.
    std::copy_if(items.begin(), items.end(), std::back_inserter(found),
        [&](const auto &item) { return item.ruleId == ruleId; });
    return found;
}

// A wrapped value: the two lines glue, and the two fragments merge into one finding spanning both lines.
struct WrappedCase
{
    const char *name;
    QString upper;
    QString lower;
    QString ruleId;
    QString upperPart; // the share of the upper line that the finding covers
};

class WrappedValue : public ::testing::TestWithParam<WrappedCase>
{
};

TEST_P(WrappedValue, BecomesOneMergedFindingOverBothLines)
{
    const WrappedCase &c = GetParam();
    const auto items = detectAll({ c.upper, c.lower });
    const auto found = withRule(items, c.ruleId);
    ASSERT_EQ(found.size(), 1u) << c.name;
    const DetectedSensitiveItem &item = found[0];
    // The merged text joins the fragments with a line break and leaves out the label: for the
    // phone case it is "1380013", a break, then "8000", without the word before the number.
    EXPECT_EQ(item.text, c.upperPart + "\n" + c.lower);
    EXPECT_TRUE(item.isEnabled);
    EXPECT_EQ(item.confidence, DetectionConfidence::confirmed);
    // The two lines span y 10 to 48, so the merged rectangle has to reach at least 2 px beyond
    // them, to 8 or less at the top and 50 or more at the bottom.
    EXPECT_LE(item.pixelRect.top(), 10.0 - 2);
    EXPECT_GE(item.pixelRect.bottom(), 48.0 + 2);
    // Nothing else is left covering the value.
    for (const auto &other : items)
        EXPECT_TRUE(other.id == item.id || other.ruleId == "nlp_entity")
            << c.name << " also " << qPrintable(other.ruleId);
}

// The phone case works only when glued: 1380013 and 8000 together make the 11 digits of a mainland
// number. Spaces in the names become underscores because GoogleTest accepts only letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Detection, WrappedValue,
    ::testing::Values(WrappedCase { "connection string", "postgres://admin:s3cr3t", "@db.internal:5432/app",
                          "database_uri", "postgres://admin:s3cr3t" },
        WrappedCase { "mainland mobile", u"手机 1380013"_qs, "8000", "cn_phone", "1380013" },
        WrappedCase { "jwt", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abc", "defghijklmnop",
            "jwt_token", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abc" }),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST(Detection, TailOfALongKeyWrappedPastItsMinimumIsMaskedAsTheKey)
{
    // Wrapped after 47 characters: the first line is a key on its own, and so is the whole.
    const QString tail = FakeSecrets::run(28, 2);
    const auto items = detectAll({ "team account key: " + FakeSecrets::anthropicKey(), tail });
    const auto keys = withRule(items, "openai_key");
    // Here the fragments stay two findings, unlike in the WrappedValue cases. The tail must carry
    // the key's rule and start masked, since nothing in it alone marks it as part of a key.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text, FakeSecrets::anthropicKey());
    EXPECT_EQ(keys[1].text, tail);
    for (const auto &key : keys)
        EXPECT_TRUE(key.isEnabled);
    EXPECT_TRUE(withRule(items, "high_entropy").empty());
}

TEST(Detection, TokenWrappedOverThreeLinesBecomesOneFinding)
{
    const QString upper = "jwt: eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkw";
    const QString middle = "IiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ.SflKxwRJSMeK";
    const QString lower = "KF2QT4fwpMeJf36POk6yJV_adQssw5c";
    const auto items = detectAll({ upper, middle, lower });
    const auto jwt = withRule(items, "jwt_token");
    ASSERT_EQ(jwt.size(), 1u);
    // mid(5) drops the label "jwt: ", which is not part of the token. The middle line has to be in
    // the finding too, so joining only pairs of lines would fail here.
    EXPECT_EQ(jwt[0].text, upper.mid(5) + "\n" + middle + "\n" + lower);
    EXPECT_TRUE(jwt[0].isEnabled);
    EXPECT_TRUE(withRule(items, "high_entropy").empty());
}

TEST(Detection, LineWhoseScanIsCutShortIsMaskedWhole)
{
    // Builds "a.a.a." and so on, 20000 characters long, to exhaust the scan limit for a line. The
    // ordinary lines around it show that the limit hits this line alone: both of their addresses
    // must still be found.
    QString dotted;
    for (int i = 0; i < 20000; ++i)
        dotted += i % 2 ? u'.' : u'a';
    const auto lines = stacked({ "mail ops@acme-corp.io", dotted, "cc li.na@acme-corp.cn" });
    const auto items = DetectionEngine::detect(lines, std::nullopt, {}, {}, false);
    EXPECT_EQ(withRule(items, "email").size(), 2u);
    const auto unscanned = withRule(items, "unscanned_line");
    ASSERT_EQ(unscanned.size(), 1u);
    EXPECT_EQ(unscanned[0].text, dotted);
    EXPECT_TRUE(unscanned[0].isEnabled);
    EXPECT_EQ(unscanned[0].confidence, DetectionConfidence::confirmed);
    // Since the scan did not finish, nobody knows where a secret might sit, so the mask has to
    // reach both ends of the line.
    const QRectF line = lines[1].pixelRect;
    EXPECT_LE(unscanned[0].pixelRect.left(), line.left());
    EXPECT_GE(unscanned[0].pixelRect.right(), line.right());
}

TEST(Detection, LongTokenWrappedOverManyLinesIsScannedAsOneLineOfTheirWork)
{
    // A 2 KB token over eleven lines glues into one line of the glued text, which costs the e-mail
    // pattern more than one recognised line may; glued, it may take the work of all eleven.
    const QString token = "eyJhbGciOiJSUzI1NiJ9.eyJ"
        + FakeSecrets::run(1900, 3, FakeSecrets::alphanumeric + "_-") + "." + FakeSecrets::run(86, 4);
    // The header prefix is 22 characters, so 178 characters of token fill the first line to 200,
    // the same width as the full lines that follow.
    std::vector<QString> texts { "Authorization: Bearer " + token.left(178) };
    for (qsizetype at = 178; at < token.size(); at += 200)
        texts.push_back(token.mid(at, 200));
    texts.push_back("Content-Type: application/json");
    const auto items = detectAll(texts);
    EXPECT_TRUE(withRule(items, "unscanned_line").empty());
    EXPECT_FALSE(withRule(items, "jwt_token").empty());
    // A finding that started unmasked would leave part of the token readable, so every finding is
    // checked, not just those of the token's rule.
    for (const auto &item : items)
        EXPECT_TRUE(item.isEnabled) << item.ruleId.toStdString();
}

TEST(Detection, HostsAndAddressesNeverComeFromTheGluedText)
{
    // Glued, the two lines read redis://u:p@10.0.0.1:6379; the address exists only in the glued text.
    const auto items = detectAll({ "redis://u:p@10.0", ".0.1:6379" });
    EXPECT_TRUE(withRule(items, "ipv4_with_port").empty());
    // The plain pass already found the upper line's part; the glued pass adds the lower line's part.
    const auto uri = withRule(items, "database_uri");
    // The two parts stay separate findings here, so the order matters: the upper line's part comes
    // first.
    ASSERT_EQ(uri.size(), 2u);
    EXPECT_EQ(uri[0].text, "redis://u:p@10.0");
    EXPECT_EQ(uri[1].text, ".0.1:6379");

    // Glued, a host name would start on the upper line; only the lower line's own one may be found.
    for (const auto &item : detectAll({ "redis://u:p", ".internal.lan" })) {
        // Finding no host name at all is accepted too; the check only rules out one that takes in
        // text from the upper line.
        if (item.ruleId == "hostname") {
            EXPECT_EQ(item.text, "internal.lan");
        }
    }
}

TEST(Detection, OnlyConfirmedFindingsStartMasked)
{
    const auto items = detectAll({ "retry after 9fK2mQ7xL1pZ8vR3tY6wN0bC", "build server build.acme-tools.io",
        "db host db01.corp", "mail ops@example.net" });
    const auto entropy = withRule(items, "high_entropy");
    ASSERT_EQ(entropy.size(), 1u);
    EXPECT_FALSE(entropy[0].isEnabled);
    EXPECT_EQ(entropy[0].confidence, DetectionConfidence::suspected);

    const auto hosts = withRule(items, "hostname");
    ASSERT_EQ(hosts.size(), 2u);
    for (const auto &host : hosts) {
        // Host names are split by how internal they look: db01.corp starts masked, while
        // build.acme-tools.io is only suspected and waits for the user to enable it.
        const bool internal = host.text == "db01.corp";
        EXPECT_EQ(host.isEnabled, internal) << qPrintable(host.text);
        EXPECT_EQ(
            host.confidence, internal ? DetectionConfidence::confirmed : DetectionConfidence::suspected);
    }

    const auto mails = withRule(items, "email");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].isEnabled);
}

TEST(Detection, WatchlistIgnoresTheCategorySwitches)
{
    // Three hits are expected: one Falcon in the first line and two in the second, ignoring case.
    // The term "x" occurs in the key's alphabet run but adds nothing, so one-character terms are
    // dropped.
    const std::vector<QString> texts
        = { "Project Falcon key sk-abcdefghijklmnopqrstuvwxyz0123", "falcon FALCON" };
    const std::vector<QString> watchlist = { "  Falcon  ", "x" };
    for (const AllowedCategories &categories :
        { AllowedCategories(std::nullopt), AllowedCategories(CategorySet {}),
            AllowedCategories(CategorySet { RedactCategory::network }) }) {
        const auto items = detectAll(texts, categories, watchlist);
        const auto watched = withRule(items, "watchlist");
        ASSERT_EQ(watched.size(), 3u);
        // The spaces around the term in the list are trimmed before it is matched and shown.
        EXPECT_EQ(watched[0].ruleName, u"关注列表: Falcon"_qs);
        EXPECT_EQ(watched[1].text, "falcon");
        EXPECT_EQ(watched[2].text, "FALCON");
        // Occurrences of one term get separate groups, even when they differ only in case.
        // Fragments of a single wrapped value share a group instead.
        EXPECT_NE(watched[1].matchGroupID, watched[2].matchGroupID);
        for (const auto &item : watched) {
            EXPECT_EQ(item.category, RedactCategory::custom);
            EXPECT_EQ(item.priority, 25);
            EXPECT_TRUE(item.isEnabled);
        }
        // No value means all categories are allowed, while an empty set allows none. The key is
        // therefore found only in the first round; the empty set and the network-only set both
        // suppress it.
        const bool secretsAllowed = !categories;
        EXPECT_EQ(withRule(items, "openai_key").size(), secretsAllowed ? 1u : 0u);
    }
}

TEST(Detection, EmptyCategorySetLeavesOnlyWatchlistFindings)
{
    // The input offers something for several detectors at once: an address, a phone number, names
    // and a QR code. All of them must stay silent, while "example" is still found inside the
    // address.
    const std::vector<DetectedBarcode> codes
        = { DetectedBarcode { "org.iso.QRCode", QRectF(0, 200, 60, 60), true } };
    const auto items
        = DetectionEngine::detect(stacked({ "mail ops@example.net, call 13800138000", "张伟 Alice Johnson" }),
            CategorySet {}, { "example" }, codes, false);
    // Without this the loop below would pass on an empty result and prove nothing.
    ASSERT_FALSE(items.empty());
    for (const auto &item : items)
        EXPECT_EQ(item.ruleId, "watchlist");
}

TEST(Detection, BarcodesAloneGiveBarcodeFindings)
{
    // A watchlist term with no recognised lines has nothing to match.
    EXPECT_TRUE(DetectionEngine::detect({}, std::nullopt, { "term" }, {}, false).empty());

    const std::vector<DetectedBarcode> codes
        = { DetectedBarcode { "org.iso.QRCode", QRectF(0, 0, 60, 60), true },
              DetectedBarcode { "org.iso.Code128", QRectF(100, 0, 200, 40), false } };
    auto items = DetectionEngine::detect({}, std::nullopt, {}, codes, false);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, u"二维码"_qs);
    EXPECT_EQ(items[0].syntheticText, "QR");
    EXPECT_EQ(items[1].text, u"条码"_qs);
    EXPECT_EQ(items[1].syntheticText, "||||");
    // A barcode keeps its rectangle unchanged, whereas the wrapped text findings above are widened
    // by a margin.
    EXPECT_TRUE(exactlyEqual(items[1].pixelRect, codes[1].pixelRect));
    for (const auto &item : items) {
        EXPECT_TRUE(item.isEnabled);
        EXPECT_EQ(item.priority, 17);
        EXPECT_EQ(item.category, RedactCategory::generalPII);
    }
    // Barcodes count as general personal data, so allowing only developer secrets removes them.
    EXPECT_TRUE(
        DetectionEngine::detect({}, CategorySet { RedactCategory::devSecret }, {}, codes, false).empty());
}

TEST(Detection, EveryFindingHasAGroupAndFragmentsShareOne)
{
    // Lines far apart: the fragments of the wrapped number stay separate findings of one group.
    std::vector<OCRTextLine> lines = stacked({ u"手机 1380013"_qs, "8000" });
    // The second line now starts 372 px below the end of the first. The texts are still glued, so
    // the number is recognised, but the rectangles are too far apart to merge.
    lines[1].pixelRect.moveTop(400);
    const auto items = DetectionEngine::detect(lines, std::nullopt, {}, {}, false);
    const auto phone = withRule(items, "cn_phone");
    ASSERT_EQ(phone.size(), 2u);
    ASSERT_TRUE(phone[0].matchGroupID.has_value());
    EXPECT_EQ(phone[0].matchGroupID, phone[1].matchGroupID);
    // Sharing the replacement text keeps the two parts of one number consistent after redaction.
    EXPECT_EQ(phone[0].syntheticText, phone[1].syntheticText);
    for (const auto &item : items)
        EXPECT_TRUE(item.matchGroupID.has_value());
}

TEST(Detection, KeepEdgesChangesOnlySyntheticTexts)
{
    const auto lines = stacked({ "card 4242 4242 4242 4242", "mail ops@example.net" });
    const auto off = DetectionEngine::detect(lines, std::nullopt, {}, {}, false);
    const auto on = DetectionEngine::detect(lines, std::nullopt, {}, {}, true);
    // Both runs are compared index by index, so the option must not change the number, order or
    // rectangles of the findings either.
    ASSERT_EQ(off.size(), on.size());
    for (size_t i = 0; i < off.size(); ++i) {
        EXPECT_EQ(off[i].ruleId, on[i].ruleId);
        EXPECT_EQ(off[i].text, on[i].text);
        EXPECT_TRUE(exactlyEqual(off[i].pixelRect, on[i].pixelRect));
    }
    const auto card = withRule(on, "credit_card");
    ASSERT_EQ(card.size(), 1u);
    // With the option on, the last four digits and the spacing survive: 4242 4242 4242 4242 keeps
    // only its final 4242.
    EXPECT_EQ(card[0].syntheticText, u"•••• •••• •••• 4242"_qs);
}

TEST(Detection, AWithinLineAddressFoundByBothPassesSurvivesOnce)
{
    // The phone wrap makes the glued text differ, so the e-mail is found twice; one survives.
    const auto items = detectAll({ u"联系 ops@example.net 手机 1380013"_qs, "8000" });
    EXPECT_EQ(withRule(items, "email").size(), 1u);
}

TEST(Detection, WatchlistTermInsideAnAddressLeavesTheAddressMasked)
{
    const auto items = detectAll({ "mail: alice@acme.io" }, std::nullopt, { "acme" });
    const auto email = withRule(items, "email");
    ASSERT_EQ(email.size(), 1u);
    EXPECT_EQ(email[0].text, "alice@acme.io");
    EXPECT_TRUE(email[0].isEnabled);
    const auto term = withRule(items, "watchlist");
    ASSERT_EQ(term.size(), 1u);
    // The overlap is allowed to stand. If the shorter term replaced the address, "alice@" and
    // ".io" would be left readable.
    EXPECT_EQ(term[0].text, "acme");
}

struct CodeLikeCase
{
    const char16_t *text;
    bool codeLike;
};

TEST(Detection, CodeLikeLinesGetNoNames)
{
    // Blank lines count as code-like. Capital Latin letters alone do too, as in "ALICE JOHNSON",
    // but Chinese characters on the same line turn that off, as "张伟 ALICE" shows. Ordinary
    // punctuation, as in "Hi, Bob.", does not make a line code.
    const std::vector<CodeLikeCase> cases = { { u"", true }, { u"   ", true }, { u"url: https://x", true },
        { u"a = b", true }, { u"if (x) {", true }, { u"done;", true }, { u"import os", true },
        { u"class Foo", true }, { u"ALICE JOHNSON", true }, { u"Alice Johnson", false },
        { u"张伟 ALICE", false }, { u"#!/bin/**", true }, { u"Hi, Bob.", false } };
    for (const auto &c : cases)
        EXPECT_EQ(DetectionEngine::isCodeLikeLine(QString::fromUtf16(c.text)), c.codeLike)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Detection, ConfidenceByOrigin)
{
    // The item is stored as confirmed, yet several rules below must come out as suspected, so the
    // result has to follow from the rule and not from the stored value. One item is reused, with
    // only its rule or text changed between checks.
    DetectedSensitiveItem item { QUuid::createUuid(), "", "", RedactCategory::custom, "db01", "", QRectF(),
        true, 0, std::nullopt, DetectionConfidence::confirmed };
    const std::vector<std::pair<QString, DetectionConfidence>> cases = { { "high_entropy",
                                                                             DetectionConfidence::suspected },
        { "nlp_entity", DetectionConfidence::suspected }, { "semantic_llm", DetectionConfidence::suspected },
        { "hostname", DetectionConfidence::confirmed }, // a single-label name is internal
        { "watchlist", DetectionConfidence::confirmed }, { "manual", DetectionConfidence::confirmed },
        { "email", DetectionConfidence::confirmed } };
    for (const auto &[ruleId, expected] : cases) {
        item.ruleId = ruleId;
        EXPECT_EQ(DetectionEngine::confidence(item), expected) << qPrintable(ruleId);
    }
    // For host names the text decides as well: "db01" was confirmed above, while this dotted
    // public-looking name is only suspected.
    item.ruleId = "hostname";
    item.text = "build.acme.io";
    EXPECT_EQ(DetectionEngine::confidence(item), DetectionConfidence::suspected);
}

TEST(Detection, SemanticSuggestionsAvoidWhatIsAlreadyFound)
{
    const auto lines = stacked({ "Project Falcon ships with Falcon tools", "codename Heron" });
    // The rectangle covers the whole second line, which stacked places at y 30 to 48 and which is
    // 112 px wide from x 10. That is why "codename" is rejected although its text differs from
    // "Heron".
    const std::vector<DetectedSensitiveItem> existing
        = { DetectedSensitiveItem { QUuid::createUuid(), "watchlist", "", RedactCategory::custom, "Heron", "",
            QRectF(0, 30, 500, 18), true, 25, QUuid::createUuid(), DetectionConfidence::confirmed } };
    const auto made = DetectionEngine::itemsFromSemanticSuggestions(
        { { " falcon ", " internal codename " }, { "Heron", "" }, { "x", "too short" }, { "codename", "" } },
        lines, existing);
    // "falcon" twice in line 1: the second occurrence has the same text, ignoring case, and is skipped;
    // "Heron" is already a finding; "codename" lies under the existing finding's rectangle.
    ASSERT_EQ(made.size(), 1u);
    // The suggestion arrives as " falcon ", is trimmed and matched without regard to case, and the
    // finding takes the spelling seen on screen. The reason is trimmed too before it goes into the
    // rule name.
    EXPECT_EQ(made[0].text, "Falcon");
    EXPECT_EQ(made[0].ruleName, u"语义建议: internal codename"_qs);
    // Suggestions start unmasked, so the user has to enable them.
    EXPECT_FALSE(made[0].isEnabled);
    EXPECT_EQ(made[0].confidence, DetectionConfidence::suspected);
    EXPECT_EQ(made[0].priority, 7);
}

} // namespace
