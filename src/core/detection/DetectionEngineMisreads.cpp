// Secrets whose frame the recognizer misread: the findings the rules would have made had one character
// been read right.

#include "detection/DetectionEngineMisreads.h"

#include <algorithm>
#include <optional>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "text/Regex.h"

namespace DetectionEngine {
namespace {

const RedactRule *builtinRule(const QString &id)
{
    const auto &rules = SensitiveRuleEngine::shared().rules();
    const auto rule
        = std::find_if(rules.begin(), rules.end(), [&](const RedactRule &r) { return r.id == id; });
    return rule == rules.end() ? nullptr : &*rule;
}

// ---- Look-alike characters ------------------------------------------------------------------------

// The digits and signs a recognizer reads for these capitals in monospaced and sans fonts.
QStringView lookAlikesOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'A':
        return u"4";
    case u'B':
        return u"8";
    case u'D':
        return u"0";
    case u'G':
        return u"6@";
    case u'I':
        return u"1l|!";
    case u'O':
        return u"0Q";
    case u'S':
        return u"5$";
    case u'T':
        return u"7";
    case u'Z':
        return u"2";
    default:
        return {};
    }
}

// `word` is `expected` (capitals) up to letter case and look-alike characters.
bool readsAs(QStringView word, QStringView expected)
{
    if (word.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i].toUpper() != expected[i] && !lookAlikesOf(expected[i]).contains(word[i]))
            return false;
    }
    return true;
}

// ---- Token alphabets ------------------------------------------------------------------------------

// The alphabets secret tokens are written in, narrowest first.
enum class Alphabet { hexLower, hexUpper, base64url, base64, dotted };

bool inAlphabet(QChar c, Alphabet alphabet)
{
    const bool digit = c >= u'0' && c <= u'9';
    const bool lower = c >= u'a' && c <= u'z';
    const bool upper = c >= u'A' && c <= u'Z';
    switch (alphabet) {
    case Alphabet::hexLower:
        return digit || (c >= u'a' && c <= u'f');
    case Alphabet::hexUpper:
        return digit || (c >= u'A' && c <= u'F');
    case Alphabet::base64url:
        return digit || lower || upper || c == u'-' || c == u'_';
    case Alphabet::base64:
        return digit || lower || upper || c == u'+' || c == u'/' || c == u'=';
    case Alphabet::dotted: // the pieces of a JSON web token, and the bar the recognizer reads for l
        return digit || lower || upper || c == u'-' || c == u'_' || c == u'.' || c == u'|';
    }
    return false;
}

bool isTokenCharacter(QChar c)
{
    return inAlphabet(c, Alphabet::base64) || inAlphabet(c, Alphabet::dotted);
}

// Both texts are written in one token alphabet.
bool shareTokenAlphabet(QStringView a, QStringView b)
{
    for (Alphabet alphabet :
        { Alphabet::hexLower, Alphabet::hexUpper, Alphabet::base64url, Alphabet::base64, Alphabet::dotted }) {
        const auto fits = [&](QStringView text) {
            return std::all_of(text.begin(), text.end(), [&](QChar c) { return inAlphabet(c, alphabet); });
        };
        if (fits(a) && fits(b))
            return true;
    }
    return false;
}

bool isVowel(QChar c)
{
    return QStringView(u"aeiouyAEIOUY").contains(c);
}

// A run made of words: letters only, each part between hyphens, underscores and changes of letter case
// (camelCase, XMLParser) at least two letters long and with a vowel. Random tokens almost never are.
bool isWordLike(QStringView run)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < run.size(); ++i) {
        const QChar c = run[i];
        if (c == u'-' || c == u'_') {
            parts.append(part);
            part.clear();
            continue;
        }
        if (!(c.unicode() < 0x80 && c.isLetter()))
            return false;
        const bool startsPart = c.isUpper() && i > 0 && run[i - 1].isLetter()
            && (run[i - 1].isLower() || (i + 1 < run.size() && run[i + 1].isLower()));
        if (startsPart && !part.isEmpty()) {
            parts.append(part);
            part.clear();
        }
        part += c;
    }
    parts.append(part);
    return std::all_of(parts.begin(), parts.end(),
        [](const QString &p) { return p.size() >= 2 && std::any_of(p.begin(), p.end(), isVowel); });
}

// The run would be a high-entropy finding of its own: a token of the heuristic's length, between word
// boundaries, above its entropy per character.
bool wouldBeHighEntropy(QStringView run)
{
    static const QString tokenCharacters = QStringLiteral("_-/+=");
    const auto isWordCharacter
        = [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_'); };
    if (run.size() < SensitiveRuleEngine::kHighEntropyMinCharacters
        || run.size() > SensitiveRuleEngine::kHighEntropyMaxCharacters || !isWordCharacter(run.front())
        || !isWordCharacter(run.back()))
        return false;
    const bool tokenOnly = std::all_of(run.begin(), run.end(),
        [&](QChar c) { return (c.unicode() < 0x80 && c.isLetterOrNumber()) || tokenCharacters.contains(c); });
    return tokenOnly
        && SensitiveRuleEngine::calculateShannonEntropy(run.toString())
        > SensitiveRuleEngine::kHighEntropyBitsPerCharacter;
}

// Characters that may close a value: quotes, a comma, brackets, a semicolon.
bool isClosingCharacter(QChar c)
{
    return QStringView(u"\"'`,;)]}>").contains(c);
}

// ---- Private-key blocks ---------------------------------------------------------------------------

enum class Boundary { none, begin, end };

// Hyphens, and what a recognizer reads for a run of them: dashes, a box-drawing line, the ideograph
// for one.
bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2012' || c == u'\u2013' || c == u'\u2014' || c == u'\u2015' || c == u'\u2500'
        || c == u'\u4E00';
}

// A boundary line of a key block in the textual encoding: dashes, "BEGIN" or "END", the label (any
// words, then the two words of the private-key label), dashes; every word up to look-alikes.
Boundary boundaryOf(const QString &lineText)
{
    const QString text = Text::trimmedPlain(lineText);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isDash(text[begin]))
        ++begin;
    while (end > begin && isDash(text[end - 1]))
        --end;
    // A font that joins hyphens into one line may have the whole run read as a single long dash.
    const auto isDashRun = [&](qsizetype from, qsizetype to) {
        return to - from >= 2 || (to - from == 1 && text[from] != u'-');
    };
    if (!isDashRun(0, begin) || !isDashRun(end, text.size()))
        return Boundary::none;
    const QStringList words = text.mid(begin, end - begin).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 3 || words.size() > 6)
        return Boundary::none;
    if (!readsAs(words[words.size() - 2], u"PRIVATE") || !readsAs(words.back(), u"KEY"))
        return Boundary::none;
    for (qsizetype i = 1; i + 2 < words.size(); ++i) {
        const bool labelWord = std::all_of(words[i].begin(), words[i].end(),
            [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
        if (!labelWord)
            return Boundary::none;
    }
    if (readsAs(words.front(), u"BEGIN"))
        return Boundary::begin;
    if (readsAs(words.front(), u"END"))
        return Boundary::end;
    return Boundary::none;
}

bool isBase64Character(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/' || c == u'=';
}

// The characters of a row of key body (base64), spaces the recognizer put between glyphs left out;
// nothing when the row is not one.
std::optional<qsizetype> bodyRowWidth(const QString &lineText)
{
    // A space or two may split a row; words split by spaces are prose.
    const QStringList pieces = lineText.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 3)
        return std::nullopt;
    // The recognizer reads a few glyphs of a row as brackets, bars or punctuation.
    constexpr qsizetype kMisreadGlyphs = 2;
    qsizetype width = 0;
    qsizetype misread = 0;
    for (const QString &piece : pieces) {
        if (pieces.size() > 1 && isWordLike(piece))
            return std::nullopt;
        for (QChar c : piece) {
            if (isBase64Character(c))
                ++width;
            else if (QStringView(u"[]{}()|!-_.,:;'`").contains(c) && ++misread <= kMisreadGlyphs)
                continue;
            else
                return std::nullopt;
        }
    }
    if (width == 0)
        return std::nullopt;
    return width;
}

