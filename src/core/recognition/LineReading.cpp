#include "recognition/LineReading.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "recognition/GlyphAlignment.h"
#include "text/Text.h"

namespace LineReading {
namespace {

// Share of the advances that must lie within kPitchTolerance of the median for a monospaced line.
constexpr double kMonospacedShare = 0.75;
constexpr double kPitchTolerance = 0.15;
constexpr int kMinAdvancesForGrid = 4;
constexpr double kGridTolerance = 0.3;
// A space between two glyphs of a wide script (hangul; Han and kana take none) leaves a blank run of at
// least this share of their advance; the recognizer breaks words between nearly all of them.
constexpr double kWideSpaceRatio = 0.28;
// Pixels a glyph's box reaches beyond its ink on either side (anti-aliasing, rounding).
constexpr double kGlyphMargin = 2.0;
// The middle of a cell, in pitches either side of its centre, where a lost mark is looked for.
constexpr double kCellCore = 0.3;
// Marks about the baseline (underscore, full stop, comma) reach no higher than this share of the line's
// height above it; an underscore covers most of the gap it lies in.
constexpr double kLowMarkHeight = 0.2;
constexpr double kUnderscoreCover = 0.5;

// Punctuation that ends a value (a closing quote or bracket, a separator after it) or opens one.
bool isClosingPunctuation(QStringView glyph)
{
    static const QString marks = QStringLiteral("\"'`)]}>,;:，；：）】」』》、。");
    return glyph.size() == 1 && marks.contains(glyph[0]);
}

bool isOpeningPunctuation(QStringView glyph)
{
    static const QString marks = QStringLiteral("\"'`([{<=:：（【「『《");
    return glyph.size() == 1 && marks.contains(glyph[0]);
}

bool isLatinGlyph(QStringView glyph)
{
    return glyph.size() == 1 && glyph[0].unicode() > 0x20 && glyph[0].unicode() < 0x7F;
}

struct Placed
{
    const Glyph *glyph;
    std::size_t word;
};

std::vector<Placed> placedGlyphs(const Line &line)
{
    std::vector<Placed> glyphs;
    for (std::size_t w = 0; w < line.words.size(); ++w) {
        for (const Glyph &glyph : line.words[w].glyphs)
            glyphs.push_back(Placed { &glyph, w });
    }
    return glyphs;
}

// Distances between the centres of neighbouring Latin glyphs of a word.
std::vector<double> latinAdvances(const std::vector<Placed> &glyphs, const std::vector<double> &centres)
{
    std::vector<double> result;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].word == glyphs[i + 1].word && isLatinGlyph(glyphs[i].glyph->text)
            && isLatinGlyph(glyphs[i + 1].glyph->text))
            result.push_back(centres[i + 1] - centres[i]);
    }
    return result;
}

std::vector<double> boxCentres(const std::vector<Placed> &glyphs)
{
    std::vector<double> centres;
    for (const Placed &placed : glyphs)
        centres.push_back(placed.glyph->box.center().x());
    return centres;
}

// The middle of the ink inside each glyph's box: the recognizer's boxes are loose and often shifted,
// the ink is not.
std::vector<double> inkCentres(const std::vector<Placed> &glyphs, const TextLineFinder::InkProfile &ink)
{
    std::vector<double> centres;
    for (const Placed &placed : glyphs) {
        const QRectF &box = placed.glyph->box;
        double sum = 0;
        int count = 0;
        for (int x = int(std::ceil(box.left())); x < int(std::ceil(box.right())); ++x) {
            if (ink.at(x).top >= 0) {
                sum += x + 0.5;
                ++count;
            }
        }
        centres.push_back(count > 0 ? sum / count : box.center().x());
    }
    return centres;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Monospaced text sits on a grid: the advances inside words are all about one pitch, and the distances
// across word gaps are whole numbers of pitches. (Tabular digits of a proportional font pass the first
// test but not the second: their spaces are narrower than a digit.)
bool isMonospaced(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    const std::vector<double> &advances, double pitch)
{
    if (int(advances.size()) < kMinAdvancesForGrid || pitch <= 0)
        return false;
    const auto regular = std::count_if(advances.begin(), advances.end(),
        [&](double advance) { return std::abs(advance - pitch) <= kPitchTolerance * pitch; });
    if (double(regular) < kMonospacedShare * double(advances.size()))
        return false;
    int gaps = 0;
    int onGrid = 0;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].word == glyphs[i + 1].word || !isLatinGlyph(glyphs[i].glyph->text)
            || !isLatinGlyph(glyphs[i + 1].glyph->text))
            continue;
        const double cells = (centres[i + 1] - centres[i]) / pitch;
        ++gaps;
        if (std::abs(cells - std::round(cells)) <= kGridTolerance)
            ++onGrid;
    }
    return double(onGrid) >= kMonospacedShare * double(gaps);
}

