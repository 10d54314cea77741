// Choosing one reading per recognised line and merging the two recognition passes. The rules favour
// readings that carry Chinese characters, digits and the markers of secrets and contact data, because a
// misread secret is a leaked secret.
#include "recognition/OCRService.h"

#include <algorithm>

#include "model/Geometry.h"
#include "text/Regex.h"
#include "text/Text.h"

namespace {

// The Base64url form of '{"' followed by a letter begins every encoded JWT header.
constexpr QStringView kJWTHeaderPrefix = u"eyJ";

bool isCJKScalar(char32_t scalar)
{
    return scalar >= 0x4E00 && scalar <= 0x9FFF;
}

const Regex &mainlandMobileRegex()
{
    static const Regex regex = *Regex::compile(QStringLiteral("1[3-9]\\d{9}"));
    return regex;
}

qsizetype numberCharacterCount(const QString &text)
{
    qsizetype count = 0;
    for (QStringView character : Text::characters(text)) {
        if (Text::isNumber(character))
            ++count;
    }
    return count;
}

double rectArea(const QRectF &r)
{
    return Geometry::area(r.normalized());
}

} // namespace

bool OCRService::containsCJK(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every scalar of the block is a single BMP code unit, so surrogates can be skipped.
        if (isCJKScalar(text[i].unicode()))
            return true;
    }
    return false;
}

bool OCRService::isHighValueOCR(const QString &text)
{
    if (text.contains(u'@') || text.contains(u"://") || text.contains(kJWTHeaderPrefix))
        return true;
    // OpenAI secret keys, GitHub classic tokens, AWS long-term access key ids.
    if (text.contains(u"sk-") || text.contains(u"ghp_") || text.contains(u"AKIA"))
        return true;
    if (mainlandMobileRegex().search(text))
        return true;
    return numberCharacterCount(text) > 10;
}

int OCRService::lineScore(const QString &text)
{
    int score = 0;
    for (QStringView character : Text::characters(text)) {
        if (Text::isNumber(character))
            score += 3;
        if (character.size() == 1) {
            const char16_t u = character[0].unicode();
            const bool asciiLetter = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
            if (asciiLetter || u == u'@' || u == u':' || u == u'.' || u == u'_' || u == u'-')
                score += 1;
        }
    }
    Text::forEachScalar(text, [&](char32_t scalar) {
        if (isCJKScalar(scalar))
            score += 6;
    });
    if (text.contains(kJWTHeaderPrefix))
        score += 20;
    if (text.contains(u'@'))
        score += 12;
    if (text.contains(u"://"))
        score += 12;
    if (mainlandMobileRegex().search(text))
        score += 20;
    return score;
}

bool OCRService::preferLine(const OCRTextLine &candidate, const OCRTextLine &current)
{
    const bool candidateCJK = containsCJK(candidate.text);
    const bool currentCJK = containsCJK(current.text);
    if (candidateCJK != currentCJK) {
        const QString &cjk = candidateCJK ? candidate.text : current.text;
        const QString &other = candidateCJK ? current.text : candidate.text;
        const bool otherWins = isHighValueOCR(other) && !isHighValueOCR(cjk);
        return candidateCJK ? !otherWins : otherWins;
    }
    const int candidateScore = lineScore(candidate.text);
    const int currentScore = lineScore(current.text);
    if (candidateScore != currentScore)
        return candidateScore > currentScore;
    return Text::characterCount(candidate.text) > Text::characterCount(current.text);
}

std::optional<std::size_t> OCRService::pickCandidate(const std::vector<QString> &topCandidates)
{
    const std::size_t count = std::min<std::size_t>(topCandidates.size(), 8);
    if (count == 0)
        return std::nullopt;

    std::optional<std::size_t> best;
    int bestScore = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!containsCJK(topCandidates[i]))
            continue;
        const int score = lineScore(topCandidates[i]);
        if (!best || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (!best)
        return 0;
    const QString &first = topCandidates[0];
    if (containsCJK(first) || isHighValueOCR(first))
        return 0;
    return best;
}

bool OCRService::isSameLine(const QRectF &a, const QRectF &b)
{
    const auto common = Geometry::intersection(a, b);
    if (!common || common->width() <= 0 || common->height() <= 0)
        return false;
    const QRectF x = a.normalized();
    const QRectF y = b.normalized();
    const double smallerArea = std::min(rectArea(x), rectArea(y));
    if (smallerArea > 0 && rectArea(*common) / smallerArea >= 0.4)
        return true;
    const double vertical = std::min(x.bottom(), y.bottom()) - std::max(x.top(), y.top());
    const double horizontal = std::min(x.right(), y.right()) - std::max(x.left(), y.left());
    return vertical > 0.6 * std::min(x.height(), y.height())
        && horizontal > 0.4 * std::min(x.width(), y.width());
}

std::vector<OCRTextLine> OCRService::mergePasses(
    const std::vector<OCRTextLine> &first, const std::vector<OCRTextLine> &second)
{
    const auto byTopEdge = [](const OCRTextLine &l, const OCRTextLine &r) {
        return l.pixelRect.normalized().top() < r.pixelRect.normalized().top();
    };

    std::vector<OCRTextLine> pool;
    pool.reserve(first.size() + second.size());
    pool.insert(pool.end(), first.begin(), first.end());
    pool.insert(pool.end(), second.begin(), second.end());
    std::stable_sort(pool.begin(), pool.end(), byTopEdge);

    std::vector<OCRTextLine> result;
    std::vector<OCRTextLine> remaining;
    std::vector<QRectF> readings; // the boxes of every reading merged into the current line so far
    while (!pool.empty()) {
        OCRTextLine current = std::move(pool.front());
        remaining.clear();
        readings.assign(1, current.pixelRect);
        for (std::size_t i = 1; i < pool.size(); ++i) {
            OCRTextLine &other = pool[i];
            // A line is merged only into a group of readings of its own physical line: it must be the same
            // line as each of them, not merely as the box of a winner that reaches further. Otherwise a
            // larger winning box swallows the next line, and that line's text is lost to detection.
            const bool sameAsAll = std::all_of(readings.begin(), readings.end(),
                [&](const QRectF &reading) { return isSameLine(reading, other.pixelRect); });
            if (!sameAsAll) {
                remaining.push_back(std::move(other));
                continue;
            }
            readings.push_back(other.pixelRect);
            if (preferLine(other, current))
                current = std::move(other);
        }
        result.push_back(std::move(current));
        pool.swap(remaining);
    }
    std::stable_sort(result.begin(), result.end(), byTopEdge);
    return result;
}