// `next` is the row right below `row` (or right above it, `upwards`), starting where it starts.
bool isAdjacentRow(const OCRTextLine &row, const OCRTextLine &next, bool upwards)
{
    const QRectF a = row.pixelRect;
    const QRectF b = next.pixelRect;
    const double height = std::max(a.height(), b.height());
    const double gap = upwards ? a.top() - b.bottom() : b.top() - a.bottom();
    const double advance = upwards ? a.top() - b.top() : b.top() - a.top();
    if (advance < 0.5 * height || gap > 1.5 * height)
        return false;
    const double columns = std::max(visualColumns(row.text), 1.0);
    const double charWidth = a.width() / columns;
    return std::abs(a.left() - b.left()) <= std::max(2.5 * charWidth, 4.0);
}

// The line after (or before) `from`, in reading order, that is the next row of the same block.
std::optional<size_t> adjacentRow(const std::vector<LineSpan> &spans, size_t from, bool upwards)
{
    // Lines of other columns may stand between the rows of one block in reading order.
    constexpr size_t kLookAhead = 6;
    for (size_t step = 1; step <= kLookAhead; ++step) {
        if (upwards ? from < step : from + step >= spans.size())
            break;
        const size_t index = upwards ? from - step : from + step;
        if (isAdjacentRow(spans[from].line, spans[index].line, upwards))
            return index;
    }
    return std::nullopt;
}

bool startsWithDashes(const QString &lineText)
{
    const QString text = Text::trimmedPlain(lineText);
    return text.size() >= 2 && isDash(text[0]) && isDash(text[1]);
}

// The rows of a key block from its boundary line `boundary`, walking down from a begin line or up from
// an end line: the boundary, the rows of key body (as wide as the first one, the last one may be
// shorter) and the opposite boundary when it is read, or else a line that begins with its dashes.
// Nothing when no body row follows the boundary.
std::vector<size_t> keyBlockRows(const std::vector<LineSpan> &spans, size_t boundary, bool upwards)
{
    constexpr qsizetype kShortestFullRow = 16;
    constexpr qsizetype kWidthTolerance = 2; // characters the recognizer may drop or double in a row

    // The rows of base64 next to the boundary, in walking order, with their widths.
    std::vector<std::pair<size_t, qsizetype>> walked;
    std::optional<size_t> after; // the line that ended the walk
    size_t current = boundary;
    while (const auto next = adjacentRow(spans, current, upwards)) {
        const QString &text = spans[*next].line.text;
        const auto width
            = boundaryOf(text) == Boundary::none ? bodyRowWidth(Text::trimmedPlain(text)) : std::nullopt;
        if (!width) {
            after = next;
            break;
        }
        walked.emplace_back(*next, *width);
        current = *next;
    }
    // In the key's own order every row is as wide as the first, but the last, which may be shorter.
    if (upwards)
        std::reverse(walked.begin(), walked.end());
    if (walked.empty() || walked.front().second < kShortestFullRow)
        return {};
    const qsizetype fullWidth = walked.front().second;
    size_t kept = 0;
    while (kept < walked.size() && std::abs(walked[kept].second - fullWidth) <= kWidthTolerance)
        ++kept;
    if (kept < walked.size() && walked[kept].second < fullWidth)
        ++kept;
    // Walking up, the walk must end at the body's first row: rows above it that do not fit mean the
    // rows found are no block.
    const bool whole = kept == walked.size();
    if (upwards && !whole)
        return {};
    walked.resize(kept);

    // The opposite boundary, when the walk ended on it.
    std::optional<size_t> opposite;
    if (after && whole) {
        const QString &text = spans[*after].line.text;
        const Boundary kind = boundaryOf(text);
        if (kind == (upwards ? Boundary::begin : Boundary::end)
            || (kind == Boundary::none && startsWithDashes(text)))
            opposite = after;
    }
    std::vector<size_t> rows;
    if (upwards && opposite)
        rows.push_back(*opposite);
    if (!upwards)
        rows.push_back(boundary);
    for (const auto &[row, width] : walked)
        rows.push_back(row);
    if (upwards)
        rows.push_back(boundary);
    if (!upwards && opposite)
        rows.push_back(*opposite);
    return rows;
}

// ---- Wrapped values -------------------------------------------------------------------------------

// Lines that start something new rather than continue a value: a web address, ideographs, an assignment.
bool startsSomethingNew(const QString &trimmed)
{
    static const auto assignment = Regex::compile(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{1,40}\\s*="));
    const QString lower = Text::lowercased(trimmed);
    if (lower.startsWith(u"http://") || lower.startsWith(u"https://") || containsCJK(trimmed))
        return true;
    return assignment && assignment->search(trimmed);
}

double characterWidth(const OCRTextLine &line)
{
    return line.pixelRect.width() / std::max(visualColumns(line.text), 1.0);
}

// The index of the span whose line holds the end of `range` (its last character).
std::optional<size_t> spanEnding(const Aggregation &aggregation, const TextRange &range)
{
    const auto &spans = aggregation.spans;
    const auto span = std::partition_point(
        spans.begin(), spans.end(), [&](const LineSpan &s) { return s.utf16End < range.end; });
    if (span == spans.end() || span->utf16Start >= range.end)
        return std::nullopt;
    return size_t(span - spans.begin());
}

// The row reaches the wrap column: no line of its column near it reaches further right.
bool reachesWrapColumn(const std::vector<LineSpan> &spans, size_t row)
{
    constexpr size_t kNeighbourhood = 12;
    const QRectF r = spans[row].line.pixelRect;
    const double tolerance = 1.5 * characterWidth(spans[row].line);
    const size_t first = row > kNeighbourhood ? row - kNeighbourhood : 0;
    const size_t last = std::min(spans.size(), row + kNeighbourhood + 1);
    for (size_t i = first; i < last; ++i) {
        const QRectF other = spans[i].line.pixelRect;
        // A line that starts far right of the row's start (a title above a pane) is not one of its rows.
        const bool sameColumn = other.left() < r.left() + 0.5 * r.width() && other.right() > r.left()
            && std::abs(other.center().y() - r.center().y()) < 12 * std::max(r.height(), 1.0);
        if (i != row && sameColumn && other.right() > r.right() + tolerance)
            return false;
    }
    return true;
}

// Where the text of a row starts: after the line number an editor's gutter puts before it, when the
// recognizer read the number into the row.
double textLeft(const OCRTextLine &line)
{
    qsizetype digits = 0;
    while (digits < line.text.size() && digits < 5 && line.text[digits].isDigit())
        ++digits;
    qsizetype start = digits;
    while (start < line.text.size() && line.text[start] == u' ')
        ++start;
    if (digits == 0 || start == digits || start >= line.text.size())
        return line.pixelRect.left();
    return interpolatedRect({ start, start + 1 }, line.text, line.pixelRect, line.utf16MinX).left();
}

// Characters a connection string may hold on a row of its own: anything its rule takes but white space.
bool isConnectionStringCharacter(QChar c)
{
    return !c.isSpace() && !QStringView(u"\"'<>\\").contains(c);
}

bool isPhoneValue(const QString &ruleId)
{
    return ruleId == u"e164_phone" || ruleId == u"cn_phone";
}

// The row that continues a wrapped value whose row is `row`: right below it, starting at the wrap's
// left edge (not to the right of where the wrapped row's text starts, by more than a character and a
// half: that start is only estimated from the character columns when the glyph positions are not
// trusted).
std::optional<size_t> continuationRow(const std::vector<LineSpan> &spans, size_t row, double leftEdge)
{
    constexpr size_t kLookAhead = 6;
    const OCRTextLine &line = spans[row].line;
    const double charWidth = characterWidth(line);
    for (size_t step = 1; step <= kLookAhead && row + step < spans.size(); ++step) {
        const OCRTextLine &next = spans[row + step].line;
        const QRectF a = line.pixelRect;
        const QRectF b = next.pixelRect;
        const double height = std::max(a.height(), b.height());
        if (b.top() - a.top() < 0.5 * height || b.top() - a.bottom() > 1.5 * height)
            continue;
        if (b.left() > leftEdge + 1.5 * charWidth || b.left() >= a.right() || b.right() <= a.left())
            continue;
        return row + step;
    }
    return std::nullopt;
}

// What confirmed matches cover, per line of an aggregation: line-local ranges, each with the index of
// the match that covers it.
using Coverage = std::vector<std::vector<std::pair<TextRange, size_t>>>;

void addCoverage(Coverage &coverage, const Aggregation &aggregation, const TextRange &piece, size_t owner)
{
    const auto &spans = aggregation.spans;
    auto span = std::partition_point(
        spans.begin(), spans.end(), [&](const LineSpan &s) { return s.utf16End <= piece.start; });
    for (; span != spans.end() && span->utf16Start < piece.end; ++span) {
        const qsizetype lo = std::max(span->utf16Start, piece.start);
        const qsizetype hi = std::min(span->utf16End, piece.end);
        if (lo < hi)
            coverage[size_t(span - spans.begin())].push_back(
                { { lo - span->utf16Start, hi - span->utf16Start }, owner });
    }
}

Coverage coverageOf(const std::vector<PiecedMatch> &matches, const Aggregation &aggregation)
{
    Coverage coverage(aggregation.spans.size());
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!isConfirmedValue(matches[i].match.rule.id))
            continue;
        for (const TextRange &piece : matches[i].pieces)
            addCoverage(coverage, aggregation, piece, i);
    }
    return coverage;
}