enum class Gap { blank, underscore, dot, comma, other };

// The row most glyphs stand on: the most common lowest ink row of the columns.
int baselineRow(const TextLineFinder::InkProfile &ink)
{
    std::vector<int> counts(std::size_t(std::max(1, ink.height)), 0);
    for (const auto &column : ink.columns) {
        if (column.bottom >= 0 && column.bottom < ink.height)
            ++counts[std::size_t(column.bottom)];
    }
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// What the ink between image columns `from` and `to` shows: nothing, or marks only about the baseline
// that the recognizer tends to lose (an underscore covering most of the gap, a full stop or a comma).
// With `edgesAreNeighbours`, ink touching either end of the range is taken for a part of the
// neighbouring glyphs (whose boxes are imprecise), unless it is an underscore's.
Gap classify(
    const TextLineFinder::InkProfile &ink, int baseline, double from, double to, bool edgesAreNeighbours)
{
    const int lowTop = baseline - int(std::ceil(kLowMarkHeight * ink.height));
    const int commaBottom = baseline + std::max(2, int(std::ceil(0.08 * ink.height)));
    const int first = int(std::ceil(from));
    const int end = int(std::ceil(to));
    if (end <= first)
        return Gap::blank;

    int low = 0;
    for (int x = first; x < end; ++x) {
        const auto column = ink.at(x);
        if (column.top >= lowTop)
            ++low;
    }
    bool anyHigh = false;
    for (int x = first; x < end; ++x) {
        const auto column = ink.at(x);
        anyHigh = anyHigh || (column.top >= 0 && column.top < lowTop);
    }
    if (!anyHigh && low >= kUnderscoreCover * (end - first))
        return Gap::underscore;

    // Marks standing free of both ends.
    bool mark = false;
    int deepest = -1;
    for (int x = first; x < end;) {
        if (ink.at(x).top < 0) {
            ++x;
            continue;
        }
        const int start = x;
        bool high = false;
        int bottom = -1;
        for (; x < end && ink.at(x).top >= 0; ++x) {
            high = high || ink.at(x).top < lowTop;
            bottom = std::max(bottom, ink.at(x).bottom);
        }
        if (edgesAreNeighbours && (start == first || x == end))
            continue;
        if (high)
            return Gap::other;
        mark = true;
        deepest = std::max(deepest, bottom);
    }
    if (!mark)
        return Gap::blank;
    return deepest > commaBottom ? Gap::comma : Gap::dot;
}

int widestBlankRun(const TextLineFinder::InkProfile &ink, double from, double to)
{
    int widest = 0;
    int run = 0;
    for (int x = int(from); x < int(to); ++x) {
        run = ink.at(x).top < 0 ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

// The character grid of a monospaced line: cell k spans [origin + k pitch, origin + (k + 1) pitch).
struct Grid
{
    double origin = 0;
    double pitch = 0;

    long cellOf(double x) const { return long(std::floor((x - origin) / pitch)); }
    double centreOf(long cell) const { return origin + (double(cell) + 0.5) * pitch; }
};

// A least-squares grid through the glyph centres, each taken at the cell its rough position suggests;
// glyphs far off the fit (misplaced boxes) are left out of the second fit.
std::optional<Grid> fitGrid(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    double pitch, const TextLineFinder::InkProfile &ink)
{
    std::vector<std::size_t> latin;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (isLatinGlyph(glyphs[i].glyph->text))
            latin.push_back(i);
    }
    if (int(latin.size()) < kMinAdvancesForGrid || pitch <= 0)
        return std::nullopt;
    // Fitted over a growing stretch of the line, so that a small error in the starting pitch never
    // numbers a far glyph one cell off; glyphs off their cell (misplaced boxes) are left out.
    double slope = pitch;
    double intercept = centres[latin.front()];
    for (double reach = 16;; reach *= 2) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        bool beyond = false;
        for (const std::size_t g : latin) {
            const double position = (centres[g] - intercept) / slope;
            if (position > reach) {
                beyond = true;
                continue;
            }
            const double cell = std::round(position);
            if (std::abs(position - cell) > kGridTolerance)
                continue;
            n += 1;
            sx += cell;
            sy += centres[g];
            sxx += cell * cell;
            sxy += cell * centres[g];
        }
        const double denominator = n * sxx - sx * sx;
        if (n < kMinAdvancesForGrid || denominator <= 0)
            return std::nullopt;
        slope = (n * sxy - sx * sy) / denominator;
        intercept = (sy - slope * sx) / n;
        if (!beyond || slope <= 0)
            break;
    }
    if (std::abs(slope - pitch) > kPitchTolerance * pitch)
        return std::nullopt;

    // The recognizer's boxes lean one way or the other; the cell boundaries belong in the blank
    // columns between glyphs, so the grid is shifted to where they cross the least ink.
    Grid grid { intercept - slope / 2, slope };
    const auto inkAt = [&](int x) {
        const auto column = ink.at(x);
        return column.top < 0 ? 0 : column.bottom - column.top + 1;
    };
    const long firstCell = grid.cellOf(centres[latin.front()]);
    const long lastCell = grid.cellOf(centres[latin.back()]) + 1;
    double bestShift = 0;
    double bestCost = -1;
    for (double shift = -0.5 * slope; shift <= 0.5 * slope; shift += 0.25) {
        double cost = 0;
        for (long cell = firstCell; cell <= lastCell; ++cell) {
            const int x = int(std::lround(grid.origin + shift + double(cell) * slope));
            cost += inkAt(x) + 0.5 * (inkAt(x - 1) + inkAt(x + 1));
        }
        cost += 0.01 * std::abs(shift); // between equals, the least shift
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            bestShift = shift;
        }
    }
    grid.origin += bestShift;
    return grid;
}

