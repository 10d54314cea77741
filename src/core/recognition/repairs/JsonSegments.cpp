#include "recognition/repairs/JsonSegments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>

#include "recognition/repairs/JsonGrammar.h"

namespace JsonSegments {
namespace {

using JsonGrammar::JsonState;
using JsonGrammar::step;

// A segment is looked at only when it goes on this many characters past its "eyJ".
constexpr qsizetype kMinSegmentLength = 8;
// A line continues the one above when the gap between them is at most this share of the upper line's
// height, and their heights differ by at most this share.
constexpr double kMaxWrapGap = 0.8;
constexpr double kMaxHeightChange = 0.35;

// The look-alikes of each character of the base-64 alphabet that has any, nearest in shape first: a
// small i reads most like a one, whose flag and foot it takes for its dot and serifs; an l or an I like
// each other; a round or an ess or a zed like the same letter in the other case.
const QString &lookAlikes(QChar c)
{
    static const std::vector<std::pair<QChar, QString>> table = {
        { u'I', QStringLiteral("l1i") },
        { u'l', QStringLiteral("I1i") },
        { u'1', QStringLiteral("lIi") },
        { u'i', QStringLiteral("1lI") },
        { u'O', QStringLiteral("0o") },
        { u'0', QStringLiteral("Oo") },
        { u'o', QStringLiteral("O0") },
        { u'S', QStringLiteral("s5") },
        { u's', QStringLiteral("S5") },
        { u'5', QStringLiteral("Ss") },
        { u'Z', QStringLiteral("z2") },
        { u'z', QStringLiteral("Z2") },
        { u'2', QStringLiteral("Zz") },
        { u'B', QStringLiteral("8") },
        { u'8', QStringLiteral("B") },
    };
    static const QString none;
    for (const auto &[read, nearest] : table) {
        if (read == c)
            return nearest;
    }
    return none;
}

int sextet(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'-')
        return 62;
    if (u == u'_')
        return 63;
    return -1;
}

bool isSegmentCharacter(const QString &glyph)
{
    return glyph.size() == 1 && sextet(glyph[0]) >= 0;
}

// One character of a segment and the characters it may stand for.
struct SegmentGlyph
{
    QChar read;
    QString offered; // look-alikes the recognizer gave as alternatives
};

// A reading of one quantum: its characters and what choosing it costs.
struct QuantumReading
{
    QString text;
    int changed = 0; // glyphs read otherwise
    int unoffered = 0; // of those, glyphs whose new character the recognizer did not offer
    int farther = 0; // the sum of how many nearer look-alikes each new character has
};

struct Cost
{
    int changed = 0;
    int unoffered = 0;
    int farther = 0;