// The same coverage by the lines of another aggregation of the same lines, which may hold them in
// another order (the glued text keeps a column's lines together).
Coverage coverageIn(const Aggregation &target, const Coverage &coverage, const Aggregation &source)
{
    const auto key = [](const OCRTextLine &line) {
        const QRectF r = line.pixelRect;
        return QStringLiteral("%1,%2,%3,%4:").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            + line.text;
    };
    QHash<QString, size_t> targetIndex;
    for (size_t i = 0; i < target.spans.size(); ++i)
        targetIndex.insert(key(target.spans[i].line), i);
    Coverage mapped(target.spans.size());
    for (size_t i = 0; i < source.spans.size() && i < coverage.size(); ++i) {
        const auto found = targetIndex.constFind(key(source.spans[i].line));
        if (found != targetIndex.cend())
            mapped[*found].insert(mapped[*found].end(), coverage[i].begin(), coverage[i].end());
    }
    return mapped;
}

// ---- Separators read as look-alikes -------------------------------------------------------------

// One reading of a line with its look-alike separators put right: the text, where each of its
// positions stands in the line as read, and the positions put right (in the new text).
struct SeparatorReading
{
    QString text;
    std::vector<qsizetype> original; // one per UTF-16 unit of `text`, and one past its end
    std::vector<qsizetype> atSigns; // "@" put for a look-alike that can hardly be anything else
    std::vector<qsizetype> weakAtSigns; // "@" put for a capital Q among capitals
    std::vector<qsizetype>
        schemes; // the "//" of a "://" whose space was left out or whose scheme lost a letter
};

bool isLocalPartCharacter(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || QStringView(u"._%+-").contains(c));
}

bool isLowerOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

constexpr QStringView connectionSchemes[] = { u"mongodb+srv", u"postgresql", u"postgres", u"mysql",
    u"mariadb", u"mongodb", u"rediss", u"redis", u"amqps", u"amqp", u"mssql", u"sqlserver", u"oracle",
    u"cockroachdb", u"cassandra", u"neo4j", u"clickhouse" };

bool isConnectionScheme(QStringView word)
{
    return std::any_of(std::begin(connectionSchemes), std::end(connectionSchemes),
        [&](QStringView scheme) { return word.compare(scheme, Qt::CaseInsensitive) == 0; });
}

// The connection scheme `word` is with one letter the recognizer lost put back (where and which),
// when it is one.
std::optional<std::pair<qsizetype, QChar>> schemeLosingOneLetter(QStringView word)
{
    if (word.size() < 4 || isConnectionScheme(word))
        return std::nullopt;
    for (QStringView scheme : connectionSchemes) {
        if (scheme.size() != word.size() + 1)
            continue;
        qsizetype at = 0;
        while (at < word.size() && word[at].toLower() == scheme[at])
            ++at;
        if (word.mid(at).compare(scheme.mid(at + 1), Qt::CaseInsensitive) == 0)
            return std::pair { at, scheme[at] };
    }
    return std::nullopt;
}

// An "@" read as "®", or as "Q" between lower-case letters or digits (an address's name and domain)
// or before the digits of an IPv4 address; a space read inside the "://" after a connection scheme,
// and a letter of the scheme lost.
std::optional<SeparatorReading> readSeparators(const QString &line)
{
    static const auto spacedScheme = Regex::compile(QStringLiteral(
        "(?i)\\b(?:jdbc:(?:mysql|postgresql|sqlserver|oracle)|mongodb\\+srv|postgresql|postgres|mysql|"
        "mariadb|mongodb|rediss|redis|amqps|amqp|mssql|sqlserver|oracle|cockroachdb|cassandra|neo4j|"
        "clickhouse)(?::( )//|:/( )/)"));
    std::vector<qsizetype> dropped;
    if (spacedScheme && line.contains(u':')) {
        for (const Regex::Match &match : spacedScheme->scan(line).matches) {
            for (size_t g = 1; g < match.groups.size(); ++g) {
                if (match.groups[g].participated())
                    dropped.push_back(match.groups[g].start);
            }
        }
    }
    // Scheme words a letter short, before "://" (or ": //"): the letter to put back before a position.
    static const auto shortScheme
        = Regex::compile(QStringLiteral("(?i)\\b([a-z][a-z0-9]*(?:\\+[a-z]+)?):( ?)//"));
    std::vector<std::pair<qsizetype, QChar>> lost;
    std::vector<qsizetype> schemeEnds; // the "//" of a scheme put right
    if (shortScheme && line.contains(u"//")) {
        for (const Regex::Match &match : shortScheme->scan(line).matches) {
            const Regex::Group &word = match.groups[1];
            const auto letter
                = schemeLosingOneLetter(QStringView(line).mid(word.start, word.end - word.start));
            if (!letter)
                continue;
            lost.push_back({ word.start + letter->first, letter->second });
            if (match.groups[2].participated() && match.groups[2].end > match.groups[2].start)
                dropped.push_back(match.groups[2].start);
            schemeEnds.push_back(match.whole().end - 2);
        }
    }
    SeparatorReading reading;
    for (qsizetype i = 0; i < line.size(); ++i) {
        for (const auto &[at, letter] : lost) {
            if (at == i) {
                reading.original.push_back(i);
                reading.text += letter;
            }
        }
        if (std::find(schemeEnds.begin(), schemeEnds.end(), i) != schemeEnds.end())
            reading.schemes.push_back(reading.text.size());
        if (std::find(dropped.begin(), dropped.end(), i) != dropped.end()) {
            reading.schemes.push_back(reading.text.size());
            continue;
        }
        const QChar c = line[i];
        const bool between = i > 0 && i + 1 < line.size() && isLocalPartCharacter(line[i - 1])
            && line[i + 1].unicode() < 0x80 && line[i + 1].isLetterOrNumber();
        const bool atSign = between && (c == u'\u00AE' || c == u'Q');
        if (atSign) {
            // A capital Q between lower-case letters or digits stands out as a misread "@"; elsewhere
            // only what follows it (an address, a host) tells.
            const bool plain = c == u'\u00AE' || (isLowerOrDigit(line[i - 1]) && isLowerOrDigit(line[i + 1]));
            (plain ? reading.atSigns : reading.weakAtSigns).push_back(reading.text.size());
        }
        reading.original.push_back(i);
        reading.text += atSign ? QChar(u'@') : c;
    }
    reading.original.push_back(line.size());
    if (reading.atSigns.empty() && reading.weakAtSigns.empty() && reading.schemes.empty())
        return std::nullopt;
    return reading;
}