// Glyph centres on a monospaced line, taken from the grid: the recognizer's glyphs are paired, in
// order, with the cells that hold ink, by the pairing that moves them least; a cell left over is a mark
// the recognizer lost or a glyph it dropped, a glyph left over keeps its place.
bool alignToGrid(const std::vector<Placed> &glyphs, std::vector<double> &centres, const Grid &grid,
    const TextLineFinder::InkProfile &ink, int baseline)
{
    for (const Placed &placed : glyphs) {
        if (!isLatinGlyph(placed.glyph->text))
            return false;
    }
    struct Cell
    {
        long index;
        bool mark;
    };
    std::vector<Cell> cells;
    for (long cell = grid.cellOf(centres.front()) - 1; cell <= grid.cellOf(centres.back()) + 1; ++cell) {
        const double left = grid.origin + double(cell) * grid.pitch;
        const Gap gap = classify(ink, baseline, left + 0.5, left + grid.pitch - 0.5, false);
        if (gap != Gap::blank)
            cells.push_back(Cell { cell, gap != Gap::other });
    }
    const auto isMark = [](const QString &text) { return text == u"_" || text == u"." || text == u","; };

    const std::size_t n = glyphs.size();
    const std::size_t m = cells.size();
    constexpr double kUnreachable = 1e18;
    constexpr double kSkip = 1.0;
    constexpr double kSkipMark = 0.2;
    constexpr double kKindMismatch = 0.5;
    constexpr double kMaxShift = 1.5; // cells a glyph may move
    std::vector<double> cost((n + 1) * (m + 1), kUnreachable);
    std::vector<std::uint8_t> step((n + 1) * (m + 1), 0); // 1 pair, 2 cell left over, 3 glyph left over
    const auto at = [m](std::size_t i, std::size_t k) { return i * (m + 1) + k; };
    cost[at(0, 0)] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t k = 0; k <= m; ++k) {
            const double here = cost[at(i, k)];
            if (here >= kUnreachable)
                continue;
            if (i < n && k < m) {
                const double distance = std::abs(centres[i] - grid.centreOf(cells[k].index)) / grid.pitch;
                if (distance <= kMaxShift) {
                    const double mismatch
                        = isMark(glyphs[i].glyph->text) != cells[k].mark ? kKindMismatch : 0.0;
                    const double next = here + distance + mismatch;
                    if (next < cost[at(i + 1, k + 1)]) {
                        cost[at(i + 1, k + 1)] = next;
                        step[at(i + 1, k + 1)] = 1;
                    }
                }
            }
            if (k < m) {
                const double next = here + (cells[k].mark ? kSkipMark : kSkip);
                if (next < cost[at(i, k + 1)]) {
                    cost[at(i, k + 1)] = next;
                    step[at(i, k + 1)] = 2;
                }
            }
            if (i < n && here + kSkip < cost[at(i + 1, k)]) {
                cost[at(i + 1, k)] = here + kSkip;
                step[at(i + 1, k)] = 3;
            }
        }
    }
    if (cost[at(n, m)] >= kUnreachable)
        return false;
    std::vector<double> aligned = centres;
    for (std::size_t i = n, k = m; i > 0 || k > 0;) {
        switch (step[at(i, k)]) {
        case 1:
            aligned[i - 1] = grid.centreOf(cells[k - 1].index);
            --i;
            --k;
            break;
        case 2:
            --k;
            break;
        case 3:
            --i;
            break;
        default:
            return false;
        }
    }
    centres = std::move(aligned);
    return true;
}