    Cost operator+(const QuantumReading &reading) const
    {
        return Cost { changed + reading.changed, unoffered + reading.unoffered, farther + reading.farther };
    }
    auto operator<=>(const Cost &) const = default;
};

// Every reading of the glyphs of one quantum, the reading as read first.
std::vector<QuantumReading> readingsOf(const std::vector<SegmentGlyph> &glyphs, qsizetype from, qsizetype to)
{
    std::vector<QuantumReading> readings { QuantumReading {} };
    for (qsizetype i = from; i < to; ++i) {
        const SegmentGlyph &glyph = glyphs[std::size_t(i)];
        const QString choices = glyph.read + lookAlikes(glyph.read);
        std::vector<QuantumReading> longer;
        longer.reserve(readings.size() * std::size_t(choices.size()));
        for (const QuantumReading &reading : readings) {
            for (qsizetype k = 0; k < choices.size(); ++k) {
                const QChar c = choices[k];
                QuantumReading next = reading;
                next.text.append(c);
                if (k > 0) {
                    ++next.changed;
                    if (!glyph.offered.contains(c))
                        ++next.unoffered;
                    next.farther += int(k - 1);
                }
                longer.push_back(std::move(next));
            }
        }
        readings = std::move(longer);
    }
    return readings;
}

// The bytes a quantum of up to four characters stands for. A short last quantum of a complete segment
// must leave its unused bits zero; an incomplete one only gives the bytes it fully holds.
std::optional<std::vector<std::uint8_t>> bytesOf(const QString &quantum, bool last, bool complete)
{
    std::uint32_t bits = 0;
    for (QChar c : quantum)
        bits = bits << 6 | std::uint32_t(sextet(c));
    const int count = int(quantum.size()) * 6 / 8;
    const int unused = int(quantum.size()) * 6 - count * 8;
    if (last && complete && quantum.size() < 4 && (bits & ((1u << unused) - 1)) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(std::uint8_t(bits >> (unused + 8 * (count - 1 - i))));
    return bytes;
}

// The chosen reading of each quantum of a segment: its index among `readingsOf`, 0 where the reading
// as read stays.
std::vector<std::size_t> choose(const std::vector<SegmentGlyph> &glyphs, bool complete)
{
    const qsizetype length = qsizetype(glyphs.size());
    const std::size_t quanta = std::size_t((length + 3) / 4);
    std::vector<std::vector<QuantumReading>> readings(quanta);
    for (std::size_t q = 0; q < quanta; ++q)
        readings[q] = readingsOf(glyphs, qsizetype(q) * 4, std::min(length, qsizetype(q + 1) * 4));

    // The states after each quantum, each with the cheapest cost of reaching it and every way (state
    // before, reading) that reaches it at that cost.
    struct Way
    {
        std::uint64_t from;
        std::size_t reading;
    };
    struct Node
    {
        JsonState state;
        Cost cost;
        std::vector<Way> ways;
    };
    using Layer = std::unordered_map<std::uint64_t, Node>;
    std::vector<Layer> layers(1);
    layers[0].emplace(JsonState {}.key(), Node { JsonState {}, Cost {}, {} });
    for (std::size_t q = 0; q < quanta; ++q) {
        Layer next;
        for (std::size_t r = 0; r < readings[q].size(); ++r) {
            const auto bytes = bytesOf(readings[q][r].text, q + 1 == quanta, complete);
            // A look-alike stands for a character of the base-64 alphabet, and a token's JSON text is
            // nearly always ASCII: a change never makes a character beyond it.
            if (!bytes || (r > 0 && std::any_of(bytes->begin(), bytes->end(), [](std::uint8_t b) {
                    return b >= 0x80;
                })))
                continue;
            for (const auto &[fromKey, from] : layers.back()) {
                std::optional<JsonState> state = from.state;
                for (std::uint8_t b : *bytes) {
                    state = step(*state, b);
                    if (!state)
                        break;
                }
                if (!state)
                    continue;
                const Cost cost = from.cost + readings[q][r];
                auto [it, inserted] = next.try_emplace(state->key(), Node { *state, cost, {} });
                Node &node = it->second;
                if (cost < node.cost) {
                    node.cost = cost;
                    node.ways.clear();
                }
                if (cost == node.cost)
                    node.ways.push_back(Way { fromKey, r });
            }
        }
        if (next.empty())
            break;
        layers.push_back(std::move(next));
    }
    // A segment that ends with its full stop holds the whole text.
    if (complete && layers.size() - 1 == quanta) {
        std::erase_if(
            layers.back(), [](const auto &entry) { return entry.second.state.mode != JsonState::Done; });
        if (layers.back().empty())
            layers.pop_back();
    }

    // Where no reading of a quantum goes on as JSON text, the text is broken there by more than a
    // look-alike, and the quantum before it may already hold the break: only those before are chosen.
    const std::size_t decided = layers.size() - 1 == quanta ? quanta
        : layers.size() >= 3                                ? layers.size() - 2
                                                            : 0;
    std::vector<std::size_t> chosen(quanta, 0);
    if (decided == 0)
        return chosen;
    const Layer &last = layers[decided];
    Cost best = last.begin()->second.cost;
    for (const auto &entry : last)
        best = std::min(best, entry.second.cost);
    if (best == Cost {})
        return chosen;
    // Walk back along every cheapest way, noting each quantum's readings on them.
    std::set<std::uint64_t> reached;
    for (const auto &[key, node] : last) {
        if (node.cost == best)
            reached.insert(key);
    }
    for (std::size_t q = decided; q-- > 0;) {
        std::set<std::size_t> used;
        std::set<std::uint64_t> before;
        for (std::uint64_t key : reached) {
            for (const Way &way : layers[q + 1].at(key).ways) {
                used.insert(way.reading);
                before.insert(way.from);
            }
        }
        if (used.size() == 1)
            chosen[q] = *used.begin();
        reached = std::move(before);
    }
    return chosen;
}

// The glyphs of one segment, possibly over several lines.
struct Segment
{
    std::vector<LineReading::Glyph *> glyphs;
    bool complete = false;
};

void repairSegment(const Segment &segment)
{
    std::vector<SegmentGlyph> glyphs;
    for (const LineReading::Glyph *glyph : segment.glyphs) {
        SegmentGlyph g { glyph->text[0], {} };
        for (const LineReading::Alternative &alternative : glyph->alternatives) {
            if (alternative.text.size() == 1 && lookAlikes(g.read).contains(alternative.text[0]))
                g.offered.append(alternative.text[0]);
        }
        glyphs.push_back(g);
    }
    const std::vector<std::size_t> chosen = choose(glyphs, segment.complete);
    for (std::size_t q = 0; q < chosen.size(); ++q) {
        if (chosen[q] == 0)
            continue;
        const qsizetype from = qsizetype(q) * 4;
        const qsizetype to = std::min(qsizetype(glyphs.size()), from + 4);
        const QString text = readingsOf(glyphs, from, to)[chosen[q]].text;
        for (qsizetype i = from; i < to; ++i)
            segment.glyphs[std::size_t(i)]->text = QString(text[i - from]);
    }
}

// A line's runs of the base-64 alphabet and full stops, each split at its full stops into parts.
struct Part
{
    std::size_t from; // glyph index in the line
    std::size_t to;
    bool stopped; // a full stop follows it
    bool endsLine; // it ends the line
};

struct LineParts
{
    std::vector<LineReading::Glyph *> glyphs;
    std::vector<Part> parts; // in reading order
    std::vector<bool> runStarts; // per part: whether it begins its run
};

LineParts partsOf(const PageLine &pageLine)
{
    LineParts result;
    const std::vector<LineReading::Placed> placed = LineReading::placedGlyphs(*pageLine.line);
    for (LineReading::Word &word : pageLine.line->words) {
        for (LineReading::Glyph &glyph : word.glyphs)
            result.glyphs.push_back(&glyph);
    }
    const std::vector<QString> &separators = *pageLine.separators;
    const auto touching = [&](std::size_t i) {
        return i < separators.size() ? separators[i].isEmpty() : placed[i].word == placed[i + 1].word;
    };
    const auto inRun = [&](std::size_t i) {
        return isSegmentCharacter(result.glyphs[i]->text) || result.glyphs[i]->text == u".";
    };
    const std::size_t count = result.glyphs.size();
    std::size_t start = 0;
    while (start < count) {
        if (!inRun(start)) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        while (end < count && inRun(end) && touching(end - 1))
            ++end;
        bool first = true;
        for (std::size_t from = start; from <= end;) {
            std::size_t to = from;
            while (to < end && result.glyphs[to]->text != u".")
                ++to;
            if (to == end && from == end && !first)
                break;
            result.parts.push_back(Part { from, to, to < end, to == count });
            result.runStarts.push_back(first);
            first = false;
            from = to + 1;
        }
        start = end;
    }
    return result;
}

// The line that goes on where `upper` wraps at its end, if any: the nearest below in the same column
// whose text begins left of where the wrapped part ends.
std::optional<std::size_t> continuationOf(const std::vector<PageLine> &lines,
    const std::vector<LineParts> &parts, std::size_t upper, const LineReading::Glyph &lastGlyph)
{
    const QRectF a = lines[upper].line->box;
    std::optional<std::size_t> best;
    double bestGap = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRectF b = lines[i].line->box;
        if (i == upper || parts[i].glyphs.empty() || b.top() < a.center().y())
            continue;
        const double gap = b.top() - a.bottom();
        if (gap > kMaxWrapGap * a.height()
            || std::abs(b.height() - a.height()) > kMaxHeightChange * a.height())
            continue;
        if (b.right() < a.left() || b.left() > a.right())
            continue;
        if (parts[i].glyphs.front()->box.left() >= lastGlyph.box.left())
            continue;
        if (!best || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

QString textOf(const std::vector<LineReading::Glyph *> &glyphs, std::size_t from, std::size_t to)
{
    QString text;
    for (std::size_t i = from; i < to; ++i)
        text.append(glyphs[i]->text);
    return text;
}

} // namespace

void repair(const std::vector<PageLine> &lines)
{
    std::vector<LineParts> parts;
    parts.reserve(lines.size());
    for (const PageLine &line : lines)
        parts.push_back(partsOf(line));
    // A line's first part goes on from the line above once it has been taken as a continuation.
    std::vector<bool> continues(lines.size(), false);
    std::vector<Segment> segments;
    // From the top down, so that a line is known to go on from the one above before its own turn.
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return lines[a].line->box.top() < lines[b].line->box.top(); });
    for (std::size_t l : order) {
        for (std::size_t p = 0; p < parts[l].parts.size(); ++p) {
            const Part &part = parts[l].parts[p];
            if (p == 0 && continues[l])
                continue;
            if (part.to - part.from < std::size_t(kMinSegmentLength)
                || !textOf(parts[l].glyphs, part.from, part.to).startsWith(QStringLiteral("eyJ")))
                continue;
            Segment segment;
            segment.glyphs.assign(
                parts[l].glyphs.begin() + qsizetype(part.from), parts[l].glyphs.begin() + qsizetype(part.to));
            segment.complete = part.stopped;
            // Wrapped at the end of the line: the first part of the line below goes on with it.
            std::size_t line = l;
            const Part *tail = &part;
            std::set<std::size_t> visited { l };
            while (!tail->stopped && tail->endsLine) {
                const auto next = continuationOf(lines, parts, line, *parts[line].glyphs[tail->to - 1]);
                if (!next || visited.count(*next) || parts[*next].parts.empty()
                    || parts[*next].parts.front().from != 0)
                    break;
                line = *next;
                visited.insert(line);
                continues[line] = true;
                tail = &parts[line].parts.front();
                segment.glyphs.insert(segment.glyphs.end(),
                    parts[line].glyphs.begin() + qsizetype(tail->from),
                    parts[line].glyphs.begin() + qsizetype(tail->to));
                segment.complete = tail->stopped;
            }
            segments.push_back(std::move(segment));
        }
    }
    for (const Segment &segment : segments)
        repairSegment(segment);
}

std::vector<QString> repairedPieces(const std::vector<QString> &pieces, bool complete)
{
    std::vector<LineReading::Glyph> glyphs;
    for (const QString &piece : pieces) {
        for (QChar c : piece)
            glyphs.push_back(LineReading::Glyph { QString(c), {}, {} });
    }
    Segment segment;
    for (LineReading::Glyph &glyph : glyphs)
        segment.glyphs.push_back(&glyph);
    segment.complete = complete;
    repairSegment(segment);
    std::vector<QString> repaired;
    std::size_t next = 0;
    for (const QString &piece : pieces) {
        QString text;
        for (qsizetype i = 0; i < piece.size(); ++i)
            text.append(glyphs[next++].text);
        repaired.push_back(text);
    }
    return repaired;
}

} // namespace JsonSegments