// ---- Identifiers whose frame was read as look-alikes ------------------------------------------------

// One reading of a line with what the recognizer misread around an identifier put right: the text, and
// where each of its positions stands in the line as read.
struct IdentifierReading
{
    QString text;
    std::vector<qsizetype> original; // one per UTF-16 unit of `text`, and one past its end
};

bool isIdeograph(QChar c)
{
    return !c.isSurrogate() && containsCJK(QStringView(&c, 1));
}

bool isASCIILetterOrDigit(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// The capital O the recognizer reads for a zero, put back where an IBAN has digits: in its check digits
// and next to another digit. Letters of a bank code stay letters.
bool readIBANZeros(QString &line)
{
    static const auto shape = Regex::compile(
        QStringLiteral("(?i)\\b[A-Z]{2}[0-9O]{2}(?:[ ]?[A-Z0-9]{4}){2,7}(?:[ ]?[A-Z0-9]{1,4})?\\b"));
    if (!shape || !line.contains(u'O'))
        return false;
    bool changed = false;
    for (const Regex::Match &match : shape->scan(line).matches) {
        std::vector<qsizetype> positions; // of its characters, spaces left out
        for (qsizetype i = match.whole().start; i < match.whole().end; ++i) {
            if (line[i] != u' ')
                positions.push_back(i);
        }
        const auto isDigitAt = [&](size_t k) {
            return k < positions.size() && line[positions[k]].unicode() < 0x80
                && line[positions[k]].isDigit();
        };
        std::vector<qsizetype> zeros;
        for (size_t k = 0; k < positions.size(); ++k) {
            if (line[positions[k]] == u'O'
                && (k == 2 || k == 3 || (k > 0 && isDigitAt(k - 1)) || isDigitAt(k + 1)))
                zeros.push_back(positions[k]);
        }
        for (qsizetype at : zeros)
            line[at] = u'0';
        changed = changed || !zeros.empty();
    }
    return changed;
}

// The labels of identity numbers as the recognizer reads them: the traditional label of a resident
// identity number comes back in simplified characters but for its second one, and the full stop of
// "Passport No." keeps the label from ending where the number begins.
bool readIdentityLabels(QString &line)
{
    static const auto passportNumber
        = Regex::compile(QStringLiteral("(?i)\\bpassport\\s*no(\\.)[:\\x{FF1A}#\\s]"));
    bool changed = false;
    for (qsizetype at = line.indexOf(u"身分证"); at >= 0; at = line.indexOf(u"身分证", at + 1)) {
        line[at + 1] = u'份';
        changed = true;
    }
    if (passportNumber && line.contains(u'.')) {
        for (const Regex::Match &match : passportNumber->scan(line).matches) {
            line[match.groups[1].start] = u' ';
            changed = true;
        }
    }
    return changed;
}

// A line's identifiers read right: zeros of IBANs, labels, and a space between an ideograph and a letter
// or digit written right against it (Chinese sets no space there, and the rules want a word boundary).
std::optional<IdentifierReading> readIdentifiers(const QString &line)
{
    QString text = line;
    bool changed = readIBANZeros(text);
    changed = readIdentityLabels(text) || changed;
    IdentifierReading reading;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0
            && ((isIdeograph(text[i - 1]) && isASCIILetterOrDigit(text[i]))
                || (isASCIILetterOrDigit(text[i - 1]) && isIdeograph(text[i])))) {
            reading.text += u' ';
            reading.original.push_back(i);
            changed = true;
        }
        reading.text += text[i];
        reading.original.push_back(i);
    }
    reading.original.push_back(text.size());
    if (!changed)
        return std::nullopt;
    return reading;
}

// ---- Tokens whose frame was read as look-alikes -------------------------------------------------------

// One reading of a line with the look-alikes in and around its tokens put right: the text, where each of
// its positions stands in the line as read, and where it was put right.
struct TokenReading
{
    QString text;
    std::vector<qsizetype> original; // one per UTF-16 unit of `text`, and one past its end
    std::vector<qsizetype> replaced; // positions of `text` whose character was put right or put back
    std::vector<qsizetype> joined; // positions of `text` right after a character that was left out
};

// The connection scheme `word` is with one misread letter put right (where and which), when it is one.
std::optional<std::pair<qsizetype, QChar>> schemeWithOneLetterMisread(QStringView word)
{
    if (word.size() < 4 || isConnectionScheme(word))
        return std::nullopt;
    for (QStringView scheme : connectionSchemes) {
        if (scheme.size() != word.size())
            continue;
        std::optional<qsizetype> differs;
        bool more = false;
        for (qsizetype i = 0; i < word.size() && !more; ++i) {
            if (word[i].toLower() == scheme[i])
                continue;
            more = differs.has_value() || !isASCIILetterOrDigit(word[i]) || !scheme[i].isLetter();
            differs = i;
        }
        if (differs && !more)
            return std::pair { *differs, scheme[*differs] };
    }
    return std::nullopt;
}

// The characters of an encoded JSON web token: its pieces and the full stops between them.
bool isJWTCharacter(QChar c)
{
    return isASCIILetterOrDigit(c) || QStringView(u"_-|/=.").contains(c);
}

