// Joining recognised lines into one searchable text, and deciding where a line wrap broke a token
// (connection URI, JWT, phone number, e-mail address, vendor-prefixed secret) so that the two halves
// are joined without a line break.

#include "detection/DetectionEngine.h"

#include <algorithm>
#include <optional>

#include <QStringList>

#include "rules/SensitiveRuleEngine.h"
#include "text/Regex.h"

namespace DetectionEngine {
namespace {

// Callers keep the result in a function-local static, so each pattern is compiled once.
Regex compileOrDie(const QString &pattern)
{
    auto regex = Regex::compile(pattern);
    if (!regex)
        qFatal("invalid built-in pattern: %s", qPrintable(pattern));
    return std::move(*regex);
}

bool isOneOf(QStringView character, QStringView singles)
{
    return character.size() == 1 && singles.contains(character.front());
}

// White space, like every character class, is decided by a character's first scalar.
bool containsWhiteSpaceCharacter(QStringView text)
{
    const auto characters = Text::characters(text);
    return std::any_of(characters.begin(), characters.end(), Text::isWhiteSpaceCharacter);
}

bool isASCIICharacter(QStringView character)
{
    return !character.isEmpty()
        && std::all_of(character.begin(), character.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The Base64url encoding of an opening brace, a double quote and a letter begins with these three
// characters, whatever the letter: the usual start of an encoded JWT header (and of its payload).
constexpr QStringView jwtHeaderStart = u"eyJ";

// Vendor key prefixes in the order the prefix pattern tries them. The project and Anthropic prefixes
// begin with the plain OpenAI one, so they must be tested before it.
constexpr QStringView openAIProjectPrefix = u"sk-proj-";
constexpr QStringView anthropicPrefix = u"sk-ant-";
constexpr QStringView openAIPrefix = u"sk-";
constexpr QStringView gitHubClassicPrefix = u"ghp_";
constexpr QStringView gitHubOAuthPrefix = u"gho_";
constexpr QStringView gitHubFineGrainedPrefix = u"github_pat_";
constexpr QStringView awsAccessKeyPrefix = u"AKIA";

// The vendor-prefixed secret a line ends in: where it starts, its prefix (the first in the order above
// that it begins with) and its length in characters.
struct PrefixedSecret
{
    qsizetype start = 0;
    QStringView prefix;
    qsizetype length = 0;
};

std::optional<PrefixedSecret> prefixedSecretAtEnd(const QString &line)
{
    static const Regex prefixed
        = compileOrDie(QStringLiteral("(?:%1|%2|%3|%4|%5|%6|%7)[A-Za-z0-9_-]*$")
                           .arg(openAIProjectPrefix, anthropicPrefix, openAIPrefix, gitHubClassicPrefix,
                               gitHubOAuthPrefix, gitHubFineGrainedPrefix, awsAccessKeyPrefix));

    const auto match = prefixed.firstMatch(line);
    if (!match)
        return std::nullopt;
    const qsizetype start = match->whole().start;
    const QStringView secret = QStringView(line).mid(start, match->whole().end - start);
    for (QStringView prefix : { openAIProjectPrefix, anthropicPrefix, openAIPrefix, gitHubClassicPrefix,
             gitHubOAuthPrefix, awsAccessKeyPrefix, gitHubFineGrainedPrefix }) {
        if (secret.startsWith(prefix))
            return PrefixedSecret { start, prefix, Text::characterCount(secret) };
    }
    return std::nullopt;
}

// Below this length a key with this prefix is certainly cut short.
qsizetype minimumLength(QStringView prefix)
{
    if (prefix == openAIProjectPrefix || prefix == anthropicPrefix)
        return 28;
    if (prefix == openAIPrefix)
        return 24;
    if (prefix == gitHubClassicPrefix || prefix == gitHubOAuthPrefix)
        return 40;
    if (prefix == awsAccessKeyPrefix)
        return 20;
    return 50; // GitHub fine-grained
}

// OpenAI, Anthropic and fine-grained GitHub keys have a minimum length but no fixed one: one that has
// reached its minimum may still run on. The others are complete at their length.
bool hasOpenLength(QStringView prefix)
{
    return prefix == openAIProjectPrefix || prefix == anthropicPrefix || prefix == openAIPrefix
        || prefix == gitHubFineGrainedPrefix;
}

// Lines that never continue anything: a web address, ideographs, a new assignment.
bool startsSomethingNew(const QString &next)
{
    static const Regex newAssignment = compileOrDie(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{1,40}\\s*="));
    const QString lowerNext = Text::lowercased(next);
    if (lowerNext.startsWith(u"http://") || lowerNext.startsWith(u"https://"))
        return true;
    if (containsCJK(next))
        return true;
    return newAssignment.search(next);
}

// An encoded JWT still open at the end of `previous`. Only the last token start counts: a payload
// begins with the same characters as a header, so a complete token moves the start onto its payload
// and leaves two pieces.
bool endsInUnfinishedJWT(const QString &previous)
{
    const qsizetype jwtStart = previous.lastIndexOf(jwtHeaderStart);
    if (jwtStart < 0)
        return false;
    const QStringList pieces = previous.mid(jwtStart).split(u'.', Qt::KeepEmptyParts);
    return pieces.size() <= 2 || (pieces.size() == 3 && Text::characterCount(pieces[2]) < 10);
}

// Whether the vendor-prefixed secret at the end of `previous` goes on in `next`; nothing when
// `previous` ends in none. A key cut before its minimum length goes on in a line of 8 or more key
// characters. A key of open length that has reached its minimum runs to the end of the line, and a next
// line made of key characters, which a closing quote, comma, bracket or semicolon may follow, is the
// rest of it.
std::optional<bool> prefixedSecretGoesOn(const QString &previous, const QString &next)
{
    static const Regex secretContinuation = compileOrDie(QStringLiteral("^[A-Za-z0-9_-]{8,}$"));
    static const Regex keyTail = compileOrDie(QStringLiteral("^[A-Za-z0-9_-]+[\"'`,;)\\]}]*$"));

    const auto secret = prefixedSecretAtEnd(previous);
    if (!secret)
        return std::nullopt;
    if (secret->length < minimumLength(secret->prefix))
        return secretContinuation.search(next);
    return hasOpenLength(secret->prefix) && keyTail.search(next);
}

// Where the secret token that `previous` ends in starts, when `next` continues it (both trimmed).
std::optional<qsizetype> secretContinuedFrom(const QString &previous, const QString &next)
{
    if (endsInUnfinishedJWT(previous) && isJWTContinuation(next))
        return previous.lastIndexOf(jwtHeaderStart);
    if (prefixedSecretGoesOn(previous, next).value_or(false))
        return prefixedSecretAtEnd(previous)->start;
    return std::nullopt;
}

// A line made only of the characters of a JWT (with the full stops between its pieces) or of a key.
bool isWholeTokenLine(QStringView line)
{
    static const Regex tokenLine = compileOrDie(QStringLiteral("^[A-Za-z0-9_\\-|/=.]+$"));
    return tokenLine.search(line);
}

// A wrapped token longer than this is no secret, and following it further would only cost time.
constexpr qsizetype kLongestWrappedToken = 8192;

// `right` stands beside `left` on the same row: entirely to its right, their heights mostly shared.
bool sideBySide(const QRectF &left, const QRectF &right)
{
    const double shared = std::min(left.bottom(), right.bottom()) - std::max(left.top(), right.top());
    return right.left() >= left.right() && shared > 0.5 * std::min(left.height(), right.height());
}

// The line right above line `i` in its own column, when a line of another column stands between the
// two in reading order: the nearest earlier line that lies over it, starting at most two characters
// right of it. Nothing when that is the line just before it, or there is none.
std::optional<size_t> lineAboveInColumn(const std::vector<OCRTextLine> &lines, size_t i)
{
    constexpr size_t kLookBack = 8;
    const QRectF below = lines[i].pixelRect;
    for (size_t step = 1; step <= kLookBack && step <= i; ++step) {
        const size_t j = i - step;
        const QRectF above = lines[j].pixelRect;
        const double height = std::max(above.height(), below.height());
        const bool overlaps = above.left() < below.right() && below.left() < above.right();
        if (!overlaps || below.top() - above.top() < 0.5 * height)
            continue;
        if (step == 1 || below.top() - above.bottom() > 1.5 * height)
            return std::nullopt;
        const double charWidth = above.width() / std::max(visualColumns(lines[j].text), 1.0);
        if (below.left() < above.left() - 2.0 * charWidth)
            return std::nullopt;
        return j;
    }
    return std::nullopt;
}

// The line that ends the row right above line `i`, when the recognizer read it before the row's other
// line just before `i` (a wide gap on the row, and the far line's top a little higher): the rightmost
// line of the row above. Nothing when that is the line just before `i`.
std::optional<size_t> rowEndAbove(const std::vector<OCRTextLine> &lines, size_t i)
{
    constexpr size_t kLookBack = 4;
    if (i < 2)
        return std::nullopt;
    const QRectF below = lines[i].pixelRect;
    const QRectF previous = lines[i - 1].pixelRect;
    std::optional<size_t> end;
    for (size_t step = 1; step <= kLookBack && step <= i; ++step) {
        const size_t j = i - step;
        const QRectF r = lines[j].pixelRect;
        const double height = std::max(r.height(), below.height());
        if (below.top() - r.top() < 0.5 * height || below.top() - r.bottom() > 1.5 * height)
            continue;
        if (!end || r.right() > lines[*end].pixelRect.right())
            end = j;
    }
    if (!end || *end == i - 1 || !sideBySide(previous, lines[*end].pixelRect))
        return std::nullopt;
    // The wrapped row starts where the row above starts (a line number's width to the right at most),
    // not in another column.
    const double charWidth = previous.width() / std::max(visualColumns(lines[i - 1].text), 1.0);
    if (below.left() < previous.left() - 2.0 * charWidth || below.left() > previous.left() + 4.0 * charWidth)
        return std::nullopt;
    return end;
}

} // namespace

Aggregation aggregate(const std::vector<OCRTextLine> &lines, const QString &separator)
{
    Aggregation result;
    const qsizetype separatorLength = separator.size();
    QStringList texts;
    qsizetype offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const OCRTextLine &line = lines[i];
        const qsizetype start = i == 0 ? offset : offset + separatorLength;
        const qsizetype end = start + line.text.size();
        result.spans.push_back({ line, start, end });
        texts.append(line.text);
        offset = end;
    }
    result.text = texts.join(separator);
    return result;
}

Aggregation aggregateGluingContinuations(const std::vector<OCRTextLine> &lines)
{
    // Lines glued one after the other form a chain; the text is the chains in the order of their first
    // lines, separated by line feeds. A line continues the chain of the line before it in reading order,
    // or, where a column beside it stands between them (side-by-side panes, a gutter), the chain of the
    // line right above it in its own column.
    struct Chain
    {
        std::vector<size_t> lines;
        // The secret token (an encoded JWT or a vendor key) that the chain ends in, while it runs on to the
        // end of its last line; empty when there is none.
        QString openToken;
    };
    std::vector<Chain> chains;
    std::vector<size_t> chainOf(lines.size());

    // Whether line `i` continues the chain that ends in line `p`; the chain's open token afterwards.
    const auto continues = [&](size_t p, size_t i) -> std::optional<QString> {
        const QString previous = Text::trimmedPlain(lines[p].text);
        const QString next = Text::trimmedPlain(lines[i].text);
        const QString &openToken = chains[chainOf[p]].openToken;
        // The decision looks at the previous line alone, never at what has been glued onto it; except
        // that a secret token wrapped over more than two lines goes on while the token glued so far is
        // continued by this line.
        std::optional<qsizetype> tokenGoesOn;
        if (!openToken.isEmpty() && !next.isEmpty() && !startsSomethingNew(next))
            tokenGoesOn = secretContinuedFrom(openToken, next);
        if (!shouldGlueLines(lines[p].text, lines[i].text) && !tokenGoesOn)
            return std::nullopt;
        QString token;
        if (tokenGoesOn)
            token = openToken;
        else if (const auto from = secretContinuedFrom(previous, next))
            token = previous.mid(*from);
        return !token.isEmpty() && isWholeTokenLine(token) && isWholeTokenLine(next)
                && token.size() + next.size() <= kLongestWrappedToken
            ? token + next
            : QString();
    };

    // Across a column that stands between them, only a token goes on: a connection URI, a JWT or a
    // vendor key, whose continuation rows hold nothing else. Phone numbers and addresses are too easily
    // taken on by a line number or a label of the next row.
    const auto continuesToken = [&](size_t p, size_t i) {
        const QString previous = Text::trimmedPlain(lines[p].text);
        const QString next = Text::trimmedPlain(lines[i].text);
        if (previous.isEmpty() || next.isEmpty() || startsSomethingNew(next))
            return false;
        // A short number under a row is a line number in a gutter.
        if (next.size() < 4 && std::all_of(next.begin(), next.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        if (isUnfinishedURI(previous) && isURIContinuation(next))
            return true;
        const QString &openToken = chains[chainOf[p]].openToken;
        return isWholeTokenLine(next)
            && (secretContinuedFrom(previous, next)
                || (!openToken.isEmpty() && secretContinuedFrom(openToken, next)));
    };

    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<size_t> continued;
        std::optional<QString> openToken;
        // A line beside this one on the same row is no row it continues: a wrap goes on below. So is a
        // line on the same row left of it, read after it because its top lies a little lower (a line
        // number in a gutter).
        const auto above = lineAboveInColumn(lines, i);
        const bool previousBeside = i > 0
            && (sideBySide(lines[i - 1].pixelRect, lines[i].pixelRect)
                || sideBySide(lines[i].pixelRect, lines[i - 1].pixelRect));
        // A token wrapped over the rows of its column goes on in this line rather than a line of another
        // column read just before it (a line number in another pane's gutter is an unfinished phone
        // number to any line that begins with a digit or an O).
        const bool previousElsewhere = i > 0
            && (lines[i - 1].pixelRect.left() >= lines[i].pixelRect.right()
                || lines[i - 1].pixelRect.right() <= lines[i].pixelRect.left());
        const bool columnTokenGoesOn = previousElsewhere && above
            && chains[chainOf[*above]].lines.back() == *above && !chains[chainOf[*above]].openToken.isEmpty()
            && continuesToken(*above, i);
        if (i > 0 && !previousBeside && !columnTokenGoesOn && (openToken = continues(i - 1, i))) {
            continued = i - 1;
        } else if (above && chains[chainOf[*above]].lines.back() == *above && continuesToken(*above, i)) {
            if ((openToken = continues(*above, i)))
                continued = above;
        } else if (const auto rowEnd = rowEndAbove(lines, i);
                   rowEnd && chains[chainOf[*rowEnd]].lines.back() == *rowEnd && continuesToken(*rowEnd, i)) {
            // A token that wraps from the end of the row above, whose start the recognizer read first.
            if ((openToken = continues(*rowEnd, i)))
                continued = rowEnd;
        }
        if (continued) {
            Chain &chain = chains[chainOf[*continued]];
            chain.lines.push_back(i);
            chain.openToken = *openToken;
            chainOf[i] = chainOf[*continued];
        } else {
            chainOf[i] = chains.size();
            chains.push_back({ { i }, QString() });
        }
    }

    Aggregation result;
    for (const Chain &chain : chains) {
        if (!result.spans.empty())
            result.text += u'\n';
        for (size_t i : chain.lines) {
            const qsizetype start = result.text.size();
            result.text += lines[i].text;
            result.spans.push_back({ lines[i], start, result.text.size() });
        }
    }
    return result;
}

bool shouldGlueLines(const QString &previous, const QString &next)
{
    const QString p = Text::trimmedPlain(previous);
    const QString n = Text::trimmedPlain(next);
    if (p.isEmpty() || n.isEmpty())
        return false;
    if (startsSomethingNew(n))
        return false;

    if (isUnfinishedURI(p) && isURIContinuation(n))
        return true;
    if (endsInUnfinishedJWT(p) && isJWTContinuation(n))
        return true;
    if (isUnfinishedPhone(p) && isPhoneContinuation(n))
        return true;
    if (isUnfinishedEmail(p) && isEmailContinuation(n))
        return true;
    return prefixedSecretGoesOn(p, n).value_or(false);
}

bool isUnfinishedURI(const QString &line)
{
    static const Regex scheme = compileOrDie(QStringLiteral(
        "(?i)(?:jdbc:(?:mysql|postgresql|sqlserver|oracle)|mongodb\\+srv|postgresql|postgres|mysql|mariadb|"
        "mongodb|rediss|redis|amqps|amqp|mssql|sqlserver|oracle|cockroachdb|cassandra|neo4j|clickhouse)://"));

    // Every scheme ends in "://"; most lines hold none, and the case-insensitive search is costly.
    if (!line.contains(u"://"))
        return false;
    const auto match = scheme.firstMatch(line);
    if (!match)
        return false;
    const QStringView rest = QStringView(line).mid(match->whole().end);
    const auto characters = Text::characters(rest);
    const bool closed = std::any_of(characters.begin(), characters.end(),
        [](QStringView c) { return Text::isWhiteSpaceCharacter(c) || c == u"\"" || c == u"'"; });
    if (closed)
        return false;
    // Without "@" the credentials are still open.
    if (!rest.contains(u'@'))
        return true;
    if (rest.endsWith(u'@') || rest.endsWith(u':') || rest.endsWith(u'/'))
        return true;
    return !rest.contains(u'/');
}

bool isURIContinuation(const QString &line)
{
    const QString text = Text::trimmedPlain(line);
    if (text.isEmpty())
        return false;
    const auto characters = Text::characters(text);
    const QStringView first = characters.front();
    if (!isASCIICharacter(first) || containsCJK(text) || containsWhiteSpaceCharacter(text))
        return false;
    return Text::isLetter(first) || Text::isNumber(first) || isOneOf(first, u"@/._:+-");
}

bool isJWTContinuation(const QString &line)
{
    static const Regex tokenCharacters = compileOrDie(QStringLiteral("^[A-Za-z0-9_\\-|/=.]{6,}$"));
    return tokenCharacters.search(Text::trimmedPlain(line));
}

bool isUnfinishedPhone(const QString &line)
{
    const QString text = Text::trimmedPlain(line);
    const auto characters = Text::characters(text);
    if (text.contains(u'+')) {
        const auto numbers = std::count_if(characters.begin(), characters.end(), Text::isNumber);
        if (numbers >= 1 && numbers <= 14)
            return true;
    }
    // A mainland mobile number has 11 digits, "1" then "3" to "9"; a shorter run was cut by the wrap.
    const QString run = trailingDigitRun(text);
    const auto digits = Text::characters(run);
    if (digits.size() < 2 || digits.size() > 10 || digits[0] != u"1")
        return false;
    return digits[1].compare(u"3") >= 0 && digits[1].compare(u"9") <= 0;
}

bool isPhoneContinuation(const QString &line)
{
    const QString text = Text::trimmedPlain(line);
    if (text.isEmpty())
        return false;
    const QStringView first = Text::characters(text).front();
    return Text::isNumber(first) || isOneOf(first, u"OIl|()-");
}

bool isUnfinishedEmail(const QString &line)
{
    const qsizetype at = line.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const QString domain = line.mid(at + 1);
    if (containsWhiteSpaceCharacter(domain))
        return false;

    constexpr QChar ellipsis(0x2026);
    if (domain.endsWith(u'.') || domain.endsWith(ellipsis)) {
        // A trailing dot or ellipsis may be sentence punctuation: the address is finished only when
        // the label before it is a plausible top-level domain.
        qsizetype begin = 0;
        qsizetype end = domain.size();
        while (begin < end && (domain[begin] == u'.' || domain[begin] == ellipsis))
            ++begin;
        while (end > begin && (domain[end - 1] == u'.' || domain[end - 1] == ellipsis))
            --end;
        const QStringList labels = domain.mid(begin, end - begin).split(u'.', Qt::SkipEmptyParts);
        const QString last = labels.isEmpty() ? QString() : labels.last();
        const auto characters = Text::characters(last);
        return characters.size() < 2 || !std::all_of(characters.begin(), characters.end(), Text::isLetter);
    }
    if (!domain.contains(u'.'))
        return true;
    const QStringList labels = domain.split(u'.', Qt::SkipEmptyParts);
    return labels.isEmpty() || Text::characterCount(labels.last()) < 2;
}

bool isEmailContinuation(const QString &line)
{
    static const Regex domainStart = compileOrDie(QStringLiteral("^[A-Za-z0-9.-]+"));
    return domainStart.search(line) && !line.contains(u'@');
}

bool isUnfinishedPrefixedSecret(const QString &line)
{
    const auto secret = prefixedSecretAtEnd(line);
    return secret && secret->length < minimumLength(secret->prefix);
}

QString trailingDigitRun(const QString &line)
{
    const auto characters = Text::characters(line);
    std::vector<QStringView> run;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        const QStringView character = *it;
        if (Text::isNumber(character) || isOneOf(character, u"OIl|"))
            run.push_back(character);
        else if (!isOneOf(character, u" -"))
            break;
    }
    std::reverse(run.begin(), run.end());
    QString collected;
    for (QStringView character : run)
        collected += character;
    return SensitiveRuleEngine::normalizeOCRDigits(collected);
}

} // namespace DetectionEngine