QRectF normalized(const QRectF &pixels, QSize imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    return QRectF(
        pixels.x() / w, 1.0 - (pixels.y() + pixels.height()) / h, pixels.width() / w, pixels.height() / h);
}

// Where a reading swaps one glyph for an alternative.
struct Substitution
{
    std::size_t glyph = 0; // over all words
    std::size_t alternative = 0;
    double cost = 0;
};

RecognizedText assemble(const Line &line, const std::vector<Placed> &glyphs,
    const std::vector<QString> &separators, QSize imageSize, const Substitution *substitution)
{
    const auto textOf = [&](std::size_t i) -> const QString & {
        if (substitution && substitution->glyph == i)
            return glyphs[i].glyph->alternatives[substitution->alternative].text;
        return glyphs[i].glyph->text;
    };

    RecognizedText reading;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &glyph = *glyphs[i].glyph;
        if (i > 0 && i - 1 < separators.size()) {
            QString separator = separators[i - 1];
            if (separator == u" " && isUnspacedScript(textOf(i - 1)) && isUnspacedScript(textOf(i)))
                separator.clear();
            if (!separator.isEmpty()) {
                const double left = glyphs[i - 1].glyph->box.right();
                const double width = std::max(0.0, glyph.box.left() - left) / double(separator.size());
                for (qsizetype k = 0; k < separator.size(); ++k) {
                    const QRectF box(left + double(k) * width, line.box.top(), width, line.box.height());
                    const qsizetype at = reading.string.size();
                    reading.string.append(separator[k]);
                    reading.characterBoxes.push_back(
                        CharacterBox { TextRange { at, at + 1 }, normalized(box, imageSize) });
                }
            }
        }
        const qsizetype at = reading.string.size();
        reading.string.append(textOf(i));
        reading.characterBoxes.push_back(
            CharacterBox { TextRange { at, reading.string.size() }, normalized(glyph.box, imageSize) });
    }
    return reading;
}

// Where each glyph of the line stands, and what the line's character grid is when it has one.
struct Placement
{
    std::vector<double> centres;
    // The ink of each glyph, [left, right) in image x; the recognizer's box for a glyph without ink.
    std::vector<double> lefts;
    std::vector<double> rights;
    bool monospaced = false;
    double pitch = 0; // of the Latin glyphs; the grid's when there is one
};

Placement placement(
    const std::vector<Placed> &glyphs, const TextLineFinder::InkProfile &ink, double lineHeight)
{
    Placement result;
    // The glyphs are paired with the blobs of ink they stand on first: the recognizer's boxes drift.
    const std::vector<double> estimated = inkCentres(glyphs, ink);
    const double estimatedPitch = median(latinAdvances(glyphs, estimated));
    std::vector<GlyphAlignment::Glyph> estimates;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const QRectF &box = glyphs[i].glyph->box;
        const QString &text = glyphs[i].glyph->text;
        estimates.push_back(GlyphAlignment::Glyph { estimated[i], box.left(), box.right(),
            !isLatinGlyph(text), text.size() == 1 && QStringLiteral(".,_-'`").contains(text[0]) });
    }
    for (const GlyphAlignment::Position &position : GlyphAlignment::positionsOnInk(
             estimates, ink, estimatedPitch > 0 ? estimatedPitch : 0.5 * lineHeight)) {
        result.centres.push_back(position.centre);
        result.lefts.push_back(position.left);
        result.rights.push_back(position.right);
    }

    const std::vector<double> latin = latinAdvances(glyphs, result.centres);
    const double measured = median(latin);
    result.monospaced = isMonospaced(glyphs, result.centres, latin, measured);
    result.pitch = measured > 0 ? measured : 0.5 * lineHeight;
    if (result.monospaced) {
        if (const auto grid = fitGrid(glyphs, result.centres, result.pitch, ink)) {
            result.pitch = grid->pitch;
            alignToGrid(glyphs, result.centres, *grid, ink, baselineRow(ink));
        }
    }
    return result;
}