// A line's tokens read right, where the recognizer read a character of them as its look-alike: a
// connection scheme with a letter lost or misread or a space inside its "://"; the "J" that begins every
// piece of a JSON web token read as "I", "l", "|" or "]"; a "]" for a "J" and a "¢" for a "c" between the
// letters and digits of a token; and a space inside a row that is one token otherwise.
std::optional<TokenReading> readTokens(const QString &line)
{
    static const auto scheme = Regex::compile(QStringLiteral("(?i)\\b([a-z][a-z0-9]*(?:\\+[a-z]+)?):( ?)//"));
    // Most lines hold nothing to put right: no scheme, no token piece, no bracket or cent sign, and spaces
    // between words.
    // The row without the blanks around it; the repairs below put no blank in or out.
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line[first].isSpace())
        ++first;
    while (last > first && line[last - 1].isSpace())
        --last;
    const bool oneSpace = QStringView(line).mid(first, last - first).count(u' ') == 1;
    if (!oneSpace && !line.contains(u"//") && !line.contains(u"ey") && !line.contains(u']')
        && !line.contains(u'\u00A2'))
        return std::nullopt;
    QString text = line; // same-length repairs first
    std::vector<bool> replaced(size_t(line.size()), false);
    std::vector<bool> dropped(size_t(line.size()), false);
    std::vector<std::pair<qsizetype, QChar>> lost; // letters to put back before a position
    if (scheme && line.contains(u"//")) {
        for (const Regex::Match &match : scheme->scan(line).matches) {
            const Regex::Group &word = match.groups[1];
            const QStringView w = QStringView(line).mid(word.start, word.end - word.start);
            const bool spaced = match.groups[2].participated() && match.groups[2].end > match.groups[2].start;
            const bool known = isConnectionScheme(w);
            if (const auto letter = schemeLosingOneLetter(w)) {
                lost.push_back({ word.start + letter->first, letter->second });
            } else if (const auto misread = schemeWithOneLetterMisread(w)) {
                text[word.start + misread->first] = misread->second;
                replaced[size_t(word.start + misread->first)] = true;
            } else if (!known) {
                continue;
            }
            if (spaced)
                dropped[size_t(match.groups[2].start)] = true;
        }
    }
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool afterToken = i > 0 && isASCIILetterOrDigit(line[i - 1]);
        const bool beforeToken = i + 1 < line.size() && isASCIILetterOrDigit(line[i + 1]);
        // A piece of a token starts with "eyJ": at the token's start or after a full stop.
        const bool pieceStart = i >= 2 && line[i - 2] == u'e' && line[i - 1] == u'y'
            && (i == 2 || line[i - 3] == u'.' || !isJWTCharacter(line[i - 3]));
        if (pieceStart && QStringView(u"Il|]").contains(c) && beforeToken) {
            text[i] = u'J';
        } else if (c == u']' && afterToken && beforeToken) {
            qsizetype runStart = i;
            while (runStart > 0 && !line[runStart - 1].isSpace())
                --runStart;
            if (QStringView(line).mid(runStart, i - runStart).contains(u'['))
                continue; // an index in brackets
            text[i] = u'J';
        } else if (c == u'\u00A2' && afterToken
            && (beforeToken || i + 1 == line.size() || line[i + 1].isSpace()
                || isClosingCharacter(line[i + 1]))) {
            text[i] = u'c';
        } else {
            continue;
        }
        replaced[size_t(i)] = true;
    }
    // A row that is one token but for a single space inside it.
    constexpr qsizetype kShortestTokenRow = 16;
    const qsizetype space = QStringView(text).mid(first, last - first).indexOf(u' ');
    if (space > 0 && last - first >= kShortestTokenRow) {
        const QStringView left = QStringView(text).mid(first, space);
        const QStringView right = QStringView(text).mid(first + space + 1, last - first - space - 1);
        const auto tokenRun = [](QStringView run) {
            return run.size() >= 2 && std::all_of(run.begin(), run.end(), isJWTCharacter) && !isWordLike(run);
        };
        if (tokenRun(left) && tokenRun(right))
            dropped[size_t(first + space)] = true;
    }
    const bool changed = !lost.empty() || std::find(replaced.begin(), replaced.end(), true) != replaced.end()
        || std::find(dropped.begin(), dropped.end(), true) != dropped.end();
    if (!changed)
        return std::nullopt;
    TokenReading reading;
    bool afterDrop = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        for (const auto &[at, letter] : lost) {
            if (at == i) {
                reading.replaced.push_back(reading.text.size());
                reading.original.push_back(i);
                reading.text += letter;
            }
        }
        if (dropped[size_t(i)]) {
            afterDrop = true;
            continue;
        }
        if (afterDrop)
            reading.joined.push_back(reading.text.size());
        afterDrop = false;
        if (replaced[size_t(i)])
            reading.replaced.push_back(reading.text.size());
        reading.original.push_back(i);
        reading.text += text[i];
    }
    reading.original.push_back(line.size());
    return reading;
}

const RuleMatch &ruleMatchOf(const RuleMatch &match)
{
    return match;
}

const RuleMatch &ruleMatchOf(const PiecedMatch &match)
{
    return match.match;
}

// Drops the high-entropy matches that lie inside a range a value took in: the value holds them now.
template <typename Match>
void dropHighEntropyInside(std::vector<Match> &matches, const std::vector<TextRange> &taken)
{
    std::erase_if(matches, [&](const Match &m) {
        const RuleMatch &match = ruleMatchOf(m);
        return match.rule.id == u"high_entropy"
            && std::any_of(taken.begin(), taken.end(),
                [&](const TextRange &t) { return t.start <= match.range.start && match.range.end <= t.end; });
    });
}

} // namespace

std::vector<PiecedMatch> asPieced(std::vector<RuleMatch> matches)
{
    std::vector<PiecedMatch> pieced;
    pieced.reserve(matches.size());
    for (RuleMatch &match : matches) {
        const TextRange range = match.range;
        pieced.push_back({ std::move(match), { range } });
    }
    return pieced;
}

