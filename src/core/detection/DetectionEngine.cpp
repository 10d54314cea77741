// The detection pipeline: from recognised lines and barcodes to graded findings.
#include "detection/DetectionEngine.h"
#include "detection/DetectionEngineMisreads.h"

#include <algorithm>
#include <iterator>

#include <QFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include "model/Geometry.h"
#include "rules/PublicDomainAllowlist.h"
#include "rules/SensitiveRuleEngine.h"
#include "text/Text.h"

namespace DetectionEngine {
namespace {

// Only these rules may use the glued text: their values are what a line wrap breaks apart. Host names,
// IP addresses and private-key blocks would only gain false joins from it.
bool isGlueEligible(const QString &ruleId)
{
    // Built once, on the first call. C++ guarantees that initialising a local static is
    // thread-safe, which matters because the glued pass in detect() calls this from a worker
    // thread.
    static const QSet<QString> ids = { "jwt_token", "openai_key", "github_token", "aws_access_key",
        "stripe_key", "slack_token", "google_api_key", "bearer_token", "credit_card", "iban", "bank_account",
        "cn_phone", "e164_phone", "cn_id_card", "us_ssn", "labeled_id", "email", "database_uri" };
    return ids.contains(ruleId);
}

// These ids are assigned in this file. confidence() compares against the semantic one and grades
// it suspected, while watchlist and barcode items fall through to confirmed.
const QString kWatchlistRuleId = QStringLiteral("watchlist");
const QString kBarcodeRuleId = QStringLiteral("barcode");
const QString kSemanticRuleId = QStringLiteral("semantic_llm");

// A finding's rectangle around a range of one line: a little taller than the glyphs, so that ascenders
// and descenders are covered.
QRectF grownRect(const QRectF &rect, double horizontal)
{
    return Geometry::insetBy(rect, -horizontal, -2.0);
}

// Turns each match into one item per line that each of its pieces touches, so a value wrapped over
// two lines gives two rectangles. Offsets in the pieces count UTF-16 units of aggregation.text, so
// the aggregation must be the one the matches were found in.
std::vector<DetectedSensitiveItem> itemsFrom(
    const std::vector<PiecedMatch> &matches, const Aggregation &aggregation, bool preserveOriginalFragments)
{
    std::vector<DetectedSensitiveItem> items;
    for (const PiecedMatch &pieced : matches) {
        const RuleMatch &match = pieced.match;
        // Drawn once per match, outside the loops over pieces and spans: all fragments of one
        // value share this group and the same synthetic replacement, while each item still gets an
        // id of its own.
        const QUuid group = QUuid::createUuid();
        const QString synthetic = SensitiveRuleEngine::generateSynthetic(
            match.matchedString, match.rule.id, preserveOriginalFragments);
        for (const TextRange &piece : pieced.pieces) {
            const qsizetype location = piece.start;
            const qsizetype end = piece.end;
            // A piece that does not fit the text is skipped rather than clamped. The other pieces
            // of the same match still produce their items.
            if (location < 0 || end < location || end > aggregation.text.size())
                continue;
            // Spans are in text order and do not overlap: start at the first one that ends after the
            // piece starts, stop at the first one that starts after it ends.
            const auto first = std::partition_point(aggregation.spans.begin(), aggregation.spans.end(),
                [&](const LineSpan &span) { return span.utf16End <= location; });
            // With spans [0,10) and [11,20) and a piece [8,14), the search lands on the first span
            // and cuts out [8,10). The next span gives [11,14), and the separator at 10 belongs to
            // no line and gets no rectangle.
            for (auto span = first; span != aggregation.spans.end() && span->utf16Start < end; ++span) {
                const qsizetype lo = std::max(span->utf16Start, location);
                const qsizetype hi = std::min(span->utf16End, end);
                // An empty piece inside a span arrives here with lo equal to hi and yields no
                // item.
                if (lo >= hi)
                    continue;
                const OCRTextLine &line = span->line;
                // Subtracting the span's start makes the offsets local to the line: 11 to 14 in a
                // span starting at 11 becomes 0 to 3. The range that comes back, not lo and hi, is
                // used for both the rectangle and the stored text, so the two agree.
                const auto range
                    = Text::characterRange(line.text, lo - span->utf16Start, hi - span->utf16Start);
                if (!range)
                    continue;
                const QRectF rect = interpolatedRect(*range, line.text, line.pixelRect, line.utf16MinX);
                // The stored text is the fragment on this line, not the whole matched string. The
                // rectangle is widened sideways by 1.0 only when the line has no utf16MinX.
                items.push_back(DetectedSensitiveItem { QUuid::createUuid(), match.rule.id, match.rule.name,
                    match.rule.category, line.text.mid(range->start, range->length()), synthetic,
                    grownRect(rect, line.utf16MinX ? 0.0 : 1.0), true, match.rule.priority, group,
                    DetectionConfidence::confirmed });
            }
        }
    }
    return items;
}

// For matches that have not been split into pieces: wraps them with asPieced and takes the same
// path as above.
std::vector<DetectedSensitiveItem> itemsFrom(
    std::vector<RuleMatch> matches, const Aggregation &aggregation, bool preserveOriginalFragments)
{
    return itemsFrom(asPieced(std::move(matches)), aggregation, preserveOriginalFragments);
}

std::vector<DetectedSensitiveItem> nlpItems(const std::vector<OCRTextLine> &lines,
    const AllowedCategories &allowedCategories, bool preserveOriginalFragments)
{
    std::vector<DetectedSensitiveItem> items;
    for (const OCRTextLine &line : lines) {
        if (isCodeLikeLine(line.text))
            continue;
        const auto matches = SensitiveRuleEngine::findNLPMatches(line.text, {}, allowedCategories);
        if (matches.empty())
            continue;
        // The matches are offsets into this one line, so a one-line aggregation is built just to
        // map them back to rectangles. Using the aggregation of all lines here would place them on
        // the wrong text.
        const auto found = itemsFrom(matches, aggregate({ line }, QString()), preserveOriginalFragments);
        items.insert(items.end(), found.begin(), found.end());
    }
    return items;
}

std::vector<DetectedSensitiveItem> watchlistItems(
    const std::vector<OCRTextLine> &lines, const std::vector<QString> &terms, bool preserveOriginalFragments)
{
    std::vector<QString> kept;
    for (const QString &term : terms) {
        QString trimmed = Text::trimmedWhitespaceAndNewlines(term);
        // Length is counted after trimming and in characters, not UTF-16 units: " a " is dropped
        // and "ab" is kept.
        if (Text::characterCount(trimmed) >= 2)
            kept.push_back(std::move(trimmed));
    }
    std::vector<DetectedSensitiveItem> items;
    if (kept.empty() || lines.empty())
        return items;

    for (const OCRTextLine &line : lines) {
        // Terms are searched independently, so two terms that match the same text each add an item
        // with its own group. detect() resolves such overlaps afterwards.
        for (const QString &term : kept) {
            for (const TextRange &range : WatchlistMatcher::ranges(term, line.text)) {
                const QString text = line.text.mid(range.start, range.length());
                const QRectF rect = interpolatedRect(range, line.text, line.pixelRect, line.utf16MinX);
                items.push_back(DetectedSensitiveItem { QUuid::createUuid(), kWatchlistRuleId,
                    QStringLiteral("关注列表: ") + term, RedactCategory::custom, text,
                    SensitiveRuleEngine::generateSynthetic(text, kWatchlistRuleId, preserveOriginalFragments),
                    grownRect(rect, 1.0), true, 25, QUuid::createUuid(), DetectionConfidence::confirmed });
            }
        }
    }
    return items;
}

std::vector<DetectedSensitiveItem> barcodeItems(
    const std::vector<DetectedBarcode> &barcodes, const AllowedCategories &allowedCategories)
{
    std::vector<DetectedSensitiveItem> items;
    // Barcodes have no category of their own and follow the general PII switch: when that is not
    // allowed, none are reported.
    if (!isAllowed(allowedCategories, RedactCategory::generalPII))
        return items;
    for (const DetectedBarcode &barcode : barcodes) {
        const QString label = barcode.isQR ? QStringLiteral("二维码") : QStringLiteral("条码");
        items.push_back(DetectedSensitiveItem { QUuid::createUuid(), kBarcodeRuleId, label,
            RedactCategory::generalPII, label, barcode.isQR ? QStringLiteral("QR") : QStringLiteral("||||"),
            barcode.pixelRect, true, 17, QUuid::createUuid(), DetectionConfidence::confirmed });
    }
    return items;
}

// Adds at the end and keeps the order of both lists, which detect() relies on for de-duplication
// ties. The elements are moved out, so the caller must not read `from` afterwards.
void append(std::vector<DetectedSensitiveItem> &to, std::vector<DetectedSensitiveItem> &&from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

bool containsIgnoringCase(const QString &haystack, const QString &needle)
{
    // QString::contains() returns true for an empty needle. Without this check, an existing item
    // with empty text would make every suggestion look already covered.
    if (needle.isEmpty())
        return false;
    return Text::lowercased(haystack).contains(Text::lowercased(needle));
}

} // namespace

std::vector<DetectedSensitiveItem> detect(const std::vector<OCRTextLine> &lines,
    const AllowedCategories &allowedCategories, const std::vector<QString> &watchlist,
    const std::vector<DetectedBarcode> &barcodes, bool preserveOriginalFragments)
{
    if (lines.empty() && barcodes.empty())
        return {};

    std::vector<DetectedSensitiveItem> items;
    if (!lines.empty()) {
        // The two texts have different offsets. Matches found in one must be mapped back through
        // that same aggregation, which is why plain and glued results stay in separate lists until
        // they have become items.
        const Aggregation plain = aggregate(lines, QStringLiteral("\n"));
        const Aggregation glued = aggregateGluingContinuations(lines);
        const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();

        // The glued pass and name tagging do not depend on the plain pass: they run on other threads
        // while this one scans the plain text. Everything they touch is immutable or per thread, and
        // their findings are appended in the same order as if they had run one after the other.
        QFuture<std::vector<RuleMatch>> gluedMatches;
        // When gluing changed nothing, a second scan would only repeat the first. The future then
        // stays default-constructed, which the isValid() check further down relies on.
        if (glued.text != plain.text) {
            // The lambda captures by reference, so its result has to be collected before the
            // locals of this block go out of scope.
            gluedMatches = QtConcurrent::run([&] {
                // Where two recognised lines were glued, so that a glued line gets the work of all of them.
                std::vector<qsizetype> joins;
                for (size_t i = 1; i < glued.spans.size(); ++i) {
                    // A span that starts exactly where the previous one ends was joined without a
                    // separator. Spans [0,40), [40,60) and [61,80) give a single join at 40.
                    if (glued.spans[i].utf16Start == glued.spans[i - 1].utf16End)
                        joins.push_back(glued.spans[i].utf16Start);
                }
                auto matches = engine.findMatches(glued.text, allowedCategories, false, joins);
                endPhoneNumbersWithTheirRow(matches, glued);
                // A glued line whose scan was cut short is masked whole, like a line of the plain text.
                std::erase_if(matches, [](const RuleMatch &m) {
                    return !isGlueEligible(m.rule.id)
                        && m.rule.id != SensitiveRuleEngine::kUnscannedLineRuleId;
                });
                continuePastSpaces(matches, glued.text);
                return matches;
            });
        }
        QFuture<std::vector<DetectedSensitiveItem>> names = QtConcurrent::run(
            [&] { return nlpItems(lines, allowedCategories, preserveOriginalFragments); });

        // What the rules would have found had the recognizer read a separator, a space or a key block's
        // boundary right is added to what they found.
        std::vector<RuleMatch> plainMatches = engine.findMatches(plain.text, allowedCategories, true);
        endPhoneNumbersWithTheirRow(plainMatches, plain);
        // Each of the next passes receives plainMatches with the additions of the passes before
        // it, so changing their order changes what the later ones are told has been found.
        std::vector<RuleMatch> separators = lookAlikeSeparatorMatches(plain, plainMatches, allowedCategories);
        std::move(separators.begin(), separators.end(), std::back_inserter(plainMatches));
        std::vector<RuleMatch> identifiers
            = lookAlikeIdentifierMatches(plain, plainMatches, allowedCategories);
        std::move(identifiers.begin(), identifiers.end(), std::back_inserter(plainMatches));
        std::vector<RuleMatch> fields = labelledFieldMatches(plain, plainMatches, allowedCategories);
        std::move(fields.begin(), fields.end(), std::back_inserter(plainMatches));
        // Runs after the three passes above so that the matches they added are extended too.
        continuePastSpaces(plainMatches, plain.text);
        // Computed while plainMatches is still intact, but held apart and appended only after the
        // wrapped-value steps, which therefore never see the key blocks.
        std::vector<PiecedMatch> keyBlocks = privateKeyBlocks(plain, plainMatches, allowedCategories);
        std::vector<RuleMatch> gluedFound;
        // result() blocks until the worker has finished. The token pass below needs the glued
        // matches, so this is the latest point to wait for them.
        if (gluedMatches.isValid())
            gluedFound = gluedMatches.result();
        std::vector<PiecedMatch> tokens
            = lookAlikeTokenMatches(plain, plainMatches, glued, gluedFound, allowedCategories);
        // plainMatches is moved from here and must not be read again; the key block and token
        // passes had to come first.
        std::vector<PiecedMatch> plainPieced = asPieced(std::move(plainMatches));
        std::move(tokens.begin(), tokens.end(), std::back_inserter(plainPieced));
        std::vector<PiecedMatch> gluedPieced = asPieced(std::move(gluedFound));
        continueWrappedValues(plainPieced, plain, gluedPieced, glued);
        continueWrappedValuesUpwards(plainPieced, plain);
        // Receives plainPieced as the two calls above left it, so the order of these three calls
        // matters.
        continueWrappedValues(gluedPieced, glued, plainPieced, plain);
        std::move(keyBlocks.begin(), keyBlocks.end(), std::back_inserter(plainPieced));

        append(items, itemsFrom(plainPieced, plain, preserveOriginalFragments));
        append(items, itemsFrom(gluedPieced, glued, preserveOriginalFragments));
        // Waits for the name tagging if it is still running. Collecting it here, not when it
        // finishes, keeps the order of items independent of thread timing.
        append(items, names.result());
        append(items, watchlistItems(lines, watchlist, preserveOriginalFragments));
    }
    // Outside the block above, so an image with barcodes and no text still gets its findings.
    append(items, barcodeItems(barcodes, allowedCategories));

    // The order built above (plain, glued, names, watchlist, barcodes) decides de-duplication ties.
    items = mergeAdjacentItems(deduplicateByOverlap(items), 12.0);

    // The builders above mark their items confirmed and enabled; this pass replaces both values.
    // An nlp_entity item, for example, ends up suspected and switched off.
    for (DetectedSensitiveItem &item : items) {
        item.confidence = confidence(item);
        item.isEnabled = item.confidence == DetectionConfidence::confirmed;
    }
    return items;
}

DetectionConfidence confidence(const DetectedSensitiveItem &item)
{
    const QString &ruleId = item.ruleId;
    if (ruleId == u"high_entropy" || ruleId == u"nlp_entity" || ruleId == kSemanticRuleId)
        return DetectionConfidence::suspected;
    // The only rule whose grade depends on the text found: an internal host name is confirmed, any
    // other is merely suspected.
    if (ruleId == u"hostname") {
        return PublicDomainAllowlist::isInternal(item.text) ? DetectionConfidence::confirmed
                                                            : DetectionConfidence::suspected;
    }
    return DetectionConfidence::confirmed;
}

bool isCodeLikeLine(const QString &text)
{
    const QString trimmed = Text::trimmedPlain(text);
    // Blank lines count as code, so nlpItems() skips them without a check of its own.
    if (trimmed.isEmpty())
        return true;
    if (trimmed.contains(u"://") || trimmed.contains(u'=') || trimmed.contains(u'{')
        || trimmed.contains(u';'))
        return true;
    if (trimmed.startsWith(u"import ") || trimmed.startsWith(u"func ") || trimmed.startsWith(u"class "))
        return true;

    const auto characters = Text::characters(trimmed);
    qsizetype letters = 0;
    bool allUppercase = true;
    qsizetype symbols = 0;
    for (QStringView character : characters) {
        if (Text::isLetter(character)) {
            ++letters;
            // Upper-case means: changed by lower-casing, unchanged by upper-casing. Letters without case
            // (CJK ideographs) are therefore not upper-case.
            const QString c = character.toString();
            if (c.toLower() == c || c.toUpper() != c)
                allUppercase = false;
        } else if (!Text::isNumber(character) && !Text::isWhiteSpaceCharacter(character)) {
            ++symbols;
        }
    }
    // Digits, spaces and symbols do not affect the flag: "API 42" is code-like. A line without
    // letters, such as "12345", leaves the flag true, hence the check on the letter count.
    if (letters > 0 && allUppercase)
        return true;
    // Whitespace and digits count in the total but not as symbols. "a-b-c" has 2 symbols in 5
    // characters, 0.4, and is code-like; "a-b cd" has 1 in 6, about 0.17, and is not.
    return double(symbols) / double(std::max<qsizetype>(qsizetype(characters.size()), 1)) > 0.28;
}

// Suggestions carry only text, so each one is searched for in the recognised lines to get a
// position. One that occurs in no single line produces nothing.
std::vector<DetectedSensitiveItem> itemsFromSemanticSuggestions(
    const std::vector<SemanticSuggestion> &suggestions, const std::vector<OCRTextLine> &lines,
    const std::vector<DetectedSensitiveItem> &existing)
{
    std::vector<DetectedSensitiveItem> made;
    for (const SemanticSuggestion &suggestion : suggestions) {
        const QString text = Text::trimmedWhitespaceAndNewlines(suggestion.text);
        const qsizetype length = Text::characterCount(text);
        if (length < 2 || length > 80)
            continue;
        const bool alreadyCovered = std::any_of(existing.begin(), existing.end(), [&](const auto &item) {
            return containsIgnoringCase(item.text, text) || containsIgnoringCase(text, item.text);
        });
        if (alreadyCovered)
            continue;

        const QString reason = Text::trimmedWhitespaceAndNewlines(suggestion.reason);
        const QString ruleName
            = reason.isEmpty() ? QStringLiteral("语义建议") : QStringLiteral("语义建议: ") + reason;
        for (const OCRTextLine &line : lines) {
            for (const TextRange &range : WatchlistMatcher::ranges(text, line.text)) {
                const QString found = line.text.mid(range.start, range.length());
                const QRectF rect
                    = grownRect(interpolatedRect(range, line.text, line.pixelRect, line.utf16MinX), 1.0);
                // The floor of 1.0 keeps the threshold below from shrinking to nothing for a
                // degenerate rectangle. For an area of 400, an overlap of 250 exceeds half and
                // rejects the candidate, while 150 does not.
                const double newArea = std::max(Geometry::area(rect), 1.0);
                const bool overlapsExisting = std::any_of(
                    existing.begin(), existing.end(), [&](const auto &item) {
                        // Must come before the next line, which dereferences the intersection and
                        // so needs one to exist.
                        if (!Geometry::intersects(item.pixelRect, rect))
                            return false;
                        return Geometry::area(*Geometry::intersection(item.pixelRect, rect)) > 0.5 * newArea;
                    });
                const bool madeBefore = std::any_of(made.begin(), made.end(),
                    [&](const auto &item) { return Text::lowercased(item.text) == Text::lowercased(found); });
                if (overlapsExisting || madeBefore)
                    continue;
                // These items do not pass through the grading loop of detect(), so their final
                // grade is set here. It agrees with what confidence() returns for this rule id.
                made.push_back(DetectedSensitiveItem { QUuid::createUuid(), kSemanticRuleId, ruleName,
                    RedactCategory::custom, found, QStringLiteral("••••••••"), rect, false, 7,
                    QUuid::createUuid(), DetectionConfidence::suspected });
            }
        }
    }
    return made;
}

} // namespace DetectionEngine