bool isMonospacedLine(const Line &line)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    const std::vector<double> centres = boxCentres(glyphs);
    const std::vector<double> latin = latinAdvances(glyphs, centres);
    return isMonospaced(glyphs, centres, latin, median(latin));
}

} // namespace

void normalizePunctuation(Line &line)
{
    // Full-width punctuation, and the ideographs that look like ASCII signs (ten like a plus sign, one
    // like a hyphen), which a model that reads Chinese too takes for them beside Latin text.
    static const QString fullWidth = QStringLiteral("，：；（）！？十一");
    static const QString ascii = QStringLiteral(",:;()!?+-");
    static const QString doubleQuotes = QStringLiteral("“”„‟″");
    static const QString singleQuotes = QStringLiteral("‘’‚‛′");
    const bool monospaced = isMonospacedLine(line);
    std::vector<Glyph *> glyphs;
    for (Word &word : line.words) {
        for (Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        QString &text = glyphs[i]->text;
        if (text.size() != 1)
            continue;
        const qsizetype wide = fullWidth.indexOf(text[0]);
        if (wide >= 0) {
            const bool besideUnspaced = (i > 0 && isUnspacedScript(glyphs[i - 1]->text))
                || (i + 1 < glyphs.size() && isUnspacedScript(glyphs[i + 1]->text));
            if (!besideUnspaced)
                text = ascii[wide];
        } else if (monospaced && doubleQuotes.contains(text[0])) {
            text = QStringLiteral("\"");
        } else if (monospaced && singleQuotes.contains(text[0])) {
            text = QStringLiteral("'");
        }
    }
}

double monospacedPitch(const Line &line, const TextLineFinder::InkProfile &ink)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.size() < 2)
        return 0;
    const Placement placed = placement(glyphs, ink, line.box.height());
    return placed.monospaced ? placed.pitch : 0;
}

namespace {

// The glyphs of the line, placed at `centres`, fitted to their ink (see fitGlyphsToInk).
void fitToCentres(Line &line, const std::vector<Placed> &placed, const std::vector<double> &centres,
    const TextLineFinder::InkProfile &ink)
{
    const double lineLeft = line.box.left();
    const double lineRight = line.box.right();

    // Cuts between neighbours, in the widest blank run between their centres: in its middle, except
    // beside punctuation that closes or opens a value. A mask over a range ends where the next glyph's
    // box begins; closing punctuation is never part of the value before it, so that value keeps its
    // whole margin, and a value that follows opening punctuation keeps its margin the same way.
    std::vector<double> cuts;
    double previousCut = lineLeft;
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const double from = std::min(centres[i - 1], centres[i]);
        const double to = std::max(centres[i - 1], centres[i]);
        int widest = 0;
        int run = 0;
        int runEnd = 0;
        for (int x = int(std::ceil(from)); x < int(std::ceil(to)); ++x) {
            run = ink.at(x).top < 0 ? run + 1 : 0;
            if (run > widest) {
                widest = run;
                runEnd = x + 1;
            }
        }
        double cut = (from + to) / 2;
        if (widest > 0) {
            const double runStart = runEnd - widest;
            const QString &before = placed[i - 1].glyph->text;
            const QString &after = placed[i].glyph->text;
            // A full stop that ends a word ends a sentence, not a host name or a number.
            const bool stop
                = after == u"." && (i + 1 == placed.size() || placed[i + 1].word != placed[i].word);
            if ((isClosingPunctuation(after) || stop) && !isClosingPunctuation(before))
                cut = std::min<double>(runEnd, runStart + kGlyphMargin);
            else if (isOpeningPunctuation(before) && !isOpeningPunctuation(after))
                cut = std::max<double>(runStart, runEnd - kGlyphMargin);
            else
                cut = (runStart + runEnd) / 2.0;
        }
        cut = std::clamp(cut, previousCut, lineRight);
        cuts.push_back(cut);
        previousCut = cut;
    }