std::vector<PiecedMatch> privateKeyBlocks(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed)
{
    std::vector<PiecedMatch> blocks;
    const RedactRule *rule = builtinRule(QStringLiteral("private_key"));
    if (!rule || !isAllowed(allowed, rule->category))
        return blocks;

    const auto &spans = plain.spans;
    std::vector<bool> taken(spans.size(), false);
    for (size_t i = 0; i < spans.size(); ++i) {
        const TextRange line { spans[i].utf16Start, spans[i].utf16End };
        const bool covered = std::any_of(found.begin(), found.end(),
            [&](const RuleMatch &m) { return m.rule.id == rule->id && m.range.overlaps(line); });
        if (covered)
            taken[i] = true;
    }
    for (bool upwards : { false, true }) {
        for (size_t i = 0; i < spans.size(); ++i) {
            if (taken[i] || boundaryOf(spans[i].line.text) != (upwards ? Boundary::end : Boundary::begin))
                continue;
            const std::vector<size_t> rows = keyBlockRows(spans, i, upwards);
            if (rows.empty() || std::any_of(rows.begin(), rows.end(), [&](size_t row) { return taken[row]; }))
                continue;
            PiecedMatch block { { *rule, {}, {} }, {} };
            QStringList texts;
            for (size_t row : rows) {
                taken[row] = true;
                block.pieces.push_back({ spans[row].utf16Start, spans[row].utf16End });
                texts.append(spans[row].line.text);
            }
            block.match.range = block.pieces.front();
            block.match.matchedString = texts.join(u'\n');
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

bool isConfirmedValue(const QString &ruleId)
{
    return ruleId != u"high_entropy" && ruleId != u"hostname" && ruleId != u"nlp_entity"
        && ruleId != SensitiveRuleEngine::kUnscannedLineRuleId;
}

void continuePastSpaces(std::vector<RuleMatch> &matches, const QString &text)
{
    std::vector<TextRange> taken;
    for (RuleMatch &match : matches) {
        const QString &id = match.rule.id;
        // Keys of a fixed length are complete as read, and a key block has rows, not runs.
        if (!isConfirmedValue(id) || id == u"private_key" || id == u"aws_access_key"
            || id == u"google_api_key"
            || (id == u"github_token" && !match.matchedString.startsWith(u"github_")))
            continue;
        while (match.range.end + 1 < text.size() && text[match.range.end] == u' ') {
            const qsizetype start = match.range.end + 1;
            qsizetype end = start;
            while (end < text.size() && isTokenCharacter(text[end]))
                ++end;
            if (end < text.size() && !text[end].isSpace() && !isClosingCharacter(text[end]))
                break;
            const QStringView run = QStringView(text).mid(start, end - start);
            const QStringView value = QStringView(text).mid(match.range.start, match.range.length());
            if (!shareTokenAlphabet(value, run) || isWordLike(run) || !wouldBeHighEntropy(run))
                break;
            match.range.end = end;
            match.matchedString = text.mid(match.range.start, match.range.length());
            taken.push_back({ start, end });
        }
    }
    dropHighEntropyInside(matches, taken);
}

void continueWrappedValues(std::vector<PiecedMatch> &matches, const Aggregation &aggregation,
    const std::vector<PiecedMatch> &others, const Aggregation &othersAggregation)
{
    constexpr int kLongestWrap = 400; // rows; a value longer than that is no secret
    const auto &spans = aggregation.spans;
    std::vector<TextRange> added;
    const Coverage otherCovered
        = coverageIn(aggregation, coverageOf(others, othersAggregation), othersAggregation);
    Coverage ownCovered = coverageOf(matches, aggregation);
    for (size_t index = 0; index < matches.size(); ++index) {
        PiecedMatch &pieced = matches[index];
        const QString &id = pieced.match.rule.id;
        if (!isConfirmedValue(id) || id == u"private_key" || pieced.pieces.empty())
            continue;
        std::optional<size_t> row = spanEnding(aggregation, pieced.pieces.back());
        if (!row)
            continue;
        // The value runs to the end of its row.
        const LineSpan &first = spans[*row];
        const qsizetype valueEnd = pieced.pieces.back().end - first.utf16Start;
        if (!Text::trimmedPlain(QStringView(first.line.text).mid(valueEnd)).isEmpty())
            continue;
        if (!reachesWrapColumn(spans, *row))
            continue;
        const double wrapRight = first.line.pixelRect.right();
        const double leftEdge = textLeft(first.line);
        QString value = pieced.match.matchedString;
        for (int rows = 0; rows < kLongestWrap; ++rows) {
            const auto next = continuationRow(spans, *row, leftEdge);
            if (!next)
                break;
            const LineSpan &span = spans[*next];
            const QString &text = span.line.text;
            qsizetype start = 0;
            while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
                ++start;
            // A connection string goes on in the characters of its own rule (a query string's "?", "="
            // and "&"), which are no token alphabet.
            const bool connectionString = id == u"database_uri";
            qsizetype end = start;
            while (end < text.size()
                && (connectionString ? isConnectionStringCharacter(text[end]) : isTokenCharacter(text[end])))
                ++end;
            const QStringView run = QStringView(text).mid(start, end - start);
            const QString rest = Text::trimmedPlain(QStringView(text).mid(end));
            const bool digitsOnly = std::all_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); });
            // The last digits of a phone number, before the words after it, as long as the number they
            // make is no longer than a phone number can be.
            const auto digitCount = [](QStringView t) {
                return std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
            };
            const bool phoneDigits = isPhoneValue(id) && digitsOnly && run.size() >= 2
                && digitCount(value) + run.size() <= 15 && (end == text.size() || text[end].isSpace())
                && std::abs(span.line.pixelRect.left() - leftEdge) <= 1.5 * characterWidth(first.line);
            if (run.isEmpty() || startsSomethingNew(Text::trimmedPlain(text)) || isWordLike(run)
                || (!connectionString && !phoneDigits && !shareTokenAlphabet(value, run)))
                break;
            // What may follow the rest of a value on its last row: closing quotes and brackets, or after a
            // space other text, when the rest is long enough not to be a line number or a word.
            if (!rest.isEmpty() && !isClosingCharacter(rest[0]) && !phoneDigits) {
                if (!text[end].isSpace() || run.size() < 8 || digitsOnly || connectionString)
                    break;
            } else if (digitsOnly && run.size() < 4 && !phoneDigits) {
                break; // a line number in the gutter
            }
            // Rows already covered by a confirmed value are left to it.
            const TextRange local { start, end };
            const auto overlapsLocal = [&](const auto &ranges) {
                return std::any_of(ranges.begin(), ranges.end(), [&](const auto &covered) {
                    return covered.second != index && covered.first.overlaps(local);
                });
            };
            if (overlapsLocal(ownCovered[*next]))
                break;
            if (*next < otherCovered.size()
                && std::any_of(otherCovered[*next].begin(), otherCovered[*next].end(),
                    [&](const auto &covered) { return covered.first.overlaps(local); }))
                break;
            const TextRange piece { span.utf16Start + start, span.utf16Start + end };
            pieced.pieces.push_back(piece);
            added.push_back(piece);
            addCoverage(ownCovered, aggregation, piece, index);
            value += run;
            pieced.match.matchedString += u'\n' + run.toString();
            // Only a row filled with the value to the wrap column goes on in the row below.
            const bool full = rest.isEmpty()
                && std::abs(span.line.pixelRect.right() - wrapRight) <= 1.5 * characterWidth(first.line);
            if (!full)
                break;
            row = next;
        }
    }
    dropHighEntropyInside(matches, added);
}

// A range of a line read again with its look-alikes put right, in the text the line was read as.
TextRange originalRange(const LineSpan &span, const std::vector<qsizetype> &original, const TextRange &r)
{
    return TextRange { span.utf16Start + original[size_t(r.start)],
        span.utf16Start + original[size_t(r.end - 1)] + 1 };
}

// Whether the rule already matched text over that range as read.
bool foundAlready(const std::vector<RuleMatch> &found, const QString &id, const TextRange &range)
{
    return std::any_of(found.begin(), found.end(),
        [&](const RuleMatch &m) { return m.rule.id == id && m.range.overlaps(range); });
}

std::vector<RuleMatch> lookAlikeSeparatorMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed)
{
    static const auto hostFollows
        = Regex::compile(QStringLiteral("(?:localhost|(?:\\d{1,3}\\.){3}\\d{1,3}|[A-Za-z0-9-]+(?:\\.[A-Za-z0-"
                                        "9-]+)*\\.[A-Za-z]{2,})(?::\\d{1,5})?(?:[/?\\s]|$)"));
    std::vector<RuleMatch> added;
    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    for (const LineSpan &span : plain.spans) {
        const auto reading = readSeparators(span.line.text);
        if (!reading)
            continue;
        for (const RuleMatch &match : engine.findMatches(reading->text, allowed, false)) {
            const QString &id = match.rule.id;
            const TextRange r = match.range;
            // An "@" inside an address or connection string, or right before an IPv4 address; the "//"
            // of a connection string's scheme.
            const auto standsOn = [&](qsizetype at, bool plainAtSign) {
                if (id == u"email")
                    return plainAtSign && r.start < at && at < r.end;
                // A connection string's credentials end at the "@" before its host; a "Q" inside a
                // password is just a letter.
                if (id == u"database_uri")
                    return r.start < at && at < r.end && hostFollows
                        && hostFollows->matchesAtStart(QStringView(reading->text).mid(at + 1));
                return id == u"ipv4_with_port" && r.start == at + 1;
            };
            const bool standsOnAtSign = std::any_of(reading->atSigns.begin(), reading->atSigns.end(),
                                            [&](qsizetype at) { return standsOn(at, true); })
                || std::any_of(reading->weakAtSigns.begin(), reading->weakAtSigns.end(),
                    [&](qsizetype at) { return standsOn(at, false); });
            const bool standsOnScheme = id == u"database_uri"
                && std::any_of(reading->schemes.begin(), reading->schemes.end(),
                    [&](qsizetype at) { return r.start < at && at < r.end; });
            if (!standsOnAtSign && !standsOnScheme)
                continue;
            const TextRange range = originalRange(span, reading->original, r);
            if (!foundAlready(found, id, range))
                added.push_back({ match.rule, range, match.matchedString });
        }
    }
    return added;
}

std::vector<RuleMatch> lookAlikeIdentifierMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed)
{
    std::vector<RuleMatch> added;
    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    for (const LineSpan &span : plain.spans) {
        const auto reading = readIdentifiers(span.line.text);
        if (!reading)
            continue;
        for (const RuleMatch &match : engine.findMatches(reading->text, allowed, false)) {
            const QString &id = match.rule.id;
            if (id != u"iban" && id != u"cn_id_card" && id != u"labeled_id")
                continue;
            const TextRange r = match.range;
            const TextRange range = originalRange(span, reading->original, r);
            if (!foundAlready(found, id, range))
                added.push_back({ match.rule, range, plain.text.mid(range.start, range.length()) });
        }
    }
    return added;
}

void continueWrappedValuesUpwards(std::vector<PiecedMatch> &matches, const Aggregation &aggregation)
{
    constexpr size_t kNeighbourhood = 12;
    const auto &spans = aggregation.spans;
    const auto isAddressCharacter = [](QChar c) { return isLocalPartCharacter(c); };
    std::vector<TextRange> added;
    Coverage covered = coverageOf(matches, aggregation);
    for (size_t index = 0; index < matches.size(); ++index) {
        PiecedMatch &pieced = matches[index];
        const QString &id = pieced.match.rule.id;
        // Addresses, numbers and key blocks have a form of their own that tells where they begin.
        if (!isConfirmedValue(id) || id == u"private_key" || id == u"ipv4_with_port" || isPhoneValue(id)
            || pieced.pieces.empty())
            continue;
        const TextRange firstPiece = pieced.pieces.front();
        const auto row = spanEnding(aggregation, { firstPiece.start, firstPiece.start + 1 });
        if (!row)
            continue;
        const OCRTextLine &line = spans[*row].line;
        // The value begins its row: nothing before it in its line, no line before it on its row.
        const qsizetype valueStart = firstPiece.start - spans[*row].utf16Start;
        if (!Text::trimmedPlain(QStringView(line.text).left(valueStart)).isEmpty())
            continue;
        const QRectF r = line.pixelRect;
        const double charWidth = characterWidth(line);
        const size_t from = *row > kNeighbourhood ? *row - kNeighbourhood : 0;
        const size_t to = std::min(spans.size(), *row + kNeighbourhood + 1);
        bool first = true;
        std::optional<size_t> above; // the line of the row above that reaches the wrap column
        for (size_t i = from; i < to; ++i) {
            const QRectF other = spans[i].line.pixelRect;
            const double height = std::max(other.height(), r.height());
            if (i != *row && std::abs(other.center().y() - r.center().y()) < 0.5 * height
                && other.right() <= r.left() + charWidth)
                first = false;
            const double advance = r.top() - other.top();
            if (advance < 0.5 * height || r.top() - other.bottom() > 1.5 * height
                || other.right() <= r.right())
                continue;
            if (!above || other.right() > spans[*above].line.pixelRect.right())
                above = i;
        }
        if (!first || !above || !reachesWrapColumn(spans, *above))
            continue;
        // The row above starts where the value's row starts: the wrap's left edge.
        const QRectF aboveRect = spans[*above].line.pixelRect;
        const bool sameLeftEdge = std::any_of(
            spans.begin() + qsizetype(from), spans.begin() + qsizetype(to), [&](const LineSpan &s) {
                const QRectF other = s.line.pixelRect;
                return std::abs(other.center().y() - aboveRect.center().y()) < 0.5 * aboveRect.height()
                    && std::abs(textLeft(s.line) - r.left()) <= 1.5 * charWidth;
            });
        if (!sameLeftEdge)
            continue;
        // The run that ends the row above, in the value's own characters: an address's name, or a token
        // of the same alphabet that is no word.
        const bool address = id == u"email";
        const QString &aboveText = spans[*above].line.text;
        qsizetype end = aboveText.size();
        while (end > 0 && aboveText[end - 1].isSpace())
            --end;
        qsizetype start = end;
        while (start > 0
            && (address ? isAddressCharacter(aboveText[start - 1]) : isTokenCharacter(aboveText[start - 1])))
            --start;
        const QStringView run = QStringView(aboveText).mid(start, end - start);
        const QStringView value(pieced.match.matchedString);
        qsizetype headEnd = 0;
        while (headEnd < value.size()
            && (address ? isAddressCharacter(value[headEnd]) : isTokenCharacter(value[headEnd])))
            ++headEnd;
        const bool digitsOnly = std::all_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); });
        if (run.size() < 3 || headEnd == 0 || digitsOnly)
            continue;
        // A token's part is long enough not to be a word, an abbreviation or a number of the row above.
        constexpr qsizetype kShortestTokenPart = 8;
        if (!address
            && (run.size() < kShortestTokenPart || isWordLike(run)
                || !shareTokenAlphabet(run, value.left(headEnd))))
            continue;
        const TextRange local { start, end };
        const bool taken = std::any_of(covered[*above].begin(), covered[*above].end(),
            [&](const auto &c) { return c.first.overlaps(local); });
        if (taken)
            continue;
        const TextRange piece { spans[*above].utf16Start + start, spans[*above].utf16Start + end };
        pieced.pieces.insert(pieced.pieces.begin(), piece);
        pieced.match.matchedString = run.toString() + u'\n' + pieced.match.matchedString;
        addCoverage(covered, aggregation, piece, index);
        added.push_back(piece);
    }
    dropHighEntropyInside(matches, added);
}

void endPhoneNumbersWithTheirRow(std::vector<RuleMatch> &matches, const Aggregation &plain)
{
    const auto &spans = plain.spans;
    for (RuleMatch &match : matches) {
        if (!isPhoneValue(match.rule.id))
            continue;
        const auto row = spanEnding(plain, { match.range.start, match.range.start + 1 });
        if (!row || match.range.end <= spans[*row].utf16End || *row + 1 >= spans.size())
            continue;
        const QRectF a = spans[*row].line.pixelRect;
        const QRectF b = spans[*row + 1].line.pixelRect;
        const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        if (shared <= 0.5 * std::min(a.height(), b.height()))
            continue; // the row below: a number may wrap there
        const TextRange cut { match.range.start, spans[*row].utf16End };
        const QString text = plain.text.mid(cut.start, cut.length());
        if (match.rule.validator && !match.rule.validator(text))
            continue; // what stays in the row is no number: the match is kept whole
        match.range = cut;
        match.matchedString = text;
    }
}

std::vector<RuleMatch> labelledFieldMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed)
{
    constexpr qsizetype kLongestLabel = 30;
    constexpr size_t kLookAhead = 6;
    std::vector<RuleMatch> added;
    const RedactRule *rule = builtinRule(QStringLiteral("labeled_id"));
    if (!rule || !isAllowed(allowed, rule->category))
        return added;
    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    const auto &spans = plain.spans;
    for (size_t i = 0; i < spans.size(); ++i) {
        const QString label = Text::trimmedPlain(spans[i].line.text);
        if (label.isEmpty() || label.size() > kLongestLabel || label.count(u' ') > 3)
            continue;
        const QRectF a = spans[i].line.pixelRect;
        const double charWidth = characterWidth(spans[i].line);
        for (size_t j = i + 1; j < spans.size() && j <= i + kLookAhead; ++j) {
            const QRectF b = spans[j].line.pixelRect;
            const double height = std::max(a.height(), b.height());
            if (b.top() - a.top() < 0.5 * height || b.top() - a.bottom() > 2.5 * height
                || std::abs(b.left() - a.left()) > 3 * charWidth)
                continue;
            const QString &text = spans[j].line.text;
            qsizetype start = 0;
            while (start < text.size() && text[start].isSpace())
                ++start;
            const QString value = Text::trimmedPlain(text);
            if (value.size() < 5 || value.size() > 19 || value.contains(u' '))
                break;
            const QString field = label + u' ' + value;
            for (const RuleMatch &match : engine.findMatches(field, allowed, false)) {
                if (match.rule.id != rule->id || match.range.start < label.size() + 1)
                    continue;
                const qsizetype offset = spans[j].utf16Start + start - (label.size() + 1);
                const TextRange range { match.range.start + offset, match.range.end + offset };
                const bool alreadyFound = std::any_of(found.begin(), found.end(),
                    [&](const RuleMatch &m) { return m.rule.id == rule->id && m.range.overlaps(range); });
                if (!alreadyFound)
                    added.push_back({ match.rule, range, match.matchedString });
            }
            break;
        }
    }
    return added;
}