    // Each glyph takes its slot between the cuts, narrowed to its own ink and a margin on either side:
    // a wide gap (a space) is not part of the glyph beside it.
    std::vector<Glyph *> glyphs;
    for (Word &word : line.words) {
        for (Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const double slotLeft = i == 0 ? lineLeft : cuts[i - 1];
        const double slotRight = i + 1 == glyphs.size() ? lineRight : cuts[i];
        int firstInk = -1;
        int lastInk = -1;
        for (int x = int(std::ceil(slotLeft)); x < int(std::ceil(slotRight)); ++x) {
            if (ink.at(x).top < 0)
                continue;
            if (firstInk < 0)
                firstInk = x;
            lastInk = x;
        }
        double left = slotLeft;
        double right = std::max(slotLeft, slotRight);
        if (firstInk >= 0) {
            left = std::max(slotLeft, firstInk - kGlyphMargin);
            right = std::max(left, std::min(slotRight, lastInk + 1.0 + kGlyphMargin));
        }
        Glyph &glyph = *glyphs[i];
        glyph.box = QRectF(left, glyph.box.top(), right - left, glyph.box.height());
    }
}

} // namespace

void fitGlyphsToInk(Line &line, const TextLineFinder::InkProfile &ink)
{
    const std::vector<Placed> placed = placedGlyphs(line);
    if (placed.empty())
        return;
    fitToCentres(line, placed, placement(placed, ink, line.box.height()).centres, ink);
}

double Line::confidence() const
{
    double sum = 0;
    std::size_t count = 0;
    for (const Word &word : words) {
        sum += word.confidence * double(word.glyphs.size());
        count += word.glyphs.size();
    }
    return count == 0 ? 0 : sum / double(count);
}

QString Line::plainText() const
{
    QString text;
    for (const Word &word : words) {
        if (word.glyphs.empty())
            continue;
        if (!text.isEmpty())
            text.append(u' ');
        for (const Glyph &glyph : word.glyphs)
            text.append(glyph.text);
    }
    return text;
}

bool isUnspacedScript(QStringView glyph)
{
    if (glyph.isEmpty())
        return false;
    const char32_t c = Text::firstScalar(glyph);
    return (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, hiragana, katakana
        || (c >= 0x31F0 && c <= 0x31FF) // katakana extensions
        || (c >= 0x3400 && c <= 0x4DBF) // Han extension A
        || (c >= 0x4E00 && c <= 0x9FFF) // Han
        || (c >= 0xF900 && c <= 0xFAFF) // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width and half-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // Han supplementary planes
}

namespace {

// What stands between each of at least two placed glyphs and the next (see separators).
std::vector<QString> separatorsOf(const std::vector<Placed> &glyphs, const Placement &placed,
    const TextLineFinder::InkProfile &ink, double spaceRatio)
{
    std::vector<QString> result;
    const std::vector<double> &centres = placed.centres;
    const bool monospaced = placed.monospaced;
    const double pitch = placed.pitch;
    // Wide scripts (Han, kana, hangul) are measured against their own advance; the recognizer makes a
    // word of nearly every such glyph, so neighbours across word breaks count too.
    std::vector<double> wideAdvances;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (!isLatinGlyph(glyphs[i].glyph->text) && !isLatinGlyph(glyphs[i + 1].glyph->text))
            wideAdvances.push_back(centres[i + 1] - centres[i]);
    }
    const double widePitch = median(wideAdvances);
    const int baseline = baselineRow(ink);

    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        const Glyph &left = *glyphs[i].glyph;
        const Glyph &right = *glyphs[i + 1].glyph;
        const bool sameWord = glyphs[i].word == glyphs[i + 1].word;
        QString separator = sameWord ? QString() : QStringLiteral(" ");
        const double from = centres[i];
        const double to = centres[i + 1];

        if (monospaced && isLatinGlyph(left.text) && isLatinGlyph(right.text)) {
            const long cells = std::lround((to - from) / pitch);
            if (cells <= 1) {
                separator.clear();
            } else {
                QString between;
                bool understood = true;
                for (long cell = 1; cell < cells && understood; ++cell) {
                    const double centre = from + double(cell) * pitch;
                    // A mark must stand free in the middle of its cell: the feet and serifs of the
                    // neighbours reach into the cell's sides.
                    switch (classify(
                        ink, baseline, centre - kCellCore * pitch, centre + kCellCore * pitch, true)) {
                    case Gap::blank:
                        if (!between.endsWith(u' '))
                            between.append(u' ');
                        break;
                    case Gap::underscore:
                        // An underscore the recognizer did read spreads over its neighbour cells.
                        if (left.text != u"_" && right.text != u"_")
                            between.append(u'_');
                        break;
                    case Gap::dot:
                        between.append(u'.');
                        break;
                    case Gap::comma:
                        between.append(u',');
                        break;
                    case Gap::other:
                        understood = false;
                        break;
                    }
                }
                // A space the recognizer did not see is added only for cells blank from edge to edge.
                bool emptyCells = true;
                for (long cell = 1; cell < cells; ++cell) {
                    const double centre = from + double(cell) * pitch;
                    emptyCells = emptyCells
                        && widestBlankRun(ink, centre - 0.45 * pitch, centre + 0.45 * pitch)
                            >= int(0.9 * pitch) - 1;
                }
                if (understood && !(sameWord && between.trimmed().isEmpty() && !emptyCells))
                    separator = between;
            }
        } else if (sameWord) {
            // A full stop or comma the recognizer lost inside a word (a file name, a host).
            const Gap gap = classify(ink, baseline, placed.rights[i], placed.lefts[i + 1], true);
            if (gap == Gap::dot || gap == Gap::comma)
                separator = QString(gap == Gap::dot ? u'.' : u',');
        } else {
            const Gap gap = classify(ink, baseline, placed.rights[i], placed.lefts[i + 1], true);
            const bool wide = widePitch > 0 && !isLatinGlyph(left.text) && !isLatinGlyph(right.text);
            const bool spaced
                = widestBlankRun(ink, from, to) >= (wide ? kWideSpaceRatio * widePitch : spaceRatio * pitch);
            if (gap == Gap::underscore && placed.lefts[i + 1] - placed.rights[i] >= 0.3 * pitch
                && left.text != u"_" && right.text != u"_")
                separator = QStringLiteral("_");
            else if (gap == Gap::dot || gap == Gap::comma)
                separator
                    = QString(gap == Gap::dot ? u'.' : u',') + (spaced ? QStringLiteral(" ") : QString());
            else if (!spaced)
                separator.clear();
        }
        result.push_back(separator);
    }
    return result;
}

} // namespace