std::vector<PiecedMatch> lookAlikeTokenMatches(const Aggregation &plain,
    const std::vector<RuleMatch> &plainFound, const Aggregation &glued,
    const std::vector<RuleMatch> &gluedFound, const AllowedCategories &allowed)
{
    static const QSet<QString> tokenRules = { "jwt_token", "openai_key", "github_token", "stripe_key",
        "slack_token", "google_api_key", "database_uri" };
    std::vector<PiecedMatch> added;
    if (!isAllowed(allowed, RedactCategory::devSecret))
        return added;
    const auto &spans = plain.spans;
    std::vector<std::optional<TokenReading>> readings(spans.size());
    std::vector<OCRTextLine> lines;
    lines.reserve(spans.size());
    bool anyRead = false;
    for (size_t i = 0; i < spans.size(); ++i) {
        const OCRTextLine &line = spans[i].line;
        readings[i] = readTokens(line.text);
        anyRead = anyRead || readings[i].has_value();
        lines.push_back(readings[i] ? OCRTextLine { readings[i]->text, line.pixelRect, std::nullopt } : line);
    }
    if (!anyRead)
        return added;

    // Lines are told apart by where they stand and what they say.
    const auto key = [](const OCRTextLine &line) {
        const QRectF r = line.pixelRect;
        return QStringLiteral("%1,%2,%3,%4:").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            + line.text;
    };
    QHash<QString, size_t> readIndex;
    QHash<QString, size_t> asReadIndex;
    for (size_t i = 0; i < lines.size(); ++i) {
        readIndex.insert(key(lines[i]), i);
        asReadIndex.insert(key(spans[i].line), i);
    }

    // What the token rules found already, and what confirmed values cover, per line as read.
    std::vector<std::vector<std::pair<QString, TextRange>>> foundOn(spans.size());
    std::vector<std::vector<TextRange>> coveredOn(spans.size());
    const auto collect = [&](const std::vector<RuleMatch> &found, const Aggregation &aggregation) {
        std::vector<std::optional<size_t>> lineOfSpan; // the line in `plain` of each span, once needed
        for (const RuleMatch &m : found) {
            const bool token = tokenRules.contains(m.rule.id);
            if (!token && !isConfirmedValue(m.rule.id))
                continue;
            if (lineOfSpan.empty()) {
                for (const LineSpan &span : aggregation.spans) {
                    const auto index = asReadIndex.constFind(key(span.line));
                    lineOfSpan.push_back(
                        index == asReadIndex.cend() ? std::nullopt : std::optional<size_t>(*index));
                }
            }
            const auto &all = aggregation.spans;
            for (auto span = std::partition_point(
                     all.begin(), all.end(), [&](const LineSpan &s) { return s.utf16End <= m.range.start; });
                 span != all.end() && span->utf16Start < m.range.end; ++span) {
                const qsizetype lo = std::max(span->utf16Start, m.range.start);
                const qsizetype hi = std::min(span->utf16End, m.range.end);
                const auto index = lineOfSpan[size_t(span - all.begin())];
                if (lo >= hi || !index)
                    continue;
                const TextRange local { lo - span->utf16Start, hi - span->utf16Start };
                if (token)
                    foundOn[*index].push_back({ m.rule.id, local });
                if (isConfirmedValue(m.rule.id))
                    coveredOn[*index].push_back(local);
            }
        }
    };
    collect(plainFound, plain);
    collect(gluedFound, glued);

    // The lines read right, joined where they continue each other; only the chains that hold a line read
    // right are searched again.
    const Aggregation read = aggregateGluingContinuations(lines);
    Aggregation chains;
    std::vector<size_t> lineOf; // per span of `chains`, the line's index in `plain`
    std::vector<qsizetype> joins;
    for (size_t k = 0; k < read.spans.size();) {
        size_t end = k + 1;
        while (end < read.spans.size() && read.spans[end].utf16Start == read.spans[end - 1].utf16End)
            ++end;
        std::vector<size_t> indices;
        for (size_t j = k; j < end; ++j) {
            const auto index = readIndex.constFind(key(read.spans[j].line));
            if (index != readIndex.cend())
                indices.push_back(*index);
        }
        const bool holdsReading
            = std::any_of(indices.begin(), indices.end(), [&](size_t i) { return readings[i].has_value(); });
        if (holdsReading && indices.size() == end - k) {
            if (!chains.text.isEmpty())
                chains.text += u'\n';
            for (size_t j = k; j < end; ++j) {
                if (j > k)
                    joins.push_back(chains.text.size());
                const qsizetype start = chains.text.size();
                chains.text += read.spans[j].line.text;
                chains.spans.push_back({ read.spans[j].line, start, chains.text.size() });
                lineOf.push_back(indices[j - k]);
            }
        }
        k = end;
    }

    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    for (const RuleMatch &match : engine.findMatches(chains.text, allowed, false, joins)) {
        if (!tokenRules.contains(match.rule.id))
            continue;
        std::vector<TextRange> pieces;
        QStringList texts;
        bool standsOnRepair = false;
        bool foundAlready = false;
        for (size_t k = 0; k < chains.spans.size(); ++k) {
            const LineSpan &span = chains.spans[k];
            const qsizetype lo = std::max(span.utf16Start, match.range.start) - span.utf16Start;
            const qsizetype hi = std::min(span.utf16End, match.range.end) - span.utf16Start;
            if (lo >= hi)
                continue;
            const size_t i = lineOf[k];
            TextRange local { lo, hi };
            if (const auto &reading = readings[i]) {
                // A repair a confirmed value masks already refused nothing.
                const auto uncovered = [&](const TextRange &asRead) {
                    return std::none_of(coveredOn[i].begin(), coveredOn[i].end(),
                        [&](const TextRange &covered) { return covered.overlaps(asRead); });
                };
                const auto &original = reading->original;
                standsOnRepair = standsOnRepair
                    || std::any_of(reading->replaced.begin(), reading->replaced.end(),
                        [&](qsizetype p) {
                            return lo <= p && p < hi
                                && uncovered({ original[size_t(p)], original[size_t(p)] + 1 });
                        })
                    || std::any_of(reading->joined.begin(), reading->joined.end(), [&](qsizetype p) {
                           return lo < p && p < hi
                               && uncovered({ original[size_t(p - 1)] + 1, original[size_t(p)] });
                       });
                local = { reading->original[size_t(lo)], reading->original[size_t(hi - 1)] + 1 };
            }
            foundAlready
                = foundAlready || std::any_of(foundOn[i].begin(), foundOn[i].end(), [&](const auto &found) {
                      return found.first == match.rule.id && found.second.overlaps(local);
                  });
            pieces.push_back({ spans[i].utf16Start + local.start, spans[i].utf16Start + local.end });
            texts.append(spans[i].line.text.mid(local.start, local.length()));
        }
        if (!standsOnRepair || foundAlready || pieces.empty())
            continue;
        added.push_back({ { match.rule, pieces.front(), texts.join(u'\n') }, pieces });
    }
    return added;
}

} // namespace DetectionEngine