std::vector<QString> separators(const Line &line, const TextLineFinder::InkProfile &ink, double spaceRatio)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.size() < 2)
        return {};
    return separatorsOf(glyphs, placement(glyphs, ink, line.box.height()), ink, spaceRatio);
}

Layout placeOnInk(Line &line, const TextLineFinder::InkProfile &ink)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.empty())
        return {};
    const Placement placed = placement(glyphs, ink, line.box.height());
    Layout layout;
    if (glyphs.size() >= 2) {
        layout.separators = separatorsOf(glyphs, placed, ink, kSpaceRatio);
        layout.pitch = placed.monospaced ? placed.pitch : 0;
    }
    fitToCentres(line, glyphs, placed.centres, ink);
    return layout;
}

std::vector<RecognizedText> readings(const Line &line, const std::vector<QString> &separators,
    QSize imageSize, double maxCost, std::size_t maxCount)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    std::vector<RecognizedText> result;
    if (maxCount == 0 || glyphs.empty())
        return result;
    result.push_back(assemble(line, glyphs, separators, imageSize, nullptr));

    std::vector<Substitution> substitutions;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &glyph = *glyphs[i].glyph;
        for (std::size_t a = 0; a < glyph.alternatives.size(); ++a) {
            const Alternative &alternative = glyph.alternatives[a];
            if (alternative.cost <= maxCost && !alternative.text.isEmpty() && alternative.text != glyph.text)
                substitutions.push_back(Substitution { i, a, alternative.cost });
        }
    }
    std::stable_sort(substitutions.begin(), substitutions.end(),
        [](const Substitution &a, const Substitution &b) { return a.cost < b.cost; });
    for (const Substitution &substitution : substitutions) {
        if (result.size() >= maxCount)
            break;
        RecognizedText reading = assemble(line, glyphs, separators, imageSize, &substitution);
        const bool known = std::any_of(result.begin(), result.end(),
            [&](const RecognizedText &r) { return r.string == reading.string; });
        if (!known)
            result.push_back(std::move(reading));
    }
    return result;
}

} // namespace LineReading
